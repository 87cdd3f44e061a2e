// Message boxes and file dialogs as windows: captions, buttons, answers, and the Windows paths
// that go in and come out of FLTK's file chooser.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/fltk/FltkBackend.h"
#include "platform/vcl/Dialogs.h"
#include "tests/platform/fltk/Driver.h"
#include "tests/support/TempFolder.h"

namespace {

using corvane::testing::findWidget;
using corvane::testing::findWindow;
using corvane::testing::Script;
using corvane::testing::widgetsOf;

// Runs a test only where FLTK can open a display, and holds the FLTK backend for the test's whole
// lifetime.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    // FLTK's own chooser, which a test can drive, even where a desktop's would be used.
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    // Kept in backend_ until the fixture is destroyed, after the test body has run.
    backend_ = ui::makeFltkBackend();
  }

 private:
  std::unique_ptr<vcl::Backend> backend_;
};

// Whether a button is drawn as the default one: framed dark all round, where a plain button's
// top edge is light.
bool drawnAsDefault(Fl_Window& window, Fl_Button& button) {
  // Waits for the first expose and forces a full redraw so the pixels read are the current
  // drawing, then reads only the button's top row. A default button passes only when every pixel
  // of that row is dark, e.g. 75 of 75 for a button 75 pixels wide.
  window.wait_for_expose();
  window.redraw();
  Fl::flush();
  return corvane::testing::darkPixels(window, button.x(), button.y(), button.w(), 1) == button.w();
}

TEST_F(Dialogs, MessageBoxShowsCaptionTextAndButtonsWithoutIconAndAnswers) {
  struct Case {
    const char* what;
    unsigned buttons;
    std::vector<std::string> labels;  // left to right
    const char* defaultButton;        // focused and drawn as the default as the box opens
    const char* action;               // a button's label, or "close" for the close box
    int answer;
  };
  // MB_DEFBUTTON2 moves the default, and with it the focus and the dark frame, to No.
  constexpr unsigned kYesNoDefaultNo = vcl::MB_YESNO | vcl::MB_DEFBUTTON2;
  const Case cases[] = {
      {"OK", vcl::MB_OK, {"OK"}, "OK", "OK", vcl::IDOK},
      {"OK box closed", vcl::MB_OK, {"OK"}, "OK", "close", vcl::IDOK},
      {"OK of two", vcl::MB_OKCANCEL, {"OK", "Cancel"}, "OK", "OK", vcl::IDOK},
      {"Cancel", vcl::MB_OKCANCEL, {"OK", "Cancel"}, "OK", "Cancel", vcl::IDCANCEL},
      {"OK/Cancel box closed", vcl::MB_OKCANCEL, {"OK", "Cancel"}, "OK", "close", vcl::IDCANCEL},
      {"Yes", vcl::MB_YESNO, {"Yes", "No"}, "Yes", "Yes", vcl::IDYES},
      {"No", vcl::MB_YESNO, {"Yes", "No"}, "Yes", "No", vcl::IDNO},
      {"Yes/No box closed", vcl::MB_YESNO, {"Yes", "No"}, "Yes", "close", vcl::IDNO},
      {"Yes where No is the default", kYesNoDefaultNo, {"Yes", "No"}, "No", "Yes", vcl::IDYES},
      {"No where No is the default", kYesNoDefaultNo, {"Yes", "No"}, "No", "No", vcl::IDNO},
      {"Yes/No box closed where No is the default", kYesNoDefaultNo, {"Yes", "No"}, "No", "close", vcl::IDNO},
  };
  // FLTK reads "@" in a label as the start of a symbol, so the box must carry it doubled to show
  // it; the last line holds one.
  const std::string text = "Search Other Drives was specified but\nno other drive letters supplied.\nmail@home";
  for (const Case& c : cases) {
    Script script;
    // The check runs from the script's timeout, and FLTK runs timeouts only while it waits for
    // events, which here happens inside the MessageBox call below.
    script.check(c.what, [&] {
      Fl_Window* box = findWindow("Whoops!");
      ASSERT_NE(box, nullptr) << c.what;
      EXPECT_TRUE(box->modal());
      // Drops the nine characters of the last line and adds that line again with "@" doubled,
      // which is the label that shows the text unchanged.
      ASSERT_NE(findWidget<Fl_Box>(*box, text.substr(0, text.size() - 9) + "mail@@home"), nullptr)
          << c.what << ": the text as given, \"@\" shown as itself";
      const std::vector<Fl_Button*> buttons = widgetsOf<Fl_Button>(*box);
      // Every widget but one is a button, the one being the text box.
      EXPECT_EQ(widgetsOf<Fl_Widget>(*box).size(), buttons.size() + 1) << c.what << ": no icon";
      ASSERT_EQ(buttons.size(), c.labels.size()) << c.what;
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->label(), c.labels[i]) << c.what;
        if (i > 0) {
          EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x()) << c.what << ": " << c.labels[i - 1] << " on the left";
          EXPECT_EQ(buttons[i - 1]->y(), buttons[i]->y()) << c.what;
        }
        const bool isDefault = c.labels[i] == c.defaultButton;
        // Only the default button holds the focus.
        EXPECT_EQ(Fl::focus() == buttons[i], isDefault) << c.what << ": the focus on the default button only";
        EXPECT_EQ(drawnAsDefault(*box, *buttons[i]), isDefault) << c.what << ": " << c.labels[i];
      }
      EXPECT_GT(box->w(), 2 * buttons.back()->w());
    });
    if (std::string(c.action) == "close") {
      script.closeBox("Whoops!");
    } else {
      script.click("Whoops!", c.action);
    }
    // The script must be started before MessageBox, which blocks until a scripted click or close
    // box answers it; finished then shows every step ran, and the box has gone.
    script.start();
    EXPECT_EQ(vcl::MessageBox(text, "Whoops!", c.buttons), c.answer) << c.what;
    EXPECT_TRUE(script.finished()) << c.what << ": " << script.waitingFor();
    EXPECT_EQ(findWindow("Whoops!"), nullptr) << c.what;
  }
}

