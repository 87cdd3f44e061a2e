// Copies of outside files on Linux: a Gathered folder that a symbolic link leads out of the family
// folder (a family folder from a stranger), and files and folders the user may not read or write.
#include "media/CopyIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FamilyFolder.h"
#include "tests/support/posix/Permissions.h"

namespace {

namespace fs = std::filesystem;

// The family folder as the plan is given it, ending in a backslash; kOriginal is the one outside
// file that each refusal tries to copy in.
constexpr char kFamilyFolder[] = "C:\\Family\\";
constexpr char kOriginal[] = "D:\\Scans\\scan.tif";

// beforePlan changes the disk before planCopyIn and afterPlan between planning and copying; either
// may be empty. why is a fragment that the failure's message must contain.
struct Refusal {
  const char* label;
  std::function<void(const corvane::testing::FamilyFolder&)> beforePlan;
  std::function<void(const corvane::testing::FamilyFolder&)> afterPlan;
  const char* why;
};

// Drive D holds the original and an empty D:\Private, which is where a planted link leads.
class CopyInRefusalTest : public ::testing::TestWithParam<Refusal>, public corvane::testing::FamilyFolder {
 protected:
  CopyInRefusalTest() {
    prefix_.addDrive('D');
    fs::create_directories(host(kFamilyFolder));
    fs::create_directories(host("D:\\Private"));
    addFile(kOriginal, "scan");
  }
  // Gives owner rights back to the family folder and the original, so the throw-away folders can
  // be removed even after a case took those rights away.
  ~CopyInRefusalTest() override {
    for (const char* path : {kFamilyFolder, kOriginal}) fs::permissions(host(path), fs::perms::owner_all, fs::perm_options::add);
  }
};

// Exactly one failure for the original, its plan entry not ready, and nothing in D:\Private. Write
// rights go back to the family folder before Gathered is looked at, and Gathered must be empty
// only where it is a real folder rather than the planted link.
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

// Makes C:\Family\Gathered a folder link to D:\Private, so anything written into Gathered would
// land outside the family folder.
void plantLinkOut(const corvane::testing::FamilyFolder& family) {
  fs::create_directory_symlink(family.host("D:\\Private"), family.host("C:\\Family\\Gathered"));
}

// Removes only the given rights and keeps the others.
void removeRights(const corvane::testing::FamilyFolder& family, const char* path, fs::perms rights) {
  fs::permissions(family.host(path), rights, fs::perm_options::remove);
}

// The same cause gives a different message depending on when it strikes. An original made
// unreadable before planning is reported as "cannot be read", while one made unreadable after
// planning fails at copy time with "access is denied".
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

// Each case's label becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Refusals, CopyInRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& tpi) { return std::string(tpi.param.label); });

// Gathered\me.jpg is already a link to a file outside the family folder with the same bytes. The
// plan must not reuse that link: it takes the next free name "me (2).jpg", copies without failure
// and leaves the link in place.
TEST(CopyInReuse, NeverTakesALinkToAFileElsewhereForACopy) {
  corvane::testing::FamilyFolder family;
  fs::create_directories(family.host("C:\\Family\\Gathered"));
  family.addFile("C:\\Users\\Ann\\me.jpg", "grandma");
  family.addFile("C:\\Private\\me.jpg", "grandma");
  fs::create_symlink(family.host("C:\\Private\\me.jpg"), family.host("C:\\Family\\Gathered\\me.jpg"));

  CopyInPlan plan = planCopyIn(kFamilyFolder, {"C:\\Users\\Ann\\me.jpg"});
  ASSERT_EQ(plan.files.size(), 1u);
  EXPECT_FALSE(plan.files[0].reused);
  EXPECT_EQ(plan.files[0].copyName, "me (2).jpg");
  EXPECT_TRUE(copyIn(plan).empty());
  EXPECT_TRUE(fs::is_symlink(family.host("C:\\Family\\Gathered\\me.jpg")));
}

// (On Linux only: under Wine the disk's part alone takes seconds.)
// A family's photos are often all "image.jpg" from a camera, each in a folder of its own: naming
// them must not try every number below the last for each.
class CopyInScaleTest : public ::testing::Test, public corvane::testing::FamilyFolder {
 protected:
  // Drive D holds the camera folders.
  CopyInScaleTest() { prefix_.addDrive('D'); }
};

// The 5000 files are all image.jpg, so the first keeps its name and the n-th becomes "image
// (n).jpg", which makes the last one "image (5000).jpg". The time limit holds only if each new
// name follows from the last number given, not from probing every number upward from 2.
TEST_F(CopyInScaleTest, FiveThousandNamesakesArePlannedInLinearTime) {
  constexpr int kFiles = 5000;
  std::vector<std::string> stored;
  const fs::path camera = host("D:\\Camera");
  for (int i = 0; i < kFiles; ++i) {
    stored.push_back("D:\\Camera\\" + std::to_string(i) + "\\image.jpg");
    fs::create_directories(camera / std::to_string(i));
    std::ofstream(camera / std::to_string(i) / "image.jpg", std::ios::binary) << "x";
  }
  const auto start = std::chrono::steady_clock::now();
  const CopyInPlan plan = planCopyIn(kFamilyFolder, stored);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(plan.files.size(), static_cast<std::size_t>(kFiles));
  EXPECT_EQ(plan.files.back().copyName, "image (5000).jpg");
  // The disk's part is a fraction of a second; trying every number below is twelve million names.
  EXPECT_LT(elapsed, std::chrono::seconds(2)) << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace
