// The line grammar read the same wherever a line stands: in the middle of a large file, where
// the lexer takes 8 or 16 bytes at a step, and at the very end, where it takes them one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gedcom/Lines.h"

namespace {

struct Lexed {
  int level;
  std::size_t xrefBegin, xrefEnd, tagBegin, tagEnd;
  std::uint64_t tag;
  std::size_t payloadBegin, payloadEnd, end, next;
  bool delimiter;
  bool operator==(const Lexed&) const = default;
};

std::vector<Lexed> lex(const std::string& text) {
  const gedcom::Units<1, false> units(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  gedcom::LineLexer<1, false> lexer(units, 0, units.count);
  std::vector<Lexed> out;
  for (gedcom::Line line; lexer.next(line);) {
    out.push_back({line.level, line.xrefBegin, line.xrefEnd, line.tagBegin, line.tagEnd, line.tag, line.payloadBegin,
                   line.payloadEnd, line.end, line.next, line.delimiter});
  }
  return out;
}

TEST(GedcomLines, EachShapeLexesTheSameWithOrWithoutBytesAfterIt) {
  const std::vector<std::string> shapes = {
      "1 BIRT", "2 DATE 12 MAR 1850", "1 _PHOTO @O1@", "0 @I1@ INDI", "0 @VERYLONGXREF12@ INDI", "1 ABCDEFG",
      "1 ABCDEFGH x", "1 ABCDEFGHI x", "1 T", "1 T ", "1 TAG\tpay", "  3   FILE  leading blanks", "12 CONC x",
      "1 OBJE", "1 NOTE ends after fifteen", "1 NOTE fifteen bytes!", "1 NOTE exactly16b", "1 N\xC3\xA9 x",
      std::string("1 N\0E x", 7), "1", "1 ", "x TAG", "1 @X@", "1 @ unclosed", "123 TAG x", "1 FILE a\\b/c.jpg"};
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\n\r"};
  const std::string filler = "1 NOTE " + std::string(40, 'f') + "\r\n";
  for (const std::string& shape : shapes) {
    for (const std::string& end : ends) {
      SCOPED_TRACE(shape + " / " + std::to_string(end.size()) + (end[0] == '\r' ? "CR" : "LF"));
      // Alone at the end of the bytes (with and without its line end), and followed by more lines.
      const std::vector<Lexed> alone = lex(shape);
      const std::vector<Lexed> ended = lex(shape + end);
      const std::vector<Lexed> followed = lex(shape + end + filler + filler);
      ASSERT_EQ(alone.size(), 1u);
      ASSERT_GE(followed.size(), 2u);
      Lexed a = alone[0];
      a.end = a.next = shape.size();  // alone, the line ends with the bytes
      EXPECT_EQ(ended[0], followed[0]);
      Lexed f = followed[0];
      f.end = f.next = shape.size();
      if (f.payloadEnd > shape.size()) f.payloadEnd = shape.size();
      EXPECT_EQ(a, f);
    }
  }
}

}  // namespace
