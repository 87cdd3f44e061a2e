#include "tests/e2e/E2eSupport.h"

namespace fs = std::filesystem;

corvane::testing::ToolRun ConsoleRun::run(const std::string& database, const std::string& answers, const fs::path& binFolder) {
  const fs::path input = root_.writeFile("answers.txt", answers);
  corvane::testing::ToolSetup setup;
  setup.folder = root_.path();
  setup.winePrefix = prefix_.prefix();
  setup.input = input;
  std::vector<std::string> arguments = {"--console"};
  if (!database.empty()) arguments.push_back(database);
  return corvane::testing::runTool((binFolder / "corvane").string(), arguments, setup);
}

::testing::AssertionResult shows(const std::string& transcript, const std::string& text) {
  if (transcript.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the transcript lacks\n" << text << "\n--- transcript ---\n" << transcript;
}
