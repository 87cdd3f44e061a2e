// The report texts: listings of a list, the missing files with the description of the record
// that references each one, and the file-name pattern of the missing files. Descriptions read
// marriages, citations and sources from a database written by the fixture writer.
#include "media/Reports.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/PafFamily.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafImage.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fx = corvane::testing::paf;
using corvane::testing::PafBuilder;
using corvane::testing::PafImage;

using Paths = std::vector<std::string>;

// Every byte of the value, up to its length: a zero byte counted into the length shows.
std::string bytesOf(const Str& text) { return std::string(text.cStr(), static_cast<std::size_t>(text.size())); }

// Builds a list that keeps the paths in order, with the first path at the head. `paths` must hold
// at least one path, because `front()` is read before any check; every case here passes one or
// more.
std::unique_ptr<FileList> listOf(const Paths& paths) {
  auto list = std::make_unique<FileList>(paths.front().c_str());
  for (std::size_t i = 1; i < paths.size(); ++i) list->append(new FileList(paths[i].c_str()));
  return list;
}

// Only the owner type and owner record vary between cases. The path and the first `setOwner`
// argument stay fixed, so any change in the description comes from the owner fields alone.
std::unique_ptr<FileList> entryOwnedBy(std::uint8_t ownerType, std::int32_t ownerRecord) {
  auto entry = std::make_unique<FileList>("C:\\Pics\\a.jpg");
  entry->setOwner(1, ownerRecord, ownerType);
  return entry;
}

// ---------------------------------------------------------------------------------------------
// Plain listings and extensions: no database involved.

TEST(ListText, OneEntryEndsWithoutLineEndSeveralEachEndWithOne) {
  struct Case {
    Paths paths;
    std::string text;
  };
  // Traced cases: one path gives its text with no line end. A lone `"--"` or a lone empty path
  // gives empty text. Two or more paths each end with `'\n'`, duplicates included.
  const Case cases[] = {
      {{"C:\\a.jpg"}, "C:\\a.jpg"},
      {{"--"}, ""},
      {{""}, ""},
      {{"C:\\a.jpg", "C:\\b.jpg"}, "C:\\a.jpg\nC:\\b.jpg\n"},
      {{"C:\\a.jpg", "C:\\a.jpg", ".\\c.tif"}, "C:\\a.jpg\nC:\\a.jpg\n.\\c.tif\n"},
      // The marker is only left out when it stands alone.
      {{"--", "C:\\a.jpg"}, "--\nC:\\a.jpg\n"},
  };
  for (const Case& c : cases) {
    // The temporary list from `listOf` lives until the end of the full expression, so `listText`
    // reads it before it is destroyed.
    EXPECT_EQ(bytesOf(listText(listOf(c.paths).get())), c.text) << ::testing::PrintToString(c.paths);
  }
}

TEST(ListText, NullListGivesEmptyTextInsteadOfCrashing) {
  EXPECT_EQ(bytesOf(listText(nullptr)), "");
  EXPECT_EQ(bytesOf(extensionPattern(nullptr)), "");
}

TEST(ExtensionOf, RunsFromTheLastDotOfTheWholePath) {
  struct Case {
    const char* path;
    const char* extension;
  };
  // The extension is taken from the last dot anywhere in the path, even a dot in a folder name:
  // `"C:\my.pics\scan"` gives `".pics\scan"`. A path with no dot gives empty text, and a trailing
  // dot gives just `"."`.
  const Case cases[] = {
      {"C:\\Pics\\a.jpg", ".jpg"},
      {"C:\\Pics\\a.tar.gz", ".gz"},
      {"d", ""},
      {"C:\\Pics\\a.", "."},
      {"C:\\my.pics\\scan", ".pics\\scan"},
      // Longer than the eleven characters a short working buffer would hold: taken whole.
      {"C:\\Pics\\a.photograph_original", ".photograph_original"},
      {"C:\\my.family.pictures\\scans\\2005\\page one", ".pictures\\scans\\2005\\page one"},
  };
  for (const Case& c : cases) {
    FileList entry(c.path);
    EXPECT_EQ(bytesOf(extensionOf(entry)), c.extension) << c.path;
  }
}

