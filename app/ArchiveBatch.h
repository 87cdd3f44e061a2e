#pragma once
// The scratch files of one archive run and the batch that drives the archiver. Every run marks
// its scratch files with a mark of its own, so two runs in one folder (or a run and the batch
// an interrupted run left behind) never read, move or take each other's files, and the marker
// that ends the wait names the run that waits for it.
#include <string>
#include <vector>

// The programs the batch runs, from Corvane's own folder.
inline constexpr char kZipProgram[] = "zip.exe";
inline constexpr char kStubProgram[] = "SFXWiz32.exe";

// The archive's extensions: a zip, a GEDZIP (a GEDCOM 7 family), a self-extracting program
// (whichever of the first two it holds).
inline constexpr char kZipExtension[] = ".zip";
inline constexpr char kGedzipExtension[] = ".gdz";
inline constexpr char kSelfExtractingExtension[] = ".exe";

// What the family file says of its archive (FamilyFile::archiveExtension and nameInArchive).
struct ArchiveNaming {
  std::string extension = kZipExtension;  // of the archive that is not self-extracting
  // The family file as the list names it ("tree.ged") and the name it takes in the archive
  // ("gedcom.ged"), both in Windows form, code page 1252. When the entry names differ, the
  // archiver is told to store the family file under the second; the file itself keeps its name.
  std::string familyFile;
  std::string familyEntry;  // empty: its own name
};

struct ScratchNames {
  std::string list;          // the names zip.exe packs, one a line
  std::string batch;         // the batch itself
  std::string archiveStem;   // what zip.exe is told to create; it adds ".zip"
  std::string intermediate;  // archiveStem + ".zip", a GEDZIP's too (moved to its ".gdz")
  std::string marker;        // written by the batch's last line

  // The full paths of every scratch file that exists on disk at some time (all but the stem),
  // in the database folder (ending in its separator): for taking them away again.
  std::vector<std::string> pathsIn(const std::string& databaseFolder) const;
};

// A fresh run mark: eight lower-case hexadecimal digits, drawn at random.
std::string newRunMark();

// The scratch file names (in the database folder) of the run with this mark.
ScratchNames scratchNamesOf(const std::string& runMark);

// The archive the batch makes: its base path with ".exe" for a self-extracting archive, else
// the extension the family file asks for (".zip", ".gdz").
std::string archivePathOf(const std::string& archiveBasePath, bool selfExtracting,
                          const std::string& extension = kZipExtension);

// The batch's text, its lines ending in "\n" (the text file stores CR LF): echo on; into the
// database folder; zip.exe on the list (with "-first-as NAME" when the family file takes
// another name in the archive); the stub and the zip copied into the .exe, or the zip moved to
// the archive (archivePathOf); and last, after everything that writes the archive has
// finished, the marker, without a line end.
std::string archiveBatchText(const std::string& databaseFolder, const std::string& zipProgramPath,
                             const std::string& stubProgramPath, const std::string& archiveBasePath,
                             bool selfExtracting, const ScratchNames& names, const ArchiveNaming& naming = {});
