/*
 * Drives FLTK windows from a test as a user would: finding shown windows by title, clicking
 * buttons, picking menu items, faking key presses and drops, counting dark pixels and saving
 * screenshots. Script holds a queue of steps, each a ready test and an act, and runs them from a
 * repeating FLTK timeout while the code under test blocks in its own event loop. A step runs only
 * once its ready test is true. A step that waits past the script's timeout hides every window and
 * passes an exception to the backend through ui::keepException. Steps must be added and start
 * called before the blocking call under test.
 */
#include "tests/platform/fltk/Driver.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/ui/fltk/Dispatch.h"

namespace corvane::testing {
namespace {

// Both the timer period and the unit of waiting: each tick that finds its step not ready adds this
// to waited_, with no clock read, so a 2 s timeout gives up after 100 such ticks.
constexpr double kTickSeconds = 0.02;
// A pixel counts as dark in darkPixels only when its red, green and blue are each below this.
constexpr int kDarkBelow = 96;
constexpr int kMapTries = 100;  // a pixel darker than this in every channel is text

// A window or widget without a label never matches.
bool sameLabel(const char* label, const std::string& wanted) { return label != nullptr && wanted == label; }

}  // namespace

// Only shown windows count, and the first in FLTK's window list wins when titles repeat.
Fl_Window* findWindow(const std::string& title) {
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (w->shown() && sameLabel(w->label(), title)) return w;
  }
  return nullptr;
}

// Sets the value a mouse click would give, flipping a toggle or making a radio button the only one
// set in its group, then runs the callback; no event goes through FLTK's handling.
void click(Fl_Button& button) {
  if (button.type() == FL_TOGGLE_BUTTON) button.value(button.value() == 0 ? 1 : 0);
  if (button.type() == FL_RADIO_BUTTON) button.setonly();
  button.do_callback();
}

// Walks path one level at a time. next() skips over a submenu's items, and a submenu's items
// follow it directly in FLTK's flat array, hence found + 1. For {"File", "Open"} it finds File,
// then searches from the item after it; a label past a plain item meets a null level and gives
// null.
const Fl_Menu_Item* menuItem(Fl_Menu_Bar& bar, const std::vector<std::string>& path) {
  const Fl_Menu_Item* level = bar.menu();
  const Fl_Menu_Item* found = nullptr;
  for (const std::string& label : path) {
    found = nullptr;
    for (const Fl_Menu_Item* item = level; item != nullptr && item->text != nullptr; item = item->next()) {
      if (label == item->text) {
        found = item;
        break;
      }
    }
    if (found == nullptr) return nullptr;
    level = found->submenu() ? found + 1 : nullptr;
  }
  return found;
}

// The caption fits when its measured width plus the label size plus 2 * 2 is at most the button's
// width, so a 40 pixel caption at size 14 needs a button 48 pixels wide.
bool captionInside(Fl_Button& button) {
  int width = 0;
  int height = 0;
  fl_font(button.labelfont(), button.labelsize());
  fl_measure(button.label(), width, height);
  return button.labelsize() + 2 * 2 + width <= button.w();
}

// make_current points fl_read_image at this window. With a null buffer it allocates one with
// new[], freed by the unique_ptr, holding three bytes per pixel in red, green, blue order.
int darkPixels(Fl_Window& window, int x, int y, int w, int h) {
  window.make_current();
  std::unique_ptr<uchar[]> pixels(fl_read_image(nullptr, x, y, w, h));
  int dark = 0;
  for (int i = 0; i < w * h; ++i) {
    const uchar* p = pixels.get() + 3 * i;
    if (p[0] < kDarkBelow && p[1] < kDarkBelow && p[2] < kDarkBelow) ++dark;
  }
  return dark;
}

// Sets the key, modifier state and text FLTK reads from its event variables, then hands the window
// a keyboard event as if it came from the server.
void pressKey(Fl_Window& window, int key, int state, const std::string& text) {
  static std::string typed;  // FLTK keeps the pointer while the event is handled
  typed = text;
  Fl::e_keysym = key;
  Fl::e_state = state;
  Fl::e_text = typed.data();
  Fl::e_length = static_cast<int>(typed.size());
  Fl::handle(FL_KEYBOARD, &window);
}

