#pragma once
// Whether two paths are one file, told by the disk and never by the text: "C:\Family\tree.paf",
// "c:\family\TREE.PAF", "C:\Family\.\tree.paf", a symbolic link to it and a hard link to it are
// all the same file.
#include <string_view>

namespace platform {

// True when both Windows paths lead (symbolic links followed) to one existing file: the same
// device and inode, on Windows the same volume and file id. False when either is absent or
// cannot be looked at, so a name that nothing holds yet is never the same as any file.
bool sameFile(std::string_view first, std::string_view second);

}  // namespace platform
