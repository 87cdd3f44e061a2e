// The CRC-32 of FileCopy.h, over zlib, the same on both systems.
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "platform/FileCopy.h"

namespace platform {

std::uint32_t crc32Of(const void* bytes, std::size_t size, std::uint32_t crc) {
  const auto* data = static_cast<const Bytef*>(bytes);
  uLong value = crc;
  while (size > 0) {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    value = crc32(value, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace platform
