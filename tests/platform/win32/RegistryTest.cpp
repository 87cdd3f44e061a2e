// HKEY_CURRENT_USER on Windows is the real key: the test writes values of every kind under a
// key of its own (a name no other run takes), reads them through the platform and takes the
// key away again.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Registry.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = L"Software\\Corvane Tests\\Registry " + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(GetTickCount64());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr), ERROR_SUCCESS);
    text(L"File1", L"C:\\Family\\smith.paf");
    text(L"file3", L"C:\\Familie\\M\u00fcller \"Hof\".paf");
    text(L"File4", L"%USERPROFILE%\\tree.paf", REG_EXPAND_SZ);
    text(L"Greek", L"\u03a9");                      // omega: no code page 1252 form
    text(L"Cut", std::wstring(L"ab\0cd", 5));        // text ends at a NUL
    text(L"\u65e5", L"C:\\x.paf");                  // a name 1252 cannot spell
    text(L"", L"default");                          // the unnamed value
    const DWORD count = 4;
    RegSetValueExW(key_, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  }
  void TearDown() override {
    if (key_ != nullptr) RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
  }
  void text(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
    RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  std::string path() const { return std::string(path_.begin(), path_.end()); }  // ASCII

  std::wstring path_;
  HKEY key_ = nullptr;
};

TEST_F(RegistryTest, ReadsEachValueKindOfTheRealKey) {
  const std::optional<platform::RegistryKey> key = platform::RegistryKey::openCurrentUser("\\" + path());
  ASSERT_TRUE(key);
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool exists;
  };
  const Case cases[] = {
      {"File1", "C:\\Family\\smith.paf", true},
      {"FILE3", "C:\\Familie\\M\xFCller \"Hof\".paf", true},  // names ignore case
      {"File2", std::nullopt, false},
      {"File4", "%USERPROFILE%\\tree.paf", true},  // expandable text is text, not expanded
      {"Count", std::nullopt, true},                // not text
      {"Greek", std::nullopt, true},
      {"Cut", "ab", true},
      {"", "default", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key->readText(c.name), c.text) << c.name;
    EXPECT_EQ(key->hasValue(c.name), c.exists) << c.name;
  }
}

TEST_F(RegistryTest, AnAbsentKeyIsMissing) {
  EXPECT_FALSE(platform::RegistryKey::openCurrentUser(path() + "\\Absent"));
  EXPECT_FALSE(platform::RegistryKey::openCurrentUser("Software\\Corvane Tests\\Never made"));
}

}  // namespace
