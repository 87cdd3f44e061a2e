#pragma once
// UTF-8 in and out, one code point at a time: the common ground of every character set a
// GEDCOM file may name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gedcom {

constexpr char32_t kReplacement = 0xFFFD;

// Appends the UTF-8 form of `cp` (a surrogate or a value above U+10FFFF becomes U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// The code point starting at text[at], advancing `at`; a malformed sequence gives U+FFFD and
// `ok` false, advancing past one byte. REQUIRES: at < text.size().
char32_t nextUtf8(std::string_view text, std::size_t& at, bool& ok);

// True when every sequence in `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The composition of a base letter and one combining mark, or 0 when Unicode has none.
char16_t compose(char32_t base, char32_t mark);

// The base and the mark that `composed` decomposes to canonically (one step), or false.
bool decompose(char32_t composed, char32_t& base, char32_t& mark);

}  // namespace gedcom
