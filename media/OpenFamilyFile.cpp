// Which kind of family file a path names: a ".ged" is GEDCOM, anything else a PAF database.
#include "media/FamilyFile.h"

#include <string_view>

#include "media/GedcomFamily.h"
#include "media/PafFamily.h"
#include "platform/Cp1252.h"

namespace {

bool hasExtension(const std::string& path, std::string_view extension) {
  return path.size() > extension.size() &&
         platform::ansiToLower(path.substr(path.size() - extension.size())) == extension;
}

}  // namespace

bool isGedcomPath(const std::string& path) { return hasExtension(path, ".ged"); }

bool isFamilyFilePath(const std::string& path) { return hasExtension(path, ".paf") || isGedcomPath(path); }

std::unique_ptr<FamilyFile> openFamilyFile(const std::string& path, std::string& why) {
  if (isGedcomPath(path)) return openGedcomFamily(path, why);
  return PafFamily::open(path, why);
}
