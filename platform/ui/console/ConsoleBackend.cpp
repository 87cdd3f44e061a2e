/*
 * Turns the component model's prompts into transcript lines and reads back one typed answer per
 * prompt. Before each prompt, showChanges writes what changed since last time on the modeless
 * windows that formShown registered, comparing against the texts kept in memosShown_ and
 * labelsShown_. Controls and menu items are picked by their 1-based place in numberedControls or
 * menuCommands, or by a caption compared ignoring case; when transcript_.ask returns nullopt (end
 * of input), each prompt settles on a fixed answer. runMainLoop waits on the timers that
 * timerChanged registered before it asks for a command, and destroying drops every record a
 * component is the key of.
 */
#include "platform/ui/console/ConsoleBackend.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <thread>

#include "platform/Cp1252.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "platform/ui/console/FormView.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace ui {
namespace {

// Words a user types. Compared ignoring letter case.
constexpr std::string_view kOk = "OK";
constexpr std::string_view kCancel = "Cancel";
constexpr std::string_view kYes = "Yes";
constexpr std::string_view kNo = "No";
constexpr std::string_view kClose = "close";  // the close box of what is shown
constexpr std::string_view kSet = "set";      // "set N text": type text into edit box N
constexpr char kTypeInto = '=';               // "N=text"
// The digit answers match the button order the prompts print ("1 OK, 2 Cancel", "1 Yes, 2 No").
constexpr std::string_view kFirstButton = "1";
constexpr std::string_view kSecondButton = "2";

// Titles a file dialog shows when it has none of its own, as the system's dialogs do.
constexpr std::string_view kOpenTitle = "Open";
constexpr std::string_view kSaveTitle = "Save As";

// Only space and tab are trimmed; any other character, such as a carriage return, stays part of
// the answer.
constexpr std::string_view kBlanks = " \t";

// Yields an empty view for an empty or all-blank text; for example, "  ok\t" has its first
// non-blank at 2 and its last at 3, giving "ok".
std::string_view trimmed(std::string_view text) {
  const std::string_view::size_type first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool is(std::string_view answer, std::string_view word) { return platform::ansiEqualsIgnoreCase(answer, word); }

// The number a whole text spells (digits only), or 0.
std::size_t numberIn(std::string_view text) {
  // Anything but a whole run of digits gives 0: "12" gives 12, while "12a", "+3", "" and a value
  // too large for size_t (from_chars reports out of range) give 0. Callers therefore treat 0 as
  // "no number", and a typed "0" looks the same.
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::size_t leadingDigits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

// "N=text" or "set N text": the edit box's number and the text exactly as typed (blanks kept).
struct TypedText {
  std::size_t number;
  std::string text;
};

// The text is parsed from the untrimmed answer so that blanks after "=" survive. "  3=abc " gives
// {3, "abc "}, "set 2 hi there" gives {2, "hi there"}, and "set 2" gives {2, ""}, which empties
// the box. "set 2\tx" gives nullopt because only a space may separate the number from the text.
std::optional<TypedText> typedText(std::string_view answer) {
  // find_first_not_of returns npos for an all-blank answer, and min clamps that to the size, so
  // rest becomes empty instead of throwing.
  std::string_view rest = answer.substr(std::min(answer.size(), answer.find_first_not_of(kBlanks)));
  std::size_t digits = leadingDigits(rest);
  // The check digits < rest.size() makes rest[digits] a valid index. "0=x" passes here with number
  // 0, which answerForm then reports as no control 0.
  if (digits > 0 && digits < rest.size() && rest[digits] == kTypeInto) {
    return TypedText{numberIn(rest.substr(0, digits)), std::string(rest.substr(digits + 1))};
  }
  // The size test rejects a bare "set" and keeps rest[kSet.size()] in range; "settle" fails
  // because a blank must follow the word.
  if (rest.size() <= kSet.size() || !is(rest.substr(0, kSet.size()), kSet) ||
      kBlanks.find(rest[kSet.size()]) == std::string_view::npos) {
    return std::nullopt;
  }
  rest = rest.substr(kSet.size());
  rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(kBlanks)));
  digits = leadingDigits(rest);
  if (digits == 0) return std::nullopt;
  if (digits == rest.size()) return TypedText{numberIn(rest), {}};
  if (rest[digits] != ' ') return std::nullopt;
  return TypedText{numberIn(rest.substr(0, digits)), std::string(rest.substr(digits + 1))};
}

// Whether a user sees the control: it and everything it sits on are visible.
bool onScreen(const vcl::TControl& control) {
  for (const vcl::TControl* c = &control; c != nullptr; c = c->parent()) {
    if (!c->visible()) return false;
  }
  return true;
}

// The loop stops at the item that has no parent, so the root item's own visibility is never
// checked; only the item and its submenus above it count.
bool onScreen(const vcl::TMenuItem& item) {
  for (const vcl::TMenuItem* i = &item; i != nullptr && i->parent() != nullptr; i = i->parent()) {
    if (!i->visible()) return false;
  }
  return true;
}

// Gives "0 lines", "1 line" and "3 lines".
std::string lineCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

// Only a letter and a colon are checked, so "C:name" counts as having a drive as well as
// "C:\name".
bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The error_code overload makes a failed lookup answer false instead of throwing; a path with no
// host form is also no folder.
bool isFolder(const std::string& windowsPath) {
  const std::optional<std::string> host = platform::toHostPath(windowsPath);
  std::error_code error;
  return host && std::filesystem::is_directory(*host, error);
}

// These prompt texts are part of the transcript that scripts read.
const char* const kFormQuestion = "answer: a number, N=text, a button's caption, or close";
const char* const kMainQuestion = "command: a menu item's number or caption, or close";
const char* const kFileQuestion = "file: a Windows path, a host path (/...), or an empty line to cancel";

}  // namespace

