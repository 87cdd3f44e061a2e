// Message boxes and file dialogs through the test backend: answers, what is recorded, and the
// state a dialog keeps between executions.
#include <gtest/gtest.h>

#include "platform/ui/test/TestBackend.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/TempFolder.h"

namespace {

// One scripted answer to a message box. It holds the box's button flags, how the script answers,
// the button pressed (read only when by is Press), and the value MessageBox must return.
struct BoxCase {
  unsigned buttons;
  // CloseBox and Enter ignore press, so those rows keep it 0.
  enum By { Press, CloseBox, Enter } by;
  int press;
  // When expected is 0, MessageBox must throw UnexpectedPrompt instead of mapping the step onto
  // another button.
  int expected;  // 0: the script does not fit the box
};

TEST(MessageBox, ReturnsTheButtonTheScriptPresses) {
  // No is the default here. A pressed Yes or No still wins over the default, but Enter gives IDNO
  // here and IDYES for plain MB_YESNO.
  constexpr unsigned kYesNoDefaultNo = vcl::MB_YESNO | vcl::MB_DEFBUTTON2;
  const BoxCase cases[] = {
      {vcl::MB_OK, BoxCase::Press, vcl::IDOK, vcl::IDOK},
      {vcl::MB_OKCANCEL, BoxCase::Press, vcl::IDOK, vcl::IDOK},
      {vcl::MB_OKCANCEL, BoxCase::Press, vcl::IDCANCEL, vcl::IDCANCEL},
      {vcl::MB_OKCANCEL, BoxCase::CloseBox, 0, vcl::IDCANCEL},  // closing the box is Cancel
      {vcl::MB_OK, BoxCase::CloseBox, 0, vcl::IDOK},            // ... or OK when there is no Cancel
      {vcl::MB_OK, BoxCase::Press, vcl::IDCANCEL, 0},           // no Cancel button to press
      {vcl::MB_YESNO, BoxCase::Press, vcl::IDYES, vcl::IDYES},
      {vcl::MB_YESNO, BoxCase::Press, vcl::IDNO, vcl::IDNO},
      {kYesNoDefaultNo, BoxCase::Press, vcl::IDYES, vcl::IDYES},
      {kYesNoDefaultNo, BoxCase::Press, vcl::IDNO, vcl::IDNO},
      {vcl::MB_YESNO, BoxCase::CloseBox, 0, vcl::IDNO},          // closing a question is No
      {kYesNoDefaultNo, BoxCase::CloseBox, 0, vcl::IDNO},
      {vcl::MB_YESNO, BoxCase::Press, vcl::IDOK, 0},             // a question has no OK
      {vcl::MB_YESNO, BoxCase::Press, vcl::IDCANCEL, 0},
      {vcl::MB_OKCANCEL, BoxCase::Press, vcl::IDYES, 0},         // ... and OK/Cancel no Yes or No
      {vcl::MB_OK, BoxCase::Press, vcl::IDNO, 0},
      // Enter: the default button.
      {vcl::MB_OK, BoxCase::Enter, 0, vcl::IDOK},
      {vcl::MB_OKCANCEL, BoxCase::Enter, 0, vcl::IDOK},
      {vcl::MB_YESNO, BoxCase::Enter, 0, vcl::IDYES},
      {kYesNoDefaultNo, BoxCase::Enter, 0, vcl::IDNO},
  };
  // Each case gets a fresh backend, so a step left unused in one case cannot answer the next.
  for (const BoxCase& c : cases) {
    ui::TestBackend ui;
    if (c.by == BoxCase::Press) ui.press(c.press);
    if (c.by == BoxCase::CloseBox) ui.closeBox();
    if (c.by == BoxCase::Enter) ui.enter();
    // The label is built before MessageBox runs, while the scripted step is still unused, so a
    // failure names the box and the step.
    const std::string what = "buttons " + std::to_string(c.buttons) + ", step " + ui.unusedSteps().front();
    if (c.expected == 0) {
      EXPECT_THROW(vcl::MessageBox("text", "Guide Me", c.buttons), ui::UnexpectedPrompt) << what;
      continue;
    }
    EXPECT_EQ(vcl::MessageBox("text", "Guide Me", c.buttons), c.expected) << what;
  }
}

// Newlines and leading blanks must reach the record byte for byte. The answer is recorded as the
// button's name, not its ID.
TEST(MessageBox, RecordsExactTextCaptionAndButtons) {
  ui::TestBackend ui;
  ui.press(vcl::IDOK);
  const std::string text = "An error has occurred.\n    (You need to shut down PAF before you run\n      this program.)";
  vcl::MessageBox(text, "Error", vcl::MB_OK);

  ASSERT_EQ(ui.shown().size(), 1u);
  const ui::Shown& box = ui.shown()[0];
  EXPECT_EQ(box.kind, ui::Shown::Kind::MessageBox);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.buttons, vcl::MB_OK);
  EXPECT_EQ(box.answer, "OK");
}

