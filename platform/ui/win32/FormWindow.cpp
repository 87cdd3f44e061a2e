#include "platform/ui/win32/FormWindow.h"

// After windows.h (through FormWindow.h).
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "platform/ui/win32/Dispatch.h"
#include "platform/ui/win32/Dpi.h"
#include "platform/ui/win32/Text.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormFrame.h"
#include "platform/vcl/StdCtrls.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"CorvaneForm";
constexpr wchar_t kPanelClass[] = L"CorvanePanel";
constexpr int kIconResource = 1;  // platform/win32/corvane.rc
// Identifiers: controls from here on, menu items above them; both clear of IDOK and IDCANCEL,
// which the keyboard navigation sends for Enter and Escape.
constexpr int kFirstControlId = 100;
constexpr int kFirstMenuId = 0x4000;
constexpr int kLastMenuId = 0x7FFF;
// A menu item went while the bar holds it: the bar is built again once the item is gone.
constexpr UINT kRebuildMenu = WM_APP + 1;
constexpr int kMinTrackWidth = 112;  // SM_CXMINTRACK at 96 dots per inch
// The styles a border style decides (FormWindow::style()).
constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;
// A check box's or radio button's mark with the gap before its caption, at 96 dots per inch,
// and the pixel or two a caption's glyphs may reach past its measure.
constexpr int kMarkWidth = 13 + 4;
constexpr int kGlyphOverhang = 2;

HMENU idAsMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

std::wstring windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

void FormWindow::registerClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = &FormWindow::formProc;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW panel{};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = &FormWindow::panelProc;
  panel.hInstance = instance;
  panel.hCursor = form.hCursor;
  panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

