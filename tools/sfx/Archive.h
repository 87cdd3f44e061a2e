#pragma once
// The archive inside a self-extracting program, read from the program's own file: its
// directory, each entry's name checked before anything is written for it, and each entry's
// bytes inflated and checked against their CRC and size. Knows no platform: the front end
// reads the file and writes the unpacked files.
//
// The archive is hostile input until checked: every offset, size and count read from it is
// checked against the file before use, and a directory that runs past its end, an entry whose
// data overlaps the directory or comes out shorter, longer or with another CRC than recorded
// is an error, never a partial success.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tools::sfx {

struct Entry {
  std::string name;  // as stored, UTF-8 (names without the UTF-8 flag converted from code page 437)
  bool folder = false;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed = 0;
  std::uint64_t uncompressed = 0;
  std::uint64_t localOffset = 0;  // as recorded; the archive's shift still to be added
};

// Reads size bytes at offset of the program file; false when it cannot (or the file ends).
using ReadAt = std::function<bool(std::uint64_t offset, void* data, std::size_t size)>;
// Takes the next unpacked bytes; false stops the unpacking (a write failed).
using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;

class Archive {
 public:
  // The archive at the end of a file of fileSize bytes. nullopt with the reason in error when
  // there is none or its directory is damaged or cut off.
  static std::optional<Archive> open(ReadAt readAt, std::uint64_t fileSize, std::string* error);

  const std::vector<Entry>& entries() const { return entries_; }
  std::uint64_t unpackedSize() const;

  // Streams the entry's bytes into sink. "" when every byte arrived and matches its CRC and
  // size; else the reason (the sink's failure gives "write").
  std::string unpack(const Entry& entry, const Sink& sink) const;

 private:
  Archive(ReadAt readAt, std::uint64_t fileSize) : readAt_(std::move(readAt)), fileSize_(fileSize) {}
  ReadAt readAt_;
  std::uint64_t fileSize_;
  std::uint64_t shift_ = 0;
  std::uint64_t directoryOffset_ = 0;
  std::vector<Entry> entries_;
};

// The folder and file names an entry name stands for, each a name Windows can hold, or the
// reason it is refused: a ".." (or "."), a drive, a leading separator, a character or name
// Windows does not allow. "/" and "\" both separate.
struct CheckedName {
  std::vector<std::string> parts;  // UTF-8
  std::string refusal;             // empty when the name is fine
};
CheckedName checkEntryName(const std::string& utf8Name);

// Code page 437 to UTF-8, for names stored without the UTF-8 flag.
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace tools::sfx
