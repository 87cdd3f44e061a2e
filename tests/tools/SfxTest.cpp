// SFXWiz32.exe: the reading of its archive (names checked, bytes checked) on the host, and the
// Windows program itself under wine64 with hostile, damaged and cut archives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"
#include "tools/sfx/Archive.h"
#include "tools/zip/SelfExtractor.h"
#include "tools/zip/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::readBytes;
using corvane::testing::TempFolder;
using corvane::testing::ToolRun;

using Files = std::vector<std::pair<std::string, std::string>>;  // entry name, bytes

std::string noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// An archive written by zip.exe's writer, with any entry names at all.
std::string makeArchive(const Files& files) {
  TempFolder scratch;
  const fs::path archive = scratch.path() / "a.zip";
  const int out = open(archive.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  tools::zip::ZipWriter writer(out);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path input = scratch.writeFile("in" + std::to_string(i), files[i].second);
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    tools::zip::FileFacts facts;
    facts.size = files[i].second.size();
    facts.mode = 0644;
    EXPECT_TRUE(writer.addFile(files[i].first, in, facts)) << writer.error();
    close(in);
  }
  EXPECT_TRUE(writer.finish()) << writer.error();
  close(out);
  return readBytes(archive);
}

// photo.jpg (stored) first, then tree.paf (deflated).
const std::string kPhoto = "\xff\xd8\xff\xe0" + noise(3000);
const std::string kDatabase = std::string(20000, 'P') + "AF5";
const Files kFamily = {{"Photos/photo.jpg", kPhoto}, {"tree.paf", kDatabase}};

struct Opened {
  std::optional<tools::sfx::Archive> archive;
  std::string error;
};

Opened openBytes(const std::string& bytes) {
  Opened opened;
  const auto readAt = [bytes](std::uint64_t offset, void* data, std::size_t size) {
    if (offset > bytes.size() || bytes.size() - offset < size) return false;
    bytes.copy(static_cast<char*>(data), size, static_cast<std::size_t>(offset));
    return true;
  };
  opened.archive = tools::sfx::Archive::open(readAt, bytes.size(), &opened.error);
  return opened;
}

// Each entry's bytes, or its error in their place.
std::map<std::string, std::string> unpackAll(const tools::sfx::Archive& archive) {
  std::map<std::string, std::string> result;
  for (const tools::sfx::Entry& entry : archive.entries()) {
    std::string bytes;
    const std::string error = archive.unpack(entry, [&bytes](const unsigned char* data, std::size_t size) {
      bytes.append(reinterpret_cast<const char*>(data), size);
      return true;
    });
    result[entry.name] = error.empty() ? bytes : "error: " + error;
  }
  return result;
}

const std::map<std::string, std::string> kFamilyUnpacked = {{"Photos/photo.jpg", kPhoto}, {"tree.paf", kDatabase}};

struct NameCase {
  const char* name;
  std::string entry;
  std::vector<std::string> parts;  // empty: refused
};

const NameCase kNames[] = {
    {"PlainName", "tree.paf", {"tree.paf"}},
    {"ForwardSlashes", "Photos/me.jpg", {"Photos", "me.jpg"}},
    {"Backslashes", "Photos\\me.jpg", {"Photos", "me.jpg"}},
    {"FolderWithTrailingSlash", "Photos/", {"Photos"}},
    {"Utf8Letters", "J\xc3\xbcrgen.jpg", {"J\xc3\xbcrgen.jpg"}},
    {"ParentAtTheStart", "../evil.txt", {}},
    {"ParentInTheMiddle", "a/../../evil.txt", {}},
    {"ParentWithBackslashes", "a\\..\\..\\evil.txt", {}},
    {"Dot", "./a.txt", {}},
    {"LeadingSlash", "/etc/evil", {}},
    {"LeadingBackslash", "\\Windows\\evil", {}},
    {"DriveWithSeparator", "C:/evil.txt", {}},
    {"DriveRelative", "C:evil.txt", {}},
    {"ColonLaterOn", "a/b:stream", {}},
    {"ReservedDevice", "CON", {}},
    {"ReservedDeviceWithExtension", "Photos/lpt1.txt", {}},
    {"Wildcard", "a?.txt", {}},
    {"ControlCharacter", "a\x01.txt", {}},
    {"TrailingDot", "folder./x", {}},
    {"TrailingBlank", "x ", {}},
    {"EmptyFolderName", "a//b", {}},
    {"BrokenUtf8", "a\xc3.txt", {}},
    {"Empty", "", {}},
};

class EntryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNames, AreSplitOrRefused) {
  const tools::sfx::CheckedName checked = tools::sfx::checkEntryName(GetParam().entry);
  EXPECT_EQ(checked.parts, GetParam().parts);
  EXPECT_EQ(checked.refusal.empty(), !GetParam().parts.empty()) << checked.refusal;
}

INSTANTIATE_TEST_SUITE_P(Names, EntryNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

TEST(SfxArchive, NamesWithoutTheUtf8FlagAreCodePage437) {
  EXPECT_EQ(tools::sfx::cp437ToUtf8("J\x81rgen"), "J\xc3\xbcrgen");
}

// The stub finds its archive behind itself whether the offsets count from the archive's start
// (as written) or from the program's (adjusted after the copy).
TEST(SfxArchive, ArchiveBehindAProgramIsFoundWithOrWithoutAdjustedOffsets) {
  const std::string program = "MZ" + std::string(5000, 'x');
  const std::string joined = program + makeArchive(kFamily);
  Opened plain = openBytes(joined);
  ASSERT_TRUE(plain.archive) << plain.error;
  EXPECT_EQ(unpackAll(*plain.archive), kFamilyUnpacked);

  TempFolder scratch;
  const fs::path file = scratch.writeFile("tree.exe", joined);
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_EQ(tools::zip::adjustSelfExtractorOffsets(fd), "");
  close(fd);
  const std::string adjusted = readBytes(file);
  EXPECT_NE(adjusted, joined);
  Opened moved = openBytes(adjusted);
  ASSERT_TRUE(moved.archive) << moved.error;
  EXPECT_EQ(unpackAll(*moved.archive), kFamilyUnpacked);
}

struct DamageCase {
  const char* name;
  std::string (*damage)(std::string archive);
  const char* openError;    // when opening fails: part of its reason
  const char* entryError;   // else the entry that fails and part of its reason
  const char* failingEntry;
};

std::string flipAt(std::string bytes, std::size_t at) {
  bytes.at(at) = static_cast<char>(bytes.at(at) ^ 0x55);
  return bytes;
}
// The photo's data begins after its local header, name and timestamp field.
constexpr std::size_t kPhotoData = 30 + sizeof("Photos/photo.jpg") - 1 + 9;
std::size_t directoryOffset(const std::string& archive) {
  return static_cast<unsigned char>(archive[archive.size() - 6]) | (static_cast<unsigned char>(archive[archive.size() - 5]) << 8);
}

const DamageCase kDamages[] = {
    {"CutInHalf", [](std::string a) { return a.substr(0, a.size() / 2); }, "damaged or incomplete", nullptr, nullptr},
    {"LastByteCut", [](std::string a) { return a.substr(0, a.size() - 1); }, "damaged or incomplete", nullptr, nullptr},
    {"DirectoryCut", [](std::string a) { return a.substr(0, directoryOffset(a) + 10) + a.substr(a.size() - 22); }, "damaged or incomplete",
     nullptr, nullptr},
    {"MoreEntriesThanTheDirectoryHolds",
     [](std::string a) {
       a[a.size() - 12] = 3;
       a[a.size() - 14] = 3;
       return a;
     },
     "damaged or incomplete", nullptr, nullptr},
    {"LocalOffsetPastTheDirectory",
     [](std::string a) {
       const std::size_t local = directoryOffset(a) + 42;  // the first entry's local header offset
       a[local + 3] = 0x7f;
       return a;
     },
     "an entry lies outside", nullptr, nullptr},
    {"StoredByteFlipped", [](std::string a) { return flipAt(std::move(a), kPhotoData + 100); }, nullptr, "CRC", "Photos/photo.jpg"},
    {"DeflatedByteFlipped", [](std::string a) {
       const std::size_t inTreeData = directoryOffset(a) - 30;
       return flipAt(std::move(a), inTreeData);
     }, nullptr, "damaged", "tree.paf"},
    // The data inflates whole to its recorded size; only the CRC tells it is not what was packed.
    {"DeflatedEntrysCrcDiffers",
     [](std::string a) {
       const std::size_t second = directoryOffset(a) + 46 + sizeof("Photos/photo.jpg") - 1 + 9;  // tree.paf's header
       return flipAt(std::move(a), second + 16);
     },
     nullptr, "its CRC does not match", "tree.paf"},
    {"LocalHeaderSignatureGone", [](std::string a) { return flipAt(std::move(a), 0); }, nullptr, "damaged", "Photos/photo.jpg"},
    {"RecordedSizeTooBig",
     [](std::string a) {
       const std::size_t second = directoryOffset(a) + 46 + sizeof("Photos/photo.jpg") - 1 + 9;  // tree.paf's header
       a[second + 24] = static_cast<char>(a[second + 24] + 1);
       return a;
     },
     nullptr, "does not match its size", "tree.paf"},
};

class DamagedArchive : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchive, IsAnErrorNeverAPartialSuccess) {
  const DamageCase& c = GetParam();
  Opened opened = openBytes(c.damage(makeArchive(kFamily)));
  if (c.openError != nullptr) {
    ASSERT_FALSE(opened.archive);
    EXPECT_NE(opened.error.find(c.openError), std::string::npos) << opened.error;
    return;
  }
  ASSERT_TRUE(opened.archive) << opened.error;
  std::map<std::string, std::string> unpacked = unpackAll(*opened.archive);
  const std::string failed = unpacked[c.failingEntry];
  EXPECT_EQ(failed.rfind("error: ", 0), 0u) << "no error for " << c.failingEntry;
  EXPECT_NE(failed.find(c.entryError), std::string::npos) << failed.substr(0, 80);
  unpacked.erase(c.failingEntry);
  for (const auto& [name, bytes] : unpacked) EXPECT_EQ(bytes, kFamilyUnpacked.at(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedArchive, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

// The Windows program, run as a script or a test runs it: "--to FOLDER".
class SelfExtractor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!corvane::testing::wineAvailable()) GTEST_SKIP() << "wine64 is not installed";
  }

