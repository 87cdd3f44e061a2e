// The drive map of a Wine-style prefix: its dosdevices folder's symbolic links.
#include <dirent.h>
#include <unistd.h>

#include <climits>

#include "platform/HostPath.h"
#include "platform/WinPath.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;
constexpr char kRootDrive = 'Z';
constexpr std::string_view kDosDevices = "dosdevices";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Folds either case to 0 to 25 ('c' and 'C' both give 2); callers first check isAsciiLetter.
int driveIndex(char letter) { return letter >= 'a' ? letter - 'a' : letter - 'A'; }

std::string readLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlink(path.c_str(), target.data(), target.size());
  // readlink does not end the text with a null; a length that fills the whole buffer may be cut
  // short, so it counts as no link, as does a failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return target;
}

}  // namespace

DriveMap::DriveMap() { folders_[kRootDrive - 'A'] = "/"; }

DriveMap DriveMap::fromPrefix(const std::string& hostPrefixFolder) {
  DriveMap map;
  // The default Z: is cleared so that only the prefix's links count; it comes back below only if
  // nothing else reaches the root.
  map.folders_ = {};
  const std::string devices = appendHostName(hostPrefixFolder, kDosDevices);
  // Relative link targets ("../drive_c") are taken from where dosdevices really is.
  std::string base = realHostPath(devices);
  if (base.empty()) base = tidyHostPath(devices);
  if (DIR* dir = opendir(devices.c_str())) {
    std::array<bool, kDriveCount> lowerSeen{};
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.size() != 2 || name[1] != ':' || !isAsciiLetter(name[0])) continue;
      const int index = driveIndex(name[0]);
      const bool lower = name[0] >= 'a';
      // Wine spells the links in lower case; should both spellings exist, that one wins.
      if (lowerSeen[static_cast<std::size_t>(index)] || (!lower && !map.folders_[static_cast<std::size_t>(index)].empty())) continue;
      std::string target = readLink(appendHostName(devices, name));
      if (target.empty()) continue;  // not a symbolic link
      if (target.front() != '/') target = appendHostName(base, target);
      map.set(name[0], target);
      if (lower) lowerSeen[static_cast<std::size_t>(index)] = true;
    }
    closedir(dir);
  }
  bool rootMapped = false;
  for (int i = 0; i < kDriveCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    rootMapped = rootMapped || map.folders_[at] == "/" || map.resolved_[at] == "/";
  }
  // Z: is made the root only when no drive already leads to "/" and no link took Z:.
  if (!rootMapped && map.folders_[kRootDrive - 'A'].empty()) map.set(kRootDrive, "/");
  return map;
}

}  // namespace platform
