// Code page 1252's letter case, its 16-bit units and the lenient conversion for shown texts,
// shared by both systems. The conversions to and from UTF-8 (ansiToUtf8, utf8ToAnsi) are each
// system's own: platform/posix/ and platform/win32/.
#include "platform/Cp1252.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

// Decodes the one character of a short UTF-8 text (1252 characters all lie in the BMP).
char16_t decodeSingleUtf8(const std::string& utf8) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return static_cast<char16_t>(byte(0));
  if (utf8.size() == 2) return static_cast<char16_t>(((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu));
  return static_cast<char16_t>(((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu));
}

// The 16-bit unit of every 1252 byte, taken once from iconv so that the table and the UTF-8
// conversions cannot disagree.
struct WideTables {
  std::array<char16_t, 256> wide{};
  WideTables() {
    for (unsigned b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      std::optional<std::string> utf8 = ansiToUtf8(one);
      wide[b] = utf8 ? decodeSingleUtf8(*utf8) : static_cast<char16_t>(b);
    }
  }
};

const WideTables& wideTables() {
  static const WideTables tables;
  return tables;
}

unsigned char ansiToUpper(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 0x20);
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<unsigned char>(byte - 0x20);
  switch (byte) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return byte;
  }
}

}  // namespace

std::string ansiToUtf8Lenient(std::string_view ansi, std::string_view replacement) {
  if (std::optional<std::string> whole = ansiToUtf8(ansi)) return std::move(*whole);
  std::string shown;
  for (const char c : ansi) {
    const std::optional<std::string> one = ansiToUtf8(std::string_view(&c, 1));
    shown += one ? std::string_view(*one) : replacement;
  }
  return shown;
}

char16_t ansiToWide(unsigned char byte) { return wideTables().wide[byte]; }

std::optional<unsigned char> wideToAnsi(char16_t unit) {
  const auto& wide = wideTables().wide;
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
  for (unsigned b = 0x80; b < 0xA0; ++b)
    if (wide[b] == unit) return static_cast<unsigned char>(b);
  return std::nullopt;
}

unsigned char ansiToLower(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 0x20);
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 0x20);
  switch (byte) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return byte;
  }
}

std::string ansiToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(ansiToLower(static_cast<unsigned char>(c)));
  return lower;
}

bool ansiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ansiToUpper(static_cast<unsigned char>(a[i])) != ansiToUpper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int ansiCompareIgnoreCase(std::string_view a, std::string_view b) {
  // Asked for every pair a folder listing's sort compares: a table, and equal bytes passed by.
  static const std::array<unsigned char, 256> upper = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = ansiToUpper(static_cast<unsigned char>(byte));
    return table;
  }();
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    const int x = upper[static_cast<unsigned char>(a[i])];
    const int y = upper[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::u16string ansiToWideText(std::string_view ansi) {
  std::u16string wide;
  wide.reserve(ansi.size());
  for (const char c : ansi) wide.push_back(ansiToWide(static_cast<unsigned char>(c)));
  return wide;
}

std::optional<std::string> wideToAnsiText(std::u16string_view wide) {
  std::string ansi;
  ansi.reserve(wide.size());
  for (const char16_t unit : wide) {
    const std::optional<unsigned char> byte = wideToAnsi(unit);
    if (!byte) return std::nullopt;
    ansi.push_back(static_cast<char>(*byte));
  }
  return ansi;
}

}  // namespace platform
