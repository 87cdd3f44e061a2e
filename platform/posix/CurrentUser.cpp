// HKEY_CURRENT_USER on Linux: the Wine prefix's user.reg, read as text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/HostPath.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"

namespace platform {
namespace {

constexpr char kUserHiveFile[] = "user.reg";
// A user's hive is some hundred kilobytes; PAF's recent files sit in it as a few lines.
constexpr off_t kLargestHive = 8 << 20;

// The hive's text: a regular file of at most kLargestHive bytes, read without waiting on a FIFO
// or a device. Anything else (a FIFO, a link to /dev/zero, a file grown beyond any real hive)
// is no hive: no key, no recent files.
std::optional<std::string> readHive(const std::string& hostPath) {
  int fd = -1;
  do {
    fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestHive) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(kLargestHive)) {
      close(fd);
      return std::nullopt;  // a failed read, or a file that grew while read
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

}  // namespace

std::optional<RegistryKey> RegistryKey::openCurrentUser(std::string_view keyPath) {
  const std::string prefix = winePrefixFolder();
  if (prefix.empty()) return std::nullopt;
  const std::optional<std::string> text = readHive(appendHostName(prefix, kUserHiveFile));
  if (!text) return std::nullopt;
  return find(*text, keyPath);
}

}  // namespace platform
