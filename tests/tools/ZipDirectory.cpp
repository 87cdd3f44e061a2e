#include "tests/tools/ZipDirectory.h"

#include <stdexcept>
#include <string_view>

#include "tests/support/LittleEndian.h"
#include "tests/tools/ToolRun.h"

namespace corvane::testing {
namespace {

// End of central directory record, the last thing in the archive but its comment:
//   offset  size  meaning
//   0       4     signature "PK\5\6"
//   10      2     total number of entries
//   12      4     size of the central directory
//   16      4     offset of the central directory
//   20      2     comment length, then the comment
constexpr std::string_view kEndSignature{"PK\5\6", 4};
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::size_t kEndEntryCount = 10;
constexpr std::size_t kEndDirectoryOffset = 16;

// Central directory entry:
//   0   4  signature "PK\1\2"     8   2  general purpose flags  10  2  method
//   16  4  CRC-32                 20  4  compressed size        24  4  size
//   28  2  name length            30  2  extra field length     32  2  comment length
//   42  4  offset of the local header
//   46  .  name, extra field, comment
constexpr std::string_view kEntrySignature{"PK\1\2", 4};
constexpr std::size_t kEntryFlags = 8;
constexpr std::size_t kEntryMethod = 10;
constexpr std::size_t kEntryCrc = 16;
constexpr std::size_t kEntryCompressed = 20;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kEntryNameLength = 28;
constexpr std::size_t kEntryExtraLength = 30;
constexpr std::size_t kEntryCommentLength = 32;
constexpr std::size_t kEntryLocalOffset = 42;
constexpr std::size_t kEntryFixedSize = 46;

// Local header: 0 4 signature "PK\3\4", 18 4 compressed size, 22 4 size, 26 2 name length,
// 28 2 extra field length; 30 name, extra field.
constexpr std::string_view kLocalSignature{"PK\3\4", 4};
constexpr std::size_t kLocalCompressed = 18;
constexpr std::size_t kLocalSize = 22;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;
constexpr std::size_t kLocalFixedSize = 30;

// Extra fields: 2 id, 2 length, the data. Zip64's id is 1; its data 8-byte values.
constexpr std::uint16_t kZip64Id = 1;

std::uint16_t u16(const std::string& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) throw std::runtime_error("zip directory runs past the file");
  return static_cast<std::uint16_t>(decodeFixed16(bytes.data() + at));
}

std::uint32_t u32(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) throw std::runtime_error("zip directory runs past the file");
  return static_cast<std::uint32_t>(decodeFixed32(bytes.data() + at));
}

std::uint64_t u64(const std::string& bytes, std::size_t at) {
  return u32(bytes, at) | (static_cast<std::uint64_t>(u32(bytes, at + 4)) << 32);
}

// The values of the Zip64 field among the extra fields at `at`.
std::vector<std::uint64_t> zip64Values(const std::string& bytes, std::size_t at, std::size_t length) {
  std::vector<std::uint64_t> values;
  for (std::size_t end = at + length; at + 4 <= end;) {
    const std::uint16_t id = u16(bytes, at);
    const std::size_t size = u16(bytes, at + 2);
    if (id == kZip64Id) {
      for (std::size_t v = 0; v + 8 <= size; v += 8) values.push_back(u64(bytes, at + 4 + v));
    }
    at += 4 + size;
  }
  return values;
}

}  // namespace

std::vector<ZipEntryInfo> readCentralDirectory(const std::filesystem::path& archive) {
  const std::string bytes = readBytes(archive);
  if (bytes.size() < kEndSize) throw std::runtime_error("too short for a zip archive");
  const std::size_t lowest = bytes.size() > kEndSize + kLongestComment ? bytes.size() - kEndSize - kLongestComment : 0;
  std::size_t end = bytes.size() - kEndSize;
  while (std::string_view(bytes).substr(end, kEndSignature.size()) != kEndSignature) {
    if (end == lowest) throw std::runtime_error("no end of central directory");
    --end;
  }

  std::vector<ZipEntryInfo> entries;
  std::size_t at = u32(bytes, end + kEndDirectoryOffset);
  const std::uint16_t count = u16(bytes, end + kEndEntryCount);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (std::string_view(bytes).substr(at, kEntrySignature.size()) != kEntrySignature) {
      throw std::runtime_error("no central directory entry where one should be");
    }
    const std::size_t nameLength = u16(bytes, at + kEntryNameLength);
    if (at + kEntryFixedSize + nameLength > bytes.size()) throw std::runtime_error("entry name runs past the file");
    ZipEntryInfo entry;
    entry.name = bytes.substr(at + kEntryFixedSize, nameLength);
    entry.flags = u16(bytes, at + kEntryFlags);
    entry.method = u16(bytes, at + kEntryMethod);
    const std::uint32_t local = u32(bytes, at + kEntryLocalOffset);
    entry.localHeaderWhereRecorded = local < bytes.size() && std::string_view(bytes).substr(local, kLocalSignature.size()) == kLocalSignature;
    entry.crc = u32(bytes, at + kEntryCrc);
    entry.compressedField = u32(bytes, at + kEntryCompressed);
    entry.sizeField = u32(bytes, at + kEntrySize);
    entry.zip64 = zip64Values(bytes, at + kEntryFixedSize + nameLength, u16(bytes, at + kEntryExtraLength));
    if (entry.localHeaderWhereRecorded) {
      entry.localCompressedField = u32(bytes, local + kLocalCompressed);
      entry.localSizeField = u32(bytes, local + kLocalSize);
      entry.localZip64 = zip64Values(bytes, local + kLocalFixedSize + u16(bytes, local + kLocalNameLength), u16(bytes, local + kLocalExtraLength));
    }
    entries.push_back(std::move(entry));
    at += kEntryFixedSize + nameLength + u16(bytes, at + kEntryExtraLength) + u16(bytes, at + kEntryCommentLength);
  }
  return entries;
}

}  // namespace corvane::testing
