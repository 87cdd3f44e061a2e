#pragma once
// The display's resolution against the 96 dots per inch the forms are laid out at, and the
// system's message font at that resolution. The program is aware of each monitor's
// resolution (its manifest says so), so it scales every place, size and font itself. The
// functions of Windows 10 that give a window's or a resolution's figures are looked up at run
// time; where they are missing (an older Windows) the whole screen's figures stand in.
#include "platform/ui/win32/Windows.h"

namespace ui::win32 {

constexpr int kFormDpi = 96;

// The resolution of the monitor a window is on; the screen's when the window is nullptr.
int dpiOf(HWND window);

// Pixels at 96 dots per inch to pixels at dpi, and back.
int scaled(int pixels, int dpi);
int unscaled(int pixels, int dpi);

// The outer size of a window with that style whose client area is clientWidth x clientHeight
// at dpi (with a menu bar when menu).
SIZE outerSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu, int dpi);

// The system's message font (NONCLIENTMETRICS' lfMessageFont) at dpi; the caller deletes it.
HFONT createMessageFont(int dpi);

}  // namespace ui::win32