// previous_ is declared before transcript_, so setBackend runs first and its result is what the
// destructor puts back.
ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out, ConsoleOptions options)
    : previous_(vcl::setBackend(this)), transcript_(in, out, options) {}

ConsoleBackend::~ConsoleBackend() { vcl::setBackend(previous_); }

// --- Message boxes ---

int ConsoleBackend::messageBox(const std::string& text, const std::string& caption, unsigned buttons) {
  // Cancel is offered only for exactly MB_OKCANCEL; any other set of buttons that has no MB_YESNO
  // bit gets OK alone.
  const bool withCancel = buttons == vcl::MB_OKCANCEL;
  // Window updates appear before the box, so the transcript shows what the user would see behind
  // it.
  showChanges();
  transcript_.line("message box: " + caption);
  transcript_.exactText(text);
  if ((buttons & vcl::MB_YESNO) != 0) return askYesNo(vcl::defaultAnswer(buttons));
  while (true) {
    const std::optional<std::string> answer =
        transcript_.ask(withCancel ? "answer: 1 OK, 2 Cancel" : "answer: 1 OK");
    if (!answer) {
      transcript_.notice("end of input: OK");
      return vcl::IDOK;
    }
    const std::string_view a = trimmed(*answer);
    // Enter, "1" and "OK" all choose OK; "close" then maps to Cancel when the box has it,
    // otherwise to OK.
    if (a.empty() || a == kFirstButton || is(a, kOk)) return vcl::IDOK;
    if (withCancel && (a == kSecondButton || is(a, kCancel))) return vcl::IDCANCEL;
    if (is(a, kClose)) return withCancel ? vcl::IDCANCEL : vcl::IDOK;
    transcript_.notice(withCancel ? "answer 1 or OK, 2 or Cancel" : "answer 1 or OK");
  }
}

// --- File dialogs ---

std::optional<vcl::FileDialogChoice> ConsoleBackend::runFileDialog(const vcl::TOpenDialog& dialog) {
  const bool save = dialog.isSaveDialog();
  std::string title = dialog.title();
  // For example, a save dialog with an empty title is shown as "Save As".
  if (title.empty()) title = save ? kSaveTitle : kOpenTitle;
  showChanges();
  transcript_.line(std::string(save ? "save-file dialog: " : "file-open dialog: ") + title);
  transcript_.line("  filter: " + dialog.filter());
  transcript_.line("  filter index: " + std::to_string(dialog.filterIndex()));
  transcript_.line("  folder: " + dialog.initialDir());
  transcript_.line("  file name: " + dialog.fileName());
  while (true) {
    const std::optional<std::string> answer = transcript_.ask(kFileQuestion);
    if (!answer) {
      transcript_.notice("end of input: Cancel");
      return std::nullopt;
    }
    // A blank line cancels. This test also keeps chosenFile from calling front() on an empty
    // answer.
    if (trimmed(*answer).empty()) return std::nullopt;
    // When chosenFile returns nullopt it has already written a notice, and the loop asks again.
    // The filter index is handed back unchanged.
    if (std::optional<std::string> path = chosenFile(dialog, *answer)) {
      return vcl::FileDialogChoice{*path, dialog.filterIndex()};
    }
  }
}

