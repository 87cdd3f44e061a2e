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
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ArchiveCheck.h"
#include "app/NamesOnWindows.h"
#include "app/PackerTexts.h"
#include "platform/Installed.h"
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

// One box the program can show. `what` names it in failure messages, and `caption` is the title
// both to find its window and to click its OK. The text is built from the same constants and
// pieces the program's code uses.
struct Message {
  const char* what;
  std::string caption;
  std::string text;
  // Every entry is answered by clicking "OK", and the first test expects IDOK back. So whatever
  // buttons are given must include an OK button, as MB_OK and MB_OKCANCEL do.
  unsigned buttons = vcl::MB_OK;
  // nullptr takes no picture; otherwise checkBox joins this name to the screenshot folder.
  const char* screenshot = nullptr;  // a file name for a picture of the box
};

// A folder path of the length a family folder on a second disk may have.
const std::string kFolder = "C:\\Users\\Margaret\\Documents\\Genealogy\\Family Tree 2024\\";

// More problems than the box names, each of a kind the read-back tells.
std::vector<ArchiveProblem> manyProblems() {
  // The six kinds are cycled by i % 6 over 14 problems. Kinds 0 and 1 come up three times and the
  // other four twice each, since 14 = 2 * 6 + 2.
  const char* kinds[] = {"is not in the archive", "is not in the archive: the file is gone from the disk",
                         "is damaged in the archive", "in the archive differs from the file on the disk",
                         "cannot be read on the disk", "is in the archive, but Corvane did not put it there"};
  std::vector<ArchiveProblem> problems;
  // Each name differs only by its number, so every line of the box is distinct and about equally
  // long.
  for (int i = 0; i < 14; ++i) {
    problems.push_back({"Photos\\Reunion 2019\\grandmother and the cousins " + std::to_string(i) + ".jpg", kinds[i % 6]});
  }
  return problems;
}

// More files than the box names whose names Windows cannot hold, of both kinds.
std::vector<std::string> namesWindowsCannotHold() {
  std::vector<std::string> names;
  // Each of the 7 rounds adds four names, 28 in all: two that differ only in the case of one
  // letter, and two under Scans that begin with Con.
  for (int i = 0; i < 7; ++i) {
    names.push_back("Photos/Reunion 2019/Smith, Margaret " + std::to_string(i) + ".jpg");
    names.push_back("Photos/Reunion 2019/smith, Margaret " + std::to_string(i) + ".jpg");
    names.push_back("Scans/Con" + std::to_string(i) + ".jpg");
    names.push_back("Scans/Con.letter " + std::to_string(i) + ".jpg");
  }
  return names;
}

