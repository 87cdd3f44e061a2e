// Archive creation through the batch, corvane-cmd, zip.exe and the self-extractor stub, as a
// user gets it at the end of a clean run.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "database/PAFDatabase.h"
#include "tests/e2e/E2eSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr char kGrandma[] = "\xFF\xD8\xFF\xE0 grandma's portrait";
constexpr char kLetter[] = "\x89PNG\r\n\x1A\n a letter";

class ArchiveRun : public ConsoleRun {
 protected:
  // A family in `folder` whose two photos exist, linked in two of the stored forms.
  void installFamily(const std::string& folder, const std::string& name = "tree.paf") {
    addFile(folder + "Photos\\grandma.jpg", kGrandma);
    addFile(folder + "Scans\\letter.png", kLetter);
    install(familyLinking({".\\Photos\\grandma.jpg", "Scans\\letter.png"}), folder + name);
  }

  // What the archive must hold: the database as it is after the run, and the media.
  std::map<std::string, std::string> expectedFiles(const std::string& folder, const std::string& name = "tree.paf") {
    return {{name, corvane::testing::readBytes(host(folder + name))},
            {"Photos/grandma.jpg", kGrandma},
            {"Scans/letter.png", kLetter}};
  }

  // Names of the scratch files left in a folder.
  std::vector<std::string> scratchFiles(const std::string& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(host(folder))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("1kvr49", 0) == 0) left.push_back(name);
    }
    return left;
  }

  // A bin folder with corvane and corvane-cmd, and a zip.exe that does what the shell script
  // says (or none when it is empty). For the Windows programs, zip.exe is the stand-in archiver
  // (StandInArchiver.cpp) doing the steps, the real zip.exe beside it as real-zip.exe.
  fs::path binFolderWith(const std::string& zipScript, const std::string& windowsSteps) {
    const fs::path bin = root_.makeFolder("bin");
    fs::copy_file(CORVANE_PROGRAM, bin / programFile("corvane"));
    fs::copy_file(CORVANE_CMD_PROGRAM, bin / programFile("corvane-cmd"));
    if (zipScript.empty()) return bin;
    if (kWindowsPrograms) {
#if CORVANE_E2E_WINDOWS
      fs::copy_file(CORVANE_E2E_STAND_IN_ARCHIVER, bin / "zip.exe");
#endif
      fs::copy_file(fs::path(CORVANE_BIN_FOLDER) / "zip.exe", bin / "real-zip.exe");
      std::ofstream(bin / "stand-in.txt", std::ios::binary) << windowsSteps;
      return bin;
    }
    std::ofstream(bin / "zip.exe") << zipScript;
    fs::permissions(bin / "zip.exe", fs::perms::owner_all);
    return bin;
  }
};

TEST_F(ArchiveRun, ZipArchiveHoldsTheDatabaseAndEveryFoundFile) {
  installFamily("C:\\Family\\");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(shows(result.output, "message box: Done\n| C:\\Family\\tree.zip has been created.\n"));
  EXPECT_EQ(corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked")), expectedFiles("C:\\Family\\"));
  EXPECT_TRUE(scratchFiles("C:\\Family\\").empty());
}

TEST_F(ArchiveRun, SelfExtractingArchiveRecreatesTheFamilyInAnEmptyFolder) {
  installFamily("C:\\Family\\");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "13\nOK\n");
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.exe has been created.\n"));
  EXPECT_TRUE(scratchFiles("C:\\Family\\").empty());

  // A Windows program, whichever system made it; any zip reader takes it as an archive too.
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\tree.exe")).substr(0, 2), "MZ");
  EXPECT_EQ(corvane::testing::unpack(host("C:\\Family\\tree.exe"), root_.makeFolder("unzipped")), expectedFiles("C:\\Family\\"));
  if (!kWindowsPrograms && !corvane::testing::wineAvailable()) GTEST_SKIP() << "wine64 is not installed";
  EXPECT_EQ(unpackSelfExtracting(host("C:\\Family\\tree.exe")), expectedFiles("C:\\Family\\"));
}

// The archive takes the database's place with ".zip" for the file name's extension: a dot in a
// folder name is none, and a name without one keeps its whole path.
struct ArchiveNameCase {
  const char* name;
  const char* folder;
  const char* database;
  const char* archive;
};

