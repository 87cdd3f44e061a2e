// Reading a GEDCOM file: one pass over its lines gathers the records, the media objects, their
// FILE lines and the pointers that may lead to them (gedcom/Scan.h); then the character set is
// settled, the payloads decoded and classified, and the users described (gedcom/Owners.h).
#include <algorithm>
#include <array>
#include <cstring>

#include "gedcom/Document.h"
#include "gedcom/LinkTarget.h"
#include "gedcom/Lines.h"
#include "gedcom/Owners.h"
#include "gedcom/Scan.h"
#include "gedcom/Unicode.h"

namespace gedcom {

std::vector<const Owner*> ownersOf(const Document& document, const MediaLink& link) {
  std::vector<const Owner*> out;
  if (link.object >= document.objects.size() || document.owners.size() != document.ownerRecords.size()) return out;
  const MediaObject& object = document.objects[link.object];
  for (std::uint32_t i = 0; i < object.useCount; ++i) out.push_back(&document.owners[document.uses[object.firstUse + i]]);
  return out;
}

namespace {

// Header values are short; a longer one is damage and only its start is kept.
constexpr std::size_t kLongestHeaderValue = 64;

// Tags of the GEDCOM standard whose pointers lead to records other than OBJE: not gathered, so
// that a large file's family links cost no memory. Every other pointer (OBJE, _PHOTO, _IMG, ...)
// is kept and counts as a use when it leads to an OBJE record.
bool pointsElsewhere(const Line& line) {
  static constexpr std::array<std::uint64_t, 15> kTags = {
      tagKey("FAMC"), tagKey("FAMS"), tagKey("HUSB"), tagKey("WIFE"), tagKey("CHIL"),
      tagKey("SOUR"), tagKey("NOTE"), tagKey("SNOTE"), tagKey("REPO"), tagKey("SUBM"),
      tagKey("SUBN"), tagKey("ASSO"), tagKey("ALIA"), tagKey("ANCI"), tagKey("DESI")};
  return line.tag != 0 && std::find(kTags.begin(), kTags.end(), line.tag) != kTags.end();
}

enum class Context : std::uint8_t { kOther, kHead, kHeadGedc, kObject, kFile };

template <int W, bool BE>
class Scanner {
 public:
  Scanner(Units<W, BE> units, Scan& scan) : u_(units), scan_(scan) {}

  ReadResult run(std::size_t start) {
    LineLexer<W, BE> lexer(u_, start, u_.count);
    Line line;
    bool first = true;
    std::size_t lastEnd = start;
    while (lexer.next(line)) {
      lastEnd = line.next;
      if (first) {
        if (line.level < 0 && blankOnly(line)) continue;  // blanks before the header
        if (line.level != 0 || !line.tagIs("HEAD")) return ReadResult::kNotGedcom;
        first = false;
      }
      const bool follows = line.begin == previousNext_;
      previousNext_ = line.next;
      const std::uint32_t lastLinkLine = lastLinkLine_;
      lastLinkLine_ = kNoLink;
      if (line.level < 0) {
        ++scan_.damagedLines;
        continue;
      }
      take(line, follows ? lastLinkLine : kNoLink);
    }
    if (first) return ReadResult::kNotGedcom;
    scan_.cutShort = lastEnd == u_.count && u_.count > 0 && u_.at(u_.count - 1) != '\n' && u_.at(u_.count - 1) != '\r';
    return ReadResult::kRead;
  }

 private:
  struct Open {
    Context context;
    std::uint32_t index;
  };

  bool blankOnly(const Line& line) const {
    for (std::size_t i = line.begin; i < line.end; ++i) {
      if (u_.at(i) != ' ' && u_.at(i) != '\t') return false;
    }
    return true;
  }

