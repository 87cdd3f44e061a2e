/*
 * Turns listFolder's entries into name-and-folder pairs, so whole listings compare with == and
 * print readably when a test fails. find searches one such listing, and FolderTest gives each test
 * a fresh prefix with drive C:.
 */
#pragma once
// Listings as the folder tests compare them, and a prefix with drive C: for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Folder.h"
#include "tests/support/TempFolder.h"

namespace platform {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

struct Listed {
  std::string name;
  bool isFolder;
  bool operator==(const Listed&) const = default;
};

// Google Test prints a Listed through this, marking each folder with a trailing slash.
inline void PrintTo(const Listed& entry, std::ostream* out) { *out << entry.name << (entry.isFolder ? "/" : ""); }

// Gives nullopt only when listFolder does, so an unlistable folder stays distinct from an empty
// listing.
inline std::optional<std::vector<Listed>> list(const char* windowsPath) {
  const std::optional<std::vector<FolderEntry>> entries = listFolder(windowsPath);
  if (!entries) return std::nullopt;
  std::vector<Listed> listed;
  for (const FolderEntry& entry : *entries) listed.push_back({entry.name, entry.isFolder});
  return listed;
}

// The name must match exactly, letter case included; nullopt comes both when the folder cannot be
// listed and when no entry matches.
inline std::optional<Listed> find(const char* windowsPath, const std::string& name) {
  const std::optional<std::vector<Listed>> entries = list(windowsPath);
  if (!entries) return std::nullopt;
  for (const Listed& entry : *entries)
    if (entry.name == name) return entry;
  return std::nullopt;
}

class FolderTest : public ::testing::Test {
 protected:
  // Keeps the host folder addDrive returns, so a test can map a second drive onto its parent.
  void SetUp() override { driveC_ = prefix_.addDrive('C'); }
  TempPrefix prefix_;
  fs::path driveC_;
};

}  // namespace platform
