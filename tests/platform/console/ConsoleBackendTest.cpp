// The console front end driven like a pipe: scripted input lines, the transcript it writes,
// and what the answers did to the forms.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "platform/ui/console/ConsoleBackend.h"
#include "tests/platform/vcl/SampleForms.h"
#include "tests/support/TempFolder.h"

namespace {

using corvane::testing::SampleDialog;
using corvane::testing::SampleMainForm;

// A console backend reading the given input lines, installed while it lives.
struct Console {
  // The backend is built on in and out, which works only because both members are declared above
  // it: members are constructed in declaration order, so moving backend higher would hand it
  // streams not yet constructed.
  explicit Console(std::string input, ui::ConsoleOptions options = {})
      : in(std::move(input)), backend(in, out, options) {}

  // Everything the backend has written so far: listings, prompts, echoed answers and the notices
  // that start with "!".
  std::string transcript() const { return out.str(); }
  // The input nobody read.
  std::string unread() {
    std::string rest;
    std::getline(in, rest, '\0');
    return rest;
  }

  std::istringstream in;
  std::ostringstream out;
  ui::ConsoleBackend backend;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts overlapping matches too, since each search starts one character past the previous hit:
// count("aaa", "aa") is 2.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// --- Message boxes ---

TEST(ConsoleMessageBox, TakesOneLinePerPromptAndTheDefaultButtonAtEndOfInput) {
  // MB_DEFBUTTON2 makes the second button, No, the default, which both an empty line and the end
  // of input then take.
  constexpr unsigned kYesNoDefaultNo = vcl::MB_YESNO | vcl::MB_DEFBUTTON2;
  // One scripted answer: the box's buttons, the lines fed in, the button expected back, and the
  // input that must still be unread, which shows the box read exactly the lines it needed.
  struct Case {
    unsigned buttons;
    std::string input;
    int expected;
    std::string unread;  // what the box must leave for the next prompt
  };
  // An empty line or the end of input takes the default button, and a number picks a button by its
  // position from 1. A caption matches regardless of case and surrounding blanks, and a trailing
  // CR is dropped. close gives Cancel, or No for a question, or OK where OK is the only button. An
  // answer the box has no button for is refused and the next line is read: MB_OKCANCEL with
  // "maybe\n2\n" refuses maybe, then takes 2, Cancel.
  const Case cases[] = {
      {vcl::MB_OK, "\nnext\n", vcl::IDOK, "next\n"},
      {vcl::MB_OK, "1\nnext\n", vcl::IDOK, "next\n"},
      {vcl::MB_OK, " ok \nnext\n", vcl::IDOK, "next\n"},
      {vcl::MB_OK, "close\n", vcl::IDOK, ""},     // the close box of a box without Cancel
      {vcl::MB_OK, "2\n1\n", vcl::IDOK, ""},      // no second button: asked again
      {vcl::MB_OK, "", vcl::IDOK, ""},            // end of input
      {vcl::MB_OKCANCEL, "2\nnext\n", vcl::IDCANCEL, "next\n"},
      {vcl::MB_OKCANCEL, "CANCEL\n", vcl::IDCANCEL, ""},
      {vcl::MB_OKCANCEL, "close\n", vcl::IDCANCEL, ""},
      {vcl::MB_OKCANCEL, "1\r\n", vcl::IDOK, ""},  // a CR LF line
      {vcl::MB_OKCANCEL, "maybe\n2\n", vcl::IDCANCEL, ""},
      {vcl::MB_OKCANCEL, "", vcl::IDOK, ""},
      {vcl::MB_YESNO, "1\nnext\n", vcl::IDYES, "next\n"},
      {vcl::MB_YESNO, " yes \n", vcl::IDYES, ""},
      {vcl::MB_YESNO, "2\nnext\n", vcl::IDNO, "next\n"},
      {vcl::MB_YESNO, "NO\n", vcl::IDNO, ""},
      {vcl::MB_YESNO, "close\n", vcl::IDNO, ""},  // the close box of a question is No
      {vcl::MB_YESNO, "\nnext\n", vcl::IDYES, "next\n"},  // the default button
      {vcl::MB_YESNO, "", vcl::IDYES, ""},
      {vcl::MB_YESNO, "ok\n2\n", vcl::IDNO, ""},  // a question has no OK: asked again
      {kYesNoDefaultNo, "\nnext\n", vcl::IDNO, "next\n"},
      {kYesNoDefaultNo, "", vcl::IDNO, ""},  // end of input: No, never a Yes nobody gave
      {kYesNoDefaultNo, "1\r\n", vcl::IDYES, ""},
      {kYesNoDefaultNo, "Yes\n", vcl::IDYES, ""},
      {kYesNoDefaultNo, "maybe\n\n", vcl::IDNO, ""},
      {kYesNoDefaultNo, "close\n", vcl::IDNO, ""},
      {kYesNoDefaultNo, "3\nyes\n", vcl::IDYES, ""},
  };
  // Each case builds its own Console, so a backend reads only that case's input; the input is
  // streamed into every failure so the failing row can be found.
  for (const Case& c : cases) {
    Console console(c.input);
    EXPECT_EQ(vcl::MessageBox("text", "Guide Me", c.buttons), c.expected) << c.input;
    EXPECT_EQ(console.unread(), c.unread) << c.input;
  }
}

// The transcript gives "message box:" and the caption, then each text line behind "| ", a "?" line
// listing the buttons, "> " with each line read, and "!" for notices.
TEST(ConsoleMessageBox, TranscriptShowsCaptionExactTextAndButtons) {
  {
    Console console("2\n");
    vcl::MessageBox("Search Other Drives was specified but\nno other drive letters supplied.", "Whoops!",
                    vcl::MB_OKCANCEL);
    EXPECT_EQ(console.transcript(),
              "message box: Whoops!\n"
              "| Search Other Drives was specified but\n"
              "| no other drive letters supplied.\n"
              "? answer: 1 OK, 2 Cancel\n"
              "> 2\n");
  }
  {
    // Blanks at line ends, an empty caption, a text ending in a line break, code page 1252.
    Console console("");
    // A text ending in a line break yields a last, empty "| " line, and blanks before a line break
    // are kept as given.
    vcl::MessageBox("Caf\xE9 \nnext \n", "", vcl::MB_OK);
    EXPECT_EQ(console.transcript(),
              "message box: \n"
              "| Caf\xC3\xA9 \n"
              "| next \n"
              "| \n"
              "? answer: 1 OK\n"
              "! end of input: OK\n");
  }
  {
    // The first line, x, is refused with a hint naming the only answer and the prompt repeats; the
    // empty second line then takes OK, echoed as a bare "> ".
    Console console("x\n\n");
    vcl::MessageBox("Done!", "-", vcl::MB_OK);
    EXPECT_EQ(console.transcript(),
              "message box: -\n| Done!\n? answer: 1 OK\n> x\n! answer 1 or OK\n? answer: 1 OK\n> \n");
  }
  {
    // A question, No its default: a wrong answer, then the end of input.
    Console console("ok\n");
    // A question has no OK button, so "ok" is refused; the input then ends, and the default, No,
    // is taken and reported.
    vcl::MessageBox("2 files lie outside the family folder:\nC:\\Users\\Ann\\Pictures\\me.jpg\nCopy them in?", "Copy",
                    vcl::MB_YESNO | vcl::MB_DEFBUTTON2);
    EXPECT_EQ(console.transcript(),
              "message box: Copy\n"
              "| 2 files lie outside the family folder:\n"
              "| C:\\Users\\Ann\\Pictures\\me.jpg\n"
              "| Copy them in?\n"
              "? answer: 1 Yes, 2 No\n"
              "> ok\n"
              "! answer 1 or Yes, 2 or No\n"
              "? answer: 1 Yes, 2 No\n"
              "! end of input: No\n");
  }
  {
    // Yes its default.
    Console console("");
    // Without MB_DEFBUTTON2 the first button is the default, so the end of input answers Yes.
    vcl::MessageBox("Go on?", "Copy", vcl::MB_YESNO);
    EXPECT_EQ(console.transcript(), "message box: Copy\n| Go on?\n? answer: 1 Yes, 2 No\n! end of input: Yes\n");
  }
}

// With echoAnswers off, the backend writes no typed line after "> ", so the first box's prompt
// runs straight into the second box; the second box gets no line and writes the line break itself.
// With liveProgress, a repaint writes "\r~ " and the caption, followed by the ANSI
// erase-to-end-of-line sequence. That progress line is wiped with "\r\033[K" before the box is
// shown.
TEST(ConsoleTranscript, AtATerminalTypingIsNotEchoedAndProgressOverwritesItself) {
  ui::ConsoleOptions terminal;
  terminal.echoAnswers = false;
  terminal.liveProgress = true;
  Console console("1\n", terminal);
  vcl::TLabel label(nullptr, "Label3", {3, 16, 39, 13});
  label.setCaption("C:\\a.jpg");
  label.repaint();
  label.setCaption("C:\\b.jpg");
  label.repaint();  // within 250 ms of the first: dropped
  vcl::MessageBox("Done!", "-", vcl::MB_OK);
  vcl::MessageBox("Done!", "-", vcl::MB_OK);
  EXPECT_EQ(console.transcript(),
            "\r~ C:\\a.jpg\033[K"
            "\r\033[K"
            "message box: -\n| Done!\n? answer: 1 OK\n> "
            "message box: -\n| Done!\n? answer: 1 OK\n> \n! end of input: OK\n");
}

// --- Modal forms ---

TEST(ConsoleModalForm, ListsEveryControlInTabOrderAndTogglesByNumber) {
  // Answer 1 toggles the first check box, 3=DE puts DE into the edit box numbered 3, and OK
  // presses the button of that caption.
  Console console("1\n3=DE\nOK\n");
  SampleDialog dialog(nullptr);

  EXPECT_EQ(dialog.showModal(), vcl::mrCancel);  // the OK handler closes the form

  // Checking 1 also unchecked 2 and fired its handler, so both handlers appear in this order; the
  // second listing shows that, with the two radio buttons now disabled.
  EXPECT_EQ(dialog.clicks, (std::vector<std::string>{"cbToFileClick", "cbCreateArchiveClick"}));
  EXPECT_FALSE(dialog.cbCreateArchive->checked());
  EXPECT_EQ(dialog.drivesOnOk, "DE");
  // Controls are numbered in tab order. Check boxes show [ ] or [x], the edit box shows its text
  // in brackets, radio buttons show (o) or ( ) indented one step further, and buttons show their
  // captions in angle brackets.
  const std::string first =
      "dialog: Options\n"
      "  1 [ ] Write the listing to a file.\n"
      "  2 [x] Create Archive file\n"
      "  3 edit []\n"
      "  4   (o) Zip archive\n"
      "  5   ( ) Self Extracting archive\n"
      "  6 <OK>\n"
      "  7 <Cancel>\n"
      "? answer: a number, N=text, a button's caption, or close\n"
      "> 1\n";
  const std::string second =
      "dialog: Options\n"
      "  1 [x] Write the listing to a file.\n"
      "  2 [ ] Create Archive file\n"
      "  3 edit []\n"
      "  4   (o) Zip archive (disabled)\n"
      "  5   ( ) Self Extracting archive (disabled)\n"
      "  6 <OK>\n"
      "  7 <Cancel>\n"
      "? answer: a number, N=text, a button's caption, or close\n"
      "> 3=DE\n";
  // Only the first two listings are compared exactly; the rest of the transcript depends on the OK
  // handler, so only the edited text is looked for in it.
  EXPECT_EQ(console.transcript().substr(0, first.size() + second.size()), first + second);
  EXPECT_TRUE(contains(console.transcript(), "  3 edit [DE]\n"));
}

TEST(ConsoleModalForm, AnswersByNumberCaptionTextAndCloseBox) {
  // One answer script for the sample dialog. contains(text, "") is true for any text, since find
  // of an empty string returns 0, so an empty notice checks nothing.
  struct Case {
    const char* what;
    std::string input;
    vcl::TModalResult result;
    std::string drives;         // what OK took
    std::string notice;         // a remark the answer must draw ("" for none)
    bool selfExtracting = false;
  };
  // The disabled control case must first answer 1, since checking that box is what disables radio
  // button 4. set N text keeps the trailing blank of "D E ", and the unknown caption case checks
  // only the start of its notice.
  const Case cases[] = {
      {"close box", "close\n", vcl::mrCancel, "", ""},
      {"Cancel by caption", "cancel\n", vcl::mrCancel, "", ""},
      {"Cancel by number", "7\n", vcl::mrCancel, "", ""},
      {"set N text keeps blanks", "set 3 D E \nOK\n", vcl::mrCancel, "D E ", ""},
      {"typed UTF-8 becomes code page 1252", "3=Z\xC3\xBCrich\nok\n", vcl::mrCancel, "Z\xFCrich", ""},
      {"radio button by caption", "self extracting archive\nclose\n", vcl::mrCancel, "", "", true},
      {"disabled control", "1\n4\nclose\n", vcl::mrCancel, "", "! 4 is disabled\n"},
      {"no such number", "9\nclose\n", vcl::mrCancel, "", "! there is no control 9\n"},
      {"edit box needs text", "3\nclose\n", vcl::mrCancel, "", "! 3 is an edit box: answer 3=text\n"},
      {"text for a check box", "1=x\nclose\n", vcl::mrCancel, "", "! 1 is no edit box\n"},
      {"Enter without default button", "\nclose\n", vcl::mrCancel, "", "! this form has no default button\n"},
      {"unknown caption", "Browse\nclose\n", vcl::mrCancel, "", "! no control has that caption;"},
      // End of input presses OK; its check fails and shows a box (OK at end of input), the form
      // stays open, so the close box ends it instead of pressing OK forever.
      {"end of input, OK refused", "", vcl::mrCancel, "",
       "! end of input: OK\nmessage box: Whoops!\n| No drive letters.\n? answer: 1 OK\n! end of input: OK\n"
       "! end of input: close\n"},
      {"end of input, OK passes", "3=DE\n", vcl::mrCancel, "DE", "! end of input: OK\n"},
  };
  // A fresh Console and dialog serve each case; an unread remainder of "" shows the form stopped
  // reading exactly where its script ends, including the cases that run into the end of input.
  for (const Case& c : cases) {
    Console console(c.input);
    SampleDialog dialog(nullptr);
    EXPECT_EQ(dialog.showModal(), c.result) << c.what;
    EXPECT_EQ(dialog.drivesOnOk, c.drives) << c.what;
    EXPECT_EQ(dialog.rbSelfEx->checked(), c.selfExtracting) << c.what;
    EXPECT_TRUE(contains(console.transcript(), c.notice)) << c.what << "\n" << console.transcript();
    EXPECT_EQ(console.unread(), "") << c.what;
  }
}

TEST(ConsoleModalForm, DefaultButtonTakesAnEmptyLine) {
  Console console("\n");
  SampleDialog dialog(nullptr);
  // The sample dialog has no default button of its own, where an empty line draws a notice, so
  // Cancel is made the default here.
  dialog.btnCancel->setDefault(true);
  EXPECT_EQ(dialog.showModal(), vcl::mrCancel);
  // No "!" at all: the empty line drew no notice, and the form closed before reading past the
  // input.
  EXPECT_FALSE(contains(console.transcript(), "!"));
}

// --- File dialogs ---

class ConsoleFileDialog : public ::testing::Test {
 protected:
  // Drive C is mapped under the temporary prefix with two files in C:\Family. The open dialog
  // starts there on its second filter and refuses missing files. The save dialog is preset to the
  // existing listing, which with ofOverwritePrompt brings up the replace question.
  ConsoleFileDialog() {
    prefix.addDrive('C');
    prefix.writeFile("C:\\Family\\tree.paf", "x");
    prefix.writeFile("C:\\Family\\tree_listing.txt", "x");
    open.setTitle("PAF File Open");
    open.setFilter("PAF Files|*.paf|GEDCOM|*.ged");
    open.setFilterIndex(2);
    open.setInitialDir("C:\\Family\\");
    open.setOptions(vcl::ofHideReadOnly | vcl::ofFileMustExist | vcl::ofEnableSizing);
    save.setFilter("Text File|*.txt");
    save.setFileName("C:\\Family\\tree_listing.txt");
    save.setOptions(vcl::ofOverwritePrompt | vcl::ofHideReadOnly | vcl::ofEnableSizing);
  }

