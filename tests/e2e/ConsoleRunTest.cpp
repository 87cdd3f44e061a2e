// Whole runs through the console front end: each way a run ends, as a script sees it.
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "tests/e2e/E2eSupport.h"

namespace {

// Options answers: toggle by number, then OK. 2 = listing file, 6 = fix broken links,
// 11 = create archive.
constexpr char kNoArchiveNoRescue[] = "6\n11\nOK\n";

// One row of the table: `links` are the database's media links, each of `files` is created on C:
// holding "photo" before the run, `answers` is fed to standard input, and the run must end with
// `status` with every text in `shown` found somewhere in the transcript, in any order.
struct RunCase {
  const char* name;
  std::vector<std::string> links;
  std::vector<std::string> files;  // Windows paths that exist
  std::string answers;
  int status;
  std::vector<std::string> shown;
};

// Joins the ConsoleRun fixture with gtest's parameters, so each RunCase gets a fixture and prefix
// of its own.
class ConsoleRunTest : public ConsoleRun, public ::testing::WithParamInterface<RunCase> {};

// Every case opens C:\Family\tree.paf, and a wrong status prints the whole transcript beside the
// failure.
TEST_P(ConsoleRunTest, EndsAsAUserSeesIt) {
  const RunCase& c = GetParam();
  for (const std::string& file : c.files) addFile(file, "photo");
  install(familyLinking(c.links));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", c.answers);
  EXPECT_EQ(result.status, c.status) << result.output;
  for (const std::string& text : c.shown) EXPECT_TRUE(shows(result.output, text));
}

// In OnlyMissingFiles the link's file is never created, so the memo lists it as not found along
// with the record that references it. OptionsCancelled checks only that the Cancel answer appears
// in the transcript.
const RunCase kRuns[] = {
    {"NoMediaAtAll", {}, {}, "2\nOK\n", 0,
     {"memo Memo1 (1 line):\n|  -- none found -- \n",
      "message box: All Done\n| There were no multi-media files found.\n| There is nothing more for this program to do.\n"}},
    {"OnlyFoundFiles", {"Photos\\me.jpg"}, {"C:\\Family\\Photos\\me.jpg"}, kNoArchiveNoRescue, 0,
     {"memo Memo1 (1 line):\n| Photos\\me.jpg\n", "message box: -\n| Done!\n? answer: 1 OK\n"}},
    {"OnlyMissingFiles", {"Photos\\gone.jpg"}, {}, kNoArchiveNoRescue, 0,
     {"memo Memo1 (6 lines):\n| \n| The following multimedia files were\n| not found.\n| \n| Photos\\gone.jpg\n|  referenced from Rin 1;\n",
      "| Done!\n"}},
    {"OutsideFile", {"Photos\\me.jpg", "C:\\Elsewhere\\x.jpg"}, {"C:\\Family\\Photos\\me.jpg", "C:\\Elsewhere\\x.jpg"}, "OK\n", 0,
     {"message box: Problem!\n| There is at least one multi-media file referenced\n| in this database which isn't in C:\\Family\\\n"
      "| or a folder that is subordinate to C:\\Family\\\n"}},
    {"OptionsCancelled", {"Photos\\me.jpg"}, {"C:\\Family\\Photos\\me.jpg"}, "Cancel\n", 0, {"> Cancel\n"}},
};

// The test name comes from each row's `name`, so a failing row reads, for example,
// Runs/ConsoleRunTest.EndsAsAUserSeesIt/OnlyMissingFiles.
INSTANTIATE_TEST_SUITE_P(Runs, ConsoleRunTest, ::testing::ValuesIn(kRuns),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// Cancelling the options must end the run with status 0 and no message box at any point in the
// transcript, which the OptionsCancelled row does not check.
TEST_F(ConsoleRun, OptionsCancelledShowsNothingMore) {
  install(familyLinking({}));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "Cancel\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output.find("message box"), std::string::npos) << result.output;
}

// Enter in the options dialog presses OK, its default button, whatever was toggled before.
TEST_F(ConsoleRun, EnterInTheOptionsPressesOk) {
  addFile("C:\\Family\\Photos\\me.jpg", "photo");
  install(familyLinking({"Photos\\me.jpg"}));
  // After toggling 6 and 11, the answers give an empty line and no OK, so only Enter can close the
  // dialog.
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "6\n11\n\n");
  EXPECT_EQ(result.output.find("no default button"), std::string::npos) << result.output;
  ASSERT_TRUE(shows(result.output, "message box: -\n| Done!\n")) << result.output;
  // The "end of input" text must come after "| Done!", so the dialog closed before the answers ran
  // out.
  EXPECT_GT(result.output.find("end of input"), result.output.find("| Done!")) << "Enter itself pressed OK";
}

TEST_F(ConsoleRun, NoListingFileWhenThereIsNothingToList) {
  install(familyLinking({}));
  // With no links, option 2 is toggled and OK pressed, yet no tree_listing.txt may appear beside
  // the database.
  run("C:\\Family\\tree.paf", "2\nOK\n");
  EXPECT_FALSE(std::filesystem::exists(host("C:\\Family\\tree_listing.txt")));
}

TEST_F(ConsoleRun, ListingFileIsWrittenInTextMode) {
  addFile("C:\\Family\\Photos\\me.jpg", "photo");
  install(familyLinking({"Photos\\me.jpg", "Photos\\gone.jpg"}));
  const corvane::testing::ToolRun result = run("C:\\Family\\tree.paf", "2\nOK\n");
  EXPECT_EQ(result.status, 0);
  // The expected bytes carry \r\n line endings, and the found link and the missing link each sit
  // under their own heading, in that order.
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\tree_listing.txt")),
            "Found Files ======================\r\nPhotos\\me.jpg\r\n"
            "Missing Files =====================\r\nPhotos\\gone.jpg\r\n");
}

