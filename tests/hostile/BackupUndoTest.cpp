// The family's database is never lost to Corvane's own changes: a run that changes links first
// makes a whole backup beside the database and afterwards a journal of its changes; a run that
// cannot make the backup changes nothing and says so; undo puts the original bytes back, but
// never over work done in PAF since.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "platform/FileCopy.h"
#include "platform/FileFaults.h"
#include "tests/hostile/HostileFamily.h"
#include "tests/support/posix/Permissions.h"

namespace {

constexpr char kDatabase[] = "C:\\Family\\tree.paf";
constexpr char kBackup[] = "C:\\Family\\tree (before Corvane).paf";
constexpr char kJournal[] = "C:\\Family\\tree (changed by Corvane).txt";

// Link 1 is rewritten by the collection, link 2 repaired by the disk search, link 3 left alone.
PafImage repairFamily() {
  PafBuilder b;
  b.addText("Okafor", 1);
  b.addIndividual();
  b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Family\\Photos\\a.jpg");
  b.addMediaLink(fx::kOwnerIndividual, 1, "Photos\\old\\b.jpg");
  b.addMediaLink(fx::kOwnerIndividual, 1, ".\\Photos\\e.jpg");
  return b.build();
}

bool isThere(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

class BackupUndoTest : public hostile::HostileRunTest {
 protected:
  BackupUndoTest() {
    for (const char* file : {"C:\\Family\\Photos\\a.jpg", "C:\\Family\\Photos\\b.jpg", "C:\\Family\\Photos\\e.jpg"}) {
      addFile(file);
    }
    installFamily(original_);
  }
  ~BackupUndoTest() override { platform::setCopyFaultHook({}); }

  // A run without archive that searches the disks without guidance (the options dialog keeps
  // its settings from one run to the next); OK on every box, the last of which is "Done!". The
  // message boxes it showed.
  std::vector<ui::Shown> repairRun(int extraBoxes = 0) {
    ui::TestBackend ui;
    if (!optionsSet_) ui.click("cbCreateArchive").click("cbBruteForce");
    optionsSet_ = true;
    ui.click("btnOK");
    for (int k = 0; k <= extraBoxes; ++k) ui.press(vcl::IDOK);
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(ui.unusedSteps().empty());
    return ui.shown(ui::Shown::Kind::MessageBox);
  }

  // Undo on the database; `confirm` answers the box that shows the journal, when one comes.
  std::vector<ui::Shown> undo(bool confirm = true) {
    ui::TestBackend ui;
    ui.pick(kDatabase).press(confirm ? vcl::IDOK : vcl::IDCANCEL).press(vcl::IDOK);
    form_->Undo1Click();
    return ui.shown(ui::Shown::Kind::MessageBox);
  }

  const PafImage original_ = repairFamily();
  bool optionsSet_ = false;
};

TEST_F(BackupUndoTest, RepairingRunKeepsTheOriginalAndJournalsEveryChangeInCrLf) {
  ASSERT_EQ(repairRun().back().text, "Done!");
  ASSERT_NE(databaseBytes(), original_.bytes()) << "the run repaired nothing";
  EXPECT_EQ(fileBytes(kBackup), original_.bytes());

  const std::string journal = fileBytes(kJournal);
  EXPECT_NE(journal.find("Link 1, referenced from Rin 1;\r\n"
                         "  was: C:\\Family\\Photos\\a.jpg\r\n"
                         "  now: .\\Photos\\a.jpg\r\n"
                         "  why: rewritten relative to the database folder\r\n"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Link 2, referenced from Rin 1;\r\n"
                         "  was: Photos\\old\\b.jpg\r\n"
                         "  now: .\\Photos\\b.jpg\r\n"
                         "  why: found by the disk search\r\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("Link 3"), std::string::npos) << "a link that did not change is journalled";
  for (std::size_t at = journal.find('\n'); at != std::string::npos; at = journal.find('\n', at + 1)) {
    ASSERT_EQ(journal[at - 1], '\r') << "a line without CR";
  }
  // The journal ends in the database as the run left it.
  const auto digest = platform::digestOfFile(kDatabase);
  ASSERT_TRUE(digest);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", digest->crc);
  const std::string state = std::string("Corvane left C:\\Family\\tree.paf as ") + std::to_string(digest->size) +
                            " bytes with CRC-32 " + crc + ".\r\n";
  EXPECT_EQ(journal.substr(journal.size() - std::min(journal.size(), state.size())), state);
}

TEST_F(BackupUndoTest, OnlyARunThatChangesLinksReplacesTheBackup) {
  ASSERT_EQ(repairRun().back().text, "Done!");
  const std::string afterFirst = databaseBytes();
  ASSERT_EQ(repairRun().back().text, "Done!");  // everything was repaired by the first run
  // The second run changed nothing: the backup is still the first run's "before" state.
  EXPECT_EQ(fileBytes(kBackup), original_.bytes());

  // The photo moves again; the third run re-points its link, and its backup is the state it
  // found: the first run's result.
  std::filesystem::create_directories(prefix_.host("C:\\Family\\Photos\\new"));
  std::filesystem::rename(prefix_.host("C:\\Family\\Photos\\b.jpg"), prefix_.host("C:\\Family\\Photos\\new\\b.jpg"));
  ASSERT_EQ(repairRun().back().text, "Done!");
  ASSERT_NE(databaseBytes(), afterFirst) << "the third run repaired nothing";
  EXPECT_EQ(fileBytes(kBackup), afterFirst);
  const std::string journal = fileBytes(kJournal);
  EXPECT_NE(journal.find("  was: .\\Photos\\b.jpg\r\n  now: .\\Photos\\new\\b.jpg\r\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Link 1"), std::string::npos) << "the journal still holds an earlier run's change";
}

TEST_F(BackupUndoTest, FilePickedByTheUserIsJournalledSo) {
  ui::TestBackend ui;
  ui.click("cbCreateArchive").click("btnOK");
  ui.press(vcl::IDOK).pick("C:\\Family\\Photos\\b.jpg");  // Guide Me, then the file itself
  ui.press(vcl::IDOK);                                          // Done!
  EXPECT_EQ(run(), -1);
  EXPECT_TRUE(ui.unusedSteps().empty());
  EXPECT_EQ(fileBytes(kBackup), original_.bytes());
  const std::string journal = fileBytes(kJournal);
  EXPECT_NE(journal.find("Link 2, referenced from Rin 1;\r\n"
                         "  was: Photos\\old\\b.jpg\r\n"
                         "  now: .\\Photos\\b.jpg\r\n"
                         "  why: picked by the user\r\n"),
            std::string::npos)
      << journal;
}

TEST_F(BackupUndoTest, RunThatChangesNothingLeavesNoBackup) {
  ui::TestBackend ui;
  ui.click("cbCreateArchive").click("cbSearchAndRescue").click("btnOK").press(vcl::IDOK);  // nothing rescued...
  std::filesystem::remove(prefix_.host("C:\\Family\\Photos\\a.jpg"));  // ...nothing rewritten
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(ui.shown(ui::Shown::Kind::MessageBox).back().text, "Done!");
  EXPECT_FALSE(isThere(prefix_.host(kBackup)));
  EXPECT_FALSE(isThere(prefix_.host(kJournal)));
  EXPECT_EQ(databaseBytes(), original_.bytes());
}

// Ways the backup cannot be made. Each must leave the database byte for byte as it was, tell
// the user (naming the backup and the reason), and go on: the lists as usual, then "Done!".
struct NoBackup {
  const char* name;
  const char* reason;
  void (*arrange)(const corvane::testing::TempPrefix& prefix);
};
const NoBackup kNoBackups[] = {
    {"DiskFullAtOnce", "the disk is full",
     [](const corvane::testing::TempPrefix&) {
       platform::setCopyFaultHook([](std::int64_t, std::size_t) -> std::size_t { return 0; });
     }},
    {"DiskFullHalfWay", "the disk is full",
     [](const corvane::testing::TempPrefix&) {
       platform::setCopyFaultHook([](std::int64_t, std::size_t size) { return size / 2; });
     }},
    {"BackupNameTakenByAFolder", "Is a directory",
     [](const corvane::testing::TempPrefix& prefix) { std::filesystem::create_directories(prefix.host(kBackup)); }},
    {"ReadOnlyFolder", "access is denied",
     [](const corvane::testing::TempPrefix& prefix) {
       std::filesystem::permissions(prefix.host("C:\\Family"), std::filesystem::perms::owner_write,
                                    std::filesystem::perm_options::remove);
     }},
};

TEST_F(BackupUndoTest, WithoutABackupTheDatabaseIsUnchangedAndTheUserIsTold) {
  for (const NoBackup& way : kNoBackups) {
    SCOPED_TRACE(way.name);
    installFamily(original_);
    way.arrange(prefix_);
    std::vector<ui::Shown> boxes;
    {
      const corvane::testing::PermissionsApply asTheUser;  // a read-only folder stops the superuser too
      ASSERT_TRUE(asTheUser.ok());
      boxes = repairRun(1);
    }
    platform::setCopyFaultHook({});
    std::filesystem::permissions(prefix_.host("C:\\Family"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);

    EXPECT_EQ(databaseBytes(), original_.bytes());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Whoops!");
    EXPECT_NE(boxes[0].text.find(std::string("as\n") + kBackup + "\nbecause " + way.reason), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(boxes[1].text, "Done!");
    // The link that could not be rewritten is listed under its old path; nothing was repaired.
    EXPECT_EQ(pathsOf(form_->run().foundList),
              (std::vector<std::string>{"C:\\Family\\Photos\\a.jpg", ".\\Photos\\e.jpg"}));
    EXPECT_EQ(pathsOf(form_->run().missingList), std::vector<std::string>{"Photos\\old\\b.jpg"});
    EXPECT_FALSE(isThere(prefix_.host(std::string(kBackup) + ".partial")));
    EXPECT_FALSE(isThere(prefix_.host(kJournal)));
    std::filesystem::remove_all(prefix_.host(kBackup));
    if (HasFailure()) return;
  }
}

TEST_F(BackupUndoTest, UndoAfterARunRestoresTheOriginalBytes) {
  ASSERT_EQ(repairRun().back().text, "Done!");
  const std::vector<ui::Shown> boxes = undo();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("  was: Photos\\old\\b.jpg\n"), std::string::npos) << "the journal is not shown";
  EXPECT_EQ(boxes[1].text, "C:\\Family\\tree.paf\nis as it was before Corvane's last run.");
  EXPECT_EQ(databaseBytes(), original_.bytes());
  EXPECT_FALSE(isThere(prefix_.host(kJournal)));
  EXPECT_FALSE(isThere(prefix_.host(std::string(kDatabase) + ".partial")));

  // Nothing more to undo: the second undo refuses and changes nothing.
  const std::vector<ui::Shown> again = undo();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].text.find("no record"), std::string::npos) << again[0].text;
  EXPECT_EQ(databaseBytes(), original_.bytes());
}

// Undo refuses, and leaves the database as it is, whenever it cannot be sure that nothing but
// Corvane's run changed the file since.
struct Refusal {
  const char* name;
  const char* message;  // a part of the box's text
  void (*after)(BackupUndoTest& test, const corvane::testing::TempPrefix& prefix);
};
void flipLastByte(BackupUndoTest&, const corvane::testing::TempPrefix& prefix) {
  std::string bytes = corvane::testing::readBytes(prefix.host(kDatabase));
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  prefix.writeFile(kDatabase, bytes);
}
const Refusal kRefusals[] = {
    {"PafChangedAByte", "has changed since Corvane changed it", flipLastByte},
    {"PafAddedAPage", "has changed since Corvane changed it",
     [](BackupUndoTest&, const corvane::testing::TempPrefix& prefix) {
       prefix.writeFile(kDatabase, corvane::testing::readBytes(prefix.host(kDatabase)) + std::string(4096, '\0'));
     }},
    {"JournalLost", "no record",
     [](BackupUndoTest&, const corvane::testing::TempPrefix& prefix) { std::filesystem::remove(prefix.host(kJournal)); }},
    {"JournalCutShort", "no record",
     [](BackupUndoTest&, const corvane::testing::TempPrefix& prefix) {
       const std::string journal = corvane::testing::readBytes(prefix.host(kJournal));
       prefix.writeFile(kJournal, journal.substr(0, journal.size() - 8));
     }},
};

TEST_F(BackupUndoTest, UndoRefusesWhenTheDatabaseChangedSince) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    installFamily(original_);
    ASSERT_EQ(repairRun().back().text, "Done!");
    refusal.after(*this, prefix_);
    const std::string before = databaseBytes();
    const std::vector<ui::Shown> boxes = undo();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(refusal.message), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(kBackup), std::string::npos) << "the box does not say where the backup is";
    EXPECT_EQ(databaseBytes(), before);
    if (HasFailure()) return;
  }
}

