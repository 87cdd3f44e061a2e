// Every text the program shows in a message box, in a real box: each line stands whole on its
// own line, nothing wraps, and the last line is clear of the buttons. The keys of a box and of
// the main window's menu.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PackerTexts.h"
#include "platform/ui/fltk/FltkBackend.h"
#include "platform/ui/fltk/Metrics.h"
#include "platform/vcl/Dialogs.h"
#include "tests/platform/fltk/Driver.h"

namespace {

using corvane::testing::findWindow;
using corvane::testing::Script;
using corvane::testing::widgetsOf;

// FLTK draws a left-aligned label inside its widget 3 pixels in from each side.
constexpr int kLabelInset = 3;

struct Message {
  const char* what;
  std::string caption;
  std::string text;
  unsigned buttons = vcl::MB_OK;
  const char* screenshot = nullptr;  // a file name for a picture of the box
};

// A folder path of the length a family folder on a second disk may have.
const std::string kFolder = "C:\\Users\\Margaret\\Documents\\Genealogy\\Family Tree 2024\\";

std::vector<Message> programMessages() {
  return {
      {"what is self extracting", "", texts::kSelfExtracting, vcl::MB_OK, "message-self-extracting.png"},
      {"about", texts::kAboutCaption, texts::kAbout},
      {"guide me", "Guide Me", texts::kGuideMe, vcl::MB_OKCANCEL, "message-guide-me.png"},
      {"database error", "Error", texts::kDatabaseError},
      {"nothing to do", "All Done", texts::kNothingToDo},
      {"outside the folder", "Problem!",
       texts::kOutsideStart + kFolder + texts::kOutsideMiddle + kFolder + texts::kOutsideEnd},
      {"write failed", "Whoops!", texts::kWriteFailedStart + kFolder + "tree.paf" + texts::kWriteFailedEnd},
      {"listing not written", "Whoops!", "The listing file could not be written:\n" + kFolder + "tree_listing.txt"},
      {"done", "-", "Done!"},
      {"not all found", "Warning", "Some files could not be found.", vcl::MB_OK, "message-not-all-found.png"},
      {"folder not listed", kFolder + "Photos\\", "opendir failed"},
      {"no drive letters", "Whoops!", "Search Other Drives was specified but\nno other drive letters supplied."},
      {"no zip.exe", "Whoops!", "Couldn't find zip.exe to create the archive."},
      {"scratch file not written", "Whoops!", "Couldn't write " + kFolder + "1kvr4958.fl\nto create the archive."},
      {"archive made", "Done", kFolder + "tree.zip has been created."},
      {"file not found", "PAF File Open",
       kFolder + "gone.paf\nFile not found.\nPlease verify the correct file name was given."},
      {"replace", "Save As", kFolder + "tree_listing.txt already exists.\nDo you want to replace it?"},
      {"cannot name", "Open",
       "/home/me/x.paf\nThis file cannot be used: no drive holds its folder, or its name has characters that a "
       "Windows file name cannot take."},
      {"one line of capitals", "W", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
      {"a line that ends the text", "Done", "Done!\n"},
  };
}

// The lines of a text as a box shows them: a line break that ends the text starts no line.
int lineCount(const std::string& text) {
  const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return !text.empty() && text.back() == '\n' ? breaks : breaks + 1;
}

// The lines FLTK draws for the box's label, wrapping as it would at the width it draws in.
int drawnLines(const Fl_Box& box, int& height) {
  int width = box.w() - 2 * kLabelInset;
  height = 0;
  fl_font(box.labelfont(), box.labelsize());
  fl_measure(box.label(), width, height);
  return height / fl_height();
}

class MessageTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    backend_ = ui::makeFltkBackend();
    std::filesystem::create_directories(corvane::testing::screenshotFolder());
  }

 private:
  std::unique_ptr<vcl::Backend> backend_;
};

