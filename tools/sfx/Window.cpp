/*
 * Builds and runs the self-extractor's single window: runWindow registers a class, creates the
 * window with a Dialog as its creation parameter, and loops on messages until the window is
 * destroyed. The window procedure finds that Dialog through GWLP_USERDATA, stored at WM_CREATE,
 * and routes button commands to the helpers above it. Unpacking runs on this same thread inside
 * unpackClicked; its progress callback pumps messages so that Cancel or closing the window only
 * sets cancelRequested while work is under way. The Dialog's status is what runWindow returns.
 */
#include "tools/sfx/Window.h"

// After windows.h (through Window.h).
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

namespace tools::sfx {
namespace {

constexpr wchar_t kClassName[] = L"CorvaneSelfExtractor";
constexpr int kWidth = 440;
constexpr int kHeight = 200;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
// The bar runs from 0 to 1000, so 512 of 2048 bytes done puts it at 250.
constexpr int kProgressRange = 1000;
// Only this many problem lines go into the message box; the rest are given as a count.
constexpr std::size_t kProblemsShown = 12;

// Ids start at 100 and rise by one; they come back as LOWORD(wParam) in WM_COMMAND.
enum ControlId : int { kSummary = 100, kFolderLabel, kFolder, kBrowse, kProgress, kResult, kOpenFolder, kUnpack, kCancel };

// Lives on runWindow's stack for the whole message loop. working is true only while unpackInto
// runs; status stays 1 unless an unpack finishes with no problems.
struct Dialog {
  const Unpacker* unpacker = nullptr;
  HWND window = nullptr;
  HWND summary = nullptr;
  HWND folderLabel = nullptr;
  HWND folder = nullptr;
  HWND browse = nullptr;
  HWND progress = nullptr;
  HWND result = nullptr;
  HWND openFolder = nullptr;
  HWND unpack = nullptr;
  HWND cancel = nullptr;
  std::wstring unpackedInto;
  bool working = false;
  bool cancelRequested = false;
  int status = 1;
};

HWND addControl(Dialog& dialog, const wchar_t* kind, const std::wstring& text, DWORD style, int id, int x, int y, int w, int h) {
  // Only edit controls get the sunken client edge; the id travels in the HMENU argument, as child
  // windows take it.
  HWND control = CreateWindowExW(kind == std::wstring(WC_EDITW) ? WS_EX_CLIENTEDGE : 0, kind, text.c_str(), WS_CHILD | style, x, y, w, h,
                                 dialog.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  return control;
}

void buildControls(Dialog& dialog) {
  const int inner = kWidth - 2 * kMargin;
  const int buttonsY = kHeight - kMargin - kButtonHeight;
  dialog.summary = addControl(dialog, WC_STATICW, L"This archive holds " + dialog.unpacker->summary() + L".", WS_VISIBLE, kSummary,
                              kMargin, kMargin, inner, 20);
  dialog.folderLabel = addControl(dialog, WC_STATICW, L"Unpack into this folder:", WS_VISIBLE, kFolderLabel, kMargin, 42, inner, 16);
  dialog.folder = addControl(dialog, WC_EDITW, dialog.unpacker->defaultFolder(), WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kFolder,
                             kMargin, 60, inner - kButtonWidth - 8, 24);
  dialog.browse = addControl(dialog, WC_BUTTONW, L"Browse...", WS_VISIBLE | WS_TABSTOP, kBrowse, kWidth - kMargin - kButtonWidth, 59,
                             kButtonWidth, kButtonHeight);
  // The progress bar and the result text are made hidden and overlap; the bar shows only during
  // work and the text only after it.
  dialog.progress = addControl(dialog, PROGRESS_CLASSW, L"", 0, kProgress, kMargin, 100, inner, 18);
  SendMessageW(dialog.progress, PBM_SETRANGE32, 0, kProgressRange);
  dialog.result = addControl(dialog, WC_STATICW, L"", 0, kResult, kMargin, 96, inner, 36);
  dialog.openFolder = addControl(dialog, WC_BUTTONW, L"Open the folder", WS_TABSTOP, kOpenFolder, kMargin, buttonsY, 130, kButtonHeight);
  // 440 - 2 * (12 + 88) + 4 = 244, so Unpack ends at 332, eight pixels left of Cancel at 340.
  dialog.unpack = addControl(dialog, WC_BUTTONW, L"Unpack", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kUnpack,
                             kWidth - 2 * (kMargin + kButtonWidth) + 4, buttonsY, kButtonWidth, kButtonHeight);
  dialog.cancel = addControl(dialog, WC_BUTTONW, L"Cancel", WS_VISIBLE | WS_TABSTOP, kCancel, kWidth - kMargin - kButtonWidth, buttonsY,
                             kButtonWidth, kButtonHeight);
}

std::wstring windowText(HWND control) {
  // One more than the length leaves room for the terminating null; the resize keeps only the
  // characters actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void pumpMessages() {
  MSG message;
  // Dispatches whatever is waiting so the window repaints and clicks reach windowProcedure while
  // unpackInto blocks this thread.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void browseForFolder(Dialog& dialog) {
  BROWSEINFOW info{};
  info.hwndOwner = dialog.window;
  info.lpszTitle = L"Pick the folder to unpack into";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&info);
  // nullptr when the user dismisses the picker; a path that cannot be had leaves the edit's text
  // as it was.
  if (picked == nullptr) return;
  wchar_t path[MAX_PATH] = {};
  if (SHGetPathFromIDListW(picked, path)) SetWindowTextW(dialog.folder, path);
  CoTaskMemFree(picked);
}

void showProblems(const Dialog& dialog, const UnpackReport& report) {
  if (report.problems.empty()) return;
  std::wstring text = L"Some files were not unpacked:\n\n";
  for (std::size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i) text += report.problems[i] + L"\n";
  // With 15 problems, 12 lines are listed and then "... and 3 more".
  if (report.problems.size() > kProblemsShown) text += L"... and " + std::to_wstring(report.problems.size() - kProblemsShown) + L" more\n";
  MessageBoxW(dialog.window, text.c_str(), L"Unpacking", MB_OK | MB_ICONWARNING);
}

void unpackClicked(Dialog& dialog) {
  const std::wstring folder = windowText(dialog.folder);
  if (folder.empty()) {
    MessageBoxW(dialog.window, L"Please name a folder to unpack into.", L"Unpacking", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Asked once, before any write; answering No leaves the dialog as it was.
  const std::vector<std::wstring> existing = dialog.unpacker->existing(folder);
  if (!existing.empty()) {
    const std::wstring question = (existing.size() == 1 ? existing.front() + L" already exists."
                                                        : std::to_wstring(existing.size()) + L" of the files already exist in " + folder + L".") +
                                  L"\n\nReplace " + (existing.size() == 1 ? L"it" : L"them") + L"?";
    if (MessageBoxW(dialog.window, question.c_str(), L"Unpacking", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  dialog.working = true;
  dialog.cancelRequested = false;
  // Inputs are disabled so the folder cannot change mid-run; working also blocks a second Unpack
  // arriving through pumped messages.
  EnableWindow(dialog.unpack, FALSE);
  EnableWindow(dialog.browse, FALSE);
  EnableWindow(dialog.folder, FALSE);
  ShowWindow(dialog.progress, SW_SHOW);
  const UnpackReport report = dialog.unpacker->unpackInto(folder, [&dialog](std::uint64_t done, std::uint64_t total) {
    // An empty total shows a full bar; done * 1000 is worked in 64 bits before dividing.
    const auto position = total == 0 ? kProgressRange : static_cast<int>(done * kProgressRange / total);
    SendMessageW(dialog.progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    pumpMessages();
    // Returning false is how a Cancel click reaches unpackInto.
    return !dialog.cancelRequested;
  });
  dialog.working = false;
  ShowWindow(dialog.progress, SW_HIDE);
  // After a cancel the inputs come back so the user can try again; status and problems are left
  // untouched.
  if (report.cancelled) {
    EnableWindow(dialog.unpack, TRUE);
    EnableWindow(dialog.browse, TRUE);
    EnableWindow(dialog.folder, TRUE);
    return;
  }
  showProblems(dialog, report);
  dialog.unpackedInto = folder;
  // Problems leave the exit status at 1 even though some files were written.
  dialog.status = report.problems.empty() ? 0 : 1;
  const std::wstring done =
      L"Unpacked " + std::to_wstring(report.files) + (report.files == 1 ? L" file into " : L" files into ") + folder;
  SetWindowTextW(dialog.result, done.c_str());
  ShowWindow(dialog.result, SW_SHOW);
  ShowWindow(dialog.unpack, SW_HIDE);
  ShowWindow(dialog.browse, SW_HIDE);
  ShowWindow(dialog.folder, SW_HIDE);
  ShowWindow(dialog.folderLabel, SW_HIDE);
  ShowWindow(dialog.openFolder, SW_SHOW);
  SetWindowTextW(dialog.cancel, L"Close");
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // nullptr for messages that come before WM_CREATE stores the pointer, so the cases below check
  // it.
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      dialog = static_cast<Dialog*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
      dialog->window = window;
      buildControls(*dialog);
      return 0;
    }
    case WM_COMMAND:
      if (dialog == nullptr) break;
      switch (LOWORD(wParam)) {
        case kBrowse:
          browseForFolder(*dialog);
          return 0;
        case kUnpack:
          // Guards against re-entry from messages pumped during an unpack.
          if (!dialog->working) unpackClicked(*dialog);
          return 0;
        case kOpenFolder:
          ShellExecuteW(window, L"open", dialog->unpackedInto.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          return 0;
        case kCancel:
        case IDCANCEL:
          // While working, only the flag is set; destroying the window here would pull the
          // controls out from under unpackClicked, which still uses them after unpackInto returns.
          if (dialog->working) {
            dialog->cancelRequested = true;
          } else {
            DestroyWindow(window);
          }
          return 0;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      // Closing during work is swallowed and becomes a cancel request; otherwise DefWindowProcW
      // destroys the window.
      if (dialog != nullptr && dialog->working) {
        dialog->cancelRequested = true;
        return 0;
      }
      break;
    case WM_DESTROY:
      // Ends runWindow's GetMessageW loop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int runWindow(HINSTANCE instance, const Unpacker& unpacker) {
  // The progress class needs the common controls; SHBrowseForFolderW needs COM on this thread.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);

  Dialog dialog;
  dialog.unpacker = &unpacker;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, kWidth, kHeight};
  // Grows the 440 by 200 client area to the outer size that the caption and borders need.
  AdjustWindowRect(&frame, style, FALSE);
  std::wstring title = unpacker.programPath();
  // With no separator, find_last_of gives npos, npos + 1 wraps to 0 and the whole path is kept.
  title = title.substr(title.find_last_of(L"\\/") + 1) + L" - self-extracting archive";
  HWND window = CreateWindowExW(0, kClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, &dialog);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  // GetMessageW gives 0 after WM_QUIT and -1 on error; either ends the loop. IsDialogMessageW
  // supplies Tab moves, the default button and Escape as IDCANCEL.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CoUninitialize();
  return dialog.status;
}

}  // namespace tools::sfx
