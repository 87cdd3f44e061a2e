#pragma once
// A prefix with C:\Family\tree.paf for the file tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace platform {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

inline constexpr const char* kTree = "C:\\Family\\tree.paf";

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_.addDrive('C');
    tree_ = prefix_.writeFile(kTree, "0123456789");
  }
  TempPrefix prefix_;
  fs::path tree_;
};

}  // namespace platform
