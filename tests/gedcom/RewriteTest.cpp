// Re-pointing links: only the chosen FILE payloads change, in the file's own character set and
// separator; every other byte stays; a set that cannot hold the new path refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "gedcom/Rewriter.h"
#include "tests/gedcom/GedcomTestSupport.h"
#include "tests/support/GedcomFixture.h"

namespace {

using corvane::testing::everyShapeFamily;
using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using corvane::testing::LineEnd;
using gedcom::Document;
using gedcom::RewriteResult;
using gedcomtest::indexOf;
using gedcomtest::linkWithPayload;
using gedcomtest::readOrFail;
using gedcomtest::spanOf;

constexpr char kFolder[] = "C:\\Family\\";

std::string asString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

struct RewriteCase {
  const char* name;
  GedcomCharset charset;
  LineEnd end;
  bool mark;
};

class RewriteEveryCharset : public ::testing::TestWithParam<RewriteCase> {};

// The family of every shape with two links re-pointed in one pass: the result is the fixture
// written with those two payloads changed (so every other byte is as it was), and it reads back
// with the new paths and the same users.
TEST_P(RewriteEveryCharset, OnlyTheChosenPayloadsChange) {
  const RewriteCase& c = GetParam();
  const auto family = [&](const std::string& folderPath, const std::string& weddingPath) {
    GedcomBuilder b = everyShapeFamily(c.charset, c.end);
    b.byteOrderMark(c.mark);
    std::string text = b.bytes();
    const auto replace = [&](const std::string& from, const std::string& to) {
      const std::string a = GedcomBuilder::encode(c.charset, from), z = GedcomBuilder::encode(c.charset, to);
      const auto at = text.find(a);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, a.size(), z);
    };
    replace("1 FILE C:\\Users\\Ren\xC3\xA9" "e\\Photos\\", "1 FILE " + folderPath);
    replace("1 FILE Photos\\wedding day.jpg", "1 FILE " + weddingPath);
    return text;
  };
  const std::string before = family("C:\\Users\\Ren\xC3\xA9" "e\\Photos\\", "Photos\\wedding day.jpg");
  const Document document = readOrFail(before);
  const auto* folder = linkWithPayload(document, "C:\\Users\\Ren\xC3\xA9" "e\\Photos\\");
  const auto* wedding = linkWithPayload(document, "Photos\\wedding day.jpg");
  ASSERT_TRUE(folder != nullptr && wedding != nullptr);
  const std::vector<gedcom::Repoint> changes = {{indexOf(document, wedding), "C:\\Family\\Photos\\Wedding\\day.jpg"},
                                                {indexOf(document, folder), "C:\\Family\\Photos\\Ren\xE9" "e.jpg"}};
  const gedcom::Rewrite rewrite = gedcom::repointLinks(spanOf(before), document, changes, kFolder);
  ASSERT_EQ(rewrite.result, RewriteResult::kRewritten) << rewrite.reason;
  EXPECT_EQ(asString(rewrite.bytes), family("Photos\\Ren\xC3\xA9" "e.jpg", "Photos\\Wedding\\day.jpg"));

  const Document after = readOrFail(asString(rewrite.bytes));
  const auto* moved = linkWithPayload(after, "Photos\\Ren\xC3\xA9" "e.jpg");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->windowsPath, "Photos\\Ren\xE9" "e.jpg");
  EXPECT_EQ(gedcom::ownersOf(after, *moved).size(), gedcom::ownersOf(document, *folder).size());
}

