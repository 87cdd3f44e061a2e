// Photos kept outside the family folder: before the run would end in "Problem!" it asks whether
// to copy them in. Yes copies each file once into C:\Family\Gathered\, re-points every link (first
// or second path) at its copy in the ".\" form, journals it, and the run goes on as if the files
// had always been there; the default answer changes nothing; a disk that fills meanwhile leaves
// no link pointing at a copy that is not whole; Undo puts the database back and keeps the copies.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PackerTexts.h"
#include "media/PafFamily.h"
#include "platform/FileFaults.h"
#include "tests/app/RunTestSupport.h"

namespace {

constexpr char kDatabase[] = "C:\\Family\\tree.paf";
constexpr char kJournal[] = "C:\\Family\\tree (changed by Corvane).txt";

// The family of the question: two photos named me.jpg in two folders of Ann's Pictures, one of
// them named by two links in two spellings, one photo only as a link's second path (its first
// path lies in the folder), and a scan on D:.
struct Family {
  int me = 0, meAgain = 0, me2019 = 0, withSecond = 0, scan = 0;
};

class GatheringTest : public RunTest {
 protected:
  GatheringTest() {
    addFile("C:\\Users\\Ann\\Pictures\\me.jpg", "me at five");
    addFile("C:\\Users\\Ann\\Pictures\\2019\\me.jpg", "me at forty");
    addFile("C:\\Users\\Ann\\Pictures\\cousins.jpg", "cousins");
    addFile("C:\\Family\\Photos\\house.jpg", "house");
    addFile("D:\\scan.tif", "scanned letter");
    PafBuilder b;
    b.addIndividual();
    family_.me = b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Users\\Ann\\Pictures\\me.jpg");
    family_.me2019 = b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Users\\Ann\\Pictures\\2019\\me.jpg");
    family_.meAgain = b.addMediaLink(fx::kOwnerIndividual, 1, "c:\\users\\ann\\pictures\\ME.JPG");
    family_.withSecond = b.addMediaLink(corvane::testing::MediaLink{
        fx::kOwnerIndividual, 1, b.pathText(".\\Photos\\house.jpg"), b.pathText("C:\\Users\\Ann\\Pictures\\cousins.jpg")});
    family_.scan = b.addMediaLink(fx::kOwnerIndividual, 1, "D:\\scan.tif");
    installFamily(b.build());
    before_ = fileBytes(kDatabase);
  }

  // Both paths of link n as the file on disk holds them now.
  std::pair<std::string, std::string> linkOnDisk(int n) {
    auto reader = std::make_unique<CPAFDatabase>();
    if (reader->Open(databaseWidePath().c_str(), true) != CPAFDatabase::kOpened) return {"<unreadable>", ""};
    PafFamily family(std::move(reader), kDatabase);
    const std::optional<FamilyFile::Link> link = family.link(n);
    if (!link) return {"<no link>", ""};
    return {link->first.value_or(""), link->second.value_or("")};
  }

  // The options with no archive, then the question answered.
  void answer(int button) { ui_.click("cbCreateArchive").click("btnOK").press(button); }

  std::vector<std::string> boxCaptions() const {
    std::vector<std::string> captions;
    for (const ui::Shown& box : ui_.shown(ui::Shown::Kind::MessageBox)) captions.push_back(box.caption);
    return captions;
  }

  void expectOriginalsUnchanged() {
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\me.jpg"), "me at five");
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\2019\\me.jpg"), "me at forty");
    EXPECT_EQ(fileBytes("C:\\Users\\Ann\\Pictures\\cousins.jpg"), "cousins");
    EXPECT_EQ(fileBytes("D:\\scan.tif"), "scanned letter");
  }

