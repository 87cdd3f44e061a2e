/*
 * Bridges UTF-8 host text and the wide-character Windows API, and C runtime descriptors and
 * Windows handles. The conversions refuse invalid input instead of substituting characters, and
 * apiPath builds on wideOf, adding the long-path prefix when a full path is long. failed() turns
 * GetLastError into errno, so it must run straight after the failing call, before any other API
 * call can change that value. descriptorOf passes ownership of a handle to a descriptor and closes
 * the handle when that fails.
 */
#include "platform/win32/WideText.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace platform::win32 {
namespace {

// Paths from this length on get "\\?\": MAX_PATH less the room CreateDirectoryW keeps for a
// file name of 8.3 inside the folder it makes.
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;
constexpr long long kWindowsToUnixEpoch = 11644473600LL;  // seconds from 1601 to 1970
// FILETIME counts 100-nanosecond ticks, so ten million make a second.
constexpr long long kTicksPerSecond = 10000000LL;

}  // namespace

std::optional<std::wstring> wideOf(std::string_view utf8) {
  // Empty text returns at once, as a length of 0 would make the call fail.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  // With MB_ERR_INVALID_CHARS, invalid UTF-8 fails instead of becoming replacement characters; the
  // first call only measures.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) != length) {
    return std::nullopt;
  }
  return wide;
}

std::optional<std::string> utf8Of(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // With WC_ERR_INVALID_CHARS, an unpaired surrogate fails rather than being replaced.
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length, nullptr, nullptr) != length) {
    return std::nullopt;
  }
  return utf8;
}

std::optional<std::wstring> apiPath(std::string_view hostPath) {
  std::optional<std::wstring> wide = wideOf(hostPath);
  if (!wide) return std::nullopt;
  // Slashes become backslashes first, because the system takes a "\\?\" path exactly as written.
  for (wchar_t& c : *wide) {
    if (c == L'/') c = L'\\';
  }
  // Short paths, and those already carrying "\\?\" or the device form "\\.\", are returned
  // unchanged.
  if (wide->size() < kLongPathFrom || wide->starts_with(L"\\\\?\\") || wide->starts_with(L"\\\\.\\")) return wide;
  // "\\srv\share\x" becomes "\\?\UNC\srv\share\x".
  if (wide->starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide->substr(2);
  if (wide->size() >= 3 && (*wide)[1] == L':' && (*wide)[2] == L'\\') return L"\\\\?\\" + *wide;
  return wide;  // relative: the system makes it whole (short enough or not)
}

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
    case ERROR_NEGATIVE_SEEK:
      return EINVAL;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return ENOEXEC;
    // Any error not listed becomes EIO.
    default:
      return EIO;
  }
}

// Always returns false, so callers can write `return failed();` or `ok || failed()`.
bool failed() {
  errno = errnoOf(GetLastError());
  return false;
}

int descriptorOf(HANDLE handle, bool appending) {
  // Binary mode keeps the runtime from translating line ends; on success the descriptor owns the
  // handle.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (appending ? _O_APPEND : 0));
  if (fd < 0) CloseHandle(handle);
  return fd;
}

HANDLE handleOf(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  return handle == -1 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(handle);
}

long long unixSeconds(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  // Whole seconds, rounded down, moved from 1601 to 1970: 116444736000000000 ticks gives 0.
  return static_cast<long long>(ticks.QuadPart / kTicksPerSecond) - kWindowsToUnixEpoch;
}

}  // namespace platform::win32
