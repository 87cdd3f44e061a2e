#pragma once
// The options dialog: at the start of every packing run the user chooses what the run does
// (list the media files, write the listing to a file, simplify stored paths, repair broken
// links, pack an archive and of which kind). OK takes the choices as the run's settings; the
// close box keeps those of the last OK; Cancel gives none, and the run does not start. Enter
// presses OK, as in every dialog of the system.
//
// The dialog is created hidden at start-up, right after the main window, and lives until the
// program ends. Its controls keep their state from one run to the next, so the initial states
// set here apply to the first run only.
#include <optional>
#include <string>

#include "app/run/RunSettings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TOptionForm : public vcl::TForm {
 public:
  explicit TOptionForm(vcl::TComponent* owner);

  // --- Components, in tab order ---
  vcl::TCheckBox* cbListOnly;
  vcl::TCheckBox* cbToFile;
  vcl::TEdit* ebListingFilePath;  // the listing file's path: the default, a typed or a browsed one
  vcl::TButton* btnBrowseListing;
  vcl::TCheckBox* cbNormalizePaths;
  vcl::TCheckBox* cbSearchAndRescue;
  vcl::TCheckBox* cbBruteForce;
  vcl::TCheckBox* cbOtherDrives;
  vcl::TEdit* ebOtherDrives;  // further drive letters, one character each, taken as typed
  vcl::TCheckBox* cbCopyIfKnown;
  vcl::TCheckBox* cbCreateArchive;
  vcl::TPanel* Panel1;  // holds the two archive kinds, so that they exclude each other
  vcl::TRadioButton* rbZip;
  vcl::TRadioButton* rbSelfEx;
  vcl::TButton* btnOK;
  vcl::TButton* btnCancel;
  vcl::TLabel* Label1;
  vcl::TSaveDialog* SaveDialog1;

  // Shows the dialog for a run on the database at that path: the settings of this OK (or of
  // the last one, when the close box ended the dialog); nullopt after Cancel.
  std::optional<RunSettings> ask(const std::string& databasePath);
  // The settings as they stand: the last OK's, with the listing path as the listing box set it.
  const RunSettings& settings() const { return settings_; }

  // --- Handlers ---
  // Turns the listing file on or off; on, it names the default listing file of the database
  // and turns archive, path simplification and link repair off (off turns them back on).
  void cbToFileClick();
  // The archive kind can be chosen exactly when an archive is made.
  void cbCreateArchiveClick();
  // While the listing file is on, what is typed in the box is the listing path.
  void ebListingFilePathChange();
  // Lets the user name the listing file, which the box then shows; a cancelled dialog changes
  // nothing.
  void btnBrowseListingClick();
  // Closes the dialog without settings: the run does not go on.
  void btnCancelClick();
  // Checks the other-drives choice, takes every setting but the listing path and closes the
  // dialog.
  void btnOKClick();

 private:
  // The parts of the constructor.
  void createControls();
  void createSaveDialog();
  void setFirstRunStates();
  void bindHandlers();

  RunSettings settings_;
  std::string databasePath_;  // of the run the dialog is shown for
  bool cancelled_ = false;
};
