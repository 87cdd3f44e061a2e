#include "tools/zip/ZipEnd.h"

#include "tools/zip/ZipFormat.h"

namespace tools::zipformat {

std::uint64_t tailSizeFor(std::uint64_t fileSize) {
  const std::uint64_t most = kEndSize + kMaxCommentSize + kZip64LocatorSize + kZip64EndSize;
  return fileSize < most ? fileSize : most;
}

std::optional<DirectoryLocation> locateDirectory(const std::string& tail, std::uint64_t fileSize) {
  if (tail.size() < kEndSize || tail.size() > fileSize) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(tail.data());
  const std::uint64_t tailStart = fileSize - tail.size();
  // The last signature whose comment length reaches exactly to the end of the file.
  std::size_t at = tail.size() - kEndSize + 1;
  bool found = false;
  while (at-- > 0) {
    if (decode32(bytes + at) == kEndSignature && at + kEndSize + decode16(bytes + at + kEndCommentLength) == tail.size()) {
      found = true;
      break;
    }
  }
  if (!found) return std::nullopt;
  const unsigned char* end = bytes + at;
  DirectoryLocation location;
  location.endOffset = tailStart + at;
  location.entries = decode16(end + kEndEntries);
  location.size = decode32(end + kEndDirectorySize);
  location.recordedOffset = decode32(end + kEndDirectoryOffset);
  if (decode16(end + kEndEntriesOnDisk) != location.entries) return std::nullopt;  // split archives are not ours

  std::uint64_t directoryEnd = location.endOffset;
  if (at >= kZip64LocatorSize && decode32(bytes + at - kZip64LocatorSize) == kZip64LocatorSignature) {
    const std::size_t locator = at - kZip64LocatorSize;
    if (locator < kZip64EndSize) return std::nullopt;
    const std::size_t zip64End = locator - kZip64EndSize;
    const unsigned char* record = bytes + zip64End;
    if (decode32(record) != kZip64EndSignature) return std::nullopt;
    location.zip64 = true;
    location.locatorOffset = tailStart + locator;
    location.zip64EndOffset = tailStart + zip64End;
    location.entries = decode64(record + kZip64EndEntries);
    location.size = decode64(record + kZip64EndDirectorySize);
    location.recordedOffset = decode64(record + kZip64EndDirectoryOffset);
    directoryEnd = location.zip64EndOffset;
  }
  // The directory lies right before the end records; the recorded offset may be smaller
  // (a program in front), never bigger.
  if (location.size > directoryEnd) return std::nullopt;
  location.offset = directoryEnd - location.size;
  if (location.recordedOffset > location.offset) return std::nullopt;
  // Each directory entry takes at least its fixed header.
  if (location.entries > location.size / kCentralHeaderSize) return std::nullopt;
  return location;
}

}  // namespace tools::zipformat