// This list is the reference the last test checks the sources against: any text a MessageBox call
// in app or media shows must appear in some caption or text here. A new box in the program
// therefore needs a new entry.
std::vector<Message> programMessages() {
  return {
      {"what is self extracting", "", texts::kSelfExtracting, vcl::MB_OK, "message-self-extracting.png"},
      {"about", texts::kAboutCaption, texts::kAbout},
      {"guide me", "Guide Me", texts::kGuideMe, vcl::MB_OKCANCEL, "message-guide-me.png"},
      {"database error", "Error", texts::kDatabaseError},
      {"nothing to do", "All Done", texts::kNothingToDo},
      {"outside the folder", "Problem!",
       texts::kOutsideStart + kFolder + texts::kOutsideMiddle + kFolder + texts::kOutsideEnd + platform::kInstalledReadme +
           texts::kOutsideReadmeEnd},
      {"write failed", "Whoops!", texts::kWriteFailedStart + kFolder + "tree.paf" + texts::kWriteFailedEnd},
      {"listing not written", "Whoops!", "The listing file could not be written:\n" + kFolder + "tree_listing.txt"},
      {"done", "-", "Done!"},
      {"not all found", "Warning", "Some files could not be found.", vcl::MB_OK, "message-not-all-found.png"},
      {"folder not listed", kFolder + "Photos\\", "opendir failed"},
      {"no drive letters", "Whoops!", "Search Other Drives was specified but\nno other drive letters supplied."},
      {"no zip.exe", "Whoops!", "Couldn't find zip.exe to create the archive."},
      {"scratch file not written", "Whoops!", "Couldn't write " + kFolder + "1kvr4958.fl\nto create the archive."},
      {"archive made", "Done", kFolder + "tree.zip has been created."},
      {"archive made with names Windows cannot hold", "Done",
       kFolder + "tree.zip has been created." + namesOnWindowsNote(namesWindowsCannotHold()), vcl::MB_OK,
       "message-names-on-windows.png"},
      {"archive made under another name", "Done",
       kFolder + "tree (archive).zip has been created." + texts::kArchiveRenamedStart + kFolder + "tree.zip:\nthat is " +
           texts::kKeptDatabase + texts::kArchiveRenamedEnd},
      {"archive refused", "Whoops!",
       texts::kArchiveRefusedStart + kFolder + "tree (archive).zip\nis " + texts::kKeptDatabase + ",\n" + kFolder +
           "tree.zip" + texts::kArchiveRefusedEnd},
      {"listing refused", "Whoops!",
       texts::kListingRefusedStart + kFolder + "tree (changed by Corvane).txt\nis " + texts::kKeptJournal + ",\n" +
           kFolder + "tree (changed by Corvane).txt" + texts::kListingRefusedEnd},
      {"file not found", "PAF File Open",
       kFolder + "gone.paf\nFile not found.\nPlease verify the correct file name was given."},
      {"replace", "Save As", kFolder + "tree_listing.txt already exists.\nDo you want to replace it?"},
      {"cannot name", "Open",
       "/home/me/x.paf\nThis file cannot be used: no drive holds its folder, or its name has characters that a "
       "Windows file name cannot take."},
      {"one line of capitals", "W", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
      {"a line that ends the text", "Done", "Done!\n"},
      {"no program folder", "Whoops!",
       "The folder Corvane runs from has a name that cannot be given to zip.exe,\n"
       "so the archive cannot be created. Move Corvane to a folder whose name\n"
       "has only Western European letters and try again."},
      {"batch not started", "Whoops!", "Couldn't start corvane-cmd to create the archive."},
      {"stop the archive", texts::kStopArchiveCaption, texts::kStopArchive, vcl::MB_OKCANCEL, "message-stop-archive.png"},
      {"archive not complete", "Whoops!", archiveProblemText(kFolder + "tree.zip", manyProblems()), vcl::MB_OK,
       "message-archive-not-complete.png"},
      {"archive not made", "Whoops!",
       archiveProblemText(kFolder + "tree.zip", {{kFolder + "tree.zip", "is not there: the archiver did not make it"}})},
      {"archive unreadable", "Whoops!",
       archiveProblemText(kFolder + "tree.zip",
                          {{kFolder + "tree.zip",
                            "cannot be read back: it is damaged or cut short (the disk may be full)"},
                           {"Photos\\2019 Reunion\\group.jpg", "cannot be read on the disk"}})},
      {"backup failed", "Whoops!",
       "Corvane could not make a backup of\n" + kFolder + "tree.paf\nas\n" + kFolder +
           "tree (before Corvane).paf\nbecause the disk is full.\n\n"
           "So that nothing can be lost, Corvane changes nothing\n"
           "in the database this time: it repairs no links, but\n"
           "lists the files and makes the archive as usual."},
      {"journal not written", "Whoops!",
       "Corvane could not write the list of its changes to\n" + kFolder +
           "tree (changed by Corvane).txt\n\nThey cannot be undone from the File menu. The database\n"
           "as it was before them is kept as\n" +
           kFolder + "tree (before Corvane).paf"},
      {"undo while archiving", "Undo", "Corvane is still making the archive. Wait for it to finish."},
      {"nothing to undo", "Undo", "Corvane has no changes to " + kFolder + "tree.paf\nthat it could undo."},
      {"no record to undo by", "Undo",
       "Corvane has no record of how it left\n" + kFolder +
           "tree.paf\n(its last run may not have finished), so it cannot tell\n"
           "whether undoing would lose work. The file as it was\n"
           "before Corvane's last run is kept as\n" +
           kFolder + "tree (before Corvane).paf"},
      {"undo cannot open", "Undo",
       kFolder + "tree.paf\ncannot be opened: it is open in another program (PAF?),\n"
                 "or it is not there. Close PAF, then try again."},
      {"changed since", "Undo",
       kFolder + "tree.paf\nhas changed since Corvane changed it (in PAF, perhaps).\n"
                 "Undoing now would throw that work away, so Corvane\n"
                 "leaves the file as it is. The file as it was before\n"
                 "Corvane's last run is kept as\n" +
           kFolder + "tree (before Corvane).paf"},
      {"undo asks", "Undo",
       "Corvane will put back " + kFolder + "tree.paf\nas it was before its last run. These changes are undone:\n\n" +
           "Corvane changed the links below in " + kFolder + "tree.paf.",
       vcl::MB_OKCANCEL},
      {"undo failed", "Whoops!",
       "Corvane could not put back " + kFolder + "tree.paf\nbecause the disk is full.\nThe file is as it was. "
       "The file as it was before\nCorvane's last run is kept as\n" + kFolder + "tree (before Corvane).paf"},
      {"undone", "Undo", kFolder + "tree.paf\nis as it was before Corvane's last run."},
  };
}

// The lines of a text as a box shows them: a line break that ends the text starts no line.
int lineCount(const std::string& text) {
  // Counts line breaks, then drops the one that closes the text. "Done!\n" has one break and ends
  // with it, so 1 line. "a\nb" has 1 break and gives 2 lines. An empty text gives 1.
  const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return !text.empty() && text.back() == '\n' ? breaks : breaks + 1;
}

// The lines FLTK draws for the box's label, wrapping as it would at the width it draws in.
int drawnLines(const Fl_Box& box, int& height) {
  // The font must be set before fl_measure, which measures with the current font. A nonzero width
  // makes fl_measure wrap at that width and return the wrapped height in `height`, which is reset
  // to 0 as an out value.
  int width = box.w() - 2 * kLabelInset;
  height = 0;
  fl_font(box.labelfont(), box.labelsize());
  fl_measure(box.label(), width, height);
  // Height divided by one line's height: three lines at a line height of 14 measure 42 and give 3.
  return height / fl_height();
}

// Skips every test where no display is reachable. It keeps the backend made by ui::makeFltkBackend
// for the whole test, so each vcl::MessageBox opens a real FLTK window.
class MessageTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ui::fltkDisplayAvailable()) GTEST_SKIP() << "no X display";
    backend_ = ui::makeFltkBackend();
    // The folder must exist before any box saves its picture.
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
  // Exactly one Fl_Box is expected, the text, so any other box in the window fails here before the
  // text is measured.
  ASSERT_EQ(boxes.size(), 1u) << m.what;
  Fl_Box& text = *boxes.front();
  int height = 0;
  // Any line that wrapped adds a drawn line, so the two counts differ.
  EXPECT_EQ(drawnLines(text, height), lineCount(m.text)) << m.what << ": a line wrapped";
  EXPECT_LE(height, text.h()) << m.what;
  // The wrap flag must be off for texts whose lines fit; the next test checks that it is on for a
  // line too wide for the screen.
  EXPECT_EQ(text.align() & FL_ALIGN_WRAP, 0u) << m.what << ": lines that fit are never wrapped";
  // Starting from the window's height means that, without buttons, the text only has to end inside
  // the window.
  int buttonsTop = window->h();
  for (Fl_Button* button : widgetsOf<Fl_Button>(*window)) buttonsTop = std::min(buttonsTop, button->y());
  EXPECT_LE(text.y() + height, buttonsTop) << m.what << ": the last line is hidden under the buttons";
  // The text's drawn right edge, its widget's edge less the inset, must not pass the window's
  // right side.
  EXPECT_LE(text.x() + text.w() - kLabelInset, window->w()) << m.what;
  if (m.screenshot != nullptr) {
    EXPECT_TRUE(corvane::testing::screenshot(*window, corvane::testing::screenshotFolder() + "/" + m.screenshot));
  }
}