// A leading "/" marks a host path, which is converted as a whole. Any other answer is converted
// from UTF-8 to code page 1252 and its slashes are turned into backslashes. If it then has neither
// a drive nor a leading backslash, it is joined to the dialog's initial folder or, when that is
// empty, to the Windows form of the current directory ("" if it has none). For example,
// "sub/a.txt" with folder "C:\Data" is joined as "C:\Data" and "sub\a.txt".
std::optional<std::string> ConsoleBackend::chosenFile(const vcl::TOpenDialog& dialog, const std::string& answer) {
  const std::string_view typed = trimmed(answer);
  std::string path;
  if (typed.front() == '/') {
    std::optional<std::string> windows = platform::toWindowsPath(typed);
    if (!windows) {
      transcript_.notice("no drive holds that host path, or a name in it has no Windows form");
      return std::nullopt;
    }
    path = std::move(*windows);
  } else {
    std::optional<std::string> ansi = platform::utf8ToAnsi(typed);
    if (!ansi) {
      transcript_.notice("the path has a character that code page 1252 cannot hold");
      return std::nullopt;
    }
    path = std::move(*ansi);
    std::replace(path.begin(), path.end(), '/', '\\');  // the dialog hands back Windows separators
    // A bare name or relative path is taken in the folder the dialog shows.
    if (!hasDrive(path) && path.front() != '\\') {
      const std::string folder =
          !dialog.initialDir().empty() ? dialog.initialDir() : platform::toWindowsPath(".").value_or("");
      path = platform::joinWindowsPath(folder, path);
    }
  }
  const bool save = dialog.isSaveDialog();
  // A folder is refused for both kinds of dialog, before the existence checks.
  if (isFolder(path)) {
    transcript_.notice(path + " is a folder");
    return std::nullopt;
  }
  // Only an open dialog with ofFileMustExist requires the file. Save dialogs, and open dialogs
  // without that flag, only need toHostPath with true to succeed, and its failure is reported as a
  // missing folder.
  if (!save && (dialog.options() & vcl::ofFileMustExist) != 0) {
    if (!platform::fileExists(path)) {
      transcript_.notice(path + " does not exist");
      return std::nullopt;
    }
  } else if (!platform::toHostPath(path, true)) {
    transcript_.notice("the folder of " + path + " does not exist");
    return std::nullopt;
  }
  // Refusing the replacement returns nullopt, so runFileDialog asks for another file.
  if (save && (dialog.options() & vcl::ofOverwritePrompt) != 0 && platform::fileExists(path) &&
      !confirmReplace(dialog, path)) {
    return std::nullopt;
  }
  return path;
}

// The save dialog's own question before it names an existing file; No unless the user says Yes.
bool ConsoleBackend::confirmReplace(const vcl::TOpenDialog& dialog, const std::string& path) {
  transcript_.line("message box: " + (dialog.title().empty() ? std::string(kSaveTitle) : dialog.title()));
  transcript_.exactText(path + " already exists.\nDo you want to replace it?");
  return askYesNo(vcl::IDNO) == vcl::IDYES;
}

// "close" counts as No, as the box's close box would. At end of input a notice names the default
// before it is returned.
int ConsoleBackend::askYesNo(int defaultAnswer) {
  while (true) {
    const std::optional<std::string> answer = transcript_.ask("answer: 1 Yes, 2 No");
    const std::string_view a = answer ? trimmed(*answer) : std::string_view();
    if (!answer) transcript_.notice(defaultAnswer == vcl::IDYES ? "end of input: Yes" : "end of input: No");
    if (!answer || a.empty()) return defaultAnswer;
    if (a == kFirstButton || is(a, kYes)) return vcl::IDYES;
    if (a == kSecondButton || is(a, kNo) || is(a, kClose)) return vcl::IDNO;
    transcript_.notice("answer 1 or Yes, 2 or No");
  }
}

// --- Modal forms ---

