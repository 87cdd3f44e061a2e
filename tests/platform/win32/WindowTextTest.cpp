// The window backend's text rules: what the system's dialogs, menus and text areas are given.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/win32/Text.h"

namespace {

using namespace std::string_literals;
using ui::win32::defaultExtensionOf;
using ui::win32::dialogFilterOf;
using ui::win32::editTextOf;
using ui::win32::shortcutText;

// dialogFilterOf splits the text at '|' into description and pattern pairs, ends each part with a
// NUL and the whole list with a second NUL. The s suffix keeps the embedded NULs in the expected
// strings. A trailing description without a pattern is dropped, and input with no complete pair
// gives an empty string with no terminators. Single bytes such as 0xE9 and 0x80 are read as code
// page 1252.
TEST(WindowTextTest, DialogFilterEndsEachPartWithANullAndTheWholeWithTwo) {
  struct Case {
    std::string filter;
    std::wstring expected;
  };
  const Case cases[] = {
      {"MultiMedia Files|*.jpg", L"MultiMedia Files\0*.jpg\0\0"s},
      {"PAF files|*.paf|All files|*.*", L"PAF files\0*.paf\0All files\0*.*\0\0"s},
      {"Pictures|*.jpg;*.gif", L"Pictures\0*.jpg;*.gif\0\0"s},
      // A description without its pattern is dropped, the pairs before it kept.
      {"PAF files|*.paf|Lonely", L"PAF files\0*.paf\0\0"s},
      {"Lonely|", L""s},
      {"Lonely", L""s},
      {"", L""s},
      // Code page 1252 letters become their Unicode ones.
      {"Fotos \xE9t\xE9 \x80|*.jpg", L"Fotos \u00E9t\u00E9 \u20AC\0*.jpg\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogFilterOf(c.filter), c.expected) << c.filter;
}

// The result has no leading dot. An extension that is only a wildcard, as in "*.*", gives an empty
// string, as does empty input.
TEST(WindowTextTest, DefaultExtensionIsTheNameAfterTheLastDotWithoutWildcards) {
  EXPECT_EQ(defaultExtensionOf(".paf"), L"paf");
  EXPECT_EQ(defaultExtensionOf("*.txt"), L"txt");
  EXPECT_EQ(defaultExtensionOf("zip"), L"zip");
  EXPECT_EQ(defaultExtensionOf("*.*"), L"");
  EXPECT_EQ(defaultExtensionOf(""), L"");
}

// Modifiers are always written in the order Ctrl, Shift, Alt, whatever order the flags are
// combined in. Zero, or a key outside the set the menus use, gives an empty string.
TEST(WindowTextTest, ShortcutIsWrittenAsWindowsMenusShowIt) {
  EXPECT_EQ(shortcutText(vcl::scCtrl | 'O'), L"Ctrl+O");
  EXPECT_EQ(shortcutText(vcl::VK_F1), L"F1");
  EXPECT_EQ(shortcutText(vcl::VK_F12 | vcl::scShift), L"Shift+F12");
  EXPECT_EQ(shortcutText(vcl::scCtrl | vcl::scShift | vcl::scAlt | '7'), L"Ctrl+Shift+Alt+7");
  EXPECT_EQ(shortcutText(0), L"");
  EXPECT_EQ(shortcutText(vcl::scCtrl | 0x20), L"");  // a key the menus do not use
}

// LF, CR LF and a lone CR each become CR LF, so "c\rd" and "a\nb" end up alike. A trailing newline
// gives a trailing CR LF.
TEST(WindowTextTest, TextAreaLinesEndInCrLfWhateverTheModelsLineBreak) {
  EXPECT_EQ(editTextOf("a\nb\r\nc\rd"), L"a\r\nb\r\nc\r\nd");
  EXPECT_EQ(editTextOf("C:\\Fam\xEDlia\\tree.paf\n"), L"C:\\Fam\u00EDlia\\tree.paf\r\n");
  EXPECT_EQ(editTextOf(""), L"");
}

// ansiOf gives nullopt as soon as one character has no code page 1252 form. Text that converts
// comes back unchanged through wideOf.
TEST(WindowTextTest, TextWithACharacterCodePage1252LacksIsRefused) {
  EXPECT_EQ(ui::win32::ansiOf(L"C:\\Fam\u00EDlia \u20AC"), "C:\\Fam\xEDlia \x80");
  EXPECT_EQ(ui::win32::ansiOf(L"C:\\\u5BB6\u65CF"), std::nullopt);
  EXPECT_EQ(ui::win32::wideOf(ui::win32::ansiOf(L"\u0152uvre \u2122").value()), L"\u0152uvre \u2122");
}

}  // namespace
