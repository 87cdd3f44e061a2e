// Reading GEDCOM files: every character set the header may name, line ends, blanks before the
// level, CONC/CONT, "@@", the versions' shapes of OBJE, and files that are no GEDCOM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/Ansel.h"
#include "gedcom/Document.h"
#include "tests/gedcom/GedcomTestSupport.h"
#include "tests/support/GedcomFixture.h"

namespace {

using corvane::testing::everyShapeFamily;
using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using corvane::testing::LineEnd;
using gedcom::Charset;
using gedcom::Document;
using gedcom::LinkKind;
using gedcomtest::linkWithPayload;
using gedcomtest::readOrFail;

constexpr char kFolderPayload[] = "C:\\Users\\Ren\xC3\xA9" "e\\Photos\\";
constexpr char kFolderAnsi[] = "C:\\Users\\Ren\xE9" "e\\Photos\\";

struct CharsetCase {
  const char* name;
  GedcomCharset written;
  bool mark;
  Charset read;
};

class EveryCharset : public ::testing::TestWithParam<CharsetCase> {};

// The family of every shape, written in each set: the accented folder path reads back as the
// same UTF-8 payload and the same 1252 Windows path, and every link is found.
TEST_P(EveryCharset, AccentedPathReadsAsWritten) {
  const CharsetCase& c = GetParam();
  const Document document = readOrFail(everyShapeFamily(c.written).byteOrderMark(c.mark).bytes());
  EXPECT_EQ(document.charset, c.read);
  EXPECT_EQ(document.byteOrderMark, c.mark);
  EXPECT_EQ(document.links.size(), 9u);
  const auto* folder = linkWithPayload(document, kFolderPayload);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->windowsPath, kFolderAnsi);
  EXPECT_TRUE(folder->namesFolder);
  EXPECT_TRUE(folder->rewritable);
}

INSTANTIATE_TEST_SUITE_P(Gedcom, EveryCharset,
                         ::testing::Values(CharsetCase{"Utf8", GedcomCharset::kUtf8, false, Charset::kUtf8},
                                           CharsetCase{"Utf8Mark", GedcomCharset::kUtf8, true, Charset::kUtf8},
                                           CharsetCase{"Utf16LeMark", GedcomCharset::kUtf16Le, true, Charset::kUtf16Le},
                                           CharsetCase{"Utf16BeMark", GedcomCharset::kUtf16Be, true, Charset::kUtf16Be},
                                           CharsetCase{"Utf16LeNoMark", GedcomCharset::kUtf16Le, false, Charset::kUtf16Le},
                                           CharsetCase{"Ansel", GedcomCharset::kAnsel, false, Charset::kAnsel},
                                           CharsetCase{"Ansi", GedcomCharset::kAnsi, false, Charset::kWindows1252},
                                           CharsetCase{"IbmPc", GedcomCharset::kIbmPc, false, Charset::kCodePage437}),
                         [](const auto& param) { return std::string(param.param.name); });

// What the CHAR line says, as real files say it.
TEST(GedcomCharsetNames, HeaderValuesNameTheirSets) {
  struct Case {
    const char* value;
    Charset charset;
    bool known;
  };
  for (const Case& c : std::vector<Case>{{"UTF-8", Charset::kUtf8, true},
                                         {"UNICODE", Charset::kUtf8, true},
                                         {"ANSEL", Charset::kAnsel, true},
                                         {"ANSI", Charset::kWindows1252, true},
                                         {"IBM WINDOWS", Charset::kWindows1252, true},
                                         {"ASCII", Charset::kAscii, true},
                                         {"IBMPC", Charset::kCodePage437, true},
                                         {"IBM PC", Charset::kCodePage437, true},
                                         {"MACINTOSH", Charset::kWindows1252, false}}) {
    const Document document = readOrFail(GedcomBuilder("5.5.1", GedcomCharset::kAscii).charName(c.value).bytes());
    EXPECT_EQ(document.charset, c.charset) << c.value;
    EXPECT_EQ(document.charsetKnown, c.known) << c.value;
  }
}

// ANSEL puts the mark before its letter; reading composes them; two marks on one letter, a
// mark Unicode cannot compose with its letter, a mark at the end, and bytes ANSEL leaves
// undefined.
TEST(GedcomAnsel, MarksComposeWithTheLetterAfterThem) {
  struct Case {
    const char* ansel;
    const char* utf8;
    bool lossless;
    const char* back = nullptr;  // ANSEL written back, when not the same bytes
  };
  for (const Case& c : std::vector<Case>{{"Ren\xE2" "ee", "Ren\xC3\xA9" "e", true},
                                         {"\xE8\xE2u", "\xC7\x98", true},
                                         {"\xA1\xB2\xCF", "\xC5\x81\xC3\xB8\xC3\x9F", true},
                                         {"\xE9x", "x\xCC\x8C", true},
                                         {"a\xE2", "a\xCC\x81", true, "\xE2" "a"},
                                         {"\xAF", "\xEF\xBF\xBD", false}}) {
    bool lossless = true;
    EXPECT_EQ(gedcom::anselToUtf8(c.ansel, lossless), c.utf8) << c.ansel;
    EXPECT_EQ(lossless, c.lossless) << c.ansel;
    if (c.lossless) {
      const auto back = gedcom::utf8ToAnsel(c.utf8);
      ASSERT_TRUE(back.has_value()) << c.ansel;
      EXPECT_EQ(*back, c.back != nullptr ? c.back : c.ansel);
    }
  }
  EXPECT_FALSE(gedcom::utf8ToAnsel("\xE4\xB8\xAD").has_value());  // a letter ANSEL lacks
}

