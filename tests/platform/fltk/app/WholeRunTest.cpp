// The program's own forms on the window backend, through a whole packing run as a user does it:
// File > Open, the options dialog, the disk search with its progress lines, the "Done!" box,
// File > Exit. Screenshots of the windows go to the build folder.
#include <fstream>
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Packer.h"
#include "app/options/Optionscrn.h"
#include "app/PackerTexts.h"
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
// Both pointers stay null until application.createForm fills them; each test sets them back to
// null at its end.
TOptionForm* OptionForm = nullptr;


using corvane::testing::findWidget;
using corvane::testing::findWindow;
using corvane::testing::ProcessEnded;
using corvane::testing::Script;
using corvane::testing::labelShowing;
using corvane::testing::repaintEveryEntry;
using corvane::testing::shot;
using corvane::testing::throwProcessEnded;
using corvane::testing::widgetAt;
using corvane::testing::widgetsOf;

// Height of the menu bar; client-area places in the model are shifted down by it, so Label3's 16
// becomes 35.
constexpr int kMenuBar = 19;
// The main window is found by its caption.
constexpr const char* kMainTitle = texts::kCaption;



// Passes everything to the window backend, and looks at the screen when the disk search shows
// its progress line for the first time: the search takes no input, so only a repaint at once
// can show it.
class Watching final : public vcl::Backend {
 public:
  // Installs itself as the backend and keeps the one it replaced; the destructor puts that one
  // back.
  explicit Watching(vcl::Backend& inner) : inner_(inner), previous_(vcl::setBackend(this)) {}
  ~Watching() override { vcl::setBackend(previous_); }

  // Each override hands the call to inner_ unchanged; repaint alone does more.
  int messageBox(const std::string& text, const std::string& caption, unsigned buttons) override {
    return inner_.messageBox(text, caption, buttons);
  }
  std::optional<vcl::FileDialogChoice> runFileDialog(const vcl::TOpenDialog& dialog) override {
    return inner_.runFileDialog(dialog);
  }
  void runModal(vcl::TForm& form) override { inner_.runModal(form); }
  void runMainLoop(vcl::TApplication& app) override { inner_.runMainLoop(app); }
  void formShown(vcl::TForm& form) override { inner_.formShown(form); }
  void formHidden(vcl::TForm& form) override { inner_.formHidden(form); }
  void changed(vcl::TComponent& component) override { inner_.changed(component); }
  void timerChanged(vcl::TTimer& timer) override { inner_.timerChanged(timer); }
  void destroying(vcl::TComponent& component) override { inner_.destroying(component); }

  // The inner backend paints first, so the pixels read below already show the new caption.
  void repaint(vcl::TControl& control) override {
    inner_.repaint(control);
    // An empty progressCaption means not yet seen, so only the first Label3 repaint that comes
    // while the main window exists is recorded; one with an empty caption leaves it empty and the
    // next is taken.
    if (control.name() != "Label3" || !progressCaption.empty()) return;
    Fl_Window* window = findWindow(kMainTitle);
    if (window == nullptr) return;
    // Label3's caption is the path line the search is on, read through its label.
    progressCaption = static_cast<vcl::TLabel&>(control).caption();
    memoDuringSearch = Form1->Memo1->text();
    auto* memo = widgetsOf<Fl_Text_Display>(*window).at(0);
    // Fl_Text_Buffer::text returns a copy made with malloc, so it is copied into the string and
    // freed with free.
    char* shown = memo->buffer()->text();
    memoShownDuringSearch = shown;
    std::free(shown);
    // Label2 at 3, 0 and Label3 at 3, 16 of the client area, below the menu bar.
    statusDark = corvane::testing::darkPixels(*window, 3, kMenuBar, 300, 13);
    progressDark = corvane::testing::darkPixels(*window, 3, kMenuBar + 16, 300, 13);
    corvane::testing::screenshot(*window, shot("main-window-searching.png"));
  }

