#pragma once
// The zip file format as zip.exe writes it and SFXWiz32.exe reads it. All numbers are little
// endian; all byte-order work is here. Built by the host compiler and by the Windows cross
// compiler alike, so nothing here names a platform header.
//
// Local file header (one before each entry's data):
//   offset width name
//    0     4    signature 0x04034b50
//    4     2    version needed to extract
//    6     2    general purpose flags (bit 11: name is UTF-8)
//    8     2    method (0 stored, 8 deflated)
//   10     2    DOS time
//   12     2    DOS date
//   14     4    CRC-32 of the uncompressed bytes
//   18     4    compressed size (0xffffffff: see the Zip64 extra field)
//   22     4    uncompressed size (likewise)
//   26     2    name length
//   28     2    extra field length
//   30          name, then extra field, then the data
//
// Central directory header (one per entry, after all data):
//    0     4    signature 0x02014b50
//    4     2    version made by (high byte: host system, 3 = Unix)
//    6     2    version needed
//    8     2    flags
//   10     2    method
//   12     2    DOS time
//   14     2    DOS date
//   16     4    CRC-32
//   20     4    compressed size
//   24     4    uncompressed size
//   28     2    name length
//   30     2    extra field length
//   32     2    comment length
//   34     2    disk number start
//   36     2    internal attributes
//   38     4    external attributes (Unix mode in the high 16 bits, DOS attributes low)
//   42     4    offset of the local header
//   46          name, extra field, comment
//
// End of central directory (last 22 bytes, plus a comment we never write):
//    0     4    signature 0x06054b50
//    4     2    this disk, 6 2 disk of the directory
//    8     2    entries on this disk, 10 2 entries in all (0xffff: Zip64)
//   12     4    directory size, 16 4 directory offset (0xffffffff: Zip64)
//   20     2    comment length
//
// Zip64 end of central directory (before the locator):
//    0 4 signature 0x06064b50, 4 8 size of the rest (44), 12 2 made by, 14 2 needed,
//   16 4 this disk, 20 4 disk of the directory, 24 8 entries on disk, 32 8 entries,
//   40 8 directory size, 48 8 directory offset
// Zip64 locator (just before the end record):
//    0 4 signature 0x07064b50, 4 4 disk of the Zip64 end, 8 8 its offset, 16 4 disks in all
//
// Zip64 extra field (id 1): the 64-bit values whose 32-bit fields hold 0xffffffff, in the
// order uncompressed size, compressed size, local header offset.
// Extended timestamp extra field (id 0x5455): flags byte, then the modification time in
// seconds since 1970, UTC (local header and central directory alike).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tools::zipformat {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

constexpr std::size_t kLocalHeaderSize = 4 + 2 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2;           // 30
constexpr std::size_t kCentralHeaderSize = 4 + 2 + 2 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + 2 + 4 + 4;  // 46
constexpr std::size_t kEndSize = 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2;                              // 22
constexpr std::size_t kZip64EndSize = 4 + 8 + 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8;                  // 56
constexpr std::size_t kZip64LocatorSize = 4 + 4 + 8 + 4;                                     // 20
constexpr std::size_t kMaxCommentSize = 0xffff;

// Offsets within the local header.
constexpr std::size_t kLocalFlags = 6;
constexpr std::size_t kLocalMethod = 8;
constexpr std::size_t kLocalCrc = 14;
constexpr std::size_t kLocalCompressedSize = 18;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;

// Offsets within the central directory header.
constexpr std::size_t kCentralMadeBy = 4;
constexpr std::size_t kCentralNeeded = 6;
constexpr std::size_t kCentralFlags = 8;
constexpr std::size_t kCentralMethod = 10;
constexpr std::size_t kCentralTime = 12;
constexpr std::size_t kCentralDate = 14;
constexpr std::size_t kCentralCrc = 16;
constexpr std::size_t kCentralCompressedSize = 20;
constexpr std::size_t kCentralUncompressedSize = 24;
constexpr std::size_t kCentralNameLength = 28;
constexpr std::size_t kCentralExtraLength = 30;
constexpr std::size_t kCentralCommentLength = 32;
constexpr std::size_t kCentralExternalAttributes = 38;
constexpr std::size_t kCentralLocalOffset = 42;

// Offsets within the end records.
constexpr std::size_t kEndEntriesOnDisk = 8;
constexpr std::size_t kEndEntries = 10;
constexpr std::size_t kEndDirectorySize = 12;
constexpr std::size_t kEndDirectoryOffset = 16;
constexpr std::size_t kEndCommentLength = 20;
constexpr std::size_t kZip64EndEntries = 32;
constexpr std::size_t kZip64EndDirectorySize = 40;
constexpr std::size_t kZip64EndDirectoryOffset = 48;
constexpr std::size_t kZip64LocatorEndOffset = 8;

constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kTimestampExtraId = 0x5455;
constexpr std::uint8_t kTimestampHasModification = 1;
constexpr std::size_t kExtraHeaderSize = 2 + 2;
constexpr std::size_t kTimestampExtraSize = kExtraHeaderSize + 1 + 4;

constexpr std::uint16_t kFlagUtf8Name = 1u << 11;
constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;

constexpr std::uint16_t kVersionStored = 10;    // 1.0
constexpr std::uint16_t kVersionDeflated = 20;  // 2.0, also folders
constexpr std::uint16_t kVersionZip64 = 45;     // 4.5
constexpr std::uint16_t kMadeByUnix = 3u << 8;

constexpr std::uint32_t kMax32 = 0xffffffffu;
constexpr std::uint16_t kMax16 = 0xffffu;

constexpr std::uint32_t kDosAttributeFolder = 0x10;
constexpr std::uint32_t kDosAttributeArchive = 0x20;

inline std::uint16_t decode16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t decode32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t decode64(const unsigned char* p) {
  return static_cast<std::uint64_t>(decode32(p)) | (static_cast<std::uint64_t>(decode32(p + 4)) << 32);
}
inline void encode16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void encode32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void encode64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void append16(std::string& out, std::uint16_t v) {
  unsigned char b[2];
  encode16(b, v);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}
inline void append32(std::string& out, std::uint32_t v) {
  unsigned char b[4];
  encode32(b, v);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}
inline void append64(std::string& out, std::uint64_t v) {
  unsigned char b[8];
  encode64(b, v);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}

}  // namespace tools::zipformat
