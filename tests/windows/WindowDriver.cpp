// Drives corvane.exe's windows from a script, for the window test under wine64 and Xvfb: linked
// only into the test's own build of the program (tests/windows/CMakeLists.txt), never into the
// program users get. It acts as a user would, through the windows' own messages: a button's
// click notification to its form, OK or Cancel to a message box or file dialog, the close
// box's message to a window.
//
// CORVANE_WINDOW_DRIVER names the script (a Windows path). One step a line, each waiting for
// its window to be shown and take input (visible, enabled) before it acts:
//   shot CAPTION NAME            a screenshot of the screen, named NAME (see below)
//   click CAPTION CONTROL        the control of that name on the form, clicked
//   answer CAPTION BUTTON        the message box or file dialog, answered: OK, Cancel, Yes or No
//   close CAPTION                the window's close box
//   client CAPTION WIDTHxHEIGHT  the window's client area must be that size (else status 4)
//   resize CAPTION +DWx+DH       the window made that much wider and taller, as a user drags
//                                its corner (the window's own size message follows)
//   control CAPTION NAME WxH     the control of that name on the form has that size (else
//                                status 4)
//   unwrapped CAPTION            every line of the message box's text shows whole, none
//                                broken in two (else status 5)
//   fits CAPTION CONTROL         the check box's caption shows whole on one line, inside the
//                                box and the form (else status 5)
//   keys CAPTION KEYS            keys typed into the window, as the keyboard gives them:
//                                "ctrl+o", "F1", "alt+f" (a letter, digit or F1 to F12, after
//                                any of ctrl+, shift+, alt+)
//   menu CAPTION ITEM/ITEM       the item of the window's menu bar at that path of captions
//                                ("File/Open"; without the accelerators' marks or the
//                                shortcut), picked once it and its menu are on
//   choose CAPTION PATH          the file dialog's file name field gets the path, then OK
//   shows CAPTION CONTROL TEXT   waits until the control's text holds TEXT
//   idle CAPTION STATUS          waits until the window is idle: the only window of the program
//                                shown, taking input, every menu of its bar on, and its status
//                                line (Label2) saying STATUS
// CAPTION is the window's caption (underscores stand for blanks), or its start followed by "*".
// A step that waits says what for in the log when its minute is up.
// A screenshot is asked for by the file NAME.shot-request in the script's folder; the test
// takes it from outside Wine (ImageMagick's import) and deletes the file, and the driver goes
// on; the program takes no message meanwhile. What the driver did goes to driver.log beside
// the script; a step that waits more than a minute ends the program with status 3, the
// windows shown then in the log.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/win32/Win32Backend.h"
#include "platform/vcl/Forms.h"

#include <dlgs.h>  // the file dialog's controls

