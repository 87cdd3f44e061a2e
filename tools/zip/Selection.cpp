#include "tools/zip/Selection.h"

#include <optional>
#include <set>

#include "platform/Cp1252.h"
#include "platform/HostFile.h"
#include "platform/HostPath.h"
#include "platform/WinPath.h"

namespace tools::zip {
namespace {

bool hasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::vector<std::string> listLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

std::string entryName(std::string_view windowsName) {
  if (hasDrive(windowsName)) windowsName.remove_prefix(2);
  const std::vector<std::string> parts = platform::windowsPathComponents(windowsName);
  std::string ansi;
  for (const std::string& part : parts) {
    if (!ansi.empty()) ansi += '/';
    ansi += part;
  }
  return platform::ansiToUtf8(ansi).value_or("");
}

namespace {

constexpr std::string_view kNotInAName = "<>:\"|?*";

// A part of a path that climbs or names nothing: "..", and what Windows takes for it once it
// has trimmed trailing dots and blanks ("...", ".. "). A lone "." stays where it is.
bool climbs(std::string_view part) {
  return part != "." && !part.empty() && part.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> givenEntryName(std::string_view windowsName) {
  if (windowsName.empty() || hasDrive(windowsName) || windowsName.front() == '\\' || windowsName.front() == '/') {
    return std::nullopt;
  }
  for (const char c : windowsName) {
    if (static_cast<unsigned char>(c) < 0x20 || kNotInAName.find(c) != std::string_view::npos) return std::nullopt;
  }
  std::string_view rest = windowsName;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\\/");
    if (climbs(rest.substr(0, end))) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::string name = entryName(windowsName);
  if (name.empty()) return std::nullopt;
  return name;
}

namespace {

// Equal as Windows compares file names (entry names are UTF-8 of 1252 names).
bool sameNameOnWindows(const std::string& a, const std::string& b) {
  const std::optional<std::string> ansiA = platform::utf8ToAnsi(a);
  const std::optional<std::string> ansiB = platform::utf8ToAnsi(b);
  return ansiA && ansiB ? platform::ansiEqualsIgnoreCase(*ansiA, *ansiB) : a == b;
}

// A name of a file in the current folder itself: no drive, no separator, no "." or "..".
bool isPlainFileName(std::string_view windowsName) {
  return windowsName.find_first_of("\\/:") == std::string_view::npos && windowsName != "." && windowsName != "..";
}

}  // namespace

Selection selectEntries(const std::vector<std::string>& windowsNames, const std::string& firstEntry) {
  Selection selection;
  const std::string folder = platform::realHostPath(platform::currentHostFolder());
  std::set<std::string> places;
  std::set<std::string> names;
  for (const std::string& windowsName : windowsNames) {
    const bool first = &windowsName == &windowsNames.front();
    const bool givenName = first && !firstEntry.empty();
    const std::optional<std::string> host = platform::toHostPath(windowsName);
    const std::string name = givenName ? firstEntry : entryName(windowsName);
    // Under a name of its own, the first file is not yet stored under any of its spellings.
    const bool renamed = givenName && firstEntry != entryName(windowsName);
    const std::optional<platform::HostFileStatus> status = host ? platform::hostFileStatus(*host) : std::nullopt;
    const bool folderEntry = status && status->kind == platform::HostFileKind::folder;
    if (name.empty() || !status || (status->kind != platform::HostFileKind::regular && !folderEntry)) {
      selection.unmatched.push_back(windowsName);
      continue;
    }
    // The real place is the file's one spelling on either system: the disk's names, "." and
    // ".." and every link resolved.
    const std::string place = platform::realHostPath(*host);
    const bool theDatabase = first && isPlainFileName(windowsName);
    if (!theDatabase && (folder.empty() || place.size() <= folder.size() || !platform::hostPathLeads(folder, place))) {
      selection.outside.push_back(windowsName);
      continue;
    }
    if (!renamed && !places.insert(place).second) continue;
    if (!first && !firstEntry.empty() && sameNameOnWindows(name, firstEntry)) {
      selection.taken.push_back(windowsName);
      continue;
    }
    if (!names.insert(name).second) {
      selection.repeated.push_back(name);
      continue;
    }
    selection.entries.push_back(Entry{name, *host, folderEntry, theDatabase});
  }
  return selection;
}

}  // namespace tools::zip