  std::string ascii(std::size_t begin, std::size_t end) const {
    std::string out;
    for (std::size_t i = begin; i < end && out.size() < kLongestHeaderValue; ++i) {
      const std::uint32_t c = u_.at(i);
      out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
  }

  bool isPointer(const Line& line) const {
    if (line.payloadEnd - line.payloadBegin < 3) return false;
    const std::uint32_t second = u_.at(line.payloadBegin + 1);
    return u_.at(line.payloadBegin) == '@' && u_.at(line.payloadEnd - 1) == '@' && second != '@' && second != '#';
  }

  // `continuing`: the link whose FILE or CONC/CONT line is right before this one (no other
  // line, no empty line between), else kNoLink.
  void take(const Line& line, std::uint32_t continuing) {
    std::size_t level = static_cast<std::size_t>(line.level);
    if (level > depth_) {  // a level that jumps: the line goes under the deepest open line
      ++scan_.damagedLines;
      level = depth_;
    }
    depth_ = level + 1;
    const Context parent = level == 0 ? Context::kOther : open_[level - 1].context;
    const std::uint32_t parentIndex = level == 0 ? 0 : open_[level - 1].index;
    Open now{Context::kOther, 0};
    if (level == 0) {
      scan_.recordBegins.push_back(line.begin);
      if (line.tagIs("HEAD")) {
        now.context = Context::kHead;
      } else if (line.tagIs("OBJE") && line.hasXref()) {
        now = {Context::kObject, addObject(line.xrefBegin, line.xrefEnd)};
      } else if (line.tagIs("INDI") && line.hasXref()) {
        scan_.individuals.push_back({hashOf(line.xrefBegin, line.xrefEnd - line.xrefBegin), currentRecord()});
      }
    } else if (parent == Context::kFile && (line.tagIs("CONC") || line.tagIs("CONT"))) {
      continueLink(parentIndex, line, continuing == parentIndex);
      now.context = Context::kOther;
    } else if (parent == Context::kFile && line.tagIs("FORM")) {
      scan_.links[parentIndex].form = ascii(line.payloadBegin, line.payloadEnd);
    } else if (parent == Context::kFile && line.tagIs("TRAN")) {
      // GEDCOM 7: another form of the same file (a transcript, a smaller image), a file too.
      now = {Context::kFile, addLink(scan_.links[parentIndex].object, line, level)};
    } else if (parent == Context::kObject && line.tagIs("FILE")) {
      now = {Context::kFile, addLink(parentIndex, line, level)};
    } else if (parent == Context::kObject && line.tagIs("FORM")) {
      scan_.objects[parentIndex].form = ascii(line.payloadBegin, line.payloadEnd);
    } else if (parent == Context::kHead && line.tagIs("CHAR")) {
      scan_.charsetText = ascii(line.payloadBegin, line.payloadEnd);
    } else if (parent == Context::kHead && line.tagIs("GEDC")) {
      now.context = Context::kHeadGedc;
    } else if (parent == Context::kHeadGedc && line.tagIs("VERS")) {
      scan_.versionText = ascii(line.payloadBegin, line.payloadEnd);
    } else if (line.tagIs("OBJE") && !isPointer(line)) {
      now = {Context::kObject, addObject(0, 0)};
    } else if (isPointer(line) && !pointsElsewhere(line)) {
      const std::size_t begin = line.payloadBegin + 1, length = line.payloadEnd - 1 - begin;
      scan_.pointers.push_back({hashOf(begin, length), begin, static_cast<std::uint32_t>(length), currentRecord()});
    }
    open_[level] = now;
  }

  std::uint64_t hashOf(std::size_t begin, std::size_t length) const { return xrefHash(u_.data + begin * W, length * W); }

  std::uint32_t currentRecord() const { return static_cast<std::uint32_t>(scan_.recordBegins.size() - 1); }

  std::uint32_t addObject(std::size_t xrefBegin, std::size_t xrefEnd) {
    scan_.objects.push_back({xrefBegin, xrefEnd, currentRecord(), {}});
    return static_cast<std::uint32_t>(scan_.objects.size() - 1);
  }

  std::uint32_t addLink(std::uint32_t object, const Line& line, std::size_t level) {
    Scan::Link link;
    link.object = object;
    link.firstSegment = static_cast<std::uint32_t>(scan_.segments.size());
    link.segmentCount = 1;
    link.rangeBegin = line.payloadBegin;
    link.rangeEnd = line.payloadEnd;
    link.delimiter = line.delimiter;
    link.level = static_cast<std::uint8_t>(level);
    scan_.segments.push_back({line.payloadBegin, line.payloadEnd, false});
    scan_.links.push_back(std::move(link));
    lastLinkLine_ = static_cast<std::uint32_t>(scan_.links.size() - 1);
    return lastLinkLine_;
  }

  // A CONC/CONT of the link. Its payload is part of the link's text wherever it stands; the
  // link's byte range can be replaced whole only while its lines follow each other with nothing
  // between them (a line of any depth, an empty line, a damaged one).
  void continueLink(std::uint32_t index, const Line& line, bool follows) {
    Scan::Link& link = scan_.links[index];
    // Segments of one link are consecutive: its CONC/CONT lines come before any other FILE.
    scan_.segments.push_back({line.payloadBegin, line.payloadEnd, line.tagIs("CONT")});
    ++link.segmentCount;
    if (!follows) link.contiguous = false;
    link.rangeEnd = line.payloadEnd;
    lastLinkLine_ = index;
  }

  Units<W, BE> u_;
  Scan& scan_;
  std::array<Open, kMostLevel + 1> open_{};
  std::size_t depth_ = 0;
  static constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;
  std::uint32_t lastLinkLine_ = kNoLink;  // the link the line just taken belongs to
  std::size_t previousNext_ = 0;           // where the line just taken ended
};

Version versionOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] >= '7' && text[i] <= '9') return Version::k7;
  if (text.substr(i, 5) == "5.5.1" || text.substr(i, 5) == "5.5.5") return Version::k551;
  if (text.substr(i, 3) == "5.5" || (i < text.size() && text[i] >= '0' && text[i] <= '4')) return Version::k55;
  return Version::k551;
}