class FileDialogs : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    // A skipped test makes no files.
    if (IsSkipped()) return;
    prefix_.addDrive('C');
    prefix_.writeFile("C:\\Family\\smith.paf", "paf");
    prefix_.writeFile("C:\\Family\\notes.ged", "ged");
  }
  // The host path the prefix maps a Windows path to, as FLTK's chooser takes and shows paths.
  std::string host(const std::string& windowsPath) const { return prefix_.host(windowsPath).string(); }

  corvane::testing::TempPrefix prefix_;
};

// The message box of that title a file dialog shows (a shown window of the dialog's title
// without a file name field), once it is up.
Fl_Window* boxTitled(const std::string& title) {
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (w->shown() && w->label() != nullptr && title == w->label() && widgetsOf<Fl_File_Input>(*w).empty()) return w;
  }
  return nullptr;
}

// The file name field of the chooser of that title, once it is up.
Fl_File_Input* nameField(const std::string& title) {
  Fl_Window* window = findWindow(title);
  if (window == nullptr) return nullptr;
  std::vector<Fl_File_Input*> fields = widgetsOf<Fl_File_Input>(*window);
  return fields.empty() ? nullptr : fields.front();
}

TEST_F(FileDialogs, OpenDialogTakesFolderAndFilterAndGivesTheWindowsPath) {
  vcl::TOpenDialog dialog(nullptr, "OpenDialog1");
  dialog.setTitle("PAF File Open");
  dialog.setFilter("PAF Files|*.paf|GEDCOM|*.ged");
  dialog.setDefaultExt(".paf");
  dialog.setInitialDir("C:\\Family\\");
  dialog.setOptions(vcl::ofHideReadOnly | vcl::ofFileMustExist);

  Script script;
  // The chooser shows the first filter selected, each filter as its name with the pattern in
  // parentheses, and a name field starting with the initial folder's host path. Picking GEDCOM
  // needs do_callback, since value alone does not run the choice's callback.
  script
      .step("the chooser opens in the initial folder with both filters",
            [] { return nameField("PAF File Open") != nullptr; },
            [&] {
              Fl_Window& window = *findWindow("PAF File Open");
              std::vector<Fl_Choice*> choices = widgetsOf<Fl_Choice>(window);
              ASSERT_FALSE(choices.empty());
              EXPECT_EQ(choices.front()->value(), 0);
              EXPECT_STREQ(choices.front()->text(0), "PAF Files(*.paf)");
              EXPECT_STREQ(choices.front()->text(1), "GEDCOM(*.ged)");
              EXPECT_EQ(std::string(nameField("PAF File Open")->value()).rfind(host("C:\\Family"), 0), 0u)
                  << nameField("PAF File Open")->value();
              choices.front()->value(1);  // GEDCOM
              choices.front()->do_callback();
            })
      .chooseFile("PAF File Open", host("C:\\Family\\notes.ged"));
  script.start();
  // The host path comes back as a Windows path, and the second choice, index 1, becomes filter
  // index 2.
  ASSERT_TRUE(dialog.execute());
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_EQ(dialog.fileName(), "C:\\Family\\notes.ged");
  EXPECT_EQ(dialog.filterIndex(), 2);

  // A file that does not exist: told so, and asked again; then cancelled.
  Script again;
  // A missing file typed into the chooser brings up the not-found box under the chooser's title.
  // Its OK brings the chooser back, and Cancel there makes execute return false.
  again.chooseFile("PAF File Open", host("C:\\Family") + "/gone.paf")
      .step("told", [] { return boxTitled("PAF File Open") != nullptr; },
             [] {
               Fl_Window* box = boxTitled("PAF File Open");
               EXPECT_NE(findWidget<Fl_Box>(*box, "C:\\Family\\gone.paf\nFile not found.\nPlease verify the correct file name was given."),
                         nullptr);
             })
      .click("PAF File Open", "OK")
      .step("asked again", [] { return nameField("PAF File Open") != nullptr; }, [] {})
      .click("PAF File Open", "Cancel");
  again.start();
  EXPECT_FALSE(dialog.execute());
  EXPECT_TRUE(again.finished()) << again.waitingFor();
  EXPECT_EQ(dialog.fileName(), "C:\\Family\\notes.ged") << "a cancelled dialog changes nothing";
}