  // The stub with the archive behind it, as the batch's copy makes it.
  fs::path program(const std::string& archive) const {
    return root_.writeFile("tree.exe", readBytes(fs::path(CORVANE_BIN_FOLDER) / "SFXWiz32.exe") + archive);
  }
  ToolRun unpackTo(const fs::path& program, std::vector<std::string> more = {}) const {
    std::vector<std::string> arguments = {"--to", corvane::testing::windowsPathOf(target())};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return corvane::testing::runWindowsProgram(program, arguments, root_.path());
  }
  fs::path target() const { return root_.path() / "box" / "unpacked"; }
  // Every file below box/, so a file written beside the target shows too.
  std::map<std::string, std::string> written() const {
    return fs::exists(root_.path() / "box") ? corvane::testing::filesBelow(root_.path() / "box") : std::map<std::string, std::string>{};
  }

  TempFolder root_;
};

TEST_F(SelfExtractor, HostileNamesAreRefusedAndNothingIsWrittenForThem) {
  const Files files = {{"good.txt", "good"},       {"../evil1.txt", "e"}, {"sub/../../evil2.txt", "e"}, {"C:/evil3.txt", "e"},
                       {"/evil4.txt", "e"},        {"..\\evil5.txt", "e"}, {"CON", "e"},                {"a?b.txt", "e"}};
  const ToolRun run = unpackTo(program(makeArchive(files)));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/good.txt", "good"}}));
  std::size_t refusals = 0;
  for (std::size_t at = 0; (at = run.errors.find(": refused, ", at)) != std::string::npos; ++at) ++refusals;
  EXPECT_EQ(refusals, files.size() - 1) << run.errors;
  EXPECT_NE(run.errors.find("../evil1.txt: refused, it names a place outside the folder"), std::string::npos) << run.errors;
}

TEST_F(SelfExtractor, DamagedEntryIsReportedAndLeavesNoFile) {
  const ToolRun run = unpackTo(program(flipAt(makeArchive(kFamily), kPhotoData + 100)));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("Photos/photo.jpg: not unpacked, it is damaged (its CRC does not match)"), std::string::npos) << run.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/tree.paf", kDatabase}}));
}

TEST_F(SelfExtractor, CutArchiveIsAnErrorAndWritesNothing) {
  const std::string archive = makeArchive(kFamily);
  const ToolRun run = unpackTo(program(archive.substr(0, archive.size() - 40)));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("damaged or incomplete"), std::string::npos) << run.errors;
  EXPECT_TRUE(written().empty());
}

