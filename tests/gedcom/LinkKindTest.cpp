// What a FILE payload points at, in GEDCOM 5.x and 7: a local file (as a Windows path in code
// page 1252) or a web link that is never searched, repaired or packed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "gedcom/LinkTarget.h"

namespace {

using gedcom::LinkKind;
using gedcom::MediaLink;
using gedcom::Version;

// One row of the table: the payload and FORM given to classifyLink for a version, and the expected
// kind. The remaining fields are checked only when that kind is kLocal.
struct Case {
  Version version;
  const char* payload;
  const char* form;
  LinkKind kind;
  const char* windowsPath;  // for local links; "" when it cannot be named
  // Expected value of link.relative, compared only when the path can be named.
  bool relative;
  // Expected value of link.namesFolder; in these rows it is true only for payloads ending in a
  // separator, such as "media/".
  bool folder;
};

// Each row is classified with true as the second argument, while the next test passes false and
// expects the link to be unnamed.
TEST(GedcomLinkKind, PayloadsAsExportsWriteThem) {
  const std::vector<Case> cases = {
      {Version::k551, "C:\\FTM\\US_Presidents_2020 Media\\Virginia, Extracted Vital Records - Reuben Madison.jpg", "jpg",
       LinkKind::kLocal, "C:\\FTM\\US_Presidents_2020 Media\\Virginia, Extracted Vital Records - Reuben Madison.jpg",
       false, false},
      {Version::k551, "photos/Louis_XIII.jpg", "jpg", LinkKind::kLocal, "photos\\Louis_XIII.jpg", true, false},
      {Version::k551, "Photos\\a b.jpg", "", LinkKind::kLocal, "Photos\\a b.jpg", true, false},
      {Version::k551, "\\Photos\\a.jpg", "", LinkKind::kLocal, "\\Photos\\a.jpg", false, false},
      {Version::k551, "c:\\users\\me\\Photos\\", "", LinkKind::kLocal, "c:\\users\\me\\Photos\\", false, true},
      {Version::k551, "Photos/100%25.jpg", "", LinkKind::kLocal, "Photos\\100%25.jpg", true, false},
      {Version::k551, "http://example.com/a.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k551, "HTTPS://example.com/a.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k551, "ftp://example.com/a.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k551, "mailto:me@example.com", "URL", LinkKind::kWeb, "", false, false},
      {Version::k551, "www.example.com/a.jpg", "URL", LinkKind::kWeb, "", false, false},
      {Version::k551, "file:///c:/pics/x.jpg", "", LinkKind::kLocal, "c:\\pics\\x.jpg", false, false},
      {Version::k551, "file://server/share/x.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k551, "Photos\\\xE4\xB8\xAD.jpg", "", LinkKind::kLocal, "", true, false},
      {Version::k7, "media/CharlotteBront%C3%AB.jpg", "image/jpeg", LinkKind::kLocal, "media\\CharlotteBront\xEB.jpg",
       true, false},
      {Version::k7, "media/a%20b.jpg", "", LinkKind::kLocal, "media\\a b.jpg", true, false},
      {Version::k7, "media/%E4%B8%AD.jpg", "", LinkKind::kLocal, "", true, false},
      {Version::k7, "media/%FF.jpg", "", LinkKind::kLocal, "", true, false},
      {Version::k7, "file:///c:/pics/x.jpg", "", LinkKind::kLocal, "c:\\pics\\x.jpg", false, false},
      {Version::k7, "file://localhost/D:/My%20Pics/x.jpg", "", LinkKind::kLocal, "D:\\My Pics\\x.jpg", false, false},
      {Version::k7, "file:///home/x.jpg", "", LinkKind::kLocal, "\\home\\x.jpg", false, false},
      {Version::k7, "file://host/x.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k7, "https://example.com/x.jpg", "", LinkKind::kWeb, "", false, false},
      {Version::k7, "urn:uuid:1234", "", LinkKind::kWeb, "", false, false},
      {Version::k7, "C:\\Pics\\x.jpg", "", LinkKind::kLocal, "C:\\Pics\\x.jpg", false, false},
      {Version::k7, "media/", "", LinkKind::kLocal, "media\\", true, true},
      {Version::k7, "", "", LinkKind::kLocal, "", true, false},
  };
  // A fresh MediaLink per row, so nothing set by an earlier row can leak into the next.
  for (const Case& c : cases) {
    MediaLink link;
    link.payload = c.payload;
    link.form = c.form;
    gedcom::classifyLink(c.version, true, link);
    EXPECT_EQ(link.kind, c.kind) << c.payload;
    // Web links are checked for their kind alone; their path fields are not compared.
    if (c.kind != LinkKind::kLocal) continue;
    EXPECT_EQ(link.windowsPath, c.windowsPath) << c.payload;
    // cannotBeNamed must be set exactly when the expected path is empty. For example,
    // "media/%FF.jpg" and the empty payload both expect "", so both must come back unnamed.
    EXPECT_EQ(link.cannotBeNamed, std::string(c.windowsPath).empty()) << c.payload;
    // For an unnamed link, relative is not compared, so rows like "media/%E4%B8%AD.jpg" list true
    // there without it being checked.
    if (!link.cannotBeNamed) {
      EXPECT_EQ(link.relative, c.relative) << c.payload;
    }
    // namesFolder is compared for every local row, whether or not it can be named.
    EXPECT_EQ(link.namesFolder, c.folder) << c.payload;
  }
}

// A payload whose bytes had no faithful reading is never named by a guess.
TEST(GedcomLinkKind, UnfaithfullyDecodedPayloadCannotBeNamed) {
  MediaLink link;
  link.payload = "Photos\\a.jpg";
  // False as the second argument: even this plain relative path must come back unnamed.
  gedcom::classifyLink(Version::k551, false, link);
  EXPECT_TRUE(link.cannotBeNamed);
  // No partial or guessed path is left behind.
  EXPECT_TRUE(link.windowsPath.empty());
}

}  // namespace
