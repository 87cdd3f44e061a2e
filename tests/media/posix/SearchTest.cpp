// The missing-file search on Linux: symbolic links round and fanning out, things that are no
// file where a namesake would be, a namesake past MAX_PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/media/SearchTestSupport.h"
#include "tests/support/posix/Permissions.h"

namespace {

using namespace search_test;

TEST_F(SearchTest, LongPathNamesakeLeavesTheEntryForALaterOne) {
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  const std::string longFolder = "C:\\Pics\\" + std::string(250, 'x');
  file(longFolder + "\\me.jpg");  // 265 bytes: no text record holds it
  file("C:\\Other\\me.jpg");

  search();

  EXPECT_EQ(linkPathOnDisk(link), "C:\\Other\\me.jpg");
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, SymbolicLinkCycleEndsTheSearchNormally) {
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  std::filesystem::create_directory_symlink(prefix_.host("C:\\"), prefix_.host("C:\\Pics\\up"));
  std::filesystem::create_directory_symlink(prefix_.host("C:\\Pics"), prefix_.host("C:\\Pics\\self"));

  search();

  EXPECT_TRUE(endedFilesMissing());
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
}

// Only a regular file that opens for reading stands in for a missing photo: a link
// re-pointed at anything else would name no photo, and the archive would silently lack it.
// Each case puts such a thing at C:\Pics\me.jpg, met in the first level; the real photo in
// C:\Other\ is met in the root pass.
struct NotAFile {
  const char* name;
  void (*make)(const std::filesystem::path& at);
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class NotAFileTest : public SearchTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsNoNamesake) {
  namespace fs = std::filesystem;
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  file("C:\\Other\\me.jpg");
  const fs::path at = prefix_.host("C:\\Pics\\me.jpg");
  GetParam().make(at);

  {
    // The user's own permissions stop the search, as they would stop the user; the superuser
    // running the tests would pass them.
    const corvane::testing::PermissionsApply asTheUser;
    ASSERT_TRUE(asTheUser.ok());
    search();
  }

  std::error_code ignored;
  for (const fs::path& made : {at, at.parent_path() / "Locked"}) {
    fs::permissions(made, fs::perms::owner_all, fs::perm_options::replace | fs::perm_options::nofollow, ignored);
  }
  EXPECT_EQ(linkPathOnDisk(link), "C:\\Other\\me.jpg");
  EXPECT_EQ(stillMissing(), Paths{});
}

const NotAFile kNotFiles[] = {
    {"Fifo", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
    {"Device", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
    {"DanglingLink", [](const std::filesystem::path& at) { std::filesystem::create_symlink("absent.jpg", at); }},
    {"LinkToItself", [](const std::filesystem::path& at) { std::filesystem::create_symlink(at.filename(), at); }},
    {"UnreadableFolder",
     [](const std::filesystem::path& at) {
       std::filesystem::create_directory(at);
       std::filesystem::permissions(at, std::filesystem::perms::none);
     }},
    {"UnreadableFile",
     [](const std::filesystem::path& at) {
       std::FILE* out = std::fopen(at.c_str(), "w");
       ASSERT_NE(out, nullptr);
       std::fclose(out);
       std::filesystem::permissions(at, std::filesystem::perms::none);
     }},
    // A folder that can be listed but not searched: its files are seen, none can be opened.
    {"FileInAFolderWithoutSearchPermission",
     [](const std::filesystem::path& at) {
       const std::filesystem::path locked = at.parent_path() / "Locked";
       std::filesystem::create_directory(locked);
       std::FILE* out = std::fopen((locked / "me.jpg").c_str(), "w");
       ASSERT_NE(out, nullptr);
       std::fclose(out);
       std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
     }},
};
INSTANTIATE_TEST_SUITE_P(Things, NotAFileTest, ::testing::ValuesIn(kNotFiles),
                         [](const ::testing::TestParamInfo<NotAFile>& param) { return std::string(param.param.name); });

// Symbolic links that fan out: every folder of a chain holds four links to the next one, so
// the paths through them multiply by four per level. Each real folder is read once through a
// link (and once more where the root pass meets it by its own path), never once per path.
TEST_F(SearchTest, LinksFanningOutToTheSameFoldersReadEachFolderOnce) {
  namespace fs = std::filesystem;
  constexpr int kDepth = 7;  // 4^7 = 16384 paths to the last folder
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  for (int level = 1; level <= kDepth; ++level) {
    const std::string folder = "C:\\Chain\\" + std::to_string(level);
    file(folder + "\\mark" + std::to_string(level) + ".txt");
    const fs::path from = level == 1 ? prefix_.host("C:\\Pics") : prefix_.host("C:\\Chain\\" + std::to_string(level - 1));
    for (const char* link : {"a", "b", "c", "d"}) fs::create_directory_symlink(prefix_.host(folder), from / link);
  }

  search();

  const Paths seen = examined();
  for (int level = 1; level <= kDepth; ++level) {
    const std::string mark = "\\mark" + std::to_string(level) + ".txt";
    const auto times = std::count_if(seen.begin(), seen.end(), [&](const std::string& p) {
      return p.size() > mark.size() && p.compare(p.size() - mark.size(), mark.size(), mark) == 0;
    });
    EXPECT_LE(times, 2) << "level " << level;
    EXPECT_GE(times, 1) << "level " << level;
  }
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
}

}  // namespace
