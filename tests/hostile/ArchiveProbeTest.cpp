// The archive as a stranger's database and an unlucky user meet it, with the real program, the
// real batch interpreter and the real archiver: what gets packed, planted files in the family
// folder, two runs in one folder, an interrupt during the wait, and the outside programs that
// cannot be found or named. Corvane runs on its console front end with answers on its input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/hostile/Program.h"
#include "tests/support/FamilyFolder.h"
#include "tests/support/Families.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafImage.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::PafImage;
using corvane::testing::familyLinking;
using Files = std::map<std::string, std::string>;

constexpr char kDatabase[] = "C:\\Family\\tree.paf";
constexpr char kArchiveCreated[] = "message box: Done\n| C:\\Family\\tree.zip has been created.\n";
constexpr auto kRunTimeout = std::chrono::seconds(20);

::testing::AssertionResult shows(const hostile::Program& program, const std::string& text) {
  if (program.output().find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the transcript lacks\n" << text << "\n--- transcript ---\n" << program.output();
}

class ArchiveProbe : public ::testing::Test, protected corvane::testing::FamilyFolder {
 protected:
  // A folder below the work folder holding copies of corvane and (unless left out) corvane-cmd,
  // and a zip.exe that runs the shell lines `first`, then the real archiver.
  fs::path binFolder(const std::string& relative, const std::string& first = "", bool withInterpreter = true) {
    const fs::path bin = work_.makeFolder(relative);
    fs::copy_file(CORVANE_PROGRAM, bin / "corvane");
    if (withInterpreter) fs::copy_file(CORVANE_CMD_PROGRAM, bin / "corvane-cmd");
    writeScript(bin / "zip.exe", first + "\nexec '" CORVANE_BIN_FOLDER "/zip.exe' \"$@\"\n");
    return bin;
  }

  static void writeScript(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
  }

  // Starts Corvane from the bin folder on the database with the answers, its input then closed.
  hostile::Program& start(const fs::path& bin, const std::string& database, const std::string& answers,
                          const fs::path& folder = {}) {
    programs_.push_back(std::make_unique<hostile::Program>(
        std::vector<std::string>{(bin / "corvane").string(), "--console", database}, prefix_.prefix().string(),
        folder.string()));
    programs_.back()->send(answers);
    programs_.back()->closeInput();
    return *programs_.back();
  }

  // The scratch files left in the family folder.
  std::vector<std::string> scratchFiles() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(host("C:\\Family"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("1kvr49", 0) == 0) left.push_back(name);
    }
    return left;
  }

  Files unpacked(const std::string& archive) {
    return corvane::testing::unpack(host(archive), work_.makeFolder("unpacked-" + std::to_string(++unpackings_)));
  }

  corvane::testing::TempFolder work_;
  std::vector<std::unique_ptr<hostile::Program>> programs_;
  int unpackings_ = 0;
};

// ---------------------------------------------------------------------------------------------
// What gets packed: the file the collection found, and nothing outside the family folder.

struct PackProbe {
  const char* name;
  std::vector<std::string> links;
  Files files;        // Windows path -> bytes
  bool openedOnZ;     // the database opened through Z:, the drive of the host's root
  Files packedMedia;  // the archive's entries beside tree.paf; unused when outside
  bool outside;       // the run stops with "Problem!" and makes no archive
};

