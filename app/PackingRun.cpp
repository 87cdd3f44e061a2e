// The packing run: from the options dialog to the archive decision.
#include <string>

#include "app/run/PackingRun.h"
#include "app/PackerTexts.h"
#include "media/FileList.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/Cp1252.h"
#include "platform/Installed.h"
#include "platform/TextFile.h"

namespace {

bool hasEntries(const FileList* list) { return list != nullptr && list->hasEntries(); }

// The web links, one a line, under their heading; empty when there are none.
std::string webLinksText(const std::vector<std::string>& links) {
  if (links.empty()) return "";
  std::string text = texts::kWebLinksHeading;
  for (const std::string& link : links) text += link + "\n";
  return text;
}

// The listing file, written before any rescue: the state after the collection.
bool writeListing(const std::string& path, const FileList* found, const FileList* missing,
                  const std::vector<std::string>& webLinks) {
  std::unique_ptr<platform::TextFileWriter> file = platform::TextFileWriter::create(path);
  if (file == nullptr) return false;
  if (found != nullptr) {
    file->write(texts::kFoundFilesHeading);
    file->write(listText(found).cStr());
    file->write("\n");
  }
  if (hasEntries(missing)) {
    file->write(texts::kMissingFilesHeading);
    file->write(listText(missing).cStr());
    file->write("\n");
  }
  if (!webLinks.empty()) file->write(webLinksText(webLinks) + "\n");
  return file->close();
}

}  // namespace

void PackingRun::packDatabase(const std::string& path) {
  databasePath = path;
  endRun(runSteps());
}

PackingRun::~PackingRun() {
  // The program never leaves the scratch files of a batch it did not wait for.
  if (archiveRunning_) stopArchive();
  close();
  dropChangeRecord();
}

void PackingRun::close() {
  deleteLists();
  family.reset();
}

void PackingRun::deleteLists() {
  delete missingList;
  delete outsideList;
  delete foundList;
  missingList = outsideList = foundList = nullptr;
  archiveFiles.clear();
}

RunOutcome PackingRun::runSteps() {
  const std::optional<RunSettings> chosen = view_.askSettings(databasePath);
  if (!chosen) return RunOutcome::endProgram(texts::kStatusOptionsCancelled, 0);
  settings = *chosen;
  view_.showListing("");
  settings.normalizePaths = true;
  if (RunOutcome opened = openChosenDatabase(); !opened.goesOn()) return opened;
  startChangeRecord();
  collectLists();
  noteLinkChanges(texts::kRewrittenReason);
  if (RunOutcome shown = showFoundFiles(); !shown.goesOn()) return shown;
  if (settings.toFile) writeListingFile();
  if (hasEntries(missingList)) {
    if (RunOutcome rescued = rescueAndCollectAgain(); !rescued.goesOn()) return rescued;
  }
  copyOutsideFilesIn();
  finishChangeRecord();
  return finishRun();
}

void PackingRun::endRun(const RunOutcome& outcome) {
  // Once the run writes no more, whichever way it ended: the journal of what it changed.
  finishChangeRecord();
  if (outcome.goesOn()) return;  // the archive is being written: its end ends the run
  showRunEnd(outcome);
}

void PackingRun::showRunEnd(const RunOutcome& outcome) {
  lastRunEnd_ = outcome;
  view_.showStatus(outcome.status);
}

RunOutcome PackingRun::openChosenDatabase() {
  // The previous run's database would still hold the file for writing; a run on the same file
  // after "Done!" or "Problem!" must be able to open it again.
  close();
  std::string why;
  family = openFamilyFile(databasePath, why);
  databaseFolder = folderPart(databasePath);
  if (family != nullptr) return RunOutcome::goOn();
  view_.showMessage(texts::kDatabaseError, "Error", vcl::MB_OK);
  return RunOutcome::endProgram(texts::kStatusDatabaseStart + databasePath + ": " + why + ".", 0);
}

bool PackingRun::collectLists() {
  deleteLists();
  collectMediaFiles();
  if (!pathsRewritten) return false;
  deleteLists();
  collectMediaFiles();
  return true;
}

void PackingRun::showCollectedListing() {
  const std::string web = webLinks.empty() ? "" : "\n" + webLinksText(webLinks);
  if (foundList != nullptr) {
    view_.showListing(listText(foundList).cStr() + web);
  } else if (!web.empty()) {
    view_.showListing(web);
  }
}

bool PackingRun::hasOutsideFiles() const { return hasEntries(outsideList); }

RunOutcome PackingRun::showFoundFiles() {
  showCollectedListing();
  if (foundList != nullptr || outsideList != nullptr || missingList != nullptr) return RunOutcome::goOn();
  view_.showListing(texts::kNoneFound + (webLinks.empty() ? "" : "\n" + webLinksText(webLinks)));
  finishChangeRecord();
  view_.showMessage(texts::kNothingToDo, "All Done", vcl::MB_OK);
  return RunOutcome::endProgram(texts::kStatusNothingToDo, 0);
}

void PackingRun::writeListingFile() {
  if (const std::optional<KeptFile> kept = keptFileAt(settings.listingFilePath)) {
    view_.showMessage(texts::kListingRefusedStart + settings.listingFilePath + "\nis " + kept->what + ",\n" + kept->path +
                        texts::kListingRefusedEnd,
                    "Whoops!", vcl::MB_OK);
    return;
  }
  if (writeListing(settings.listingFilePath, foundList, missingList, webLinks)) return;
  view_.showMessage("The listing file could not be written:\n" + settings.listingFilePath, "Whoops!", vcl::MB_OK);
}

RunOutcome PackingRun::rescueAndCollectAgain() {
  view_.showListing(view_.shownListing() + "\n" + texts::kNotFoundHeading + missingText(missingList, *family).cStr());
  linksChanged = false;
  // Once a write has failed the database takes no more: nothing to rescue into.
  // Without a backup nothing is written either.
  RunOutcome rescued = RunOutcome::goOn();
  if (settings.searchAndRescue && !family->writeFailed() && family->writesAllowed()) rescued = rescueMissingFiles();
  if (!rescued.goesOn() || !linksChanged) return rescued;
  // A repair may point a link at a full path under the database folder (a text that was
  // already stored); the first collection turns it into the ".\" form and lists it nowhere, the
  // second finds it there, so the archive and the outside check see every file.
  if (collectLists()) noteLinkChanges(texts::kRewrittenReason);
  return RunOutcome::goOn();
}

RunOutcome PackingRun::finishRun() {
  // A write that did not reach the file ends the run here, in place of "Done!", "Problem!" or
  // the archive.
  if (!family->commit() || family->writeFailed()) {
    view_.showMessage(texts::kWriteFailedStart + databasePath + texts::kWriteFailedEnd, "Whoops!", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusWriteFailed);
  }
  if (hasEntries(outsideList)) {
    view_.showMessage(texts::kOutsideStart + databaseFolder + texts::kOutsideMiddle + databaseFolder + texts::kOutsideEnd +
                        platform::kInstalledReadme + texts::kOutsideReadmeEnd,
                    "Problem!", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusOutside);
  }
  if (!settings.createArchive) {
    view_.showMessage("Done!", "-", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusDone);
  }
  return startArchive();
}
