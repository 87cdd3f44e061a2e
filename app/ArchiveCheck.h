#pragma once
// Reading the finished archive back before the user is told it was created: it must hold
// exactly the files the archive batch was given, each whole and equal to the file on disk.
#include <string>
#include <vector>

// One line of the archive's name list, and where that file lies on disk.
struct ListedFile {
  std::string listed;    // as the list gave it to the archiver (Windows form, code page 1252)
  std::string diskPath;  // full Windows path
  // The name it is stored under in the archive, in the list's form, when not its listed name:
  // a GEDCOM 7 family file is the GEDZIP's "gedcom.ged" (FamilyFile::nameInArchive, which the
  // batch gives the archiver). Empty: the listed name.
  std::string entry = std::string();
};

// What is wrong with one file of the archive; `listed` names it as the list did (or, for an
// entry nobody listed, as the archive stores it).
struct ArchiveProblem {
  std::string listed;
  std::string why;
};

// The archive's entry name for a listed path, as the archiver stores it: without drive and
// ".\", "." and ".." taken away, "/" between folders, UTF-8.
std::string archiveEntryName(const std::string& listed);

// The entry name a listed file is expected under: archiveEntryName of its entry, else of its
// listed name.
std::string expectedEntryName(const ListedFile& file);

// The listed files after the first whose entry name is the first file's given entry name
// (ListedFile::entry) in any letter case: the archiver refuses to pack them (unpacked on
// Windows, one of the two files would be lost), so no archive is made until they are renamed.
// Each as a problem, named as listed. Empty when the first file keeps its own name.
std::vector<ArchiveProblem> entryNameClashes(const std::vector<ListedFile>& files);

// The problems of the archive at the Windows path, against the listed files: none when its
// directory lists exactly those (folders aside), each under its expected entry name, each
// entry's data reads back whole, and each entry's CRC and size are those of the file on disk;
// two listed files expected under one name must both be what that entry holds. A whole archive
// that cannot be read is one problem named by the archive's path; a missing one is followed by
// the listed files gone from the disk and the entry name clashes that made the archiver refuse.
// storedNames, when given, gets the names of the files the archive's directory holds (UTF-8,
// "/" between folders), in its order.
std::vector<ArchiveProblem> checkArchive(const std::string& archivePath, const std::vector<ListedFile>& files,
                                         std::vector<std::string>* storedNames = nullptr);

// The message that tells the user what is wrong (problems not empty).
std::string archiveProblemText(const std::string& archivePath, const std::vector<ArchiveProblem>& problems);
