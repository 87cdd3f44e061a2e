/*
 * Makes a folder and reports the free room on the disk that a Windows path lies on, both going
 * through the path's host form. makeFolder answers with the reason the user is told, which is
 * empty on success.
 */
#include "platform/FolderSpace.h"

#include <string>

#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/win32/FailureReason.h"
#include "platform/win32/WideText.h"

namespace platform {
std::string makeFolder(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host || host->empty()) return "the folder that is to hold it is not there";
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return "the name cannot be used";
  if (CreateDirectoryW(wide->c_str(), nullptr)) return {};
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return reasonOf(error);
  // A junction or a folder link counts as the folder it leads to, as it does on Linux.
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
  return "a file of that name is in the way";
}

std::optional<DiskRoom> diskRoomOf(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host || host->empty()) return std::nullopt;
  std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return std::nullopt;
  ULARGE_INTEGER available{};
  // The path itself may not exist yet, such as a file about to be written, so its parent folder is
  // asked instead.
  if (!GetDiskFreeSpaceExW(wide->c_str(), &available, nullptr, nullptr)) {
    wide = win32::apiPath(hostFolderOf(*host));
    if (!wide || !GetDiskFreeSpaceExW(wide->c_str(), &available, nullptr, nullptr)) return std::nullopt;
  }
  DiskRoom room;
  // This is the room available to this user, which quotas can make smaller than the disk's free
  // total.
  room.freeBytes = available.QuadPart;
  // The cluster size is told only for a volume's root.
  wchar_t root[MAX_PATH + 1] = {};
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD clusters = 0;
  // When the root or its geometry cannot be read, blockSize keeps DiskRoom's default. For example,
  // 8 sectors per cluster of 512 bytes give 4096.
  if (GetVolumePathNameW(wide->c_str(), root, MAX_PATH + 1) &&
      GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
      sectorsPerCluster != 0 && bytesPerSector != 0) {
    room.blockSize = static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
  }
  return room;
}

}  // namespace platform