namespace {

constexpr UINT kStepMilliseconds = 100;
constexpr DWORD kStepPatienceMilliseconds = 60000;
constexpr int kSettleRounds = 5;
constexpr DWORD kSettleMilliseconds = 50;

struct Step {
  std::string verb;
  std::string caption;
  std::string argument;
};

struct Driver {
  std::wstring folder;
  std::vector<Step> steps;
  std::size_t next = 0;
  DWORD started = 0;  // when the script was read
  DWORD waitingSince = 0;
  std::string waitingFor;  // what the step last saw, while it waits
  std::FILE* log = nullptr;
};

Driver g_driver;

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A window's text (its caption, or what a control shows), the letters outside ASCII as "?".
std::string textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  std::string narrow;
  for (const wchar_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

bool captionMatches(const std::string& caption, const std::string& wanted) {
  if (!wanted.empty() && wanted.back() == '*') return caption.rfind(wanted.substr(0, wanted.size() - 1), 0) == 0;
  return caption == wanted;
}

struct Search {
  std::string wanted;
  HWND found = nullptr;
  std::string shown;  // every window of the process seen, for the log
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || IsWindowVisible(window) == 0) return TRUE;
  const std::string caption = textOf(window);
  search->shown += " [" + caption + (IsWindowEnabled(window) != 0 ? "]" : " (disabled)]");
  if (IsWindowEnabled(window) != 0 && captionMatches(caption, search->wanted)) search->found = window;
  return TRUE;
}

// The shown window of this process that takes input and has that caption.
HWND findWindow(const std::string& wanted, std::string* shown = nullptr) {
  Search search;
  search.wanted = wanted;
  EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
  if (shown != nullptr) *shown = search.shown;
  return search.found;
}

HWND controlOn(HWND form, const std::string& name) {
  if (vcl::Application == nullptr) return nullptr;
  for (vcl::TComponent* component : vcl::Application->components()) {
    auto* shown = dynamic_cast<vcl::TForm*>(component);
    if (shown == nullptr || ui::win32WindowOf(*shown) != form) continue;
    if (vcl::TComponent* control = shown->findComponent(name)) return ui::win32WindowOf(*control);
  }
  return nullptr;
}

void note(const std::string& text) {
  if (g_driver.log == nullptr) return;
  std::fprintf(g_driver.log, "%s\n", text.c_str());
  std::fflush(g_driver.log);
}

// The virtual keys of "ctrl+shift+o": modifiers first, the key last; empty when not understood.
std::vector<WORD> keysOf(std::string text) {
  std::vector<WORD> keys;
  for (const auto& [name, key] : {std::pair<std::string, WORD>{"ctrl+", VK_CONTROL}, {"shift+", VK_SHIFT}, {"alt+", VK_MENU}}) {
    if (text.rfind(name, 0) == 0) {
      keys.push_back(key);
      text.erase(0, name.size());
    }
  }
  if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])) != 0) {
    keys.push_back(static_cast<WORD>(std::toupper(static_cast<unsigned char>(text[0]))));
  } else if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
    const int number = std::atoi(text.c_str() + 1);
    if (number < 1 || number > 12) return {};
    keys.push_back(static_cast<WORD>(VK_F1 + number - 1));
  } else {
    return {};
  }
  return keys;
}

// Pressed in order and let go in reverse, through the system's input, so that the key state
// (a held Ctrl) is what a shortcut sees.
bool type(HWND window, const std::string& text) {
  const std::vector<WORD> keys = keysOf(text);
  if (keys.empty()) return false;
  SetForegroundWindow(window);
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

BOOL CALLBACK findText(HWND child, LPARAM data) {
  wchar_t kind[16] = {};
  GetClassNameW(child, kind, 16);
  if (_wcsicmp(kind, L"Static") == 0 && IsWindowVisible(child) != 0 && GetWindowTextLengthW(child) > 0 &&
      (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
  }
  return TRUE;
}

// Whether the box's text, its lines as they stand, fits the place its control has.
bool textUnwrapped(HWND box, std::string* measures) {
  HWND text = nullptr;
  EnumChildWindows(box, &findText, reinterpret_cast<LPARAM>(&text));
  if (text == nullptr) return false;
  std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
  HDC dc = GetDC(text);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &needed, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(text, dc);
  RECT place;
  GetClientRect(text, &place);
  *measures = "needs " + std::to_string(needed.right) + "x" + std::to_string(needed.bottom) + ", has " +
              std::to_string(place.right) + "x" + std::to_string(place.bottom);
  return needed.right <= place.right && needed.bottom <= place.bottom;
}

// Whether a check box's caption, on one line after its mark, fits inside the box and the box
// inside its form's client area.
bool checkBoxCaptionFits(HWND form, HWND box, std::string* measures) {
  std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(box, caption.data(), static_cast<int>(caption.size()))));
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &needed, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  const int mark = GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) * 2;
  RECT place;
  GetWindowRect(box, &place);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
  RECT client;
  GetClientRect(form, &client);
  *measures = "needs " + std::to_string(mark + needed.right) + ", has " + std::to_string(place.right - place.left) +
              ", ends at " + std::to_string(place.right) + " of " + std::to_string(client.right);
  return mark + needed.right <= place.right - place.left && place.right <= client.right;
}

// A menu item's caption as the user reads it: the accelerators' marks and the shortcut gone.
std::string menuCaption(HMENU menu, int position) {
  wchar_t text[512] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 512, MF_BYPOSITION);
  std::string caption;
  for (const wchar_t* c = text; *c != L'\0' && *c != L'\t'; ++c) {
    if (*c == L'&' && c[1] != L'\0') ++c;  // "&&" is one "&"
    caption.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  }
  return caption;
}

