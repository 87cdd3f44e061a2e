// Copies of the media files kept outside the family folder: the names they get in the Gathered
// folder, one copy per file however many paths name it, the copies an earlier run left, the room
// on the disk, and the faults that must leave neither a scratch file nor a half copy, and the
// originals as they were.
#include "media/CopyIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "media/LinkPlace.h"
#include "platform/Cp1252.h"
#include "platform/FileFaults.h"
#include "tests/support/FamilyFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFamilyFolder[] = "C:\\Family\\";
constexpr char kGathered[] = "C:\\Family\\Gathered";

// A family folder on C: (with no database: the copies never look at it) and a second drive D:.
class CopyInTest : public ::testing::Test, public corvane::testing::FamilyFolder {
 protected:
  CopyInTest() {
    prefix_.addDrive('D');
    fs::create_directories(host(kFamilyFolder));
  }
  ~CopyInTest() override {
    platform::setCopyFaultHook({});
    platform::setCopyFlushFaultHook({});
  }

  // What the Gathered folder holds, by host name, in name order.
  std::vector<std::string> gathered() const {
    std::vector<std::string> names;
    if (!fs::is_directory(host(kGathered))) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(host(kGathered))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string copyBytes(const CopyInFile& file) const { return fileBytes(std::string(kGathered) + "\\" + file.copyName); }
};

// A Windows path as the test's file helpers take it (UTF-8 names, as the host spells them).
std::string utf8(const std::string& windowsPath) { return platform::ansiToUtf8(windowsPath).value_or(""); }

std::vector<std::string> copyNamesOf(const CopyInPlan& plan) {
  std::vector<std::string> names;
  for (const CopyInFile& file : plan.files) names.push_back(file.copyName);
  return names;
}

TEST(CopyInName, IsOneWindowsCanHold) {
  struct Case {
    const char* original;
    const char* name;
  };
  const Case cases[] = {
      {"me.jpg", "me.jpg"},
      {"a<b>c:d\"e|f?g*h.jpg", "a_b_c_d_e_f_g_h.jpg"},
      {"tab\there\x1F.jpg", "tab_here_.jpg"},
      {"undefined\x81\x9D.jpg", "undefined__.jpg"},
      {"photo. . .", "photo"},
      {"...", "_"},
      {"CON", "CON_"},
      {"con.jpg", "con_.jpg"},
      {"Com1.tar.gz", "Com1_.tar.gz"},
      {"lpt9", "lpt9_"},
      {"CONTACT.jpg", "CONTACT.jpg"},
      {"\xC9t\xE9 \xE0 Paris.jpg", "\xC9t\xE9 \xE0 Paris.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(windowsNameForCopy(c.original), c.name) << c.original;
}

// Which outside files a plan gets, by Windows path, and the names their copies are to have.
struct NamingCase {
  const char* label;
  std::vector<const char*> outside;
  std::vector<const char*> names;
};

class CopyInNamingTest : public CopyInTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(CopyInNamingTest, GivesEachFileItsOwnName) {
  std::vector<std::string> stored;
  std::vector<std::string> contents;
  for (const char* path : GetParam().outside) {
    stored.push_back(path);
    contents.push_back("bytes of file " + std::to_string(contents.size()));
    addFile(utf8(path), contents.back());
  }
  CopyInPlan plan = planCopyIn(kFamilyFolder, stored);
  EXPECT_EQ(copyNamesOf(plan), std::vector<std::string>(GetParam().names.begin(), GetParam().names.end()));
  EXPECT_TRUE(gathered().empty()) << "planning wrote to the family folder";

  EXPECT_TRUE(copyIn(plan).empty());
  ASSERT_EQ(plan.files.size(), contents.size());
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const CopyInFile& file = plan.files[i];
    EXPECT_TRUE(file.copied) << file.source;
    // The link's new path lies in the family folder and leads to the copy.
    const LinkPlace place = placeOfLink(kFamilyFolder, file.storedPath);
    EXPECT_TRUE(place.inside()) << file.storedPath;
    EXPECT_EQ(fileBytes(utf8(place.fullPath)), contents[i]) << file.storedPath;
  }
  EXPECT_EQ(gathered().size(), plan.files.size());
}

const NamingCase kNamings[] = {
    {"OneFile", {"C:\\Users\\Ann\\Pictures\\me.jpg"}, {"me.jpg"}},
    {"SameNameTwoFolders", {"C:\\Users\\Ann\\Pictures\\me.jpg", "C:\\Users\\Ann\\Old\\me.jpg"}, {"me.jpg", "me (2).jpg"}},
    {"SameNameThreeFolders",
     {"C:\\Users\\Ann\\Pictures\\me.jpg", "C:\\Users\\Ann\\Old\\me.jpg", "D:\\me.jpg"},
     {"me.jpg", "me (2).jpg", "me (3).jpg"}},
    // Windows takes Me.JPG and me.jpg for one name.
    {"CaseTwins", {"C:\\Pics\\Me.JPG", "C:\\Old\\me.jpg", "D:\\ME.jpg"}, {"Me.JPG", "me (2).jpg", "ME (3).jpg"}},
    // A name that is another's numbered name is numbered on.
    {"NumberedNameMet",
     {"C:\\A\\me (2).jpg", "C:\\B\\me.jpg", "C:\\C\\me.jpg", "C:\\D\\me.jpg"},
     {"me (2).jpg", "me.jpg", "me (3).jpg", "me (4).jpg"}},
    {"NoExtension", {"C:\\A\\README", "D:\\readme", "D:\\.profile"}, {"README", "readme (2)", ".profile"}},
    {"Accents", {"C:\\A\\\xC9t\xE9.jpg", "D:\\\xE9T\xC9.jpg"}, {"\xC9t\xE9.jpg", "\xE9T\xC9 (2).jpg"}},
};

INSTANTIATE_TEST_SUITE_P(Names, CopyInNamingTest, ::testing::ValuesIn(kNamings),
                         [](const auto& tpi) { return std::string(tpi.param.label); });

TEST_F(CopyInTest, LongNamesAreShortenedToKeepTheStoredPathWithinItsLimit) {
  // A name of 250 bytes is as long as a Linux disk lets a test make it.
  const std::string stem(246, 'x');
  addFile("C:\\A\\" + stem + ".jpg", "first");
  addFile("D:\\" + stem + ".jpg", "second");
  CopyInPlan plan = planCopyIn(kFamilyFolder, {"C:\\A\\" + stem + ".jpg", "D:\\" + stem + ".jpg"});
  ASSERT_EQ(plan.files.size(), 2u);
  EXPECT_EQ(plan.files[0].copyName, std::string(240, 'x') + ".jpg");
  EXPECT_EQ(plan.files[1].copyName, std::string(236, 'x') + " (2).jpg");
  for (const CopyInFile& file : plan.files) EXPECT_EQ(file.storedPath.size(), kMaxStoredPathBytes) << file.copyName;

  EXPECT_TRUE(copyIn(plan).empty());
  EXPECT_EQ(copyBytes(plan.files[0]), "first");
  EXPECT_EQ(copyBytes(plan.files[1]), "second");
}

TEST_F(CopyInTest, OneFileNamedManyWaysIsCopiedOnce) {
  addFile("C:\\Users\\Ann\\Pictures\\me.jpg", "grandma");
  fs::create_directories(host("D:\\Other"));
  fs::create_hard_link(host("C:\\Users\\Ann\\Pictures\\me.jpg"), host("D:\\Other\\same.jpg"));
  const std::vector<std::string> stored = {
      "C:\\Users\\Ann\\Pictures\\me.jpg",
      "c:\\users\\ann\\PICTURES\\ME.JPG",
      "..\\Users\\Ann\\Pictures\\me.jpg",
      "C:\\Users\\Ann\\.\\Pictures\\..\\Pictures\\me.jpg",
      "D:\\Other\\same.jpg",
      "C:\\Users\\Ann\\Pictures\\me.jpg",  // the same link text twice
  };
  CopyInPlan plan = planCopyIn(kFamilyFolder, stored);
  ASSERT_EQ(plan.files.size(), 1u);
  const CopyInFile& file = plan.files[0];
  EXPECT_EQ(file.source, "C:\\Users\\Ann\\Pictures\\me.jpg");
  EXPECT_EQ(file.storedPaths, std::vector<std::string>(stored.begin(), stored.end() - 1));
  EXPECT_EQ(plan.bytesToCopy, 7u);
  for (const std::string& path : stored) EXPECT_EQ(plan.fileOf(path), &file) << path;
  EXPECT_EQ(plan.fileOf("C:\\Users\\Ann\\Pictures\\you.jpg"), nullptr);

  EXPECT_TRUE(copyIn(plan).empty());
  EXPECT_EQ(gathered(), std::vector<std::string>{"me.jpg"});
  EXPECT_EQ(file.storedPath, ".\\Gathered\\me.jpg");
}

// What an earlier run (or the user) left in the Gathered folder, and what the plan makes of it.
struct LeftCase {
  const char* label;
  std::vector<std::pair<const char*, const char*>> left;  // name in Gathered, bytes
  const char* name;                                        // the copy's name
  bool reused;
};

class CopyInLeftTest : public CopyInTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(CopyInLeftTest, ReusesOnlyACopyWithTheOriginalsBytes) {
  addFile("C:\\Users\\Ann\\Pictures\\me.jpg", "grandma");
  for (const auto& [name, bytes] : GetParam().left) addFile(std::string(kGathered) + "\\" + name, bytes);
  fs::create_directories(host(std::string(kGathered) + "\\ME.JPG.d"));  // a folder is never a copy
  std::vector<std::pair<std::string, fs::file_time_type>> before;
  for (const auto& [name, bytes] : GetParam().left) {
    before.emplace_back(name, fs::last_write_time(host(std::string(kGathered) + "\\" + name)));
  }

  CopyInPlan plan = planCopyIn(kFamilyFolder, {"C:\\Users\\Ann\\Pictures\\me.jpg"});
  ASSERT_EQ(plan.files.size(), 1u);
  EXPECT_EQ(plan.files[0].copyName, GetParam().name);
  EXPECT_EQ(plan.files[0].reused, GetParam().reused);
  EXPECT_EQ(plan.bytesToCopy, GetParam().reused ? 0u : 7u);

  EXPECT_TRUE(copyIn(plan).empty());
  EXPECT_TRUE(plan.files[0].ready());
  EXPECT_EQ(plan.files[0].copied, !GetParam().reused);
  EXPECT_EQ(copyBytes(plan.files[0]), "grandma");
  // Whatever stood there stays as it was.
  for (const auto& [name, bytes] : GetParam().left) {
    EXPECT_EQ(fileBytes(std::string(kGathered) + "\\" + name), bytes) << name;
  }
  for (const auto& [name, time] : before) {
    EXPECT_EQ(fs::last_write_time(host(std::string(kGathered) + "\\" + name)), time) << name;
  }
}

const LeftCase kLefts[] = {
    {"EarlierCopy", {{"me.jpg", "grandma"}}, "me.jpg", true},
    {"EarlierCopyInOtherCase", {{"ME.JPG", "grandma"}}, "ME.JPG", true},
    {"OtherFileUnderTheName", {{"me.jpg", "grandpa-and-more"}}, "me (2).jpg", false},
    // Same size, other bytes: the CRC tells them apart.
    {"SameSizeOtherBytes", {{"me.jpg", "grandpa"}}, "me (2).jpg", false},
    {"EarlierSecondCopy", {{"me.jpg", "grandpa"}, {"me (2).jpg", "grandma"}}, "me (2).jpg", true},
    {"NumbersTaken", {{"me.jpg", "a"}, {"me (2).jpg", "b"}, {"Me (3).jpg", "c"}}, "me (4).jpg", false},
};

INSTANTIATE_TEST_SUITE_P(Gathered, CopyInLeftTest, ::testing::ValuesIn(kLefts),
                         [](const auto& tpi) { return std::string(tpi.param.label); });

TEST_F(CopyInTest, ScratchNameIsNeverAFilesName) {
  addFile("D:\\Corvane copy in progress.tmp", "odd");
  const CopyInPlan plan = planCopyIn(kFamilyFolder, {"D:\\Corvane copy in progress.tmp"});
  ASSERT_EQ(plan.files.size(), 1u);
  EXPECT_EQ(plan.files[0].copyName, "Corvane copy in progress (2).tmp");
}

TEST_F(CopyInTest, RoomLackingIsToldBeforeAnythingIsCopied) {
  addFile("C:\\Users\\Ann\\Pictures\\me.jpg", "grandma");
  EXPECT_EQ(roomLacking(planCopyIn(kFamilyFolder, {"C:\\Users\\Ann\\Pictures\\me.jpg"})), std::nullopt);

  // A file larger than any test machine's disk, taking no room itself (a sparse file).
  constexpr std::uint64_t kHuge = std::uint64_t{1} << 40;
  const fs::space_info space = fs::space(host(kFamilyFolder));
  if (space.available >= kHuge / 2) GTEST_SKIP() << "the disk has room for a terabyte";
  {
    // Written at its end: Wine refuses to set so large a length, but keeps a gap as a hole.
    std::ofstream huge(host("D:\\huge.tif"), std::ios::binary);
    huge.seekp(static_cast<std::streamoff>(kHuge - 1));
    huge.put('\0');
    ASSERT_TRUE(huge.flush()) << "no sparse file of a terabyte here";
  }
  const CopyInPlan plan = planCopyIn(kFamilyFolder, {"C:\\Users\\Ann\\Pictures\\me.jpg", "D:\\huge.tif"});
  EXPECT_EQ(plan.bytesToCopy, kHuge + 7);
  const std::optional<std::uint64_t> lacking = roomLacking(plan);
  ASSERT_TRUE(lacking.has_value());
  // What is lacking is what the copies need beyond the free room, the small file taking a whole block.
  // Other programs write meanwhile: a gigabyte either way.
  constexpr std::uint64_t kSlack = std::uint64_t{1} << 30;
  EXPECT_GT(*lacking + kSlack, kHuge - space.available);
  EXPECT_LT(*lacking, kHuge - space.available + kSlack);
  EXPECT_TRUE(gathered().empty());
}

TEST_F(CopyInTest, MissingOriginalFailsInThePlanAndTheOthersAreCopied) {
  addFile("D:\\scan.tif", "scan");
  CopyInPlan plan = planCopyIn(kFamilyFolder, {"C:\\Users\\Ann\\gone.jpg", "c:\\users\\ann\\GONE.JPG", "D:\\scan.tif"});
  ASSERT_EQ(plan.files.size(), 2u);
  EXPECT_EQ(plan.files[0].storedPaths.size(), 2u);
  EXPECT_FALSE(plan.files[0].failure.empty());
  EXPECT_EQ(plan.bytesToCopy, 4u);

  const std::vector<CopyInFailure> failures = copyIn(plan);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].source, "C:\\Users\\Ann\\gone.jpg");
  EXPECT_EQ(failures[0].why, "the file is not there, or cannot be read");
  EXPECT_FALSE(plan.files[0].ready());
  EXPECT_TRUE(plan.files[1].copied);
  EXPECT_EQ(gathered(), std::vector<std::string>{"scan.tif"});
}

