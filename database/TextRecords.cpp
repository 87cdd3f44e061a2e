// Text records: reading, the look-up in the two text trees, and appending.
#include <cstring>

#include "database/PAFDatabase.h"
#include "database/Coding.h"
#include "platform/Cp1252.h"

using namespace paf;

namespace {

constexpr int kTextRecordsPerPageAtMost = kPageSize / kTextRecordOverhead + 1;

std::size_t BoundedLength(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

}  // namespace

int CPAFDatabase::ReadTextRecord(int offset, TextRecord* record) {
  // The fixed part and the text up to its terminator; what follows in the file belongs to the
  // next record and is not read, and the buffer past the terminator is not the text's. A read
  // cut short (by the end of the file) clears what it could not read, so that neither the fixed
  // part nor the text comes from whatever the caller read before.
  PageCache::TextRead read;
  if (offset >= 1 && fileHandle != nullptr) {
    read = pageCache->ReadThroughTerminator(offset, record, kTextRecordBufferSize, kTextRecordFixedSize);
  }
  const std::size_t got = read.moved;
  if (!read.terminated && got < sizeof *record) {
    std::memset(reinterpret_cast<unsigned char*>(record) + got, 0, sizeof *record - got);
  }
  if (offset < 1) return 0;
  record->text[sizeof record->text - 1] = '\0';
  constexpr auto kFixed = static_cast<std::size_t>(kTextRecordFixedSize);
  if (got < kFixed) return 0;
  // A read that stopped on the terminator knows the text's length without counting.
  const std::size_t length = read.terminated ? got - kFixed - 1 : std::strlen(record->text);
  return static_cast<int>(length) + kTextRecordOverhead;
}

char* CPAFDatabase::GetText(int offset, TextRecord* record) {
  return ReadTextRecord(offset, record) != 0 ? record->text : nullptr;
}

void CPAFDatabase::WidenText(char16_t* destination, const char* stored) {
  for (std::size_t i = 0; i < sizeof TextRecord::text; ++i) {
    destination[i] = platform::ansiToWide(static_cast<unsigned char>(stored[i]));
  }
}

// The most text records the file's text pages can hold: a longer walk goes round a cycle.
std::int64_t CPAFDatabase::MaxTextRecords() const {
  std::int64_t pages = 0;
  for (int s = 0; s < segmentIndexCount; ++s) pages += segmentIndexes[static_cast<std::size_t>(s)]->pagesOfType[kTextPage - 1];
  return pages * kTextRecordsPerPageAtMost + 1;
}

int CPAFDatabase::FindText(const char16_t* key, int kind, TextRecord* record, int* position) {
  const int tree = kind >= kFirstHighKind ? 1 : 0;
  const int root = tree == 1 ? header.highKindTreeRoot : header.lowKindTreeRoot;
  if (const TextTreeIndex* index = TreeIndex(tree, root)) {
    const TextAnswer answer = index->Find(key, kind);
    if (answer.lastRead != 0) ReadTextRecord(answer.lastRead, record);
    if (answer.setsPosition && position != nullptr) *position = answer.position;
    return answer.result;
  }
  return WalkTextTree(key, kind, root, record, position);
}

// The index of a tree, built on first use and again after a write landed on one of its
// records; nullptr when the tree is no proper tree, or writes kept landing on tree records.
const TextTreeIndex* CPAFDatabase::TreeIndex(int tree, int root) {
  if (textLookup == nullptr) textLookup = std::make_unique<TextLookup>();
  TextLookup& lookup = *textLookup;
  if (lookup.built[tree] && lookup.trees[tree].root() == root) return lookup.usable[tree] ? &lookup.trees[tree] : nullptr;
  if (lookup.builds >= TextLookup::kMaxBuilds) {
    lookup.usable[tree] = false;
    return nullptr;
  }
  ++lookup.builds;
  lookup.built[tree] = true;
  lookup.usable[tree] = lookup.trees[tree].Build(*this, root, MaxTextRecords() - 1);
  return lookup.usable[tree] ? &lookup.trees[tree] : nullptr;
}

// The walk down the tree, record by record, for a tree that is no proper tree. A walk that comes
// back to a record it passed goes round for ever: it ends with -3 as soon as that shows (the
// walk's next record depends only on the record and the key, so a cycle is found within twice
// its length and the way to it). All walks of a database share one budget of steps.
int CPAFDatabase::WalkTextTree(const char16_t* key, int kind, int root, TextRecord* record, int* position) {
  TextLookup& lookup = *textLookup;
  const std::int64_t maxSteps = MaxTextRecords();
  if (lookup.walkStepsLeft < 0) lookup.walkStepsLeft = TextLookup::kWalkStepsPerRecord * maxSteps;
  int offset = root;
  int marker = offset;  // the record the walk is checked against for coming back
  std::int64_t power = 1, sinceMarker = 0;
  for (std::int64_t steps = 0; offset > 0; ++steps) {
    if (steps >= maxSteps || lookup.walkStepsLeft <= 0 || ReadTextRecord(offset, record) == 0) return -3;
    --lookup.walkStepsLeft;
    int order = CompareKeyToStored(key, record->text);
    if (order == 0) {
      order = kind - record->kind;
      if (order == 0) {
        if (position != nullptr) *position = record->parent;
        return offset;
      }
    }
    if (order > 0) {
      if (record->right == 0 || record->right == offset) {
        if (position != nullptr) *position = offset;
        return -1;
      }
      offset = record->right;
    } else {
      if (record->left == 0 || record->left == offset) {
        if (position != nullptr) *position = offset;
        return -2;
      }
      offset = record->left;
    }
    if (offset == marker) return -3;
    if (++sinceMarker == power) {
      marker = offset;
      power *= 2;
      sinceMarker = 0;
    }
  }
  if (position != nullptr) *position = 0;
  return 0;
}

// Whether a record of `size` bytes can go at textAppendOffset: inside one text page, below
// textAppendEnd, on bytes that nothing has written yet (a text page starts as zeros and fills
// from its start). A damaged header, or one whose last write was cut short, must not make us
// write a text over somebody's records.
bool CPAFDatabase::PlaceableTextAppend(int size) {
  const std::int64_t at = header.textAppendOffset;
  const std::int64_t end = header.textAppendEnd;
  if (at < kFirstSegmentOffset || end - at < size) return false;
  if (PageType(at) != kTextPage) return false;
  const std::int64_t pageStart = at - (at - kFirstSegmentOffset) % kPageSize;
  if (end > pageStart + kPageSize) return false;
  unsigned char room[kTextRecordBufferSize] = {};
  int got = 0;
  ReadAt(at, room, size, &got);  // bytes past the end of the file count as zeros
  for (int i = 0; i < got; ++i) {
    if (room[i] != 0) return false;
  }
  return true;
}

int CPAFDatabase::AddTextRecord(TextRecord* record, int kind, int parent) {
  const std::size_t length = BoundedLength(record->text, sizeof record->text);
  if (length > static_cast<std::size_t>(kMaxStoredText)) return 0;
  record->left = 0;
  record->right = 0;
  record->parent = parent;
  record->kind = static_cast<std::int8_t>(kind);
  const int size = static_cast<int>(length) + kTextRecordOverhead;

  const bool firstTextPage = header.lowKindTreeRoot == 0;
  if (firstTextPage || !PlaceableTextAppend(size)) {
    const int page = AllocatePage(kTextPage);
    if (page == 0) return 0;
    if (firstTextPage) header.lowKindTreeRoot = page;
    header.textAppendOffset = page;
    header.textAppendEnd = page + kPageSize;
  }

  const int position = header.textAppendOffset;
  if (!WriteAt(position, record, size)) return 0;
  header.textRecordCount = PlusOne(header.textRecordCount);
  header.textAppendOffset += size;
  // Without the new append offset on disk, the next run would append over this record.
  if (!WriteHeaderCounters()) return 0;
  return position;
}
