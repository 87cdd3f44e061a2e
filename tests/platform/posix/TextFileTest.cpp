// Text files on Linux: a full disk, as /dev/full is.
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace platform {
namespace {

// A full disk: every write fails and so does the close. Z: maps the host root.
TEST(TextFileWriter, OnAFullDiskEveryWriteAndTheCloseFail) {
  corvane::testing::TempPrefix prefix;
  std::unique_ptr<TextFileWriter> full = TextFileWriter::create("Z:\\dev\\full");
  ASSERT_TRUE(full);
  EXPECT_FALSE(full->write("line\n"));
  EXPECT_FALSE(full->write("more\n"));
  EXPECT_FALSE(full->close());
}

}  // namespace
}  // namespace platform
