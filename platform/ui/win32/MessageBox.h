#pragma once
// The system's message box (MessageBoxW), fitted to its text as it opens: the system wraps a
// box's lines at a width of its own, often well short of the screen, so that a line of the
// model's text can break in the middle. The box is widened until no line wraps (only a line
// wider than the monitor's work area still does), its buttons moved with its edges, and the
// box centred on its owner.
#include "platform/ui/win32/Windows.h"

#include <string>

namespace ui::win32 {

// As MessageBoxW (type: boxType's buttons and the modality flags); the box is fitted.
int fittedMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// MessageBoxW's buttons for the model's (vcl::MessageBox's buttons): MB_OK, MB_OKCANCEL, MB_YESNO,
// or MB_YESNO | MB_DEFBUTTON2 (the system then makes No the default button and gives it the
// focus).
UINT boxType(unsigned buttons);

// The model's answer for what MessageBoxW returned: the button pressed when the box has it;
// anything else (0 for a box that could not be shown, IDCANCEL from a question closed some way
// of the system's own) the answer of the close box, so that a question is never answered Yes
// that nobody said Yes to.
int modelAnswer(unsigned buttons, int systemAnswer);

}  // namespace ui::win32
