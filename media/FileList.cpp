/*
 * Implements the linked chain of paths declared in FileList.h. The first entry owns the chain and
 * keeps lastHint_, which append starts from to reach the end, and every member that unlinks
 * entries keeps that hint inside the chain. removeEntry keeps the first entry as the same object
 * by copying the second entry into it, so a pointer held to a list stays valid. insertPath places
 * entries after the first, so the first is never displaced.
 */
#include "media/FileList.h"

#include <cstring>

namespace {
int textLength(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }
}  // namespace

FileList::FileList(const char* text)
    : next(nullptr), path(text), ownerType(0), ownerRecord(0), linkRecord(0), lastHint_(nullptr) {}

// Iterative, so that a list of any length is destroyed without deep recursion.
FileList::~FileList() {
  // The chain is detached first, and each entry's next is cleared before it is deleted, so each
  // delete destroys one entry and the destructors do not recurse down the chain.
  FileList* rest = next;
  next = nullptr;
  while (rest != nullptr) {
    FileList* after = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = after;
  }
}

void FileList::setPath(const char* text) { path = text; }

void FileList::setOwner(std::int32_t linkRecordNumber, std::int32_t ownerRecordNumber,
                        std::uint8_t ownerTypeCode) {
  linkRecord = linkRecordNumber;
  ownerRecord = ownerRecordNumber;
  ownerType = ownerTypeCode;
}

void FileList::append(FileList* entry) {
  if (entry == nullptr) return;
  // Starting from the hint makes each append cheap: after appending a and then b the hint is b, so
  // appending c takes one step.
  FileList* last = lastHint_ != nullptr ? lastHint_ : this;
  while (last->next != nullptr) last = last->next;
  last->next = entry;

  // The appended chain's own hint (when it was a list of its own) leads to the new end; it is
  // dropped there, since that entry is no longer first.
  last = entry->lastHint_ != nullptr ? entry->lastHint_ : entry;
  entry->lastHint_ = nullptr;
  while (last->next != nullptr) last = last->next;
  // The hint now names the real end, so the next append starts there.
  lastHint_ = last;
}

bool FileList::hasEntries() const {
  if (next != nullptr) return true;
  return path.compare(kEmptyMarker) != 0;
}

FileList* FileList::withoutEmptyMarker() {
  if (path.compare(kEmptyMarker) != 0) return this;
  FileList* rest = next;
  next = nullptr;
  // A hint that named the marker would point outside the returned chain, so it becomes null and
  // the next append walks once from the new first entry.
  if (rest != nullptr) rest->lastHint_ = lastHint_ == this ? nullptr : lastHint_;
  lastHint_ = nullptr;
  return rest;
}

bool FileList::contains(const char* text) const {
  for (const FileList* entry = this; entry != nullptr; entry = entry->next) {
    if (entry->path.compare(text) == 0) return true;
  }
  return false;
}

void FileList::insertPath(const char* text) {
  const int length = textLength(text);
  for (FileList* entry = this; entry != nullptr; entry = entry->next) {
    // Shorter paths are accepted at once: inserting "b.jpg" into a list holding only "--" goes
    // straight after the marker, since 2 < 5 bytes.
    bool accept = entry->path.size() < length;
    if (!accept) {
      // Byte order of unsigned bytes; a text that begins the other sorts first.
      const int order = entry->path.compare(text);
      if (order == 0) return;
      accept = order < 0;
    }
    if (accept) {
      FileList* inserted = new FileList(text);
      inserted->next = entry->next;
      entry->next = inserted;
      return;
    }
  }
}

FileList* FileList::removeEntry(FileList* previous, FileList* entry) {
  if (entry == nullptr) return nullptr;
  // For a list A, B, C, removing A copies B into the first object, which is then followed by C,
  // and returns that first object.
  if (previous == nullptr && entry == this) {
    FileList* second = next;
    if (second == nullptr) {
      path = kEmptyMarker;
      setOwner(0, 0, 0);
      lastHint_ = nullptr;
      return nullptr;
    }
    path = second->path;
    setOwner(second->linkRecord, second->ownerRecord, second->ownerType);
    next = second->next;
    second->next = nullptr;
    // The hint must not name the deleted entry: when B was the end, the first entry is now the
    // end.
    if (lastHint_ == second) lastHint_ = this;
    delete second;
    return this;
  }
  // When `entry` does not directly follow `previous`, nothing is removed and null is returned,
  // which also ends the caller's walk.
  if (previous == nullptr || previous->next != entry) return nullptr;  // not linked there
  previous->next = entry->next;
  entry->next = nullptr;
  if (lastHint_ == entry) lastHint_ = previous;
  FileList* following = previous->next;
  delete entry;
  return following;
}
