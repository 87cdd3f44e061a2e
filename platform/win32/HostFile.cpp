// Files by host path for the outside programs on Windows: CreateFileW handles under C runtime
// descriptors, never inherited.
#include "platform/HostFile.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/win32/WideText.h"

namespace platform {
namespace {

using win32::apiPath;
using win32::handleOf;

// Every opener may read, write and delete alongside these handles, so another program can remove
// or rename a file that is still open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Unix-style values reported in HostFileStatus::mode, as Windows keeps no such bits; a link and a
// folder each have one fixed value, and a file's value depends only on its read-only attribute.
constexpr std::uint32_t kFolderMode = 0040755;
constexpr std::uint32_t kFileMode = 0100644;
constexpr std::uint32_t kReadOnlyFileMode = 0100444;
constexpr std::uint32_t kLinkMode = 0120777;
// Caps each ReadFile or WriteFile call at 1073741824 bytes, which fits in the DWORD count the
// calls take; larger requests are split by the loops below or come back short from readHost.
constexpr std::size_t kLargestTransfer = 1u << 30;
// Number of random names createUniqueHostFile tries before giving up with EEXIST.
constexpr int kUniqueTries = 100;
// 62 characters, so each of the six positions in a unique name has 62 choices.
constexpr std::string_view kUniqueLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Builds a status from handle information; `link` wins over the folder attribute, and a folder
// always reports size 0.
HostFileStatus statusOf(const BY_HANDLE_FILE_INFORMATION& info, bool link) {
  HostFileStatus status;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.kind = link ? HostFileKind::link : folder ? HostFileKind::folder : HostFileKind::regular;
  // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
  status.size = folder ? 0 : (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  status.modified = win32::unixSeconds(info.ftLastWriteTime);
  status.mode = link ? kLinkMode : folder ? kFolderMode : (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? kReadOnlyFileMode : kFileMode;
  // Volume serial plus the 64-bit file index, so two paths to the same file on one volume give
  // equal identities.
  status.identity = {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return status;
}

// Opens a handle by host path; on failure errno is set, to ENOENT when the path is not valid
// UTF-8, otherwise from GetLastError.
HANDLE openHandle(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
  const std::optional<std::wstring> wide = apiPath(path);
  if (!wide) {
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = CreateFileW(wide->c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) win32::failed();
  return handle;
}

// Turns a handle into a C runtime descriptor that owns it; an invalid handle passes through as -1
// with the errno openHandle set.
int descriptor(HANDLE handle, bool appending = false) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = win32::descriptorOf(handle, appending);
  // descriptorOf has already closed the handle here, so no handle is left open.
  if (fd < 0) errno = EMFILE;
  return fd;
}

// Splits a 64-bit offset into the OVERLAPPED halves: 0x100000010 gives Offset 0x10 and OffsetHigh
// 1.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

}  // namespace

std::optional<HostFileStatus> hostFileStatus(const std::string& path, bool followLinks) {
  // Backup semantics let a folder be opened; without followLinks the link itself is opened rather
  // than its target.
  const HANDLE handle = openHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  // failed() sets errno and yields false, so `known` is false exactly when the information could
  // not be read.
  const bool known = GetFileInformationByHandle(handle, &info) != 0 || win32::failed();
  CloseHandle(handle);
  if (!known) return std::nullopt;
  // A reparse point counts as a link only when links were not followed; otherwise the status is
  // the target's.
  return statusOf(info, !followLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

std::optional<HostFileStatus> hostFileStatus(int fd) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handleOf(fd), &info)) {
    win32::failed();
    return std::nullopt;
  }
  HostFileStatus status = statusOf(info, false);
  // Pipes, consoles and character devices report as other, whatever the handle information said.
  if (GetFileType(handleOf(fd)) != FILE_TYPE_DISK) status.kind = HostFileKind::other;
  return status;
}

int openHostFile(const std::string& path, HostOpen how) {
  switch (how) {
    case HostOpen::read:
      return descriptor(openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    case HostOpen::readRegular: {
      const int fd = descriptor(openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
      // Anything that is not a disk file, such as a pipe or device, is closed again and refused
      // with EISDIR.
      if (fd >= 0 && GetFileType(handleOf(fd)) != FILE_TYPE_DISK) {
        _close(fd);
        errno = EISDIR;
        return -1;
      }
      return fd;
    }
    case HostOpen::writeTruncate:
      // CREATE_ALWAYS makes the file or empties an existing one.
      return descriptor(openHandle(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    case HostOpen::writeAppend:
      // Append-only access makes every write land at the end; SYNCHRONIZE goes with it for
      // synchronous writes, and the descriptor is opened in append mode too.
      return descriptor(openHandle(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL), true);
    case HostOpen::update: {
      // Opens a link itself rather than following it, so the check below can refuse it.
      const HANDLE handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
      if (handle == INVALID_HANDLE_VALUE) return -1;
      BY_HANDLE_FILE_INFORMATION info;
      // A link in the path's place, or information that cannot be read, is refused with ELOOP and
      // the handle closed.
      if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(handle);
        errno = ELOOP;
        return -1;
      }
      return descriptor(handle);
    }
  }
  // Reached only by a HostOpen value outside the cases above.
  errno = EINVAL;
  return -1;
}

// Overwrites, in place, the six characters just before the last suffixLength characters, and
// leaves `path` holding the name finally tried; "tmpXXXXXX.txt" with suffix 4 gives start 3, so
// positions 3 to 8 change.
int createUniqueHostFile(std::string& path, std::size_t suffixLength) {
  constexpr std::size_t kStem = 6;
  if (path.size() < kStem + suffixLength) {
    errno = EINVAL;
    return -1;
  }
  const std::size_t start = path.size() - suffixLength - kStem;
  std::random_device seed;
  // Mixes the process id and tick count into the seed so that programs started together pick
  // different names.
  std::mt19937 random(seed() ^ GetCurrentProcessId() ^ GetTickCount());
  std::uniform_int_distribution<std::size_t> letter(0, kUniqueLetters.size() - 1);
  for (int i = 0; i < kUniqueTries; ++i) {
    for (std::size_t k = 0; k < kStem; ++k) path[start + k] = kUniqueLetters[letter(random)];
    const HANDLE handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (handle != INVALID_HANDLE_VALUE) return descriptor(handle);
    // CREATE_NEW fails with EEXIST on a name already taken and the loop tries another; any other
    // failure ends at once.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Returns the bytes read, 0 at the end, or -1 with errno set.
long long readHost(int fd, void* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(handleOf(fd), buffer, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got, nullptr)) {
    // The other end of a pipe closed: its end, not a failure.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    win32::failed();
    return -1;
  }
  return got;
}

bool writeAllHost(int fd, std::string_view bytes) {
  const HANDLE handle = handleOf(fd);
  while (!bytes.empty()) {
    DWORD moved = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer)), &moved, nullptr)) {
      return win32::failed();
    }
    // A write that moves nothing ends the loop with EIO rather than spinning forever.
    if (moved == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(moved);
  }
  return true;
}

// Reads at an absolute offset through OVERLAPPED, repeating until `size` bytes arrive; a read that
// yields nothing, as at the end of the file, fails with EIO, so a short file is never reported as
// read.
bool readAtHost(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED place = at(offset + done);
    DWORD got = 0;
    if (!ReadFile(handleOf(fd), bytes + done, static_cast<DWORD>(std::min(size - done, kLargestTransfer)), &got, &place)) {
      return win32::failed();
    }
    if (got == 0) {
      errno = EIO;
      return false;
    }
    done += got;
  }
  return true;
}

// Writes at an absolute offset, repeating until every byte is written.
bool writeAtHost(int fd, std::uint64_t offset, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED place = at(offset + done);
    DWORD moved = 0;
    if (!WriteFile(handleOf(fd), bytes + done, static_cast<DWORD>(std::min(size - done, kLargestTransfer)), &moved, &place)) {
      return win32::failed();
    }
    if (moved == 0) {
      errno = EIO;
      return false;
    }
    done += moved;
  }
  return true;
}

std::int64_t seekHost(int fd, std::int64_t offset, HostSeek from) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  // Any HostSeek other than start or current counts from the end.
  const DWORD method = from == HostSeek::start ? FILE_BEGIN : from == HostSeek::current ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(handleOf(fd), distance, &position, method)) {
    win32::failed();
    return -1;
  }
  // The new position, counted from the start of the file.
  return position.QuadPart;
}

