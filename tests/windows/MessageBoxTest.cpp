// The system's message box through the window backend, on a display (wine64 under Xvfb, see
// window_test.sh): its buttons, which one is the default (Enter presses it, it has the focus as
// the box opens), and the answer of each way out of it: a click, Enter, Escape, the close box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/win32/MessageBox.h"
#include "platform/ui/win32/Win32Backend.h"

// windows.h makes MessageBox a macro of its own; the model's function is meant here. Buttons and
// answers are windows.h's macros, which stand for the model's values (platform/ui/win32/Windows.h).
#undef MessageBox

namespace {

constexpr UINT kTickMilliseconds = 50;
constexpr int kPatienceTicks = 400;  // 20 seconds for a box to come
constexpr int kGoneTicks = 100;      // 5 seconds for it to go once answered
constexpr unsigned kYesNoDefaultNo = MB_YESNO | MB_DEFBUTTON2;

enum class Way { Click, Enter, Escape, CloseBox };

// What the box showed, seen from inside its own message loop.
struct Seen {
  std::vector<std::string> buttons;  // captions of the shown buttons, left to right, "&" dropped
  int defaultId = 0;                 // the button drawn as the default one
  int focusId = 0;                   // the control with the keyboard focus as the box opened
};

// Acts on the next box of that caption the thread shows. A timer of the thread: its ticks come
// through every message loop, the box's own modal one too.
struct BoxDriver {
  std::string caption;
  Way way = Way::Click;
  int button = 0;  // for Way::Click
  Seen seen;
  bool acted = false;
  bool done = false;
  int ticks = 0;
};

BoxDriver* g_box = nullptr;

std::string narrow(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  std::string out;
  for (const wchar_t* c = text; *c != L'\0'; ++c) {
    if (*c != L'&') out.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  }
  return out;
}

struct Found {
  const std::string* caption;
  HWND box = nullptr;
};

BOOL CALLBACK findBox(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  wchar_t kind[16] = {};
  GetClassNameW(window, kind, 16);
  if (IsWindowVisible(window) != 0 && std::wstring(kind) == L"#32770" && narrow(window) == *found->caption) {
    found->box = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK collectButtons(HWND child, LPARAM data) {
  auto* buttons = reinterpret_cast<std::vector<HWND>*>(data);
  wchar_t kind[16] = {};
  GetClassNameW(child, kind, 16);
  if (IsWindowVisible(child) != 0 && _wcsicmp(kind, L"Button") == 0) buttons->push_back(child);
  return TRUE;
}

Seen look(HWND box) {
  std::vector<HWND> buttons;
  EnumChildWindows(box, &collectButtons, reinterpret_cast<LPARAM>(&buttons));
  std::vector<std::pair<LONG, std::string>> placed;
  for (HWND button : buttons) {
    RECT place;
    GetWindowRect(button, &place);
    placed.emplace_back(place.left, narrow(button));
  }
  std::sort(placed.begin(), placed.end());
  Seen seen;
  for (const auto& [left, caption] : placed) seen.buttons.push_back(caption);
  for (HWND button : buttons) {
    if ((GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) seen.defaultId = GetDlgCtrlID(button);
  }
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(box, focus) != 0) seen.focusId = GetDlgCtrlID(focus);
  return seen;
}

// A key through the system's input, as the keyboard gives it, to the window in the foreground.
void press(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = key;
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  BoxDriver* driver = g_box;
  if (driver == nullptr || driver->done) return;
  ++driver->ticks;
  Found found{&driver->caption};
  EnumThreadWindows(GetCurrentThreadId(), &findBox, reinterpret_cast<LPARAM>(&found));
  if (driver->acted) {
    // A box that takes no notice of the answer would hold the test for ever: ended here.
    if (found.box != nullptr && driver->ticks > kGoneTicks) {
      ADD_FAILURE() << "the message box \"" << driver->caption << "\" stayed open";
      EndDialog(found.box, 0);
      driver->done = true;
    }
    return;
  }
  if (driver->ticks > kPatienceTicks) {
    ADD_FAILURE() << "no message box \"" << driver->caption << "\" to act on";
    driver->done = true;
    return;
  }
  if (found.box == nullptr) return;
  if (GetForegroundWindow() != found.box) {
    SetForegroundWindow(found.box);
    return;  // the keys go to the box once it has the keyboard
  }
  driver->seen = look(found.box);
  driver->acted = true;
  driver->ticks = 0;
  switch (driver->way) {
    case Way::Click:
      PostMessageW(GetDlgItem(found.box, driver->button), BM_CLICK, 0, 0);
      break;
    case Way::Enter:
      press(VK_RETURN);
      break;
    case Way::Escape:
      press(VK_ESCAPE);
      break;
    case Way::CloseBox:
      PostMessageW(found.box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = ui::makeWin32Backend();
    timer_ = SetTimer(nullptr, 0, kTickMilliseconds, &tick);
    ASSERT_NE(timer_, 0u);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    g_box = nullptr;
  }

 private:
  std::unique_ptr<vcl::Backend> backend_;
  UINT_PTR timer_ = 0;
};

TEST_F(MessageBoxes, ShowTheButtonsWithTheirDefaultAndAnswerEachWayOut) {
  struct Case {
    const char* what;
    unsigned buttons;
    Way way;
    int click;  // the button clicked, for Way::Click
    std::vector<std::string> shown;
    int defaultId;
    int answer;
  };
  const std::vector<std::string> okCancel = {"OK", "Cancel"};
  const std::vector<std::string> yesNo = {"Yes", "No"};
  const Case cases[] = {
      {"Enter in OK", MB_OK, Way::Enter, 0, {"OK"}, IDOK, IDOK},
      {"Enter in OK/Cancel", MB_OKCANCEL, Way::Enter, 0, okCancel, IDOK, IDOK},
      {"Escape in OK/Cancel", MB_OKCANCEL, Way::Escape, 0, okCancel, IDOK, IDCANCEL},
      {"Cancel clicked", MB_OKCANCEL, Way::Click, IDCANCEL, okCancel, IDOK, IDCANCEL},
      {"Enter in a question", MB_YESNO, Way::Enter, 0, yesNo, IDYES, IDYES},
      {"No clicked", MB_YESNO, Way::Click, IDNO, yesNo, IDYES, IDNO},
      {"Enter where No is the default", kYesNoDefaultNo, Way::Enter, 0, yesNo, IDNO, IDNO},
      {"Yes clicked where No is the default", kYesNoDefaultNo, Way::Click, IDYES, yesNo, IDNO, IDYES},
      {"Escape where No is the default", kYesNoDefaultNo, Way::Escape, 0, yesNo, IDNO, IDNO},
      {"close box where No is the default", kYesNoDefaultNo, Way::CloseBox, 0, yesNo, IDNO, IDNO},
  };
  for (const Case& c : cases) {
    BoxDriver driver;
    driver.caption = c.what;
    driver.way = c.way;
    driver.button = c.click;
    g_box = &driver;
    const int answer = vcl::MessageBox("3 files lie outside the family folder.", c.what, c.buttons);
    g_box = nullptr;
    EXPECT_TRUE(driver.acted) << c.what;
    EXPECT_EQ(driver.seen.buttons, c.shown) << c.what;
    EXPECT_EQ(driver.seen.defaultId, c.defaultId) << c.what;
    EXPECT_EQ(driver.seen.focusId, c.defaultId) << c.what << ": the focus on the default button";
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

// A box the system could not show, or closed some way of its own, answers as its close box does:
// a question is then No, never Yes.
TEST(MessageBoxAnswer, AnythingButAButtonOfTheBoxIsTheCloseBoxAnswer) {
  struct Case {
    unsigned buttons;
    int system;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO, IDYES, IDYES},        {MB_YESNO, IDNO, IDNO},
      {MB_YESNO, 0, IDNO},             {kYesNoDefaultNo, IDCANCEL, IDNO},
      {kYesNoDefaultNo, IDOK, IDNO},        {MB_OKCANCEL, 0, IDCANCEL},
      {MB_OKCANCEL, IDYES, IDCANCEL},  {MB_OKCANCEL, IDOK, IDOK},
      {MB_OK, 0, IDOK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::win32::modelAnswer(c.buttons, c.system), c.answer) << c.buttons << " " << c.system;
  }
}

}  // namespace
