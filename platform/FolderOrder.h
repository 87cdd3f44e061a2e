#pragma once
// Within platform/ only: what makes a listing look as NTFS gives it, the same on both systems.
#include <vector>

#include "platform/Folder.h"

namespace platform {

// Sorts the entries (read without "." and "..") in case-insensitive name order (names equal but
// for case by their bytes, so the order never varies) and puts "." and ".." first, unless the
// folder is a drive root, which has neither. False when the listing is an empty drive root,
// which NTFS cannot list.
bool orderListing(std::vector<FolderEntry>& entries, bool isDriveRoot);

}  // namespace platform
