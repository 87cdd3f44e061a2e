// The outside programs stopped while they write (the user stopped the archive, or Corvane was
// interrupted: the batch gets SIGTERM, a terminal's Ctrl-C sends SIGINT): the temporary file
// they write beside the archive goes with them, and no archive is left in its place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = "C:\\Family\\";
constexpr auto kPatience = std::chrono::seconds(20);
// Noise deflates slowly: zip.exe writes this for a good while.
constexpr std::size_t kLargeNoiseSize = std::size_t{48} << 20;
constexpr std::uintmax_t kLargeSparseSize = std::uintmax_t{1} << 30;

// The names in the folder that start with the prefix.
std::vector<std::string> namesStarting(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

// Starts the program in the folder with the prefix's namespace, its input from the file (or
// /dev/null), its output dropped.
pid_t start(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
            const fs::path& winePrefix, const std::string& input) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string folderText = folder.string();
  const std::string prefixText = winePrefix.string();
  const std::string inputPath = input.empty() ? "/dev/null" : input;
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int in = open(inputPath.c_str(), O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(folderText.c_str()) != 0 ||
      setenv("WINEPREFIX", prefixText.c_str(), 1) != 0) {
    _exit(127);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

struct Stopping {
  const char* name;
  int signal;
  bool copy;                  // corvane-cmd's copy of the batch, else zip.exe
  const char* temporaryStem;  // what the program's temporary file is called
  const char* archive;        // the file it would have made
};

class StoppedWrite : public ::testing::TestWithParam<Stopping> {
 protected:
  void SetUp() override { prefix_.addDrive('C'); }

  fs::path family(const std::string& name = "") const { return prefix_.host(std::string(kFolder) + name); }

  corvane::testing::TempPrefix prefix_;
};

TEST_P(StoppedWrite, LeavesNoTemporaryFileAndNoArchive) {
  const Stopping& c = GetParam();
  prefix_.writeFile(std::string(kFolder) + "tail.zip", "PK\3\4 rest of an archive");
  pid_t pid = -1;
  if (c.copy) {
    // A large file with holes: read at once, written in full, for a good while.
    const fs::path large = family("large.dat");
    prefix_.writeFile(std::string(kFolder) + "large.dat", "");
    fs::resize_file(large, kLargeSparseSize);
    prefix_.writeFile(std::string(kFolder) + "copy.bat", "copy \"large.dat\"/b+tail.zip/b \"tree.exe\"\r\n");
    pid = start(CORVANE_CMD_PROGRAM, {std::string(kFolder) + "copy.bat"}, family(), prefix_.prefix(), "");
  } else {
    std::mt19937 random(1);
    std::string noise(kLargeNoiseSize, '\0');
    for (char& b : noise) b = static_cast<char>(random());
    prefix_.writeFile(std::string(kFolder) + "large.dat", noise);
    prefix_.writeFile(std::string(kFolder) + "list.txt", "large.dat\r\n");
    pid = start(CORVANE_ZIP_PROGRAM, {"1kvr4959", "-@"}, family(), prefix_.prefix(), family("list.txt").string());
  }
  ASSERT_GT(pid, 0);

  // Stopped once its temporary file is there, while it writes.
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (namesStarting(family(), c.temporaryStem).empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(namesStarting(family(), c.temporaryStem).empty()) << "the program never wrote";
  ASSERT_EQ(kill(pid, c.signal), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "ended as by the signal; status " << status;
  EXPECT_EQ(namesStarting(family(), c.temporaryStem), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(family(c.archive)));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StoppedWrite,
    ::testing::Values(Stopping{"ZipTerminated", SIGTERM, false, ".corvane-zip-", "1kvr4959.zip"},
                      Stopping{"ZipInterrupted", SIGINT, false, ".corvane-zip-", "1kvr4959.zip"},
                      Stopping{"CopyTerminated", SIGTERM, true, ".corvane-copy-", "tree.exe"},
                      Stopping{"CopyInterrupted", SIGINT, true, ".corvane-copy-", "tree.exe"}),
    [](const auto& tpi) { return std::string(tpi.param.name); });

}  // namespace
