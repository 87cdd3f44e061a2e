/*
 * Tests the platform file layer on the fixture's tree file, which starts as the ten digits. It
 * covers a per-process writer lock that lets readers in, positioned reads and writes, a fault hook
 * that cuts writes short, existence and deletion that accept only files, identity decided by the
 * disk, and a copy or text write that replaces a file at once or leaves it as it was.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileCopy.h"
#include "platform/FileFaults.h"
#include "platform/FileIdentity.h"
#include "platform/TextFile.h"
#include "tests/platform/FileTestSupport.h"

namespace platform {
namespace {

// The writer opens the tree under a different letter case, and the later writer open of kTree is
// still refused, so the lock follows the file and not the path's spelling.
TEST_F(FileTest, SecondWriterInThisProcessIsRefusedReadersAreNot) {
  std::unique_ptr<File> reader = File::openExisting(kTree, false);
  ASSERT_TRUE(reader);
  std::unique_ptr<File> writer = File::openExisting("c:\\family\\TREE.PAF", true);
  ASSERT_TRUE(writer) << "a reader must not keep a writer out";
  EXPECT_TRUE(writer->writable());
  EXPECT_FALSE(File::openExisting(kTree, true)) << "second writer";
  EXPECT_TRUE(File::openExisting(kTree, false)) << "reader while a writer holds the file";
  writer.reset();
  EXPECT_TRUE(File::openExisting(kTree, true)) << "the lock goes with the writer";
}

// The undo's restore: the database is held open for writing until the backup's copy is
// complete beside it. Windows renames over no open file, so the hold must go just before the
// rename; and nobody may get in while the copy is made.
TEST_F(FileTest, CopyOverAFileHeldForWritingReplacesItWhenTheHoldGoesBeforeTheRename) {
  // The backup copy of the database, beside it.
  prefix_.writeFile("C:\\Family\\tree (before Corvane).paf", "the database as it was");
  std::unique_ptr<File> hold = File::openExisting(kTree, true);
  ASSERT_TRUE(hold);
  bool othersKeptOut = false;
  // copyFileWhole calls the callback once the copy is complete: the callback records whether a
  // second writer is still kept out, then drops the hold so the file can be replaced.
  const std::string reason = copyFileWhole("C:\\Family\\tree (before Corvane).paf", kTree, [&] {
    othersKeptOut = File::openExisting(kTree, true) == nullptr;
    hold.reset();
  });
  EXPECT_EQ(reason, "");
  EXPECT_TRUE(othersKeptOut) << "the hold lasts until the copy is complete";
  EXPECT_EQ(corvane::testing::readBytes(tree_), "the database as it was");
  // After success, no ".partial" working file is left beside the target.
  EXPECT_FALSE(fs::exists(tree_.string() + ".partial"));
}

// Neither mode opens a folder, a drive root, an absent file or a path on drive Q:.
TEST_F(FileTest, FoldersAndMissingFilesDoNotOpen) {
  prefix_.writeFile("C:\\Family\\Photos\\a.jpg", "a");
  for (bool forWriting : {false, true}) {
    EXPECT_FALSE(File::openExisting("C:\\Family\\Photos", forWriting));
    EXPECT_FALSE(File::openExisting("C:\\", forWriting));
    EXPECT_FALSE(File::openExisting("C:\\Family\\absent.paf", forWriting));
    EXPECT_FALSE(File::openExisting("Q:\\tree.paf", forWriting));
  }
}

// 64 MiB + 17 and 5 GiB + 3: the second offset lies past 2^31 and needs 64-bit positions. The file
// then ends at 5 GiB + 3 + 14 bytes.
TEST_F(FileTest, PositionedTransfersWorkPastSixtyFourMebibytesAndTwoGibibytes) {
  std::unique_ptr<File> file = File::openExisting(kTree, true);
  ASSERT_TRUE(file);
  const std::int64_t offsets[] = {64LL * 1024 * 1024 + 17, 5LL * 1024 * 1024 * 1024 + 3};
  const std::string record = "second segment";
  for (std::int64_t offset : offsets) {
    ASSERT_EQ(file->writeAt(offset, record.data(), record.size()), record.size()) << offset;
    std::string back(record.size(), '\0');
    EXPECT_EQ(file->readAt(offset, back.data(), back.size()), record.size()) << offset;
    EXPECT_EQ(back, record);
  }
  EXPECT_TRUE(file->flush());
  EXPECT_EQ(fs::file_size(tree_), static_cast<std::uintmax_t>(offsets[1]) + record.size());

  // The hole before a segment reads as zeros; a read across the end stops there.
  std::vector<char> hole(4096, 'x');
  // 1 MiB lies between the original ten bytes and the first segment, so the read is full length
  // and all zeros.
  EXPECT_EQ(file->readAt(1024 * 1024, hole.data(), hole.size()), hole.size());
  EXPECT_EQ(hole, std::vector<char>(4096, '\0'));
  std::string tail(100, '\0');
  // Starting 4 bytes into the last segment, 10 of its 14 bytes remain, so the read returns 10.
  // Past the end it returns 0, and a negative offset transfers nothing either way.
  EXPECT_EQ(file->readAt(offsets[1] + 4, tail.data(), tail.size()), record.size() - 4);
  EXPECT_EQ(file->readAt(offsets[1] + 1000, tail.data(), tail.size()), 0u);
  EXPECT_EQ(file->readAt(-1, tail.data(), tail.size()), 0u);
  EXPECT_EQ(file->writeAt(-1, record.data(), record.size()), 0u);

  // The far writes left the first ten bytes, the fixture's digits, untouched.
  std::string start(10, '\0');
  EXPECT_EQ(file->readAt(0, start.data(), start.size()), 10u);
  EXPECT_EQ(start, "0123456789");
}

// A write through a reader returns 0 and changes nothing on disk.
TEST_F(FileTest, ReaderCannotWrite) {
  std::unique_ptr<File> reader = File::openExisting(kTree, false);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->writable());
  EXPECT_EQ(reader->writeAt(0, "XX", 2), 0u);
  EXPECT_EQ(corvane::testing::readBytes(tree_), "0123456789");
}

TEST_F(FileTest, WriteFaultHookCutsWritesShort) {
  std::unique_ptr<File> file = File::openExisting(kTree, true);
  ASSERT_TRUE(file);
  int writes = 0;
  // The hook is given the offset and the requested size, and returns how many bytes the write may
  // reach.
  setWriteFaultHook([&writes](std::int64_t, std::size_t size) -> std::size_t {
    ++writes;
    return writes == 2 ? 3 : size;  // the second write finds the disk full after 3 bytes
  });
  EXPECT_EQ(file->writeAt(0, "AB", 2), 2u);
  EXPECT_EQ(file->writeAt(4, "CDEFG", 5), 3u);
  setWriteFaultHook({});
  EXPECT_EQ(file->writeAt(9, "H", 1), 1u);
  // Traced: "AB" over bytes 0–1, only "CDE" of the five over 4–6, "H" at 9, and the fixture's
  // digits everywhere else give "AB23CDE78H".
  EXPECT_EQ(corvane::testing::readBytes(tree_), "AB23CDE78H");
}

// Only files exist. Another letter case and forward slashes are accepted; a trailing backslash
// after a file name, a folder, an absent name and a UNC share path are not.
TEST_F(FileTest, ExistsMeansOpensForReadingAsAFile) {
  prefix_.writeFile("C:\\Family\\Photos\\a.jpg", "a");
  struct Case {
    const char* path;
    bool exists;
  };
  const Case cases[] = {
      {kTree, true},
      {"C:/FAMILY/Tree.Paf", true},
      {"C:\\Family\\tree.paf\\", false},
      {"C:\\Family\\Photos", false},  // a folder does not exist in this sense
      {"C:\\Family\\absent.paf", false},
      {"\\\\server\\share\\tree.paf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fileExists(c.path), c.exists) << c.path;
}

// A differently cased path deletes the tree; the second delete fails because nothing is left; a
// folder is refused, and its file survives.
TEST_F(FileTest, DeleteFileTakesFilesOnly) {
  prefix_.writeFile("C:\\Family\\Photos\\a.jpg", "a");
  EXPECT_TRUE(deleteFile("c:\\family\\TREE.PAF"));
  EXPECT_FALSE(fs::exists(tree_));
  EXPECT_FALSE(deleteFile(kTree));
  EXPECT_FALSE(deleteFile("C:\\Family\\Photos"));
  EXPECT_TRUE(fs::exists(prefix_.host("C:\\Family\\Photos\\a.jpg")));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// One file is one file however its path is spelt; two files are two however alike their names.
TEST_F(FileTest, SameFileIsToldByTheDiskNeverByTheText) {
  // Same bytes as the tree, so only the file's identity tells them apart.
  prefix_.writeFile("C:\\Family\\tree.zip", "0123456789");  // the same bytes, another file
  prefix_.writeFile("C:\\Family\\Photos\\a.jpg", "a");
  struct Pair {
    const char* first;
    const char* second;
    bool same;
  };
  // Letter case, "." and ".." segments and slashes all name the same file. An absent name is never
  // the same, not even as itself.
  const Pair pairs[] = {
      {kTree, kTree, true},
      {kTree, "c:\\family\\TREE.PAF", true},
      {kTree, "C:\\Family\\.\\tree.paf", true},
      {kTree, "C:\\Family\\Photos\\..\\tree.paf", true},
      {kTree, "C:/Family/tree.paf", true},
      {kTree, "C:\\Family\\tree.zip", false},
      {kTree, "C:\\Family\\Photos\\a.jpg", false},
      {kTree, "C:\\Family\\absent.paf", false},  // a name nothing holds is no file
      {"C:\\Family\\absent.paf", "C:\\Family\\absent.paf", false},
  };
  for (const Pair& pair : pairs) {
    EXPECT_EQ(sameFile(pair.first, pair.second), pair.same) << pair.first << " and " << pair.second;
  }
}

// A text file written whole replaces the file at once, or leaves it as it was.
TEST_F(FileTest, TextWrittenWholeOrNotAtAll) {
  prefix_.writeFile("C:\\Family\\journal.txt", "the old journal");
  // reaching maps the requested size to how many bytes the hook lets through: none, one short, or
  // all.
  struct Fault {
    std::size_t (*reaching)(std::size_t size);
    bool whole;
  };
  const Fault faults[] = {
      {[](std::size_t) -> std::size_t { return 0; }, false},
      {[](std::size_t size) { return size - 1; }, false},
      {[](std::size_t size) { return size; }, true},
  };
  for (const Fault& fault : faults) {
    // The hook is cleared right after each write, so only writeWhole runs under it.
    setTextFaultHook([&fault](std::int64_t, std::size_t size) { return fault.reaching(size); });
    const bool written = TextFileWriter::writeWhole("C:\\Family\\journal.txt", "line one\nline two\n");
    setTextFaultHook({});
    EXPECT_EQ(written, fault.whole);
    // A whole write gives CRLF line ends; a cut one leaves the old journal and no ".partial" file.
    EXPECT_EQ(corvane::testing::readBytes(prefix_.host("C:\\Family\\journal.txt")),
              fault.whole ? "line one\r\nline two\r\n" : "the old journal");
    EXPECT_FALSE(fs::exists(prefix_.host("C:\\Family\\journal.txt.partial")));
  }
}

}  // namespace
}  // namespace platform
