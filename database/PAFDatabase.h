#pragma once
// An open PAF 5 database file: the header, the page-count table and an index of every
// segment's pages by type, with record access by number and the text tree.
//
// The engine never shows a message and never ends the process: every operation reports by
// its result. Every number read from the file is checked before it is used; nothing reads or
// writes outside a buffer, and no walk can loop on a damaged file.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "database/PAFFormat.h"
#include "database/PAFHeader.h"
#include "database/PageCache.h"
#include "database/TextIndex.h"
#include "database/Records.h"
#include "database/UnicodeCompare.h"

namespace platform {
class File;
}

// The page numbers of one segment grouped by type (see LoadSegmentMap).
//   entries[t - 1]    (t = 1..32): position within entries of the first page of type t
//   entries[32 ...]   page numbers, by type in ascending order, within a type ascending
// Built in place on every load of the segment's map and kept until the database goes.
struct SegmentIndex {
  std::int16_t entries[paf::kSegmentIndexEntries];
  // Pages of each type that the map lists; the end of type t's group is
  // entries[t - 1] + pagesOfType[t - 1]. Kept beside the entries so that a look-up never
  // wanders from one type's group into the next one's.
  std::int16_t pagesOfType[paf::kTypesPerSegment];
  // The map bytes as loaded, so that the type of any page is one look-up away.
  std::uint8_t pageTypes[paf::kPagesPerSegment];
};

class CPAFDatabase {
 public:
  // Results of Open.
  static constexpr int kOpened = 1;
  static constexpr int kBadFile = -1;
  static constexpr int kCannotOpen = -2;

  CPAFDatabase();
  ~CPAFDatabase();
  CPAFDatabase(const CPAFDatabase&) = delete;
  CPAFDatabase& operator=(const CPAFDatabase&) = delete;

  // Opens an existing database by its Windows path. readOnly false opens for reading and
  // writing, shared with readers only. 1 = open; -1 = not a usable PAF 5 file (path not
  // convertible, header, page-count table or a segment map short or wrong, segmentCount
  // outside 0..31); -2 = the file does not open (absent, no access, held by another writer).
  int Open(const char16_t* path, bool readOnly);

  // Why the last Open did not open the file; kNone after one that did. Open's result folds
  // these into two numbers; the cause says which part of the file (or of opening it) failed.
  enum class OpenFailure {
    kNone,
    kPathNotAnsi,         // the path has a character code page 1252 cannot hold
    kNotOpened,           // absent, no access, or held by another writer
    kHeaderShort,         // the file ends before its header does
    kNotPaf,              // the header's signature is not a PAF 5 database's
    kSegmentCount,        // the header counts segments the file format cannot have
    kSegmentMap,          // a segment map is cut short or is no segment map
    kPageCountTable,      // the page-count table is cut short
  };
  OpenFailure LastOpenFailure() const { return openFailure; }
  // The cause in a few words, for the user ("" after a good Open).
  static const char* OpenFailureText(OpenFailure failure);

  // Fixed-size records by number, 1-based across the file. A read that fails leaves the
  // buffer zero-filled beyond what was read and returns false; a write that cannot be placed
  // writes nothing and returns false.
  bool ReadIndividual(IndividualRecord* record, int number);
  bool ReadMarriage(MarriageRecord* record, int number);
  bool ReadCitation(CitationRecord* record, int number);
  bool ReadSource(SourceRecord* record, int number);
  bool ReadMediaLink(MediaLinkRecord* record, int number);
  bool WriteMediaLink(const MediaLinkRecord* record, int number);

  // The highest link record number that has a page; ReadMediaLink fails for every number
  // above it. A walk over the link records stops here as well as at header.mediaLinkCount,
  // which a damaged header may set to anything up to 2^31 - 1.
  int MediaLinkSlots() const;

  // Reads the text record at the offset into the caller's buffer; the address of its text,
  // or nullptr when it cannot be read.
  char* GetText(int offset, TextRecord* record);

  // Looks (key, kind) up in the text tree of the kind. > 0: offset of the matching record,
  // position = its parent. 0: empty tree, position 0. -1 / -2: not found, the search ended at
  // a record without a right / left link, position = that record. -3: a record on the way
  // was unreadable, the walk came round to a record it had passed (a cycle), or, in a tree
  // that is not ordered as the format says, the steps allowed to all walks of this database
  // were used up; position unchanged. position may be null. A well-formed tree is answered from
  // a sorted copy of it (TextIndex.h), with the same results, in about log T comparisons.
  int FindText(const char16_t* key, int kind, TextRecord* record, int* position = nullptr);