// `prepare` runs after install, from outside the fixture, to damage or hold the database, and
// `database` is the path handed to run.
struct BadDatabaseCase {
  const char* name;
  std::function<void(ConsoleRun&)> prepare;
  const char* database;
};

// Lets the capture-less prepare lambda pass its descriptor to the test body; -1 means none is
// held.
int g_heldOpen = -1;  // another writer's descriptor, closed after the run

class BadDatabaseTest : public ConsoleRun, public ::testing::WithParamInterface<BadDatabaseCase> {};

// The database error; the window stays, and the console offers its menu again, which the end
// of input closes with status 0.
TEST_P(BadDatabaseTest, GivesTheDatabaseErrorAndOffersTheMenuAgain) {
  // A Linux process's open is no writer to Windows share modes; under wine64 the second writer
  // is another Corvane (tests/windows/two_corvanes.sh).
  if (kWindowsPrograms && std::string(GetParam().name) == "HeldOpenForWriting")
    GTEST_SKIP() << "a writer outside Wine holds no Windows share mode";
  install(familyLinking({}));
  // Comes after install, so it acts on the installed tree.paf or adds a file beside it.
  GetParam().prepare(*this);
  // Two OKs are answered, and after them the end of input closes the menu that is offered again.
  const corvane::testing::ToolRun result = run(GetParam().database, "OK\nOK\n");
  // std::exchange puts -1 back, so the next row starts with no descriptor held.
  if (g_heldOpen >= 0) ::close(std::exchange(g_heldOpen, -1));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(shows(result.output,
                    "message box: Error\n| An error has occurred.\n| It could be one of several things:\n| \n"
                    "| 1- You have this same datafile still open in PAF.\n|     (You need to shut down PAF before you run\n"
                    "|       this program.)\n| 2- This is an empty data file - no individuals added yet.\n"
                    "|            or\n| 3- Your file is corrupted.  Try PAFs Error Check/Correction\n"));
  // Both searches start at the error box, so the menu prompt and the "Stopped" line must come
  // after the error, not before it.
  const std::size_t error = result.output.find("message box: Error");
  EXPECT_NE(result.output.find("? command: ", error), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("| Stopped: Corvane could not read " + std::string(GetParam().database), error),
            std::string::npos)
      << result.output;
}

