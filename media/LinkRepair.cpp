// The link repair: re-pointing the multimedia link records of missing files at the path of a
// file found elsewhere, in the database file itself.
#include "media/FileList.h"

#include <cstring>
#include <string>

#include "app/Packer.h"
#include "database/MediaLink.h"
#include "database/PAFDatabase.h"
#include "media/PathParts.h"

namespace {

bool hasName(std::string_view path, std::string_view name) { return fileNamePart(path) == name; }

}  // namespace

void FileList::repairFromFile(const char* filePath) {
  CPAFDatabase* const db = database();
  const Str fullPath(filePath);
  const std::string_view name = fileNamePart(viewOf(fullPath));
  // A path ending in a separator names no file; with an empty name it would match every
  // record whose path text cannot be read.
  if (db == nullptr || Form1 == nullptr || name.empty() || !hasEntries()) return;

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
        const Str stored = Form1->storedFormOf(fullPath);
        const Str& added = Form1->normalizePaths ? stored : fullPath;
        if (repointLink(*db, entry->linkRecord, link, {viewOf(fullPath), viewOf(stored)}, viewOf(added))) {
          Form1->linksChanged = true;
          repaired = true;
        }
      }
    }
    if (repaired) {
      entry = removeEntry(previous, entry);  // keeps this first entry in place
    } else {
      previous = entry;
      entry = entry->next;
    }
  }
}
