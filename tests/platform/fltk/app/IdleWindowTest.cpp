// However a run ends in the window backend, the main window stays open and idle: no other
// window left up, its menus on, the status line saying how the run ended; a new run starts from
// the recent-file list, and File > Exit or the close box then ends the program with status 0.
// Each run starts from File > Open, as a user starts one.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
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
TOptionForm* OptionForm = nullptr;

namespace fs = std::filesystem;
using corvane::testing::findWidget;
using corvane::testing::findWindow;
using corvane::testing::ProcessEnded;
using corvane::testing::Script;
using corvane::testing::labelShowing;
using corvane::testing::repaintEveryEntry;
using corvane::testing::shot;
using corvane::testing::throwProcessEnded;
using corvane::testing::widgetsOf;

constexpr const char* kMainTitle = texts::kCaption;
constexpr char kTree[] = "C:\\Family\\tree.paf";
constexpr char kRecentTree[] = "&C:\\Family\\tree.paf";  // as the File menu shows it
// Folders the disk search reads before the one that holds far.jpg: time enough to stop it.
constexpr int kBoxes = 1500;





// The windows shown besides the main window, by title.
std::vector<std::string> otherWindows() {
  std::vector<std::string> others;
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (!w->shown() || !w->visible()) continue;
    const std::string title = w->label() != nullptr ? w->label() : "";
    if (title != kMainTitle) others.push_back(title);
  }
  return others;
}

// The main window as a run leaves it: the only window up, its File and Help menus on, the
// status line with that text, the listing (if any) in its text area as the model holds it.
void expectIdle(const std::string& status, const char* listingHas, const std::string& picture = "") {
  Fl_Window* window = findWindow(kMainTitle);
  ASSERT_NE(window, nullptr) << "the main window went";
  EXPECT_TRUE(window->visible());
  EXPECT_EQ(otherWindows(), std::vector<std::string>{}) << "a box or dialog is still up";
  Fl_Menu_Bar* bar = widgetsOf<Fl_Menu_Bar>(*window).at(0);
  EXPECT_TRUE(bar->active_r());
  for (const char* menu : {"&File", "&Help"}) {
    const Fl_Menu_Item* item = corvane::testing::menuItem(*bar, {menu});
    ASSERT_NE(item, nullptr) << menu;
    EXPECT_TRUE(item->active()) << menu << " is off";
  }
  EXPECT_NE(findWidget<Fl_Box>(*window, status), nullptr)
      << "no status line \"" << status << "\"; it says \"" << Form1->Label2->caption() << "\"";
  auto* memo = widgetsOf<Fl_Text_Display>(*window).at(0);
  char* shown = memo->buffer()->text();
  const std::string listing = shown;
  std::free(shown);
  EXPECT_EQ(listing, Form1->Memo1->text()) << "the text area shows the model's text";
  if (listingHas != nullptr) {
    EXPECT_NE(listing.find(listingHas), std::string::npos) << listing;
  }
  if (!picture.empty()) {
    EXPECT_TRUE(corvane::testing::screenshot(*window, shot(picture)));
  }
}

struct RunEnd {
  const char* name;
  std::vector<std::string> links;  // of the family in C:\Family\tree.paf
  const char* opened;              // the file File > Open picks
  // The options dialog and the boxes, up to the run's end.
  std::function<void(Script&)> answers;
  std::string status;       // the status line after the run
  const char* listingHas;   // in the listing left shown (nullptr: nothing asked)
  bool closeBox;            // the program is ended with the close box, else with File > Exit
};

void PrintTo(const RunEnd& end, std::ostream* out) { *out << end.name; }

class IdleWindow : public ::testing::TestWithParam<RunEnd> {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    fs::create_directories(corvane::testing::screenshotFolder());
    previousHook_ = platform::setEndProcessHook(throwProcessEnded);
    previousClock_ = setSearchClock(repaintEveryEntry);
    prefix_.addDrive('C');
    // The archive batch inherits the environment: it sees the family's drives through the prefix.
    if (const char* before = std::getenv("WINEPREFIX")) previousPrefix_ = before;
    setenv("WINEPREFIX", prefix_.prefix().c_str(), 1);

    prefix_.writeFile("C:\\Family\\Photos\\me.jpg", "jpeg");
    prefix_.writeFile("C:\\Family\\notes.paf", "Aunt May's notes, not a database\r\n");
    prefix_.writeFile("C:\\Outside\\far.jpg", "jpeg");
    for (int i = 0; i < kBoxes; ++i) prefix_.writeFile("C:\\Archive\\Box" + std::to_string(1000 + i) + "\\note.txt", "x");
    prefix_.writeFile("C:\\Zeta\\Deep\\gone.jpg", "jpeg");  // read only after every box
    corvane::testing::PafBuilder family;
    const int rin = family.addIndividual();
    for (const std::string& link : GetParam().links) {
      family.addMediaLink(corvane::testing::paf::kOwnerIndividual, rin, link);
    }
    family.build().writeTo(prefix_.host(kTree));
    // PAF's recent-file list, where the next run starts from.
    std::ofstream(prefix_.prefix() / "user.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n\n[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent "
           "File List] 1\n"
        << "\"File1\"=\"C:\\\\Family\\\\tree.paf\"\n";
  }
  void TearDown() override {
    if (IsSkipped()) return;
    platform::setEndProcessHook(previousHook_);
    setSearchClock(previousClock_);
    if (previousPrefix_) {
      setenv("WINEPREFIX", previousPrefix_->c_str(), 1);
    } else {
      unsetenv("WINEPREFIX");
    }
    Form1 = nullptr;
    OptionForm = nullptr;
  }

