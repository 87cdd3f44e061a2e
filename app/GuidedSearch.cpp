// Rescuing missing files: first the user points at them in file dialogs, then the disks are
// searched for whatever is still missing.
#include <optional>
#include <string>

#include "app/run/PackingRun.h"
#include "app/PackerTexts.h"
#include "media/FileList.h"
#include "media/LinkPlace.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "media/Search.h"
#include "platform/Folder.h"
#include "platform/Process.h"

namespace {

constexpr char kOpendirFailed[] = "opendir failed";
constexpr char kNotAllFound[] = "Some files could not be found.";
constexpr char kWarning[] = "Warning";

// The question for the first missing file: titled with its name, the dialog opening in the
// folder where the database expects it, or in the database's own folder when that one is gone.
// The file name is the pattern each time, since a picked file's folder would otherwise decide
// where the dialog opens.
RunView::FileQuestion questionForFirstMissingFile(const std::string& databaseFolder, const FileList& missing,
                                                  const Str& pattern) {
  const Str path = fullPathOf(databaseFolder, missing.path);
  const std::string folder(folderPart(viewOf(path)));
  const std::string name(fileNamePart(viewOf(path)));
  RunView::FileQuestion question;
  question.fileName = pattern.cStr();
  question.title = name.empty() ? texts::kOpenTitle : "Where is " + name + "?";
  question.initialDir = !folder.empty() && platform::isListableFolder(folder) ? folder : databaseFolder;
  question.filter = std::string("MultiMedia Files|") + pattern.cStr();
  return question;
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

// The disk search as the user sees it: its counts, the user's wish to stop it taken at each
// count (the view's close box or Escape, Ctrl-C in a terminal), and the view told when it starts
// and ends, so that no second run starts inside this one. All of it ends with the search.
class WatchedSearch {
 public:
  explicit WatchedSearch(RunView& view) : view_(view) {
    view_.searchStarted();
    platform::takeInterruptAsRequest(true);
  }
  ~WatchedSearch() {
    platform::takeInterruptAsRequest(false);
    view_.searchEnded();
  }
  WatchedSearch(const WatchedSearch&) = delete;
  WatchedSearch& operator=(const WatchedSearch&) = delete;

  // The search's watch: the counts shown, and whether the user asked to stop.
  bool watch(const SearchCounts& progress) {
    // Empty again before the search's message box, as the window showed it before.
    if (progress.finished) {
      view_.showSearchCounts("");
      return false;
    }
    return view_.showSearchCounts(countsText(progress)) || platform::interruptRequested();
  }

  RunView& view_;
};

}  // namespace

RunOutcome PackingRun::rescueMissingFiles() {
  if (!settings.bruteForce) {
    // The box's Cancel ends the run before the disk search; what the run changed so far stays
    // and is journalled.
    if (view_.showMessage(texts::kGuideMe, "Guide Me", vcl::MB_OKCANCEL) != vcl::IDOK) {
      return RunOutcome::endProgram(texts::kStatusGuideMeCancelled, 0);
    }
    guideToMissingFiles();
    noteLinkChanges("picked by the user");
    if (!family->writesAllowed()) return RunOutcome::goOn();  // no backup: nothing can be repaired
  }
  RunOutcome searched = runMissingFileSearch();
  noteLinkChanges("found by the disk search");
  return searched;
}

void PackingRun::guideToMissingFiles() {
  const Str pattern = extensionPattern(missingList);
  for (;;) {
    const std::optional<std::string> picked =
        view_.pickFile(questionForFirstMissingFile(databaseFolder, *missingList, pattern));
    if (!picked) break;
    if (missingList->repairFromFile(*family, picked->c_str(), mediaSettings())) linksChanged = true;
    view_.showListing(missingText(missingList, *family).cStr());
    if (!missingList->hasEntries() || !family->writesAllowed()) break;
  }
}

RunOutcome PackingRun::runMissingFileSearch() {
  if (foundList == nullptr) foundList = new FileList(databaseFolder.c_str());
  const auto showProgress = [this](const std::string& text) { view_.showSearchPath(text); };
  // A folder that cannot be listed is named in a box, and the search goes on without it.
  const auto tellUnreadable = [this](const std::string& folder) {
    view_.showMessage(kOpendirFailed, folder, vcl::MB_OK);
  };
  SearchResult result;
  {
    WatchedSearch watched(view_);
    const SearchWatch watch = [&watched](const SearchCounts& progress) { return watched.watch(progress); };
    result = searchForMissingFiles(*family, missingList, foundList, mediaSettings(), showProgress, watch, tellUnreadable);
  }
  if (result.linksChanged) linksChanged = true;
  if (missingList->hasEntries()) view_.showMessage(kNotAllFound, kWarning, vcl::MB_OK);
  view_.clearSearchLines();
  return RunOutcome::goOn();
}

MediaSettings PackingRun::mediaSettings() const {
  MediaSettings media;
  media.databaseFolder = databaseFolder;
  media.normalizePaths = settings.normalizePaths;
  media.otherDrives = settings.otherDrives;
  media.otherDriveLetters = settings.otherDriveLetters;
  return media;
}
