// The missing-file search on Linux: symbolic links round and fanning out, things that are no
// file where a namesake would be, a namesake past MAX_PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tests/media/SearchTestSupport.h"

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
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SearchTest, SymbolicLinkCycleEndsTheSearchNormally) {
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  std::filesystem::create_directory_symlink(prefix_.host("C:\\"), prefix_.host("C:\\Pics\\up"));
  std::filesystem::create_directory_symlink(prefix_.host("C:\\Pics"), prefix_.host("C:\\Pics\\self"));
  ui_.press(vcl::IDOK);

  search();

  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Warning");
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
}

// Only a regular file that opens for reading stands in for a missing photo: a link
// re-pointed at anything else would name no photo, and the archive would silently lack it.
// Each case puts such a thing at C:\Pics\me.jpg, met in the first level; the real photo in
// C:\Other\ is met in the root pass.
struct NotAFile {
  const char* name;
  void (*make)(const std::filesystem::path& at);
  bool needsNonRoot;  // permissions do not stop the superuser
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

class NotAFileTest : public SearchTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsNoNamesake) {
  namespace fs = std::filesystem;
  if (GetParam().needsNonRoot && geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  file("C:\\Other\\me.jpg");
  const fs::path at = prefix_.host("C:\\Pics\\me.jpg");
  GetParam().make(at);

  search();

  std::error_code ignored;
  fs::permissions(at, fs::perms::owner_all, fs::perm_options::replace | fs::perm_options::nofollow, ignored);
  EXPECT_EQ(linkPathOnDisk(link), "C:\\Other\\me.jpg");
  EXPECT_EQ(stillMissing(), Paths{});
}

const NotAFile kNotFiles[] = {
    {"Fifo", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, false},
    {"Device", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }, false},
    {"DanglingLink", [](const std::filesystem::path& at) { std::filesystem::create_symlink("absent.jpg", at); }, false},
    {"LinkToItself", [](const std::filesystem::path& at) { std::filesystem::create_symlink(at.filename(), at); }, false},
    {"UnreadableFolder",
     [](const std::filesystem::path& at) {
       std::filesystem::create_directory(at);
       std::filesystem::permissions(at, std::filesystem::perms::none);
     },
     false},
    {"UnreadableFile",
     [](const std::filesystem::path& at) {
       std::FILE* out = std::fopen(at.c_str(), "w");
       ASSERT_NE(out, nullptr);
       std::fclose(out);
       std::filesystem::permissions(at, std::filesystem::perms::none);
     },
     true},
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
  ui_.press(vcl::IDOK);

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
