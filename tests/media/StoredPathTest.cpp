// The split of a path into folder and file name.
#include <gtest/gtest.h>

#include <string>

#include "media/PathParts.h"

namespace {

TEST(PathParts, SplitAtTheLastSeparatorOfAnyKind) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\Fam\\Photos\\me.jpg", "C:\\Fam\\Photos\\", "me.jpg"},
      {"C:/Pics\\a/b.jpg", "C:/Pics\\a/", "b.jpg"},
      {"C:me.jpg", "C:", "me.jpg"},
      {"D:\\Pics\\", "D:\\Pics\\", ""},
      {"me.jpg", "", "me.jpg"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
  }
}

}  // namespace