  corvane::testing::TempPrefix prefix_;
  platform::EndProcessHook previousHook_ = nullptr;
  SearchClock previousClock_ = nullptr;
  std::optional<std::string> previousPrefix_;
};

TEST_P(IdleWindow, RunEndLeavesTheWindowIdleForTheNextRunUntilItIsClosed) {
  const RunEnd& end = GetParam();
  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;
  const std::string name = end.name;

  Script script(60.0);
  script.pick(kMainTitle, {"&File", "&Open"}).chooseFile("PAF File Open", prefix_.host(end.opened).string());
  end.answers(script);
  script
      .step("the idle window after the run",
            [] { return findWindow(kMainTitle) != nullptr && otherWindows().empty(); },
            [&] { expectIdle(end.status, end.listingHas, "idle-after-" + name + ".png"); })
      // The next run, from the recent-file list; it too leaves the window idle.
      .pick(kMainTitle, {"&File", kRecentTree})
      .click("Options", "Cancel")
      .step("the idle window after the next run",
            [] { return findWindow(kMainTitle) != nullptr && otherWindows().empty(); },
            [] { expectIdle(texts::kStatusOptionsCancelled, nullptr); });
  if (end.closeBox) {
    script.closeBox(kMainTitle);
  } else {
    script.pick(kMainTitle, {"&File", "E&xit"});
  }
  script.start();
  int status = -1;
  try {
    application.run();
    status = Form1->run().exitStatus();
  } catch (const ProcessEnded& ended) {
    ADD_FAILURE() << "the process ended with status " << ended.status << " at: " << script.waitingFor();
  }
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_TRUE(application.terminated()) << "closed, the program ends";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Form1->run().databasePath, kTree) << "the next run was on the recent file";
}

const RunEnd kRunEnds[] = {
    {"OptionsCancelled", {"Photos\\me.jpg"}, kTree, [](Script& s) { s.click("Options", "Cancel"); },
     texts::kStatusOptionsCancelled, nullptr, false},
    {"NoDatabase", {"Photos\\me.jpg"}, "C:\\Family\\notes.paf",
     [](Script& s) { s.click("Options", "OK").click("Error", "OK"); },
     std::string(texts::kStatusDatabaseStart) + "C:\\Family\\notes.paf: it ends before its header does.", nullptr,
     true},
    {"NoMedia", {}, kTree, [](Script& s) { s.click("Options", "OK").click("All Done", "OK"); },
     texts::kStatusNothingToDo, texts::kNoneFound, false},
    {"FileOutsideTheFolder", {"Photos\\me.jpg", "C:\\Outside\\far.jpg"}, kTree,
     [](Script& s) { s.click("Options", "OK").click(texts::kCopyInCaption, "No").click("Problem!", "OK"); },
     texts::kStatusOutside, "C:\\Outside\\far.jpg",
     true},
    {"GuideMeCancelled", {"Photos\\me.jpg", "Photos\\gone.jpg"}, kTree,
     [](Script& s) { s.click("Options", "OK").click("Guide Me", "Cancel"); }, texts::kStatusGuideMeCancelled,
     "Photos\\gone.jpg", false},
    {"SearchStopped", {"Photos\\me.jpg", "Photos\\gone.jpg"}, kTree,
     [](Script& s) {
       s.click("Options", "Search entire disk to find missing files.")
           .click("Options", "Create Archive file")
           .click("Options", "OK")
           .step("the search among the boxes", [] { return labelShowing("Box1") != nullptr; }, [] {})
           .key(kMainTitle, FL_Escape, 0, "\033")
           .click("Warning", "OK")
           .click("-", "OK");
     },
     texts::kStatusDone, "Photos\\gone.jpg", true},
    {"Done", {"Photos\\me.jpg"}, kTree,
     [](Script& s) { s.click("Options", "Create Archive file").click("Options", "OK").click("-", "OK"); },
     texts::kStatusDone, "Photos\\me.jpg", false},
    {"ArchiveMade", {"Photos\\me.jpg"}, kTree, [](Script& s) { s.click("Options", "OK").click("Done", "OK"); },
     texts::kStatusArchiveMade, "Photos\\me.jpg", true},
};

INSTANTIATE_TEST_SUITE_P(Ends, IdleWindow, ::testing::ValuesIn(kRunEnds),
                         [](const ::testing::TestParamInfo<RunEnd>& param) { return std::string(param.param.name); });

}  // namespace
