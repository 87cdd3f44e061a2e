#pragma once
// What the user chose for one packing run in the options dialog, as one value: the dialog
// returns it, the run reads it and nothing writes it back.
#include <string>

struct RunSettings {
  // The two boxes the dialog shows that no step acts on: the run always lists to the screen,
  // and a file of the same name elsewhere never replaces a missing one without the user.
  // They stay in the answer so that the dialog's every box is accounted for.
  bool listOnly = false;
  bool copyIfKnown = false;

  bool toFile = false;              // write the listing file
  std::string listingFilePath;      // that file's path
  bool normalizePaths = false;      // rewrite stored paths relative to the database folder
  bool searchAndRescue = false;     // repair links to missing files
  bool bruteForce = false;          // search the disks without asking the user first
  bool otherDrives = false;         // search further drives
  std::string otherDriveLetters;    // those drives, one character each, as typed
  bool createArchive = false;       // pack the database and its media
  bool selfExtracting = false;      // the archive is a self-extracting program

  friend bool operator==(const RunSettings&, const RunSettings&) = default;
};
