#pragma once
// Where a stored media path leads. The collection, the list file that the archiver reads, the
// read-back of the archive and the link repair all ask here, so that the file tested is the file
// packed, and "inside the database folder" is decided once, on the full path with "." and ".."
// taken away the way Windows takes them away, and then on where the file really is. A path that
// climbs out of the folder ("..\Secret\x.txt", "C:\Family\..\Secret\x.txt") is outside, whatever
// its spelling; so is a file whose path stays below the folder but leads through a symbolic link
// (on Windows a junction or other reparse point) to a place outside it: a family folder from a
// stranger may hold "Photos\grandpa.jpg" leading to the user's private files.
#include <string>
#include <unordered_set>
#include <vector>

#include "text/Str.h"

struct LinkPlace {
  std::string fullPath;     // the full path, without "." or ".."; empty when it cannot be named
  std::string belowFolder;  // the part after the database folder's separator; empty when outside
  // Where the file of a path below the folder really is (platform::realPlaceOf); empty when
  // there is no file there, and for a path whose text is outside the folder.
  std::string realPlace;
  // The path's text lies below the folder, the file it leads to does not: outside.
  bool leavesFolder = false;
  bool inside() const { return !belowFolder.empty(); }
};

// True when the stored path has a drive ("C:\x", "C:x"): it names its file by itself.
bool hasDrive(const std::string& stored);

// The place of a stored path against the database folder (which ends in its separator). A path
// with a drive stands for itself; any other is read below the folder, a leading separator
// adding nothing ("\Photos\me.jpg" is the folder's Photos\me.jpg), as the collection has
// always tested it. Inside means: the full path lies below the folder, compared ignoring letter
// case as Windows compares paths (code page 1252's letters), and, when the file is there, its
// real place lies below the folder's real place.
LinkPlace placeOfLink(const std::string& databaseFolder, const std::string& stored);

// The name under which the archiver is to read the file of a found entry, relative to the
// database folder where the batch runs it: the stored path itself when it is a plain relative
// path (no drive, no leading separator, no "..", "." only as a leading ".\"), else ".\" and
// the part below the folder. Empty when the file lies outside the folder: it is never packed.
// `place` is placeOfLink of that stored path, decided once by the collection.
std::string archiveNameOf(const std::string& stored, const LinkPlace& place);

// One file the archive is to hold: the name zip.exe reads it by (archiveNameOf), the full path
// the read-back compares its entry with, and where the file really is.
struct ArchiveFile {
  std::string listed;
  std::string fullPath;
  std::string realPlace;
};

// The media files of the archive, built once by the collection from the places it decided, and
// read by both the list file the archiver packs and the read-back of the archive. One file is
// one entry: a file named by several links, in whatever spelling ("Photos\a.jpg" and
// "photos\A.JPG"), is listed once, under the first spelling met.
class ArchiveFiles {
 public:
  // Adds the file of a found stored path. A file outside the folder is never added; nor is a
  // file already added (same real place).
  void add(const std::string& stored, const LinkPlace& place);
  const std::vector<ArchiveFile>& files() const { return files_; }
  void clear();

 private:
  std::vector<ArchiveFile> files_;
  std::unordered_set<std::string> places_;
};

// Stored path of a media file <-> its full path, against the database folder (which ends in its
// separator). The full path of a path with a drive is the path itself; of ".\x" and of any
// other path, the folder and x.
Str fullPathOf(const std::string& databaseFolder, const Str& storedPath);
// The ".\" form of a full path below the database folder, compared ignoring letter case (as
// placeOfLink compares); any other path as it is. A full path and the folder are taken in full form
// first, so that no stored form ever holds "..": a path that climbs out of the folder is stored
// as the full path it leads to.
Str storedFormOf(const std::string& databaseFolder, const Str& fullPath);
