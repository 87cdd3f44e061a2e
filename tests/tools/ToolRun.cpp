/*
 * Runs host and Windows programs as child processes for the tests, sending their standard output
 * and error to files in a temporary folder and reading them back once the child has ended. runTool
 * does the work for everything else: the Windows runners put the shared Wine prefix folder and the
 * program in front of the arguments and run CORVANE_WINE_RUN through it. The prefix is booted once
 * per test process, on the first call that reaches winePrefix(). unpack and
 * unpackWithSelfExtractor both finish with filesBelow, which returns the unpacked files keyed by
 * relative path.
 */
#include "tests/tools/ToolRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace corvane::testing {
namespace {

int openOrThrow(const fs::path& path, int flags) {
  // O_CLOEXEC closes the descriptor across any exec. The 0600 mode only matters when the flags
  // include O_CREAT.
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  return fd;
}

}  // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments, const ToolSetup& setup,
                const Environment& environment) {
  // The captured files live only until this function returns, so their bytes are read into the
  // result before then.
  TempFolder captured;
  const fs::path outputFile = captured.path() / "stdout";
  const fs::path errorFile = captured.path() / "stderr";
  const int input = openOrThrow(setup.input ? *setup.input : fs::path("/dev/null"), O_RDONLY);
  int output = openOrThrow(outputFile, O_WRONLY | O_CREAT | O_TRUNC);
  int errors = openOrThrow(errorFile, O_WRONLY | O_CREAT | O_TRUNC);
  // The read end is closed at once, so writes to the pipe fail with EPIPE or raise SIGPIPE. Errors
  // gets a dup of the write end so that each of the three closes below releases its own
  // descriptor.
  if (setup.consoleGone) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    close(ends[0]);
    close(output);
    close(errors);
    output = ends[1];
    errors = dup(ends[1]);
  }

  platform::ChildSetup child;
  child.workingFolder = setup.folder.string();
  child.input = input;
  child.output = output;
  child.errors = errors;
  if (setup.winePrefix) child.environment.emplace_back("WINEPREFIX", setup.winePrefix->string());
  for (const auto& [name, value] : environment) child.environment.emplace_back(name, value);
  const platform::ChildResult result = platform::runAndWait(program, arguments, child);
  // These closes come before the started check, so a program that failed to start leaks no
  // descriptors.
  close(input);
  close(output);
  close(errors);
  if (!result.started) throw std::runtime_error("cannot run " + program);
  return ToolRun{result.status, readBytes(outputFile), readBytes(errorFile)};
}

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Only regular files are kept, so directories and other entries are skipped. generic_string
  // makes the keys "/"-separated, for example "sub/a.txt".
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).generic_string()] = readBytes(entry.path());
  }
  return files;
}

std::map<std::string, std::string> unpack(const fs::path& archive, const fs::path& folder) {
  fs::create_directories(folder);
  platform::ChildSetup child;
  // Info-ZIP unzip writes names outside ASCII in escaped form unless the locale is UTF-8.
  child.environment.emplace_back("LC_ALL", "C.UTF-8");
  const int quiet = openOrThrow("/dev/null", O_WRONLY);
  child.output = quiet;
  const platform::ChildResult result = platform::runAndWait("unzip", {"-q", "-o", archive.string(), "-d", folder.string()}, child);
  close(quiet);
  if (!result.started || result.status != 0) throw std::runtime_error("unzip failed on " + archive.string());
  return filesBelow(folder);
}

namespace {

constexpr char kWine64[] = "/usr/lib/wine/wine64";

// The Windows programs run under wine64 through cmake/wine-run, as every test of the Windows
// build does: one throw-away prefix for the whole build (never the user's), booted with
// `wineboot -i` by the first run that needs it while the others wait on its lock (booting takes
// tens of seconds, so each test process booting its own would make the suite crawl), one
// wineserver for the run of the tests, Wine's chatter off.
class WinePrefix {
 public:
  WinePrefix() : folder_(CORVANE_TEST_WINE_PREFIX) {
    // Without wine64 the constructor returns early and ready_ stays false, so wineAvailable()
    // reports false and no boot is attempted.
    if (access(kWine64, X_OK) != 0) return;
    std::error_code ignored;
    fs::create_directories(folder_.parent_path(), ignored);
    ToolSetup boot;
    boot.folder = folder_.parent_path();
    // The prefix counts as ready only if `cmd /c exit 0` exits with 0 and the prefix's z: link
    // exists. windowsPathOf depends on that drive.
    ready_ = runTool(CORVANE_WINE_RUN, {folder_.string(), "cmd", "/c", "exit", "0"}, boot).status == 0 &&
             fs::exists(folder_ / "dosdevices" / "z:");
  }

  bool ready() const { return ready_; }
  const fs::path& folder() const { return folder_; }

 private:
  fs::path folder_;
  bool ready_ = false;
};

WinePrefix& winePrefix() {
  // A function-local static is constructed exactly once, on the first call, even when threads race
  // to make that call.
  static WinePrefix prefix;
  return prefix;
}

}  // namespace

bool wineAvailable() { return winePrefix().ready(); }

ToolRun runWindowsProgram(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> words = {winePrefix().folder().string(), program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ToolSetup setup;
  setup.folder = folder;
  return runTool(CORVANE_WINE_RUN, words, setup);
}

ToolRun runWindowsProgramWithInput(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder,
                                   const fs::path& input) {
  std::vector<std::string> words = {winePrefix().folder().string(), program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ToolSetup setup;
  setup.folder = folder;
  setup.input = input;
  return runTool(CORVANE_WINE_RUN, words, setup);
}

std::string windowsPathOf(const fs::path& host) {
  // The host path is made absolute against the current folder before it is converted. For example,
  // /tmp/a/b becomes Z:\tmp\a\b.
  std::string path = "Z:" + fs::absolute(host).string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::map<std::string, std::string> unpackWithSelfExtractor(const fs::path& program, const WindowsRunner& run) {
  TempFolder target;
  // The target folder is both the runner's working folder and, in Windows form, the parent of the
  // "--to" destination.
  const ToolRun result = run(program, {"--to", windowsPathOf(target.path() / "unpacked")}, target.path());
  if (result.status != 0) throw std::runtime_error("the self-extractor failed: " + result.errors);
  return filesBelow(target.path() / "unpacked");
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped rather than taken as the current folder.
    if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace corvane::testing
