// The missing-file search: the folders of the found files, then their subfolders level by
// level, then the drive root of the first and the drives the user named, every file met
// offered to the link repair.
//
// The reading order, which folders are read, and when reading stops follow from three folder
// lists (queue, nextQueue, searched) and the rules of FileList::insertPath; they are kept as
// they are. What makes the search fast beside them, without changing any of it:
// - searched has a hash set of its paths beside it, for "has this folder been read";
// - the missing entries are indexed by file name (MissingIndex.h), so that a file whose name
//   stands for no missing entry costs one look-up, and one that does costs the entries of its
//   name, instead of walks of missingList;
// - the listing tells folders from files, so plain files are never opened as folders;
// - each queued folder carries its trail (the identities of the folders above it), so that
//   listing it does not look at every folder above it again for the loop check;
// - a symbolic link to a folder that was queued already (told apart by device and inode, not
//   by path) is not followed again, so links that fan out to the same folders cost each folder
//   one reading instead of one per path; folders that are no links are read as before;
// - the progress line is shown at a bounded rate (see Search.h).
// The watch (Search.h) sees the counts each time the line is shown and may stop the search there.
#include "media/Search.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "media/LinkPlace.h"
#include "media/MissingIndex.h"
#include "media/PathParts.h"
#include "platform/File.h"
#include "platform/Folder.h"

namespace {

// Blanks after the path on the progress line, so that a shorter path covers a longer one.
constexpr std::size_t kProgressPadding = 24;

SearchClock g_clock = nullptr;
SearchWatch g_watch;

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
  explicit MissingNames(FileList& missing) : index_(missing) {}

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
  explicit ProgressLine(const SearchProgress& show) : show_(show) {}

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
    if (g_watch) g_watch(counts);
  }

 private:
  void repaint(std::int64_t time) {
    if (show_) show_(text_);
    painted_ = true;
    pending_ = false;
    lastRepaint_ = time;
    if (g_watch && g_watch(counts)) stopped = true;
  }

  const SearchProgress& show_;
  std::string text_;      // the path last examined and the padding
  bool painted_ = false;  // not shown yet: the first entry is shown at once
  bool pending_ = false;
  std::int64_t lastRepaint_ = 0;
};

class Search {
 public:
  Search(FileList& missing, const FileList& found, const MediaSettings& settings, const SearchProgress& progress)
      : missing_(missing),
        settings_(settings),
        names_(missing),
        progress_(progress),
        queue_(firstLevel(found, settings.databaseFolder)) {}

  SearchResult run() {
    progress_.counts.foldersQueued = count(queue_.get());
    while (queue_ != nullptr && queue_->hasEntries()) {
      for (const FileList* folder = queue_.get(); folder != nullptr && !progress_.stopped; folder = folder->next) {
        if (!read(*folder)) {
          result_.unreadableFolder = folder->path.cStr();
          break;
        }
      }
      if (result_.unreadableFolder || progress_.stopped) break;
      finishLevel();
      if (!missing_.hasEntries()) break;
      if (queue_ != nullptr && queue_->hasEntries()) continue;
      queueDriveRoots();
      progress_.counts.foldersQueued = count(queue_.get());
    }
    progress_.finish();
    return result_;
  }

 private:
  // The folders of the found files, the first one's always first, and the drive root of that
  // one when insertPath finds it a place.
  static std::unique_ptr<FileList> firstLevel(const FileList& found, const std::string& databaseFolder) {
    auto queue = std::make_unique<FileList>(folderOf(found, databaseFolder).cStr());
    for (const FileList* entry = found.next; entry != nullptr; entry = entry->next) {
      queue->insertPath(folderOf(*entry, databaseFolder).cStr());
    }
    const Str& first = queue->path;
    queue->insertPath(first.charAt(1) == ':' ? first.left(3).cStr() : "\\");
    return queue;
  }

