// Files by Windows path on Windows. The sharing rule is the system's own share mode: a File
// opened for writing lets others read only, so a second writer is refused, and it is refused
// itself while another has the file open for writing. It lets the file be renamed or deleted
// (FILE_SHARE_DELETE), as on Linux; but a rename over it is refused while it is open, so the
// undo, which holds the database until the backup's copy is complete, lets go of it just
// before that copy takes its place (copyFileWhole's beforeReplacing).
#include "platform/File.h"

#include <io.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/FileRules.h"
#include "platform/WinPath.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareWithReaders = FILE_SHARE_READ | FILE_SHARE_DELETE;
// ReadFile and WriteFile move at most this much at once.
constexpr std::size_t kLargestTransfer = 1u << 30;

// Opens a regular file and nothing else: a folder, a device or a pipe is not a file here.
HANDLE openRegularFile(std::string_view windowsPath, bool forWriting) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return INVALID_HANDLE_VALUE;
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ | (forWriting ? GENERIC_WRITE : 0),
                                    forWriting ? kShareWithReaders : kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

OVERLAPPED at(std::int64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return place;
}

}  // namespace

File::~File() { _close(fd_); }

std::unique_ptr<File> File::openExisting(std::string_view windowsPath, bool forWriting) {
  const HANDLE handle = openRegularFile(windowsPath, forWriting);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = win32::descriptorOf(handle);
  if (fd < 0) return nullptr;
  return std::unique_ptr<File>(new File(fd, forWriting));
}

std::size_t File::readAt(std::int64_t offset, void* buffer, std::size_t size) {
  if (offset < 0) return 0;
  size = clampToOffsetRange(offset, size);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const DWORD piece = static_cast<DWORD>(std::min(size - done, kLargestTransfer));
    OVERLAPPED place = at(offset + static_cast<std::int64_t>(done));
    DWORD moved = 0;
    if (!ReadFile(win32::handleOf(fd_), bytes + done, piece, &moved, &place) || moved == 0) break;
    done += moved;
  }
  return done;
}

std::size_t File::writeAt(std::int64_t offset, const void* bytes, std::size_t size) {
  if (offset < 0 || !writable_) return 0;
  size = writableSize(offset, size);
  const auto* data = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const DWORD piece = static_cast<DWORD>(std::min(size - done, kLargestTransfer));
    OVERLAPPED place = at(offset + static_cast<std::int64_t>(done));
    DWORD moved = 0;
    if (!WriteFile(win32::handleOf(fd_), data + done, piece, &moved, &place) || moved == 0) break;
    done += moved;
  }
  return done;
}

bool File::flush() { return FlushFileBuffers(win32::handleOf(fd_)) != 0; }

std::optional<std::uint64_t> File::size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(win32::handleOf(fd_), &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool fileExists(std::string_view windowsPath) {
  const HANDLE handle = openRegularFile(windowsPath, false);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

namespace {

// MoveFileExW's two paths for a rename of a regular file (never a folder or a reparse point);
// nullopt when `from` is not one.
std::optional<std::pair<std::wstring, std::wstring>> renamePaths(std::string_view from, std::string_view to) {
  const std::optional<std::string> source = toHostPath(from);
  const std::optional<std::string> target = toHostPath(to, true);
  if (!source || !target) return std::nullopt;
  const std::optional<std::wstring> wideSource = win32::apiPath(*source);
  const std::optional<std::wstring> wideTarget = win32::apiPath(*target);
  if (!wideSource || !wideTarget) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(wideSource->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return std::nullopt;
  }
  return std::pair{*wideSource, *wideTarget};
}

}  // namespace

bool renameFile(std::string_view from, std::string_view to) {
  const auto paths = renamePaths(from, to);
  // MoveFileExW replaces a symbolic link at the target itself, never the file it leads to.
  return paths && MoveFileExW(paths->first.c_str(), paths->second.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool renameFileToFreeName(std::string_view from, std::string_view to) {
  const auto paths = renamePaths(from, to);
  // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that anything holds.
  return paths && MoveFileExW(paths->first.c_str(), paths->second.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool deleteFile(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return false;
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return false;
  // Deleting a file never takes a folder with it (DeleteFileW removes a link itself).
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return DeleteFileW(wide->c_str()) != 0;
}

}  // namespace platform
