// What a link record means: which slots hold a link, and re-pointing a link at a path text (an
// existing one looked up in order, else a new one), written back into the file.
#include <string>

#include "database/MediaLink.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/LinksOnDisk.h"

namespace {

TEST(IsLink, NeedsAnOwnerTypeAndAPathText) {
  MediaLinkRecord link{};
  EXPECT_FALSE(isLink(link));
  link.ownerType = paf::kOwnerIndividual;
  EXPECT_FALSE(isLink(link));
  link.pathText = 14;
  EXPECT_TRUE(isLink(link));
  link.ownerType = 0;
  EXPECT_FALSE(isLink(link));
}

TEST(OwnerTypes, AreTheCodesTheFixtureWriterStores) {
  EXPECT_EQ(paf::kOwnerIndividual, static_cast<unsigned>(fx::kOwnerIndividual));
  EXPECT_EQ(paf::kOwnerMarriage, static_cast<unsigned>(fx::kOwnerMarriage));
  EXPECT_EQ(paf::kOwnerSource, static_cast<unsigned>(fx::kOwnerSource));
  EXPECT_EQ(paf::kOwnerUnread, static_cast<unsigned>(fx::kOwnerUnread));
  EXPECT_EQ(paf::kOwnerCitation, static_cast<unsigned>(fx::kOwnerCitation));
}

class RepointLinkTest : public DatabaseTest {
 protected:
  // Link 1 names Photos\old.jpg; the texts given are stored (kind 5) beside it. Opens the family
  // and reads link 1.
  void openWith(std::initializer_list<const char*> texts) {
    PafBuilder b;
    b.addIndividual();
    b.addText("Marlow", 1);
    b.addMediaLink(fx::kOwnerIndividual, 1, "Photos\\old.jpg");
    for (const char* text : texts) ids_.push_back(b.pathText(text));
    image_ = b.build();
    CPAFDatabase& db = open(image_);
    textsAtStart_ = db.header.textRecordCount;
    ASSERT_TRUE(db.ReadMediaLink(&link_, 1));
  }

  bool repoint(std::initializer_list<std::string_view> reusable, std::string_view added) {
    return repointLink(*db_, 1, link_, reusable, added);
  }

  // The path link 1 names in the file as it is now.
  std::string pathOnDisk() const { return corvane::testing::linkPathOnDisk(kDatabasePath, 1).value_or("(unreadable)"); }
  int textsAdded() const { return db_->header.textRecordCount - textsAtStart_; }

  PafImage image_;
  std::vector<TextId> ids_;
  MediaLinkRecord link_{};
  int textsAtStart_ = 0;
};

TEST_F(RepointLinkTest, TakesTheFirstReusableTextTheTreeHolds) {
  openWith({"C:\\Family\\a.jpg", ".\\a.jpg"});

  EXPECT_TRUE(repoint({"C:\\Family\\a.jpg", ".\\a.jpg"}, ".\\a.jpg"));

  EXPECT_EQ(static_cast<int>(link_.pathText), image_.textOffset(ids_[0]));
  EXPECT_EQ(pathOnDisk(), "C:\\Family\\a.jpg");
  EXPECT_EQ(textsAdded(), 0);
}

TEST_F(RepointLinkTest, LooksTheOthersUpInOrder) {
  openWith({".\\a.jpg"});

  EXPECT_TRUE(repoint({"C:\\Family\\a.jpg", ".\\a.jpg"}, "C:\\Family\\a.jpg"));

  EXPECT_EQ(static_cast<int>(link_.pathText), image_.textOffset(ids_[0]));
  EXPECT_EQ(pathOnDisk(), ".\\a.jpg");
  EXPECT_EQ(textsAdded(), 0);
}

TEST_F(RepointLinkTest, AddsTheTextWhenNoneIsStored) {
  openWith({});

  EXPECT_TRUE(repoint({"C:\\Family\\a.jpg", ".\\a.jpg"}, ".\\a.jpg"));

  EXPECT_EQ(pathOnDisk(), ".\\a.jpg");
  EXPECT_EQ(textsAdded(), 1);
}

TEST_F(RepointLinkTest, TextLongerThanARecordHoldsLeavesTheLinkAsItWas) {
  openWith({});
  const std::int32_t before = link_.pathText;
  const std::string longest(paf::kMaxStoredText, 'x');
  const std::string tooLong(paf::kMaxStoredText + 1, 'x');

  EXPECT_FALSE(repoint({tooLong}, tooLong));
  EXPECT_EQ(static_cast<int>(link_.pathText), static_cast<int>(before));
  EXPECT_EQ(pathOnDisk(), "Photos\\old.jpg");

  EXPECT_TRUE(repoint({longest}, longest));
  EXPECT_EQ(pathOnDisk(), longest);
}

}  // namespace
