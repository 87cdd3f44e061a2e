// Forms as real windows: widgets at the model's places, clicks and typing through the model,
// the menu bar, timers, repainting at once, the close box, resizing and screenshots.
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
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/fltk/DroppedFiles.h"
#include "platform/ui/fltk/FltkBackend.h"
#include "platform/ui/fltk/Metrics.h"
#include "tests/platform/fltk/Driver.h"
#include "tests/platform/vcl/SampleForms.h"
#include "tests/support/TempFolder.h"

namespace {

using corvane::testing::findWidget;
using corvane::testing::findWindow;
using corvane::testing::SampleDialog;
using corvane::testing::SampleMainForm;
using corvane::testing::Script;
using corvane::testing::widgetAt;
using corvane::testing::widgetsOf;

// Height of the menu bar in pixels at scale 1. The main window's client area begins this far down,
// so a model place below it is shifted by it: Memo1 at model y 32 sits at 32 + 19 = 51 in the
// window.
constexpr int kMenuBar = 19;

// Fixture for the tests that need an X display. Each test is skipped when there is no display;
// otherwise an FLTK backend is made in SetUp and lives as long as the fixture.
class Forms : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no backend is made and the test body does not run.
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    backend_ = ui::makeFltkBackend();
  }
  // Lets the server show the windows and FLTK draw them.
  static void settle() {
    // Waits until each shown window has been exposed. Fl::flush then performs the drawing still
    // pending, so pixel counts and screenshots that follow see drawn windows.
    for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) w->wait_for_expose();
    Fl::flush();
  }

 private:
  // Kept only so the backend lives for the test; the unique_ptr destroys it with the fixture.
  std::unique_ptr<vcl::Backend> backend_;
};

// A widget's expected place in window coordinates, with a name that failure messages print.
struct Place {
  const char* what;
  int x, y, w, h;
};

// A check box or radio button: at the model's place, at least as wide as the model says and
// wide enough for its whole caption (a caption reaching past its widget is drawn in part only
// when the widget is drawn again, as when it is disabled).
void expectCaptionedPlace(Fl_Button* button, const Place& p) {
  // An ASSERT in a void helper returns from the helper only, so the checks below are skipped for a
  // null button while the test goes on.
  ASSERT_NE(button, nullptr) << p.what;
  EXPECT_EQ(button->x(), p.x) << p.what;
  EXPECT_EQ(button->y(), p.y) << p.what;
  // Only a lower bound on the width, since the widget may be widened to fit its caption;
  // captionInside checks that fit.
  EXPECT_GE(button->w(), p.w) << p.what;
  EXPECT_EQ(button->h(), p.h) << p.what;
  EXPECT_TRUE(corvane::testing::captionInside(*button)) << p.what;
}

void expectPlace(Fl_Widget* widget, const Place& p) {
  ASSERT_NE(widget, nullptr) << p.what;
  EXPECT_EQ(widget->x(), p.x) << p.what;
  EXPECT_EQ(widget->y(), p.y) << p.what;
  EXPECT_EQ(widget->w(), p.w) << p.what;
  EXPECT_EQ(widget->h(), p.h) << p.what;
  EXPECT_EQ(widget->labelsize(), 11) << p.what << ": the forms' 8-point face";
}

