// The running program's path and programs started detached.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Process.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Waits up to five seconds for a file to appear with a whole line in it; its text, or "".
std::string awaitLine(const fs::path& file) {
  // The file is polled every 10 ms until a newline appears, so a line still being written is never
  // taken whole. A file that is not there yet yields no text, and the loop goes on until the
  // deadline.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find('\n') != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

TEST(OwnProgram, PathIsInWindowsFormThroughTheDriveThatHoldsIt) {
  const std::optional<std::string> host = platform::ownProgramHostPath();
  ASSERT_TRUE(host);
  EXPECT_TRUE(fs::equivalent(*host, "/proc/self/exe"));

  corvane::testing::TempPrefix prefix;
  prefix.mapDrive('P', fs::path(*host).parent_path());
  EXPECT_EQ(platform::ownProgramPath(), "P:\\" + fs::path(*host).filename().string());
}

// The script sleeps 0.3 s, so a return within 250 ms shows the caller did not wait. With sh -c the
// first argument after the script becomes $0, which here is the done path.
TEST(StartDetached, CallerGoesOnWhileTheProgramRunsAndSeesItFinishThroughItsFile) {
  corvane::testing::TempFolder folder;
  const fs::path done = folder.path() / "done";
  const auto start = Clock::now();
  ASSERT_TRUE(platform::startDetached("/bin/sh", {"-c", "sleep 0.3; echo finished > \"$0\"", done.string()}));
  const auto returnedAfter = Clock::now() - start;

  EXPECT_LT(returnedAfter, std::chrono::milliseconds(250)) << "the caller waited for the program";
  EXPECT_FALSE(fs::exists(done));
  EXPECT_EQ(awaitLine(done), "finished\n");
}

// The report holds the exit status of read (1 at end of file), the session id (field 6 of
// /proc/<pid>/stat) and the list of open descriptors. It is written to a .tmp file and moved into
// place, so awaitLine never sees half a report.
TEST(StartDetached, ProgramGetsItsOwnSessionNoStdinAndNoDescriptorOfOurs) {
  corvane::testing::TempFolder folder;
  const fs::path report = folder.path() / "report";
  // A descriptor without close-on-exec, as a database file held open might be.
  const int ours = open(folder.writeFile("held", "x").c_str(), O_RDONLY);
  // A descriptor of 3 or more is not one of the standard streams, so it can only reach the program
  // if it is inherited.
  ASSERT_GE(ours, 3);

  ASSERT_TRUE(platform::startDetached(
      "sh", {"-c",
             "{ read -r line; echo \"stdin=$?\"; echo \"session=$(cut -d' ' -f6 /proc/$$/stat)\"; ls -l /proc/self/fd; }"
             " > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"",
             report.string()}));
  const std::string text = awaitLine(report);
  close(ours);

  EXPECT_NE(text.find("stdin=1\n"), std::string::npos) << "standard input reads end of file: " << text;
  EXPECT_NE(text.find("session="), std::string::npos) << text;
  EXPECT_EQ(text.find("session=" + std::to_string(getsid(0)) + "\n"), std::string::npos) << text;
  // ls -l shows each descriptor's target, so an inherited descriptor would show up as a path
  // ending in /held.
  EXPECT_EQ(text.find("/held"), std::string::npos) << "our descriptor lives on in the program: " << text;
}

TEST(StartDetached, StandardOutputGoesToOurStandardError) {
  corvane::testing::TempFolder folder;
  const fs::path captured = folder.path() / "stderr";
  // Standard error goes to the file only around the start call and is restored before any
  // assertion, so the test framework's own messages are not captured. The child inherits the
  // redirected descriptor 2.
  const int savedStderr = dup(STDERR_FILENO);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, STDERR_FILENO);
  const bool started = platform::startDetached("/bin/sh", {"-c", "echo to-stdout"});
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  close(file);

  ASSERT_TRUE(started);
  EXPECT_EQ(awaitLine(captured), "to-stdout\n");
}

// The three failures are a path that does not exist, a plain text file that is no program, and a
// bare name not found on the search path.
TEST(StartDetached, ProgramThatCannotRunIsReported) {
  corvane::testing::TempFolder folder;
  const fs::path notExecutable = folder.writeFile("plain.txt", "echo no\n");
  EXPECT_FALSE(platform::startDetached("/nonexistent/program", {}));
  EXPECT_FALSE(platform::startDetached(notExecutable.string(), {}));
  EXPECT_FALSE(platform::startDetached("corvane-no-such-program-on-path", {}));
}

}  // namespace
