// The running program's path and programs started detached, on Windows (the command
// interpreter of the system stands in for a program).
#include <windows.h>

#include <gtest/gtest.h>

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

// Waits up to twenty seconds (a first start of the interpreter under Wine is slow) for a file
// to appear with a whole line in it; its text without carriage returns (Windows' interpreter
// ends its lines with CR LF, Wine's with LF), or "".
std::string awaitLine(const fs::path& file) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    std::erase(line, '\r');
    if (line.find('\n') != std::string::npos) return line;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

TEST(OwnProgram, PathIsInWindowsFormThroughTheDriveThatHoldsIt) {
  const std::optional<std::string> host = platform::ownProgramHostPath();
  ASSERT_TRUE(host);
  EXPECT_TRUE(fs::exists(*host)) << *host;
  EXPECT_EQ(fs::path(*host).filename(), "platform_tests.exe");
  EXPECT_EQ(platform::ownProgramPath(), host) << "on its own drive, the Windows path is the host path";

  corvane::testing::TempPrefix prefix;
  prefix.mapDrive('P', fs::path(*host).parent_path());
  EXPECT_EQ(platform::ownProgramPath(), "P:\\platform_tests.exe");
}

TEST(StartDetached, CallerGoesOnWhileTheProgramWritesItsFile) {
  corvane::testing::TempFolder folder;
  const fs::path done = folder.path() / "done";
  const auto start = Clock::now();
  ASSERT_TRUE(platform::startDetached("cmd.exe", {"/c", "echo finished>" + done.string()}));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "the caller waited for the program";
  EXPECT_EQ(awaitLine(done), "finished\n");
}

TEST(StartDetached, StandardOutputGoesToOurStandardError) {
  corvane::testing::TempFolder folder;
  const fs::path captured = folder.path() / "stderr";
  const HANDLE file = CreateFileW(captured.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE ours = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, file);
  const bool started = platform::startDetached("cmd.exe", {"/c", "echo to-stdout"});
  SetStdHandle(STD_ERROR_HANDLE, ours);
  CloseHandle(file);
  ASSERT_TRUE(started);
  EXPECT_EQ(awaitLine(captured), "to-stdout\n");
}

TEST(StartDetached, ProgramThatCannotRunIsReported) {
  corvane::testing::TempFolder folder;
  const fs::path notAProgram = folder.writeFile("plain.txt", "echo no\n");
  EXPECT_FALSE(platform::startDetached("C:\\nonexistent\\program.exe", {}));
  EXPECT_FALSE(platform::startDetached(notAProgram.string(), {}));
  EXPECT_FALSE(platform::startDetached("corvane-no-such-program-on-path", {}));
}

}  // namespace
