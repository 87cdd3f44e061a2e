#pragma once
// The window of a form: a top-level window at the form's place (scaled with its monitor's
// resolution), its menu bar and keyboard shortcuts, and one child window per control, each a
// standard control of the system (BUTTON, EDIT, STATIC). Built when the form is first shown and
// kept while the form lives, hidden or not, as a form keeps its controls.
//
// The model stays the truth: a click on a control goes to the model's click(), which changes
// the state and fires the handlers; the notifications that follow set the control's state.
#include "platform/ui/win32/Windows.h"
// After windows.h.
#include <shellapi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace ui::win32 {

class FormWindow {
 public:
  // Registers the window classes of forms and panels; once, before the first form.
  static void registerClasses(HINSTANCE instance);

  // owner: the window the form stays above (the main window for a dialog), or nullptr.
  FormWindow(vcl::TForm& form, HWND owner);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // The form is going while its window may still be handling a message (a click that deletes
  // the form): the window forgets the model and hides, takes no more messages, and is deleted
  // later, once the message loop is back (see Win32Backend).
  void detach();

  // The form window a top-level window is; nullptr for any other window.
  static FormWindow* of(HWND window);

  vcl::TForm& form() const { return form_; }
  const vcl::TComponent* key() const { return key_; }
  HWND window() const { return window_; }
  HACCEL accelerators() const { return accelerators_; }

  void show();
  void hide();
  bool shown() const { return IsWindowVisible(window_) != 0; }
  // While another form is shown modally, this one takes no input.
  void setBlocked(bool blocked);

  // Whether the component belongs to this form: a control on it, its menu or a menu item.
  bool holds(const vcl::TComponent& component) const;
  // A component of this form changed: bring its window in line.
  void changed(vcl::TComponent& component);
  // Brings the control in line and paints it now, without waiting for the message loop.
  void repaint(vcl::TControl& control);
  // A component of this form is going.
  void forget(const vcl::TComponent& component);
  // The window that shows a component of this form (the form itself, or a control); nullptr
  // when it has none.
  HWND windowOf(const vcl::TComponent& component) const;

 private:
  enum class Kind { Label, Memo, Edit, Button, CheckBox, RadioButton, Panel };
  struct Control {
    vcl::TControl* model;
    Kind kind;
    HWND window;
    int id;
    std::wstring text;      // what the window shows, to set it only when it changes
    bool settingText = false;  // an EN_CHANGE that the backend itself caused
  };

  static LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  // From a control: BN_CLICKED, EN_CHANGE; or a menu item or shortcut picked.
  void command(int id, int code, HWND from);
  void userResized(int clientWidth, int clientHeight);
  void filesDropped(HDROP drop);
  LRESULT controlColour(HDC dc, HWND control);
  void dpiChanged(int dpi, const RECT& suggested);

  DWORD style() const;
  DWORD exStyle() const;
  SIZE outerSize() const;  // the window's size for the model's bounds, at this resolution
  // Moves the window for the model, not the user: the size messages it causes are not passed
  // back to the model.
  void place(int x, int y, int width, int height, UINT flags);
  void placeAtModelBounds(UINT flags);  // at the model's bounds, scaled with the monitor
  void syncForm();
  void syncMenu();
  void buildMenu();
  void addMenuItems(HMENU menu, const std::vector<vcl::TMenuItem*>& items, std::vector<ACCEL>& keys);
  void dropMenu();
  void buildChildren(vcl::TWinControl& parent);
  Control* addControl(vcl::TControl& control);
  void syncControl(Control& control);
  void syncContent(Control& control);
  void syncTree(vcl::TControl& control);
  SIZE textSize(const std::wstring& text) const;
  HWND parentWindowOf(const vcl::TControl& control) const;
  Control* controlOf(const vcl::TComponent& component) const;
  Control* controlById(int id) const;
  vcl::TButton* buttonWhere(bool (vcl::TButton::*test)() const) const;

  vcl::TForm& form_;
  const vcl::TComponent* key_;
  HWND window_ = nullptr;
  int dpi_;
  HFONT font_ = nullptr;
  vcl::Bounds lastBounds_;  // the model's bounds the window was last placed at
  bool placing_ = false;    // the window moves for the model: no WM_SIZE back to it
  bool blocked_ = false;
  bool detached_ = false;
  HWND lastFocus_ = nullptr;

  vcl::TMainMenu* shownMenu_ = nullptr;  // the model's menu the bar was built for
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::map<int, vcl::TMenuItem*> menuItems_;
  bool buildingMenu_ = false;

  std::map<const vcl::TComponent*, std::unique_ptr<Control>> controls_;
  int nextControlId_;
};

}  // namespace ui::win32
