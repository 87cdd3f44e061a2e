// Stopping the long parts of a run in the window: the disk search shows what it has looked at
// and what is left beside its status line, and Escape stops it, the run going on to its report;
// while the archive is written the window says so, its menus are off, and the close box asks
// whether to stop, stopping leaving nothing of the archive behind. Screenshots of both go to
// the build folder.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Packer.h"
#include "app/PackerTexts.h"
#include "app/options/Optionscrn.h"
#include "media/Search.h"
#include "platform/Exit.h"
#include "platform/ui/fltk/FltkBackend.h"
#include "platform/vcl/Forms.h"
#include "tests/platform/fltk/Driver.h"
#include "tests/platform/fltk/app/MainWindowProbe.h"
#include "tests/support/PafFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// The windows main makes and wires, as the tests make them.
TForm1* Form1 = nullptr;
// Both pointers stay null until application.createForm fills them, and TearDown puts them back to
// null, so a test never starts with the forms of an earlier one.
TOptionForm* OptionForm = nullptr;


namespace fs = std::filesystem;
using corvane::testing::findWindow;
using corvane::testing::ProcessEnded;
using corvane::testing::Script;
using corvane::testing::labelShowing;
using corvane::testing::repaintEveryEntry;
using corvane::testing::shot;
using corvane::testing::throwProcessEnded;
using corvane::testing::widgetsOf;

constexpr const char* kMainTitle = texts::kCaption;
constexpr int kMenuBar = 19;
constexpr int kBoxes = 1500;
// Noise deflates slowly: the archiver is at work for a good while, longer than the
// screenshots and the answer take.
constexpr std::size_t kLargeSize = std::size_t{256} << 20;





// Looks at the first menu bar of the main window only; a File item that cannot be found counts as
// inactive, the same as a greyed one.
bool fileMenuActive() {
  Fl_Menu_Bar* bar = widgetsOf<Fl_Menu_Bar>(*findWindow(kMainTitle)).at(0);
  const Fl_Menu_Item* file = corvane::testing::menuItem(*bar, {"&File"});
  return file != nullptr && file->active();
}

// Each test gets a fresh prefix with a C drive, the end-process hook swapped for one that throws
// ProcessEnded, and WINEPREFIX pointing at the prefix; TearDown undoes the hook and the variable
// in the opposite order of need.
class Stopping : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    // Keeps file dialogs as FLTK's own windows rather than GTK ones, so chooseFile can find "PAF
    // File Open" among FLTK's windows.
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    fs::create_directories(corvane::testing::screenshotFolder());
    // The old hook is kept to be put back in TearDown; while this one is in, the program's end
    // surfaces as an exception that run turns into a failure.
    previousHook_ = platform::setEndProcessHook(throwProcessEnded);
    prefix_.addDrive('C');
    // The batch inherits the environment: it sees the family's drives through the prefix.
    if (const char* before = std::getenv("WINEPREFIX")) previousPrefix_ = before;
    // The last argument 1 overwrites any value already there; the old one, if any, was saved just
    // above.
    setenv("WINEPREFIX", prefix_.prefix().c_str(), 1);
  }
  void TearDown() override {
    // A skip comes before the hook and the variable are touched, so there is nothing to put back.
    if (IsSkipped()) return;
    platform::setEndProcessHook(previousHook_);
    if (previousPrefix_) {
      setenv("WINEPREFIX", previousPrefix_->c_str(), 1);
    } else {
      unsetenv("WINEPREFIX");
    }
    Form1 = nullptr;
    OptionForm = nullptr;
  }

  // One individual with one media link per path given, paths relative to C:\Family where the
  // database is written; a path with no file behind it is what the disk search has to look for.
  void family(const std::vector<std::string>& links) {
    corvane::testing::PafBuilder b;
    const int rin = b.addIndividual();
    for (const std::string& link : links) b.addMediaLink(corvane::testing::paf::kOwnerIndividual, rin, link);
    b.build().writeTo(prefix_.host("C:\\Family\\tree.paf"));
  }

  // Runs the application with the script; the process's end fails the test.
  void run(vcl::TApplication& application, Script& script) {
    // Started before application.run, which does not return until the application ends.
    script.start();
    try {
      application.run();
    } catch (const ProcessEnded& ended) {
      // FAIL returns from run only; the test body goes on to its own checks.
      FAIL() << "the process ended with status " << ended.status << " at: " << script.waitingFor();
    }
    EXPECT_TRUE(script.finished()) << script.waitingFor();
  }

  corvane::testing::TempPrefix prefix_;
  platform::EndProcessHook previousHook_ = nullptr;
  std::optional<std::string> previousPrefix_;
};

