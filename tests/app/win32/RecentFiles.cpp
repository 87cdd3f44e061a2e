/*
 * Writes the recent-file list into the registry under a key made for this test, which stands in
 * for HKEY_CURRENT_USER in this process. Code that reads HKEY_CURRENT_USER then sees only what the
 * test wrote. The destructor lifts the override before it deletes that key.
 */
#include "tests/app/RecentFiles.h"

#include <windows.h>

#include <stdexcept>

#include "platform/Cp1252.h"

namespace corvane::testing {
namespace {

constexpr wchar_t kRecentFileList[] = L"Software\\LDS Church\\FamilySearch\\Personal Ancestral File 5\\Recent File List";

}  // namespace

RecentFiles::RecentFiles(const TempPrefix& prefix) : prefix_(prefix) {
  // The process id and tick count keep this key name apart from the keys of other test processes.
  keyPath_ = L"Software\\Corvane Tests\\HKCU " + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(GetTickCount64());
  HKEY key = nullptr;
  // The key is created before the override, so it lives in the user's real hive.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot stand in for HKEY_CURRENT_USER");
  }
  key_ = key;
}

RecentFiles::~RecentFiles() {
  // The override is lifted first, so the delete below resolves HKEY_CURRENT_USER to the real hive
  // where keyPath_ was created.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(static_cast<HKEY>(key_));
  RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
}

void RecentFiles::write(const std::vector<std::string>& files) {
  (void)prefix_;
  // Removes the list from an earlier write, so values left over from a longer list do not survive.
  RegDeleteTreeW(static_cast<HKEY>(key_), kRecentFileList);
  HKEY list = nullptr;
  if (RegCreateKeyExW(static_cast<HKEY>(key_), kRecentFileList, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write the recent-file list");
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (files[k].empty()) continue;
    // Each path is widened to UTF-16 code units. The size passed below counts the terminating
    // null.
    const std::u16string units = platform::ansiToWideText(files[k]);
    const std::wstring text(units.begin(), units.end());
    const std::wstring name = L"File" + std::to_wstring(k + 1);
    RegSetValueExW(list, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(list);
}

}  // namespace corvane::testing
