#pragma once
// How the forms' Windows measures map onto FLTK. A form's bounds are the outer size and place
// of a Windows window (frame, caption bar and menu bar included) with the classic look at 96
// dots per inch; an FLTK window is its client area only, and the window manager draws the
// frame. Controls are placed relative to the form's client area, which on Windows starts
// below the menu bar; in FLTK the menu bar is a widget inside the window, so everything below
// it moves down by its height.
#include <FL/Enumerations.H>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace ui::fltk {

// The face of a form's font. The forms are drawn in 8-point "MS Sans Serif" (11 pixels);
// FLTK gets a sans-serif face of the same metrics class where the system has one, so that
// captions sized for that face fit their controls.
struct Face {
  Fl_Font font = FL_HELVETICA;
  Fl_Fontsize size = 11;
};
Face faceOf(const vcl::TFont& font);

// Registers the faces with FLTK; once, before the first window.
void registerFaces();

// The display's scale against the 96 dots per inch the forms are laid out for: every place,
// size and font size of a form goes through it, so that a form keeps its proportions on a
// display of high resolution. FLTK 1.3 does not scale by itself. 1 until set.
double displayScale();
void setDisplayScale(double scale);
// The scale of a display: from the Xft.dpi resource where the desktop sets one (xftDpi, may be
// nullptr), else from the screen's width in pixels and millimetres. In quarter steps, 1 at
// about 96 dots per inch and never below 1; a value that is missing or absurd (a server that
// reports no size) counts as 96.
double scaleForDisplay(const char* xftDpi, int screenWidthPixels, int screenWidthMillimetres);
// The scale of the display FLTK is connected to.
double scaleOfOpenDisplay();
// Pixels at 96 dots per inch to pixels on this display, and back.
int scaled(int pixels);
int unscaled(int pixels);

}  // namespace ui::fltk
