// The Windows path namespace's text work, the same on both systems: nothing on disk is looked at.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/WinPath.h"
#include "tests/platform/NamesWindowsCannotHold.h"

namespace platform {
namespace {

TEST(WindowsName, IsTheCodePage1252FormOfAHostNameWindowsCanHold) {
  for (const char* name : corvane::testing::kNamesWindowsCannotHold) EXPECT_EQ(windowsName(name), std::nullopt) << name;
  EXPECT_EQ(windowsName("M\xC3\xBCller.jpg"), "M\xFCller.jpg");
}

TEST(WindowsPathComponents, TakeDotsAwayAndTrimAsWindows) {
  EXPECT_EQ(windowsPathComponents("\\Photos\\.\\a.jpg"), (std::vector<std::string>{"Photos", "a.jpg"}));
  EXPECT_EQ(windowsPathComponents("/Photos/../Scans/b.png. "), (std::vector<std::string>{"Scans", "b.png"}));
  EXPECT_EQ(withoutExtension("C:\\Family\\my.tree.paf"), "C:\\Family\\my.tree");
  EXPECT_EQ(withoutExtension("C:\\My.Data\\tree"), "C:\\My.Data\\tree");
}

// The full form decides whether a link stays inside the family folder, so ".." must never
// leave the drive, and every spelling of one place must give one text.
TEST(FullWindowsPath, TakesDotsAwayAsWindowsDoesWithoutLookingAtTheDisk) {
  struct Case {
    const char* path;
    std::optional<std::string> full;
  };
  const Case cases[] = {
      {"C:\\Family\\..\\Secret\\x.txt", "C:\\Secret\\x.txt"},
      {"C:\\Family\\Photos\\..\\..\\..\\..\\etc\\hostname", "C:\\etc\\hostname"},
      {"c:/Family//Photos/./me.jpg", "c:\\Family\\Photos\\me.jpg"},
      {"C:Family\\me.jpg", "C:\\Family\\me.jpg"},
      {"C:\\Family\\", "C:\\Family"},
      {"C:\\..", "C:\\"},
      {"\\\\server\\share\\me.jpg", std::nullopt},
      // Trailing dots and blanks go as they go when the file is opened: the full form names
      // the file that opens, so a folder spelled with a dot is the folder itself.
      {"C:\\Family.\\x.jpg", "C:\\Family\\x.jpg"},
      {"C:\\Family\\Pics\\a.jpg. . ", "C:\\Family\\Pics\\a.jpg"},
      {"C:\\Family\\...\\x.jpg", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fullWindowsPath(c.path), c.full) << c.path;
}

TEST(JoinWindowsPath, PutsExactlyOneBackslashBetween) {
  EXPECT_EQ(joinWindowsPath("C:\\Family", "tree.paf"), "C:\\Family\\tree.paf");
  EXPECT_EQ(joinWindowsPath("C:\\Family\\", "\\tree.paf"), "C:\\Family\\tree.paf");
  EXPECT_EQ(joinWindowsPath("C:", "tree.paf"), "C:\\tree.paf");
  EXPECT_EQ(joinWindowsPath("C:\\", "tree.paf"), "C:\\tree.paf");
  EXPECT_EQ(joinWindowsPath("", "tree.paf"), "tree.paf");
}

}  // namespace
}  // namespace platform
