// Wine's text form of HKEY_CURRENT_USER (user.reg), taken apart the same on both systems: on
// Linux it is the registry itself, on Windows the real key is (win32/RegistryTest.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Registry.h"
#include "tests/platform/SampleHive.h"

namespace {

TEST(HiveText, ReadsEachValueKindAsWineWritesIt) {
  const std::optional<platform::RegistryKey> key = platform::RegistryKey::find(kUserReg, kRecentFiles);
  ASSERT_TRUE(key);
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool exists;
  };
  const Case cases[] = {
      {"File1", "C:\\Family\\smith.paf", true},
      {"FILE3", "C:\\Familie\\M\xFCller \"Hof\".paf", true},  // names ignore case; \x00fc is u-umlaut
      {"File2", std::nullopt, false},                          // only in the keys around ours
      {"File4", "%USERPROFILE%\\tree.paf", true},              // expandable text is text
      {"Blob", std::nullopt, true},                            // not text
      {"Count", std::nullopt, true},
      {"Raw", "C:\\Caf\xE9\\x.paf", true},   // UTF-8 outside escapes, CR LF line end
      {"Escapes", "a\tbA\\nAzxg", true},     // \t, octal, \\, \x41, \x without digits
      {"Greek", std::nullopt, true},         // omega: no code page 1252 form
      {"Cut", "ab", true},                   // text ends at a NUL
      {"Open", std::nullopt, true},          // the quote never closes
      {"", "default", true},                 // the unnamed value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key->readText(c.name), c.text) << c.name;
    EXPECT_EQ(key->hasValue(c.name), c.exists) << c.name;
  }
}

TEST(HiveText, KeysAreFoundByTheirWholePathIgnoringCase) {
  EXPECT_TRUE(platform::RegistryKey::find(kUserReg, "software\\lds church\\familysearch\\personal ancestral file 5\\recent file list"));
  EXPECT_FALSE(platform::RegistryKey::find(kUserReg, "Software\\LDS Church"));
  EXPECT_EQ(platform::RegistryKey::find(kUserReg, "Software\\Other")->readText("File2"), "C:\\Other\\x.paf");
}

}  // namespace
