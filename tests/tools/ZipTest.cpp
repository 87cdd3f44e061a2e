// zip.exe: the names of a list in Windows form become the entries the Windows archiver stores,
// with the bytes of the files they resolve to.
#include <gtest/gtest.h>
#include <utime.h>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/ArchiveCheck.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/ZipDirectory.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::readBytes;
using corvane::testing::ToolRun;

constexpr char kFolder[] = "C:\\Family\\";
constexpr int kNothingToDo = 12;  // Info-ZIP's status when no file was added
constexpr int kWriteFailure = 14;
constexpr int kInvalidArguments = 16;
constexpr int kEntryNameTaken = 17;
constexpr int kCannotRead = 18;
constexpr int kOutsideTheFolder = 19;

// Python's zipfile, an independent reader: checks every entry's CRC and prints, one line an
// entry, its name, method, stored date and time, and size; then the number of entries.
constexpr char kPythonCheck[] = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit("damaged: " + bad)
    for i in z.infolist():
        print("%s|%d|%04d-%02d-%02d %02d:%02d:%02d|%d" % ((i.filename, i.compress_type) + i.date_time + (i.file_size,)))
    print(len(z.infolist()))
)";

std::string noise(std::size_t size, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Noise in bulk, eight bytes a draw: tens of megabytes in a blink.
std::string bulkNoise(std::size_t size) {
  std::mt19937_64 random(3);
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; at += 8) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + at, &word, size - at < 8 ? size - at : 8);
  }
  return bytes;
}

// The family on disk, host spellings: a folder in lower case, a file in mixed case, a name
// with a letter beyond ASCII.
const std::map<std::string, std::string> kDisk = {
    {"tree.paf", std::string("PAF5\r\n\x1a\0db", 10)},
    {"photos/Me.jpg", "\xff\xd8 me"},
    {"J\xc3\xbcrgen.jpg", "juergen"},
    {"photo1.jpg", "plain"},
    {"tree.ged", "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 TRLR\r\n"},
    {"photos/Bront\xc3\xab.jpg", "\xff\xd8 Charlotte"},
    {"photos/50%25 off.jpg", "\xff\xd8 percent"},
};

class ZipExe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!corvane::testing::onPath("unzip")) GTEST_SKIP() << "Info-ZIP unzip (the checker) is not installed";
    prefix_.addDrive('C');
    for (const auto& [name, bytes] : kDisk) prefix_.writeFile(std::string(kFolder) + name, bytes);
  }

  fs::path family(const std::string& name) const { return prefix_.host(std::string(kFolder) + name); }

  // Runs zip.exe as the batch does: in the family folder, the list on standard input.
  // options go between the archive and "-@", as the batch writes them.
  ToolRun zip(const std::string& list, const std::string& archive = "1kvr4959", const std::vector<std::string>& options = {}) {
    const fs::path listFile = scratch_.writeFile("list", list);
    std::vector<std::string> arguments = {archive};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("-@");
    return corvane::testing::runTool(CORVANE_ZIP_PROGRAM, arguments, {family(""), prefix_.prefix(), listFile});
  }

  std::vector<std::string> entryNames(const std::string& archive = "1kvr4959.zip") const {
    std::vector<std::string> names;
    for (const corvane::testing::ZipEntryInfo& entry : corvane::testing::readCentralDirectory(family(archive))) {
      names.push_back(entry.name);
    }
    return names;
  }

  // What Python's zipfile reads in the archive; throws when it finds it damaged.
  std::vector<std::string> pythonView(const std::string& archive = "1kvr4959.zip") const {
    const fs::path script = scratch_.writeFile("check.py", kPythonCheck);
    const ToolRun run = corvane::testing::runTool("python3", {script.string(), family(archive).string()}, {family(""), std::nullopt, std::nullopt});
    if (run.status != 0) throw std::runtime_error("zipfile: " + run.errors);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(run.output.substr(start, end - start));
    }
    return lines;
  }

  // What zip.exe left in the family folder: an archive, or a hidden temporary file.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(family(""))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("1kvr4959", 0) == 0 || name.front() == '.') names.push_back(name);
    }
    return names;
  }

  corvane::testing::TempPrefix prefix_;
  corvane::testing::TempFolder scratch_;
};

