#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "platform/FileRules.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/OpenWriters.h"
#include "platform/WinPath.h"

namespace platform {
namespace {

// Opens a regular file and nothing else: a folder, a device or a FIFO is not a file here.
// O_NONBLOCK only keeps the open of a FIFO from waiting for a writer; it is cleared again.
int openRegularFile(const std::string& hostPath, int accessMode) {
  int fd = -1;
  do {
    fd = open(hostPath.c_str(), accessMode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// An open file description lock, so it conflicts with every other open of the file, in this
// process too (a classic POSIX lock would not). A file system that cannot lock at all is not
// a refusal: the /proc test below still keeps other writers out.
bool lockForWriting(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

}  // namespace

File::~File() { close(fd_); }

std::unique_ptr<File> File::openExisting(std::string_view windowsPath, bool forWriting) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return nullptr;
  const int fd = openRegularFile(*host, forWriting ? O_RDWR : O_RDONLY);
  if (fd < 0) return nullptr;
  std::unique_ptr<File> file(new File(fd, forWriting));
  if (!forWriting) return file;

  if (!lockForWriting(fd)) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0) return nullptr;
  if (anotherProcessWrites(static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino))) return nullptr;
  return file;
}

std::size_t File::readAt(std::int64_t offset, void* buffer, std::size_t size) {
  if (offset < 0) return 0;
  size = clampToOffsetRange(offset, size);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t moved = pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;  // end of file or a failure
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

std::size_t File::writeAt(std::int64_t offset, const void* bytes, std::size_t size) {
  if (offset < 0 || !writable_) return 0;
  size = writableSize(offset, size);
  const auto* data = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t moved = pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

bool File::flush() { return fsync(fd_) == 0; }

std::optional<std::uint64_t> File::size() const {
  struct stat status {};
  if (fstat(fd_, &status) != 0 || status.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool fileExists(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return false;
  const int fd = openRegularFile(*host, O_RDONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

namespace {

// The rename survives a crash once its folder is on the disk. A file system that cannot flush a
// folder (EINVAL) keeps renames in order by itself.
void flushFolderOf(const std::string& host) {
  const std::string::size_type slash = host.rfind('/');
  const std::string folder = slash == 0 ? "/" : host.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The host paths of a rename of a regular file; nullopt when `from` is not one.
std::optional<std::pair<std::string, std::string>> renamePaths(std::string_view from, std::string_view to) {
  const std::optional<std::string> source = toHostPath(from);
  const std::optional<std::string> target = toHostPath(to, true);
  struct stat status {};
  if (!source || !target || lstat(source->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return std::pair{*source, *target};
}

}  // namespace

bool renameFile(std::string_view from, std::string_view to) {
  const auto paths = renamePaths(from, to);
  if (!paths) return false;
  const bool renamed = rename(paths->first.c_str(), paths->second.c_str()) == 0;
  forgetFolderOf(paths->first);
  forgetFolderOf(paths->second);
  if (!renamed) return false;
  flushFolderOf(paths->second);
  return true;
}

bool renameFileToFreeName(std::string_view from, std::string_view to) {
  const auto paths = renamePaths(from, to);
  if (!paths) return false;
  // The name is taken in one step with the test that it is free. A file system that cannot do
  // that (EINVAL, as FAT and some network file systems answer) is asked whether the name is
  // free just before the rename.
  int result = renameat2(AT_FDCWD, paths->first.c_str(), AT_FDCWD, paths->second.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    struct stat there {};
    result = lstat(paths->second.c_str(), &there) == 0 || errno != ENOENT ? -1
                                                                           : rename(paths->first.c_str(), paths->second.c_str());
  }
  forgetFolderOf(paths->first);
  forgetFolderOf(paths->second);
  if (result != 0) return false;
  flushFolderOf(paths->second);
  return true;
}

bool deleteFile(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return false;
  struct stat status {};
  // Deleting a file never takes a folder with it.
  if (lstat(host->c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  const bool deleted = unlink(host->c_str()) == 0;
  forgetFolderOf(*host);
  return deleted;
}

}  // namespace platform
