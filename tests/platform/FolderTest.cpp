// Folder listings on both systems: order, drive roots, what is no folder.
#include "tests/platform/FolderTestSupport.h"

namespace platform {
namespace {

// Names that differ only in letter case are one name on Windows' file systems; Linux's may hold
// both (posix/FolderTest.cpp).
TEST_F(FolderTest, EntriesComeDotsFirstThenInCaseInsensitiveOrder) {
  for (const char* name : {"b.txt", "A.txt", "Zeta", "_x", ".hidden", "\xC3\xA9mile", "\xE6\x97\xA5.jpg"})
    prefix_.writeFile(std::string("C:\\Photos\\") + name, "x");
  prefix_.writeFile("C:\\Photos\\sub\\inner.jpg", "x");

  const std::vector<Listed> expected = {
      {".", true}, {"..", true}, {".hidden", false}, {"A.txt", false}, {"b.txt", false},
      {"sub", true}, {"Zeta", false}, {"_x", false}, {"\xE9mile", false},
  };  // the CJK name has no 1252 form and is left out
  EXPECT_EQ(list("C:\\Photos"), expected);
  EXPECT_EQ(list("c:/photos/"), expected);
  EXPECT_EQ(list("C:\\Photos\\sub"), (std::vector<Listed>{{".", true}, {"..", true}, {"inner.jpg", false}}));
}

TEST_F(FolderTest, DriveRootHasNoDotsAndAnEmptyRootCannotBeListed) {
  prefix_.addDrive('E');
  EXPECT_EQ(list("E:\\"), std::nullopt);
  EXPECT_FALSE(isListableFolder("E:"));

  prefix_.writeFile("C:\\tree.paf", "x");
  prefix_.writeFile("C:\\Family\\a.jpg", "x");
  const std::vector<Listed> root = {{"Family", true}, {"tree.paf", false}};
  for (const char* path : {"C:\\", "C:", "c:/", "C:\\Family\\.."}) {
    EXPECT_EQ(list(path), root) << path;
    EXPECT_TRUE(isListableFolder(path)) << path;
  }
  // The same folder reached below another drive is no root there.
  prefix_.mapDrive('D', driveC_.parent_path());
  EXPECT_EQ(list("D:\\drive_c")->front().name, ".");
}

TEST_F(FolderTest, WhatIsNoFolderCannotBeListed) {
  prefix_.writeFile("C:\\Family\\tree.paf", "x");
  for (const char* path : {"C:\\Family\\tree.paf", "C:\\Absent", "Q:\\", "\\\\server\\share"}) {
    EXPECT_EQ(list(path), std::nullopt) << path;
    EXPECT_FALSE(isListableFolder(path)) << path;
  }
  EXPECT_TRUE(isListableFolder("C:\\Family"));
}

}  // namespace
}  // namespace platform
