#include "platform/ui/win32/Win32Backend.h"

// After windows.h (through Win32Backend.h).
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/win32/Dispatch.h"
#include "platform/ui/win32/FileDialog.h"
#include "platform/ui/win32/FormWindow.h"
#include "platform/ui/win32/MessageBox.h"
#include "platform/ui/win32/Text.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace ui {
namespace {

constexpr wchar_t kTimerClass[] = L"CorvaneTimers";

class Win32Backend;
Win32Backend* g_installed = nullptr;

class Win32Backend final : public vcl::Backend {
 public:
  Win32Backend() : previous_(vcl::setBackend(this)) {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    win32::FormWindow::registerClasses(instance);
    WNDCLASSEXW timers{};
    timers.cbSize = sizeof timers;
    timers.lpfnWndProc = &Win32Backend::timerProc;
    timers.hInstance = instance;
    timers.lpszClassName = kTimerClass;
    RegisterClassExW(&timers);
    // A window of the message queue only: the timers' ticks come to it.
    timerWindow_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    g_installed = this;
  }

  ~Win32Backend() override {
    g_installed = nullptr;
    for (const auto& [id, timer] : timers_) KillTimer(timerWindow_, id);
    timers_.clear();
    forms_.clear();
    retired_.clear();
    if (timerWindow_ != nullptr) DestroyWindow(timerWindow_);
    vcl::setBackend(previous_);
  }

  int messageBox(const std::string& text, const std::string& caption, unsigned buttons) override {
    HWND owner = ownerWindow();
    const int answer = win32::fittedMessageBox(owner, win32::wideOf(text), win32::wideOf(caption),
                                               win32::boxType(buttons) | (owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL) |
                                                   MB_SETFOREGROUND);
    ui::rethrowPending();
    return win32::modelAnswer(buttons, answer);
  }

  std::optional<vcl::FileDialogChoice> runFileDialog(const vcl::TOpenDialog& dialog) override {
    return win32::runFileDialog(dialog, ownerWindow());
  }

  void runModal(vcl::TForm& form) override {
    // Every other form takes no input while this one runs, as with a dialog's owner.
    std::vector<win32::FormWindow*> blocked;
    for (const auto& window : forms_) {
      if (&window->form() != &form && !window->form().modal()) {
        window->setBlocked(true);
        blocked.push_back(window.get());
      }
    }
    while (form.modalResult() == vcl::mrNone) {
      // The loop also ends when nothing can end it any more: the application is ending, or the
      // form was hidden by code.
      if ((vcl::Application != nullptr && vcl::Application->terminated()) || !form.visible()) {
        form.setModalResult(vcl::mrCancel);
        break;
      }
      if (!turn()) {
        form.setModalResult(vcl::mrCancel);
        if (vcl::Application != nullptr) vcl::Application->terminate();
        break;
      }
    }
    // Unblocked before the form hides, so that the window under it becomes the active one.
    for (win32::FormWindow* window : blocked) {
      if (std::any_of(forms_.begin(), forms_.end(), [window](const auto& f) { return f.get() == window; })) {
        window->setBlocked(false);
      }
    }
  }

  void runMainLoop(vcl::TApplication& app) override {
    while (!app.terminated() && app.mainForm() != nullptr) {
      // The system asks the program to end (WM_QUIT): the application ends as its main window
      // would close.
      if (!turn()) app.terminate();
    }
  }

  void processMessages() override { win32::handleWaiting(); }

  void formShown(vcl::TForm& form) override {
    win32::FormWindow* window = windowOf(&form);
    if (window == nullptr) {
      HWND owner = nullptr;
      if (vcl::Application != nullptr && vcl::Application->mainForm() != &form) {
        if (win32::FormWindow* main = windowOf(vcl::Application->mainForm())) owner = main->window();
      }
      forms_.push_back(std::make_unique<win32::FormWindow>(form, owner));
      window = forms_.back().get();
    }
    window->show();
  }

  void formHidden(vcl::TForm& form) override {
    if (win32::FormWindow* window = windowOf(&form)) window->hide();
  }

  void changed(vcl::TComponent& component) override {
    for (const auto& window : forms_) {
      if (window->holds(component)) window->changed(component);
    }
  }

