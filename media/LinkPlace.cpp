/*
 * Decides where a stored media path leads against the database folder, and derives names from that
 * decision. placeOfLink puts the folder and the path in full form, tests the path's text against
 * the folder ignoring case, then tests the real places. archiveNameOf and ArchiveFiles::add read
 * its result, so a path judged outside is never listed. fullPathOf and storedFormOf convert
 * between stored and full paths for the link repair.
 */
#include "media/LinkPlace.h"

#include <optional>
#include <string_view>

#include "platform/Cp1252.h"
#include "platform/WinPath.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The folder in full form, ending in one "\" ("C:\" for a drive's root).
std::optional<std::string> fullFolder(const std::string& folder) {
  std::optional<std::string> full = platform::fullWindowsPath(folder.empty() ? std::string(".") : folder);
  if (full && full->back() != '\\') *full += '\\';
  return full;
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Every part between separators must be non-empty and not "..", and "." may only be the first part
// with another part after it: ".\Photos\a.jpg" passes, while "Photos\\a.jpg", "Photos\" and "."
// fail.
bool isPlainRelative(std::string_view stored) {
  if (stored.empty() || hasDrive(std::string(stored)) || isSeparator(stored.front())) return false;
  bool first = true;
  while (true) {
    const std::size_t end = stored.find_first_of("\\/");
    const std::string_view part = stored.substr(0, end);
    if (part.empty() || part == ".." || (part == "." && !first)) return false;
    if (end == std::string_view::npos) return part != ".";
    stored.remove_prefix(end + 1);
    first = false;
  }
}

}  // namespace

bool hasDrive(const std::string& stored) { return stored.size() >= 2 && stored[1] == ':'; }

LinkPlace placeOfLink(const std::string& databaseFolder, const std::string& stored) {
  LinkPlace place;
  if (hasDrive(stored) && !isDriveLetter(stored[0])) return place;  // "1:\x" names nothing
  const std::optional<std::string> folder = fullFolder(databaseFolder);
  if (!folder) return place;
  const std::optional<std::string> full =
      platform::fullWindowsPath(hasDrive(stored) ? stored : *folder + stored);
  if (!full) return place;
  place.fullPath = *full;
  // The full path must be strictly longer than the folder, so the folder itself is not below
  // itself and belowFolder is never empty for an inside path.
  const bool textBelow = full->size() > folder->size() &&
                         platform::ansiToLower(full->substr(0, folder->size())) == platform::ansiToLower(*folder);
  if (!textBelow) return place;
  place.realPlace = platform::realPlaceOf(*full).value_or("");
  if (!place.realPlace.empty()) {
    // The folder without its closing separator, but a drive's root as "C:\".
    const std::size_t folderLength = folder->size() > 3 ? folder->size() - 1 : folder->size();
    // For "C:\Family\" (10 bytes) this asks for the real place of "C:\Family" (9 bytes).
    const std::optional<std::string> realFolder = platform::realPlaceOf(std::string_view(*folder).substr(0, folderLength));
    // A real folder that cannot be found also counts as leaving; belowFolder then stays empty, so
    // inside() is false.
    if (!realFolder || !platform::realPlaceLiesBelow(*realFolder, place.realPlace)) {
      place.leavesFolder = true;
      return place;
    }
  }
  place.belowFolder = full->substr(folder->size());
  return place;
}

std::string archiveNameOf(const std::string& stored, const LinkPlace& place) {
  if (!place.inside()) return {};
  return isPlainRelative(stored) ? stored : ".\\" + place.belowFolder;
}

void ArchiveFiles::add(const std::string& stored, const LinkPlace& place) {
  const std::string name = archiveNameOf(stored, place);
  if (name.empty()) return;
  // The key is the real place, or the full path when no file is there, so the first spelling added
  // is the one listed.
  if (!places_.insert(place.realPlace.empty() ? place.fullPath : place.realPlace).second) return;
  files_.push_back({name, place.fullPath, place.realPlace});
}

void ArchiveFiles::clear() {
  files_.clear();
  places_.clear();
}

Str fullPathOf(const std::string& databaseFolder, const Str& storedPath) {
  const Str s(storedPath.cStr());
  if (s.charAt(1) == ':') return s;
  // The ".\" prefix is dropped because the folder already ends in its separator.
  if (s.charAt(0) == '.' && s.charAt(1) == '\\') return Str(databaseFolder.c_str()) + s.from(2);
  return Str(databaseFolder.c_str()) + s;
}

Str storedFormOf(const std::string& databaseFolder, const Str& fullPath) {
  std::string path = fullPath.cStr();
  std::string folder = databaseFolder;
  // Both texts are put in full form only when both have a drive; otherwise they are compared as
  // given.
  if (hasDrive(path) && hasDrive(folder)) {
    const std::optional<std::string> fullFile = platform::fullWindowsPath(path);
    const std::optional<std::string> fullFolder = platform::fullWindowsPath(folder);
    if (fullFile && fullFolder) {
      path = *fullFile;
      folder = fullFolder->back() == '\\' ? *fullFolder : *fullFolder + '\\';
    }
  }
  const Str full(path.c_str());
  const int folderLength = static_cast<int>(folder.size());
  const Str head = full.left(folderLength);
  // With folder "C:\Family\" and path "C:\Family\Photos\a.jpg", the first 10 bytes match, giving
  // ".\Photos\a.jpg".
  if (platform::ansiToLower(head.cStr()) == platform::ansiToLower(folder)) {
    return Str(".\\") + full.from(folderLength);
  }
  return full;
}
