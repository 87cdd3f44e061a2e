#pragma once
// The line grammar of GEDCOM, over the file's code units (bytes, or 16-bit units of UTF-16):
//
//   [blanks] LEVEL blank [@XREF@ blank] TAG [blank PAYLOAD] TERMINATOR
//
// LEVEL is 0..99 in decimal; blanks are spaces or tabs (any number between the parts, as real
// files have them; exactly one before the payload, whose own leading blanks belong to it);
// TERMINATOR is CR, LF or CR LF, and empty lines are skipped. Every part of the structure is
// ASCII in every character set GEDCOM names, so the lexer needs no decoding. A line that does
// not fit (no level, a level of three digits, no tag, an unclosed @) is given with level -1.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gedcom {

constexpr int kMostLevel = 99;

// A tag of up to 8 ASCII letters packed into a number, so that a tag is compared in one step:
// every tag Corvane looks for is that short.
constexpr std::uint64_t tagKey(std::string_view tag) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < tag.size() && i < 8; ++i) key |= std::uint64_t{static_cast<unsigned char>(tag[i])} << (8 * i);
  return tag.size() <= 8 ? key : 0;
}

struct Line {
  int level = -1;
  std::size_t begin = 0;  // first unit of the line (its leading blanks included)
  std::size_t xrefBegin = 0, xrefEnd = 0;  // inside the @ signs; equal when none
  std::size_t tagBegin = 0, tagEnd = 0;
  std::uint64_t tag = 0;  // tagKey of the tag when it is ASCII of at most 8 letters, else 0
  std::size_t payloadBegin = 0, payloadEnd = 0;
  bool delimiter = false;  // a blank after the tag
  std::size_t end = 0;     // the terminator (or the end of the units)
  std::size_t next = 0;    // first unit after the terminator

  bool hasXref() const { return xrefEnd > xrefBegin; }
  // REQUIRES: name is a literal of at most 8 ASCII letters (its key is made at compile time).
  template <std::size_t N>
  bool tagIs(const char (&name)[N]) const {
    static_assert(N >= 2 && N <= 9, "a tag Corvane looks for has 1 to 8 letters");
    if constexpr (std::endian::native == std::endian::little) {
      // The key is the letters' bytes in order: a copy the compiler makes a constant.
      std::uint64_t key = 0;
      std::memcpy(&key, name, N - 1);
      return tag == key;
    } else {
      return tag == tagKey(std::string_view(name, N - 1));
    }
  }
};

// Code units of width W (1 or 2; 2 in big-endian order when BE) over a byte buffer.
template <int W, bool BE>
struct Units {
  const std::uint8_t* data;
  std::size_t count;

  Units(const std::uint8_t* bytes, std::size_t size) : data(bytes), count(size / W) {}
  std::uint32_t at(std::size_t i) const {
    if constexpr (W == 1) {
      return data[i];
    } else if constexpr (BE) {
      return static_cast<std::uint32_t>(data[2 * i]) << 8 | data[2 * i + 1];
    } else {
      return static_cast<std::uint32_t>(data[2 * i + 1]) << 8 | data[2 * i];
    }
  }
};

template <int W, bool BE>
class LineLexer {
 public:
  LineLexer(Units<W, BE> units, std::size_t start, std::size_t stop)
      : u_(units), at_(start), stop_(stop < units.count ? stop : units.count) {}

  // The next line that is not empty; false at the end. One pass: the level, the xref and the
  // tag are read up to the first CR or LF, and the terminator is searched for only from there.
  bool next(Line& line) {
    while (at_ < stop_ && isEnd(u_.at(at_))) ++at_;
    if (at_ >= stop_) return false;
    line.level = -1;
    line.xrefBegin = line.xrefEnd = line.tagBegin = line.tagEnd = line.payloadBegin = line.payloadEnd = 0;
    line.tag = 0;
    line.delimiter = false;
    line.begin = at_;
    line.end = parse(line);
    line.next = line.end;
    if (line.next < stop_ && u_.at(line.next) == '\r') ++line.next;
    if (line.next < stop_ && u_.at(line.next) == '\n' && (line.next == line.end || u_.at(line.end) == '\r')) ++line.next;
    at_ = line.next;
    return true;
  }

 private:
  static bool isEnd(std::uint32_t c) { return c == '\r' || c == '\n'; }
  static bool isBlank(std::uint32_t c) { return c == ' ' || c == '\t'; }

