// The Windows side of TemporaryFile.h: a console control handler removes the file on Ctrl-C,
// Ctrl-Break and the console's close. The handler runs on a thread of its own while the program
// goes on writing; the file was opened with every sharing mode, so it can be deleted while it is
// open and goes once the program has ended. Returning FALSE passes the event on, so the program
// then ends as it would have.
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/HostFile.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::wstring g_path;  // the armed file's path as the API takes it; empty when none
bool g_installed = false;

BOOL WINAPI removeOnStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_path.empty()) DeleteFileW(g_path.c_str());
  return FALSE;
}

void disarm() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_path.clear();
  if (g_installed) SetConsoleCtrlHandler(removeOnStop, FALSE);
  g_installed = false;
}

}  // namespace

TemporaryFile::TemporaryFile(std::string pathTemplate, std::size_t suffixLength) : path_(std::move(pathTemplate)) {
  std::lock_guard<std::mutex> lock(g_mutex);
  fd_ = createUniqueHostFile(path_, suffixLength);
  created_ = fd_ >= 0;
  if (!created_) return;
  const int error = errno;
  if (std::optional<std::wstring> wide = win32::apiPath(path_)) g_path = std::move(*wide);
  if (!g_installed) g_installed = SetConsoleCtrlHandler(removeOnStop, TRUE) != 0;
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  close();
  if (created_ && !released_) removeHostFile(path_);
  release();
}

int TemporaryFile::close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  return closeHost(fd) ? 0 : errno;
}

void TemporaryFile::release() {
  if (!created_ || released_) return;
  released_ = true;
  disarm();
}

}  // namespace platform