// The dialog is shown without a modal loop, so no script is needed: the places are read at once
// and the window is hidden at the end.
TEST_F(Forms, DialogWidgetsSitAtTheModelsPlaces) {
  SampleDialog dialog(nullptr);
  dialog.show();
  settle();
  Fl_Window* window = findWindow("Options");
  ASSERT_NE(window, nullptr);
  // Outer 514 x 421 on a sizable frame: 4 on each side, 19 of caption.
  EXPECT_EQ(window->x(), 192);
  EXPECT_EQ(window->y(), 114);
  // The client width is the outer 514 less 4 on each side, so 506. The height is 421 − 8 − 19 =
  // 394.
  EXPECT_EQ(window->w(), 514 - 8);
  EXPECT_EQ(window->h(), 421 - 8 - 19);

  expectCaptionedPlace(findWidget<Fl_Check_Button>(*window, "Write the listing to a file."), {"cbToFile", 56, 56, 161, 17});
  expectCaptionedPlace(findWidget<Fl_Check_Button>(*window, "Create Archive file"), {"cbCreateArchive", 40, 272, 129, 17});
  // Found by position rather than by label: the innermost input whose box holds 305, 249, one
  // pixel inside the model's corner.
  expectPlace(widgetAt<Fl_Input>(*window, 304 + 1, 248 + 1), {"ebOtherDrives", 304, 248, 121, 21});
  // widgetsOf collects only the window's descendants and not the window itself, so the innermost
  // group holding 57, 297 is the panel.
  expectPlace(widgetAt<Fl_Group>(*window, 56 + 1, 296 + 1), {"Panel1", 56, 296, 185, 65});
  // Inside the panel: its place plus the button's.
  expectCaptionedPlace(findWidget<Fl_Round_Button>(*window, "Zip archive"), {"rbZip", 56 + 16, 296 + 8, 113, 17});
  expectCaptionedPlace(findWidget<Fl_Round_Button>(*window, "Self Extracting archive"), {"rbSelfEx", 56 + 16, 296 + 32, 113, 17});
  expectPlace(findWidget<Fl_Button>(*window, "OK"), {"btnOK", 296, 296, 75, 25});
  expectPlace(findWidget<Fl_Button>(*window, "Cancel"), {"btnCancel", 296, 336, 75, 25});
  // The same point as above, so both sides name the panel's group.
  EXPECT_EQ(findWidget<Fl_Round_Button>(*window, "Zip archive")->parent(), widgetAt<Fl_Group>(*window, 57, 297))
      << "the radio buttons sit in the panel's group";
  // The check box starts out set before any click.
  EXPECT_EQ(findWidget<Fl_Check_Button>(*window, "Create Archive file")->value(), 1) << "initial state";

  // The folder is made first so the screenshot can write into it.
  std::filesystem::create_directories(corvane::testing::screenshotFolder());
  const std::string png = corvane::testing::screenshotFolder() + "/sample-dialog.png";
  EXPECT_TRUE(corvane::testing::screenshot(*window, png));
  // std::filesystem::file_size throws when the file does not exist, so a screenshot that wrote
  // nothing ends the test with an exception rather than a failed check.
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  dialog.hide();
}

// Every step runs inside showModal's loop. The first click on OK opens a message box and does not
// return until that box is closed, so the script's later steps run meanwhile.
TEST_F(Forms, ClicksAndTypingGoThroughTheModelAndItsHandlers) {
  SampleDialog dialog(nullptr);
  Script script;
  script.click("Options", "Write the listing to a file.")
      .check("the handlers ran and the widgets follow",
             [&] {
               Fl_Window& window = *findWindow("Options");
               EXPECT_TRUE(dialog.cbToFile->checked());
               EXPECT_FALSE(dialog.cbCreateArchive->checked());
               EXPECT_EQ(findWidget<Fl_Check_Button>(window, "Create Archive file")->value(), 0);
               EXPECT_FALSE(findWidget<Fl_Round_Button>(window, "Zip archive")->active());
               EXPECT_FALSE(findWidget<Fl_Round_Button>(window, "Self Extracting archive")->active());
             })
      .click("Options", "OK")  // no drive letters: a message box, the form stays
      .check("the message box",
             [] {
               Fl_Window* box = findWindow("Whoops!");
               ASSERT_NE(box, nullptr);
               ASSERT_NE(findWidget<Fl_Box>(*box, "No drive letters."), nullptr);
               EXPECT_EQ(widgetsOf<Fl_Button>(*box).size(), 1u) << "OK only";
               EXPECT_EQ(widgetsOf<Fl_Widget>(*box).size(), 2u) << "text and button, no icon";
             })
      .click("Whoops!", "OK")
      .waitGone("Whoops!")
      .type("Options", 304 + 1, 248 + 1, "DE")
      .click("Options", "OK");
  // Ticking starts before showModal. The first step waits until the "Options" window is up, so the
  // order of these two calls is safe.
  script.start();
  EXPECT_EQ(dialog.showModal(), vcl::mrCancel) << "OK's handler closes the form";
  // waitingFor names the pending step, so a timeout shows which step hung.
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_EQ(dialog.drivesOnOk, "DE");
  // Only handler names are recorded, in the order they ran; OK's handler adds nothing here.
  EXPECT_EQ(dialog.clicks, (std::vector<std::string>{"cbToFileClick", "cbCreateArchiveClick"}));
  EXPECT_EQ(findWindow("Options"), nullptr) << "hidden again";
}

