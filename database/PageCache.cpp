#include "database/PageCache.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/File.h"

PageCache::Chunk* PageCache::Lookup(std::int64_t index) {
  const std::int32_t slot = SlotOf(index);
  if (slot == kNoSlot) return nullptr;
  const auto found = static_cast<std::size_t>(slot);
  slots_[found].referenced = true;
  Used(found);
  return &slots_[found];
}

void PageCache::Used(std::size_t slot) {
  if (recent_[0].slot == slot) return;
  // The chunk leaving the two recent ones was in use all the while it was there.
  if (recent_[1].slot < slots_.size()) slots_[recent_[1].slot].referenced = true;
  recent_[1] = recent_[0];
  const Chunk& chunk = slots_[slot];
  recent_[0] = RecentChunk{StartOf(chunk.index), StartOf(chunk.index) + static_cast<std::int64_t>(chunk.valid),
                           chunk.bytes.get(), slot};
}

void PageCache::Drop(std::size_t slot) {
  Chunk& chunk = slots_[slot];
  if (chunk.index < 0) return;
  if (recent_[1].slot == slot) recent_[1] = RecentChunk{};
  if (recent_[0].slot == slot) {
    recent_[0] = recent_[1];
    recent_[1] = RecentChunk{};
  }
  slotOf_[static_cast<std::size_t>(chunk.index)] = kNoSlot;
  if (chunk.index == partialIndex_) partialIndex_ = -1;
  chunk.index = -1;
  chunk.valid = 0;
  chunk.referenced = false;
}

// A slot for a new chunk: a fresh one until the cache is full, then the first the clock hand
// finds unused since its last round.
std::size_t PageCache::FreeSlot() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].index < 0) return i;
  }
  if (slots_.size() < kCapacityChunks) {
    slots_.emplace_back();
    slots_.back().bytes = std::make_unique_for_overwrite<unsigned char[]>(kChunkSize);
    return slots_.size() - 1;
  }
  while (true) {
    hand_ = (hand_ + 1) % slots_.size();
    if (hand_ == recent_[0].slot || hand_ == recent_[1].slot) continue;
    if (!slots_[hand_].referenced) break;
    slots_[hand_].referenced = false;
  }
  Drop(hand_);
  return hand_;
}

// A read that moves on from a chunk to the next one is going through the file in order (all
// links, all texts): the chunk behind it is not wanted again soon, and its buffer, which that
// read has just been through, is still in the processor's cache. The next chunk goes there,
// so that a pass over the whole file copies into a few warm buffers instead of into 16 MiB of
// cold memory. Reads that jump about keep the whole cache.
std::size_t PageCache::SlotBehind(std::int64_t index) {
  const std::int32_t behind = SlotOf(index - 1);
  if (behind == kNoSlot) return FreeSlot();
  const auto slot = static_cast<std::size_t>(behind);
  if (slot != recent_[0].slot && slot != recent_[1].slot) return FreeSlot();
  Drop(slot);
  return slot;
}

PageCache::Chunk* PageCache::Fetch(std::int64_t index) {
  if (Chunk* cached = Lookup(index)) return cached;
  const std::size_t slot = SlotBehind(index);
  Chunk& chunk = slots_[slot];
  const std::size_t got = file_.readAt(StartOf(index), chunk.bytes.get(), kChunkSize);
  if (got == 0) return nullptr;
  if (got < kChunkSize) {
    // Only one chunk can hold the end of the file; an older one is out of date.
    if (const std::int32_t old = SlotOf(partialIndex_); old != kNoSlot) Drop(static_cast<std::size_t>(old));
    partialIndex_ = index;
  }
  chunk.index = index;
  chunk.valid = got;
  chunk.referenced = true;
  if (slotOf_.size() <= static_cast<std::size_t>(index)) slotOf_.resize(static_cast<std::size_t>(index) + 1, kNoSlot);
  slotOf_[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(slot);
  Used(slot);
  return &chunk;
}

PageCache::TextRead PageCache::Copy(std::int64_t offset, unsigned char* out, std::size_t size, std::size_t from) {
  // Below the first page, or beyond the offsets a database can use: straight from the file, which
  // never lags behind the cache.
  if (offset < paf::kFirstSegmentOffset || offset > std::numeric_limits<std::int32_t>::max()) {
    std::size_t got = file_.readAt(offset, out, size);
    if (from < got) {
      if (const void* zero = std::memchr(out + from, 0, got - from)) {
        return TextRead{static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - out) + 1, true};
      }
    }
    return TextRead{got, false};
  }
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    const std::int64_t index = (at - paf::kFirstSegmentOffset) / static_cast<std::int64_t>(kChunkSize);
    const Chunk* chunk = Fetch(index);
    if (chunk == nullptr) break;
    const auto within = static_cast<std::size_t>(at - StartOf(index));
    if (within >= chunk->valid) break;  // the end of the file
    std::size_t n = std::min(size - done, chunk->valid - within);
    const unsigned char* source = chunk->bytes.get() + within;
    if (done + n > from) {
      // The terminator is looked for in the part of this piece at or past `from`.
      const std::size_t skip = from > done ? from - done : 0;
      if (const void* zero = std::memchr(source + skip, 0, n - skip)) {
        n = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - source) + 1;
        std::memcpy(out + done, source, n);
        return TextRead{done + n, true};
      }
    }
    std::memcpy(out + done, source, n);
    done += n;
    if (chunk->valid < kChunkSize) break;
  }
  return TextRead{done, false};
}

void PageCache::Wrote(std::int64_t offset, const void* bytes, std::size_t size, std::size_t written) {
  if (size == 0) return;
  const std::int64_t end = offset + static_cast<std::int64_t>(size);
  const std::int64_t writtenEnd = offset + static_cast<std::int64_t>(written);
  // The end of the file moved (or, after a short write, may have moved): its chunk is stale.
  if (const std::int32_t partial = SlotOf(partialIndex_); partial != kNoSlot) {
    const Chunk& chunk = slots_[static_cast<std::size_t>(partial)];
    if (written < size || writtenEnd > StartOf(chunk.index) + static_cast<std::int64_t>(chunk.valid)) {
      Drop(static_cast<std::size_t>(partial));
    }
  }
  if (end <= paf::kFirstSegmentOffset) return;
  const auto* in = static_cast<const unsigned char*>(bytes);
  const std::int64_t first = (std::max<std::int64_t>(offset, paf::kFirstSegmentOffset) - paf::kFirstSegmentOffset) /
                             static_cast<std::int64_t>(kChunkSize);
  const std::int64_t last = (end - 1 - paf::kFirstSegmentOffset) / static_cast<std::int64_t>(kChunkSize);
  for (std::int64_t index = first; index <= last; ++index) {
    const std::int32_t slot = SlotOf(index);
    if (slot == kNoSlot) continue;
    if (written < size) {
      Drop(static_cast<std::size_t>(slot));  // what the file holds there now is not known
      continue;
    }
    Chunk& chunk = slots_[static_cast<std::size_t>(slot)];
    const std::int64_t from = std::max(offset, StartOf(index));
    const std::int64_t to = std::min(end, StartOf(index) + static_cast<std::int64_t>(chunk.valid));
    if (from < to) {
      std::memcpy(chunk.bytes.get() + (from - StartOf(index)), in + (from - offset), static_cast<std::size_t>(to - from));
    }
  }
}
