// SFXWiz32.exe: the self-extractor. Copied in front of a zip archive it makes a program that
// unpacks that archive. Double-clicked it shows its window (Window.h). From a command line:
//
//   tree.exe --to FOLDER [--overwrite]
//
// unpacks into FOLDER (made when missing) without asking and exits 0 when every file was
// unpacked; otherwise each problem is one line on standard error and the status is 1 (2 for
// a command line it does not understand). A file that already exists is replaced only with
// --overwrite; without it nothing at all is written.
#include <windows.h>
// windows.h first: shellapi.h builds on it.
#include <shellapi.h>

#include <string>
#include <vector>

#include "tools/sfx/Unpacker.h"
#include "tools/sfx/Window.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A program of the Windows subsystem has no console of its own: it writes to the standard
// handle it was given (a pipe, a file), else to the console of the command line it runs from.
HANDLE errorOutput() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return handle;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return nullptr;
  return CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

void sayTo(HANDLE handle, const std::wstring& line) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\r\n";
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string bytes = tools::sfx::narrow(text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

void say(const std::wstring& line) { sayTo(errorOutput(), L"SFXWiz32: " + line); }

int unpackFromCommandLine(const tools::sfx::Unpacker& unpacker, const std::wstring& folder, bool overwrite) {
  if (!overwrite) {
    const std::vector<std::wstring> existing = unpacker.existing(folder);
    if (!existing.empty()) {
      say(existing.front() + L" already exists; nothing unpacked (--overwrite replaces existing files)");
      return kFailed;
    }
  }
  const tools::sfx::UnpackReport report = unpacker.unpackInto(folder, nullptr);
  for (const std::wstring& problem : report.problems) say(problem);
  if (!report.problems.empty()) return kFailed;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  sayTo(output != nullptr && output != INVALID_HANDLE_VALUE ? output : errorOutput(),
        L"Unpacked " + std::to_wstring(report.files) + (report.files == 1 ? L" file into " : L" files into ") + folder);
  return kDone;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; i < count && words != nullptr; ++i) arguments.emplace_back(words[i]);
  if (words != nullptr) LocalFree(words);

  std::wstring folder;
  bool haveFolder = false;
  bool overwrite = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == L"--to" && i + 1 < arguments.size()) {
      folder = arguments[++i];
      haveFolder = !folder.empty();
    } else if (arguments[i] == L"--overwrite") {
      overwrite = true;
    } else {
      say(L"unknown argument " + arguments[i] + L" (use: --to FOLDER [--overwrite])");
      return kUsage;
    }
  }
  if (overwrite && !haveFolder) {
    say(L"--overwrite needs --to FOLDER");
    return kUsage;
  }

  std::wstring error;
  const std::unique_ptr<tools::sfx::Unpacker> unpacker = tools::sfx::Unpacker::openSelf(&error);
  if (!unpacker) {
    if (haveFolder) {
      say(error);
    } else {
      MessageBoxW(nullptr, (L"This program cannot unpack its files: " + error + L".").c_str(), L"Unpacking", MB_OK | MB_ICONERROR);
    }
    return kFailed;
  }
  if (haveFolder) return unpackFromCommandLine(*unpacker, folder, overwrite);
  return tools::sfx::runWindow(instance, *unpacker);
}