// A radio button placed straight on the form belongs to a different parent from the panel's two.
// Clicks inside the panel must not turn it off.
TEST_F(Forms, RadioButtonsExcludeEachOtherWithinTheirPanelOnly) {
  SampleDialog dialog(nullptr);
  // Created with the dialog as its parent at 300, 380, outside Panel1, and set on before the form
  // shows.
  auto* rbOutside = new vcl::TRadioButton(&dialog, "rbOutside", {300, 380, 120, 17}, "On the form");
  rbOutside->setChecked(true);
  struct Case {
    const char* click;
    int zip, selfEx;
  };
  // Each row is a click and the expected states afterwards. The repeated row checks that clicking
  // a radio button that is already on leaves it on.
  const Case cases[] = {
      {"Self Extracting archive", 0, 1},
      {"Self Extracting archive", 0, 1},
      {"Zip archive", 1, 0},
  };
  Script script;
  for (const Case& c : cases) {
    // c is captured by value because the lambda runs later, inside showModal, after this loop has
    // ended.
    script.click("Options", c.click).check(c.click, [&, c] {
      Fl_Window& window = *findWindow("Options");
      EXPECT_EQ(dialog.rbZip->checked(), c.zip == 1) << c.click;
      EXPECT_EQ(dialog.rbSelfEx->checked(), c.selfEx == 1) << c.click;
      EXPECT_EQ(findWidget<Fl_Round_Button>(window, "Zip archive")->value(), c.zip) << c.click;
      EXPECT_EQ(findWidget<Fl_Round_Button>(window, "Self Extracting archive")->value(), c.selfEx) << c.click;
      EXPECT_TRUE(rbOutside->checked()) << "a radio button on another parent stays";
      EXPECT_EQ(findWidget<Fl_Round_Button>(window, "On the form")->value(), 1);
    });
  }
  // Cancel ends the modal loop, so showModal returns and the script can finish.
  script.click("Options", "Cancel");
  script.start();
  EXPECT_EQ(dialog.showModal(), vcl::mrCancel);
  EXPECT_TRUE(script.finished()) << script.waitingFor();
}

// A fresh dialog and script for each case, so a case cannot see the previous case's modal result.
TEST_F(Forms, CloseBoxEndsAModalFormButEscapeOnlyPressesACancelButton) {
  struct Case {
    const char* what;
    bool cancelButton;
    bool escapeEnds;
  };
  const Case cases[] = {{"no cancel button", false, false}, {"Cancel is the cancel button", true, true}};
  for (const Case& c : cases) {
    SampleDialog dialog(nullptr);
    // With false, no button answers Escape.
    dialog.btnCancel->setCancel(c.cancelButton);
    Script script;
    // The key is fed through Fl::handle with the event fields set by hand. The buffer is static
    // and non-const because Fl::e_text is a char* that must outlast this lambda.
    script.step("Escape", [] { return findWindow("Options") != nullptr; }, [] {
      static char escape[] = "\033";
      Fl::e_keysym = FL_Escape;
      Fl::e_state = 0;
      Fl::e_text = escape;
      Fl::e_length = 1;
      Fl::handle(FL_KEYBOARD, findWindow("Options"));
    });
    // When Escape is not expected to end the form, the result is checked to be still mrNone, and
    // then the close box ends the form.
    if (!c.escapeEnds) {
      script.check("still open", [&] { EXPECT_EQ(dialog.modalResult(), vcl::mrNone) << c.what; })
          .closeBox("Options");
    }
    script.start();
    // Both cases end with mrCancel: one through the Cancel button that Escape presses, the other
    // through the close box.
    EXPECT_EQ(dialog.showModal(), vcl::mrCancel) << c.what;
    EXPECT_TRUE(script.finished()) << c.what << ": " << script.waitingFor();
  }
}

