#pragma once
// ANSEL (ANSI Z39.47) with the GEDCOM standard's additions, the character set of older GEDCOM
// 5.x files ("1 CHAR ANSEL"). Bytes 0x00..0x7F are ASCII; 0xA1..0xCF are spacing letters and
// signs; 0xE0..0xFE are combining diacritics, written BEFORE the letter they mark. Reading
// composes a letter and its marks into one precomposed character where Unicode has one;
// writing decomposes and puts the marks first again.
#include <optional>
#include <string>
#include <string_view>

namespace gedcom {

// UTF-8 text of ANSEL bytes. A byte ANSEL leaves undefined becomes U+FFFD and clears `lossless`.
std::string anselToUtf8(std::string_view ansel, bool& lossless);

// ANSEL bytes of UTF-8 text; nullopt when a character has no ANSEL form.
std::optional<std::string> utf8ToAnsel(std::string_view utf8);

}  // namespace gedcom