// Each box folder gives the search one more folder to go through between near.jpg and far.jpg, so
// Escape lands while it is still among the boxes.
TEST_F(Stopping, SearchShowsItsCountsAndEscapeStopsIt) {
  prefix_.writeFile("C:\\Family\\Photos\\me.jpg", "jpeg");
  prefix_.writeFile("C:\\Family\\Photos\\near.jpg", "jpeg");
  // i from 0 to 1499 names Box1000 to Box2499, four digits each, so the step's "Box2" matches only
  // from Box2000, the 1001st box, on.
  for (int i = 0; i < kBoxes; ++i) prefix_.writeFile("C:\\Archive\\Box" + std::to_string(1000 + i) + "\\note.txt", "x");
  prefix_.writeFile("C:\\Zeta\\Deep\\Deeper\\far.jpg", "jpeg");  // read only after every box
  // Only me.jpg is where its link says; near.jpg and far.jpg are linked under Old but lie
  // elsewhere, so only the disk search can find them.
  family({"Photos\\me.jpg", "Old\\near.jpg", "Old\\far.jpg"});
  // The clock is replaced for this test only and put back once run has returned.
  const SearchClock previousClock = setSearchClock(repaintEveryEntry);

  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;
  // If the counts step never fires, these keep their starting values and both checks after the run
  // fail.
  int dark = 0;
  bool menuDuringSearch = true;

  Script script(60.0);
  script.pick(kMainTitle, {"&File", "&Open"})
      .chooseFile("PAF File Open", prefix_.host("C:\\Family\\tree.paf").string())
      .click("Options", "Search entire disk to find missing files.")
      .click("Options", "Create Archive file")
      .click("Options", "OK")
      .step("the counts, among the boxes", [] { return labelShowing("folders to go") != nullptr && labelShowing("Box2") != nullptr && labelShowing("note.txt") != nullptr; },
            [&] {
              Fl_Window& window = *findWindow(kMainTitle);
              Fl_Box& counts = *labelShowing("folders to go");
              // Dark pixels inside the counts label's own box; the check after the run wants more
              // than 50.
              dark = corvane::testing::darkPixels(window, counts.x(), counts.y(), counts.w(), counts.h());
              menuDuringSearch = fileMenuActive();
              EXPECT_TRUE(corvane::testing::screenshot(window, shot("main-window-search-progress.png")));
            })
      .key(kMainTitle, FL_Escape, 0, "\033")
      .step("not all found", [] { return findWindow("Warning") != nullptr; }, [] {})
      .click("Warning", "OK")
      .step("done", [] { return findWindow("-") != nullptr; },
            [] { EXPECT_EQ(labelShowing("folders to go"), nullptr) << "the counts go with the search"; })
      .click("-", "OK")
      .key(kMainTitle, 'q', FL_CTRL);
  run(application, script);
  setSearchClock(previousClock);

  EXPECT_GT(dark, 50) << "the counts are drawn";
  EXPECT_FALSE(menuDuringSearch) << "no second run can start inside the search";
  ASSERT_NE(Form1->run().missingList, nullptr);
  // The head of the missing list is far.jpg: Escape stopped the search after it had passed
  // near.jpg and before it reached Zeta.
  EXPECT_EQ(Form1->run().missingList->path.cStr(), std::string("Old\\far.jpg")) << "the search stopped before it";
}

TEST_F(Stopping, ArchiveBeingWrittenIsSaidAndTheCloseBoxStopsIt) {
  // A fixed seed gives the same bytes on every run; random bytes hardly compress, which keeps the
  // archiver busy.
  std::mt19937_64 random(7);
  std::string noise(kLargeSize, '\0');
  // Whole 8-byte words only: 256 << 20 is 268435456 bytes, 33554432 words, so every byte is
  // written.
  for (std::size_t i = 0; i + sizeof(std::uint64_t) <= noise.size(); i += sizeof(std::uint64_t)) {
    const std::uint64_t word = random();
    std::memcpy(noise.data() + i, &word, sizeof word);
  }
  prefix_.writeFile("C:\\Family\\Scans\\large.dat", noise);
  family({"Scans\\large.dat"});

  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;
  // The status text names the archive beside the database, tree.zip in C:\Family.
  const std::string said = std::string(texts::kWritingArchive) + "C:\\Family\\tree.zip";

  Script script(60.0);
  // Only OK in the options: the dialog's starting choices, which include the archive, are left as
  // they are.
  script.pick(kMainTitle, {"&File", "&Open"})
      .chooseFile("PAF File Open", prefix_.host("C:\\Family\\tree.paf").string())
      .click("Options", "OK")
      .step("the archive being written", [&] { return labelShowing(said) != nullptr; },
            [] {
              EXPECT_FALSE(fileMenuActive());
              EXPECT_TRUE(corvane::testing::screenshot(*findWindow(kMainTitle), shot("main-window-writing-archive.png")));
            })
      .closeBox(kMainTitle)
      .step("the question", [] { return findWindow(texts::kStopArchiveCaption) != nullptr; },
            [] {
              EXPECT_TRUE(corvane::testing::screenshot(*findWindow(texts::kStopArchiveCaption), shot("stop-archive-question.png")));
            })
      .click(texts::kStopArchiveCaption, "OK");
  // No key ends this run: answering OK to the stop question is what ends the application.
  run(application, script);

  EXPECT_TRUE(application.terminated()) << "stopped, the program closes";
  std::vector<std::string> left;
  // Whatever of the archive could be left in the database's folder: names starting with either
  // prefix, and tree.zip itself; rfind from 0 tests only the start of a name.
  for (const auto& entry : fs::directory_iterator(prefix_.host("C:\\Family"))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("1kvr49", 0) == 0 || name.rfind(".corvane-", 0) == 0 || name == "tree.zip") left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
