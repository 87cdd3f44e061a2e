// Listing a folder by Windows path, the same on both systems: the path resolved, the folder
// opened after the system's checks (FolderSystem.h), its entries read and put in order.
#include "platform/Folder.h"
#include "platform/FolderOrder.h"
#include "platform/FolderSystem.h"
#include "platform/WinPath.h"

namespace platform {

std::optional<FolderListing> listFolderOnTheWay(std::string_view windowsPath, const FolderTrailPtr& expected) {
  std::optional<ResolvedPath> resolved;
  std::unique_ptr<folder_system::OpenFolder> folder;
  // A folder met in a listing is named as that listing spelled it, and a name spelled as on
  // disk is the one Windows' lookup takes: it opens without a look at each name first. Only
  // when it does not open (renamed since, say) are its names looked up one by one.
  if (expected != nullptr) {
    resolved = hostPathAsSpelled(windowsPath);
    if (resolved) folder = folder_system::open(resolved->host, expected);
  }
  if (folder == nullptr) {
    resolved = resolveWindowsPath(windowsPath);
    if (!resolved) return std::nullopt;
    folder = folder_system::open(resolved->host, expected);
    if (folder == nullptr) return std::nullopt;
  }
  std::optional<std::vector<FolderEntry>> entries = folder->entries(false);
  if (!entries) return std::nullopt;
  if (!orderListing(*entries, resolved->isDriveRoot)) return std::nullopt;
  return FolderListing{std::move(*entries), folder->takeTrail()};
}

std::optional<std::vector<FolderEntry>> listFolder(std::string_view windowsPath) {
  std::optional<FolderListing> listing = listFolderOnTheWay(windowsPath, nullptr);
  if (!listing) return std::nullopt;
  return std::move(listing->entries);
}

bool isListableFolder(std::string_view windowsPath) {
  const std::optional<ResolvedPath> resolved = resolveWindowsPath(windowsPath);
  if (!resolved) return false;
  const std::unique_ptr<folder_system::OpenFolder> folder = folder_system::open(resolved->host, nullptr);
  if (folder == nullptr) return false;
  if (!resolved->isDriveRoot) return true;
  const std::optional<std::vector<FolderEntry>> first = folder->entries(true);
  return first && !first->empty();
}

}  // namespace platform
