#pragma once
// Runs the outside programs as the archive batch does: as child processes, in a folder, with
// the test's prefix in WINEPREFIX (the namespace of a child knows only its environment).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"  // readBytes

namespace corvane::testing {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

struct ToolSetup {
  std::filesystem::path folder;                      // where it starts
  std::optional<std::filesystem::path> winePrefix;   // WINEPREFIX for it
  std::optional<std::filesystem::path> input;        // standard input; else /dev/null
  // Standard output and error go to a pipe nobody reads any more, as when the program whose
  // console they were has ended.
  bool consoleGone = false;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// environment: more variables for the program.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments, const ToolSetup& setup,
                const Environment& environment = {});


// Every file below the folder by its "/"-separated relative path, with its bytes.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder);

// Unpacks an archive with Info-ZIP unzip into the folder (UTF-8 names) and gives its files.
std::map<std::string, std::string> unpack(const std::filesystem::path& archive, const std::filesystem::path& folder);

// Windows programs run under wine64 in a throw-away prefix of the build's own (never the
// user's), booted on first use. false when wine64 is not installed or the prefix cannot boot.
bool wineAvailable();
// Runs a Windows program under wine64 in that prefix, in the host folder.
ToolRun runWindowsProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder);
// The same with the file as its standard input (zip.exe reads its list so).
ToolRun runWindowsProgramWithInput(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& folder, const std::filesystem::path& input);
// A host path in Windows form, through the throw-away prefix's drive Z: (the host root).
std::string windowsPathOf(const std::filesystem::path& host);

// How a Windows program is run: the program, its arguments, the host folder it starts in.
using WindowsRunner = std::function<ToolRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                            const std::filesystem::path& folder)>;

// Runs a self-extracting program (under wine64 in the build's prefix, unless another runner is
// given) with "--to" a new folder and gives the files it unpacked. Throws std::runtime_error
// when it fails.
std::map<std::string, std::string> unpackWithSelfExtractor(const std::filesystem::path& program,
                                                           const WindowsRunner& run = runWindowsProgram);

// The host program found in PATH, as the programs look it up; false when it is not there.
bool onPath(const std::string& program);

}  // namespace corvane::testing
