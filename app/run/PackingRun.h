#pragma once
// One packing run, and the state it owns: the family file it opened, the three lists, the
// journal of its changes and the archive job. It takes its settings from the view as a value,
// speaks to the user only through the RunView, and ends each step with a RunOutcome. The
// window makes one and keeps it for its life; each run starts it afresh.
//
// Its steps, each in the file that holds it: the run (PackingRun.cpp), the collection
// (Collection.cpp), the rescue of missing files (GuidedSearch.cpp), the archive (Archive.cpp,
// ArchiveCheck.cpp), the backup and the journal (Backup.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ArchiveBatch.h"
#include "app/run/RunOutcome.h"
#include "app/run/RunSettings.h"
#include "app/run/RunView.h"
#include "media/FamilyFile.h"
#include "media/LinkPlace.h"
#include "media/MediaSettings.h"

class ChangeJournal;
struct CopyInPlan;
class FileList;
struct ListedFile;

class PackingRun {
 public:
  explicit PackingRun(RunView& view) : view_(view) {}
  ~PackingRun();
  PackingRun(const PackingRun&) = delete;
  PackingRun& operator=(const PackingRun&) = delete;

  // The whole run on the database at that path: the settings asked, then open, collect, show,
  // write the listing, rescue and collect again, finish. Every end leaves the view idle with the
  // listing, the status line saying how the run ended.
  void packDatabase(const std::string& path);
  // Lets go of the database and the lists of the last run (Undo puts the file back).
  void close();

  // --- The archive job, while the view waits for it ---
  bool archiveRunning() const { return archiveRunning_; }
  // The batch has written its marker: the archive is whole.
  bool archiveBatchFinished() const;
  // After the batch: the read-back and its report, the scratch files removed; the run's end.
  RunOutcome finishArchive();
  // Ends the archive batch under way: its programs stopped, the half archive and every
  // scratch file removed.
  void stopArchive();
  // The view's poll: when the batch has finished, the archive is read back and the run ends.
  void pollArchive();

  // How the last run ended (goOn: none ended yet), and the status the program ends with.
  const RunOutcome& lastRunEnd() const { return lastRunEnd_; }
  int exitStatus() const { return lastRunEnd_.exitStatus; }
  void forgetLastRunEnd() { lastRunEnd_ = RunOutcome::goOn(); }

  // Puts the database at that path back as it was before Corvane's last run, from its backup,
  // when its journal says Corvane left it as it is now; the user is told either way.
  static void undoLastRun(RunView& view, const std::string& path);

  // "C:\F\tree.paf" -> "C:\F\tree (before Corvane).paf" and "C:\F\tree (changed by Corvane).txt".
  static std::string backupPathOf(const std::string& databasePath);
  static std::string journalPathOf(const std::string& databasePath);

  // --- Steps of a run ---
  RunOutcome runSteps();
  // The end of a run: its journal, then (unless the archive is still being written) the end shown.
  void endRun(const RunOutcome& outcome);
  void showRunEnd(const RunOutcome& outcome);
  // Drops the last run's family file and lists and opens databasePath for writing; the end of
  // the run, once the user was told, when it is no family file Corvane can use.
  RunOutcome openChosenDatabase();
  // The three lists anew. A pass that rewrote stored paths into the ".\" form listed those
  // files nowhere, so one more pass follows it; true when one did.
  bool collectLists();
  // One pass over the link records into the three lists (Collection.cpp).
  void collectMediaFiles();
  // The found files in the listing; with no media at all, "All Done" and the end of the run.
  RunOutcome showFoundFiles();
  // The found files and the web links in the listing, as the lists stand.
  void showCollectedListing();
  bool hasOutsideFiles() const;
  // The listing file, written before any rescue: the state after the collection.
  void writeListingFile();
  // The missing files in the listing, their rescue when the settings ask for it and the
  // database takes writes, and the lists again when a link changed.
  RunOutcome rescueAndCollectAgain();
  // Guide Me (unless bruteForce), then the disk search, each journalled (GuidedSearch.cpp).
  RunOutcome rescueMissingFiles();
  void guideToMissingFiles();
  // The disk search, its progress shown, a folder it cannot list named as it goes on; then the
  // warning when files are still missing.
  RunOutcome runMissingFileSearch();
  // Before a run would end in "Problem!": the question whether to copy the files outside the
  // folder in; on Yes the copies (Gathering.cpp), their links re-pointed, the lists again.
  void copyOutsideFilesIn();
  // Every path of every link that names a file the plan copied now names its copy.
  void repointAtCopies(const CopyInPlan& plan);
  // How the run ends: a failed write, a file outside the folder ("Problem!"), "Done!", or the
  // archive.
  RunOutcome finishRun();
  // Writes the list and the batch and starts it: goOn while the batch runs.
  RunOutcome startArchive();
  // The read-back of the archive the batch made, and the "Done" or "Whoops!" box; true for "Done".
  bool reportArchive(const std::string& archivePath);
  // What the archive is to hold, for both the list file and the read-back: the database, then
  // archiveFiles.
  std::vector<ListedFile> archiveList() const;
  // What the family file's archive is: ".zip", or ".gdz" for a GEDCOM 7 dataset.
  std::string archiveExtension() const { return family != nullptr ? family->archiveExtension() : kZipExtension; }

