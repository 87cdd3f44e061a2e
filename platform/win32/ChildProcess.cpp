// Running a program and waiting for it on Windows: CreateProcessW with the three standard
// handles as set up, nothing else inherited.
#include "platform/ChildProcess.h"

#include <cerrno>
#include <cwctype>
#include <map>

#include "platform/win32/CommandLine.h"

namespace platform {
namespace {

// Names compare ignoring case, as the system's environment does.
struct IgnoringCase {
  // Compares ordinally, ignoring case (the TRUE), so "Path" and "PATH" are one map key.
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  }
};

// Our environment with the setup's changes, as the block CreateProcessW takes (sorted).
std::optional<std::wstring> childEnvironment(const ChildSetup& setup) {
  // Names stay unique regardless of case, so a setup change replaces an inherited variable written
  // in any case.
  std::map<std::wstring, std::wstring, IgnoringCase> variables;
  std::vector<std::wstring> hidden;  // "=C:=C:\x": the current folder of each drive, kept first
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      // The search starts at index 1 so a name beginning with '=' is not split at its first
      // character; such entries, and entries with no '=', are copied unchanged.
      const std::size_t equals = text.find(L'=', 1);
      if (text.front() == L'=' || equals == std::wstring::npos) {
        hidden.push_back(text);
      } else {
        variables[text.substr(0, equals)] = text.substr(equals + 1);
      }
    }
    FreeEnvironmentStringsW(block);
  }
  // A value without content removes the variable. A name or value with no wide form fails the
  // whole block, which runAndWait reports as EINVAL.
  for (const auto& [name, value] : setup.environment) {
    const std::optional<std::wstring> wideName = win32::wideOf(name);
    if (!wideName) return std::nullopt;
    if (!value) {
      variables.erase(*wideName);
      continue;
    }
    const std::optional<std::wstring> wideValue = win32::wideOf(*value);
    if (!wideValue) return std::nullopt;
    variables[*wideName] = *wideValue;
  }
  std::wstring result;
  for (const std::wstring& text : hidden) result += text + L'\0';
  for (const auto& [name, value] : variables) result += name + L'=' + value + L'\0';
  // The block ends with one more null after the last entry's own terminator.
  result += L'\0';
  return result;
}

HANDLE standardHandle(int fd, DWORD ours) {
  // A negative fd gives the child this process's own standard handle.
  if (fd < 0) return GetStdHandle(ours);
  return win32::handleOf(fd);
}

}  // namespace

ChildResult runAndWait(const std::string& program, const std::vector<std::string>& arguments, const ChildSetup& setup) {
  ChildResult result;
  const std::optional<std::wstring> path = win32::programPath(program);
  if (!path) {
    result.startError = ENOENT;
    return result;
  }
  std::vector<std::wstring> words;
  // programPath has already failed for a program with no wide form, so the first word here is its
  // wide form.
  for (const std::string& word : std::vector<std::string>{program}) words.push_back(win32::wideOf(word).value_or(L""));
  for (const std::string& argument : arguments) {
    const std::optional<std::wstring> wide = win32::wideOf(argument);
    if (!wide) {
      result.startError = EINVAL;
      return result;
    }
    words.push_back(*wide);
  }
  std::optional<std::wstring> environment;
  // With no changes, the environment passed is nullptr, so the child inherits this process's
  // environment as it is.
  if (!setup.environment.empty()) {
    environment = childEnvironment(setup);
    if (!environment) {
      result.startError = EINVAL;
      return result;
    }
  }
  std::optional<std::wstring> folder;
  if (!setup.workingFolder.empty()) {
    folder = win32::wideOf(setup.workingFolder);
    if (!folder) {
      // A working folder with no wide form is reported as ENOENT.
      result.startError = ENOENT;
      return result;
    }
  }
  const std::optional<PROCESS_INFORMATION> process = win32::startProcess(
      *path, win32::commandLineOf(words), standardHandle(setup.input, STD_INPUT_HANDLE),
      standardHandle(setup.output, STD_OUTPUT_HANDLE), standardHandle(setup.errors, STD_ERROR_HANDLE), 0,
      folder ? folder->c_str() : nullptr, environment ? environment->data() : nullptr);
  if (!process) {
    // startProcess keeps CreateProcessW's error as the last error; it is mapped to an errno value
    // here.
    result.startError = win32::errnoOf(GetLastError());
    return result;
  }
  result.started = true;
  // Only the process handle is needed for waiting, so the thread handle is closed at once.
  CloseHandle(process->hThread);
  WaitForSingleObject(process->hProcess, INFINITE);
  // If GetExitCodeProcess fails, status stays 1 so the run is not reported as a success.
  DWORD status = 1;
  GetExitCodeProcess(process->hProcess, &status);
  CloseHandle(process->hProcess);
  result.status = static_cast<int>(status);
  return result;
}

}  // namespace platform