INSTANTIATE_TEST_SUITE_P(
    Gedcom, RewriteEveryCharset,
    ::testing::Values(RewriteCase{"Utf8MarkCrLf", GedcomCharset::kUtf8, LineEnd::kCrLf, true},
                      RewriteCase{"Utf8Lf", GedcomCharset::kUtf8, LineEnd::kLf, false},
                      RewriteCase{"AnselCr", GedcomCharset::kAnsel, LineEnd::kCr, false},
                      RewriteCase{"AnsiCrLf", GedcomCharset::kAnsi, LineEnd::kCrLf, false},
                      RewriteCase{"IbmPcCrLf", GedcomCharset::kIbmPc, LineEnd::kCrLf, false},
                      RewriteCase{"Utf16LeCrLf", GedcomCharset::kUtf16Le, LineEnd::kCrLf, true},
                      RewriteCase{"Utf16BeLf", GedcomCharset::kUtf16Be, LineEnd::kLf, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The new payload as each version and separator writes it.
TEST(GedcomRewrite, NewPayloadFollowsTheFilesConventions) {
  struct Case {
    const char* version;
    const char* existing;  // a link the file already has (its separator counts)
    const char* target;
    const char* payload;
  };
  for (const Case& c : std::vector<Case>{
           {"5.5.1", "Photos\\a.jpg", "C:\\Family\\Photos\\b.jpg", "Photos\\b.jpg"},
           {"5.5.1", "Photos/a.jpg", "C:\\Family\\Photos\\b.jpg", "Photos/b.jpg"},
           {"5.5.1", "Photos/a.jpg", "c:\\family\\Photos\\b.jpg", "Photos/b.jpg"},
           {"5.5.1", "Photos\\a.jpg", "C:\\Other\\b.jpg", "..\\Other\\b.jpg"},
           {"5.5.1", "Photos\\a.jpg", "D:\\Pics\\b.jpg", "D:\\Pics\\b.jpg"},
           {"5.5.1", "Photos\\a.jpg", "C:\\Family\\Photos\\me@home.jpg", "Photos\\me@home.jpg"},
           {"7.0", "media/a.jpg", "C:\\Family\\media\\Bront\xEB 1.jpg", "media/Bront%C3%AB%201.jpg"},
           {"7.0", "media/a.jpg", "D:\\Pics\\b c.jpg", "file:///D:/Pics/b%20c.jpg"},
           {"7.0", "media/a.jpg", "C:\\Other\\b.jpg", "../Other/b.jpg"},
       }) {
    GedcomBuilder b(c.version);
    b.mediaRecord("O1", {{c.existing, ""}});
    const std::string bytes = b.bytes();
    const Document document = readOrFail(bytes);
    std::string reason;
    EXPECT_EQ(gedcom::payloadNaming(document, c.target, kFolder, reason), c.payload) << c.target << " " << reason;
    const gedcom::Rewrite rewrite = gedcom::repointLinks(spanOf(bytes), document, std::vector<gedcom::Repoint>{{0, c.target}}, kFolder);
    ASSERT_EQ(rewrite.result, RewriteResult::kRewritten) << rewrite.reason;
    EXPECT_EQ(readOrFail(asString(rewrite.bytes)).links.at(0).payload, c.payload) << c.target;
  }
}

// A payload split over CONC lines is replaced with its continuation lines; a long new path in a
// 5.x file is split over CONC lines with the FILE line's own line end; other CONC splits stay.
TEST(GedcomRewrite, ContinuationLinesAreReplacedAndLongPathsSplit) {
  GedcomBuilder b("5.5.1");
  b.lineEnd(LineEnd::kLf);
  b.add("0 @N1@ NOTE A note that goes");
  b.add("1 CONC  on.");
  b.add("0 @O1@ OBJE");
  b.add("1 FILE C:\\Family\\Ph");
  b.add("2 CONC otos\\a.jpg");
  b.add("2 FORM jpg");
  const std::string before = b.bytes();
  const Document document = readOrFail(before);
  ASSERT_EQ(document.links.at(0).payload, "C:\\Family\\Photos\\a.jpg");
  const std::string longName = std::string(150, 'x') + " " + std::string(150, 'y') + ".jpg";
  const gedcom::Rewrite rewrite = gedcom::repointLinks(
      spanOf(before), document, std::vector<gedcom::Repoint>{{0, "C:\\Family\\Photos\\" + longName}}, kFolder);
  ASSERT_EQ(rewrite.result, RewriteResult::kRewritten) << rewrite.reason;
  const std::string after = asString(rewrite.bytes);
  EXPECT_NE(after.find("0 @N1@ NOTE A note that goes\n1 CONC  on.\n"), std::string::npos);
  EXPECT_EQ(after.find("otos\\a.jpg"), std::string::npos);
  EXPECT_NE(after.find("\n2 CONC "), std::string::npos);
  EXPECT_EQ(after.find('\r'), std::string::npos);
  const Document reread = readOrFail(after);
  EXPECT_EQ(reread.links.at(0).payload, "Photos\\" + longName);
  EXPECT_EQ(reread.links.at(0).form, "jpg");
}

// Refusals: the set cannot hold the path, web links, CONC after another line, a charset
// Corvane does not know, bytes that are not the read ones; nothing is produced.
TEST(GedcomRewrite, RefusesWithAReason) {
  GedcomBuilder ascii("5.5.1", GedcomCharset::kAscii);
  ascii.mediaRecord("O1", {{"a.jpg", ""}, {"http://example.com/b.jpg", ""}});
  ascii.add("0 @O2@ OBJE");
  ascii.add("1 FILE c:\\pi");
  ascii.add("2 FORM jpg");
  ascii.add("2 CONC cs\\c.jpg");
  // A continuation after a line deeper down: between the two lie lines a rewrite must keep.
  ascii.add("0 @O3@ OBJE");
  ascii.add("1 FILE c:\\pi");
  ascii.add("2 CONC cs");
  ascii.add("3 OBJE");
  ascii.add("4 FILE inner.jpg");
  ascii.add("2 CONT d.jpg");
  // An empty line between a FILE and its CONC.
  ascii.add("0 @O4@ OBJE");
  ascii.add("1 FILE c:\\pi");
  ascii.add("");
  ascii.add("2 CONC cs\\e.jpg");
  const std::string bytes = ascii.bytes();
  const Document document = readOrFail(bytes);
  ASSERT_EQ(document.links.size(), 6u);
  struct Case {
    std::uint32_t link;
    const char* target;
    RewriteResult result;
  };
  for (const Case& c : std::vector<Case>{{0, "C:\\Family\\\xE9t\xE9.jpg", RewriteResult::kCannotEncode},
                                         {1, "C:\\Family\\b.jpg", RewriteResult::kWebLink},
                                         {2, "C:\\Family\\c.jpg", RewriteResult::kNotRewritable},
                                         {3, "C:\\Family\\c.jpg", RewriteResult::kNotRewritable},
                                         {5, "C:\\Family\\c.jpg", RewriteResult::kNotRewritable},
                                         {7, "C:\\Family\\c.jpg", RewriteResult::kNoSuchLink}}) {
    const auto rewrite = gedcom::repointLinks(spanOf(bytes), document, std::vector<gedcom::Repoint>{{c.link, c.target}}, kFolder);
    EXPECT_EQ(rewrite.result, c.result) << c.target;
    EXPECT_FALSE(rewrite.reason.empty());
    EXPECT_TRUE(rewrite.bytes.empty());
  }
  const std::vector<gedcom::Repoint> twice = {{0, "C:\\Family\\x.jpg"}, {0, "C:\\Family\\y.jpg"}};
  EXPECT_EQ(gedcom::repointLinks(spanOf(bytes), document, twice, kFolder).result, RewriteResult::kNoSuchLink);
  EXPECT_EQ(gedcom::repointLinks(spanOf(bytes + "x"), document, std::vector<gedcom::Repoint>{{0, "C:\\Family\\x.jpg"}}, kFolder).result,
            RewriteResult::kNotTheReadFile);

  GedcomBuilder ansel("5.5.1", GedcomCharset::kAnsel);
  ansel.mediaRecord("O1", {{"a.jpg", ""}});
  const std::string anselBytes = ansel.bytes();
  const Document anselDocument = readOrFail(anselBytes);
  // 1252 holds the bullet, ANSEL does not; the accented letter it holds decomposed.
  EXPECT_EQ(gedcom::repointLinks(spanOf(anselBytes), anselDocument, std::vector<gedcom::Repoint>{{0, "C:\\Family\\\x95.jpg"}}, kFolder).result,
            RewriteResult::kCannotEncode);
  const auto accented = gedcom::repointLinks(spanOf(anselBytes), anselDocument, std::vector<gedcom::Repoint>{{0, "C:\\Family\\\xE9.jpg"}}, kFolder);
  ASSERT_EQ(accented.result, RewriteResult::kRewritten);
  EXPECT_NE(asString(accented.bytes).find("1 FILE \xE2" "e.jpg\r\n"), std::string::npos);

  GedcomBuilder unknown("5.5.1", GedcomCharset::kAscii);
  unknown.charName("MACINTOSH").mediaRecord("O1", {{"a.jpg", ""}});
  const std::string unknownBytes = unknown.bytes();
  EXPECT_EQ(gedcom::repointLinks(spanOf(unknownBytes), readOrFail(unknownBytes), std::vector<gedcom::Repoint>{{0, "C:\\Family\\b.jpg"}}, kFolder).result,
            RewriteResult::kNotRewritable);
}

// "1 FILE" with no payload gets its blank and its payload.
TEST(GedcomRewrite, EmptyFileLineGainsItsPayload) {
  GedcomBuilder b("5.5.1");
  b.add("0 @O1@ OBJE");
  b.add("1 FILE");
  const std::string bytes = b.bytes();
  const Document document = readOrFail(bytes);
  ASSERT_EQ(document.links.size(), 1u);
  EXPECT_TRUE(document.links[0].cannotBeNamed);
  const auto rewrite = gedcom::repointLinks(spanOf(bytes), document, std::vector<gedcom::Repoint>{{0, "C:\\Family\\a.jpg"}}, kFolder);
  ASSERT_EQ(rewrite.result, RewriteResult::kRewritten);
  EXPECT_NE(asString(rewrite.bytes).find("\r\n1 FILE a.jpg\r\n"), std::string::npos);
}

}  // namespace
