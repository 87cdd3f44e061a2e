#include "platform/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/posix/FailureReason.h"
#include "platform/posix/FolderNames.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;
constexpr char kScratchSuffix[] = ".partial";
constexpr mode_t kPermissionBits = 07777;

int openForReading(const std::string& host) {
  int fd = -1;
  do {
    fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Reads up to size bytes; -1 on a failure (errno set).
ssize_t readSome(int fd, unsigned char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Writes all bytes; false with errno set when the disk took fewer.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size, std::uint64_t offset) {
  std::size_t allowed = size;
  if (size > 0 && copyFaultHook()) allowed = std::min(size, copyFaultHook()(static_cast<std::int64_t>(offset), size));
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t moved = write(fd, bytes + done, allowed - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    done += static_cast<std::size_t>(moved);
  }
  if (allowed < size) errno = ENOSPC;
  return allowed == size;
}

// The copy put on the disk.
bool flushCopy(int fd) {
  if (copyFlushFaultHook() && !copyFlushFaultHook()()) {
    errno = EIO;
    return false;
  }
  return fsync(fd) == 0;
}

// The folder holding a host path, flushed so that a rename in it survives a crash. A file
// system that cannot flush a folder (EINVAL) keeps renames in order by itself.
bool flushFolderOf(const std::string& host) {
  const std::string::size_type slash = host.rfind('/');
  const std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  close(fd);
  errno = error;
  return flushed;
}

}  // namespace

std::string copyFileWhole(std::string_view from, std::string_view to, const std::function<void()>& beforeReplacing,
                          AtLink atLink) {
  const std::optional<std::string> source = toHostPath(from);
  if (!source) return "the file is not there";
  std::optional<std::string> target = toHostPath(to, true);
  if (!target || target->empty() || target->back() == '/') return "the name cannot be used";
  if (atLink == AtLink::replaceWhatItLeadsTo) {
    target = realHostPath(*target);
    if (target->empty()) return "the file is not there";
  }
  const std::string scratch = *target + kScratchSuffix;
  // The scratch file and the copy come and go in the target's folder, whatever the outcome.
  struct FolderChanged {
    const std::string& path;
    ~FolderChanged() { forgetFolderOf(path); }
  } folderChanged{*target};

  const int in = openForReading(*source);
  if (in < 0) return reasonOf(errno);
  // The permissions of the file replaced, else of the source; never of what a symbolic link
  // at the target points to.
  struct stat status {};
  if ((lstat(target->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) && fstat(in, &status) != 0) {
    const int error = errno;
    close(in);
    return reasonOf(error);
  }
  const mode_t mode = status.st_mode & kPermissionBits;

  // A scratch file left by a run that was stopped is ours to replace; whatever else sits
  // there (a symbolic link, a FIFO) is only removed, never opened.
  struct stat left {};
  if (lstat(scratch.c_str(), &left) == 0 && !S_ISDIR(left.st_mode)) unlink(scratch.c_str());
  int out = -1;
  do {
    out = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
  } while (out < 0 && errno == EINTR);
  if (out < 0) {
    const int error = errno;
    close(in);
    return reasonOf(error);
  }

  std::vector<unsigned char> buffer(kChunkSize);
  std::uint64_t copied = 0;
  bool ok = true;
  for (;;) {
    const ssize_t got = readSome(in, buffer.data(), buffer.size());
    if (got < 0 || (got > 0 && !writeAll(out, buffer.data(), static_cast<std::size_t>(got), copied))) {
      ok = false;
      break;
    }
    if (got == 0) break;
    copied += static_cast<std::uint64_t>(got);
  }
  int error = errno;
  close(in);
  if (ok && (fchmod(out, mode) != 0 || !flushCopy(out))) {
    ok = false;
    error = errno;
  }
  if (close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && beforeReplacing) beforeReplacing();
  if (ok && rename(scratch.c_str(), target->c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(scratch.c_str());
    return reasonOf(error);
  }
  if (!flushFolderOf(*target)) return reasonOf(errno);
  return {};
}

std::optional<FileDigest> digestOfFile(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return std::nullopt;
  const int fd = openForReading(*host);
  if (fd < 0) return std::nullopt;
  std::vector<unsigned char> buffer(kChunkSize);
  FileDigest digest;
  for (;;) {
    const ssize_t got = readSome(fd, buffer.data(), buffer.size());
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    digest.crc = crc32Of(buffer.data(), static_cast<std::size_t>(got), digest.crc);
    digest.size += static_cast<std::uint64_t>(got);
  }
  close(fd);
  return digest;
}

}  // namespace platform
