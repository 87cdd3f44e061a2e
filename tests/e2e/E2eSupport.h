#pragma once
// Corvane run as a user's script runs it: `corvane --console DATABASE` with its answers on
// standard input, in a throw-away Wine-style prefix whose C: holds the family
// (tests/support/FamilyFolder.h), and its transcript read back.
//
// The same cases run the Windows programs (corvane.exe, corvane-cmd.exe, zip.exe and the
// self-extractor's stub) under wine64 when CORVANE_E2E_WINDOWS is 1. Then each test's prefix is
// a Wine prefix of its own, so that the Windows programs see the same C:\Family as the Linux
// ones: its drive C: is the test's, Wine's own files (the registry, C:\windows) come from the
// Windows build's booted prefix so that no test boots Wine, and the test's wineserver is ended
// with the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FamilyFolder.h"
#include "tests/support/Families.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafImage.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

namespace fx = corvane::testing::paf;
using corvane::testing::PafBuilder;
using corvane::testing::PafImage;
using corvane::testing::familyLinking;

// Whether the programs under test are the Windows ones, under wine64.
inline constexpr bool kWindowsPrograms = CORVANE_E2E_WINDOWS != 0;

// A program's file in a bin folder: "corvane" here, "corvane.exe" for Windows.
std::string programFile(const std::string& name);

class ConsoleRun : public ::testing::Test, protected corvane::testing::FamilyFolder {
 protected:
  ConsoleRun();
  void TearDown() override;

  // Runs corvane from the bin folder (the build's, unless another is given) with the answers.
  corvane::testing::ToolRun run(const std::string& database, const std::string& answers,
                                const std::filesystem::path& binFolder = CORVANE_BIN_FOLDER);

  // Adds the text (sections of a Wine registry file) to the current user's registry, which
  // Corvane reads from the prefix's user.reg on Linux and Windows reads from there under Wine.
  void addToUserRegistry(const std::string& sections) const;

  // The files a self-extracting program unpacks with "--to" into a new folder; throws when
  // it fails.
  std::map<std::string, std::string> unpackSelfExtracting(const std::filesystem::path& program);

  // For the table of damaged databases, which prepares its files from outside the fixture.
 public:
  void addFileForTest(const std::string& windowsPath, const std::string& bytes) { addFile(windowsPath, bytes); }
  std::filesystem::path hostForTest(const std::string& windowsPath) const { return host(windowsPath); }

 protected:
  corvane::testing::TempFolder root_;  // beside the prefix: answers, programs, unpacked archives

 private:
  corvane::testing::ToolRun runWindows(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                       const std::filesystem::path& folder, const std::filesystem::path& input);
};

// Whether the transcript holds the text.
::testing::AssertionResult shows(const std::string& transcript, const std::string& text);