// For each message, the script waits for a window of that title, checks it, then clicks OK.
// start() comes before MessageBox because MessageBox runs its own loop and returns only once the
// box is answered.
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
  // Four runs of 60 letters plus the separators give one path line far wider than the screen, so
  // the box must wrap it.
  const std::string path = "C:\\" + std::string(60, 'x') + "\\" + std::string(60, 'y') + "\\" + std::string(60, 'z') +
                           " " + std::string(60, 'w') + ".jpg";
  const std::string text = "Couldn't write " + path + "\nto create the archive.";
  Script script;
  script
      .step("the box", [] { return findWindow("Whoops!") != nullptr; },
            [&] {
              Fl_Window& window = *findWindow("Whoops!");
              Fl_Box& box = *widgetsOf<Fl_Box>(window).front();
              // The window is held to the screen's width, so the text has to wrap inside it.
              EXPECT_LE(window.w(), Fl::w());
              EXPECT_NE(box.align() & FL_ALIGN_WRAP, 0u);
              int height = 0;
              // The text has 2 lines by lineCount; wrapping the path makes FLTK draw more.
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
  // MB_DEFBUTTON2 makes the second button, No, the one a bare Enter picks.
  constexpr unsigned kYesNoDefaultNo = vcl::MB_YESNO | vcl::MB_DEFBUTTON2;
  struct Case {
    const char* what;
    unsigned buttons;
    const char* focus;  // the button that has the keyboard focus; nullptr: as the box opens
    int key;
    const char* text;
    int answer;
  };
  // Enter, keypad Enter and Space press the focused button. With no focus set, Enter answers with
  // the box's default. Escape answers Cancel or No, or OK where OK is the only button.
  const Case cases[] = {
      {"Enter as the box opens", vcl::MB_OKCANCEL, nullptr, FL_Enter, "\r", vcl::IDOK},
      {"Enter on Cancel", vcl::MB_OKCANCEL, "Cancel", FL_Enter, "\r", vcl::IDCANCEL},
      {"Enter on OK", vcl::MB_OKCANCEL, "OK", FL_Enter, "\r", vcl::IDOK},
      {"keypad Enter on Cancel", vcl::MB_OKCANCEL, "Cancel", FL_KP_Enter, "\r", vcl::IDCANCEL},
      {"Space on Cancel", vcl::MB_OKCANCEL, "Cancel", ' ', " ", vcl::IDCANCEL},
      {"Escape with Cancel", vcl::MB_OKCANCEL, "OK", FL_Escape, "\033", vcl::IDCANCEL},
      {"Escape with OK only", vcl::MB_OK, nullptr, FL_Escape, "\033", vcl::IDOK},
      {"Enter as a question opens", vcl::MB_YESNO, nullptr, FL_Enter, "\r", vcl::IDYES},
      {"Enter as a question whose default is No opens", kYesNoDefaultNo, nullptr, FL_Enter, "\r", vcl::IDNO},
      {"keypad Enter as a question whose default is No opens", kYesNoDefaultNo, nullptr, FL_KP_Enter, "\r", vcl::IDNO},
      {"Enter on Yes where No is the default", kYesNoDefaultNo, "Yes", FL_Enter, "\r", vcl::IDYES},
      {"Enter on No", vcl::MB_YESNO, "No", FL_Enter, "\r", vcl::IDNO},
      {"Space on Yes", kYesNoDefaultNo, "Yes", ' ', " ", vcl::IDYES},
      {"Escape in a question", vcl::MB_YESNO, "Yes", FL_Escape, "\033", vcl::IDNO},
      {"Escape in a question whose default is No", kYesNoDefaultNo, nullptr, FL_Escape, "\033", vcl::IDNO},
  };
  for (const Case& c : cases) {
    Script script;
    script.step(c.what, [] { return findWindow("Guide Me") != nullptr; }, [&] {
      Fl_Window& window = *findWindow("Guide Me");
      if (c.focus != nullptr) {
        Fl_Button* button = corvane::testing::findWidget<Fl_Button>(window, c.focus);
        ASSERT_NE(button, nullptr);
        // Focus is moved before the key is sent, so the key goes to that button and not to the one
        // the box focused when it opened.
        Fl::focus(button);
      }
      // The text is what FLTK reports as the event's text: "\r" for both Enter keys, "\033" for
      // Escape, " " for Space.
      corvane::testing::pressKey(window, c.key, 0, c.text);
    });
    script.start();
    // Every case shows the same text under the same title, so the step finds the box by "Guide Me"
    // and only the buttons and the key change.
    EXPECT_EQ(vcl::MessageBox(texts::kGuideMe, "Guide Me", c.buttons), c.answer) << c.what;
    EXPECT_TRUE(script.finished()) << c.what << ": " << script.waitingFor();
  }
}

// --- Every text the program's code hands to a message box is among those above ---

// The C++ string literals in a piece of source, their escapes decoded; identifiers of text
// constants (kName, texts::kName) in `names`.
void literalsIn(const std::string& code, std::vector<std::string>& literals, std::vector<std::string>& names) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      std::string text;
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] != '\\') {
          text += code[i];
          continue;
        }
        const char e = code[++i];
        if (e == 'n') {
          text += '\n';
        } else if (e == 'x') {
          std::size_t used = 0;
          // stoi reads at most the two characters after the x, and `used` tells how many digits it
          // took, so i moves past exactly those.
          text += static_cast<char>(std::stoi(code.substr(i + 1, 2), &used, 16));
          i += used;
        } else {
          text += e;
        }
      }
      literals.push_back(text);
    } else if (c == 'k' && i + 1 < code.size() && std::isupper(static_cast<unsigned char>(code[i + 1])) &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_'))) {
      // A name starts at a 'k' followed by a capital, and not inside another identifier. kCaption
      // in texts::kCaption matches, but the k in makeKey does not, because 'a' comes before it.
      std::size_t end = i;
      while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_')) ++end;
      names.push_back(code.substr(i, end - i));
      // Set one short of the end, so the loop's ++i lands on the first character after the name.
      i = end - 1;
    }
  }
}

