/*
 * Runs a batch text line by line. run splits the lines and skips those that are blank or hold only
 * "@" signs, and runLine parses each line, shows it while echo is on, opens its redirections and
 * hands the first word to echo, cd, copy, move or an external program. Relative paths resolve
 * against current_, a Windows path that cd changes, before they are mapped to host paths. The
 * batch's result is the status of the last line that ran.
 */
#include "tools/cmd/Interpreter.h"

#include <cerrno>

#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"
#include "platform/HostFile.h"
#include "platform/WinPath.h"
#include "tools/cmd/Messages.h"
#include "tools/cmd/Streams.h"
#include "tools/common/Console.h"

namespace tools::cmd {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kNotRecognized = 9009;  // the interpreter's error level for an unknown command
constexpr std::string_view kProgramExtension = ".exe";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Only ASCII letters count as drives, and "C:x" qualifies even without a separator after the
// colon.
bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isRegularFile(const std::string& hostPath) {
  const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(hostPath);
  return status && status->kind == platform::HostFileKind::regular;
}

}  // namespace

Interpreter::Interpreter(std::string currentFolder) : current_(std::move(currentFolder)) {}

int Interpreter::run(std::string_view batchText) {
  // A batch with no line that runs answers 0.
  int status = kSuccess;
  while (!batchText.empty()) {
    const std::size_t end = batchText.find('\n');
    std::string line;
    // The interpreter drops every carriage return of a line, not only the one before its end.
    for (char c : batchText.substr(0, end)) {
      if (c != '\r') line += c;
    }
    // Without a final newline the rest of the text is the last line, and the loop ends after it.
    batchText = end == std::string_view::npos ? std::string_view() : batchText.substr(end + 1);

    std::string_view content = trimBlanks(line);
    while (!content.empty() && content.front() == '@') content = trimBlanks(content.substr(1));
    // A line that is empty after its blanks and leading "@" signs are dropped leaves status as it
    // was.
    if (content.empty()) continue;
    // runLine gets the whole line, "@" signs included, not the trimmed content.
    status = runLine(line);
  }
  return status;
}

int Interpreter::runLine(std::string_view line) {
  const BatchLine parsed = parseLine(line);
  // The command is shown before any syntax error or failed redirection is reported.
  if (echoOn_ && !parsed.hidden) showCommand(parsed);
  // The streams start on the console, and their destructor closes every file opened below on each
  // way out of this method.
  LineStreams streams;
  if (parsed.malformed) {
    streams.errors.line(messages::kSyntaxError);
    return kFailure;
  }
  if (!openRedirections(parsed, streams)) return kFailure;

  const CommandWord word = splitCommandWord(parsed.command);
  if (word.name.empty()) return kSuccess;  // only redirections: the files are made, nothing runs
  if (word.written == word.name) {  // a quoted word never names a command of the interpreter
    const std::string name = platform::ansiToLower(word.name);
    if (name == "echo") return runEcho(word, streams);
    if (name == "cd" || name == "chdir") return runCd(word.rest, streams);
    if (name == "copy") return runCopy(word.rest, streams);
    if (name == "move") return runMove(word.rest, streams);
  }
  return runProgram(word, streams);
}

void Interpreter::showCommand(const BatchLine& line) const {
  // The line is shown as a prompt (current folder, then ">") after an empty line.
  writeAll(kStandardOutput, "\n" + consoleText(current_ + ">" + line.shown()) + "\n");
}

// Redirections open in their order; a later one for the same handle replaces the earlier stream,
// but both descriptors stay in opened until the streams close. The first failure answers false and
// leaves the files opened before it in place.
bool Interpreter::openRedirections(const BatchLine& line, LineStreams& streams) {
  for (const Redirection& redirection : line.redirections) {
    const std::string name = unquote(redirection.target);
    const bool reading = redirection.handle == 0;
    // Only a file that is written to may not exist yet.
    const std::optional<std::string> host = hostPathOf(name, !reading);
    int fd = -1;
    if (host) {
      using platform::HostOpen;
      fd = platform::openHostFile(*host, reading ? HostOpen::read : redirection.append ? HostOpen::writeAppend : HostOpen::writeTruncate);
    }
    if (fd < 0) {
      // The redirection failed, so its message goes to the console.
      const Stream console(kStandardError, false);
      if (reading) {
        console.line(messages::kFileNotFound);
      } else {
        console.line(host ? messages::forError(errno) : messages::kPathNotFound);
      }
      return false;
    }
    streams.opened.push_back(fd);
    if (reading) {
      streams.input = fd;
    } else if (redirection.handle == 1) {
      streams.output = Stream(fd, true);
    } else {
      streams.errors = Stream(fd, true);
    }
  }
  return true;
}

int Interpreter::runProgram(const CommandWord& word, LineStreams& streams) {
  const std::optional<std::string> program = programHostPath(word.name);
  if (!program) {
    streams.errors.line("'" + word.written + std::string(messages::kNotRecognized));
    return kNotRecognized;
  }
  platform::ChildSetup setup;
  setup.input = streams.input;
  setup.output = streams.output.fd();
  setup.errors = streams.errors.fd();
  const platform::ChildResult result = platform::runAndWait(*program, splitWords(word.rest), setup);
  if (!result.started) {
    streams.errors.line(result.startError == EACCES ? messages::kAccessDenied : messages::kCannotExecute);
    return kFailure;
  }
  return result.status;
}

// With current_ "C:\Family": "D:x" and "\\srv\s" stay as written, "\x.bat" becomes "C:\x.bat", and
// "x.bat" is joined to C:\Family. A relative path while current_ is empty has no Windows path.
std::optional<std::string> Interpreter::windowsPathOf(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  if (hasDrive(path) || (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))) return std::string(path);
  if (current_.empty()) return std::nullopt;
  if (isSeparator(path.front())) return current_.substr(0, 2) + std::string(path);  // the current drive's root
  return platform::joinWindowsPath(current_, path);
}

std::optional<std::string> Interpreter::hostPathOf(std::string_view path, bool lastMayBeAbsent) const {
  const std::optional<std::string> windows = windowsPathOf(path);
  if (!windows) return std::nullopt;
  return platform::toHostPath(*windows, lastMayBeAbsent);
}

// A program is named by its path, or by a name in the current folder; as on Windows, the
// name may leave out its ".exe". Our programs are host executables named like Windows ones
// ("zip.exe"), so the file found is what runs.
std::optional<std::string> Interpreter::programHostPath(std::string_view name) const {
  // The name as given is tried first, so a file "zip" wins over "zip.exe".
  for (const std::string& candidate : {std::string(name), std::string(name) + std::string(kProgramExtension)}) {
    const std::optional<std::string> host = hostPathOf(candidate);
    if (host && isRegularFile(*host)) return host;
  }
  return std::nullopt;
}

}  // namespace tools::cmd
