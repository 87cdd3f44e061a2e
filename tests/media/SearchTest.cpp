// The missing-file search over drives mapped to throw-away folders: which folders it reads and
// in what order (seen through the progress line, shown for every entry under a test clock),
// which namesake serves a missing entry, when it stops, the drive-root and other-drives pass,
// and the two ways it ends that the caller tells the user (files still missing, a folder that
// cannot be listed).
#include "media/Search.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/media/FamilyFixture.h"
#include "tests/support/Permissions.h"

namespace {

using Paths = std::vector<std::string>;

// The test clock: every reading advances it by g_step milliseconds.
std::int64_t g_time = 0;
std::int64_t g_step = 0;
std::int64_t testClock() { return g_time += g_step; }

const std::string kBlanks(24, ' ');

class SearchTest : public FamilyFixture {
 protected:
  SearchTest() {
    previousClock_ = setSearchClock(testClock);
    g_step = kProgressRepaintMs;  // every entry repaints: the repaints show the reading order
  }
  ~SearchTest() override { setSearchClock(previousClock_); }

  // A link record and missing entry for a file of this name that was in C:\Fam\Lost\.
  int addMissing(const std::string& name) {
    const std::string stored = "Lost\\" + name;
    const int link = addLink(stored);
    FamilyFixture::addMissing(missing_, stored, link);
    return link;
  }
  void addFound(const std::string& path) {
    if (found_ == nullptr) {
      found_ = std::make_unique<FileList>(path.c_str());
    } else {
      found_->append(new FileList(path.c_str()));
    }
  }
  void file(const std::string& windowsPath) { prefix_.writeFile(windowsPath, "x"); }

  void search() {
    open();
    if (missing_ == nullptr) missing_ = std::make_unique<FileList>(FileList::kEmptyMarker);
    searchAgain();
  }
  // The search over missing_ and found_ as they stand, on the database opened before.
  void searchAgain() { result_ = searchForMissingFiles(missing_.get(), found_.get(), settings_, progress()); }
  // The progress line: records every text it is given to show.
  SearchProgress progress() {
    return [this](const std::string& text) { shown_.push_back(text); };
  }

  // Every path the progress line showed, its 24 blanks taken off.
  Paths examined() const {
    Paths paths;
    for (const std::string& text : shown_) {
      EXPECT_EQ(text.substr(text.size() - kBlanks.size()), kBlanks);
      paths.push_back(text.substr(0, text.size() - kBlanks.size()));
    }
    return paths;
  }
  // The search read every folder it meant to and nothing is missing: the caller shows nothing.
  bool endedAllFound() const { return !result_.unreadableFolder && !missing_->hasEntries(); }
  // The search read every folder it meant to and files are still missing: the caller warns.
  bool endedFilesMissing() const { return !result_.unreadableFolder && missing_->hasEntries(); }
  Paths stillMissing() const { return missing_->hasEntries() ? pathsOf(*missing_) : Paths{}; }

