#include "gedcom/Gedzip.h"

#include <algorithm>
#include <cctype>

#include "gedcom/LinkTarget.h"
#include "gedcom/Unicode.h"

namespace gedcom {

GedzipEntry gedzipEntryName(const Document& document, const MediaLink& link) {
  GedzipEntry out;
  const auto refuse = [&](GedzipNaming naming) {
    out.naming = naming;
    out.name.clear();
    return out;
  };
  if (document.version != Version::k7) return refuse(GedzipNaming::kNotGedcom7);
  if (link.kind == LinkKind::kWeb) return refuse(GedzipNaming::kWebLink);
  const std::string& payload = link.payload;
  const bool drive = payload.size() >= 2 && payload[1] == ':' && std::isalpha(static_cast<unsigned char>(payload[0]));
  if (!schemeOf(payload).empty() || drive || payload.empty() || payload[0] == '/' ||
      payload.find('\\') != std::string::npos) {
    return refuse(payload.empty() ? GedzipNaming::kCannotBeNamed : GedzipNaming::kNotRelative);
  }
  // The name the link's file has on disk (classifyLink): a "?" or "#" written as such is taken
  // as part of the name, as the exporting programs meant it.
  const std::string path = percentDecoded(payload);
  if (!isValidUtf8(path) ||
      std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; })) {
    return refuse(GedzipNaming::kCannotBeNamed);
  }
  std::string name;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = std::string_view(path).substr(start, slash - start);
    if (part == "..") return refuse(GedzipNaming::kClimbsOut);
    if (!part.empty() && part != ".") {
      if (!name.empty()) name += '/';
      name += part;
    }
    start = slash + 1;
  }
  if (name.empty() || link.namesFolder) return refuse(GedzipNaming::kCannotBeNamed);
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Compared without letter case: unpacked on Windows the two names are one file.
  if (lower == kGedzipDataset) {
    out.naming = GedzipNaming::kRenamed;
    out.name = kGedzipRenamedDataset;
    return out;
  }
  out.naming = GedzipNaming::kNamed;
  out.name = std::move(name);
  return out;
}

}  // namespace gedcom
