/*
 * Thin wrappers over POSIX file calls: status, open, looped reads and writes, rename, remove and
 * modes. Interrupted calls are retried on EINTR. Each call that can make, rename or remove a name
 * calls forgetFolderOf afterwards, so FolderNames's kept readings stay current. Failures come back
 * as -1, false or nullopt with errno set, or as the errno value itself for rename, remove, chdir
 * and chmod.
 */
#include "platform/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/FolderNames.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's umask, as any new file
constexpr mode_t kReadBits = 0444;
constexpr int kReadToExecuteShift = 2;  // r-- to --x within each of owner, group, other

// Sockets, FIFOs and devices leave kind at HostFileStatus's default. A negative size is reported
// as 0.
HostFileStatus statusOf(const struct stat& status) {
  HostFileStatus result;
  if (S_ISREG(status.st_mode)) {
    result.kind = HostFileKind::regular;
  } else if (S_ISDIR(status.st_mode)) {
    result.kind = HostFileKind::folder;
  } else if (S_ISLNK(status.st_mode)) {
    result.kind = HostFileKind::link;
  }
  result.size = status.st_size < 0 ? 0 : static_cast<std::uint64_t>(status.st_size);
  result.modified = static_cast<std::int64_t>(status.st_mtime);
  result.mode = static_cast<std::uint32_t>(status.st_mode);
  result.identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return result;
}

// O_CLOEXEC keeps descriptors out of started programs. O_NOCTTY stops an opened terminal from
// becoming the controlling one. The mode matters only with O_CREAT.
int openRetrying(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::optional<HostFileStatus> hostFileStatus(const std::string& path, bool followLinks) {
  struct stat status {};
  // With followLinks false, lstat reports a link as a link rather than as its target.
  if ((followLinks ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) return std::nullopt;
  return statusOf(status);
}

std::optional<HostFileStatus> hostFileStatus(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return statusOf(status);
}

int openHostFile(const std::string& path, HostOpen how) {
  switch (how) {
    case HostOpen::read:
      return openRetrying(path, O_RDONLY);
    case HostOpen::readRegular: {
      // O_NONBLOCK only keeps the open of a FIFO from waiting for a writer; it is cleared again.
      const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK);
      if (fd < 0) return -1;
      struct stat status {};
      // Folders, FIFOs and devices are closed and reported as EISDIR, so callers see one reason
      // for every non-regular file.
      if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        errno = EISDIR;
        return -1;
      }
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    case HostOpen::writeTruncate:
    case HostOpen::writeAppend: {
      const int fd = openRetrying(path, O_WRONLY | O_CREAT | (how == HostOpen::writeTruncate ? O_TRUNC : O_APPEND));
      // This runs even after a failed open; forgetFolderOf leaves errno as open set it.
      forgetFolderOf(path);  // the name may be new
      return fd;
    }
    case HostOpen::update:
      // O_NOFOLLOW makes a final symbolic link fail rather than be followed.
      return openRetrying(path, O_RDWR | O_NOFOLLOW);
  }
  errno = EINVAL;
  return -1;
}

int createUniqueHostFile(std::string& path, std::size_t suffixLength) {
  // mkostemps rewrites the six X characters before the last suffixLength characters in place. With
  // "/tmp/aXXXXXX.tmp" and 4, path then names the file actually made.
  const int fd = mkostemps(path.data(), static_cast<int>(suffixLength), O_CLOEXEC);
  forgetFolderOf(path);
  return fd;
}

long long readHost(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    // The return is the byte count, 0 at end of file, or -1 with errno.
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool writeAllHost(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t moved = write(fd, bytes.data(), bytes.size());
    if (moved < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin forever.
    if (moved <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(moved));
  }
  return true;
}

bool readAtHost(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // 0 from pread means the file ended before size bytes; EIO gives the caller a reason in errno.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeAtHost(int fd, std::uint64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t seekHost(int fd, std::int64_t offset, HostSeek from) {
  const int whence = from == HostSeek::start ? SEEK_SET : from == HostSeek::current ? SEEK_CUR : SEEK_END;
  return static_cast<std::int64_t>(lseek(fd, static_cast<off_t>(offset), whence));
}

bool truncateHost(int fd, std::uint64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool flushHost(int fd) { return fsync(fd) == 0; }

bool closeHost(int fd) { return close(fd) == 0; }

int renameHostFile(const std::string& from, const std::string& to) {
  const int result = rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  // Both folders are forgotten: one lost a name and the other gained one.
  forgetFolderOf(from);
  forgetFolderOf(to);
  return result;
}

int removeHostFile(const std::string& path) {
  const int result = unlink(path.c_str()) == 0 ? 0 : errno;
  forgetFolderOf(path);
  return result;
}

int changeHostFolder(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : errno; }

std::uint32_t newHostFileMode(bool executable) {
  // umask can only be read by setting it, so it is set back at once.
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = kNewFileMode & ~mask;
  // Each read bit gains its execute bit. With umask 022: 0666 becomes 0644, and executable gives
  // 0755. With umask 077: 0600 becomes 0700.
  if (executable) mode |= (mode & kReadBits) >> kReadToExecuteShift;
  return static_cast<std::uint32_t>(mode);
}

int setHostFileMode(const std::string& path, std::uint32_t mode) {
  return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int setHostFileMode(int fd, std::uint32_t mode) { return fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno; }

// Quota and file-size limits count as a full disk too.
bool isDiskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool localTimeOf(std::time_t moment, std::tm& local) { return localtime_r(&moment, &local) != nullptr; }

}  // namespace platform
