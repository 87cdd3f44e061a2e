#include "platform/TextFile.h"

#include <io.h>

#include <optional>
#include <string>

#include "platform/FileRules.h"
#include "platform/WinPath.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

// Opens for writing without following a symbolic link in the file's place (it is opened
// itself, and then refused) and without waiting on a pipe. nullopt-like INVALID_HANDLE_VALUE
// when it cannot be opened or is not a file of ours to write: a regular file (emptied when
// `empty`) or a character device such as a printer or the null device.
HANDLE openForText(std::string_view windowsPath, DWORD disposition, bool empty) {
  const std::optional<std::string> host = toHostPath(windowsPath, true);
  if (!host) return INVALID_HANDLE_VALUE;
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  const DWORD type = GetFileType(handle);
  bool writable = type == FILE_TYPE_CHAR;
  if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info;
    writable = GetFileInformationByHandle(handle, &info) &&
               (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    // Emptied only once it is known to be a file of ours to write.
    if (writable && empty) writable = SetEndOfFile(handle) != 0;
  }
  if (!writable) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) _close(fd_);
}

std::unique_ptr<TextFileWriter> TextFileWriter::create(std::string_view windowsPath) {
  const HANDLE handle = openForText(windowsPath, OPEN_ALWAYS, true);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = win32::descriptorOf(handle);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextFileWriter>(new TextFileWriter(fd));
}

std::unique_ptr<TextFileWriter> TextFileWriter::createNew(std::string_view windowsPath) {
  const HANDLE handle = openForText(windowsPath, CREATE_NEW, false);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = win32::descriptorOf(handle);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextFileWriter>(new TextFileWriter(fd));
}

bool TextFileWriter::write(std::string_view text) {
  if (fd_ < 0 || !ok_) return false;
  std::string converted;
  std::string_view bytes = text;
  if (!asIs_) bytes = converted = withCrLf(text);
  const std::size_t size = bytes.size();
  bytes = bytes.substr(0, reaching(size));
  const HANDLE handle = win32::handleOf(fd_);
  std::size_t done = 0;
  while (ok_ && done < bytes.size()) {
    DWORD moved = 0;
    ok_ = WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &moved, nullptr) && moved > 0;
    done += moved;
  }
  written_ += done;
  ok_ = ok_ && done == size;  // fewer bytes: the disk is full
  return ok_;
}

bool TextFileWriter::close() {
  if (fd_ < 0) return ok_;
  // A full disk may only show when the data goes to it, so ask for that before closing (a
  // device such as the null device cannot be flushed; nothing is lost).
  const HANDLE handle = win32::handleOf(fd_);
  if (GetFileType(handle) == FILE_TYPE_DISK && !FlushFileBuffers(handle)) ok_ = false;
  if (_close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

}  // namespace platform
