#include "tests/e2e/E2eSupport.h"

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr char kWine64[] = "/usr/lib/wine/wine64";
constexpr char kWineServer[] = "/usr/lib/wine/wineserver";

#if CORVANE_E2E_WINDOWS
// Turns the test's prefix into one Wine runs in: the registry and the marker that says it is
// up to date (else Wine would update it, for a minute) copied from the booted prefix, C:\windows
// linked to its own, and Z: the host root as Wine gives it (Corvane on Linux maps Z: so when
// no drive maps "/", so the Linux run sees the same drives).
void makeWinePrefix(const fs::path& prefix, const fs::path& driveC) {
  const fs::path booted = CORVANE_E2E_WINE_TEMPLATE;
  if (!fs::exists(booted / "system.reg"))
    throw std::runtime_error("no booted Wine prefix at " + booted.string() + " (cmake/wine-run boots it)");
  for (const char* file : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"})
    fs::copy_file(booted / file, prefix / file);
  fs::create_directory_symlink(booted / "drive_c" / "windows", driveC / "windows");
  fs::create_directory_symlink("/", prefix / "dosdevices" / "z:");
}
#endif

}  // namespace

std::string programFile(const std::string& name) { return kWindowsPrograms ? name + ".exe" : name; }

ConsoleRun::ConsoleRun() {
#if CORVANE_E2E_WINDOWS
  makeWinePrefix(prefix_.prefix(), host("C:\\"));
#endif
}

void ConsoleRun::TearDown() {
  if (!kWindowsPrograms) return;
  // The test's wineserver, and whatever still runs in its prefix, goes with the test.
  corvane::testing::ToolSetup setup;
  setup.folder = root_.path();
  setup.winePrefix = prefix_.prefix();
  corvane::testing::runTool(kWineServer, {"-k"}, setup);
}

corvane::testing::ToolRun ConsoleRun::run(const std::string& database, const std::string& answers, const fs::path& binFolder) {
  const fs::path input = root_.writeFile("answers.txt", answers);
  std::vector<std::string> arguments = {"--console"};
  if (!database.empty()) arguments.push_back(database);
  if (kWindowsPrograms) return runWindows(binFolder / programFile("corvane"), arguments, root_.path(), input);
  corvane::testing::ToolSetup setup;
  setup.folder = root_.path();
  setup.winePrefix = prefix_.prefix();
  setup.input = input;
  return corvane::testing::runTool((binFolder / "corvane").string(), arguments, setup);
}

corvane::testing::ToolRun ConsoleRun::runWindows(const fs::path& program, const std::vector<std::string>& arguments,
                                                 const fs::path& folder, const fs::path& input) {
  corvane::testing::ToolSetup setup;
  setup.folder = folder;
  setup.winePrefix = prefix_.prefix();
  setup.input = input;
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return corvane::testing::runTool(kWine64, words, setup,
                                   {{"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}});
}

void ConsoleRun::addToUserRegistry(const std::string& sections) const {
  const fs::path file = prefix_.prefix() / "user.reg";
  const bool fresh = !fs::exists(file);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (fresh) out << "WINE REGISTRY Version 2\n";
  out << "\n" << sections;
}

std::map<std::string, std::string> ConsoleRun::unpackSelfExtracting(const fs::path& program) {
  if (!kWindowsPrograms) return corvane::testing::unpackWithSelfExtractor(program);
  // In the test's own prefix, whose Z: is the host's root as in the build's.
  return corvane::testing::unpackWithSelfExtractor(
      program, [this](const fs::path& self, const std::vector<std::string>& arguments, const fs::path& folder) {
        return runWindows(self, arguments, folder, "/dev/null");
      });
}

::testing::AssertionResult shows(const std::string& transcript, const std::string& text) {
  if (transcript.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the transcript lacks\n" << text << "\n--- transcript ---\n" << transcript;
}
