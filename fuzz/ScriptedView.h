#pragma once
// The fuzz target's view of a run: nobody before it, every question answered as a patient user
// would. The options: list, rescue with Guide Me, no listing file, no archive. Each Guide Me
// question is answered with a file of the name it asks for in C:\Family\Found\ (a few times a
// run), then with Cancel; every message with OK, every question with its default button (No).
#include <optional>
#include <string>

#include "app/run/RunView.h"
#include "fuzz/DatabaseChecks.h"

namespace fuzzing {

class ScriptedView : public RunView {
 public:
  // Answers to file questions per run.
  static constexpr int kPicks = 6;

  void startRun() { picks_ = 0; }

  std::optional<RunSettings> askSettings(const std::string&) override {
    RunSettings settings;
    settings.searchAndRescue = true;
    settings.bruteForce = false;
    settings.toFile = false;
    settings.createArchive = false;
    return settings;
  }
  int showMessage(const std::string&, const std::string&, int buttons) override {
    return (buttons & vcl::MB_YESNO) != 0 ? vcl::IDNO : vcl::IDOK;
  }
  std::optional<std::string> pickFile(const FileQuestion& question) override {
    // "Where is NAME?"
    constexpr char kStart[] = "Where is ";
    if (++picks_ > kPicks || question.title.rfind(kStart, 0) != 0) return std::nullopt;
    const std::string name = question.title.substr(sizeof kStart - 1, question.title.size() - sizeof kStart);
    // A name of dots and blanks alone names no file that Windows could open.
    if (name.find_first_not_of(". ") == std::string::npos) return std::nullopt;
    return kFoundFolder + name;
  }
  void showListing(const std::string& text) override { listing_ = text; }
  std::string shownListing() const override { return listing_; }
  void showStatus(const std::string&) override {}
  void searchStarted() override {}
  void showSearchPath(const std::string&) override {}
  bool showSearchCounts(const std::string&) override { return false; }
  void searchEnded() override {}
  void clearSearchLines() override {}
  void waitForArchive(const std::string&) override {}
  void endArchiveWait() override {}

 private:
  std::string listing_;
  int picks_ = 0;
};

}  // namespace fuzzing
