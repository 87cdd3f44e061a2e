// Collecting the media links of the open family file into the three lists, and rewriting
// stored paths under the database folder into the ".\" form.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/run/PackingRun.h"
#include "media/FamilyFile.h"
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

// A missing entry keeps its link's number: the repair re-points that link, and the report asks
// the family file who uses it.
void appendMissing(FileList* list, const char* path, int linkNumber) {
  FileList* entry = new FileList(path);
  entry->linkRecord = linkNumber;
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

}  // namespace

void PackingRun::collectMediaFiles() {
  missingList = newList();
  outsideList = newList();
  foundList = newList();
  archiveFiles.clear();
  webLinks.clear();
  view_.showListing("");
  pathsRewritten = false;

  const int lastLink = family->lastLink();
  for (int n = 1; n <= lastLink; ++n) {
    const std::optional<FamilyFile::Link> link = family->link(n);
    if (!link || !link->first) continue;
    if (link->web) {
      webLinks.push_back(*link->first);
      continue;
    }
    if (link->cannotBeNamed) {
      appendMissing(missingList, link->first->c_str(), n);
      continue;
    }
    // A missing first path: the second is not looked at.
    if (!collectPath(n, LinkPath::kFirst, *link->first) || !link->second) continue;
    // The second path is collected as the first is, a full path under the folder rewritten too.
    collectPath(n, LinkPath::kSecond, *link->second);
  }

  missingList = finished(missingList);
  outsideList = finished(outsideList);
  foundList = finished(foundList);
}

bool PackingRun::collectPath(int n, LinkPath which, const std::string& stored) {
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
      appendMissing(missingList, stored.c_str(), n);
      return false;
    case Kind::kFullPathInside: {
      // A full path under the database folder: store it as ".\" + the rest. The file goes into
      // no list in this pass; the caller collects again. A rewrite that does not reach the file
      // (a full disk, no backup) leaves the link at its old path, found, and the run reports the
      // failed write.
      const std::string dotForm = ".\\" + file.place.belowFolder;
      if (family->repoint(n, which, {dotForm}, dotForm)) {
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
