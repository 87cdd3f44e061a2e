// zip.exe ARCHIVE [NAME...] [-@]: Corvane's archiver. Takes the arguments the archive batch
// passes ("zip.exe 1kvr4959 -@ <list"), reads the names in Windows form (from the arguments
// and, with "-@", one a line from standard input), resolves each against the current folder
// through the path namespace, and writes the archive itself (ZipWriter) with the entries the
// Windows archiver stores: the names as written, "\" as "/", without ".\" (see Selection.h),
// in UTF-8 with the UTF-8 flag where they go beyond ASCII.
//
// An archive name without extension gets ".zip". The archive is written under a temporary
// name in its folder and takes its final name only when it is whole, so a failed or
// interrupted run never leaves half an archive there; an archive left by an earlier run is
// replaced, not added to. Any failure (a listed file that is not there or cannot be read, a
// full disk) is one line on standard error and a status other than 0, and no archive.
// Corvane writes " -- none found --" as the list's line when no media file was found; that
// line names nothing and is only reported. A listed file whose real place (every symbolic link,
// on Windows every reparse point, resolved) is not below the folder zip.exe was started in is
// refused, named on standard error, before anything is written and again on the opened file:
// the folder may come from a stranger, its links leading to the user's private files. The
// list's first name, when a plain file name, is the database the user opened and is packed
// wherever it leads (a database kept in a synced folder and linked in).
//
// "-first-as NAME" stores the first name's file (the family file) under the entry name NAME
// (Windows form, like the list's names) instead of its own: a GEDCOM 7 family's archive holds
// its dataset as "gedcom.ged" at the root. The file on the disk keeps its name and its bytes.
// NAME must stay inside the archive (no drive, no leading separator, no ".."), and no other
// listed file may take that entry name in any letter case: unpacked on Windows, one of the two
// would be lost, so the archive is refused instead.
// Statuses: 0 done, 10 no temporary file, 12 nothing to pack, 14 the archive could not be
// written, 15 it could not be created, 16 bad arguments, 17 a listed file would take the first
// file's entry name, 18 a listed file could not be read, 19 a listed file lies outside the
// folder.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/HostFile.h"
#include "platform/HostPath.h"
#include "platform/TemporaryFile.h"
#include "platform/WinPath.h"
#include "tools/common/Console.h"
#include "tools/zip/Selection.h"
#include "tools/zip/ZipWriter.h"

namespace {

constexpr int kTemporaryFileFailure = 10;
constexpr int kNothingToDo = 12;
constexpr int kWriteFailure = 14;
constexpr int kCannotCreateArchive = 15;
constexpr int kInvalidArguments = 16;
constexpr int kEntryNameTaken = 17;
constexpr int kCannotRead = 18;
constexpr int kOutsideTheFolder = 19;

constexpr char kNamesFromInput[] = "-@";
constexpr char kFirstAs[] = "-first-as";
constexpr char kDefaultExtension[] = ".zip";
// What Corvane's list holds in place of the media files when none was found.
constexpr char kNoneFoundLine[] = " -- none found --";
constexpr char kTemporaryName[] = ".corvane-zip-XXXXXX";

struct Arguments {
  std::string archive;
  std::vector<std::string> names;
  bool namesFromInput = false;
  std::string firstEntry;  // UTF-8; empty: the first file keeps its own name
};

void say(const std::string& text) { tools::writeAll(tools::kStandardError, text + "\n"); }

std::optional<Arguments> parseArguments(int argc, char** argv) {
  Arguments arguments;
  bool haveArchive = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == kNamesFromInput) {
      arguments.namesFromInput = true;
    } else if (word == kFirstAs) {
      // A word like an option after it ("-first-as -@") is the name left out, not a name.
      const bool named = i + 1 < argc && argv[i + 1][0] != '-';
      const std::optional<std::string> entry = named ? tools::zip::givenEntryName(argv[i + 1]) : std::nullopt;
      if (!entry) {
        const std::string given = named ? " " + tools::consoleText(argv[i + 1]) : "";
        say("zip error: Invalid command arguments (" + word + given + ": not a name inside the archive)");
        return std::nullopt;
      }
      arguments.firstEntry = *entry;
      ++i;
    } else if (word.size() > 1 && word.front() == '-') {
      say("zip error: Invalid command arguments (option " + tools::consoleText(word) + " not supported here)");
      return std::nullopt;
    } else if (!haveArchive) {
      arguments.archive = word;
      haveArchive = true;
    } else {
      arguments.names.push_back(word);
    }
  }
  if (!haveArchive) {
    say("zip error: Invalid command arguments (no archive named)");
    return std::nullopt;
  }
  return arguments;
}

std::string withDefaultExtension(const std::string& archive) {
  const std::size_t lastName = archive.find_last_of("\\/:");
  const std::size_t dot = archive.rfind('.');
  const bool hasExtension = dot != std::string::npos && (lastName == std::string::npos || dot > lastName);
  return hasExtension ? archive : archive + kDefaultExtension;
}

