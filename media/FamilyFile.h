#pragma once
// A family file as a packing run reads and changes it, whatever its format: a PAF database
// (media/PafFamily.h) or a GEDCOM file (media/GedcomFamily.h). The run, the lists, the link
// repair, the reports and the journal reach the file only through here, so that another format
// slots in by implementing this and nothing else.
//
// Paths cross this interface in Windows form, code page 1252, as the rest of Corvane handles
// them: a full path with drive, or a path relative to the family file's folder (".\Photos\a.jpg",
// "Photos\a.jpg"). Each format turns them into what it stores.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/MediaLink.h"  // LinkPath: which of a link's two paths

class FamilyFile {
 public:
  virtual ~FamilyFile() = default;

  // Links are numbered 1..lastLink(); a number may hold no link. The numbers stay the same for
  // as long as the file is open, whatever is re-pointed.
  virtual int lastLink() const = 0;

  struct Link {
    // The stored paths; nullopt when a path cannot be read or is empty (a link whose first path
    // is nullopt names no file, and the run passes over it). `second` is nullopt for a format
    // with one path per link.
    std::optional<std::string> first;
    std::optional<std::string> second;
    // A link to the web (http:, mailto:, ...): listed, never searched, repaired or packed.
    bool web = false;
    // A link whose stored text Corvane cannot name as a Windows path (a character code page
    // 1252 cannot hold, a line break): listed as missing under `first`, which then holds the
    // text as well as it can be shown, and never re-pointed.
    bool cannotBeNamed = false;
  };
  // Link n as stored now; nullopt when n holds no link (an empty slot, a record that cannot be
  // read).
  virtual std::optional<Link> link(int n) = 0;

  // Who uses link n, in the words of the missing-file report: one or more lines, each ending in
  // "\n", the last one in ";\n".
  virtual std::string ownerWords(int n) = 0;

  // Points one path of link n at another file: the first of `reusable` that the format can
  // reuse as it stands (PAF: a path text the database already holds), else `added`. Goes
  // through beforeFirstWrite before the first change. False when the change was not made: a
  // path the format cannot store, a refused or failed write (writeFailed then tells). A made
  // change is on disk at commit() at the latest.
  virtual bool repoint(int n, LinkPath which, std::initializer_list<std::string_view> reusable,
                       std::string_view added) = 0;

  // Called once, before the first byte of the file changes; when it answers false the file is
  // never changed, and every later repoint answers false.
  virtual void setBeforeFirstWrite(std::function<bool()> hook) = 0;

  // Every change made so far reaches the disk (PAF: its pages flushed; GEDCOM: the file
  // rewritten whole through a temporary file). False when that failed; writeFailed then tells.
  virtual bool commit() = 0;
  // A write failed: the run reports it instead of "Done!".
  virtual bool writeFailed() const = 0;
  // False once beforeFirstWrite refused the writes (no backup could be made): nothing can be
  // repaired, though the file itself is sound.
  virtual bool writesAllowed() const = 0;

  // The archive: the name the family file takes in it ("tree.paf"; a GEDCOM 7 dataset
  // "gedcom.ged"), and its extension (".zip"; a GEDZIP ".gdz").
  virtual std::string nameInArchive() const = 0;
  virtual std::string archiveExtension() const = 0;
};

// Whether a path names a family file Corvane takes, by its extension in any letter case: a
// PAF database (".paf") or a GEDCOM file (".ged").
bool isFamilyFilePath(const std::string& path);
bool isGedcomPath(const std::string& path);

// Opens the family file at that Windows path for reading and writing, by its kind (a ".ged"
// is GEDCOM, anything else a PAF database). nullptr when it is no family file Corvane can use;
// `why` then says why in a few words ("its header is damaged", "no individuals in it").
std::unique_ptr<FamilyFile> openFamilyFile(const std::string& path, std::string& why);
