// The packing run: from the options dialog to the archive decision.
#include <string>

#include "app/Packer.h"
#include "app/PackerTexts.h"
#include "app/options/Optionscrn.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/Cp1252.h"
#include "platform/Exit.h"
#include "platform/Installed.h"
#include "platform/TextFile.h"

namespace {

// Why the journal says a link changed when the collection rewrote its path.
constexpr char kRewrittenReason[] = "rewritten relative to the database folder";

bool hasEntries(const FileList* list) { return list != nullptr && list->hasEntries(); }

// The listing file, written before any rescue: the state after the collection.
bool writeListing(const std::string& path, const FileList* found, const FileList* missing) {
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
  return file->close();
}

}  // namespace

void TForm1::packDatabase() {
  OptionForm->showModal();
  Memo1->setText("");
  normalizePaths = true;
  if (!openChosenDatabase()) return;
  startChangeRecord();
  collectLists();
  noteLinkChanges(kRewrittenReason);
  showFoundFiles();  // with no media at all, the program ends here
  if (toFile) writeListingFile();
  if (hasEntries(missingList)) rescueAndCollectAgain();
  finishChangeRecord();
  finishRun();
}

bool TForm1::openChosenDatabase() {
  // The previous run's database would still hold the file for writing; a run on the same file
  // after "Done!" or "Problem!" must be able to open it again.
  FileList::setDatabase(nullptr);
  deleteLists();
  delete database;
  database = new CPAFDatabase();
  const std::u16string widePath = platform::ansiToWideText(databasePath);
  const int opened = database->Open(widePath.c_str(), false);
  databaseFolder = folderPart(databasePath);

  IndividualRecord first;
  if (opened == CPAFDatabase::kOpened && database->ReadIndividual(&first, 1)) return true;
  vcl::MessageBox(texts::kDatabaseError, "Error", vcl::MB_OK);
  close();
  return false;
}

bool TForm1::collectLists() {
  deleteLists();
  collectMediaFiles();
  if (!pathsRewritten) return false;
  deleteLists();
  collectMediaFiles();
  return true;
}

void TForm1::showFoundFiles() {
  if (foundList != nullptr) Memo1->setText(listText(foundList).cStr());
  if (foundList != nullptr || outsideList != nullptr || missingList != nullptr) return;
  Memo1->setText(texts::kNoneFound);
  finishChangeRecord();
  vcl::MessageBox(texts::kNothingToDo, "All Done", vcl::MB_OK);
  platform::endProcess(0);
}

void TForm1::writeListingFile() {
  if (const std::optional<KeptFile> kept = keptFileAt(listingFilePath)) {
    vcl::MessageBox(texts::kListingRefusedStart + listingFilePath + "\nis " + kept->what + ",\n" + kept->path +
                        texts::kListingRefusedEnd,
                    "Whoops!", vcl::MB_OK);
    return;
  }
  if (writeListing(listingFilePath, foundList, missingList)) return;
  vcl::MessageBox("The listing file could not be written:\n" + listingFilePath, "Whoops!", vcl::MB_OK);
}

void TForm1::rescueAndCollectAgain() {
  Memo1->setText(Memo1->text() + "\n" + texts::kNotFoundHeading + missingText(missingList).cStr());
  linksChanged = false;
  // Once a write has failed the database takes no more: nothing to rescue into.
  // Without a backup nothing is written either.
  if (searchAndRescue && !database->WriteFailed() && database->WritesAllowed()) rescueMissingFiles();
  if (!linksChanged) return;
  // A repair may point a link at a full path under the database folder (a text that was
  // already stored); the first collection turns it into the ".\" form and lists it nowhere, the
  // second finds it there, so the archive and the outside check see every file.
  if (collectLists()) noteLinkChanges(kRewrittenReason);
}

void TForm1::finishRun() {
  // A write that did not reach the file ends the run here, in place of "Done!", "Problem!" or
  // the archive.
  if (database->WriteFailed()) {
    vcl::MessageBox(texts::kWriteFailedStart + databasePath + texts::kWriteFailedEnd, "Whoops!", vcl::MB_OK);
    return;
  }
  if (hasEntries(outsideList)) {
    vcl::MessageBox(texts::kOutsideStart + databaseFolder + texts::kOutsideMiddle + databaseFolder + texts::kOutsideEnd +
                        platform::kInstalledReadme + texts::kOutsideReadmeEnd,
                    "Problem!", vcl::MB_OK);
    return;
  }
  if (!createArchive) {
    vcl::MessageBox("Done!", "-", vcl::MB_OK);
    return;
  }
  startArchive();
}
