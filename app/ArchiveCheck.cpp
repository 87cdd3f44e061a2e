// The read-back of the finished archive and the report that follows it.
#include "app/ArchiveCheck.h"

#include <map>
#include <optional>
#include <set>

#include "media/LinkPlace.h"
#include "app/NamesOnWindows.h"
#include "app/run/PackingRun.h"
#include "media/FileList.h"
#include "media/Reports.h"
#include "platform/Cp1252.h"
#include "platform/FileCopy.h"
#include "platform/WinPath.h"
#include "platform/ZipReader.h"

namespace {

// A long list of problems would not fit a message box: the first few, then how many more.
constexpr std::size_t kProblemsShown = 12;

// Each reason follows the file's name in the message, which adds the period: "photos\a.jpg is
// damaged in the archive."
constexpr char kNotInArchive[] = "is not in the archive";
constexpr char kGoneFromDisk[] = "is not in the archive: the file is gone from the disk";
constexpr char kDamaged[] = "is damaged in the archive";
constexpr char kDiffers[] = "in the archive differs from the file on the disk";
constexpr char kUnreadable[] = "cannot be read on the disk";
constexpr char kNameTaken[] = "is not in the archive: another file is stored under its name";
constexpr char kNameClash[] =
    "cannot be packed: the family file is stored under that name in the archive\n(rename the file and link it again)";
constexpr char kNotListed[] = "is in the archive, but Corvane did not put it there";
constexpr char kArchiveMissing[] = "is not there: the archiver did not make it";
constexpr char kArchiveUnreadable[] = "cannot be read back: it is damaged or cut short (the disk may be full)";

}  // namespace

// Strips a drive, joins the remaining components with '/', then converts from code page 1252 to
// UTF-8, so ".\photos\a.jpg" gives "photos/a.jpg"; a name that does not convert gives an empty
// string.
std::string archiveEntryName(const std::string& listed) {
  const std::string_view rest = hasDrive(listed) ? std::string_view(listed).substr(2) : std::string_view(listed);
  std::string ansi;
  for (const std::string& part : platform::windowsPathComponents(rest)) {
    if (!ansi.empty()) ansi += '/';
    ansi += part;
  }
  return platform::ansiToUtf8(ansi).value_or("");
}

// The given entry name is used in place of the listed name whenever it is set.
std::string expectedEntryName(const ListedFile& file) { return archiveEntryName(file.entry.empty() ? file.listed : file.entry); }

namespace {

// Two entry names (UTF-8 of code page 1252 names) that Windows takes for one file name.
bool sameNameOnWindows(const std::string& a, const std::string& b) {
  const std::optional<std::string> ansiA = platform::utf8ToAnsi(a);
  const std::optional<std::string> ansiB = platform::utf8ToAnsi(b);
  // When both names convert to code page 1252 they are compared without letter case; otherwise
  // they are compared byte for byte.
  return ansiA && ansiB ? platform::ansiEqualsIgnoreCase(*ansiA, *ansiB) : a == b;
}

}  // namespace

std::vector<ArchiveProblem> entryNameClashes(const std::vector<ListedFile>& files) {
  std::vector<ArchiveProblem> clashes;
  // No clash is possible unless the first file takes an entry name other than its own.
  if (files.empty() || files.front().entry.empty()) return clashes;
  const std::string given = expectedEntryName(files.front());
  // A given name that normalizes to the first file's own listed name stores that file as usual, so
  // nothing clashes.
  if (given == archiveEntryName(files.front().listed)) return clashes;
  for (std::size_t k = 1; k < files.size(); ++k) {
    // For the given name "gedcom.ged", a later file listed as "GEDCOM.GED" is reported here.
    if (sameNameOnWindows(expectedEntryName(files[k]), given)) clashes.push_back({files[k].listed, kNameClash});
  }
  return clashes;
}

