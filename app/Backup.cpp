// Keeping the family's database safe from Corvane's own changes: a whole backup beside it before
// a run first writes into it, a journal of every link the run changed, and the undo that puts
// the backup back. The journal ends with the size and CRC-32 of the database as the run left
// it; undo refuses when the file is no longer that (PAF changed it since), so that work done in
// PAF afterwards is never thrown away.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run/PackingRun.h"
#include "app/PackerTexts.h"
#include "media/FamilyFile.h"
#include "media/FileList.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileIdentity.h"
#include "platform/TextFile.h"

namespace {

constexpr char kBackupMark[] = " (before Corvane)";
constexpr char kJournalMark[] = " (changed by Corvane).txt";
// How the journal tells a link pointed at a copy Corvane made in the folder.
constexpr char kCopiedInReason[] = "  why: copied in from ";
constexpr char kCopiesStay[] =
    "\n\nThe copies Corvane made of files kept outside the family\n"
    "folder stay in it: Corvane never deletes a file you may\n"
    "have changed since. Delete them yourself if you no longer\n"
    "want them.";
constexpr char kStateStart[] = "Corvane left ";
constexpr char kUndoCaption[] = "Undo";
// A journal is read whole; one beyond this size is not Corvane's.
constexpr std::uint64_t kMaxJournalSize = std::uint64_t{64} << 20;
// The confirmation shows this many lines of the journal at most.
constexpr std::size_t kJournalLinesShown = 40;

// "C:\Family\tree.paf" -> "C:\Family\tree" and ".paf".
std::pair<std::string, std::string> stemAndExtension(const std::string& path) {
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos || dot < folderPart(path).size()) return {path, ""};
  return {path.substr(0, dot), path.substr(dot)};
}

std::string hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string stateLine(const std::string& databasePath, const platform::FileDigest& digest) {
  return kStateStart + databasePath + " as " + std::to_string(digest.size) + " bytes with CRC-32 " + hex8(digest.crc) +
         ".";
}

