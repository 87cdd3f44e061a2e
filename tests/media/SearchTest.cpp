// The missing-file search over drives mapped to throw-away folders: which folders it reads and
// in what order (seen through the progress line, shown for every entry under a test clock),
// which namesake serves a missing entry, when it stops, the drive-root and other-drives pass,
// and the two ways it ends that the caller tells the user (files still missing, a folder that
// cannot be listed). (Links, FIFOs, permissions and paths past MAX_PATH made by the test:
// posix/SearchTest.cpp.)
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