TEST_F(BackupUndoTest, UndoCancelledOrFailingLeavesTheDatabase) {
  ASSERT_EQ(repairRun().back().text, "Done!");
  const std::string repaired = databaseBytes();
  undo(false);
  EXPECT_EQ(databaseBytes(), repaired);

  platform::setCopyFaultHook([](std::int64_t, std::size_t size) { return size / 2; });
  const std::vector<ui::Shown> boxes = undo();
  platform::setCopyFaultHook({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].text.find("could not put back C:\\Family\\tree.paf\nbecause the disk is full"), std::string::npos)
      << boxes[1].text;
  EXPECT_EQ(databaseBytes(), repaired);
  EXPECT_FALSE(isThere(prefix_.host(std::string(kDatabase) + ".partial")));
  // The journal is still there: undo can be tried again, and works.
  undo();
  EXPECT_EQ(databaseBytes(), original_.bytes());
}

}  // namespace

namespace {

// A journal cut short would tell undo of a state the run never left: it is whole or absent.
struct JournalFault {
  const char* name;
  std::size_t (*reaching)(std::size_t size);
};
const JournalFault kJournalFaults[] = {
    {"NothingReachesTheDisk", [](std::size_t) -> std::size_t { return 0; }},
    {"HalfReachesTheDisk", [](std::size_t size) { return size / 2; }},
    {"AllButTheLastByteReachTheDisk", [](std::size_t size) { return size - 1; }},
};

TEST_F(BackupUndoTest, JournalOnAFullDiskIsWholeOrAbsent) {
  for (const JournalFault& fault : kJournalFaults) {
    SCOPED_TRACE(fault.name);
    installFamily(original_);
    platform::setTextFaultHook([&fault](std::int64_t, std::size_t size) { return fault.reaching(size); });
    const std::vector<ui::Shown> boxes = repairRun(1);
    platform::setTextFaultHook({});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind("Corvane could not write the list of its changes to\n" + std::string(kJournal), 0), 0u)
        << boxes[0].text;
    EXPECT_EQ(boxes[1].text, "Done!");
    EXPECT_FALSE(isThere(prefix_.host(kJournal))) << "a journal cut short is left";
    EXPECT_FALSE(isThere(prefix_.host(std::string(kJournal) + ".partial")));
    EXPECT_TRUE(fileBytes(kBackup) == original_.bytes());
    // Undo has nothing to go by, says so, and leaves the repaired file.
    const std::string repaired = databaseBytes();
    const std::vector<ui::Shown> refused = undo();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].text.find("no record"), std::string::npos) << refused[0].text;
    EXPECT_TRUE(databaseBytes() == repaired) << "undo changed the file";
    if (HasFailure()) return;
  }
}