TEST_F(SelfExtractor, ExistingFileIsReplacedOnlyWithOverwrite) {
  const fs::path tree = program(makeArchive(kFamily));
  fs::create_directories(target());
  root_.writeFile("box/unpacked/tree.paf", "mine");

  const ToolRun refused = unpackTo(tree);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("already exists; nothing unpacked"), std::string::npos) << refused.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/tree.paf", "mine"}}));

  const ToolRun replaced = unpackTo(tree, {"--overwrite"});
  EXPECT_EQ(replaced.status, 0) << replaced.errors;
  EXPECT_EQ(replaced.output, "Unpacked 2 files into " + corvane::testing::windowsPathOf(target()) + "\r\n");
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/tree.paf", kDatabase}, {"unpacked/Photos/photo.jpg", kPhoto}}));
}

// Names Windows takes for one: a later entry whose name equals an earlier one's but for letter
// case is refused, never written over it; and an entry named like the part file of a later one
// keeps its bytes (the part file takes a name no entry has, never over a file).
struct TwinCase {
  const char* name;
  Files entries;
  std::map<std::string, std::string> written;  // below box/
  std::vector<std::string> refused;           // entry names, in order
};

const TwinCase kTwins[] = {
    {"CaseTwinsInOneFolder",
     {{"Photos/Smith.jpg", "John Smith"}, {"Photos/smith.jpg", "Jane smith"}, {"tree.paf", "db"}},
     {{"unpacked/Photos/Smith.jpg", "John Smith"}, {"unpacked/tree.paf", "db"}},
     {"Photos/smith.jpg"}},
    {"TwinThroughTheFolderName",
     {{"Photos/a.jpg", "first"}, {"PHOTOS/A.JPG", "second"}},
     {{"unpacked/Photos/a.jpg", "first"}},
     {"PHOTOS/A.JPG"}},
    {"SameNameTwice",
     {{"Photos/a.jpg", "first"}, {"Photos/a.jpg", "second"}},
     {{"unpacked/Photos/a.jpg", "first"}},
     {"Photos/a.jpg"}},
    {"PartFileNameListedFirst",
     {{"Photos/x.jpg.unpacking", "an entry of its own"}, {"Photos/x.jpg", "the photo"}},
     {{"unpacked/Photos/x.jpg.unpacking", "an entry of its own"}, {"unpacked/Photos/x.jpg", "the photo"}},
     {}},
    {"PartFileNameInOtherCaseListedFirst",
     {{"Photos/X.JPG.UNPACKING", "an entry of its own"}, {"Photos/x.jpg", "the photo"}},
     {{"unpacked/Photos/X.JPG.UNPACKING", "an entry of its own"}, {"unpacked/Photos/x.jpg", "the photo"}},
     {}},
};

void PrintTo(const TwinCase& c, std::ostream* out) { *out << c.name; }

class SelfExtractorTwins : public SelfExtractor, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(SelfExtractorTwins, NoEntryIsWrittenOverAnother) {
  const TwinCase& c = GetParam();
  const ToolRun run = unpackTo(program(makeArchive(c.entries)));
  EXPECT_EQ(run.status, c.refused.empty() ? 0 : 1) << run.errors;
  EXPECT_EQ(written(), c.written);
  std::vector<std::string> refused;
  for (std::size_t at = 0; (at = run.errors.find(": refused, ", at)) != std::string::npos; ++at) {
    const std::size_t start = run.errors.rfind("SFXWiz32: ", at) + sizeof("SFXWiz32: ") - 1;
    refused.push_back(run.errors.substr(start, at - start));
  }
  EXPECT_EQ(refused, c.refused) << run.errors;
  if (!c.refused.empty()) {
    EXPECT_NE(run.errors.find("letter case"), std::string::npos) << run.errors;
  } else {
    EXPECT_EQ(run.output, "Unpacked " + std::to_string(c.entries.size()) + " files into " +
                              corvane::testing::windowsPathOf(target()) + "\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, SelfExtractorTwins, ::testing::ValuesIn(kTwins),
                         [](const ::testing::TestParamInfo<TwinCase>& p) { return std::string(p.param.name); });

// A file already in the folder under the name of an entry's part file is nobody's entry, so
// nothing asks before unpacking; it keeps its bytes (the part file is made new, elsewhere).
TEST_F(SelfExtractor, FileNamedLikeAPartFileIsLeftAsItIs) {
  root_.writeFile("box/unpacked/Photos/photo.jpg.unpacking", "not the archive's");
  const ToolRun run = unpackTo(program(makeArchive(kFamily)));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/Photos/photo.jpg.unpacking", "not the archive's"},
                                                           {"unpacked/Photos/photo.jpg", kPhoto},
                                                           {"unpacked/tree.paf", kDatabase}}));
}

