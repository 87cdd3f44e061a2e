#pragma once
// Within platform/ only: the rules that both systems' file units follow, kept in one place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The largest size that can be moved at the offset without the end passing the largest offset.
// REQUIRES: offset >= 0.
std::size_t clampToOffsetRange(std::int64_t offset, std::size_t size);

// How many of the size bytes at offset File::writeAt may write: clamped to the offset range,
// and to what the write-fault hook of FileFaults.h lets through, when one is installed.
// REQUIRES: offset >= 0.
std::size_t writableSize(std::int64_t offset, std::size_t size);

// Text mode: the text with every "\n" stored as CR LF.
std::string withCrLf(std::string_view text);

}  // namespace platform