// Both the window-relative and the screen position are set before the events. If the window
// refuses the enter or the release, the drop stops there and no text is pasted. Otherwise the URI
// list goes as paste text to the widget under the mouse, or to the window when there is none.
bool dropOn(Fl_Window& window, int x, int y, const std::string& uriList) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window.x() + x;
  Fl::e_y_root = window.y() + y;
  if (Fl::handle(FL_DND_ENTER, &window) == 0) return false;
  if (Fl::handle(FL_DND_RELEASE, &window) == 0) return false;
  static std::string text;
  text = uriList;
  Fl::e_text = text.data();
  Fl::e_length = static_cast<int>(text.size());
  Fl_Widget* taker = Fl::belowmouse() != nullptr ? Fl::belowmouse() : &window;
  taker->handle(FL_PASTE);
  return true;
}

// XSync makes the X server finish the drawing before ImageMagick's import reads the window by its
// X id, written in hex; the result is true only when the command exits with 0.
bool screenshot(Fl_Window& window, const std::string& pngPath) {
  // FLTK draws a window only once the server has shown it (its first Expose); then whole, now.
  window.wait_for_expose();
  window.redraw();
  Fl::flush();
  XSync(fl_display, False);
  std::ostringstream command;
  command << "import -window 0x" << std::hex << fl_xid(&window) << " '" << pngPath << "' 2>/dev/null";
  return std::system(command.str().c_str()) == 0;
}

// The folder named by the environment variable, or the current folder when it is unset or empty.
std::string screenshotFolder() {
  const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR");
  return folder != nullptr && *folder != '\0' ? folder : ".";
}

Script::Script(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

// Removing the timeout keeps the timer from firing on a destroyed Script.
Script::~Script() { Fl::remove_timeout(&Script::tick, this); }

// A step's act runs with inStep_ raised, so ticks that come while it waits in a nested loop run
// nothing.
Script& Script::step(std::string what, std::function<bool()> ready, std::function<void()> act) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act), false});
  return *this;
}

// Unlike step, the act runs without raising inStep_, so ticks keep running later steps while it
// blocks, as a click that opens a modal box does.
Script& Script::action(std::string what, std::function<bool()> ready, std::function<void()> act) {
  steps_.push_back({std::move(what), std::move(ready), std::move(act), true});
  return *this;
}

// A step that is ready at once.
Script& Script::check(std::string what, std::function<void()> check) {
  return step(std::move(what), [] { return true; }, std::move(check));
}

// Ready only when the button is found active and visible together with its parents; the act looks
// it up again rather than keeping a pointer.
Script& Script::click(const std::string& title, const std::string& label) {
  auto button = [title, label]() -> Fl_Button* {
    Fl_Window* window = findWindow(title);
    Fl_Button* b = window != nullptr ? findWidget<Fl_Button>(*window, label) : nullptr;
    return b != nullptr && b->active_r() && b->visible_r() ? b : nullptr;
  };
  return action("click \"" + label + "\" in \"" + title + "\"", [button] { return button() != nullptr; },
              [button] { testing::click(*button()); });
}

// Only the window's first menu bar is searched, and an inactive item counts as not found, so the
// step waits; picked hands the item to the bar as the user's choice.
Script& Script::pick(const std::string& title, const std::vector<std::string>& path) {
  auto item = [title, path]() -> std::pair<Fl_Menu_Bar*, const Fl_Menu_Item*> {
    Fl_Window* window = findWindow(title);
    if (window == nullptr) return {nullptr, nullptr};
    std::vector<Fl_Menu_Bar*> bars = widgetsOf<Fl_Menu_Bar>(*window);
    if (bars.empty()) return {nullptr, nullptr};
    const Fl_Menu_Item* found = menuItem(*bars.front(), path);
    return {bars.front(), found != nullptr && found->active() ? found : nullptr};
  };
  std::string what = "pick";
  for (const std::string& label : path) what += " \"" + label + "\"";
  return action(what + " in \"" + title + "\"", [item] { return item().second != nullptr; },
              [item] {
                auto [bar, found] = item();
                bar->picked(found);
              });
}