// The script is Enter, press Yes, then Enter. The first box has No as default, so Enter answers
// No. The second is answered Yes by the press. The third has no default flag, so Enter gives Yes.
// describe() escapes the newline as \n, doubles each backslash, and lists the buttons, the default
// and the answer.
TEST(MessageBox, RecordsAQuestionWithItsButtonsItsDefaultAndTheAnswer) {
  ui::TestBackend ui;
  ui.enter().press(vcl::IDYES).enter();
  const std::string text = "3 files lie outside the family folder.\nCopy them into C:\\Family\\Gathered\\?";
  vcl::MessageBox(text, "Copy", vcl::MB_YESNO | vcl::MB_DEFBUTTON2);
  vcl::MessageBox(text, "Copy", vcl::MB_YESNO | vcl::MB_DEFBUTTON2);
  vcl::MessageBox(text, "Copy", vcl::MB_YESNO);

  ASSERT_EQ(ui.shown().size(), 3u);
  EXPECT_EQ(ui.shown()[0].buttons, vcl::MB_YESNO | vcl::MB_DEFBUTTON2);
  EXPECT_EQ(ui.shown()[0].answer, "No");
  EXPECT_EQ(ui.shown()[0].describe(),
            "message box \"Copy\": \"3 files lie outside the family folder.\\nCopy them into "
            "C:\\\\Family\\\\Gathered\\\\?\" [Yes] [No], default No -> No");
  EXPECT_EQ(ui.shown()[1].answer, "Yes");
  EXPECT_EQ(ui.shown()[2].answer, "Yes");
  EXPECT_NE(ui.shown()[2].describe().find("[Yes] [No], default Yes -> Yes"), std::string::npos)
      << ui.shown()[2].describe();
}

// A dialog answer is queued where a message box comes. The exception text must carry both the
// box's description and the next scripted step, so the failing test shows what was shown and what
// was expected.
TEST(MessageBox, UnforeseenBoxFailsWithItsCaptionAndText) {
  ui::TestBackend ui;
  ui.cancel();  // a dialog answer, where a box comes
  try {
    vcl::MessageBox("Some files could not be found.", "Warning", vcl::MB_OK);
    FAIL() << "no exception";
  } catch (const ui::UnexpectedPrompt& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("message box \"Warning\": \"Some files could not be found.\" [OK]"), std::string::npos)
        << message;
    EXPECT_NE(message.find("Next in the script: cancel"), std::string::npos) << message;
  }
}

// With no TestBackend alive, MessageBox throws logic_error.
TEST(MessageBox, WithoutAnyBackendThrows) {
  EXPECT_THROW(vcl::MessageBox("text", "caption", vcl::MB_OK), std::logic_error);
}

// Each case queues an OK press, so any throw comes from the button flags and not from a missing
// step. Raw values and default-button flags that do not fit the button set are refused with
// invalid_argument.
TEST(MessageBox, OtherButtonSetsAreRefused) {
  constexpr unsigned kDefaultButton3 = 0x200;
  const unsigned refused[] = {0x2, 0x3, 0x5, vcl::MB_DEFBUTTON2, vcl::MB_OKCANCEL | vcl::MB_DEFBUTTON2,
                              vcl::MB_YESNO | kDefaultButton3};
  for (unsigned buttons : refused) {
    ui::TestBackend ui;
    ui.press(vcl::IDOK);
    EXPECT_THROW(vcl::MessageBox("text", "caption", buttons), std::invalid_argument) << buttons;
  }
}

