/*
 * Copies a file whole by writing it to a scratch file beside the target, flushing that to disk and
 * only then renaming it over the target, so the target holds either its old content or the
 * complete copy. Failures come back as the user's reason text, and an empty string means success.
 * Test hooks can cut a write short or fail the flush. The same chunked reading gives a file's CRC
 * and size digest.
 */
#include "platform/FileCopy.h"

#include <algorithm>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"
#include "platform/win32/FailureReason.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;
constexpr wchar_t kScratchSuffix[] = L".partial";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A regular file opened for reading; INVALID_HANDLE_VALUE otherwise (ERROR_INVALID_PARAMETER
// for a device or a pipe).
HANDLE openForReading(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // A device or a pipe is refused, and the code set here is what the caller passes to reasonOf.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// Writes all bytes; false with the error set when the disk took fewer.
bool writeAll(HANDLE file, const unsigned char* bytes, std::size_t size, std::uint64_t offset) {
  std::size_t allowed = size;
  // When set, the fault hook is told the offset and the size and returns how many bytes it allows.
  // Asked for 1048576 and allowing 100, it lets 100 bytes be written, and the call then fails with
  // ERROR_DISK_FULL.
  if (size > 0 && copyFaultHook()) allowed = std::min(size, copyFaultHook()(static_cast<std::int64_t>(offset), size));
  std::size_t done = 0;
  while (done < allowed) {
    DWORD moved = 0;
    if (!WriteFile(file, bytes + done, static_cast<DWORD>(allowed - done), &moved, nullptr)) return false;
    // A write that succeeds yet moves nothing would loop forever, so it counts as a fault.
    if (moved == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += moved;
  }
  if (allowed < size) SetLastError(ERROR_DISK_FULL);
  return allowed == size;
}

// The copy put on the disk.
bool flushCopy(HANDLE file) {
  if (copyFlushFaultHook() && !copyFlushFaultHook()()) {
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return FlushFileBuffers(file) != 0;
}

}  // namespace

std::string copyFileWhole(std::string_view from, std::string_view to, const std::function<void()>& beforeReplacing,
                          AtLink atLink) {
  const std::optional<std::string> source = toHostPath(from);
  if (!source) return "the file is not there";
  std::optional<std::string> target = toHostPath(to, true);
  // A name that ends in a separator names a folder, not a file.
  if (!target || target->empty() || target->back() == '\\' || target->back() == '/') return "the name cannot be used";
  // The link at the target is resolved so that the copy replaces the file it leads to; an empty
  // result means nothing is there.
  if (atLink == AtLink::replaceWhatItLeadsTo) {
    target = realHostPath(*target);
    if (target->empty()) return "the file is not there";
  }
  const std::optional<std::wstring> wideSource = win32::apiPath(*source);
  const std::optional<std::wstring> wideTarget = win32::apiPath(*target);
  if (!wideSource || !wideTarget) return "the name cannot be used";
  const std::wstring scratch = *wideTarget + kScratchSuffix;

  const HANDLE in = openForReading(*wideSource);
  if (in == INVALID_HANDLE_VALUE) return reasonOf(GetLastError());
  // The attributes (read-only, hidden) of the file replaced, else of the source.
  DWORD attributes = GetFileAttributesW(wideTarget->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    attributes = GetFileAttributesW(wideSource->c_str());
  }
  attributes &= FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

  // A scratch file left by a run that was stopped is ours to replace; whatever else sits there
  // (a link) is only removed, never opened.
  const DWORD left = GetFileAttributesW(scratch.c_str());
  if (left != INVALID_FILE_ATTRIBUTES && (left & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(scratch.c_str());
  }
  // CREATE_NEW with no sharing fails if anything still holds the scratch name, such as a folder,
  // rather than writing through it.
  const HANDLE out = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    CloseHandle(in);
    return reasonOf(error);
  }

  std::vector<unsigned char> buffer(kChunkSize);
  std::uint64_t copied = 0;
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) ||
        (got > 0 && !writeAll(out, buffer.data(), got, copied))) {
      ok = false;
      break;
    }
    if (got == 0) break;
    copied += got;
  }
  // The read's error is taken before CloseHandle can change the last error. Later steps record
  // their error only when nothing failed before, so the first failure is the one reported.
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(in);
  if (ok && !flushCopy(out)) {
    ok = false;
    error = GetLastError();
  }
  if (!CloseHandle(out) && ok) {
    ok = false;
    error = GetLastError();
  }
  // Read-only is left off the scratch file so that it can still be deleted if the rename fails; it
  // is put on the target afterward.
  if (ok && attributes != 0) SetFileAttributesW(scratch.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  // Runs only once the copy is complete and on disk, just before the rename, so the caller can let
  // go of the target.
  if (ok && beforeReplacing) beforeReplacing();
  if (ok && !MoveFileExW(scratch.c_str(), wideTarget->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (!ok) {
    DeleteFileW(scratch.c_str());
    return reasonOf(error);
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(wideTarget->c_str(), attributes);
  return {};
}

std::optional<FileDigest> digestOfFile(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return std::nullopt;
  const std::optional<std::wstring> wide = win32::apiPath(*host);
  if (!wide) return std::nullopt;
  const HANDLE file = openForReading(*wide);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<unsigned char> buffer(kChunkSize);
  FileDigest digest;
  for (;;) {
    DWORD got = 0;
    // A read that fails part way gives no digest, rather than one of the bytes read so far.
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      CloseHandle(file);
      return std::nullopt;
    }
    if (got == 0) break;
    digest.crc = crc32Of(buffer.data(), got, digest.crc);
    digest.size += got;
  }
  CloseHandle(file);
  return digest;
}

}  // namespace platform
