#pragma once
// The names zip.exe is given, in Windows form, turned into what goes into the archive: each
// file resolved through the path namespace, under the entry name the Windows archiver stores.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools::zip {

// The lines of a name list: CR LF or LF ends, the last line may have none; empty lines are
// left out.
std::vector<std::string> listLines(std::string_view text);

// The entry name the Windows archiver stores for a Windows name, in UTF-8: separators become
// "/", a drive and leading separators go, "." goes and ".." takes the name before it away
// (".\Photos\me.jpg" -> "Photos/me.jpg"). Letter case stays as written. Empty when nothing is
// left or the name is not valid code page 1252.
std::string entryName(std::string_view windowsName);

// The entry name (UTF-8) of a name given for the archive alone, one no file on the disk has
// ("-first-as gedcom.ged"): a name inside the archive, so nullopt for one with a drive, a
// leading "\" or "/", a ".." anywhere, a character Windows does not allow in a file name
// (control characters, < > : " | ? *), one that is not valid code page 1252, or nothing left.
// Unpacked, such a name would land outside the folder or nowhere.
std::optional<std::string> givenEntryName(std::string_view windowsName);

struct Entry {
  std::string name;  // entry name, UTF-8
  std::string host;  // the host path it resolved to
  bool folder = false;
  bool database = false;  // the list's first, plain name: packed where it leads (selectEntries)
};

struct Selection {
  std::vector<Entry> entries;
  std::vector<std::string> unmatched;  // names (1252) that name no file or folder
  // Names (1252) whose file or folder really lies outside the folder zip.exe works in: a path
  // below it that leads out through a symbolic link (on Windows a junction or other reparse
  // point), or one that climbs out. Never packed.
  std::vector<std::string> outside;
  std::vector<std::string> repeated;   // entry names (UTF-8) already taken by another file
  // Names (1252) whose entry name is the one the first file was given (firstEntry), in any
  // letter case: unpacked on Windows they would be one file, and one of the two lost.
  std::vector<std::string> taken;
};

// Resolves each name against the current folder; a name whose file's real place (every link
// resolved) is not below the current folder's real place goes to `outside`. The first name,
// when it is a plain file name in the folder itself, is exempt: Corvane's list begins with the
// database the user opened, which may be a link into a synced folder elsewhere, and the user
// chose that file. Every other name, and a first one with a folder in it, is checked. A file named twice,
// in whatever spelling (".\a.jpg" and "a.jpg", "A.JPG" and "a.jpg" for one file on disk, on
// either system), is taken once, under the first spelling: an archive cannot hold one entry name twice, and unpacked, the file answers
// to every spelling on Windows. Two different files that would get one entry name keep the
// first.
//
// firstEntry, when not empty, is the entry name (UTF-8) the first name's file is stored under
// instead of its own (a GEDCOM 7 family's file is the archive's "gedcom.ged"); the file on the
// disk keeps its name. Stored under another name, it does not count as that file's spelling:
// listed again further on, the file is stored under that name too. A later name whose entry
// name equals firstEntry ignoring letter case goes to `taken`.
Selection selectEntries(const std::vector<std::string>& windowsNames, const std::string& firstEntry = std::string());

}  // namespace tools::zip
