#include "tools/zip/SelfExtractor.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/HostFile.h"

#include "tools/zip/ZipEnd.h"
#include "tools/zip/ZipFormat.h"

namespace tools::zip {
namespace {

namespace zf = tools::zipformat;

// The archive comment a self-extractor gets. Besides telling a zip tool's user what the file
// is, it keeps the end record from being the file's last 22 bytes, where file type sniffers
// look for a zip archive first and would then call the program a zip archive.
constexpr char kComment[] = "A self-extracting archive: run this program to unpack its files.";

// A directory bigger than this is not one this program wrote (about 10 million entries).
constexpr std::uint64_t kMaxDirectorySize = 1ull << 30;

bool readAt(int fd, std::uint64_t offset, void* data, std::size_t size) { return platform::readAtHost(fd, offset, data, size); }

bool writeAt(int fd, std::uint64_t offset, const void* data, std::size_t size) {
  return platform::writeAtHost(fd, offset, data, size);
}

// Adds shift to one 32-bit offset field, or to its Zip64 value when the field says so.
// false when the result no longer fits.
bool shift32(unsigned char* field, std::uint64_t shift) {
  const std::uint64_t moved = zf::decode32(field) + shift;
  if (moved >= zf::kMax32) return false;
  zf::encode32(field, static_cast<std::uint32_t>(moved));
  return true;
}

// The directory entries' local header offsets, moved by shift, in place. An error text or "".
std::string shiftEntries(std::vector<unsigned char>& directory, std::uint64_t entries, std::uint64_t shift) {
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    if (directory.size() - at < zf::kCentralHeaderSize) return "the directory is damaged";
    unsigned char* header = directory.data() + at;
    if (zf::decode32(header) != zf::kCentralHeaderSignature) return "the directory is damaged";
    const std::size_t nameLength = zf::decode16(header + zf::kCentralNameLength);
    const std::size_t extraLength = zf::decode16(header + zf::kCentralExtraLength);
    const std::size_t commentLength = zf::decode16(header + zf::kCentralCommentLength);
    const std::size_t total = zf::kCentralHeaderSize + nameLength + extraLength + commentLength;
    if (directory.size() - at < total) return "the directory is damaged";
    unsigned char* offsetField = header + zf::kCentralLocalOffset;
    if (zf::decode32(offsetField) != zf::kMax32) {
      if (!shift32(offsetField, shift)) return "an offset would not fit";
    } else {
      // The offset is the Zip64 extra field's value after the sizes it also holds.
      std::size_t skip = 0;
      if (zf::decode32(header + zf::kCentralUncompressedSize) == zf::kMax32) skip += 8;
      if (zf::decode32(header + zf::kCentralCompressedSize) == zf::kMax32) skip += 8;
      unsigned char* extra = header + zf::kCentralHeaderSize + nameLength;
      std::size_t left = extraLength;
      bool done = false;
      while (left >= zf::kExtraHeaderSize && !done) {
        const std::uint16_t id = zf::decode16(extra);
        const std::size_t length = zf::decode16(extra + 2);
        if (length > left - zf::kExtraHeaderSize) break;
        if (id == zf::kZip64ExtraId && length >= skip + 8) {
          unsigned char* value = extra + zf::kExtraHeaderSize + skip;
          zf::encode64(value, zf::decode64(value) + shift);
          done = true;
        }
        extra += zf::kExtraHeaderSize + length;
        left -= zf::kExtraHeaderSize + length;
      }
      if (!done) return "the directory is damaged";
    }
    at += total;
  }
  return "";
}

}  // namespace

std::string adjustSelfExtractorOffsets(int fd) {
  const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(fd);
  if (!status) return std::strerror(errno);
  const std::uint64_t fileSize = status->size;
  std::string tail(zf::tailSizeFor(fileSize), '\0');
  if (!readAt(fd, fileSize - tail.size(), tail.data(), tail.size())) return "cannot read the archive";
  const std::optional<zf::DirectoryLocation> location = zf::locateDirectory(tail, fileSize);
  if (!location) return "no zip archive at the end";
  const std::uint64_t shift = location->shift();
  unsigned char end[zf::kEndSize];
  if (!readAt(fd, location->endOffset, end, sizeof end)) return "cannot read the end record";
  const bool addComment = zf::decode16(end + zf::kEndCommentLength) == 0;
  if (addComment) zf::encode16(end + zf::kEndCommentLength, static_cast<std::uint16_t>(sizeof kComment - 1));
  if (shift == 0) {
    if (!addComment) return "";
    if (!writeAt(fd, location->endOffset + zf::kEndSize, kComment, sizeof kComment - 1) ||
        !writeAt(fd, location->endOffset, end, sizeof end)) {
      return std::strerror(errno);
    }
    return "";
  }
  if (location->size > kMaxDirectorySize) return "the directory is too big";

  std::vector<unsigned char> directory(static_cast<std::size_t>(location->size));
  if (!readAt(fd, location->offset, directory.data(), directory.size())) return "cannot read the directory";
  if (const std::string error = shiftEntries(directory, location->entries, shift); !error.empty()) return error;

  // All new end values are worked out before the first byte is written.
  unsigned char zip64End[zf::kZip64EndSize];
  unsigned char locator[zf::kZip64LocatorSize];
  if (location->zip64) {
    if (!readAt(fd, location->zip64EndOffset, zip64End, sizeof zip64End) ||
        !readAt(fd, location->locatorOffset, locator, sizeof locator)) {
      return "cannot read the Zip64 end records";
    }
    zf::encode64(zip64End + zf::kZip64EndDirectoryOffset, location->offset);
    zf::encode64(locator + zf::kZip64LocatorEndOffset, location->zip64EndOffset);
  }
  if (zf::decode32(end + zf::kEndDirectoryOffset) != zf::kMax32) {
    if (!shift32(end + zf::kEndDirectoryOffset, shift)) {
      if (!location->zip64) return "an offset would not fit";
      zf::encode32(end + zf::kEndDirectoryOffset, zf::kMax32);
    }
  }

  if (!writeAt(fd, location->offset, directory.data(), directory.size())) return std::strerror(errno);
  if (location->zip64 && (!writeAt(fd, location->zip64EndOffset, zip64End, sizeof zip64End) ||
                          !writeAt(fd, location->locatorOffset, locator, sizeof locator))) {
    return std::strerror(errno);
  }
  if (addComment && !writeAt(fd, location->endOffset + zf::kEndSize, kComment, sizeof kComment - 1)) return std::strerror(errno);
  if (!writeAt(fd, location->endOffset, end, sizeof end)) return std::strerror(errno);
  return "";
}

}  // namespace tools::zip
