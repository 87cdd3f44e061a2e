#pragma once
// The main window: its components and menu, the state that packing runs share, and the steps
// of a run. One object, Form1, known program-wide: the options dialog reaches the run state
// through it. The media lists below it are handed what they need (mediaSettings) and never
// reach back.
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "media/LinkPlace.h"
#include "media/MediaSettings.h"
#include "platform/vcl/StdCtrls.h"
#include "text/Str.h"

class CPAFDatabase;
class ChangeJournal;
class FileList;
struct MediaLinkRecord;
struct ListedFile;
enum class LinkPath;

class TForm1 : public vcl::TForm {
 public:
  explicit TForm1(vcl::TComponent* owner);
  ~TForm1() override;

  // --- Components ---
  vcl::TLabel* Label2;  // status line of the missing-file search
  vcl::TLabel* Label3;  // the path the disk search examines
  vcl::TLabel* Label1a;
  vcl::TLabel* Label4;  // what the disk search has looked at, and what it has still to read
  vcl::TMemo* Memo1;    // the run's only report on screen
  vcl::TMainMenu* MainMenu1;
  vcl::TMenuItem* File1;
  vcl::TMenuItem* Open1;
  vcl::TMenuItem* mru1;
  vcl::TMenuItem* mru2;
  vcl::TMenuItem* mru3;
  vcl::TMenuItem* mru4;
  vcl::TMenuItem* Undo1;
  vcl::TMenuItem* Exit1;
  vcl::TMenuItem* Help1;
  vcl::TMenuItem* WhatisSelfextracting1;
  vcl::TMenuItem* About1;
  vcl::TOpenDialog* OpenDialog1;
  vcl::TOpenDialog* UndoDialog1;  // which database to undo Corvane's changes to
  vcl::TTimer* Timer1;

  // --- Run state, in declaration order ---
  CPAFDatabase* database = nullptr;       // the database opened by the latest run
  bool archiveIsSelfExtracting = false;   // archive kind of the batch in progress
  std::string markerFilePath;             // the file the archive batch writes last
  std::string archiveBasePath;            // the archive's path without its extension
  std::string archiveRunMark;             // the mark in the scratch file names of that batch
  std::string archiveRenamed;             // why the archive has not its usual name ("" when it has)
  FileList* missingList = nullptr;        // referenced files that exist nowhere
  FileList* outsideList = nullptr;        // files that exist only outside the database folder
  FileList* foundList = nullptr;          // referenced files that exist
  // The media files of the archive, as the collection placed them: what the list file names
  // and what the read-back expects, each real file once.
  ArchiveFiles archiveFiles;
  std::string databasePath;               // full path of the chosen .paf file
  std::string databaseFolder;             // databasePath up to and including its last separator
  std::string listingFilePath;            // setting: path of the listing file
  bool listOnly = false;                  // setting; read by nobody
  bool toFile = false;                    // setting: write the listing file
  bool normalizePaths = false;            // setting; every run forces it on
  bool pathsRewritten = false;            // the collection rewrote a stored path
  bool searchAndRescue = false;           // setting: rescue missing files
  bool linksChanged = false;              // the link repair changed a link record
  bool copyIfKnown = false;               // setting; read by nobody
  bool bruteForce = false;                // setting: search the disks without guidance
  bool otherDrives = false;               // setting: search further drives
  std::string otherDriveLetters;          // setting: those drives, one character each
  bool createArchive = false;             // setting: build an archive
  bool selfExtracting = false;            // setting: the archive is a self-extracting program
  ChangeJournal* changeJournal = nullptr; // the run's links as found, and its changes to them
  bool backupMade = false;                // the run's backup of the database is on disk
  bool backupFailed = false;              // no backup could be made: the run changes nothing
  bool journalWritten = false;            // the run's journal is written
  bool searching = false;                 // the disk search runs
  bool searchStopAsked = false;           // the user asked to stop it (close box, Escape)
  bool askingToStopArchive = false;       // the question whether to stop the archive is up
  std::string statusBeforeArchive;        // Label2's caption before "Writing the archive"

  // --- Handlers ---
  void FormCreate();
  void FormResize();
  void FormDropFiles(const std::vector<std::string>& paths);
  // The close box: stops the disk search (the run goes on), or asks whether to stop the
  // archive being written.
  void FormCloseQuery(bool& canClose);
  // Escape stops the disk search.
  void FormKeyDown(unsigned short& key);
  void Open1Click();
  void mru1Click();
  void mru2Click();
  void mru3Click();
  void mru4Click();
  void Exit1Click();
  void WhatisSelfextracting1Click();
  void About1Click();
  void Timer1Timer();
  void Undo1Click();