  // These stay empty or -1 if the progress line never showed; the checks after the run then fail.
  std::string progressCaption;
  std::string memoDuringSearch;
  std::string memoShownDuringSearch;  // UTF-8, as the text area holds it
  int statusDark = -1;
  int progressDark = -1;

 private:
  // inner_ must outlive this object; previous_ is whatever backend was installed before, restored
  // on destruction.
  vcl::Backend& inner_;
  vcl::Backend* previous_;
};

// Where the form model puts a widget: its name for messages, and its box in client-area pixels.
struct Place {
  const char* what;
  int x, y, w, h;
};

// A check box or radio button: at the model's place, at least as wide as the model says and
// wide enough for its whole caption (a caption reaching past its widget is drawn in part only
// when the widget is drawn again, as when it is disabled).
void expectCaptionedPlace(Fl_Button* button, const Place& p) {
  // ASSERT returns from this function only, so a missing widget skips the rest of its checks and
  // the caller goes on.
  ASSERT_NE(button, nullptr) << p.what;
  EXPECT_EQ(button->x(), p.x) << p.what;
  EXPECT_EQ(button->y(), p.y) << p.what;
  // Width may grow past the model's so the whole caption fits; height and place must match
  // exactly.
  EXPECT_GE(button->w(), p.w) << p.what;
  EXPECT_EQ(button->h(), p.h) << p.what;
  EXPECT_TRUE(corvane::testing::captionInside(*button)) << p.what;
  ASSERT_NE(button->window(), nullptr) << p.what;
  // The widget, caption included, must end inside the form: x + w may not pass the window's width.
  EXPECT_LE(button->x() + button->w(), button->window()->w()) << p.what << ": the caption is cut at the form's edge";
}

void expectPlace(Fl_Widget* widget, const Place& p) {
  ASSERT_NE(widget, nullptr) << p.what;
  EXPECT_EQ(widget->x(), p.x) << p.what;
  EXPECT_EQ(widget->y(), p.y) << p.what;
  EXPECT_EQ(widget->w(), p.w) << p.what;
  EXPECT_EQ(widget->h(), p.h) << p.what;
}

// The window is the model's 469 by 379 less 8 in width and 8 + 19 in height, 461 by 352; the menu
// bar spans that whole width.
void checkMainWindow(Fl_Window& window) {
  EXPECT_EQ(window.x(), 192);
  EXPECT_EQ(window.y(), 114);
  EXPECT_EQ(window.w(), 469 - 8);
  EXPECT_EQ(window.h(), 379 - 8 - 19);
  Fl_Menu_Bar* bar = widgetsOf<Fl_Menu_Bar>(window).at(0);
  expectPlace(bar, {"MainMenu1", 0, 0, 469 - 8, kMenuBar});
  std::vector<std::string> menus;
  // next() steps over submenu items, so only the top-level menus are collected; the item with null
  // text ends the list.
  for (const Fl_Menu_Item* m = bar->menu(); m->text != nullptr; m = m->next()) menus.push_back(m->text);
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Help"}));
  std::vector<std::string> files;
  // The item after "&File" is the first of its submenu, and the walk stops at the null item that
  // closes it.
  for (const Fl_Menu_Item* m = corvane::testing::menuItem(*bar, {"&File"}) + 1; m->text != nullptr; m = m->next()) {
    files.push_back(m->text);
  }
  EXPECT_EQ(files, (std::vector<std::string>{"&Open", "&Undo Corvane's last changes\u2026", "E&xit"}))
      << "no recent files";
  // Both labels start as runs of spaces, 11 and 13 long, and are found by that caption.
  expectPlace(findWidget<Fl_Box>(window, std::string(11, ' ')), {"Label2", 3, kMenuBar, 33, 13});
  expectPlace(findWidget<Fl_Box>(window, std::string(13, ' ')), {"Label3", 3, kMenuBar + 16, 39, 13});
  // The point 9, 52 lies one pixel inside the memo's corner at 8, 51.
  expectPlace(widgetAt<Fl_Text_Display>(window, 9, kMenuBar + 33), {"Memo1", 8, kMenuBar + 32, 449, 289});
  EXPECT_EQ(widgetAt<Fl_Text_Display>(window, 9, kMenuBar + 33)->box(), FL_FLAT_BOX) << "no border";
}

