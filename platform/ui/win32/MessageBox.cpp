#include "platform/ui/win32/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ui::win32 {
namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
// Buttons this close to the middle of the box are centred (Wine) and move by half the growth;
// others are right-aligned (Windows) and move by all of it.
constexpr int kCentredSlack = 8;

struct Fitting {
  HWND owner = nullptr;
  std::wstring text;
  HHOOK hook = nullptr;
  bool done = false;
};

thread_local Fitting* t_fitting = nullptr;

std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct Children {
  HWND text = nullptr;
  std::vector<HWND> buttons;
};

BOOL CALLBACK collect(HWND child, LPARAM data) {
  auto* children = reinterpret_cast<Children*>(data);
  if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;  // a button the box does not use
  const std::wstring kind = classOf(child);
  if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    children->buttons.push_back(child);
  } else if (_wcsicmp(kind.c_str(), L"Static") == 0 && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON &&
             GetWindowTextLengthW(child) > 0 && children->text == nullptr) {
    children->text = child;
  }
  return TRUE;
}

RECT rectIn(HWND window, HWND parent) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The text's size in the control's font: lines as they stand, or wrapped at maxWidth when one
// is wider.
SIZE measure(HWND control, const std::wstring& text, int maxWidth) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const UINT format = DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  if (box.right > maxWidth) {
    box = RECT{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_WORDBREAK);
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {box.right - box.left, box.bottom - box.top};
}

void fit(HWND box, const Fitting& fitting) {
  Children children;
  EnumChildWindows(box, &collect, reinterpret_cast<LPARAM>(&children));
  RECT outer;
  GetWindowRect(box, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(fitting.owner != nullptr ? fitting.owner : box, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;

  int grownWidth = 0;
  int grownHeight = 0;
  if (children.text != nullptr) {
    const RECT text = rectIn(children.text, box);
    const int around = (outer.right - outer.left) - (text.right - text.left);  // the box beside its text
    const SIZE needed = measure(children.text, fitting.text, std::max<int>((work.right - work.left) - around, 1));
    grownWidth = std::max<int>(0, needed.cx - (text.right - text.left));
    // Lines that no longer wrap may need less height than the system gave them.
    grownHeight = needed.cy - (text.bottom - text.top);
    if (grownWidth > 0 || grownHeight != 0) {
      SetWindowPos(children.text, nullptr, 0, 0, text.right - text.left + grownWidth, text.bottom - text.top + grownHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The row of buttons keeps its alignment: centred (Wine) or at the right (Windows).
      RECT client;
      GetClientRect(box, &client);
      LONG rowLeft = client.right;
      LONG rowRight = 0;
      for (HWND button : children.buttons) {
        const RECT place = rectIn(button, box);
        rowLeft = std::min(rowLeft, place.left);
        rowRight = std::max(rowRight, place.right);
      }
      const bool centred = std::abs(static_cast<int>(rowLeft + rowRight) / 2 - static_cast<int>(client.right) / 2) <= kCentredSlack;
      const int shift = centred ? grownWidth / 2 : grownWidth;
      for (HWND button : children.buttons) {
        const RECT place = rectIn(button, box);
        SetWindowPos(button, nullptr, place.left + shift, place.top + grownHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  // Centred on the owner (else the work area), kept inside the work area.
  const int width = outer.right - outer.left + grownWidth;
  const int height = outer.bottom - outer.top + grownHeight;
  RECT over = work;
  if (fitting.owner != nullptr && IsWindowVisible(fitting.owner) != 0) GetWindowRect(fitting.owner, &over);
  const int x = std::clamp<int>((over.left + over.right - width) / 2, work.left, std::max<int>(work.left, work.right - width));
  const int y = std::clamp<int>((over.top + over.bottom - height) / 2, work.top, std::max<int>(work.top, work.bottom - height));
  SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The box has laid itself out once its WM_INITDIALOG has returned: it is fitted then, before
// it is shown.
LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
  Fitting* fitting = t_fitting;
  if (fitting != nullptr && code == HC_ACTION && !fitting->done) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (sent->message == WM_INITDIALOG && classOf(sent->hwnd) == kDialogClass) {
      fitting->done = true;
      fit(sent->hwnd, *fitting);
    }
  }
  return CallNextHookEx(fitting != nullptr ? fitting->hook : nullptr, code, wParam, lParam);
}

}  // namespace

// The model's buttons and answers stand for the values of windows.h's names (see Windows.h).
UINT boxType(unsigned buttons) {
  if (buttons == MB_YESNO || buttons == (MB_YESNO | MB_DEFBUTTON2)) return buttons;
  return buttons == MB_OKCANCEL ? MB_OKCANCEL : MB_OK;
}

int modelAnswer(unsigned buttons, int systemAnswer) {
  const bool question = (buttons & MB_YESNO) != 0;
  const bool isButton = question ? systemAnswer == IDYES || systemAnswer == IDNO
                                 : systemAnswer == IDOK || (systemAnswer == IDCANCEL && buttons == MB_OKCANCEL);
  return isButton ? systemAnswer : vcl::closeAnswer(buttons);
}

int fittedMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  Fitting fitting;
  fitting.owner = owner;
  fitting.text = text;
  Fitting* outer = t_fitting;  // a box opened while another opens (a timer's) fits itself
  t_fitting = &fitting;
  fitting.hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &watch, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  if (fitting.hook != nullptr) UnhookWindowsHookEx(fitting.hook);
  t_fitting = outer;
  return answer;
}

}  // namespace ui::win32
