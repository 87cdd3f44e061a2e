// The link repair: re-pointing the multimedia link records of missing files at the path of a
// file found elsewhere, in the database file itself.
#include "media/FileList.h"

#include <cstring>
#include <string>

#include "database/MediaLink.h"
#include "database/PAFDatabase.h"
#include "media/LinkPlace.h"
#include "media/MediaSettings.h"
#include "media/PathParts.h"

namespace {

bool hasName(std::string_view path, std::string_view name) { return fileNamePart(path) == name; }

}  // namespace

bool FileList::repairFromFile(const char* filePath, const MediaSettings& settings) {
  CPAFDatabase* const db = database();
  const Str fullPath(filePath);
  const std::string_view name = fileNamePart(viewOf(fullPath));
  // A path ending in a separator names no file; with an empty name it would match every
  // record whose path text cannot be read.
  if (db == nullptr || name.empty() || !hasEntries()) return false;

  bool changed = false;
  FileList* previous = nullptr;
  FileList* entry = this;
  while (entry != nullptr) {
    bool repaired = false;
    if (hasName(viewOf(entry->path), name)) {
      MediaLinkRecord link;
      if (!db->ReadMediaLink(&link, entry->linkRecord)) std::memset(&link, 0, sizeof link);
      TextRecord text;
      const char* const current = db->GetText(link.pathText, &text);
      // Only the record's first path is ever re-pointed, and only when it names this file.
      if (hasName(current == nullptr ? std::string_view() : std::string_view(current), name)) {
        // An existing text holding the full path, else one holding its stored form, else a new
        // one. A link that did not reach the file is not repaired: its entry stays missing.
        const Str stored = storedFormOf(settings.databaseFolder, fullPath);
        const Str& added = settings.normalizePaths ? stored : fullPath;
        repaired = repointLink(*db, entry->linkRecord, link, {viewOf(fullPath), viewOf(stored)}, viewOf(added));
        changed = changed || repaired;
      }
    }
    if (repaired) {
      entry = removeEntry(previous, entry);  // keeps this first entry in place
    } else {
      previous = entry;
      entry = entry->next;
    }
  }
  return changed;
}
