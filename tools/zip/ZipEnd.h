#pragma once
// Finds a zip archive's central directory from the end of a file, the way every reader must:
// the end record is the last thing in the file (before a comment of up to 64 KiB), and a
// Zip64 locator and end record, when present, lie right before it. Works on the file's last
// bytes only, so the caller reads them however its platform reads files. Every number taken
// from the bytes is checked against the file's size before it is given out.
#include <cstdint>
#include <optional>
#include <string>

namespace tools::zipformat {

struct DirectoryLocation {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;            // bytes of the central directory
  std::uint64_t recordedOffset = 0;  // where the end record says it starts
  std::uint64_t offset = 0;          // where it really starts in this file
  std::uint64_t endOffset = 0;       // the end record's position
  bool zip64 = false;
  std::uint64_t zip64EndOffset = 0;  // the Zip64 end record's position (when zip64)
  std::uint64_t locatorOffset = 0;   // the Zip64 locator's position (when zip64)

  // What to add to every offset recorded in the archive to find the bytes in this file: the
  // length of a program in front of an archive whose offsets count from its own start.
  std::uint64_t shift() const { return offset - recordedOffset; }
};

// How many of the file's last bytes locateDirectory needs at most.
std::uint64_t tailSizeFor(std::uint64_t fileSize);

// tail: the file's last bytes (tailSizeFor of them, or the whole file when shorter).
// nullopt when no end record is found or its numbers do not fit the file (a truncated or
// damaged archive).
std::optional<DirectoryLocation> locateDirectory(const std::string& tail, std::uint64_t fileSize);

}  // namespace tools::zipformat
