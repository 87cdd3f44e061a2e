// Photos kept outside the family folder, as a user meets them in the console: Corvane asks
// whether to copy them in before the run would end in "Problem!". Yes packs every file once with
// its own bytes and leaves the links in the ".\" form; any other answer (No, an empty answer,
// the end of the input) leaves the database and the folder byte for byte as they were.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/PAFDatabase.h"
#include "tests/e2e/E2eSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMe[] = "\xFF\xD8\xFF\xE0 me at five";
constexpr char kMe2019[] = "\xFF\xD8\xFF\xE0 me at forty";
constexpr char kCousins[] = "\xFF\xD8\xFF\xE0 the cousins";
constexpr char kHouse[] = "\xFF\xD8\xFF\xE0 the house";
constexpr char kScan[] = "II*\x00 a scanned letter";

// Two photos named me.jpg in two folders of Ann's Pictures, one of them named by two links in
// two spellings; a photo only as a link's second path, its first in the folder; a scan on D:.
class GatheringRun : public ConsoleRun {
 protected:
  GatheringRun() {
    prefix_.addDrive('D');
    addFile("C:\\Users\\Ann\\Pictures\\me.jpg", kMe);
    addFile("C:\\Users\\Ann\\Pictures\\2019\\me.jpg", kMe2019);
    addFile("C:\\Users\\Ann\\Pictures\\cousins.jpg", kCousins);
    addFile("C:\\Family\\Photos\\house.jpg", kHouse);
    addFile("D:\\scan.tif", std::string(kScan, sizeof kScan - 1));
    PafBuilder b;
    b.addIndividual();
    b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Users\\Ann\\Pictures\\me.jpg");
    b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Users\\Ann\\Pictures\\2019\\me.jpg");
    b.addMediaLink(fx::kOwnerIndividual, 1, "c:\\users\\ann\\pictures\\ME.JPG");
    b.addMediaLink(corvane::testing::MediaLink{fx::kOwnerIndividual, 1, b.pathText(".\\Photos\\house.jpg"),
                                               b.pathText("C:\\Users\\Ann\\Pictures\\cousins.jpg")});
    b.addMediaLink(fx::kOwnerIndividual, 1, "D:\\scan.tif");
    image_ = b.build();
    install(image_);
  }

  // Every path of every link, as the database on disk holds them now.
  std::vector<std::string> storedPaths() {
    std::vector<std::string> paths;
    CPAFDatabase reader;
    if (reader.Open(databaseWidePath().c_str(), true) != CPAFDatabase::kOpened) return {"<unreadable>"};
    for (int n = 1; n <= 5; ++n) {
      MediaLinkRecord link;
      TextRecord text;
      if (!reader.ReadMediaLink(&link, n)) return {"<unreadable link>"};
      for (const std::int32_t offset : {link.pathText, link.secondPathText}) {
        if (offset == 0) continue;
        const char* path = reader.GetText(offset, &text);
        paths.emplace_back(path == nullptr ? "<unreadable text>" : path);
      }
    }
    return paths;
  }

  void expectOriginalsUnchanged() {
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\me.jpg"), kMe);
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\2019\\me.jpg"), kMe2019);
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\cousins.jpg"), kCousins);
    EXPECT_EQ(fileBytes("D:\\scan.tif"), std::string(kScan, sizeof kScan - 1));
  }

  PafImage image_;
};

TEST_F(GatheringRun, YesPacksEveryFileOnceWithItsOwnBytesAndTheLinksInTheFolder) {
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\nYes\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(shows(result.output, "message box: Copy files in?\n| 4 files this family uses lie outside its folder\n"))
      << result.output;
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n")) << result.output;
  EXPECT_FALSE(shows(result.output, "message box: Problem!")) << result.output;

  EXPECT_EQ(storedPaths(), (std::vector<std::string>{".\\Gathered\\me.jpg", ".\\Gathered\\me (2).jpg",
                                                     ".\\Gathered\\me.jpg", ".\\Photos\\house.jpg",
                                                     ".\\Gathered\\cousins.jpg", ".\\Gathered\\scan.tif"}));
  const std::map<std::string, std::string> expected = {
      {"tree.paf", fileBytes("C:\\Family\\tree.paf")},
      {"Gathered/me.jpg", kMe},
      {"Gathered/me (2).jpg", kMe2019},
      {"Gathered/cousins.jpg", kCousins},
      {"Gathered/scan.tif", std::string(kScan, sizeof kScan - 1)},
      {"Photos/house.jpg", kHouse},
  };
  EXPECT_EQ(corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked")), expected);
  expectOriginalsUnchanged();
}

struct DefaultAnswer {
  const char* name;
  const char* answers;
};

class DefaultAnswerTest : public GatheringRun, public ::testing::WithParamInterface<DefaultAnswer> {};

TEST_P(DefaultAnswerTest, ChangesNothingAndEndsInProblem) {
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", GetParam().answers);
  EXPECT_TRUE(shows(result.output, "message box: Copy files in?\n")) << result.output;
  EXPECT_TRUE(shows(result.output, "message box: Problem!\n")) << result.output;
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\tree.paf")), image_.bytes());
  EXPECT_FALSE(fs::exists(host("C:\\Family\\Gathered")));
  EXPECT_FALSE(fs::exists(host("C:\\Family\\tree (before Corvane).paf")));
  EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
  expectOriginalsUnchanged();
}

const DefaultAnswer kDefaultAnswers[] = {
    {"EndOfInput", "OK\n"},
    {"EmptyAnswer", "OK\n\n"},
    {"No", "OK\nNo\n"},
    {"SecondButton", "OK\n2\n"},
};

INSTANTIATE_TEST_SUITE_P(Answers, DefaultAnswerTest, ::testing::ValuesIn(kDefaultAnswers),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// Undo from the console's menu after the copies: the database as it was, the copies kept.
TEST_F(GatheringRun, UndoAfterCopyingPutsTheDatabaseBackAndKeepsTheCopies) {
  const corvane::testing::ToolRun result =
      run("C:\\Family\\tree.paf", "OK\nYes\nOK\nUndo Corvane's last changes\u2026\nC:\\Family\\tree.paf\n1\n1\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(shows(result.output, "|   why: copied in from C:\\Users\\Ann\\Pictures\\2019\\me.jpg\n")) << result.output;
  EXPECT_TRUE(shows(result.output, "| is as it was before Corvane's last run.\n| \n| The copies Corvane made")) << result.output;
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\tree.paf")), image_.bytes());
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\me (2).jpg"), kMe2019);
  expectOriginalsUnchanged();
}

}  // namespace