class ArchiveNameTest : public ArchiveRun, public ::testing::WithParamInterface<ArchiveNameCase> {};

TEST_P(ArchiveNameTest, ReplacesOnlyTheFileNamesExtension) {
  const ArchiveNameCase& c = GetParam();
  installFamily(c.folder, c.database);
  const corvane::testing::ToolRun result = run(std::string(c.folder) + c.database, "OK\n");
  EXPECT_TRUE(shows(result.output, std::string("message box: Done\n| ") + c.archive + " has been created.\n"));
  EXPECT_EQ(corvane::testing::unpack(host(c.archive), root_.makeFolder("unpacked")), expectedFiles(c.folder, c.database));
}

const ArchiveNameCase kArchiveNames[] = {
    {"DotInTheFolderName", "C:\\My.Data\\", "tree", "C:\\My.Data\\tree.zip"},
    {"NoExtension", "C:\\Family\\", "tree", "C:\\Family\\tree.zip"},
    {"SeveralDots", "C:\\Family\\", "my.tree.paf", "C:\\Family\\my.tree.zip"},
};

INSTANTIATE_TEST_SUITE_P(Names, ArchiveNameTest, ::testing::ValuesIn(kArchiveNames),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

TEST_F(ArchiveRun, FolderWithBlanksAndAnAmpersand) {
  installFamily("C:\\My Family & Friends\\");
  const corvane::testing::ToolRun result = run("C:\\My Family & Friends\\tree.paf", "OK\n");
  EXPECT_TRUE(shows(result.output, "| C:\\My Family & Friends\\tree.zip has been created.\n"));
  EXPECT_EQ(corvane::testing::unpack(host("C:\\My Family & Friends\\tree.zip"), root_.makeFolder("unpacked")),
            expectedFiles("C:\\My Family & Friends\\"));
}

// The user points the guided search at a file under the family folder whose full path the
// database already holds as a text (PAF keeps texts no link uses any more). The link is re-pointed
// at that text, the collection after the repair turns it into ".\B\sub\m.jpg", and the run must
// collect once more so that the file goes into the archive.
TEST_F(ArchiveRun, FileRepairedToAStoredFullPathUnderTheFolderIsPacked) {
  addFile("C:\\Family\\B\\sub\\m.jpg", kGrandma);
  PafBuilder b;
  b.addIndividual();
  b.pathText("C:\\Family\\B\\sub\\m.jpg");
  b.addMediaLink(fx::kOwnerIndividual, 1, "Old\\m.jpg");
  install(b.build());
  // Options OK, "Guide Me" OK, the file in the dialog; no further dialog once nothing is missing.
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\nOK\nC:\\Family\\B\\sub\\m.jpg\nOK\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n"));
  const std::map<std::string, std::string> files =
      corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked"));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"B/sub/m.jpg", "tree.paf"}));
  EXPECT_EQ(files.contains("B/sub/m.jpg") ? files.at("B/sub/m.jpg") : "", kGrandma);
  EXPECT_TRUE(files.contains("tree.paf") && files.at("tree.paf") == corvane::testing::readBytes(host("C:\\Family\\tree.paf")))
      << "the database as the run left it";
}

// Links whose files lie in the family folder, however the database spells them: each file is
// packed once, under a name without drive or "..", the read-back agrees, and a full path under
// the folder (first or second path, in any letter case) is rewritten to its ".\" form.
struct PackedLinks {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // first and second path ("" = none)
  std::vector<std::string> files;                          // below C:\Family\ on disk
  std::vector<std::string> entries;                        // the archive's, in name order
  std::vector<std::pair<std::string, std::string>> after;  // the links' paths after the run
};

const PackedLinks kPackedLinks[] = {
    {"FullPathInOtherLetterCaseIsInside", {{"c:\\family\\Photos\\me.jpg", ""}}, {"Photos\\me.jpg"},
     {"Photos/me.jpg", "tree.paf"}, {{".\\Photos\\me.jpg", ""}}},
    {"SecondFullPathIsRewrittenAndPacked", {{"Photos\\me.jpg", "C:\\Family\\Photos\\b.jpg"}},
     {"Photos\\me.jpg", "Photos\\b.jpg"}, {"Photos/b.jpg", "Photos/me.jpg", "tree.paf"},
     {{"Photos\\me.jpg", ".\\Photos\\b.jpg"}}},
    {"SecondFullPathInOtherLetterCase", {{"C:\\FAMILY\\Photos\\me.jpg", "c:\\Family\\photos\\b.jpg"}},
     {"Photos\\me.jpg", "Photos\\b.jpg"}, {"Photos/me.jpg", "photos/b.jpg", "tree.paf"},
     {{".\\Photos\\me.jpg", ".\\photos\\b.jpg"}}},
    // One file, two link records in two spellings: one entry, under the first spelling.
    {"OneFileInTwoSpellingsIsOneEntry", {{"Photos\\a.jpg", ""}, {"photos\\A.JPG", ""}}, {"Photos\\a.jpg"},
     {"Photos/a.jpg", "tree.paf"}, {{"Photos\\a.jpg", ""}, {"photos\\A.JPG", ""}}},
    {"OneFileAsFirstAndSecondPath", {{"Photos\\a.jpg", ".\\PHOTOS\\a.jpg"}}, {"Photos\\a.jpg"},
     {"Photos/a.jpg", "tree.paf"}, {{"Photos\\a.jpg", ".\\PHOTOS\\a.jpg"}}},
    // A link that leaves the folder and comes back into it names a file inside.
    {"LeavesTheFolderAndComesBack", {{"..\\Family\\Photos\\me.jpg", ""}}, {"Photos\\me.jpg"},
     {"Photos/me.jpg", "tree.paf"}, {{"..\\Family\\Photos\\me.jpg", ""}}},
};

void PrintTo(const PackedLinks& c, std::ostream* out) { *out << c.name; }

class PackedLinksTest : public ArchiveRun, public ::testing::WithParamInterface<PackedLinks> {
 protected:
  // The first or second path of link record `number` in the database as it is on disk now.
  std::string pathOnDisk(int number, bool second) {
    CPAFDatabase db;
    if (db.Open(databaseWidePath().c_str(), true) != CPAFDatabase::kOpened) return "<cannot open>";
    MediaLinkRecord link;
    TextRecord text;
    if (!db.ReadMediaLink(&link, number)) return "<no link>";
    const std::int32_t offset = second ? link.secondPathText : link.pathText;
    if (offset == 0) return "";
    const char* path = db.GetText(offset, &text);
    return path == nullptr ? "<no text>" : path;
  }
};

TEST_P(PackedLinksTest, EachFileInsideIsPackedOnceAndTheReadBackAgrees) {
  const PackedLinks& c = GetParam();
  for (const std::string& file : c.files) addFile("C:\\Family\\" + file, "bytes of " + file);
  PafBuilder b;
  b.addIndividual();
  for (const auto& [first, second] : c.links) {
    b.addMediaLink(corvane::testing::MediaLink{fx::kOwnerIndividual, 1, b.pathText(first),
                                               second.empty() ? corvane::testing::kNoText : b.pathText(second)});
  }
  install(b.build());
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n");
  EXPECT_TRUE(shows(result.output, "message box: Done\n| C:\\Family\\tree.zip has been created.\n")) << result.output;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked"))) {
    names.push_back(name);
  }
  EXPECT_EQ(names, c.entries);
  for (std::size_t k = 0; k < c.after.size(); ++k) {
    EXPECT_EQ(pathOnDisk(static_cast<int>(k) + 1, false), c.after[k].first) << "link " << k + 1;
    EXPECT_EQ(pathOnDisk(static_cast<int>(k) + 1, true), c.after[k].second) << "link " << k + 1 << ", second path";
  }
}

