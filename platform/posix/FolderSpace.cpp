/*
 * Creates a folder and measures a disk's free room, both named by Windows paths that toHostPath
 * maps onto the host. makeFolder returns an empty text on success and a reason otherwise;
 * diskRoomOf returns nothing when the disk cannot be asked.
 */
#include "platform/FolderSpace.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/posix/FailureReason.h"
#include "platform/posix/FolderNames.h"

namespace platform {
std::string makeFolder(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host || host->empty()) return "the folder that is to hold it is not there";
  // A new name in the parent folder drops that folder's kept names, so a later case-insensitive
  // look-up sees it.
  if (mkdir(host->c_str(), 0777) == 0) {
    forgetFolderOf(*host);
    return {};
  }
  const int error = errno;
  if (error != EEXIST) return reasonOf(error);
  // An existing name counts as success only when stat (following links) finds a folder there.
  struct stat status {};
  if (stat(host->c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
  return "a file of that name is in the way";
}

std::optional<DiskRoom> diskRoomOf(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host || host->empty()) return std::nullopt;
  struct statvfs disk {};
  // When the path does not exist yet, its folder's disk is asked instead, as for a file about to
  // be written.
  if (statvfs(host->c_str(), &disk) != 0 && (errno != ENOENT || statvfs(hostFolderOf(*host).c_str(), &disk) != 0)) {
    return std::nullopt;
  }
  // f_bavail counts units of f_frsize; f_bsize stands in when that is zero, and blockSize is never
  // zero.
  const std::uint64_t unit = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
  DiskRoom room;
  room.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * unit;
  room.blockSize = unit != 0 ? unit : 1;
  return room;
}

}  // namespace platform
