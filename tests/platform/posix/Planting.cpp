/*
 * Plants test links and FIFOs with POSIX calls: a symbolic link whose failure throws from
 * std::filesystem rather than returning false, and a FIFO only its owner may read and write
 * (0600).
 */
#include "tests/platform/Planting.h"

#include <sys/stat.h>

namespace platform::testing {

bool plantFileLink(const std::filesystem::path& at, const std::filesystem::path& target) {
  std::filesystem::create_symlink(target, at);
  return true;
}

bool plantFifo(const std::filesystem::path& at) { return mkfifo(at.c_str(), 0600) == 0; }

}  // namespace platform::testing
