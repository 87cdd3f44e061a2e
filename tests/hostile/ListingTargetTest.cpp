// The listing file named like a file Corvane keeps safe: the database (in any spelling, or a
// hard link to it), its backup or the journal of an earlier run. Each is judged as a file, is
// never written over, and the run says so, naming the file, and goes on without the listing.
#include <filesystem>

#include "app/PackerTexts.h"
#include "tests/hostile/HostileFamily.h"

namespace {

constexpr char kDatabase[] = "C:\\Family\\tree.paf";
constexpr char kBackup[] = "C:\\Family\\tree (before Corvane).paf";
constexpr char kJournal[] = "C:\\Family\\tree (changed by Corvane).txt";
constexpr char kHardLink[] = "C:\\Family\\listing.txt";

struct ListingTarget {
  const char* name;
  const char* listing;  // the path the user gives the listing
  bool browse;          // picked with Browse, else typed
  const char* kept;     // the file it is
  const char* what;     // how the message names that file
};
const ListingTarget kListingTargets[] = {
    {"DatabaseAsItIs", kDatabase, false, kDatabase, texts::kKeptDatabase},
    {"DatabaseInOtherCase", "c:\\family\\TREE.PAF", false, kDatabase, texts::kKeptDatabase},
    {"DatabaseThroughDot", "C:\\Family\\.\\tree.paf", false, kDatabase, texts::kKeptDatabase},
    {"DatabaseThroughAFolderAndBack", "C:\\Family\\Photos\\..\\tree.paf", false, kDatabase, texts::kKeptDatabase},
    {"DatabasePickedWithBrowse", kDatabase, true, kDatabase, texts::kKeptDatabase},
    {"HardLinkToTheDatabase", kHardLink, false, kDatabase, texts::kKeptDatabase},
    {"Backup", kBackup, false, kBackup, texts::kKeptBackup},
    {"BackupInOtherCase", "C:\\FAMILY\\Tree (Before Corvane).PAF", true, kBackup, texts::kKeptBackup},
    {"Journal", kJournal, false, kJournal, texts::kKeptJournal},
};

class ListingTargetTest : public hostile::HostileRunTest {};

TEST_F(ListingTargetTest, FileCorvaneKeepsSafeIsNeverTheListing) {
  const hostile::Family family = hostile::buildFamily();
  for (const ListingTarget& target : kListingTargets) {
    SCOPED_TRACE(target.name);
    // An earlier run's backup and journal; the links of this run need no change.
    installFamily(family.image);
    addFoundFiles();
    prefix_.writeFile(kBackup, "the family as it was");
    prefix_.writeFile(kJournal, "what Corvane changed");
    std::filesystem::remove(prefix_.host(kHardLink));
    std::filesystem::create_hard_link(prefix_.host(kDatabase), prefix_.host(kHardLink));
    const std::string kept = fileBytes(target.kept);

    ui::TestBackend ui;
    ui.click("cbToFile");
    if (target.browse) {
      ui.click("btnBrowseListing").pick(target.listing);
    } else {
      ui.type("ebListingFilePath", target.listing);
    }
    ui.click("btnOK").press(vcl::IDOK).press(vcl::IDOK);
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(ui.unusedSteps().empty());

    EXPECT_TRUE(fileBytes(target.kept) == kept) << "the listing was written over " << target.kept;
    const std::vector<ui::Shown> boxes = ui.shown(ui::Shown::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Whoops!");
    EXPECT_EQ(boxes[0].text, std::string(texts::kListingRefusedStart) + target.listing + "\nis " + target.what + ",\n" +
                                 target.kept + texts::kListingRefusedEnd);
    EXPECT_EQ(boxes[1].text, "Done!");
    options_->cbToFile->setChecked(false);  // the option stays on from one run to the next
    if (HasFailure()) return;
  }
}

// A name no file holds yet, and another file: the listing is written as before.
TEST_F(ListingTargetTest, OtherFilesStillTakeTheListing) {
  const hostile::Family family = hostile::buildFamily();
  installFamily(family.image);
  addFoundFiles();
  prefix_.writeFile("C:\\Family\\old listing.txt", "last year's listing");
  for (const char* listing : {"C:\\Family\\old listing.txt", "C:\\Family\\new listing.txt"}) {
    SCOPED_TRACE(listing);
    ui::TestBackend ui;
    ui.click("cbToFile").type("ebListingFilePath", listing).click("btnOK").press(vcl::IDOK);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(ui.shown(ui::Shown::Kind::MessageBox).back().text, "Done!");
    EXPECT_EQ(fileBytes(listing).rfind("Found Files ===", 0), 0u) << fileBytes(listing);
    // The option stays on from one run to the next.
    options_->cbToFile->setChecked(false);
  }
}

}  // namespace