INSTANTIATE_TEST_SUITE_P(Links, PackedLinksTest, ::testing::ValuesIn(kPackedLinks),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// A family folder from someone else, with symbolic links among its files (unzip and tar restore
// them): a file whose path lies in the folder while the file lies elsewhere is outside, and the
// run stops with "Problem!" and packs nothing; a link to another place in the folder is packed.
// For the Windows programs Wine follows the host's links as the system follows reparse points.
struct LinkedFolder {
  const char* name;
  std::string link;    // the stored path, a plain relative one
  std::string at;      // the symbolic link, below C:\Family\ (host form)
  std::string target;  // what it holds
  bool packed;
};

const LinkedFolder kLinkedFolders[] = {
    {"FileLinkLeadsOut", "Photos\\grandpa.jpg", "Photos/grandpa.jpg", "../../Home/.ssh/id_rsa", false},
    {"FolderLinkLeadsOut", "Scans\\letter.png", "Scans", "../Private", false},
    {"AbsoluteLinkLeadsOut", "Photos\\passwd.jpg", "Photos/passwd.jpg", "/etc/passwd", false},
    {"LinkThatStaysInside", "Photos\\a.jpg", "Photos/a.jpg", "../Scans2/a.jpg", true},
};

void PrintTo(const LinkedFolder& c, std::ostream* out) { *out << c.name; }

class LinkedFolderTest : public ArchiveRun, public ::testing::WithParamInterface<LinkedFolder> {};

TEST_P(LinkedFolderTest, FileWhoseRealPlaceIsOutsideIsNeverPacked) {
  const LinkedFolder& c = GetParam();
  addFile("C:\\Home\\.ssh\\id_rsa", "the user's key");
  addFile("C:\\Private\\letter.png", "the user's letter");
  addFile("C:\\Family\\Scans2\\a.jpg", "a family photo");
  addFile("C:\\Family\\Photos\\me.jpg", "me");
  fs::create_symlink(c.target, host("C:\\Family\\") / c.at);
  install(familyLinking({"Photos\\me.jpg", c.link}));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n");
  if (!c.packed) {
    EXPECT_TRUE(shows(result.output, "message box: Problem!\n")) << result.output;
    EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
    return;
  }
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n")) << result.output;
  const std::map<std::string, std::string> files =
      corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked"));
  EXPECT_EQ(files.contains("Photos/a.jpg") ? files.at("Photos/a.jpg") : "", "a family photo");
}

// The disk search reads every folder: a photo in a folder whose name sorts before its sibling's
// in byte order ("Grandma" before "family reunion", "Bob" before "ann") is found, relinked and
// packed, whatever the letter case of the folders beside it.
struct SiblingFolders {
  const char* name;
  std::string missingAt;  // where the missing photo really is, below C:\Family\Photos\ (Windows form)
  std::string sibling;    // a folder beside it, read first by name
};

const SiblingFolders kSiblingFolders[] = {
    {"UpperCaseBesideLowerCase", "Grandma\\granny.jpg", "family reunion"},
    {"UpperCaseAfterLowerCase", "Bob\\granny.jpg", "ann"},
    {"ShorterNameAfterALongerOne", "Bob\\granny.jpg", "annabel"},
};

void PrintTo(const SiblingFolders& c, std::ostream* out) { *out << c.name; }

class SiblingFoldersTest : public ArchiveRun, public ::testing::WithParamInterface<SiblingFolders> {};

TEST_P(SiblingFoldersTest, PhotoInEitherFolderIsFoundAndPacked) {
  const SiblingFolders& c = GetParam();
  addFile("C:\\Family\\Photos\\me.jpg", "me");
  addFile("C:\\Family\\Photos\\" + c.sibling + "\\picnic.jpg", "picnic");
  addFile("C:\\Family\\Photos\\" + c.missingAt, "granny");
  install(familyLinking({"Photos\\me.jpg", "Photos\\granny.jpg"}));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n");
  EXPECT_FALSE(shows(result.output, "Some files could not be found.")) << result.output;
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n")) << result.output;
  std::string entry = "Photos/" + c.missingAt;
  std::replace(entry.begin(), entry.end(), '\\', '/');
  const std::map<std::string, std::string> files =
      corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked"));
  EXPECT_EQ(files.contains(entry) ? files.at(entry) : "", "granny") << entry;
}

INSTANTIATE_TEST_SUITE_P(Search, SiblingFoldersTest, ::testing::ValuesIn(kSiblingFolders),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// A drive the search cannot read (a letter without a drive in the other-drives box) is named in
// its box and the run goes on to its end: the repair made before it is journalled and packed.
TEST_F(ArchiveRun, DriveThatCannotBeReadIsNamedAndTheRunGoesOn) {
  addFile("C:\\Family\\Photos\\me.jpg", "me");
  addFile("C:\\Family\\Photos\\Old\\granny.jpg", "granny");
  install(familyLinking({"Photos\\me.jpg", "Photos\\granny.jpg", "Photos\\gone.jpg"}));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "7\n8\n9=Q\nOK\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(shows(result.output, "message box: Q:\\\n")) << result.output;
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n")) << result.output;
  EXPECT_TRUE(fs::exists(host("C:\\Family\\") / "tree (changed by Corvane).txt"));
  const std::map<std::string, std::string> files =
      corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked"));
  EXPECT_EQ(files.contains("Photos/Old/granny.jpg") ? files.at("Photos/Old/granny.jpg") : "", "granny");
}

// The database itself kept in a synced folder and linked into the family folder: the user chose
// that file, and it is packed with the family's photos, its bytes those of the file it leads to.
TEST_F(ArchiveRun, DatabaseLinkedFromASyncedFolderIsPacked) {
  installFamily("C:\\Family\\");
  fs::create_directories(host("C:\\Synced\\"));
  fs::rename(host("C:\\Family\\tree.paf"), host("C:\\Synced\\") / "tree.paf");
  fs::create_symlink("../Synced/tree.paf", host("C:\\Family\\") / "tree.paf");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n");
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n")) << result.output;
  EXPECT_TRUE(fs::is_symlink(host("C:\\Family\\") / "tree.paf"));
  EXPECT_EQ(corvane::testing::unpack(host("C:\\Family\\tree.zip"), root_.makeFolder("unpacked")),
            expectedFiles("C:\\Family\\"));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedFolderTest, ::testing::ValuesIn(kLinkedFolders),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// A marker left by an interrupted batch must not end the wait before the new archive exists.
// Such markers belong to other runs (an older program's fixed name, or another run's mark):
// the new run neither waits for them nor removes them.
TEST_F(ArchiveRun, StaleMarkerDoesNotEndTheWaitEarly) {
  installFamily("C:\\Family\\");
  addFile("C:\\Family\\1kvr4960.ef", "44 \r\n");
  addFile("C:\\Family\\1kvr4960-0badc0de.ef", "44 \r\n");
  // An archiver slower than the first tick of the poll.
  const fs::path bin = binFolderWith("#!/bin/sh\nsleep 1.5\nexec '" CORVANE_BIN_FOLDER "/zip.exe' \"$@\"\n", "sleep 1500\nzip\n");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n", bin);
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.zip has been created.\n"));
  std::vector<std::string> left = scratchFiles("C:\\Family\\");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"1kvr4960-0badc0de.ef", "1kvr4960.ef"}));
}