  std::vector<std::string> shown_;
  SearchResult result_;
  std::unique_ptr<FileList> missing_;
  std::unique_ptr<FileList> found_;
  SearchClock previousClock_ = nullptr;
};

TEST_F(SearchTest, NamesakeBesideAFoundFileRepairedInTheFirstLevelReadToItsEnd) {
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\me.jpg", "C:\\Pics\\z.jpg", "C:\\Other\\x.jpg"}) file(path);

  search();

  EXPECT_EQ(linkPathOnDisk(link), "C:\\Pics\\me.jpg");
  EXPECT_TRUE(result_.linksChanged);
  EXPECT_EQ(stillMissing(), Paths{});
  EXPECT_EQ(examined(), (Paths{"C:\\Pics\\found.jpg", "C:\\Pics\\me.jpg", "C:\\Pics\\z.jpg"}));
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, NamesakeInASubfolderFoundInTheSecondLevel) {
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\2005\\me.jpg", "C:\\Pics\\2006\\x.jpg"}) file(path);

  search();

  EXPECT_EQ(linkPathOnDisk(link), "C:\\Pics\\2005\\me.jpg");
  // The second level is read to its end, in the order insertPath gave it.
  EXPECT_EQ(examined(), (Paths{"C:\\Pics\\2005", "C:\\Pics\\2006", "C:\\Pics\\found.jpg", "C:\\Pics\\2005\\me.jpg",
                               "C:\\Pics\\2006\\x.jpg"}));
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, StoredPathOfAFoundFileReadFromTheDatabaseFolder) {
  const int link = addMissing("me.jpg");
  addFound(".\\Photos\\found.jpg");
  file("C:\\Fam\\Photos\\found.jpg");
  file("C:\\Fam\\Photos\\me.jpg");

  search();

  EXPECT_EQ(linkPathOnDisk(link), ".\\Photos\\me.jpg");
}

TEST_F(SearchTest, NamesakeOnlyElsewhereOnTheDriveFoundInTheRootPass) {
  const int link = addMissing("me.jpg");
  addFound("C:\\Pics\\found.jpg");
  file("C:\\Pics\\found.jpg");
  file("C:\\Other\\me.jpg");

  search();

  EXPECT_EQ(linkPathOnDisk(link), "C:\\Other\\me.jpg");
  EXPECT_EQ(examined(), (Paths{"C:\\Pics\\found.jpg",                       // first level
                               "C:\\Fam", "C:\\Other", "C:\\Pics",          // the drive root
                               "C:\\Fam\\tree.paf", "C:\\Pics\\found.jpg",  // its folders, queued by insertPath
                               "C:\\Other\\me.jpg"}));
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, FoundFolderReadAgainFromTheRootStopsAtItsFirstSubfolderThenWarning) {
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\2006\\b.jpg", "C:\\Pics\\z.jpg"})
    file(path);
  search();

  EXPECT_EQ(examined(),
            (Paths{"C:\\Pics\\2005", "C:\\Pics\\2006", "C:\\Pics\\found.jpg", "C:\\Pics\\z.jpg",  // first level
                   "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\2006\\b.jpg",                             // second
                   "C:\\Fam", "C:\\Pics",                                                        // root pass
                   "C:\\Fam\\tree.paf", "C:\\Pics\\2005"}));  // C:\Pics\2005 was read: C:\Pics stops there
  EXPECT_TRUE(endedFilesMissing());
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
  EXPECT_FALSE(result_.linksChanged);
}

TEST_F(SearchTest, OtherDrivesReadAfterTheRootInTheOrderOfTheLetters) {
  struct Case {
    bool otherDrives;
    const char* letters;
    Paths rootEntries;
  };
  const Case cases[] = {
      {true, "DE", {"C:\\Pics", "D:\\d.jpg", "E:\\e.jpg"}},
      {true, "ED", {"C:\\Pics", "E:\\e.jpg", "D:\\d.jpg"}},
      {true, "D", {"C:\\Pics", "D:\\d.jpg"}},
      {false, "DE", {"C:\\Pics"}},
  };
  prefix_.addDrive('D');
  prefix_.addDrive('E');
  file("C:\\Pics\\found.jpg");
  file("D:\\d.jpg");
  file("E:\\e.jpg");
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  open();
  for (const Case& c : cases) {
    settings_.otherDrives = c.otherDrives;
    settings_.otherDriveLetters = c.letters;
    const std::size_t before = examined().size();
    searchAgain();
    Paths rootEntries;
    const Paths all = examined();
    for (std::size_t i = before; i < all.size(); ++i) {
      const std::string& p = all[i];
      if (p.find('\\', 3) == std::string::npos && p != "C:\\Fam") rootEntries.push_back(p);
    }
    EXPECT_EQ(rootEntries, c.rootEntries) << c.letters;
    EXPECT_TRUE(endedFilesMissing());
  }
}

TEST_F(SearchTest, LetterWithoutADriveStopsTheSearchKeepingRepairsWritten) {
  struct Case {
    const char* letters;
    const char* caption;  // of the caller's "opendir failed" box: the folder
  };
  const Case cases[] = {{"DX", "X:\\"}, {"D,", ",:\\"}, {"D ", " :\\"}};
  prefix_.addDrive('D');
  file("C:\\Pics\\found.jpg");
  file("D:\\me.jpg");
  const int link = addMissing("me.jpg");
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  open();
  settings_.otherDrives = true;
  for (const Case& c : cases) {
    settings_.otherDriveLetters = c.letters;
    searchAgain();
    EXPECT_EQ(result_.unreadableFolder, c.caption) << c.letters;
  }
  EXPECT_EQ(linkPathOnDisk(link), "D:\\me.jpg");
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
}

TEST_F(SearchTest, NamesBeginningWithTwoDotsSkippedOneDotExamined) {
  const int dotted = addMissing(".x");
  addMissing("..x");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\.x", "C:\\Pics\\..x", "C:\\Pics\\...\\a.jpg"}) file(path);

  search();

  EXPECT_EQ(linkPathOnDisk(dotted), "C:\\Pics\\.x");
  EXPECT_EQ(stillMissing(), Paths{"Lost\\..x"});
  const Paths seen = examined();
  EXPECT_EQ(Paths(seen.begin(), seen.begin() + 2), (Paths{"C:\\Pics\\.x", "C:\\Pics\\found.jpg"}));
  for (const std::string& path : seen) EXPECT_EQ(path.find("\\.."), std::string::npos) << path;
}

TEST_F(SearchTest, FirstFolderReadServesANameTheOrderOfTheFoundFilesDecides) {
  struct Case {
    Paths found;
    const char* servedBy;
  };
  // C:\B\ first: C:\A\ sorts before it at the same length, so insertPath finds it no place,
  // and C:\A\ is read only in the root pass, after C:\B\ served the name.
  const Case cases[] = {
      {{"C:\\A\\f.jpg", "C:\\B\\f.jpg"}, "C:\\A\\me.jpg"},
      {{"C:\\B\\f.jpg", "C:\\A\\f.jpg"}, "C:\\B\\me.jpg"},
  };
  for (const char* path : {"C:\\A\\f.jpg", "C:\\A\\me.jpg", "C:\\B\\f.jpg", "C:\\B\\me.jpg"}) file(path);
  const int first = addMissing("me.jpg");
  const int second = addMissing("me.jpg");
  open();
  for (const Case& c : cases) {
    std::unique_ptr<FileList> missing;
    FamilyFixture::addMissing(missing, "Lost\\me.jpg", first);
    FamilyFixture::addMissing(missing, "Lost\\me.jpg", second);
    auto found = std::make_unique<FileList>(c.found[0].c_str());
    found->append(new FileList(c.found[1].c_str()));
    // The records repaired by the case before still name a file me.jpg, so they repair again.
    const SearchResult result = searchForMissingFiles(missing.get(), found.get(), settings_, progress());
    EXPECT_EQ(linkPathOnDisk(first), c.servedBy);
    EXPECT_EQ(linkPathOnDisk(second), c.servedBy);
    EXPECT_FALSE(missing->hasEntries());
    EXPECT_FALSE(result.unreadableFolder);
  }
}

TEST_F(SearchTest, NothingMissingStillListsTheFirstLevelOnce) {
  prefix_.addDrive('D');
  file("D:\\a.jpg");
  addFound("D:\\a.jpg");
  g_step = 0;  // the real pace: one repaint for the first entry

  search();

  EXPECT_EQ(examined(), Paths{"D:\\a.jpg"});
  EXPECT_EQ(shown_.back(), "D:\\a.jpg" + kBlanks);  // the line as it stays
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, ProgressLineShownAtMostEveryFortyMillisecondsAndLastAtTheEnd) {
  struct Case {
    std::int64_t step;
    Paths repainted;
  };
  const Paths all = {"C:\\Pics\\a.jpg", "C:\\Pics\\b.jpg", "C:\\Pics\\c.jpg", "C:\\Pics\\d.jpg",
                     "C:\\Pics\\e.jpg", "C:\\Pics\\found.jpg", "C:\\Fam", "C:\\Pics",
                     "C:\\Fam\\tree.paf", "C:\\Pics\\a.jpg", "C:\\Pics\\b.jpg", "C:\\Pics\\c.jpg",
                     "C:\\Pics\\d.jpg", "C:\\Pics\\e.jpg", "C:\\Pics\\found.jpg"};
  const Case cases[] = {
      {0, {"C:\\Pics\\a.jpg", "C:\\Pics\\found.jpg"}},  // the first entry, then at the end
      {kProgressRepaintMs, all},
      {kProgressRepaintMs / 2,  // every second entry
       {"C:\\Pics\\a.jpg", "C:\\Pics\\c.jpg", "C:\\Pics\\e.jpg", "C:\\Fam", "C:\\Fam\\tree.paf",
        "C:\\Pics\\b.jpg", "C:\\Pics\\d.jpg", "C:\\Pics\\found.jpg"}},
  };
  for (const char* name : {"a", "b", "c", "d", "e", "found"}) file(std::string("C:\\Pics\\") + name + ".jpg");
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  open();
  for (const Case& c : cases) {
    g_step = c.step;
    const std::size_t before = examined().size();
    searchAgain();
    const Paths seen = examined();
    EXPECT_EQ(Paths(seen.begin() + static_cast<std::ptrdiff_t>(before), seen.end()), c.repainted) << c.step;
    EXPECT_EQ(shown_.back(), "C:\\Pics\\found.jpg" + kBlanks);
  }
}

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

// The watch sees, at each repaint, what a person waiting is told: folders read, files looked
// at, folders still to read; once more when the search ends. Asked to stop, the search ends
// there as if it had found nothing more: what it repaired stays, the rest is reported missing.
TEST_F(SearchTest, WatchSeesTheCountsAndStopsTheSearchKeepingItsRepairs) {
  const int early = addMissing("a.jpg");
  const int late = addMissing("z.jpg");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\2006\\x.jpg",
                           "C:\\Pics\\2006\\Deep\\z.jpg"}) {
    file(path);
  }
  std::vector<SearchCounts> seen;
  std::vector<std::string> shownWhenSeen;
  const SearchWatch previous = setSearchWatch([&](const SearchCounts& progress) {
    seen.push_back(progress);
    shownWhenSeen.push_back(examined().back());
    return shownWhenSeen.back() == "C:\\Pics\\2006\\Deep";  // stop before Deep is read
  });
  search();
  setSearchWatch(previous);

  EXPECT_EQ(linkPathOnDisk(early), "C:\\Pics\\2005\\a.jpg") << "a repair before the stop is kept";
  EXPECT_EQ(linkPathOnDisk(late), "Lost\\z.jpg");
  EXPECT_EQ(stillMissing(), Paths{"Lost\\z.jpg"});
  EXPECT_TRUE(endedFilesMissing());
  EXPECT_EQ(examined().back(), "C:\\Pics\\2006\\Deep") << "nothing read after the stop";

  struct Counts {
    const char* shown;
    std::uint64_t foldersRead, filesSeen, foldersQueued;
  };
  // C:\Pics\ first, then its subfolders; the entry shown is counted once it is looked at.
  const Counts expected[] = {
      {"C:\\Pics\\2005", 1, 0, 0},        {"C:\\Pics\\2006", 1, 0, 1},          {"C:\\Pics\\found.jpg", 1, 0, 2},
      {"C:\\Pics\\2005\\a.jpg", 2, 1, 1}, {"C:\\Pics\\2006\\Deep", 3, 2, 0},
  };
  ASSERT_EQ(seen.size(), std::size(expected) + 1);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(shownWhenSeen[i], expected[i].shown) << i;
    EXPECT_EQ(seen[i].foldersRead, expected[i].foldersRead) << expected[i].shown;
    EXPECT_EQ(seen[i].filesSeen, expected[i].filesSeen) << expected[i].shown;
    EXPECT_EQ(seen[i].foldersQueued, expected[i].foldersQueued) << expected[i].shown;
    EXPECT_FALSE(seen[i].finished);
  }
  EXPECT_TRUE(seen.back().finished);
}

TEST_F(SearchTest, FolderOfAnEntryIsItsFullPathUpToTheLastSeparator) {
  struct Case {
    const char* databaseFolder;
    const char* stored;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\Fam\\", ".\\Photos\\me.jpg", "C:\\Fam\\Photos\\"},
      {"C:\\Fam\\", "Photos\\me.jpg", "C:\\Fam\\Photos\\"},
      {"C:\\Fam\\", "D:\\Pics\\me.jpg", "D:\\Pics\\"},
      {"C:\\Fam\\", "D:me.jpg", "D:"},
      {"C:\\Fam\\", "D:/Pics/me.jpg", "D:/Pics/"},
      {"", "me.jpg", ""},
  };
  for (const Case& c : cases) {
    const FileList entry(c.stored);
    EXPECT_STREQ(folderOf(entry, c.databaseFolder).cStr(), c.folder) << c.stored;
  }
}

}  // namespace
