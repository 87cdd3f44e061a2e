// The missing entries by file name (MissingIndex.h), as the disk search repairs through them
// one found file after another: each repair takes exactly the entries it repaired out of the
// list, wherever they stand, and the index keeps answering for what is left.
#include "media/MissingIndex.h"

#include <gtest/gtest.h>

#include <string_view>

#include <memory>
#include <string>
#include <vector>

#include "media/PathParts.h"
#include "tests/media/FamilyFixture.h"

namespace {

using Paths = std::vector<std::string>;

struct Missing {
  std::string path;        // the entry's path
  std::string recordPath;  // the path its link record holds now ("" as the entry)
};

struct Offer {
  std::string file;   // offered to the repair
  bool changed;       // a link record was written
  Paths left;         // the list afterwards ("--": the empty marker)
};

struct IndexCase {
  const char* name;
  std::vector<Missing> entries;
  std::vector<Offer> offers;
};

void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.name; }

class MissingIndexRepair : public FamilyFixture, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(MissingIndexRepair, TakesOutExactlyTheEntriesRepairedAndKnowsTheNamesLeft) {
  const IndexCase& c = GetParam();
  std::vector<int> links;
  for (const Missing& m : c.entries) links.push_back(addLink(m.recordPath.empty() ? m.path : m.recordPath));
  open();
  std::unique_ptr<FileList> missing;
  for (std::size_t i = 0; i < c.entries.size(); ++i) addMissing(missing, c.entries[i].path, links[i]);
  const FileList* const first = missing.get();

  MissingIndex index(*missing, *paf_);
  for (const Offer& offer : c.offers) {
    SCOPED_TRACE(offer.file);
    EXPECT_EQ(index.repairFromFile(offer.file.c_str(), settings_), offer.changed);
    ASSERT_EQ(missing.get(), first);
    EXPECT_EQ(pathsOf(*missing), offer.left);
    // The owner fields moved with the path into the first entry.
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      if (c.entries[i].path == offer.left.front()) {
        EXPECT_EQ(missing->linkRecord, links[i]);
      }
    }
    for (const Missing& m : c.entries) {
      const std::string_view name = fileNamePart(m.path);
      bool left = false;
      for (const std::string& path : offer.left) left = left || (path != "--" && fileNamePart(path) == name);
      EXPECT_EQ(index.hasEntryNamed(name), left) << name;
    }
  }
  // The list still knows its end.
  missing->append(new FileList("z\\new.jpg"));
  EXPECT_EQ(pathsOf(*missing).back(), "z\\new.jpg");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingIndexRepair,
    ::testing::Values(
        IndexCase{"DuplicatesOfOneNameAllRepairedAtOnce",
                  {{"a\\me.jpg", ""}, {"b\\me.jpg", ""}, {"c\\me.jpg", ""}},
                  {{"C:\\Fam\\Photos\\me.jpg", true, {"--"}}}},
        IndexCase{"TwoLinksNamingOneFile",
                  {{"a\\you.jpg", ""}, {"Photos\\me.jpg", ""}, {"Photos\\me.jpg", ""}},
                  {{"C:\\Fam\\Photos\\me.jpg", true, {"a\\you.jpg"}}, {"D:\\you.jpg", true, {"--"}}}},
        IndexCase{"DuplicateWhoseRecordNamesAnotherFileStays",
                  {{"a\\me.jpg", ""}, {"b\\me.jpg", "b\\other.jpg"}, {"c\\me.jpg", ""}},
                  {{"C:\\Fam\\Photos\\me.jpg", true, {"b\\me.jpg"}}, {"D:\\me.jpg", false, {"b\\me.jpg"}}}},
        IndexCase{"FirstEntryRepairedWhileTheSecondHasTheSameName",
                  {{"a\\me.jpg", ""}, {"b\\me.jpg", "b\\other.jpg"}, {"c\\you.jpg", ""}, {"d\\me.jpg", ""}},
                  {{"C:\\Fam\\me.jpg", true, {"b\\me.jpg", "c\\you.jpg"}},
                   {"C:\\Fam\\you.jpg", true, {"b\\me.jpg"}},
                   {"C:\\Fam\\other.jpg", false, {"b\\me.jpg"}}}},
        IndexCase{"FirstEntryRepairedWhileTheSecondHasAnotherName",
                  {{"a\\me.jpg", ""}, {"b\\you.jpg", ""}, {"c\\me.jpg", ""}, {"d\\you.jpg", ""}, {"e\\it.jpg", ""}},
                  {{"C:\\Fam\\me.jpg", true, {"b\\you.jpg", "d\\you.jpg", "e\\it.jpg"}},
                   {"C:\\Fam\\it.jpg", true, {"b\\you.jpg", "d\\you.jpg"}},
                   {"C:\\Fam\\you.jpg", true, {"--"}},
                   {"C:\\Fam\\you.jpg", false, {"--"}}}},
        IndexCase{"NamesCompareLetterCaseAndWholeName",
                  {{"a\\Me.jpg", ""}, {"b\\me.jpg", ""}, {"c\\me.jpg.bak", ""}},
                  {{"C:\\Fam\\ME.JPG", false, {"a\\Me.jpg", "b\\me.jpg", "c\\me.jpg.bak"}},
                   {"C:\\Fam\\me.jpg", true, {"a\\Me.jpg", "c\\me.jpg.bak"}},
                   {"C:\\Fam\\", false, {"a\\Me.jpg", "c\\me.jpg.bak"}}}}),
    [](const ::testing::TestParamInfo<IndexCase>& p) { return std::string(p.param.name); });

// The search repairs thousands of files in a row through one index: each repair costs the
// entries of its name, so a list of many entries is emptied in a time that grows with it, not
// with its square. Checked here for the result only (the benchmark bench_link_scale measures).
class MissingIndexRun : public FamilyFixture {};

TEST_F(MissingIndexRun, ManyEntriesRepairedOneFileAfterAnotherLeaveNothing) {
  constexpr int kEntries = 2000;
  std::vector<int> links;
  for (int i = 0; i < kEntries; ++i) links.push_back(addLink("Lost\\p" + std::to_string(i) + ".jpg"));
  open();
  std::unique_ptr<FileList> missing;
  for (int i = 0; i < kEntries; ++i) {
    addMissing(missing, "Lost\\p" + std::to_string(i) + ".jpg", links[static_cast<std::size_t>(i)]);
  }
  MissingIndex index(*missing, *paf_);
  // From the last to the first, and then the rest, so that entries go from the middle, the end
  // and the front.
  const auto found = [](int i) { return "C:\\Fam\\Photos\\p" + std::to_string(i) + ".jpg"; };
  for (int i = kEntries - 1; i >= 0; i -= 2) EXPECT_TRUE(index.repairFromFile(found(i).c_str(), settings_)) << i;
  for (int i = 0; i < kEntries; i += 2) EXPECT_TRUE(index.repairFromFile(found(i).c_str(), settings_)) << i;
  EXPECT_FALSE(missing->hasEntries());
  EXPECT_EQ(linkPathOnDisk(links.front()), ".\\Photos\\p0.jpg");
  EXPECT_EQ(linkPathOnDisk(links.back()), ".\\Photos\\p" + std::to_string(kEntries - 1) + ".jpg");
}

}  // namespace
