// Host paths on Windows: full Windows paths in UTF-8, to the wide-character API.
#include "platform/HostPath.h"

#include <io.h>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// A path the system gave with "\\?\" in front, as an ordinary one.
std::wstring withoutLongPrefix(std::wstring path) {
  // The UNC form is checked first, as it also starts with the shorter prefix: "\\?\UNC\srv\share"
  // becomes "\\srv\share", and "\\?\C:\x" becomes "C:\x".
  if (path.starts_with(kLongUncPrefix)) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.starts_with(kLongPrefix)) return path.substr(kLongPrefix.size());
  return path;
}

// Only "C:\" or "C:/", exactly three characters.
bool isDriveRoot(std::string_view path) { return path.size() == 3 && path[1] == ':' && isHostSeparator(path[2]); }

DWORD attributesOf(const std::string& path) {
  const std::optional<std::wstring> wide = win32::apiPath(path);
  return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string currentHostFolder() {
  // The first call reports the size needed, terminator included; the second returns the length
  // without it.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring buffer(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, buffer.data());
  // A length at or above `size` means the folder changed between the calls and needs more room, so
  // the result is empty.
  if (length == 0 || length >= size) return {};
  buffer.resize(length);
  return win32::utf8Of(withoutLongPrefix(buffer)).value_or("");
}

std::string tidyHostPath(std::string_view path) {
  std::optional<std::wstring> wide = win32::wideOf(path);
  // Non-empty text that is not valid UTF-8 gives an empty result, and an empty path stands for the
  // current folder.
  if (!wide || wide->empty()) {
    if (!path.empty()) return {};
    wide = L".";
  }
  *wide = withoutLongPrefix(*wide);
  for (wchar_t& c : *wide) {
    if (c == L'/') c = L'\\';
  }
  // GetFullPathNameW makes the path whole and resolves "." and ".."; the same two-call sizing as
  // above.
  const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  // Text that cannot become UTF-8 gives empty; trailing backslashes then go, except a drive
  // root's: "C:\tmp\" becomes "C:\tmp".
  std::string tidy = win32::utf8Of(full).value_or("");
  while (tidy.size() > 3 && tidy.back() == '\\') tidy.pop_back();
  return tidy;
}

std::string appendHostName(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  // A separator is added unless the folder already ends in one, so an empty folder gives "\name".
  if (joined.empty() || !isHostSeparator(joined.back())) joined += '\\';
  joined += name;
  return joined;
}

bool isHostSeparator(char c) { return c == '\\' || c == '/'; }

std::string hostFolderOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  // With no separator, the folder is the current one.
  if (separator == std::string_view::npos) return ".";
  // Keeps a drive root's backslash: "C:\x" gives "C:\", while "a\b\c" gives "a\b".
  if (separator == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, separator));
}

std::string hostLastName(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  // Everything after the last separator, so a trailing separator gives an empty name.
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

namespace {

// The final path of an open handle: every link and reparse point on its way resolved, the
// names spelled as the disk has them.
std::string finalPathOf(HANDLE handle) {
  std::wstring final(MAX_PATH, L'\0');
  // Starts with MAX_PATH; when that is too small the call returns the size it needs, and the
  // second call uses that.
  DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (length >= final.size()) {
    final.assign(length + 1, L'\0');
    length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= final.size()) return {};
  final.resize(length);
  std::string real = win32::utf8Of(withoutLongPrefix(final)).value_or("");
  while (real.size() > 3 && real.back() == '\\') real.pop_back();
  return real;
}

}  // namespace

std::string realHostPath(const std::string& path) {
  const std::optional<std::wstring> wide = win32::apiPath(path);
  if (!wide) return {};
  // Backup semantics let a folder be opened, and links are followed, so the final path is that of
  // the target; a missing path gives empty.
  const HANDLE handle = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::string real = finalPathOf(handle);
  CloseHandle(handle);
  return real;
}

std::string realHostPathOfOpen(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  // A descriptor that is not open gives an empty path.
  if (handle == -1) return {};
  return finalPathOf(reinterpret_cast<HANDLE>(handle));
}

bool hostPathLeads(std::string_view folder, std::string_view path) {
  if (folder.empty() || path.size() < folder.size()) return false;
  const std::optional<std::wstring> a = win32::wideOf(folder);
  const std::optional<std::wstring> b = win32::wideOf(path.substr(0, folder.size()));
  // Compares the leading part ignoring case, as the file system does; a cut through a UTF-8
  // sequence makes wideOf fail, and the answer is false.
  if (!a || !b || CompareStringOrdinal(a->data(), static_cast<int>(a->size()), b->data(), static_cast<int>(b->size()), TRUE) != CSTR_EQUAL) {
    return false;
  }
  // The match must end at a separator: folder "C:\a" leads "C:\a\b" but not "C:\ab", and "C:\"
  // leads "C:\x" because it ends in one.
  return path.size() == folder.size() || isHostSeparator(folder.back()) || isHostSeparator(path[folder.size()]);
}

std::optional<std::string> locateOnHost(const std::string& folder, const std::vector<std::string>& names,
                                        const std::vector<std::string>& ansiNames, bool lastMayBeAbsent) {
  (void)ansiNames;  // the file system compares names ignoring case itself
  std::string host = folder;
  for (const std::string& name : names) host = appendHostName(host, name);
  // An existing path is returned as joined; GetLastError is read next, straight after the failed
  // lookup.
  if (attributesOf(host) != INVALID_FILE_ATTRIBUTES) return host;
  const DWORD error = GetLastError();
  // A missing folder along the way gives ERROR_PATH_NOT_FOUND, and that fails even when the last
  // name may be absent.
  if (error != ERROR_FILE_NOT_FOUND || !lastMayBeAbsent) return std::nullopt;
  // About to be made: its folder must be there.
  const std::string above = names.size() == 1 ? folder : hostFolderOf(host);
  // A drive root is taken as a folder without asking the system.
  const DWORD attributes = isDriveRoot(above) ? FILE_ATTRIBUTE_DIRECTORY : attributesOf(above);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return host;
}

}  // namespace platform
