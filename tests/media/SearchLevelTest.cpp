// The order of one level of the disk search: the folders FileList::insertPath places, in its
// order, then those it has no place for, in the order met. The level places each folder without
// a walk from the front; these cases hold it to the walk itself.
#include "media/SearchLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "media/FileList.h"

namespace {

using Paths = std::vector<std::string>;

// The level as insertPath builds it, and the paths it found no place for.
Paths byInsertPath(const Paths& met) {
  if (met.empty()) return {};
  FileList queue(met[0].c_str());
  Paths unplaced;
  for (std::size_t i = 1; i < met.size(); ++i) {
    bool equal = false;
    for (const FileList* entry = &queue; entry != nullptr; entry = entry->next) {
      if (entry->path.size() < static_cast<int>(met[i].size())) break;
      const int order = entry->path.compare(met[i].c_str());
      if (order <= 0) {
        equal = order == 0;
        break;
      }
    }
    int before = 0;
    for (const FileList* entry = &queue; entry != nullptr; entry = entry->next) ++before;
    queue.insertPath(met[i].c_str());
    int after = 0;
    for (const FileList* entry = &queue; entry != nullptr; entry = entry->next) ++after;
    if (after == before && !equal) unplaced.push_back(met[i]);
  }
  Paths order;
  for (const FileList* entry = &queue; entry != nullptr; entry = entry->next) order.push_back(entry->path.cStr());
  order.insert(order.end(), unplaced.begin(), unplaced.end());
  return order;
}

Paths bySearchLevel(const Paths& met) {
  SearchLevel level;
  for (const std::string& path : met) level.add(path);
  Paths order;
  for (SearchLevel::Folder& folder : level.take()) order.push_back(folder.path);
  EXPECT_TRUE(level.empty());
  return order;
}

TEST(SearchLevelTest, PlacedAsInsertPathPlacesThenTheRestInTheOrderMet) {
  const std::vector<Paths> cases = {
      {"C:\\P\\x", "C:\\P\\y", "C:\\P\\z", "C:\\P\\w"},
      {"C:\\P\\family reunion", "C:\\P\\Grandma", "C:\\P\\Zoo", "C:\\P\\ann", "C:\\P\\Bob"},
      {"C:\\P\\abcd", "C:\\P\\a_", "C:\\P\\abcd\\e", "C:\\P\\a_"},
      {"C:\\A\\", "C:\\B\\x", "C:\\B\\x", "C:\\"},
  };
  for (const Paths& met : cases) EXPECT_EQ(bySearchLevel(met), byInsertPath(met)) << met[1];
  // Bob has no place after ann; zoo sorts after ann; Adam is longer than ann.
  EXPECT_EQ(bySearchLevel({"C:\\P\\ann", "C:\\P\\Bob", "C:\\P\\zoo", "C:\\P\\Adam"}),
            (Paths{"C:\\P\\ann", "C:\\P\\Adam", "C:\\P\\zoo", "C:\\P\\Bob"}));
}

// Random levels of short names from a small alphabet of both cases, so that every branch of the
// rule (shorter, equal, sorting before and after) is met many times.
TEST(SearchLevelTest, RandomLevelsInTheOrderOfTheWalk) {
  std::mt19937 random(20261213);
  const std::string alphabet = "aBbC_\\";
  for (int round = 0; round < 300; ++round) {
    Paths met;
    const int count = 1 + static_cast<int>(random() % 200);
    for (int k = 0; k < count; ++k) {
      std::string path = "C:\\";
      const int length = 1 + static_cast<int>(random() % 4);
      for (int c = 0; c < length; ++c) path += alphabet[random() % alphabet.size()];
      met.push_back(path);
    }
    ASSERT_EQ(bySearchLevel(met), byInsertPath(met)) << "round " << round;
  }
}

TEST(SearchLevelTest, PlaceKeepsOnlyWhatTheRuleTakes) {
  SearchLevel level;
  EXPECT_TRUE(level.place("C:\\P\\"));
  EXPECT_FALSE(level.place("C:\\"));      // shorter and sorting before: no place
  EXPECT_FALSE(level.place("C:\\P\\"));   // the same path
  EXPECT_TRUE(level.place("C:\\P\\Q"));   // longer
  EXPECT_FALSE(level.add("C:\\P\\"));     // the same path met first
  EXPECT_TRUE(level.add("C:\\"));         // kept, after the placed ones
  EXPECT_EQ(level.size(), 3u);
}

}  // namespace
