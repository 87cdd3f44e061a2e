// The guided search's file dialog: titled with the missing file it asks for, opening where the
// database expected that file, and File > Open under its own title again afterwards.
#include "app/PackerTexts.h"
#include "tests/app/RunTestSupport.h"

namespace {

class GuidedSearchTest : public RunTest {};

TEST_F(GuidedSearchTest, DialogAsksForEachMissingFileWhereItWasExpected) {
  addFile("C:\\Family\\Photos\\me.jpg");
  addFile("C:\\Family\\Moved\\gone.jpg");
  PafBuilder b;
  b.addIndividual();
  for (const char* path : {"Photos\\me.jpg", "Photos\\gone.jpg", "Lost\\letter.png"}) {
    b.addMediaLink(fx::kOwnerIndividual, 1, path);
  }
  installFamily(b.build());
  ui_.click("cbCreateArchive").click("btnOK");
  ui_.press(vcl::IDOK);                           // Guide Me
  ui_.pick("C:\\Family\\Moved\\gone.jpg");        // the first missing file
  ui_.cancel();                                   // the second: the disk search looks for it
  ui_.press(vcl::IDOK).press(vcl::IDOK);          // not all found; done
  EXPECT_EQ(run(), -1);

  const std::vector<ui::Shown> dialogs = ui_.shown(ui::Shown::Kind::OpenDialog);
  ASSERT_EQ(dialogs.size(), 2u);
  struct Expected {
    const char* title;
    const char* folder;
  };
  const Expected expected[] = {
      {"Where is gone.jpg?", "C:\\Family\\Photos\\"},  // its folder exists
      {"Where is letter.png?", "C:\\Family\\"},       // its folder does not: the database's
  };
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    EXPECT_EQ(dialogs[i].caption, expected[i].title) << i;
    EXPECT_EQ(dialogs[i].initialDir, expected[i].folder) << i;
    EXPECT_EQ(dialogs[i].fileName, "*.jpg;*.png") << i << ": the pattern, not the file picked before";
  }

  ui_.cancel();
  form_->Open1Click();
  const std::vector<ui::Shown> after = ui_.shown(ui::Shown::Kind::OpenDialog);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after.back().caption, texts::kOpenTitle);
}

}  // namespace
