#pragma once
// All a packing run says to the user and hears back, and nothing more: the main window
// implements it with its components (a test implements it with a script). The run never
// reaches a widget, a dialog or the process.
#include <optional>
#include <string>

#include "app/run/RunSettings.h"
#include "platform/vcl/Dialogs.h"  // the buttons and answers of a message (MB_*, ID*)

class RunView {
 public:
  virtual ~RunView() = default;

  // The options dialog for a run on that database: the settings, or nullopt for Cancel.
  virtual std::optional<RunSettings> askSettings(const std::string& databasePath) = 0;
  // A message box; buttons and the answer as vcl::MB_* and vcl::ID*.
  virtual int showMessage(const std::string& text, const std::string& caption, int buttons) = 0;

  // A file the user points at: the dialog's title, filter ("Name|*.jpg;*.png"), the folder it
  // opens in and the name it starts with; nullopt when the user cancels.
  struct FileQuestion {
    std::string title;
    std::string filter;
    std::string initialDir;
    std::string fileName;
  };
  virtual std::optional<std::string> pickFile(const FileQuestion& question) = 0;

  // The run's listing (the found files, then the missing ones), whole each time, and as shown.
  virtual void showListing(const std::string& text) = 0;
  virtual std::string shownListing() const = 0;
  // The status line: what the run does, and how it ended.
  virtual void showStatus(const std::string& text) = 0;

  // The disk search: its start and end (the window takes no new run meanwhile), the path it
  // examines, and its counts, after which the view answers whether the user asked to stop.
  virtual void searchStarted() = 0;
  virtual void showSearchPath(const std::string& path) = 0;
  virtual bool showSearchCounts(const std::string& counts) = 0;
  virtual void searchEnded() = 0;
  // The search's status line and path line blank again.
  virtual void clearSearchLines() = 0;

  // The archive batch runs: the view polls the run (PackingRun::pollArchive) until it is
  // told to stop waiting; `what` says what it waits for.
  virtual void waitForArchive(const std::string& what) = 0;
  virtual void endArchiveWait() = 0;
};