  void repaint(vcl::TControl& control) override {
    if (win32::FormWindow* window = windowOf(control.parentForm())) window->repaint(control);
  }

  void timerChanged(vcl::TTimer& timer) override {
    UINT_PTR id = 0;
    for (const auto& [known, entry] : timers_) {
      if (entry == &timer) id = known;
    }
    if (id != 0) {
      KillTimer(timerWindow_, id);
      timers_.erase(id);
    }
    if (!timer.running()) return;
    id = nextTimerId_++;
    timers_[id] = &timer;
    SetTimer(timerWindow_, id, std::max<UINT>(timer.interval(), USER_TIMER_MINIMUM), nullptr);
  }

  // Called from the component's destructor: only its address may be used.
  void destroying(vcl::TComponent& component) override {
    const vcl::TComponent* key = &component;
    for (auto entry = timers_.begin(); entry != timers_.end();) {
      if (static_cast<const vcl::TComponent*>(entry->second) == key) {
        KillTimer(timerWindow_, entry->first);
        entry = timers_.erase(entry);
      } else {
        ++entry;
      }
    }
    for (auto window = forms_.begin(); window != forms_.end();) {
      if ((*window)->key() == key) {
        // Its window procedure may be running: deleted once the loop is back.
        (*window)->detach();
        retired_.push_back(std::move(*window));
        window = forms_.erase(window);
      } else {
        (*window)->forget(component);
        ++window;
      }
    }
  }

  HWND windowOfComponent(const vcl::TComponent& component) const {
    for (const auto& window : forms_) {
      if (HWND found = window->windowOf(component)) return found;
    }
    return nullptr;
  }

 private:
  // A due tick. The timer repeats by itself; the handler may stop or change it (which takes
  // this one away), delete it, or wait in a message box while ticks go on.
  static LRESULT CALLBACK timerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && g_installed != nullptr) {
      const auto entry = g_installed->timers_.find(static_cast<UINT_PTR>(wParam));
      if (entry != g_installed->timers_.end()) {
        vcl::TTimer* timer = entry->second;
        ui::guarded([timer] { timer->tick(); });
      }
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // The window a message box or file dialog belongs to: the form shown modally last (the one
  // the user works in), else the application's main window, else the form shown last; nullptr
  // when none is on the screen.
  HWND ownerWindow() const {
    const win32::FormWindow* owner = nullptr;
    for (const auto& window : forms_) {
      if (window->shown() && window->form().modal()) owner = window.get();
    }
    if (owner == nullptr && vcl::Application != nullptr) owner = windowOf(vcl::Application->mainForm());
    if (owner == nullptr || !owner->shown()) {
      owner = nullptr;
      for (const auto& window : forms_) {
        if (window->shown()) owner = window.get();
      }
    }
    return owner != nullptr ? owner->window() : nullptr;
  }

  win32::FormWindow* windowOf(const vcl::TForm* form) const {
    if (form == nullptr) return nullptr;
    const vcl::TComponent* key = form;
    for (const auto& window : forms_) {
      if (window->key() == key) return window.get();
    }
    return nullptr;
  }

  // One turn of the message loop; then, back in the outermost loop, the windows of forms that
  // went are deleted, no window procedure of theirs running any more.
  bool turn() {
    ++turnDepth_;
    bool going = false;
    try {
      going = win32::waitOnce();
    } catch (...) {
      --turnDepth_;
      throw;
    }
    if (--turnDepth_ == 0) retired_.clear();
    return going;
  }

  vcl::Backend* previous_;
  HWND timerWindow_ = nullptr;
  std::vector<std::unique_ptr<win32::FormWindow>> forms_;
  std::vector<std::unique_ptr<win32::FormWindow>> retired_;
  int turnDepth_ = 0;
  std::map<UINT_PTR, vcl::TTimer*> timers_;
  UINT_PTR nextTimerId_ = 1;
};

}  // namespace

std::unique_ptr<vcl::Backend> makeWin32Backend() { return std::make_unique<Win32Backend>(); }

HWND win32WindowOf(const vcl::TComponent& component) {
  return g_installed != nullptr ? g_installed->windowOfComponent(component) : nullptr;
}

}  // namespace ui
