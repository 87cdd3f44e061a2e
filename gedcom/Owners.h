#pragma once
// The records that use each media object, and their descriptions for the user: an individual by
// its name, a family by its spouses, a source by its title, anything else by tag and xref. Every
// look-up goes through a sorted index, so the cost is O(N log N) in the number of pointers and
// records, never a scan per link.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/Charset.h"
#include "gedcom/Document.h"
#include "gedcom/Lines.h"
#include "gedcom/Scan.h"

namespace gedcom::owners {

// Longest text (in code units) taken for a name or title: enough for any real one, and a 10 MB
// NAME line in a damaged file is not copied into every report.
constexpr std::size_t kLongestText = 1024;

template <int W, bool BE>
class Describer {
 public:
  Describer(Units<W, BE> units, const std::vector<std::size_t>& recordBegins, Charset charset)
      : u_(units), recordBegins_(recordBegins), charset_(charset) {}

  std::string_view raw(std::size_t begin, std::size_t end) const {
    return {reinterpret_cast<const char*>(u_.data) + begin * W, (end - begin) * W};
  }

  std::string text(std::size_t begin, std::size_t end) const {
    bool lossless = true;
    return decodePayload(charset_, raw(begin, std::min(end, begin + kLongestText)), lossless);
  }

  std::size_t recordEnd(std::uint32_t record) const {
    return record + 1 < recordBegins_.size() ? recordBegins_[record + 1] : u_.count;
  }

  // The record's first line alone.
  bool head(std::uint32_t record, Line& line) const {
    if (record >= recordBegins_.size()) return false;
    LineLexer<W, BE> lexer(u_, recordBegins_[record], recordEnd(record));
    return lexer.next(line);
  }

  // The raw units of the record's xref, or empty.
  std::string_view headXref(std::uint32_t record) const {
    Line line;
    return head(record, line) ? raw(line.xrefBegin, line.xrefEnd) : std::string_view{};
  }

  // The record's first line, its NAME / TITL and spouse pointers.
  struct Facts {
    Line head;
    std::size_t nameBegin = 0, nameEnd = 0;
    bool hasName = false;
    std::size_t titleBegin = 0, titleEnd = 0;
    bool hasTitle = false;
    std::string_view husband, wife;
  };

  // Reads the record only as far as its description needs: its NAME, its TITL, or its HUSB and
  // WIFE, which exports write among the first lines.
  Facts facts(std::uint32_t record) const {
    Facts f;
    if (record >= recordBegins_.size()) return f;
    LineLexer<W, BE> lexer(u_, recordBegins_[record], recordEnd(record));
    Line line;
    if (!lexer.next(line)) return f;
    f.head = line;
    const bool individual = line.tagIs("INDI"), family = line.tagIs("FAM"), source = line.tagIs("SOUR");
    if (!individual && !family && !source) return f;
    while (lexer.next(line)) {
      if (line.level != 1) continue;
      if (individual && line.tagIs("NAME")) {
        f.hasName = true, f.nameBegin = line.payloadBegin, f.nameEnd = line.payloadEnd;
        break;
      }
      if (source && line.tagIs("TITL")) {
        f.hasTitle = true, f.titleBegin = line.payloadBegin, f.titleEnd = line.payloadEnd;
        break;
      }
      if (family && line.tagIs("HUSB") && f.husband.empty()) f.husband = pointerOf(line);
      if (family && line.tagIs("WIFE") && f.wife.empty()) f.wife = pointerOf(line);
      if (family && !f.husband.empty() && !f.wife.empty()) break;
    }
    return f;
  }

  // The xref of a pointer payload "@X@" in raw units, or empty.
  std::string_view pointerOf(const Line& line) const {
    if (line.payloadEnd - line.payloadBegin < 3) return {};
    if (u_.at(line.payloadBegin) != '@' || u_.at(line.payloadEnd - 1) != '@') return {};
    return raw(line.payloadBegin + 1, line.payloadEnd - 1);
  }

