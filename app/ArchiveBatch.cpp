/*
 * Derives one run's scratch file names from a random mark and writes the batch that drives
 * zip.exe. newRunMark draws the mark and scratchNamesOf turns it into every name. pathsIn gives
 * those names back as paths for deletion. archiveBatchText orders the commands: change into the
 * database folder, zip the list into the intermediate, copy or move that into the archive, and
 * write the marker last.
 */
#include "app/ArchiveBatch.h"

#include "app/ArchiveCheck.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace {

// The scratch files' names begin with these, the run's mark following.
constexpr char kListAndBatchPrefix[] = "1kvr4958-";
constexpr char kArchivePrefix[] = "1kvr4959-";
constexpr char kMarkerPrefix[] = "1kvr4960-";
// zip.exe's option that stores the list's first file under another entry name.
constexpr char kFirstAsOption[] = " -first-as ";

}  // namespace

std::string newRunMark() {
  std::random_device source;
  const std::uint32_t value = static_cast<std::uint32_t>(source());
  char mark[9];
  // Zero-padded to eight digits, which with the terminator fills nine bytes: 0x1a2b gives
  // "00001a2b".
  std::snprintf(mark, sizeof mark, "%08x", static_cast<unsigned>(value));
  return mark;
}

ScratchNames scratchNamesOf(const std::string& runMark) {
  ScratchNames names;
  names.list = kListAndBatchPrefix + runMark + ".fl";
  names.batch = kListAndBatchPrefix + runMark + ".bat";
  names.archiveStem = kArchivePrefix + runMark;
  // zip.exe appends ".zip" to the stem it is given, so this is the file it actually writes.
  names.intermediate = names.archiveStem + kZipExtension;
  names.marker = kMarkerPrefix + runMark + ".ef";
  return names;
}

std::vector<std::string> ScratchNames::pathsIn(const std::string& databaseFolder) const {
  return {databaseFolder + marker, databaseFolder + list, databaseFolder + batch, databaseFolder + intermediate};
}

std::string archivePathOf(const std::string& archiveBasePath, bool selfExtracting, const std::string& extension) {
  return archiveBasePath + (selfExtracting ? std::string(kSelfExtractingExtension) : extension);
}

std::string archiveBatchText(const std::string& databaseFolder, const std::string& zipProgramPath,
                             const std::string& stubProgramPath, const std::string& archiveBasePath,
                             bool selfExtracting, const ScratchNames& names, const ArchiveNaming& naming) {
  std::string batch = "@echo on\n";
  batch += "cd \"" + databaseFolder + "\"\n";
  std::string firstAs;
  // The two names are compared as entry names, so an entry that only spells the file's own name
  // differently adds no option.
  if (!naming.familyEntry.empty() && archiveEntryName(naming.familyEntry) != archiveEntryName(naming.familyFile)) {
    firstAs = kFirstAsOption + ("\"" + naming.familyEntry + "\"");
  }
  // -@ makes zip.exe read the names to pack from standard input, which is redirected from the list
  // file here.
  batch += "\"" + zipProgramPath + "\" " + names.archiveStem + firstAs + " -@ <" + names.list + "\n";
  if (selfExtracting) {
    // A binary concatenation, the stub first and then the zip; the intermediate stays behind for
    // the scratch cleanup.
    batch += "copy \"" + stubProgramPath + "\"/b+" + names.intermediate + "/b \"" + archivePathOf(archiveBasePath, true) +
             "\"\n";
  } else {
    batch += "move " + names.intermediate + " \"" + archivePathOf(archiveBasePath, false, naming.extension) + "\"\n";
  }
  // This line runs after the copy or move has returned, so the marker appears only then.
  batch += "echo 44 >" + names.marker;
  return batch;
}
