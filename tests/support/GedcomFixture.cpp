/*
 * Turns UTF-8 descriptions into GEDCOM bytes. Body lines are kept in order with a raw flag, and
 * bytes() joins header, body and trailer. Each non-raw piece goes through encode(), which feeds a
 * small UTF-8 decoder into per-charset tables, a UTF-16 packer or the platform's code page 1252
 * converter. Setters only take effect when bytes() runs, so they may be called in any order before
 * it. The two factory functions return ready builders that callers can still extend.
 */
#include "tests/support/GedcomFixture.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/Cp1252.h"

namespace corvane::testing {

namespace {

// Code points of UTF-8 text (the fixture's own texts are well-formed).
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // else four. For example, "é" is C3 A9: the lead byte gives length 2 and cp 0x03, then (0x03
    // << 6) | 0x29 = 0xE9.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    // The bound check stops at the end of the text, so a sequence cut short keeps only the bits
    // read so far instead of reading past the end.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    out.push_back(cp);
    i += length;
  }
  return out;
}

// Text in an 8-bit set that keeps ASCII as it is, each letter beyond it from the set's table.
template <typename Table>
std::string byTable(std::string_view text, const Table& letters, const char* set) {
  std::string out;
  for (const char32_t cp : codePoints(text)) {
    // Every table-based set passes ASCII through unchanged, so the tables hold only letters above
    // 0x7F.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto found = letters.find(cp);
    // Any letter missing from the table throws and names the set, so a fixture cannot silently
    // write bytes the test did not mean.
    if (found == letters.end()) throw std::runtime_error(std::string("GedcomBuilder: no ") + set + " form for a letter");
    out += found->second;
  }
  return out;
}

// ANSEL for the letters the fixtures use: spacing letters, and accented letters as a combining
// mark byte followed by the base letter.
std::string toAnsel(std::string_view text) {
  // Static, so the map is built once and shared by every call. A value may be more than one byte,
  // and byTable appends all of them.
  static const std::map<char32_t, std::string> kLetters = {
      {0x00E9, "\xE2" "e"}, {0x00C9, "\xE2" "E"}, {0x00E8, "\xE1" "e"}, {0x00EB, "\xE8" "e"},
      {0x00FC, "\xE8" "u"}, {0x00F6, "\xE8" "o"}, {0x00E4, "\xE8" "a"}, {0x00F1, "\xE4" "n"},
      {0x00E7, "\xF0" "c"}, {0x00E5, "\xEA" "a"}, {0x00C5, "\xEA" "A"}, {0x0161, "\xE9" "s"},
      {0x0107, "\xE2" "c"}, {0x01D8, "\xE8\xE2" "u"},
      {0x00F8, "\xB2"},     {0x00D8, "\xA2"},     {0x0141, "\xA1"},     {0x0142, "\xB1"},
      {0x00E6, "\xB5"},     {0x00DF, "\xCF"},     {0x00A3, "\xB9"},     {0x00A9, "\xC3"},
  };
  return byTable(text, kLetters, "ANSEL");
}

// Each code point becomes one 16-bit unit, or a surrogate pair at or above 0x10000. For example,
// U+1F600 gives 0xF600, hence 0xD83D and 0xDE00.
std::string toUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  const auto put = [&](char32_t unit) {
    // Splits a unit into its high and low bytes. U+00E9 becomes E9 00 little-endian and 00 E9
    // big-endian.
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (const char32_t cp : codePoints(text)) {
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// Code page 437 for the letters the fixtures use.
std::string toIbmPc(std::string_view text) {
  static const std::map<char32_t, char> kLetters = {
      {0x00E9, '\x82'}, {0x00FC, '\x81'}, {0x00E4, '\x84'}, {0x00E5, '\x86'}, {0x00E7, '\x87'},
      {0x00C5, '\x8F'}, {0x00F6, '\x94'}, {0x00F1, '\xA4'}, {0x00DF, '\xE1'}, {0x00C9, '\x90'},
  };
  return byTable(text, kLetters, "IBM PC");
}

const char* defaultCharName(GedcomCharset charset) {
  switch (charset) {
    case GedcomCharset::kUtf8: return "UTF-8";
    case GedcomCharset::kUtf16Le:
    // Both UTF-16 byte orders share one CHAR name, so the name alone does not tell the order.
    case GedcomCharset::kUtf16Be: return "UNICODE";
    case GedcomCharset::kAnsel: return "ANSEL";
    case GedcomCharset::kAnsi: return "ANSI";
    case GedcomCharset::kAscii: return "ASCII";
    case GedcomCharset::kIbmPc: return "IBMPC";
  }
  // Reached only for a value outside the enum; the empty name means the header gets no CHAR line.
  return "";
}

}  // namespace

std::string GedcomBuilder::encode(GedcomCharset charset, std::string_view text) {
  switch (charset) {
    // UTF-8 is copied as it is, without checking that it is well-formed.
    case GedcomCharset::kUtf8: return std::string(text);
    case GedcomCharset::kUtf16Le: return toUtf16(text, false);
    case GedcomCharset::kUtf16Be: return toUtf16(text, true);
    case GedcomCharset::kAnsel: return toAnsel(text);
    case GedcomCharset::kIbmPc: return toIbmPc(text);
    case GedcomCharset::kAscii:
      // Rejects any byte at or above 0x80, so the UTF-8 bytes of an accented letter fail here.
      for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) throw std::runtime_error("GedcomBuilder: not ASCII");
      }
      return std::string(text);
    case GedcomCharset::kAnsi:
      // utf8ToAnsi returns an empty optional when a character has no code page 1252 form, and that
      // becomes an exception.
      if (auto ansi = platform::utf8ToAnsi(text)) return *ansi;
      throw std::runtime_error("GedcomBuilder: no code page 1252 form");
  }
  return {};
}