  std::string nameOf(const Facts& f) const {
    std::string name;
    for (const char c : text(f.nameBegin, f.nameEnd)) {
      if (c == '/') continue;
      if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
      name += c;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }

  std::string tagOf(const Line& head) const { return text(head.tagBegin, head.tagEnd); }
  std::string xrefOf(const Line& head) const { return text(head.xrefBegin, head.xrefEnd); }

 private:
  Units<W, BE> u_;
  const std::vector<std::size_t>& recordBegins_;
  Charset charset_;
};

// Records by the key of their xref in an open-addressed table (a vector of slots, a power of two
// of them, a free one with index kFreeSlot): one look-up costs a probe or two, whatever the number
// of records, and the table is made in one pass, without sorting. Two records with one xref (a
// damaged file): the first one counts.
constexpr std::uint32_t kFreeSlot = 0xFFFFFFFFu;

inline std::size_t slotOf(std::uint64_t hash, std::size_t mask) {
  // The short keys are the xref's bytes themselves: mixed, so that "O1".."O99999" spread.
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// `rawOf(index)`: the raw units of a record's xref, compared when two long keys are equal.
template <typename RawOf>
std::vector<RecordKey> keyTable(const std::vector<RecordKey>& keys, RawOf rawOf) {
  std::size_t capacity = 16;
  while (capacity < 2 * keys.size()) capacity *= 2;
  std::vector<RecordKey> slots(capacity, RecordKey{0, kFreeSlot});
  const std::size_t mask = capacity - 1;
  for (const RecordKey& key : keys) {
    std::size_t at = slotOf(key.hash, mask);
    bool known = false;
    for (; slots[at].index != kFreeSlot; at = (at + 1) & mask) {
      if (slots[at].hash == key.hash && ((key.hash & kHashedKey) == 0 || rawOf(slots[at].index) == rawOf(key.index))) {
        known = true;
        break;
      }
    }
    if (!known) slots[at] = key;
  }
  return slots;
}

// The record whose xref has this key and raw units, or kFreeSlot.
template <typename RawOf>
std::uint32_t findInTable(const std::vector<RecordKey>& slots, std::uint64_t hash, std::string_view raw, RawOf rawOf) {
  if (slots.empty()) return kFreeSlot;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = slotOf(hash, mask); slots[at].index != kFreeSlot; at = (at + 1) & mask) {
    if (slots[at].hash == hash && ((hash & kHashedKey) == 0 || rawOf(slots[at].index) == raw)) return slots[at].index;
  }
  return kFreeSlot;
}

// The description of one user (Owner::description): an individual by its name, a family by its
// spouses, a source by its title, anything else (or one that lacks these) by tag and xref.
// `individuals`: the INDI records' table (keyTable).
template <int W, bool BE>
std::string describe(const Describer<W, BE>& d, const std::vector<RecordKey>& individuals, std::uint32_t record) {
  const auto f = d.facts(record);
  std::string description;
  if (f.head.tagIs("INDI")) {
    if (f.hasName) description = d.nameOf(f);
  } else if (f.head.tagIs("FAM")) {
    const auto individualXref = [&](std::uint32_t r) { return d.headXref(r); };
    const auto spouseName = [&](std::string_view xref) -> std::string {
      if (xref.empty()) return {};
      const std::uint32_t found = findInTable(
          individuals, xrefHash(reinterpret_cast<const std::uint8_t*>(xref.data()), xref.size()), xref, individualXref);
      if (found == kFreeSlot) return {};
      const auto spouse = d.facts(found);
      return spouse.hasName ? d.nameOf(spouse) : std::string();
    };
    const std::string husband = spouseName(f.husband);
    const std::string wife = spouseName(f.wife);
    description = !husband.empty() && !wife.empty() ? husband + " and " + wife : husband + wife;
  } else if (f.head.tagIs("SOUR")) {
    if (f.hasTitle) description = d.text(f.titleBegin, f.titleEnd);
  }
  if (description.empty()) {
    description = d.tagOf(f.head);
    const std::string xref = d.xrefOf(f.head);
    if (!xref.empty()) description += " @" + xref + "@";
  }
  return description;
}

// The user whose record is `record`: its kind, tag, xref and description.
template <int W, bool BE>
Owner describeOwnerOf(const Describer<W, BE>& d, const std::vector<RecordKey>& individuals, std::uint32_t record) {
  Owner owner;
  owner.record = record;
  Line head;
  if (d.head(record, head)) {
    owner.tag = d.tagOf(head);
    owner.xref = d.xrefOf(head);
    owner.kind = head.tagIs("INDI")   ? OwnerKind::kIndividual
                 : head.tagIs("FAM")  ? OwnerKind::kFamily
                 : head.tagIs("SOUR") ? OwnerKind::kSource
                                      : OwnerKind::kOther;
  }
  owner.description = describe(d, individuals, record);
  return owner;
}

// Fills document.objects' uses, document.uses and document.ownerRecords, and document.owners
// when describeNow; else the record starts and the individuals' keys move into the document, for
// describedOwner.
template <int W, bool BE>
void describeUses(Units<W, BE> units, Scan& scan, Document& document, bool describeNow) {
  Describer<W, BE> d(units, scan.recordBegins, document.charset);
  // (object, record) for every use.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::vector<RecordKey> objectKeys;
  for (std::uint32_t o = 0; o < scan.objects.size(); ++o) {
    const Scan::Object& object = scan.objects[o];
    if (object.xrefEnd > object.xrefBegin) {
      objectKeys.push_back({xrefHash(units.data + object.xrefBegin * W, (object.xrefEnd - object.xrefBegin) * W), o});
    } else {
      pairs.emplace_back(o, object.holder);
    }
  }
  const auto objectXref = [&](std::uint32_t o) { return d.raw(scan.objects[o].xrefBegin, scan.objects[o].xrefEnd); };
  {
    const std::vector<RecordKey> table = keyTable(objectKeys, objectXref);
    std::vector<RecordKey>().swap(objectKeys);
    pairs.reserve(pairs.size() + scan.pointers.size());
    for (const Scan::Pointer& p : scan.pointers) {
      const std::uint32_t found = findInTable(table, p.hash, d.raw(p.begin, p.begin + p.length), objectXref);
      if (found != kFreeSlot) pairs.emplace_back(found, p.record);
    }
  }
  std::vector<Scan::Pointer>().swap(scan.pointers);
  // Owners in file order: a mark per record, no sort of the records.
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> ownerOf(scan.recordBegins.size(), kNone);
  for (const auto& pair : pairs) ownerOf[pair.second] = 0;
  std::vector<std::uint32_t> ownerRecords;
  for (std::uint32_t r = 0; r < ownerOf.size(); ++r) {
    if (ownerOf[r] == kNone) continue;
    ownerOf[r] = static_cast<std::uint32_t>(ownerRecords.size());
    ownerRecords.push_back(r);
  }
  // Uses grouped by object (a counting sort), each object's users in file order, each once.
  std::vector<std::uint32_t> start(document.objects.size() + 1, 0);
  for (const auto& pair : pairs) ++start[pair.first + 1];
  for (std::size_t o = 0; o < document.objects.size(); ++o) start[o + 1] += start[o];
  document.uses.assign(pairs.size(), 0);
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& pair : pairs) document.uses[fill[pair.first]++] = ownerOf[pair.second];
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(pairs);
  std::vector<std::uint32_t>().swap(ownerOf);
  std::uint32_t kept = 0;
  for (std::size_t o = 0; o < document.objects.size(); ++o) {
    const auto begin = document.uses.begin() + start[o], end = document.uses.begin() + start[o + 1];
    std::sort(begin, end);
    const auto last = std::unique(begin, end);
    MediaObject& object = document.objects[o];
    object.firstUse = kept;
    object.useCount = static_cast<std::uint32_t>(last - begin);
    std::copy(begin, last, document.uses.begin() + kept);
    kept += object.useCount;
  }
  document.uses.resize(kept);
  document.uses.shrink_to_fit();

  // The individuals are looked up by xref only for a family's spouses: their table is made when
  // the first description is.
  if (describeNow) {
    scan.individuals = keyTable(scan.individuals, [&](std::uint32_t r) { return d.headXref(r); });
    document.owners.reserve(ownerRecords.size());
    for (const std::uint32_t record : ownerRecords) document.owners.push_back(describeOwnerOf(d, scan.individuals, record));
  }
  document.ownerRecords = std::move(ownerRecords);
  if (!describeNow) {
    document.recordBegins = std::move(scan.recordBegins);
    document.individualKeys = std::move(scan.individuals);
    document.individualKeysInTable = false;
  }
}

template <int W, bool BE>
Owner describeLater(std::span<const std::uint8_t> bytes, Document& document, std::uint32_t record) {
  const Units<W, BE> units(bytes.data(), bytes.size());
  const Describer<W, BE> d(units, document.recordBegins, document.charset);
  if (!document.individualKeysInTable) {
    document.individualKeys = keyTable(document.individualKeys, [&](std::uint32_t r) { return d.headXref(r); });
    document.individualKeysInTable = true;
  }
  return describeOwnerOf(d, document.individualKeys, record);
}

}  // namespace gedcom::owners
