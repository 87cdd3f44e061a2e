#pragma once
// The frame a form's bounds include. A form's Width and Height are the outer size of a Windows
// window with the classic look at 96 dots per inch: frame, caption bar and menu bar included.
// A window backend whose frames differ (a window manager's, a newer Windows look) gives the
// form the client area these sizes leave, so that its controls sit where they were laid out.
#include "platform/vcl/Forms.h"

namespace vcl {

// The frame a border style gives (GetSystemMetrics of the classic look): the width of each
// side and the caption bar's height.
struct WindowFrame {
  int side = 0;
  int caption = 0;
};
WindowFrame frameOf(TBorderStyle style);

constexpr int kMenuBarHeight = 19;  // SM_CYMENU

// The client size of a form whose outer size is width x height, the menu bar counted as
// client area; and back again.
struct ClientSize {
  int width = 0;
  int height = 0;
};
ClientSize clientSizeOf(const TForm& form);
Bounds outerBoundsFor(const TForm& form, int clientWidth, int clientHeight);

}  // namespace vcl
