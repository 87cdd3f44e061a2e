#include "platform/FileIdentity.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/WinPath.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

struct FileId {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

// The volume serial number and file index of what the path leads to (reparse points followed;
// a folder opens too, with backup semantics, and is never the same as a file).
std::optional<FileId> idOf(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return std::nullopt;
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return std::nullopt;
  const HANDLE handle = CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool sameFile(std::string_view first, std::string_view second) {
  const std::optional<FileId> a = idOf(first);
  const std::optional<FileId> b = idOf(second);
  return a && b && a->volume == b->volume && a->indexHigh == b->indexHigh && a->indexLow == b->indexLow;
}

std::optional<FileIdentity> identityOfFile(std::string_view windowsPath) {
  const std::optional<FileId> id = idOf(windowsPath);
  if (!id) return std::nullopt;
  return FileIdentity{id->volume, (static_cast<std::uint64_t>(id->indexHigh) << 32) | id->indexLow};
}

}  // namespace platform
