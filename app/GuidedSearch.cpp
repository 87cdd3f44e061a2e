// Rescuing missing files: first the user points at them in file dialogs, then the disks are
// searched for whatever is still missing.
#include <string>

#include "app/Packer.h"
#include "app/PackerTexts.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/LinkPlace.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "media/Search.h"
#include "platform/Exit.h"
#include "platform/Folder.h"
#include "platform/Process.h"

namespace {

constexpr char kOpendirFailed[] = "opendir failed";
constexpr char kNotAllFound[] = "Some files could not be found.";
constexpr char kWarning[] = "Warning";

// Points the file dialog at the first missing file: titled with its name, opening in the folder
// where the database expects it, or in the database's own folder when that one is gone. The
// file name goes back to the pattern each time, since a picked file's folder would otherwise
// decide where the dialog opens.
void aimAtFirstMissingFile(TForm1& form, const Str& pattern) {
  form.OpenDialog1->setFileName(pattern.cStr());
  const Str path = fullPathOf(form.databaseFolder, form.missingList->path);
  const std::string folder(folderPart(viewOf(path)));
  const std::string name(fileNamePart(viewOf(path)));
  form.OpenDialog1->setTitle(name.empty() ? texts::kOpenTitle : "Where is " + name + "?");
  form.OpenDialog1->setInitialDir(!folder.empty() && platform::isListableFolder(folder) ? folder : form.databaseFolder);
}

// "1,234" for 1234.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string countsText(const SearchCounts& progress) {
  return grouped(progress.foldersRead) + " folders, " + grouped(progress.filesSeen) + " files looked at; " +
         grouped(progress.foldersQueued) + " folders to go";
}

// The disk search as the user sees it: the counts beside its status line, the window's input
// taken at each repaint (a close box or Escape stops the search, as Ctrl-C does in a terminal),
// and the menus off, so that no second run starts inside this one. All of it ends with the
// search.
class WatchedSearch {
 public:
  explicit WatchedSearch(TForm1& form) : form_(form) {
    form_.searching = true;
    form_.searchStopAsked = false;
    form_.enableMenus(false);
    platform::takeInterruptAsRequest(true);
    previous_ = setSearchWatch([this](const SearchCounts& progress) { return watch(progress); });
  }
  ~WatchedSearch() {
    setSearchWatch(std::move(previous_));
    platform::takeInterruptAsRequest(false);
    form_.Label4->setCaption("");
    form_.enableMenus(true);
    form_.searching = false;
  }
  WatchedSearch(const WatchedSearch&) = delete;
  WatchedSearch& operator=(const WatchedSearch&) = delete;

 private:
  bool watch(const SearchCounts& progress) {
    // Empty again before the search's message box, as the window showed it before.
    if (progress.finished) {
      form_.Label4->setCaption("");
      return false;
    }
    form_.Label4->setCaption(countsText(progress));
    vcl::TApplication::processMessages();
    return form_.searchStopAsked || platform::interruptRequested();
  }

  TForm1& form_;
  SearchWatch previous_;
};

}  // namespace

void TForm1::rescueMissingFiles() {
  if (!bruteForce) {
    if (vcl::MessageBox(texts::kGuideMe, "Guide Me", vcl::MB_OKCANCEL) != vcl::IDOK) {
      finishChangeRecord();
      platform::endProcess(0);
    }
    guideToMissingFiles();
    noteLinkChanges("picked by the user");
    if (!database->WritesAllowed()) return;  // no backup: nothing can be repaired
  }
  runMissingFileSearch();
  noteLinkChanges("found by the disk search");
}

void TForm1::guideToMissingFiles() {
  const Str pattern = extensionPattern(missingList);
  OpenDialog1->setFilter(std::string("MultiMedia Files|") + pattern.cStr());
  for (;;) {
    aimAtFirstMissingFile(*this, pattern);
    if (!OpenDialog1->execute()) break;
    if (missingList->repairFromFile(OpenDialog1->fileName().c_str(), mediaSettings())) linksChanged = true;
    Memo1->setText(missingText(missingList).cStr());
    if (!missingList->hasEntries() || !database->WritesAllowed()) break;
  }
  // File > Open asks for a database again under its own title (it sets its folder itself).
  OpenDialog1->setTitle(texts::kOpenTitle);
}

void TForm1::runMissingFileSearch() {
  Label2->setCaption("Searching for missing files");
  Label2->repaint();
  if (foundList == nullptr) foundList = new FileList(databaseFolder.c_str());
  const auto showProgress = [this](const std::string& text) {
    Label3->setCaption(text);
    Label3->repaint();
  };
  // A folder that cannot be listed is named in a box, and the search goes on without it.
  const auto tellUnreadable = [](const std::string& folder) { vcl::MessageBox(kOpendirFailed, folder, vcl::MB_OK); };
  SearchResult result;
  {
    WatchedSearch watched(*this);
    result = searchForMissingFiles(missingList, foundList, mediaSettings(), showProgress, tellUnreadable);
  }
  if (result.linksChanged) linksChanged = true;
  if (missingList->hasEntries()) vcl::MessageBox(kNotAllFound, kWarning, vcl::MB_OK);
  Label2->setCaption(" ");
  Label3->setCaption(" ");
  repaint();
}

MediaSettings TForm1::mediaSettings() const {
  MediaSettings settings;
  settings.databaseFolder = databaseFolder;
  settings.normalizePaths = normalizePaths;
  settings.otherDrives = otherDrives;
  settings.otherDriveLetters = otherDriveLetters;
  return settings;
}
