/*
 * Appends entries one at a time, with position_ as the shared write cursor. For each file,
 * recordFor notes the entry's offset, probeCompresses picks the method from the first block, a
 * placeholder local header is written, and copyData streams the data while counting the CRC and
 * sizes. The header is then rewritten in place with the real values, and the record is kept in
 * central_. finish turns central_ into the central directory and end records. Only the first
 * failure is kept in error_, and finish refuses to run after one.
 */
#include "tools/zip/ZipWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "platform/HostFile.h"
#include "tools/zip/ZipFormat.h"

namespace tools::zip {
namespace {

namespace zf = tools::zipformat;

// DOS dates count years from 1980 and std::tm counts from 1900, so tm_year 124 (2024) becomes 44
// in the date field.
constexpr int kDosEpochYear = 1980;
constexpr int kTmEpochYear = 1900;
constexpr int kRawDeflateWindowBits = -15;  // no zlib header: zip entries hold raw deflate
constexpr int kMemoryLevel = 8;
// Unix file type and permission bits in octal, stored in the high 16 bits of the external
// attributes.
constexpr std::uint32_t kUnixRegularFile = 0100000;
constexpr std::uint32_t kUnixFolder = 0040000;
constexpr std::uint32_t kUnixPermissionBits = 0777;
// The 4-byte extra header plus the 8-byte uncompressed and compressed sizes gives 20 bytes; the
// local form never carries a header offset.
constexpr std::size_t kZip64LocalExtraSize = zf::kExtraHeaderSize + 8 + 8;

// zlib takes sizes as uInt; every block here is far below its limit.
static_assert(ZipWriter::kBlockSize <= 0xffffffffu);

// Owns one raw-deflate stream. When deflateInit2 fails, ready stays false and the destructor skips
// deflateEnd; copying is deleted so deflateEnd runs at most once.
struct Deflater {
  z_stream stream{};
  bool ready = false;
  explicit Deflater(int level) {
    ready = deflateInit2(&stream, level, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
};

// Reads up to size bytes; fewer only at the end of the file. -1 on a read error (errno).
long long readBlock(int fd, unsigned char* data, std::size_t size) {
  // readHost may return less than asked, so the loop keeps reading until size bytes arrive or a
  // read returns 0 at the end of the file.
  std::size_t got = 0;
  while (got < size) {
    const long long n = platform::readHost(fd, data + got, size - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(got);
}

// Strictly below 0xffffffff, because that value in a 32-bit field means "see Zip64"; a value of
// exactly 0xffffffff therefore goes to Zip64 too.
bool fits32(std::uint64_t value) { return value < zf::kMax32; }

}  // namespace

void dosDateTime(std::time_t moment, std::uint16_t* date, std::uint16_t* time) {
  std::tm local{};
  // When the time cannot be converted or falls before 1980, the date is 1980-01-01 (day 1, month
  // 1, year 0).
  if (!platform::localTimeOf(moment, local) || local.tm_year + kTmEpochYear < kDosEpochYear) {
    *date = static_cast<std::uint16_t>((0 << 9) | (1 << 5) | 1);
    *time = 0;
    return;
  }
  // The year has 7 bits, so it is capped at 127 (2107). Seconds are halved: 13:45:31 packs as
  // (13<<11)|(45<<5)|15.
  const int year = local.tm_year + kTmEpochYear - kDosEpochYear;
  *date = static_cast<std::uint16_t>(((year > 127 ? 127 : year) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  *time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// out_ has room beyond a whole block, so the probe's single Z_FINISH call can finish. A failed
// seek (-1) starts the cursor at 0.
ZipWriter::ZipWriter(int archiveFd) : fd_(archiveFd), in_(kBlockSize), out_(kBlockSize + kBlockSize / 8 + 1024) {
  const std::int64_t end = platform::seekHost(fd_, 0, platform::HostSeek::end);
  position_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

// Writes at position_ rather than the descriptor's own offset, and advances the cursor only when
// the write succeeds.
bool ZipWriter::append(const void* data, std::size_t size) {
  if (!platform::writeAtHost(fd_, position_, data, size)) return failWriting(std::strerror(errno));
  position_ += size;
  return true;
}

bool ZipWriter::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (!platform::writeAtHost(fd_, offset, data, size)) return failWriting(std::strerror(errno));
  return true;
}

// Truncating drops the deflated bytes already written past offset before the stored copy replaces
// them.
bool ZipWriter::rewindTo(std::uint64_t offset) {
  if (!platform::truncateHost(fd_, offset)) return failWriting(std::strerror(errno));
  position_ = offset;
  return true;
}

// A later failure neither replaces the first message nor changes whether the archive was to blame.
bool ZipWriter::failWriting(const std::string& what) {
  if (error_.empty()) {
    error_ = "error writing the archive (" + what + ")";
    archiveFailed_ = true;
  }
  return false;
}

bool ZipWriter::failReading(const std::string& name, int error) {
  if (error_.empty()) error_ = "error reading " + name + " (" + std::strerror(error) + ")";
  return false;
}

ZipWriter::CentralRecord ZipWriter::recordFor(const std::string& name, const FileFacts& facts) const {
  CentralRecord record;
  record.name = name;
  // A single byte at or above 0x80 sets the UTF-8 flag; pure ASCII names keep flags at 0.
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) record.flags = zf::kFlagUtf8Name;
  }
  dosDateTime(facts.modified, &record.dosDate, &record.dosTime);
  // Negative times clamp to 0, and the cast keeps only 32 bits.
  record.modified = static_cast<std::uint32_t>(facts.modified < 0 ? 0 : facts.modified);
  // Taken before the local header is appended, so it points at that header.
  record.localOffset = position_;
  return record;
}

std::string ZipWriter::localHeader(const CentralRecord& record, bool zip64) const {
  std::string header;
  zf::append32(header, zf::kLocalHeaderSignature);
  // Zip64 needs 4.5, deflate and folders need 2.0, and stored files need 1.0.
  const std::uint16_t needed = zip64 ? zf::kVersionZip64 : record.method == zf::kMethodDeflated || record.folder ? zf::kVersionDeflated : zf::kVersionStored;
  zf::append16(header, needed);
  zf::append16(header, record.flags);
  zf::append16(header, record.method);
  zf::append16(header, record.dosTime);
  zf::append16(header, record.dosDate);
  zf::append32(header, record.crc);
  // With zip64 both fields hold 0xffffffff, and the real sizes follow in the extra field,
  // uncompressed first.
  zf::append32(header, zip64 ? zf::kMax32 : static_cast<std::uint32_t>(record.compressed));
  zf::append32(header, zip64 ? zf::kMax32 : static_cast<std::uint32_t>(record.uncompressed));
  zf::append16(header, static_cast<std::uint16_t>(record.name.size()));
  // The header length depends only on the name and the zip64 flag, so the placeholder and the
  // final header are the same size.
  zf::append16(header, static_cast<std::uint16_t>((zip64 ? kZip64LocalExtraSize : 0) + zf::kTimestampExtraSize));
  header += record.name;
  if (zip64) {
    zf::append16(header, zf::kZip64ExtraId);
    zf::append16(header, 8 + 8);
    zf::append64(header, record.uncompressed);
    zf::append64(header, record.compressed);
  }
  zf::append16(header, zf::kTimestampExtraId);
  zf::append16(header, 1 + 4);
  header += static_cast<char>(zf::kTimestampHasModification);
  zf::append32(header, record.modified);
  return header;
}

// Gives true when deflating the block yields under kStorePercent of it: 1000 bytes must deflate to
// fewer than 970. An empty block is stored. Output that does not fit out_ in one call means store.
bool ZipWriter::probeCompresses(const unsigned char* data, std::size_t size) {
  if (size == 0) return false;
  Deflater probe(Z_BEST_SPEED);
  // When the probe cannot start it answers deflate, so copyData then reports that the compressor
  // cannot start.
  if (!probe.ready) return true;
  probe.stream.next_in = const_cast<unsigned char*>(data);
  probe.stream.avail_in = static_cast<uInt>(size);
  probe.stream.next_out = out_.data();
  probe.stream.avail_out = static_cast<uInt>(out_.size());
  if (deflate(&probe.stream, Z_FINISH) != Z_STREAM_END) return false;
  return probe.stream.total_out * 100 < static_cast<std::uint64_t>(size) * kStorePercent;
}

bool ZipWriter::copyData(int inputFd, const std::string& name, bool deflateIt, std::vector<unsigned char>& first,
                         std::size_t firstSize, CentralRecord& record) {
  // crc32 with a null buffer gives the initial CRC value.
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  std::uint64_t read = 0;
  std::uint64_t written = 0;
  Deflater deflater(Z_DEFAULT_COMPRESSION);
  if (deflateIt && !deflater.ready) return failWriting("the compressor cannot start");
  std::size_t blockSize = firstSize;
  bool firstBlock = true;
  for (;;) {
    const unsigned char* block = first.data();
    if (!firstBlock) {
      const long long got = readBlock(inputFd, in_.data(), in_.size());
      if (got < 0) return failReading(name, errno);
      block = in_.data();
      blockSize = static_cast<std::size_t>(got);
    }
    firstBlock = false;
    // A zero-length read marks the end; that pass adds nothing to the CRC and, when deflating,
    // only flushes with Z_FINISH.
    const bool last = blockSize == 0;
    crc = static_cast<std::uint32_t>(crc32(crc, block, static_cast<uInt>(blockSize)));
    read += blockSize;
    if (!deflateIt) {
      if (last) break;
      if (!append(block, blockSize)) return false;
      written += blockSize;
      continue;
    }
    deflater.stream.next_in = const_cast<unsigned char*>(block);
    deflater.stream.avail_in = static_cast<uInt>(blockSize);
    int status = Z_OK;
    do {
      deflater.stream.next_out = out_.data();
      deflater.stream.avail_out = static_cast<uInt>(out_.size());
      status = deflate(&deflater.stream, last ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) return failWriting("the compressor failed");
      const std::size_t produced = out_.size() - deflater.stream.avail_out;
      if (produced > 0 && !append(out_.data(), produced)) return false;
      written += produced;
    } while (deflater.stream.avail_out == 0 || (last && status != Z_STREAM_END));
    if (last) break;
  }
  record.crc = crc;
  record.uncompressed = read;
  record.compressed = written;
  return true;
}

bool ZipWriter::addFile(const std::string& name, int inputFd, const FileFacts& facts) {
  CentralRecord record = recordFor(name, facts);
  record.externalAttributes = ((kUnixRegularFile | (facts.mode & kUnixPermissionBits)) << 16) | zf::kDosAttributeArchive;
  // Kept so the file can be reread for storing; -1 (not seekable) skips that retry and keeps the
  // deflated data.
  const std::int64_t start = platform::seekHost(inputFd, 0, platform::HostSeek::current);

  const long long got = readBlock(inputFd, in_.data(), in_.size());
  if (got < 0) return failReading(name, errno);
  // Copied out because copyData reuses in_ for the following blocks.
  std::vector<unsigned char> first(in_.begin(), in_.begin() + got);
  const bool deflateIt = probeCompresses(first.data(), first.size());
  record.method = deflateIt ? zf::kMethodDeflated : zf::kMethodStored;

  // Decided from the size seen before reading, so the placeholder already has the final header's
  // shape.
  const bool zip64 = facts.size >= kZip64LocalFrom;
  const std::string placeholder = localHeader(record, zip64);
  if (!append(placeholder.data(), placeholder.size())) return false;
  const std::uint64_t dataStart = position_;
  if (!copyData(inputFd, name, deflateIt, first, first.size(), record)) return false;

  // Content that turned incompressible after its first block: store it after all.
  if (deflateIt && record.compressed >= record.uncompressed && start >= 0) {
    // Rereads from the recorded start, filling first with at most its previous size.
    if (platform::seekHost(inputFd, start, platform::HostSeek::start) != start) return failReading(name, errno);
    if (!rewindTo(dataStart)) return false;
    const long long again = readBlock(inputFd, first.data(), first.size());
    if (again < 0) return failReading(name, errno);
    record.method = zf::kMethodStored;
    if (!copyData(inputFd, name, false, first, static_cast<std::size_t>(again), record)) return false;
  }
  // A non-Zip64 local header cannot hold a size of 0xffffffff or more.
  if (!zip64 && (!fits32(record.compressed) || !fits32(record.uncompressed))) {
    return failReading(name, EFBIG);  // it grew past 4 GiB while being read
  }
  const std::string header = localHeader(record, zip64);
  // Overwrites the placeholder in place; the cursor stays after the data.
  if (!writeAt(record.localOffset, header.data(), header.size())) return false;
  central_.push_back(record);
  return true;
}

bool ZipWriter::addFolder(const std::string& name, const FileFacts& facts) {
  // A trailing "/" marks a folder entry; an empty name stays empty.
  CentralRecord record = recordFor(name.empty() || name.back() == '/' ? name : name + "/", facts);
  record.folder = true;
  record.externalAttributes = ((kUnixFolder | (facts.mode & kUnixPermissionBits)) << 16) | zf::kDosAttributeFolder;
  const std::string header = localHeader(record, false);
  if (!append(header.data(), header.size())) return false;
  central_.push_back(record);
  return true;
}

bool ZipWriter::finish() {
  if (!error_.empty()) return false;
  const std::uint64_t directoryStart = position_;
  std::string block;
  for (const CentralRecord& record : central_) {
    std::string zip64;
    // Only the overflowing values go into the Zip64 extra, in the order uncompressed, compressed,
    // offset.
    if (!fits32(record.uncompressed)) zf::append64(zip64, record.uncompressed);
    if (!fits32(record.compressed)) zf::append64(zip64, record.compressed);
    if (!fits32(record.localOffset)) zf::append64(zip64, record.localOffset);
    const std::uint16_t needed = !zip64.empty() ? zf::kVersionZip64
                                 : record.method == zf::kMethodDeflated || record.folder ? zf::kVersionDeflated
                                                                                          : zf::kVersionStored;
    zf::append32(block, zf::kCentralHeaderSignature);
    // Host system Unix in the high byte, version 4.5 in the low byte.
    zf::append16(block, static_cast<std::uint16_t>(zf::kMadeByUnix | zf::kVersionZip64));
    zf::append16(block, needed);
    zf::append16(block, record.flags);
    zf::append16(block, record.method);
    zf::append16(block, record.dosTime);
    zf::append16(block, record.dosDate);
    zf::append32(block, record.crc);
    zf::append32(block, fits32(record.compressed) ? static_cast<std::uint32_t>(record.compressed) : zf::kMax32);
    zf::append32(block, fits32(record.uncompressed) ? static_cast<std::uint32_t>(record.uncompressed) : zf::kMax32);
    zf::append16(block, static_cast<std::uint16_t>(record.name.size()));
    const std::size_t extra = (zip64.empty() ? 0 : zf::kExtraHeaderSize + zip64.size()) + zf::kTimestampExtraSize;
    zf::append16(block, static_cast<std::uint16_t>(extra));
    zf::append16(block, 0);  // comment
    zf::append16(block, 0);  // disk
    zf::append16(block, 0);  // internal attributes
    zf::append32(block, record.externalAttributes);
    zf::append32(block, fits32(record.localOffset) ? static_cast<std::uint32_t>(record.localOffset) : zf::kMax32);
    block += record.name;
    if (!zip64.empty()) {
      zf::append16(block, zf::kZip64ExtraId);
      zf::append16(block, static_cast<std::uint16_t>(zip64.size()));
      block += zip64;
    }
    zf::append16(block, zf::kTimestampExtraId);
    zf::append16(block, 1 + 4);
    block += static_cast<char>(zf::kTimestampHasModification);
    zf::append32(block, record.modified);
    // Flushes each time a block's worth has gathered, so memory does not grow with the number of
    // entries.
    if (block.size() >= kBlockSize) {
      if (!append(block.data(), block.size())) return false;
      block.clear();
    }
  }
  if (!append(block.data(), block.size())) return false;
  block.clear();
  const std::uint64_t directorySize = position_ - directoryStart;
  const std::uint64_t count = central_.size();
  // 0xffff entries is itself the Zip64 marker, so that count needs the Zip64 records as well.
  const bool zip64End = count >= zf::kMax16 || !fits32(directorySize) || !fits32(directoryStart);
  if (zip64End) {
    const std::uint64_t zip64EndOffset = position_;
    zf::append32(block, zf::kZip64EndSignature);
    // The size counts the bytes after the signature and this field: 56 - 12 = 44.
    zf::append64(block, zf::kZip64EndSize - 12);
    zf::append16(block, static_cast<std::uint16_t>(zf::kMadeByUnix | zf::kVersionZip64));
    zf::append16(block, zf::kVersionZip64);
    zf::append32(block, 0);
    zf::append32(block, 0);
    zf::append64(block, count);
    zf::append64(block, count);
    zf::append64(block, directorySize);
    zf::append64(block, directoryStart);
    // The locator follows directly and points back to the Zip64 end record; disk 0, one disk in
    // all.
    zf::append32(block, zf::kZip64LocatorSignature);
    zf::append32(block, 0);
    zf::append64(block, zip64EndOffset);
    zf::append32(block, 1);
  }
  zf::append32(block, zf::kEndSignature);
  zf::append16(block, 0);
  zf::append16(block, 0);
  // Counts of 0xffff or more are written as 0xffff, the marker that sends readers to the Zip64
  // record.
  const std::uint16_t count16 = count >= zf::kMax16 ? zf::kMax16 : static_cast<std::uint16_t>(count);
  zf::append16(block, count16);
  zf::append16(block, count16);
  zf::append32(block, fits32(directorySize) ? static_cast<std::uint32_t>(directorySize) : zf::kMax32);
  zf::append32(block, fits32(directoryStart) ? static_cast<std::uint32_t>(directoryStart) : zf::kMax32);
  zf::append16(block, 0);
  return append(block.data(), block.size());
}

}  // namespace tools::zip
