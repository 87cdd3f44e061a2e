// Copies of outside files on Linux: a Gathered folder that a symbolic link leads out of the family
// folder (a family folder from a stranger), and files and folders the user may not read or write.
#include "media/CopyIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/FamilyFolder.h"
#include "tests/support/posix/Permissions.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFamilyFolder[] = "C:\\Family\\";
constexpr char kOriginal[] = "D:\\Scans\\scan.tif";

struct Refusal {
  const char* label;
  std::function<void(const corvane::testing::FamilyFolder&)> beforePlan;
  std::function<void(const corvane::testing::FamilyFolder&)> afterPlan;
  const char* why;
};

class CopyInRefusalTest : public ::testing::TestWithParam<Refusal>, public corvane::testing::FamilyFolder {
 protected:
  CopyInRefusalTest() {
    prefix_.addDrive('D');
    fs::create_directories(host(kFamilyFolder));
    fs::create_directories(host("D:\\Private"));
    addFile(kOriginal, "scan");
  }
  ~CopyInRefusalTest() override {
    for (const char* path : {kFamilyFolder, kOriginal}) fs::permissions(host(path), fs::perms::owner_all, fs::perm_options::add);
  }
};

TEST_P(CopyInRefusalTest, CopiesNothingAndSaysWhy) {
  corvane::testing::PermissionsApply asTheUser;
  ASSERT_TRUE(asTheUser.ok());
  if (GetParam().beforePlan) GetParam().beforePlan(*this);
  CopyInPlan plan = planCopyIn(kFamilyFolder, {kOriginal});
  if (GetParam().afterPlan) GetParam().afterPlan(*this);
  const std::vector<CopyInFailure> failures = copyIn(plan);

  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].source, kOriginal);
  EXPECT_NE(failures[0].why.find(GetParam().why), std::string::npos) << failures[0].why;
  EXPECT_FALSE(plan.files[0].ready());
  EXPECT_TRUE(fs::is_empty(host("D:\\Private"))) << "a copy went out of the family folder";
  fs::permissions(host(kFamilyFolder), fs::perms::owner_all, fs::perm_options::add);
  if (fs::is_directory(host("C:\\Family\\Gathered")) && !fs::is_symlink(host("C:\\Family\\Gathered"))) {
    EXPECT_TRUE(fs::is_empty(host("C:\\Family\\Gathered")));
  }
}

void plantLinkOut(const corvane::testing::FamilyFolder& family) {
  fs::create_directory_symlink(family.host("D:\\Private"), family.host("C:\\Family\\Gathered"));
}

void removeRights(const corvane::testing::FamilyFolder& family, const char* path, fs::perms rights) {
  fs::permissions(family.host(path), rights, fs::perm_options::remove);
}

const Refusal kRefusals[] = {
    {"GatheredLeadsOutBeforeThePlan", plantLinkOut, {}, "leads out of the family folder"},
    {"GatheredLeadsOutAfterThePlan", {}, plantLinkOut, "leads out of the family folder"},
    {"OriginalUnreadableBeforeThePlan",
     [](const auto& family) { removeRights(family, kOriginal, fs::perms::owner_read); },
     {},
     "cannot be read"},
    {"OriginalUnreadableAfterThePlan",
     {},
     [](const auto& family) { removeRights(family, kOriginal, fs::perms::owner_read); },
     "access is denied"},
    {"FamilyFolderReadOnly",
     [](const auto& family) { removeRights(family, kFamilyFolder, fs::perms::owner_write); },
     {},
     "could not be made: access is denied"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, CopyInRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& tpi) { return std::string(tpi.param.label); });

}  // namespace
