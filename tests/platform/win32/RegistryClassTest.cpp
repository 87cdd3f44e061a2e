// vcl::TRegistry over the real HKEY_CURRENT_USER. (Apart from the tests that include
// <windows.h>, whose HKEY_ macros are the component model's names.)
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/vcl/Registry.h"

namespace {

TEST(RegistryClass, OpensWithoutCreatingAndReadsAbsentValuesAsEmpty) {
  vcl::TRegistry registry;
  EXPECT_EQ(registry.rootKey(), vcl::HKEY_CURRENT_USER);
  const std::string absent = "\\Software\\Corvane Tests\\Never made";
  EXPECT_FALSE(registry.openKey(absent, true)) << "nothing is ever created";
  EXPECT_FALSE(platform::RegistryKey::openCurrentUser(absent));
  EXPECT_EQ(registry.readString("File1"), "") << "after a failed open no key is open";
  ASSERT_TRUE(registry.openKey("\\Software", false));
  EXPECT_EQ(registry.readString("Corvane: no such value"), "");
  registry.setRootKey(vcl::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(registry.openKey("\\Software", false));
}

}  // namespace
