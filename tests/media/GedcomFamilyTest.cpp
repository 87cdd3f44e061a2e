// A GEDCOM file as a family file: its links as the run sees them, who uses each, re-pointing
// (noted in memory, written whole at commit with only those payloads changed) and the failures
// that must leave the user's file as it was.
#include "media/GedcomFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileFaults.h"
#include "tests/support/GedcomFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using corvane::testing::everyShapeFamily;
using corvane::testing::gedcom7Family;
using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using corvane::testing::LineEnd;
using corvane::testing::MediaFile;
using corvane::testing::readBytes;

constexpr char kGed[] = "C:\\Family\\tree.ged";

class GedcomFamilyTest : public ::testing::Test {
 protected:
  // Maps drive C into the temporary prefix, so that kGed and every C:\Family path that onDisk()
  // and the ".partial" checks look up resolve to host files under it.
  GedcomFamilyTest() { prefix_.addDrive('C'); }

  // Writes the bytes to kGed and opens them as a family file. A failed open records a non-fatal
  // failure that carries the reason and returns null, so each caller asserts non-null before using
  // the result.
  std::unique_ptr<FamilyFile> install(const std::string& bytes) {
    prefix_.writeFile(kGed, bytes);
    std::string why;
    auto family = openGedcomFamily(kGed, why);
    EXPECT_NE(family, nullptr) << why;
    return family;
  }
  // Reads the raw bytes back through the host mapping. Comparisons against builder output are
  // therefore byte for byte, so the mark, the line ends and the character set all count.
  std::string onDisk() const { return readBytes(prefix_.host(kGed)); }

  corvane::testing::TempPrefix prefix_;
};

// Links are numbered from 1 to lastLink(). Number 0 and lastLink()+1 give no value, as the two
// checks after the loop show.
TEST_F(GedcomFamilyTest, EveryShapeIsListedAsTheRunSeesIt) {
  auto family = install(everyShapeFamily().bytes());
  ASSERT_NE(family, nullptr);
  struct Case {
    int n;
    const char* first;  // nullptr: none
    bool web;
  };
  const Case cases[] = {
      {1, "photos\\Louis_XIII.jpg", false},
      {2, "C:\\FTM\\US_Presidents_2020 Media\\Virginia, Extracted Vital Records - Reuben Madison.jpg", false},
      {3, "C:\\Users\\Ren\xE9" "e\\Photos\\", false},  // a folder: a path that names no file
      {4, "http://www.example.com/louis.jpg", true},
      {5, "mailto:someone@example.com", true},
      {6, "Photos\\wedding day.jpg", false},
      {7, "Photos\\wedding-2.jpg", false},
      {8, "..\\Scans\\certificate, page 1.tif", false},
      {9, "https://maps.example.com/place", true},
  };
  // Nine links, numbered in the order the cases list them.
  ASSERT_EQ(family->lastLink(), 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto link = family->link(c.n);
    ASSERT_TRUE(link.has_value());
    // Every case here has a first path, so the "(none)" fallback would only show up in a failure
    // message.
    EXPECT_EQ(link->first.value_or("(none)"), c.first);
    // A GEDCOM link carries a single path, so the second is always empty; repoint with
    // LinkPath::kSecond is refused in LinksThatAreNeverRepointed.
    EXPECT_FALSE(link->second.has_value());
    EXPECT_EQ(link->web, c.web);
    EXPECT_FALSE(link->cannotBeNamed);
  }
  EXPECT_FALSE(family->link(0).has_value());
  EXPECT_FALSE(family->link(10).has_value());
  // For a 5.5.1 file the archive entry keeps the file's own name and the extension is ".zip".
  // Gedcom7LinksAndArchive shows that 7.0 gives "gedcom.ged" and ".gdz" instead.
  EXPECT_EQ(family->nameInArchive(), "tree.ged");
  EXPECT_EQ(family->archiveExtension(), ".zip");
}