  // Appends the text the caller put into record->text as a new record of the kind, with the
  // given parent, not linked into a tree. Returns its offset, or 0 when it was not stored:
  // a text longer than 255 bytes, no page for it, or a failed write (of the record or of the
  // header counters that keep the next append from landing on it).
  int AddTextRecord(TextRecord* record, int kind, int parent);

  // Adds a page of the type after the pages in use of the last segment; its offset, or 0
  // when no page could be added (nothing in memory has changed then, unless a write failed
  // after the zero page was on disk; WriteFailed() tells).
  int AllocatePage(int type);

  // Steps of Open and AllocatePage, public as the engine's own building blocks.
  int ReadHeader();
  bool LoadSegmentMaps();
  int LoadSegmentMap(int segment);
  bool ReadPageCountTable();
  bool WriteAt(std::int64_t offset, const void* bytes, int size);
  void WriteHeader();
  bool WriteHeaderCounters();
  void Flush();

  // Record location, for the typed operations above.
  int FindSegment(int number, int type, int perPage, int* recordsBefore) const;
  bool LocateRecord(int number, int* segment, int* page, int* slot, int type, int perPage) const;
  int PageOfRecord(int segment, int numberInSegment, int perPage, int type) const;
  int RecordOffset(int number, int type, int size, int perPage);
  int RecordSlots(int type, int perPage) const;
  bool ReadRecord(void* buffer, int size, int number, int type, int perPage);
  bool WriteRecord(const void* bytes, int size, int number, int type, int perPage);
  int ReadTextRecord(int offset, TextRecord* record);

  // 256 stored bytes (code page 1252) to 256 16-bit units.
  static void WidenText(char16_t* destination, const char* stored);
  // A 16-bit text in the ANSI code page; nullopt when a unit has no ANSI byte.
  static std::optional<std::string> WideToAnsi(const char16_t* text);

  bool isOpen() const { return fileHandle != nullptr; }

  // True once a write or a flush of this database failed (a full or failing disk). From then
  // on every write is refused (WriteAt returns false, nothing reaches the file), so that what
  // is on disk stays as consistent as it was at the failure: a link is only re-pointed after
  // its text and the header counters that protect it were written. Callers tell the user.
  bool WriteFailed() const { return writeFailed; }

  // Asked once, before the first byte this database would write into its file (the caller
  // makes its backup there). Returning false refuses that write and every later one: nothing
  // reaches the file, each write reports failure as a full disk would, but WriteFailed() stays
  // false, since the file itself is sound. Unset: every write is allowed.
  std::function<bool()> BeforeFirstWrite;
  // False once BeforeFirstWrite refused the writes.
  bool WritesAllowed() const { return writePermission != WritePermission::kRefused; }

  // Members in the order of the format's description: the header image first.
  PAFHeader header;

 private:
  friend class TextTreeIndex;  // reads the tree's records with ReadAt

  // Every read of the file's bytes: through the page cache, here so that a record's read is
  // one inlined look at the chunk used last.
  bool ReadAt(std::int64_t offset, void* buffer, int size, int* bytesRead) {
    *bytesRead = 0;
    if (fileHandle == nullptr || offset < 0 || size < 0) return false;
    const std::size_t got = pageCache->Read(offset, buffer, static_cast<std::size_t>(size));
    *bytesRead = static_cast<int>(got);
    return got == static_cast<std::size_t>(size);
  }
  const TextTreeIndex* TreeIndex(int tree, int root);
  int WalkTextTree(const char16_t* key, int kind, int root, TextRecord* record, int* position);
  void AddSegmentIndex();
  bool PlaceableTextAppend(int size);
  int PageType(std::int64_t offset) const;
  std::int64_t MaxTextRecords() const;

  std::unique_ptr<platform::File> fileHandle;
  // Reads of the pages go through it; writes go to the file first and then into it.
  std::unique_ptr<PageCache> pageCache;
  // The text trees as sorted arrays, built on the first look-up (TextIndex.h).
  std::unique_ptr<TextLookup> textLookup;
  bool readOnly;
  bool writeFailed = false;
  OpenFailure openFailure = OpenFailure::kNone;
  enum class WritePermission { kNotAsked, kGranted, kRefused };
  WritePermission writePermission = WritePermission::kNotAsked;

 public:
  std::int16_t pageCounts[paf::kPageCountEntries];

 private:
  std::array<std::unique_ptr<SegmentIndex>, paf::kMaxSegments> segmentIndexes;
  int segmentIndexCount;
  // The page of the record placed last (numbers first..last of the type, from offset start),
  // so that the next number on the same page, as in a walk over the records in order, is
  // placed without the look-ups through the page-count table and the segment's index.
  // Forgotten whenever either of those changes.
  struct RecordPage {
    int type = 0;
    int size = 0;
    int first = 1;
    int last = 0;
    std::int64_t start = 0;
  };
  RecordPage lastRecordPage;
};
