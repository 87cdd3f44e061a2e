/*
 * Writes the recent-file list into user.reg in the test prefix, replacing the file's contents,
 * with each non-empty path as a numbered value.
 */
#include "tests/app/RecentFiles.h"

#include <fstream>

namespace corvane::testing {

RecentFiles::RecentFiles(const TempPrefix& prefix) : prefix_(prefix) {}

RecentFiles::~RecentFiles() = default;

void RecentFiles::write(const std::vector<std::string>& files) {
  std::ofstream reg(prefix_.prefix() / "user.reg", std::ios::binary);
  reg << "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n\n"
      << "[Software\\\\LDS Church\\\\FamilySearch\\\\Personal Ancestral File 5\\\\Recent File List] 1700000000\n"
      << "#time=1d9f0000000000\n";
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (files[k].empty()) continue;
    std::string escaped;
    // Backslashes are doubled for the registry file, so C:\Family\a.paf is written as
    // C:\\Family\\a.paf.
    for (char c : files[k]) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Numbering follows the vector index, so an empty entry leaves a gap: {"a", "", "b"} gives
    // File1 and File3.
    reg << "\"File" << k + 1 << "\"=\"" << escaped << "\"\n";
  }
}

}  // namespace corvane::testing
