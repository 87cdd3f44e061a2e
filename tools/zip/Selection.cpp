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

// A name of a file in the current folder itself: no drive, no separator, no "." or "..".
bool isPlainFileName(std::string_view windowsName) {
  return windowsName.find_first_of("\\/:") == std::string_view::npos && windowsName != "." && windowsName != "..";
}

}  // namespace

Selection selectEntries(const std::vector<std::string>& windowsNames) {
  Selection selection;
  const std::string folder = platform::realHostPath(platform::currentHostFolder());
  std::set<std::string> places;
  std::set<std::string> names;
  for (const std::string& windowsName : windowsNames) {
    const std::optional<std::string> host = platform::toHostPath(windowsName);
    const std::string name = entryName(windowsName);
    const std::optional<platform::HostFileStatus> status = host ? platform::hostFileStatus(*host) : std::nullopt;
    const bool folderEntry = status && status->kind == platform::HostFileKind::folder;
    if (name.empty() || !status || (status->kind != platform::HostFileKind::regular && !folderEntry)) {
      selection.unmatched.push_back(windowsName);
      continue;
    }
    // The real place is the file's one spelling on either system: the disk's names, "." and
    // ".." and every link resolved.
    const std::string place = platform::realHostPath(*host);
    const bool theDatabase = &windowsName == &windowsNames.front() && isPlainFileName(windowsName);
    if (!theDatabase && (folder.empty() || place.size() <= folder.size() || !platform::hostPathLeads(folder, place))) {
      selection.outside.push_back(windowsName);
      continue;
    }
    if (!places.insert(place).second) continue;
    if (!names.insert(name).second) {
      selection.repeated.push_back(name);
      continue;
    }
    selection.entries.push_back(Entry{name, *host, folderEntry, theDatabase});
  }
  return selection;
}

}  // namespace tools::zip
