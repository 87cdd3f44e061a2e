// The Linux side of TemporaryFile.h: SIGTERM and SIGINT remove the file.
#include "platform/TemporaryFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/posix/FolderNames.h"

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

// Prepared before the signal handler may see it: the path copied while the signals are
// blocked, then armed.
char g_path[PATH_MAX];
volatile sig_atomic_t g_armed = 0;

// Only async-signal-safe calls here.
void removeAndEnd(int signalNumber) {
  if (g_armed != 0) unlink(g_path);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered once the handler returns: the program ends as by the signal
}

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kStopSignals) sigaddset(&set, s);
  return set;
}

// The dispositions before ours, given back on release; a signal the program ignores stays
// ignored.
struct sigaction g_previous[std::size(kStopSignals)];

void installHandler() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &g_previous[i]);
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_mask = stopSignals();
    sigaction(kStopSignals[i], &action, nullptr);
  }
}

void removeHandler() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

}  // namespace

TemporaryFile::TemporaryFile(std::string pathTemplate, std::size_t suffixLength) : path_(std::move(pathTemplate)) {
  if (path_.size() >= sizeof g_path) {
    errno = ENAMETOOLONG;
    return;
  }
  installHandler();
  // No stop between the file's creation and the handler knowing its name.
  const sigset_t blocked = stopSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  fd_ = mkostemps(path_.data(), static_cast<int>(suffixLength), O_CLOEXEC);
  const int error = errno;
  created_ = fd_ >= 0;
  if (created_) {
    std::memcpy(g_path, path_.c_str(), path_.size() + 1);
    g_armed = 1;
  } else {
    removeHandler();
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (created_) forgetFolderOf(path_);
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  close();
  if (created_ && !released_) {
    unlink(path_.c_str());
    forgetFolderOf(path_);
  }
  release();
}

int TemporaryFile::close() {
  if (fd_ < 0) return 0;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

void TemporaryFile::release() {
  if (!created_ || released_) return;
  released_ = true;
  removeHandler();
  g_armed = 0;
}

}  // namespace platform
