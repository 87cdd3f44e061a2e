/*
 * Win32 helpers that build a child's command line, find the program to run and start it with only
 * the chosen standard handles inherited. commandLineOf quotes each word so that the usual C
 * runtime parsing recovers it. programPath resolves a bare name through the system search path.
 * startProcess makes inheritable copies of the three handles, restricts inheritance to them with
 * an attribute list, and closes the copies once CreateProcessW returns.
 */
#include "platform/win32/CommandLine.h"

namespace platform::win32 {

std::wstring commandLineOf(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const std::wstring& word : words) {
    if (!line.empty()) line += L' ';
    // Words without space, tab, newline, vertical tab or quote go in bare. An empty word is quoted
    // so that it still arrives as an empty argument.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += word;
      continue;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes escape only before a quote: there they are doubled and one more escapes the
      // quote, so a\"b becomes "a\\\"b".
      if (c == L'"') line.append(backslashes * 2 + 1, L'\\');
      else line.append(backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

std::optional<std::wstring> programPath(const std::string& program) {
  const std::optional<std::wstring> wide = wideOf(program);
  if (!wide || wide->empty()) return std::nullopt;
  // A name with a separator or drive colon is a path and is not searched.
  if (wide->find_first_of(L"\\/:") != std::wstring::npos) return apiPath(program);
  std::wstring found(MAX_PATH, L'\0');
  // When the buffer is too small, SearchPathW returns the size needed including the null, so the
  // second round retries with that size. On success it returns the length without the null, which
  // is below the buffer size.
  for (int round = 0; round < 2; ++round) {
    const DWORD length = SearchPathW(nullptr, wide->c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < found.size()) {
      found.resize(length);
      return found;
    }
    found.assign(length + 1, L'\0');
  }
  return std::nullopt;
}

HANDLE inheritableCopy(HANDLE handle) {
  // nullptr means the child gets no handle for that stream.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  // TRUE makes the copy inheritable, since the original may not be.
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) return nullptr;
  return copy;
}

std::optional<PROCESS_INFORMATION> startProcess(const std::wstring& program, const std::wstring& commandLine,
                                                HANDLE input, HANDLE output, HANDLE errors, DWORD flags,
                                                const wchar_t* folder, void* environment) {
  HANDLE handles[3] = {inheritableCopy(input), inheritableCopy(output), inheritableCopy(errors)};
  // Only these copies are inherited, however many inheritable handles the process has.
  HANDLE listed[3];
  DWORD count = 0;
  for (HANDLE handle : handles) {
    bool seen = false;
    // Null copies are left out, and each handle is listed only once.
    for (DWORD i = 0; i < count; ++i) seen = seen || listed[i] == handle;
    if (handle != nullptr && !seen) listed[count++] = handle;
  }
  SIZE_T size = 0;
  // This first call only reports the storage size the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  const bool listReady = InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
                         (count == 0 || UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, listed,
                                                                  count * sizeof(HANDLE), nullptr, nullptr));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles[0];
  startup.StartupInfo.hStdOutput = handles[1];
  startup.StartupInfo.hStdError = handles[2];
  // If the list could not be built, the child starts without it and inherits every inheritable
  // handle of this process.
  if (listReady) {
    startup.lpAttributeList = attributes;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  std::wstring line = commandLine;  // CreateProcessW may write into it
  PROCESS_INFORMATION process{};
  // CREATE_UNICODE_ENVIRONMENT is set because the environment block is built of wide characters.
  const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags | CREATE_UNICODE_ENVIRONMENT,
                                     environment, folder, &startup.StartupInfo, &process);
  // Saved before the cleanup calls can overwrite it, and restored on failure.
  const DWORD error = GetLastError();
  if (listReady) DeleteProcThreadAttributeList(attributes);
  // The copies are closed whether or not the child started; a started child already holds its own
  // inherited handles.
  for (HANDLE handle : handles) {
    if (handle != nullptr) CloseHandle(handle);
  }
  if (!started) {
    SetLastError(error);
    return std::nullopt;
  }
  return process;
}

}  // namespace platform::win32
