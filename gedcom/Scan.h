#pragma once
// What one pass over a GEDCOM file's lines gathers (in code units, before any decoding), shared
// by the reader (gedcom/Reader.cpp) and the description of the records that use media
// (gedcom/Owners.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gedcom/Document.h"

namespace gedcom {

// The key of an xref's raw units. Up to 7 bytes (every xref of most files: "I1234", "O17"),
// the bytes themselves and their count: equal keys are equal xrefs, and a look-up never reads
// the file again. Longer ones: FNV-1a with the top bit set, equal keys compared byte by byte.
constexpr std::uint64_t kHashedKey = 1ull << 63;

inline std::uint64_t xrefHash(const std::uint8_t* data, std::size_t size) {
  if (size <= 7) {
    std::uint64_t key = std::uint64_t{size} << 56;
    for (std::size_t i = 0; i < size; ++i) key |= std::uint64_t{data[i]} << (8 * i);
    return key;
  }
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
  return hash | kHashedKey;
}

struct Scan {
  struct Pointer {  // "n TAG @XREF@" that may point at an OBJE record
    std::uint64_t hash;  // of the xref's raw units (xrefHash)
    std::size_t begin;
    std::uint32_t length;
    std::uint32_t record;
  };
  struct Object {
    std::size_t xrefBegin = 0, xrefEnd = 0;  // an OBJE record's xref; equal for an inline OBJE
    std::uint32_t holder = 0;                 // the record it sits in
    std::string form;                         // 5.5: FORM beside FILE
  };
  struct Segment {  // the payload of a FILE line or of one of its CONC/CONT lines
    std::size_t begin, end;
    bool newLine;  // a CONT: a line break before it
  };
  struct Link {
    std::uint32_t object = 0;
    std::uint32_t firstSegment = 0, segmentCount = 0;
    std::size_t rangeBegin = 0, rangeEnd = 0;
    bool delimiter = true;
    bool contiguous = true;  // no other line (nor an empty one) between the FILE and its continuations
    std::uint8_t level = 0;
    std::string form;
  };

  std::vector<std::size_t> recordBegins;  // first unit of each level-0 record, in file order
  std::vector<Pointer> pointers;
  std::vector<RecordKey> individuals;  // INDI records by xref, for the names of a family's spouses
  std::vector<Object> objects;
  std::vector<Segment> segments;
  std::vector<Link> links;
  std::string charsetText;
  std::string versionText;
  std::uint64_t damagedLines = 0;
  bool cutShort = false;
};

}  // namespace gedcom
