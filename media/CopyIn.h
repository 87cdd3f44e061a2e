#pragma once
// Copies of the media files kept outside the family folder ("C:\Users\Ann\Pictures\me.jpg", a
// scan on D:), made in one folder inside it (<database folder>Gathered\) so that the family can
// be packed with them. The originals are only read, never moved or changed.
//
// Two steps, with the user's answer between them: planCopyIn decides, without writing anything,
// which files are copied under which names (and which copies an earlier run left can serve as
// they are); roomLacking tells whether the disk has room for them; copyIn makes the copies. The
// links are not this unit's business: the caller re-points each link whose file has its copy
// (CopyInFile::ready) at storedPath, and leaves the others as they are.
//
// One file is one copy: the outside paths are told apart by what the disk says they are
// (platform::identityOfFile), so that two links to one file, two spellings of its path ("D:\scan.tif",
// "d:\SCAN.TIF", "..\..\scan.tif") and a hard link to it give one copy. Costs are in proportion to
// the number of paths and the bytes copied; the folder is listed once.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The folder inside the database folder that receives the copies.
inline constexpr char kGatheredFolderName[] = "Gathered";
// The longest stored path the family file holds (a PAF text record holds 255 bytes): every
// ".\Gathered\NAME" stays within it.
inline constexpr std::size_t kMaxStoredPathBytes = 255;
// The name a copy has in the folder while it is made and checked, and before it is renamed.
inline constexpr char kCopyInScratchName[] = "Corvane copy in progress.tmp";

// One outside file and its copy.
struct CopyInFile {
  std::string source;                    // full Windows path of the original, first spelling met
  std::vector<std::string> storedPaths;  // every stored path given that leads to this file
  // Its name in the gathered folder ("me.jpg", "me (2).jpg") and the stored path the links become
  // (".\Gathered\me (2).jpg", at most kMaxStoredPathBytes). Empty for a file that failed in the
  // planning.
  std::string copyName;
  std::string storedPath;
  std::uint64_t size = 0;
  // A file with the same bytes (size and CRC-32) already stands in the folder under copyName
  // (left by an earlier run): it serves as the copy, and nothing is copied.
  bool reused = false;
  bool copied = false;  // copyIn made the copy, checked against the original
  std::string failure;  // why this file has no copy, in words for the user; empty otherwise
  // The links of this file may be re-pointed at storedPath.
  bool ready() const { return reused || copied; }
};

struct CopyInPlan {
  std::string familyFolder;  // full Windows path of the database folder, ending in "\"
  std::string folder;        // full Windows path of the gathered folder, ending in "\"
  std::vector<CopyInFile> files;  // in the order their first stored path was given
  std::uint64_t bytesToCopy = 0;  // sizes of the files to copy (neither reused nor failed)
  // The file of a stored path as it was given to planCopyIn (the text exactly); null for a path
  // that was not given.
  const CopyInFile* fileOf(const std::string& storedPath) const;

  std::unordered_map<std::string, std::size_t> fileIndexOf;  // stored path -> index in files
};

// The original's name made one that Windows can hold, before any numbering: < > : " / \ | ? *,
// control characters and the bytes code page 1252 lacks become "_"; the dots and blanks that end
// it go (Windows drops them), and nothing left is "_"; a device name ("CON", "com1.jpg") gets
// "_" after its stem ("CON_", "com1_.jpg").
std::string windowsNameForCopy(std::string name);

// Plans the copies of the files the stored paths name. databaseFolder ends in its separator, as
// for placeOfLink; the stored paths are those of files outside it, full ("C:\Users\Ann\me.jpg")
// or relative ("..\Pictures\me.jpg"), resolved as the collection resolves them. Writes nothing.
// - Names: the original's name as windowsNameForCopy makes it, then numbered
//   "me (2).jpg", "me (3).jpg" against the names already given and those in the folder, letter
//   case aside as Windows compares them. The stem is shortened (the extension kept) so that the
//   stored path keeps to kMaxStoredPathBytes.
// - A name that a file in the folder already has is never taken over, unless that file has the
//   original's bytes (size and CRC-32): then it is reused.
// - A path that leads to no readable regular file is planned as failed ("the file is not
//   there"), and so is every file when the gathered folder's name is taken by a file or leads
//   out of the family folder.
CopyInPlan planCopyIn(const std::string& databaseFolder, const std::vector<std::string>& outsideStoredPaths);

// How many more bytes the copies need than the disk holding the gathered folder has free (each
// file counted in whole blocks of the disk); nullopt when there is room, and when the system
// cannot tell the room (the copies then fail one by one should the disk fill).
std::optional<std::uint64_t> roomLacking(const CopyInPlan& plan);

// One file without a copy: the original's full path and why, in words for the user.
struct CopyInFailure {
  std::string source;
  std::string why;
};

// Makes the planned copies. The gathered folder is made first (a folder of that name is used as
// it is). Each file neither reused nor failed is copied to kCopyInScratchName in the folder,
// put on the disk, read back and compared with the original read again (size and CRC-32), and
// only then renamed to copyName, which must still be free: copied is set. A file that fails
// (the original gone or unreadable, the disk full or failing, the copy not matching, the name
// taken meanwhile) gets its failure set, and leaves neither the scratch file nor anything under
// copyName. Returns the failures of the whole plan, planning's included, in the plan's order.
std::vector<CopyInFailure> copyIn(CopyInPlan& plan);
