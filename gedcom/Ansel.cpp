#include "gedcom/Ansel.h"

#include <array>
#include <vector>

#include "gedcom/Unicode.h"

namespace gedcom {
namespace {

constexpr unsigned char kFirstSpacing = 0xA1;
constexpr unsigned char kLastSpacing = 0xCF;
constexpr unsigned char kFirstMark = 0xE0;
constexpr unsigned char kLastMark = 0xFE;

// Unicode of the spacing bytes 0xA1..0xCF; 0 where ANSEL defines nothing. 0xBE, 0xBF, 0xCD,
// 0xCE and 0xCF are the GEDCOM standard's additions (empty box, black box, midline e and o,
// es-zet); 0xC7 and 0xC8 are the later MARC additions (es-zet, euro) that exports also write.
constexpr std::array<char16_t, kLastSpacing - kFirstSpacing + 1> kSpacing = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1..A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0x0000,          // A9..AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0..B7
    0x0131, 0x00A3, 0x00F0, 0x0000, 0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8..BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0..C7
    0x20AC, 0x0000, 0x0000, 0x0000, 0x0000, 0x0065, 0x006F, 0x00DF,  // C8..CF
};

// Unicode combining marks of the bytes 0xE0..0xFE; 0 where ANSEL defines nothing.
constexpr std::array<char16_t, kLastMark - kFirstMark + 1> kMarks = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0..E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8..EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0..F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0x0000, 0x0000, 0x0313,          // F8..FE
};

// Bound on the marks kept for one letter: a run of thousands of marks in a damaged file is
// written out as it comes instead of growing without end.
constexpr std::size_t kMostMarks = 8;

bool isMarkByte(unsigned char byte) { return byte >= kFirstMark && byte <= kLastMark && kMarks[byte - kFirstMark] != 0; }

// The letter with as many of its marks composed in as Unicode allows, the rest after it.
void appendMarked(std::string& out, char32_t base, const std::vector<char32_t>& marks) {
  std::size_t used = 0;
  for (; used < marks.size(); ++used) {
    const char16_t composed = compose(base, marks[used]);
    if (composed == 0) break;
    base = composed;
  }
  appendUtf8(out, base);
  for (; used < marks.size(); ++used) appendUtf8(out, marks[used]);
}

}  // namespace

std::string anselToUtf8(std::string_view ansel, bool& lossless) {
  std::string out;
  out.reserve(ansel.size());
  std::vector<char32_t> marks;
  for (const char c : ansel) {
    const auto byte = static_cast<unsigned char>(c);
    if (isMarkByte(byte)) {
      if (marks.size() == kMostMarks) {
        for (const char32_t mark : marks) appendUtf8(out, mark);
        marks.clear();
      }
      marks.push_back(kMarks[byte - kFirstMark]);
      continue;
    }
    char32_t letter = kReplacement;
    if (byte < 0x80) {
      letter = byte;
    } else if (byte >= kFirstSpacing && byte <= kLastSpacing && kSpacing[byte - kFirstSpacing] != 0) {
      letter = kSpacing[byte - kFirstSpacing];
    } else {
      lossless = false;
    }
    appendMarked(out, letter, marks);
    marks.clear();
  }
  // Marks with no letter after them (the end of a text) stand alone.
  for (const char32_t mark : marks) appendUtf8(out, mark);
  return out;
}

namespace {

std::optional<unsigned char> spacingByte(char32_t cp) {
  // 0xCF is written for es-zet (the GEDCOM standard's place); 0xCD and 0xCE are read only.
  if (cp == 0x00DF) return static_cast<unsigned char>(0xCF);
  for (std::size_t i = 0; i < kSpacing.size(); ++i) {
    if (kSpacing[i] == cp && cp >= 0x80) return static_cast<unsigned char>(kFirstSpacing + i);
  }
  return std::nullopt;
}

std::optional<unsigned char> markByte(char32_t cp) {
  for (std::size_t i = 0; i < kMarks.size(); ++i) {
    if (kMarks[i] != 0 && kMarks[i] == cp) return static_cast<unsigned char>(kFirstMark + i);
  }
  return std::nullopt;
}

// The ANSEL bytes of one character: itself, or its marks then its letter after a canonical
// decomposition (marks in the order Unicode stacks them, innermost first).
bool appendCharacter(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return true;
  }
  if (const auto byte = spacingByte(cp)) {
    out += static_cast<char>(*byte);
    return true;
  }
  std::vector<unsigned char> marks;
  char32_t base = cp;
  char32_t mark = 0;
  while (decompose(base, base, mark)) {
    const auto byte = markByte(mark);
    if (!byte) return false;
    marks.insert(marks.begin(), *byte);
  }
  if (marks.empty()) return false;
  std::string letter;
  if (!appendCharacter(letter, base)) return false;
  for (const unsigned char byte : marks) out += static_cast<char>(byte);
  out += letter;
  return true;
}

}  // namespace

std::optional<std::string> utf8ToAnsel(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // A combining mark in the text belongs before the letter it follows.
  std::size_t lastLetter = std::string::npos;
  for (std::size_t at = 0; at < utf8.size();) {
    bool ok = true;
    const char32_t cp = nextUtf8(utf8, at, ok);
    if (!ok) return std::nullopt;
    if (const auto byte = markByte(cp); byte && cp >= 0x0300) {
      if (lastLetter == std::string::npos) return std::nullopt;
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastLetter), static_cast<char>(*byte));
      continue;
    }
    const std::size_t start = out.size();
    if (!appendCharacter(out, cp)) return std::nullopt;
    lastLetter = start;
  }
  return out;
}

}  // namespace gedcom
