// The disk search as the run shows it: the progress line in Label3, the warning when files are
// still missing, and the box that names a folder it cannot list.
#include "app/PackerTexts.h"
#include "tests/app/RunTestSupport.h"
#include "tests/support/LinksOnDisk.h"

namespace {

const std::string kBlanks(24, ' ');

class DiskSearchTest : public RunTest {};

TEST_F(DiskSearchTest, FilesStillMissingAreAWarningAndTheRunGoesOn) {
  addFile("C:\\Family\\Photos\\me.jpg");
  installFamily(familyLinking({"Photos\\me.jpg", "Photos\\gone.jpg"}));
  ui_.click("cbCreateArchive").click("cbBruteForce").click("btnOK");
  ui_.press(vcl::IDOK).press(vcl::IDOK);  // the warning; done

  EXPECT_EQ(run(), -1);

  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Some files could not be found.");
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(boxes[0].buttons, vcl::MB_OK);
  EXPECT_EQ(boxes[1].text, "Done!");
  bool progressShown = false;
  for (const ui::Shown& shown : ui_.shown(ui::Shown::Kind::Repaint)) {
    if (shown.name == "Label3" && shown.text == "C:\\Family\\Photos\\me.jpg" + kBlanks) progressShown = true;
  }
  EXPECT_TRUE(progressShown) << "the first entry the search examined";
  EXPECT_EQ(form_->Label3->caption(), " ");
  EXPECT_TRUE(ui_.unusedSteps().empty());
}

// The box names the folder; the search goes on with the drives after it, and the run to its end.
TEST_F(DiskSearchTest, FolderThatCannotBeListedIsNamedAndTheRunGoesOn) {
  addFile("C:\\Family\\Photos\\found.jpg");
  addFile("D:\\me.jpg");
  installFamily(familyLinking({"Photos\\found.jpg", "Lost\\me.jpg", "Lost\\nowhere.jpg"}));
  ui_.click("cbCreateArchive").click("cbBruteForce").click("cbOtherDrives").type("ebOtherDrives", "XD").click("btnOK");
  // opendir failed; not all found; No to copying D:\me.jpg in; the end
  ui_.press(vcl::IDOK).press(vcl::IDOK).press(vcl::IDNO).press(vcl::IDOK);

  EXPECT_EQ(run(), -1);

  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "opendir failed");
  EXPECT_EQ(boxes[0].caption, "X:\\");
  EXPECT_EQ(boxes[0].buttons, vcl::MB_OK);
  EXPECT_EQ(boxes[1].text, "Some files could not be found.");
  EXPECT_EQ(boxes[2].caption, texts::kCopyInCaption);
  EXPECT_EQ(boxes[3].caption, "Problem!");  // D:\me.jpg lies outside the family folder
  EXPECT_EQ(corvane::testing::linkPathOnDisk(databaseWidePath(), 2), "D:\\me.jpg") << "D: read after X:";
  EXPECT_EQ(pathsOf(form_->run().missingList), (std::vector<std::string>{"Lost\\nowhere.jpg"}));
  EXPECT_TRUE(ui_.unusedSteps().empty());
}

}  // namespace