std::string readAllInput() {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const long long got = platform::readHost(tools::kStandardInput, buffer, sizeof buffer);
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Takes away a file left at the archive's place by an earlier run before anything else, so
// that whatever fails now, no old archive is taken for this run's by the batch's move.
void removeStaleArchive(const std::string& hostArchive) {
  const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(hostArchive, false);
  if (status && status->kind != platform::HostFileKind::folder) platform::removeHostFile(hostArchive);
}

// The archive under construction: a new file beside the final one, removed unless it is
// given the final name, also when the batch is stopped while it is written.
class PendingArchive {
 public:
  explicit PendingArchive(const std::string& finalPath)
      : final_(finalPath), file_(platform::appendHostName(platform::hostFolderOf(finalPath), kTemporaryName)) {}

  int fd() const { return file_.fd(); }
  // Makes the bytes durable and gives the file its final name; 0 or the errno.
  int commit() {
    if (const int error = platform::setHostFileMode(file_.fd(), platform::newHostFileMode(false)); error != 0) return error;
    if (!platform::flushHost(file_.fd())) return errno;
    if (const int error = file_.close(); error != 0) return error;
    if (const int error = platform::renameHostFile(file_.path(), final_); error != 0) return error;
    file_.release();
    return 0;
  }

 private:
  std::string final_;
  platform::TemporaryFile file_;
};

// Opens a selected file for reading: a regular file, never a FIFO waiting for a writer, and
// only one that really lies below the folder (its real place as the opened file tells it, so a
// link changed since the selection cannot lead out). -1 with errno EXDEV when it lies outside.
// The database (Entry::database) is packed wherever it leads.
int openInput(const tools::zip::Entry& entry, const std::string& folder, tools::zip::FileFacts* facts) {
  const int fd = platform::openHostFile(entry.host, platform::HostOpen::readRegular);
  if (fd < 0) return -1;
  const std::string place = entry.database ? std::string() : platform::realHostPathOfOpen(fd);
  if (!place.empty() && (place.size() <= folder.size() || !platform::hostPathLeads(folder, place))) {
    platform::closeHost(fd);
    errno = EXDEV;
    return -1;
  }
  const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(fd);
  if (!status) {
    platform::closeHost(fd);
    errno = EISDIR;
    return -1;
  }
  facts->size = status->size;
  facts->modified = static_cast<std::time_t>(status->modified);
  facts->mode = status->mode;
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit makes writes fail with EFBIG, reported like a full disk.
  platform::keepRunningPastFileSizeLimit();
  platform::useUtf8StandardStreams();
  const std::optional<Arguments> arguments = parseArguments(argc, argv);
  if (!arguments) return kInvalidArguments;

  const std::string archive = withDefaultExtension(arguments->archive);
  const std::optional<std::string> hostArchive = platform::toHostPath(archive, true);
  if (!hostArchive) {
    say("zip error: Could not create output file (" + tools::consoleText(archive) + ")");
    return kCannotCreateArchive;
  }
  removeStaleArchive(*hostArchive);

  std::vector<std::string> names = arguments->names;
  if (arguments->namesFromInput) {
    for (std::string& line : tools::zip::listLines(readAllInput())) names.push_back(std::move(line));
  }
  const tools::zip::Selection selection = tools::zip::selectEntries(names, arguments->firstEntry);
  for (const std::string& name : selection.unmatched) {
    if (name != kNoneFoundLine) {
      say("zip error: " + tools::consoleText(name) + " not found; no archive written");
      return kCannotRead;
    }
    say("\tzip warning: name not matched: " + tools::consoleText(name));
  }
  for (const std::string& name : selection.outside) {
    say("zip error: " + tools::consoleText(name) + " lies outside the folder being packed (a link leads out of it); no archive written");
    return kOutsideTheFolder;
  }
  for (const std::string& name : selection.taken) {
    say("zip error: " + tools::consoleText(name) + " would be stored under " + arguments->firstEntry +
        ", the name the first file takes in the archive; no archive written");
    return kEntryNameTaken;
  }
  for (const std::string& name : selection.repeated) say("\tzip warning: name in zip file repeated, first file kept: " + name);
  if (selection.entries.empty()) {
    say("zip error: Nothing to do! (" + tools::consoleText(archive) + ")");
    return kNothingToDo;
  }

  PendingArchive pending(*hostArchive);
  if (pending.fd() < 0) {
    say("zip error: Could not create output file (" + tools::consoleText(archive) + ": " + std::strerror(errno) + ")");
    return kTemporaryFileFailure;
  }
  const std::string folder = platform::realHostPath(platform::currentHostFolder());
  tools::zip::ZipWriter writer(pending.fd());
  for (const tools::zip::Entry& entry : selection.entries) {
    tools::zip::FileFacts facts;
    if (entry.folder) {
      if (const std::optional<platform::HostFileStatus> status = platform::hostFileStatus(entry.host)) {
        facts.modified = static_cast<std::time_t>(status->modified);
        facts.mode = status->mode;
      }
      if (!writer.addFolder(entry.name, facts)) break;
      continue;
    }
    const int input = openInput(entry, folder, &facts);
    if (input < 0 && errno == EXDEV) {
      say("zip error: " + entry.name + " lies outside the folder being packed (a link leads out of it); no archive written");
      return kOutsideTheFolder;
    }
    if (input < 0) {
      say("zip error: cannot open " + entry.name + " for reading (" + std::strerror(errno) + "); no archive written");
      return kCannotRead;
    }
    const bool added = writer.addFile(entry.name, input, facts);
    platform::closeHost(input);
    if (!added) break;
  }
  if (!writer.finish()) {
    say("zip error: " + writer.error() + "; no archive written");
    return writer.archiveFailed() ? kWriteFailure : kCannotRead;
  }
  if (const int error = pending.commit(); error != 0) {
    say(std::string("zip error: error writing the archive (") + std::strerror(error) + "); no archive written");
    return kWriteFailure;
  }
  return 0;
}
