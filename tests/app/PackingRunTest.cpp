// The packing run from the options dialog to its end, with every message it shows.
#include <functional>
#include <string>
#include <vector>

#include "app/PackerTexts.h"
#include "platform/File.h"
#include "platform/Installed.h"
#include "tests/app/RunTestSupport.h"

namespace {

constexpr char kDatabaseError[] =
    "An error has occurred.\nIt could be one of several things:\n\n1- You have this same datafile still open in PAF.\n"
    "    (You need to shut down PAF before you run\n      this program.)\n2- This is an empty data file - no "
    "individuals added yet.\n           or\n3- Your file is corrupted.  Try PAFs Error Check/Correction";

class PackingRunTest : public RunTest {
 protected:
  // Options: no archive, no rescue, then OK.
  void plainOptions() { ui_.click("cbCreateArchive").click("cbSearchAndRescue").click("btnOK"); }
};

TEST_F(PackingRunTest, NoMediaSaysNothingToDoAndEndsWithStatusZero) {
  installFamily(familyLinking({}));
  ui_.click("cbToFile").click("btnOK").press(vcl::IDOK);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(form_->Memo1->text(), " -- none found -- \n");
  EXPECT_EQ(lastMessage().caption, "All Done");
  EXPECT_EQ(lastMessage().text, "There were no multi-media files found.\nThere is nothing more for this program to do.");
  EXPECT_EQ(lastMessage().buttons, vcl::MB_OK);
  EXPECT_FALSE(platform::fileExists("C:\\Family\\tree_listing.txt"));
}

TEST_F(PackingRunTest, OnlyFoundFilesEndWithDone) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg", "C:\\Family\\Photos\\me.jpg"}));
  plainOptions();
  ui_.press(vcl::IDOK);
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(form_->Memo1->text(), "Photos\\me.jpg\n.\\Photos\\me.jpg\n");
  EXPECT_EQ(lastMessage().caption, "-");
  EXPECT_EQ(lastMessage().text, "Done!");
  EXPECT_TRUE(form_->run().settings.normalizePaths);
  EXPECT_TRUE(ui_.unusedSteps().empty());
}

TEST_F(PackingRunTest, OnlyMissingFilesStartWithAnEmptyLine) {
  installFamily(familyLinking({"Photos\\gone.jpg"}));
  plainOptions();
  ui_.press(vcl::IDOK);
  run();
  EXPECT_EQ(form_->Memo1->text(),
            "\nThe following multimedia files were\nnot found.\n\nPhotos\\gone.jpg\n referenced from Rin 1;\n");
  EXPECT_EQ(lastMessage().text, "Done!");
}

TEST_F(PackingRunTest, OutsideFileIsAProblemNamingTheFolderTwice) {
  addFile("D:\\Pics\\a.jpg");
  installFamily(familyLinking({"D:\\Pics\\a.jpg"}));
  ui_.click("btnOK").press(vcl::IDNO).press(vcl::IDOK);  // archive on: the outside file still blocks it
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(lastMessage().caption, "Problem!");
  const std::string text = lastMessage().text;
  EXPECT_EQ(text.rfind(
                "There is at least one multi-media file referenced\nin this database which isn't in C:\\Family\\\n"
                "or a folder that is subordinate to C:\\Family\\\n\nArranging to have things unpack correctly\n"
                "is too difficult for most users.  So we won't\npack these kinds of situations.  Move or Copy\n"
                "The problem files to a subordinate location \nthen try packing them again.\n\n"
                "The next version of Corvane will help\nyou move them.\n",
                0),
            0u);
  EXPECT_FALSE(form_->Timer1->enabled());

  // The last lines send the user to a section of the README that exists, by its heading.
  const std::string::size_type open = text.find("see \"");
  ASSERT_NE(open, std::string::npos) << text;
  const std::string::size_type close = text.find('"', open + 5);
  ASSERT_NE(close, std::string::npos) << text;
  const std::string heading = text.substr(open + 5, close - open - 5);
  // The README by the name it has where Corvane is installed (README.txt on Windows).
  EXPECT_NE(text.find(std::string("in ") + platform::kInstalledReadme, close), std::string::npos) << text;
  const std::string readme = corvane::testing::readBytes(CORVANE_README);
  EXPECT_NE(readme.find("\n## " + heading + "\n"), std::string::npos) << "README.md has no section \"" << heading << '"';
}

