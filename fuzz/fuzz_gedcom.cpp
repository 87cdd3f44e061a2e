// Fuzz target: a GEDCOM file of arbitrary bytes read, its links listed with their users, every
// local link re-pointed in one rewrite, and each GEDCOM 7 link named for a GEDZIP.
//
// Besides the sanitizers it checks what a user relies on: a rewrite changes nothing outside
// the re-pointed payloads (the bytes before the first and after the last are the same, and the
// file reads again with as many links), a GEDZIP name never climbs out or starts at the root, and
// the users described on request (as a run reads a file) are those described while reading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "gedcom/Gedzip.h"
#include "gedcom/Rewriter.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_gedcom: %s\n", what);
  std::abort();
}

// New paths that reach every branch of the naming: inside the folder, above it, another drive,
// a letter ANSEL and ASCII lack, a network share, a very long name (CONC splits).
const char* const kTargets[] = {"C:\\Family\\Photos\\a b.jpg", "C:\\Other\\\xE9t\xE9.jpg", "D:\\Pics\\x@y.jpg",
                                "\\\\server\\share\\z.jpg", "C:\\Family\\\x95.jpg"};

void checkGedzipNames(const gedcom::Document& document) {
  for (const gedcom::MediaLink& link : document.links) {
    const gedcom::GedzipEntry entry = gedcom::gedzipEntryName(document, link);
    if (entry.naming != gedcom::GedzipNaming::kNamed && entry.naming != gedcom::GedzipNaming::kRenamed) continue;
    const std::string& name = entry.name;
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) fail("a GEDZIP name is absolute or empty");
    if (name == ".." || name.rfind("../", 0) == 0 || name.find("/../") != std::string::npos ||
        (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0)) {
      fail("a GEDZIP name climbs out");
    }
  }
}

void checkRewrite(std::span<const std::uint8_t> bytes, const gedcom::Document& document) {
  std::vector<gedcom::Repoint> changes;
  std::uint64_t first = bytes.size(), last = 0;
  for (std::uint32_t i = 0; i < document.links.size() && changes.size() < 64; ++i) {
    const gedcom::MediaLink& link = document.links[i];
    if (link.kind != gedcom::LinkKind::kLocal || !link.rewritable) continue;
    std::string target = kTargets[i % (sizeof kTargets / sizeof kTargets[0])];
    if (i % 7 == 6) target = "C:\\Family\\" + std::string(300, 'n') + ".jpg";
    changes.push_back({i, target});
    first = std::min(first, link.range.begin);
    last = std::max(last, link.range.end);
  }
  if (changes.empty()) return;
  gedcom::Rewrite rewrite = gedcom::repointLinks(bytes, document, changes, "C:\\Family\\");
  if (rewrite.result != gedcom::RewriteResult::kRewritten) {
    if (rewrite.reason.empty() || !rewrite.bytes.empty()) fail("a refused rewrite has no reason or gives bytes");
    // Refused as a whole: the links that can be written alone still are.
    changes.resize(1);
    rewrite = gedcom::repointLinks(bytes, document, changes, "C:\\Family\\");
    if (rewrite.result != gedcom::RewriteResult::kRewritten) return;
    first = document.links[changes[0].link].range.begin;
    last = document.links[changes[0].link].range.end;
  }
  const std::vector<std::uint8_t>& out = rewrite.bytes;
  const std::uint64_t tail = bytes.size() - last;
  if (out.size() < first + tail) fail("a rewrite lost bytes");
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first), out.begin())) {
    fail("a rewrite changed bytes before the first payload");
  }
  if (!std::equal(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end(), out.end() - static_cast<std::ptrdiff_t>(tail))) {
    fail("a rewrite changed bytes after the last payload");
  }
  gedcom::Document again;
  if (gedcom::readGedcom(out, again) != gedcom::ReadResult::kRead) fail("a rewritten file is no longer a GEDCOM");
  if (again.links.size() != document.links.size()) fail("a rewritten file has another number of links");
}

// The same file read with the descriptions left for later: the same links and users, and each
// user described on request as it was while reading.
void checkLaterDescriptions(std::span<const std::uint8_t> bytes, const gedcom::Document& document) {
  gedcom::Document later;
  if (gedcom::readGedcom(bytes, later, gedcom::Descriptions::kLater) != gedcom::ReadResult::kRead) {
    fail("a file read whole is not read without its descriptions");
  }
  if (later.links.size() != document.links.size() || later.uses != document.uses ||
      later.ownerRecords != document.ownerRecords || !later.owners.empty()) {
    fail("the users differ when their descriptions are left for later");
  }
  for (std::uint32_t i = 0; i < later.ownerRecords.size() && i < 256; ++i) {
    const gedcom::Owner owner = gedcom::describedOwner(bytes, later, i);
    const gedcom::Owner& read = document.owners[i];
    if (owner.description != read.description || owner.tag != read.tag || owner.xref != read.xref ||
        owner.kind != read.kind || owner.record != read.record) {
      fail("a user described on request differs from the one described while reading");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  gedcom::Document document;
  if (gedcom::readGedcom(bytes, document) != gedcom::ReadResult::kRead) return 0;
  for (const gedcom::MediaLink& link : document.links) {
    for (const gedcom::Owner* owner : gedcom::ownersOf(document, link)) {
      if (owner->description.empty()) fail("a user without a description");
    }
  }
  checkLaterDescriptions(bytes, document);
  checkGedzipNames(document);
  checkRewrite(bytes, document);
  return 0;
}
