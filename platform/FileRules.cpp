/*
 * Clamps each positioned write to the int64 offset range and to what an installed write-fault hook
 * allows, and stores text newlines as CR LF.
 */
#include "platform/FileRules.h"

#include <limits>

#include "platform/FileFaults.h"

namespace platform {

std::size_t clampToOffsetRange(std::int64_t offset, std::size_t size) {
  const auto room = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - offset);
  return size > room ? static_cast<std::size_t>(room) : size;
}

std::size_t writableSize(std::int64_t offset, std::size_t size) {
  size = clampToOffsetRange(offset, size);
  if (size > 0 && writeFaultHook()) {
    const std::size_t allowed = writeFaultHook()(offset, size);
    // A hook answering more than size is ignored, so the hook can only shorten a write, never
    // lengthen it.
    if (allowed < size) size = allowed;
  }
  return size;
}

std::string withCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16 + 2);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

}  // namespace platform