// The dialog is the model's 600 by 421 less the same 8 and 8 + 19, 592 by 394.
void checkOptionsDialog(Fl_Window& window) {
  EXPECT_EQ(window.x(), 192);
  EXPECT_EQ(window.y(), 114);
  EXPECT_EQ(window.w(), 600 - 8);
  EXPECT_EQ(window.h(), 421 - 8 - 19);
  const struct {
    const char* caption;
    Place place;
  } checks[] = {
      {"List the multimedia files (to the screen)", {"cbListOnly", 40, 32, 201, 17}},
      {"Write the listing to a file.", {"cbToFile", 56, 56, 161, 17}},
      {"Simplify path of Multi-Media  files.", {"cbNormalizePaths", 40, 120, 185, 17}},
      {"Fix broken links to multi-media files.", {"cbSearchAndRescue", 40, 152, 297, 17}},
      {"Search entire disk to find missing files.", {"cbBruteForce", 56, 200, 225, 17}},
      {"Search other drives too (besides C:)", {"cbOtherDrives", 88, 248, 201, 17}},
      {"If a file by the same name (but different folder) is known use known file for unknown file.",
       {"cbCopyIfKnown", 56, 176, 520, 17}},
      {"Create Archive file", {"cbCreateArchive", 40, 272, 129, 17}},
  };
  // Each check box is found by its caption and held to its model place and to a caption that fits.
  for (const auto& c : checks) expectCaptionedPlace(findWidget<Fl_Check_Button>(window, c.caption), c.place);
  expectPlace(widgetAt<Fl_Input>(window, 57, 81), {"ebListingFilePath", 56, 80, 289, 21});
  expectPlace(widgetAt<Fl_Input>(window, 305, 249), {"ebOtherDrives", 304, 248, 121, 21});
  expectPlace(findWidget<Fl_Button>(window, "Browse"), {"btnBrowseListing", 368, 80, 75, 25});
  expectPlace(widgetAt<Fl_Group>(window, 57, 297), {"Panel1", 56, 296, 185, 65});
  expectCaptionedPlace(findWidget<Fl_Round_Button>(window, "Zip archive"), {"rbZip", 72, 304, 113, 17});
  expectCaptionedPlace(findWidget<Fl_Round_Button>(window, "Self Extracting archive"), {"rbSelfEx", 72, 328, 113, 17});
  expectPlace(findWidget<Fl_Button>(window, "OK"), {"btnOK", 296, 296, 75, 25});
  expectPlace(findWidget<Fl_Button>(window, "Cancel"), {"btnCancel", 296, 336, 75, 25});
  Fl_Box* label = findWidget<Fl_Box>(window, "( else I'll ask you to guide me to where they might be.)");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x(), 64);
  EXPECT_EQ(label->y(), 224);
  // Write the listing to a file starts unchecked, so its path box and Browse button start
  // inactive.
  EXPECT_FALSE(widgetAt<Fl_Input>(window, 57, 81)->active()) << "the listing path waits for its check box";
  EXPECT_FALSE(findWidget<Fl_Button>(window, "Browse")->active());
  // Zip is the archive kind chosen when the dialog opens.
  EXPECT_EQ(findWidget<Fl_Round_Button>(window, "Zip archive")->value(), 1);
}

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    std::filesystem::create_directories(corvane::testing::screenshotFolder());
    previousHook_ = platform::setEndProcessHook(throwProcessEnded);
    prefix_.addDrive('C');
    prefix_.writeFile("C:\\Family\\Photos\\me.jpg", "jpeg");
    prefix_.writeFile("C:\\Family\\Moved\\gone.jpg", "jpeg");  // where the disk search finds it
    corvane::testing::PafBuilder family;
    const int rin = family.addIndividual();
    family.addMediaLink(corvane::testing::paf::kOwnerIndividual, rin, "Photos\\me.jpg");
    family.addMediaLink(corvane::testing::paf::kOwnerIndividual, rin, "Photos\\gone.jpg");
    family.build().writeTo(prefix_.host("C:\\Family\\tree.paf"));
  }
  void TearDown() override {
    // The hook is swapped only after the skip check in SetUp, so a skipped test has nothing to put
    // back.
    if (!IsSkipped()) platform::setEndProcessHook(previousHook_);
  }

  corvane::testing::TempPrefix prefix_;
  platform::EndProcessHook previousHook_ = nullptr;
};