GedcomBuilder::GedcomBuilder(std::string version, GedcomCharset charset)
    : version_(std::move(version)), charset_(charset), charName_(defaultCharName(charset)) {
  // Any version starting with "7" clears the name, so the header gets no CHAR line. A later
  // charName() call can still set one.
  if (version_.rfind("7", 0) == 0) charName_.clear();
}

GedcomBuilder& GedcomBuilder::lineEnd(LineEnd end) {
  lineEnd_ = end;
  return *this;
}
GedcomBuilder& GedcomBuilder::byteOrderMark(bool on) {
  byteOrderMark_ = on;
  return *this;
}
GedcomBuilder& GedcomBuilder::charName(std::string name) {
  charName_ = std::move(name);
  return *this;
}
GedcomBuilder& GedcomBuilder::headerFile(std::string name) {
  headerFile_ = std::move(name);
  return *this;
}
GedcomBuilder& GedcomBuilder::add(std::string line) {
  // The flag records that this line is encoded and gets the line end when bytes() runs.
  body_.emplace_back(false, std::move(line));
  return *this;
}
GedcomBuilder& GedcomBuilder::addRaw(std::string bytes) {
  // Raw entries get neither encoding nor a line end, so the caller supplies the exact bytes,
  // terminator included.
  body_.emplace_back(true, std::move(bytes));
  return *this;
}

GedcomBuilder& GedcomBuilder::individual(const std::string& xref, const std::string& name) {
  // The xref is given without its @ signs; they are added here.
  add("0 @" + xref + "@ INDI");
  return add("1 NAME " + name);
}

GedcomBuilder& GedcomBuilder::family(const std::string& xref, const std::string& husband, const std::string& wife) {
  add("0 @" + xref + "@ FAM");
  // An empty husband or wife leaves that line out.
  if (!husband.empty()) add("1 HUSB @" + husband + "@");
  if (!wife.empty()) add("1 WIFE @" + wife + "@");
  return *this;
}

GedcomBuilder& GedcomBuilder::source(const std::string& xref, const std::string& title) {
  add("0 @" + xref + "@ SOUR");
  return add("1 TITL " + title);
}

GedcomBuilder& GedcomBuilder::mediaRecord(const std::string& xref, const std::vector<MediaFile>& files) {
  add("0 @" + xref + "@ OBJE");
  for (const MediaFile& file : files) {
    add("1 FILE " + file.path);
    if (!file.form.empty()) add("2 FORM " + file.form);
  }
  return *this;
}

// For example, level 1 gives "1 OBJE", "2 FILE p", "3 FORM jpg". With formBesideFile it gives "1
// OBJE", "2 FORM jpg", "2 FILE p". An empty form writes neither FORM line.
GedcomBuilder& GedcomBuilder::inlineMedia(int level, const MediaFile& file, bool formBesideFile) {
  const std::string l1 = std::to_string(level + 1), l2 = std::to_string(level + 2);
  add(std::to_string(level) + " OBJE");
  if (formBesideFile && !file.form.empty()) add(l1 + " FORM " + file.form);
  add(l1 + " FILE " + file.path);
  if (!formBesideFile && !file.form.empty()) add(l2 + " FORM " + file.form);
  return *this;
}

