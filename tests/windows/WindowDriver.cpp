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
//   answer CAPTION OK|Cancel     the message box or file dialog, answered
//   close CAPTION                the window's close box
//   client CAPTION WIDTHxHEIGHT  the window's client area must be that size (else status 4)
// CAPTION is the window's caption (underscores stand for blanks), or its start followed by "*".
// A screenshot is asked for by the file NAME.shot-request in the script's folder; the test
// takes it from outside Wine (ImageMagick's import) and deletes the file, and the driver goes
// on; the program takes no message meanwhile. What the driver did goes to driver.log beside the script; a step that waits more than a
// minute ends the program with status 3, the windows shown then in the log.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/win32/Win32Backend.h"
#include "platform/vcl/Forms.h"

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
  DWORD waitingSince = 0;
  std::FILE* log = nullptr;
};

Driver g_driver;

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string captionOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  std::string narrow;
  for (const wchar_t* c = text; *c != L'\0'; ++c) narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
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
  const std::string caption = captionOf(window);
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
    const int button = step.argument == "Cancel" ? IDCANCEL : IDOK;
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
  if (step.verb == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

void CALLBACK stepTimer(HWND, UINT, UINT_PTR, DWORD now) {
  static bool running = false;
  if (running || g_driver.next >= g_driver.steps.size()) return;
  running = true;
  const Step& step = g_driver.steps[g_driver.next];
  if (g_driver.waitingSince == 0) g_driver.waitingSince = now;
  if (act(step)) {
    note("done: " + step.verb + " " + step.caption + " " + step.argument);
    ++g_driver.next;
    g_driver.waitingSince = 0;
    if (g_driver.next == g_driver.steps.size()) note("script done");
  } else if (now - g_driver.waitingSince > kStepPatienceMilliseconds) {
    std::string shown;
    findWindow("", &shown);
    note("FAILED: waited a minute for " + step.verb + " " + step.caption + " " + step.argument + "; windows shown:" + shown);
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
    words >> step.argument;
    for (char& c : step.caption) {
      if (c == '_') c = ' ';
    }
    g_driver.steps.push_back(step);
  }
  note("script: " + std::to_string(g_driver.steps.size()) + " steps");
  // A timer of the thread: its ticks come through every message loop, the system's modal
  // ones (message boxes, file dialogs) too.
  return SetTimer(nullptr, 0, kStepMilliseconds, &stepTimer) != 0;
}

const bool g_started = startDriver();

}  // namespace
