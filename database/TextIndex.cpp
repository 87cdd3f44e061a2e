#include "database/TextIndex.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "database/PAFDatabase.h"
#include "platform/Cp1252.h"

int CompareKeyToStored(const char16_t* key, const char* stored) {
  for (std::size_t i = 0;; ++i) {
    const char16_t unit = platform::ansiToWide(static_cast<unsigned char>(stored[i]));
    if (key[i] == 0 || key[i] != unit) return static_cast<int>(key[i]) - static_cast<int>(unit);
  }
}

namespace {

int CompareStored(const std::string& a, const std::string& b) {
  for (std::size_t i = 0;; ++i) {
    const char16_t x = i < a.size() ? platform::ansiToWide(static_cast<unsigned char>(a[i])) : u'\0';
    const char16_t y = i < b.size() ? platform::ansiToWide(static_cast<unsigned char>(b[i])) : u'\0';
    if (x == 0 || x != y) return static_cast<int>(x) - static_cast<int>(y);
  }
}

}  // namespace

// An in-order walk of the tree, with the links that end a walk (no record there) taken as the
// gaps between the records. Iterative: a chain may be as long as the file has texts.
bool TextTreeIndex::Build(CPAFDatabase& db, int root, std::int64_t maxRecords) {
  root_ = root;
  records_.clear();
  gaps_.clear();
  extents_.clear();
  longestExtent_ = 0;

  struct Link {
    int value;   // the link as stored
    int from;    // the record holding it; 0 for the root
    bool right;  // a right link (the walk answers -1 where it ends), else left (-2)
  };
  std::unordered_set<int> seen;
  std::vector<Record> pending;  // records whose left subtree is being read, innermost last
  std::vector<int> pendingRight;
  TextRecord buffer;
  Link link{root, 0, false};
  while (true) {
    // Down the left links while they lead to records.
    while (true) {
      const bool noLink = link.value == 0 || (link.from != 0 && link.value == link.from);
      if (noLink) {
        gaps_.push_back(link.from == 0 ? TextAnswer{0, 0, true, 0} : TextAnswer{link.right ? -1 : -2, link.from, true, link.from});
        break;
      }
      if (link.value < 0) {  // the walk leaves its loop: nothing found, position 0
        gaps_.push_back(TextAnswer{0, 0, true, link.from});
        break;
      }
      std::memset(&buffer, 0, sizeof buffer);
      int got = 0;
      db.ReadAt(link.value, &buffer, paf::kTextRecordBufferSize, &got);
      buffer.text[sizeof buffer.text - 1] = '\0';
      if (got < paf::kTextRecordFixedSize) {  // unreadable: the walk gives -3 there
        gaps_.push_back(TextAnswer{-3, 0, false, link.value});
        // Readable once the file grows to it.
        extents_.push_back(Extent{link.value, std::int64_t{link.value} + paf::kTextRecordBufferSize});
        longestExtent_ = std::max<std::int64_t>(longestExtent_, paf::kTextRecordBufferSize);
        break;
      }
      if (!seen.insert(link.value).second) return false;  // reached twice: no tree
      if (static_cast<std::int64_t>(seen.size()) >= maxRecords) return false;
      const std::size_t length = std::strlen(buffer.text);
      // A record cut off by the end of the file may read longer once the file grows.
      const std::int64_t extent =
          got < paf::kTextRecordBufferSize ? paf::kTextRecordBufferSize : static_cast<std::int64_t>(length) + paf::kTextRecordOverhead;
      extents_.push_back(Extent{link.value, link.value + extent});
      longestExtent_ = std::max(longestExtent_, extent);
      pending.push_back(Record{std::string(buffer.text, length), buffer.kind, link.value, buffer.parent});
      pendingRight.push_back(buffer.right);
      link = Link{buffer.left, link.value, false};
    }
    if (pending.empty()) break;
    Record record = std::move(pending.back());
    pending.pop_back();
    const int right = pendingRight.back();
    pendingRight.pop_back();
    if (!records_.empty()) {
      const Record& before = records_.back();
      int order = CompareStored(before.text, record.text);
      if (order == 0) order = before.kind - record.kind;
      if (order >= 0) return false;  // out of order: the walk goes its own way
    }
    link = Link{right, record.offset, true};
    records_.push_back(std::move(record));
  }
  std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
  return true;
}

TextAnswer TextTreeIndex::Find(const char16_t* key, int kind) const {
  const auto order = [&](const Record& record) {
    const int text = CompareKeyToStored(key, record.text.c_str());
    return text != 0 ? text : kind - record.kind;
  };
  // The first record not sorting before the key.
  std::size_t low = 0, high = records_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (order(records_[middle]) > 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < records_.size() && order(records_[low]) == 0) {
    const Record& found = records_[low];
    return TextAnswer{found.offset, found.parent, true, found.offset};
  }
  return gaps_[low];
}

bool TextTreeIndex::Overlaps(std::int64_t offset, std::int64_t size) const {
  const std::int64_t end = offset + size;
  auto at = std::lower_bound(extents_.begin(), extents_.end(), offset - longestExtent_,
                             [](const Extent& e, std::int64_t start) { return e.start < start; });
  for (; at != extents_.end() && at->start < end; ++at) {
    if (at->end > offset) return true;
  }
  return false;
}