// One dialog object keeps its filter, file name and other settings across execute calls. A cancel
// leaves fileName as it was: empty at first, the last pick later. A pick sets fileName and a
// filter index that counts from 1.
TEST(FileDialog, KeepsFilterAndFileNameBetweenExecutionsAndChangesOnlyOnConfirm) {
  // Real files are written because the open dialog has ofFileMustExist set.
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  prefix.writeFile("C:\\Family\\tree.paf", "x");
  prefix.writeFile("C:\\Family\\a.jpg", "x");

  ui::TestBackend ui;
  vcl::TOpenDialog dialog(nullptr, "OpenDialog1");
  dialog.setFilter("PAF Files|*.paf|GEDCOM|*.ged");
  dialog.setDefaultExt(".paf");
  dialog.setTitle("PAF File Open");
  dialog.setOptions(vcl::ofHideReadOnly | vcl::ofFileMustExist | vcl::ofEnableSizing);
  dialog.setInitialDir("C:\\Family\\");

  ui.cancel();
  EXPECT_FALSE(dialog.execute());
  EXPECT_EQ(dialog.fileName(), "");

  ui.pick("C:\\Family\\tree.paf");
  EXPECT_TRUE(dialog.execute());
  EXPECT_EQ(dialog.fileName(), "C:\\Family\\tree.paf");
  EXPECT_EQ(dialog.filterIndex(), 1);

  // The guided search sets another filter and a pattern as file name, then shows it in a loop.
  dialog.setFilter("MultiMedia Files|*.jpg;*.tif");
  dialog.setFileName("*.jpg;*.tif");
  // Two steps are queued: the first execute takes the pick, the second takes the cancel.
  ui.pick("C:\\Family\\a.jpg").cancel();
  EXPECT_TRUE(dialog.execute());
  EXPECT_FALSE(dialog.execute());
  EXPECT_EQ(dialog.fileName(), "C:\\Family\\a.jpg") << "a cancel keeps the last file";
  EXPECT_EQ(dialog.filter(), "MultiMedia Files|*.jpg;*.tif");

  const std::vector<ui::Shown> shown = ui.shown(ui::Shown::Kind::OpenDialog);
  // Four executions are recorded. The third starts from the pattern set as file name, and the
  // fourth from the previous pick.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].caption, "PAF File Open");
  EXPECT_EQ(shown[0].initialDir, "C:\\Family\\");
  EXPECT_EQ(shown[2].filter, "MultiMedia Files|*.jpg;*.tif");
  EXPECT_EQ(shown[2].fileName, "*.jpg;*.tif");
  EXPECT_EQ(shown[3].fileName, "C:\\Family\\a.jpg");
  EXPECT_EQ(shown[3].answer, "Cancel");
}

// The second argument of pick is the filter the script chooses. GEDCOM is the second pair, so
// filterIndex is 2.
TEST(FileDialog, SecondFilterPickedIsKeptAsFilterIndex) {
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  prefix.writeFile("C:\\Family\\tree.ged", "0 HEAD");
  ui::TestBackend ui;
  vcl::TOpenDialog dialog(nullptr, "OpenDialog1");
  dialog.setFilter("PAF Files|*.paf|GEDCOM|*.ged");
  ui.pick("C:\\Family\\tree.ged", 2);
  ASSERT_TRUE(dialog.execute());
  EXPECT_EQ(dialog.filterIndex(), 2);
}

// Only the drive is made here, so neither picked path exists. With ofFileMustExist the open dialog
// treats the pick as an unexpected prompt, while the save dialog with the same flag accepts its
// path.
TEST(FileDialog, OpenDialogForExistingFilesRefusesAMissingOneButSaveDialogTakesIt) {
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  ui::TestBackend ui;
  vcl::TOpenDialog open(nullptr, "OpenDialog1");
  open.setOptions(vcl::ofFileMustExist);
  vcl::TSaveDialog save(nullptr, "SaveDialog1");
  save.setOptions(vcl::ofFileMustExist | vcl::ofOverwritePrompt);

  ui.pick("C:\\nowhere.paf");
  EXPECT_THROW(open.execute(), ui::UnexpectedPrompt);

  ui.pick("C:\\Family\\tree_listing.txt");
  EXPECT_TRUE(save.execute());
  EXPECT_EQ(save.fileName(), "C:\\Family\\tree_listing.txt");
  EXPECT_EQ(ui.shown().back().kind, ui::Shown::Kind::SaveDialog);
}

}  // namespace