// The input is found by position; set_changed before the callback makes the new text look edited
// by the user.
Script& Script::type(const std::string& title, int x, int y, const std::string& text) {
  auto input = [title, x, y]() -> Fl_Input* {
    Fl_Window* window = findWindow(title);
    return window != nullptr ? widgetAt<Fl_Input>(*window, x, y) : nullptr;
  };
  return action("type \"" + text + "\" in \"" + title + "\"", [input] { return input() != nullptr; },
              [input, text] {
                Fl_Input* field = input();
                field->value(text.c_str());
                field->set_changed();
                field->do_callback();
              });
}

Script& Script::key(const std::string& title, int key, int state, const std::string& text) {
  return action("key " + std::to_string(key) + " in \"" + title + "\"", [title] { return findWindow(title) != nullptr; },
                [title, key, state, text] { pressKey(*findWindow(title), key, state, text); });
}

Script& Script::drop(const std::string& title, int x, int y, const std::string& uriList) {
  return action("drop on \"" + title + "\"", [title] { return findWindow(title) != nullptr; },
                [title, x, y, uriList] { dropOn(*findWindow(title), x, y, uriList); });
}

Script& Script::closeBox(const std::string& title) {
  // What FLTK does when the window manager asks a window to close.
  return action("close box of \"" + title + "\"", [title] { return findWindow(title) != nullptr; },
              [title] { Fl::handle(FL_CLOSE, findWindow(title)); });
}

// Ready once a window of that title holds a file input. The act writes the host path into the
// first one and runs the return button's callback, as pressing OK would.
Script& Script::chooseFile(const std::string& title, const std::string& hostPath) {
  auto chooser = [title]() -> Fl_Window* {
    Fl_Window* window = findWindow(title);
    return window != nullptr && !widgetsOf<Fl_File_Input>(*window).empty() ? window : nullptr;
  };
  return action("choose " + hostPath + " in \"" + title + "\"", [chooser] { return chooser() != nullptr; },
              [chooser, hostPath] {
                Fl_Window* window = chooser();
                Fl_File_Input* name = widgetsOf<Fl_File_Input>(*window).front();
                name->value(hostPath.c_str());
                widgetsOf<Fl_Return_Button>(*window).front()->do_callback();
              });
}

Script& Script::waitGone(const std::string& title) {
  return step("wait until \"" + title + "\" is gone", [title] { return findWindow(title) == nullptr; }, [] {});
}

// Removing first keeps a second start from adding a second timer.
void Script::start() {
  Fl::remove_timeout(&Script::tick, this);
  Fl::add_timeout(kTickSeconds, &Script::tick, this);
}

// The label of the step being waited for, for failure messages.
std::string Script::waitingFor() const { return finished() ? "nothing" : steps_[next_].what; }

// Re-armed before anything else, so the timer keeps firing inside any loop a step's act enters;
// inStep_ stops such ticks from starting another step inside a plain step.
void Script::tick(void* data) {
  Fl::repeat_timeout(kTickSeconds, &Script::tick, data);
  auto* script = static_cast<Script*>(data);
  if (script->inStep_ == 0) script->run();
}

void Script::run() {
  // After the last step the script keeps watching: the code under test must return within the
  // time a step may wait.
  Step* step = finished() ? nullptr : &steps_[next_];
  if (step == nullptr || !step->ready()) {
    waited_ += kTickSeconds;
    if (waited_ < timeoutSeconds_) return;
    // Stuck: every window goes, so that whatever loop waits ends, and the backend's loop
    // throws this out of the code under test.
    Fl::remove_timeout(&Script::tick, this);
    while (Fl_Window* window = Fl::first_window()) window->hide();
    const std::string what = step == nullptr ? "the code under test still waits after the last step" : "script stuck at: " + step->what;
    ui::keepException(std::make_exception_ptr(std::runtime_error(what)));
    return;
  }
  // Each step gets the full timeout of its own.
  waited_ = 0.0;
  ++next_;  // before acting: a user's action may wait in a loop of its own while later steps run
  if (step->userAction) {
    step->act();
    return;
  }
  ++inStep_;
  step->act();
  --inStep_;
}

}  // namespace corvane::testing
