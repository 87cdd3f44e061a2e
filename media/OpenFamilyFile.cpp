// Which kind of family file a path names: a ".ged" is GEDCOM, anything else a PAF database.
#include "media/FamilyFile.h"
#include "media/PafFamily.h"

std::unique_ptr<FamilyFile> openFamilyFile(const std::string& path, std::string& why) {
  return PafFamily::open(path, why);
}