  corvane::testing::TempPrefix prefix;
  vcl::TOpenDialog open{nullptr, "OpenDialog1"};
  vcl::TSaveDialog save{nullptr, "SaveDialog1"};
};

TEST_F(ConsoleFileDialog, TypedPathPicksAndAnEmptyLineOrEndOfInputCancels) {
  struct Case {
    const char* what;
    bool saveDialog;
    std::string input;
    std::string picked;  // "" = cancelled
    std::string notice;
  };
  // The host path of tree.paf, used to answer with a host path instead of a Windows one.
  const std::string host = prefix.host("C:\\Family\\tree.paf").string();
  // Paths come back in Windows form: slashes become backslashes, the typed letter case is kept,
  // and a bare name is taken in the dialog's initial folder. A refused path is followed by an
  // empty line to cancel. Answering No (2) to the replace question asks for a file again, and the
  // end of input there answers No, asks again and then cancels.
  const Case cases[] = {
      {"Windows path", false, "C:\\Family\\tree.paf\n", "C:\\Family\\tree.paf", ""},
      {"host path", false, host + "\n", "C:\\Family\\tree.paf", ""},
      {"Windows path with slashes", false, "c:/Family/tree.paf\n", "c:\\Family\\tree.paf", ""},
      {"name in the dialog's folder", false, "tree.paf\n", "C:\\Family\\tree.paf", ""},
      {"empty line", false, "\n", "", ""},
      {"end of input", false, "", "", "! end of input: Cancel\n"},
      {"file must exist", false, "C:\\Family\\gone.paf\n\n", "", "! C:\\Family\\gone.paf does not exist\n"},
      {"a folder", false, "C:\\Family\n\n", "", "! C:\\Family is a folder\n"},
      {"new file to save", true, "C:\\Family\\new.txt\n", "C:\\Family\\new.txt", ""},
      {"save into no folder", true, "C:\\Nowhere\\new.txt\n\n", "", "! the folder of C:\\Nowhere\\new.txt does not exist\n"},
      {"replace: yes", true, "C:\\Family\\tree_listing.txt\nyes\n", "C:\\Family\\tree_listing.txt",
       "message box: Save As\n| C:\\Family\\tree_listing.txt already exists.\n| Do you want to replace it?\n"
       "? answer: 1 Yes, 2 No\n"},
      {"replace: no, then cancel", true, "C:\\Family\\tree_listing.txt\n2\n\n", "", ""},
      {"replace at end of input", true, "C:\\Family\\tree_listing.txt\n", "",
       "! end of input: No\n? file: a Windows path, a host path (/...), or an empty line to cancel\n"
       "! end of input: Cancel\n"},
  };
  for (const Case& c : cases) {
    // A host path is a Linux path ("/..."); on Windows the host's paths are Windows paths.
    if (std::string_view(c.what) == "host path" && host.front() != '/') continue;
    Console console(c.input);
    // save is used through a TOpenDialog reference, so both dialogs are driven by the same calls.
    vcl::TOpenDialog& dialog = c.saveDialog ? save : open;
    // open and save are fixture members shared by all cases, so a name picked in one case stays in
    // the dialog for the next; before records it per case so a cancel can be shown to leave it
    // alone.
    const std::string before = dialog.fileName();
    const bool picked = dialog.execute();
    EXPECT_EQ(picked, !c.picked.empty()) << c.what;
    EXPECT_EQ(dialog.fileName(), picked ? c.picked : before) << c.what;
    EXPECT_TRUE(contains(console.transcript(), c.notice)) << c.what << "\n" << console.transcript();
    EXPECT_EQ(console.unread(), "") << c.what;
  }
  EXPECT_EQ(open.filterIndex(), 2) << "the filter shown stays in force";
}

TEST_F(ConsoleFileDialog, TranscriptShowsTitleFilterFolderAndFileName) {
  // One empty line serves two dialogs: the open dialog takes it and cancels quietly, then the save
  // dialog finds the input at its end and cancels with a notice.
  Console console("\n");
  open.execute();
  save.execute();
  // With no title set, the save dialog shows Save As; its single filter shows as index 1, and with
  // no initial folder the folder line is empty.
  EXPECT_EQ(console.transcript(),
            "file-open dialog: PAF File Open\n"
            "  filter: PAF Files|*.paf|GEDCOM|*.ged\n"
            "  filter index: 2\n"
            "  folder: C:\\Family\\\n"
            "  file name: \n"
            "? file: a Windows path, a host path (/...), or an empty line to cancel\n"
            "> \n"
            "save-file dialog: Save As\n"
            "  filter: Text File|*.txt\n"
            "  filter index: 1\n"
            "  folder: \n"
            "  file name: C:\\Family\\tree_listing.txt\n"
            "? file: a Windows path, a host path (/...), or an empty line to cancel\n"
            "! end of input: Cancel\n");
}

// --- The main window ---

class ConsoleMainWindow : public ::testing::Test {
 protected:
  // createForm makes the sample main form and stores it in form, which stays null until start is
  // called.
  void start() { app.createForm(form); }

