// Which kind of family file a path names: a ".ged" is GEDCOM, anything else a PAF database.
#include "media/FamilyFile.h"

#include <string_view>

#include "media/GedcomFamily.h"
#include "media/PafFamily.h"
#include "platform/Cp1252.h"

std::unique_ptr<FamilyFile> openFamilyFile(const std::string& path, std::string& why) {
  constexpr std::string_view kGedcom = ".ged";
  if (path.size() > kGedcom.size() && platform::ansiToLower(path.substr(path.size() - kGedcom.size())) == kGedcom) {
    return openGedcomFamily(path, why);
  }
  return PafFamily::open(path, why);
}