TEST_F(FileDialogs, SaveDialogPresetsTheFileAsksBeforeReplacingAndAddsTheExtension) {
  vcl::TSaveDialog dialog(nullptr, "SaveDialog1");
  // A default extension given as "*.txt" still turns "out" into out.txt.
  dialog.setDefaultExt("*.txt");
  dialog.setFilter("Text File|*.txt");
  dialog.setOptions(vcl::ofOverwritePrompt | vcl::ofHideReadOnly | vcl::ofEnableSizing);
  dialog.setFileName("C:\\Family\\smith_listing.txt");

  Script script;
  // The chooser shows the preset file in its folder on the host. notes.ged exists, so choosing it
  // brings the replace question; its Cancel returns to the chooser, and the new name out gets the
  // default extension.
  script
      .step("the chooser shows the preset file in its folder", [] { return nameField("Save As") != nullptr; },
            [&] { EXPECT_STREQ(nameField("Save As")->value(), (host("C:\\Family") + "/smith_listing.txt").c_str()); })
      .chooseFile("Save As", host("C:\\Family\\notes.ged"))
      .step("asked before replacing", [] { return boxTitled("Save As") != nullptr; },
             [] {
               Fl_Window* box = boxTitled("Save As");
               EXPECT_NE(findWidget<Fl_Box>(*box, "C:\\Family\\notes.ged already exists.\nDo you want to replace it?"), nullptr);
             })
      .click("Save As", "Cancel")
      .step("asked again", [] { return nameField("Save As") != nullptr; }, [] {})
      .chooseFile("Save As", host("C:\\Family") + "/out");
  script.start();
  ASSERT_TRUE(dialog.execute());
  EXPECT_TRUE(script.finished()) << script.waitingFor();
  EXPECT_EQ(dialog.fileName(), "C:\\Family\\out.txt");
  EXPECT_EQ(dialog.filterIndex(), 1);
}

}  // namespace