std::string GedcomBuilder::bytes() const {
  const std::string end = lineEnd_ == LineEnd::kCrLf ? "\r\n" : lineEnd_ == LineEnd::kLf ? "\n" : "\r";
  std::vector<std::string> head = {"0 HEAD", "1 GEDC", "2 VERS " + version_};
  // Only versions not starting with "7" get GEDC.FORM.
  if (version_.rfind("7", 0) != 0) head.push_back("2 FORM LINEAGE-LINKED");
  if (!charName_.empty()) head.push_back("1 CHAR " + charName_);
  if (!headerFile_.empty()) head.push_back("1 FILE " + headerFile_);
  std::string out;
  // The mark is passed as the UTF-8 bytes of U+FEFF and goes through the same encoder. UTF-16 then
  // writes FEFF in the chosen byte order. ANSEL, IBM PC and ASCII throw, because the letter is not
  // in their tables.
  if (byteOrderMark_) out += encode(charset_, "\xEF\xBB\xBF");
  // The line end is appended before encoding, so in UTF-16 CR and LF become two-byte units too.
  for (const std::string& line : head) out += encode(charset_, line + end);
  for (const auto& [raw, text] : body_) out += raw ? text : encode(charset_, text + end);
  // The trailer always closes the file, after any raw bytes.
  out += encode(charset_, "0 TRLR" + end);
  return out;
}

void GedcomBuilder::writeTo(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const std::string all = bytes();
  out.write(all.data(), static_cast<std::streamsize>(all.size()));
  // A stream that failed to open stays failed through the write, so an unopenable file also
  // reaches this throw.
  if (!out) throw std::runtime_error("GedcomBuilder: cannot write " + file.string());
}

// The accented names need a charset that holds é. kAscii throws when bytes() runs, while the ANSEL
// and IBM PC tables both have it.
GedcomBuilder everyShapeFamily(GedcomCharset charset, LineEnd end) {
  GedcomBuilder b("5.5.1", charset);
  b.lineEnd(end);
  b.individual("I1", "Reuben /Madison/");
  // I1 points at O1 three times, from the individual, from BIRT and from the vendor tag, so that
  // O1 has several users.
  b.add("1 OBJE @O1@");
  b.add("1 BIRT");
  b.add("2 OBJE @O1@");
  b.add("1 _PHOTO @O1@");
  b.add("1 OBJE @O2@");
  // The literal is split so that the hex escape stops after A9. Without the split, the following
  // "e" would be read as another hex digit.
  b.individual("I2", "Ren\xC3\xA9" "e /Dupont/");
  b.inlineMedia(1, {"photos/Louis_XIII.jpg", "jpg"});
  b.add("1 OBJE @O3@");
  b.family("F1", "I1", "I2");
  b.add("1 OBJE @O4@");
  b.source("S1", "Virginia, Extracted Vital Records");
  b.add("1 OBJE @O5@");
  b.add("0 @N1@ _PLAC");
  b.add("1 OBJE @O6@");
  b.mediaRecord("O1", {{"C:\\FTM\\US_Presidents_2020 Media\\Virginia, Extracted Vital Records - Reuben Madison.jpg", "jpg"}});
  b.add("1 _PRIM Y");
  b.add("1 _PHOTO_RIN 17");
  // An empty form writes no FORM line, and the path ends in a backslash.
  b.mediaRecord("O2", {{"C:\\Users\\Ren\xC3\xA9" "e\\Photos\\", ""}});
  b.mediaRecord("O3", {{"http://www.example.com/louis.jpg", "URL"}, {"mailto:someone@example.com", "URL"}});
  b.mediaRecord("O4", {{"Photos\\wedding day.jpg", "jpg"}, {"Photos\\wedding-2.jpg", "jpg"}});
  b.mediaRecord("O5", {{"..\\Scans\\certificate, page 1.tif", "tif"}});
  b.mediaRecord("O6", {{"https://maps.example.com/place", ""}});
  return b;
}

// Version 7.0 gives a header without CHAR and without GEDC.FORM. HEAD's FILE is still the default
// "tree.ged".
GedcomBuilder gedcom7Family() {
  GedcomBuilder b("7.0", GedcomCharset::kUtf8);
  b.individual("I1", "Charlotte /Bront\xC3\xAB/");
  b.add("1 OBJE @O1@");
  b.add("1 OBJE @O2@");
  b.add("1 OBJE @O3@");
  // The percent escapes are plain ASCII here and are written as they are, not decoded.
  b.mediaRecord("O1", {{"media/CharlotteBront%C3%AB.jpg", "image/jpeg"}});
  b.mediaRecord("O2", {{"file:///c:/pics/x.jpg", "image/jpeg"}, {"file://server/share/y.jpg", "image/jpeg"}});
  b.mediaRecord("O3", {{"https://example.com/z.jpg", "image/jpeg"}});
  return b;
}

}  // namespace corvane::testing