TEST_F(WholeRun, OpenOptionsSearchDoneAndExit) {
  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  // Declared after windows, so it is destroyed first and puts the previous backend back while the
  // inner one still exists.
  Watching watching(*windows);
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;

  Script script;
  script
      .step("the main window", [] { return findWindow(kMainTitle) != nullptr; },
            [] {
              Fl_Window& window = *findWindow(kMainTitle);
              checkMainWindow(window);
              EXPECT_TRUE(corvane::testing::screenshot(window, shot("main-window.png")));
            })
      .pick(kMainTitle, {"&File", "&Open"})
      .chooseFile("PAF File Open", prefix_.host("C:\\Family\\tree.paf").string())
      .step("the options dialog", [] { return findWindow("Options") != nullptr; },
            [] {
              Fl_Window& window = *findWindow("Options");
              EXPECT_TRUE(window.modal());
              checkOptionsDialog(window);
              EXPECT_TRUE(corvane::testing::screenshot(window, shot("options-dialog.png")));
            })
      .click("Options", "Search entire disk to find missing files.")
      .click("Options", "Create Archive file")
      .check("no archive: no archive kind, its captions greyed whole",
             [] {
               Fl_Window& window = *findWindow("Options");
               EXPECT_FALSE(findWidget<Fl_Round_Button>(window, "Zip archive")->active());
               EXPECT_TRUE(corvane::testing::screenshot(window, shot("options-dialog-archive-off.png")));
             })
      .click("Options", "OK")
      .step("the \"Done!\" box", [] { return findWindow("-") != nullptr; },
            [] {
              Fl_Window& box = *findWindow("-");
              EXPECT_NE(findWidget<Fl_Box>(box, "Done!"), nullptr);
              EXPECT_TRUE(corvane::testing::screenshot(box, shot("done-box.png")));
              EXPECT_TRUE(corvane::testing::screenshot(*findWindow(kMainTitle), shot("main-window-after-run.png")));
            })
      .click("-", "OK")
      .pick(kMainTitle, {"&Help", "&About"})
      .step("the about box, titled with its caption", [] { return findWindow("About Corvane") != nullptr; },
            [] { EXPECT_TRUE(corvane::testing::screenshot(*findWindow("About Corvane"), shot("about-box.png"))); })
      .click("About Corvane", "OK")
      .pick(kMainTitle, {"&File", "E&xit"});
  // Started before application.run, which does not return until the application ends.
  script.start();
  try {
    application.run();
  } catch (const ProcessEnded& ended) {
    FAIL() << "the process ended with status " << ended.status << " at: " << script.waitingFor();
  }
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_TRUE(application.terminated());

  // The path is kept in the program's own drive form, not the host path the file dialog was given.
  EXPECT_EQ(Form1->run().databasePath, "C:\\Family\\tree.paf");
  // While the search ran, the memo listed the found file, then the missing one.
  EXPECT_EQ(watching.memoDuringSearch,
            "Photos\\me.jpg\n\nThe following multimedia files were\nnot found.\n\nPhotos\\gone.jpg\n referenced from Rin 1;\n");
  // The text area's buffer and the model's text agree, byte for byte.
  EXPECT_EQ(watching.memoShownDuringSearch, watching.memoDuringSearch) << "the text area shows the model's text";

  // The progress line names a path on a drive, so it holds "C:\".
  EXPECT_NE(watching.progressCaption.find("C:\\"), std::string::npos) << watching.progressCaption;
  EXPECT_GT(watching.statusDark, 50) << "\"Searching for missing files\" shown during the search";
  EXPECT_GT(watching.progressDark, 10) << "the path line shown during the search";
  // The fixture's TearDown leaves these alone, so each test clears them itself.
  Form1 = nullptr;
  OptionForm = nullptr;
}

