// Start-up and the main window's commands: recent files from PAF's registry key, File > Open,
// the help texts and resizing.
#include "app/PackerTexts.h"
#include "tests/app/RecentFiles.h"
#include "tests/app/RunTestSupport.h"

namespace {

// Adds a writer for PAF's recent-file list to the run fixture; each test writes the list before
// startUp(), which is where the form reads it.
class MainWindowTest : public RunTest {
 protected:
  // PAF's recent-file list; an empty path leaves the value out.
  void writeRecentFiles(const std::vector<std::string>& files) { recentFiles_.write(files); }

  // The window as start-up leaves it: recent files read, shown, menu built for display.
  void startUp() {
    // afterConstruction runs before show(), so the recent-file items already have their state when
    // the window appears.
    form_->afterConstruction();
    form_->show();
  }

  // Built from prefix_, which belongs to the base RunTest and so is always constructed before this
  // member.
  corvane::testing::RecentFiles recentFiles_{prefix_};
};

TEST_F(MainWindowTest, WithoutRecentFilesTheFileMenuHasOpenAndExit) {
  startUp();
  for (vcl::TMenuItem* item : {form_->mru1, form_->mru2, form_->mru3, form_->mru4}) {
    EXPECT_FALSE(item->visible());
    EXPECT_FALSE(item->enabled());
  }
  EXPECT_EQ(form_->Open1->caption(), "&Open");
  EXPECT_EQ(form_->Exit1->caption(), "E&xit");
  // rfind with position 0 can only match at index 0, so comparing the result to 0 checks that the
  // memo begins with the introduction; the text after it is not checked.
  EXPECT_EQ(form_->Memo1->text().rfind(
                "This program is intended to help package up all the\nmultimedia files referenced in a .PAF file "
                "(along with\nthe .PAF file) so that it can all be shared together.\n\n",
                0),
            0u);
}

TEST_F(MainWindowTest, VanishedRecentFileLeavesItsItemHiddenAndTheOthersInPlace) {
  addFile("C:\\Family\\tree.paf");
  addFile("C:\\Family\\other.paf");
  // gone.paf is never added, and the third value is left out because its path is empty. The items
  // keep their places: mru1 and mru3 are hidden while mru2 and mru4 show, and nothing moves up.
  writeRecentFiles({"C:\\Family\\gone.paf", "C:\\Family\\tree.paf", "", "C:\\Family\\other.paf"});
  startUp();
  EXPECT_FALSE(form_->mru1->visible());
  EXPECT_TRUE(form_->mru2->visible());
  EXPECT_FALSE(form_->mru3->visible());
  EXPECT_TRUE(form_->mru4->visible());
  // The menu gave the path an accelerator before its drive letter.
  EXPECT_EQ(form_->mru2->caption(), "&C:\\Family\\tree.paf");
}

TEST_F(MainWindowTest, RecentFileItemRunsTheExactPathFromTheRegistry) {
  PafBuilder b;
  b.addIndividual();
  installFamily(b.build());
  writeRecentFiles({"C:\\Family\\tree.paf"});
  startUp();
  // Scripted answers for the run: OK in the options dialog, then IDOK twice for the messages that
  // follow.
  ui_.click("btnOK").press(vcl::IDOK).press(vcl::IDOK);
  // The run may end by throwing ProcessEnded; catching it lets the checks below still read the
  // form's recorded run.
  try {
    form_->mru1Click();
  } catch (const ProcessEnded&) {
  }
  EXPECT_EQ(form_->run().databasePath, "C:\\Family\\tree.paf");
  // After the click the caption is the bare path, without the accelerator that start-up put before
  // the drive letter.
  EXPECT_EQ(form_->mru1->caption(), "C:\\Family\\tree.paf");
}

// An "&" in a recent file's path is part of the path: the menu shows it, picking the item
// opens that very file, and File > Open starts in its folder.
TEST_F(MainWindowTest, RecentFileWithAnAmpersandIsShownAndOpenedAsItIs) {
  PafBuilder b;
  b.addIndividual();
  // The database is written straight to the host file behind this ampersand path, so the run can
  // only find it by opening exactly that path.
  b.build().writeTo(prefix_.host("C:\\A & B\\tree.paf"));
  writeRecentFiles({"C:\\A & B\\tree.paf"});
  startUp();
  // "&&" is how a menu caption holds one "&"; the menu's accelerator goes before the drive.
  EXPECT_EQ(form_->mru1->caption(), "&C:\\A && B\\tree.paf");

  // The cancel is queued before Open1Click, so the open dialog is dismissed and only the folder it
  // opened in is checked.
  ui_.cancel();
  form_->Open1Click();
  const std::vector<ui::Shown> dialogs = ui_.shown(ui::Shown::Kind::OpenDialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].initialDir, "C:\\A & B\\");