// A database reached through a symbolic link (a synced folder): the run changes the file the
// link leads to, so undo puts that file back and keeps the link.
struct LinkedDatabase {
  const char* name;
  const char* realPath;                                // where the file really is
  std::string (*linkText)(const corvane::testing::TempPrefix& prefix);  // what the link says
};
const LinkedDatabase kLinkedDatabases[] = {
    {"RelativeLink", "D:\\Sync\\tree.paf",
     [](const corvane::testing::TempPrefix& prefix) {
       return std::filesystem::relative(prefix.host("D:\\Sync\\tree.paf"), prefix.host("C:\\Family")).string();
     }},
    {"AbsoluteLink", "D:\\Sync\\tree.paf",
     [](const corvane::testing::TempPrefix& prefix) { return prefix.host("D:\\Sync\\tree.paf").string(); }},
    {"LinkInTheSameFolder", "C:\\Family\\tree-synced.paf",
     [](const corvane::testing::TempPrefix&) { return std::string("tree-synced.paf"); }},
};

TEST_F(BackupUndoTest, UndoThroughALinkPutsBackTheFileTheLinkLeadsTo) {
  for (const LinkedDatabase& linked : kLinkedDatabases) {
    SCOPED_TRACE(linked.name);
    std::filesystem::remove(prefix_.host(kDatabase));
    std::filesystem::remove(prefix_.host(kBackup));
    prefix_.writeFile(linked.realPath, original_.bytes());
    std::filesystem::create_symlink(linked.linkText(prefix_), prefix_.host(kDatabase));

    ASSERT_EQ(repairRun().back().text, "Done!");
    ASSERT_TRUE(fileBytes(linked.realPath) != original_.bytes()) << "the run did not write through the link";
    EXPECT_TRUE(fileBytes(kBackup) == original_.bytes());

    const std::vector<ui::Shown> boxes = undo();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "C:\\Family\\tree.paf\nis as it was before Corvane's last run.");
    EXPECT_TRUE(fileBytes(linked.realPath) == original_.bytes()) << "the file the link leads to keeps the run's changes";
    EXPECT_TRUE(std::filesystem::is_symlink(prefix_.host(kDatabase))) << "the link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(prefix_.host(kDatabase)).string(), linked.linkText(prefix_));
    EXPECT_FALSE(isThere(prefix_.host(std::string(kDatabase) + ".partial")));
    EXPECT_FALSE(isThere(prefix_.host(std::string(linked.realPath) + ".partial")));
    std::filesystem::remove(prefix_.host(kDatabase));
    std::filesystem::remove(prefix_.host(linked.realPath));
    if (HasFailure()) return;
  }
}

