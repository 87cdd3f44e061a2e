#pragma once
// A text tree read once into an array sorted by key, so that a look-up costs about log T
// comparisons instead of one record per level of the tree. PAF grows its trees in the order the
// texts came, so a tree may well be a chain as long as the file has texts (photos named in
// sequence), and a look-up per link would then cost the whole chain each time.
//
// Only a tree that is what the format describes is held this way: every record reachable once
// and readable, keys (text, then kind) strictly increasing from left to right, fewer records
// than the file's text pages can hold. In such a tree the walk for a key ends, when the key is
// absent, at the link between the two records that sort around it, so a binary search in the
// array, with what the walk finds at each such link kept beside it, answers exactly as the walk
// does: result, position, and the record left in the caller's buffer.
//
// Anything else (a cycle, a record reached twice, keys out of order) is left to the walk,
// within a budget (see TextLookup).
#include <cstdint>
#include <string>
#include <vector>

class CPAFDatabase;

// The order of the text comparer (the stored bytes widened to 16-bit units, compared unit by
// unit, a shorter text first), taken one unit at a time: it stops at the first difference
// instead of widening all 256 stored bytes first. stored ends in a zero byte.
int CompareKeyToStored(const char16_t* key, const char* stored);

// Where a FindText ends, for the engine to hand back.
struct TextAnswer {
  int result = 0;
  int position = 0;
  bool setsPosition = true;
  int lastRead = 0;  // the offset the walk read last (into the caller's buffer); 0: none
};

class TextTreeIndex {
 public:
  // Reads the tree below root. False when it is no proper tree (see above), or holds
  // maxRecords records or more.
  bool Build(CPAFDatabase& db, int root, std::int64_t maxRecords);

  TextAnswer Find(const char16_t* key, int kind) const;

  // Whether bytes written at [offset, offset + size) may change a record the index was read
  // from; it must then be read again.
  bool Overlaps(std::int64_t offset, std::int64_t size) const;

  int root() const { return root_; }

 private:
  struct Record {
    std::string text;  // stored bytes
    std::int8_t kind;
    int offset;
    int parent;
  };
  struct Extent {
    std::int64_t start;
    std::int64_t end;
  };

  int root_ = 0;
  std::vector<Record> records_;  // in key order
  std::vector<TextAnswer> gaps_;  // records_.size() + 1: gaps_[i] ends the walk for a key between records i - 1 and i
  std::vector<Extent> extents_;   // the bytes each record was read from, by start
  std::int64_t longestExtent_ = 0;
};

// The two trees' indexes of one open database and the budget of plain walks.
struct TextLookup {
  // Indexes built (and thrown away by writes) more often than this: the file's writes keep
  // landing on tree records, and the walk takes over.
  static constexpr int kMaxBuilds = 16;
  // Steps that plain walks may take in all, per text record the file can hold: a tree that is
  // no proper tree may still be walked for a while, a hostile one cannot cost more than this.
  static constexpr std::int64_t kWalkStepsPerRecord = 64;

  TextTreeIndex trees[2];
  bool built[2] = {false, false};
  bool usable[2] = {false, false};
  int builds = 0;
  std::int64_t walkStepsLeft = -1;  // -1: not yet set
};
