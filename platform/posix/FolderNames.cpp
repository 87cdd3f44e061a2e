#include "platform/posix/FolderNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/FolderNames.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"

namespace platform {
namespace {

// The coarsest step in which a file system Corvane meets stamps a change (FAT's two seconds).
constexpr std::int64_t kStampStepNs = 2'000'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kNsPerSecond + static_cast<std::int64_t>(t.tv_nsec);
}

// What changes when a name in the folder is made, renamed or removed, or the folder is replaced.
struct Stamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified = 0;  // ns
  std::int64_t changed = 0;   // ns; set by the system alone (no program can set it back)
  bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::string& folder) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return Stamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
               nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The host names of one folder by their 1252 form in lower case; twin: a second name equal to
// the first ignoring case (the folded name is then ambiguous).
struct Entry {
  std::string name;
  std::string twin;
};

struct Reading {
  Stamp stamp;
  bool settled = false;    // the folder had not changed for a stamp step when it was read
  bool rechecked = false;  // an unsettled reading already read again at a name it lacked
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> names;
  std::list<std::string>::iterator age;  // its place in g_ages
};

std::mutex g_mutex;
std::unordered_map<std::string, Reading, TextHash, std::equal_to<>> g_readings;
std::list<std::string> g_ages;  // the folders kept, read most recently first
std::size_t g_nameCount = 0;
std::uint64_t g_readingCount = 0;

void forget(std::unordered_map<std::string, Reading, TextHash, std::equal_to<>>::iterator at) {
  g_nameCount -= at->second.names.size();
  g_ages.erase(at->second.age);
  g_readings.erase(at);
}

void forget(std::string_view folder) {
  if (const auto at = g_readings.find(folder); at != g_readings.end()) forget(at);
}

// Reads the folder's names and keeps them in place of any earlier reading; null when the folder
// cannot be read (its earlier reading is forgotten then too).
Reading* read(const std::string& folder) {
  forget(std::string_view(folder));
  // The stamp is taken before the names: a change made while they are read shows as a stamp
  // that differs at the next look-up.
  const std::optional<Stamp> stamp = stampOf(folder);
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* dir = stamp ? opendir(folder.c_str()) : nullptr;
  if (dir == nullptr) return nullptr;
  ++g_readingCount;
  Reading reading;
  reading.stamp = *stamp;
  reading.settled = stamp->changed + kStampStepNs <= nanoseconds(now) && stamp->modified + kStampStepNs <= nanoseconds(now);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::optional<std::string> ansi = windowsName(name);
    if (!ansi) continue;
    auto [at, added] = reading.names.try_emplace(ansiToLower(*ansi), Entry{std::string(name), {}});
    if (!added && at->second.twin.empty()) at->second.twin = name;
  }
  closedir(dir);

  g_nameCount += reading.names.size();
  g_ages.push_front(folder);
  reading.age = g_ages.begin();
  const auto kept = g_readings.emplace(folder, std::move(reading)).first;
  while (g_nameCount > kMaxFolderNames && g_ages.size() > 1) forget(std::string_view(g_ages.back()));
  return &kept->second;
}

bool present(const std::string& folder, const std::string& name) {
  struct stat status {};
  return lstat(appendHostName(folder, name).c_str(), &status) == 0;
}

}  // namespace

CaseMatch findIgnoringCase(const std::string& hostFolder, std::string_view ansiName) {
  const std::string folded = ansiToLower(ansiName);
  std::lock_guard<std::mutex> lock(g_mutex);
  Reading* reading = nullptr;
  bool fresh = false;  // read for this look-up
  if (const auto kept = g_readings.find(hostFolder); kept != g_readings.end()) {
    if (stampOf(hostFolder) == kept->second.stamp) {
      reading = &kept->second;
    } else {
      forget(kept);
    }
  }
  if (reading == nullptr) {
    reading = read(hostFolder);
    fresh = true;
  } else if (!reading->settled && !reading->rechecked) {
    // A change in the same stamp step as the one before it would not show: read once more.
    reading = read(hostFolder);
    if (reading != nullptr) reading->rechecked = true;
    fresh = true;
  }
  for (;;) {
    if (reading == nullptr) return {};
    const auto found = reading->names.find(folded);
    if (found == reading->names.end()) return {};
    const Entry& entry = found->second;
    // A name kept is looked at on the disk once more: one gone since reads the folder again.
    if (fresh || (present(hostFolder, entry.name) && (entry.twin.empty() || present(hostFolder, entry.twin)))) {
      CaseMatch match;
      match.ambiguous = !entry.twin.empty();
      if (!match.ambiguous) match.name = entry.name;
      return match;
    }
    reading = read(hostFolder);
    fresh = true;
  }
}

void forgetFolderOf(std::string_view hostPath) {
  const int error = errno;  // callers report the errno of the write before this
  const std::string folder = hostFolderOf(hostPath);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    forget(std::string_view(folder));
  }
  errno = error;
}

void forgetFolderNames() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_readings.clear();
  g_ages.clear();
  g_nameCount = 0;
}

std::uint64_t folderNameReadings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_readingCount;
}

}  // namespace platform
