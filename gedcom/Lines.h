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
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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
    return tag == tagKey(std::string_view(name, N - 1));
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

  // The next line that is not empty; false at the end.
  bool next(Line& line) {
    while (at_ < stop_ && isEnd(u_.at(at_))) ++at_;
    if (at_ >= stop_) return false;
    line.level = -1;
    line.xrefBegin = line.xrefEnd = line.tagBegin = line.tagEnd = line.payloadBegin = line.payloadEnd = 0;
    line.tag = 0;
    line.delimiter = false;
    line.begin = at_;
    line.end = findEnd(at_);
    line.next = line.end;
    if (line.next < stop_ && u_.at(line.next) == '\r') ++line.next;
    if (line.next < stop_ && u_.at(line.next) == '\n' && (line.next == line.end || u_.at(line.end) == '\r')) ++line.next;
    parse(line);
    at_ = line.next;
    return true;
  }

 private:
  static bool isEnd(std::uint32_t c) { return c == '\r' || c == '\n'; }
  static bool isBlank(std::uint32_t c) { return c == ' ' || c == '\t'; }

  // The first CR or LF at or after `from`. For bytes, two memchr positions are kept and only
  // searched again once passed, so every byte is searched once for each.
  std::size_t findEnd(std::size_t from) {
    if constexpr (W == 1) {
      if (!searched_ || nextLf_ < from) nextLf_ = search(from, '\n');
      if (!searched_ || nextCr_ < from) nextCr_ = search(from, '\r');
      searched_ = true;
      return nextLf_ < nextCr_ ? nextLf_ : nextCr_;
    } else {
      std::size_t i = from;
      while (i < stop_ && !isEnd(u_.at(i))) ++i;
      return i;
    }
  }

  std::size_t search(std::size_t from, char c) const {
    const void* found = std::memchr(u_.data + from, c, stop_ - from);
    return found == nullptr ? stop_ : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - u_.data);
  }

  void parse(Line& line) const {
    std::size_t i = line.begin;
    const std::size_t end = line.end;
    while (i < end && isBlank(u_.at(i))) ++i;
    int level = 0;
    std::size_t digits = 0;
    while (i < end && u_.at(i) >= '0' && u_.at(i) <= '9' && digits < 3) {
      level = level * 10 + static_cast<int>(u_.at(i) - '0');
      ++i, ++digits;
    }
    if (digits == 0 || level > kMostLevel || i >= end || !isBlank(u_.at(i))) return;
    while (i < end && isBlank(u_.at(i))) ++i;
    if (i < end && u_.at(i) == '@') {
      std::size_t close = i + 1;
      while (close < end && u_.at(close) != '@') ++close;
      if (close >= end || close == i + 1) return;
      line.xrefBegin = i + 1;
      line.xrefEnd = close;
      i = close + 1;
      if (i >= end || !isBlank(u_.at(i))) return;
      while (i < end && isBlank(u_.at(i))) ++i;
    }
    line.tagBegin = i;
    while (i < end && !isBlank(u_.at(i))) ++i;
    line.tagEnd = i;
    if (line.tagEnd == line.tagBegin) return;
    if (line.tagEnd - line.tagBegin <= 8) {
      std::uint64_t key = 0;
      for (std::size_t t = line.tagBegin; t < line.tagEnd; ++t) {
        const std::uint32_t c = u_.at(t);
        if (c >= 0x80 || c == 0) {
          key = 0;
          break;
        }
        key |= std::uint64_t{c} << (8 * (t - line.tagBegin));
      }
      line.tag = key;
    }
    line.payloadBegin = line.payloadEnd = i;
    if (i < end) {
      line.delimiter = true;
      line.payloadBegin = i + 1;
      line.payloadEnd = end;
    }
    line.level = level;
  }

  Units<W, BE> u_;
  std::size_t at_;
  std::size_t stop_;
  std::size_t nextLf_ = 0;
  std::size_t nextCr_ = 0;
  bool searched_ = false;
};

}  // namespace gedcom
