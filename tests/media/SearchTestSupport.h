#pragma once
// The missing-file search over drives mapped to throw-away folders: the fixture, which sees the
// folders the search reads through its progress line (shown for every entry under a test
// clock) and how it ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/Search.h"
#include "tests/media/FamilyFixture.h"

namespace search_test {

using Paths = std::vector<std::string>;

// The test clock: every reading advances it by g_step milliseconds.
inline std::int64_t g_time = 0;
inline std::int64_t g_step = 0;
inline std::int64_t testClock() { return g_time += g_step; }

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
    searchAgain();
  }
  // The search over missing_ and found_ as they stand, on the database opened before.
  void searchAgain() {
    result_ = searchForMissingFiles(*paf_, missing_.get(), found_.get(), settings_, progress(), watch_, unreadable());
  }
  // The progress line: records every text it is given to show.
  SearchProgress progress() {
    return [this](const std::string& text) { shown_.push_back(text); };
  }

  // Records every folder the search could not list, in the order met.
  UnreadableFolder unreadable() {
    return [this](const std::string& folder) { unreadable_.push_back(folder); };
  }

  // Every path the progress line showed, its 24 blanks taken off.
  Paths examined() const {
    Paths paths;
    for (const std::string& text : shown_) {
      EXPECT_EQ(text.substr(text.size() - kBlanks.size()), kBlanks);
      paths.push_back(text.substr(0, text.size() - kBlanks.size()));
    }
    return paths;
  }
  // The search read every folder it meant to and nothing is missing: the caller shows nothing.
  bool endedAllFound() const { return unreadable_.empty() && !missing_->hasEntries(); }
  // The search read every folder it meant to and files are still missing: the caller warns.
  bool endedFilesMissing() const { return unreadable_.empty() && missing_->hasEntries(); }
  Paths stillMissing() const { return missing_->hasEntries() ? pathsOf(*missing_) : Paths{}; }

  std::vector<std::string> shown_;
  Paths unreadable_;
  SearchResult result_;
  SearchWatch watch_;  // the search's watch; none unless a test sets one
  std::unique_ptr<FileList> missing_;
  std::unique_ptr<FileList> found_;
  SearchClock previousClock_ = nullptr;
};

}  // namespace search_test