  // The first CR or LF at or after `from`. Bytes are looked at eight at a time (a word in which
  // no byte is CR or LF is passed in one step), then one by one; every byte is looked at once.
  std::size_t findEnd(std::size_t from) const {
    if constexpr (W == 1) {
      const std::uint8_t* p = u_.data + from;
      const std::uint8_t* const end = u_.data + stop_;
#if defined(__SSE2__)
      // Sixteen bytes at a time where the processor compares them in one step.
      const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
      while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (found != 0) return static_cast<std::size_t>(p - u_.data) + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
        p += 16;
      }
#endif
      if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
          std::uint64_t word;
          std::memcpy(&word, p, 8);
          if (const std::uint64_t found = lineEnds(word)) return static_cast<std::size_t>(p - u_.data) + std::countr_zero(found) / 8;
          p += 8;
        }
      }
      while (p < end && *p != '\n' && *p != '\r') ++p;
      return static_cast<std::size_t>(p - u_.data);
    } else {
      std::size_t i = from;
      while (i < stop_ && !isEnd(u_.at(i))) ++i;
      return i;
    }
  }

  // The high bit of each of the eight bytes that is `c`, or 0; bits above the first such byte
  // may be set wrongly, the lowest is right.
  static std::uint64_t bytesEqual(std::uint64_t word, unsigned char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const std::uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
  }

  // The high bit of each of the eight bytes that is LF or CR (a zero byte after XOR with
  // either), or 0. Bits above the first such byte may be set wrongly; the lowest is right.
  static std::uint64_t lineEnds(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const std::uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
    return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
  }

  // Reads the line's parts (level -1 when it does not fit the grammar) and returns where its
  // terminator is.
  std::size_t parse(Line& line) const {
    std::size_t i = line.begin;
    int level = 0;
    if (i + 2 < stop_ && u_.at(i) >= '0' && u_.at(i) <= '9' && u_.at(i + 1) == ' ' && u_.at(i + 2) != ' ' &&
        u_.at(i + 2) != '\t') {
      // "D TAG": one digit and one blank, as nearly every line is written.
      level = static_cast<int>(u_.at(i) - '0');
      i += 2;
    } else {
      while (i < stop_ && isBlank(u_.at(i))) ++i;
      std::size_t digits = 0;
      while (i < stop_ && u_.at(i) >= '0' && u_.at(i) <= '9' && digits < 3) {
        level = level * 10 + static_cast<int>(u_.at(i) - '0');
        ++i, ++digits;
      }
      if (digits == 0 || level > kMostLevel || i >= stop_ || !isBlank(u_.at(i))) return findEnd(i);
      while (i < stop_ && isBlank(u_.at(i))) ++i;
    }
    if (i < stop_ && u_.at(i) == '@') {
      std::size_t close = i + 1;
      while (close < stop_ && u_.at(close) != '@' && !isEnd(u_.at(close))) ++close;
      if (close >= stop_ || u_.at(close) != '@' || close == i + 1) return findEnd(close);
      line.xrefBegin = i + 1;
      line.xrefEnd = close;
      i = close + 1;
      if (i >= stop_ || !isBlank(u_.at(i))) return findEnd(i);
      while (i < stop_ && isBlank(u_.at(i))) ++i;
    }
    line.tagBegin = i;
#if defined(__SSE2__)
    if constexpr (W == 1) {
      // Sixteen bytes from the tag on: where the tag ends, and often where the line does.
      if (stop_ - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u_.data + i));
        const auto mask = [&](char c) {
          return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
        };
        const unsigned ends = mask('\r') | mask('\n');
        const unsigned stops = ends | mask(' ') | mask('\t');
        const unsigned length = stops == 0 ? 0 : static_cast<unsigned>(std::countr_zero(stops));
        if (length > 0 && length < 8) {
          const unsigned inTag = (1u << length) - 1;
          std::uint64_t key;
          std::memcpy(&key, u_.data + i, 8);
          key &= (std::uint64_t{1} << (8 * length)) - 1;
          const bool packable = ((static_cast<unsigned>(_mm_movemask_epi8(v)) | mask('\0')) & inTag) == 0;
          line.tagEnd = i + length;
          line.tag = packable ? key : 0;
          line.level = level;
          if ((ends >> length) & 1u) {  // the line ends with the tag
            line.payloadBegin = line.payloadEnd = line.tagEnd;
            return line.tagEnd;
          }
          line.delimiter = true;
          line.payloadBegin = line.tagEnd + 1;
          const unsigned after = ends & ~((2u << length) - 1);
          line.payloadEnd = after != 0 ? i + static_cast<std::size_t>(std::countr_zero(after)) : findEnd(i + 16);
          return line.payloadEnd;
        }
      }
    }
#endif
    if constexpr (W == 1 && std::endian::native == std::endian::little) {
      // A tag shorter than 8 letters, as nearly every one is, taken from one word.
      if (stop_ - i >= 8) {
        std::uint64_t word;
        std::memcpy(&word, u_.data + i, 8);
        const std::uint64_t stops = bytesEqual(word, ' ') | bytesEqual(word, '\t') | bytesEqual(word, '\r') | bytesEqual(word, '\n');
        const std::size_t length = static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        if (stops != 0 && length > 0) {
          const std::uint64_t mask = (std::uint64_t{1} << (8 * length)) - 1;
          const std::uint64_t key = word & mask;
          const bool packable = (key & 0x8080808080808080ull) == 0 && (bytesEqual(word, 0) & mask) == 0;
          i += length;
          return finish(line, i, level, packable ? key : 0);
        }
      }
    }
    std::uint64_t key = 0;
    bool packable = true;
    for (; i < stop_; ++i) {
      const std::uint32_t c = u_.at(i);
      if (isBlank(c) || isEnd(c)) break;
      if (c >= 0x80 || c == 0 || i - line.tagBegin >= 8) {
        packable = false;
      } else {
        key |= std::uint64_t{c} << (8 * (i - line.tagBegin));
      }
    }
    if (i == line.tagBegin) return findEnd(i);
    return finish(line, i, level, packable ? key : 0);
  }

  // The line from the end of its tag at `i` on.
  std::size_t finish(Line& line, std::size_t i, int level, std::uint64_t tag) const {
    line.tagEnd = i;
    line.tag = tag;
    line.level = level;
    if (i < stop_ && isBlank(u_.at(i))) {
      line.delimiter = true;
      line.payloadBegin = i + 1;
      line.payloadEnd = findEnd(i + 1);
      return line.payloadEnd;
    }
    line.payloadBegin = line.payloadEnd = i;
    return i;
  }

  Units<W, BE> u_;
  std::size_t at_;
  std::size_t stop_;
};

}  // namespace gedcom