  // Answers for the run: OK in the options dialog, then IDOK for the final message.
  ui_.click("btnOK").press(vcl::IDOK);
  int status = -1;
  try {
    form_->mru1Click();
    // status is set only when the run ended with kEndProgram; otherwise it stays -1 and the check
    // for 0 below fails.
    if (form_->run().lastRunEnd().kind == RunOutcome::Kind::kEndProgram) status = form_->run().exitStatus();
  } catch (const ProcessEnded& ended) {
    // An ended process counts as a failure here, but its status is kept so the status check below
    // still reports it.
    ADD_FAILURE() << "the run ended the process";
    status = ended.status;
  }
  EXPECT_EQ(form_->run().databasePath, "C:\\A & B\\tree.paf");
  EXPECT_EQ(lastMessage().caption, "All Done") << lastMessage().text;
  EXPECT_EQ(status, 0);
  // The caption keeps the path's "&" for the next time the menu is shown.
  EXPECT_EQ(form_->mru1->caption(), "C:\\A && B\\tree.paf");
}

TEST_F(MainWindowTest, OpenStartsInTheFolderOfTheFirstRecentFile) {
  addFile("C:\\Family\\smith.paf");
  writeRecentFiles({"C:\\Family\\smith.paf"});
  startUp();
  ui_.cancel();
  form_->Open1Click();
  const std::vector<ui::Shown> dialogs = ui_.shown(ui::Shown::Kind::OpenDialog);
  ASSERT_EQ(dialogs.size(), 1u);
  // The folder is taken from the first recent file and keeps its trailing backslash.
  EXPECT_EQ(dialogs[0].initialDir, "C:\\Family\\");
  EXPECT_EQ(dialogs[0].caption, "PAF File Open");
  EXPECT_EQ(dialogs[0].filter, "PAF Files|*.paf|GEDCOM|*.ged");
  EXPECT_EQ(dialogs[0].defaultExt, ".paf");
}

TEST_F(MainWindowTest, CancelledOpenStartsNoRunAndLeavesTheMemo) {
  startUp();
  const std::string before = form_->Memo1->text();
  ui_.cancel();
  form_->Open1Click();
  EXPECT_EQ(form_->Memo1->text(), before);
  // With the dialog cancelled, no database is opened, so the run holds no family.
  EXPECT_EQ(form_->run().family, nullptr);
}

TEST_F(MainWindowTest, SelfExtractingHelpEmptiesTheMemoFirst) {
  startUp();
  ui_.press(vcl::IDOK);
  // The IDOK queued above dismisses this help message.
  form_->WhatisSelfextracting1Click();
  EXPECT_EQ(form_->Memo1->text(), "");
  EXPECT_EQ(lastMessage().caption, "");
  EXPECT_EQ(lastMessage().text,
            "This program will produce either:\n1) a zip archive that includes the PAF file\n  and all the multimedia "
            "files referenced \n  therein.\nor\n2) a self extracting archive containing the \n  same information as "
            "the zip file.\n\nA self extracting archive is basically a zip\narchive strapped on the back of an unzip "
            "\nprogram.\n\nIf the person recieving the data doesn't have\nan appropriate unzip tool and an "
            "understanding \nof how to use it they might end up treating a\nzip archive as if it were just a PAF "
            "backup.\nThat would not unpack the multimedia files.\nIf you send a self extracting archive\nthere will "
            "be no ambiguity about which program\nshould handle the unpacking.  All the files \nwill be unpacked.");
}

TEST_F(MainWindowTest, AboutNamesTheArchiverItsVolunteers) {
  startUp();
  ui_.press(vcl::IDOK);
  form_->About1Click();
  EXPECT_EQ(lastMessage().caption, "About Corvane");
  const std::string text = lastMessage().text;
  EXPECT_EQ(text.rfind("Corvane is a program to help PAF5 users\nshare there data along with any multimedia \n"
                       "elements they may have referenced in their database.\n\n",
                       0),
            0u);
  EXPECT_NE(text.find("The software that does the actual compression and \ndecompression is generously provided by "
                      "volunteers at \n"),
            std::string::npos);
}

TEST_F(MainWindowTest, FormLayoutAndResize) {
  EXPECT_EQ(form_->caption().rfind("Corvane   v1.8.3", 0), 0u);
  EXPECT_EQ(form_->left(), 192);
  EXPECT_EQ(form_->top(), 114);
  EXPECT_EQ(form_->Memo1->width(), 449);
  EXPECT_EQ(form_->Label2->caption(), std::string(11, ' '));
  EXPECT_EQ(form_->Label3->caption(), std::string(13, ' '));
  form_->setBounds({192, 114, 600, 500});
  // Bounds are {left, top, width, height}. At 600 by 500 the memo is 580 by 410, so it keeps a
  // margin of 20 across and 90 down.
  EXPECT_EQ(form_->Memo1->width(), 580);
  EXPECT_EQ(form_->Memo1->height(), 410);
}

}  // namespace