void ConsoleBackend::runModal(vcl::TForm& form) {
  // The form is listed whole on every round, because formShown and showChanges skip modal forms.
  // An application that ends sets mrCancel so the loop cannot outlive it.
  while (form.modalResult() == vcl::mrNone) {
    if (vcl::Application != nullptr && vcl::Application->terminated()) {
      form.setModalResult(vcl::mrCancel);
      break;
    }
    showChanges();
    transcript_.line("dialog: " + form.caption());
    showControls(transcript_, form);
    const std::optional<std::string> answer = transcript_.ask(kFormQuestion);
    if (!answer) {
      endOfInputInForm(form);
    } else {
      answerForm(form, *answer);
    }
  }
}

// Only the first usable button whose caption, without accelerators, reads OK is clicked, in
// numbered order.
void ConsoleBackend::endOfInputInForm(vcl::TForm& form) {
  for (vcl::TWinControl* control : numberedControls(form)) {
    auto* button = dynamic_cast<vcl::TButton*>(control);
    if (button == nullptr || !button->usable() || !is(withoutAccelerators(button->caption()), kOk)) continue;
    transcript_.notice("end of input: OK");
    button->click();
    break;
  }
  // Whatever OK did (a check that failed keeps the form open), there is nobody left to answer.
  if (form.modalResult() == vcl::mrNone) {
    transcript_.notice("end of input: close");
    form.close();
  }
}

// Answers are tried in order: close, Enter for the default button, a number or typed text, and
// last a caption.
void ConsoleBackend::answerForm(vcl::TForm& form, const std::string& answer) {
  const std::string_view a = trimmed(answer);
  const std::vector<vcl::TWinControl*> controls = numberedControls(form);
  if (is(a, kClose)) {
    form.close();
    return;
  }
  if (a.empty()) {  // Enter: the default button
    for (vcl::TWinControl* control : controls) {
      auto* button = dynamic_cast<vcl::TButton*>(control);
      if (button != nullptr && button->isDefault() && button->usable()) {
        button->click();
        return;
      }
    }
    transcript_.notice("this form has no default button");
    return;
  }

  const std::optional<TypedText> typed = typedText(answer);
  const std::size_t number = typed ? typed->number : numberIn(a);
  // Typed text with number 0 still enters this branch, so "0=x" is reported as no control 0
  // instead of being matched as a caption.
  if (number > 0 || typed) {
    // A control that is not on screen is answered as if it did not exist. The numbers are 1-based:
    // "3" picks controls[2].
    if (number == 0 || number > controls.size() || !onScreen(*controls[number - 1])) {
      transcript_.notice("there is no control " + std::to_string(number));
      return;
    }
    vcl::TWinControl& control = *controls[number - 1];
    if (!control.usable()) {
      transcript_.notice(std::to_string(number) + " is disabled");
      return;
    }
    auto* edit = dynamic_cast<vcl::TEdit*>(&control);
    // Typed text needs an edit box, and a bare number must not name one. For example, "3" on an
    // edit box asks for "3=text", while on a button it clicks it.
    if (typed && edit == nullptr) {
      transcript_.notice(std::to_string(number) + " is no edit box");
    } else if (!typed && edit != nullptr) {
      transcript_.notice(std::to_string(number) + " is an edit box: answer " + std::to_string(number) + "=text");
    } else if (edit != nullptr) {
      std::optional<std::string> text = platform::utf8ToAnsi(typed->text);
      if (!text) {
        transcript_.notice("the text has a character that code page 1252 cannot hold");
        return;
      }
      edit->setText(std::move(*text));
    } else {
      control.click();
    }
    return;
  }

  // Edit boxes are never matched by caption. If the answer has no code page 1252 form, caption is
  // nullopt and nothing matches. The disabled check comes only after the caption has proved
  // unique.
  const std::optional<std::string> caption = platform::utf8ToAnsi(a);
  std::vector<vcl::TWinControl*> named;
  for (vcl::TWinControl* control : controls) {
    if (caption && onScreen(*control) && dynamic_cast<vcl::TEdit*>(control) == nullptr &&
        is(controlCaption(*control), *caption)) {
      named.push_back(control);
    }
  }
  if (named.empty()) {
    transcript_.notice(std::string("no control has that caption; ") + kFormQuestion);
  } else if (named.size() > 1) {
    transcript_.notice("several controls have that caption: answer a number");
  } else if (!named.front()->usable()) {
    transcript_.notice(*caption + " is disabled");
  } else {
    named.front()->click();
  }
}

