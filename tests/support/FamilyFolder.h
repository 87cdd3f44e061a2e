#pragma once
// A family folder in a throw-away Wine-style prefix, as the tests of the engine, the media lists,
// the main window, hostile files and whole runs all begin: drive C:, a database file at a
// Windows path there written from a fixture image, and the files beside it. Test fixtures take
// it as a base, so that their cases reach prefix_ directly.
#include <filesystem>
#include <string>

#include "tests/support/PafImage.h"
#include "tests/support/TempFolder.h"

namespace corvane::testing {

// Where most families live.
inline constexpr char kFamilyDatabase[] = "C:\\Family\\tree.paf";

class FamilyFolder {
 public:
  // A fresh prefix with drive C:, which holds the database file at databasePath once installed.
  explicit FamilyFolder(std::string databasePath = kFamilyDatabase);

  const std::string& databasePath() const { return databasePath_; }
  // The same path for the database engine (UTF-16).
  std::u16string databaseWidePath() const;

  // Writes the image as the database file, or at another Windows path, replacing what is there.
  void install(const PafImage& image) const;
  void install(const PafImage& image, const std::string& windowsPath) const;
  // Writes a file at a Windows path on a drive of the prefix, parent folders included.
  void addFile(const std::string& windowsPath, const std::string& bytes = "jpeg") const;
  // Host path of a Windows path on a drive of the prefix (see TempPrefix::host).
  std::filesystem::path host(const std::string& windowsPath) const;
  // The whole content of the file at a Windows path; empty when it cannot be read.
  std::string fileBytes(const std::string& windowsPath) const;

 protected:
  TempPrefix prefix_;

 private:
  std::string databasePath_;
};

}  // namespace corvane::testing
