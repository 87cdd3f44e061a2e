#include "tests/app/FamilyTestSupport.h"

FamilyTest::FamilyTest() : form_(new TForm1(nullptr)) {
  prefix_.addDrive('D');
  addFile("C:\\Family\\readme.txt", "family");
}

FamilyTest::~FamilyTest() {
  FileList::setDatabase(nullptr);
  delete form_;
}

void FamilyTest::openFamily(const PafImage& image) {
  install(image);
  form_->run().databasePath = databasePath();
  form_->run().databaseFolder = "C:\\Family\\";
  form_->run().settings.normalizePaths = true;
  form_->run().database = new CPAFDatabase();
  ASSERT_EQ(form_->run().database->Open(databaseWidePath().c_str(), false), 1);
}
