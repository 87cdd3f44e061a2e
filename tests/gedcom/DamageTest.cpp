// Damaged and hostile files: read as far as they make sense, never a crash, never a hang, and
// at most about N log N for N bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "gedcom/Rewriter.h"
#include "tests/gedcom/GedcomTestSupport.h"
#include "tests/support/GedcomFixture.h"

namespace {

using namespace std::string_literals;
using corvane::testing::everyShapeFamily;
using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using gedcom::Document;
using gedcomtest::readOrFail;
using gedcomtest::spanOf;

// One hand-made body written after a 5.5.1 header. payloads are the links the reader must find, in
// file order, and damaged is the count it must report in document.damagedLines. In "level jumps",
// a FILE at level 3 and a FORM at level 5 under a level-0 OBJE still give the link "a.jpg" and
// count 2 damaged lines.
struct DamageCase {
  const char* name;
  std::string body;          // raw bytes after the header
  std::vector<std::string> payloads;  // the links found, in order
  std::uint64_t damaged;
};

// A FILE only counts when an OBJE stands above it. In "FILE without OBJE", both FILE lines under
// an INDI yield no link and count no damage.
TEST(GedcomDamage, DamagedLinesAreSkippedOrPlaced) {
  const std::vector<DamageCase> cases = {
      {"level jumps", "0 @O1@ OBJE\r\n3 FILE a.jpg\r\n5 FORM jpg\r\n", {"a.jpg"}, 2},
      {"no tag", "0 @O1@ OBJE\r\n1\r\n1 @X@\r\n1 FILE b.jpg\r\n", {"b.jpg"}, 2},
      {"no level", "0 @O1@ OBJE\r\nFILE c.jpg\r\n1 FILE d.jpg\r\n", {"d.jpg"}, 1},
      {"level of three digits", "0 @O1@ OBJE\r\n100 FILE e.jpg\r\n1 FILE f.jpg\r\n", {"f.jpg"}, 1},
      {"unclosed xref", "0 @O1 OBJE\r\n1 FILE g.jpg\r\n", {}, 1},
      {"binary noise", "0 @O1@ OBJE\r\n\x01\xFF\0\x80 \x02\r\n1 FILE h.jpg\r\n\0\0\0"s, {"h.jpg"}, 2},
      {"cut mid-line", "0 @O1@ OBJE\r\n1 FILE Photos\\i.j", {"Photos\\i.j"}, 0},
      {"FILE without OBJE", "0 @I1@ INDI\r\n1 FILE j.jpg\r\n2 FILE k.jpg\r\n", {}, 0},
      {"mixed line ends", "0 @O1@ OBJE\r1 FILE l.jpg\n\n\r\r1 FILE m.jpg\r\n", {"l.jpg", "m.jpg"}, 0},
  };
  // Each case gets its own builder, so one case's damage cannot leak into the next.
  for (const DamageCase& c : cases) {
    GedcomBuilder b("5.5.1");
    b.addRaw(c.body);
    std::string bytes = b.bytes();
    // The bytes are cut just before the builder's own "0 TRLR", so the file ends inside the FILE
    // payload with no line end. The partial payload "Photos\i.j" must still be read whole, with 0
    // damaged lines.
    if (std::string(c.name) == "cut mid-line") bytes = bytes.substr(0, bytes.rfind("0 TRLR"));
    const Document document = readOrFail(bytes);
    std::vector<std::string> payloads;
    for (const auto& link : document.links) payloads.push_back(link.payload);
    EXPECT_EQ(payloads, c.payloads) << c.name;
    EXPECT_EQ(document.damagedLines, c.damaged) << c.name;
  }
}

// Every prefix of a family in every set reads without fault, and a rewrite of what it found
// gives bytes that read again.
TEST(GedcomDamage, EveryCutOfAFamilyReads) {
  // Each set is tried at every length from 0 to the whole, so the work grows as the file's length
  // times its links. A byte-order mark is written only for UTF-16LE.
  for (const GedcomCharset charset : {GedcomCharset::kUtf8, GedcomCharset::kAnsel, GedcomCharset::kUtf16Le}) {
    const std::string whole = everyShapeFamily(charset).byteOrderMark(charset == GedcomCharset::kUtf16Le).bytes();
    for (std::size_t size = 0; size <= whole.size(); ++size) {
      const std::string cut = whole.substr(0, size);
      Document document;
      // A cut the reader refuses is allowed. The only rule is that it must neither crash nor hang.
      if (gedcom::readGedcom(spanOf(cut), document) != gedcom::ReadResult::kRead) continue;
      for (std::uint32_t i = 0; i < document.links.size(); ++i) {
        // One link at a time is repointed, to the same path inside the same folder. This puts each
        // link's own span of a cut file through the rewriter.
        const auto rewrite = gedcom::repointLinks(spanOf(cut), document, std::vector<gedcom::Repoint>{{i, "C:\\F\\x.jpg"}}, "C:\\F\\");
        // A refused rewrite is accepted. Only a rewrite that reports kRewritten must produce bytes
        // that read again.
        if (rewrite.result == gedcom::RewriteResult::kRewritten) {
          Document again;
          EXPECT_EQ(gedcom::readGedcom(spanOf(std::string(rewrite.bytes.begin(), rewrite.bytes.end())), again),
                    gedcom::ReadResult::kRead);
        }
      }
    }
  }
}

// The timing uses steady_clock, so clock changes cannot skew it. It also checks that the read
// succeeded, so a fast refusal still fails the test.
double secondsToRead(const std::string& bytes, Document& document) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(gedcom::readGedcom(spanOf(bytes), document), gedcom::ReadResult::kRead);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pathological shapes, each several MB: read in well under a second each (a quadratic walk
// would take minutes).
TEST(GedcomDamage, PathologicalFilesCostLinearTime) {
  struct Case {
    const char* name;
    std::string body;
  };
  std::vector<Case> cases;
  {
    // Each round opens a new level-0 OBJE, puts FILE at level 1 and CONC at levels 2 to 99, and
    // repeats until the text reaches 1u << 20 bytes (1 MiB).
    std::string deep;  // 1 MB of levels 0..99 rising and starting again, under an OBJE
    for (int round = 0; deep.size() < (1u << 20); ++round) {
      deep += "0 @O" + std::to_string(round) + "@ OBJE\n";
      for (int level = 1; level <= 99; ++level) deep += std::to_string(level) + (level == 1 ? " FILE x\n" : " CONC x\n");
    }
    cases.push_back({"deep levels", deep});
  }
  // 10u << 20 is 10 MiB of one character in a single payload.
  cases.push_back({"one line of 10 MB", "0 @O1@ OBJE\n1 FILE " + std::string(10u << 20, 'a') + "\n"});
  cases.push_back({"10 MB of CONC on one FILE", [] {
                     std::string s = "0 @O1@ OBJE\n1 FILE a\n";
                     while (s.size() < (10u << 20)) s += "2 CONC b\n";
                     return s;
                   }()});
  // All 200,000 pointers come before the OBJE they name, so every one is a forward reference.
  cases.push_back({"200,000 pointers at one OBJE", [] {
                     std::string s = "0 @I1@ INDI\n";
                     for (int i = 0; i < 200000; ++i) s += "1 OBJE @O1@\n";
                     return s + "0 @O1@ OBJE\n1 FILE a.jpg\n";
                   }()});
  // Each object is named twice, by its INDI through _PHOTO and by its FAM through OBJE.
  cases.push_back({"100,000 objects each with its own users", [] {
                     std::string s;
                     for (int i = 0; i < 100000; ++i) {
                       const std::string n = std::to_string(i);
                       s += "0 @I" + n + "@ INDI\n1 NAME A /B" + n + "/\n1 _PHOTO @O" + n + "@\n0 @O" + n + "@ OBJE\n1 FILE p" + n +
                            ".jpg\n0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 OBJE @O" + n + "@\n";
                     }
                     return s;
                   }()});
  // These are long runs of a single repeated byte in one FILE payload.
  cases.push_back({"10 MB of '@'", "0 @O1@ OBJE\n1 FILE @" + std::string(10u << 20, '@') + "\n"});
  cases.push_back({"10 MB of ANSEL marks", "0 @O1@ OBJE\n1 FILE " + std::string(10u << 20, '\xE2') + "\n"});
  for (const Case& c : cases) {
    GedcomBuilder b("5.5.1", GedcomCharset::kAnsel);
    b.addRaw(c.body);
    Document document;
    // Only the read is timed, not the building of the bytes, and each read must finish under 10.0
    // seconds.
    EXPECT_LT(secondsToRead(b.bytes(), document), 10.0) << c.name;
  }
}

}  // namespace
