// The drive map on Windows: every letter is the system's own drive. A prefix means nothing
// here; tests point a letter of their own process elsewhere with mapDrive.
#include "platform/WinPath.h"

namespace platform {

DriveMap::DriveMap() {
  for (std::size_t i = 0; i < folders_.size(); ++i) folders_[i] = std::string{static_cast<char>('A' + i), ':', '\\'};
}

DriveMap DriveMap::fromPrefix(const std::string& hostPrefixFolder) {
  (void)hostPrefixFolder;
  return DriveMap();
}

}  // namespace platform
