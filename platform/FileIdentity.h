#pragma once
// Whether two paths are one file, told by the disk and never by the text: "C:\Family\tree.paf",
// "c:\family\TREE.PAF", "C:\Family\.\tree.paf", a symbolic link to it and a hard link to it are
// all the same file.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// True when both Windows paths lead (symbolic links followed) to one existing file: the same
// device and inode, on Windows the same volume and file id. False when either is absent or
// cannot be looked at, so a name that nothing holds yet is never the same as any file.
bool sameFile(std::string_view first, std::string_view second);

// What a file is on its disk, whatever path leads to it: the device and inode, on Windows the
// volume serial number and file index. Two paths give equal identities exactly when sameFile
// holds for them, so a caller with many paths can key a map on it instead of comparing pairs.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what the Windows path leads to (symbolic links followed); nullopt when
// nothing is there or it cannot be looked at.
std::optional<FileIdentity> identityOfFile(std::string_view windowsPath);

}  // namespace platform
