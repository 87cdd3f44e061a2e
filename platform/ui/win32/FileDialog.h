#pragma once
// The system's file-open and save-file dialogs (GetOpenFileNameW, GetSaveFileNameW) with a
// dialog's settings.
#include "platform/ui/win32/Windows.h"

#include <optional>

#include "platform/vcl/Backend.h"
#include "platform/vcl/Dialogs.h"

namespace ui::win32 {

// nullopt when the user cancels. A file whose name has a character that code page 1252 cannot
// hold is refused with a message, and the dialog opens again.
std::optional<vcl::FileDialogChoice> runFileDialog(const vcl::TOpenDialog& dialog, HWND owner);

}  // namespace ui::win32