bool menuItemOn(HMENU menu, int position) {
  return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// The command of the item at the path ("File/Open") when it and every menu on the way are on;
// 0 while not.
UINT menuCommand(HWND window, const std::string& path) {
  HMENU menu = GetMenu(window);
  std::size_t start = 0;
  while (menu != nullptr) {
    const std::size_t slash = path.find('/', start);
    const std::string wanted = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    int found = -1;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      if (menuCaption(menu, i) == wanted) found = i;
    }
    if (found < 0) {
      g_driver.waitingFor = "no menu item \"" + wanted + "\"";
      return 0;
    }
    if (!menuItemOn(menu, found)) {
      g_driver.waitingFor = "the menu item \"" + wanted + "\" is off";
      return 0;
    }
    if (slash == std::string::npos) return GetMenuItemID(menu, found);
    menu = GetSubMenu(menu, found);
    start = slash + 1;
  }
  return 0;
}

// Whether the window is idle with that status line; what differs goes to waitingFor.
bool idleWith(HWND window, const std::string& status) {
  std::string shown;
  findWindow("", &shown);
  const std::string alone = " [" + textOf(window) + "]";
  if (shown != alone) {
    g_driver.waitingFor = "other windows shown:" + shown;
    return false;
  }
  HMENU bar = GetMenu(window);
  if (bar == nullptr) {
    g_driver.waitingFor = "no menu bar";
    return false;
  }
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    if (!menuItemOn(bar, i)) {
      g_driver.waitingFor = "the menu " + menuCaption(bar, i) + " is off";
      return false;
    }
  }
  HWND label = controlOn(window, "Label2");
  const std::string line = label != nullptr ? textOf(label) : "(no status line)";
  if (line != status) {
    g_driver.waitingFor = "the status line says \"" + line + "\"";
    return false;
  }
  return true;
}

std::wstring requestFile(const std::string& name) { return g_driver.folder + wide(name) + L".shot-request"; }

// One step, when its window is there; false while it waits.
bool act(const Step& step) {
  HWND window = findWindow(step.caption);
  if (window == nullptr) return false;
  if (step.verb == "shot") {
    // Everything drawn and handed to the display first; then the program waits, without
    // taking a message, until the picture is taken, so that nothing changes on the screen
    // meanwhile.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < kSettleRounds; ++i) {
      MSG waiting;
      PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE);
      GdiFlush();
      Sleep(kSettleMilliseconds);
    }
    const std::wstring request = requestFile(step.argument);
    HANDLE file = CreateFileW(request.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    const DWORD asked = GetTickCount();
    while (GetFileAttributesW(request.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount() - asked > kStepPatienceMilliseconds) {
        note("FAILED: the screenshot " + step.argument + " was not taken");
        ExitProcess(3);
      }
      Sleep(kSettleMilliseconds);
    }
    return true;
  }
  if (step.verb == "click") {
    HWND control = controlOn(window, step.argument);
    if (control == nullptr) return false;
    PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
    return true;
  }
  if (step.verb == "answer") {
    const int button = step.argument == "Cancel" ? IDCANCEL
                       : step.argument == "Yes"  ? IDYES
                       : step.argument == "No"   ? IDNO
                                                 : IDOK;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
    return true;
  }
  if (step.verb == "client") {
    RECT client;
    GetClientRect(window, &client);
    const std::string size = std::to_string(client.right) + "x" + std::to_string(client.bottom);
    if (size != step.argument) {
      note("FAILED: the client area of " + step.caption + " is " + size + ", not " + step.argument);
      ExitProcess(4);
    }
    return true;
  }
  if (step.verb == "resize") {
    int wider = 0;
    int taller = 0;
    if (std::sscanf(step.argument.c_str(), "+%dx+%d", &wider, &taller) != 2) return false;
    RECT outer;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + wider, outer.bottom - outer.top + taller,
                 SWP_NOMOVE | SWP_NOZORDER);
    return true;
  }
  if (step.verb == "control") {
    const std::size_t space = step.argument.find(' ');
    if (space == std::string::npos) return false;
    HWND control = controlOn(window, step.argument.substr(0, space));
    if (control == nullptr) return false;
    RECT place;
    GetWindowRect(control, &place);
    const std::string size = std::to_string(place.right - place.left) + "x" + std::to_string(place.bottom - place.top);
    if (size != step.argument.substr(space + 1)) {
      note("FAILED: " + step.argument.substr(0, space) + " is " + size + ", not " + step.argument.substr(space + 1));
      ExitProcess(4);
    }
    return true;
  }
  if (step.verb == "unwrapped") {
    std::string measures;
    if (!textUnwrapped(window, &measures)) {
      note("FAILED: the text of " + step.caption + " does not fit unwrapped: " + measures);
      ExitProcess(5);
    }
    note("fits: " + measures);
    return true;
  }
  if (step.verb == "fits") {
    HWND control = controlOn(window, step.argument);
    if (control == nullptr) return false;
    std::string measures;
    if (!checkBoxCaptionFits(window, control, &measures)) {
      note("FAILED: the caption of " + step.argument + " is cut: " + measures);
      ExitProcess(5);
    }
    note("fits: " + measures);
    return true;
  }
  if (step.verb == "keys") {
    if (GetForegroundWindow() != window) {
      SetForegroundWindow(window);
      return false;  // typed once the window has the keyboard
    }
    if (!type(window, step.argument)) {
      note("FAILED: keys not understood: " + step.argument);
      ExitProcess(3);
    }
    return true;
  }
  if (step.verb == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  if (step.verb == "menu") {
    const UINT command = menuCommand(window, step.argument);
    if (command == 0) return false;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return true;
  }
  if (step.verb == "choose") {
    // The file name field: a combo box in the newer dialog, an edit field in the older one.
    HWND name = GetDlgItem(window, cmb13);
    if (name == nullptr) name = GetDlgItem(window, edt1);
    if (name == nullptr) {
      g_driver.waitingFor = "no file name field";
      return false;
    }
    SetWindowTextW(name, wide(step.argument).c_str());
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    return true;
  }
  if (step.verb == "shows") {
    const std::size_t space = step.argument.find(' ');
    if (space == std::string::npos) return false;
    HWND control = controlOn(window, step.argument.substr(0, space));
    if (control == nullptr) return false;
    const std::string text = textOf(control);
    g_driver.waitingFor = step.argument.substr(0, space) + " shows \"" + text + "\"";
    return text.find(step.argument.substr(space + 1)) != std::string::npos;
  }
  if (step.verb == "idle") return idleWith(window, step.argument);
  return false;
}

