#pragma once
// The message box: a small modal window with the caption as its title, the text, and OK, OK and
// Cancel, or Yes and No, without an icon, centred on the window it belongs to (the form the user
// works in) or, without one, on the screen.
#include <string>

class Fl_Window;

namespace ui::fltk {

// Where the text of a message box goes, in box coordinates, and whether it must wrap. A text
// whose every line fits the widest box the screen allows is drawn as its lines stand, never
// wrapped; only a line wider than that (a long path) wraps, at that width.
struct MessageTextPlace {
  int x = 0;
  int y = 0;
  int w = 0;  // the label's widget, FLTK's inset for a left-aligned label included
  int h = 0;
  bool wrap = false;
};

// Shows the box and waits; returns the button pressed (vcl::IDOK, IDCANCEL, IDYES, IDNO). The
// default button (vcl::defaultAnswer: OK, Yes, or No with MB_DEFBUTTON2) is drawn framed and has
// the focus as the box opens; Enter presses the focused button. Escape and the close box answer
// vcl::closeAnswer (Cancel, No, or OK when that is the only button). over: the window to centre
// on, nullptr for the screen.
int runMessageBox(const std::string& text, const std::string& caption, unsigned buttons, Fl_Window* over = nullptr);

}  // namespace ui::fltk
