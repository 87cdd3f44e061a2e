#pragma once
// The entries of missingList by file name, for the link repair of many found files in a row
// (the disk search). A found file's repair looks only at the entries of its own name and takes
// the repaired ones out of the list without walking it, so that repairing N links costs time
// in proportion to N, not to N squared.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/FileList.h"

class FamilyFile;
struct MediaSettings;

class MissingIndex {
 public:
  // Indexes the list, given by its first entry. REQUIRES: while the index is in use the list
  // changes only through repairFromFile here (the index holds its entries by address).
  // The links are those of `family`, which outlives the index.
  MissingIndex(FileList& missing, FamilyFile& family);
  MissingIndex(const MissingIndex&) = delete;
  MissingIndex& operator=(const MissingIndex&) = delete;

  // Whether an entry has this file name (the part after its last separator, letter case
  // counting, as the repair compares).
  bool hasEntryNamed(std::string_view name) const;

  // FileList::repairFromFile (see there) on the indexed list and its family file: the same entries repaired in the
  // same order, the same records written, the same entries left, the first entry kept in place.
  bool repairFromFile(const char* filePath, const MediaSettings& settings);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  // Takes the entry out of the list. When it is the first entry, the second one's fields move
  // into it (FileList::removeEntry), and the index follows: the first entry now stands where
  // the second stood. `sameName` holds the entries of the name being repaired, in list order,
  // `at` the entry's place there.
  void unlink(FileList* entry, std::vector<FileList*>& sameName, std::size_t at);

  FileList& list_;
  FamilyFile& family_;
  // The entries of each name, in list order.
  std::unordered_map<std::string, std::vector<FileList*>, TextHash, std::equal_to<>> byName_;
  // The entry before each entry but the first.
  std::unordered_map<const FileList*, FileList*> previous_;
};
