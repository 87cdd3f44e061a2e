#include "platform/WinPath.h"

// The Windows path namespace, the part both systems share: taking a Windows path apart as
// Windows does, the drive map and its state, and the way between the two forms. Finding a path's
// names on the disk and the map a prefix gives are each system's own (HostPath.h, DriveMap in
// platform/posix/ and platform/win32/).
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/HostPath.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::optional<int> driveIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return std::nullopt;
}

// Characters no Windows file name may hold. All are ASCII, so the test is the same on 1252
// bytes and on UTF-8 bytes.
bool hasForbiddenCharacter(std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) return true;
    switch (c) {
      case '\\': case '/': case '<': case '>': case ':': case '"': case '|': case '?': case '*':
        return true;
      default:
        break;
    }
  }
  return false;
}

std::mutex g_drivesMutex;
std::optional<DriveMap> g_drives;
std::optional<std::string> g_prefixOverride;  // set by useWinePrefix; "" = no prefix

// Splits a Windows path's rest (after any drive) into components, taking "." and ".." away by
// name as Windows does before it looks at the disk.
void appendComponents(std::string_view rest, std::vector<std::string>& components) {
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.emplace_back(part);
  }
}

// Windows drops the dots and blanks that end a path ("Pics\a.jpg." and "Pics\a.jpg  " open
// "Pics\a.jpg") and one dot that ends a folder's name before a separator ("Pics.\a.jpg" is
// "Pics\a.jpg"), after "." and ".." are taken away. A last name of nothing but dots and blanks
// goes, leaving its folder. False when a name becomes "." or ".." this way ("...\x"): that is
// no name Windows looks up, and taken as one it would climb a folder on the host.
bool trimAsWindows(std::vector<std::string>& components, bool endsInSeparator) {
  bool named = true;
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::string& name = components[i];
    const bool pathEnd = i + 1 == components.size() && !endsInSeparator;
    if (pathEnd) {
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    } else if (name.size() > 1 && name.back() == '.') {
      name.pop_back();
    }
    if (name == "." || name == "..") named = false;
  }
  if (!components.empty() && components.back().empty()) components.pop_back();
  return named;
}

}  // namespace

std::optional<std::string> DriveMap::hostFolder(char letter) const {
  const std::optional<int> index = driveIndex(letter);
  if (!index) return std::nullopt;
  const std::string& folder = folders_[static_cast<std::size_t>(*index)];
  if (folder.empty()) return std::nullopt;
  return folder;
}

void DriveMap::set(char letter, std::string hostFolder) {
  const std::optional<int> index = driveIndex(letter);
  if (!index) return;
  const auto at = static_cast<std::size_t>(*index);
  if (hostFolder.empty()) {
    folders_[at].clear();
    resolved_[at].clear();
    return;
  }
  folders_[at] = tidyHostPath(hostFolder);
  resolved_[at] = realHostPath(folders_[at]);
  if (resolved_[at] == folders_[at]) resolved_[at].clear();
}

std::optional<DriveMap::Match> DriveMap::driveOf(std::string_view hostPath) const {
  std::optional<Match> best;
  for (int i = 0; i < kDriveCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    for (const std::string* folder : {&folders_[at], &resolved_[at]}) {
      if (!hostPathLeads(*folder, hostPath)) continue;
      if (!best || folder->size() > best->length) best = Match{static_cast<char>('A' + i), folder->size()};
    }
  }
  return best;
}

std::string winePrefixFolder() {
  {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    if (g_prefixOverride) return *g_prefixOverride;
  }
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') return prefix;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return appendHostName(home, ".wine");
  return {};
}

const DriveMap& drives() {
  {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    if (g_drives) return *g_drives;
  }
  // winePrefixFolder takes the lock itself, so it is asked before the lock is taken again.
  const std::string prefix = winePrefixFolder();
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  if (!g_drives) g_drives = prefix.empty() ? DriveMap() : DriveMap::fromPrefix(prefix);
  return *g_drives;
}

void useWinePrefix(const std::string& hostPrefixFolder) {
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  g_drives = hostPrefixFolder.empty() ? DriveMap() : DriveMap::fromPrefix(hostPrefixFolder);
  g_prefixOverride = hostPrefixFolder;
}

void useDefaultWinePrefix() {
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  g_drives.reset();
  g_prefixOverride.reset();
}

void mapDrive(char letter, const std::string& hostFolder) {
  const std::string prefix = winePrefixFolder();
  std::lock_guard<std::mutex> lock(g_drivesMutex);
  if (!g_drives) g_drives = prefix.empty() ? DriveMap() : DriveMap::fromPrefix(prefix);
  g_drives->set(letter, hostFolder);
}

namespace {

struct DriveAndRest {
  char letter;
  std::string_view rest;  // the path after its drive
};

// Where a Windows path starts: its drive letter, and the current folder's components put in
// front when the path is relative to it ("x" is below the current folder, "\x" on its drive).
// nullopt for a UNC or device path ("\\server\share", "\\?\...", "\\.\..."), which names no
// drive of ours, and for a relative path when the current folder has no Windows name.
std::optional<DriveAndRest> startOf(std::string_view windowsPath, std::vector<std::string>& components) {
  if (windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1])) return std::nullopt;
  if (windowsPath.size() >= 2 && isAsciiLetter(windowsPath[0]) && windowsPath[1] == ':') {
    return DriveAndRest{windowsPath[0], windowsPath.substr(2)};
  }
  const std::string current = currentHostFolder();
  const std::optional<std::string> currentWindows = current.empty() ? std::nullopt : toWindowsPath(current);
  if (!currentWindows) return std::nullopt;
  if (windowsPath.empty() || !isSeparator(windowsPath.front())) {
    appendComponents(std::string_view(*currentWindows).substr(2), components);
  }
  return DriveAndRest{(*currentWindows)[0], windowsPath};
}

}  // namespace

