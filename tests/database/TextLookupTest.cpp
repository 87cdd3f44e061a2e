// Look-ups in the text trees answer as the walk down the tree does, record by record, whatever
// the tree's shape: a balanced tree, a chain grown from texts added in order, and trees with
// the damage a file may carry. The walk is done here on the file's bytes, straight from the
// format, and compared for every key: stored texts, texts between and around them, other kinds.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "tests/database/DatabaseTestSupport.h"

namespace {

using corvane::testing::TreeShape;

struct Walked {
  int result;
  int position;  // -77: left alone
  bool operator==(const Walked&) const = default;
};

void PrintTo(const Walked& w, std::ostream* out) { *out << "{" << w.result << ", " << w.position << "}"; }

// The walk over the image's bytes. maxSteps: the walks a file's text pages can hold.
Walked referenceWalk(const PafImage& image, const std::u16string& key, int kind, std::int64_t maxSteps) {
  int offset = image.readInt32(kind >= 4 ? fx::kHighKindTreeRootOffset : fx::kLowKindTreeRootOffset);
  for (std::int64_t steps = 0; offset > 0; ++steps) {
    if (steps >= maxSteps || offset + fx::kTextBytes > image.size()) return {-3, -77};
    const std::string bytes = image.read(offset, 269);
    std::string text = bytes.substr(fx::kTextBytes, std::min<std::size_t>(255, bytes.size() - fx::kTextBytes));
    text = text.substr(0, text.find('\0'));
    const std::u16string wide = platform::ansiToWideText(text);
    int order = key.compare(wide) < 0 ? -1 : (key.compare(wide) > 0 ? 1 : 0);
    const int left = image.readInt32(offset + fx::kTextLeft);
    const int right = image.readInt32(offset + fx::kTextRight);
    if (order == 0) {
      order = kind - static_cast<std::int8_t>(image.readByte(offset + fx::kTextKind));
      if (order == 0) return {offset, image.readInt32(offset + fx::kTextParent)};
    }
    const int next = order > 0 ? right : left;
    if (next == 0 || next == offset) return {order > 0 ? -1 : -2, offset};
    offset = next;
  }
  return {0, 0};
}

struct Shape {
  const char* name;
  TreeShape shape;
  bool sortedInput;  // texts added in sorted order: a chain when grown in insertion order
  std::function<void(PafImage&, const std::vector<std::int64_t>& texts)> damage;
};

std::string numbered(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Photos\\IMG_%04d.jpg", i);
  return name;
}

class TextLookupTest : public DatabaseTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(TextLookupTest, AnswersAsTheWalkDownTheTree) {
  constexpr int kTexts = 60;
  PafBuilder b;
  b.addIndividual();
  b.setTreeShape(GetParam().shape);
  std::vector<TextId> ids;
  for (int n = 0; n < kTexts; ++n) {
    const int i = GetParam().sortedInput ? n : (n * 37) % kTexts;
    ids.push_back(b.addText(numbered(2 * i + 1), 5));
  }
  b.addText(numbered(41), 6);  // the same text, a greater kind
  b.addText(numbered(43), 4);  // and a smaller one
  PafImage image = b.build();
  std::vector<std::int64_t> texts;
  for (TextId id : ids) texts.push_back(image.textOffset(id));
  GetParam().damage(image, texts);
  CPAFDatabase& db = open(image);
  const std::int64_t maxSteps = 8192 / fx::kTextOverhead + 2;  // one text page

  std::vector<std::pair<std::string, int>> keys = {{"", 5}, {"Photos\\", 5}, {"Z", 5}, {"Photos\\IMG_0041.jpg", 7}};
  for (int i = 0; i <= 2 * kTexts + 1; ++i) {
    for (const int kind : {4, 5, 6}) keys.emplace_back(numbered(i), kind);
  }
  // Twice over: the second round is answered from what the first built.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [text, kind] : keys) {
      const std::u16string key = platform::ansiToWideText(text);
      TextRecord scratch;
      int position = -77;
      const Walked engine{db.FindText(key.c_str(), kind, &scratch, &position), position};
      EXPECT_EQ(engine, referenceWalk(image, key, kind, maxSteps)) << text << " kind " << kind;
      if (engine.result > 0) {
        EXPECT_STREQ(scratch.text, text.c_str());
      }
    }
  }
}

