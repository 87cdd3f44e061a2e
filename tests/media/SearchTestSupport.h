#pragma once
// The missing-file search over drives mapped to throw-away folders: the fixture, which sees the
// folders the search reads through the progress label (repainted for every entry under a test
// clock) and its message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/Search.h"
#include "platform/Exit.h"
#include "platform/ui/test/TestBackend.h"
#include "platform/vcl/Dialogs.h"
#include "tests/media/FamilyFixture.h"

namespace search_test {


using Paths = std::vector<std::string>;

// The test clock: every reading advances it by g_step milliseconds.
inline std::int64_t g_time = 0;
inline std::int64_t g_step = 0;
inline std::int64_t testClock() { return g_time += g_step; }

struct ProcessEnded {
  int status;
};
[[noreturn]] inline void throwOnEnd(int status) { throw ProcessEnded{status}; }

inline const std::string kBlanks(24, ' ');

class SearchTest : public FamilyFixture {
 protected:
  SearchTest() {
    previousClock_ = setSearchClock(testClock);
    g_step = kProgressRepaintMs;  // every entry repaints: the repaints show the reading order
  }
  ~SearchTest() override { setSearchClock(previousClock_); }

  // A link record and missing entry for a file of this name that was in C:\Fam\Lost\.
  int addMissing(const std::string& name) {
    const std::string stored = "Lost\\" + name;
    const int link = addLink(stored);
    FamilyFixture::addMissing(missing_, stored, link);
    return link;
  }
  void addFound(const std::string& path) {
    if (found_ == nullptr) {
      found_ = std::make_unique<FileList>(path.c_str());
    } else {
      found_->append(new FileList(path.c_str()));
    }
  }
  void file(const std::string& windowsPath) { prefix_.writeFile(windowsPath, "x"); }

  void search() {
    open();
    if (missing_ == nullptr) missing_ = std::make_unique<FileList>(FileList::kEmptyMarker);
    searchForMissingFiles(missing_.get(), found_.get());
  }

  // Every path the progress label showed when repainted, its 24 blanks taken off.
  Paths examined() const {
    Paths paths;
    for (const ui::Shown& shown : ui_.shown(ui::Shown::Kind::Repaint)) {
      if (shown.name != "Label3") continue;
      EXPECT_EQ(shown.text.substr(shown.text.size() - kBlanks.size()), kBlanks);
      paths.push_back(shown.text.substr(0, shown.text.size() - kBlanks.size()));
    }
    return paths;
  }
  std::vector<ui::Shown> boxes() const { return ui_.shown(ui::Shown::Kind::MessageBox); }
  Paths stillMissing() const { return missing_->hasEntries() ? pathsOf(*missing_) : Paths{}; }

  ui::TestBackend ui_;
  std::unique_ptr<FileList> missing_;
  std::unique_ptr<FileList> found_;
  SearchClock previousClock_ = nullptr;
};

}  // namespace search_test
