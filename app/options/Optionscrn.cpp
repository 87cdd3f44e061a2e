#include "app/options/Optionscrn.h"

#include <string>

#include "platform/WinPath.h"

namespace {

constexpr char kListingSuffix[] = "_listing.txt";

constexpr char kNoDriveLettersText[] =
    "Search Other Drives was specified but\n"
    "no other drive letters supplied.";
constexpr char kNoDriveLettersCaption[] = "Whoops!";

// The database path with the extension of its file name replaced by "_listing.txt". Only a dot
// in the file name starts an extension: a database "C:\My.Data\tree" gets
// "C:\My.Data\tree_listing.txt" beside it, not "C:\My_listing.txt" in the folder above, and a
// file name without extension keeps its whole path rather than leaving a bare "_listing.txt"
// in whatever folder is current.
std::string defaultListingPath(const std::string& databasePath) {
  return std::string(platform::withoutExtension(databasePath)) + kListingSuffix;
}

}  // namespace

TOptionForm::TOptionForm(vcl::TComponent* owner) : vcl::TForm(owner, "OptionForm") {
  setCaption("Options");
  // Wide enough for the longest caption, that of cbCopyIfKnown, in the fonts of every system.
  setBounds({192, 114, 600, 421});
  setBorderStyle(vcl::bsSizeable);
  font().name = "MS Sans Serif";
  font().height = -11;
  createControls();
  createSaveDialog();
  setFirstRunStates();
  bindHandlers();
}

// Created in tab order, so each takes its place in it; Label1 takes none.
void TOptionForm::createControls() {
  cbListOnly = new vcl::TCheckBox(this, "cbListOnly", {40, 32, 201, 17},
                                  "List the multimedia files (to the screen)");
  cbToFile = new vcl::TCheckBox(this, "cbToFile", {56, 56, 161, 17}, "Write the listing to a file.");
  ebListingFilePath = new vcl::TEdit(this, "ebListingFilePath", {56, 80, 289, 21});
  btnBrowseListing = new vcl::TButton(this, "btnBrowseListing", {368, 80, 75, 25}, "Browse");
  cbNormalizePaths = new vcl::TCheckBox(this, "cbNormalizePaths", {40, 120, 185, 17},
                                        "Simplify path of Multi-Media  files.");  // two blanks
  cbSearchAndRescue = new vcl::TCheckBox(this, "cbSearchAndRescue", {40, 152, 297, 17},
                                         "Fix broken links to multi-media files.");
  cbBruteForce = new vcl::TCheckBox(this, "cbBruteForce", {56, 200, 225, 17},
                                    "Search entire disk to find missing files.");
  cbOtherDrives = new vcl::TCheckBox(this, "cbOtherDrives", {88, 248, 201, 17},
                                     "Search other drives too (besides C:)");
  ebOtherDrives = new vcl::TEdit(this, "ebOtherDrives", {304, 248, 121, 21});
  cbCopyIfKnown = new vcl::TCheckBox(
      this, "cbCopyIfKnown", {56, 176, 520, 17},
      "If a file by the same name (but different folder) is known use known file for unknown file.");
  cbCreateArchive = new vcl::TCheckBox(this, "cbCreateArchive", {40, 272, 129, 17}, "Create Archive file");
  Panel1 = new vcl::TPanel(this, "Panel1", {56, 296, 185, 65});
  rbZip = new vcl::TRadioButton(Panel1, "rbZip", {16, 8, 113, 17}, "Zip archive");
  rbSelfEx = new vcl::TRadioButton(Panel1, "rbSelfEx", {16, 32, 113, 17}, "Self Extracting archive");
  btnOK = new vcl::TButton(this, "btnOK", {296, 296, 75, 25}, "OK");
  btnCancel = new vcl::TButton(this, "btnCancel", {296, 336, 75, 25}, "Cancel");
  // Under cbBruteForce: without the whole-disk search the run asks the user where to look.
  Label1 = new vcl::TLabel(this, "Label1", {64, 224, 251, 13},
                           "( else I'll ask you to guide me to where they might be.)");
}

// Takes no place in the tab order.
void TOptionForm::createSaveDialog() {
  SaveDialog1 = new vcl::TSaveDialog(this, "SaveDialog1");
  SaveDialog1->setDefaultExt("*.txt");
  SaveDialog1->setFilter("Text File|*.txt");
  SaveDialog1->setOptions(vcl::ofOverwritePrompt | vcl::ofHideReadOnly | vcl::ofEnableSizing);
}

