#pragma once
// The system's message box (MessageBoxW), fitted to its text as it opens: the system wraps a
// box's lines at a width of its own, often well short of the screen, so that a line of the
// model's text can break in the middle. The box is widened until no line wraps (only a line
// wider than the monitor's work area still does), its buttons moved with its edges, and the
// box centred on its owner.
#include "platform/ui/win32/Windows.h"

#include <string>

namespace ui::win32 {

// As MessageBoxW (type: MB_OK or MB_OKCANCEL and the modality flags); the box is fitted.
int fittedMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace ui::win32
