// Windows' side of the test support: a drive of a test prefix, where the drive letters are the
// system's, is the letter pointed at the folder in the test's own process only.
#include "platform/WinPath.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace corvane::testing {

void TempPrefix::mapDrive(char letter, const fs::path& hostFolder) {
  platform::mapDrive(letter, fs::absolute(hostFolder).string());
}

std::optional<std::uint64_t> bytesOnDisk(const fs::path& file) {
  (void)file;
  return std::nullopt;
}

}  // namespace corvane::testing