void CALLBACK stepTimer(HWND, UINT, UINT_PTR, DWORD now) {
  static bool running = false;
  if (running || g_driver.next >= g_driver.steps.size()) return;
  running = true;
  const Step& step = g_driver.steps[g_driver.next];
  if (g_driver.waitingSince == 0) g_driver.waitingSince = now;
  if (act(step)) {
    note("done: " + step.verb + " " + step.caption + " " + step.argument + " (at " +
         std::to_string(now - g_driver.started) + " ms)");
    ++g_driver.next;
    g_driver.waitingSince = 0;
    g_driver.waitingFor.clear();
    if (g_driver.next == g_driver.steps.size()) note("script done");
  } else if (now - g_driver.waitingSince > kStepPatienceMilliseconds) {
    std::string shown;
    findWindow("", &shown);
    note("FAILED: waited a minute for " + step.verb + " " + step.caption + " " + step.argument + "; windows shown:" + shown +
         (g_driver.waitingFor.empty() ? "" : "; " + g_driver.waitingFor));
    ExitProcess(3);
  }
  running = false;
}

bool startDriver() {
  const wchar_t* script = _wgetenv(L"CORVANE_WINDOW_DRIVER");
  if (script == nullptr || *script == L'\0') return false;
  const std::wstring path = script;
  g_driver.folder = path.substr(0, path.find_last_of(L'\\') + 1);
  g_driver.log = _wfopen((g_driver.folder + L"driver.log").c_str(), L"w");
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) {
    note("cannot read the script");
    return false;
  }
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    Step step;
    if (!(words >> step.verb >> step.caption) || step.verb[0] == '#') continue;
    std::getline(words >> std::ws, step.argument);  // the rest of the line
    for (char& c : step.caption) {
      if (c == '_') c = ' ';
    }
    g_driver.steps.push_back(step);
  }
  note("script: " + std::to_string(g_driver.steps.size()) + " steps");
  g_driver.started = GetTickCount();
  // A timer of the thread: its ticks come through every message loop, the system's modal
  // ones (message boxes, file dialogs) too.
  return SetTimer(nullptr, 0, kStepMilliseconds, &stepTimer) != 0;
}

const bool g_started = startDriver();

}  // namespace