class EveryLineEnd : public ::testing::TestWithParam<LineEnd> {};

TEST_P(EveryLineEnd, LinksAndPayloadsAreTheSame) {
  const Document document = readOrFail(everyShapeFamily(GedcomCharset::kUtf8, GetParam()).bytes());
  ASSERT_EQ(document.links.size(), 9u);
  EXPECT_EQ(document.links[0].payload, "photos/Louis_XIII.jpg");
  EXPECT_EQ(document.damagedLines, 0u);
}

INSTANTIATE_TEST_SUITE_P(Gedcom, EveryLineEnd, ::testing::Values(LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr),
                         [](const auto& param) {
                           return std::string(param.param == LineEnd::kCrLf ? "CrLf" : param.param == LineEnd::kLf ? "Lf" : "Cr");
                         });

// The header's FILE names the .ged itself; only FILE lines under an OBJE are links, in every
// shape: inline 5.5.1 (FORM under FILE), inline 5.5 (FORM beside FILE), a record with several
// FILE lines.
TEST(GedcomMediaLinks, OnlyFileLinesUnderAnObjeAreLinks) {
  GedcomBuilder b("5.5", GedcomCharset::kAnsi);
  b.headerFile("C:\\Family\\tree.ged");
  b.individual("I1", "A /B/");
  b.inlineMedia(1, {"Photos\\a.jpg", "jpeg"}, true);
  b.inlineMedia(1, {"www.example.com/b.jpg", "URL"}, true);
  b.add("1 FILE Photos\\not-a-link.jpg");
  b.mediaRecord("O1", {{"Photos\\c.jpg", "jpg"}, {"Photos\\d.jpg", ""}});
  const Document document = readOrFail(b.bytes());
  ASSERT_EQ(document.links.size(), 4u);
  EXPECT_EQ(document.version, gedcom::Version::k55);
  EXPECT_EQ(document.links[0].payload, "Photos\\a.jpg");
  EXPECT_EQ(document.links[0].form, "jpeg");
  EXPECT_EQ(document.links[1].kind, LinkKind::kWeb);
  EXPECT_EQ(document.links[2].object, document.links[3].object);
  EXPECT_TRUE(document.objects[document.links[2].object].isRecord);
  EXPECT_EQ(document.objects[document.links[2].object].xref, "O1");
}

// CONC joins without a break, CONT with one; the byte range spans the continuation lines;
// blanks before the level; "@@" in a 5.x payload and at the start of a GEDCOM 7 one.
TEST(GedcomMediaLinks, ContinuationsBlanksAndAtSigns) {
  GedcomBuilder b("5.5.1");
  b.add("0 @O1@ OBJE");
  b.add("  1 FILE C:\\Very long\\fol");
  b.add("    2 CONC der\\me@@home.jpg");
  b.add("  2 FORM jpg");
  b.add("0 @O2@ OBJE");
  b.add("1 FILE first");
  b.add("2 CONT second");
  const std::string bytes = b.bytes();
  const Document document = readOrFail(bytes);
  ASSERT_EQ(document.links.size(), 2u);
  const auto& joined = document.links[0];
  EXPECT_EQ(joined.payload, "C:\\Very long\\folder\\me@home.jpg");
  EXPECT_EQ(joined.form, "jpg");
  EXPECT_EQ(bytes.substr(joined.range.begin, joined.range.end - joined.range.begin),
            "C:\\Very long\\fol\r\n    2 CONC der\\me@@home.jpg");
  EXPECT_EQ(document.links[1].payload, "first\nsecond");
  EXPECT_TRUE(document.links[1].cannotBeNamed);

  GedcomBuilder seven("7.0");
  seven.mediaRecord("O1", {{"@@media/a@@b.jpg", "image/jpeg"}});
  seven.add("2 TRAN media/a.txt");
  seven.add("3 FORM text/plain");
  const Document sevenDocument = readOrFail(seven.bytes());
  ASSERT_EQ(sevenDocument.links.size(), 2u);
  EXPECT_EQ(sevenDocument.links[0].payload, "@media/a@@b.jpg");
  EXPECT_EQ(sevenDocument.links[0].form, "image/jpeg");
  // A GEDCOM 7 translation of the file is a file of the same object.
  EXPECT_EQ(sevenDocument.links[1].payload, "media/a.txt");
  EXPECT_EQ(sevenDocument.links[1].form, "text/plain");
  EXPECT_EQ(sevenDocument.links[1].object, sevenDocument.links[0].object);
}

// A file that does not start with "0 HEAD" is no GEDCOM: a result, not an exception.
TEST(GedcomNotAGedcom, FirstRecordMustBeHead) {
  for (const std::string& bytes : {std::string(), std::string("\r\n\r\n"), std::string("PAF\0\x05", 5),
                                  std::string("1 HEAD\r\n"), std::string("0 INDI\r\n0 HEAD\r\n"),
                                  std::string("0HEAD\r\n"), std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE")}) {
    Document document;
    EXPECT_EQ(gedcom::readGedcom(gedcomtest::spanOf(bytes), document), gedcom::ReadResult::kNotGedcom) << bytes;
  }
  for (const char* bytes : {"  0 HEAD", " \t \r\n\r\n0 HEAD\r\n"}) {
    Document document;
    EXPECT_EQ(gedcom::readGedcom(gedcomtest::spanOf(bytes), document), gedcom::ReadResult::kRead) << bytes;
  }
}

}  // namespace
