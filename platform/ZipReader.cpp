#include "platform/ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/File.h"
#include "platform/FileCopy.h"

namespace platform {
namespace {

// End of central directory record: signature 4, disk 2, directory's disk 2, entries on this
// disk 2, entries 2, directory size 4, directory offset 4, comment length 2, comment.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kEndSize = 4 + 2 + 2 + 2 + 2 + 4 + 4 + 2;
constexpr std::size_t kEndDirectorySize = 12;
constexpr std::size_t kEndDirectoryOffset = 16;
constexpr std::size_t kEndCommentLength = 20;
constexpr std::size_t kMaxComment = 0xFFFF;

// Zip64 end locator, just before the end record: signature 4, disk 4, offset of the Zip64 end
// record 8, disks 4.
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::size_t kLocatorSize = 4 + 4 + 8 + 4;
// Zip64 end record: signature 4, record size 8, versions 2 + 2, disk 4, directory's disk 4,
// entries on this disk 8, entries 8, directory size 8, directory offset 8.
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::size_t kZip64EndSize = 4 + 8 + 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8;
constexpr std::size_t kZip64EndDirectorySize = 40;
constexpr std::size_t kZip64EndDirectoryOffset = 48;

// Central directory entry: signature 4, versions 2 + 2, flags 2, method 2, time 2, date 2,
// CRC 4, compressed size 4, size 4, name length 2, extra length 2, comment length 2, disk 2,
// attributes 2 + 4, local header offset 4; then name, extra fields, comment.
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kDirFlags = 8, kDirMethod = 10, kDirCrc = 16, kDirCompressed = 20, kDirSize = 24;
constexpr std::size_t kDirNameLength = 28, kDirExtraLength = 30, kDirCommentLength = 32, kDirLocalOffset = 42;

// Local header: signature 4, version 2, flags 2, method 2, time 2, date 2, CRC 4, sizes 4 + 4,
// name length 2, extra length 2; then name, extra, data.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kLocalNameLength = 26, kLocalExtraLength = 28;

constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kSizeInZip64 = 0xFFFFFFFF;
constexpr std::uint16_t kEncryptedFlag = 1;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kChunkSize = std::size_t{1} << 20;
// A directory beyond this is not one Corvane's archiver writes (a million entries of 256 bytes).
constexpr std::uint64_t kMaxDirectorySize = std::uint64_t{1} << 28;

std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t get64(const unsigned char* p) { return get32(p) | (static_cast<std::uint64_t>(get32(p + 4)) << 32); }

class Archive {
 public:
  explicit Archive(std::unique_ptr<File> file) : file_(std::move(file)), size_(file_->size().value_or(0)) {}

  std::uint64_t size() const { return size_; }

  // Exactly `size` bytes at the offset, or false.
  bool read(std::uint64_t offset, void* buffer, std::size_t size) {
    if (offset > size_ || size > size_ - offset) return false;
    return file_->readAt(static_cast<std::int64_t>(offset), buffer, size) == size;
  }