bool isAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

struct ListCase {
  const char* name;
  std::string list;  // as Corvane writes it: code page 1252, CR LF
  // Entry name (UTF-8) and the disk file whose bytes it must hold, in archive order.
  std::vector<std::pair<std::string, std::string>> entries;
  std::string errors;  // all of standard error
};

const ListCase kLists[] = {
    {"DotPrefixAndBackslashesGoTheDatabaseKeepsItsName", "tree.paf\r\n.\\photos\\Me.jpg\r\n",
     {{"tree.paf", "tree.paf"}, {"photos/Me.jpg", "photos/Me.jpg"}}, ""},
    {"LetterCaseIsTheListsNotTheDisks", "tree.paf\r\n.\\PHOTOS\\me.JPG",
     {{"tree.paf", "tree.paf"}, {"PHOTOS/me.JPG", "photos/Me.jpg"}}, ""},
    {"OneFileInSeveralSpellingsIsPackedOnceUnderTheFirst", "Photos\\me.jpg\r\n.\\photos\\Me.jpg\r\nPHOTOS\\ME.JPG\r\n",
     {{"Photos/me.jpg", "photos/Me.jpg"}}, ""},
    {"AccentedLettersAreStoredInUtf8", "J\xfcrgen.jpg\r\n", {{"J\xc3\xbcrgen.jpg", "J\xc3\xbcrgen.jpg"}}, ""},
    // A GEDZIP's entries are the FILE payloads' names, percent-escapes decoded by Corvane before
    // it lists them: stored in UTF-8 with the flag, nothing escaped or unescaped on the way.
    {"AccentedNameInAFolderIsStoredInUtf8", "tree.ged\r\n.\\Photos\\Bront\xeb.jpg",
     {{"tree.ged", "tree.ged"}, {"Photos/Bront\xc3\xab.jpg", "photos/Bront\xc3\xab.jpg"}}, ""},
    {"PercentSignIsStoredAsItIs", ".\\photos\\50%25 off.jpg\r\n", {{"photos/50%25 off.jpg", "photos/50%25 off.jpg"}}, ""},
    {"NamesThatResolveToNothingAreReportedAndLeftOut", "tree.paf\r\n -- none found --\r\n",
     {{"tree.paf", "tree.paf"}}, "\tzip warning: name not matched:  -- none found --\n"},
};

class ZipList : public ZipExe, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ZipList, EntriesAreTheListsNamesWithTheFilesBytes) {
  const ListCase& c = GetParam();
  const ToolRun run = zip(c.list);
  ASSERT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, c.errors);

  std::vector<std::string> expectedNames;
  std::map<std::string, std::string> expectedFiles;
  for (const auto& [entry, disk] : c.entries) {
    expectedNames.push_back(entry);
    expectedFiles[entry] = kDisk.at(disk);
  }
  EXPECT_EQ(entryNames(), expectedNames);
  for (const corvane::testing::ZipEntryInfo& entry : corvane::testing::readCentralDirectory(family("1kvr4959.zip"))) {
    EXPECT_EQ((entry.flags & corvane::testing::kUtf8NameFlag) != 0, !isAscii(entry.name)) << entry.name;
  }
  corvane::testing::TempFolder unpacked;
  EXPECT_EQ(corvane::testing::unpack(family("1kvr4959.zip"), unpacked.path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Lists, ZipList, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.name); });

TEST_F(ZipExe, ArchiveNameGetsZipOnlyWhenItHasNoExtension) {
  ASSERT_EQ(zip("tree.paf\r\n", "1kvr4959").status, 0);
  EXPECT_TRUE(fs::exists(family("1kvr4959.zip")));
  ASSERT_EQ(zip("tree.paf\r\n", "my.arc").status, 0);
  EXPECT_TRUE(fs::exists(family("my.arc")));
  EXPECT_FALSE(fs::exists(family("my.arc.zip")));
}

