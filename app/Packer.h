#pragma once
// The main window: its components and menu, and the view of the packing run it keeps
// (app/run/PackingRun.h). It starts runs, shows what they say and asks what they ask; the run's
// state and steps are the run's. main makes it and hands it the options dialog.
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "app/options/Optionscrn.h"
#include "app/run/PackingRun.h"
#include "app/run/RunSettings.h"
#include "app/run/RunView.h"
#include "platform/vcl/StdCtrls.h"
#include "text/Str.h"

class TForm1 : public vcl::TForm, public RunView {
 public:
  explicit TForm1(vcl::TComponent* owner);
  ~TForm1() override;

  // --- Components ---
  vcl::TLabel* Label2;  // status line of the missing-file search
  vcl::TLabel* Label3;  // the path the disk search examines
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

  // --- What the window keeps of a run ---
  TOptionForm* optionsDialog = nullptr;   // asked at the start of every run (main sets it)
  bool searching = false;                 // the disk search runs
  bool searchStopAsked = false;           // the user asked to stop it (close box, Escape)
  bool askingToStopArchive = false;       // the question whether to stop the archive is up
  std::string statusBeforeArchive;        // Label2's caption before "Writing the archive"

  // The run the window shows; it lives as long as the window.
  PackingRun& run() { return run_; }
  const PackingRun& run() const { return run_; }
  // A run on the database at that path, as File > Open, a recent file, a dropped file or the
  // command line start it.
  void packDatabase(const std::string& path);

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

  // --- The run's view (RunView), with the window's components ---
  std::optional<RunSettings> askSettings(const std::string& databasePath) override;
  int showMessage(const std::string& text, const std::string& caption, int buttons) override;
  std::optional<std::string> pickFile(const FileQuestion& question) override;
  void showListing(const std::string& text) override;
  std::string shownListing() const override;
  void showStatus(const std::string& text) override;
  void searchStarted() override;
  void showSearchPath(const std::string& path) override;
  bool showSearchCounts(const std::string& counts) override;
  void searchEnded() override;
  void clearSearchLines() override;
  void waitForArchive(const std::string& what) override;
  void endArchiveWait() override;

  // The File and Help menus, off while the disk search runs or the archive is written.
  void enableMenus(bool enabled);

  // The path a recent-file item shows: its caption without the accelerator's mark (the caption
  // is stored back so), with "&&" read as the one "&" of the path.
  std::string stripAccelerator(vcl::TMenuItem* item);

 private:
  // The parts of the constructor, in the order of the form description.
  void createLabelsAndMemo();
  void createMenu();
  void createDialogsAndTimer();
  void bindHandlers();
  void startRunFrom(vcl::TMenuItem* item);

  PackingRun run_{*this};
};