// Runs the whole application loop; app.run returns once the close box terminates the application.
TEST_F(Forms, MainWindowMenuTimerAndCloseBox) {
  vcl::TApplication app;
  SampleMainForm* form = nullptr;
  // createForm fills in the form pointer passed to it.
  app.createForm(form);
  // A recent file whose path FLTK's menu text syntax would read otherwise: "/" opens a
  // submenu, "\" escapes, a leading "_" draws a divider, "@" starts a symbol.
  form->mru1->setCaption("_D:\\a/b@c.paf");
  // Added under File1 but made invisible; the label list below expects it to be absent.
  auto* hidden = new vcl::TMenuItem(form->File1, "mru2", "C:\\hidden.paf");
  hidden->setVisible(false);
  // A 20 ms interval so three ticks arrive well within the script's timeout.
  form->Timer1->setInterval(20);

  Script script;
  script
      .check("the window and its menu",
             [&] {
               Fl_Window* window = findWindow("Sample");
               ASSERT_NE(window, nullptr);
               EXPECT_EQ(window->w(), 469 - 8);
               EXPECT_EQ(window->h(), 379 - 8 - 19);
               // at(0) throws instead of reading past the end when the window has no menu bar.
               Fl_Menu_Bar* bar = widgetsOf<Fl_Menu_Bar>(*window).at(0);
               expectPlace(bar, {"menu bar", 0, 0, 469 - 8, kMenuBar});
               const Fl_Menu_Item* file = corvane::testing::menuItem(*bar, {"&File"});
               ASSERT_NE(file, nullptr);
               std::vector<std::string> labels;
               // A submenu's items follow its title in FLTK's flat item array and end at an item
               // with null text. next() steps over the items of any nested submenu.
               for (const Fl_Menu_Item* item = file + 1; item->text != nullptr; item = item->next()) labels.push_back(item->text);
               EXPECT_EQ(labels, (std::vector<std::string>{"&Open", "_&D:\\a/b@@c.paf", "E&xit"}))
                   << "the path whole, an accelerator added, \"@\" doubled to show as itself, the hidden item left out";
               // Below the menu bar: the model's client area.
               expectPlace(widgetAt<Fl_Text_Display>(*window, 9, 33 + kMenuBar), {"Memo1", 8, 32 + kMenuBar, 449, 289});
             })
      .pick("Sample", {"&File", "_&D:\\a/b@@c.paf"})
      .check("the handler got the path", [&] { EXPECT_EQ(form->pathFromMenu, "_D:\\a/b@c.paf"); })
      .check("the memo shows the model's text",
             [&] {
               // The memo is the window's first text display.
               auto* memo = widgetsOf<Fl_Text_Display>(*findWindow("Sample")).at(0);
               // Fl_Text_Buffer::text returns a malloc'd copy, which is freed with std::free
               // below.
               char* text = memo->buffer()->text();
               EXPECT_STREQ(text, "Welcome.\n");
               std::free(text);
             })
      .check("start the timer", [&] { form->Timer1->setEnabled(true); })
      .step("three ticks", [&] { return form->ticks >= 3; }, [&] { form->Timer1->setEnabled(false); })
      .closeBox("Sample");
  // Ticking begins before app.run, which enters the loop the steps run in.
  script.start();
  app.run();
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  // The close box alone must end app.run; no step calls anything to quit.
  EXPECT_TRUE(app.terminated()) << "the main window's close box ends the application";
  EXPECT_FALSE(form->visible());
}

TEST_F(Forms, MenuKeysPickTheirItemsWhileTheMemoHasTheFocus) {
  struct Case {
    const char* what;
    int key;
    int state;
    bool openEnabled;
    int opened;  // Open1's clicks afterwards
    const char* recent;  // mru1's handler's path afterwards
  };
  // Ctrl+O runs Open1 once. O without Ctrl runs nothing. A disabled item ignores its shortcut. F1
  // is mru1's shortcut, so mru1's handler records its path.
  const Case cases[] = {
      {"Ctrl+O", 'o', FL_CTRL, true, 1, ""},
      {"O alone is no command", 'o', 0, true, 0, ""},
      {"Ctrl+O on a disabled item", 'o', FL_CTRL, false, 0, ""},
      {"F1", FL_F + 1, 0, true, 0, "C:\\Family\\smith.paf"},
  };
  for (const Case& c : cases) {
    // A fresh form for each case on the stack; it is hidden at the end of each iteration.
    SampleMainForm form(nullptr);
    form.afterConstruction();
    int opened = 0;
    form.Open1->OnClick = [&] { ++opened; };
    // The shortcut is given with a capital 'O' while the key pressed is a lowercase 'o'.
    form.Open1->setShortCut(vcl::scCtrl | 'O');
    form.Open1->setEnabled(c.openEnabled);
    form.mru1->setShortCut(vcl::VK_F1);
    form.show();
    settle();
    Fl_Window& window = *findWindow("Sample");
    // With the focus on the memo, the key reaches it first and only then the menu bar as a
    // shortcut, so this checks that the memo does not swallow menu keys.
    Fl::focus(widgetAt<Fl_Text_Display>(window, 9, 33 + kMenuBar));
    // pressKey returns after the key has been handled, so its effects are checked at once without
    // a script.
    corvane::testing::pressKey(window, c.key, c.state);
    EXPECT_EQ(opened, c.opened) << c.what;
    EXPECT_EQ(form.pathFromMenu, c.recent) << c.what;
    form.hide();
  }
}

