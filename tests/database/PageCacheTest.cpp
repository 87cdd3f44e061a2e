// The engine's reads come from a cache of pages that the engine's own writes keep up to date:
// whatever the engine reads is what the file holds, after every kind of write, in a database
// larger than the cache, and after a write that the disk cut short.
#include <cstring>

#include "platform/FileFaults.h"
#include "tests/database/DatabaseTestSupport.h"

namespace {

// Links 1..n whose owner number is their own number, so a record read shows where it came from.
PafBuilder numberedLinks(int n) {
  PafBuilder b;
  b.addIndividual();
  b.addText("Marlow", 1);
  const TextId path = b.pathText("Photos\\a.jpg");
  for (int i = 1; i <= n; ++i) b.addMediaLink(MediaLink{fx::kOwnerIndividual, i, path, 0});
  return b;
}

std::string recordBytes(const MediaLinkRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

int ownerOf(CPAFDatabase& db, int number) {
  MediaLinkRecord link;
  return db.ReadMediaLink(&link, number) ? static_cast<int>(link.ownerNumber) : -1;
}

// 300,000 links fill 2,273 pages (18.6 MB), more than the 2,048 pages the cache holds: pages
// leave the cache and come back, and a write to a page that left it is seen when it returns.
TEST_F(DatabaseTest, DatabaseLargerThanTheCacheReadsEveryRecordFromItsOwnPlace) {
  constexpr int kLinks = 300000;
  CPAFDatabase& db = open(numberedLinks(kLinks).build());
  int wrong = 0;
  for (int n = 1; n <= kLinks; ++n) wrong += ownerOf(db, n) != n;
  EXPECT_EQ(wrong, 0);

  MediaLinkRecord link;
  ASSERT_TRUE(db.ReadMediaLink(&link, 1));  // its page left the cache long ago
  link.ownerNumber = 777;
  ASSERT_TRUE(db.WriteMediaLink(&link, 1));
  for (int n = kLinks; n >= 1; n -= 97) EXPECT_EQ(ownerOf(db, n), n == 1 ? 777 : n);
  EXPECT_EQ(ownerOf(db, 1), 777);
  EXPECT_EQ(ownerOf(db, kLinks), kLinks);
}

// A write cut short by the disk leaves part of the record new and part old on disk; a read
// through the same database shows exactly that, not the whole record it meant to write.
TEST_F(DatabaseTest, WriteCutShortReadsBackAsTheFileHoldsIt) {
  PafImage image = numberedLinks(3).build();
  CPAFDatabase& db = open(image);
  MediaLinkRecord link;
  ASSERT_TRUE(db.ReadMediaLink(&link, 2));
  std::memset(&link, 0x5A, sizeof link);

  platform::WriteFaultHook previous = platform::setWriteFaultHook([](std::int64_t, std::size_t) { return std::size_t{10}; });
  const bool written = db.WriteMediaLink(&link, 2);
  platform::setWriteFaultHook(std::move(previous));
  EXPECT_FALSE(written);
  EXPECT_TRUE(db.WriteFailed());

  const std::int64_t at = image.recordOffset(fx::kMediaLinkPage, 2);
  MediaLinkRecord again;
  ASSERT_TRUE(db.ReadMediaLink(&again, 2));
  EXPECT_EQ(recordBytes(again), fileBytes(at, fx::kMediaLinkSize));
  EXPECT_EQ(recordBytes(again).substr(0, 10), std::string(10, '\x5A'));
  EXPECT_EQ(recordBytes(again).substr(10), image.read(at + 10, fx::kMediaLinkSize - 10));
}

// The last pages of the file are read before the file grows: the new pages and the texts in
// them read back, whether the new page lies in the same 64 KiB as the old end or beyond it.
TEST_F(DatabaseTest, PagesAddedAfterTheEndOfTheFileReadBack) {
  for (int pagesBefore = 0; pagesBefore < 10; ++pagesBefore) {
    SCOPED_TRACE(pagesBefore);
    PafBuilder b = numberedLinks(1 + 132 * pagesBefore);
    b.leaveTextRoom(0);
    CPAFDatabase& db = open(b.build());
    TextRecord text;
    MediaLinkRecord link;
    ASSERT_TRUE(db.ReadMediaLink(&link, 1));
    ASSERT_NE(db.GetText(link.pathText, &text), nullptr);  // the text page, last in the file

    std::memset(&text, 0, sizeof text);
    std::strcpy(text.text, "Photos\\new.jpg");
    const int added = db.AddTextRecord(&text, 5, 0);
    ASSERT_GT(added, 0);
    TextRecord back;
    ASSERT_NE(db.GetText(added, &back), nullptr);
    EXPECT_STREQ(back.text, "Photos\\new.jpg");
    EXPECT_EQ(fileBytes(added + 13, 15), std::string("Photos\\new.jpg\0", 15));
  }
}

}  // namespace