TEST_F(GedcomFamilyTest, Gedcom7LinksAndArchive) {
  auto family = install(gedcom7Family().bytes());
  ASSERT_NE(family, nullptr);
  ASSERT_EQ(family->lastLink(), 4);
  // GEDCOM 7 payloads are shown in the run's backslash form, as in the "7 relative" case, where
  // the payload "My%20Photos/a%20b.jpg" is shown as "My Photos\a b.jpg".
  EXPECT_EQ(family->link(1)->first.value_or(""), "media\\CharlotteBront\xEB.jpg");
  EXPECT_EQ(family->link(2)->first.value_or(""), "c:\\pics\\x.jpg");
  // A file: link naming a server counts as web, like http and mailto links.
  EXPECT_TRUE(family->link(3)->web);  // file://server/...
  EXPECT_TRUE(family->link(4)->web);
  EXPECT_EQ(family->nameInArchive(), "gedcom.ged");
  EXPECT_EQ(family->archiveExtension(), ".gdz");
}

TEST_F(GedcomFamilyTest, PathsThatCannotBeNamedAndEmptyOnes) {
  GedcomBuilder b("5.5.1");
  // A path the file's code page cannot hold is shown with '?' in place of the letter and flagged
  // cannotBeNamed. Such a link is then refused by repoint.
  b.mediaRecord("O1", {{"\xE4\xB8\xAD.jpg", "jpg"}});  // a letter code page 1252 lacks
  // An object whose FILE line has no payload still counts as a link, number 2, but it has no first
  // path.
  b.add("0 @O2@ OBJE");
  b.add("1 FILE");
  auto family = install(b.bytes());
  ASSERT_NE(family, nullptr);
  const auto named = family->link(1);
  EXPECT_TRUE(named->cannotBeNamed);
  EXPECT_EQ(named->first.value_or(""), "?.jpg");
  EXPECT_FALSE(family->repoint(1, LinkPath::kFirst, {}, "a.jpg"));
  const auto empty = family->link(2);
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->first.has_value());
}

// Each owner line starts with " referenced from " and the last one ends in ";\n". An individual is
// named without the surname slashes, a family by its spouses, and a source by its title on a
// second line. Other record kinds are named by their tag.
TEST_F(GedcomFamilyTest, OwnerWordsInTheReportsShape) {
  auto family = install(everyShapeFamily(GedcomCharset::kAnsel).bytes());
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->ownerWords(1), " referenced from Ren\xE9" "e Dupont @I2@;\n");
  EXPECT_EQ(family->ownerWords(2), " referenced from Reuben Madison @I1@;\n");
  EXPECT_EQ(family->ownerWords(6), " referenced from the family of Reuben Madison and Ren\xE9" "e Dupont @F1@;\n");
  EXPECT_EQ(family->ownerWords(8), " referenced from a Source record @S1@ with\n Title: Virginia, Extracted Vital Records;\n");
  EXPECT_EQ(family->ownerWords(9), " referenced from _PLAC @N1@;\n");
}

// Every owner of @O1@ gets a line of its own, and only the last line ends with ';'. A reference
// under _PHOTO counts just as OBJE does.
TEST_F(GedcomFamilyTest, SeveralOwnersEachListedAndAnObjectNobodyUses) {
  GedcomBuilder b("5.5.1");
  b.individual("I1", "Anne /Capet/");
  b.add("1 OBJE @O1@");
  // With an empty name the individual is named by its tag, "INDI @I2@", and the untitled source
  // below likewise by "SOUR".
  b.individual("I2", "");
  b.add("1 _PHOTO @O1@");
  // I9 is never written to the file, so the family is named from I1 alone.
  b.family("F1", "I9", "I1");
  b.add("1 OBJE @O1@");
  b.source("S1", "");
  b.add("1 OBJE @O1@");
  b.mediaRecord("O1", {{"a.jpg", "jpg"}});
  b.mediaRecord("O2", {{"b.jpg", "jpg"}});
  auto family = install(b.bytes());
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->ownerWords(1),
            " referenced from Anne Capet @I1@\n"
            " referenced from INDI @I2@\n"
            " referenced from the family of Anne Capet @F1@\n"
            " referenced from SOUR @S1@;\n");
  // An object nobody references is described by its own tag and cross-reference.
  EXPECT_EQ(family->ownerWords(2), " referenced from no record (OBJE @O2@);\n");
}

