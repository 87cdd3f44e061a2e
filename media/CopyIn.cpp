#include "media/CopyIn.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "media/LinkPlace.h"
#include "platform/Cp1252.h"
#include "platform/File.h"
#include "platform/FileCopy.h"
#include "platform/FileIdentity.h"
#include "platform/Folder.h"
#include "platform/FolderSpace.h"
#include "platform/WinPath.h"
#include "platform/WindowsNames.h"

namespace {

// ".\Gathered\" in front of every name.
constexpr std::size_t kStoredPrefixBytes = 2 + sizeof(kGatheredFolderName) - 1 + 1;
constexpr std::size_t kMaxNameBytes = kMaxStoredPathBytes - kStoredPrefixBytes;
// An extension longer than this is no extension but part of a name that happens to hold a dot,
// and is shortened with the rest.
constexpr std::size_t kMaxExtensionBytes = kMaxNameBytes / 2;
// copyFileWhole's own scratch file beside the scratch name.
constexpr char kCopyScratchSuffix[] = ".partial";

bool isForbiddenInName(unsigned char c) {
  if (c < 0x20) return true;
  // The five bytes code page 1252 leaves undefined have no name on any disk.
  if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return true;
  return c != 0 && std::strchr("<>:\"/\\|?*", c) != nullptr;
}

// Windows drops the dots and blanks that end a name; the name is given without them.
void dropTrailingDotsAndBlanks(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// A safe name split where its extension starts ("me" ".jpg"); a name whose only dot leads it
// (".profile") or whose extension is too long to keep has none.
struct NameParts {
  std::string stem;
  std::string extension;
};

NameParts partsOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// The n-th name of a file: "me.jpg", "me (2).jpg", ...; the stem shortened to keep within
// kMaxNameBytes. The stem stays long (at least kMaxNameBytes - kMaxExtensionBytes less the
// number), so the shortened name is never empty nor a device name.
std::string numberedName(const NameParts& parts, std::uint64_t n) {
  const std::string number = n == 1 ? std::string() : " (" + std::to_string(n) + ")";
  std::string stem = parts.stem;
  const std::size_t room = kMaxNameBytes - number.size() - parts.extension.size();
  if (stem.size() > room) {
    stem.resize(room);
    // A name must not end in a dot or blank; with a number or an extension behind it, it does not.
    if (number.empty() && parts.extension.empty()) dropTrailingDotsAndBlanks(stem);
  }
  return stem + number + parts.extension;
}

std::string lastNameOf(const std::string& fullPath) {
  const std::size_t separator = fullPath.find_last_of("\\/");
  return separator == std::string::npos ? fullPath : fullPath.substr(separator + 1);
}

struct IdentityHash {
  std::size_t operator()(const platform::FileIdentity& identity) const {
    return std::hash<std::uint64_t>()(identity.volume * 0x9E3779B97F4A7C15ull ^ identity.index);
  }
};

// What stands in the gathered folder before the copies: each name (lower case) and how it is
// spelled there; a folder's name or names that differ only in letter case (which Windows cannot
// tell apart) are never taken nor reused.
struct FolderNames {
  std::unordered_map<std::string, std::string> files;
  std::unordered_set<std::string> blocked;
};

FolderNames namesIn(const std::string& folder) {
  FolderNames names;
  const std::optional<std::vector<platform::FolderEntry>> entries = platform::listFolder(folder);
  if (!entries) return names;
  for (const platform::FolderEntry& entry : *entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string key = platform::ansiToLower(entry.name);
    if (entry.isFolder || names.files.count(key) != 0) {
      names.files.erase(key);
      names.blocked.insert(key);
    } else if (names.blocked.count(key) == 0) {
      names.files.emplace(key, entry.name);
    }
  }
  return names;
}

std::optional<std::uint64_t> sizeOfFile(const std::string& windowsPath) {
  const std::unique_ptr<platform::File> file = platform::File::openExisting(windowsPath, false);
  if (!file) return std::nullopt;
  return file->size();
}

// Why the gathered folder cannot receive copies as it stands: a file of its name, or a link
// that leads it out of the family folder. Empty when it can (or is not there yet).
std::string folderTrouble(const std::string& familyFolder, const std::string& folder) {
  const std::string folderWithoutSeparator = folder.substr(0, folder.size() - 1);
  if (platform::fileExists(folderWithoutSeparator)) return "a file named " + folderWithoutSeparator + " is in the way";
  const std::optional<std::string> place = platform::realPlaceOf(folderWithoutSeparator);
  if (!place) return {};
  // The family folder without its closing separator, but a drive's root as "C:\".
  const std::size_t length = familyFolder.size() > 3 ? familyFolder.size() - 1 : familyFolder.size();
  const std::optional<std::string> familyPlace = platform::realPlaceOf(std::string_view(familyFolder).substr(0, length));
  if (!familyPlace || !platform::realPlaceLiesBelow(*familyPlace, *place)) {
    return "the folder " + folderWithoutSeparator + " leads out of the family folder";
  }
  return {};
}

// Names the files of a plan: see planCopyIn. One object per plan; every look-up is a hash.
class Namer {
 public:
  Namer(const std::string& familyFolder, const std::string& folder, FolderNames onDisk)
      : familyFolder_(familyFolder), folder_(folder), onDisk_(std::move(onDisk)) {
    given_.insert(platform::ansiToLower(kCopyInScratchName));
    given_.insert(platform::ansiToLower(std::string(kCopyInScratchName) + kCopyScratchSuffix));
  }

  // Gives the file its name, and says whether a copy already stands there.
  void name(CopyInFile& file) {
    const std::string safe = windowsNameForCopy(lastNameOf(file.source));
    const NameParts parts = partsOf(safe);
    // Numbering of a name goes on where it stopped, so a thousand "image.jpg" cost a thousand steps.
    std::uint64_t& next = nextNumber_.try_emplace(platform::ansiToLower(safe), 1).first->second;
    std::optional<platform::FileDigest> original;
    for (;; ++next) {
      std::string candidate = numberedName(parts, next);
      const std::string key = platform::ansiToLower(candidate);
      if (given_.count(key) != 0 || onDisk_.blocked.count(key) != 0) continue;
      const auto there = onDisk_.files.find(key);
      if (there != onDisk_.files.end()) {
        if (!servesAsCopy(file, there->second, original)) continue;
        candidate = there->second;
        file.reused = true;
      }
      given_.insert(key);
      file.copyName = candidate;
      file.storedPath = std::string(".\\") + kGatheredFolderName + "\\" + candidate;
      ++next;
      return;
    }
  }

 private:
  // Whether the file in the folder under `name` has the original's bytes, and is in the family
  // folder as the collection judges it (not a symbolic link to a file elsewhere); the original's
  // digest is read at most once per file.
  bool servesAsCopy(const CopyInFile& file, const std::string& name, std::optional<platform::FileDigest>& original) const {
    const std::string path = folder_ + name;
    if (sizeOfFile(path) != file.size) return false;
    if (!placeOfLink(familyFolder_, std::string(".\\") + kGatheredFolderName + "\\" + name).inside()) return false;
    if (!original) original = platform::digestOfFile(file.source);
    const std::optional<platform::FileDigest> copy = platform::digestOfFile(path);
    return original && copy && *original == *copy;
  }

  std::string familyFolder_;
  std::string folder_;
  FolderNames onDisk_;
  std::unordered_set<std::string> given_;
  std::unordered_map<std::string, std::uint64_t> nextNumber_;
};

std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

bool toCopy(const CopyInFile& file) { return !file.reused && !file.copied && file.failure.empty(); }

// Copies one file through the scratch name; empty when the copy stands under copyName, else why
// not, with nothing left behind.
std::string copyOne(const CopyInPlan& plan, const CopyInFile& file) {
  const std::string scratch = plan.folder + kCopyInScratchName;
  std::string why = platform::copyFileWhole(file.source, scratch);
  if (why.empty()) {
    const std::optional<platform::FileDigest> copy = platform::digestOfFile(scratch);
    const std::optional<platform::FileDigest> original = platform::digestOfFile(file.source);
    if (!original) {
      why = "the original could no longer be read";
    } else if (!copy) {
      why = "the copy could not be read back";
    } else if (*copy != *original) {
      why = "the copy does not match the original (was the original changed while it was copied?)";
    } else if (!platform::renameFileToFreeName(scratch, plan.folder + file.copyName)) {
      const std::string target = plan.folder + file.copyName;
      why = platform::fileExists(target) || platform::isListableFolder(target)
                ? "the copy could not be named " + file.copyName + ": another file took that name meanwhile"
                : "the copy could not be named " + file.copyName + ": the disk refused the name";
    }
  }
  if (!why.empty()) platform::deleteFile(scratch);
  return why;
}

}  // namespace

std::string windowsNameForCopy(std::string name) {
  for (char& c : name) {
    if (isForbiddenInName(static_cast<unsigned char>(c))) c = '_';
  }
  dropTrailingDotsAndBlanks(name);
  if (name.empty()) name = "_";
  if (platform::isWindowsDeviceName(name)) name.insert(std::min(name.find('.'), name.size()), "_");
  return name;
}

const CopyInFile* CopyInPlan::fileOf(const std::string& storedPath) const {
  const auto found = fileIndexOf.find(storedPath);
  return found == fileIndexOf.end() ? nullptr : &files[found->second];
}

CopyInPlan planCopyIn(const std::string& databaseFolder, const std::vector<std::string>& outsideStoredPaths) {
  CopyInPlan plan;
  const std::optional<std::string> family = platform::fullWindowsPath(databaseFolder.empty() ? "." : databaseFolder);
  if (family) {
    plan.familyFolder = family->back() == '\\' ? *family : *family + '\\';
    plan.folder = plan.familyFolder + kGatheredFolderName + "\\";
  }
  const std::string trouble =
      plan.folder.empty() ? "the family folder cannot be named" : folderTrouble(plan.familyFolder, plan.folder);
  Namer namer(plan.familyFolder, plan.folder, trouble.empty() ? namesIn(plan.folder) : FolderNames{});

  std::unordered_map<platform::FileIdentity, std::size_t, IdentityHash> byIdentity;
  // Paths that lead to no file are one failure per full path, letter case aside.
  std::unordered_map<std::string, std::size_t> byMissingPath;
  for (const std::string& stored : outsideStoredPaths) {
    if (plan.fileIndexOf.count(stored) != 0) continue;
    const LinkPlace place = placeOfLink(databaseFolder, stored);
    const std::string source = place.fullPath.empty() ? stored : place.fullPath;
    const std::optional<std::uint64_t> size = place.fullPath.empty() ? std::nullopt : sizeOfFile(source);
    const std::optional<platform::FileIdentity> identity =
        size ? platform::identityOfFile(source) : std::optional<platform::FileIdentity>();
    const auto known = [&]() -> std::optional<std::size_t> {
      if (identity) {
        const auto found = byIdentity.find(*identity);
        if (found != byIdentity.end()) return found->second;
      } else {
        const auto found = byMissingPath.find(platform::ansiToLower(source));
        if (found != byMissingPath.end()) return found->second;
      }
      return std::nullopt;
    }();
    if (known) {
      plan.files[*known].storedPaths.push_back(stored);
      plan.fileIndexOf.emplace(stored, *known);
      continue;
    }
    const std::size_t index = plan.files.size();
    CopyInFile& file = plan.files.emplace_back();
    file.source = source;
    file.storedPaths.push_back(stored);
    plan.fileIndexOf.emplace(stored, index);
    if (!identity) {
      file.failure = "the file is not there, or cannot be read";
      byMissingPath.emplace(platform::ansiToLower(source), index);
      continue;
    }
    byIdentity.emplace(*identity, index);
    file.size = *size;
    if (!trouble.empty()) {
      file.failure = trouble;
      continue;
    }
    namer.name(file);
    if (!file.reused) plan.bytesToCopy = addCapped(plan.bytesToCopy, file.size);
  }
  return plan;
}

std::optional<std::uint64_t> roomLacking(const CopyInPlan& plan) {
  if (plan.bytesToCopy == 0) return std::nullopt;
  const std::optional<platform::DiskRoom> room = platform::diskRoomOf(plan.folder.substr(0, plan.folder.size() - 1));
  if (!room) return std::nullopt;
  const std::uint64_t block = room->blockSize == 0 ? 1 : room->blockSize;
  std::uint64_t needed = 0;
  for (const CopyInFile& file : plan.files) {
    if (!toCopy(file)) continue;
    const std::uint64_t blocks = file.size / block + (file.size % block != 0 ? 1 : 0);
    needed = addCapped(needed, blocks > std::numeric_limits<std::uint64_t>::max() / block
                                   ? std::numeric_limits<std::uint64_t>::max()
                                   : blocks * block);
  }
  if (needed <= room->freeBytes) return std::nullopt;
  return needed - room->freeBytes;
}

std::vector<CopyInFailure> copyIn(CopyInPlan& plan) {
  bool anyToCopy = false;
  for (const CopyInFile& file : plan.files) anyToCopy = anyToCopy || toCopy(file);
  if (anyToCopy) {
    const std::string folder = plan.folder.substr(0, plan.folder.size() - 1);
    std::string trouble = platform::makeFolder(folder);
    if (!trouble.empty()) {
      trouble = "the folder " + folder + " could not be made: " + trouble;
    } else {
      trouble = folderTrouble(plan.familyFolder, plan.folder);
    }
    for (CopyInFile& file : plan.files) {
      if (!toCopy(file)) continue;
      if (!trouble.empty()) {
        file.failure = trouble;
        continue;
      }
      file.failure = copyOne(plan, file);
      file.copied = file.failure.empty();
    }
  }
  std::vector<CopyInFailure> failures;
  for (const CopyInFile& file : plan.files) {
    if (!file.failure.empty()) failures.push_back({file.source, file.failure});
  }
  return failures;
}