TEST_F(ArchiveRun, WithoutZipExeNothingIsWrittenAndTheWindowStaysOpen) {
  installFamily("C:\\Family\\");
  const fs::path bin = binFolderWith("", "");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n", bin);
  EXPECT_TRUE(shows(result.output, "message box: Whoops!\n| Couldn't find zip.exe to create the archive.\n"));
  // The main window comes back for the next command.
  EXPECT_NE(result.output.find("window: ", result.output.find("Couldn't find zip.exe")), std::string::npos);
  EXPECT_TRUE(scratchFiles("C:\\Family\\").empty());
}

TEST_F(ArchiveRun, FailingArchiverGivesTheReportWithoutCreated) {
  installFamily("C:\\Family\\");
  const fs::path bin =
      binFolderWith("#!/bin/sh\necho 'zip error: Nothing to do!' >&2\nexit 12\n", "fail 12 zip error: Nothing to do!\n");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n", bin);
  EXPECT_TRUE(shows(result.output, "message box: Whoops!\n| The archive C:\\Family\\tree.zip\n"
                                   "| is not there: the archiver did not make it.\n"));
  EXPECT_EQ(result.output.find("has been created."), std::string::npos);
  EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
}

// Archives that lack a file or hold a damaged one, made by archivers that spoil the real one's
// work. Each is read back and reported, never "created".
struct SpoiltArchive {
  const char* name;
  const char* before;  // shell lines run in the family folder before the real archiver
  const char* after;   // and after it, with the archive's path in $A
  const char* report;  // a part of the "Whoops!" box
  const char* steps;   // the same for the Windows programs: the stand-in archiver's steps
};
const SpoiltArchive kSpoiltArchives[] = {
    {"OneByteCorrupted", "",
     "/usr/bin/python3 -c 'import sys; p = sys.argv[1]; d = bytearray(open(p, \"rb\").read()); "
     "d[d.index(b\"portrait\")] ^= 1; open(p, \"wb\").write(d)' \"$A\"",
     "| .\\Photos\\grandma.jpg is damaged in the archive.\n", "zip\nflip portrait\n"},
    {"EntryRemoved", "", "/usr/bin/zip -q -d \"$A\" Scans/letter.png", "| Scans\\letter.png is not in the archive.\n",
     "drop Scans\\letter.png\nzip\n"},
    {"EntryAdded", "", "echo x >extra.txt && /usr/bin/zip -q \"$A\" extra.txt",
     "| extra.txt is in the archive, but Corvane did not put it there.\n", "add extra.txt\nzip\n"},
    {"PhotoDeletedBeforeArchiving", "rm Photos/grandma.jpg", "",
     "| .\\Photos\\grandma.jpg is not in the archive: the file is gone from the disk.\n",
     "remove Photos\\grandma.jpg\nzip\n"},
    {"ArchiveCutShort", "", "/usr/bin/truncate -s -30 \"$A\"",
     "| cannot be read back: it is damaged or cut short (the disk may be full).\n", "zip\ncut 30\n"},
};

