// Entry names inside a GEDZIP for GEDCOM 7 links: the payload with its percent-escapes
// decoded, in UTF-8, never climbing out, never absolute; "gedcom.ged" renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "gedcom/Gedzip.h"
#include "gedcom/LinkTarget.h"

namespace {

using gedcom::GedzipNaming;

// Each case classifies a bare link and then asks gedzipEntryName for its entry. name is empty in
// every case except kNamed and kRenamed. "media/100%25.jpg" decodes to "media/100%.jpg".
// "./media//a.jpg" loses its "./" and its doubled slash. "%2E%2E" decodes to "..", so that link
// climbs out although its raw text holds no dots. A top-level "gedcom.ged" in any letter case is
// renamed, while one inside "media/" keeps its name.
TEST(GedcomGedzip, EntryNamesOfLinks) {
  struct Case {
    gedcom::Version version;
    const char* payload;
    const char* form;
    GedzipNaming naming;
    const char* name;
  };
  const std::vector<Case> cases = {
      {gedcom::Version::k7, "media/CharlotteBront%C3%AB.jpg", "", GedzipNaming::kNamed, "media/CharlotteBront\xC3\xAB.jpg"},
      {gedcom::Version::k7, "media/a%20b.jpg", "", GedzipNaming::kNamed, "media/a b.jpg"},
      {gedcom::Version::k7, "./media//a.jpg", "", GedzipNaming::kNamed, "media/a.jpg"},
      {gedcom::Version::k7, "media/100%25.jpg", "", GedzipNaming::kNamed, "media/100%.jpg"},
      {gedcom::Version::k7, "media/a#1.jpg", "", GedzipNaming::kNamed, "media/a#1.jpg"},
      {gedcom::Version::k7, "gedcom.ged", "", GedzipNaming::kRenamed, "gedcom-media.ged"},
      {gedcom::Version::k7, "GEDCOM.GED", "", GedzipNaming::kRenamed, "gedcom-media.ged"},
      {gedcom::Version::k7, "media/gedcom.ged", "", GedzipNaming::kNamed, "media/gedcom.ged"},
      {gedcom::Version::k7, "../a.jpg", "", GedzipNaming::kClimbsOut, ""},
      {gedcom::Version::k7, "media/%2E%2E/%2E%2E/a.jpg", "", GedzipNaming::kClimbsOut, ""},
      {gedcom::Version::k7, "/media/a.jpg", "", GedzipNaming::kNotRelative, ""},
      {gedcom::Version::k7, "file:///c:/pics/x.jpg", "", GedzipNaming::kNotRelative, ""},
      {gedcom::Version::k7, "C:\\pics\\x.jpg", "", GedzipNaming::kNotRelative, ""},
      {gedcom::Version::k7, "media/%5Cx.jpg", "", GedzipNaming::kCannotBeNamed, ""},
      {gedcom::Version::k7, "media/%FF.jpg", "", GedzipNaming::kCannotBeNamed, ""},
      {gedcom::Version::k7, "media/%00.jpg", "", GedzipNaming::kCannotBeNamed, ""},
      {gedcom::Version::k7, "media/", "", GedzipNaming::kCannotBeNamed, ""},
      {gedcom::Version::k7, "https://example.com/a.jpg", "", GedzipNaming::kWebLink, ""},
      {gedcom::Version::k551, "media/a.jpg", "", GedzipNaming::kNotGedcom7, ""},
  };
  // One Document is reused, with only its version set for each case. gedzipEntryName therefore
  // sees the same version through the document that classifyLink received as its argument.
  gedcom::Document document;
  for (const Case& c : cases) {
    document.version = c.version;
    gedcom::MediaLink link;
    link.payload = c.payload;
    link.form = c.form;
    gedcom::classifyLink(c.version, true, link);
    const gedcom::GedzipEntry entry = gedcom::gedzipEntryName(document, link);
    EXPECT_EQ(entry.naming, c.naming) << c.payload;
    EXPECT_EQ(entry.name, c.name) << c.payload;
  }
}

}  // namespace
