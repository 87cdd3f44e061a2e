// Code page 1252 to and from UTF-8 through the system's own tables. Windows maps the five
// bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the control characters of the
// same value; they are refused here, as on Linux.
#include "platform/Cp1252.h"
#include "platform/win32/WideText.h"

namespace platform {
namespace {

constexpr UINT kAnsiCodePage = 1252;

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool isUndefined(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

bool holdsUndefined(std::string_view ansi) {
  for (char c : ansi)
    if (isUndefined(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace

std::optional<std::string> ansiToUtf8(std::string_view ansi) {
  if (isAscii(ansi)) return std::string(ansi);
  if (holdsUndefined(ansi)) return std::nullopt;
  const int size = static_cast<int>(ansi.size());
  std::wstring wide(ansi.size(), L'\0');
  if (MultiByteToWideChar(kAnsiCodePage, 0, ansi.data(), size, wide.data(), size) != size) return std::nullopt;
  return win32::utf8Of(wide);
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const std::optional<std::wstring> wide = win32::wideOf(utf8);
  if (!wide) return std::nullopt;
  const int size = static_cast<int>(wide->size());
  std::string ansi(wide->size(), '\0');
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, wide->data(), size, ansi.data(), size, nullptr, &usedDefault);
  if (length != size || usedDefault || holdsUndefined(ansi)) return std::nullopt;
  return ansi;
}

}  // namespace platform
