#pragma once
// Folder listing by Windows path, as NTFS gives it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a folder is on the host, whatever path leads to it: its device and inode.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

struct FolderEntry {
  std::string name;  // code page 1252
  // True when the entry can itself be listed: a folder, or a symbolic link to one that is
  // neither a way back to a folder above it nor on a pseudo file system. Lets a caller tell
  // folders from files without a second look at the disk.
  bool isFolder = false;
  // For a folder: whether the entry is a symbolic link to it, and the folder's identity, so
  // that a caller can tell the same folder reached along different paths.
  bool throughLink = false;
  FolderIdentity identity;
};

// All entries, hidden ones too: "." and ".." first (a drive root has neither, as on NTFS),
// then the rest in case-insensitive name order (1252 upper case; names equal but for case by
// their bytes, so the order never varies). Host names that Windows cannot name (see
// windowsName in WinPath.h) are left out. nullopt when the folder cannot be listed: it does
// not resolve, is not a folder, cannot be read, is reached through a way back (a symbolic link
// or bind mount leading to a folder above it on the host path), lies on a pseudo file system
// (proc, sysfs, devtmpfs, cgroup, ...), or the listing would be empty (an empty drive root).
// Cost: one look at the disk per entry that is a folder or a link; plain files cost none.
std::optional<std::vector<FolderEntry>> listFolder(std::string_view windowsPath);

// The folders on the way down to a listed folder, each by identity: the folder itself, then the
// one above it, up to the host's root. The trail of a folder goes on in the trails of all the
// folders below it, so a search that keeps one per queued folder keeps one node per folder.
struct FolderTrail {
  FolderIdentity identity;
  std::shared_ptr<const FolderTrail> above;
};
using FolderTrailPtr = std::shared_ptr<const FolderTrail>;

struct FolderListing {
  std::vector<FolderEntry> entries;  // as listFolder gives them
  FolderTrailPtr trail;              // the listed folder's own trail
};

// listFolder for a walk down the folders. `expected` is null, or the trail a folder had when
// the listing of the folder above met it: {the entry's identity, that listing's trail}. While
// the folder is still the one met there, the checks made then (no way back, no pseudo file
// system) hold and are not made again; a folder replaced since is checked like any other.
// Same entries, same refusals as listFolder; costs no look at the folders above.
std::optional<FolderListing> listFolderOnTheWay(std::string_view windowsPath, const FolderTrailPtr& expected);

// Whether the path can be opened for listing (listFolder would succeed).
bool isListableFolder(std::string_view windowsPath);

}  // namespace platform
