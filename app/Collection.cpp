// Collecting the media references of the open database into the three lists, and rewriting
// stored paths under the database folder into the ".\" form.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/run/PackingRun.h"
#include "database/MediaLink.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/LinkPlace.h"
#include "platform/File.h"

namespace {

// A list under construction starts as the empty marker alone.
FileList* newList() { return new FileList(FileList::kEmptyMarker); }

// The finished list: its entries without the marker, null when it has none.
FileList* finished(FileList* list) {
  FileList* rest = list->withoutEmptyMarker();
  if (rest != list) delete list;
  return rest;
}

void appendEntry(FileList* list, const char* path) { list->append(new FileList(path)); }

void appendMissing(FileList* list, const char* path, int linkNumber, const MediaLinkRecord& link) {
  FileList* entry = new FileList(path);
  entry->setOwner(linkNumber, link.ownerNumber, link.ownerType);
  list->append(entry);
}

// Where the file of a stored path is, tested in one place (LinkPlace.h), so that the file tested
// is the file the archiver packs.
struct StoredFile {
  enum class Kind {
    kInside,          // a path without drive whose file really lies below the database folder
    kOutside,         // a file elsewhere: another folder, another drive, a path climbing out, or
                      // a path below the folder whose file is elsewhere (a link leading out)
    kFullPathInside,  // a full path (with drive) whose file lies below the database folder
    kMissing,         // no file at all
  };
  Kind kind;
  LinkPlace place;
};

StoredFile storedFile(const std::string& databaseFolder, const std::string& stored) {
  using Kind = StoredFile::Kind;
  const LinkPlace place = placeOfLink(databaseFolder, stored);
  if (!hasDrive(stored)) {
    // Read below the folder first, then as given.
    if (!place.fullPath.empty() && platform::fileExists(place.fullPath)) {
      return {place.inside() ? Kind::kInside : Kind::kOutside, place};
    }
    return {platform::fileExists(stored) ? Kind::kOutside : Kind::kMissing, place};
  }
  if (!platform::fileExists(stored)) return {Kind::kMissing, place};
  return {place.inside() ? Kind::kFullPathInside : Kind::kOutside, place};
}

// The stored path of a path text; nullopt when it cannot be read or is empty.
std::optional<std::string> storedPathOf(CPAFDatabase& database, std::int32_t pathText) {
  TextRecord text;
  const char* stored = database.GetText(pathText, &text);
  if (stored == nullptr || *stored == '\0') return std::nullopt;
  return std::string(stored);
}

}  // namespace

void PackingRun::collectMediaFiles() {
  missingList = newList();
  outsideList = newList();
  foundList = newList();
  archiveFiles.clear();
  view_.showListing("");
  pathsRewritten = false;

  MediaLinkRecord link;
  // mediaLinkCount comes from the file: numbers above the last one with a page cannot be read,
  // and a count of 2^31 - 1 must neither keep the run busy for minutes nor overflow n.
  const int linkCount = database->header.mediaLinkCount;  // a copy: the header is packed
  const int lastLink = std::min(linkCount, database->MediaLinkSlots());
  for (int n = 1; n <= lastLink; ++n) {
    if (!database->ReadMediaLink(&link, n) || !isLink(link)) continue;
    if (!collectFirstPath(n, link)) continue;  // missing: the second path is not looked at
    collectSecondPath(n, link);
  }

  missingList = finished(missingList);
  FileList::setDatabase(database);
  outsideList = finished(outsideList);
  foundList = finished(foundList);
}

bool PackingRun::collectFirstPath(int n, MediaLinkRecord& link) {
  const std::optional<std::string> p = storedPathOf(*database, link.pathText);
  if (!p) return false;
  return collectPath(n, link, LinkPath::kFirst, *p);
}

// The second path is collected as the first is, a full path under the folder rewritten too.
void PackingRun::collectSecondPath(int n, MediaLinkRecord& link) {
  if (link.secondPathText == 0) return;
  const std::optional<std::string> q = storedPathOf(*database, link.secondPathText);
  if (!q) return;
  collectPath(n, link, LinkPath::kSecond, *q);
}

bool PackingRun::collectPath(int n, MediaLinkRecord& link, LinkPath which, const std::string& stored) {
  using Kind = StoredFile::Kind;
  const StoredFile file = storedFile(databaseFolder, stored);
  switch (file.kind) {
    case Kind::kInside:
      appendEntry(foundList, stored.c_str());
      archiveFiles.add(stored, file.place);
      return true;
    case Kind::kOutside:
      appendEntry(foundList, stored.c_str());
      appendEntry(outsideList, stored.c_str());
      return true;
    case Kind::kMissing:
      appendMissing(missingList, stored.c_str(), n, link);
      return false;
    case Kind::kFullPathInside: {
      // A full path under the database folder: store it as ".\" + the rest. The file goes into
      // no list in this pass; the caller collects again. A rewrite that does not reach the file
      // (a full disk, no backup) leaves the link at its old path, found, and the run reports the
      // failed write.
      const std::string dotForm = ".\\" + file.place.belowFolder;
      if (repointLink(*database, n, link, {dotForm}, dotForm, which)) {
        pathsRewritten = true;
      } else {
        appendEntry(foundList, stored.c_str());
        archiveFiles.add(stored, file.place);
      }
      return true;
    }
  }
  return true;
}
