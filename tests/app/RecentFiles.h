#pragma once
// PAF's recent-file list as a test sets it, each system its own way: on Linux in the test
// prefix's user.reg, on Windows under a key of the test's own that stands in for
// HKEY_CURRENT_USER in the test's process (RegOverridePredefKey), so that neither another test
// nor the user's own list is touched. An empty path leaves its value out.
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace corvane::testing {

class RecentFiles {
 public:
  explicit RecentFiles(const TempPrefix& prefix);
  ~RecentFiles();  // gives the process its own HKEY_CURRENT_USER back
  RecentFiles(const RecentFiles&) = delete;
  RecentFiles& operator=(const RecentFiles&) = delete;

  void write(const std::vector<std::string>& files);

 private:
  const TempPrefix& prefix_;
  void* key_ = nullptr;  // Windows: the key standing in for HKEY_CURRENT_USER
  std::wstring keyPath_;
};

}  // namespace corvane::testing