// --- The main window ---

void ConsoleBackend::runMainLoop(vcl::TApplication& app) {
  // While any timer runs, no command is asked; the timers are ticked until they stop.
  while (!app.terminated() && app.mainForm() != nullptr) {
    if (anyTimerRunning()) {
      showChanges();
      waitForTimers(app);
      continue;
    }
    vcl::TForm& form = *app.mainForm();
    showMainWindow(form);
    const std::optional<std::string> answer = transcript_.ask(kMainQuestion);
    if (answer) {
      answerMainWindow(form, *answer);
      continue;
    }
    transcript_.notice("end of input: close");
    form.close();
    // Closing at end of input may not end the application; leaving the loop keeps it from asking
    // an empty input again forever.
    if (!app.terminated()) break;  // not the application's main window: nothing more can end the loop
  }
  // Whatever the last command or timer changed is written before the loop returns.
  showChanges();
}

// captionShown is recorded here, so the showChanges that follows does not name the window a second
// time.
void ConsoleBackend::showMainWindow(vcl::TForm& form) {
  transcript_.line("window: " + form.caption());
  for (Window& window : shownWindows_) {
    if (window.form == &form) window.captionShown = form.caption();
  }
  if (vcl::TMainMenu* menu = form.menu()) {
    menu->rethinkHotkeys();  // the menu is built for display
    showMenu(transcript_, *menu);
  }
  showChanges();
}

// An empty answer does nothing, and the next round lists the window again.
void ConsoleBackend::answerMainWindow(vcl::TForm& form, const std::string& answer) {
  const std::string_view a = trimmed(answer);
  if (a.empty()) return;
  if (is(a, kClose)) {
    form.close();
    return;
  }
  const std::vector<MenuCommand> commands =
      form.menu() != nullptr ? menuCommands(*form.menu()) : std::vector<MenuCommand>{};
  if (const std::size_t number = numberIn(a); number > 0) {
    if (number > commands.size() || !onScreen(*commands[number - 1].item)) {
      transcript_.notice("there is no menu item " + std::to_string(number));
      return;
    }
    pickMenuItem(form, *commands[number - 1].item, commands[number - 1].path);
    return;
  }
  const std::optional<std::string> caption = platform::utf8ToAnsi(a);
  const MenuCommand* named = nullptr;
  int matches = 0;
  // An answer matches either the item's whole path or its caption without accelerators. Only the
  // last match is kept, so a single match is required before it is used.
  for (const MenuCommand& command : commands) {
    if (!caption || !onScreen(*command.item)) continue;
    if (is(command.path, *caption) || is(withoutAccelerators(command.item->caption()), *caption)) {
      named = &command;
      ++matches;
    }
  }
  if (matches == 0) {
    transcript_.notice(std::string("no menu item has that caption; ") + kMainQuestion);
  } else if (matches > 1) {
    transcript_.notice("several menu items have that caption: answer a number");
  } else {
    pickMenuItem(form, *named->item, named->path);
  }
}

// A disabled item gets a notice and is not clicked.
void ConsoleBackend::pickMenuItem(vcl::TForm& form, vcl::TMenuItem& item, const std::string& shownAs) {
  if (!item.usable()) {
    transcript_.notice(shownAs + " is disabled");
    return;
  }
  form.menu()->rethinkHotkeys();  // the user opened the menu: it is built for display
  item.click();
}

// --- What changed on the windows ---

void ConsoleBackend::showChanges() {
  // Modal forms are skipped because runModal lists them itself. A nullopt captionShown never
  // equals a caption, so the first call names each window.
  for (Window& window : shownWindows_) {
    if (window.form->modal()) continue;
    if (window.captionShown != window.form->caption()) {
      window.captionShown = window.form->caption();
      transcript_.line("window: " + window.form->caption());
    }
    showChangesIn(*window.form);
  }
}

