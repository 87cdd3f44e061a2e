#pragma once
// Reading a zip archive back after it was written: its end record (Zip64 too), its central
// directory, and each entry's data, inflated and checked against the directory's CRC and
// size. A self-extracting archive (a program with the archive behind it) reads the same:
// where the directory really lies, against where the end record says it lies, gives the
// length of the program in front, whether or not its offsets were adjusted for it.
//
// The archive may have been damaged or cut short on its way to the disk: every size and offset
// in it is checked against the file before use, and the walk over the directory ends at the
// directory's recorded end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ZipEntryCheck {
  std::string name;         // as stored (UTF-8 or code page 437 bytes)
  std::uint32_t crc = 0;    // as the directory records it
  std::uint64_t size = 0;   // uncompressed, as the directory records it
  // The local header is where the directory says, under the same name, and its data
  // (stored or deflated) gives exactly `size` bytes of CRC `crc`.
  bool dataIntact = false;
};

struct ZipReadBack {
  bool opened = false;        // the archive file opens for reading
  bool directoryRead = false;  // its end record and whole directory were read
  std::vector<ZipEntryCheck> entries;  // in directory order
};

// Reads the archive at the Windows path and checks every entry's data.
ZipReadBack readBackZip(std::string_view windowsPath);

}  // namespace platform
