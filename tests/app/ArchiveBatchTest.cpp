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

// A GEDCOM 7 family packs as a GEDZIP: its file goes in as "gedcom.ged" (the archiver is told,
// the file on the disk keeps its name) and the archive is a ".gdz"; self-extracting, the same
// content is a ".exe". A family file whose own name is its entry name needs no option.
TEST(ArchiveBatchText, FamilyFilesEntryNameAndExtensionReachTheArchiver) {
  const ScratchNames names = scratchNamesOf("0a1b2c3d");
  const std::string zipPlain = "\"Z:\\opt\\corvane\\zip.exe\" 1kvr4959-0a1b2c3d -@ <1kvr4958-0a1b2c3d.fl";
  const std::string zipFirstAs =
      "\"Z:\\opt\\corvane\\zip.exe\" 1kvr4959-0a1b2c3d -first-as \"gedcom.ged\" -@ <1kvr4958-0a1b2c3d.fl";
  const std::string copyExe = "copy \"Z:\\opt\\corvane\\SFXWiz32.exe\"/b+1kvr4959-0a1b2c3d.zip/b \"C:\\Family\\tree.exe\"";
  struct Case {
    const char* what;
    bool selfExtracting;
    ArchiveNaming naming;
    std::string zipLine;
    std::string writesTheArchive;
    std::string archivePath;
  };
  const Case cases[] = {
      {"GEDZIP", false, {".gdz", "tree.ged", "gedcom.ged"}, zipFirstAs,
       "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.gdz\"", "C:\\Family\\tree.gdz"},
      {"self-extracting GEDZIP", true, {".gdz", "tree.ged", "gedcom.ged"}, zipFirstAs, copyExe, "C:\\Family\\tree.exe"},
      {"GEDCOM 5.5.1", false, {".zip", "tree.ged", "tree.ged"}, zipPlain, "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.zip\"",
       "C:\\Family\\tree.zip"},
      {"PAF, as before", false, {}, zipPlain, "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.zip\"", "C:\\Family\\tree.zip"},
      {"entry name only spelled otherwise", false, {".gdz", "gedcom.ged", ".\\gedcom.ged"}, zipPlain,
       "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.gdz\"", "C:\\Family\\tree.gdz"},
      {"entry name in other letter case", false, {".gdz", "Gedcom.ged", "gedcom.ged"}, zipFirstAs, "move 1kvr4959-0a1b2c3d.zip \"C:\\Family\\tree.gdz\"", "C:\\Family\\tree.gdz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string batch = archiveBatchText("C:\\Family\\", "Z:\\opt\\corvane\\zip.exe", "Z:\\opt\\corvane\\SFXWiz32.exe",
                                               "C:\\Family\\tree", c.selfExtracting, names, c.naming);
    EXPECT_EQ(linesOf(batch), (std::vector<std::string>{"@echo on", "cd \"C:\\Family\\\"", c.zipLine, c.writesTheArchive,
                                                        "echo 44 >1kvr4960-0a1b2c3d.ef"}));
    EXPECT_EQ(archivePathOf("C:\\Family\\tree", c.selfExtracting, c.naming.extension), c.archivePath);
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
