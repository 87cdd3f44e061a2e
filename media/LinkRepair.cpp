// The link repair: re-pointing the multimedia link records of missing files at the path of a
// file found elsewhere, in the database file itself.
#include "media/FileList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "media/FamilyFile.h"
#include "media/LinkPlace.h"
#include "media/MediaSettings.h"
#include "media/MissingIndex.h"
#include "media/PathParts.h"

namespace {

bool hasName(std::string_view path, std::string_view name) { return fileNamePart(path) == name; }

// Re-points the first path of an entry's link when it names this file too; whether it changed.
bool repairEntry(FamilyFile& family, const FileList& entry, std::string_view name, const Str& fullPath,
                 const MediaSettings& settings) {
  const std::optional<FamilyFile::Link> link = family.link(entry.linkRecord);
  if (!link || link->web || link->cannotBeNamed) return false;
  // Only the link's first path is ever re-pointed, and only when it names this file.
  if (!hasName(link->first ? std::string_view(*link->first) : std::string_view(), name)) return false;
  // A form of the full path the family file holds, else one of its stored form, else a new
  // one. A link that did not reach the file is not repaired: its entry stays missing.
  const Str stored = storedFormOf(settings.databaseFolder, fullPath);
  const Str& added = settings.normalizePaths ? stored : fullPath;
  return family.repoint(entry.linkRecord, LinkPath::kFirst, {viewOf(fullPath), viewOf(stored)}, viewOf(added));
}

}  // namespace

// One repair on its own indexes the list first: the same work as a walk of it, and one way of
// repairing for the single file a user picks and the thousands the disk search finds.
bool FileList::repairFromFile(FamilyFile& family, const char* filePath, const MediaSettings& settings) {
  if (!hasEntries()) return false;
  return MissingIndex(*this, family).repairFromFile(filePath, settings);
}

MissingIndex::MissingIndex(FileList& missing, FamilyFile& family) : list_(missing), family_(family) {
  if (!missing.hasEntries()) return;
  FileList* previous = nullptr;
  for (FileList* entry = &missing; entry != nullptr; entry = entry->next) {
    byName_[std::string(fileNamePart(viewOf(entry->path)))].push_back(entry);
    if (previous != nullptr) previous_.emplace(entry, previous);
    previous = entry;
  }
}

bool MissingIndex::hasEntryNamed(std::string_view name) const { return byName_.find(name) != byName_.end(); }

bool MissingIndex::repairFromFile(const char* filePath, const MediaSettings& settings) {
  const Str fullPath(filePath);
  const std::string_view name = fileNamePart(viewOf(fullPath));
  // A path ending in a separator names no file; with an empty name it would match every
  // record whose path text cannot be read.
  if (name.empty() || !list_.hasEntries()) return false;
  const auto named = byName_.find(name);
  if (named == byName_.end()) return false;

  std::vector<FileList*> entries = std::move(named->second);
  std::vector<FileList*> kept;
  bool changed = false;
  for (std::size_t at = 0; at < entries.size(); ++at) {
    if (repairEntry(family_, *entries[at], name, fullPath, settings)) {
      changed = true;
      unlink(entries[at], entries, at);
    } else {
      kept.push_back(entries[at]);
    }
  }
  if (kept.empty()) {
    byName_.erase(named);
  } else {
    named->second = std::move(kept);
  }
  return changed;
}

void MissingIndex::unlink(FileList* entry, std::vector<FileList*>& sameName, std::size_t at) {
  if (entry != &list_) {
    FileList* const previous = previous_.at(entry);
    FileList* const following = entry->next;
    previous_.erase(entry);
    if (following != nullptr) previous_[following] = previous;
    list_.removeEntry(previous, entry);
    return;
  }
  // The entries of this name before `at` stood before the first entry, so they are gone: the
  // list's second entry, when it has this name, is the next one here; else it is the first of
  // its own name (no entry stands between the two).
  if (FileList* const second = list_.next; second != nullptr) {
    const std::string_view secondName = fileNamePart(viewOf(second->path));
    const bool same = secondName == fileNamePart(viewOf(list_.path));
    const auto other = same ? byName_.end() : byName_.find(secondName);
    std::vector<FileList*>* const itsName = same ? &sameName : other != byName_.end() ? &other->second : nullptr;
    if (itsName != nullptr) {
      // Found at once: the place looked at first is the one it has.
      const auto from = itsName->begin() + static_cast<std::ptrdiff_t>(same ? at + 1 : 0);
      if (const auto place = std::find(from, itsName->end(), second); place != itsName->end()) *place = &list_;
    }
    previous_.erase(second);
    if (second->next != nullptr) previous_[second->next] = &list_;
  }
  list_.removeEntry(nullptr, &list_);
}
