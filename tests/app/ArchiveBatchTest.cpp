// The batch that drives the archiver, and the names of one run's scratch files.
#include "app/ArchiveBatch.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The marker ends the wait and lets the scratch files be deleted: it must come after every
// line that writes the archive, or a large self-extracting archive would be reported (and its
// intermediate zip deleted) while the copy still runs.
TEST(ArchiveBatchText, MarkerIsTheLastLineAfterTheArchiveIsWritten) {
  const ScratchNames names = scratchNamesOf("0a1b2c3d");
  struct Case {
    bool selfExtracting;
    std::string writesTheArchive;
  };
  const Case cases[] = {
      {false, "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.zip\""},
      {true, "copy \"Z:\\opt\\corvane\\SFXWiz32.exe\"/b+1kvr4959-0a1b2c3d.zip/b \"C:\\Family\\tree.exe\""},
  };
  for (const Case& c : cases) {
    const std::string batch = archiveBatchText("C:\\Family\\", "Z:\\opt\\corvane\\zip.exe", "Z:\\opt\\corvane\\SFXWiz32.exe",
                                               "C:\\Family\\tree", c.selfExtracting, names);
    EXPECT_EQ(linesOf(batch), (std::vector<std::string>{
                                  "@echo on",
                                  "cd \"C:\\Family\\\"",
                                  "\"Z:\\opt\\corvane\\zip.exe\" 1kvr4959-0a1b2c3d -@ <1kvr4958-0a1b2c3d.fl",
                                  c.writesTheArchive,
                                  "echo 44 >1kvr4960-0a1b2c3d.ef",
                              }));
    EXPECT_NE(batch.back(), '\n') << "the marker line has no line end";
  }
}

// Runs in one folder must not share a scratch file: every name carries the run's mark, and
// the archiver's name gets ".zip" (it has no extension of its own) to give the intermediate.
TEST(ArchiveBatchText, EveryScratchNameCarriesTheRunMark) {
  std::set<std::string> marks;
  for (int i = 0; i < 50; ++i) {
    const std::string mark = newRunMark();
    ASSERT_EQ(mark.size(), 8u);
    EXPECT_EQ(mark.find_first_not_of("0123456789abcdef"), std::string::npos) << mark;
    marks.insert(mark);
    const ScratchNames names = scratchNamesOf(mark);
    for (const std::string& name : {names.list, names.batch, names.intermediate, names.marker}) {
      EXPECT_NE(name.find(mark), std::string::npos) << name;
    }
    EXPECT_EQ(names.archiveStem.find('.'), std::string::npos);
    EXPECT_EQ(names.intermediate, names.archiveStem + ".zip");
  }
  EXPECT_GT(marks.size(), 45u) << "the marks repeat";
}

}  // namespace
