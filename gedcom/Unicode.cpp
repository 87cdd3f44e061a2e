/*
 * Encodes and decodes UTF-8 one code point at a time and looks up canonical compositions in the
 * generated table. isValidUtf8 walks a string with nextUtf8, skipping ASCII eight bytes at a time.
 * compose binary-searches the table in its own (base, mark) order; decompose searches a copy
 * sorted by the composed character, built on first use.
 */
#include "gedcom/Unicode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gedcom/Tables.h"

namespace gedcom {

void appendUtf8(std::string& out, char32_t cp) {
  // Replacing surrogates and values past U+10FFFF first keeps every output sequence well-formed.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Here cp is 0x10000..0x10FFFF, so the lead byte is 0xF0..0xF4.
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t nextUtf8(std::string_view text, std::size_t& at, bool& ok) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t least = 0;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5..0xFF start nothing, so
  // they leave length 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u, least = 0x10000;
  }
  // A bad lead or a sequence cut off by the end consumes one byte only, so the caller resumes at
  // the next byte.
  if (length == 0 || at + length > text.size()) {
    ok = false;
    ++at;
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) {
      ok = false;
      ++at;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  // `least` refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ok = false;
    ++at;
    return kReplacement;
  }
  at += length;
  return cp;
}

bool isValidUtf8(std::string_view text) {
  bool ok = true;
  for (std::size_t at = 0; at < text.size() && ok;) {
    // Runs of ASCII, the common case, eight bytes at a time.
    while (at + 8 <= text.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, text.data() + at, 8);
      // Any byte with its top bit set stops the fast run, and nextUtf8 decodes from there.
      if ((eight & 0x8080808080808080ull) != 0) break;
      at += 8;
    }
    if (at < text.size()) nextUtf8(text, at, ok);
  }
  return ok;
}

char16_t compose(char32_t base, char32_t mark) {
  // The table holds only 16-bit characters, so anything larger has no entry.
  if (base > 0xFFFF || mark > 0xFFFF) return 0;
  const auto* begin = tables::kCompositions;
  const auto* end = begin + tables::kCompositionCount;
  const auto key = std::make_pair(static_cast<char16_t>(base), static_cast<char16_t>(mark));
  const auto* found = std::lower_bound(begin, end, key, [](const tables::Composition& c, const auto& k) {
    return std::make_pair(c.base, c.mark) < k;
  });
  // lower_bound lands on the first entry not below the key; only an exact (base, mark) match
  // counts.
  return found != end && found->base == key.first && found->mark == key.second ? found->composed : 0;
}

namespace {

// The compositions sorted by the composed character, made once.
const std::vector<tables::Composition>& byComposed() {
  // A function-local static is built once, on the first call, even with several threads calling.
  static const std::vector<tables::Composition> sorted = [] {
    std::vector<tables::Composition> all(tables::kCompositions, tables::kCompositions + tables::kCompositionCount);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.composed < b.composed; });
    return all;
  }();
  return sorted;
}

}  // namespace

bool decompose(char32_t composed, char32_t& base, char32_t& mark) {
  if (composed > 0xFFFF) return false;
  const auto& all = byComposed();
  const auto found = std::lower_bound(all.begin(), all.end(), static_cast<char16_t>(composed),
                                      [](const tables::Composition& c, char16_t k) { return c.composed < k; });
  if (found == all.end() || found->composed != composed) return false;
  base = found->base;
  mark = found->mark;
  return true;
}

}  // namespace gedcom