TEST_F(Forms, FilesDroppedOnTheWindowReachTheFormAsWindowsPaths) {
  // A file is written under a C drive of the prefix; tree holds its host path, which is what a
  // file manager drops.
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  const std::string tree = prefix.writeFile("C:\\Family\\my tree.paf", "paf").string();
  SampleMainForm form(nullptr);
  form.Memo1->setReadOnly(true);  // as the program's is: a drop on it is the window's
  std::vector<std::string> dropped;
  form.show();
  settle();
  Fl_Window& window = *findWindow("Sample");
  // No OnDropFiles handler is set yet, so dropOn must report the drop as not taken.
  EXPECT_FALSE(corvane::testing::dropOn(window, 20, 60, "file://" + tree + "\r\n")) << "a form without a handler takes no drop";

  form.OnDropFiles = [&](const std::vector<std::string>& paths) { dropped = paths; };
  std::string escaped = tree;
  // The space in "my tree.paf" is sent as %20, as URI lists carry it; only the first space in the
  // path is replaced.
  escaped.replace(escaped.find(' '), 1, "%20");
  // The second URI holds the two bytes the typing test below uses for Ω, which code page 1252
  // cannot hold, so that name must not reach the handler.
  ASSERT_TRUE(corvane::testing::dropOn(window, 20, 60, "file://" + escaped + "\r\nfile:///tmp/%CE%A9.paf\r\n"))
      << "dropped over the read-only memo";
  EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\Family\\my tree.paf"}))
      << "a name code page 1252 cannot hold is left out";
  form.hide();
}

// A table test of the pure parser of text/uri-list.
TEST_F(Forms, DropListsGiveLocalFilesOnly) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  // Lines may end in CRLF or LF. Lines starting with # are skipped. localhost counts as local, and
  // a bare absolute path is taken. Other hosts, http URIs, relative names, a broken or %00 escape
  // and empty text give no path.
  const Case cases[] = {
      {"file:///home/me/tree.paf\r\n", {"/home/me/tree.paf"}},
      {"file://localhost/a%20b/%C3%A9.paf", {"/a b/\xC3\xA9.paf"}},
      {"# comment\nfile:///a\nfile:///b\n", {"/a", "/b"}},
      {"/plain/path.paf\n", {"/plain/path.paf"}},
      {"file://otherhost/a.paf\r\nhttp://example.org/a.paf\r\nrelative.paf", {}},
      {"file:///bad%2", {}},
      {"file:///bad%zz", {}},
      {"file:///nul%00byte", {}},
      {"", {}},
  };
  // The input text is printed with each failure, so a failing row can be told apart.
  for (const Case& c : cases) EXPECT_EQ(ui::fltk::hostPathsOfDrop(c.text), c.paths) << c.text;
}

TEST_F(Forms, MessageBoxCentresOnTheMainWindow) {
  vcl::TApplication app;
  SampleMainForm* form = nullptr;
  app.createForm(form);
  // Places the main window at a known spot so its centre can be compared with the box's.
  form->setBounds({40, 30, 469, 379});
  form->show();
  settle();
  Fl_Window& main = *findWindow("Sample");
  Script script;
  script
      .step("the box", [] { return findWindow("Whoops!") != nullptr; },
            [&] {
              Fl_Window& box = *findWindow("Whoops!");
              // The tolerance of 1 allows for integer halving: a width of 461 gives a half of 230.
              EXPECT_NEAR(box.x() + box.w() / 2, main.x() + main.w() / 2, 1);
              EXPECT_NEAR(box.y() + box.h() / 2, main.y() + main.h() / 2, 1);
            })
      .click("Whoops!", "OK");
  script.start();
  // MessageBox turns its own loop. The step above runs inside that loop, and the click on OK ends
  // it.
  vcl::MessageBox("No drive letters.", "Whoops!", vcl::MB_OK);
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  form->hide();
}

