// The missing-file search: the folders of the found files, then their subfolders level by
// level, then the drive root of the first and the drives the user named, every file met
// offered to the link repair.
//
// Breadth first: every folder of a level is read before any of the next. Every folder that can
// be reached is read exactly once (folders are told apart by device and inode, so a link, a
// second spelling or a found file's folder met again from the root costs nothing more), and
// every entry of every folder read is looked at. Within a level the folders are read in the
// order SearchLevel gives: FileList::insertPath's placing, then the folders it has no place for.
// A folder that cannot be listed when its turn comes goes to the caller, and the search goes on.
// What makes the search fast besides:
// - the missing entries are indexed by file name (MissingIndex.h), so that a file whose name
//   stands for no missing entry costs one look-up, and one that does costs the entries of its
//   name, instead of walks of missingList;
// - the listing tells folders from files, so plain files are never opened as folders;
// - each queued folder carries its trail (the identities of the folders above it), so that
//   listing it does not look at every folder above it again for the loop check;
// - placing a folder in its level costs O(log n), not a walk of the level;
// - the progress line is shown at a bounded rate (see Search.h).
// The watch (Search.h) sees the counts each time the line is shown and may stop the search there.
#include "media/Search.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "media/LinkPlace.h"
#include "media/MissingIndex.h"
#include "media/PathParts.h"
#include "media/SearchLevel.h"
#include "platform/File.h"
#include "platform/Folder.h"

