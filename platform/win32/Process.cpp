// The running program and the programs it starts, on Windows. A batch runs in a job object of
// its own, so that an interrupt can stop it with every program it started.
#include "platform/Process.h"

#include <atomic>
#include <mutex>

#include "platform/Cp1252.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/win32/CommandLine.h"

namespace platform {
namespace {

constexpr DWORD kLongestPath = 32768;
constexpr wchar_t kInterpreter[] = L"corvane-cmd.exe";
// A detached program gets a console of its own that nobody sees (a console program would
// otherwise open a window), in a process group of its own (no Ctrl-C of ours reaches it).
constexpr DWORD kDetached = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
constexpr DWORD kStopWaitMilliseconds = 2000;
constexpr UINT kInterruptedStatus = 0xC000013A;  // STATUS_CONTROL_C_EXIT, as Windows ends a program on Ctrl-C

std::optional<std::wstring> ownProgramWidePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (buffer.size() <= kLongestPath) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(buffer.size() * 2, L'\0');
  }
  return std::nullopt;
}

// Starts the program detached: standard input the null device, standard output and error our
// standard error. With `job`, the program runs in it (started suspended until it is).
bool startDetachedIn(const std::wstring& program, const std::vector<std::wstring>& words, HANDLE job) {
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  const std::optional<PROCESS_INFORMATION> process = win32::startProcess(
      program, win32::commandLineOf(words), nul, errors, errors, kDetached | (job != nullptr ? CREATE_SUSPENDED : 0), nullptr, nullptr);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!process) return false;
  if (job != nullptr) {
    AssignProcessToJobObject(job, process->hProcess);
    ResumeThread(process->hThread);
  }
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
  return true;
}

std::mutex g_batchMutex;
HANDLE g_batchJob = nullptr;  // the job of the batch startBatch started last
std::vector<std::wstring> g_cleanUpFiles;
bool g_handlerInstalled = false;

// Ends every program of the batch and deletes the files to clean up; g_batchMutex held.
void stopBatchJobAndDeleteFiles() {
  if (g_batchJob != nullptr) {
    TerminateJobObject(g_batchJob, kInterruptedStatus);
    // Every program of the batch gone, so none writes a scratch file afresh.
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    for (DWORD waited = 0; waited < kStopWaitMilliseconds; waited += 50) {
      if (!QueryInformationJobObject(g_batchJob, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr) ||
          info.ActiveProcesses == 0) {
        break;
      }
      Sleep(50);
    }
  }
  for (const std::wstring& file : g_cleanUpFiles) DeleteFileW(file.c_str());
}

BOOL WINAPI stopBatchAndCleanUp(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  std::lock_guard<std::mutex> lock(g_batchMutex);
  stopBatchJobAndDeleteFiles();
  ExitProcess(kInterruptedStatus);
}

// Ctrl-C and Ctrl-Break while the user may stop the work: noted, and the process goes on. The
// console's close still ends it (the next handler, the system's own).
std::atomic<bool> g_interruptRequested{false};
bool g_takingInterrupt = false;

BOOL WINAPI noteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_interruptRequested = true;
  return TRUE;
}

}  // namespace

std::optional<std::string> ownProgramHostPath() {
  const std::optional<std::wstring> path = ownProgramWidePath();
  if (!path) return std::nullopt;
  std::optional<std::string> utf8 = win32::utf8Of(*path);
  if (!utf8) return std::nullopt;
  return tidyHostPath(*utf8);
}

std::optional<std::string> ownProgramPath() {
  const std::optional<std::string> host = ownProgramHostPath();
  if (!host) return std::nullopt;
  return toWindowsPath(*host);
}

bool startDetached(const std::string& hostProgram, const std::vector<std::string>& arguments) {
  const std::optional<std::wstring> program = win32::programPath(hostProgram);
  if (!program) return false;
  std::vector<std::wstring> words{win32::wideOf(hostProgram).value_or(*program)};
  for (const std::string& argument : arguments) {
    const std::optional<std::wstring> wide = win32::wideOf(argument);
    if (!wide) return false;
    words.push_back(*wide);
  }
  return startDetachedIn(*program, words, nullptr);
}

bool startBatch(const std::string& windowsBatchPath) {
  const std::optional<std::string> own = ownProgramHostPath();
  if (!own) return false;
  const std::optional<std::wstring> interpreter = win32::apiPath(appendHostName(hostFolderOf(*own), "corvane-cmd.exe"));
  // The batch's path in code page 1252, as the interpreter's narrow main reads its arguments in
  // the ANSI code page (1252 on a Western Windows).
  const std::u16string units = ansiToWideText(windowsBatchPath);
  const std::optional<std::wstring> batch = std::wstring(units.begin(), units.end());
  if (!interpreter) return false;
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  const bool started = startDetachedIn(*interpreter, {kInterpreter, *batch}, job);
  std::lock_guard<std::mutex> lock(g_batchMutex);
  if (g_batchJob != nullptr) CloseHandle(g_batchJob);
  g_batchJob = started ? job : nullptr;
  if (!started && job != nullptr) CloseHandle(job);
  return started;
}

void cleanUpBatchOnInterrupt(const std::vector<std::string>& windowsPaths) {
  std::lock_guard<std::mutex> lock(g_batchMutex);
  g_cleanUpFiles.clear();
  for (const std::string& path : windowsPaths) {
    const std::optional<std::string> host = toHostPath(path, true);
    const std::optional<std::wstring> wide = host ? win32::apiPath(*host) : std::nullopt;
    if (wide) g_cleanUpFiles.push_back(*wide);
  }
  if (!g_handlerInstalled) g_handlerInstalled = SetConsoleCtrlHandler(stopBatchAndCleanUp, TRUE) != 0;
}

void endBatchCleanUp() {
  std::lock_guard<std::mutex> lock(g_batchMutex);
  if (g_handlerInstalled) SetConsoleCtrlHandler(stopBatchAndCleanUp, FALSE);
  g_handlerInstalled = false;
  g_cleanUpFiles.clear();
  if (g_batchJob != nullptr) CloseHandle(g_batchJob);
  g_batchJob = nullptr;
}

void stopBatch() {
  {
    std::lock_guard<std::mutex> lock(g_batchMutex);
    stopBatchJobAndDeleteFiles();
  }
  endBatchCleanUp();
}

void takeInterruptAsRequest(bool on) {
  g_interruptRequested = false;
  if (on == g_takingInterrupt) return;
  // A process that ignores Ctrl-C (started in a process group of its own, or told so) is not
  // called with it: it keeps ignoring it, as on Linux.
  SetConsoleCtrlHandler(noteInterrupt, on ? TRUE : FALSE);
  g_takingInterrupt = on;
}

bool interruptRequested() { return g_interruptRequested; }

}  // namespace platform
