#pragma once
// Within platform/win32/ only: UTF-8 host text to and from the UTF-16 of the wide-character
// API, host paths as the API takes them, the system's errors as errno values, and the handles
// under the C runtime's descriptors.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// nullopt when the text is not valid UTF-8 (UTF-16).
std::optional<std::wstring> wideOf(std::string_view utf8);
std::optional<std::string> utf8Of(std::wstring_view wide);

// A host path (UTF-8, full) as the wide-character API takes it: "/" as "\", and "\\?\" (or
// "\\?\UNC\") in front once it is too long for the API's ordinary paths, so that it is taken as
// it is, names and all. nullopt when the path is not valid UTF-8.
std::optional<std::wstring> apiPath(std::string_view hostPath);

// The errno value nearest to a system error (GetLastError()).
int errnoOf(DWORD error);
// Sets errno from GetLastError() and gives false, for `return failed();`.
bool failed();

// A C runtime descriptor owning the handle (closing the descriptor closes the handle); -1 (the
// handle closed) when none can be made.
int descriptorOf(HANDLE handle, bool appending = false);
// The handle under a descriptor; INVALID_HANDLE_VALUE when it has none.
HANDLE handleOf(int fd);

// Seconds since 1970 of a FILETIME.
long long unixSeconds(const FILETIME& time);

}  // namespace platform::win32