std::vector<std::string> windowsPathComponents(std::string_view pathWithoutDrive) {
  std::vector<std::string> components;
  appendComponents(pathWithoutDrive, components);
  trimAsWindows(components, !pathWithoutDrive.empty() && isSeparator(pathWithoutDrive.back()));
  return components;
}

namespace {

// resolveWindowsPath; asSpelled: every name taken as spelled, nothing on disk looked at.
std::optional<ResolvedPath> resolve(std::string_view windowsPath, bool lastMayBeAbsent, bool asSpelled) {
  if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> components;
  const std::optional<DriveAndRest> start = startOf(windowsPath, components);
  if (!start) return std::nullopt;
  const char letter = start->letter;
  const std::string_view rest = start->rest;
  appendComponents(rest, components);
  // A last name that was all dots and blanks leaves its folder, named as with a separator.
  const std::size_t named = components.size();
  if (!trimAsWindows(components, !rest.empty() && isSeparator(rest.back()))) return std::nullopt;
  const bool trailingSeparator = (!rest.empty() && isSeparator(rest.back())) || components.size() < named;

  const std::optional<std::string> folder = drives().hostFolder(letter);
  if (!folder) return std::nullopt;
  if (components.empty()) return ResolvedPath{*folder, true};

  std::vector<std::string> hostNames;
  hostNames.reserve(components.size());
  for (const std::string& component : components) {
    if (hasForbiddenCharacter(component)) return std::nullopt;
    std::optional<std::string> hostName = ansiToUtf8(component);
    if (!hostName) return std::nullopt;
    hostNames.push_back(std::move(*hostName));
  }
  std::optional<std::string> host;
  if (asSpelled) {
    host = *folder;
    for (const std::string& name : hostNames) *host = appendHostName(*host, name);
  } else {
    host = locateOnHost(*folder, hostNames, components, lastMayBeAbsent);
  }
  if (!host) return std::nullopt;
  if (trailingSeparator) *host = appendHostName(*host, "");
  return ResolvedPath{std::move(*host), false};
}

}  // namespace

std::optional<ResolvedPath> resolveWindowsPath(std::string_view windowsPath, bool lastMayBeAbsent) {
  return resolve(windowsPath, lastMayBeAbsent, false);
}

std::optional<ResolvedPath> hostPathAsSpelled(std::string_view windowsPath) {
  return resolve(windowsPath, false, true);
}

std::optional<std::string> toHostPath(std::string_view windowsPath, bool lastMayBeAbsent) {
  std::optional<ResolvedPath> resolved = resolveWindowsPath(windowsPath, lastMayBeAbsent);
  if (!resolved) return std::nullopt;
  return std::move(resolved->host);
}

std::optional<std::string> realPlaceOf(std::string_view windowsPath) {
  const std::optional<std::string> host = toHostPath(windowsPath);
  if (!host) return std::nullopt;
  std::string real = realHostPath(*host);
  if (real.empty()) return std::nullopt;
  return real;
}

bool realPlaceLiesBelow(std::string_view folderPlace, std::string_view place) {
  return place.size() > folderPlace.size() && hostPathLeads(folderPlace, place);
}

std::optional<std::string> toWindowsPath(std::string_view hostPath) {
  if (hostPath.empty()) return std::nullopt;
  const std::string tidy = tidyHostPath(hostPath);
  if (tidy.empty()) return std::nullopt;
  const std::optional<DriveMap::Match> drive = drives().driveOf(tidy);
  if (!drive) return std::nullopt;

  std::string windows{drive->letter, ':', '\\'};
  std::string_view rest = std::string_view(tidy).substr(drive->length);
  bool first = true;
  while (!rest.empty()) {
    std::size_t slash = 0;
    while (slash < rest.size() && !isHostSeparator(rest[slash])) ++slash;
    const std::string_view part = rest.substr(0, slash);
    rest = slash == rest.size() ? std::string_view() : rest.substr(slash + 1);
    if (part.empty()) continue;
    const std::optional<std::string> name = windowsName(part);
    if (!name) return std::nullopt;
    if (!first) windows += '\\';
    windows += *name;
    first = false;
  }
  return windows;
}

std::optional<std::string> windowsName(std::string_view hostName) {
  if (hostName.empty() || hasForbiddenCharacter(hostName)) return std::nullopt;
  return utf8ToAnsi(hostName);
}

std::string_view withoutExtension(std::string_view windowsPath) {
  const std::size_t nameStart = windowsPath.find_last_of(":\\/");
  const std::size_t dot = windowsPath.rfind('.');
  const bool dotInName = dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart);
  return dotInName ? windowsPath.substr(0, dot) : windowsPath;
}

std::optional<std::string> fullWindowsPath(std::string_view windowsPath) {
  std::vector<std::string> components;
  const std::optional<DriveAndRest> start = startOf(windowsPath, components);
  if (!start) return std::nullopt;
  appendComponents(start->rest, components);
  // Trailing dots and blanks go as they go when the path is opened, so that the full form
  // names the file that opens ("C:\Family.\x.jpg" is C:\Family\x.jpg).
  if (!trimAsWindows(components, !start->rest.empty() && isSeparator(start->rest.back()))) return std::nullopt;
  std::string full{start->letter, ':', '\\'};
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) full += '\\';
    full += components[i];
  }
  return full;
}

std::string joinWindowsPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  while (!folder.empty() && isSeparator(folder.back())) folder.remove_suffix(1);
  while (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
  std::string joined(folder);
  joined += '\\';
  joined += name;
  return joined;
}

}  // namespace platform
