// HKEY_CURRENT_USER read from a user.reg written by the test, in Wine's format.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Registry.h"
#include "platform/vcl/Registry.h"
#include "tests/platform/SampleHive.h"
#include "tests/support/TempFolder.h"

namespace {


// The fixture saves WINEPREFIX and restores it, or removes it if it was unset, so one test's
// prefix never reaches another. SetUp writes the sample hive as the prefix's user.reg.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text getenv returns may change with a later setenv, so it is copied into a string at
    // once.
    const char* old = std::getenv("WINEPREFIX");
    if (old != nullptr) oldPrefix_ = old;
    prefix_.writeFile("user.reg", kUserReg);
    usePrefix(prefix_.path().string());
  }
  void TearDown() override {
    if (oldPrefix_) {
      setenv("WINEPREFIX", oldPrefix_->c_str(), 1);
    } else {
      unsetenv("WINEPREFIX");
    }
  }
  static void usePrefix(const std::string& folder) { setenv("WINEPREFIX", folder.c_str(), 1); }

  corvane::testing::TempFolder prefix_;
  std::optional<std::string> oldPrefix_;
};

// The prefix's user.reg is read as its text reads (HiveTextTest.cpp takes the text apart).
TEST_F(RegistryTest, ReadsTheValuesOfThePrefixsUserReg) {
  // The key read through the prefix's file is compared with the same key parsed straight from the
  // text. The names include a different spelling of case and the empty name.
  const std::optional<platform::RegistryKey> key = platform::RegistryKey::openCurrentUser(kRecentFiles);
  const std::optional<platform::RegistryKey> text = platform::RegistryKey::find(kUserReg, kRecentFiles);
  ASSERT_TRUE(key);
  ASSERT_TRUE(text);
  for (const char* name : {"File1", "FILE3", "File2", "File4", "Blob", "Count", "Raw", "Escapes", "Greek", "Cut", "Open", ""}) {
    EXPECT_EQ(key->readText(name), text->readText(name)) << name;
    EXPECT_EQ(key->hasValue(name), text->hasValue(name)) << name;
  }
  EXPECT_EQ(key->readText("File1"), "C:\\Family\\smith.paf");
}

TEST_F(RegistryTest, FindsAKeyByItsWholePathIgnoringCase) {
  struct Case {
    std::string path;
    bool found;
  };
  const Case cases[] = {
      {kRecentFiles, true},
      {std::string(kRecentFiles).substr(1), true},  // without the leading backslash
      {"\\software\\lds church\\familysearch\\personal ancestral file 5\\RECENT FILE LIST", true},
      {"\\Software\\LDS Church\\FamilySearch\\Personal Ancestral File 5\\Recent File", false},
      {"\\Software\\LDS Church", false},  // a key with no section of its own
      {"\\Software\\Nothing", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::RegistryKey::openCurrentUser(c.path).has_value(), c.found) << c.path;
  }
  EXPECT_EQ(platform::RegistryKey::openCurrentUser("Software\\Other")->readText("File2"), "C:\\Other\\x.paf");
}

TEST_F(RegistryTest, WithoutPrefixOrUserRegEveryKeyIsMissing) {
  // A prefix folder that does not exist, and an empty folder with no user.reg, must both look like
  // no registry: no key opens through either interface, and reads give "".
  for (const std::string& folder : {prefix_.path().string() + "/nowhere", std::string(prefix_.makeFolder("empty"))}) {
    usePrefix(folder);
    EXPECT_FALSE(platform::RegistryKey::openCurrentUser(kRecentFiles)) << folder;
    vcl::TRegistry registry;
    EXPECT_FALSE(registry.openKey(kRecentFiles, false));
    EXPECT_EQ(registry.readString("File1"), "");
  }
}

// A fresh TRegistry starts at HKEY_CURRENT_USER. A value that exists but is not text reads as "",
// yet valueExists still reports it.
TEST_F(RegistryTest, RegistryClassOpensWithoutCreatingAndReadsAbsentValuesAsEmpty) {
  vcl::TRegistry registry;
  EXPECT_EQ(registry.rootKey(), vcl::HKEY_CURRENT_USER);
  ASSERT_TRUE(registry.openKey(kRecentFiles, false));
  EXPECT_EQ(registry.readString("File1"), "C:\\Family\\smith.paf");
  EXPECT_EQ(registry.readString("File2"), "");
  EXPECT_EQ(registry.readString("Count"), "") << "a value that is not text";
  EXPECT_TRUE(registry.valueExists("Count"));

  // A path without a leading backslash opens below the key that is already open.
  ASSERT_TRUE(registry.openKey("Settings", false)) << "relative to the open key";
  EXPECT_EQ(registry.readString("File2"), "C:\\Wrong\\settings.paf");

  // The create flag is true here and the open still fails; after that no key is open, so reads
  // fall back to "".
  EXPECT_FALSE(registry.openKey("\\Software\\Corvane", true)) << "nothing is ever created";
  EXPECT_EQ(registry.readString("File1"), "") << "after a failed open no key is open";

  // Only HKEY_CURRENT_USER has a hive here, so the same path under HKEY_LOCAL_MACHINE does not
  // open.
  registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(registry.openKey(kRecentFiles, false));
}


// A user.reg that is no hive: a FIFO would keep the start waiting for a writer, a link to an
// endless device or a huge file would take the memory. Each is no registry at all, quickly.
TEST_F(RegistryTest, UserRegThatIsNoFileOrFarTooLargeIsNoRegistry) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& userReg, const std::filesystem::path& realHive);
    bool found;
  };
  const Case cases[] = {
      {"fifo", [](const auto& reg, const auto&) { ASSERT_EQ(mkfifo(reg.c_str(), 0600), 0); }, false},
      {"link to /dev/zero", [](const auto& reg, const auto&) { std::filesystem::create_symlink("/dev/zero", reg); }, false},
      {"folder", [](const auto& reg, const auto&) { std::filesystem::create_directory(reg); }, false},
      // The key comes first; the rest of the 200 MB (sparse, so cheap to make) is one line.
      {"200 MB", [](const auto& reg, const auto& hive) {
         // The real hive is copied first, so the key is at the start of the file. The file is then
         // extended to 200u << 20 = 209,715,200 bytes, so the look-up must give up on size, not
         // because the key is missing.
         std::filesystem::copy_file(hive, reg);
         std::filesystem::resize_file(reg, 200u << 20);
       }, false},
      {"link to a real hive", [](const auto& reg, const auto& hive) { std::filesystem::create_symlink(hive, reg); }, true},
  };
  const std::filesystem::path hive = prefix_.path() / "user.reg";
  for (const Case& c : cases) {
    // Each case gets its own prefix folder, named after the case, so no two cases share a
    // user.reg. The switch to that prefix comes after the file is made.
    const std::filesystem::path other = prefix_.makeFolder(std::string("prefix ") + c.name);
    c.make(other / "user.reg", hive);
    usePrefix(other.string());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::RegistryKey::openCurrentUser(kRecentFiles).has_value(), c.found) << c.name;
    // Five seconds is the bound on every case; a FIFO with no writer would block the read, and
    // /dev/zero never ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
  }
}

}  // namespace