// One family per version, character set, line end and mark: a link re-pointed and committed
// gives exactly the file the builder writes with that payload, every other byte (the mark, the
// line ends, a CONC split, the header) as it was.
TEST_F(GedcomFamilyTest, RoundTripChangesOnlyThePayload) {
  struct Case {
    const char* name;
    const char* version;
    GedcomCharset charset;
    LineEnd end;
    bool mark;
    const char* expected;  // the new payload, UTF-8
  };
  const Case cases[] = {
      {"utf8", "5.5.1", GedcomCharset::kUtf8, LineEnd::kCrLf, false, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"utf8 mark lf", "5.5.1", GedcomCharset::kUtf8, LineEnd::kLf, true, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"utf16le mark", "5.5.1", GedcomCharset::kUtf16Le, LineEnd::kCrLf, true, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"utf16be mark cr", "5.5.1", GedcomCharset::kUtf16Be, LineEnd::kCr, true, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"ansel", "5.5.1", GedcomCharset::kAnsel, LineEnd::kCrLf, false, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"ansi 5.5", "5.5", GedcomCharset::kAnsi, LineEnd::kCrLf, false, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"ibmpc", "5.5.1", GedcomCharset::kIbmPc, LineEnd::kLf, false, "Photos\\Ren\xC3\xA9" "e.jpg"},
      {"gedcom 7", "7.0", GedcomCharset::kUtf8, LineEnd::kLf, false, "Photos/Ren%C3%A9e.jpg"},
      {"gedcom 7 mark", "7.0", GedcomCharset::kUtf8, LineEnd::kCrLf, true, "Photos/Ren%C3%A9e.jpg"},
  };
  // Each case builds the same family twice: once with the old payload to install, and once with
  // the expected payload to compare against the committed file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto family = [&](const std::string& payload) {
      GedcomBuilder b(c.version, c.charset);
      b.lineEnd(c.end).byteOrderMark(c.mark);
      b.individual("I1", "Ren\xC3\xA9" "e /Dupont/");
      b.add("1 NOTE A note split over");
      b.add("2 CONC  a continuation line");
      b.inlineMedia(1, {"old/first.jpg", "jpg"}, std::string(c.version) == "5.5");
      b.add("1 OBJE @O1@");
      b.mediaRecord("O1", {{payload, "jpg"}});
      return b.bytes();
    };
    // Link 1 is the inline media under I1 and link 2 is record O1, so lastLink() is 2.
    auto opened = install(family("Photos\\old.jpg"));
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->lastLink(), 2);
    // The added path uses the run's single-byte form with a leading ".\". The stored payload drops
    // the ".\" and is UTF-8 for 5.5.1 files, or slash- and percent-encoded for 7.0, per
    // c.expected.
    ASSERT_TRUE(opened->repoint(2, LinkPath::kFirst, {}, ".\\Photos\\Ren\xE9" "e.jpg"));
    EXPECT_EQ(opened->link(2)->first.value_or(""), "Photos\\Ren\xE9" "e.jpg");
    ASSERT_TRUE(opened->commit());
    EXPECT_FALSE(opened->writeFailed());
    // The whole file must equal the builder's output with only the payload swapped. A stray change
    // to the mark, the CONC line or the header therefore fails this check.
    EXPECT_EQ(onDisk(), family(c.expected));
    EXPECT_EQ(opened->link(2)->first.value_or(""), "Photos\\Ren\xE9" "e.jpg");
    EXPECT_EQ(opened->link(1)->first.value_or(""), "old\\first.jpg");
    // A successful commit leaves no ".partial" scratch file beside the family file.
    EXPECT_FALSE(std::filesystem::exists(prefix_.host(std::string(kGed) + ".partial")));
    // The file read anew says the same.
    std::string why;
    const auto again = openGedcomFamily(kGed, why);
    ASSERT_NE(again, nullptr) << why;
    EXPECT_EQ(again->link(2)->first.value_or(""), "Photos\\Ren\xE9" "e.jpg");
  }
}