TEST_F(PackingRunTest, ListingFileHasBothBlocksInTextMode) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg", "Photos\\a.jpg", "Photos\\b.jpg"}));
  ui_.click("cbToFile").click("btnOK").press(vcl::IDOK);
  run();
  EXPECT_EQ(fileBytes("C:\\Family\\tree_listing.txt"),
            "Found Files ======================\r\nPhotos\\me.jpg\r\n"
            "Missing Files =====================\r\nPhotos\\a.jpg\r\nPhotos\\b.jpg\r\n\r\n");
}

TEST_F(PackingRunTest, UnwritableListingPathIsReportedAndTheRunGoesOn) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg"}));
  ui_.click("cbToFile").type("ebListingFilePath", "C:\\Absent\\listing.txt").click("btnOK");
  ui_.press(vcl::IDOK).press(vcl::IDOK);
  run();
  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Whoops!");
  EXPECT_EQ(boxes[0].text, "The listing file could not be written:\nC:\\Absent\\listing.txt");
  EXPECT_EQ(boxes[1].text, "Done!");
}

// Every end of a run, also those where the program used to end, leaves the window open and
// idle: the menus on, the run's listing in the memo, and the status line saying how it ended.
// The exit status is the one the program ends with when it is closed then.
struct RunEndCase {
  const char* name;
  std::vector<std::string> links;
  std::vector<std::string> files;
  std::function<void(ui::TestBackend&)> answers;
  int status;  // as run() gives it: -1 where the program never ended
  const char* statusLine;
  const char* memo;  // nullptr: the memo as it was before the run
};

class RunEndTest : public PackingRunTest, public ::testing::WithParamInterface<RunEndCase> {};

TEST_P(RunEndTest, LeavesTheWindowIdleWithItsListingAndStatus) {
  const RunEndCase& c = GetParam();
  for (const std::string& file : c.files) addFile(file);
  installFamily(familyLinking(c.links));
  form_->show();
  c.answers(ui_);
  const std::string memoBefore = form_->Memo1->text();
  EXPECT_EQ(run(), c.status);
  EXPECT_TRUE(ui_.unusedSteps().empty());
  EXPECT_TRUE(form_->visible());
  EXPECT_TRUE(form_->File1->enabled());
  EXPECT_TRUE(form_->Help1->enabled());
  EXPECT_FALSE(form_->Timer1->enabled());
  EXPECT_EQ(form_->Label2->caption(), c.statusLine);
  EXPECT_EQ(form_->Memo1->text(), c.memo != nullptr ? c.memo : memoBefore);

  // The idle window starts the next run as File > Open would.
  ui_.click("btnCancel");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(form_->Label2->caption(), texts::kStatusOptionsCancelled);
}

const RunEndCase kRunEnds[] = {
    {"OptionsCancelled", {"Photos\\me.jpg"}, {"C:\\Family\\Photos\\me.jpg"},
     [](ui::TestBackend& ui) { ui.click("btnCancel"); }, 0, texts::kStatusOptionsCancelled, nullptr},
    {"NothingToDo", {}, {}, [](ui::TestBackend& ui) { ui.click("btnOK").press(vcl::IDOK); }, 0,
     texts::kStatusNothingToDo, " -- none found -- \n"},
    {"GuideMeCancelled", {"Photos\\gone.jpg"}, {},
     [](ui::TestBackend& ui) { ui.click("cbCreateArchive").click("btnOK").press(vcl::IDCANCEL); }, 0,
     texts::kStatusGuideMeCancelled,
     "\nThe following multimedia files were\nnot found.\n\nPhotos\\gone.jpg\n referenced from Rin 1;\n"},
    {"Done", {"Photos\\me.jpg"}, {"C:\\Family\\Photos\\me.jpg"},
     [](ui::TestBackend& ui) { ui.click("cbCreateArchive").click("cbSearchAndRescue").click("btnOK").press(vcl::IDOK); },
     -1, texts::kStatusDone, "Photos\\me.jpg\n"},
    {"Problem", {"D:\\Pics\\a.jpg"}, {"D:\\Pics\\a.jpg"},
     [](ui::TestBackend& ui) { ui.click("btnOK").press(vcl::IDNO).press(vcl::IDOK); }, -1, texts::kStatusOutside,
     "D:\\Pics\\a.jpg\n"},
};