void ConsoleBackend::showChangesIn(const vcl::TWinControl& parent) {
  for (vcl::TControl* control : parent.controls()) {
    if (!control->visible()) continue;
    // A memo seen for the first time with no lines is skipped. Otherwise all its lines are written
    // again whenever they differ from the copy kept.
    if (auto* memo = dynamic_cast<vcl::TMemo*>(control)) {
      const vcl::TComponent* key = memo;
      const auto shown = memosShown_.find(key);
      const bool never = shown == memosShown_.end();
      if ((never && memo->lines().empty()) || (!never && shown->second == memo->lines())) continue;
      memosShown_[key] = memo->lines();
      transcript_.line("memo " + memo->name() + " (" + lineCount(memo->lines().size()) + "):");
      for (const std::string& line : memo->lines()) transcript_.exactText(line);
    } else if (auto* label = dynamic_cast<vcl::TLabel*>(control)) {
      const vcl::TComponent* key = label;
      // operator[] inserts an empty string for a label not seen before, so a new label with an
      // empty caption writes nothing.
      std::string& shown = labelsShown_[key];
      if (shown == label->caption()) continue;
      shown = label->caption();
      transcript_.line("label " + label->name() + ":");
      transcript_.exactText(label->caption());
    } else if (auto* inner = dynamic_cast<vcl::TWinControl*>(control)) {
      showChangesIn(*inner);
    }
  }
}

void ConsoleBackend::formShown(vcl::TForm& form) {
  if (form.modal()) return;  // listed whole by runModal
  const vcl::TComponent* key = &form;
  // Showing a form again adds no second entry.
  if (std::any_of(shownWindows_.begin(), shownWindows_.end(), [&](const Window& w) { return w.component == key; })) {
    return;
  }
  shownWindows_.push_back({key, &form, std::nullopt});
  // Labels as first shown are the window's face, not news: only later changes are shown.
  for (vcl::TComponent* component : form.components()) {
    if (auto* label = dynamic_cast<vcl::TLabel*>(component)) labelsShown_[component] = label->caption();
  }
}

void ConsoleBackend::repaint(vcl::TControl& control) {
  // The caption is not stored in labelsShown_, so a later showChanges still writes the label if it
  // differs from the caption last recorded there.
  if (auto* label = dynamic_cast<vcl::TLabel*>(&control)) transcript_.progress(label->caption());
}

// --- Timers ---

void ConsoleBackend::timerChanged(vcl::TTimer& timer) {
  const vcl::TComponent* key = &timer;
  // As in the system's timers, a change of interval or state starts the interval anew.
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(timer.interval());
  // Each component has one entry; a later change only moves its due time.
  for (Timer& t : timers_) {
    if (t.component == key) {
      t.due = due;
      return;
    }
  }
  timers_.push_back({&timer, &timer, due});
}

bool ConsoleBackend::anyTimerRunning() const {
  return std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.timer->running(); });
}

// Each round scans every timer again and takes the running one due soonest; it returns once none
// runs.
void ConsoleBackend::waitForTimers(const vcl::TApplication& app) {
  std::string names;
  for (const Timer& t : timers_) {
    if (t.timer->running()) names += (names.empty() ? "" : ", ") + t.timer->name();
  }
  transcript_.notice("waiting for " + names + " to stop");
  while (!app.terminated()) {
    Timer* next = nullptr;
    for (Timer& t : timers_) {
      if (t.timer->running() && (next == nullptr || t.due < next->due)) next = &t;
    }
    if (next == nullptr) return;
    // A sleep may end a little early (Windows counts it in its own ticks): the interval is kept.
    while (Clock::now() < next->due) std::this_thread::sleep_until(next->due);
    // The next due time is set before tick(), so if tick changes the timer, the due time that
    // timerChanged sets replaces this one.
    next->due = Clock::now() + std::chrono::milliseconds(next->timer->interval());
    next->timer->tick();  // may show prompts, change or destroy timers: next is not used after it
  }
}

// Once this returns, no record holds the component, so showChanges and waitForTimers never reach
// it after it is gone.
void ConsoleBackend::destroying(vcl::TComponent& component) {
  const vcl::TComponent* key = &component;
  std::erase_if(shownWindows_, [&](const Window& w) { return w.component == key; });
  std::erase_if(timers_, [&](const Timer& t) { return t.component == key; });
  memosShown_.erase(key);
  labelsShown_.erase(key);
}

// The constructor installs the backend, and destroying the returned object puts the previous
// backend back.
std::unique_ptr<vcl::Backend> makeConsoleBackend(std::istream& in, std::ostream& out, ConsoleOptions options) {
  return std::make_unique<ConsoleBackend>(in, out, options);
}

}  // namespace ui
