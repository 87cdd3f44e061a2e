#include "database/MediaLink.h"

#include <cstring>
#include <string>

#include "database/PAFDatabase.h"
#include "platform/Cp1252.h"

namespace {

// The offset of a new kind-5 text holding `text` below `parent`; 0 when it cannot be stored.
int addPathText(CPAFDatabase& db, std::string_view text, TextRecord& scratch, int parent) {
  if (text.size() > static_cast<std::size_t>(paf::kMaxStoredText)) return 0;  // no text record holds it
  std::memset(&scratch, 0, sizeof scratch);
  std::memcpy(scratch.text, text.data(), text.size());
  return db.AddTextRecord(&scratch, paf::kMediaPathKind, parent);
}

}  // namespace

bool repointLink(CPAFDatabase& db, int number, MediaLinkRecord& link, std::initializer_list<std::string_view> reusable,
                 std::string_view added, LinkPath which) {
  TextRecord scratch;
  int position = 0;  // where a new text goes below in the tree; kept over every look-up
  int target = 0;
  for (const std::string_view text : reusable) {
    const std::u16string key = platform::ansiToWideText(text);
    target = db.FindText(key.c_str(), paf::kMediaPathKind, &scratch, &position);
    if (target > 0) break;
  }
  if (target < 1) target = addPathText(db, added, scratch, position);
  if (target < 1) return false;
  if (which == LinkPath::kFirst) {
    link.pathText = target;
  } else {
    link.secondPathText = target;
  }
  return db.WriteMediaLink(&link, number);
}