// F1 opens the about box, Ctrl+O the file dialog, and Ctrl+Q ends the program.
TEST_F(WholeRun, KeysOpenAboutAndExit) {
  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;

  Script script;
  script.key(kMainTitle, FL_F + 1)
      .step("F1: the about box", [] { return findWindow("About Corvane") != nullptr; }, [] {})
      .click("About Corvane", "OK")
      .waitGone("About Corvane")
      .key(kMainTitle, 'o', FL_CTRL)
      .step("Ctrl+O: the file dialog", [] { return findWindow("PAF File Open") != nullptr; }, [] {})
      .click("PAF File Open", "Cancel")
      .waitGone("PAF File Open")
      .key(kMainTitle, 'q', FL_CTRL);
  script.start();
  application.run();
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_TRUE(application.terminated()) << "Ctrl+Q ends the program";
  Form1 = nullptr;
  OptionForm = nullptr;
}

// A database dropped on the main window starts the run; Guide Me's file dialog then asks for the
// missing file by name, in the folder where the database expected it.
TEST_F(WholeRun, DroppedDatabaseAndGuideMesDialog) {
  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;
  // Host path of the folder the database expected gone.jpg in; the chooser's name field must start
  // with it.
  const std::string photos = prefix_.host("C:\\Family\\Photos").string();

  Script script;
  // The drop carries a text/uri-list: a file URI of the database's host path ending in CR LF.
  script.drop(kMainTitle, 100, 150, "file://" + prefix_.host("C:\\Family\\tree.paf").string() + "\r\n")
      .click("Options", "Create Archive file")
      // Enter, the focus on a check box: OK is the default button.
      .key("Options", FL_Enter, 0, "\r")
      .step("Guide Me", [] { return findWindow("Guide Me") != nullptr; },
            [] { EXPECT_TRUE(corvane::testing::screenshot(*findWindow("Guide Me"), shot("guide-me.png"))); })
      .click("Guide Me", "OK")
      .step("the file dialog, titled with the missing file, in its folder",
            [] {
              // Waits for the name field as well as the window, so the action below can read the
              // first input.
              Fl_Window* chooser = findWindow("Where is gone.jpg?");
              return chooser != nullptr && !widgetsOf<Fl_Input>(*chooser).empty();
            },
            [&] {
              Fl_Window& chooser = *findWindow("Where is gone.jpg?");
              const std::string name = widgetsOf<Fl_Input>(chooser).front()->value();
              // rfind from 0 tests only the start: the proposed name lies inside Photos.
              EXPECT_EQ(name.rfind(photos, 0), 0u) << name;
              EXPECT_TRUE(corvane::testing::screenshot(chooser, shot("guide-me-file-dialog.png")));
            })
      .click("Where is gone.jpg?", "Cancel")
      .step("the disk search found it: done", [] { return findWindow("-") != nullptr; }, [] {})
      .click("-", "OK")
      .key(kMainTitle, 'q', FL_CTRL);
  script.start();
  try {
    application.run();
  } catch (const ProcessEnded& ended) {
    FAIL() << "the process ended with status " << ended.status << " at: " << script.waitingFor();
  }
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_EQ(Form1->run().databasePath, "C:\\Family\\tree.paf");
  EXPECT_EQ(Form1->OpenDialog1->title(), texts::kOpenTitle) << "File > Open asks under its own title again";
  Form1 = nullptr;
  OptionForm = nullptr;
}