// The arguments of every MessageBox call in the file, as source text.
std::vector<std::string> messageBoxCalls(const std::string& source) {
  // For each "MessageBox(" it scans to the matching close parenthesis, counting depth and ignoring
  // parentheses inside string literals. MessageBox(a, f(b)) reaches depth 1, 2, 1, 0 and yields
  // "a, f(b)".
  std::vector<std::string> calls;
  const std::string call = "MessageBox(";
  // Searching on from at + 1 finds every occurrence, qualified like vcl::MessageBox( or not.
  for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
    int depth = 0;
    bool quoted = false;
    // The scan starts on the opening parenthesis itself, so depth is 1 from its first step.
    std::size_t end = at + call.size() - 1;
    for (; end < source.size(); ++end) {
      const char c = source[end];
      if (quoted) {
        // Inside a literal, a backslash skips the character after it, so an escaped quote does not
        // end the literal.
        if (c == '\\') ++end;
        if (c == '"') quoted = false;
      } else if (c == '"') {
        quoted = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        break;
      }
    }
    // If no closing parenthesis is found, end is the source's size and the rest of the file is
    // taken.
    calls.push_back(source.substr(at + call.size(), end - at - call.size()));
  }
  return calls;
}

// Text constants defined in the source: `constexpr char kName[] = "..." "...";`.
void textConstantsIn(const std::string& source, std::map<std::string, std::string>& constants) {
  // Reads the name between the mark and '[', and the value from the literals up to the next ";\n".
  // For constexpr char kA[] = "x" "y"; the map gets kA mapped to "xy". A declaration missing
  // either the bracket or ";\n" is skipped.
  const std::string mark = "constexpr char ";
  for (std::size_t at = source.find(mark); at != std::string::npos; at = source.find(mark, at + 1)) {
    const std::size_t nameStart = at + mark.size();
    const std::size_t bracket = source.find('[', nameStart);
    const std::size_t end = source.find(";\n", nameStart);
    if (bracket == std::string::npos || end == std::string::npos) continue;
    std::vector<std::string> pieces;
    std::vector<std::string> ignored;
    // Constant names met inside a definition are collected but not resolved, so only literals
    // count toward the value.
    literalsIn(source.substr(bracket, end - bracket), pieces, ignored);
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    // Assignment, not insert: a later definition of the same name replaces an earlier one.
    constants[source.substr(nameStart, bracket - nameStart)] = text;
  }
}