// An archive left by an interrupted run must not lend its entries to the new one.
TEST_F(ZipExe, LeftoverArchiveIsReplacedNotAddedTo) {
  ASSERT_EQ(zip("photo1.jpg\r\n").status, 0);
  ASSERT_EQ(zip("tree.paf\r\n").status, 0);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"tree.paf"});
}

TEST_F(ZipExe, NothingFoundGivesInfoZipsStatusAndNoArchive) {
  ASSERT_EQ(zip("photo1.jpg\r\n").status, 0);
  const ToolRun run = zip(" -- none found --\r\n");
  EXPECT_EQ(run.status, kNothingToDo) << run.errors;
  EXPECT_FALSE(fs::exists(family("1kvr4959.zip")));
}

// A listed file that is gone fails the whole run: an archive without it would be reported as
// created. Only Corvane's own placeholder for "no media" is passed over.
TEST_F(ZipExe, MissingListedFileFailsWithOneLineAndNoArchive) {
  const ToolRun run = zip("tree.paf\r\nphotos\\gone.jpg\r\n");
  EXPECT_EQ(run.status, kCannotRead);
  EXPECT_EQ(run.errors, "zip error: photos\\gone.jpg not found; no archive written\n");
  EXPECT_FALSE(fs::exists(family("1kvr4959.zip")));
  EXPECT_TRUE(leftovers().empty());
}

// Files whose real place is outside the folder zip.exe was started in (a stranger's family
// folder may hold links into the user's own files): refused, named, and no archive is written.
// A link that stays in the folder is packed under its own name.
struct LinkedCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // host path below the family folder, link text
  std::string list;
  std::string refused;  // the refused name, "" when the archive is made
};

const LinkedCase kLinkedLists[] = {
    {"FileLinkLeadsOut", {{"photos/grandpa.jpg", "../../Home/secret.txt"}}, "tree.paf\r\nphotos\\grandpa.jpg\r\n",
     "photos\\grandpa.jpg"},
    {"FolderLinkLeadsOut", {{"Scans", "../Home"}}, "tree.paf\r\nScans\\secret.txt\r\n", "Scans\\secret.txt"},
    {"AbsoluteLinkLeadsOut", {{"photos/passwd.jpg", "/etc/passwd"}}, "tree.paf\r\nphotos\\passwd.jpg\r\n",
     "photos\\passwd.jpg"},
    {"DotsClimbOut", {}, "tree.paf\r\n..\\Home\\secret.txt\r\n", "..\\Home\\secret.txt"},
    {"LinkThatStaysInside", {{"photos/a.jpg", "../photo1.jpg"}}, "tree.paf\r\nphotos\\a.jpg\r\n", ""},
    // The list's first line is the database the user opened: kept in a synced folder and linked
    // in, it is packed. Only a plain name first in the list is taken so.
    {"DatabaseLinkedFromElsewhereIsPacked", {{"tree.paf", "../Home/secret.txt"}, {"photos/a.jpg", "../photo1.jpg"}},
     "tree.paf\r\nphotos\\a.jpg\r\n", ""},
    {"FirstNameInASubfolderIsChecked", {{"photos/grandpa.jpg", "../../Home/secret.txt"}},
     "photos\\grandpa.jpg\r\ntree.paf\r\n", "photos\\grandpa.jpg"},
    {"PlainNameAfterTheFirstIsChecked", {{"other.paf", "../Home/secret.txt"}}, "tree.paf\r\nother.paf\r\n", "other.paf"},
};

void PrintTo(const LinkedCase& c, std::ostream* out) { *out << c.name; }

class ZipLinked : public ZipExe, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(ZipLinked, FileWhoseRealPlaceIsOutsideTheFolderIsRefused) {
  const LinkedCase& c = GetParam();
  prefix_.writeFile("C:\\Home\\secret.txt", "the user's own");
  for (const auto& [at, target] : c.links) {
    fs::remove(family("") / at);
    fs::create_symlink(target, family("") / at);
  }
  const ToolRun run = zip(c.list);
  if (c.refused.empty()) {
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"tree.paf", "photos/a.jpg"}));
    return;
  }
  EXPECT_EQ(run.status, kOutsideTheFolder);
  EXPECT_EQ(run.errors,
            "zip error: " + c.refused + " lies outside the folder being packed (a link leads out of it); no archive written\n");
  EXPECT_FALSE(fs::exists(family("1kvr4959.zip")));
  EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, ZipLinked, ::testing::ValuesIn(kLinkedLists),
                         [](const ::testing::TestParamInfo<LinkedCase>& p) { return std::string(p.param.name); });