const PackProbe kPackProbes[] = {
    // The collection finds the folder's file; the archiver must not pack the drive root's.
    {"RootedLinkPacksTheFolderFile", {"\\Photos\\me.jpg"},
     {{"C:\\Family\\Photos\\me.jpg", "family"}, {"C:\\Photos\\me.jpg", "decoy"}}, false, {{"Photos/me.jpg", "family"}}, false},
    {"RootedLinkWhoseFileIsOnlyInTheFolder", {"\\Scans\\letter.png"}, {{"C:\\Family\\Scans\\letter.png", "letter"}}, false,
     {{"Scans/letter.png", "letter"}}, false},
    {"DotsThatStayInsideArePackedWithoutThem", {"Photos\\..\\Photos\\me.jpg", ".\\Scans\\.\\letter.png"},
     {{"C:\\Family\\Photos\\me.jpg", "family"}, {"C:\\Family\\Scans\\letter.png", "letter"}}, false,
     {{"Photos/me.jpg", "family"}, {"Scans/letter.png", "letter"}}, false},
    {"HostFileThroughTheRootDrive", {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"}, {}, true,
     {}, true},
    {"FullPathClimbingOut", {"C:\\Family\\..\\Secret\\passwords.txt"}, {{"C:\\Secret\\passwords.txt", "secret"}}, false, {},
     true},
};

void PrintTo(const PackProbe& probe, std::ostream* out) { *out << probe.name; }

class PackProbeTest : public ArchiveProbe, public ::testing::WithParamInterface<PackProbe> {};

TEST_P(PackProbeTest, ArchiveHoldsTheFoundFilesAndNothingOutside) {
  const PackProbe& row = GetParam();
  for (const auto& [path, bytes] : row.files) addFile(path, bytes);
  familyLinking(row.links).writeTo(host(kDatabase));
  std::string database = kDatabase;
  if (row.openedOnZ) {
    database = "Z:" + host(kDatabase).string();
    for (char& c : database) c = c == '/' ? '\\' : c;
  }
  const fs::path bin = binFolder("bin");

  hostile::Program& corvane = start(bin, database, "OK\n");
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  if (row.outside) {
    EXPECT_TRUE(shows(corvane, "message box: Problem!\n"));
    EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
  } else {
    EXPECT_TRUE(shows(corvane, kArchiveCreated));
    Files expected = row.packedMedia;
    expected["tree.paf"] = corvane::testing::readBytes(host(kDatabase));
    EXPECT_EQ(unpacked("C:\\Family\\tree.zip"), expected);
  }
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Links, PackProbeTest, ::testing::ValuesIn(kPackProbes),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// ---------------------------------------------------------------------------------------------
// Names a Linux family folder holds and Windows cannot: two files whose names differ only in
// letter case, and names Windows keeps for its devices. They are packed (the archive is whole,
// and any unzip on Linux or a Mac unpacks them), and the "Done" box names each with what is
// wrong, because the self-extractor on the relative's Windows refuses them.

struct WindowsNameProbe {
  const char* name;
  Files files;                     // Windows path -> bytes; each also a link, as in the folder
  std::vector<std::string> notes;  // the lines that name the files; none: no note at all
};

const WindowsNameProbe kWindowsNameProbes[] = {
    {"CaseTwins",
     {{"C:\\Family\\Photos\\Smith.jpg", "John Smith"}, {"C:\\Family\\Photos\\smith.jpg", "Jane smith"}},
     {"Photos\\smith.jpg: Windows takes it for Photos\\Smith.jpg (the names differ only in letter case)."}},
    {"CaseTwinsThroughTheFolder",
     {{"C:\\Family\\Photos\\a.jpg", "first"}, {"C:\\Family\\PHOTOS\\A.JPG", "second"}},
     {"Photos\\a.jpg: Windows takes it for PHOTOS\\A.JPG (the names differ only in letter case)."}},
    {"DeviceNames",
     {{"C:\\Family\\Photos\\Con.jpg", "c"},
      {"C:\\Family\\aux.png", "a"},
      {"C:\\Family\\Scans\\NUL.txt", "n"},
      {"C:\\Family\\lpt1.tar.gz", "l"},
      {"C:\\Family\\Com9\\x.jpg", "x"}},
     {"Com9\\x.jpg: Windows keeps the name \"Com9\" for a device.",
      "Photos\\Con.jpg: Windows keeps the name \"Con\" for a device.",
      "Scans\\NUL.txt: Windows keeps the name \"NUL\" for a device.",
      "aux.png: Windows keeps the name \"aux\" for a device.",
      "lpt1.tar.gz: Windows keeps the name \"lpt1\" for a device."}},
    // Near misses Windows holds: no note.
    {"NamesWindowsHolds",
     {{"C:\\Family\\Console.jpg", "1"},
      {"C:\\Family\\COM10.jpg", "2"},
      {"C:\\Family\\nul2.txt", "3"},
      {"C:\\Family\\Photos\\me.jpg", "4"},
      {"C:\\Family\\Scans\\ME.JPG", "5"},
      {"C:\\Family\\Photos\\me.jpg.jpg", "6"}},
     {}},
};

void PrintTo(const WindowsNameProbe& probe, std::ostream* out) { *out << probe.name; }

class WindowsNameProbeTest : public ArchiveProbe, public ::testing::WithParamInterface<WindowsNameProbe> {};

TEST_P(WindowsNameProbeTest, DoneBoxNamesEachFileWindowsCannotUnpack) {
  const WindowsNameProbe& row = GetParam();
  std::vector<std::string> links;
  Files packed;
  for (const auto& [path, bytes] : row.files) {
    addFile(path, bytes);
    links.push_back(path.substr(sizeof("C:\\Family\\") - 1));
    std::string entry = links.back();
    for (char& c : entry) c = c == '\\' ? '/' : c;
    packed[entry] = bytes;
  }
  familyLinking(links).writeTo(host(kDatabase));

  hostile::Program& corvane = start(binFolder("bin"), kDatabase, "OK\n");
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  std::string box = kArchiveCreated;
  if (!row.notes.empty()) {
    box += "| \n| On Windows, these files will not unpack:\n| \n";
    for (const std::string& line : row.notes) box += "| " + line + "\n";
    box += "| \n| To send the archive to someone who uses Windows, rename these\n"
           "| files (and re-point their links in PAF), then run Corvane again.\n";
  }
  EXPECT_TRUE(shows(corvane, box + "? answer: "));
  // Packed all the same: the archive is whole.
  packed["tree.paf"] = corvane::testing::readBytes(host(kDatabase));
  EXPECT_EQ(unpacked("C:\\Family\\tree.zip"), packed);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsNameProbeTest, ::testing::ValuesIn(kWindowsNameProbes),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// A photo changed on the disk after it was packed, its size kept: the read-back compares the
// bytes (by CRC), not the size alone, and the archive is not reported as created.
TEST_F(ArchiveProbe, FileChangedToOtherBytesOfItsSizeIsReportedAsDiffering) {
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(kDatabase));
  const fs::path bin = binFolder("bin");
  writeScript(bin / "zip.exe", "'" CORVANE_BIN_FOLDER "/zip.exe' \"$@\" || exit $?\nprintf FAMILY >Photos/me.jpg\n");

  hostile::Program& corvane = start(bin, kDatabase, "OK\n");
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\Photos\\me.jpg")), "FAMILY");
  EXPECT_TRUE(shows(corvane, "message box: Whoops!\n| The archive C:\\Family\\tree.zip is not complete:\n| \n"
                             "| Photos\\me.jpg in the archive differs from the file on the disk.\n"));
  EXPECT_EQ(corvane.output().find("has been created."), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Files planted where Corvane writes: the scratch files of earlier versions' fixed names and the
// listing file. None is written through, none makes the run wait.

struct Plant {
  const char* name;
  const char* at;      // file name in the family folder
  bool fifo;           // a FIFO; else a symbolic link to the victim file
  const char* answers;
};

const Plant kPlants[] = {
    {"LinkAtTheListFile", "1kvr4958.fl", false, "OK\n"},
    {"FifoAtTheListFile", "1kvr4958.fl", true, "OK\n"},
    {"LinkAtTheBatchFile", "1kvr4958.bat", false, "OK\n"},
    {"FifoAtTheMarker", "1kvr4960.ef", true, "OK\n"},
    // 2: write the listing, to its default place beside the database (which clears the
    // archive box); 11: the archive again.
    {"LinkAtTheListingFile", "tree_listing.txt", false, "2\n11\nOK\n"},
    {"FifoAtTheListingFile", "tree_listing.txt", true, "2\n11\nOK\n"},
};

void PrintTo(const Plant& plant, std::ostream* out) { *out << plant.name; }

class PlantedFileTest : public ArchiveProbe, public ::testing::WithParamInterface<Plant> {};

TEST_P(PlantedFileTest, IsNeitherWrittenThroughNorWaitedFor) {
  const Plant& row = GetParam();
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(kDatabase));
  const fs::path victim = work_.writeFile("victim.txt", "precious");
  const fs::path planted = host("C:\\Family") / row.at;
  if (row.fifo) {
    ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
  } else {
    fs::create_symlink(victim, planted);
  }
  const fs::path bin = binFolder("bin");

  hostile::Program& corvane = start(bin, kDatabase, row.answers);
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << "the run hung\n" << corvane.output();
  EXPECT_TRUE(shows(corvane, kArchiveCreated));
  EXPECT_EQ(corvane::testing::readBytes(victim), "precious");
  EXPECT_EQ(fs::symlink_status(planted).type(), row.fifo ? fs::file_type::fifo : fs::file_type::symlink);
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedFileTest, ::testing::ValuesIn(kPlants),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// ---------------------------------------------------------------------------------------------
// A database named like its own archive ("tree.zip", or "tree.exe" for a self-extracting one):
// the archive takes another name, the database is left as it is, and the "Done" box says why.

struct OwnName {
  const char* name;
  const char* database;
  const char* answers;
  const char* archive;  // the archive made
  const char* usual;    // the name it would have had
};

const OwnName kOwnNames[] = {
    {"ZipNamedTreeZip", "C:\\Family\\tree.zip", "OK\n", "C:\\Family\\tree (archive).zip", "C:\\Family\\tree.zip"},
    {"ZipNamedInOtherCase", "C:\\Family\\TREE.ZIP", "OK\n", "C:\\Family\\TREE (archive).zip",
     "C:\\Family\\TREE.zip"},
    // 13: a self-extracting archive.
    {"SelfExtractingNamedTreeExe", "C:\\Family\\tree.exe", "13\nOK\n", "C:\\Family\\tree (archive).exe",
     "C:\\Family\\tree.exe"},
};

void PrintTo(const OwnName& row, std::ostream* out) { *out << row.name; }

class OwnNameTest : public ArchiveProbe, public ::testing::WithParamInterface<OwnName> {};

TEST_P(OwnNameTest, ArchiveNeverReplacesTheDatabase) {
  const OwnName& row = GetParam();
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(row.database));
  const std::string database = corvane::testing::readBytes(host(row.database));
  const fs::path bin = binFolder("bin");
  std::ofstream(bin / "SFXWiz32.exe") << "MZ stub";

  hostile::Program& corvane = start(bin, row.database, row.answers);
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  EXPECT_TRUE(corvane::testing::readBytes(host(row.database)) == database) << "the database was replaced";
  EXPECT_TRUE(shows(corvane, std::string("message box: Done\n| ") + row.archive + " has been created.\n| \n" +
                                 "| It is not named\n| " + row.usual + ":\n| that is the database itself.\n" +
                                 "| An archive never takes its place.\n"));
  const std::string packedName = row.database + std::strlen("C:\\Family\\");
  EXPECT_EQ(unpacked(row.archive), (Files{{packedName, database}, {"Photos/me.jpg", "family"}}));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Databases, OwnNameTest, ::testing::ValuesIn(kOwnNames),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// Even the other name is the database (a link planted there): nothing is written, and the run
// says so instead of "Done".
TEST_F(ArchiveProbe, ArchiveWhoseEveryNameIsTheDatabaseIsRefused) {
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host("C:\\Family\\tree.zip"));
  const std::string database = corvane::testing::readBytes(host("C:\\Family\\tree.zip"));
  fs::create_symlink("tree.zip", host("C:\\Family\\tree (archive).zip"));
  const fs::path bin = binFolder("bin");

  hostile::Program& corvane = start(bin, "C:\\Family\\tree.zip", "OK\n");
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  EXPECT_TRUE(corvane::testing::readBytes(host("C:\\Family\\tree.zip")) == database) << "the database was replaced";
  EXPECT_TRUE(shows(corvane, "message box: Whoops!\n| The archive was not written:\n| C:\\Family\\tree (archive).zip\n"
                             "| is the database itself,\n| C:\\Family\\tree.zip.\n"));
  EXPECT_EQ(corvane.output().find("has been created."), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(host("C:\\Family\\tree (archive).zip")));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Two runs, interrupted runs.

TEST_F(ArchiveProbe, TwoDatabasesInOneFolderPackedAtOnceEachGetTheirOwnArchive) {
  addFile("C:\\Family\\Photos\\tree.jpg", "tree photo");
  addFile("C:\\Family\\Photos\\other.jpg", "other photo");
  familyLinking({"Photos\\tree.jpg"}).writeTo(host("C:\\Family\\tree.paf"));
  familyLinking({".\\Photos\\other.jpg"}).writeTo(host("C:\\Family\\other.paf"));
  // An archiver slow enough for the two batches to overlap.
  const fs::path bin = binFolder("bin", "sleep 1");

  hostile::Program& tree = start(bin, "C:\\Family\\tree.paf", "OK\n");
  hostile::Program& other = start(bin, "C:\\Family\\other.paf", "OK\n");
  tree.wait(kRunTimeout);
  other.wait(kRunTimeout);
  ASSERT_TRUE(tree.exited() && other.exited()) << tree.output() << other.output();
  EXPECT_TRUE(shows(tree, kArchiveCreated));
  EXPECT_TRUE(shows(other, "message box: Done\n| C:\\Family\\other.zip has been created.\n"));
  EXPECT_EQ(unpacked("C:\\Family\\tree.zip"),
            (Files{{"tree.paf", corvane::testing::readBytes(host("C:\\Family\\tree.paf"))}, {"Photos/tree.jpg", "tree photo"}}));
  EXPECT_EQ(unpacked("C:\\Family\\other.zip"),
            (Files{{"other.paf", corvane::testing::readBytes(host("C:\\Family\\other.paf"))},
                   {"Photos/other.jpg", "other photo"}}));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

class InterruptedWait : public ArchiveProbe, public ::testing::WithParamInterface<int> {};

TEST_P(InterruptedWait, StopsTheBatchAndRemovesTheScratchFiles) {
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(kDatabase));
  const fs::path archiverRan = work_.path() / "archiver-ran";
  const fs::path bin = binFolder("bin", "sleep 3\ntouch '" + archiverRan.string() + "'");

  hostile::Program& corvane = start(bin, kDatabase, "OK\n");
  ASSERT_TRUE(corvane.waitForOutput("waiting for", kRunTimeout)) << corvane.output();
  ASSERT_FALSE(scratchFiles().empty()) << "the batch is not under way";
  ASSERT_EQ(kill(corvane.pid(), GetParam()), 0);
  corvane.wait(kRunTimeout);
  EXPECT_EQ(corvane.signal(), GetParam()) << corvane.output();
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});

  // Had the batch gone on, its archiver would have run by now.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_FALSE(fs::exists(archiverRan)) << "the batch went on after the interrupt";
  EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWait, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& tpi) { return std::string(tpi.param == SIGINT ? "CtrlC" : "Terminate"); });

// ---------------------------------------------------------------------------------------------
// Outside programs that cannot be started or named.

TEST_F(ArchiveProbe, MissingBatchInterpreterIsReportedAndNothingIsLeftBehind) {
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(kDatabase));
  const fs::path bin = binFolder("bin", "", false);

  hostile::Program& corvane = start(bin, kDatabase, "OK\n");
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << "the run waits for a batch that never started\n" << corvane.output();
  EXPECT_EQ(corvane.exitStatus(), 0);
  EXPECT_TRUE(shows(corvane, "message box: Whoops!\n| Couldn't start corvane-cmd to create the archive.\n"));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

// Corvane in a folder whose name code page 1252 cannot hold, started from the family folder,
// which holds a zip.exe of its own: that one must never run.
TEST_F(ArchiveProbe, ProgramFolderWithoutAWindowsNameStartsNothing) {
  addFile("C:\\Family\\Photos\\me.jpg", "family");
  familyLinking({"Photos\\me.jpg"}).writeTo(host(kDatabase));
  const fs::path plantedRan = work_.path() / "planted-ran";
  writeScript(host("C:\\Family\\zip.exe"), "touch '" + plantedRan.string() + "'\n");
  writeScript(host("C:\\Family\\SFXWiz32.exe"), "touch '" + plantedRan.string() + "'\n");
  const fs::path bin = binFolder("\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F/bin");  // Юлия

  hostile::Program& corvane = start(bin, kDatabase, "OK\n", host("C:\\Family"));
  corvane.wait(kRunTimeout);
  ASSERT_TRUE(corvane.exited()) << corvane.output();
  EXPECT_TRUE(shows(corvane, "message box: Whoops!\n| The folder Corvane runs from has a name that cannot be given to zip.exe,\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(fs::exists(plantedRan)) << "a program from the family folder ran";
  EXPECT_FALSE(fs::exists(host("C:\\Family\\tree.zip")));
  EXPECT_EQ(scratchFiles(), std::vector<std::string>{});
}

}  // namespace