// Initial states of the first run; the handlers are bound afterwards, so nothing fires yet.
void TOptionForm::setFirstRunStates() {
  cbListOnly->setChecked(true);
  ebListingFilePath->setEnabled(false);
  btnBrowseListing->setEnabled(false);
  cbNormalizePaths->setChecked(true);
  cbSearchAndRescue->setChecked(true);
  cbCopyIfKnown->setChecked(true);
  cbCreateArchive->setChecked(true);
  rbZip->setChecked(true);
}

// OK is the default button: Enter presses it wherever the focus is. Escape presses nothing
// (Cancel gives up the run, which a stray key must not do).
void TOptionForm::bindHandlers() {
  btnOK->setDefault(true);
  cbToFile->OnClick = [this] { cbToFileClick(); };
  ebListingFilePath->OnChange = [this] { ebListingFilePathChange(); };
  cbCreateArchive->OnClick = [this] { cbCreateArchiveClick(); };
  btnBrowseListing->OnClick = [this] { btnBrowseListingClick(); };
  btnCancel->OnClick = [this] { btnCancelClick(); };
  btnOK->OnClick = [this] { btnOKClick(); };
}

void TOptionForm::cbToFileClick() {
  const bool on = cbToFile->checked();
  ebListingFilePath->setEnabled(on);
  btnBrowseListing->setEnabled(on);
  if (on) {
    const std::string listingPath = defaultListingPath(databasePath_);
    ebListingFilePath->setText(listingPath);
    settings_.listingFilePath = listingPath;
    SaveDialog1->setFileName(listingPath);
  } else {
    ebListingFilePath->setText("");  // the listing path itself stays as it was
  }
  // A listing file replaces the packing: no archive, no path changes, no link repair.
  // Setting cbCreateArchive runs cbCreateArchiveClick, which sets the radio buttons again.
  rbZip->setEnabled(!on);
  rbSelfEx->setEnabled(!on);
  cbCreateArchive->setChecked(!on);
  cbNormalizePaths->setChecked(!on);
  cbSearchAndRescue->setChecked(!on);
}

void TOptionForm::cbCreateArchiveClick() {
  rbZip->setEnabled(cbCreateArchive->checked());
  rbSelfEx->setEnabled(cbCreateArchive->checked());
}

// The box shows the path the listing goes to: what the user types there is that path.
void TOptionForm::ebListingFilePathChange() {
  if (cbToFile->checked()) settings_.listingFilePath = ebListingFilePath->text();
}

void TOptionForm::btnBrowseListingClick() {
  SaveDialog1->setFileName(ebListingFilePath->text());  // starts from what the box shows
  if (!SaveDialog1->execute()) return;  // cancelled: the path stays as it was
  ebListingFilePath->setText(SaveDialog1->fileName());
  settings_.listingFilePath = SaveDialog1->fileName();
}

std::optional<RunSettings> TOptionForm::ask(const std::string& databasePath) {
  databasePath_ = databasePath;
  cancelled_ = false;
  showModal();
  if (cancelled_) return std::nullopt;
  return settings_;
}

void TOptionForm::btnCancelClick() {
  cancelled_ = true;
  close();
}

void TOptionForm::btnOKClick() {
  if (cbOtherDrives->checked() && ebOtherDrives->text().empty()) {
    vcl::MessageBox(kNoDriveLettersText, kNoDriveLettersCaption, vcl::MB_OK);
    return;  // the dialog stays open, nothing copied
  }
  settings_.listOnly = cbListOnly->checked();
  settings_.toFile = cbToFile->checked();
  settings_.normalizePaths = cbNormalizePaths->checked();
  settings_.searchAndRescue = cbSearchAndRescue->checked();
  settings_.copyIfKnown = cbCopyIfKnown->checked();
  settings_.bruteForce = cbBruteForce->checked();
  settings_.otherDrives = cbOtherDrives->checked();
  settings_.otherDriveLetters = ebOtherDrives->text();  // as typed, whether or not used
  settings_.createArchive = cbCreateArchive->checked();
  settings_.selfExtracting = !rbZip->checked();
  close();
}
