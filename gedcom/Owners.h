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

  Facts facts(std::uint32_t record) const {
    Facts f;
    LineLexer<W, BE> lexer(u_, scan_.recordBegins[record], recordEnd(record));
    Line line;
    if (!lexer.next(line)) return f;
    f.head = line;
    while (lexer.next(line)) {
      if (line.level != 1) continue;
      if (!f.hasName && line.tagIs("NAME")) {
        f.hasName = true, f.nameBegin = line.payloadBegin, f.nameEnd = line.payloadEnd;
      } else if (!f.hasTitle && line.tagIs("TITL")) {
        f.hasTitle = true, f.titleBegin = line.payloadBegin, f.titleEnd = line.payloadEnd;
      } else if (line.tagIs("HUSB") && f.husband.empty()) {
        f.husband = pointerOf(line);
      } else if (line.tagIs("WIFE") && f.wife.empty()) {
        f.wife = pointerOf(line);
      }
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

// Fills document.objects' uses, document.uses and document.owners.
template <int W, bool BE>
void describeUses(Units<W, BE> units, const Scan& scan, Document& document) {
  Describer<W, BE> d(units, scan, document.charset);
  // (object, record) for every use.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::vector<std::pair<std::string_view, std::uint32_t>> recordXrefs;
  for (std::uint32_t o = 0; o < scan.objects.size(); ++o) {
    const Scan::Object& object = scan.objects[o];
    if (object.xrefEnd > object.xrefBegin) {
      recordXrefs.emplace_back(d.raw(object.xrefBegin, object.xrefEnd), o);
    } else {
      pairs.emplace_back(o, object.holder);
    }
  }
  std::sort(recordXrefs.begin(), recordXrefs.end());
  for (const Scan::Pointer& p : scan.pointers) {
    const std::string_view xref = d.raw(p.begin, p.end);
    auto it = std::lower_bound(recordXrefs.begin(), recordXrefs.end(), std::make_pair(xref, std::uint32_t{0}));
    // Two OBJE records with one xref (a damaged file): the pointer uses the first.
    if (it != recordXrefs.end() && it->first == xref) pairs.emplace_back(it->second, p.record);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

  std::vector<std::uint32_t> ownerRecords;
  ownerRecords.reserve(pairs.size());
  for (const auto& pair : pairs) ownerRecords.push_back(pair.second);
  std::sort(ownerRecords.begin(), ownerRecords.end());
  ownerRecords.erase(std::unique(ownerRecords.begin(), ownerRecords.end()), ownerRecords.end());

  document.uses.clear();
  document.uses.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size();) {
    MediaObject& object = document.objects[pairs[i].first];
    object.firstUse = static_cast<std::uint32_t>(document.uses.size());
    for (; i < pairs.size() && &document.objects[pairs[i].first] == &object; ++i) {
      const auto at = std::lower_bound(ownerRecords.begin(), ownerRecords.end(), pairs[i].second);
      document.uses.push_back(static_cast<std::uint32_t>(at - ownerRecords.begin()));
    }
    object.useCount = static_cast<std::uint32_t>(document.uses.size()) - object.firstUse;
  }

  // Each owner described; families wait for their spouses' names.
  document.owners.assign(ownerRecords.size(), Owner{});
  std::vector<std::pair<std::string_view, std::uint32_t>> wanted;  // spouse xref, owner
  std::vector<std::pair<std::string_view, std::string_view>> spouses(ownerRecords.size());
  for (std::uint32_t i = 0; i < ownerRecords.size(); ++i) {
    const auto f = d.facts(ownerRecords[i]);
    Owner& owner = document.owners[i];
    owner.tag = d.tagOf(f.head);
    owner.xref = d.xrefOf(f.head);
    if (f.head.tagIs("INDI")) {
      owner.kind = OwnerKind::kIndividual;
      if (f.hasName) owner.description = d.nameOf(f);
    } else if (f.head.tagIs("FAM")) {
      owner.kind = OwnerKind::kFamily;
      spouses[i] = {f.husband, f.wife};
      if (!f.husband.empty()) wanted.emplace_back(f.husband, i);
      if (!f.wife.empty()) wanted.emplace_back(f.wife, i);
    } else if (f.head.tagIs("SOUR")) {
      owner.kind = OwnerKind::kSource;
      if (f.hasTitle) owner.description = d.text(f.titleBegin, f.titleEnd);
    }
  }
  if (!wanted.empty()) {
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::pair<std::string_view, std::string>> names;  // spouse xref, name
    for (std::uint32_t r = 0; r < scan.recordBegins.size(); ++r) {
      LineLexer<W, BE> lexer(units, scan.recordBegins[r], d.recordEnd(r));
      Line head;
      if (!lexer.next(head) || !head.hasXref() || !head.tagIs("INDI")) continue;
      const std::string_view xref = d.raw(head.xrefBegin, head.xrefEnd);
      const auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(xref, std::uint32_t{0}));
      if (it == wanted.end() || it->first != xref) continue;
      if (!names.empty() && names.back().first == xref) continue;
      const auto f = d.facts(r);
      names.emplace_back(xref, f.hasName ? d.nameOf(f) : std::string());
    }
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto nameOf = [&](std::string_view xref) -> std::string {
      const auto it = std::lower_bound(names.begin(), names.end(), xref,
                                       [](const auto& entry, std::string_view key) { return entry.first < key; });
      return it != names.end() && it->first == xref ? it->second : std::string();
    };
    for (std::uint32_t i = 0; i < ownerRecords.size(); ++i) {
      if (document.owners[i].kind != OwnerKind::kFamily) continue;
      const std::string husband = nameOf(spouses[i].first);
      const std::string wife = nameOf(spouses[i].second);
      document.owners[i].description = !husband.empty() && !wife.empty() ? husband + " and " + wife : husband + wife;
    }
  }
  for (Owner& owner : document.owners) {
    if (!owner.description.empty()) continue;
    owner.description = owner.tag;
    if (!owner.xref.empty()) owner.description += " @" + owner.xref + "@";
  }
}

}  // namespace gedcom::owners
