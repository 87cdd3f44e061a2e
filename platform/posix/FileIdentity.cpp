/*
 * Tells files apart by device and inode number, taken with stat after toHostPath maps the Windows
 * path. Since stat follows symbolic links, a link and its target count as one file; a path that
 * cannot be mapped or stat'ed has no identity and matches nothing.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/WinPath.h"

namespace platform {
namespace {

std::optional<struct stat> statusOf(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  struct stat status {};
  if (!host || stat(host->c_str(), &status) != 0) return std::nullopt;
  return status;
}

}  // namespace

bool sameFile(std::string_view first, std::string_view second) {
  const std::optional<struct stat> a = statusOf(first);
  const std::optional<struct stat> b = statusOf(second);
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

std::optional<FileIdentity> identityOfFile(std::string_view windowsPath) {
  const std::optional<struct stat> status = statusOf(windowsPath);
  if (!status) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status->st_dev), static_cast<std::uint64_t>(status->st_ino)};
}

}  // namespace platform