  // --- Steps of a run ---
  // The whole run on databasePath, after the options dialog, in the steps below: open, collect,
  // show, write the listing, rescue and collect again, finish.
  void packDatabase();
  // Drops the last run's database and lists and opens databasePath for writing; false, once the
  // user was told and the window closes, when it is no PAF database with anyone in it.
  bool openChosenDatabase();
  // The three lists anew. A pass that rewrote stored paths into the ".\" form listed those
  // files nowhere, so one more pass follows it; true when one did.
  bool collectLists();
  // One pass over the link records into the three lists (Collection.cpp).
  void collectMediaFiles();
  // The found files in the memo; with no media at all, "All Done" and the end of the program.
  void showFoundFiles();
  // The listing file, written before any rescue: the state after the collection.
  void writeListingFile();
  // The missing files in the memo, their rescue when the settings ask for it and the database
  // takes writes, and the lists again when a link changed.
  void rescueAndCollectAgain();
  // Guide Me (unless bruteForce), then the disk search, each journalled (GuidedSearch.cpp).
  void rescueMissingFiles();
  void guideToMissingFiles();
  // The disk search, its progress shown in Label3; then the warning when files are still
  // missing, or, when it met a folder it cannot list, "opendir failed" and the end of the
  // program with status 2.
  void runMissingFileSearch();
  // How the run ends: a failed write, a file outside the folder ("Problem!"), "Done!", or the
  // archive.
  void finishRun();
  void startArchive();
  // Ends the archive batch under way: its programs stopped, the half archive and every
  // scratch file removed.
  void stopArchive();
  void endArchiveWait();
  // The batch has written its marker: the archive is whole.
  bool archiveBatchFinished() const;
  // After the batch: the read-back and its report, the scratch files removed.
  void finishArchive();
  // The File and Help menus, off while the disk search runs or the archive is written.
  void enableMenus(bool enabled);
  // The read-back of the archive the batch made, and the "Done" or "Whoops!" box.
  void reportArchive(const std::string& archivePath);
  // What the archive is to hold, for both the list file and the read-back: the database, then
  // archiveFiles.
  std::vector<ListedFile> archiveList() const;

  // --- Backup and journal of the run's changes to the database (Backup.cpp) ---
  // Takes the links as the open database holds them, and has the backup made before the
  // database's first write.
  void startChangeRecord();
  // The database's BeforeFirstWrite: copies it whole beside itself; false (and the user told)
  // when it cannot.
  bool makeBackup();
  // Records the links changed since the last call, for the reason given.
  void noteLinkChanges(const char* why);
  // Once the run writes no more: the journal, ending in the database's size and CRC-32.
  void finishChangeRecord();
  void dropChangeRecord();
  // "C:\F\tree.paf" -> "C:\F\tree (before Corvane).paf" and "C:\F\tree (changed by Corvane).txt".
  static std::string backupPathOf(const std::string& databasePath);
  static std::string journalPathOf(const std::string& databasePath);
  // The file at `path` when it is one the run keeps safe (the database, its backup, the
  // journal), judged as files (any spelling, a link to one): how the messages name it
  // (texts::kKept...) and its path. nullopt for any other file, and for a name nothing holds.
  struct KeptFile {
    const char* what;
    std::string path;
  };
  std::optional<KeptFile> keptFileAt(const std::string& path) const;

  // The path a recent-file item shows: its caption without the accelerator's mark (the caption
  // is stored back so), with "&&" read as the one "&" of the path.
  std::string stripAccelerator(vcl::TMenuItem* item);

  // What the link repair and the missing-file search are told of this run's settings.
  MediaSettings mediaSettings() const;

 private:
  // The parts of the constructor, in the order of the form description.
  void createLabelsAndMemo();
  void createMenu();
  void createDialogsAndTimer();
  void bindHandlers();
  // The collection of one link record's paths: the first (false when it is missing or
  // unreadable, and the second is not looked at), then the second; either, given as a full path
  // under the database folder, is rewritten to its ".\" form.
  bool collectFirstPath(int n, MediaLinkRecord& link);
  void collectSecondPath(int n, MediaLinkRecord& link);
  // One path of link n, in the lists by where its file is; false when it is missing.
  bool collectPath(int n, MediaLinkRecord& link, LinkPath which, const std::string& stored);
  void startRunFrom(vcl::TMenuItem* item);
  void deleteLists();
};

extern TForm1* Form1;