  vcl::TApplication app;
  SampleMainForm* form = nullptr;
};

TEST_F(ConsoleMainWindow, ShowsCaptionMenuAndMemoThenRunsTheChosenItem) {
  // Picking Exit by caption closes the window, which ends run. The top-level menu File is listed
  // without a number, its items are numbered from 1, and the memo is shown with its line count.
  Console console("Exit\n");
  start();
  app.run();
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(form->visible());
  EXPECT_EQ(console.transcript(),
            "window: Sample\n"
            "menu:\n"
            "  File\n"
            "    1 Open\n"
            "    2 C:\\Family\\smith.paf\n"
            "    3 Exit\n"
            "memo Memo1 (1 line):\n"
            "| Welcome.\n"
            "? command: a menu item's number or caption, or close\n"
            "> Exit\n");
}

TEST(ConsoleMainMenu, ItemsByNumberOrCaptionAndTheirState) {
  struct Case {
    const char* what;
    std::string input;
    std::function<void(SampleMainForm&)> setUp;
    std::string pathFromMenu;
    std::string notice;
  };
  // Input ends after each case's one answer, and the end of input closes the window, so run
  // returns every time. A caption matches regardless of case, and "File > " names the way through
  // the menu.
  const Case cases[] = {
      {"recent file by number: the handler gets the path without the menu's \"&\"", "2\n", nullptr,
       "C:\\Family\\smith.paf", ""},
      {"recent file by caption", "c:\\family\\smith.paf\n", nullptr, "C:\\Family\\smith.paf", ""},
      {"by the way through the menu", "File > C:\\Family\\smith.paf\n", nullptr, "C:\\Family\\smith.paf", ""},
      {"disabled item", "2\n", [](SampleMainForm& f) { f.mru1->setEnabled(false); }, "",
       "    2 C:\\Family\\smith.paf (disabled)\n"},
      {"disabled item is not run", "2\n", [](SampleMainForm& f) { f.mru1->setEnabled(false); }, "",
       "! File > C:\\Family\\smith.paf is disabled\n"},
      {"hidden item keeps the others' numbers", "1\n",
       [](SampleMainForm& f) { f.Open1->setVisible(false); }, "",
       "  File\n    2 C:\\Family\\smith.paf\n    3 Exit\n"},
      {"hidden item cannot be picked", "1\n", [](SampleMainForm& f) { f.Open1->setVisible(false); }, "",
       "! there is no menu item 1\n"},
      {"unknown caption", "Save\n", nullptr, "", "! no menu item has that caption;"},
  };
  for (const Case& c : cases) {
    Console console(c.input);
    // Each case builds its own application and form rather than the fixture's, so a setUp change
    // cannot carry into the next case.
    vcl::TApplication application;
    SampleMainForm* main = nullptr;
    application.createForm(main);
    // setUp runs after the form exists and before run prints the first listing, so that listing
    // already shows a hidden or disabled item.
    if (c.setUp) c.setUp(*main);
    application.run();
    EXPECT_EQ(main->pathFromMenu, c.pathFromMenu) << c.what;
    EXPECT_TRUE(contains(console.transcript(), c.notice)) << c.what << "\n" << console.transcript();
    EXPECT_TRUE(application.terminated()) << c.what << ": end of input closes the window";
    EXPECT_TRUE(contains(console.transcript(), "! end of input: close\n")) << c.what;
  }
}

TEST_F(ConsoleMainWindow, MemoAndLabelsShowTheirLastStateOnceBeforeThePrompt) {
  // The handler changes the memo and label many times before its message box. Only their state at
  // the box's prompt is printed, once, and the final setText with unchanged text prints nothing.
  Console console("Open\n");
  start();
  form->Open1->OnClick = [this] {
    form->Memo1->setText("Working\n");
    form->Memo1->setText("C:\\Family\\a.jpg\n\nDone.");
    // A hundred captions are set; with the default options, repaint writes no progress line, so
    // only the hundredth caption reaches the transcript.
    for (int i = 1; i <= 100; ++i) {
      form->Label2->setCaption("C:\\Family\\" + std::to_string(i) + ".jpg ");
      form->Label2->repaint();
    }
    vcl::MessageBox("Done!", "-", vcl::MB_OK);
    form->Memo1->setText("C:\\Family\\a.jpg\n\nDone.");  // the same text again: nothing new
  };
  app.run();

  const std::string transcript = console.transcript();
  EXPECT_TRUE(contains(transcript,
                       "> Open\n"
                       "label Label2:\n"
                       "| C:\\Family\\100.jpg \n"
                       "memo Memo1 (3 lines):\n"
                       "| C:\\Family\\a.jpg\n"
                       "| \n"
                       "| Done.\n"
                       "message box: -\n"
                       "| Done!\n"))
      << transcript;
  EXPECT_FALSE(contains(transcript, "Working"));
  EXPECT_FALSE(contains(transcript, "99.jpg"));
  EXPECT_EQ(count(transcript, "memo Memo1"), 2u) << "the welcome and the report, nothing more";
  EXPECT_EQ(count(transcript, "label Label2"), 1u) << "its first blank caption is no news";
}

TEST_F(ConsoleMainWindow, EndOfInputWaitsForRunningTimersThenClosesTheWindow) {
  using Clock = std::chrono::steady_clock;
  // A 20 ms interval and three ticks make at least 60 ms before run may return.
  constexpr unsigned kInterval = 20;
  Console console("");
  start();
  // Set by the handler on each tick, so after the run it holds whether the window was still
  // visible at the third and last tick.
  bool visibleAtLastTick = false;
  form->Timer1->OnTimer = [&] {
    // The third tick disables the timer, which is what lets the waiting end of input go on to
    // close the window.
    if (++form->ticks == 3) form->Timer1->setEnabled(false);
    visibleAtLastTick = form->visible();
  };
  form->Timer1->setInterval(kInterval);
  form->Timer1->setEnabled(true);

  const Clock::time_point start = Clock::now();
  app.run();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);