  // Lists the folder and examines its entries in the order given; false when it cannot be
  // listed.
  bool read(const FileList& folder) {
    const Str& path = folder.path;
    platform::FolderTrailPtr expected;
    if (const auto trail = trails_.find(viewOf(path)); trail != trails_.end()) {
      expected = std::move(trail->second);
      trails_.erase(trail);
    }
    const std::optional<platform::FolderListing> listing = platform::listFolderOnTheWay(viewOf(path), expected);
    if (!listing) return false;
    std::string& item = item_;  // one buffer for every entry's path
    const std::size_t prefixLength = path.size() + (path.charAt(path.size() - 1) == '\\' ? 0 : 1);
    item.assign(viewOf(path));
    item.resize(prefixLength, '\\');
    ++progress_.counts.foldersRead;
    if (progress_.counts.foldersQueued > 0) --progress_.counts.foldersQueued;
    for (const platform::FolderEntry& entry : listing->entries) {
      if (progress_.stopped) return true;
      // "." and "..", and with them every name that begins with "..".
      if (entry.name[0] == '.' && (entry.name.size() == 1 || entry.name[1] == '.')) continue;
      item.resize(prefixLength);
      item += entry.name;
      progress_.show(item);
      // The listing's own type spares opening every entry; a folder that cannot be listed (no
      // read access, a way back up, a pseudo file system) counts as a file, as when it was opened
      // to find out.
      // A folder of a level read before: the rest of this folder is not looked at either.
      if (entry.isFolder && searchedPaths_.contains(std::string_view(item))) return true;
      // A link to a folder queued before is not followed again (see the top of this file).
      if (entry.isFolder && (!entry.throughLink || !queuedFolders_.contains(entry.identity))) {
        queuedFolders_.insert(entry.identity);
        trails_.insert_or_assign(item, std::make_shared<const platform::FolderTrail>(
                                           platform::FolderTrail{entry.identity, listing->trail}));
        if (nextQueue_ == nullptr) {
          nextQueue_ = std::make_unique<FileList>(item.c_str());
        } else {
          nextQueue_->insertPath(item.c_str());
        }
        ++progress_.counts.foldersQueued;
      } else {
        ++progress_.counts.filesSeen;
        if (names_.offer(item, settings_)) result_.linksChanged = true;
      }
    }
    return true;
  }

  static std::uint64_t count(const FileList* list) {
    std::uint64_t n = 0;
    for (; list != nullptr && list->hasEntries(); list = list->next) ++n;
    return n;
  }

  // The level read joins searched; the folders it found become the next level.
  void finishLevel() {
    for (const FileList* folder = queue_.get(); folder != nullptr; folder = folder->next) {
      searchedPaths_.emplace(viewOf(folder->path));
    }
    if (searched_ == nullptr) {
      searched_ = std::move(queue_);
    } else {
      searched_->append(queue_.release());
    }
    queue_ = std::move(nextQueue_);
    progress_.counts.foldersQueued = count(queue_.get());
  }

  // Nothing left below the folders read so far: the drive root of the first found file's folder
  // and the further drives, once. When that root was read already, the queue stays empty.
  void queueDriveRoots() {
    const Str root = searched_->path.left(3);
    if (searchedPaths_.contains(viewOf(root))) return;
    queue_ = std::make_unique<FileList>(root.cStr());
    if (!settings_.otherDrives) return;
    for (const char letter : settings_.otherDriveLetters) {
      const char drive[] = {letter, ':', '\\', '\0'};
      queue_->append(new FileList(drive));
    }
  }

  FileList& missing_;
  const MediaSettings& settings_;
  MissingNames names_;
  ProgressLine progress_;
  std::unique_ptr<FileList> queue_;
  std::unique_ptr<FileList> nextQueue_;
  std::unique_ptr<FileList> searched_;
  TextSet searchedPaths_;  // the paths of searched_
  // The folders met in listings and queued (insertPath may still have found them no place).
  std::unordered_set<platform::FolderIdentity, IdentityHash> queuedFolders_;
  // The trail of each folder met in a listing and not read yet, by path: its listing then need
  // not look at the folders above it again.
  std::unordered_map<std::string, platform::FolderTrailPtr, TextHash, std::equal_to<>> trails_;
  std::string item_;
  SearchResult result_;
};

}  // namespace

Str folderOf(const FileList& entry, const std::string& databaseFolder) {
  const Str full = fullPathOf(databaseFolder, entry.path);
  const std::string_view folder = folderPart(viewOf(full));
  return Str(folder.data(), static_cast<int>(folder.size()));
}

SearchResult searchForMissingFiles(FileList* missingList, FileList* foundList, const MediaSettings& settings,
                                   const SearchProgress& progress) {
  Search search(*missingList, *foundList, settings, progress);
  return search.run();
}

SearchWatch setSearchWatch(SearchWatch watch) {
  SearchWatch previous = std::move(g_watch);
  g_watch = std::move(watch);
  return previous;
}

SearchClock setSearchClock(SearchClock clock) {
  const SearchClock previous = g_clock;
  g_clock = clock;
  return previous;
}