  Family family_;
  std::string before_;
};

TEST_F(GatheringTest, YesCopiesEachFileOnceAndPointsEveryLinkAtItsCopy) {
  answer(vcl::IDYES);
  ui_.press(vcl::IDOK);  // "Done!"
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(boxCaptions(), (std::vector<std::string>{texts::kCopyInCaption, "-"})) << "no \"Problem!\"";
  EXPECT_TRUE(ui_.unusedSteps().empty());

  const ui::Shown question = ui_.shown(ui::Shown::Kind::MessageBox).front();
  EXPECT_NE(question.text.find("4 files this family uses lie outside its folder\nC:\\Family\\\n"), std::string::npos)
      << question.text;
  EXPECT_NE(question.text.find("  D:\\scan.tif\n"), std::string::npos) << question.text;
  EXPECT_NE(question.text.find("C:\\Family\\Gathered\\\n"), std::string::npos) << question.text;

  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\me.jpg"), "me at five");
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\me (2).jpg"), "me at forty");
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\cousins.jpg"), "cousins");
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\scan.tif"), "scanned letter");
  EXPECT_EQ(linkOnDisk(family_.me).first, ".\\Gathered\\me.jpg");
  EXPECT_EQ(linkOnDisk(family_.meAgain).first, ".\\Gathered\\me.jpg") << "one file, one copy";
  EXPECT_EQ(linkOnDisk(family_.me2019).first, ".\\Gathered\\me (2).jpg");
  EXPECT_EQ(linkOnDisk(family_.withSecond), std::make_pair(std::string(".\\Photos\\house.jpg"),
                                                           std::string(".\\Gathered\\cousins.jpg")));
  EXPECT_EQ(linkOnDisk(family_.scan).first, ".\\Gathered\\scan.tif");
  expectOriginalsUnchanged();

  const std::string journal = fileBytes(kJournal);
  EXPECT_NE(journal.find("  now: .\\Gathered\\me (2).jpg\r\n  why: copied in from C:\\Users\\Ann\\Pictures\\2019\\me.jpg\r\n"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Link 4 (its second path)"), std::string::npos) << journal;
  EXPECT_EQ(fileBytes("C:\\Family\\tree (before Corvane).paf"), before_) << "the backup";

  // A second run (the options as they were left) finds every file in the folder, and asks nothing.
  ui_.click("btnOK").press(vcl::IDOK);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(lastMessage().caption, "-");
  EXPECT_TRUE(ui_.unusedSteps().empty());
}

// No and the close box change nothing.
TEST_F(GatheringTest, EveryOtherAnswerLeavesTheDatabaseAndTheFolderAsTheyWere) {
  for (const auto& [name, script] : std::vector<std::pair<const char*, std::function<void(ui::TestBackend&)>>>{
           {"No", [](ui::TestBackend& ui) { ui.press(vcl::IDNO); }},
           {"close box", [](ui::TestBackend& ui) { ui.closeBox(); }},
       }) {
    SCOPED_TRACE(name);
    ui_.click("cbCreateArchive").click("btnOK");
    script(ui_);
    ui_.press(vcl::IDOK);  // "Problem!"
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(lastMessage().caption, "Problem!");
    EXPECT_EQ(form_->run().lastRunEnd().status, texts::kStatusOutside);
    EXPECT_TRUE(ui_.unusedSteps().empty());
    EXPECT_EQ(fileBytes(kDatabase), before_);
    EXPECT_FALSE(std::filesystem::exists(host("C:\\Family\\Gathered")));
    EXPECT_FALSE(std::filesystem::exists(host("C:\\Family\\tree (before Corvane).paf")));
    expectOriginalsUnchanged();
  }
}

// The disk fills at the third copy: the files copied before it are in and their links point at
// them; the third and those after it stay outside, no scratch file is left, the user is told,
// and the run ends in "Problem!" with the journal of what was done.
TEST_F(GatheringTest, DiskFillingDuringTheCopiesLeavesNoLinkOnAnUnfinishedCopy) {
  int copies = 0;
  const std::string backup = "C:\\Family\\tree (before Corvane).paf";
  const platform::WriteFaultHook previous = platform::setCopyFaultHook([&copies](std::int64_t offset, std::size_t size) {
    if (offset == 0) ++copies;
    return copies >= 4 ? std::size_t{0} : size;  // the backup, then two copies reach the disk
  });
  answer(vcl::IDYES);
  ui_.press(vcl::IDOK).press(vcl::IDOK);  // what could not be copied; "Problem!"
  EXPECT_EQ(run(), -1);
  platform::setCopyFaultHook(previous);

  EXPECT_EQ(boxCaptions(), (std::vector<std::string>{texts::kCopyInCaption, "Whoops!", "Problem!"}));
  const std::string told = ui_.shown(ui::Shown::Kind::MessageBox)[1].text;
  EXPECT_NE(told.find("  C:\\Users\\Ann\\Pictures\\cousins.jpg:\n"), std::string::npos) << told;
  EXPECT_NE(told.find("  D:\\scan.tif:\n"), std::string::npos) << told;
  EXPECT_EQ(fileBytes(backup), before_);
  EXPECT_EQ(linkOnDisk(family_.me).first, ".\\Gathered\\me.jpg");
  EXPECT_EQ(linkOnDisk(family_.me2019).first, ".\\Gathered\\me (2).jpg");
  EXPECT_EQ(linkOnDisk(family_.withSecond).second, "C:\\Users\\Ann\\Pictures\\cousins.jpg");
  EXPECT_EQ(linkOnDisk(family_.scan).first, "D:\\scan.tif");
  EXPECT_FALSE(std::filesystem::exists(host("C:\\Family\\Gathered\\cousins.jpg")));
  EXPECT_FALSE(std::filesystem::exists(host("C:\\Family\\Gathered\\scan.tif")));
  std::vector<std::string> gathered;
  for (const auto& entry : std::filesystem::directory_iterator(host("C:\\Family\\Gathered"))) {
    gathered.push_back(entry.path().filename().string());
  }
  std::sort(gathered.begin(), gathered.end());
  EXPECT_EQ(gathered, (std::vector<std::string>{"me (2).jpg", "me.jpg"})) << "no scratch file left";
  EXPECT_NE(fileBytes(kJournal).find("why: copied in from C:\\Users\\Ann\\Pictures\\me.jpg"), std::string::npos);
  expectOriginalsUnchanged();
}

TEST_F(GatheringTest, UndoAfterCopyingPutsTheDatabaseBackAndKeepsTheCopies) {
  answer(vcl::IDYES);
  ui_.press(vcl::IDOK);
  ASSERT_EQ(run(), -1);
  ASSERT_NE(fileBytes(kDatabase), before_);

  ui::TestBackend undo;
  undo.pick(kDatabase).press(vcl::IDOK).press(vcl::IDOK);
  form_->Undo1Click();
  const std::string told = undo.shown(ui::Shown::Kind::MessageBox).back().text;
  EXPECT_EQ(told.rfind(std::string(kDatabase) + "\nis as it was before Corvane's last run.\n\nThe copies", 0), 0u) << told;
  EXPECT_EQ(fileBytes(kDatabase), before_);
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\me.jpg"), "me at five");
  EXPECT_EQ(fileBytes("C:\\Family\\Gathered\\scan.tif"), "scanned letter");
  expectOriginalsUnchanged();
}

}  // namespace
