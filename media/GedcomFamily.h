#pragma once
// A GEDCOM file (.ged, versions 5.5 to 7) as a packing run reads and changes it. The file is
// read once into memory; its media links are its FILE lines in file order, numbered from 1.
// Re-pointing a link only notes the new payload; commit() writes the whole file anew from the
// bytes read, with every noted payload in place and every other byte as it was, through a
// scratch file beside it that is flushed and renamed over it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "gedcom/Document.h"
#include "media/FamilyFile.h"

class GedcomFamily final : public FamilyFile {
 public:
  // nullptr with `why` when the file cannot be read or is no GEDCOM file.
  static std::unique_ptr<GedcomFamily> open(const std::string& windowsPath, std::string& why);

  int lastLink() const override;
  std::optional<Link> link(int n) override;
  std::string ownerWords(int n) override;
  bool repoint(int n, LinkPath which, std::initializer_list<std::string_view> reusable, std::string_view added) override;
  void setBeforeFirstWrite(std::function<bool()> hook) override;
  bool commit() override;
  bool writeFailed() const override;
  bool writesAllowed() const override { return !refused_; }
  std::string nameInArchive() const override;
  std::string archiveExtension() const override;

  const gedcom::Document& document() const { return document_; }

 private:
  GedcomFamily() = default;
  // Reads `bytes` as the file's content; false when they are no GEDCOM file.
  bool adopt(std::span<const std::uint8_t> bytes);
  // The payload that names `windowsPath` in this file, or empty when it has none.
  std::string payloadFor(std::string_view windowsPath) const;

  std::string path_;    // the .ged, a Windows path
  std::string folder_;  // its folder, without a trailing "\"
  std::unique_ptr<std::uint8_t[]> read_;  // the bytes as read at open
  std::vector<std::uint8_t> rewritten_;   // the bytes as last written by commit()
  std::span<const std::uint8_t> bytes_;   // the one of them that is the file now
  gedcom::Document document_;
  // Links (0-based) whose payload in document_ differs from the file's: written at commit().
  std::unordered_set<std::uint32_t> changed_;
  std::function<bool()> beforeFirstWrite_;
  bool asked_ = false;   // beforeFirstWrite_ has been called
  bool failed_ = false;   // a write failed: nothing more is written
  bool refused_ = false;  // beforeFirstWrite_ refused: nothing is ever written
};

// The GEDCOM file at that Windows path as a family file; nullptr with `why` when it is none.
std::unique_ptr<FamilyFile> openGedcomFamily(const std::string& windowsPath, std::string& why);