// Runs an action when a question (OK or Cancel) comes up, before the test backend answers it:
// what another program does while the user reads.
class WhileAsked : public vcl::Backend {
 public:
  WhileAsked(ui::TestBackend& script, std::function<void()> action)
      : script_(script), action_(std::move(action)), previous_(vcl::setBackend(this)) {}
  ~WhileAsked() override { vcl::setBackend(previous_); }
  int messageBox(const std::string& text, const std::string& caption, unsigned buttons) override {
    if (buttons == vcl::MB_OKCANCEL && action_) std::exchange(action_, nullptr)();
    return script_.messageBox(text, caption, buttons);
  }
  std::optional<vcl::FileDialogChoice> runFileDialog(const vcl::TOpenDialog& dialog) override {
    return script_.runFileDialog(dialog);
  }
  void runModal(vcl::TForm& form) override { script_.runModal(form); }
  void runMainLoop(vcl::TApplication& app) override { script_.runMainLoop(app); }
  void processMessages() override { script_.processMessages(); }
  void formShown(vcl::TForm& form) override { script_.formShown(form); }
  void repaint(vcl::TControl& control) override { script_.repaint(control); }
  void timerChanged(vcl::TTimer& timer) override { script_.timerChanged(timer); }

 private:
  ui::TestBackend& script_;
  std::function<void()> action_;
  vcl::Backend* previous_;
};

