// The wait for the archive batch, in-process, with the real batch interpreter and archiver
// beside this program as they stand beside Corvane: while the archive is written the window
// says so and offers no other command; its close box asks whether to stop; stopping leaves
// neither scratch files nor half an archive, not stopping lets the batch end in its report.
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/PackerTexts.h"
#include "tests/app/RunTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Noise deflates slowly: the archiver is at work for a good while.
constexpr std::size_t kLargeSize = std::size_t{48} << 20;
constexpr auto kPatience = std::chrono::seconds(30);

struct Answer {
  const char* name;
  int button;                  // to "Stop writing the archive?"
  bool batchEndsWhileAsked;    // the batch finishes while the question is up
};

class ArchiveWaitTest : public RunTest, public ::testing::WithParamInterface<Answer> {
 protected:
  // The batch inherits the environment: it sees the family's drives through the prefix.
  ArchiveWaitTest() {
    if (const char* before = std::getenv("WINEPREFIX")) previousPrefix_ = before;
    setenv("WINEPREFIX", prefix_.prefix().c_str(), 1);
  }
  ~ArchiveWaitTest() override {
    if (previousPrefix_) {
      setenv("WINEPREFIX", previousPrefix_->c_str(), 1);
    } else {
      unsetenv("WINEPREFIX");
    }
  }

  // Files of the family folder that are none of the family's: scratch files, the archiver's
  // temporary file, the archive.
  std::vector<std::string> leftInFolder() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(prefix_.host("C:\\Family"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("1kvr49", 0) == 0 || name.rfind(".corvane-", 0) == 0 || name == "tree.zip") left.push_back(name);
    }
    return left;
  }
  bool archiverWriting() const {
    for (const std::string& name : leftInFolder()) {
      if (name.rfind(".corvane-zip-", 0) == 0) return true;
    }
    return false;
  }

 private:
  std::optional<std::string> previousPrefix_;
};

TEST_P(ArchiveWaitTest, CloseBoxAsksWhetherToStopTheArchive) {
  std::mt19937 random(7);
  std::string noise(kLargeSize, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  addFile("C:\\Family\\Scans\\large.dat", noise);
  PafBuilder b;
  b.addIndividual();
  b.addMediaLink(fx::kOwnerIndividual, 1, "Scans\\large.dat");
  installFamily(b.build());
  ui_.click("btnOK");  // a zip archive, as the options stand
  ASSERT_EQ(run(), -1);
  ASSERT_TRUE(form_->Timer1->enabled()) << "the batch is not under way: " << lastMessage().text;

  // What the window shows while it waits.
  EXPECT_EQ(form_->Label2->caption(), std::string(texts::kWritingArchive) + "C:\\Family\\tree.zip");
  EXPECT_FALSE(form_->File1->enabled());
  EXPECT_FALSE(form_->Help1->enabled());

  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!archiverWriting() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(archiverWriting()) << "the archiver never started writing";

  if (GetParam().batchEndsWhileAsked) {
    // The user answers late: the batch has finished, its report not yet given.
    while (!form_->run().archiveBatchFinished() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(form_->run().archiveBatchFinished());
  }
  ui_.press(GetParam().button);
  if (GetParam().batchEndsWhileAsked) ui_.press(vcl::IDOK);  // Done
  form_->close();
  const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
  const ui::Shown question = boxes.at(GetParam().batchEndsWhileAsked ? boxes.size() - 2 : boxes.size() - 1);
  EXPECT_EQ(question.caption, texts::kStopArchiveCaption);
  EXPECT_EQ(question.text, texts::kStopArchive);

  if (GetParam().batchEndsWhileAsked) {
    // Whole, it is read back and reported; nothing of the batch stays but the archive.
    EXPECT_FALSE(form_->Timer1->enabled());
    EXPECT_EQ(lastMessage().caption, "Done");
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{"tree.zip"});
    return;
  }
  if (GetParam().button == vcl::IDOK) {
    EXPECT_FALSE(form_->Timer1->enabled());
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{}) << "nothing of the stopped archive stays";
    EXPECT_TRUE(form_->File1->enabled());
    EXPECT_EQ(form_->Label2->caption().find(texts::kWritingArchive), std::string::npos);
    // Nothing of the batch comes back later either.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{});
    return;
  }

  // Not stopped: the wait goes on to the report.
  ASSERT_TRUE(form_->Timer1->enabled());
  ui_.press(vcl::IDOK);  // Done
  while (form_->Timer1->enabled() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui_.tickTimers();
  }
  EXPECT_FALSE(form_->Timer1->enabled());
  EXPECT_EQ(lastMessage().caption, "Done");
  EXPECT_EQ(leftInFolder(), std::vector<std::string>{"tree.zip"});
}

INSTANTIATE_TEST_SUITE_P(Answers, ArchiveWaitTest,
                         ::testing::Values(Answer{"Stop", vcl::IDOK, false}, Answer{"GoOn", vcl::IDCANCEL, false},
                                           Answer{"StopAfterTheBatchEnded", vcl::IDOK, true}),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

}  // namespace
