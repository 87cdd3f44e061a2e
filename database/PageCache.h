#pragma once
// A read cache of the database's pages, in front of positioned reads of the file.
//
// The cache never holds a change of its own: every write goes to the file at once, in the
// order the engine makes it, and is then copied into the cached pages it touches (see
// Wrote). So a cached page is always what the file holds, as far as this process changes the
// file; another process writing the same file while a read-only database is open is not seen.
//
// Pages are read eight at a time (one read of 64 KiB), as whole "chunks" aligned on the page
// grid that starts at kFirstSegmentOffset; the header and the page-count table below it are
// never cached. At most kCapacityPages pages are held (16 MiB), whatever the size of the file:
// a 2 GB database takes 16 MiB like a 1 MB one. When full, the chunk not used for the longest
// round of the clock hand goes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "database/PAFFormat.h"

namespace platform {
class File;
}

class PageCache {
 public:
  static constexpr int kChunkPages = 8;
  static constexpr std::size_t kChunkSize = std::size_t{kChunkPages} * paf::kPageSize;  // 64 KiB
  static constexpr int kCapacityPages = 2048;
  static constexpr std::size_t kCapacityChunks = kCapacityPages / kChunkPages;  // 256

  // REQUIRES: file outlives the cache.
  explicit PageCache(platform::File& file) : file_(file) {}
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // Reads like File::readAt: the number of bytes moved, fewer than size only at the end of the
  // file or where the system refused the read.
  std::size_t Read(std::int64_t offset, void* buffer, std::size_t size);

  // Tells the cache that `written` of the `size` bytes at offset reached the file (all of them
  // when written == size). Cached pages take the new bytes; where the write fell short, the
  // file's content is unknown there, so those pages are dropped and read again when needed.
  void Wrote(std::int64_t offset, const void* bytes, std::size_t size, std::size_t written);

 private:
  struct Chunk {
    std::int64_t index = -1;  // chunk number from kFirstSegmentOffset; -1: slot unused
    std::size_t valid = 0;    // bytes the file held there when read (< kChunkSize: its end)
    bool referenced = false;  // used since the clock hand last passed
    std::unique_ptr<unsigned char[]> bytes;
  };

  static std::int64_t StartOf(std::int64_t index) {
    return paf::kFirstSegmentOffset + index * static_cast<std::int64_t>(kChunkSize);
  }

  // The cached chunk, read from the file when needed; nullptr when the file has no byte there
  // (or the read failed at once).
  Chunk* Fetch(std::int64_t index);
  Chunk* Lookup(std::int64_t index);
  std::int32_t SlotOf(std::int64_t index) const {
    return index >= 0 && static_cast<std::uint64_t>(index) < slotOf_.size() ? slotOf_[static_cast<std::size_t>(index)]
                                                                            : kNoSlot;
  }
  std::size_t FreeSlot();
  void Drop(std::size_t slot);

  platform::File& file_;
  std::vector<Chunk> slots_;
  // Slot of each chunk number, kNoSlot where none; grows to the highest chunk number used
  // (offsets stay below 2^31, so at most 32768 entries).
  static constexpr std::int32_t kNoSlot = -1;
  std::vector<std::int32_t> slotOf_;
  // The one chunk that holds the end of the file (valid < kChunkSize), or -1. A write past
  // that end changes bytes the chunk holds as absent, so it goes then.
  std::int64_t partialIndex_ = -1;
  std::size_t hand_ = 0;      // the clock hand over slots_
  std::size_t lastSlot_ = 0;  // the slot of the last look-up: records are mostly read in a row
};
