#include "platform/Console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

// A console answers GetConsoleMode; the null device, a file or a pipe does not. (The C
// runtime's isatty says yes to every character device, the null device too.)
bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

UINT g_inputCodePage = 0;
UINT g_outputCodePage = 0;

// The console's code pages as they were, for the programs run in it after this one.
void restoreCodePages() {
  if (g_inputCodePage != 0) SetConsoleCP(g_inputCodePage);
  if (g_outputCodePage != 0) SetConsoleOutputCP(g_outputCodePage);
}

}  // namespace

bool standardInputIsTerminal() { return isConsole(STD_INPUT_HANDLE); }

bool standardOutputIsTerminal() { return isConsole(STD_OUTPUT_HANDLE); }

void useUtf8StandardStreams() {
  if (g_inputCodePage == 0 && g_outputCodePage == 0) {
    g_inputCodePage = GetConsoleCP();
    g_outputCodePage = GetConsoleOutputCP();
    if (g_inputCodePage != 0 || g_outputCodePage != 0) std::atexit(restoreCodePages);
  }
  SetConsoleCP(CP_UTF8);
  SetConsoleOutputCP(CP_UTF8);
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void keepRunningWithoutReader() {}

void keepRunningPastFileSizeLimit() {}

void useParentConsoleWhereStreamsAreMissing() {
  const auto missing = [](DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  const bool noInput = missing(STD_INPUT_HANDLE);
  const bool noOutput = missing(STD_OUTPUT_HANDLE);
  const bool noError = missing(STD_ERROR_HANDLE);
  if (!noInput && !noOutput && !noError) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;  // started from no console
  // The C runtime's streams were set up without a handle; each missing one is opened on the
  // console anew, and the system's standard handle follows it.
  const auto reopen = [](const char* device, const char* mode, FILE* stream, DWORD which) {
    if (std::freopen(device, mode, stream) == nullptr) return;
    SetStdHandle(which, win32::handleOf(_fileno(stream)));
  };
  if (noInput) reopen("CONIN$", "rb", stdin, STD_INPUT_HANDLE);
  if (noOutput) reopen("CONOUT$", "wb", stdout, STD_OUTPUT_HANDLE);
  if (noError) reopen("CONOUT$", "wb", stderr, STD_ERROR_HANDLE);
}

}  // namespace platform