TEST_F(ArchiveRun, SpoiltArchiveIsReportedNotCreated) {
  for (const SpoiltArchive& spoilt : kSpoiltArchives) {
    SCOPED_TRACE(spoilt.name);
    installFamily("C:\\Family\\");
    fs::remove_all(root_.path() / "bin");
    const fs::path bin = binFolderWith(std::string("#!/bin/sh\n") + spoilt.before + "\n'" CORVANE_BIN_FOLDER
                                       "/zip.exe' \"$@\" || exit $?\n"
                                       "A=\"$1\"; case \"$A\" in *.zip) ;; *) A=\"$A.zip\" ;; esac\n" +
                                       spoilt.after + "\n",
                                       spoilt.steps);
    const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n", bin);
    EXPECT_TRUE(shows(result.output, "message box: Whoops!\n| The archive C:\\Family\\tree.zip"));
    EXPECT_TRUE(shows(result.output, spoilt.report));
    EXPECT_EQ(result.output.find("has been created."), std::string::npos);
    EXPECT_TRUE(scratchFiles("C:\\Family\\").empty());
    fs::remove(host("C:\\Family\\tree.zip"));
    if (HasFailure()) return;
  }
}

// A disk that filled up: the archiver failed, and the archive of an earlier run, which lacks
// the photo added since, is what the family folder holds.
TEST_F(ArchiveRun, OldArchiveLeftByAFailedArchiverIsNotReportedCreated) {
  installFamily("C:\\Family\\");
  corvane::testing::ToolSetup setup;
  setup.folder = host("C:\\Family\\");
  ASSERT_EQ(corvane::testing::runTool("/usr/bin/zip", {"-q", "tree.zip", "tree.paf", "Photos/grandma.jpg"}, setup).status, 0);
  const fs::path bin = binFolderWith("#!/bin/sh\necho 'zip I/O error: No space left on device' >&2\nexit 14\n",
                                     "fail 14 zip I/O error: No space left on device\n");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "OK\n", bin);
  EXPECT_TRUE(shows(result.output, "message box: Whoops!\n| The archive C:\\Family\\tree.zip is not complete:\n| \n"
                                   "| Scans\\letter.png is not in the archive.\n"));
  EXPECT_EQ(result.output.find("has been created."), std::string::npos);
}

TEST_F(ArchiveRun, SelfExtractingArchiveIsReadBackThroughItsProgram) {
  if (!fs::exists(fs::path(CORVANE_BIN_FOLDER) / "SFXWiz32.exe")) GTEST_SKIP() << "SFXWiz32.exe was not built";
  installFamily("C:\\Family\\");
  const fs::path bin = binFolderWith(
      "#!/bin/sh\n'" CORVANE_BIN_FOLDER "/zip.exe' \"$@\" || exit $?\n"
      "A=\"$1\"; case \"$A\" in *.zip) ;; *) A=\"$A.zip\" ;; esac\n"
      "/usr/bin/zip -q -d \"$A\" Scans/letter.png\n",
      "drop Scans\\letter.png\nzip\n");
  fs::copy_file(fs::path(CORVANE_BIN_FOLDER) / "SFXWiz32.exe", bin / "SFXWiz32.exe");
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "13\nOK\n", bin);
  EXPECT_TRUE(shows(result.output, "message box: Whoops!\n| The archive C:\\Family\\tree.exe is not complete:\n| \n"
                                   "| Scans\\letter.png is not in the archive.\n"));
  EXPECT_EQ(result.output.find("has been created."), std::string::npos);
}

}  // namespace