std::string readSource(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MessageTextList, HoldsEveryTextTheProgramsCodeShowsInABox) {
  // The macro given to this test names the source tree scanned below.
  const std::filesystem::path root = CORVANE_SOURCE_ROOT;
  std::vector<std::filesystem::path> files;
  // Every .cpp and .h file under app and media, at any depth, is checked.
  for (const char* folder : {"app", "media"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".cpp" || extension == ".h") files.push_back(entry.path());
    }
  }
  std::map<std::string, std::string> shared;
  // Constants from the shared texts header are known to every file; each file then adds its own.
  textConstantsIn(readSource(root / "app" / "PackerTexts.h"), shared);
  std::string listed;
  // Captions and texts are joined with newlines into one string. A piece passes if it appears
  // anywhere in it, even inside a longer text or across a caption and its text.
  for (const Message& m : programMessages()) listed += m.caption + "\n" + m.text + "\n";

  int calls = 0;
  for (const std::filesystem::path& file : files) {
    const std::string source = readSource(file);
    // A fresh copy per file keeps one file's constants from resolving names in another. A name
    // defined elsewhere stays unresolved and its text goes unchecked.
    std::map<std::string, std::string> constants = shared;
    textConstantsIn(source, constants);
    for (const std::string& call : messageBoxCalls(source)) {
      ++calls;
      std::vector<std::string> pieces;
      std::vector<std::string> names;
      // A call built as "Couldn't write " + path + "\nto ..." yields two literal pieces, and each
      // must be found in the list on its own.
      literalsIn(call, pieces, names);
      for (const std::string& name : names) {
        // Names with no definition found are skipped without a failure.
        if (const auto found = constants.find(name); found != constants.end()) pieces.push_back(found->second);
      }
      for (const std::string& piece : pieces) {
        EXPECT_NE(listed.find(piece), std::string::npos)
            << file.filename().string() << ": a box shows \"" << piece << "\", which no listed message holds";
      }
    }
  }
  // Guards against a scan that found nothing, as a wrong root would give, passing with no checks
  // made.
  EXPECT_GT(calls, 0) << "no message box found in the sources under " << root;
}

}  // namespace
