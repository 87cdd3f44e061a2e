#pragma once
// A folder made to receive new files, and the room left on the disk that holds it: what a job
// that is about to write many files (the copies of the photos kept outside the family folder)
// asks before it writes the first byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Makes the folder at the Windows path (the folder holding it must exist). Returns the empty text
// when a folder (or a symbolic link to one) stands there afterwards, made now or before;
// otherwise why not, in words for the user ("a file of that name is in the way", "access is
// denied").
std::string makeFolder(std::string_view windowsPath);

// The room on a disk: the bytes this user may still write there, and the size of the blocks
// (clusters) that files take the disk in, so that a file of one byte counts as one block.
struct DiskRoom {
  std::uint64_t freeBytes = 0;
  std::uint64_t blockSize = 1;
};

// The room on the disk that holds the Windows path, or that would hold it: the last name may be
// absent (a folder not yet made), the folder holding it then answers. nullopt when neither can be
// looked at or the system cannot tell.
std::optional<DiskRoom> diskRoomOf(std::string_view windowsPath);

}  // namespace platform
