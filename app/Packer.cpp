// The main window: its form description, the recent files, the menu commands and the help texts.
#include "app/Packer.h"

#include <string>
#include <utility>

#include "app/PackerTexts.h"
#include "media/FamilyFile.h"
#include "media/FileList.h"
#include "media/PathParts.h"
#include "platform/Cp1252.h"
#include "platform/File.h"
#include "platform/vcl/Registry.h"

namespace {

constexpr char kAccelerator = '&';

// A recent file's path as a menu caption. An "&" in a path is a character, so it goes in as
// "&&", which the menu shows as one "&" and never takes for an accelerator.
std::string captionOfPath(const std::string& path) {
  std::string caption;
  for (char c : path) {
    caption += c;
    if (c == kAccelerator) caption += kAccelerator;
  }
  return caption;
}

// A recent-file caption split into what stays in the item (the accelerator's mark taken out,
// "&&" kept) and the path it shows ("&&" back to "&").
struct CaptionParts {
  std::string caption;
  std::string path;
};

CaptionParts splitCaption(const std::string& caption) {
  CaptionParts parts;
  for (std::string::size_type i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c != kAccelerator) {
      parts.caption += c;
      parts.path += c;
    } else if (i + 1 < caption.size() && caption[i + 1] == kAccelerator) {
      parts.caption += "&&";
      parts.path += kAccelerator;
      ++i;
    }
  }
  return parts;
}

constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

}  // namespace

TForm1::TForm1(vcl::TComponent* owner) : vcl::TForm(owner, "Form1") {
  setCaption(texts::kCaption);
  setBounds({192, 114, 469, 379});
  // Small enough for a small screen, large enough that the memo keeps a few lines.
  setConstraints({kMinWidth, kMinHeight});
  // Components in the order of the form description.
  createLabelsAndMemo();
  createMenu();
  createDialogsAndTimer();
  bindHandlers();
}

void TForm1::createLabelsAndMemo() {
  Label2 = new vcl::TLabel(this, "Label2", {3, 0, 33, 13}, std::string(11, ' '));
  Label3 = new vcl::TLabel(this, "Label3", {3, 16, 39, 13}, std::string(13, ' '));
  // Empty but while the disk search runs, beside its status line.
  Label4 = new vcl::TLabel(this, "Label4", {168, 0, 289, 13});
  Memo1 = new vcl::TMemo(this, "Memo1", {8, 32, 449, 289}, "Memo1");
  Memo1->setBorderStyle(vcl::bsNone);
  Memo1->setReadOnly(true);
  Memo1->setScrollBars(vcl::ssBoth);
  Memo1->setTabOrder(0);
}

void TForm1::createMenu() {
  MainMenu1 = new vcl::TMainMenu(this, "MainMenu1");
  File1 = new vcl::TMenuItem(MainMenu1->items(), "File1", "&File");
  Open1 = new vcl::TMenuItem(File1, "Open1", "&Open");
  mru1 = new vcl::TMenuItem(File1, "mru1");
  mru2 = new vcl::TMenuItem(File1, "mru2");
  mru3 = new vcl::TMenuItem(File1, "mru3");
  mru4 = new vcl::TMenuItem(File1, "mru4");
  Undo1 = new vcl::TMenuItem(File1, "Undo1", "&Undo Corvane's last changes\x85");
  Exit1 = new vcl::TMenuItem(File1, "Exit1", "E&xit");
  Help1 = new vcl::TMenuItem(MainMenu1->items(), "Help1", "&Help");
  WhatisSelfextracting1 = new vcl::TMenuItem(Help1, "WhatisSelfextracting1", "What is 'Self extracting'");
  About1 = new vcl::TMenuItem(Help1, "About1", "About");
  // Keys of the commands a desktop user expects; they belong to the items, wherever the items
  // stand in the menu.
  Open1->setShortCut(vcl::scCtrl | 'O');
  Exit1->setShortCut(vcl::scCtrl | 'Q');
  About1->setShortCut(vcl::VK_F1);
  setMenu(MainMenu1);
}

