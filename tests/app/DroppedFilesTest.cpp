// Files dropped on the main window: a database starts a run on it, as File > Open does.
#include "tests/app/RunTestSupport.h"

namespace {

class DroppedFilesTest : public RunTest {
 protected:
  // Drops the files; the run's status when it ended the process, -1 when it returned.
  // The status a run the drop started ended with where the program used to end, -1 otherwise.
  int drop(const std::vector<std::string>& paths) {
    form_->run().forgetLastRunEnd();
    try {
      form_->dropFiles(paths);
    } catch (const ProcessEnded& ended) {
      ADD_FAILURE() << "the run ended the process";
      return ended.status;
    }
    return form_->run().lastRunEnd().kind == RunOutcome::Kind::kEndProgram ? form_->run().lastRunEnd().exitStatus : -1;
  }
};

TEST_F(DroppedFilesTest, TheFirstDatabaseDroppedStartsARun) {
  PafBuilder b;
  b.addIndividual();
  installFamily(b.build());
  form_->run().databasePath.clear();
  EXPECT_EQ(drop({"C:\\Family\\notes.txt", "C:\\Family\\paf"}), -1);
  EXPECT_TRUE(ui_.shown(ui::Shown::Kind::ModalForm).empty()) << "no database among them: nothing starts";
  EXPECT_EQ(form_->run().databasePath, "");

  ui_.click("btnCancel");  // the options dialog of the run: cancelled, which ends the process
  EXPECT_EQ(drop({"C:\\Family\\notes.txt", "C:\\Family\\TREE.PAF", "C:\\Family\\other.paf"}), 0);
  EXPECT_EQ(form_->run().databasePath, "C:\\Family\\TREE.PAF") << "the extension in any letter case";
  EXPECT_EQ(ui_.shown(ui::Shown::Kind::ModalForm).size(), 1u);
}

// A GEDCOM file is a family file too: dropped, it starts a run and lists its photos.
TEST_F(DroppedFilesTest, DroppedGedcomFileStartsARunOnIt) {
  addFile("C:\\Family\\photos\\house.jpg");
  addFile("C:\\Family\\tree.ged",
          "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Marlow/\n1 OBJE\n"
          "2 FILE photos\\house.jpg\n0 TRLR\n");
  ui_.click("cbCreateArchive").click("btnOK").press(vcl::IDOK);  // "Done!"
  EXPECT_EQ(drop({"C:\\Family\\notes.txt", "C:\\Family\\Tree.GED"}), -1);
  EXPECT_EQ(form_->run().databasePath, "C:\\Family\\Tree.GED");
  EXPECT_EQ(lastMessage().text, "Done!");
  EXPECT_EQ(form_->Memo1->text().rfind("photos\\house.jpg", 0), 0u) << form_->Memo1->text();
}

}  // namespace