// A fault that strikes between the plan and the copy, and the words the user is told.
struct FaultCase {
  const char* label;
  std::function<void(CopyInTest&, corvane::testing::TempPrefix&)> strike;
  const char* why;
  std::vector<const char*> leftInGathered;  // what the fault itself put there
  bool faultChangesTheOriginal = false;
};

constexpr char kOriginal[] = "C:\\Users\\Ann\\Pictures\\me.jpg";
constexpr char kOriginalBytes[] = "grandma's wedding";

class CopyInFaultTest : public CopyInTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CopyInFaultTest, LeavesNoScratchFileNorHalfCopy) {
  addFile(kOriginal, kOriginalBytes);
  const fs::file_time_type originalTime = fs::last_write_time(host(kOriginal));
  CopyInPlan plan = planCopyIn(kFamilyFolder, {kOriginal});
  ASSERT_EQ(plan.files.size(), 1u);
  ASSERT_EQ(plan.files[0].copyName, "me.jpg");
  GetParam().strike(*this, prefix_);

  const std::vector<CopyInFailure> failures = copyIn(plan);
  platform::setCopyFaultHook({});
  platform::setCopyFlushFaultHook({});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].source, kOriginal);
  EXPECT_NE(failures[0].why.find(GetParam().why), std::string::npos) << failures[0].why;
  EXPECT_FALSE(plan.files[0].ready());
  EXPECT_EQ(gathered(), std::vector<std::string>(GetParam().leftInGathered.begin(), GetParam().leftInGathered.end()));
  if (fs::exists(host(kOriginal)) && !GetParam().faultChangesTheOriginal) {
    EXPECT_EQ(fileBytes(kOriginal), kOriginalBytes);
    EXPECT_EQ(fs::last_write_time(host(kOriginal)), originalTime);
  }
}

