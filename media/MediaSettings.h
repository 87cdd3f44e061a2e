#pragma once
// What the media lists are told of the run, as values: the packing run fills one in from its
// settings and hands it to the link repair and the missing-file search, which read nothing
// else of the program.
#include <string>

struct MediaSettings {
  // The database's folder, ending in its separator ("C:\Family\"): stored paths without a
  // drive lie below it.
  std::string databaseFolder;
  // A repaired link that needs a new path text gets the stored form of the file's path (".\"
  // and the rest when it lies below the database folder); off, the full path.
  bool normalizePaths = true;
  // The disk search reads these drives too, after the drive root of the first found file: one
  // letter each, in the order given, taken as typed.
  bool otherDrives = false;
  std::string otherDriveLetters;
};
