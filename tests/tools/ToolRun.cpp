#include "tests/tools/ToolRun.h"

#include <fcntl.h>
#include <sys/file.h>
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
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  return fd;
}

}  // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments, const ToolSetup& setup,
                const Environment& environment) {
  TempFolder captured;
  const fs::path outputFile = captured.path() / "stdout";
  const fs::path errorFile = captured.path() / "stderr";
  const int input = openOrThrow(setup.input ? *setup.input : fs::path("/dev/null"), O_RDONLY);
  int output = openOrThrow(outputFile, O_WRONLY | O_CREAT | O_TRUNC);
  int errors = openOrThrow(errorFile, O_WRONLY | O_CREAT | O_TRUNC);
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
  close(input);
  close(output);
  close(errors);
  if (!result.started) throw std::runtime_error("cannot run " + program);
  return ToolRun{result.status, readBytes(outputFile), readBytes(errorFile)};
}

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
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

// One prefix for the whole build, booted by the first test process that needs it; the others
// wait on its lock file meanwhile. Booting takes tens of seconds, so each test process
// booting its own would make the suite crawl. wineserver ends by itself once idle.
class WinePrefix {
 public:
  WinePrefix() : folder_(CORVANE_TEST_WINE_PREFIX) {
    if (access(kWine64, X_OK) != 0) return;
    std::error_code ignored;
    fs::create_directories(folder_.parent_path(), ignored);
    const int lock = open((folder_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return;
    if (flock(lock, LOCK_EX) != 0) {
      close(lock);
      return;
    }
    // wineserver writes the registry files only when it ends, so a marker of our own says
    // the boot went through.
    const fs::path booted = folder_ / ".booted";
    if (!fs::exists(booted)) {
      ToolSetup boot;
      boot.folder = folder_.parent_path();
      if (runTool(kWine64, {"wineboot", "-i"}, boot, environment()).status == 0) std::ofstream(booted) << "";
    }
    ready_ = fs::exists(booted) && fs::exists(folder_ / "dosdevices" / "z:");
    close(lock);
  }

  bool ready() const { return ready_; }
  Environment environment() const {
    return {{"WINEPREFIX", folder_.string()}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  }

 private:
  fs::path folder_;
  bool ready_ = false;
};

WinePrefix& winePrefix() {
  static WinePrefix prefix;
  return prefix;
}

}  // namespace

bool wineAvailable() { return winePrefix().ready(); }

ToolRun runWindowsProgram(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ToolSetup setup;
  setup.folder = folder;
  return runTool(kWine64, words, setup, winePrefix().environment());
}

std::string windowsPathOf(const fs::path& host) {
  std::string path = "Z:" + fs::absolute(host).string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::map<std::string, std::string> unpackWithSelfExtractor(const fs::path& program) {
  TempFolder target;
  const ToolRun run = runWindowsProgram(program, {"--to", windowsPathOf(target.path() / "unpacked")}, target.path());
  if (run.status != 0) throw std::runtime_error("the self-extractor failed: " + run.errors);
  return filesBelow(target.path() / "unpacked");
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace corvane::testing