// A file in a subfolder counts as much as one at the top: without --overwrite nothing at all is
// written, with it the file is replaced.
TEST_F(SelfExtractor, ExistingFileInASubfolderIsReplacedOnlyWithOverwrite) {
  const fs::path tree = program(makeArchive(kFamily));
  root_.writeFile("box/unpacked/Photos/photo.jpg", "my own photo");

  const ToolRun refused = unpackTo(tree);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("unpacked\\Photos\\photo.jpg already exists; nothing unpacked"), std::string::npos) << refused.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/Photos/photo.jpg", "my own photo"}}));

  const ToolRun replaced = unpackTo(tree, {"--overwrite"});
  EXPECT_EQ(replaced.status, 0) << replaced.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/tree.paf", kDatabase}, {"unpacked/Photos/photo.jpg", kPhoto}}));
}

// A name beyond ASCII, stored in UTF-8 with the flag that says so, is the file's name on the
// disk letter for letter (not read as code page 437, not mangled on its way to Windows).
TEST_F(SelfExtractor, Utf8NameIsUnpackedUnderExactlyThatName) {
  const std::string name = "Photos/J\xc3\xbcrgen.jpg";
  const ToolRun run = unpackTo(program(makeArchive({{name, "Juergen"}, {"tree.paf", kDatabase}})));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/" + name, "Juergen"}, {"unpacked/tree.paf", kDatabase}}));
}

// A GEDCOM 7 family packed self-extracting holds what its GEDZIP holds: zip.exe stores the
// family file as "gedcom.ged" and the media under their FILE names in UTF-8; unpacked, the
// dataset's relative links work as they stand.
TEST_F(SelfExtractor, GedzipContentUnpacksAsGedcomGedWithItsMediaNames) {
  const std::string dataset = "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 @O1@ OBJE\r\n1 FILE media/Bront%C3%AB.jpg\r\n0 TRLR\r\n";
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  prefix.writeFile("C:\\Family\\tree.ged", dataset);
  prefix.writeFile("C:\\Family\\media\\Bront\xc3\xab.jpg", kPhoto);
  prefix.writeFile("C:\\Family\\media\\Scans 1900\\J\xc3\xbcrgen, Smith.jpg", "Juergen");
  const fs::path list = root_.writeFile("list", "tree.ged\r\n.\\media\\Bront\xeb.jpg\r\nmedia\\Scans 1900\\J\xfcrgen, Smith.jpg\r\n");
  const ToolRun zip = corvane::testing::runTool(CORVANE_ZIP_PROGRAM, {"1kvr4959", "-first-as", "gedcom.ged", "-@"},
                                                {prefix.host("C:\\Family"), prefix.prefix(), list});
  ASSERT_EQ(zip.status, 0) << zip.errors;

  const ToolRun run = unpackTo(program(readBytes(prefix.host("C:\\Family\\1kvr4959.zip"))));
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Unpacked 3 files into " + corvane::testing::windowsPathOf(target()) + "\r\n");
  EXPECT_EQ(written(), (std::map<std::string, std::string>{{"unpacked/gedcom.ged", dataset},
                                                           {"unpacked/media/Bront\xc3\xab.jpg", kPhoto},
                                                           {"unpacked/media/Scans 1900/J\xc3\xbcrgen, Smith.jpg", "Juergen"}}));
  EXPECT_EQ(readBytes(prefix.host("C:\\Family\\tree.ged")), dataset);
}

TEST_F(SelfExtractor, UnknownArgumentIsAUsageError) {
  const ToolRun run = corvane::testing::runWindowsProgram(program(makeArchive(kFamily)), {"--too", "x"}, root_.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("unknown argument --too"), std::string::npos) << run.errors;
}

}  // namespace
