/*
 * Checks the code page 1252 conversions: strict and lenient conversion to UTF-8, UTF-8 back to the
 * code page, single bytes to and from UTF-16 units, and case folding and case-blind comparison.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

// An empty utf8 means the conversion must refuse the whole input.
struct ConversionCase {
  const char* what;
  std::string ansi;
  std::optional<std::string> utf8;
};

// The bytes 0x80..0x9F are where 1252 differs from Latin-1; five of them are undefined.
TEST(Cp1252, AnsiToUtf8ConvertsEveryDefinedByteAndRefusesTheUndefinedOnes) {
  // One undefined byte fails the whole string: "a\x81" gives nothing, not "a". Empty input gives
  // an empty string, not a failure.
  const ConversionCase cases[] = {
      {"ascii", "tree.paf", std::string("tree.paf")},
      {"accented letter", "M\xFCller.jpg", std::string("M\xC3\xBCller.jpg")},
      {"euro sign at 0x80", "\x80", std::string("\xE2\x82\xAC")},
      {"capital Y diaeresis at 0x9F", "\x9F", std::string("\xC5\xB8")},
      {"small y diaeresis at 0xFF", "\xFF", std::string("\xC3\xBF")},
      {"undefined 0x81", "a\x81", std::nullopt},
      {"undefined 0x9D", "\x9D", std::nullopt},
      {"empty", "", std::string()},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8) << c.what;
}

// Each undefined byte becomes the replacement text as given, which may be several bytes, while
// defined bytes convert as in the strict form.
TEST(Cp1252, LenientConversionReplacesOnlyTheUndefinedBytes) {
  EXPECT_EQ(ansiToUtf8Lenient("M\xFCller \x80", "?"), "M\xC3\xBCller \xE2\x82\xAC");
  EXPECT_EQ(ansiToUtf8Lenient("a\x81\xFC\x9D", "?"), "a?\xC3\xBC?");
  EXPECT_EQ(ansiToUtf8Lenient("\x8D", "\xEF\xBF\xBD"), "\xEF\xBF\xBD");
  EXPECT_EQ(ansiToUtf8Lenient("", "?"), "");
}

// Refused: characters with no byte in the page, malformed UTF-8 (a cut sequence or a lone
// continuation byte), and U+0081, which the undefined byte 0x81 alone maps to in ansiToWide.
TEST(Cp1252, Utf8ToAnsiNeverGuessesForCharactersOutsideTheCodePage) {
  struct Case {
    const char* what;
    std::string utf8;
    std::optional<std::string> ansi;
  };
  const Case cases[] = {
      {"accented letter", "M\xC3\xBCller.jpg", std::string("M\xFCller.jpg")},
      {"euro sign", "\xE2\x82\xAC", std::string("\x80")},
      {"A macron (U+0100)", "\xC4\x80", std::nullopt},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", std::nullopt},
      {"emoji", "\xF0\x9F\x98\x80", std::nullopt},
      {"truncated sequence", "M\xC3", std::nullopt},
      {"lone continuation byte", "\x80", std::nullopt},
      {"U+0081 (only an undefined byte would give it)", "\xC2\x81", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.what;
}

// An undefined byte maps to the unit of the same value, so all 256 bytes round-trip through
// wideToAnsi, the five undefined ones included.
TEST(Cp1252, WideUnitsFollowTheCodePageAndRoundTrip) {
  EXPECT_EQ(ansiToWide(0x41), u'A');
  EXPECT_EQ(ansiToWide(0x80), u'\u20AC');
  EXPECT_EQ(ansiToWide(0x8A), u'\u0160');
  EXPECT_EQ(ansiToWide(0x9F), u'\u0178');
  EXPECT_EQ(ansiToWide(0xE9), u'\u00E9');
  EXPECT_EQ(ansiToWide(0x81), u'\u0081');  // undefined: kept as is
  for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(wideToAnsi(ansiToWide(static_cast<unsigned char>(b))), b) << b;
  EXPECT_EQ(wideToAnsi(u'\u0080'), std::nullopt);  // 0x80 is the euro sign, not U+0080
  EXPECT_EQ(wideToAnsi(u'\u0100'), std::nullopt);
}

// The pairs include the upper-half letters 0x8A, 0x8C and 0x8E, whose lower cases lie 0x10 above,
// and 0x9F, whose lower case is 0xFF. Lowering a lower-case byte leaves it unchanged.
TEST(Cp1252, LetterCaseCoversAccentedLettersButNotSignsOrSharpS) {
  struct Case {
    unsigned char upper;
    unsigned char lower;
  };
  const Case letters[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC9, 0xE9}, {0xDC, 0xFC}, {0xDE, 0xFE},
                          {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const Case& c : letters) {
    EXPECT_EQ(ansiToLower(c.upper), c.lower) << int{c.upper};
    EXPECT_EQ(ansiToLower(c.lower), c.lower) << int{c.lower};
    EXPECT_TRUE(ansiEqualsIgnoreCase(std::string(1, static_cast<char>(c.upper)), std::string(1, static_cast<char>(c.lower))));
  }
  // Multiplication and division signs sit among the letters but have no case; sharp s and
  // micro have no capital in 1252.
  for (int sign : {0xD7, 0xF7, 0xDF, 0xB5, 0x5B, 0x5F, 0x40}) EXPECT_EQ(ansiToLower(static_cast<unsigned char>(sign)), sign) << sign;
  // The two signs differ by 0x20, like a case pair, yet must not compare equal.
  EXPECT_FALSE(ansiEqualsIgnoreCase("\xD7", "\xF7"));
  // Lowering a whole string applies the per-byte mapping to each byte.
  EXPECT_EQ(ansiToLower("M\xDCLLER.JPG"), "m\xFCller.jpg");
}

TEST(Cp1252, CompareIgnoringCaseOrdersByUpperCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"a", "B", -1},
      {"B", "a", 1},
      {"Zeta", "_x", -1},        // '_' sorts after the letters once they are upper case
      {"_x", "\xE9mile", -1},    // accented letters after ASCII
      {"ab", "abc", -1},
      {"\xFF", "\x9F", 0},       // y diaeresis, either case
  };
  // Only the sign of the result is checked, folded to -1, 0 or 1. '_' is 0x5F and 'Z' is 0x5A, so
  // folding to lower case instead would put '_' before the letters. A prefix sorts first.
  for (const Case& c : cases) {
    const int result = ansiCompareIgnoreCase(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace platform
