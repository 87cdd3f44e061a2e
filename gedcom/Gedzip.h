#pragma once
// Names inside a GEDZIP (a GEDCOM 7 dataset packed with its media, ".gdz"): the dataset is the
// entry "gedcom.ged" at the root, and each local file is the entry its FILE payload names, with
// its percent-escapes decoded, in UTF-8, "/" between folders, never percent-escaped.
#include <string>

#include "gedcom/Document.h"

namespace gedcom {

constexpr char kGedzipDataset[] = "gedcom.ged";
// What a local file named gedcom.ged at the root is renamed to inside the archive (the packer
// changes the payload of the dataset's copy to match, and makes it unique among the entries).
constexpr char kGedzipRenamedDataset[] = "gedcom-media.ged";

enum class GedzipNaming {
  kNamed,
  kRenamed,        // the payload names "gedcom.ged" at the root: entry is kGedzipRenamedDataset
  kNotGedcom7,     // a 5.x family packs as a plain zip
  kWebLink,        // web links are not packed
  kNotRelative,    // a file: URL, a drive, a leading "/" or a "\": copy it in and re-point first
  kClimbsOut,      // a ".." component
  kCannotBeNamed,  // not UTF-8 after decoding, a control character, nothing left of the name
};

struct GedzipEntry {
  GedzipNaming naming = GedzipNaming::kNamed;
  std::string name;  // UTF-8, when kNamed or kRenamed
};

GedzipEntry gedzipEntryName(const Document& document, const MediaLink& link);

}  // namespace gedcom