 private:
  std::unique_ptr<File> file_;
  std::uint64_t size_ = 0;
};

struct Directory {
  std::uint64_t offset = 0;  // where it really lies in the file
  std::uint64_t size = 0;
  std::uint64_t shift = 0;   // what the archive's recorded offsets lack: the length of a stub
};

std::optional<Directory> findDirectory(Archive& archive) {
  const std::uint64_t tailSize = std::min<std::uint64_t>(archive.size(), kEndSize + kMaxComment);
  std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
  const std::uint64_t tailStart = archive.size() - tailSize;
  if (tailSize < kEndSize || !archive.read(tailStart, tail.data(), tail.size())) return std::nullopt;
  // The last end record whose comment reaches exactly to the end of the file.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    const unsigned char* end = tail.data() + at;
    if (get32(end) != kEndSignature || at + kEndSize + get16(end + kEndCommentLength) != tail.size()) continue;
    const std::uint64_t endOffset = tailStart + at;
    std::uint64_t recordedOffset = get32(end + kEndDirectoryOffset);
    std::uint64_t size = get32(end + kEndDirectorySize);
    std::uint64_t directoryEnd = endOffset;
    unsigned char locator[kLocatorSize];
    if (endOffset >= kLocatorSize && archive.read(endOffset - kLocatorSize, locator, kLocatorSize) &&
        get32(locator) == kLocatorSignature) {
      // A Zip64 end record lies just before its locator.
      unsigned char record[kZip64EndSize];
      if (endOffset < kLocatorSize + kZip64EndSize) return std::nullopt;
      const std::uint64_t recordOffset = endOffset - kLocatorSize - kZip64EndSize;
      if (!archive.read(recordOffset, record, kZip64EndSize) || get32(record) != kZip64EndSignature) return std::nullopt;
      recordedOffset = get64(record + kZip64EndDirectoryOffset);
      size = get64(record + kZip64EndDirectorySize);
      directoryEnd = recordOffset;
    }
    if (size > directoryEnd || recordedOffset > directoryEnd - size || size > kMaxDirectorySize) return std::nullopt;
    Directory directory;
    directory.offset = directoryEnd - size;
    directory.size = size;
    directory.shift = directory.offset - recordedOffset;
    return directory;
  }
  return std::nullopt;
}

// The Zip64 extra field replaces, in this order, each of size, compressed size and local
// offset that the fixed fields give as 0xFFFFFFFF.
bool applyZip64(const unsigned char* extra, std::size_t length, std::uint64_t* size, std::uint64_t* compressed,
                std::uint64_t* localOffset) {
  std::size_t at = 0;
  while (at + 4 <= length) {
    const std::uint16_t id = get16(extra + at);
    const std::size_t fieldLength = get16(extra + at + 2);
    if (at + 4 + fieldLength > length) return false;
    if (id == kZip64ExtraId) {
      const unsigned char* field = extra + at + 4;
      std::size_t used = 0;
      for (std::uint64_t* value : {size, compressed, localOffset}) {
        if (*value != kSizeInZip64) continue;
        if (used + 8 > fieldLength) return false;
        *value = get64(field + used);
        used += 8;
      }
      return true;
    }
    at += 4 + fieldLength;
  }
  return *size != kSizeInZip64 && *compressed != kSizeInZip64 && *localOffset != kSizeInZip64;
}

struct Located {
  std::uint16_t flags, method;
  std::uint64_t compressed, localOffset;
};

// Buffers for reading and inflating, made once per archive.
struct Buffers {
  std::vector<unsigned char> in = std::vector<unsigned char>(kChunkSize);
  std::vector<unsigned char> out = std::vector<unsigned char>(kChunkSize);
};

// Reads the entry's data and checks it against the directory's CRC and size.
bool dataMatches(Archive& archive, const Directory& directory, const ZipEntryCheck& entry, const Located& at,
                 Buffers& buffers) {
  if ((at.flags & kEncryptedFlag) != 0 || (at.method != kStored && at.method != kDeflated)) return false;
  if (at.localOffset > directory.offset) return false;
  const std::uint64_t headerOffset = at.localOffset + directory.shift;
  unsigned char header[kLocalHeaderSize];
  if (!archive.read(headerOffset, header, kLocalHeaderSize) || get32(header) != kLocalSignature) return false;
  const std::size_t nameLength = get16(header + kLocalNameLength);
  std::string name(nameLength, '\0');
  if (!archive.read(headerOffset + kLocalHeaderSize, name.data(), nameLength) || name != entry.name) return false;
  const std::uint64_t dataOffset = headerOffset + kLocalHeaderSize + nameLength + get16(header + kLocalExtraLength);
  if (dataOffset > directory.offset || at.compressed > directory.offset - dataOffset) return false;
  if (at.method == kStored && at.compressed != entry.size) return false;

  std::vector<unsigned char>& in = buffers.in;
  std::vector<unsigned char>& out = buffers.out;
  z_stream stream{};
  if (at.method == kDeflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  std::uint64_t left = at.compressed;
  std::uint64_t produced = 0;
  std::uint32_t crc = 0;
  bool ended = at.method == kStored;
  bool ok = true;
  std::uint64_t offset = dataOffset;
  while (ok && left > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, in.size()));
    if (!archive.read(offset, in.data(), piece)) {
      ok = false;
      break;
    }
    offset += piece;
    left -= piece;
    if (at.method == kStored) {
      crc = crc32Of(in.data(), piece, crc);
      produced += piece;
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(piece);
    while (stream.avail_in > 0 && !ended) {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      const int result = inflate(&stream, Z_NO_FLUSH);
      const std::size_t made = out.size() - stream.avail_out;
      crc = crc32Of(out.data(), made, crc);
      produced += made;
      if (produced > entry.size) {
        ok = false;  // more than the directory says: damaged, and perhaps without end
        break;
      }
      if (result == Z_STREAM_END) {
        ended = true;
      } else if (result != Z_OK || (made == 0 && stream.avail_in > 0 && stream.avail_out > 0)) {
        ok = false;
        break;
      }
    }
    // Compressed bytes beyond the end of the stream mean the sizes do not agree.
    if (ended && (stream.avail_in > 0 || left > 0) && at.method == kDeflated) ok = false;
  }
  if (at.method == kDeflated) inflateEnd(&stream);
  return ok && ended && produced == entry.size && crc == entry.crc;
}

}  // namespace

ZipReadBack readBackZip(std::string_view windowsPath) {
  ZipReadBack result;
  std::unique_ptr<File> file = File::openExisting(windowsPath, false);
  if (file == nullptr) return result;
  result.opened = true;
  Archive archive(std::move(file));
  const std::optional<Directory> directory = findDirectory(archive);
  if (!directory) return result;

  std::vector<unsigned char> bytes(static_cast<std::size_t>(directory->size));
  if (!archive.read(directory->offset, bytes.data(), bytes.size())) return result;
  std::vector<std::pair<ZipEntryCheck, Located>> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < kDirectoryEntrySize || get32(bytes.data() + at) != kDirectorySignature) return result;
    const unsigned char* fixed = bytes.data() + at;
    const std::size_t nameLength = get16(fixed + kDirNameLength);
    const std::size_t extraLength = get16(fixed + kDirExtraLength);
    const std::size_t total = kDirectoryEntrySize + nameLength + extraLength + get16(fixed + kDirCommentLength);
    if (total > bytes.size() - at) return result;
    ZipEntryCheck entry;
    entry.name.assign(reinterpret_cast<const char*>(fixed + kDirectoryEntrySize), nameLength);
    entry.crc = get32(fixed + kDirCrc);
    entry.size = get32(fixed + kDirSize);
    Located located{get16(fixed + kDirFlags), get16(fixed + kDirMethod), get32(fixed + kDirCompressed),
                    get32(fixed + kDirLocalOffset)};
    if (!applyZip64(fixed + kDirectoryEntrySize + nameLength, extraLength, &entry.size, &located.compressed,
                    &located.localOffset)) {
      return result;
    }
    entries.emplace_back(std::move(entry), located);
    at += total;
  }
  result.directoryRead = true;
  Buffers buffers;
  for (auto& [entry, located] : entries) {
    entry.dataIntact = dataMatches(archive, *directory, entry, located, buffers);
    result.entries.push_back(std::move(entry));
  }
  return result;
}

}  // namespace platform
