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
// round of the clock hand goes. A read that moves on to the next chunk in the file frees the one
// it leaves (SlotBehind), so a pass through the file in order keeps only a few chunks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::size_t Read(std::int64_t offset, void* buffer, std::size_t size) {
    if (const unsigned char* bytes = Recent(offset, size)) {
      std::memcpy(buffer, bytes, size);
      return size;
    }
    return Copy(offset, static_cast<unsigned char*>(buffer), size, size).moved;
  }

  // Like Read, but stops after the first zero byte at or past `from` (a text's terminator):
  // a text record is read without the bytes of its neighbours behind it. Bytes of the buffer
  // past those moved may have been written over.
  struct TextRead {
    std::size_t moved = 0;    // bytes moved, the terminator included
    bool terminated = false;  // the last byte moved is the terminator
  };
  TextRead ReadThroughTerminator(std::int64_t offset, void* buffer, std::size_t size, std::size_t from) {
    from = std::min(from, size);
    if (const unsigned char* bytes = Recent(offset, from)) {
      // The text's terminator within the same chunk: the common case, copied as it is found.
      auto* out = static_cast<unsigned char*>(buffer);
      const std::size_t inChunk = std::min(size, recentRoom_);
      std::size_t scanned = 0;
#if defined(__SSE2__)
      // Sixteen bytes at a time, never reading past the chunk's bytes nor writing past `size`.
      for (; scanned + 16 <= inChunk; scanned += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + scanned));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + scanned), block);
        auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
        if (scanned < from) zeros &= from - scanned >= 16 ? 0u : ~((1u << (from - scanned)) - 1u);
        if (zeros != 0) return TextRead{scanned + static_cast<std::size_t>(__builtin_ctz(zeros)) + 1, true};
      }
#endif
      const std::size_t look = std::max(scanned, from);
      if (const void* zero = std::memchr(bytes + look, 0, inChunk - look)) {
        const auto n = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) + 1;
        std::memcpy(out + scanned, bytes + scanned, n - scanned);
        return TextRead{n, true};
      }
    }
    return Copy(offset, static_cast<unsigned char*>(buffer), size, from);
  }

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
  // Moves bytes as Read does; with a terminator search from `from` on when from < size.
  TextRead Copy(std::int64_t offset, unsigned char* out, std::size_t size, std::size_t from);
  // The bytes at offset when one of the two chunks used last holds `size` of them (records and
  // their texts are read in turns, from two places of the file), with the room the chunk has
  // from there in recentRoom_; else nullptr.
  const unsigned char* Recent(std::int64_t offset, std::size_t size) {
    for (const RecentChunk& chunk : recent_) {
      if (offset < chunk.start || offset >= chunk.end || static_cast<std::size_t>(chunk.end - offset) < size) continue;
      recentRoom_ = static_cast<std::size_t>(chunk.end - offset);
      return chunk.bytes + (offset - chunk.start);
    }
    return nullptr;
  }
  void Used(std::size_t slot);
  std::size_t FreeSlot();
  std::size_t SlotBehind(std::int64_t index);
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
  // The two chunks used last, most recent first: where each starts in the file, where the bytes
  // read there end, its buffer and its slot. Copied out of the slots so that the common read,
  // one in a chunk used just before, is two comparisons; start and end -1: none. The clock hand
  // passes these two by, and a chunk that goes (Drop) goes from here as well.
  struct RecentChunk {
    std::int64_t start = -1;
    std::int64_t end = -1;
    const unsigned char* bytes = nullptr;
    std::size_t slot = SIZE_MAX;
  };
  RecentChunk recent_[2];
  std::size_t recentRoom_ = 0;
};
