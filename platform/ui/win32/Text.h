#pragma once
// The model's texts (code page 1252) as the wide-character API takes them, and back; the
// file dialogs' filters and the menus' key names in the API's forms. Plain text rules, kept
// apart from the windows so that they can be checked on their own.
#include <optional>
#include <string>
#include <string_view>

#include "platform/vcl/Menus.h"

namespace ui::win32 {

// Every 1252 byte has a UTF-16 unit (the five undefined ones keep their own value, as
// Windows' own conversion does).
std::wstring wideOf(std::string_view ansi);
// nullopt when a character has no 1252 byte: the model cannot hold it.
std::optional<std::string> ansiOf(std::wstring_view wide);

// A dialog filter "Description|pattern|Description|pattern..." as OPENFILENAMEW's lpstrFilter:
// each part ended by a null, the whole by a second one. A description without a pattern after
// it is dropped, as is a trailing "|"; an empty filter gives an empty text (no filter).
std::wstring dialogFilterOf(std::string_view filter);

// The extension a dialog appends to a name typed without one: ".paf" and "*.txt" give "paf"
// and "txt"; empty when there is nothing to append.
std::wstring defaultExtensionOf(std::string_view defaultExt);

// A menu item's shortcut as Windows writes it after a tab ("Ctrl+O", "F1"); empty for none.
std::wstring shortcutText(vcl::TShortCut shortCut);

// Lines joined with CR LF, as an EDIT control shows them.
std::wstring editTextOf(std::string_view text);

}  // namespace ui::win32
