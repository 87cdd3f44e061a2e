#pragma once
// Where a stored media path leads. The collection, the list file that the archiver reads and
// the link repair all ask here, so that the file tested is the file packed, and "inside the
// database folder" is decided once, on the full path with "." and ".." taken away the way
// Windows takes them away. A path that climbs out of the folder ("..\Secret\x.txt",
// "C:\Family\..\Secret\x.txt") is outside, whatever its spelling.
#include <string>

#include "text/Str.h"

struct LinkPlace {
  std::string fullPath;     // the full path, without "." or ".."; empty when it cannot be named
  std::string belowFolder;  // the part after the database folder's separator; empty when outside
  bool inside() const { return !belowFolder.empty(); }
};

// True when the stored path has a drive ("C:\x", "C:x"): it names its file by itself.
bool hasDrive(const std::string& stored);

// The place of a stored path against the database folder (which ends in its separator). A path
// with a drive stands for itself; any other is read below the folder, a leading separator
// adding nothing ("\Photos\me.jpg" is the folder's Photos\me.jpg), as the collection has
// always tested it. Inside means below the folder, compared byte for byte, letter case
// counting, as the rewrite of full paths always compared.
LinkPlace placeOfLink(const std::string& databaseFolder, const std::string& stored);

// The name under which the archiver is to read the file of a found entry, relative to the
// database folder where the batch runs it: the stored path itself when it is a plain relative
// path (no drive, no leading separator, no "..", "." only as a leading ".\"), else ".\" and
// the part below the folder. Empty when the file lies outside the folder: it is never packed.
std::string archiveNameOf(const std::string& databaseFolder, const std::string& stored);

// Stored path of a media file <-> its full path, against the database folder (which ends in its
// separator). The full path of a path with a drive is the path itself; of ".\x" and of any
// other path, the folder and x.
Str fullPathOf(const std::string& databaseFolder, const Str& storedPath);
// The ".\" form of a full path below the database folder, compared ignoring letter case (unlike
// placeOfLink); any other path as it is. A full path and the folder are taken in full form
// first, so that no stored form ever holds "..": a path that climbs out of the folder is stored
// as the full path it leads to.
Str storedFormOf(const std::string& databaseFolder, const Str& fullPath);