// "-first-as NAME": the list's first file (the family file) is stored under NAME, the GEDZIP's
// "gedcom.ged"; the file on the disk keeps its name and bytes. Everything else as without it:
// the family file linked in from elsewhere is packed, a name found twice is packed once.
struct FirstAsCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // host path below the family folder, link text
  std::string list;
  int status;
  // Entry name (UTF-8) and the disk file whose bytes it must hold, in archive order.
  std::vector<std::pair<std::string, std::string>> entries;
  std::string errors;
};

const FirstAsCase kFirstAs[] = {
    {"FamilyFileIsStoredAsGedcomGedAtTheRoot", {}, "tree.ged\r\n.\\photos\\Bront\xeb.jpg\r\n", 0,
     {{"gedcom.ged", "tree.ged"}, {"photos/Bront\xc3\xab.jpg", "photos/Bront\xc3\xab.jpg"}}, ""},
    {"FamilyFileLinkedFromElsewhereIsPacked", {{"tree.ged", "../Home/tree.ged"}}, "tree.ged\r\nphoto1.jpg\r\n", 0,
     {{"gedcom.ged", "tree.ged"}, {"photo1.jpg", "photo1.jpg"}}, ""},
    // A media link to the family file itself: its FILE names it under its own name.
    {"FamilyFileListedAgainIsStoredUnderItsOwnNameToo", {}, "tree.ged\r\n.\\tree.ged\r\n", 0,
     {{"gedcom.ged", "tree.ged"}, {"tree.ged", "tree.ged"}}, ""},
    {"MediaFileOnceUnderTheFirstSpelling", {}, "tree.ged\r\nphotos\\Me.jpg\r\nPHOTOS\\ME.JPG\r\n", 0,
     {{"gedcom.ged", "tree.ged"}, {"photos/Me.jpg", "photos/Me.jpg"}}, ""},
    {"GedcomGedInAFolderIsAnotherName", {{"photos/gedcom.ged", "../photo1.jpg"}}, "tree.ged\r\nphotos\\gedcom.ged\r\n", 0,
     {{"gedcom.ged", "tree.ged"}, {"photos/gedcom.ged", "photo1.jpg"}}, ""},
    // Another file under the family file's entry name: unpacked on Windows, one of the two is lost.
    {"OtherFileNamedGedcomGedIsRefused", {{"gedcom.ged", "photo1.jpg"}}, "tree.ged\r\ngedcom.ged\r\n", kEntryNameTaken, {},
     "zip error: gedcom.ged would be stored under gedcom.ged, the name the first file takes in the archive; no archive written\n"},
    {"OtherFileInAnotherLetterCaseIsRefused", {{"GEDCOM.GED", "photo1.jpg"}}, "tree.ged\r\nGEDCOM.GED\r\n", kEntryNameTaken, {},
     "zip error: GEDCOM.GED would be stored under gedcom.ged, the name the first file takes in the archive; no archive written\n"},
    {"LinkOutOfTheFolderIsStillRefused", {{"photos/grandpa.jpg", "../../Home/tree.ged"}}, "tree.ged\r\nphotos\\grandpa.jpg\r\n",
     kOutsideTheFolder, {},
     "zip error: photos\\grandpa.jpg lies outside the folder being packed (a link leads out of it); no archive written\n"},
};

void PrintTo(const FirstAsCase& c, std::ostream* out) { *out << c.name; }

class ZipFirstAs : public ZipExe, public ::testing::WithParamInterface<FirstAsCase> {};

