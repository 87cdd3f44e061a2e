// The engine's reads come from a cache of pages that the engine's own writes keep up to date:
// whatever the engine reads is what the file holds, after every kind of write, in a database
// larger than the cache, after a write that the disk cut short, and in any order of reads.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// A read that moves on from one 64 KiB chunk to the next reuses the chunk it leaves: whatever
// order the reads take afterwards (back to a chunk that went, two passes in turns, a write to a
// chunk no longer held), each reads what the file holds.
TEST_F(DatabaseTest, ChunksLeftBehindByAPassInOrderReadBackFromTheFile) {
  constexpr std::int64_t kChunk = static_cast<std::int64_t>(PageCache::kChunkSize);
  constexpr int kChunks = 12;
  std::string bytes(static_cast<std::size_t>(paf::kFirstSegmentOffset + kChunks * kChunk + 100), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
  const auto at = [](int chunk, int within) { return paf::kFirstSegmentOffset + chunk * kChunk + within; };
  struct Case {
    const char* name;
    std::vector<std::int64_t> offsets;
  };
  std::vector<Case> cases;
  Case forwardThenBack{"forward, then back", {}};
  for (int c = 0; c < kChunks; ++c) forwardThenBack.offsets.push_back(at(c, 5));
  for (int c = kChunks - 1; c >= 0; --c) forwardThenBack.offsets.push_back(at(c, 7));
  cases.push_back(forwardThenBack);
  Case twoPasses{"two passes in turns", {}};
  for (int c = 0; c < kChunks / 2; ++c) {
    twoPasses.offsets.push_back(at(c, 300));
    twoPasses.offsets.push_back(at(c + kChunks / 2, 300));
  }
  twoPasses.offsets.push_back(at(0, 0));
  twoPasses.offsets.push_back(at(kChunks / 2, 0));
  cases.push_back(twoPasses);
  cases.push_back(Case{"back and forth across an edge", {at(0, 100), at(1, 0), at(0, 65530), at(1, 1), at(2, 0), at(1, 2)}});
  cases.push_back(Case{"the file's end and back", {at(kChunks - 1, 0), at(kChunks, 10), at(kChunks - 1, 1), at(kChunks, 20)}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    addFile("C:\\Family\\raw.bin", bytes);
    const std::unique_ptr<platform::File> file = platform::File::openExisting("C:\\Family\\raw.bin", true);
    ASSERT_NE(file, nullptr);
    PageCache cache(*file);
    std::string expected = bytes;
    for (std::size_t step = 0; step < c.offsets.size(); ++step) {
      const std::int64_t offset = c.offsets[step];
      char got[8] = {};
      const std::size_t n = cache.Read(offset, got, sizeof got);
      const std::size_t room = static_cast<std::size_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(expected.size()) - offset));
      ASSERT_EQ(n, std::min(sizeof got, room)) << "step " << step;
      EXPECT_EQ(std::string(got, n), expected.substr(static_cast<std::size_t>(offset), n)) << "step " << step;
      // After each read, a write to the first chunk, held or not: later reads must see it.
      const char mark[3] = {'W', static_cast<char>('0' + step % 10), 'W'};
      const std::int64_t markAt = at(0, static_cast<int>(10 * step));
      ASSERT_EQ(file->writeAt(markAt, mark, sizeof mark), sizeof mark);
      cache.Wrote(markAt, mark, sizeof mark, sizeof mark);
      expected.replace(static_cast<std::size_t>(markAt), sizeof mark, mark, sizeof mark);
    }
    for (int chunk = 0; chunk <= kChunks; ++chunk) {
      char got[16] = {};
      const std::size_t n = cache.Read(at(chunk, 0), got, sizeof got);
      EXPECT_EQ(std::string(got, n), expected.substr(static_cast<std::size_t>(at(chunk, 0)), n)) << "chunk " << chunk;
    }
  }
}

// The chunk that holds the end of the file goes when a write reaches past that end, also while
// it is one of the two chunks read last: a read then gets the written bytes, before the old end
// and past it.
TEST_F(DatabaseTest, WritePastTheEndReadsBackRightAfterTheOldEndWasRead) {
  constexpr std::int64_t kChunk = static_cast<std::int64_t>(PageCache::kChunkSize);
  const std::int64_t end = paf::kFirstSegmentOffset + kChunk + 100;
  addFile("C:\\Family\\raw.bin", std::string(static_cast<std::size_t>(end), 'o'));
  const std::unique_ptr<platform::File> file = platform::File::openExisting("C:\\Family\\raw.bin", true);
  ASSERT_NE(file, nullptr);
  PageCache cache(*file);
  char got[8] = {};
  ASSERT_EQ(cache.Read(end - 90, got, sizeof got), sizeof got);              // the end's chunk
  ASSERT_EQ(cache.Read(paf::kFirstSegmentOffset, got, sizeof got), sizeof got);  // then another
  const std::string written(100, 'N');
  ASSERT_EQ(file->writeAt(end - 50, written.data(), written.size()), written.size());
  cache.Wrote(end - 50, written.data(), written.size(), written.size());
  for (const std::int64_t offset : {end - 50, end - 8, end + 40}) {
    SCOPED_TRACE(offset);
    ASSERT_EQ(cache.Read(offset, got, sizeof got), sizeof got);
    EXPECT_EQ(std::string(got, sizeof got), std::string(8, 'N'));
  }
}