// NoGedcom writes comma-separated text under a .ged name, and HeldOpenForWriting opens the
// installed tree.paf for reading and writing on the host, keeping it open through the run.
const BadDatabaseCase kBadDatabases[] = {
    {"NoGedcom", [](ConsoleRun& t) { t.addFileForTest("C:\\Family\\tree.ged", "Name,Born\nAnn,1950\n"); },
     "C:\\Family\\tree.ged"},
    {"HeldOpenForWriting",
     [](ConsoleRun& t) { g_heldOpen = ::open(t.hostForTest("C:\\Family\\tree.paf").c_str(), O_RDWR | O_CLOEXEC); },
     "C:\\Family\\tree.paf"},
};

INSTANTIATE_TEST_SUITE_P(Files, BadDatabaseTest, ::testing::ValuesIn(kBadDatabases),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

TEST_F(ConsoleRun, RecentFilesComeFromUserRegWithoutTheVanishedOne) {
  install(familyLinking({}));
  // Backslashes are doubled as the registry file format escapes them. vanished.paf is never
  // created, while tree.paf is installed.
  addToUserRegistry("[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List] 1\n"
                    "\"File1\"=\"C:\\\\Family\\\\vanished.paf\"\n\"File2\"=\"C:\\\\Family\\\\tree.paf\"\n");
  // With no database argument the run starts at the menu; 3 picks tree.paf from the recent list,
  // and two OKs follow.
  const corvane::testing::ToolRun result = run("", "3\nOK\nOK\n");
  // The menu must leave out the vanished file and show tree.paf as item 3.
  EXPECT_TRUE(shows(result.output, "menu:\n  File\n    1 Open\n    3 C:\\Family\\tree.paf\n"
                                   "    6 Undo Corvane's last changes\u2026\n    7 Exit\n"));
  EXPECT_TRUE(shows(result.output, "message box: All Done\n"));
  EXPECT_EQ(result.status, 0);
}

TEST_F(ConsoleRun, RecentFileWithAnAmpersandIsListedAndOpenedAsItIs) {
  // The second argument installs the database at a path that contains an ampersand.
  install(familyLinking({}), "C:\\A & B\\tree.paf");
  addToUserRegistry("[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List] 1\n"
                    "\"File1\"=\"C:\\\\A & B\\\\tree.paf\"\n");
  const corvane::testing::ToolRun result = run("", "2\nOK\nOK\n");
  // The recent path must be listed exactly as the registry holds it, ampersand included.
  EXPECT_TRUE(shows(result.output, "    1 Open\n    2 C:\\A & B\\tree.paf\n    6 Undo Corvane's last changes…\n    7 Exit\n"));
  EXPECT_TRUE(shows(result.output, "message box: All Done\n"));
  // Picking the recent file with 2 must open that very path, so no database error may appear.
  EXPECT_EQ(result.output.find("An error has occurred."), std::string::npos) << result.output;
  EXPECT_EQ(result.status, 0);
}

}  // namespace

namespace {

// Undo reached by its caption in the console: the database gets its bytes from before the run.
TEST_F(ConsoleRun, UndoByCaptionPutsBackTheDatabaseAsItWasBeforeTheRun) {
  addFile("C:\\Family\\Photos\\me.jpg", "photo");
  // The link is stored as an absolute path, which the run rewrites, so `image` keeps the bytes
  // from before the run.
  const PafImage image = familyLinking({"C:\\Family\\Photos\\me.jpg"});  // rewritten by the run
  install(image);
  const corvane::testing::ToolRun result = run(
      "C:\\Family\\tree.paf", std::string(kNoArchiveNoRescue) + "OK\nUndo Corvane's last changes\u2026\nC:\\Family\\tree.paf\n1\n1\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(shows(result.output, "file-open dialog: Undo Corvane's last changes\n"));
  // The transcript must show the relative link that the run wrote in place of the absolute one.
  EXPECT_TRUE(shows(result.output, "|   was: C:\\Family\\Photos\\me.jpg\n|   now: .\\Photos\\me.jpg\n"));
  EXPECT_TRUE(shows(result.output, "| C:\\Family\\tree.paf\n| is as it was before Corvane's last run.\n"));
  // The database must end byte for byte as it was installed.
  EXPECT_EQ(corvane::testing::readBytes(host("C:\\Family\\tree.paf")), image.bytes());
}

}  // namespace