void TForm1::createDialogsAndTimer() {
  OpenDialog1 = new vcl::TOpenDialog(this, "OpenDialog1");
  OpenDialog1->setDefaultExt(".paf");
  OpenDialog1->setFilter(texts::kOpenFilter);
  OpenDialog1->setOptions(vcl::ofHideReadOnly | vcl::ofFileMustExist | vcl::ofEnableSizing);
  OpenDialog1->setTitle(texts::kOpenTitle);

  UndoDialog1 = new vcl::TOpenDialog(this, "UndoDialog1");
  UndoDialog1->setDefaultExt(".paf");
  UndoDialog1->setFilter(texts::kOpenFilter);
  UndoDialog1->setOptions(vcl::ofHideReadOnly | vcl::ofFileMustExist | vcl::ofEnableSizing);
  UndoDialog1->setTitle("Undo Corvane's last changes");

  Timer1 = new vcl::TTimer(this, "Timer1");
  Timer1->setEnabled(false);
}

void TForm1::bindHandlers() {
  OnCreate = [this] { FormCreate(); };
  OnResize = [this] { FormResize(); };
  OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnKeyDown = [this](unsigned short& key) { FormKeyDown(key); };
  Open1->OnClick = [this] { Open1Click(); };
  mru1->OnClick = [this] { mru1Click(); };
  mru2->OnClick = [this] { mru2Click(); };
  mru3->OnClick = [this] { mru3Click(); };
  mru4->OnClick = [this] { mru4Click(); };
  Undo1->OnClick = [this] { Undo1Click(); };
  Exit1->OnClick = [this] { Exit1Click(); };
  WhatisSelfextracting1->OnClick = [this] { WhatisSelfextracting1Click(); };
  About1->OnClick = [this] { About1Click(); };
  Timer1->OnTimer = [this] { Timer1Timer(); };
}

TForm1::~TForm1() {
  // The program never leaves the scratch files of a batch it did not wait for.
  if (run_.archiveRunning()) run_.stopArchive();
}

void TForm1::packDatabase(const std::string& path) { run_.packDatabase(path); }

// Each item shows the full path of one recent file that still exists; the others stay hidden
// and keep their places.
void TForm1::FormCreate() {
  vcl::TRegistry registry;
  registry.openKey(texts::kRecentFilesKey, false);
  vcl::TMenuItem* const items[] = {mru1, mru2, mru3, mru4};
  for (int k = 0; k < 4; ++k) {
    const std::string path = registry.readString("File" + std::to_string(k + 1));
    vcl::TMenuItem* item = items[k];
    item->setVisible(false);
    item->setEnabled(false);
    if (!path.empty() && platform::fileExists(path)) {
      item->setCaption(captionOfPath(path));
      item->setVisible(true);
      item->setEnabled(true);
    }
  }
  Memo1->setText(texts::kIntroduction);
}

void TForm1::FormResize() { Memo1->setBounds({Memo1->left(), Memo1->top(), width() - 20, height() - 90}); }

// A family file dropped on the window starts a run on it, as File > Open does; other files are
// not for Corvane, and of several family files the first is taken. Nothing starts while the
// archive batch of the last run is still at work.
void TForm1::FormDropFiles(const std::vector<std::string>& paths) {
  if (Timer1->enabled() || searching) return;
  for (const std::string& path : paths) {
    if (!isFamilyFilePath(path)) continue;
    packDatabase(path);
    return;
  }
}

std::string TForm1::stripAccelerator(vcl::TMenuItem* item) {
  CaptionParts parts = splitCaption(item->caption());
  item->setCaption(std::move(parts.caption));
  return parts.path;
}

void TForm1::startRunFrom(vcl::TMenuItem* item) { packDatabase(stripAccelerator(item)); }

void TForm1::mru1Click() { startRunFrom(mru1); }
void TForm1::mru2Click() { startRunFrom(mru2); }
void TForm1::mru3Click() { startRunFrom(mru3); }
void TForm1::mru4Click() { startRunFrom(mru4); }

// The dialog opens in the folder of the first recent file: the path its caption shows, up to
// and including its last separator. With no recent file it opens in its default folder.
void TForm1::Open1Click() {
  const std::string path = splitCaption(mru1->caption()).path;
  OpenDialog1->setInitialDir(std::string(folderPart(path)));
  if (!OpenDialog1->execute()) return;
  packDatabase(OpenDialog1->fileName());
}

void TForm1::Exit1Click() { close(); }

void TForm1::Undo1Click() {
  if (Timer1->enabled()) {
    vcl::MessageBox("Corvane is still making the archive. Wait for it to finish.", "Undo", vcl::MB_OK);
    return;
  }
  UndoDialog1->setFileName(run_.databasePath);
  if (!UndoDialog1->execute()) return;
  // This window's own hold on a database from its last run ends here.
  run_.close();
  PackingRun::undoLastRun(*this, UndoDialog1->fileName());
}