// An "&" in a recent file's path is a character of the path: the menu shows it (FLTK draws "&&"
// as one "&") and picking the item opens that very file.
TEST_F(WholeRun, RecentFileWithAnAmpersandOpensThatFile) {
  // A database with one individual and no media links, in a folder whose name holds an ampersand.
  corvane::testing::PafBuilder family;
  family.addIndividual();
  family.build().writeTo(prefix_.host("C:\\A & B\\tree.paf"));
  // The registry file the program reads its recent files from; "\\\\" in the source is "\\" in the
  // file, which the registry format reads as one backslash.
  std::ofstream(prefix_.prefix() / "user.reg", std::ios::binary)
      << "WINE REGISTRY Version 2\n\n[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List] 1\n"
      << "\"File1\"=\"C:\\\\A & B\\\\tree.paf\"\n";

  std::unique_ptr<vcl::Backend> windows = ui::makeFltkBackend();
  vcl::TApplication application;
  application.initialize();
  application.createForm(Form1);
  application.createForm(OptionForm);
  Form1->optionsDialog = OptionForm;

  Script script;
  script
      .step("the main window", [] { return findWindow(kMainTitle) != nullptr; },
            [] {
              Fl_Menu_Bar* bar = widgetsOf<Fl_Menu_Bar>(*findWindow(kMainTitle)).at(0);
              std::vector<std::string> files;
              for (const Fl_Menu_Item* m = corvane::testing::menuItem(*bar, {"&File"}) + 1; m->text != nullptr;
                   m = m->next()) {
                files.push_back(m->text);
              }
              // FLTK shows "&&" as one "&", so the item text doubles the path's ampersand while
              // the leading "&" stays a shortcut mark.
              EXPECT_EQ(files, (std::vector<std::string>{"&Open", "&C:\\A && B\\tree.paf", "&Undo Corvane's last changes\u2026", "E&xit"}));
            })
      .pick(kMainTitle, {"&File", "&C:\\A && B\\tree.paf"})
      .click("Options", "OK")
      .click("All Done", "OK")
      // Where the program used to end, the window stays, idle, and says how the run ended.
      .step("the idle window after \"All Done\"",
            // The box goes before the run's end reaches the status line: waited for, not raced.
            [] {
              Fl_Window* window = findWindow(kMainTitle);
              return window != nullptr && findWindow("All Done") == nullptr &&
                     findWidget<Fl_Box>(*window, texts::kStatusNothingToDo) != nullptr;
            },
            [] {
              Fl_Window& window = *findWindow(kMainTitle);
              EXPECT_TRUE(window.visible());
              EXPECT_NE(findWidget<Fl_Box>(window, texts::kStatusNothingToDo), nullptr) << "the status line";
              EXPECT_TRUE(widgetsOf<Fl_Menu_Bar>(window).at(0)->active());
              EXPECT_TRUE(corvane::testing::screenshot(window, shot("main-window-idle-after-all-done.png")));
            })
      .key(kMainTitle, 'q', FL_CTRL);
  script.start();
  // Stays -1 only if neither branch sets it.
  int status = -1;
  try {
    application.run();
    // Read once application.run has returned, with the window closed by Ctrl+Q.
    status = Form1->run().exitStatus();
  } catch (const ProcessEnded& ended) {
    ADD_FAILURE() << "the run ended the process";
    status = ended.status;
  }
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_EQ(status, 0) << "the run ends with \"All Done\", not with the database error";
  // The run opened the path as the registry gives it, its single ampersand intact.
  EXPECT_EQ(Form1->run().databasePath, "C:\\A & B\\tree.paf");
  Form1 = nullptr;
  OptionForm = nullptr;
}

}  // namespace
