#pragma once
// A PAF 5 database as a family file: its multimedia link records are the links, each with a
// first and a second path text; who uses a link is told in the words of the missing-file report.
#include <memory>
#include <string>

#include "database/PAFDatabase.h"
#include "media/FamilyFile.h"

class PafFamily final : public FamilyFile {
 public:
  // Opens the database at the Windows path for reading and writing; nullptr, with the cause in
  // `why`, when it does not open, is no PAF 5 database, or has no individual in it.
  static std::unique_ptr<PafFamily> open(const std::string& path, std::string& why);

  // The family of a database the caller opened.
  PafFamily(std::unique_ptr<CPAFDatabase> database, std::string path);

  int lastLink() const override;
  std::optional<Link> link(int n) override;
  std::string ownerWords(int n) override;
  bool repoint(int n, LinkPath which, std::initializer_list<std::string_view> reusable,
               std::string_view added) override;
  void setBeforeFirstWrite(std::function<bool()> hook) override;
  bool commit() override;
  bool writeFailed() const override { return database_->WriteFailed(); }
  bool writesAllowed() const override { return database_->WritesAllowed(); }
  std::string nameInArchive() const override;
  std::string archiveExtension() const override { return ".zip"; }

  CPAFDatabase& database() { return *database_; }

 private:
  std::unique_ptr<CPAFDatabase> database_;
  std::string path_;
};
