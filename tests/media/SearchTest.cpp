// The missing-file search over drives mapped to throw-away folders: which folders it reads and
// in what order (seen through the progress line, shown for every entry under a test clock),
// which namesake serves a missing entry, when it stops, the drive-root and other-drives pass,
// and the two ways it ends that the caller tells the user (files still missing, a folder that
// cannot be listed). (Links, FIFOs, permissions and paths past MAX_PATH made by the test:
// posix/SearchTest.cpp.)
#include <map>

#include "tests/media/SearchTestSupport.h"

namespace {

using namespace search_test;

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
  EXPECT_EQ(examined(), (Paths{"C:\\Pics\\found.jpg",               // first level
                               "C:\\Fam", "C:\\Other", "C:\\Pics",  // the drive root
                               "C:\\Fam\\tree.paf",                  // its folders but C:\Pics, read before
                               "C:\\Other\\me.jpg"}));
  EXPECT_TRUE(endedAllFound());
}

TEST_F(SearchTest, FoundFolderMetAgainFromTheRootIsNotReadAgainThenWarning) {
  addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\2006\\b.jpg", "C:\\Pics\\z.jpg"})
    file(path);
  search();

  EXPECT_EQ(examined(),
            (Paths{"C:\\Pics\\2005", "C:\\Pics\\2006", "C:\\Pics\\found.jpg", "C:\\Pics\\z.jpg",  // first level
                   "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\2006\\b.jpg",                             // second
                   "C:\\Fam", "C:\\Pics",                                                        // root pass
                   "C:\\Fam\\tree.paf"}));  // C:\Pics is the folder read first: not again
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

// A folder that cannot be listed is handed to the caller (who names it in its "opendir failed"
// box), and the search goes on: the drives after it are read too.
TEST_F(SearchTest, LetterWithoutADriveIsToldAndTheSearchGoesOn) {
  struct Case {
    const char* letters;
    Paths unreadable;  // the folders named to the caller
  };
  const Case cases[] = {{"DX", {"X:\\"}}, {"XD", {"X:\\"}}, {",D", {",:\\"}}, {" D ", {" :\\"}}};
  prefix_.addDrive('D');
  file("C:\\Pics\\found.jpg");
  file("D:\\me.jpg");
  const int link = addMissing("me.jpg");
  const int nowhere = addMissing("nowhere.jpg");
  addFound("C:\\Pics\\found.jpg");
  open();
  settings_.otherDrives = true;
  for (const Case& c : cases) {
    std::unique_ptr<FileList> missing;
    FamilyFixture::addMissing(missing, "Lost\\me.jpg", link);
    FamilyFixture::addMissing(missing, "Lost\\nowhere.jpg", nowhere);
    settings_.otherDriveLetters = c.letters;
    unreadable_.clear();
    // The record repaired by the case before still names a file me.jpg, so it repairs again.
    searchForMissingFiles(*paf_, missing.get(), found_.get(), settings_, progress(), {}, unreadable());
    EXPECT_EQ(unreadable_, c.unreadable) << c.letters;
    EXPECT_EQ(pathsOf(*missing), Paths{"Lost\\nowhere.jpg"}) << c.letters << ": D:\\ was not read";
    EXPECT_EQ(linkPathOnDisk(link), "D:\\me.jpg");
  }
}

TEST_F(SearchTest, NamesBeginningWithTwoDotsSkippedOneDotExamined) {
  const int dotted = addMissing(".x");
  addMissing("..x");
  addFound("C:\\Pics\\found.jpg");
  for (const char* path : {"C:\\Pics\\found.jpg", "C:\\Pics\\.x", "C:\\Pics\\..x"}) file(path);
  // A folder named "..." where the file system holds one (Windows' drops the dots).
  try {
    file("C:\\Pics\\...\\a.jpg");
  } catch (const std::exception&) {
  }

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
  // and C:\A\ is read at the end of the first level, after C:\B\ served the name.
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
    searchForMissingFiles(*paf_, missing.get(), found.get(), settings_, progress(), {}, unreadable());
    EXPECT_EQ(linkPathOnDisk(first), c.servedBy);
    EXPECT_EQ(linkPathOnDisk(second), c.servedBy);
    EXPECT_FALSE(missing->hasEntries());
    EXPECT_EQ(unreadable_, Paths{});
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
                     "C:\\Fam\\tree.paf"};
  const Case cases[] = {
      {0, {"C:\\Pics\\a.jpg", "C:\\Fam\\tree.paf"}},  // the first entry, then at the end
      {kProgressRepaintMs, all},
      {kProgressRepaintMs / 2,  // every second entry
       {"C:\\Pics\\a.jpg", "C:\\Pics\\c.jpg", "C:\\Pics\\e.jpg", "C:\\Fam", "C:\\Fam\\tree.paf"}},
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
    EXPECT_EQ(shown_.back(), "C:\\Fam\\tree.paf" + kBlanks);
  }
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
  watch_ = [&](const SearchCounts& progress) {
    seen.push_back(progress);
    shownWhenSeen.push_back(examined().back());
    return shownWhenSeen.back() == "C:\\Pics\\2006\\Deep";  // stop before Deep is read
  };
  search();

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

// Every folder that can be reached is read, once, and every entry of it looked at: folders met
// in an order the level's placement rule has no place for are read at the end of their level,
// and a folder read before (the same folder on the host) is not read again when the root pass
// meets it. Each tree holds me.jpg once and lacks nowhere.jpg, so the whole drive is read.
struct Tree {
  const char* name;
  Paths found;  // the found files, in the order of the list
  Paths files;  // on C: besides them; the first is me.jpg
};

void PrintTo(const Tree& c, std::ostream* out) { *out << c.name; }

class EveryFolderTest : public SearchTest, public ::testing::WithParamInterface<Tree> {};

TEST_P(EveryFolderTest, ReadOnceEveryFileMet) {
  const Tree& c = GetParam();
  for (const std::string& path : c.found) file(path);
  for (const std::string& path : c.files) file(path);
  const int link = addMissing("me.jpg");
  addMissing("nowhere.jpg");
  for (const std::string& path : c.found) addFound(path);

  search();

  EXPECT_EQ(linkPathOnDisk(link), c.files[0]);
  EXPECT_EQ(stillMissing(), Paths{"Lost\\nowhere.jpg"});
  EXPECT_TRUE(endedFilesMissing());
  std::map<std::string, int> times;
  for (const std::string& path : examined()) ++times[path];
  for (const auto& [path, n] : times) EXPECT_EQ(n, 1) << path << " examined more than once";
  for (const Paths& paths : {c.found, c.files}) {
    for (const std::string& path : paths) EXPECT_EQ(times.count(path), 1u) << path << " never examined";
  }
  EXPECT_EQ(times.count("C:\\Fam\\tree.paf"), 1u);
}

const Tree kTrees[] = {
    // "Grandma" sorts before "family reunion" byte by byte and is not longer.
    {"MixedCaseSiblings",
     {"C:\\Family\\Photos\\found.jpg"},
     {"C:\\Family\\Photos\\Grandma\\me.jpg", "C:\\Family\\Photos\\family reunion\\a.jpg"}},
    {"LowerCaseBeforeUpperCase", {"C:\\Pics\\found.jpg"}, {"C:\\Pics\\Bob\\me.jpg", "C:\\Pics\\ann\\a.jpg"}},
    {"ShorterNameAfterALongerOne", {"C:\\Pics\\found.jpg"}, {"C:\\Pics\\a_\\me.jpg", "C:\\Pics\\abcd\\a.jpg"}},
    {"DeeperLevel",
     {"C:\\Pics\\found.jpg"},
     {"C:\\Pics\\2005\\Zoo\\me.jpg", "C:\\Pics\\2005\\zebra\\a.jpg", "C:\\Pics\\2006\\b.jpg"}},
    // C:\Pics\ is read first; the root pass meets it again as C:\Pics, whose first subfolder
    // was read, with siblings after it.
    {"FoundFolderMetAgainInTheRootPass",
     {"C:\\Pics\\found.jpg"},
     {"C:\\Other\\me.jpg", "C:\\Pics\\2005\\a.jpg", "C:\\Pics\\Zoo\\b.jpg", "C:\\Pics\\zz\\c.jpg"}},
    // C:\Pics\Adam\ has no place after C:\Pics\Zoo\ in the first level; the root pass meets it
    // again below C:\Pics.
    {"SecondFoundFolderSortingBeforeTheFirst",
     {"C:\\Pics\\Zoo\\found.jpg", "C:\\Pics\\Adam\\a.jpg"},
     {"C:\\Pics\\Adam\\Sub\\me.jpg", "C:\\Pics\\Zoo\\z.jpg"}},
    // One folder named by several found files, and a found folder below another found folder.
    {"FoundFoldersRepeatedAndNested",
     {"C:\\Pics\\found.jpg", "C:\\Pics\\Sub\\c.jpg", "C:\\Pics\\b.jpg", "C:\\Pics\\Sub\\d.jpg"},
     {"C:\\Pics\\Sub\\Deeper\\me.jpg"}},
};
INSTANTIATE_TEST_SUITE_P(Trees, EveryFolderTest, ::testing::ValuesIn(kTrees),
                         [](const ::testing::TestParamInfo<Tree>& param) { return std::string(param.param.name); });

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
