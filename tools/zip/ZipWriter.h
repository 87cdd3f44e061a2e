#pragma once
// Writes a zip archive, entry after entry, into a file open for writing, over zlib. Memory
// stays flat whatever the sizes: each file is read and written in fixed blocks, and only the
// central directory (a few dozen bytes an entry) is kept until the end.
//
// Each file's first block decides its method: when deflate does not shrink it noticeably
// (photos, scans, videos, PDF and zip files are compressed already) the file is stored,
// otherwise deflated. A deflated file that comes out bigger than it is gets stored after all.
// Sizes, CRC and method are put into the local header once the data is written, so the
// output must be a regular file the writer may write at earlier offsets.
// Zip64 records are written where a size, an offset or the number of entries needs them.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tools::zip {

struct FileFacts {
  std::uint64_t size = 0;      // the size the file has when it is added
  std::time_t modified = 0;    // modification time, seconds since 1970 UTC
  std::uint32_t mode = 0;      // Unix permission bits, stored for Unix unpackers
};

class ZipWriter {
 public:
  // The writer appends at the descriptor's current end; it neither closes nor syncs it.
  explicit ZipWriter(int archiveFd);

  // Adds the bytes read from inputFd (from its current position to its end) under the entry
  // name (UTF-8, "/" separators). false on a read or write failure; error() then says which.
  bool addFile(const std::string& name, int inputFd, const FileFacts& facts);
  // A folder entry: the name gets a trailing "/".
  bool addFolder(const std::string& name, const FileFacts& facts);
  // Writes the central directory and the end records. After a failure the file is garbage.
  bool finish();

  // The reason of the first failure, one line, and whether it was the archive's (writing)
  // rather than an input file's (reading).
  const std::string& error() const { return error_; }
  bool archiveFailed() const { return archiveFailed_; }
  std::uint64_t entries() const { return central_.size(); }

  // Blocks of this size are read and written; the first decides the method.
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // A file whose first block deflates to more than this share of it is stored.
  static constexpr unsigned kStorePercent = 97;
  // Files from this size on carry Zip64 sizes in their local header already: deflate may
  // come out a little bigger than the file, so the margin below 4 GiB is generous.
  static constexpr std::uint64_t kZip64LocalFrom = 0xf0000000u;

 private:
  struct CentralRecord {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t localOffset = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t modified = 0;
    bool folder = false;
  };

  bool append(const void* data, std::size_t size);
  bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
  bool failWriting(const std::string& what);
  bool failReading(const std::string& name, int error);
  CentralRecord recordFor(const std::string& name, const FileFacts& facts) const;
  std::string localHeader(const CentralRecord& record, bool zip64) const;
  bool copyData(int inputFd, const std::string& name, bool deflate, std::vector<unsigned char>& first, std::size_t firstSize,
                CentralRecord& record);
  bool rewindTo(std::uint64_t offset);
  bool probeCompresses(const unsigned char* data, std::size_t size);

  int fd_;
  std::uint64_t position_ = 0;
  std::vector<CentralRecord> central_;
  std::vector<unsigned char> in_;
  std::vector<unsigned char> out_;
  std::string error_;
  bool archiveFailed_ = false;
};

// DOS date and time (local time, two-second steps) of a moment; before 1980 gives 1980-01-01.
void dosDateTime(std::time_t moment, std::uint16_t* date, std::uint16_t* time);

}  // namespace tools::zip