void none(PafImage&, const std::vector<std::int64_t>&) {}

const Shape kShapes[] = {
    {"Balanced", TreeShape::kBalanced, false, none},
    {"GrownInMixedOrder", TreeShape::kInsertionOrder, false, none},
    {"ChainFromSortedTexts", TreeShape::kInsertionOrder, true, none},
    {"LinksToThemselves", TreeShape::kInsertionOrder, false,
     [](PafImage& i, const auto& t) {
       for (std::size_t n = 0; n < t.size(); n += 3) i.patchInt32(t[n] + fx::kTextLeft, static_cast<std::int32_t>(t[n]));
     }},
    {"NegativeAndPastTheEndLinks", TreeShape::kBalanced, false,
     [](PafImage& i, const auto& t) {
       for (std::size_t n = 0; n < t.size(); n += 2) {
         if (i.readInt32(t[n] + fx::kTextRight) == 0) i.patchInt32(t[n] + fx::kTextRight, n % 4 == 0 ? -5 : 0x7FFFFF00);
       }
     }},
    {"TwoTextsOutOfOrder", TreeShape::kBalanced, false,
     [](PafImage& i, const auto& t) {
       const std::string a = i.read(t[3] + fx::kTextBytes, 20), b = i.read(t[40] + fx::kTextBytes, 20);
       i.patch(t[3] + fx::kTextBytes, b);
       i.patch(t[40] + fx::kTextBytes, a);
     }},
    {"ChainTurnedIntoACycle", TreeShape::kInsertionOrder, true,
     [](PafImage& i, const auto& t) { i.patchInt32(t.back() + fx::kTextRight, static_cast<std::int32_t>(t[10])); }},
    {"RecordReachedTwice", TreeShape::kBalanced, false,
     [](PafImage& i, const auto& t) {
       for (std::size_t n = 0; n < t.size(); ++n) {
         if (i.readInt32(t[n] + fx::kTextLeft) == 0) {
           i.patchInt32(t[n] + fx::kTextLeft, static_cast<std::int32_t>(t[n == 0 ? 1 : 0]));
           break;
         }
       }
     }},
};

