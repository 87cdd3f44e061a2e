#include "platform/ui/fltk/PushButton.h"

#include <FL/Fl.H>

namespace ui::fltk {

int PushButton::handle(int event) {
  const bool enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
  if (event == FL_KEYBOARD && enter && Fl::focus() == this && active_r() && (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) == 0) {
    // The callback may delete this button: nothing touches it afterwards.
    do_callback();
    return 1;
  }
  return Fl_Button::handle(event);
}

}  // namespace ui::fltk