TEST_F(BackupUndoTest, UndoRefusesWhenTheDatabaseChangesWhileItAsks) {
  ASSERT_EQ(repairRun().back().text, "Done!");
  std::string changed;
  std::vector<ui::Shown> boxes;
  {
    ui::TestBackend ui;
    ui.pick(kDatabase).press(vcl::IDOK).press(vcl::IDOK);
    const WhileAsked paf(ui, [&] {
      flipLastByte(*this, prefix_);
      changed = databaseBytes();
    });
    form_->Undo1Click();
    boxes = ui.shown(ui::Shown::Kind::MessageBox);
    EXPECT_TRUE(ui.unusedSteps().empty());
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].buttons, static_cast<unsigned>(vcl::MB_OKCANCEL));
  EXPECT_NE(boxes[1].text.find("has changed since Corvane changed it"), std::string::npos) << boxes[1].text;
  EXPECT_TRUE(databaseBytes() == changed) << "undo put the backup over the changed file";
  EXPECT_TRUE(isThere(prefix_.host(kJournal)));
}

// The backup and undo's copy reach the disk before they replace anything: a flush that fails
// leaves the file they were to replace as it was, and the user is told.
class FlushTest : public BackupUndoTest {
 public:
  std::vector<ui::Shown> runRepair(int extraBoxes) { return repairRun(extraBoxes); }
  std::vector<ui::Shown> runUndo() { return undo(); }
};

