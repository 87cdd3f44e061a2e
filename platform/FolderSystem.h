#pragma once
// What each system's folder unit (posix/Folder.cpp, win32/Folder.cpp) gives the listing code
// both share (FolderListing.cpp): a folder opened for listing after the system's checks, its
// entries, and its trail. Only the platform layer includes this.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Folder.h"

namespace platform::folder_system {

class OpenFolder {
 public:
  virtual ~OpenFolder() = default;
  // The folder's entries in the system's order, with their kinds; only the first one that
  // Windows can name when firstOnly. nullopt when the listing broke off.
  virtual std::optional<std::vector<FolderEntry>> entries(bool firstOnly) = 0;
  // The folder's own trail (itself, then the folders above it on the way down); once.
  virtual FolderTrailPtr takeTrail() = 0;
};

// A system's opened folder as the shared code sees it: Folder has its `trail`, and the system's
// readEntries(Folder&, bool firstOnly) lists it (found beside Folder, by its namespace).
template <class Folder>
class OpenFolderOf final : public OpenFolder {
 public:
  explicit OpenFolderOf(Folder folder) : folder_(std::move(folder)) {}
  std::optional<std::vector<FolderEntry>> entries(bool firstOnly) override { return readEntries(folder_, firstOnly); }
  FolderTrailPtr takeTrail() override { return std::move(folder_.trail); }

 private:
  Folder folder_;
};

// What a system's open() gives for the folder it opened, or for none.
template <class Folder>
std::unique_ptr<OpenFolder> openFolderOf(std::optional<Folder> folder) {
  if (!folder) return nullptr;
  return std::make_unique<OpenFolderOf<Folder>>(std::move(*folder));
}

// Opens a resolved host folder for listing. `expected`: see listFolderOnTheWay. nullptr when
// it cannot be listed (not there, refused, a pseudo file system, a way back).
std::unique_ptr<OpenFolder> open(const std::string& resolvedHost, const FolderTrailPtr& expected);

}  // namespace platform::folder_system