namespace {

// Blanks after the path on the progress line, so that a shorter path covers a longer one.
constexpr std::size_t kProgressPadding = 24;
// Room for this many folders is made at once in the set of folders met, which a drive's
// search fills with every folder (512 KB of buckets: no rehash before then).
constexpr std::size_t kFoldersAtFirst = std::size_t{1} << 16;

SearchClock g_clock = nullptr;

std::int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t now() { return g_clock != nullptr ? g_clock() : steadyMilliseconds(); }

// Texts looked up by view, without a copy per look-up.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

struct IdentityHash {
  std::size_t operator()(const platform::FolderIdentity& id) const {
    return std::hash<std::uint64_t>{}(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

// missingList by file name. The repair decides by name alone whether a file stands for an
// entry, so a file of any other name can skip it.
class MissingNames {
 public:
  MissingNames(FileList& missing, FamilyFile& family) : index_(missing, family) {}

  // Offers the file to the link repair when its name stands for a missing entry and it is a
  // namesake: a regular file that opens for reading. A FIFO, a device, a dangling link or a
  // folder that cannot be listed is no photo, and re-pointing a link at it would lose the file
  // from the archive. Nor is a file whose path lies in the family folder while the file is
  // elsewhere (a link leading out of the folder): it would pass for a family photo.
  // Returns whether a link record was changed.
  bool offer(const std::string& path, const MediaSettings& settings) {
    if (!index_.hasEntryNamed(fileNamePart(path))) return false;
    if (!platform::fileExists(path)) return false;
    if (placeOfLink(settings.databaseFolder, path).leavesFolder) return false;
    return index_.repairFromFile(path.c_str(), settings);
  }

 private:
  MissingIndex index_;
};

// The caller's progress line, shown at a bounded rate (see Search.h), and the watch told of the
// counts each time it is shown.
class ProgressLine {
 public:
  ProgressLine(const SearchProgress& show, const SearchWatch& watch) : show_(show), watch_(watch) {}

  SearchCounts counts;
  bool stopped = false;  // the watch asked to stop

  void show(std::string_view path) {
    text_.assign(path);
    text_.append(kProgressPadding, ' ');
    pending_ = true;
    const std::int64_t time = now();
    if (!painted_ || time - lastRepaint_ >= kProgressRepaintMs) repaint(time);
  }

  // Shows the text as it stands, when it changed since it was last shown.
  void flush() {
    if (pending_) repaint(now());
  }

  // The search reads no more.
  void finish() {
    flush();
    counts.finished = true;
    if (watch_) watch_(counts);
  }

 private:
  void repaint(std::int64_t time) {
    if (show_) show_(text_);
    painted_ = true;
    pending_ = false;
    lastRepaint_ = time;
    if (watch_ && watch_(counts)) stopped = true;
  }

  const SearchProgress& show_;
  const SearchWatch& watch_;
  std::string text_;      // the path last examined and the padding
  bool painted_ = false;  // not shown yet: the first entry is shown at once
  bool pending_ = false;
  std::int64_t lastRepaint_ = 0;
};

class Search {
 public:
  Search(FamilyFile& family, FileList& missing, const FileList& found, const MediaSettings& settings,
         const SearchProgress& progress, const SearchWatch& watch, const UnreadableFolder& unreadable)
      : missing_(missing), settings_(settings), names_(missing, family), progress_(progress, watch),
        unreadable_(unreadable) {
    met_.reserve(kFoldersAtFirst);
    firstLevel(found);
  }

  SearchResult run() {
    std::vector<SearchLevel::Folder> queue = next_.take();
    progress_.counts.foldersQueued = queue.size();
    bool rootPassQueued = false;
    while (!queue.empty()) {
      for (SearchLevel::Folder& folder : queue) {
        if (progress_.stopped) break;
        read(folder);
        folder = {};  // its path and trail are not needed any more
      }
      if (progress_.stopped) break;
      firstLevelRead_ = true;
      if (!missing_.hasEntries()) break;
      queue = next_.take();
      progress_.counts.foldersQueued = queue.size();
      if (!queue.empty() || rootPassQueued) continue;
      rootPassQueued = true;
      queue = driveRoots();
      progress_.counts.foldersQueued = queue.size();
    }
    progress_.finish();
    return result_;
  }

 private:
  // The folders of the found files, the first one's always first, then the drive root of that
  // one when the placing rule finds it a place.
  void firstLevel(const FileList& found) {
    firstFolder_ = folderOf(found, settings_.databaseFolder).cStr();
    next_.add(firstFolder_);
    for (const FileList* entry = found.next; entry != nullptr; entry = entry->next) {
      next_.add(folderOf(*entry, settings_.databaseFolder).cStr());
    }
    next_.place(firstFolder_.size() > 1 && firstFolder_[1] == ':' ? firstFolder_.substr(0, 3) : std::string("\\"));
  }

  // Nothing left below the folders read so far: the drive root of the first found file's
  // folder and the further drives, once; none when that root was read already.
  std::vector<SearchLevel::Folder> driveRoots() const {
    std::vector<SearchLevel::Folder> roots;
    const std::string root = firstFolder_.substr(0, 3);
    if (pathsReadUnmet_.contains(std::string_view(root))) return roots;
    roots.push_back({root, nullptr});
    if (!settings_.otherDrives) return roots;
    for (const char letter : settings_.otherDriveLetters) roots.push_back({std::string{letter, ':', '\\'}, nullptr});
    return roots;
  }

  // Lists the folder and examines every entry in the order given. A folder that cannot be
  // listed goes to the caller, and the search goes on without it.
  void read(const SearchLevel::Folder& folder) {
    if (progress_.counts.foldersQueued > 0) --progress_.counts.foldersQueued;
    const bool met = folder.trail != nullptr;
    if (met) {
      // Read already as a found file's folder or a drive root.
      if (readUnmet_.contains(folder.trail->identity)) return;
    } else if (!pathsReadUnmet_.emplace(folder.path).second) {
      return;  // the same path twice among the found files' folders or the drives
    }
    const std::optional<platform::FolderListing> listing = platform::listFolderOnTheWay(folder.path, folder.trail);
    if (!listing) {
      if (unreadable_) unreadable_(folder.path);
      return;
    }
    if (!met) {
      // A folder read before under another name (a second spelling, a drive that is a folder of
      // another): not again. In the first level, a folder met in its listings is read now, as a
      // found file's folder, and left out when its turn comes in the next level.
      const platform::FolderIdentity& self = listing->trail->identity;
      if (readUnmet_.contains(self) || (firstLevelRead_ && met_.contains(self))) return;
      readUnmet_.insert(self);
      met_.insert(self);
    }
    const std::string& path = folder.path;
    std::string& item = item_;  // one buffer for every entry's path
    const std::size_t prefixLength = path.size() + (!path.empty() && path.back() == '\\' ? 0 : 1);
    item.assign(path);
    item.resize(prefixLength, '\\');
    ++progress_.counts.foldersRead;
    for (const platform::FolderEntry& entry : listing->entries) {
      if (progress_.stopped) return;
      // "." and "..", and with them every name that begins with "..".
      if (entry.name[0] == '.' && (entry.name.size() == 1 || entry.name[1] == '.')) continue;
      item.resize(prefixLength);
      item += entry.name;
      progress_.show(item);
      // The listing's own type spares opening every entry; a folder that cannot be listed (no
      // read access, a way back up, a pseudo file system) counts as a file, as when it was opened
      // to find out.
      if (entry.isFolder) {
        // A folder met before, by this path or another (a link, a found file's folder met
        // again from the root), is read once.
        if (!met_.insert(entry.identity).second) continue;
        next_.add(item, std::make_shared<const platform::FolderTrail>(
                            platform::FolderTrail{entry.identity, listing->trail}));
        ++progress_.counts.foldersQueued;
      } else {
        ++progress_.counts.filesSeen;
        if (names_.offer(item, settings_)) result_.linksChanged = true;
      }
    }
  }

  FileList& missing_;
  const MediaSettings& settings_;
  MissingNames names_;
  ProgressLine progress_;
  const UnreadableFolder& unreadable_;
  SearchLevel next_;         // the level being found while the one before it is read
  std::string firstFolder_;  // the first found file's folder
  bool firstLevelRead_ = false;
  // Every folder met in a listing or read: each is read once.
  std::unordered_set<platform::FolderIdentity, IdentityHash> met_;
  // The folders read without being met in a listing (found files' folders, drive roots): by
  // identity, and by the path they were read by.
  std::unordered_set<platform::FolderIdentity, IdentityHash> readUnmet_;
  TextSet pathsReadUnmet_;
  std::string item_;
  SearchResult result_;
};

}  // namespace

Str folderOf(const FileList& entry, const std::string& databaseFolder) {
  const Str full = fullPathOf(databaseFolder, entry.path);
  const std::string_view folder = folderPart(viewOf(full));
  return Str(folder.data(), static_cast<int>(folder.size()));
}

SearchResult searchForMissingFiles(FamilyFile& family, FileList* missingList, FileList* foundList,
                                   const MediaSettings& settings, const SearchProgress& progress,
                                   const SearchWatch& watch, const UnreadableFolder& unreadable) {
  Search search(family, *missingList, *foundList, settings, progress, watch, unreadable);
  return search.run();
}

SearchClock setSearchClock(SearchClock clock) {
  const SearchClock previous = g_clock;
  g_clock = clock;
  return previous;
}
