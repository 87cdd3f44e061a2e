// A stored media path against the database folder (its full path and its stored form), and the
// split of a path into folder and file name.
#include <gtest/gtest.h>

#include <string>

#include "media/LinkPlace.h"
#include "media/PathParts.h"

namespace {

// One case: a path as given, the full path it must resolve to under C:\Family\, and the form it
// must be stored in.
struct ConversionCase {
  const char* input;
  const char* fullPath;
  const char* storedForm;
};

class PathConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// Both fullPathOf overloads, the plain string and the Str, must give the same full path;
// storedFormOf is checked only through Str.
TEST_P(PathConversionTest, FollowsTheDatabaseFolder) {
  const std::string databaseFolder = "C:\\Family\\";
  EXPECT_STREQ(fullPathOf(databaseFolder, GetParam().input).cStr(), GetParam().fullPath);
  EXPECT_STREQ(fullPathOf(databaseFolder, Str(GetParam().input)).cStr(), GetParam().fullPath);
  EXPECT_STREQ(storedFormOf(databaseFolder, Str(GetParam().input)).cStr(), GetParam().storedForm);
}

// Traced: a path on another drive stays as it is both ways; a relative path, with or without ".\",
// is joined to the folder but stored unchanged; a full path inside the folder in any letter case,
// including non-ASCII bytes, is stored as ".\" plus the rest; "C:\Fam" is only the start of the
// folder's text, so it stays whole.
const ConversionCase kConversions[] = {
    {"D:\\Pics\\a.jpg", "D:\\Pics\\a.jpg", "D:\\Pics\\a.jpg"},
    {".\\Pics\\a.jpg", "C:\\Family\\Pics\\a.jpg", ".\\Pics\\a.jpg"},
    {"Pics\\a.jpg", "C:\\Family\\Pics\\a.jpg", "Pics\\a.jpg"},
    // Only a backslash after the dot makes the ".\" form.
    {"./Pics/a.jpg", "C:\\Family\\./Pics/a.jpg", "./Pics/a.jpg"},
    {"c:\\family\\Pics\\a.jpg", "c:\\family\\Pics\\a.jpg", ".\\Pics\\a.jpg"},
    {"C:\\FAMILY\\\xC9t\xE9.jpg", "C:\\FAMILY\\\xC9t\xE9.jpg", ".\\\xC9t\xE9.jpg"},
    {"C:\\Fam", "C:\\Fam", "C:\\Fam"},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathConversionTest, ::testing::ValuesIn(kConversions));

// A slash or a backslash ends the folder, and so does a drive colon ("C:me.jpg" gives "C:"). The
// folder keeps its separator, so folder plus name gives back the path; a trailing separator leaves
// an empty name, and an empty path gives two empty parts.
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