FormWindow::FormWindow(vcl::TForm& form, HWND owner)
    : form_(form), key_(&form), dpi_(dpiOf(nullptr)), nextControlId_(kFirstControlId) {
  // The sizes the window goes through while it is built (without its menu bar at first) are
  // not the user's.
  placing_ = true;
  const SIZE size = outerSize();
  CreateWindowExW(exStyle(), kFormClass, wideOf(form.caption()).c_str(), style() | WS_CLIPCHILDREN,
                  scaled(form.left(), dpi_), scaled(form.top(), dpi_), size.cx, size.cy, owner, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw vcl::Exception("cannot create the window " + form.caption());
  lastBounds_ = form.bounds();
  // The monitor the window landed on may have its own resolution.
  if (const int dpi = dpiOf(window_); dpi != dpi_) {
    dpi_ = dpi;
    placeAtModelBounds(0);
  }
  font_ = createMessageFont(dpi_);
  syncMenu();
  buildChildren(form);
  syncForm();
  syncTree(form);
  placing_ = false;
}

FormWindow::~FormWindow() {
  HWND window = window_;
  controls_.clear();
  menuItems_.clear();
  if (window != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  if (menu_ != nullptr) DestroyMenu(menu_);  // no longer the window's, if it was
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  if (font_ != nullptr) DeleteObject(font_);
}

void FormWindow::detach() {
  detached_ = true;
  controls_.clear();
  menuItems_.clear();
  shownMenu_ = nullptr;
  ShowWindow(window_, SW_HIDE);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
}

FormWindow* FormWindow::of(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t name[32] = {};
  if (GetClassNameW(window, name, 32) == 0 || std::wstring(name) != kFormClass) return nullptr;
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void FormWindow::show() {
  syncForm();
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  if (GetFocus() == nullptr || GetAncestor(GetFocus(), GA_ROOT) != window_) {
    if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
  }
  UpdateWindow(window_);
}

void FormWindow::hide() { ShowWindow(window_, SW_HIDE); }

void FormWindow::setBlocked(bool blocked) {
  blocked_ = blocked;
  EnableWindow(window_, form_.enabled() && !blocked_ ? TRUE : FALSE);
}

bool FormWindow::holds(const vcl::TComponent& component) const {
  if (&component == key_) return true;
  if (auto* item = dynamic_cast<const vcl::TMenuItem*>(&component)) {
    return shownMenu_ != nullptr && item->menu() == shownMenu_;
  }
  if (auto* control = dynamic_cast<const vcl::TControl*>(&component)) return control->parentForm() == &form_;
  return false;
}

void FormWindow::changed(vcl::TComponent& component) {
  if (&component == key_) {
    syncForm();
    return;
  }
  if (dynamic_cast<vcl::TMenuItem*>(&component) != nullptr) {
    if (!buildingMenu_) buildMenu();
    return;
  }
  auto* control = dynamic_cast<vcl::TControl*>(&component);
  if (control == nullptr || control->parent() == nullptr) return;
  if (controlOf(*control) == nullptr && addControl(*control) == nullptr) return;  // made after the window
  syncTree(*control);
}

void FormWindow::repaint(vcl::TControl& control) {
  if (&control == static_cast<vcl::TControl*>(&form_)) {
    syncForm();
    syncTree(form_);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return;
  }
  syncTree(control);
  if (Control* shown = controlOf(control)) {
    // The parent first: where a longer text stood before is background again.
    UpdateWindow(GetParent(shown->window));
    RedrawWindow(shown->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

void FormWindow::forget(const vcl::TComponent& component) {
  if (&component == static_cast<const vcl::TComponent*>(shownMenu_)) {
    shownMenu_ = nullptr;
    dropMenu();
    return;
  }
  for (auto item = menuItems_.begin(); item != menuItems_.end(); ++item) {
    if (item->second == &component) {
      menuItems_.erase(item);
      PostMessageW(window_, kRebuildMenu, 0, 0);
      return;
    }
  }
  const auto found = controls_.find(&component);
  if (found == controls_.end()) return;
  // The control's window and the windows on it (a panel's) go together.
  HWND gone = found->second->window;
  std::erase_if(controls_, [gone](const auto& entry) {
    return entry.second->window == gone || IsChild(gone, entry.second->window) != 0;
  });
  DestroyWindow(gone);
}

HWND FormWindow::windowOf(const vcl::TComponent& component) const {
  if (&component == key_) return window_;
  const Control* control = controlOf(component);
  return control != nullptr ? control->window : nullptr;
}

// --- The window procedures.

LRESULT CALLBACK FormWindow::formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

// A panel hands what its controls tell to the form, which knows them by their identifiers,
// and draws the raised edge of a VCL panel.
LRESULT CALLBACK FormWindow::panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT edge;
      GetClientRect(window, &edge);
      DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CLOSE:
      guarded([this] { form_.close(); });
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && !placing_) userResized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      if (form_.borderStyle() == vcl::bsSizeable) {
        // The form's own limits (outer sizes of the classic look), else the system's.
        const vcl::TSizeConstraints& constraints = form_.constraints();
        const vcl::WindowFrame frame = vcl::frameOf(form_.borderStyle());
        const int menuBar = shownMenu_ != nullptr ? vcl::kMenuBarHeight : 0;
        const int width = std::max(constraints.minWidth, kMinTrackWidth) - 2 * frame.side;
        const int height = std::max(constraints.minHeight - 2 * frame.side - frame.caption - menuBar, 0);
        const SIZE least = outerSizeFor(scaled(width, dpi_), scaled(height, dpi_), style(), exStyle(), menu_ != nullptr, dpi_);
        limits->ptMinTrackSize.x = std::max<LONG>(limits->ptMinTrackSize.x, least.cx);
        limits->ptMinTrackSize.y = std::max<LONG>(limits->ptMinTrackSize.y, least.cy);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // Where the keyboard was comes back with the window, as in a dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus) != 0) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) != 0 && IsChild(window_, lastFocus_) != 0) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case DM_GETDEFID:
      // Enter presses the model's default button.
      if (vcl::TButton* button = buttonWhere(&vcl::TButton::isDefault); button != nullptr && button->usable()) {
        if (const Control* control = controlOf(*button)) return MAKELRESULT(control->id, DC_HASDEFID);
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return controlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DROPFILES:
      filesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_DPICHANGED:
      dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case kRebuildMenu:
      if (shownMenu_ != nullptr) buildMenu();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void FormWindow::command(int id, int code, HWND from) {
  if (from == nullptr && (id == IDOK || id == IDCANCEL)) {
    // Enter with no default button takes nothing; Escape presses the cancel button, else the
    // form is told of the key.
    if (id == IDCANCEL) {
      guarded([this] {
        vcl::TButton* cancel = buttonWhere(&vcl::TButton::isCancel);
        if (cancel != nullptr && cancel->usable()) {
          cancel->click();
        } else {
          form_.keyDown(VK_ESCAPE);
        }
      });
    }
    return;
  }
  if (from == nullptr && id >= kFirstMenuId) {
    const auto item = menuItems_.find(id);
    if (item == menuItems_.end()) return;
    vcl::TMenuItem* picked = item->second;
    // A shortcut works only while its item can be picked.
    guarded([picked] {
      if (picked->usable()) picked->click();
    });
    return;
  }
  Control* control = controlById(id);
  if (control == nullptr) return;
  vcl::TControl* model = control->model;
  switch (control->kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (code == BN_CLICKED) {
        guarded([model] { model->click(); });
        if (detached_) return;  // the click took the form away
        // The model may have refused the change (or made another): the control shows the
        // model's state, whatever the system's own button did.
        if (Control* still = controlById(id)) syncContent(*still);
      }
      break;
    case Kind::Edit:
      if (code == EN_CHANGE && !control->settingText) {
        const std::wstring typed = windowText(control->window);
        const std::optional<std::string> text = ansiOf(typed);
        if (!text) {
          // A character the model's text cannot hold: refused, as a keystroke is.
          MessageBeep(MB_OK);
          syncContent(*control);
          break;
        }
        control->text = typed;
        auto* edit = static_cast<vcl::TEdit*>(model);
        guarded([edit, &text] { edit->setText(*text); });
      }
      break;
    default:
      break;
  }
}

void FormWindow::userResized(int clientWidth, int clientHeight) {
  // Only the size goes to the model; the window stays where the user put it.
  const int menuBar = shownMenu_ != nullptr ? vcl::kMenuBarHeight : 0;
  const vcl::Bounds bounds =
      vcl::outerBoundsFor(form_, unscaled(clientWidth, dpi_), unscaled(clientHeight, dpi_) + menuBar);
  if (bounds == form_.bounds()) return;
  lastBounds_ = bounds;
  guarded([this, bounds] { form_.setBounds(bounds); });
}

void FormWindow::filesDropped(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(static_cast<std::size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    // A name with a character 1252 has no byte for cannot be held by the model: left out.
    if (std::optional<std::string> ansi = ansiOf(path)) paths.push_back(std::move(*ansi));
  }
  DragFinish(drop);
  guarded([this, &paths] { form_.dropFiles(paths); });
}

LRESULT FormWindow::controlColour(HDC dc, HWND control) {
  // A read-only text area sends the colour message of static text; it keeps the white of a
  // text area, as the VCL's memo does.
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  const int colour = std::wstring(name) == WC_EDITW ? COLOR_WINDOW : COLOR_BTNFACE;
  SetBkColor(dc, GetSysColor(colour));
  SetTextColor(dc, GetSysColor(IsWindowEnabled(control) != 0 ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
}

void FormWindow::dpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  if (font_ != nullptr) DeleteObject(font_);
  font_ = createMessageFont(dpi_);
  for (const auto& [component, control] : controls_) SendMessageW(control->window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  place(suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top, 0);
  syncTree(form_);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// --- The form.

DWORD FormWindow::style() const {
  switch (form_.borderStyle()) {
    case vcl::bsNone: return WS_POPUP;
    case vcl::bsSingle: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case vcl::bsDialog: return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    case vcl::bsSizeable: return WS_OVERLAPPEDWINDOW;
  }
  return WS_OVERLAPPEDWINDOW;
}

DWORD FormWindow::exStyle() const {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (form_.borderStyle() == vcl::bsDialog) ex |= WS_EX_DLGMODALFRAME;
  if (form_.acceptsFiles()) ex |= WS_EX_ACCEPTFILES;
  return ex;
}

SIZE FormWindow::outerSize() const {
  // The client area the form was laid out with (the classic frame taken off), in this
  // system's frame at this resolution.
  const vcl::ClientSize client = vcl::clientSizeOf(form_);
  const bool menu = form_.menu() != nullptr;
  const int below = client.height - (menu ? vcl::kMenuBarHeight : 0);
  return outerSizeFor(scaled(std::max(client.width, 1), dpi_), scaled(std::max(below, 1), dpi_), style(), exStyle(), menu, dpi_);
}

void FormWindow::place(int x, int y, int width, int height, UINT flags) {
  const bool placing = placing_;
  placing_ = true;
  SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | flags);
  placing_ = placing;
}

void FormWindow::placeAtModelBounds(UINT flags) {
  const SIZE size = outerSize();
  place(scaled(form_.left(), dpi_), scaled(form_.top(), dpi_), size.cx, size.cy, flags);
}

void FormWindow::syncForm() {
  const std::wstring caption = wideOf(form_.caption());
  if (windowText(window_) != caption) SetWindowTextW(window_, caption.c_str());
  // Only the frame follows the border style: shown, disabled, maximized stay as they are.
  const LONG_PTR current = GetWindowLongPtrW(window_, GWL_STYLE);
  const LONG_PTR wantedStyle = (current & ~static_cast<LONG_PTR>(kFrameStyles)) | static_cast<LONG_PTR>(style());
  if (current != wantedStyle) SetWindowLongPtrW(window_, GWL_STYLE, wantedStyle);
  DragAcceptFiles(window_, form_.acceptsFiles() ? TRUE : FALSE);
  syncMenu();
  if (form_.bounds() != lastBounds_) {
    // Only a change of the model's bounds moves the window: where the user put it otherwise stays.
    lastBounds_ = form_.bounds();
    placeAtModelBounds(SWP_FRAMECHANGED);
  }
  const BOOL enabled = form_.enabled() && !blocked_ ? TRUE : FALSE;
  if ((IsWindowEnabled(window_) != 0) != (enabled != 0)) EnableWindow(window_, enabled);
}

void FormWindow::syncMenu() {
  if (form_.menu() == shownMenu_) return;
  shownMenu_ = form_.menu();
  if (shownMenu_ == nullptr) {
    dropMenu();
    return;
  }
  buildMenu();
}

void FormWindow::buildMenu() {
  if (shownMenu_ == nullptr) return;
  buildingMenu_ = true;
  // Accelerators given now, as a menu built for display has them.
  shownMenu_->rethinkHotkeys();
  HMENU bar = CreateMenu();
  menuItems_.clear();
  std::vector<ACCEL> keys;
  addMenuItems(bar, shownMenu_->items()->items(), keys);
  HMENU old = menu_;
  menu_ = bar;
  SetMenu(window_, bar);
  if (old != nullptr) DestroyMenu(old);
  DrawMenuBar(window_);
  if (accelerators_ != nullptr) DestroyAcceleratorTable(accelerators_);
  accelerators_ = keys.empty() ? nullptr : CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
  buildingMenu_ = false;
}

void FormWindow::addMenuItems(HMENU menu, const std::vector<vcl::TMenuItem*>& items, std::vector<ACCEL>& keys) {
  for (vcl::TMenuItem* item : items) {
    if (!item->visible()) continue;
    if (item->caption() == "-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring text = wideOf(item->caption());
    const UINT state = item->enabled() ? MF_ENABLED : MF_GRAYED;
    if (item->count() > 0) {
      HMENU submenu = CreatePopupMenu();
      addMenuItems(submenu, item->items(), keys);
      AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(submenu), text.c_str());
      continue;
    }
    const int id = kFirstMenuId + static_cast<int>(menuItems_.size());
    if (id > kLastMenuId) break;
    menuItems_[id] = item;
    if (const std::wstring shortcut = shortcutText(item->shortCut()); !shortcut.empty()) {
      text += L"\t" + shortcut;
      BYTE flags = FVIRTKEY;
      if ((item->shortCut() & vcl::scCtrl) != 0) flags |= FCONTROL;
      if ((item->shortCut() & vcl::scShift) != 0) flags |= FSHIFT;
      if ((item->shortCut() & vcl::scAlt) != 0) flags |= FALT;
      keys.push_back(ACCEL{flags, static_cast<WORD>(item->shortCut() & vcl::scKeyMask), static_cast<WORD>(id)});
    }
    AppendMenuW(menu, MF_STRING | state, static_cast<UINT_PTR>(id), text.c_str());
  }
}

void FormWindow::dropMenu() {
  menuItems_.clear();
  if (menu_ != nullptr) {
    SetMenu(window_, nullptr);
    DestroyMenu(menu_);
    menu_ = nullptr;
  }
  if (accelerators_ != nullptr) {
    DestroyAcceleratorTable(accelerators_);
    accelerators_ = nullptr;
  }
}

// --- Controls.

void FormWindow::buildChildren(vcl::TWinControl& parent) {
  // Static text first, then the windowed controls in tab order: the order of the child
  // windows is the order Tab moves the focus in.
  for (vcl::TControl* child : parent.controls()) {
    if (dynamic_cast<vcl::TWinControl*>(child) == nullptr) addControl(*child);
  }
  for (vcl::TWinControl* child : parent.tabList()) addControl(*child);
}

FormWindow::Control* FormWindow::addControl(vcl::TControl& model) {
  HWND parent = parentWindowOf(model);
  if (parent == nullptr) return nullptr;
  Kind kind;
  const wchar_t* windowClass = WC_BUTTONW;
  DWORD controlStyle = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD controlExStyle = 0;
  if (dynamic_cast<vcl::TLabel*>(&model) != nullptr) {
    kind = Kind::Label;
    windowClass = WC_STATICW;
    controlStyle |= SS_LEFTNOWORDWRAP;
  } else if (auto* memo = dynamic_cast<vcl::TMemo*>(&model)) {
    kind = Kind::Memo;
    windowClass = WC_EDITW;
    controlStyle |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    const bool horizontal = memo->scrollBars() == vcl::ssHorizontal || memo->scrollBars() == vcl::ssBoth;
    const bool vertical = memo->scrollBars() == vcl::ssVertical || memo->scrollBars() == vcl::ssBoth;
    if (horizontal) controlStyle |= WS_HSCROLL;
    if (vertical) controlStyle |= WS_VSCROLL;
    // A horizontal scroll bar turns wrapping off, as in the VCL.
    if (horizontal || !memo->wordWrap()) controlStyle |= ES_AUTOHSCROLL;
    if (memo->readOnly()) controlStyle |= ES_READONLY;
    if (memo->borderStyle() != vcl::bsNone) controlExStyle |= WS_EX_CLIENTEDGE;
  } else if (dynamic_cast<vcl::TEdit*>(&model) != nullptr) {
    kind = Kind::Edit;
    windowClass = WC_EDITW;
    controlStyle |= WS_TABSTOP | ES_AUTOHSCROLL;
    controlExStyle |= WS_EX_CLIENTEDGE;
  } else if (auto* button = dynamic_cast<vcl::TButton*>(&model)) {
    kind = Kind::Button;
    controlStyle |= WS_TABSTOP | (button->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  } else if (dynamic_cast<vcl::TCheckBox*>(&model) != nullptr) {
    kind = Kind::CheckBox;
    controlStyle |= WS_TABSTOP | BS_AUTOCHECKBOX;
  } else if (dynamic_cast<vcl::TRadioButton*>(&model) != nullptr) {
    kind = Kind::RadioButton;
    controlStyle |= WS_TABSTOP | BS_AUTORADIOBUTTON;
  } else if (dynamic_cast<vcl::TPanel*>(&model) != nullptr) {
    kind = Kind::Panel;
    windowClass = kPanelClass;
    controlStyle |= WS_CLIPCHILDREN;
    controlExStyle |= WS_EX_CONTROLPARENT;
  } else {
    return nullptr;
  }
  const int id = nextControlId_++;
  HWND window = CreateWindowExW(controlExStyle, windowClass, L"", controlStyle, 0, 0, 0, 0, parent, idAsMenu(id),
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (kind == Kind::Memo) SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // as much as the system holds
  auto control = std::make_unique<Control>(Control{&model, kind, window, id, {}, false});
  Control* added = control.get();
  controls_[&model] = std::move(control);
  if (kind == Kind::Panel) buildChildren(static_cast<vcl::TWinControl&>(model));
  return added;
}

void FormWindow::syncTree(vcl::TControl& control) {
  if (&control != static_cast<vcl::TControl*>(&form_)) {
    if (Control* shown = controlOf(control)) syncControl(*shown);
  }
  if (auto* container = dynamic_cast<vcl::TWinControl*>(&control)) {
    for (vcl::TControl* child : container->controls()) syncTree(*child);
  }
}

void FormWindow::syncControl(Control& control) {
  syncContent(control);
  // The model's place at 96 dots per inch, scaled with the monitor.
  const vcl::Bounds& b = control.model->bounds();
  int width = scaled(b.width, dpi_);
  int height = scaled(b.height, dpi_);
  if (control.kind == Kind::Label) {
    // A label is as wide as its caption, as the VCL's labels size themselves to their text: a
    // long path shown during a search is neither cut nor left behind in part.
    const SIZE text = textSize(control.text);
    width = std::max<int>(width, text.cx);
    height = std::max<int>(height, text.cy);
  } else if (control.kind == Kind::CheckBox || control.kind == Kind::RadioButton) {
    // The system's message font may be wider than the face the form was laid out in: the
    // control grows to show its whole caption rather than cut it.
    const SIZE text = textSize(control.text);
    width = std::max<int>(width, scaled(kMarkWidth + kGlyphOverhang, dpi_) + text.cx);
  }
  RECT now;
  GetWindowRect(control.window, &now);
  MapWindowPoints(nullptr, GetParent(control.window), reinterpret_cast<POINT*>(&now), 2);
  const int x = scaled(b.left, dpi_);
  const int y = scaled(b.top, dpi_);
  if (now.left != x || now.top != y || now.right - now.left != width || now.bottom - now.top != height) {
    SetWindowPos(control.window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const bool visible = control.model->visible();
  const bool showing = (GetWindowLongPtrW(control.window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible != showing) ShowWindow(control.window, visible ? SW_SHOWNA : SW_HIDE);
  const bool enabled = control.model->enabled();
  if ((IsWindowEnabled(control.window) != 0) != enabled) EnableWindow(control.window, enabled ? TRUE : FALSE);
}

void FormWindow::syncContent(Control& control) {
  std::wstring text;
  switch (control.kind) {
    case Kind::Label: text = wideOf(static_cast<vcl::TLabel*>(control.model)->caption()); break;
    case Kind::Memo: text = editTextOf(static_cast<vcl::TMemo*>(control.model)->text()); break;
    case Kind::Edit: text = wideOf(static_cast<vcl::TEdit*>(control.model)->text()); break;
    case Kind::Button: {
      auto* button = static_cast<vcl::TButton*>(control.model);
      text = wideOf(button->caption());
      const LONG_PTR kindBits = GetWindowLongPtrW(control.window, GWL_STYLE) & BS_TYPEMASK;
      const LONG_PTR wanted = button->isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      if (kindBits != wanted) SendMessageW(control.window, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
      break;
    }
    case Kind::CheckBox: {
      auto* check = static_cast<vcl::TCheckBox*>(control.model);
      text = wideOf(check->caption());
      SendMessageW(control.window, BM_SETCHECK, check->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    case Kind::RadioButton: {
      auto* radio = static_cast<vcl::TRadioButton*>(control.model);
      text = wideOf(radio->caption());
      SendMessageW(control.window, BM_SETCHECK, radio->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    case Kind::Panel: text = wideOf(static_cast<vcl::TPanel*>(control.model)->caption()); break;
  }
  if (text == control.text && (control.kind != Kind::Edit || windowText(control.window) == text)) return;
  const bool appended = control.kind == Kind::Memo && !control.text.empty() && text.size() > control.text.size() &&
                        text.compare(0, control.text.size(), control.text) == 0;
  control.text = text;
  control.settingText = true;
  SetWindowTextW(control.window, text.c_str());
  control.settingText = false;
  if (appended) {
    // Text added at the end, as a run reports its steps: the latest line in view.
    const auto end = static_cast<WPARAM>(text.size());
    SendMessageW(control.window, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(control.window, EM_SCROLLCARET, 0, 0);
  }
}

SIZE FormWindow::textSize(const std::wstring& text) const {
  SIZE size{0, 0};
  if (text.empty()) return size;
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_);
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return {box.right - box.left, box.bottom - box.top};
}

HWND FormWindow::parentWindowOf(const vcl::TControl& control) const {
  const vcl::TWinControl* parent = control.parent();
  if (parent == nullptr) return nullptr;
  if (parent == static_cast<const vcl::TWinControl*>(&form_)) return window_;
  const Control* shown = controlOf(*parent);
  return shown != nullptr && shown->kind == Kind::Panel ? shown->window : nullptr;
}

FormWindow::Control* FormWindow::controlOf(const vcl::TComponent& component) const {
  const auto found = controls_.find(&component);
  return found != controls_.end() ? found->second.get() : nullptr;
}

FormWindow::Control* FormWindow::controlById(int id) const {
  for (const auto& [component, control] : controls_) {
    if (control->id == id) return control.get();
  }
  return nullptr;
}

vcl::TButton* FormWindow::buttonWhere(bool (vcl::TButton::*test)() const) const {
  for (const auto& [component, control] : controls_) {
    if (control->kind != Kind::Button) continue;
    auto* button = static_cast<vcl::TButton*>(control->model);
    if ((button->*test)()) return button;
  }
  return nullptr;
}

}  // namespace ui::win32
