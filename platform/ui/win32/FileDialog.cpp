/*
 * Fills an OPENFILENAMEW from a vcl dialog's settings, runs the system open or save dialog, and
 * turns the chosen wide path back into a narrow string. A path that ansiOf cannot convert brings
 * up a warning, and the dialog opens again with the same settings.
 */
#include "platform/ui/win32/FileDialog.h"

// After windows.h (through FileDialog.h).
#include <commdlg.h>

#include <string>
#include <vector>

#include "platform/ui/win32/Dispatch.h"
#include "platform/ui/win32/Text.h"

namespace ui::win32 {
namespace {

// The longest path the wide-character API takes, with its null.
constexpr std::size_t kPathCapacity = 32768;
constexpr wchar_t kCannotName[] =
    L"This file cannot be used: its name has characters that the family database's paths cannot hold.";

// Each vcl option sets the OFN flag of the same meaning; OFN_EXPLORER is always set, so the dialog
// takes the Explorer style.
DWORD flagsOf(vcl::TOpenOptions options) {
  DWORD flags = OFN_EXPLORER;
  if ((options & vcl::ofReadOnly) != 0) flags |= OFN_READONLY;
  if ((options & vcl::ofOverwritePrompt) != 0) flags |= OFN_OVERWRITEPROMPT;
  if ((options & vcl::ofHideReadOnly) != 0) flags |= OFN_HIDEREADONLY;
  if ((options & vcl::ofNoChangeDir) != 0) flags |= OFN_NOCHANGEDIR;
  if ((options & vcl::ofPathMustExist) != 0) flags |= OFN_PATHMUSTEXIST;
  if ((options & vcl::ofFileMustExist) != 0) flags |= OFN_FILEMUSTEXIST;
  if ((options & vcl::ofEnableSizing) != 0) flags |= OFN_ENABLESIZING;
  // ofAllowMultiSelect is not passed on: the model takes one file.
  return flags;
}

}  // namespace

std::optional<vcl::FileDialogChoice> runFileDialog(const vcl::TOpenDialog& dialog, HWND owner) {
  const std::wstring filter = dialogFilterOf(dialog.filter());
  const std::wstring title = wideOf(dialog.title());
  const std::wstring extension = defaultExtensionOf(dialog.defaultExt());
  const std::wstring folder = wideOf(dialog.initialDir());
  std::vector<wchar_t> file(kPathCapacity, L'\0');
  const std::wstring preset = wideOf(dialog.fileName());
  // The preset name is cut at kPathCapacity - 1 characters, so the buffer's last element stays the
  // terminating null.
  std::copy_n(preset.begin(), std::min(preset.size(), kPathCapacity - 1), file.begin());

  OPENFILENAMEW settings{};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = owner;
  settings.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  // The system's filter index counts from 1, so a stored index of 0 or below becomes 1, the first
  // filter pair; with no filter the index is 0.
  settings.nFilterIndex = filter.empty() ? 0 : static_cast<DWORD>(std::max(dialog.filterIndex(), 1));
  settings.lpstrFile = file.data();
  settings.nMaxFile = static_cast<DWORD>(file.size());
  settings.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  settings.lpstrTitle = title.empty() ? nullptr : title.c_str();
  settings.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  settings.Flags = flagsOf(dialog.options());

  for (;;) {
    const BOOL confirmed = dialog.isSaveDialog() ? GetSaveFileNameW(&settings) : GetOpenFileNameW(&settings);
    // Runs before the result is checked, so an exception kept by a window procedure during the
    // dialog surfaces even when the user cancelled.
    rethrowPending();
    if (confirmed == 0) return std::nullopt;
    const std::optional<std::string> path = ansiOf(file.data());
    if (!path) {
      MessageBoxW(owner, (std::wstring(file.data()) + L"\n" + kCannotName).c_str(),
                  title.empty() ? (dialog.isSaveDialog() ? L"Save As" : L"Open") : title.c_str(), MB_OK | MB_ICONWARNING);
      // The file buffer and nFilterIndex still hold what the user chose, so the dialog opens again
      // at that name and filter.
      continue;
    }
    // nFilterIndex now holds the filter the user left selected.
    return vcl::FileDialogChoice{*path, static_cast<int>(settings.nFilterIndex)};
  }
}

}  // namespace ui::win32
