// Archive creation: a file list and a batch for the command interpreter, which runs zip.exe
// (and, for a self-extracting archive, puts the SFXWiz32.exe stub in front of the zip). The
// batch writes a marker file last; the timer polls for it every 500 ms.
//
// The scratch files carry the run's own mark (ArchiveBatch.h) and are made new, never over a
// file, link or FIFO already there; an interrupt during the wait stops the batch and removes
// them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ArchiveBatch.h"
#include "app/ArchiveCheck.h"
#include "app/run/PackingRun.h"
#include "app/PackerTexts.h"
#include "media/FileList.h"
#include "media/LinkPlace.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

namespace {

constexpr int kRunMarkAttempts = 8;  // a mark already taken in the folder: draw another

constexpr char kNoProgramFolder[] =
    "The folder Corvane runs from has a name that cannot be given to zip.exe,\n"
    "so the archive cannot be created. Move Corvane to a folder whose name\n"
    "has only Western European letters and try again.";
constexpr char kCannotStartBatch[] = "Couldn't start corvane-cmd to create the archive.";

// Writes a whole text-mode file that must not exist yet; false when it could not be created
// or written (a file written in part is taken away again).
bool writeNewTextFile(const std::string& path, const std::string& text) {
  std::unique_ptr<platform::TextFileWriter> file = platform::TextFileWriter::createNew(path);
  if (file == nullptr) return false;
  file->write(text);
  if (file->close()) return true;
  platform::deleteFile(path);
  return false;
}

void cannotWrite(RunView& view, const std::string& path) {
  view.showMessage("Couldn't write " + path + "\nto create the archive.", "Whoops!", vcl::MB_OK);
}

// The list file's text: the names zip.exe reads, relative to the database folder, the database
// first. After it, as the list has always been written: one media file without a line end,
// several each with one, none as the line zip.exe only reports.
std::string listFileText(const std::vector<ListedFile>& files) {
  std::string text = files.front().listed + "\n";
  if (files.size() == 1) return text + " -- none found --\n";
  if (files.size() == 2) return text + files[1].listed;
  for (std::size_t k = 1; k < files.size(); ++k) text += files[k].listed + "\n";
  return text;
}

// The intermediate zip goes too: after a move it is no longer there, and one that a failing
// batch left behind belongs to this run alone.
void deleteScratchFiles(const std::string& folder, const ScratchNames& names) {
  for (const std::string& path : names.pathsIn(folder)) platform::deleteFile(path);
}

}  // namespace

std::vector<ListedFile> PackingRun::archiveList() const {
  // The family file first, under the name its format gives it in the archive.
  const std::string familyFile = databasePath.substr(databaseFolder.size());
  const std::string familyEntry = family != nullptr ? family->nameInArchive() : familyFile;
  std::vector<ListedFile> files = {{familyFile, databasePath, familyEntry == familyFile ? "" : familyEntry}};
  for (const ArchiveFile& file : archiveFiles.files()) files.push_back({file.listed, file.fullPath});
  return files;
}

RunOutcome PackingRun::startArchive() {
  archiveIsSelfExtracting_ = settings.selfExtracting;
  // Outside programs start only by their full path in Corvane's own folder: a folder that has
  // no Windows name would leave a bare "zip.exe", found in whatever folder the batch is in.
  const std::string programFolder(folderPart(platform::ownProgramPath().value_or("")));
  if (programFolder.empty()) {
    view_.showMessage(kNoProgramFolder, "Whoops!", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusNoArchive);
  }
  if (!platform::fileExists(programFolder + kZipProgram)) {
    view_.showMessage("Couldn't find zip.exe to create the archive.", "Whoops!", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusNoArchive);
  }
  if (!chooseArchiveName()) return RunOutcome::endRun(texts::kStatusNoArchive);
  const std::optional<ScratchNames> names = writeScratchFiles(programFolder);
  if (!names) return RunOutcome::endRun(texts::kStatusNoArchive);
  return startBatch(*names);
}