// Checks the box of that title: its text widget, measured as FLTK draws it, has exactly the
// text's lines, ends above the buttons, and lies inside the window.
void checkBox(const Message& m) {
  Fl_Window* window = findWindow(m.caption);
  ASSERT_NE(window, nullptr) << m.what;
  std::vector<Fl_Box*> boxes = widgetsOf<Fl_Box>(*window);
  ASSERT_EQ(boxes.size(), 1u) << m.what;
  Fl_Box& text = *boxes.front();
  int height = 0;
  EXPECT_EQ(drawnLines(text, height), lineCount(m.text)) << m.what << ": a line wrapped";
  EXPECT_LE(height, text.h()) << m.what;
  EXPECT_EQ(text.align() & FL_ALIGN_WRAP, 0u) << m.what << ": lines that fit are never wrapped";
  int buttonsTop = window->h();
  for (Fl_Button* button : widgetsOf<Fl_Button>(*window)) buttonsTop = std::min(buttonsTop, button->y());
  EXPECT_LE(text.y() + height, buttonsTop) << m.what << ": the last line is hidden under the buttons";
  EXPECT_LE(text.x() + text.w() - kLabelInset, window->w()) << m.what;
  if (m.screenshot != nullptr) {
    EXPECT_TRUE(corvane::testing::screenshot(*window, corvane::testing::screenshotFolder() + "/" + m.screenshot));
  }
}

TEST_F(MessageTexts, EveryTextOfTheProgramStandsWholeInItsBox) {
  for (const Message& m : programMessages()) {
    Script script;
    script.step(m.what, [&] { return findWindow(m.caption) != nullptr; }, [&] { checkBox(m); })
        .click(m.caption, "OK");
    script.start();
    EXPECT_EQ(vcl::MessageBox(m.text, m.caption, m.buttons), vcl::IDOK) << m.what;
    EXPECT_TRUE(script.finished()) << m.what << ": " << script.waitingFor();
  }
}

TEST_F(MessageTexts, ALineWiderThanTheScreenAllowsWrapsAndStaysAboveTheButtons) {
  const std::string path = "C:\\" + std::string(60, 'x') + "\\" + std::string(60, 'y') + "\\" + std::string(60, 'z') +
                           " " + std::string(60, 'w') + ".jpg";
  const std::string text = "Couldn't write " + path + "\nto create the archive.";
  Script script;
  script
      .step("the box", [] { return findWindow("Whoops!") != nullptr; },
            [&] {
              Fl_Window& window = *findWindow("Whoops!");
              Fl_Box& box = *widgetsOf<Fl_Box>(window).front();
              EXPECT_LE(window.w(), Fl::w());
              EXPECT_NE(box.align() & FL_ALIGN_WRAP, 0u);
              int height = 0;
              EXPECT_GT(drawnLines(box, height), lineCount(text));
              EXPECT_LE(height, box.h());
              EXPECT_LE(box.y() + height, widgetsOf<Fl_Button>(window).front()->y());
            })
      .click("Whoops!", "OK");
  script.start();
  vcl::MessageBox(text, "Whoops!", vcl::MB_OK);
  EXPECT_TRUE(script.finished()) << script.waitingFor();
}

TEST_F(MessageTexts, KeysInAMessageBox) {
  struct Case {
    const char* what;
    unsigned buttons;
    const char* focus;  // the button that has the keyboard focus; nullptr: as the box opens
    int key;
    const char* text;
    int answer;
  };
  const Case cases[] = {
      {"Enter as the box opens", vcl::MB_OKCANCEL, nullptr, FL_Enter, "\r", vcl::IDOK},
      {"Enter on Cancel", vcl::MB_OKCANCEL, "Cancel", FL_Enter, "\r", vcl::IDCANCEL},
      {"Enter on OK", vcl::MB_OKCANCEL, "OK", FL_Enter, "\r", vcl::IDOK},
      {"keypad Enter on Cancel", vcl::MB_OKCANCEL, "Cancel", FL_KP_Enter, "\r", vcl::IDCANCEL},
      {"Space on Cancel", vcl::MB_OKCANCEL, "Cancel", ' ', " ", vcl::IDCANCEL},
      {"Escape with Cancel", vcl::MB_OKCANCEL, "OK", FL_Escape, "\033", vcl::IDCANCEL},
      {"Escape with OK only", vcl::MB_OK, nullptr, FL_Escape, "\033", vcl::IDOK},
  };
  for (const Case& c : cases) {
    Script script;
    script.step(c.what, [] { return findWindow("Guide Me") != nullptr; }, [&] {
      Fl_Window& window = *findWindow("Guide Me");
      if (c.focus != nullptr) {
        Fl_Button* button = corvane::testing::findWidget<Fl_Button>(window, c.focus);
        ASSERT_NE(button, nullptr);
        Fl::focus(button);
      }
      corvane::testing::pressKey(window, c.key, 0, c.text);
    });
    script.start();
    EXPECT_EQ(vcl::MessageBox(texts::kGuideMe, "Guide Me", c.buttons), c.answer) << c.what;
    EXPECT_TRUE(script.finished()) << c.what << ": " << script.waitingFor();
  }
}

}  // namespace