INSTANTIATE_TEST_SUITE_P(Ends, RunEndTest, ::testing::ValuesIn(kRunEnds),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

struct DatabaseErrorCase {
  const char* name;
  const char* path;
  const char* status;  // the status line: the file and why it could not be read
};

class DatabaseErrorTest : public PackingRunTest, public ::testing::WithParamInterface<DatabaseErrorCase> {};

// The window used to close here; it stays, idle, and says why; the program's status is 0.
TEST_P(DatabaseErrorTest, ShowsTheErrorAndLeavesTheWindowIdle) {
  installFamily(familyLinking({}));
  addFile("C:\\Family\\tree.ged", "Name,Born\nAnn,1950\n");  // a .ged that is no GEDCOM
  PafBuilder empty;  // no individual at all
  empty.build().writeTo(prefix_.host("C:\\Family\\empty.paf"));
  form_->show();
  ui_.click("btnOK").press(vcl::IDOK);
  EXPECT_EQ(run(GetParam().path), 0);
  EXPECT_EQ(lastMessage().caption, "Error");
  EXPECT_EQ(lastMessage().text, kDatabaseError);
  EXPECT_TRUE(form_->visible());
  EXPECT_EQ(form_->Label2->caption(), GetParam().status);
  EXPECT_TRUE(form_->File1->enabled());
}

const DatabaseErrorCase kDatabaseErrors[] = {
    {"Absent", "C:\\Family\\nothere.paf",
     "Stopped: Corvane could not read C:\\Family\\nothere.paf: it could not be opened (not there, no access, or open "
     "in another program)."},
    {"NoGedcom", "C:\\Family\\tree.ged",
     "Stopped: Corvane could not read C:\\Family\\tree.ged: it is no GEDCOM file."},
    {"NoIndividuals", "C:\\Family\\empty.paf",
     "Stopped: Corvane could not read C:\\Family\\empty.paf: it has no individuals yet."},
};

INSTANTIATE_TEST_SUITE_P(Files, DatabaseErrorTest, ::testing::ValuesIn(kDatabaseErrors),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

TEST_F(PackingRunTest, DatabaseHeldByAnotherWriterGivesTheError) {
  installFamily(familyLinking({}));
  CPAFDatabase holder;
  ASSERT_EQ(holder.Open(u"C:\\Family\\tree.paf", false), 1);
  ui_.click("btnOK").press(vcl::IDOK);
  run();
  EXPECT_EQ(lastMessage().text, kDatabaseError);
}

// The previous run's database must not keep the file from the next run.
TEST_F(PackingRunTest, SecondRunOnTheSameFileWorks) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg"}));
  plainOptions();
  ui_.press(vcl::IDOK);
  run();
  ui_.click("btnOK").press(vcl::IDOK);
  run();
  EXPECT_EQ(lastMessage().text, "Done!");
}

TEST_F(PackingRunTest, OptionsCancelEndsWithStatusZeroBeforeOpening) {
  installFamily(familyLinking({}));
  ui_.click("btnCancel");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(form_->run().family, nullptr);
}

TEST_F(PackingRunTest, ClosingTheOptionsWithTheCloseBoxRunsWithTheSettingsAsTheyWere) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg"}));
  ui_.closeBox().press(vcl::IDOK);
  run();
  EXPECT_EQ(lastMessage().text, "Done!");  // createArchive is still false before any OK
}

TEST_F(PackingRunTest, LongDatabasePathIsOpenedWhole) {
  const std::string folder = "C:\\Family\\" + std::string(100, 'd') + "\\";
  addFile(folder + "Photos\\me.jpg");
  familyLinking({"Photos\\me.jpg"}).writeTo(prefix_.host(folder + "tree.paf"));
  plainOptions();
  ui_.press(vcl::IDOK);
  run(folder + "tree.paf");
  EXPECT_EQ(lastMessage().text, "Done!");
  EXPECT_EQ(form_->run().databaseFolder, folder);
}

}  // namespace