TEST_P(ZipFirstAs, FamilyFileIsStoredUnderTheGivenNameAndStaysAsItIs) {
  const FirstAsCase& c = GetParam();
  prefix_.writeFile("C:\\Home\\tree.ged", kDisk.at("tree.ged"));
  for (const auto& [at, target] : c.links) {
    fs::remove(family("") / at);
    fs::create_symlink(target, family("") / at);
  }
  const ToolRun run = zip(c.list, "1kvr4959", {"-first-as", "gedcom.ged"});
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(readBytes(family("tree.ged")), kDisk.at("tree.ged"));
  EXPECT_FALSE(fs::exists(family("gedcom.ged")) && !fs::is_symlink(family("gedcom.ged"))) << "the family file was renamed";
  if (c.status != 0) {
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    return;
  }
  std::vector<std::string> expectedNames;
  std::map<std::string, std::string> expectedFiles;
  for (const auto& [entry, disk] : c.entries) {
    expectedNames.push_back(entry);
    expectedFiles[entry] = kDisk.at(disk);
  }
  EXPECT_EQ(entryNames(), expectedNames);
  corvane::testing::TempFolder unpacked;
  EXPECT_EQ(corvane::testing::unpack(family("1kvr4959.zip"), unpacked.path()), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Lists, ZipFirstAs, ::testing::ValuesIn(kFirstAs),
                         [](const ::testing::TestParamInfo<FirstAsCase>& p) { return std::string(p.param.name); });

// The given name must stay inside the archive: unpacked, it would land outside the folder or
// nowhere. Refused before anything is written.
TEST_F(ZipExe, FirstAsNameOutsideTheArchiveIsABadArgument) {
  struct Case {
    std::vector<std::string> options;
    std::string shown;  // how the error shows the option
  };
  const Case cases[] = {
      {{"-first-as", "..\\gedcom.ged"}, "-first-as ..\\gedcom.ged"},
      {{"-first-as", "a\\..\\..\\gedcom.ged"}, "-first-as a\\..\\..\\gedcom.ged"},
      {{"-first-as", "a/.../gedcom.ged"}, "-first-as a/.../gedcom.ged"},
      {{"-first-as", ".."}, "-first-as .."},
      {{"-first-as", "C:\\gedcom.ged"}, "-first-as C:\\gedcom.ged"},
      {{"-first-as", "C:gedcom.ged"}, "-first-as C:gedcom.ged"},
      {{"-first-as", "\\gedcom.ged"}, "-first-as \\gedcom.ged"},
      {{"-first-as", "/gedcom.ged"}, "-first-as /gedcom.ged"},
      {{"-first-as", "\\\\server\\share\\gedcom.ged"}, "-first-as \\\\server\\share\\gedcom.ged"},
      {{"-first-as", "gedcom.ged:stream"}, "-first-as gedcom.ged:stream"},
      {{"-first-as", "ged?.ged"}, "-first-as ged?.ged"},
      {{"-first-as", ""}, "-first-as "},
      {{"-first-as", "."}, "-first-as ."},
      {{"-first-as"}, "-first-as"},  // the next word is "-@"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const ToolRun run = zip("tree.ged\r\n", "1kvr4959", c.options);
    EXPECT_EQ(run.status, kInvalidArguments);
    EXPECT_EQ(run.errors, "zip error: Invalid command arguments (" + c.shown + ": not a name inside the archive)\n");
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  }
  // A folder inside the archive is fine, "." and "\" or "/" as in the list's names.
  ASSERT_EQ(zip("tree.ged\r\n", "1kvr4959", {"-first-as", ".\\data\\gedcom.ged"}).status, 0);
  EXPECT_EQ(entryNames(), std::vector<std::string>{"data/gedcom.ged"});
}

// Corvane's read-back of a GEDZIP that zip.exe made with "-first-as gedcom.ged": the family
// file is expected under the entry name it was given, and a file listed under the family file's
// entry name cannot hide behind it.
TEST_F(ZipExe, ReadBackExpectsTheFamilyFileUnderItsEntryName) {
  prefix_.writeFile(std::string(kFolder) + "gedcom.ged", "a media file that is no dataset");
  ASSERT_EQ(zip("tree.ged\r\n.\\photos\\Bront\xeb.jpg\r\n", "1kvr4959", {"-first-as", "gedcom.ged"}).status, 0);
  const std::string archive = std::string(kFolder) + "1kvr4959.zip";
  const ListedFile family = {"tree.ged", std::string(kFolder) + "tree.ged", "gedcom.ged"};
  const ListedFile photo = {".\\photos\\Bront\xeb.jpg", std::string(kFolder) + "photos\\Bront\xeb.jpg"};
  const ListedFile namesake = {"gedcom.ged", std::string(kFolder) + "gedcom.ged"};
  struct Case {
    const char* what;
    std::string archive;
    std::vector<ListedFile> files;
    std::vector<std::pair<std::string, std::string>> problems;  // listed, why
  };
  const Case cases[] = {
      {"as packed", archive, {family, photo}, {}},
      {"the family file expected under its own name", archive, {{"tree.ged", family.diskPath}, photo},
       {{"tree.ged", "is not in the archive"}, {"gedcom.ged", "is in the archive, but Corvane did not put it there"}}},
      {"the family file's entry name taken by another file", archive, {family, photo, namesake},
       {{"gedcom.ged", "is not in the archive: another file is stored under its name"}}},
      {"the same file listed twice under one entry name", archive, {family, photo, {"tree.ged", family.diskPath, "gedcom.ged"}},
       {}},
      // zip.exe refuses such a list: the missing archive is explained by the clash.
      {"no archive: the clash that made the archiver refuse", std::string(kFolder) + "none.zip", {family, photo, namesake},
       {{std::string(kFolder) + "none.zip", "is not there: the archiver did not make it"},
        {"gedcom.ged",
         "cannot be packed: the family file is stored under that name in the archive\n(rename the file and link it again)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> problems;
    for (const ArchiveProblem& problem : checkArchive(c.archive, c.files)) problems.emplace_back(problem.listed, problem.why);
    EXPECT_EQ(problems, c.problems);
  }
  EXPECT_EQ(entryNameClashes({family, photo, {"GEDCOM.GED", namesake.diskPath}, {"data\\gedcom.ged", namesake.diskPath}}).size(), 1u);
  EXPECT_TRUE(entryNameClashes({{"gedcom.ged", namesake.diskPath, "gedcom.ged"}, namesake}).empty())
      << "a family file under its own name clashes with nothing";
}

struct MethodCase {
  const char* name;
  std::string file;
  std::string bytes;
  std::uint16_t method;
};

const MethodCase kMethods[] = {
    {"JpegOfNoiseIsStored", "noise.jpg", "\xff\xd8\xff\xe0" + noise(600 * 1024), corvane::testing::kStored},
    {"CompressibleFileNamedJpgIsDeflated", "text.jpg", std::string(300 * 1024, 'a'), corvane::testing::kDeflated},
    {"NoiseWithAnyNameIsStored", "scan.dat", noise(100 * 1024), corvane::testing::kStored},
    {"DatabaseIsDeflated", "big.paf", std::string(700 * 1024, '\0') + "PAF5", corvane::testing::kDeflated},
    {"EmptyFileIsStored", "empty.txt", "", corvane::testing::kStored},
};

class ZipMethod : public ZipExe, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(ZipMethod, ChosenByContentAndReadBackWhole) {
  const MethodCase& c = GetParam();
  prefix_.writeFile(std::string(kFolder) + c.file, c.bytes);
  ASSERT_EQ(zip(c.file + "\r\n").status, 0);
  const std::vector<corvane::testing::ZipEntryInfo> entries = corvane::testing::readCentralDirectory(family("1kvr4959.zip"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].method, c.method);
  corvane::testing::TempFolder unpacked;
  EXPECT_EQ(corvane::testing::unpack(family("1kvr4959.zip"), unpacked.path()), (std::map<std::string, std::string>{{c.file, c.bytes}}));
  EXPECT_EQ(pythonView().back(), "1");
}

INSTANTIATE_TEST_SUITE_P(Contents, ZipMethod, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<MethodCase>& p) { return std::string(p.param.name); });

TEST_F(ZipExe, EntryKeepsTheFilesModificationTime) {
  std::tm local{};
  local.tm_year = 2003 - 1900;
  local.tm_mon = 3;
  local.tm_mday = 5;
  local.tm_hour = 6;
  local.tm_min = 7;
  local.tm_sec = 8;
  local.tm_isdst = -1;
  const utimbuf times{std::mktime(&local), std::mktime(&local)};
  ASSERT_EQ(utime(family("tree.paf").c_str(), &times), 0);
  ASSERT_EQ(zip("tree.paf\r\n").status, 0);
  EXPECT_EQ(pythonView().front(), "tree.paf|0|2003-04-05 06:07:08|10");
}

// A write that fails (here the file size limit, as a full disk would) is an error with its
// reason, and neither the archive nor its temporary file is left.
TEST_F(ZipExe, FailedWriteIsAnErrorAndLeavesNoArchive) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  prefix_.writeFile(std::string(kFolder) + "big.jpg", noise(2 * 1024 * 1024));
  const fs::path listFile = scratch_.writeFile("list", "tree.paf\r\nbig.jpg\r\n");
  const ToolRun run = corvane::testing::runTool("/usr/bin/prlimit", {"--fsize=1048576", "--", CORVANE_ZIP_PROGRAM, "1kvr4959", "-@"},
                                                {family(""), prefix_.prefix(), listFile});
  EXPECT_EQ(run.status, kWriteFailure);
  EXPECT_EQ(run.errors, "zip error: error writing the archive (File too large); no archive written\n");
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// The first block decides the method, but a file may deflate well at its start and not as a
// whole: a little of zeros, then noise, where deflate's overhead on the noise outweighs what the
// zeros save. Such a file is stored after all, read again from its start: the entry holds the
// file's own bytes, size and CRC.
TEST_F(ZipExe, FileThatDeflatesOnlyAtItsStartIsStoredWithItsOwnCrc) {
  constexpr std::size_t kZeros = 12 * 1024;        // the first block deflates to about 95 %
  constexpr std::size_t kNoise = std::size_t{64} << 20;
  const std::string bytes = std::string(kZeros, '\0') + bulkNoise(kNoise);
  prefix_.writeFile(std::string(kFolder) + "scan.dat", bytes);
  ASSERT_EQ(zip("scan.dat\r\n").status, 0);

  const std::vector<corvane::testing::ZipEntryInfo> entries = corvane::testing::readCentralDirectory(family("1kvr4959.zip"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].method, corvane::testing::kStored) << "deflated whole: the file does not make the case";
  EXPECT_EQ(entries[0].crc, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  EXPECT_EQ(entries[0].sizeField, bytes.size());
  EXPECT_EQ(entries[0].compressedField, bytes.size());
  const ToolRun test =
      corvane::testing::runTool("unzip", {"-t", family("1kvr4959.zip").string()}, {family(""), std::nullopt, std::nullopt});
  EXPECT_EQ(test.status, 0) << test.output << test.errors;
}

// 4,294,967,295 bytes: the one size whose 32-bit field cannot hold it, because 0xFFFFFFFF there
// means "in the Zip64 field". A sparse file of zeros, deflated to a few megabytes: its size
// must be in the Zip64 fields of both headers, and Corvane's own read-back takes the archive.
TEST_F(ZipExe, FileOf4GiBLessOneByteGetsZip64SizesAndPassesTheReadBack) {
  constexpr std::uint64_t kSize = 0xFFFFFFFFu;
  std::ofstream(family("huge.dat")).close();
  fs::resize_file(family("huge.dat"), kSize);
  ASSERT_EQ(zip("huge.dat\r\ntree.paf\r\n").status, 0);

  const std::vector<corvane::testing::ZipEntryInfo> entries = corvane::testing::readCentralDirectory(family("1kvr4959.zip"));
  ASSERT_EQ(entries.size(), 2u);
  const corvane::testing::ZipEntryInfo& huge = entries[0];
  EXPECT_EQ(huge.method, corvane::testing::kDeflated);
  EXPECT_EQ(huge.sizeField, 0xFFFFFFFFu);
  EXPECT_LT(huge.compressedField, 0xFFFFFFFFu);
  EXPECT_EQ(huge.zip64, std::vector<std::uint64_t>{kSize}) << "the directory's Zip64 field holds the size alone";
  // The local header was written before the sizes were known: both go to its Zip64 field.
  EXPECT_EQ(huge.localSizeField, 0xFFFFFFFFu);
  EXPECT_EQ(huge.localCompressedField, 0xFFFFFFFFu);
  EXPECT_EQ(huge.localZip64, (std::vector<std::uint64_t>{kSize, huge.compressedField}));

  const std::vector<ArchiveProblem> problems = checkArchive(std::string(kFolder) + "1kvr4959.zip",
                                                            {{"huge.dat", std::string(kFolder) + "huge.dat"},
                                                             {"tree.paf", std::string(kFolder) + "tree.paf"}});
  EXPECT_TRUE(problems.empty()) << problems.front().listed << " " << problems.front().why;
  fs::remove(family("huge.dat"));
}

// Past 65,535 entries the counts live in the Zip64 end record.
TEST_F(ZipExe, MoreThan65535EntriesGetZip64Records) {
  constexpr int kCount = 65536 + 4;
  std::string list;
  const fs::path folder = family("many");
  fs::create_directories(folder);
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "f" + std::to_string(i);
    std::ofstream(folder / name) << i;
    list += "many\\" + name + "\r\n";
  }
  ASSERT_EQ(zip(list).status, 0);
  const std::vector<std::string> view = pythonView();
  EXPECT_EQ(view.back(), std::to_string(kCount));
  EXPECT_EQ(view[kCount - 1].substr(0, view[kCount - 1].find('|')), "many/f" + std::to_string(kCount - 1));
}

// A file past 4 GiB (sparse here: zeros that deflate to a few megabytes) needs Zip64 sizes.
// Listed, not unpacked: unpacking 4 GiB takes minutes here, and the bytes are the same code
// path as every smaller deflated file.
// A file past 4 GiB: its sizes need Zip64 fields. Made of zeros it deflates to a few MB; led
// by noise it is stored, so the archive itself passes 4 GiB and the entry after it needs a
// Zip64 offset.
TEST_F(ZipExe, FilePast4GiBGetsZip64SizesAndOffsets) {
  constexpr std::uintmax_t kSize = (std::uintmax_t{1} << 32) + 4096;
  for (const bool ledByNoise : {false, true}) {
    SCOPED_TRACE(ledByNoise ? "stored: the archive passes 4 GiB" : "deflated zeros");
    fs::remove(family("1kvr4959.zip"));
    {
      std::ofstream huge(family("huge.dat"), std::ios::binary | std::ios::trunc);
      if (ledByNoise) {
        std::mt19937 noise(7);
        for (int i = 0; i < (1 << 20); ++i) huge.put(static_cast<char>(noise()));
      }
    }
    fs::resize_file(family("huge.dat"), kSize);
    ASSERT_EQ(zip("huge.dat\r\ntree.paf\r\n").status, 0);
    if (ledByNoise) {
      EXPECT_GT(fs::file_size(family("1kvr4959.zip")), kSize);
    }
    const ToolRun listing =
        corvane::testing::runTool("zipinfo", {"-l", family("1kvr4959.zip").string()}, {family(""), std::nullopt, std::nullopt});
    EXPECT_EQ(listing.status, 0) << listing.errors;
    EXPECT_NE(listing.output.find(" " + std::to_string(kSize) + " "), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("tree.paf"), std::string::npos) << listing.output;
    // The small file after the huge one is read back whole, so the offsets after it are right.
    corvane::testing::TempFolder unpacked;
    const ToolRun extract = corvane::testing::runTool(
        "unzip", {"-q", family("1kvr4959.zip").string(), "tree.paf", "-d", unpacked.path().string()}, {family(""), std::nullopt, std::nullopt});
    EXPECT_EQ(extract.status, 0) << extract.errors;
    EXPECT_EQ(readBytes(unpacked.path() / "tree.paf"), kDisk.at("tree.paf"));
  }
  fs::remove(family("1kvr4959.zip"));
}

}  // namespace