std::vector<ArchiveProblem> checkArchive(const std::string& archivePath, const std::vector<ListedFile>& files,
                                         std::vector<std::string>* storedNames) {
  const platform::ZipReadBack archive = platform::readBackZip(archivePath);
  if (!archive.opened) {
    // The archiver refuses to make an archive that would lack a listed file: say which.
    std::vector<ArchiveProblem> problems = {{archivePath, kArchiveMissing}};
    for (const ListedFile& file : files) {
      // A listed file whose digest cannot be taken is reported as gone from the disk.
      if (!platform::digestOfFile(file.diskPath)) problems.push_back({file.listed, kGoneFromDisk});
    }
    for (ArchiveProblem& clash : entryNameClashes(files)) problems.push_back(std::move(clash));
    return problems;
  }
  // An archive that opened but whose directory cannot be read gives this single problem, with no
  // detail for each file.
  if (!archive.directoryRead) return {{archivePath, kArchiveUnreadable}};

  std::map<std::string, const platform::ZipEntryCheck*> entries;
  // emplace keeps the first entry of a repeated name; the pointers stay valid because archive is
  // const and outlives the map.
  for (const platform::ZipEntryCheck& entry : archive.entries) entries.emplace(entry.name, &entry);

  std::vector<ArchiveProblem> problems;
  std::set<std::string> expected;
  for (const ListedFile& file : files) {
    const std::string name = expectedEntryName(file);
    // again is true for the second and every later file expected under one name.
    const bool again = !expected.insert(name).second;
    const std::optional<platform::FileDigest> disk = platform::digestOfFile(file.diskPath);
    const auto found = entries.find(name);
    if (again) {
      // The archiver stores a name once: the same file listed twice is in it, another file
      // expected under that name is not (what else is wrong with the entry is said once).
      if (found != entries.end() && found->second->dataIntact && disk &&
          (disk->size != found->second->size || disk->crc != found->second->crc)) {
        // For example, two files are both expected as "a.jpg": the first matches the entry, and
        // the second, 10 bytes larger on disk, is reported here.
        problems.push_back({file.listed, kNameTaken});
      }
      continue;
    }
    // Each file gets only the first reason that applies: missing, damaged entry, unreadable disk
    // file, then differing size or CRC.
    if (found == entries.end()) {
      problems.push_back({file.listed, disk ? kNotInArchive : kGoneFromDisk});
    } else if (!found->second->dataIntact) {
      problems.push_back({file.listed, kDamaged});
    } else if (!disk) {
      problems.push_back({file.listed, kUnreadable});
    } else if (disk->size != found->second->size || disk->crc != found->second->crc) {
      problems.push_back({file.listed, kDiffers});
    }
  }
  for (const platform::ZipEntryCheck& entry : archive.entries) {
    // Names ending in '/' are folder entries; they are neither reported nor returned in
    // storedNames.
    const bool folder = !entry.name.empty() && entry.name.back() == '/';
    if (!folder && expected.count(entry.name) == 0) {
      // An unlisted entry is named in code page 1252 when its name converts, else as the archive
      // stores it.
      problems.push_back({platform::utf8ToAnsi(entry.name).value_or(entry.name), kNotListed});
    }
    if (!folder && storedNames != nullptr) storedNames->push_back(entry.name);
  }
  return problems;
}

std::string archiveProblemText(const std::string& archivePath, const std::vector<ArchiveProblem>& problems) {
  std::string text;
  std::size_t first = 0;
  // A first problem named by the archive's own path is about the archive itself (missing or
  // unreadable), and it heads the message.
  if (!problems.empty() && problems.front().listed == archivePath) {
    // The archive itself: missing or unreadable, then the files that explain why, if any.
    text = "The archive " + archivePath + "\n" + problems.front().why + ".\n";
    if (problems.size() > 1) text += "\n";
    first = 1;
  } else {
    text = "The archive " + archivePath + " is not complete:\n\n";
  }
  // At most kProblemsShown file lines are shown after the heading problem.
  for (std::size_t k = first; k < problems.size() && k < first + kProblemsShown; ++k) {
    text += problems[k].listed + " " + problems[k].why + ".\n";
  }
  if (problems.size() > first + kProblemsShown) {
    // For example, with 20 file problems and first 0, twelve are shown, then "... and 8 more."
    text += "... and " + std::to_string(problems.size() - first - kProblemsShown) + " more.\n";
  }
  text += "\nDo not send this archive. Make room on the disk, check\nthe files named above, then run Corvane again.";
  return text;
}

bool PackingRun::reportArchive(const std::string& archivePath) {
  // The list the archiver was given (archiveList), each file with the place the collection found.
  std::vector<std::string> stored;
  // The list is built by the same archiveList that the list file's text came from.
  const std::vector<ArchiveProblem> problems = checkArchive(archivePath, archiveList(), &stored);
  if (problems.empty()) {
    // The Done box also says why the archive was renamed, if it was, and adds namesOnWindowsNote's
    // text for the stored names.
    view_.showMessage(archivePath + " has been created." + archiveRenamed_ + namesOnWindowsNote(stored), "Done", vcl::MB_OK);
    return true;
  }
  // When there is any problem, this message takes the Done box's place, and false tells
  // finishArchive that the archive is not whole.
  view_.showMessage(archiveProblemText(archivePath, problems), "Whoops!", vcl::MB_OK);
  return false;
}
