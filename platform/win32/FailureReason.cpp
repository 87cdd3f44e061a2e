/*
 * Turns a system error code into the short reason the user is told. Disk-full, access, read-only,
 * missing-folder and disk-fault codes get fixed phrases, each shared by related codes; any other
 * code gets the system's own message, or "error N" when there is none.
 */
#include "platform/win32/FailureReason.h"

#include <string_view>

#include "platform/win32/WideText.h"

namespace platform {

std::string reasonOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "access is denied";
    case ERROR_WRITE_PROTECT:
      return "the disk is read-only";
    case ERROR_PATH_NOT_FOUND:
      return "the folder that is to hold it is not there";
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return "the disk failed";
    default: {
      wchar_t* text = nullptr;
      const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
      std::string reason = length > 0 ? win32::utf8Of(std::wstring_view(text, length)).value_or("") : "";
      if (text != nullptr) LocalFree(text);
      // Trailing line breaks, periods and blanks are cut so the message reads inside a sentence; a
      // message that is nothing else, or one that could not be turned into UTF-8, falls back to
      // the number.
      while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
      }
      return reason.empty() ? "error " + std::to_string(error) : reason;
    }
  }
}

}  // namespace platform
