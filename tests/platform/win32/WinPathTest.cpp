// The Windows path namespace on Windows: the drive letters are the system's, a test's own drive
// is a letter of its process pointed at a folder, names go to the wide-character API (with
// "\\?\" once a path passes MAX_PATH), and the file system itself finds names ignoring case.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/File.h"
#include "platform/Folder.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class WindowsNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    driveC_ = fs::absolute(prefix_.addDrive('C'));
    prefix_.writeFile("C:\\Family\\tree.paf", "tree");
    prefix_.writeFile("C:\\Family\\Photos\\M\xC3\xBCller.jpg", "photo");
  }
  std::string onC(const std::string& relative) const { return utf8(driveC_ / fs::path(std::u8string(relative.begin(), relative.end()))); }

  TempPrefix prefix_;
  fs::path driveC_;
};

TEST(DriveMap, EveryLetterIsTheSystemsOwnDrive) {
  const DriveMap drives;
  EXPECT_EQ(drives.hostFolder('c'), "C:\\");
  EXPECT_EQ(drives.hostFolder('Z'), "Z:\\");
  const std::optional<DriveMap::Match> match = drives.driveOf("c:\\Windows\\system32");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->letter, 'C');
  EXPECT_EQ(match->length, 3u);
  // A prefix means nothing here.
  EXPECT_EQ(DriveMap::fromPrefix("C:\\anything").hostFolder('D'), "D:\\");
}

TEST_F(WindowsNamespace, PathsResolveBelowTheTestsDriveIgnoringCase) {
  EXPECT_EQ(toHostPath("C:\\Family\\tree.paf"), onC("Family\\tree.paf"));
  const std::optional<std::string> other = toHostPath("c:/FAMILY/Tree.PAF");
  ASSERT_TRUE(other);
  EXPECT_TRUE(fs::equivalent(fs::path(std::u8string(other->begin(), other->end())), driveC_ / "Family" / "tree.paf"));
  EXPECT_EQ(toHostPath("C:\\Family\\Photos\\m\xFCller.jpg").has_value(), true);
  EXPECT_EQ(toHostPath("C:\\Family\\tree.paf. "), onC("Family\\tree.paf"));  // trailing dots and blanks go
  EXPECT_EQ(toHostPath("C:\\Family\\absent.paf"), std::nullopt);
  EXPECT_EQ(toHostPath("C:\\Family\\new.txt", true), onC("Family\\new.txt"));
  EXPECT_EQ(toHostPath("C:\\Absent\\new.txt", true), std::nullopt);
  EXPECT_EQ(toHostPath("\\\\server\\share\\x.txt"), std::nullopt);
  EXPECT_TRUE(fileExists("c:\\family\\TREE.PAF"));
}

TEST_F(WindowsNamespace, HostPathsComeBackThroughTheLongestDrive) {
  EXPECT_EQ(toWindowsPath(onC("Family\\tree.paf")), "C:\\Family\\tree.paf");
  EXPECT_EQ(toWindowsPath(onC("Family/Photos/../tree.paf")), "C:\\Family\\tree.paf");
  EXPECT_EQ(toWindowsPath(utf8(driveC_)), "C:\\");
  EXPECT_EQ(toWindowsPath(onC("Family\\Photos\\M\xC3\xBCller.jpg")), "C:\\Family\\Photos\\M\xFCller.jpg");
  // Another drive is the system's own; the system's C: is no drive while the test's C: is.
  EXPECT_EQ(toWindowsPath("D:\\Data\\x.txt"), "D:\\Data\\x.txt");
  EXPECT_EQ(toWindowsPath(utf8(driveC_.parent_path())), std::nullopt);
}

TEST_F(WindowsNamespace, PathWithoutDriveIsTakenFromTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(driveC_ / "Family");
  EXPECT_EQ(toHostPath("tree.paf"), onC("Family\\tree.paf"));
  EXPECT_EQ(toHostPath("\\Family\\tree.paf"), onC("Family\\tree.paf"));  // root of the current drive
  EXPECT_EQ(toWindowsPath("."), "C:\\Family");
  fs::current_path(previous);
}

// Past MAX_PATH (260) a path goes to the system with "\\?\" in front: files there are read,
// written, listed and deleted like any other.
TEST_F(WindowsNamespace, LongPathsWorkLikeShortOnes) {
  std::string windows = "C:\\Family";
  std::wstring host = L"\\\\?\\" + driveC_.wstring() + L"\\Family";
  while (windows.size() < 300) {
    windows += "\\a-rather-long-folder-name";
    host += L"\\a-rather-long-folder-name";
    ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr)) << GetLastError();
  }
  ASSERT_GT(host.size(), static_cast<std::size_t>(MAX_PATH));
  const std::string file = windows + "\\deep.txt";
  std::unique_ptr<TextFileWriter> writer = TextFileWriter::create(file);
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->write("deep\n"));
  EXPECT_TRUE(writer->close());
  EXPECT_TRUE(fileExists(file));
  std::unique_ptr<File> opened = File::openExisting(file, true);
  ASSERT_TRUE(opened);
  char bytes[6] = {};
  EXPECT_EQ(opened->readAt(0, bytes, 6), 6u);
  EXPECT_EQ(std::string(bytes, 6), "deep\r\n");
  opened.reset();
  const std::optional<std::vector<FolderEntry>> listing = listFolder(windows);
  ASSERT_TRUE(listing);
  ASSERT_EQ(listing->size(), 3u);
  EXPECT_EQ(listing->back().name, "deep.txt");
  EXPECT_TRUE(deleteFile(file));
  EXPECT_FALSE(fileExists(file));
  // The C++ library cannot take folders this deep away: the test does, from the deepest up.
  while (host.size() > driveC_.wstring().size() + 12) {
    RemoveDirectoryW(host.c_str());
    host.resize(host.rfind(L'\\'));
  }
}

}  // namespace
}  // namespace platform
