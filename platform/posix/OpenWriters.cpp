/*
 * Learns through /proc whether another process writes a file. anotherProcessWrites lists the
 * numeric process folders, skipping its own pid. processWrites stats each descriptor link, and
 * only for one whose device and inode match does descriptorWrites read its fdinfo access mode. The
 * first writing descriptor found ends both loops. Any folder or file that cannot be opened or read
 * counts as not writing.
 */
#include "platform/posix/OpenWriters.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Only all-digit names pass, so "self" and other non-process entries are skipped.
bool isNumber(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return true;
}

// The access mode in /proc/PID/fdinfo/N ("flags:\t0100002", octal) asks for writing.
bool descriptorWrites(int fdinfoFolder, const char* fdName) {
  const int info = openat(fdinfoFolder, fdName, O_RDONLY | O_CLOEXEC);
  if (info < 0) return false;
  // Only the first 511 bytes are looked at, leaving room for the terminator.
  char text[512];
  ssize_t length = 0;
  do {
    length = read(info, text, sizeof text - 1);
  } while (length < 0 && errno == EINTR);
  close(info);
  if (length <= 0) return false;
  text[length] = '\0';
  const std::string_view content(text, static_cast<std::size_t>(length));
  const std::size_t at = content.find("flags:");
  if (at == std::string_view::npos) return false;
  // Adding 6 skips "flags:", and strtoul skips the tab. For 0100002, the access bits are 2, which
  // is O_RDWR on Linux.
  const unsigned long flags = std::strtoul(text + at + 6, nullptr, 8);
  const unsigned long mode = flags & static_cast<unsigned long>(O_ACCMODE);
  return mode == static_cast<unsigned long>(O_WRONLY) || mode == static_cast<unsigned long>(O_RDWR);
}

// One process: a stat through each /proc/PID/fd link (no reading of link texts), fdinfo only
// for a descriptor on the very file.
bool processWrites(int procFolder, const char* pid, std::uint64_t device, std::uint64_t inode) {
  const std::string fdPath = std::string(pid) + "/fd";
  const int fdFolder = openat(procFolder, fdPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdFolder < 0) return false;
  DIR* descriptors = fdopendir(fdFolder);
  if (descriptors == nullptr) {
    close(fdFolder);
    return false;
  }
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(descriptors);
    if (entry == nullptr) break;
    if (!isNumber(entry->d_name)) continue;
    struct stat status {};
    // Flag 0 follows the link, so the opened file itself is stat'ed. Descriptors closed meanwhile
    // fail here and are skipped.
    if (fstatat(fdFolder, entry->d_name, &status, 0) != 0) continue;
    if (static_cast<std::uint64_t>(status.st_dev) != device || static_cast<std::uint64_t>(status.st_ino) != inode) continue;
    const std::string infoPath = std::string(pid) + "/fdinfo";
    const int infoFolder = openat(procFolder, infoPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The fdinfo folder is opened only for a descriptor on the very file.
    if (infoFolder < 0) continue;
    writes = descriptorWrites(infoFolder, entry->d_name);
    close(infoFolder);
  }
  closedir(descriptors);
  return writes;
}

}  // namespace

bool anotherProcessWrites(std::uint64_t device, std::uint64_t inode) {
  const int procFolder = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (procFolder < 0) return false;
  DIR* processes = fdopendir(procFolder);
  if (processes == nullptr) {
    close(procFolder);
    return false;
  }
  const std::string self = std::to_string(getpid());
  bool writes = false;
  while (!writes) {
    const dirent* entry = readdir(processes);
    if (entry == nullptr) break;
    // The own pid is skipped so this program's descriptors never count.
    if (!isNumber(entry->d_name) || self == entry->d_name) continue;
    writes = processWrites(procFolder, entry->d_name, device, inode);
  }
  closedir(processes);
  return writes;
}

}  // namespace platform
