/*
 * Implements the scripted backend. Each prompt the code under test raises records a Shown entry,
 * then take() pulls the next Step, and the prompt's handler checks that it fits: it answers from
 * the step, or steps next_ back and calls fail(). fail() throws UnexpectedPrompt naming the next
 * step and the latest records that are not repaints. act() serves both runModal and runMainLoop,
 * so a form's clicks, typing, closing and ticks share one path. repaint() keeps the last control
 * and its text for processMessages, which fires a WhileBusy step only when that text starts with
 * the step's target; destroying() clears that pointer and drops the component's timers.
 */
#include "platform/ui/test/TestBackend.h"

#include <algorithm>

#include "platform/File.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace ui {
namespace {

constexpr std::size_t kShownInFailure = 20;  // the latest records a failure lists

// Wraps text in double quotes, escaping quotes and backslashes and writing newlines as \n, so each
// describe() stays on one line; for example say "hi" becomes "say \"hi\"".
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Gives the name used in Shown::answer and in descriptions; any value that is not one of the four
// results gives "?".
std::string answerName(int button) {
  switch (button) {
    case vcl::IDOK: return "OK";
    case vcl::IDCANCEL: return "Cancel";
    case vcl::IDYES: return "Yes";
    case vcl::IDNO: return "No";
    default: return "?";
  }
}

// The buttons as the box shows them, left to right; a question names its default button.
std::string buttonsName(unsigned buttons) {
  // The exact MB_OKCANCEL test runs first, and a question is matched by its MB_YESNO bits, so a
  // question with a default-button flag added still counts as one; anything else shows as a lone
  // OK.
  if (buttons == vcl::MB_OKCANCEL) return "[OK] [Cancel]";
  if ((buttons & vcl::MB_YESNO) != 0) return "[Yes] [No], default " + answerName(vcl::defaultAnswer(buttons));
  return "[OK]";
}

// Whether the box has that button.
bool hasButton(unsigned buttons, int button) {
  // A question has only Yes and No; otherwise OK is always there and Cancel only on an exact
  // MB_OKCANCEL, so press(IDCANCEL) on an MB_OK box does not fit.
  if ((buttons & vcl::MB_YESNO) != 0) return button == vcl::IDYES || button == vcl::IDNO;
  return button == vcl::IDOK || (button == vcl::IDCANCEL && buttons == vcl::MB_OKCANCEL);
}

// What a repainted control shows.
std::string shownText(vcl::TControl& control) {
  // The casts are tried in this order and the first that succeeds gives the text; a control of
  // none of these types shows as an empty string.
  if (auto* label = dynamic_cast<vcl::TLabel*>(&control)) return label->caption();
  if (auto* form = dynamic_cast<vcl::TForm*>(&control)) return form->caption();
  if (auto* memo = dynamic_cast<vcl::TMemo*>(&control)) return memo->text();
  if (auto* edit = dynamic_cast<vcl::TEdit*>(&control)) return edit->text();
  if (auto* panel = dynamic_cast<vcl::TPanel*>(&control)) return panel->caption();
  if (auto* button = dynamic_cast<vcl::TButton*>(&control)) return button->caption();
  if (auto* check = dynamic_cast<vcl::TCheckBox*>(&control)) return check->caption();
  if (auto* radio = dynamic_cast<vcl::TRadioButton*>(&control)) return radio->caption();
  return {};
}

}  // namespace

// One line per record, used both in failure messages and in the waiting text of each prompt; the
// answer is appended only once the script has given one.
std::string Shown::describe() const {
  switch (kind) {
    case Kind::MessageBox:
      return "message box " + quoted(caption) + ": " + quoted(text) + " " + buttonsName(buttons) +
             (answer.empty() ? "" : " -> " + answer);
    case Kind::OpenDialog:
    case Kind::SaveDialog:
      return std::string(kind == Kind::OpenDialog ? "file-open" : "save-file") + " dialog " + name +
             " title " + quoted(caption) + ", filter " + quoted(filter) + " #" + std::to_string(filterIndex) +
             ", file " + quoted(fileName) + ", folder " + quoted(initialDir) +
             (answer.empty() ? "" : " -> " + answer);
    case Kind::Form:
      return "form " + name + " " + quoted(caption);
    case Kind::ModalForm:
      return "modal form " + name + " " + quoted(caption);
    case Kind::Repaint:
      return "repaint " + name + " " + quoted(text);
  }
  return {};
}

