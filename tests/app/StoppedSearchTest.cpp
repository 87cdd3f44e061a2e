// The disk search stopped by the user (the main window's close box, or Escape): the repairs it
// made are kept, the run goes on to its report with the rest missing, and the window stays
// open. The counts beside the status line are gone with the search.
#include <cstdint>
#include <string>

#include "app/PackerTexts.h"
#include "media/Search.h"
#include "platform/vcl/Forms.h"
#include "tests/app/RunTestSupport.h"

namespace {

// Each call is a second later: the progress label is repainted at every entry, and the window
// takes its input at each.
std::int64_t g_now = 0;
std::int64_t secondPerCall() { return g_now += 1000; }

struct Stop {
  const char* name;
  unsigned short key;  // 0: the close box
};

class StoppedSearchTest : public RunTest, public ::testing::WithParamInterface<Stop> {
 protected:
  StoppedSearchTest() : previousClock_(setSearchClock(secondPerCall)) {}
  ~StoppedSearchTest() override { setSearchClock(previousClock_); }

 private:
  SearchClock previousClock_;
};

TEST_P(StoppedSearchTest, KeepsTheRepairsMadeAndReportsTheRestMissing) {
  // The search reads C:\Family\Photos\, then C:\, C:\Family\, then Album and Deep, then Deep\Deeper:
  // stopped as it comes to Deeper, it has found aaa.jpg and never gets to zzz.jpg.
  addFile("C:\\Family\\Photos\\me.jpg");
  addFile("C:\\Family\\Album\\aaa.jpg");
  addFile("C:\\Family\\Deep\\Deeper\\zzz.jpg");
  PafBuilder b;
  b.addIndividual();
  for (const char* path : {"Photos\\me.jpg", "Photos\\aaa.jpg", "Photos\\zzz.jpg"}) {
    b.addMediaLink(fx::kOwnerIndividual, 1, path);
  }
  installFamily(b.build());
  form_->show();
  ui_.click("cbBruteForce").click("cbCreateArchive").click("btnOK");
  ui_.whileBusy("C:\\Family\\Deep\\Deeper", GetParam().key);
  ui_.press(vcl::IDOK).press(vcl::IDOK);  // not all found; done
  EXPECT_EQ(run(), -1);

  EXPECT_TRUE(ui_.unusedSteps().empty()) << ui_.unusedSteps().front();
  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Some files could not be found.");
  EXPECT_EQ(boxes[1].text, "Done!");
  EXPECT_EQ(pathsOf(form_->run().foundList), (std::vector<std::string>{"Photos\\me.jpg", ".\\Album\\aaa.jpg"}));
  EXPECT_EQ(pathsOf(form_->run().missingList), (std::vector<std::string>{"Photos\\zzz.jpg"}));
  EXPECT_TRUE(form_->visible()) << "the close box stopped the search, not the program";

  // Nothing of the search is left on the window; its menus work again.
  EXPECT_EQ(form_->Label4->caption(), "");
  EXPECT_TRUE(form_->File1->enabled());
  EXPECT_TRUE(form_->Help1->enabled());
  EXPECT_FALSE(form_->searching);
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedSearchTest,
                         ::testing::Values(Stop{"CloseBox", 0}, Stop{"Escape", vcl::VK_ESCAPE}),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

}  // namespace
