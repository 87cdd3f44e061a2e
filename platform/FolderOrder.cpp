#include "platform/FolderOrder.h"

#include <algorithm>

#include "platform/Cp1252.h"

namespace platform {
namespace {

bool nameOrder(const FolderEntry& a, const FolderEntry& b) {
  const int order = ansiCompareIgnoreCase(a.name, b.name);
  if (order != 0) return order < 0;
  return a.name < b.name;  // names equal but for case: by bytes, so the order never varies
}

}  // namespace

bool orderListing(std::vector<FolderEntry>& entries, bool isDriveRoot) {
  std::sort(entries.begin(), entries.end(), nameOrder);
  if (isDriveRoot) return !entries.empty();  // NTFS gives a root no "." and "..": nothing to list
  entries.insert(entries.begin(), 2, FolderEntry{});
  for (std::size_t i = 0; i < 2; ++i) {
    entries[i].name.assign(i + 1, '.');
    entries[i].isFolder = true;
  }
  return true;
}

}  // namespace platform
