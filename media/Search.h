#pragma once
// The breadth-first search of the disks for missing media files. It shows nothing and ends
// nothing itself: where it is goes to the caller's progress line, and how it ended comes back
// as its result, for the caller to tell the user.
#include <cstdint>
#include <functional>
#include <string>

#include "media/FamilyFile.h"
#include "media/FileList.h"
#include "media/MediaSettings.h"
#include "text/Str.h"

inline constexpr std::int64_t kProgressRepaintMs = 40;

// Shows the progress line's new text at once: the path of the entry examined and 24 blanks.
// The search calls it for the first entry, then whenever at least kProgressRepaintMs passed on
// the search clock since the last call, and once more, when the path changed since, when it
// ends or stops; a screen cannot show more, and a repaint per entry would cost more than the
// reading.
using SearchProgress = std::function<void(const std::string& text)>;

struct SearchResult {
  bool linksChanged = false;  // the link repair changed at least one link record
};

// Called with the path of a folder that could not be listed when its turn came (a drive without
// a folder behind it, a folder removed or locked meanwhile, a path longer than the system
// takes); the search goes on with the rest when it returns.
using UnreadableFolder = std::function<void(const std::string& folder)>;

// What the search has done so far, for the person waiting for it.
struct SearchCounts {
  std::uint64_t foldersRead = 0;    // listed, their entries looked at
  std::uint64_t filesSeen = 0;      // entries that are no folder to read
  std::uint64_t foldersQueued = 0;  // found and still to be read
  bool finished = false;            // the search reads no more
};

// The watch of a search: called with the counts just after each showing of the progress line,
// and once with finished set when the search reads no more (before its message box).
// Returning true (not when finished) stops the search: it ends as if it had found nothing
// more, the repairs made so far kept.
using SearchWatch = std::function<bool(const SearchCounts&)>;
// Reads the folders of the found files, then their subfolders level by level, then the drive
// root of the first one and the further drives of the settings, every reachable folder once,
// and offers every file met to missingList->repairFromFile, until no entry is missing or nothing
// is left to read, or the watch asks to stop. Missing entries left afterwards were found
// nowhere. The links repaired are those of `family`.
// REQUIRES: both lists exist; foundList has at least one entry.
SearchResult searchForMissingFiles(FamilyFile& family, FileList* missingList, FileList* foundList,
                                   const MediaSettings& settings, const SearchProgress& progress,
                                   const SearchWatch& watch = {}, const UnreadableFolder& unreadable = {});

// The full path of the entry's stored path (fullPathOf) up to and including its last "\", ":"
// or "/"; the empty text when it has none.
Str folderOf(const FileList& entry, const std::string& databaseFolder);

// The clock that paces the progress calls: milliseconds from any fixed start, never going back.
// The one time source of the search; tests install their own to make the calls predictable.
using SearchClock = std::int64_t (*)();
// Installs the clock (nullptr: the system's steady clock); returns the one it replaces.
SearchClock setSearchClock(SearchClock clock);

