#include "media/PathParts.h"

namespace {

// Where the file name starts: after the last separator, 0 when there is none.
std::size_t nameStart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:/");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string_view folderPart(std::string_view path) { return path.substr(0, nameStart(path)); }

std::string_view fileNamePart(std::string_view path) { return path.substr(nameStart(path)); }

Str fileNameOf(const Str& path) {
  const std::string_view name = fileNamePart(viewOf(path));
  return Str(name.data(), static_cast<int>(name.size()));
}