  // --- Backup and journal of the run's changes to the database (Backup.cpp) ---
  // Takes the links as the open family file holds them, and has the backup made before the
  // file's first write.
  void startChangeRecord();
  // The family file's first-write hook: copies it whole beside itself; false (and the user told)
  // when it cannot.
  bool makeBackup();
  // Records the links changed since the last call, for the reason given.
  void noteLinkChanges(const char* why);
  // The same, the reason told by each changed path's new text.
  void noteLinkChanges(const std::function<std::string(const std::string& now)>& why);
  // Once the run writes no more: the journal, ending in the database's size and CRC-32.
  void finishChangeRecord();
  void dropChangeRecord();
  // The file at `path` when it is one the run keeps safe (the database, its backup, the
  // journal), judged as files (any spelling, a link to one): how the messages name it
  // (texts::kKept...) and its path. nullopt for any other file, and for a name nothing holds.
  struct KeptFile {
    const char* what;
    std::string path;
  };
  std::optional<KeptFile> keptFileAt(const std::string& path) const;

  // What the link repair and the missing-file search are told of this run's settings.
  MediaSettings mediaSettings() const;

  // --- Run state, in declaration order ---
  std::unique_ptr<FamilyFile> family;     // the family file opened by the latest run
  FileList* missingList = nullptr;        // referenced files that exist nowhere
  FileList* outsideList = nullptr;        // files that exist only outside the database folder
  FileList* foundList = nullptr;          // referenced files that exist
  // The family file's links to the web, as stored: listed, never searched, repaired or packed.
  std::vector<std::string> webLinks;
  // The media files of the archive, as the collection placed them: what the list file names
  // and what the read-back expects, each real file once.
  ArchiveFiles archiveFiles;
  std::string databasePath;               // full path of the chosen .paf file
  std::string databaseFolder;             // databasePath up to and including its last separator
  RunSettings settings;                   // as the options dialog returned them for this run
  bool pathsRewritten = false;            // the collection rewrote a stored path
  bool linksChanged = false;              // the link repair changed a link record

 private:
  // One path of link n, in the lists by where its file is (a full path under the database folder
  // rewritten to its ".\" form); false when it is missing.
  bool collectPath(int n, LinkPath which, const std::string& stored);
  void deleteLists();
  // The parts of startArchive: the archive's name (false, the user told, when every name it may
  // take is a file the run keeps safe), the list and batch files under a fresh mark, the batch.
  bool chooseArchiveName();
  std::optional<ScratchNames> writeScratchFiles(const std::string& programFolder);
  RunOutcome startBatch(const ScratchNames& names);
  // The listing as the view shows it, for adding to it.
  RunView& view_;

  ChangeJournal* changeJournal_ = nullptr;  // the run's links as found, and its changes to them
  bool backupMade_ = false;                 // the run's backup of the database is on disk
  bool backupFailed_ = false;               // no backup could be made: the run changes nothing
  bool journalWritten_ = false;             // the run's journal is written
  // The archive job.
  bool archiveRunning_ = false;             // its batch runs; the view polls
  bool archiveIsSelfExtracting_ = false;    // archive kind of the batch in progress
  std::string markerFilePath_;              // the file the archive batch writes last
  std::string archiveBasePath_;             // the archive's path without its extension
  std::string archiveRunMark_;              // the mark in the scratch file names of that batch
  std::string archiveRenamed_;              // why the archive has not its usual name ("" when it has)
  RunOutcome lastRunEnd_;
};