// The digest a journal's last state line records; nullopt when it has none that reads.
std::optional<platform::FileDigest> recordedState(const std::string& journal) {
  const std::string::size_type start = journal.rfind(std::string("\n") + kStateStart);
  if (start == std::string::npos) return std::nullopt;
  std::string line = journal.substr(start + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // "... as SIZE bytes with CRC-32 XXXXXXXX.", read from its end.
  constexpr char kCrcWords[] = " bytes with CRC-32 ";
  constexpr std::size_t kCrcDigits = 8;
  if (line.size() < kCrcDigits + 1 || line.back() != '.') return std::nullopt;
  const std::string crcText = line.substr(line.size() - 1 - kCrcDigits, kCrcDigits);
  const std::string rest = line.substr(0, line.size() - 1 - kCrcDigits);
  const std::string::size_type words = rest.rfind(kCrcWords);
  const std::string::size_type as = rest.rfind(" as ", words);
  if (words == std::string::npos || words + std::strlen(kCrcWords) != rest.size() || as == std::string::npos) {
    return std::nullopt;
  }
  const std::string sizeText = rest.substr(as + 4, words - as - 4);
  if (sizeText.empty() || sizeText.size() > 19 || sizeText.find_first_not_of("0123456789") != std::string::npos ||
      crcText.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
    return std::nullopt;
  }
  platform::FileDigest digest;
  digest.size = std::stoull(sizeText);
  digest.crc = static_cast<std::uint32_t>(std::stoul(crcText, nullptr, 16));
  return digest;
}

// A whole text file, CR LF read as "\n"; nullopt when it cannot be read or is too long.
std::optional<std::string> readTextFile(const std::string& path) {
  std::unique_ptr<platform::File> file = platform::File::openExisting(path, false);
  if (file == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> size = file->size();
  if (!size || *size > kMaxJournalSize) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  if (file->readAt(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') continue;
    text += bytes[k];
  }
  return text;
}

// The journal as the confirmation shows it: its first lines, and how many more there are.
std::string shortened(const std::string& journal, const std::string& journalPath) {
  std::size_t lines = 0;
  std::string::size_type at = 0;
  while (at < journal.size() && lines < kJournalLinesShown) {
    at = journal.find('\n', at);
    if (at == std::string::npos) return journal;
    ++at;
    ++lines;
  }
  if (at >= journal.size()) return journal;
  return journal.substr(0, at) + "...\n(the whole list is in " + journalPath + ")\n";
}

}  // namespace

// The links of the family file as the run found them, and every change the run made to them.
class ChangeJournal {
 public:
  explicit ChangeJournal(FamilyFile& family) : family_(family) {
    const int last = family_.lastLink();
    for (int n = 1; n <= last; ++n) {
      if (const std::optional<FamilyFile::Link> link = family_.link(n)) links_.emplace(n, paths(*link));
    }
  }

  // Every link whose path (first or second) differs from what the journal last saw, recorded
  // with the reason.
  void note(const std::function<std::string(const std::string& now)>& why) {
    const int last = family_.lastLink();
    for (int n = 1; n <= last; ++n) {
      const std::optional<FamilyFile::Link> link = family_.link(n);
      if (!link) continue;
      const Paths now = paths(*link);
      Paths& before = links_[n];
      if (now.first != before.first) noteChange(n, "", before.first, now.first, why(now.first));
      if (now.second != before.second) noteChange(n, " (its second path)", before.second, now.second, why(now.second));
      before = now;
    }
  }

  const std::string& text() const { return text_; }

 private:
  struct Paths {
    std::string first, second;
  };

  static Paths paths(const FamilyFile::Link& link) { return {link.first.value_or(""), link.second.value_or("")}; }

  void noteChange(int n, const char* which, const std::string& before, const std::string& now, const std::string& why) {
    text_ += "Link " + std::to_string(n) + which + ",";
    text_ += owner(n);
    text_ += "  was: " + before + "\n";
    text_ += "  now: " + now + "\n";
    text_ += "  why: " + why + "\n\n";
  }

  // Who uses the link, in the words of the missing-file report, each line indented.
  std::string owner(int n) {
    std::string text;
    for (char c : family_.ownerWords(n)) {
      text += c;
      if (c == '\n') text += "  ";
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text + "\n";
  }

  FamilyFile& family_;
  std::map<int, Paths> links_;
  std::string text_;
};

std::string PackingRun::backupPathOf(const std::string& path) {
  const auto [stem, extension] = stemAndExtension(path);
  return stem + kBackupMark + extension;
}

std::string PackingRun::journalPathOf(const std::string& path) { return stemAndExtension(path).first + kJournalMark; }

std::optional<PackingRun::KeptFile> PackingRun::keptFileAt(const std::string& path) const {
  const KeptFile kept[] = {{texts::kKeptDatabase, databasePath},
                           {texts::kKeptBackup, backupPathOf(databasePath)},
                           {texts::kKeptJournal, journalPathOf(databasePath)}};
  for (const KeptFile& file : kept) {
    if (platform::sameFile(path, file.path)) return file;
  }
  return std::nullopt;
}

void PackingRun::dropChangeRecord() {
  delete changeJournal_;
  changeJournal_ = nullptr;
}

void PackingRun::startChangeRecord() {
  dropChangeRecord();
  changeJournal_ = new ChangeJournal(*family);
  backupMade_ = backupFailed_ = journalWritten_ = false;
  family->setBeforeFirstWrite([this] { return makeBackup(); });
}

bool PackingRun::makeBackup() {
  // Made once a run: the copying-in asks for it before its copies, the family file again
  // before its first write.
  if (backupMade_) return true;
  if (backupFailed_) return false;
  const std::string backup = backupPathOf(databasePath);
  const std::string reason = platform::copyFileWhole(databasePath, backup);
  if (!reason.empty()) {
    backupFailed_ = true;
    view_.showMessage("Corvane could not make a backup of\n" + databasePath + "\nas\n" + backup + "\nbecause " + reason +
                        ".\n\n"
                        "So that nothing can be lost, Corvane changes nothing\n"
                        "in the database this time: it repairs no links, but\n"
                        "lists the files and makes the archive as usual.",
                    "Whoops!", vcl::MB_OK);
    return false;
  }
  // The journal of an earlier run described the backup just replaced.
  platform::deleteFile(journalPathOf(databasePath));
  backupMade_ = true;
  return true;
}

void PackingRun::noteLinkChanges(const char* why) {
  noteLinkChanges([why](const std::string&) { return std::string(why); });
}

void PackingRun::noteLinkChanges(const std::function<std::string(const std::string& now)>& why) {
  if (!backupMade_ || changeJournal_ == nullptr) return;
  // What the journal records is on disk first (a GEDCOM file is rewritten here).
  family->commit();
  changeJournal_->note(why);
}

void PackingRun::finishChangeRecord() {
  if (!backupMade_ || journalWritten_ || family == nullptr || changeJournal_ == nullptr) return;
  journalWritten_ = true;
  family->commit();
  const std::string journalPath = journalPathOf(databasePath);
  const std::optional<platform::FileDigest> digest = platform::digestOfFile(databasePath);
  std::string text = "Corvane changed the links below in " + databasePath + ".\n";
  text += "The file as it was before is kept as " + backupPathOf(databasePath) + ".\n";
  text += "\"Undo Corvane's last changes\" in Corvane's File menu puts it back.\n\n";
  text += changeJournal_->text();
  if (digest) text += stateLine(databasePath, *digest) + "\n";

  // Whole or not at all: a journal cut short by a full disk would describe a run that never
  // ended so. It replaces whatever stands at its name and is never written through it.
  platform::deleteFile(journalPath);
  const bool written = platform::TextFileWriter::writeWhole(journalPath, text);
  if (!written || !digest) {
    view_.showMessage("Corvane could not write the list of its changes to\n" + journalPath +
                        "\n\nThey cannot be undone from the File menu. The database\n"
                        "as it was before them is kept as\n" +
                        backupPathOf(databasePath),
                    "Whoops!", vcl::MB_OK);
  }
}

namespace {

// What Corvane recorded of its last run on a database: the journal and the state it left the
// file in.
struct UndoRecord {
  std::string journal;
  platform::FileDigest state;
};

// The record of the last run on the database at path; nullopt, the user told, when there is
// no backup or no record that says how the run left the file.
std::optional<UndoRecord> undoRecordOf(RunView& view, const std::string& path, const std::string& backup,
                                       const std::string& journalPath) {
  if (!platform::fileExists(backup)) {
    view.showMessage("Corvane has no changes to " + path + "\nthat it could undo.", kUndoCaption, vcl::MB_OK);
    return std::nullopt;
  }
  const std::optional<std::string> journal = readTextFile(journalPath);
  const std::optional<platform::FileDigest> recorded = journal ? recordedState(*journal) : std::nullopt;
  if (!recorded) {
    view.showMessage("Corvane has no record of how it left\n" + path +
                         "\n(its last run may not have finished), so it cannot tell\n"
                         "whether undoing would lose work. The file as it was\n"
                         "before Corvane's last run is kept as\n" +
                         backup,
                     kUndoCaption, vcl::MB_OK);
    return std::nullopt;
  }
  return UndoRecord{*journal, *recorded};
}

}  // namespace

void PackingRun::undoLastRun(RunView& view, const std::string& path) {
  const std::string backup = backupPathOf(path);
  const std::string journalPath = journalPathOf(path);
  const std::optional<UndoRecord> record = undoRecordOf(view, path, backup, journalPath);
  if (!record) return;

  // Held from the comparison to the restore: nobody else may write the file meanwhile. It is
  // let go only when the backup's copy is complete beside it, for the rename that puts it in
  // place (Windows renames over no file that is open, ours included).
  std::unique_ptr<platform::File> hold = platform::File::openExisting(path, true);
  if (hold == nullptr) {
    view.showMessage(path + "\ncannot be opened: it is open in another program (PAF?),\n"
                           "or it is not there. Close PAF, then try again.",
                    kUndoCaption, vcl::MB_OK);
    return;
  }
  const std::string changedSince = path +
                                   "\nhas changed since Corvane changed it (in PAF, perhaps).\n"
                                   "Undoing now would throw that work away, so Corvane\n"
                                   "leaves the file as it is. The file as it was before\n"
                                   "Corvane's last run is kept as\n" +
                                   backup;
  if (platform::digestOfFile(path) != record->state) {
    view.showMessage(changedSince, kUndoCaption, vcl::MB_OK);
    return;
  }
  if (view.showMessage("Corvane will put back " + path + "\nas it was before its last run. These changes are undone:\n\n" +
                          shortened(record->journal, journalPath),
                      kUndoCaption, vcl::MB_OKCANCEL) != vcl::IDOK) {
    return;
  }
  if (platform::digestOfFile(path) != record->state) {
    view.showMessage(changedSince, kUndoCaption, vcl::MB_OK);
    return;
  }
  // A database reached through a symbolic link (a synced folder) is put back where the link
  // leads, the link kept: it is that file the run changed.
  const std::string reason =
      platform::copyFileWhole(backup, path, [&hold] { hold.reset(); }, platform::AtLink::replaceWhatItLeadsTo);
  if (!reason.empty()) {
    view.showMessage("Corvane could not put back " + path + "\nbecause " + reason +
                        ".\nThe file is as it was. The file as it was before\n"
                        "Corvane's last run is kept as\n" +
                        backup,
                    "Whoops!", vcl::MB_OK);
    return;
  }
  platform::deleteFile(journalPath);
  // Copies made of files outside the folder are not taken away: the user may have edited them
  // since, and the originals they came from may be gone.
  const bool copiedIn = record->journal.find(kCopiedInReason) != std::string::npos;
  view.showMessage(path + "\nis as it was before Corvane's last run." + (copiedIn ? kCopiesStay : ""), kUndoCaption,
                   vcl::MB_OK);
}
