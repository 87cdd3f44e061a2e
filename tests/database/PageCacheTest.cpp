// The engine's reads come from a cache of pages that the engine's own writes keep up to date:
// whatever the engine reads is what the file holds, after every kind of write, in a database
// larger than the cache, and after a write that the disk cut short.
#include <cstring>

#include "platform/File.h"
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

// A text is read up to its terminator and not beyond, wherever it lies against the cache's
// 64 KiB reads and its sixteen-byte steps: within a chunk, in the bytes after the last whole
// step before a chunk's edge, across the edge, ending on it, cut off by the end of the file, or
// below the first page (read from the file directly). A zero byte before `from` (a record's
// fixed part) is no terminator.
TEST_F(DatabaseTest, ReadThroughTerminatorStopsAtTheTextsEndWhereverItLies) {
  constexpr std::int64_t kEdge = paf::kFirstSegmentOffset + static_cast<std::int64_t>(PageCache::kChunkSize);
  const std::string shortText("\0\0abc\0", 6);  // two zeros before `from`, then the text
  const std::string longText = std::string("\0\0", 2) + std::string(16, 'a') + std::string(1, '\0');
  struct Case {
    const char* name;
    std::int64_t textAt;
    const std::string& text;
    std::size_t cutAfter;  // the file ends this many bytes into the text (0: it does not)
  };
  const Case cases[] = {
      {"within one chunk", paf::kFirstSegmentOffset + 100, shortText, 0},
      {"longer than a step, within one chunk", paf::kFirstSegmentOffset + 100, longText, 0},
      {"after the last whole step before an edge", kEdge - 20, longText, 0},
      {"across a chunk's edge", kEdge - 3, shortText, 0},
      {"terminator first byte of the next chunk", kEdge - 5, shortText, 0},
      {"cut by the end of the file", kEdge + 1000, shortText, 4},
      {"below the first page", 200, shortText, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes(static_cast<std::size_t>(kEdge + 2000), 'x');
    bytes.replace(static_cast<std::size_t>(c.textAt), c.text.size(), c.text);
    if (c.cutAfter != 0) bytes.resize(static_cast<std::size_t>(c.textAt) + c.cutAfter);
    addFile("C:\\Family\\raw.bin", bytes);
    const std::unique_ptr<platform::File> file = platform::File::openExisting("C:\\Family\\raw.bin", false);
    ASSERT_NE(file, nullptr);
    PageCache cache(*file);
    std::string out(40, '#');  // room for more than the text
    // Fetch the chunk before the edge first, so the read continues from a cached chunk.
    char first = 0;
    ASSERT_EQ(cache.Read(paf::kFirstSegmentOffset, &first, 1), 1u);
    const PageCache::TextRead read = cache.ReadThroughTerminator(c.textAt, out.data(), out.size(), 2);
    const std::size_t expected = c.cutAfter != 0 ? c.cutAfter : c.text.size();
    EXPECT_EQ(read.moved, expected);
    EXPECT_EQ(read.terminated, c.cutAfter == 0);
    EXPECT_EQ(out.substr(0, expected), c.text.substr(0, expected));
  }
}