bool PackingRun::chooseArchiveName() {
  // Named like the database with ".zip" or ".exe" in place of its file name's extension, the
  // same rule as the listing file: a dot in a folder name is no extension, and a name without
  // one gets the suffix appended rather than a bare ".zip" in the folder above.
  archiveBasePath_ = std::string(platform::withoutExtension(databasePath));
  // A database named "tree.zip" (or "tree.exe") would be replaced by its own archive: the
  // archive takes another name, and the "Done" box says why.
  archiveRenamed_.clear();
  const std::string usualPath = archivePathOf(archiveBasePath_, archiveIsSelfExtracting_, archiveExtension());
  const std::optional<KeptFile> kept = keptFileAt(usualPath);
  if (!kept) return true;
  archiveRenamed_ = texts::kArchiveRenamedStart + usualPath + ":\nthat is " + kept->what + texts::kArchiveRenamedEnd;
  archiveBasePath_ += texts::kArchiveMark;
  const std::string otherPath = archivePathOf(archiveBasePath_, archiveIsSelfExtracting_, archiveExtension());
  const std::optional<KeptFile> again = keptFileAt(otherPath);
  if (!again) return true;
  view_.showMessage(texts::kArchiveRefusedStart + otherPath + "\nis " + again->what + ",\n" + again->path +
                        texts::kArchiveRefusedEnd,
                    "Whoops!", vcl::MB_OK);
  return false;
}

std::optional<ScratchNames> PackingRun::writeScratchFiles(const std::string& programFolder) {
  const std::string list = listFileText(archiveList());
  std::string runMark, triedMark;
  for (int attempt = 0; attempt < kRunMarkAttempts && runMark.empty(); ++attempt) {
    triedMark = newRunMark();
    if (writeNewTextFile(databaseFolder + scratchNamesOf(triedMark).list, list)) runMark = triedMark;
  }
  // When no attempt succeeded, the message names the last list file tried.
  const ScratchNames names = scratchNamesOf(triedMark);
  const std::string listFilePath = databaseFolder + names.list;
  if (runMark.empty()) {
    cannotWrite(view_, listFilePath);
    return std::nullopt;
  }

  const std::string batchFilePath = databaseFolder + names.batch;
  const std::string batch = archiveBatchText(databaseFolder, programFolder + kZipProgram, programFolder + kStubProgram,
                                             archiveBasePath_, archiveIsSelfExtracting_, names,
                                             ArchiveNaming{archiveExtension(), databasePath.substr(databaseFolder.size()),
                                                           family->nameInArchive()});
  if (!writeNewTextFile(batchFilePath, batch)) {
    platform::deleteFile(listFilePath);
    cannotWrite(view_, batchFilePath);
    return std::nullopt;
  }
  archiveRunMark_ = runMark;
  return names;
}

RunOutcome PackingRun::startBatch(const ScratchNames& names) {
  markerFilePath_ = databaseFolder + names.marker;
  platform::deleteFile(markerFilePath_);
  platform::cleanUpBatchOnInterrupt(names.pathsIn(databaseFolder));
  if (!platform::startBatch(databaseFolder + names.batch)) {
    platform::endBatchCleanUp();
    deleteScratchFiles(databaseFolder, names);
    view_.showMessage(kCannotStartBatch, "Whoops!", vcl::MB_OK);
    return RunOutcome::endRun(texts::kStatusNoArchive);
  }
  // Until the report: the view says what it waits for, and starts nothing else meanwhile
  // (a dialog of a second run would keep the poll from ever reporting this one).
  archiveRunning_ = true;
  view_.waitForArchive(texts::kWritingArchive + archivePathOf(archiveBasePath_, archiveIsSelfExtracting_, archiveExtension()));
  return RunOutcome::goOn();
}

void PackingRun::stopArchive() {
  platform::stopBatch();
  archiveRunning_ = false;
  view_.endArchiveWait();
  deleteScratchFiles(databaseFolder, scratchNamesOf(archiveRunMark_));
}

bool PackingRun::archiveBatchFinished() const { return platform::fileExists(markerFilePath_); }

RunOutcome PackingRun::finishArchive() {
  archiveRunning_ = false;
  view_.endArchiveWait();
  platform::endBatchCleanUp();

  const bool whole = reportArchive(archivePathOf(archiveBasePath_, archiveIsSelfExtracting_, archiveExtension()));

  deleteScratchFiles(databaseFolder, scratchNamesOf(archiveRunMark_));
  // The window used to close here: the status for the program's end stays 0.
  return RunOutcome::endProgram(whole ? texts::kStatusArchiveMade : texts::kStatusArchiveNotWhole, 0);
}

void PackingRun::pollArchive() {
  if (!archiveRunning_ || !archiveBatchFinished()) return;
  showRunEnd(finishArchive());
}
