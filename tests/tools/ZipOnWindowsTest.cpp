// zip.exe of the Windows build, under wine64: a GEDCOM 7 family's archive (the family file as
// "gedcom.ged", the media under their names in UTF-8) comes out as on Linux, through the
// system's own file names (UTF-16 from code page 1252) instead of the Linux namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/ZipDirectory.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::readBytes;
using corvane::testing::TempFolder;
using corvane::testing::ToolRun;

constexpr int kInvalidArguments = 16;
constexpr int kEntryNameTaken = 17;

// Host names (UTF-8) and bytes of the family folder.
const std::map<std::string, std::string> kFamily = {
    {"tree.ged", "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 @O1@ OBJE\r\n1 FILE media/Bront%C3%AB.jpg\r\n0 TRLR\r\n"},
    {"media/Bront\xc3\xab.jpg", "\xff\xd8 Charlotte"},
    {"media/Scans 1900/J\xc3\xbcrgen, Smith.jpg", "\xff\xd8 Juergen"},
    {"GEDCOM.GED", "a media file that is no dataset"},
};

struct Case {
  const char* name;
  std::vector<std::string> options;  // between the archive and "-@"
  std::string list;                  // code page 1252, CR LF
  int status;
  std::string error;  // standard error, from "zip error: " on (after Wine's chatter, if any)
  // Entry name (UTF-8) and the family file whose bytes it holds, in archive order.
  std::vector<std::pair<std::string, std::string>> entries;
};

const Case kCases[] = {
    {"GedzipHoldsGedcomGedAndUtf8Names",
     {"-first-as", "gedcom.ged"},
     "tree.ged\r\n.\\media\\Bront\xeb.jpg\r\nmedia\\Scans 1900\\J\xfcrgen, Smith.jpg\r\n",
     0,
     "",
     {{"gedcom.ged", "tree.ged"},
      {"media/Bront\xc3\xab.jpg", "media/Bront\xc3\xab.jpg"},
      {"media/Scans 1900/J\xc3\xbcrgen, Smith.jpg", "media/Scans 1900/J\xc3\xbcrgen, Smith.jpg"}}},
    {"WithoutTheOptionTheFamilyFileKeepsItsName", {}, "tree.ged\r\n.\\Media\\Bront\xeb.jpg\r\n", 0, "",
     {{"tree.ged", "tree.ged"}, {"Media/Bront\xc3\xab.jpg", "media/Bront\xc3\xab.jpg"}}},
    {"OtherFileUnderTheGivenNameIsRefused", {"-first-as", "gedcom.ged"}, "tree.ged\r\nGEDCOM.GED\r\n", kEntryNameTaken,
     "zip error: GEDCOM.GED would be stored under gedcom.ged, the name the first file takes in the archive; no archive written\n",
     {}},
    {"GivenNameOutsideTheArchiveIsRefused", {"-first-as", "..\\gedcom.ged"}, "tree.ged\r\n", kInvalidArguments,
     "zip error: Invalid command arguments (-first-as ..\\gedcom.ged: not a name inside the archive)\n", {}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

bool isAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

class ZipOnWindows : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!corvane::testing::wineAvailable()) GTEST_SKIP() << "wine64 is not installed";
    if (!corvane::testing::onPath("unzip")) GTEST_SKIP() << "Info-ZIP unzip (the checker) is not installed";
    for (const auto& [name, bytes] : kFamily) folder_.writeFile("Family/" + name, bytes);
  }

  fs::path family() const { return folder_.path() / "Family"; }

  TempFolder folder_;
  TempFolder scratch_;
};

TEST_P(ZipOnWindows, ArchiveHoldsTheEntriesUnderTheirNames) {
  const Case& c = GetParam();
  std::vector<std::string> arguments = {"1kvr4959"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  arguments.push_back("-@");
  const ToolRun run = corvane::testing::runWindowsProgramWithInput(fs::path(CORVANE_BIN_FOLDER) / "zip.exe", arguments, family(),
                                                                   scratch_.writeFile("list", c.list));
  ASSERT_EQ(run.status, c.status) << run.errors;
  const std::size_t said = run.errors.find("zip error: ");
  EXPECT_EQ(said == std::string::npos ? "" : run.errors.substr(said), c.error);
  EXPECT_EQ(readBytes(family() / "tree.ged"), kFamily.at("tree.ged"));
  if (c.status != 0) {
    EXPECT_FALSE(fs::exists(family() / "1kvr4959.zip"));
    return;
  }
  std::vector<std::string> names;
  for (const corvane::testing::ZipEntryInfo& entry : corvane::testing::readCentralDirectory(family() / "1kvr4959.zip")) {
    names.push_back(entry.name);
    EXPECT_EQ((entry.flags & corvane::testing::kUtf8NameFlag) != 0, !isAscii(entry.name)) << entry.name;
  }
  std::vector<std::string> expectedNames;
  std::map<std::string, std::string> expectedFiles;
  for (const auto& [entry, disk] : c.entries) {
    expectedNames.push_back(entry);
    expectedFiles[entry] = kFamily.at(disk);
  }
  EXPECT_EQ(names, expectedNames);
  EXPECT_EQ(corvane::testing::unpack(family() / "1kvr4959.zip", scratch_.path() / "unpacked"), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Lists, ZipOnWindows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