TEST(ExtensionPattern, AddsEachExtensionNotYetOccurringAsPlainText) {
  struct Case {
    Paths paths;
    std::string pattern;
  };
  // Each new extension is added as `"*"` plus the extension, joined by `';'`. It is skipped when
  // it already occurs as plain text in the pattern built so far, and the check is case-sensitive.
  // For example, `.jpeg` then `.jpg` gives `"*.jpeg;*.jpg"`, and `.jp` is then skipped because it
  // sits inside `"*.jpeg"`.
  const Case cases[] = {
      {{"a.jpg", "b.JPG", "c.jpg", "d", "e.tif"}, "*.jpg;*.JPG;*.tif"},
      // .tif occurs inside ;*.tiff already; the other way round both are added.
      {{"a.tiff", "b.tif"}, "*.tiff"},
      {{"a.tif", "b.tiff"}, "*.tif;*.tiff"},
      {{"C:\\P\\a.jpeg", "C:\\P\\b.jpg", "C:\\P\\c.jp"}, "*.jpeg;*.jpg"},
      {{"d"}, ""},
      {{"--"}, ""},
      {{"d", "e", "f.png"}, "*.png"},
      {{"C:\\my.pics\\scan", "x.jpg"}, "*.pics\\scan;*.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(extensionPattern(listOf(c.paths).get())), c.pattern) << ::testing::PrintToString(c.paths);
  }
}

// ---------------------------------------------------------------------------------------------
// Descriptions read through the database given.

constexpr char16_t kDatabasePath[] = u"C:\\Family\\tree.paf";

// Record numbers of the family below.
constexpr int kHusband = 12;
constexpr int kWife = 13;
// Marriage record numbers follow the order of the `addMarriage` calls in `family()`, counting from
// 1.
constexpr int kBothSpouses = 1;  // husband 12, wife 13
constexpr int kOnlyWife = 2;     // wife 13
constexpr int kNoSpouse = 3;
constexpr int kOnlyHusband = 4;  // husband 12
constexpr int kNoSuchRecord = 999;

// Source record numbers follow the source order in `family()`: two `addSource` calls, then one raw
// `addRecord`.
constexpr int kParishSource = 1;    // author and title set
constexpr int kBlankSource = 2;     // both empty
constexpr int kUnendedSource = 3;   // author and title fill their fields without terminator

// Each of these strings fills its field to the exact size, leaving no byte for a terminator. The
// description must then stop at the field's end.
const std::string kLongAuthor(fx::kSourceAuthorSize, 'A');
const std::string kLongTitle(fx::kSourceTitleSize, 'T');

class ReportsTest : public ::testing::Test {
 protected:
  // Registers drive C with the temp prefix, so `"C:\..."` paths map to a host folder that is
  // thrown away afterwards.
  ReportsTest() { prefix_.addDrive('C'); }

  void open(const PafImage& image) {
    // The image is written to the host path matching `kDatabasePath` before `Open`. Each call
    // replaces `db_` with a newly opened database.
    image.writeTo(prefix_.host("C:\\Family\\tree.paf"));
    db_ = std::make_unique<CPAFDatabase>();
    ASSERT_EQ(db_->Open(kDatabasePath, true), CPAFDatabase::kOpened);
  }

  static PafBuilder family() {
    // Spouse number 0 stands for "no spouse". The individual is added first, and the calls must
    // stay in this order, because the record-number constants above depend on it.
    PafBuilder b;
    b.addIndividual();
    b.addMarriage(kHusband, kWife);  // 1
    b.addMarriage(0, kWife);         // 2
    b.addMarriage(0, 0);             // 3
    b.addMarriage(kHusband, 0);      // 4
    b.addSource("Ellery Marlow", "Parish register of St Anne, 1841-1860");
    b.addSource("", "");
    // The third source is written raw as author immediately followed by title, so both fields fill
    // completely with no terminator.
    b.addRecord(fx::kSourcePage, kLongAuthor + kLongTitle);
    return b;
  }

  corvane::testing::TempPrefix prefix_;
  std::unique_ptr<CPAFDatabase> db_;
};

// The husband is named whenever one is linked, and the wife only when the husband number is 0.
// Record numbers that do not exist, zero, negative numbers and `INT_MIN` all take the
// lookup-failed text, with the number printed in full.
TEST_F(ReportsTest, MarriageNamesHusbandElseWifeElseSaysNeitherOrLookupFailed) {
  open(family().build());
  struct Case {
    std::int32_t mrin;
    std::string text;
  };
  const Case cases[] = {
      {kBothSpouses, "\n  where the husband is Rin: 12"},
      {kOnlyHusband, "\n  where the husband is Rin: 12"},
      {kOnlyWife, "\n  where the wife is Rin: 13"},
      {kNoSpouse, "\n  no husband or wife link for MRin: 3"},
      {kNoSuchRecord, "\n  mrin lookup failed on MRin: 999"},
      {0, "\n  mrin lookup failed on MRin: 0"},
      {-7, "\n  mrin lookup failed on MRin: -7"},
      {INT_MIN, "\n  mrin lookup failed on MRin: -2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(marriageText(c.mrin, db_.get())), c.text) << c.mrin;
}

// Type 100 names an Rin and 102 an MRin. Type 129 reads a source's author and title, falling back
// to empty fields when the source cannot be read. Type 132 reads a citation. Every other type
// listed gives only `";\n"`.
TEST_F(ReportsTest, DescriptionFollowsTheOwnerTypeReadUnsigned) {
  open(family().build());
  const std::string parish =
      " referenced from a Source record with\n Author: Ellery Marlow\n Title: Parish register of St Anne, 1841-1860\n;\n";
  const std::string blankSource = " referenced from a Source record with\n Author: \n Title: \n;\n";
  struct Case {
    unsigned ownerType;
    std::int32_t ownerRecord;
    std::string text;
  };
  const Case cases[] = {
      {100, 42, " referenced from Rin 42;\n"},
      {100, -42, " referenced from Rin -42;\n"},
      {100, INT_MAX, " referenced from Rin 2147483647;\n"},
      {102, 7, " referenced from MRin 7;\n"},
      {102, INT_MIN, " referenced from MRin -2147483648;\n"},
      {129, kParishSource, parish},
      {129, kBlankSource, blankSource},
      // A field filled to its end without terminator ends with the field.
      {129, kUnendedSource,
       " referenced from a Source record with\n Author: " + kLongAuthor + "\n Title: " + kLongTitle + "\n;\n"},
      // A source that cannot be read reads as empty author and title.
      {129, kNoSuchRecord, blankSource},
      {129, 0, blankSource},
      {129, -1, blankSource},
      {131, 5, "referenced with owner type = 132\n ;\n"},
      // A citation record that cannot be read has the zero character as its event.
      {132, kNoSuchRecord, "referenced from a citation record\n with unknown owner_type: ;\n"},
      {132, -3, "referenced from a citation record\n with unknown owner_type: ;\n"},
      {0, 42, ";\n"},
      {1, 42, ";\n"},
      {101, 42, ";\n"},
      {127, 42, ";\n"},
      {128, 42, ";\n"},
      {130, 42, ";\n"},
      {200, 42, ";\n"},
      {255, 42, ";\n"},
  };
  for (const Case& c : cases) {
    // Every owner type in the table is at most 255, so the `uint8_t` cast keeps each value
    // unchanged.
    const auto entry = entryOwnedBy(static_cast<std::uint8_t>(c.ownerType), c.ownerRecord);
    EXPECT_EQ(bytesOf(referenceText(*entry, db_.get())), c.text) << "owner type " << c.ownerType << ", record " << c.ownerRecord;
  }
}

// Events `'G'` and `'S'` describe a marriage and append `marriageText`, and `'M'` appends it after
// the sources-button text. Any letter not handled, including lower case, byte `0xE9` and the zero
// byte, falls to the unknown text, which prints that byte. The zero byte prints nothing, because
// `bytesOf` would show it if it were counted into the length.
TEST_F(ReportsTest, CitationDescriptionFollowsItsEventLetterExactly) {
  struct Case {
    char event;
    std::int32_t ownerNumber;
    std::string text;
  };
  const std::string marriageEvent = "  referenced from the citation\n  on the marriage event of MRin: ";
  const std::string unknown = "referenced from a citation record\n with unknown owner_type: ";
  const Case cases[] = {
      {'A', 5, "  referenced from the citation\n  on the baptism event of Rin: 5;\n"},
      {'B', -5, "  referenced from the citation\n  on the birth event of Rin: -5;\n"},
      {'D', 6, "  referenced from the citation\n  on the death event of Rin: 6;\n"},
      {'E', kOnlyHusband, "  referenced from the citation\n  on the endow event of MRin: 4;\n"},
      {'G', kBothSpouses, marriageEvent + "1\n  where the husband is Rin: 12;\n"},
      {'G', kOnlyWife, marriageEvent + "2\n  where the wife is Rin: 13;\n"},
      {'G', kNoSpouse, marriageEvent + "3\n  no husband or wife link for MRin: 3;\n"},
      {'G', kNoSuchRecord, marriageEvent + "999\n  mrin lookup failed on MRin: 999;\n"},
      {'I', 8, "  referenced from the 'sources'\n  button for Rin: 8;\n"},
      {'M', kOnlyWife,
       "  referenced from the 'sources'\n  button for MRin: 2\n  where the wife is Rin: 13;\n"},
      {'M', 0, "  referenced from the 'sources'\n  button for MRin: 0\n  mrin lookup failed on MRin: 0;\n"},
      {'R', 9, "  referenced from the citation\n  on the burial event of Rin: 9;\n"},
      {'S', kOnlyHusband, marriageEvent + "4\n  where the husband is Rin: 12;\n"},
      {'C', 5, unknown + "C;\n"},
      {'g', kBothSpouses, unknown + "g;\n"},
      {'\xE9', 5, unknown + "\xE9;\n"},
      {'\0', 5, unknown + ";\n"},
  };
  // `family()` adds no citations, so the citations here are numbered from 1 in the order of
  // `cases`.
  PafBuilder b = family();
  for (const Case& c : cases) b.addCitation(c.ownerNumber, c.event);
  open(b.build());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // `i + 1` is the citation record written for `cases[i]` by the loop above.
    const auto entry = entryOwnedBy(132, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(bytesOf(referenceText(*entry, db_.get())), c.text)
        << "event " << static_cast<int>(static_cast<unsigned char>(c.event)) << ", owner " << c.ownerNumber;
  }
}

// A record cut off by the end of the file counts as all zero bytes, not as the bytes that
// could be read.
TEST_F(ReportsTest, RecordCutShortByTheEndOfFileReadsAsZeroBytes) {
  PafBuilder b;
  b.addIndividual();
  b.addSource("Ellery Marlow", "Parish register");
  b.addSource("Cut-off author", "Cut-off title");
  // Placing the source page after every other page means the truncation below cuts only source
  // record 2.
  b.placePages(fx::kSourcePage, {{0, 60}});  // after every other page, so the cut hits it only
  PafImage image = b.build();
  // The cut falls 4 bytes into the title of source 2. The expected text shows an empty author as
  // well, so the whole record reads as zero bytes rather than its readable part.
  image.truncate(image.recordOffset(fx::kSourcePage, 2) + fx::kSourceTitle + 4);
  open(image);
  EXPECT_EQ(bytesOf(referenceText(*entryOwnedBy(129, 1), db_.get())),
            " referenced from a Source record with\n Author: Ellery Marlow\n Title: Parish register\n;\n");
  EXPECT_EQ(bytesOf(referenceText(*entryOwnedBy(129, 2), db_.get())),
            " referenced from a Source record with\n Author: \n Title: \n;\n");
}

// With no database, every lookup takes its failure path: a failed marriage lookup, an empty
// source, and a citation with no event byte.
TEST(ReportsWithoutDatabase, RecordsReadAsUnreadable) {
  EXPECT_EQ(bytesOf(marriageText(1, nullptr)), "\n  mrin lookup failed on MRin: 1");
  EXPECT_EQ(bytesOf(referenceText(*entryOwnedBy(129, 1), nullptr)), " referenced from a Source record with\n Author: \n Title: \n;\n");
  EXPECT_EQ(bytesOf(referenceText(*entryOwnedBy(132, 1), nullptr)),
            "referenced from a citation record\n with unknown owner_type: ;\n");
}

// The owner of each entry is the one its link record names, read through the family file.
TEST_F(ReportsTest, MissingTextPutsEachPathOverItsDescription) {
  PafBuilder b = family();
  // This becomes citation record 1, a `'G'` event on marriage 2. The citation's description
  // therefore includes the wife line from `marriageText`.
  b.addCitation(kOnlyWife, 'G');
  // `addMediaLink` returns the link record number. Its arguments are the owner type, the owner
  // record and the stored path, which the test later looks up through the family file.
  const int byIndividual = b.addMediaLink(100, 42, "C:\\Pics\\a.jpg");
  const int byCitation = b.addMediaLink(132, 1, ".\\Photos\\wedding.jpg");
  const int bySource = b.addMediaLink(129, kParishSource, "scan.tif");
  const int byUnknown = b.addMediaLink(200, 1, "C:\\Pics\\a.jpg");
  open(b.build());
  // `PafFamily` takes the database, so `db_` is empty from here on.
  PafFamily paf(std::move(db_), "C:\\Family\\tree.paf");

  std::unique_ptr<FileList> list;
  for (const auto& [path, link] : std::vector<std::pair<const char*, int>>{{"C:\\Pics\\a.jpg", byIndividual},
                                                                           {".\\Photos\\wedding.jpg", byCitation},
                                                                           {"scan.tif", bySource},
                                                                           {"C:\\Pics\\a.jpg", byUnknown}}) {
    auto* entry = new FileList(path);
    // Only `linkRecord` is set here; `missingText` has to find each owner through that link
    // record. This differs from `entryOwnedBy`, which sets the owner directly.
    entry->linkRecord = link;
    // The first entry becomes the head of the list, and later entries are appended after it in
    // order.
    if (list == nullptr) {
      list.reset(entry);
    } else {
      list->append(entry);
    }
  }
  // Each path is followed by `'\n'` and then its description. Owner type 200 yields only `";\n"`,
  // even though its path repeats the first entry's path.
  EXPECT_EQ(bytesOf(missingText(list.get(), paf)),
            "C:\\Pics\\a.jpg\n referenced from Rin 42;\n"
            ".\\Photos\\wedding.jpg\n  referenced from the citation\n  on the marriage event of MRin: 2"
            "\n  where the wife is Rin: 13;\n"
            "scan.tif\n referenced from a Source record with\n Author: Ellery Marlow\n"
            " Title: Parish register of St Anne, 1841-1860\n;\n"
            "C:\\Pics\\a.jpg\n;\n");
  // A null list gives empty text, just as `listText` does.
  EXPECT_EQ(bytesOf(missingText(nullptr, paf)), "");
}

}  // namespace
