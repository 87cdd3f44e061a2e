// However a run that changed the database ends, its journal is on the disk, so that File > Undo
// can put the database back: the run's end with "Done!" or "Problem!", the program ended when
// "Guide Me" is cancelled, a disk search that met a folder it cannot list, a disk search the
// user stopped. Each run rewrites C:\Family\Photos\me.jpg to .\Photos\me.jpg first (a change,
// so the backup is made), then ends its way; Undo then gives back the bytes of before.
#include <cstdint>
#include <functional>
#include <string>

#include "app/PackerTexts.h"
#include "media/Search.h"
#include "tests/app/RunTestSupport.h"

namespace {

constexpr char kDatabase[] = "C:\\Family\\tree.paf";
constexpr char kJournal[] = "C:\\Family\\tree (changed by Corvane).txt";

// Each call a second later: the progress line is shown at every entry, and the window takes its
// input at each, so that a key pressed at an entry stops the search there.
std::int64_t g_now = 0;
std::int64_t secondPerCall() { return g_now += 1000; }

struct End {
  const char* name;
  std::vector<std::string> links;  // after C:\Family\Photos\me.jpg
  std::function<void(ui::TestBackend&)> script;
  int status;  // run()'s: -1 when the run returned, else the process's exit status
  const char* lastBox;  // the text or the caption of the last box shown
};

void PrintTo(const End& end, std::ostream* out) { *out << end.name; }

class RunEndsTest : public RunTest, public ::testing::WithParamInterface<End> {
 protected:
  RunEndsTest() : previousClock_(setSearchClock(secondPerCall)) {}
  ~RunEndsTest() override { setSearchClock(previousClock_); }

 private:
  SearchClock previousClock_;
};

TEST_P(RunEndsTest, JournalWrittenAndUndoPutsTheDatabaseBack) {
  const End& end = GetParam();
  addFile("C:\\Family\\Photos\\me.jpg");
  addFile("C:\\Outside\\far.jpg");
  std::vector<std::string> links = {"C:\\Family\\Photos\\me.jpg"};
  links.insert(links.end(), end.links.begin(), end.links.end());
  installFamily(familyLinking(links));
  const std::string before = fileBytes(kDatabase);
  form_->show();
  end.script(ui_);

  EXPECT_EQ(run(), end.status);
  const ui::Shown last = lastMessage();
  EXPECT_TRUE(last.text == end.lastBox || last.caption == end.lastBox) << last.caption << ": " << last.text;
  EXPECT_TRUE(ui_.unusedSteps().empty()) << ui_.unusedSteps().front();
  ASSERT_NE(fileBytes(kDatabase), before) << "the run changed nothing";
  EXPECT_NE(fileBytes(kJournal).find("  now: .\\Photos\\me.jpg\r\n"), std::string::npos) << "no journal";

  ui::TestBackend undo;
  undo.pick(kDatabase).press(vcl::IDOK).press(vcl::IDOK);  // the changes shown; put back
  form_->Undo1Click();
  EXPECT_EQ(undo.shown(ui::Shown::Kind::MessageBox).back().text,
            std::string(kDatabase) + "\nis as it was before Corvane's last run.");
  EXPECT_EQ(fileBytes(kDatabase), before);
}

const End kEnds[] = {
    {"Done",
     {},
     [](ui::TestBackend& ui) { ui.click("cbCreateArchive").click("btnOK").press(vcl::IDOK); },
     -1,
     "Done!"},
    {"FileOutsideTheFolder",
     {"C:\\Outside\\far.jpg"},
     [](ui::TestBackend& ui) { ui.click("cbCreateArchive").click("btnOK").press(vcl::IDNO).press(vcl::IDOK); },
     -1,
     "Problem!"},
    {"GuideMeCancelled",
     {"Photos\\gone.jpg"},
     [](ui::TestBackend& ui) { ui.click("cbCreateArchive").click("btnOK").press(vcl::IDCANCEL); },
     0,
     texts::kGuideMe},
    {"FolderThatCannotBeListed",
     {"Photos\\gone.jpg"},
     [](ui::TestBackend& ui) {
       ui.click("cbCreateArchive").click("cbBruteForce").click("cbOtherDrives").type("ebOtherDrives", "X");
       ui.click("btnOK").press(vcl::IDOK).press(vcl::IDOK).press(vcl::IDOK);  // opendir failed; warning; done
     },
     -1,
     "Done!"},
    {"SearchStoppedByTheUser",
     {"Photos\\gone.jpg"},
     [](ui::TestBackend& ui) {
       ui.click("cbCreateArchive").click("cbBruteForce").click("btnOK");
       ui.whileBusy("C:\\Family\\Photos\\me.jpg", vcl::VK_ESCAPE).press(vcl::IDOK).press(vcl::IDOK);
     },
     -1,
     "Done!"},
};
INSTANTIATE_TEST_SUITE_P(Ends, RunEndsTest, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<End>& param) { return std::string(param.param.name); });

}  // namespace
