// Linux's side of the test support: a drive of a test prefix is a link in the prefix's
// dosdevices, as Wine makes it, so that every program run with the prefix sees the drive too.
#include <sys/stat.h>

#include <cctype>
#include <system_error>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace corvane::testing {

void TempPrefix::mapDrive(char letter, const fs::path& hostFolder) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  fs::path link = root_.path() / "dosdevices" / (std::string(1, lower) + ":");
  std::error_code ignored;
  fs::remove(link, ignored);
  fs::create_directory_symlink(hostFolder, link);
  reload();
}

std::optional<std::uint64_t> bytesOnDisk(const fs::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

}  // namespace corvane::testing