const FaultCase kFaults[] = {
    {"OriginalVanished", [](CopyInTest& t, auto&) { fs::remove(t.host(kOriginal)); }, "the file is not there", {}},
    {"DiskFullAtOnce",
     [](CopyInTest&, auto&) { platform::setCopyFaultHook([](std::int64_t, std::size_t) -> std::size_t { return 0; }); },
     "the disk is full",
     {}},
    {"DiskFullHalfWay",
     [](CopyInTest&, auto&) { platform::setCopyFaultHook([](std::int64_t, std::size_t size) { return size / 2; }); },
     "the disk is full",
     {}},
    {"DiskFailsOnFlush", [](CopyInTest&, auto&) { platform::setCopyFlushFaultHook([] { return false; }); }, "the disk failed", {}},
    // The original changes under the copy: the check against it finds the copy differs.
    {"OriginalChangedWhileCopied",
     [](CopyInTest&, corvane::testing::TempPrefix& prefix) {
       platform::setCopyFaultHook([&prefix](std::int64_t, std::size_t size) {
         prefix.writeFile(kOriginal, "grandpa's wedding");
         return size;
       });
     },
     "does not match the original",
     {},
     true},
    // Somebody took the name after the plan: the rename refuses, the file there stays.
    {"NameTakenMeanwhile",
     [](CopyInTest& t, auto&) { t.addFile(std::string(kGathered) + "\\ME.jpg", "another"); },
     "could not be named me.jpg: another file took that name meanwhile",
     {"ME.jpg"}},
    {"NameTakenByAFolderMeanwhile",
     [](CopyInTest& t, auto&) { fs::create_directories(t.host(std::string(kGathered) + "\\me.jpg")); },
     "could not be named me.jpg: another file took that name meanwhile",
     {"me.jpg"}},
    {"GatheredIsAFile",
     [](CopyInTest& t, auto&) { t.addFile(kGathered, "not a folder"); },
     "could not be made: a file of that name is in the way",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Faults, CopyInFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& tpi) { return std::string(tpi.param.label); });

