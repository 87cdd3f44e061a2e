#pragma once
// Files by host path (toHostPath's form, see HostPath.h) for the outside programs (corvane-cmd,
// zip.exe), which work on the files a batch names, as descriptors: POSIX ones on Linux, the C
// runtime's on Windows (each over a handle that CreateFileW opened, never inherited by the
// programs a batch starts). Every call goes on after an interruption. A failure leaves errno
// set; on Windows the system's error is told as the nearest errno value (ENOENT, EACCES,
// EEXIST, ENOSPC, EXDEV, EISDIR, EINVAL, EIO).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Folder.h"  // FolderIdentity

namespace platform {

enum class HostFileKind { regular, folder, link, other };

struct HostFileStatus {
  HostFileKind kind = HostFileKind::other;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // seconds since 1970-01-01 UTC
  // POSIX type and permission bits, as a zip archive records them (on Windows made from the
  // file's attributes: 0644 or 0444, 0755 for a folder).
  std::uint32_t mode = 0;
  FolderIdentity identity;  // device and inode (on Windows volume and file index)
};

// What stands at the path: with followLinks what a link leads to, else the link itself.
// nullopt (errno) when nothing is there or it cannot be looked at.
std::optional<HostFileStatus> hostFileStatus(const std::string& path, bool followLinks = true);
std::optional<HostFileStatus> hostFileStatus(int fd);

enum class HostOpen {
  read,          // anything readable, for reading
  readRegular,   // a regular file only, for reading; never waits for a FIFO's writer (EISDIR else)
  writeTruncate,  // for writing, created or emptied
  writeAppend,   // for writing at the end, created when absent
  update,        // an existing regular file for reading and writing, never through a link
};

// -1 (errno) when it cannot be opened.
int openHostFile(const std::string& path, HostOpen how);

// Creates a new file that nobody has, for reading and writing: `path` ends in "XXXXXX" followed
// by suffixLength more characters, and the X's become the name's own (as mkostemps). -1
// (errno) when no file could be created; `path` holds the name made otherwise.
int createUniqueHostFile(std::string& path, std::size_t suffixLength);

// Transfers at the current position: the bytes moved (0 at the end of the file), -1 (errno) on
// a failure. writeAllHost moves all bytes or fails.
long long readHost(int fd, void* buffer, std::size_t size);
bool writeAllHost(int fd, std::string_view bytes);
// Positioned transfers of exactly `size` bytes; false (errno, or EIO at an early end) otherwise.
bool readAtHost(int fd, std::uint64_t offset, void* buffer, std::size_t size);
bool writeAtHost(int fd, std::uint64_t offset, const void* bytes, std::size_t size);

enum class HostSeek { start, current, end };
// The new position, or -1 (errno).
std::int64_t seekHost(int fd, std::int64_t offset, HostSeek from);
bool truncateHost(int fd, std::uint64_t size);
// The written bytes put on the disk.
bool flushHost(int fd);
bool closeHost(int fd);

// Renames a file or folder, replacing a file at the target. 0 or the errno (EXDEV: another
// volume, where a rename cannot go).
int renameHostFile(const std::string& from, const std::string& to);
// Deletes a file (a link itself, never a folder); 0 or the errno.
int removeHostFile(const std::string& path);
// The process's current folder becomes the host folder; 0 or the errno.
int changeHostFolder(const std::string& path);

// The permission bits a new file gets (the process's umask applied); executable adds the
// execute bits where the read bits are. On Windows nominal (0644, 0755): files have none.
std::uint32_t newHostFileMode(bool executable);
// Sets a file's permission bits (on Windows nothing to set); 0 or the errno.
int setHostFileMode(const std::string& path, std::uint32_t mode);
int setHostFileMode(int fd, std::uint32_t mode);

// Whether the errno value says the disk is full: no room left, the user's quota used up, or
// the process's file size limit reached.
bool isDiskFullError(int error);

// The local time of a moment (the system's time zone); false when it cannot be told.
bool localTimeOf(std::time_t moment, std::tm& local);

}  // namespace platform