// Payload text of one link: segments joined (a CONT adds a line break), decoded, "@@" undone.
template <int W, bool BE>
std::string payloadOf(Units<W, BE> u, const Scan& scan, const Scan::Link& link, Document& document, bool& lossless) {
  std::string raw;
  std::string_view units;
  if (link.segmentCount == 1) {  // a FILE line alone, as nearly every one is: no copy
    const Scan::Segment& segment = scan.segments[link.firstSegment];
    units = {reinterpret_cast<const char*>(u.data) + segment.begin * W, (segment.end - segment.begin) * W};
  }
  for (std::uint32_t s = 0; link.segmentCount > 1 && s < link.segmentCount; ++s) {
    const Scan::Segment& segment = scan.segments[link.firstSegment + s];
    if (segment.newLine) raw += W == 1 ? std::string("\n") : (BE ? std::string("\0\n", 2) : std::string("\n\0", 2));
    raw.append(reinterpret_cast<const char*>(u.data) + segment.begin * W, (segment.end - segment.begin) * W);
  }
  if (link.segmentCount > 1) units = raw;
  std::string text = decodePayload(document.charset, units, lossless);
  if (document.version == Version::k7) {
    if (text.rfind("@@", 0) == 0) text.erase(0, 1);
  } else if (text.find("@@") != std::string::npos) {
    std::string single;
    single.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      single += text[i];
      if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') ++i;
    }
    text = std::move(single);
  }
  return text;
}