struct FailingFlush {
  const char* name;
  const char* target;
  void (*arrange)(FlushTest& test);  // before the copy
  std::vector<ui::Shown> (*act)(FlushTest& test);
  const char* told;  // a part of the box that says so
};
const FailingFlush kFailingFlushes[] = {
    {"Backup", kBackup, [](FlushTest&) {}, [](FlushTest& test) { return test.runRepair(1); },
     "as\nC:\\Family\\tree (before Corvane).paf\nbecause the disk failed"},
    {"UndosCopy", kDatabase, [](FlushTest& test) { EXPECT_EQ(test.runRepair(0).back().text, "Done!"); },
     [](FlushTest& test) { return test.runUndo(); }, "could not put back C:\\Family\\tree.paf\nbecause the disk failed"},
};

TEST_F(FlushTest, CopiesReachTheDiskBeforeTheyReplaceAFile) {
  for (const FailingFlush& flush : kFailingFlushes) {
    SCOPED_TRACE(flush.name);
    installFamily(original_);
    prefix_.writeFile(kBackup, "an earlier run's backup");
    flush.arrange(*this);
    const std::string before = fileBytes(flush.target);
    int flushes = 0;
    std::string atFlush;
    platform::setCopyFlushFaultHook([&] {
      ++flushes;
      atFlush = fileBytes(flush.target);
      return false;
    });
    const std::vector<ui::Shown> boxes = flush.act(*this);
    platform::setCopyFlushFaultHook({});
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(atFlush == before) << "the copy replaced the file before it was flushed";
    EXPECT_TRUE(fileBytes(flush.target) == before) << "the file was replaced";
    ASSERT_FALSE(boxes.empty());
    bool told = false;
    for (const ui::Shown& box : boxes) told = told || box.text.find(flush.told) != std::string::npos;
    EXPECT_TRUE(told) << boxes.front().text;
    EXPECT_FALSE(isThere(prefix_.host(std::string(flush.target) + ".partial")));
    if (HasFailure()) return;
  }
}

}  // namespace