// Sets the end of the file to `size`, shortening or lengthening it.
bool truncateHost(int fd, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &end, sizeof end) != 0 || win32::failed();
}

bool flushHost(int fd) { return FlushFileBuffers(handleOf(fd)) != 0 || win32::failed(); }

// Closing the descriptor also closes the handle it owns.
bool closeHost(int fd) { return _close(fd) == 0; }

// Returns an errno value rather than setting errno; an existing target is replaced.
int renameHostFile(const std::string& from, const std::string& to) {
  const std::optional<std::wstring> a = apiPath(from);
  const std::optional<std::wstring> b = apiPath(to);
  if (!a || !b) return ENOENT;
  if (MoveFileExW(a->c_str(), b->c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  return win32::errnoOf(GetLastError());
}

int removeHostFile(const std::string& path) {
  const std::optional<std::wstring> wide = apiPath(path);
  if (!wide) return ENOENT;
  return DeleteFileW(wide->c_str()) ? 0 : win32::errnoOf(GetLastError());
}

int changeHostFolder(const std::string& path) {
  const std::optional<std::wstring> wide = win32::wideOf(path);
  if (!wide) return ENOENT;
  return SetCurrentDirectoryW(wide->c_str()) ? 0 : win32::errnoOf(GetLastError());
}

std::uint32_t newHostFileMode(bool executable) { return executable ? 0755 : 0644; }

int setHostFileMode(const std::string& path, std::uint32_t mode) {
  (void)path;
  (void)mode;
  return 0;
}

int setHostFileMode(int fd, std::uint32_t mode) {
  (void)fd;
  (void)mode;
  return 0;
}

// Both count as no room left: ENOSPC for a full disk and EFBIG for a file too large.
bool isDiskFullError(int error) { return error == ENOSPC || error == EFBIG; }

// localtime_s returns 0 on success.
bool localTimeOf(std::time_t moment, std::tm& local) { return localtime_s(&local, &moment) == 0; }

}  // namespace platform
