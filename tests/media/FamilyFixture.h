#pragma once
// A family in a throw-away prefix for the link repair and the disk search (the family folder of
// tests/support/FamilyFolder.h, here C:\Fam\): the database C:\Fam\tree.paf written by the
// fixture writer from a description, opened for writing as the lists' family file, the
// run's settings with C:\Fam\ as the database folder, and helpers to build missingList, to
// repair, and to read back what the repair wrote into the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/PafFamily.h"
#include "media/MediaSettings.h"
#include "tests/support/FamilyFolder.h"
#include "tests/support/LinksOnDisk.h"
#include "tests/support/ListPaths.h"
#include "tests/support/PafFixture.h"

using corvane::testing::pathsOf;

class FamilyFixture : public ::testing::Test, protected corvane::testing::FamilyFolder {
 protected:
  FamilyFixture() : FamilyFolder("C:\\Fam\\tree.paf") {
    settings_.databaseFolder = "C:\\Fam\\";
    settings_.normalizePaths = true;
  }
  // A link record owned by the individual, whose path is the kind-5 text `storedPath`; returns
  // its number. The texts of a family are shared: one text per distinct path.
  int addLink(const std::string& storedPath) {
    return family_.addMediaLink(corvane::testing::paf::kOwnerIndividual, rin_, storedPath);
  }

  // Writes the family as C:\Fam\tree.paf and opens it for reading and writing.
  void open() {
    image_ = family_.build();
    install(image_);
    auto database = std::make_unique<CPAFDatabase>();
    ASSERT_EQ(database->Open(databaseWidePath().c_str(), false), 1);
    db_ = database.get();
    paf_ = std::make_unique<PafFamily>(std::move(database), "C:\\Fam\\tree.paf");
    textsAtStart_ = db_->header.textRecordCount;
  }

  // Appends a missing entry for the link record to the list, making the list on first use.
  static void addMissing(std::unique_ptr<FileList>& list, const std::string& storedPath, int link) {
    auto* entry = new FileList(storedPath.c_str());
    entry->setOwner(link, 1, 100);
    if (list == nullptr) {
      list.reset(entry);
    } else {
      list->append(entry);
    }
  }

  // Offers the file to the list's link repair, as a run does; linksChanged_ tells whether any
  // repair so far changed a link record.
  void repair(FileList& missing, const std::string& file) {
    if (missing.repairFromFile(*paf_, file.c_str(), settings_)) linksChanged_ = true;
  }

  // The path of the link record's pathText, and its offset, read from the file as it is now.
  std::optional<std::string> linkPathOnDisk(int link) const {
    return corvane::testing::linkPathOnDisk(databaseWidePath(), link);
  }
  std::int32_t pathTextOnDisk(int link) const { return corvane::testing::pathTextOnDisk(databaseWidePath(), link); }

  // Text records added to the file since it was opened.
  int textsAdded() const { return db_->header.textRecordCount - textsAtStart_; }

  MediaSettings settings_;
  bool linksChanged_ = false;
  corvane::testing::PafBuilder family_;
  int rin_ = family_.addIndividual();
  corvane::testing::PafImage image_;
  std::unique_ptr<PafFamily> paf_;
  CPAFDatabase* db_ = nullptr;  // paf_'s database
  std::int32_t textsAtStart_ = 0;
};
