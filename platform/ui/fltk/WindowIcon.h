#pragma once
// The application icon on the program's windows (the window manager shows it in the title bar
// and the task switcher): the same picture the desktop entry names, built into the program.
#include <cstddef>

namespace ui::fltk {

struct WindowIconPng {
  const unsigned char* bytes;
  std::size_t size;
};
// The icon's PNG files, smallest first (made at build time from packaging/icons).
extern const WindowIconPng kWindowIconPngs[];
extern const int kWindowIconPngCount;

// Gives every window made from now on the icon. A picture that does not decode is left out.
void setWindowIcon();

}  // namespace ui::fltk
