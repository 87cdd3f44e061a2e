/*
 * Seeds each test's folder with drive D: and a readme. openFamily installs the database and opens
 * it on the run, and database() reaches the PAF database under it.
 */
#include "tests/app/FamilyTestSupport.h"

FamilyTest::FamilyTest() : form_(new TForm1(nullptr)) {
  prefix_.addDrive('D');
  addFile("C:\\Family\\readme.txt", "family");
}

FamilyTest::~FamilyTest() {
  delete form_;
}

void FamilyTest::openFamily(const PafImage& image) {
  install(image);
  form_->run().databasePath = databasePath();
  form_->run().databaseFolder = "C:\\Family\\";
  form_->run().settings.normalizePaths = true;
  std::string why;
  form_->run().family = openFamilyFile(databasePath(), why);
  // Being an ASSERT in a void helper, a failure returns only from openFamily, not from the test.
  ASSERT_NE(form_->run().family, nullptr) << why;
}

CPAFDatabase& FamilyTest::database() { return dynamic_cast<PafFamily&>(*form_->run().family).database(); }