void TForm1::FormCloseQuery(bool& canClose) {
  if (searching) {
    searchStopAsked = true;
    canClose = false;
    return;
  }
  if (!Timer1->enabled()) return;
  if (askingToStopArchive) {
    canClose = false;
    return;
  }
  askingToStopArchive = true;
  const int answer = vcl::MessageBox(texts::kStopArchive, texts::kStopArchiveCaption, vcl::MB_OKCANCEL);
  askingToStopArchive = false;
  if (answer != vcl::IDOK) {
    canClose = false;
    return;
  }
  if (!Timer1->enabled()) return;
  // The batch may have finished while the user was asked: nothing is half written then, and
  // the archive is read back and reported as it would have been.
  if (run_.archiveBatchFinished()) {
    run_.finishArchive();
  } else {
    run_.stopArchive();
  }
}

void TForm1::FormKeyDown(unsigned short& key) {
  if (key != vcl::VK_ESCAPE || !searching) return;
  searchStopAsked = true;
  key = 0;
}

void TForm1::enableMenus(bool enabled) {
  File1->setEnabled(enabled);
  Help1->setEnabled(enabled);
}

void TForm1::WhatisSelfextracting1Click() {
  Memo1->setText("");
  vcl::MessageBox(texts::kSelfExtracting, "", vcl::MB_OK);
}

void TForm1::About1Click() { vcl::MessageBox(texts::kAbout, texts::kAboutCaption, vcl::MB_OK); }

// --- The run's view ---

namespace {
constexpr unsigned kPollMilliseconds = 500;  // how often the archive batch's end is looked for
}  // namespace

void TForm1::Timer1Timer() {
  // The user is asked whether to stop: the answer decides.
  if (askingToStopArchive) return;
  run_.pollArchive();
}

std::optional<RunSettings> TForm1::askSettings(const std::string& databasePath) {
  return optionsDialog->ask(databasePath);
}

int TForm1::showMessage(const std::string& text, const std::string& caption, int buttons) {
  return vcl::MessageBox(text, caption, static_cast<unsigned>(buttons));
}

// The guided search's question, in File > Open's dialog; File > Open asks for a database again
// under its own title and filter afterwards (it sets its folder itself).
std::optional<std::string> TForm1::pickFile(const FileQuestion& question) {
  OpenDialog1->setFilter(question.filter);
  OpenDialog1->setFileName(question.fileName);
  OpenDialog1->setTitle(question.title);
  OpenDialog1->setInitialDir(question.initialDir);
  const bool picked = OpenDialog1->execute();
  OpenDialog1->setTitle(texts::kOpenTitle);
  OpenDialog1->setFilter(texts::kOpenFilter);
  if (!picked) return std::nullopt;
  return OpenDialog1->fileName();
}

void TForm1::showListing(const std::string& text) { Memo1->setText(text); }

std::string TForm1::shownListing() const { return Memo1->text(); }

void TForm1::showStatus(const std::string& text) {
  Label2->setCaption(text);
  Label2->repaint();
}

// The window's input is taken at each count: a close box or Escape stops the search.
void TForm1::searchStarted() {
  Label2->setCaption("Searching for missing files");
  Label2->repaint();
  searching = true;
  searchStopAsked = false;
  enableMenus(false);
}

void TForm1::showSearchPath(const std::string& path) {
  Label3->setCaption(path);
  Label3->repaint();
}

bool TForm1::showSearchCounts(const std::string& counts) {
  Label4->setCaption(counts);
  if (counts.empty()) return false;
  vcl::TApplication::processMessages();
  return searchStopAsked;
}

void TForm1::searchEnded() {
  Label4->setCaption("");
  enableMenus(true);
  searching = false;
}

void TForm1::clearSearchLines() {
  Label2->setCaption(" ");
  Label3->setCaption(" ");
  repaint();
}

void TForm1::waitForArchive(const std::string& what) {
  Timer1->setInterval(kPollMilliseconds);
  Timer1->setEnabled(true);
  statusBeforeArchive = Label2->caption();
  Label2->setCaption(what);
  enableMenus(false);
}

// The end of the wait, whichever way it ends: the window as it was before.
void TForm1::endArchiveWait() {
  Timer1->setInterval(0);
  Timer1->setEnabled(false);
  Label2->setCaption(statusBeforeArchive);
  enableMenus(true);
}
