#pragma once
// Reads a zip archive's central directory straight from the bytes, so the tests see what the
// archive really stores (entry names as bytes, the UTF-8 flag, where each entry's local header
// lies) without trusting a zip tool's view of it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

// General purpose flag bit 11: the entry's name is UTF-8.
constexpr std::uint16_t kUtf8NameFlag = 1u << 11;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

struct ZipEntryInfo {
  std::string name;  // the stored bytes
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  // The central directory's offset of the local header, counted from the file's start, finds
  // one there. Not so in a stub + archive concatenation whose offsets were left as they were.
  bool localHeaderWhereRecorded = false;
  // The sizes and the CRC as the directory's fixed fields hold them (0xFFFFFFFF: the value is
  // in the Zip64 field), and the values of its Zip64 extra field, in their order.
  std::uint32_t crc = 0;
  std::uint32_t compressedField = 0;
  std::uint32_t sizeField = 0;
  std::vector<std::uint64_t> zip64;
  // The same of the local header, when it is where recorded.
  std::uint32_t localCompressedField = 0;
  std::uint32_t localSizeField = 0;
  std::vector<std::uint64_t> localZip64;
};

// The entries in directory order. Throws std::runtime_error when the end record or a
// directory entry is missing or runs past the file.
std::vector<ZipEntryInfo> readCentralDirectory(const std::filesystem::path& archive);

}  // namespace corvane::testing
