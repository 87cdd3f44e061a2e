#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/platform/Planting.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

TEST(TextFileWriter, StoresEachNewlineAsCarriageReturnLineFeed) {
  TempPrefix prefix;
  prefix.addDrive('C');
  const fs::path batch = prefix.writeFile("C:\\Temp\\PACK.BAT", "an older and much longer content\r\n");
  std::unique_ptr<TextFileWriter> writer = TextFileWriter::create("c:\\temp\\pack.bat");
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->write("@echo off\ncd \"C:\\Family\"\n"));
  EXPECT_TRUE(writer->write("\n\nend"));
  EXPECT_TRUE(writer->write(""));
  EXPECT_TRUE(writer->close());
  // The existing file was emptied and written, not a second one made beside it.
  EXPECT_EQ(corvane::testing::readBytes(batch), "@echo off\r\ncd \"C:\\Family\"\r\n\r\n\r\nend");
  EXPECT_EQ(std::distance(fs::directory_iterator(batch.parent_path()), fs::directory_iterator()), 1);
}

TEST(TextFileWriter, ReportsWhatCannotBeCreatedOrWritten) {
  TempPrefix prefix;
  prefix.addDrive('C');
  prefix.writeFile("C:\\Family\\tree.paf", "x");
  EXPECT_FALSE(TextFileWriter::create("C:\\Absent\\out.txt"));
  EXPECT_FALSE(TextFileWriter::create("C:\\Family"));
  EXPECT_FALSE(TextFileWriter::create("\\\\server\\share\\out.txt"));
}

// What may stand where Corvane writes a file. The listing file (create) may replace a file of
// its name, the scratch files (createNew) only take a free name; neither ever writes through a
// planted link or waits on a FIFO.
TEST(TextFileWriter, NeverWritesThroughALinkOrWaitsOnAFifo) {
  TempPrefix prefix;
  prefix.addDrive('C');
  const fs::path victim = prefix.writeFile("C:\\Elsewhere\\victim.txt", "precious");
  struct Case {
    const char* name;
    bool (*plant)(const fs::path& at, const fs::path& victim);  // false: no such thing here
    bool create;     // create() succeeds
    bool createNew;  // createNew() succeeds
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) { return true; }, true, true},
      {"a file", [](const fs::path& at, const fs::path&) { return static_cast<bool>(std::ofstream(at) << "old"); }, true, false},
      {"a link to a file", [](const fs::path& at, const fs::path& v) { return testing::plantFileLink(at, v); }, false, false},
      {"a dangling link",
       [](const fs::path& at, const fs::path& v) { return testing::plantFileLink(at, v.string() + ".gone"); }, false, false},
      {"a fifo", [](const fs::path& at, const fs::path&) { return testing::plantFifo(at); }, false, false},
      {"a folder", [](const fs::path& at, const fs::path&) { return fs::create_directory(at); }, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const bool fresh : {false, true}) {
      const std::string name = "C:\\Family\\out" + std::to_string(++n) + ".txt";
      const fs::path at = prefix.host(name);
      fs::create_directories(at.parent_path());
      if (!c.plant(at, victim)) continue;
      std::unique_ptr<TextFileWriter> writer = fresh ? TextFileWriter::createNew(name) : TextFileWriter::create(name);
      EXPECT_EQ(writer != nullptr, fresh ? c.createNew : c.create) << c.name << (fresh ? " (new)" : "");
      if (writer) {
        EXPECT_TRUE(writer->write("list\n"));
        EXPECT_TRUE(writer->close());
        EXPECT_EQ(corvane::testing::readBytes(at), "list\r\n") << c.name;
      }
      EXPECT_EQ(corvane::testing::readBytes(victim), "precious") << c.name;
    }
  }
}

}  // namespace
}  // namespace platform
