// Copying files kept outside the family folder in: asked before a run would end in "Problem!",
// the copies made in the folder's Gathered\ folder (media/CopyIn.h), the links of each copied
// file re-pointed at its copy in the ".\" form, journalled, and the lists collected again.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/PackerTexts.h"
#include "app/run/PackingRun.h"
#include "media/CopyIn.h"
#include "media/FileList.h"
#include "media/LinkPlace.h"

namespace {

// Paths the question shows before it says how many more there are.
constexpr std::size_t kPathsShown = 5;

// The outside list's paths, each once, in list order. A path below the folder that leads out
// of it through a symbolic link is left out: a family folder from a stranger may hold one
// leading to the user's private files, and it stays "Problem!".
std::vector<std::string> outsidePaths(const FileList* outside, const std::string& databaseFolder) {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const FileList* entry = outside; entry != nullptr && entry->hasEntries(); entry = entry->next) {
    const std::string path = entry->path.cStr();
    if (!seen.insert(path).second || placeOfLink(databaseFolder, path).leavesFolder) continue;
    paths.push_back(path);
  }
  return paths;
}

// "12.3 MB" for a byte count (at least "0.1 MB" for a few bytes).
std::string megabytes(std::uint64_t bytes) {
  char text[32];
  const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  std::snprintf(text, sizeof text, "%.1f MB", mb < 0.1 ? 0.1 : mb);
  return text;
}

std::string question(const CopyInPlan& plan) {
  const std::size_t count = plan.files.size();
  std::string text = count == 1 ? std::string("1 file this family uses lies outside its folder\n")
                                : std::to_string(count) + " files this family uses lie outside its folder\n";
  text += plan.familyFolder + "\nso they cannot go into the archive:\n\n";
  for (std::size_t i = 0; i < count && i < kPathsShown; ++i) text += "  " + plan.files[i].source + "\n";
  if (count > kPathsShown) text += "  ... and " + std::to_string(count - kPathsShown) + " more\n";
  text += "\nCorvane can copy them into\n" + plan.folder +
          "\nand point the family file at the copies. The originals\n"
          "stay where they are, unchanged.\n\n"
          "Copy them in?";
  return text;
}

std::string failuresText(const CopyInPlan& plan, const std::vector<CopyInFailure>& failures) {
  std::string text = "Corvane could not copy these files into\n" + plan.folder + ":\n\n";
  for (const CopyInFailure& failure : failures) text += "  " + failure.source + ":\n    " + failure.why + "\n";
  text += "\nTheir links are left as they were.";
  return text;
}

}  // namespace

void PackingRun::copyOutsideFilesIn() {
  if (!hasOutsideFiles() || family->writeFailed() || !family->writesAllowed()) return;
  CopyInPlan plan = planCopyIn(databaseFolder, outsidePaths(outsideList, databaseFolder));
  if (plan.files.empty()) return;
  if (view_.showMessage(question(plan), texts::kCopyInCaption, vcl::MB_YESNO | vcl::MB_DEFBUTTON2) != vcl::IDYES) {
    return;
  }
  if (const std::optional<std::uint64_t> lacking = roomLacking(plan)) {
    view_.showMessage("The copies need " + megabytes(*lacking) + " more than the disk holding\n" + plan.folder +
                          "\nhas free, so Corvane copied nothing. Make room on that\n"
                          "disk, then let Corvane run again.",
                      "Whoops!", vcl::MB_OK);
    return;
  }
  // The backup comes before the first copy: with no backup nothing is re-pointed, and nothing
  // is copied for it.
  if (!makeBackup()) return;
  const std::vector<CopyInFailure> failures = copyIn(plan);
  repointAtCopies(plan);
  if (!failures.empty()) view_.showMessage(failuresText(plan, failures), "Whoops!", vcl::MB_OK);
  if (collectLists()) noteLinkChanges(texts::kRewrittenReason);
  showCollectedListing();
}

void PackingRun::repointAtCopies(const CopyInPlan& plan) {
  const auto copyOf = [&plan](const std::optional<std::string>& stored) -> const CopyInFile* {
    if (!stored) return nullptr;
    const CopyInFile* file = plan.fileOf(*stored);
    return file != nullptr && file->ready() ? file : nullptr;
  };
  // Why the journal says each new path came to be.
  std::unordered_map<std::string, std::string> copiedFrom;
  const int last = family->lastLink();
  for (int n = 1; n <= last; ++n) {
    const std::optional<FamilyFile::Link> link = family->link(n);
    if (!link || link->web || link->cannotBeNamed) continue;
    for (const auto& [path, which] : {std::pair{link->first, LinkPath::kFirst}, std::pair{link->second, LinkPath::kSecond}}) {
      const CopyInFile* copy = copyOf(path);
      if (copy == nullptr || !family->repoint(n, which, {copy->storedPath}, copy->storedPath)) continue;
      linksChanged = true;
      // Keyed by the path as the family file now gives it back, which its format may spell
      // otherwise (a GEDCOM file stores "Gathered\me.jpg").
      if (const std::optional<FamilyFile::Link> now = family->link(n)) {
        const std::optional<std::string>& stored = which == LinkPath::kFirst ? now->first : now->second;
        if (stored) copiedFrom.emplace(*stored, copy->source);
      }
    }
  }
  noteLinkChanges([&copiedFrom](const std::string& now) {
    const auto from = copiedFrom.find(now);
    return from == copiedFrom.end() ? std::string(texts::kRewrittenReason) : "copied in from " + from->second;
  });
}