TEST_F(Forms, SizeableFormTellsTheWindowManagerItsMinimumSize) {
  struct Case {
    const char* what;
    vcl::TSizeConstraints constraints;
    int minWidth, minHeight;  // of the client area, as the window manager gets them
  };
  // Constraints are on the outer size, so 300 × 200 becomes a client minimum of 292 × 173. Zero
  // constraints leave the minimum listed in the second row.
  const Case cases[] = {
      {"the form's own limits", {300, 200}, 300 - 8, 200 - 8 - 19},
      {"no limits: the window system's", {0, 0}, 104, 1},
  };
  for (const Case& c : cases) {
    SampleMainForm form(nullptr);
    form.setConstraints(c.constraints);
    form.show();
    settle();
    Fl_Window& window = *findWindow("Sample");
    XSizeHints hints{};
    long supplied = 0;
    // A zero return from XGetWMNormalHints means no hints could be read from FLTK's X window.
    ASSERT_NE(XGetWMNormalHints(fl_display, fl_xid(&window), &hints, &supplied), 0) << c.what;
    ASSERT_NE(hints.flags & PMinSize, 0) << c.what;
    EXPECT_EQ(hints.min_width, c.minWidth) << c.what;
    EXPECT_EQ(hints.min_height, c.minHeight) << c.what;
    form.hide();
  }
}