template <int W, bool BE>
ReadResult readUnits(std::span<const std::uint8_t> bytes, std::size_t start, std::optional<Charset> fixed,
                     Document& document, Descriptions descriptions) {
  const Units<W, BE> units(bytes.data(), bytes.size());
  Scan scan;
  const ReadResult result = Scanner<W, BE>(units, scan).run(start);
  if (result != ReadResult::kRead) return result;

  document.fileSize = bytes.size();
  document.records = scan.recordBegins.size();
  document.damagedLines = scan.damagedLines;
  document.cutShort = scan.cutShort;
  document.versionText = scan.versionText;
  document.charsetText = scan.charsetText;
  document.version = versionOf(scan.versionText);
  if (fixed) {
    document.charset = *fixed;
  } else if (document.version == Version::k7) {
    document.charset = Charset::kUtf8;  // GEDCOM 7 is UTF-8 only
  } else if (const auto named = charsetNamed(scan.charsetText)) {
    document.charset = *named;
  } else if (scan.charsetText.empty()) {
    // No CHAR at all: UTF-8 when the bytes are UTF-8, else the Windows code page.
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    document.charset = isValidUtf8(all) ? Charset::kUtf8 : Charset::kWindows1252;
  } else {
    document.charset = Charset::kWindows1252;
    document.charsetKnown = false;
  }

  document.objects.assign(scan.objects.size(), MediaObject{});
  for (std::size_t o = 0; o < scan.objects.size(); ++o) {
    const Scan::Object& object = scan.objects[o];
    document.objects[o].isRecord = object.xrefEnd > object.xrefBegin;
    bool lossless = true;
    document.objects[o].xref = decodePayload(
        document.charset,
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + object.xrefBegin * W, (object.xrefEnd - object.xrefBegin) * W),
        lossless);
  }
  document.links.clear();
  document.links.reserve(scan.links.size());
  bool slash = false, backslash = false;
  for (const Scan::Link& s : scan.links) {
    MediaLink link;
    link.object = s.object;
    bool lossless = true;
    link.payload = payloadOf(units, scan, s, document, lossless);
    link.range = {s.rangeBegin * W, s.rangeEnd * W};
    link.hasDelimiter = s.delimiter;
    link.rewritable = s.contiguous && lossless && document.charsetKnown;
    link.level = s.level;
    link.form = s.form.empty() ? scan.objects[s.object].form : s.form;
    classifyLink(document.version, lossless, link);
    if (link.kind == LinkKind::kLocal) {
      slash = slash || link.payload.find('/') != std::string::npos;
      backslash = backslash || link.payload.find('\\') != std::string::npos;
    }
    document.links.push_back(std::move(link));
  }
  document.separator = document.version == Version::k7 || (slash && !backslash) ? '/' : '\\';
  std::vector<Scan::Link>().swap(scan.links);
  std::vector<Scan::Segment>().swap(scan.segments);
  owners::describeUses(units, scan, document, descriptions == Descriptions::kNow);
  return ReadResult::kRead;
}

}  // namespace

ReadResult readGedcom(std::span<const std::uint8_t> bytes, Document& document, Descriptions descriptions) {
  document = Document{};
  const auto at = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : 0x100; };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    document.byteOrderMark = true;
    return readUnits<1, false>(bytes, 3, Charset::kUtf8, document, descriptions);
  }
  if (at(0) == 0xFF && at(1) == 0xFE) {
    document.byteOrderMark = true;
    return readUnits<2, false>(bytes, 1, Charset::kUtf16Le, document, descriptions);
  }
  if (at(0) == 0xFE && at(1) == 0xFF) {
    document.byteOrderMark = true;
    return readUnits<2, true>(bytes, 1, Charset::kUtf16Be, document, descriptions);
  }
  // UTF-16 without its mark: "0" and a zero byte, in either order.
  if (at(0) == '0' && at(1) == 0) return readUnits<2, false>(bytes, 0, Charset::kUtf16Le, document, descriptions);
  if (at(0) == 0 && at(1) == '0') return readUnits<2, true>(bytes, 0, Charset::kUtf16Be, document, descriptions);
  return readUnits<1, false>(bytes, 0, std::nullopt, document, descriptions);
}

Owner describedOwner(std::span<const std::uint8_t> bytes, Document& document, std::uint32_t owner) {
  if (owner < document.owners.size()) return document.owners[owner];
  if (owner >= document.ownerRecords.size() || bytes.size() != document.fileSize) return {};
  const std::uint32_t record = document.ownerRecords[owner];
  switch (document.charset) {
    case Charset::kUtf16Le:
      return owners::describeLater<2, false>(bytes, document, record);
    case Charset::kUtf16Be:
      return owners::describeLater<2, true>(bytes, document, record);
    default:
      return owners::describeLater<1, false>(bytes, document, record);
  }
}

}  // namespace gedcom
