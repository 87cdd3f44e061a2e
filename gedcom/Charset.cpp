/*
 * Converts GEDCOM payload bytes between the character set a header names and UTF-8, in both
 * directions. charsetNamed turns a CHAR header value into a Charset. decodePayload sends bytes to
 * a decoder for that set; decoders always return text and clear `lossless` on damaged or undefined
 * input. encodePayload goes the other way and returns nullopt when some character has no form in
 * the target set. unitWidth gives the bytes per code unit, which callers need when stepping
 * through UTF-16.
 */
#include "gedcom/Charset.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "gedcom/Ansel.h"
#include "gedcom/Tables.h"
#include "gedcom/Unicode.h"
#include "platform/Cp1252.h"

namespace gedcom {

int unitWidth(Charset charset) { return charset == Charset::kUtf16Le || charset == Charset::kUtf16Be ? 2 : 1; }

const char* charsetName(Charset charset) {
  switch (charset) {
    case Charset::kUtf8: return "UTF-8";
    case Charset::kUtf16Le: return "UTF-16LE";
    case Charset::kUtf16Be: return "UTF-16BE";
    case Charset::kAnsel: return "ANSEL";
    case Charset::kWindows1252: return "ANSI";
    case Charset::kAscii: return "ASCII";
    case Charset::kCodePage437: return "IBMPC";
  }
  return "?";
}

namespace {

// Upper case with blanks, hyphens and underscores dropped: "Utf-8", "IBM PC", "ibm_windows".
std::string squeezed(std::string_view name) {
  std::string out;
  for (const char c : name) {
    // Tabs are dropped along with blanks, hyphens and underscores, so "IBM PC", "ibm-pc" and
    // "IBM\tPC" all become "IBMPC".
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::optional<Charset> charsetNamed(std::string_view headerValue) {
  struct Name {
    const char* name;
    Charset charset;
  };
  // "IBM WINDOWS" is what some Windows programs of the 1990s wrote for their ANSI code page.
  static constexpr std::array<Name, 14> kNames = {{
      {"UTF8", Charset::kUtf8},           {"UNICODE", Charset::kUtf8},
      {"ANSEL", Charset::kAnsel},         {"ANSI", Charset::kWindows1252},
      {"IBMWINDOWS", Charset::kWindows1252}, {"WINDOWS", Charset::kWindows1252},
      {"CP1252", Charset::kWindows1252},  {"WINDOWS1252", Charset::kWindows1252},
      {"ASCII", Charset::kAscii},         {"IBMPC", Charset::kCodePage437},
      {"IBMDOS", Charset::kCodePage437},  {"MSDOS", Charset::kCodePage437},
      {"CP437", Charset::kCodePage437},   {"UTF16", Charset::kUtf8},
  }};
  // Matching is exact on the squeezed key: "Windows-1252" matches WINDOWS1252, but "UTF-8 " with
  // extra text does not. A value with no match gives nullopt, and the caller decides the fallback.
  const std::string key = squeezed(headerValue);
  for (const Name& n : kNames) {
    if (key == n.name) return n.charset;
  }
  return std::nullopt;
}

namespace {

// An odd trailing byte is dropped and clears `lossless`. A high surrogate followed by a low one
// becomes a single code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
// surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian, bool& lossless) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  if (bytes.size() % 2 != 0) lossless = false;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    // The i + 1 < units test stops a high surrogate in the last unit from reading past the end; it
    // then falls to the lone-surrogate branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      lossless = false;
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

// Invalid UTF-8 refuses the whole text. put writes the high byte first only for big-endian.
std::optional<std::string> utf8ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  const auto put = [&](char32_t u) {
    const auto hi = static_cast<char>(u >> 8);
    const auto lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (std::size_t at = 0; at < utf8.size();) {
    bool ok = true;
    const char32_t cp = nextUtf8(utf8, at, ok);
    if (!ok) return std::nullopt;
    // Code points from 0x10000 up are split into a surrogate pair: 0x1F600 gives D83D then DE00.
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// Never fails: bytes below 0x80 pass through, and each higher byte indexes the 128-entry table at
// byte - 0x80.
std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    appendUtf8(out, byte < 0x80 ? char32_t{byte} : char32_t{tables::kCodePage437High[byte - 0x80]});
  }
  return out;
}

std::optional<std::string> utf8ToCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    bool ok = true;
    const char32_t cp = nextUtf8(utf8, at, ok);
    if (!ok) return std::nullopt;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto* end = tables::kCodePage437High + 128;
    // A linear search. If the table holds a code point more than once, the first index wins; index
    // i is written as byte 0x80 + i.
    const auto* found = std::find(tables::kCodePage437High, end, cp);
    if (found == end) return std::nullopt;
    out += static_cast<char>(0x80 + (found - tables::kCodePage437High));
  }
  return out;
}

}  // namespace

std::string decodePayload(Charset charset, std::string_view bytes, bool& lossless) {
  switch (charset) {
    case Charset::kUtf8: {
      // Valid UTF-8 is returned unchanged. Otherwise every decoding step is appended whatever its
      // ok flag, so damaged input still gives text.
      if (isValidUtf8(bytes)) return std::string(bytes);
      lossless = false;
      std::string out;
      for (std::size_t at = 0; at < bytes.size();) {
        bool ok = true;
        appendUtf8(out, nextUtf8(bytes, at, ok));
      }
      return out;
    }
    case Charset::kUtf16Le: return utf16ToUtf8(bytes, false, lossless);
    case Charset::kUtf16Be: return utf16ToUtf8(bytes, true, lossless);
    case Charset::kAnsel: return anselToUtf8(bytes, lossless);
    case Charset::kCodePage437: return cp437ToUtf8(bytes);
    case Charset::kAscii:
    case Charset::kWindows1252:
      // ASCII is decoded as Windows-1252. The strict conversion is tried first, and only on
      // failure does the lenient one put the UTF-8 bytes of U+FFFD in place of each bad byte.
      if (auto text = platform::ansiToUtf8(bytes)) return *text;
      lossless = false;
      return platform::ansiToUtf8Lenient(bytes, "\xEF\xBF\xBD");
  }
  lossless = false;
  return {};
}

std::optional<std::string> encodePayload(Charset charset, std::string_view utf8) {
  switch (charset) {
    case Charset::kUtf8:
      if (!isValidUtf8(utf8)) return std::nullopt;
      return std::string(utf8);
    case Charset::kUtf16Le: return utf8ToUtf16(utf8, false);
    case Charset::kUtf16Be: return utf8ToUtf16(utf8, true);
    case Charset::kAnsel: return utf8ToAnsel(utf8);
    case Charset::kCodePage437: return utf8ToCp437(utf8);
    case Charset::kAscii:
      // ASCII refuses any byte at or above 0x80, so only 7-bit text passes, and it is copied as
      // is.
      if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::nullopt;
      }
      return std::string(utf8);
    case Charset::kWindows1252: return platform::utf8ToAnsi(utf8);
  }
  return std::nullopt;
}

}  // namespace gedcom