INSTANTIATE_TEST_SUITE_P(Trees, TextLookupTest, ::testing::ValuesIn(kShapes),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// A text appended, or a record re-written, after a look-up: the next look-ups see the file as
// it is now, like the walk would.
TEST_F(DatabaseTest, LookUpsFollowWritesToTheTreesRecords) {
  PafBuilder b;
  b.addIndividual();
  b.setTreeShape(TreeShape::kInsertionOrder);
  std::vector<TextId> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(b.addText(numbered(i), 5));
  b.leaveTextRoom(400);
  PafImage image = b.build();
  CPAFDatabase& db = open(image);
  TextRecord scratch;
  const std::u16string last = platform::ansiToWideText(numbered(19));
  ASSERT_EQ(db.FindText(last.c_str(), 5, &scratch), image.textOffset(ids[19]));

  // Cut the chain below record 10 by re-writing its right link through the engine.
  const std::int64_t at = image.textOffset(ids[10]);
  const std::int32_t zero = 0;
  ASSERT_TRUE(db.WriteAt(at + fx::kTextRight, &zero, 4));
  int position = 0;
  EXPECT_EQ(db.FindText(last.c_str(), 5, &scratch, &position), -1);
  EXPECT_EQ(position, at);
}

// Processor time of a call, for comparing two calls in the same run. The call is repeated until
// the clock has moved well past its resolution (Windows counts a thread's time in steps of
// 15.6 ms), and the time of one call given.
double processorSeconds(const std::function<void()>& call) {
  constexpr double kLeast = 0.05;
  constexpr int kMostRounds = 1000;
  const auto now = [] {
    timespec at{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
  };
  const double start = now();
  double elapsed = 0;
  int rounds = 0;
  do {
    call();
    ++rounds;
    elapsed = now() - start;
  } while (elapsed < kLeast && rounds < kMostRounds);
  return elapsed / rounds;
}

// A tree grown from texts added in order is a chain as long as the file has texts. Looking up
// every text of it must cost about what it costs in a balanced tree of the same texts, not a
// walk down the chain each time (which is T / log T times more: here about 180 times).
TEST_F(DatabaseTest, ChainOfTextsCostsAboutWhatABalancedTreeCosts) {
  constexpr int kTexts = 2000;
  std::vector<std::u16string> keys;
  for (int i = 0; i < kTexts; ++i) keys.push_back(platform::ansiToWideText(numbered(i)));
  const auto lookUpAll = [&](TreeShape shape) {
    PafBuilder b;
    b.addIndividual();
    b.setTreeShape(shape);
    for (int i = 0; i < kTexts; ++i) b.addText(numbered(i), 5);
    CPAFDatabase& db = open(b.build());
    int found = 0;
    const double seconds = processorSeconds([&] {
      TextRecord scratch;
      found = 0;
      for (const std::u16string& key : keys) found += db.FindText(key.c_str(), 5, &scratch) > 0;
    });
    EXPECT_EQ(found, kTexts);
    return seconds;
  };
  const double balanced = std::max(lookUpAll(TreeShape::kBalanced), 1e-4);
  const double chain = lookUpAll(TreeShape::kInsertionOrder);
  EXPECT_LT(chain / balanced, 10.0) << "chain " << chain << " s, balanced " << balanced << " s";
}

}  // namespace

// A damaged tree is walked record by record, and all walks of a database share one budget of
// steps, so that no file costs more than a bounded number of reads per text record.
class DamagedTreeWalkTest : public DatabaseTest {
 protected:
  static constexpr int kTexts = 2000;
  // A chain of texts added in sorted order (each text's right link leads to the next), damaged.
  CPAFDatabase& chain(const std::function<void(PafImage&, const std::vector<std::int64_t>&)>& damage) {
    PafBuilder b;
    b.addIndividual();
    b.setTreeShape(TreeShape::kInsertionOrder);
    std::vector<TextId> ids;
    for (int i = 0; i < kTexts; ++i) ids.push_back(b.addText(numbered(i), 5));
    PafImage image = b.build();
    std::vector<std::int64_t> texts;
    for (TextId id : ids) texts.push_back(image.textOffset(id));
    damage(image, texts);
    return open(image);
  }
  static int find(CPAFDatabase& db, int i) {
    const std::u16string key = platform::ansiToWideText(numbered(i));
    TextRecord scratch;
    return db.FindText(key.c_str(), 5, &scratch);
  }
};

// A short cycle near the root: every look-up past it goes round. Found within a few rounds,
// each such walk costs steps in proportion to the way into the cycle, not the file's size, so
// hundreds of them leave the budget for the texts that can still be reached.
TEST_F(DamagedTreeWalkTest, ShortCycleIsFoundEarlyAndLeavesTheBudgetToTheRest) {
  CPAFDatabase& db = chain([](PafImage& i, const auto& t) { i.patchInt32(t[20] + fx::kTextRight, static_cast<std::int32_t>(t[15])); });
  for (int round = 0; round < 300; ++round) ASSERT_EQ(find(db, kTexts - 1), -3) << "round " << round;
  EXPECT_GT(find(db, 5), 0) << "the walks round the cycle spent the budget of the whole file";
}

// A tree that reaches one record twice (no cycle) is walked; walking its whole length again
// and again stops once the database's budget is spent, and from then on look-ups answer -3
// at once instead of costing a walk each.
TEST_F(DamagedTreeWalkTest, RepeatedLongWalksStopWhenTheBudgetIsSpent) {
  CPAFDatabase& db = chain([](PafImage& i, const auto& t) { i.patchInt32(t[7] + fx::kTextLeft, static_cast<std::int32_t>(t[3])); });
  ASSERT_GT(find(db, kTexts - 1), 0);  // the whole chain can be walked
  int answered = 1;
  while (answered < 1000 && find(db, kTexts - 1) > 0) ++answered;
  EXPECT_LT(answered, 1000) << "every walk of the whole chain was paid for";
  EXPECT_GE(answered, 32) << "the budget ran out far sooner than 64 steps per text record";
  EXPECT_EQ(find(db, 1), -3);
}