TEST_F(Forms, WindowsCarryTheApplicationIcon) {
  SampleMainForm form(nullptr);
  form.show();
  settle();
  Fl_Window& window = *findWindow("Sample");
  const Atom icon = XInternAtom(fl_display, "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reads up to 1 << 20 words from offset 0. Xlib hands format-32 data back as an array of long,
  // hence the cast below.
  ASSERT_EQ(XGetWindowProperty(fl_display, fl_xid(&window), icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data),
            Success);
  // Each picture: width, height, then its pixels.
  std::vector<std::pair<long, long>> sizes;
  const auto* words = reinterpret_cast<const long*>(data);
  // Each picture takes 2 + width × height words. A 48 × 48 picture takes 2 + 2304 = 2306 words, so
  // the next width is at index 2306. The check i + 2 <= count keeps both size words inside the
  // data.
  for (unsigned long i = 0; i + 2 <= count; i += 2 + static_cast<unsigned long>(words[i] * words[i + 1])) {
    sizes.emplace_back(words[i], words[i + 1]);
  }
  // The data returned by XGetWindowProperty is released with XFree.
  if (data != nullptr) XFree(data);
  EXPECT_EQ(sizes, (std::vector<std::pair<long, long>>{{48, 48}, {256, 256}}));
  form.hide();
}

TEST(DisplayScale, FromTheDesktopsResolutionElseTheScreensSize) {
  struct Case {
    const char* what;
    const char* xftDpi;
    int widthPixels, widthMillimetres;
    double scale;
  };
  // Xft.dpi divided by 96 gives the scale when it can be read: 144 gives 1.5, and "120.0" gives
  // 1.25. Without it, the screen's pixels per millimetre decide. Results below 1 become 1, and
  // results above 4 become 4.
  const Case cases[] = {
      {"Xft.dpi 96", "96", 2560, 338, 1.0},
      {"Xft.dpi 192 wins over the screen", "192", 1280, 338, 2.0},
      {"Xft.dpi 144", "144", 0, 0, 1.5},
      {"Xft.dpi 120", "120.0", 0, 0, 1.25},
      {"no Xft.dpi: 1280 pixels on 338 mm (96 dpi)", nullptr, 1280, 338, 1.0},
      {"no Xft.dpi: 2560 pixels on 338 mm (192 dpi)", nullptr, 2560, 338, 2.0},
      {"an empty or broken Xft.dpi: the screen's", "dpi", 2560, 338, 2.0},
      {"a screen without a size", nullptr, 1280, 0, 1.0},
      {"below 96 dpi: no shrinking", "72", 0, 0, 1.0},
      {"an absurd resolution: at most 4", "100000", 0, 0, 4.0},
  };
  for (const Case& c : cases) {
    // Doubles are compared exactly, so each row's scale must come out as exactly that value.
    EXPECT_EQ(ui::fltk::scaleForDisplay(c.xftDpi, c.widthPixels, c.widthMillimetres), c.scale) << c.what;
  }
}

// The main window and a dialog on a display of 96 and of 192 dots per inch: every place, size
// and font size scaled, so that the forms look the same, only sharper.
TEST_F(Forms, FormsScaleWithTheDisplay) {
  struct Case {
    const char* what;
    double scale;
  };
  const Case cases[] = {{"96", 1.0}, {"192", 2.0}};
  std::filesystem::create_directories(corvane::testing::screenshotFolder());
  for (const Case& c : cases) {
    // The scale is global and is set back to 1.0 at the end, so later tests see unscaled forms.
    ui::fltk::setDisplayScale(c.scale);
    // Truncates to int; at scale 2.0 every value doubles exactly, so 461 becomes 922.
    const auto px = [&](int pixels) { return static_cast<int>(pixels * c.scale); };
    {
      SampleMainForm form(nullptr);
      form.afterConstruction();
      form.show();
      settle();
      Fl_Window& window = *findWindow("Sample");
      EXPECT_EQ(window.w(), px(469 - 8)) << c.what;  // placed at 192 x 2, where the screen lets it
      EXPECT_EQ(window.h(), px(379 - 8 - 19)) << c.what;
      EXPECT_EQ(widgetsOf<Fl_Menu_Bar>(window).at(0)->h(), px(kMenuBar)) << c.what;
      auto* memo = widgetAt<Fl_Text_Display>(window, px(9), px(33 + kMenuBar));
      ASSERT_NE(memo, nullptr) << c.what;
      EXPECT_EQ(memo->x(), px(8)) << c.what;
      EXPECT_EQ(memo->y(), px(32 + kMenuBar)) << c.what;
      EXPECT_EQ(memo->w(), px(449)) << c.what;
      EXPECT_EQ(memo->textsize(), px(11)) << c.what;
      EXPECT_TRUE(corvane::testing::screenshot(
          window, corvane::testing::screenshotFolder() + "/sample-main-window-" + c.what + "dpi.png"));

      // A user's resizing comes back to the model at 96 dots per inch.
      window.resize(window.x(), window.y(), px(600 - 8), px(500 - 8 - 19));
      // At scale 2, a 1184-pixel-wide client comes back as a form 600 wide.
      EXPECT_EQ(form.width(), 600) << c.what;
      EXPECT_EQ(form.height(), 500) << c.what;
      form.hide();
    }
    // Made after the main form's block has ended, so only the "Options" window is up when the step
    // looks for it.
    SampleDialog dialog(nullptr);
    Script script;
    script.step(c.what, [] { return findWindow("Options") != nullptr; }, [&] {
      Fl_Window& window = *findWindow("Options");
      Fl_Button* ok = findWidget<Fl_Button>(window, "OK");
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->x(), px(296)) << c.what;
      EXPECT_EQ(ok->w(), px(75)) << c.what;
      EXPECT_EQ(ok->labelsize(), px(11)) << c.what;
      EXPECT_TRUE(corvane::testing::captionInside(*findWidget<Fl_Round_Button>(window, "Self Extracting archive")))
          << c.what;
      EXPECT_TRUE(corvane::testing::screenshot(
          window, corvane::testing::screenshotFolder() + "/sample-dialog-" + c.what + "dpi.png"));
    })
        .click("Options", "OK")
        .step("the message box", [] { return findWindow("Whoops!") != nullptr; },
              [&] {
                Fl_Window& box = *findWindow("Whoops!");
                Fl_Button* ok = widgetsOf<Fl_Button>(box).at(0);
                EXPECT_EQ(ok->w(), px(75)) << c.what;
                EXPECT_EQ(ok->labelsize(), px(11)) << c.what;
                EXPECT_TRUE(corvane::testing::screenshot(
                    box, corvane::testing::screenshotFolder() + "/message-" + c.what + "dpi.png"));
              })
        .click("Whoops!", "OK")
        .closeBox("Options");
    script.start();
    // The result is not checked; the script's close box is what ends the loop.
    dialog.showModal();
    EXPECT_TRUE(script.finished()) << c.what << ": " << script.waitingFor();
  }
  // Restores the default scale for the tests that follow.
  ui::fltk::setDisplayScale(1.0);
}

TEST_F(Forms, ResizingTheWindowResizesTheFormAndItsHandlerPlacesTheMemo) {
  SampleMainForm form(nullptr);
  form.show();
  settle();
  Fl_Window* window = findWindow("Sample");
  ASSERT_NE(window, nullptr);
  // resize is called directly, as a window manager's resize would arrive, so the form's resize
  // handler runs at once.
  window->resize(window->x(), window->y(), 600 - 8, 500 - 8 - 19);  // as the window manager does
  EXPECT_EQ(form.width(), 600);
  EXPECT_EQ(form.height(), 500);
  // The memo keeps its margins: 12 less than the client width (461 → 449, 592 → 580) and 44 less
  // than the height below the menu bar (333 → 289, 454 → 410).
  expectPlace(widgetAt<Fl_Text_Display>(*window, 9, 33 + kMenuBar), {"Memo1", 8, 32 + kMenuBar, 580, 410});
  EXPECT_EQ(widgetsOf<Fl_Menu_Bar>(*window).at(0)->w(), 600 - 8) << "the menu bar spans the window";

  // This goes from model to window, the reverse of the resize above.
  form.setBounds({100, 50, 469, 379});  // and back, from the model
  EXPECT_EQ(window->w(), 469 - 8);
  EXPECT_EQ(window->x(), 100);
  form.hide();
}