// Which path a repair stores: the first reusable one inside the family's folder, else the added
// one; inside the folder relative, outside it in full (never climbing out with "..").
TEST_F(GedcomFamilyTest, RepointStoresThePathTheVersionWants) {
  struct Case {
    const char* name;
    const char* version;
    std::vector<std::string_view> reusable;
    const char* added;
    const char* payload;  // as read back
    const char* shown;    // link(n).first
  };
  const std::vector<Case> cases = {
      {"relative", "5.5.1", {}, "Photos\\a.jpg", "Photos\\a.jpg", "Photos\\a.jpg"},
      {"full inside", "5.5.1", {}, "C:\\Family\\Photos\\a.jpg", "Photos\\a.jpg", "Photos\\a.jpg"},
      {"full inside other case", "5.5.1", {}, "c:\\FAMILY\\Photos\\a.jpg", "Photos\\a.jpg", "Photos\\a.jpg"},
      {"same drive outside", "5.5.1", {}, "C:\\Other\\c.jpg", "C:\\Other\\c.jpg", "C:\\Other\\c.jpg"},
      {"other drive", "5.5.1", {}, "D:\\Pics\\b.jpg", "D:\\Pics\\b.jpg", "D:\\Pics\\b.jpg"},
      {"reusable relative first", "5.5.1", {"C:\\Family\\x.jpg", ".\\Photos\\r.jpg"}, "C:\\Family\\z.jpg",
       "Photos\\r.jpg", "Photos\\r.jpg"},
      {"reusable climbing out skipped", "5.5.1", {"..\\up.jpg"}, "C:\\Family\\z.jpg", "z.jpg", "z.jpg"},
      {"7 relative", "7.0", {}, ".\\My Photos\\a b.jpg", "My%20Photos/a%20b.jpg", "My Photos\\a b.jpg"},
      {"7 outside", "7.0", {}, "D:\\Pics\\b.jpg", "file:///D:/Pics/b.jpg", "D:\\Pics\\b.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GedcomBuilder b(c.version);
    b.mediaRecord("O1", {{"old.jpg", "jpg"}});
    auto family = install(b.bytes());
    ASSERT_NE(family, nullptr);
    // repoint takes an initializer_list, so the vector is spelled out into a braced list by its
    // size. Only sizes 0 to 2 occur among the cases.
    std::initializer_list<std::string_view> none{};
    bool made = false;
    if (c.reusable.size() == 2) {
      made = family->repoint(1, LinkPath::kFirst, {c.reusable[0], c.reusable[1]}, c.added);
    } else if (c.reusable.size() == 1) {
      made = family->repoint(1, LinkPath::kFirst, {c.reusable[0]}, c.added);
    } else {
      made = family->repoint(1, LinkPath::kFirst, none, c.added);
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(family->link(1)->first.value_or(""), c.shown);
    ASSERT_TRUE(family->commit());
    // The downcast exposes the raw stored payload. links[0] is record O1, the only link in this
    // family.
    const auto& document = static_cast<GedcomFamily&>(*family).document();
    EXPECT_EQ(document.links[0].payload, c.payload);
    EXPECT_EQ(family->link(1)->first.value_or(""), c.shown);
  }
}

TEST_F(GedcomFamilyTest, LinksThatAreNeverRepointed) {
  // With an ASCII character set, any byte above 0x7F in a new path cannot be stored, as the fourth
  // refusal below shows.
  GedcomBuilder ascii("5.5.1", GedcomCharset::kAscii);
  ascii.mediaRecord("O1", {{"a.jpg", "jpg"}, {"http://example.com/b.jpg", "URL"}});
  auto family = install(ascii.bytes());
  ASSERT_NE(family, nullptr);
  EXPECT_FALSE(family->repoint(2, LinkPath::kFirst, {}, "b.jpg")) << "a web link";
  EXPECT_FALSE(family->repoint(1, LinkPath::kSecond, {}, "b.jpg")) << "GEDCOM has one path per link";
  EXPECT_FALSE(family->repoint(3, LinkPath::kFirst, {}, "b.jpg")) << "no such link";
  EXPECT_FALSE(family->repoint(1, LinkPath::kFirst, {}, "Ren\xE9" "e.jpg")) << "ASCII cannot hold it";
  EXPECT_FALSE(family->repoint(1, LinkPath::kFirst, {}, "")) << "no path";
  EXPECT_FALSE(family->writeFailed());
  // A commit with nothing noted succeeds and leaves every byte of the file as written.
  EXPECT_TRUE(family->commit());
  EXPECT_EQ(onDisk(), ascii.bytes());
}

TEST_F(GedcomFamilyTest, RefusedFirstWriteChangesNothing) {
  const std::string original = everyShapeFamily().bytes();
  auto family = install(original);
  ASSERT_NE(family, nullptr);
  int asked = 0;
  // The callback is asked at the first repoint. Returning false refuses that repoint and turns
  // writes off for the rest of the run.
  family->setBeforeFirstWrite([&] {
    ++asked;
    return false;
  });
  EXPECT_FALSE(family->repoint(1, LinkPath::kFirst, {}, "a.jpg"));
  EXPECT_FALSE(family->repoint(2, LinkPath::kFirst, {}, "b.jpg"));
  // The second repoint does not ask again, because the refusal is remembered.
  EXPECT_EQ(asked, 1);
  // The file itself is sound: no write failed, none is allowed.
  EXPECT_FALSE(family->writeFailed());
  EXPECT_FALSE(family->writesAllowed());
  EXPECT_TRUE(family->commit()) << "nothing to write";
  EXPECT_EQ(onDisk(), original);
}

// A write that fails (a full disk, a failing one) or a file another program changed meanwhile:
// the user's file stays byte for byte, no scratch file is left, and the run is told.
TEST_F(GedcomFamilyTest, FailedCommitLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::size_t reaching;  // bytes the disk takes of the one write; SIZE_MAX: all
    bool changedMeanwhile;
  };
  const Case cases[] = {
      {"disk full at once", 0, false},
      {"disk full midway", 100, false},
      {"changed by another program", SIZE_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = everyShapeFamily(GedcomCharset::kUtf16Le).bytes();
    auto family = install(original);
    ASSERT_NE(family, nullptr);
    int asked = 0;
    // This callback always allows writing and counts how often it is asked.
    family->setBeforeFirstWrite([&] { return ++asked > 0; });
    // The repoint is only noted in memory; the disk is untouched until commit.
    ASSERT_TRUE(family->repoint(2, LinkPath::kFirst, {}, "Photos\\new.jpg"));
    std::string expected = original;
    // Sixteen bytes are appended to the file after it was opened. The commit must notice that the
    // file is no longer what was read, and the changed bytes become what must survive.
    if (c.changedMeanwhile) {
      expected += std::string("0\0 \0T\0R\0L\0R\0\r\0\n\0", 16);
      prefix_.writeFile(kGed, expected);
    }
    // The hook caps each write at c.reaching bytes: 0 lets nothing through, 100 stops midway, and
    // SIZE_MAX lets the whole write through, so only the change check can fail it.
    platform::setTextFaultHook([&](std::int64_t, std::size_t size) { return std::min(size, c.reaching); });
    const bool committed = family->commit();
    // The hook is cleared right after the commit so later cases and tests write normally.
    platform::setTextFaultHook({});
    EXPECT_FALSE(committed);
    EXPECT_TRUE(family->writeFailed());
    // Asked once, at the repoint; the commit does not ask again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(onDisk(), expected);
    EXPECT_FALSE(std::filesystem::exists(prefix_.host(std::string(kGed) + ".partial")));
    // After a failed write every later repoint is refused.
    EXPECT_FALSE(family->repoint(3, LinkPath::kFirst, {}, "Photos\\other.jpg")) << "nothing more is written";
  }
}

// Many repairs are noted in memory and written in one rewrite of the file.
TEST_F(GedcomFamilyTest, HundredRepointsThenOneCommit) {
  // Builds 100 individuals, each referencing its own object O0 to O99. Only the folder prefix of
  // the object paths varies between the two builds.
  const auto family = [](const std::string& folder) {
    GedcomBuilder b("5.5.1", GedcomCharset::kAnsel);
    for (int i = 0; i < 100; ++i) {
      b.individual("I" + std::to_string(i), "Person /Number" + std::to_string(i) + "/");
      b.add("1 OBJE @O" + std::to_string(i) + "@");
    }
    for (int i = 0; i < 100; ++i) b.mediaRecord("O" + std::to_string(i), {{folder + std::to_string(i) + ".jpg", "jpg"}});
    return b.bytes();
  };
  // The original paths lie outside C:\Family. The repaired ones lie inside it, so each stored
  // payload becomes relative, for example "New\p0.jpg".
  const std::string original = family("C:\\Old Place\\p");
  auto opened = install(original);
  ASSERT_NE(opened, nullptr);
  // Link n is object O(n-1), so for example link 1 gets p0.jpg.
  for (int n = 1; n <= 100; ++n) ASSERT_TRUE(opened->repoint(n, LinkPath::kFirst, {}, "C:\\Family\\New\\p" + std::to_string(n - 1) + ".jpg"));
  // Re-pointing link 7 a second time, to the path it already has, still succeeds and adds no
  // second write.
  ASSERT_TRUE(opened->repoint(7, LinkPath::kFirst, {}, "C:\\Family\\New\\p6.jpg")) << "a link re-pointed again";
  EXPECT_EQ(onDisk(), original) << "nothing is written before the commit";
  int writes = 0;
  // The hook counts write calls and lets every byte through. One hundred and one repoints must end
  // in exactly one write.
  platform::setTextFaultHook([&](std::int64_t, std::size_t size) {
    ++writes;
    return size;
  });
  const bool committed = opened->commit();
  platform::setTextFaultHook({});
  ASSERT_TRUE(committed);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(onDisk(), family("New\\p"));
  // A second commit finds nothing noted and leaves the file as the first commit wrote it.
  EXPECT_TRUE(opened->commit()) << "nothing left to write";
  EXPECT_EQ(onDisk(), family("New\\p"));
}

// Bytes that are no GEDCOM, including an empty file, give one reason. A file that does not exist
// gives another.
TEST_F(GedcomFamilyTest, WhatIsNoGedcomFile) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"a PAF-like header", std::string("PAF5\0\0\0\0", 8)},
      {"empty", ""},
      {"text", "Dear cousin,\r\nhere are the photos.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefix_.writeFile(kGed, c.bytes);
    std::string why;
    EXPECT_EQ(openGedcomFamily(kGed, why), nullptr);
    EXPECT_EQ(why, "it is no GEDCOM file");
  }
  std::string why;
  EXPECT_EQ(openGedcomFamily("C:\\Family\\absent.ged", why), nullptr);
  EXPECT_EQ(why, "it cannot be read");
}

}  // namespace
