// The checks of the database fuzz target (DatabaseChecks.h).
#include "fuzz/DatabaseChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "database/PAFFormat.h"
#include "media/FileList.h"
#include "media/PathParts.h"
#include "media/Reports.h"
#include "platform/Cp1252.h"
#include "platform/WinPath.h"

namespace fuzzing {

namespace {

// Link records looked at per page the file could hold.
constexpr std::size_t kLinksPerPage = 8192 / sizeof(MediaLinkRecord);
// Appends per input: enough to cross a page end, few enough to stay fast.
constexpr int kAppends = 6;

std::u16string keyOf(std::string_view text) { return platform::ansiToWideText(text); }

// A text record at `offset` with a text, lying wholly in a page that the map gives to texts:
// nothing the run does may change it. A new text goes only where a text page holds zeros,
// wherever the header says its free room begins. Texts elsewhere (in a link page, in the
// header) are damaged pointers whose target the run may rightly overwrite, and an empty one
// is skipped by the run.
bool isSettledText(const std::uint8_t* data, std::size_t size, std::int32_t offset, std::size_t length) {
  constexpr std::int64_t kFirstPage = 12288;
  if (offset < kFirstPage || length == 0) return false;
  const std::int64_t page = (offset - kFirstPage) / 8192;
  if (page == 0 || page >= 8192) return false;  // segment 0 only: an input is far smaller
  const auto mapByte = static_cast<std::size_t>(kFirstPage + page);
  if (mapByte >= size || data[mapByte] != paf::kTextPage) return false;
  const std::int64_t end = offset + paf::kTextRecordOverhead + static_cast<std::int64_t>(length);
  return end <= kFirstPage + (page + 1) * 8192;
}

// The name of the file a stored path leads to, "." and ".." taken away as Windows takes them
// ("Photos\me.jpg\..\x.jpg" leads to x.jpg, and is rewritten so).
std::string nameOfFile(const std::string& stored) {
  const bool hasDrive = stored.size() >= 2 && stored[1] == ':';
  const std::optional<std::string> full = platform::fullWindowsPath(hasDrive ? stored : kFolder + stored);
  return std::string(fileNamePart(full.value_or(stored)));
}

}  // namespace

void fail(const char* what) {
  std::fprintf(stderr, "fuzz_database: %s\n", what);
  std::abort();
}

int linksToVisit(const CPAFDatabase& db, std::size_t fileSize) {
  const std::int64_t couldHold = static_cast<std::int64_t>((fileSize / 8192 + 1) * kLinksPerPage);
  const std::int64_t count = db.header.mediaLinkCount;
  return static_cast<int>(std::clamp<std::int64_t>(count, 0, couldHold));
}

void readEverything(CPAFDatabase& db, int links, std::vector<std::pair<int, std::string>>& paths) {
  IndividualRecord first;
  db.ReadIndividual(&first, 1);
  FileList* missing = new FileList(FileList::kEmptyMarker);
  TextRecord text;
  for (int n = 1; n <= links; ++n) {
    MediaLinkRecord link;
    if (!db.ReadMediaLink(&link, n) || link.ownerType == 0) continue;
    for (const std::int32_t offset : {link.pathText, link.secondPathText}) {
      const char* stored = db.GetText(offset, &text);
      if (stored == nullptr) continue;
      if (std::strlen(stored) >= sizeof text.text) fail("GetText gave an unterminated text");
      const std::string path = stored;
      int position = -7;
      const int found = db.FindText(keyOf(path).c_str(), paf::kMediaPathKind, &text, &position);
      if (found > 0 && db.GetText(found, &text) == nullptr) fail("FindText found an unreadable record");
      FileList* entry = new FileList(path.c_str());
      entry->setOwner(n, link.ownerNumber, link.ownerType);
      missing->append(entry);
      if (offset == link.pathText) paths.emplace_back(n, path);
    }
  }

  FileList* list = missing->withoutEmptyMarker();
  if (list != missing) delete missing;
  for (const FileList* entry = list; entry != nullptr; entry = entry->next) (void)referenceText(*entry, &db).size();
  (void)extensionPattern(list).size();
  (void)listText(list).size();
  delete list;
}

void appendAndRepoint(CPAFDatabase& db, const std::vector<std::pair<int, std::string>>& paths) {
  TextRecord text;
  for (int i = 0; i < kAppends && i < static_cast<int>(paths.size()); ++i) {
    const auto& [n, path] = paths[static_cast<std::size_t>(i)];
    std::string added = ".\\Found\\" + std::string(fileNamePart(path));
    added.resize(std::min<std::size_t>(added.size() + static_cast<std::size_t>(i) * 40, paf::kMaxStoredText), 'x');
    int position = 0;
    db.FindText(keyOf(added).c_str(), paf::kMediaPathKind, &text, &position);
    std::memset(&text, 0, sizeof text);
    std::memcpy(text.text, added.data(), added.size());
    const int at = db.AddTextRecord(&text, paf::kMediaPathKind, position);
    if (at <= 0) continue;
    const char* back = db.GetText(at, &text);
    if (back == nullptr || added != back) fail("an appended text does not read back");

    MediaLinkRecord link;
    if (!db.ReadMediaLink(&link, n)) fail("a link record read before is unreadable now");
    link.pathText = at;
    if (!db.WriteMediaLink(&link, n)) continue;
    MediaLinkRecord again;
    if (!db.ReadMediaLink(&again, n) || std::memcmp(&again, &link, sizeof link) != 0) {
      fail("a written link record does not read back");
    }
  }
}

std::vector<LinkState> linkStates(CPAFDatabase& db, const std::uint8_t* data, std::size_t size, int links) {
  std::vector<LinkState> states(static_cast<std::size_t>(links) + 1);
  TextRecord text;
  for (int n = 1; n <= links; ++n) {
    LinkState& state = states[static_cast<std::size_t>(n)];
    state.readable = db.ReadMediaLink(&state.record, n);
    if (!state.readable) continue;
    const char* stored = db.GetText(state.record.pathText, &text);
    if (stored != nullptr && (data == nullptr || isSettledText(data, size, state.record.pathText, std::strlen(stored)))) {
      state.path = stored;
    }
  }
  return states;
}

void compareLinks(const std::vector<LinkState>& before, const std::vector<LinkState>& after) {
  for (std::size_t n = 1; n < before.size(); ++n) {
    const LinkState& was = before[n];
    const LinkState& now = after[n];
    // A record that ran past the end of the file reads whole once the run has lengthened the
    // file (new pages lie beyond it); it reads as the same bytes, zeros where the file ended.
    if (was.readable && !now.readable) fail("a link record became unreadable");
    if (!was.readable) {
      if (std::memcmp(&was.record, &now.record, sizeof was.record) != 0) fail("an unreadable link record was changed");
      continue;
    }
    MediaLinkRecord wasBytes = was.record;
    wasBytes.pathText = now.record.pathText;
    if (std::memcmp(&wasBytes, &now.record, sizeof wasBytes) != 0) fail("a link record changed beyond its path text");
    if (!was.path) continue;
    if (was.record.pathText == now.record.pathText) {
      if (now.path != was.path) fail("a path text that the run did not own was changed");
    } else if (!now.path || nameOfFile(*now.path) != nameOfFile(*was.path)) {
      fail("a re-pointed link names another file");
    }
  }
}

}  // namespace fuzzing