  EXPECT_EQ(form->ticks, 3);
  EXPECT_TRUE(visibleAtLastTick) << "the window closes only after the timer stopped";
  EXPECT_GE(waited.count(), 3 * kInterval) << "ticks come on the timer's interval";
  EXPECT_TRUE(app.terminated());
  const std::string transcript = console.transcript();
  // The wait notice must come before the close notice.
  EXPECT_LT(transcript.find("! waiting for Timer1 to stop\n"), transcript.find("! end of input: close\n"));
}

TEST_F(ConsoleMainWindow, TimerHandlerThatReportsAndClosesEndsTheLoop) {
  Console console("Open\n");  // the report's box takes the end of input
  start();
  // Open only starts a 5 ms timer; the input has then ended, so the backend waits for the timer
  // rather than closing the window.
  form->Open1->OnClick = [this] {
    form->Timer1->setInterval(5);
    form->Timer1->setEnabled(true);
  };
  // On the second tick the timer is stopped before the box is shown, and the box takes the end of
  // input as OK. close then ends the loop, so the backend never writes its own close notice.
  form->Timer1->OnTimer = [this] {
    if (++form->ticks < 2) return;  // the batch has not finished yet
    form->Timer1->setInterval(0);
    form->Timer1->setEnabled(false);
    vcl::MessageBox("C:\\Family\\tree.zip has been created.", "Done", vcl::MB_OK);
    form->close();
  };
  app.run();

  EXPECT_EQ(form->ticks, 2);
  EXPECT_TRUE(app.terminated());
  const std::string transcript = console.transcript();
  EXPECT_TRUE(contains(transcript,
                       "> Open\n"
                       "! waiting for Timer1 to stop\n"
                       "message box: Done\n"
                       "| C:\\Family\\tree.zip has been created.\n"
                       "? answer: 1 OK\n"
                       "! end of input: OK\n"))
      << transcript;
  EXPECT_FALSE(contains(transcript, "! end of input: close")) << "the handler closed the window";
}

}  // namespace
