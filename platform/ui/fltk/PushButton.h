#pragma once
// A push button that answers Enter while it has the keyboard focus, as a window system's
// buttons do: Enter on a focused Cancel means Cancel, even where another button is the default
// (which Enter presses when no button has the focus). Space presses it as on every FLTK button.
#include <FL/Fl_Button.H>

namespace ui::fltk {

class PushButton : public Fl_Button {
 public:
  PushButton(int x, int y, int w, int h, const char* label = nullptr) : Fl_Button(x, y, w, h, label) {}
  int handle(int event) override;
};

}  // namespace ui::fltk
