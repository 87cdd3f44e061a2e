#pragma once
// The records that use each media object, and their descriptions for the user: an individual by
// its name, a family by its spouses, a source by its title, anything else by tag and xref. Every
// look-up goes through a sorted index, so the cost is O(N log N) in the number of pointers and
// records, never a scan per link.
#include <algorithm>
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
  Describer(Units<W, BE> units, const Scan& scan, Charset charset) : u_(units), scan_(scan), charset_(charset) {}

  std::string_view raw(std::size_t begin, std::size_t end) const {
    return {reinterpret_cast<const char*>(u_.data) + begin * W, (end - begin) * W};
  }

  std::string text(std::size_t begin, std::size_t end) const {
    bool lossless = true;
    return decodePayload(charset_, raw(begin, std::min(end, begin + kLongestText)), lossless);
  }

  std::size_t recordEnd(std::uint32_t record) const {
    return record + 1 < scan_.recordBegins.size() ? scan_.recordBegins[record + 1] : u_.count;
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
    LineLexer<W, BE> lexer(u_, scan_.recordBegins[record], recordEnd(record));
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
  const Scan& scan_;
  Charset charset_;
};

// The first entry of `keys` (sorted by hash, then index) whose hash is `hash` and whose xref
// `rawOf(index)` is `raw`; nullptr when none.
template <typename RawOf>
const Scan::Keyed* findKeyed(const std::vector<Scan::Keyed>& keys, std::uint64_t hash, std::string_view raw, RawOf rawOf) {
  auto it = std::lower_bound(keys.begin(), keys.end(), hash, [](const Scan::Keyed& k, std::uint64_t h) { return k.hash < h; });
  for (; it != keys.end() && it->hash == hash; ++it) {
    if ((hash & kHashedKey) == 0 || rawOf(it->index) == raw) return &*it;
  }
  return nullptr;
}

inline void sortKeys(std::vector<Scan::Keyed>& keys) {
  std::sort(keys.begin(), keys.end(), [](const Scan::Keyed& a, const Scan::Keyed& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
  });
}

// Fills document.objects' uses, document.uses and document.owners.
template <int W, bool BE>
void describeUses(Units<W, BE> units, Scan& scan, Document& document) {
  Describer<W, BE> d(units, scan, document.charset);
  // (object, record) for every use.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::vector<Scan::Keyed> objectKeys;
  for (std::uint32_t o = 0; o < scan.objects.size(); ++o) {
    const Scan::Object& object = scan.objects[o];
    if (object.xrefEnd > object.xrefBegin) {
      objectKeys.push_back({xrefHash(units.data + object.xrefBegin * W, (object.xrefEnd - object.xrefBegin) * W), o});
    } else {
      pairs.emplace_back(o, object.holder);
    }
  }
  sortKeys(objectKeys);
  const auto objectXref = [&](std::uint32_t o) { return d.raw(scan.objects[o].xrefBegin, scan.objects[o].xrefEnd); };
  pairs.reserve(pairs.size() + scan.pointers.size());
  for (const Scan::Pointer& p : scan.pointers) {
    // Two OBJE records with one xref (a damaged file): the pointer uses the first.
    if (const auto* found = findKeyed(objectKeys, p.hash, d.raw(p.begin, p.begin + p.length), objectXref)) {
      pairs.emplace_back(found->index, p.record);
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
  std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(pairs);

  sortKeys(scan.individuals);
  const auto individualXref = [&](std::uint32_t record) {
    LineLexer<W, BE> lexer(units, scan.recordBegins[record], d.recordEnd(record));
    Line head;
    return lexer.next(head) ? d.raw(head.xrefBegin, head.xrefEnd) : std::string_view{};
  };
  document.owners.assign(ownerRecords.size(), Owner{});
  std::vector<bool> named(ownerRecords.size(), false);  // an individual described by its NAME
  for (std::uint32_t i = 0; i < ownerRecords.size(); ++i) {
    const auto f = d.facts(ownerRecords[i]);
    Owner& owner = document.owners[i];
    owner.tag = d.tagOf(f.head);
    owner.xref = d.xrefOf(f.head);
    if (f.head.tagIs("INDI")) {
      owner.kind = OwnerKind::kIndividual;
      if (f.hasName) owner.description = d.nameOf(f);
      named[i] = !owner.description.empty();
    } else if (f.head.tagIs("FAM")) {
      owner.kind = OwnerKind::kFamily;
    } else if (f.head.tagIs("SOUR")) {
      owner.kind = OwnerKind::kSource;
      if (f.hasTitle) owner.description = d.text(f.titleBegin, f.titleEnd);
    }
  }
  // A spouse who uses media too is named already; the others are read once more.
  const auto spouseName = [&](std::string_view xref) -> std::string {
    if (xref.empty()) return {};
    const auto* found = findKeyed(scan.individuals, xrefHash(reinterpret_cast<const std::uint8_t*>(xref.data()), xref.size()),
                                  xref, individualXref);
    if (found == nullptr) return {};
    const std::uint32_t owner = ownerOf[found->index];
    if (owner != kNone) return named[owner] ? document.owners[owner].description : std::string();
    const auto f = d.facts(found->index);
    return f.hasName ? d.nameOf(f) : std::string();
  };
  for (std::uint32_t i = 0; i < ownerRecords.size(); ++i) {
    Owner& owner = document.owners[i];
    if (owner.kind == OwnerKind::kFamily) {
      const auto f = d.facts(ownerRecords[i]);
      const std::string husband = spouseName(f.husband);
      const std::string wife = spouseName(f.wife);
      owner.description = !husband.empty() && !wife.empty() ? husband + " and " + wife : husband + wife;
    }
    if (owner.description.empty()) {
      owner.description = owner.tag;
      if (!owner.xref.empty()) owner.description += " @" + owner.xref + "@";
    }
  }
}

}  // namespace gedcom::owners
