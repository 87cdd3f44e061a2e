// Who uses each media link: every record pointing at its OBJE (at any level, vendor tags too)
// or holding it inline, each once, described for the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "tests/gedcom/GedcomTestSupport.h"
#include "tests/support/GedcomFixture.h"

namespace {

using corvane::testing::everyShapeFamily;
using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using gedcom::Document;
using gedcom::OwnerKind;
using gedcomtest::linkWithPayload;
using gedcomtest::readOrFail;

std::vector<std::string> describedUsers(const Document& document, const char* payload) {
  std::vector<std::string> out;
  const auto* link = linkWithPayload(document, payload);
  if (link == nullptr) return {"no link " + std::string(payload)};
  for (const gedcom::Owner* owner : gedcom::ownersOf(document, *link)) out.push_back(owner->description);
  return out;
}

class EveryShapeUsers : public ::testing::TestWithParam<GedcomCharset> {};

TEST_P(EveryShapeUsers, EachLinkNamesItsUsers) {
  const Document document = readOrFail(everyShapeFamily(GetParam()).bytes());
  using Users = std::vector<std::string>;
  // I1 points at O1 three times (OBJE, BIRT.OBJE, _PHOTO): one user.
  EXPECT_EQ(describedUsers(document,
                           "C:\\FTM\\US_Presidents_2020 Media\\Virginia, Extracted Vital Records - Reuben Madison.jpg"),
            Users{"Reuben Madison"});
  EXPECT_EQ(describedUsers(document, "photos/Louis_XIII.jpg"), Users{"Ren\xC3\xA9" "e Dupont"});
  EXPECT_EQ(describedUsers(document, "Photos\\wedding day.jpg"), Users{"Reuben Madison and Ren\xC3\xA9" "e Dupont"});
  EXPECT_EQ(describedUsers(document, "Photos\\wedding-2.jpg"), Users{"Reuben Madison and Ren\xC3\xA9" "e Dupont"});
  EXPECT_EQ(describedUsers(document, "..\\Scans\\certificate, page 1.tif"), Users{"Virginia, Extracted Vital Records"});
  EXPECT_EQ(describedUsers(document, "https://maps.example.com/place"), Users{"_PLAC @N1@"});
  const auto* link = linkWithPayload(document, "photos/Louis_XIII.jpg");
  ASSERT_NE(link, nullptr);
  const auto owners = gedcom::ownersOf(document, *link);
  ASSERT_EQ(owners.size(), 1u);
  EXPECT_EQ(owners[0]->kind, OwnerKind::kIndividual);
  EXPECT_EQ(owners[0]->xref, "I2");
}

INSTANTIATE_TEST_SUITE_P(Gedcom, EveryShapeUsers,
                         ::testing::Values(GedcomCharset::kUtf8, GedcomCharset::kAnsel, GedcomCharset::kUtf16Be),
                         [](const auto& param) {
                           return std::string(param.param == GedcomCharset::kUtf8    ? "Utf8"
                                              : param.param == GedcomCharset::kAnsel ? "Ansel"
                                                                                     : "Utf16Be");
                         });

// One OBJE used by several records, pointers before and after the OBJE record, a pointer to a
// record that is no OBJE, a family with one spouse, a family whose spouse is unknown, a record
// with no xref, an OBJE nobody uses.
TEST(GedcomOwners, SharedObjectsAndPartialFamilies) {
  GedcomBuilder b("5.5.1");
  b.individual("I1", "/Capet/ Louis");
  b.add("1 _PHOTO @O1@");
  b.add("1 OBJE @I2@");
  b.mediaRecord("O1", {{"a.jpg", "jpg"}});
  b.mediaRecord("O2", {{"b.jpg", "jpg"}});
  b.mediaRecord("O3", {{"c.jpg", "jpg"}});
  b.individual("I2", "Anne");
  b.add("2 SOUR @S1@");
  b.add("3 OBJE @O1@");
  b.family("F1", "", "I2");
  b.add("1 OBJE @O2@");
  b.family("F2", "I9", "");
  b.add("1 OBJE @O2@");
  b.add("0 _NOXREF");
  b.add("1 OBJE @O2@");
  // Long xrefs (looked up by hash, then compared), two of them alike but for the last letter.
  b.individual("INDIVIDUAL-00000001", "Long /Xref/");
  b.add("1 OBJE @MEDIA-OBJECT-0000001@");
  b.mediaRecord("MEDIA-OBJECT-0000001", {{"d.jpg", "jpg"}});
  b.mediaRecord("MEDIA-OBJECT-0000002", {{"e.jpg", "jpg"}});
  b.family("FAMILY-000000000001", "INDIVIDUAL-00000001", "INDIVIDUAL-00000002");
  b.add("1 OBJE @MEDIA-OBJECT-0000002@");
  const Document document = readOrFail(b.bytes());
  using Users = std::vector<std::string>;
  EXPECT_EQ(describedUsers(document, "d.jpg"), Users{"Long Xref"});
  EXPECT_EQ(describedUsers(document, "e.jpg"), Users{"Long Xref"});
  EXPECT_EQ(describedUsers(document, "a.jpg"), (Users{"Capet Louis", "Anne"}));
  EXPECT_EQ(describedUsers(document, "b.jpg"), (Users{"Anne", "FAM @F2@", "_NOXREF"}));
  EXPECT_EQ(describedUsers(document, "c.jpg"), Users{});
}

}  // namespace
