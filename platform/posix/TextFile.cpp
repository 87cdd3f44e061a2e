#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/FileRules.h"
#include "platform/WinPath.h"
#include "platform/posix/FolderNames.h"

namespace platform {
namespace {

constexpr int kNewFileMode = 0666;  // less the process's umask, as any new file

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t moved = write(fd, bytes.data() + done, bytes.size() - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    done += static_cast<std::size_t>(moved);
  }
  return true;
}

// Opens for writing without following a symbolic link in the last place and without waiting
// for a FIFO's reader.
int openWithoutWaiting(const std::string& hostPath, int createFlags) {
  int fd = -1;
  do {
    fd = open(hostPath.c_str(), O_WRONLY | createFlags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool blockingAgain(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<TextFileWriter> TextFileWriter::create(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host) return nullptr;
  const int fd = openWithoutWaiting(*host, O_CREAT);
  forgetFolderOf(*host);
  if (fd < 0) return nullptr;
  struct stat status {};
  const bool writable = fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode));
  // Emptied only once it is known to be a file of ours to write.
  if (!writable || (S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) || !blockingAgain(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TextFileWriter>(new TextFileWriter(fd));
}

std::unique_ptr<TextFileWriter> TextFileWriter::createNew(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host) return nullptr;
  const int fd = openWithoutWaiting(*host, O_CREAT | O_EXCL);
  forgetFolderOf(*host);
  if (fd < 0) return nullptr;
  if (!blockingAgain(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TextFileWriter>(new TextFileWriter(fd));
}

bool TextFileWriter::write(std::string_view text) {
  if (fd_ < 0 || !ok_) return false;
  std::string converted;
  std::string_view bytes = text;
  if (!asIs_) bytes = converted = withCrLf(text);
  const std::size_t size = bytes.size();
  bytes = bytes.substr(0, reaching(size));
  ok_ = writeAll(fd_, bytes) && bytes.size() == size;  // fewer bytes: the disk is full
  written_ += bytes.size();
  return ok_;
}

bool TextFileWriter::close() {
  if (fd_ < 0) return ok_;
  // A full disk may only show when the data goes to it, so ask for that before closing
  // (a device such as /dev/null cannot be synchronised and says EINVAL; nothing is lost).
  if (fdatasync(fd_) != 0 && errno != EINVAL) ok_ = false;
  if (::close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

}  // namespace platform
