// Ctrl-C during the disk search on the console front end: the search ends as if it had found
// nothing more, the repair it made before is kept, and the run goes on to its report and ends
// normally. strace sends the SIGINT as the search opens one of its folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "database/PAFDatabase.h"
#include "tests/hostile/Program.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafImage.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fx = corvane::testing::paf;
using corvane::testing::PafBuilder;

constexpr char kStrace[] = "/usr/bin/strace";
constexpr char kDatabase[] = "C:\\Family\\tree.paf";
// Options: 7 the disk search without guidance, 11 no archive, OK. Every box after that takes
// OK at end of input, and the main window closes.
constexpr char kAnswers[] = "7\n11\nOK\n";
// The search reads C:\Family\Photos\, then C:\ and its folders, then the boxes, and last
// Zeta\Deep\Deeper. It is interrupted at the middle box (in whatever order the boxes are
// read); opening that box then takes a while, so that the search looks whether to stop (at its
// next repaint, at most every 40 ms) at the very next entry.
constexpr int kBoxes = 1000;
constexpr char kInterruptedBox[] = "C:\\Archive\\Box10500";

class InterruptedSearchTest : public ::testing::Test {
 protected:
  InterruptedSearchTest() {
    prefix_.addDrive('C');
    PafBuilder b;
    b.addIndividual();
    for (const char* path : {"Photos\\me.jpg", "Old\\near.jpg", "Old\\far.jpg"}) {
      b.addMediaLink(fx::kOwnerIndividual, 1, path);
    }
    b.build().writeTo(prefix_.host(kDatabase));
    prefix_.writeFile("C:\\Family\\Photos\\me.jpg", "jpeg");
    prefix_.writeFile("C:\\Family\\Photos\\near.jpg", "jpeg");  // in the first folder read
    for (int i = 0; i < kBoxes; ++i) {
      prefix_.writeFile("C:\\Archive\\Box" + std::to_string(10000 + i) + "\\note.txt", "x");
    }
    prefix_.writeFile("C:\\Zeta\\Deep\\Deeper\\far.jpg", "jpeg");  // read only after every box
  }

  // Corvane on the console front end; interrupted, strace sends it SIGINT as it opens the box,
  // and holds that call 200 ms.
  hostile::Program& runCorvane(bool interrupted) {
    std::vector<std::string> argv = {CORVANE_PROGRAM, "--console", kDatabase};
    if (interrupted) {
      // A sanitizer build's leak check cannot run in a traced program and would fail its exit;
      // the same run untraced keeps it.
      const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
      const std::string untracedLeakCheck =
          "ASAN_OPTIONS=" + std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
      argv.insert(argv.begin(), {kStrace, "-qq", "-o", "/dev/null", "-E", untracedLeakCheck, "-P",
                                 prefix_.host(kInterruptedBox).string(), "-e", "trace=openat", "-e",
                                 "inject=openat:signal=INT:delay_exit=200000:when=1"});
    }
    programs_.push_back(std::make_unique<hostile::Program>(argv, prefix_.prefix().string()));
    return hostile::runToEnd(*programs_.back(), kAnswers);
  }

  // The path of every link record, in order.
  std::vector<std::string> linkPaths() {
    std::vector<std::string> paths;
    CPAFDatabase db;
    if (db.Open(u"C:\\Family\\tree.paf", true) != 1) return paths;
    for (int n = 1; n <= 3; ++n) {
      MediaLinkRecord link;
      TextRecord text;
      const char* path = db.ReadMediaLink(&link, n) ? db.GetText(link.pathText, &text) : nullptr;
      paths.push_back(path != nullptr ? path : "?");
    }
    return paths;
  }

  static bool shows(const hostile::Program& program, const std::string& text) {
    return program.output().find(text) != std::string::npos;
  }

  corvane::testing::TempPrefix prefix_;
  std::vector<std::unique_ptr<hostile::Program>> programs_;
};

TEST_F(InterruptedSearchTest, CtrlCEndsTheSearchKeepsItsRepairAndTheRunReports) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace to interrupt Corvane during its search";

  // Left alone, the search finds both.
  hostile::Program& whole = runCorvane(false);
  ASSERT_TRUE(whole.exited()) << whole.output();
  ASSERT_FALSE(shows(whole, "Some files could not be found.")) << whole.output();
  // The same family again.
  PafBuilder b;
  b.addIndividual();
  for (const char* path : {"Photos\\me.jpg", "Old\\near.jpg", "Old\\far.jpg"}) b.addMediaLink(fx::kOwnerIndividual, 1, path);
  b.build().writeTo(prefix_.host(kDatabase));

  hostile::Program& stopped = runCorvane(true);
  ASSERT_TRUE(stopped.exited()) << "ended by the interrupt\n" << stopped.output();
  EXPECT_EQ(stopped.exitStatus(), 0) << stopped.output();
  EXPECT_TRUE(shows(stopped, "message box: Warning\n| Some files could not be found.\n")) << stopped.output();
  EXPECT_TRUE(shows(stopped, "message box: -\n| Done!\n")) << stopped.output();
  // The repair made before the interrupt is in the database; the file it did not get to is not.
  EXPECT_EQ(linkPaths(), (std::vector<std::string>{"Photos\\me.jpg", ".\\Photos\\near.jpg", "Old\\far.jpg"}));
}

}  // namespace
