#include "media/SearchLevel.h"

#include <utility>

namespace {

// Byte order of unsigned bytes, a text that begins the other first: std::string's own.
int compare(const std::string& a, const std::string& b) { return a.compare(b); }

}  // namespace

bool SearchLevel::add(std::string path, platform::FolderTrailPtr trail) {
  switch (placeByRule(path, trail)) {
    case Placing::Placed:
      return true;
    case Placing::Equal:
      return false;
    case Placing::NoPlace:
      break;
  }
  unplaced_.push_back(Folder{std::move(path), std::move(trail)});
  return true;
}

bool SearchLevel::place(std::string path, platform::FolderTrailPtr trail) {
  return placeByRule(path, trail) == Placing::Placed;
}

// Whether the node's folder takes a new path after it: it is shorter, or sorts before it (or is
// the same path, which stops the placing).
bool SearchLevel::takes(std::uint32_t node, const std::string& path) const {
  const std::string& own = nodes_[node].folder.path;
  return own.size() < path.size() || compare(own, path) <= 0;
}

bool SearchLevel::subtreeTakes(std::uint32_t node, const std::string& path) const {
  return node != kNone &&
         (nodes_[node].shortest < path.size() || compare(nodes_[nodes_[node].least].folder.path, path) <= 0);
}

SearchLevel::Placing SearchLevel::placeByRule(std::string& path, platform::FolderTrailPtr& trail) {
  // The first folder in reading order that takes the path, and its position.
  std::uint32_t taker = kNone;
  std::uint32_t position = 0;
  if (root_ != kNone) {
    if (!subtreeTakes(root_, path)) return Placing::NoPlace;
    std::uint32_t before = 0;  // folders in reading order before the subtree looked at
    for (std::uint32_t node = root_; node != kNone;) {
      const Node& n = nodes_[node];
      if (subtreeTakes(n.left, path)) {
        node = n.left;
        continue;
      }
      const std::uint32_t leftCount = n.left == kNone ? 0 : nodes_[n.left].count;
      if (takes(node, path)) {
        taker = node;
        position = before + leftCount;
        break;
      }
      before += leftCount + 1;
      node = n.right;
    }
    if (taker == kNone) return Placing::NoPlace;  // not reached: the root's subtree takes it
    if (nodes_[taker].folder.path == path) return Placing::Equal;
  }

  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  const auto added = static_cast<std::uint32_t>(nodes_.size());
  Node& node = nodes_.emplace_back();
  node.folder = Folder{std::move(path), std::move(trail)};
  node.priority = random_;
  update(added);
  if (root_ == kNone) {
    root_ = added;
    return Placing::Placed;
  }
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  split(root_, position + 1, left, right);
  root_ = merge(merge(left, added), right);
  return Placing::Placed;
}

void SearchLevel::update(std::uint32_t node) {
  Node& n = nodes_[node];
  n.count = 1;
  n.shortest = static_cast<std::uint32_t>(n.folder.path.size());
  n.least = node;
  for (const std::uint32_t child : {n.left, n.right}) {
    if (child == kNone) continue;
    const Node& c = nodes_[child];
    n.count += c.count;
    if (c.shortest < n.shortest) n.shortest = c.shortest;
    if (compare(nodes_[c.least].folder.path, nodes_[n.least].folder.path) < 0) n.least = c.least;
  }
}

// The first leftCount folders in reading order to `left`, the rest to `right`.
void SearchLevel::split(std::uint32_t node, std::uint32_t leftCount, std::uint32_t& left, std::uint32_t& right) {
  if (node == kNone) {
    left = right = kNone;
    return;
  }
  Node& n = nodes_[node];
  const std::uint32_t ownLeft = n.left == kNone ? 0 : nodes_[n.left].count;
  if (leftCount <= ownLeft) {
    std::uint32_t inner = kNone;
    split(n.left, leftCount, left, inner);
    nodes_[node].left = inner;
    right = node;
  } else {
    std::uint32_t inner = kNone;
    split(n.right, leftCount - ownLeft - 1, inner, right);
    nodes_[node].right = inner;
    left = node;
  }
  update(node);
}

std::uint32_t SearchLevel::merge(std::uint32_t left, std::uint32_t right) {
  if (left == kNone) return right;
  if (right == kNone) return left;
  if (nodes_[left].priority > nodes_[right].priority) {
    const std::uint32_t inner = merge(nodes_[left].right, right);
    nodes_[left].right = inner;
    update(left);
    return left;
  }
  const std::uint32_t inner = merge(left, nodes_[right].left);
  nodes_[right].left = inner;
  update(right);
  return right;
}

void SearchLevel::collect(std::uint32_t node, std::vector<Folder>& out) {
  // In order, without recursion: a tree of a million folders may be deep on a bad day.
  std::vector<std::uint32_t> stack;
  while (node != kNone || !stack.empty()) {
    while (node != kNone) {
      stack.push_back(node);
      node = nodes_[node].left;
    }
    node = stack.back();
    stack.pop_back();
    out.push_back(std::move(nodes_[node].folder));
    node = nodes_[node].right;
  }
}

std::vector<SearchLevel::Folder> SearchLevel::take() {
  std::vector<Folder> folders;
  folders.reserve(size());
  collect(root_, folders);
  for (Folder& folder : unplaced_) folders.push_back(std::move(folder));
  nodes_ = {};
  unplaced_ = {};
  root_ = kNone;
  return folders;
}