TEST_F(CopyInTest, GatheredNameTakenByAFileFailsEveryFileInThePlan) {
  addFile(kOriginal, kOriginalBytes);
  addFile("D:\\scan.tif", "scan");
  addFile(kGathered, "not a folder");
  CopyInPlan plan = planCopyIn(kFamilyFolder, {kOriginal, "D:\\scan.tif"});
  EXPECT_EQ(plan.bytesToCopy, 0u);
  const std::vector<CopyInFailure> failures = copyIn(plan);
  ASSERT_EQ(failures.size(), 2u);
  for (const CopyInFailure& failure : failures) {
    EXPECT_EQ(failure.why, "a file named C:\\Family\\Gathered is in the way") << failure.source;
  }
  EXPECT_EQ(fileBytes(kGathered), "not a folder");
}

TEST_F(CopyInTest, CopiesKeepTheOriginalsAsTheyWere) {
  // Larger than one chunk of the copy, so that it goes in several.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  addFile("D:\\Scans\\big.tif", big);
  addFile(kOriginal, kOriginalBytes);
  const fs::file_time_type times[] = {fs::last_write_time(host("D:\\Scans\\big.tif")), fs::last_write_time(host(kOriginal))};

  CopyInPlan plan = planCopyIn(kFamilyFolder, {"D:\\Scans\\big.tif", kOriginal});
  EXPECT_TRUE(copyIn(plan).empty());
  EXPECT_EQ(copyBytes(plan.files[0]), big);
  EXPECT_EQ(copyBytes(plan.files[1]), kOriginalBytes);
  EXPECT_EQ(fileBytes("D:\\Scans\\big.tif"), big);
  EXPECT_EQ(fileBytes(kOriginal), kOriginalBytes);
  EXPECT_EQ(fs::last_write_time(host("D:\\Scans\\big.tif")), times[0]);
  EXPECT_EQ(fs::last_write_time(host(kOriginal)), times[1]);
  EXPECT_EQ(gathered(), (std::vector<std::string>{"big.tif", "me.jpg"}));

  // A second run finds its copies and copies nothing.
  CopyInPlan again = planCopyIn(kFamilyFolder, {"D:\\Scans\\big.tif", kOriginal});
  EXPECT_EQ(copyNamesOf(again), copyNamesOf(plan));
  EXPECT_EQ(again.bytesToCopy, 0u);
  EXPECT_TRUE(again.files[0].reused && again.files[1].reused);
}

}  // namespace
