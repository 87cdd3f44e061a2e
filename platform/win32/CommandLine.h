#pragma once
// Within platform/win32/ only: starting programs with CreateProcessW.
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace platform::win32 {

// One command line of the words, each quoted as the C runtime's parser takes it apart again
// (blanks and quotes inside a word kept, backslashes doubled only before a quote).
std::wstring commandLineOf(const std::vector<std::wstring>& words);

// The program's full path: as given when it names a folder, else looked up as CreateProcess
// does (the program's folder, the current folder, the system's folders, then PATH), with
// ".exe" added when it has no extension. nullopt (errno ENOENT) when not found.
std::optional<std::wstring> programPath(const std::string& program);

// An inheritable copy of a handle for a child; nullptr when there is none to give.
HANDLE inheritableCopy(HANDLE handle);

// Starts the program suspended-free with the three standard handles (inheritable copies; no
// other handle is inherited) and the given creation flags. The process's information, or
// nullopt with GetLastError() set.
std::optional<PROCESS_INFORMATION> startProcess(const std::wstring& program, const std::wstring& commandLine,
                                                HANDLE input, HANDLE output, HANDLE errors, DWORD flags,
                                                const wchar_t* folder, void* environment);

}  // namespace platform::win32