TEST_F(Forms, LabelRepaintedAtOnceInsideAComputation) {
  SampleMainForm form(nullptr);
  form.show();
  settle();
  Fl_Window& window = *findWindow("Sample");
  // Label2 at 3, 0 below the menu bar; its caption reaches past its 33 pixels.
  const int x = 3, y = kMenuBar, w = 200, h = 13;
  // Before the caption is set, the area must hold no dark pixels, so any dark pixels later come
  // from the new caption.
  ASSERT_EQ(corvane::testing::darkPixels(window, x, y, w, h), 0) << "blanks";

  form.Label2->setCaption("Searching for missing files");
  // setCaption alone draws nothing; only repaint below draws.
  EXPECT_EQ(corvane::testing::darkPixels(window, x, y, w, h), 0) << "not drawn before the loop runs";
  // repaint draws before returning, since the next line reads the screen without turning the event
  // loop.
  form.Label2->repaint();
  const int drawn = corvane::testing::darkPixels(window, x, y, w, h);
  EXPECT_GT(drawn, 50) << "drawn at once, without the event loop";
  EXPECT_GT(corvane::testing::darkPixels(window, x + 100, y, 100, h), 0) << "past the label's own width";

  form.Label2->setCaption("Done");
  form.Label2->repaint();
  // "Done" fits in the first 60 pixels, so anything dark past them would be left over from the
  // longer caption.
  EXPECT_EQ(corvane::testing::darkPixels(window, x + 60, y, w - 60, h), 0) << "the longer text is wiped";
  form.hide();
}

TEST_F(Forms, TypingWhatCodePage1252CannotHoldIsRefused) {
  SampleDialog dialog(nullptr);
  // The model holds code page 1252 bytes; the widget holds their UTF-8 form.
  dialog.ebOtherDrives->setText("D\xE9");  // é
  Script script;
  script
      .check("the widget shows the model's text in UTF-8",
             [] { EXPECT_STREQ(widgetAt<Fl_Input>(*findWindow("Options"), 305, 249)->value(), "D\xC3\xA9"); })
      .type("Options", 305, 249, "\xCE\xA9")  // Ω: no 1252 byte
      .check("refused",
             [&] {
               // Both the model and the widget keep the old text after the refused keystrokes.
               EXPECT_EQ(dialog.ebOtherDrives->text(), "D\xE9");
               EXPECT_STREQ(widgetAt<Fl_Input>(*findWindow("Options"), 305, 249)->value(), "D\xC3\xA9");
             })
      .type("Options", 305, 249, "\xE2\x82\xAC")  // €: 0x80 in 1252
      .check("taken", [&] { EXPECT_EQ(dialog.ebOtherDrives->text(), "\x80"); })
      .closeBox("Options");
  script.start();
  dialog.showModal();
  EXPECT_TRUE(script.finished()) << script.waitingFor();
}

TEST_F(Forms, ExceptionInAHandlerLeavesTheLoopThatWaits) {
  SampleDialog dialog(nullptr);
  // The handler throws instead of closing the form.
  dialog.btnOK->OnClick = [] { throw vcl::Exception("Disk full"); };
  Script script;
  script.click("Options", "OK");
  script.start();
  // The exception comes out of showModal itself, and the form is hidden on the way out.
  EXPECT_THROW(dialog.showModal(), vcl::Exception);
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(findWindow("Options"), nullptr);
}

TEST_F(Forms, DestroyingAFormTakesItsWindowAway) {
  auto dialog = std::make_unique<SampleDialog>(nullptr);
  dialog->show();
  settle();
  ASSERT_NE(findWindow("Options"), nullptr);
  // Destroys the form while its window is shown; settle then lets the server drop the window
  // before the check.
  dialog.reset();
  settle();
  EXPECT_EQ(findWindow("Options"), nullptr);
}

}  // namespace