std::string TestBackend::Step::describe() const {
  switch (kind) {
    case Kind::Press: return "press " + answerName(button);
    case Kind::Enter: return "Enter";
    case Kind::Pick: return "pick " + quoted(target);
    case Kind::Cancel: return "cancel";
    case Kind::Click: return "click " + target;
    case Kind::Type: return "type " + quoted(text) + " into " + target;
    case Kind::CloseBox: return "close box";
    case Kind::Tick: return "tick";
    case Kind::WhileBusy:
      // A zero key means the step closes the form, as processMessages acts on it.
      return (button == 0 ? "close box" : "key " + std::to_string(button)) + " while busy, once " + quoted(target) +
             " is shown";
  }
  return {};
}

// The previous backend is captured by the same call that installs this one, and the destructor
// puts it back, so instances destroyed in reverse order restore each other.
TestBackend::TestBackend() : previous_(vcl::setBackend(this)) {}

TestBackend::~TestBackend() { vcl::setBackend(previous_); }

// Every builder appends and returns *this so that calls chain; nothing runs until a prompt or the
// main loop takes the step.
TestBackend& TestBackend::add(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// The braces fill Step by position: kind, button, target, text, filterIndex.
TestBackend& TestBackend::press(int button) { return add({Step::Kind::Press, button, {}, {}, 0}); }

TestBackend& TestBackend::enter() { return add({Step::Kind::Enter, 0, {}, {}, 0}); }

TestBackend& TestBackend::pick(std::string windowsPath, int filterIndex) {
  return add({Step::Kind::Pick, 0, std::move(windowsPath), {}, filterIndex});
}

TestBackend& TestBackend::cancel() { return add({Step::Kind::Cancel, 0, {}, {}, 0}); }

TestBackend& TestBackend::click(std::string name) { return add({Step::Kind::Click, 0, std::move(name), {}, 0}); }

TestBackend& TestBackend::type(std::string name, std::string text) {
  return add({Step::Kind::Type, 0, std::move(name), std::move(text), 0});
}

TestBackend& TestBackend::closeBox() { return add({Step::Kind::CloseBox, 0, {}, {}, 0}); }

TestBackend& TestBackend::tick() { return add({Step::Kind::Tick, 0, {}, {}, 0}); }

// The key travels in the button field, widened from unsigned short to int.
TestBackend& TestBackend::whileBusy(std::string text, unsigned short key) {
  return add({Step::Kind::WhileBusy, key, std::move(text), {}, 0});
}

std::vector<Shown> TestBackend::shown(Shown::Kind kind) const {
  std::vector<Shown> result;
  std::copy_if(shown_.begin(), shown_.end(), std::back_inserter(result),
               [kind](const Shown& s) { return s.kind == kind; });
  return result;
}

std::vector<std::string> TestBackend::unusedSteps() const {
  std::vector<std::string> result;
  for (std::size_t i = next_; i < steps_.size(); ++i) result.push_back(steps_[i].describe());
  return result;
}

int TestBackend::tickTimers() {
  // Iterates over a copy because a tick may create or destroy timers; each copied entry runs only
  // if its component is still listed in timers_ and it is running, so one destroyed by an earlier
  // tick is skipped and one added now waits for the next call.
  const std::vector<Timer> snapshot = timers_;
  int ticked = 0;
  for (const Timer& t : snapshot) {
    const bool alive = std::any_of(timers_.begin(), timers_.end(),
                                   [&](const Timer& live) { return live.component == t.component; });
    if (!alive || !t.timer->running()) continue;
    t.timer->tick();
    ++ticked;
  }
  return ticked;
}

TestBackend::Step TestBackend::take(const std::string& waiting) {
  // fail throws, so the index below is never read past the end.
  if (next_ >= steps_.size()) fail(waiting + ", and the script has no step left");
  // Returns the step by value and advances next_; a caller that rejects the step decrements next_
  // so that the failure message names it as next.
  return steps_[next_++];
}

void TestBackend::fail(const std::string& what) const {
  std::string message = "Unexpected: " + what + ".";
  if (next_ < steps_.size()) message += "\nNext in the script: " + steps_[next_].describe() + ".";
  message += "\nShown so far (latest last):";
  std::vector<const Shown*> latest;
  // Walks from the newest record backwards, keeping at most 20 that are not repaints, then lists
  // them in reverse so the latest comes last.
  for (auto it = shown_.rbegin(); it != shown_.rend() && latest.size() < kShownInFailure; ++it) {
    if (it->kind != Shown::Kind::Repaint) latest.push_back(&*it);
  }
  if (latest.empty()) message += " nothing";
  for (auto it = latest.rbegin(); it != latest.rend(); ++it) message += "\n  " + (*it)->describe();
  throw UnexpectedPrompt(message);
}

int TestBackend::messageBox(const std::string& text, const std::string& caption, unsigned buttons) {
  Shown box;
  box.kind = Shown::Kind::MessageBox;
  box.caption = caption;
  box.text = text;
  box.buttons = buttons;
  // The box is recorded before its step is taken, so a failure lists it among what was shown.
  shown_.push_back(box);
  const std::string waiting = "the " + box.describe() + " waits for an answer";
  const Step step = take(waiting);
  int answer = 0;
  // A Press fits only a button the box has; Enter and the close box take their answer from
  // vcl::defaultAnswer and vcl::closeAnswer, and any other step kind fails.
  if (step.kind == Step::Kind::Press && hasButton(buttons, step.button)) {
    answer = step.button;
  } else if (step.kind == Step::Kind::Enter) {
    answer = vcl::defaultAnswer(buttons);
  } else if (step.kind == Step::Kind::CloseBox) {
    answer = vcl::closeAnswer(buttons);
  } else {
    // Puts the step back so fail reports it as the next one in the script.
    --next_;
    fail(waiting);
  }
  // No record is added between the push above and here, so back() is this box's record.
  shown_.back().answer = answerName(answer);
  return answer;
}

std::optional<vcl::FileDialogChoice> TestBackend::runFileDialog(const vcl::TOpenDialog& dialog) {
  Shown record;
  record.kind = dialog.isSaveDialog() ? Shown::Kind::SaveDialog : Shown::Kind::OpenDialog;
  record.name = dialog.name();
  record.caption = dialog.title();
  record.filter = dialog.filter();
  record.filterIndex = dialog.filterIndex();
  record.fileName = dialog.fileName();
  record.initialDir = dialog.initialDir();
  record.defaultExt = dialog.defaultExt();
  record.options = dialog.options();
  shown_.push_back(record);
  const std::string waiting = "the " + record.describe() + " waits for a file";
  const Step step = take(waiting);
  // Cancel and the close box both dismiss a file dialog and give no choice.
  if (step.kind == Step::Kind::Cancel || step.kind == Step::Kind::CloseBox) {
    shown_.back().answer = "Cancel";
    return std::nullopt;
  }
  if (step.kind != Step::Kind::Pick) {
    --next_;
    fail(waiting);
  }
  // Only a file-open dialog with ofFileMustExist checks existence, testing the step's target with
  // platform::fileExists.
  if (!dialog.isSaveDialog() && (dialog.options() & vcl::ofFileMustExist) != 0 &&
      !platform::fileExists(step.target)) {
    fail("the " + record.describe() + " accepts existing files only, and " + quoted(step.target) +
         " does not exist");
  }
  shown_.back().answer = step.target;
  // A zero filterIndex in the step keeps the dialog's own; for example pick("C:\a.txt") on a
  // dialog at index 2 returns index 2.
  return vcl::FileDialogChoice{step.target, step.filterIndex != 0 ? step.filterIndex : dialog.filterIndex()};
}

void TestBackend::act(vcl::TForm& form, const std::string& waiting) {
  const Step step = take(waiting);
  switch (step.kind) {
    case Step::Kind::Click: {
      // The found component is tried as a menu item first, then as a control; anything else,
      // including no component of that name, fails.
      vcl::TComponent* target = form.findComponent(step.target);
      if (auto* item = dynamic_cast<vcl::TMenuItem*>(target)) {
        // An item whose menu is missing or is not this form's own menu fails here, even when the
        // form finds it by name.
        if (item->menu() == nullptr || item->menu() != form.menu()) fail(step.target + " is not in the menu of " + form.name());
        if (!item->usable()) fail("menu item " + step.target + " is hidden or disabled");
        form.menu()->rethinkHotkeys();  // the user opened the menu: it is built for display
        item->click();
      } else if (auto* control = dynamic_cast<vcl::TControl*>(target)) {
        if (!control->usable()) fail(step.target + " is hidden or disabled and cannot be clicked");
        control->click();
      } else {
        fail(form.name() + " has no control or menu item " + step.target + " to click");
      }
      return;
    }
    case Step::Kind::Type: {
      // Only a TEdit can be typed into; a missing name or a component of another type gives
      // nullptr and fails.
      auto* edit = dynamic_cast<vcl::TEdit*>(form.findComponent(step.target));
      if (edit == nullptr) fail(form.name() + " has no edit box " + step.target);
      if (!edit->usable()) fail("edit box " + step.target + " is hidden or disabled");
      edit->setText(step.text);
      return;
    }
    case Step::Kind::CloseBox:
      form.close();
      return;
    case Step::Kind::Tick:
      tickTimers();
      return;
    case Step::Kind::Press:
    case Step::Kind::Enter:
    case Step::Kind::Pick:
    case Step::Kind::Cancel:
      // Steps meant for message boxes and file dialogs cannot run on a form; they are put back so
      // that the failure names them.
      --next_;
      fail(waiting + ", but no message box or file dialog is shown");
    case Step::Kind::WhileBusy:
      --next_;
      fail(waiting + ", but nothing is at work");
  }
}

void TestBackend::runModal(vcl::TForm& form) {
  Shown record;
  record.kind = Shown::Kind::ModalForm;
  record.name = form.name();
  record.caption = form.caption();
  shown_.push_back(record);
  // Loops until a step sets the form's modal result; a terminated application ends the loop with
  // mrCancel, so a program that is quitting takes no more steps.
  while (form.modalResult() == vcl::mrNone) {
    if (vcl::Application != nullptr && vcl::Application->terminated()) {
      form.setModalResult(vcl::mrCancel);
      break;
    }
    act(form, "the " + record.describe() + " waits for input");
  }
}

void TestBackend::runMainLoop(vcl::TApplication& app) {
  // Runs until the application terminates or the script has nothing more for the main window;
  // a test may then look at the state, add steps and call run() again.
  while (!app.terminated() && app.mainForm() != nullptr && next_ < steps_.size()) {
    // mainForm() is read afresh on each turn, since a step may replace or clear it.
    act(*app.mainForm(), "the main window " + app.mainForm()->name() + " waits for input");
  }
}

void TestBackend::processMessages() {
  // Acts only when the next step is WhileBusy and a repainted control is known; otherwise it
  // returns without touching the script.
  if (next_ >= steps_.size() || steps_[next_].kind != Step::Kind::WhileBusy || lastRepainted_ == nullptr) return;
  const Step& step = steps_[next_];
  // rfind from position 0 is a starts-with test: the target "Searching" fits a last text
  // "Searching C:\" but not "Still searching".
  if (lastRepaintedText_.rfind(step.target, 0) != 0) return;
  vcl::TForm* form = lastRepainted_->parentForm();
  if (form == nullptr) return;
  // The step is consumed before acting, since closing the form or the key may run code that calls
  // processMessages again.
  ++next_;
  if (step.button == 0) {
    form->close();
  } else {
    form->keyDown(static_cast<unsigned short>(step.button));
  }
}

void TestBackend::formShown(vcl::TForm& form) {
  if (form.modal()) return;  // recorded by runModal
  Shown record;
  record.kind = Shown::Kind::Form;
  record.name = form.name();
  record.caption = form.caption();
  shown_.push_back(record);
}

void TestBackend::repaint(vcl::TControl& control) {
  // The last repainted control and its text are kept even when repaints are not recorded, because
  // processMessages relies on them.
  lastRepainted_ = &control;
  lastRepaintedText_ = shownText(control);
  if (!recordRepaints_) return;
  Shown record;
  record.kind = Shown::Kind::Repaint;
  record.name = control.name();
  record.text = shownText(control);
  shown_.push_back(record);
}

// A timer is listed once, on its first change, and stays listed until destroying removes it;
// tickTimers visits timers in this order.
void TestBackend::timerChanged(vcl::TTimer& timer) {
  vcl::TComponent* component = &timer;
  const bool known = std::any_of(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.component == component; });
  if (!known) timers_.push_back({component, &timer});
}

void TestBackend::destroying(vcl::TComponent& component) {
  // Cleared when its control is destroyed, so processMessages does not use the pointer afterwards;
  // the comparison is made by address as a TComponent.
  if (lastRepainted_ != nullptr && static_cast<vcl::TComponent*>(lastRepainted_) == &component) lastRepainted_ = nullptr;
  std::erase_if(timers_, [&](const Timer& t) { return t.component == &component; });
}

}  // namespace ui
