#pragma once
// The character sets a GEDCOM file may be written in, how the header names them, and the
// conversion of one payload between the file's bytes and UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace gedcom {

enum class Charset {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kAnsel,
  kWindows1252,  // "ANSI", "IBM WINDOWS", "WINDOWS", "CP1252"
  kAscii,
  kCodePage437,  // "IBMPC", "IBM PC", "IBM DOS", "MSDOS"
};

// The width of a code unit: 2 for UTF-16, 1 for the rest.
int unitWidth(Charset charset);

// The name Corvane shows for a character set ("UTF-8", "ANSEL", ...).
const char* charsetName(Charset charset);

// The character set that the value of an 8-bit file's `1 CHAR` names, or nullopt for one
// Corvane does not know. "UNICODE" in an 8-bit file (no UTF-16 mark, no zero bytes) is taken as
// UTF-8, which is what the programs writing it meant.
std::optional<Charset> charsetNamed(std::string_view headerValue);

// UTF-8 of a payload's bytes. Bytes the set does not define (and, in an "ASCII" file, bytes
// above 0x7F, read as Windows-1252 because that is what such files hold) become U+FFFD or
// their 1252 letter; `lossless` is cleared when a byte had no faithful reading.
std::string decodePayload(Charset charset, std::string_view bytes, bool& lossless);

// The bytes of UTF-8 text in the set; nullopt when the set cannot hold a character of it.
std::optional<std::string> encodePayload(Charset charset, std::string_view utf8);

}  // namespace gedcom
