#pragma once
// A packing run under the test backend: the main window and the options dialog as start-up
// makes them, a family folder in a throw-away prefix, and the process end turned into an
// exception that the test can catch.
#include <memory>
#include <string>

#include "app/options/Optionscrn.h"
#include "platform/Exit.h"
#include "platform/ui/test/TestBackend.h"
#include "tests/app/FamilyTestSupport.h"

// Thrown instead of ending the process.
struct ProcessEnded {
  int status;
};

class RunTest : public FamilyTest {
 protected:
  RunTest();
  ~RunTest() override;

  // Writes the database as C:\Family\tree.paf without opening it.
  void installFamily(const PafImage& image) { install(image); }

  // Picks C:\Family\tree.paf as File > Open would, and runs. Returns the exit status when the
  // run ended where the program used to end (the window stays now, and the status is kept for
  // the program's end), -1 when it ended otherwise. Fails the test when the run ended the
  // process.
  int run(const std::string& path = "C:\\Family\\tree.paf");

  // The last message box shown.
  ui::Shown lastMessage() const;

  ui::TestBackend ui_;
  TOptionForm* options_;

 private:
  platform::EndProcessHook previousHook_;
};
