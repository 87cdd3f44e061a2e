// Collecting the media references of the open database into the three lists, and rewriting
// stored paths under the database folder into the ".\" form.
#include <algorithm>
#include <string>

#include "app/Packer.h"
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

}  // namespace

void TForm1::collectMediaFiles() {
  missingList = newList();
  outsideList = newList();
  foundList = newList();
  Memo1->setText("");
  pathsRewritten = false;

  MediaLinkRecord link;
  TextRecord text;
  // mediaLinkCount comes from the file: numbers above the last one with a page cannot be read,
  // and a count of 2^31 - 1 must neither keep the run busy for minutes nor overflow n.
  const int linkCount = database->header.mediaLinkCount;  // a copy: the header is packed
  const int lastLink = std::min(linkCount, database->MediaLinkSlots());
  for (int n = 1; n <= lastLink; ++n) {
    if (!database->ReadMediaLink(&link, n) || !isLink(link)) continue;

    const char* stored = database->GetText(link.pathText, &text);
    if (stored == nullptr || *stored == '\0') continue;
    const std::string p = stored;  // the scratch record is reused below

    // One place per path: the file tested here is the file the archiver packs.
    const LinkPlace place = placeOfLink(databaseFolder, p);
    const bool escapes = !hasDrive(p) && !place.inside() && !place.fullPath.empty();
    if (!hasDrive(p) && place.inside() && platform::fileExists(place.fullPath)) {
      appendEntry(foundList, p.c_str());
    } else if (escapes && platform::fileExists(place.fullPath)) {
      // A relative path that climbs out of the folder: outside, never packed.
      appendEntry(foundList, p.c_str());
      appendEntry(outsideList, p.c_str());
    } else if (!platform::fileExists(p)) {
      appendMissing(missingList, p.c_str(), n, link);
      continue;  // the second path is not looked at
    } else if (hasDrive(p) && place.inside()) {
      // A full path under the database folder: store it as ".\" + the rest. The file goes
      // into no list in this pass; the caller collects again. A rewrite that does not reach
      // the file (a full disk, no backup) leaves the link at its old path, found, and the run
      // reports the failed write.
      const std::string dotForm = ".\\" + place.belowFolder;
      if (repointLink(*database, n, link, {dotForm}, dotForm)) {
        pathsRewritten = true;
      } else {
        appendEntry(foundList, p.c_str());
      }
    } else {
      appendEntry(foundList, p.c_str());
      appendEntry(outsideList, p.c_str());
    }

    if (link.secondPathText == 0) continue;
    const char* second = database->GetText(link.secondPathText, &text);
    if (second == nullptr || *second == '\0') continue;
    const std::string q = second;
    const LinkPlace secondPlace = placeOfLink(databaseFolder, q);
    const bool joinedExists = !hasDrive(q) && !secondPlace.fullPath.empty() && platform::fileExists(secondPlace.fullPath);
    if (joinedExists && secondPlace.inside()) {
      appendEntry(foundList, q.c_str());
    } else if (joinedExists || platform::fileExists(q)) {
      appendEntry(foundList, q.c_str());
      appendEntry(outsideList, q.c_str());
    } else {
      appendMissing(missingList, q.c_str(), n, link);
    }
  }

  missingList = finished(missingList);
  FileList::setDatabase(database);
  outsideList = finished(outsideList);
  foundList = finished(foundList);
}
