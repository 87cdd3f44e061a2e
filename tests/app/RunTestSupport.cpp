#include "tests/app/RunTestSupport.h"

namespace {
[[noreturn]] void throwProcessEnded(int status) { throw ProcessEnded{status}; }
}  // namespace

RunTest::RunTest() : options_(new TOptionForm(nullptr)), previousHook_(platform::setEndProcessHook(throwProcessEnded)) {
  form_->optionsDialog = options_;
}

RunTest::~RunTest() {
  platform::setEndProcessHook(previousHook_);
  form_->optionsDialog = nullptr;
  delete options_;
}

int RunTest::run(const std::string& path) {
  form_->databasePath = path;
  form_->lastRunEnd = RunOutcome::goOn();
  try {
    form_->packDatabase();
  } catch (const ProcessEnded& ended) {
    ADD_FAILURE() << "the run ended the process with status " << ended.status;
    return ended.status;
  }
  if (form_->lastRunEnd.kind != RunOutcome::Kind::kEndProgram) return -1;
  EXPECT_EQ(form_->exitStatus, form_->lastRunEnd.exitStatus);
  return form_->lastRunEnd.exitStatus;
}

ui::Shown RunTest::lastMessage() const {
  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  return boxes.empty() ? ui::Shown{} : boxes.back();
}
