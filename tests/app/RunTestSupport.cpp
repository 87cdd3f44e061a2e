/*
 * Sets up each run test with the options dialog attached to the main window and the process-end
 * hook swapped for one that throws. Teardown puts both back, and run() turns the way a run ended
 * into a status the test can compare.
 */
#include "tests/app/RunTestSupport.h"

namespace {
[[noreturn]] void throwProcessEnded(int status) { throw ProcessEnded{status}; }
}  // namespace

// The previous hook is kept so the destructor can restore it. While the test runs, ending the
// process through the hook throws ProcessEnded instead.
RunTest::RunTest() : options_(new TOptionForm(nullptr)), previousHook_(platform::setEndProcessHook(throwProcessEnded)) {
  form_->optionsDialog = options_;
}

RunTest::~RunTest() {
  platform::setEndProcessHook(previousHook_);
  form_->optionsDialog = nullptr;
  delete options_;
}

int RunTest::run(const std::string& path) {
  // Clears the recorded end first, so an end-program outcome left by an earlier run in the same
  // test is not read as this run's.
  form_->run().forgetLastRunEnd();
  try {
    form_->packDatabase(path);
  } catch (const ProcessEnded& ended) {
    ADD_FAILURE() << "the run ended the process with status " << ended.status;
    return ended.status;
  }
  if (form_->run().lastRunEnd().kind != RunOutcome::Kind::kEndProgram) return -1;
  EXPECT_EQ(form_->run().exitStatus(), form_->run().lastRunEnd().exitStatus);
  return form_->run().lastRunEnd().exitStatus;
}

ui::Shown RunTest::lastMessage() const {
  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  return boxes.empty() ? ui::Shown{} : boxes.back();
}
