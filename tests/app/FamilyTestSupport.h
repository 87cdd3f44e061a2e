#pragma once
// A family folder in a throw-away prefix (tests/support/FamilyFolder.h, with D:\ besides), a
// database from the fixture writer at C:\Family\tree.paf, and the main window with that database
// open, as a run has it right after opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Packer.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/PafFamily.h"
#include "tests/support/FamilyFolder.h"
#include "tests/support/Families.h"
#include "tests/support/ListPaths.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafImage.h"

namespace fx = corvane::testing::paf;
using corvane::testing::MediaLink;
using corvane::testing::PafBuilder;
using corvane::testing::PafImage;
using corvane::testing::TextId;
using corvane::testing::familyLinking;
using corvane::testing::pathsOf;

class FamilyTest : public ::testing::Test, protected corvane::testing::FamilyFolder {
 protected:
  FamilyTest();
  ~FamilyTest() override;

  // Writes the database as C:\Family\tree.paf and opens it in the main window.
  void openFamily(const PafImage& image);
  // The open family's PAF database, as the run changed it.
  CPAFDatabase& database();

  TForm1* form_;
};
