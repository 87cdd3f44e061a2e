#pragma once
// One level of the disk search: the folders it will read, in reading order.
//
// A folder is placed as FileList::insertPath places a path in a queue: directly after the first
// folder, from the front, whose path is shorter than its own or sorts before it byte by byte
// (unsigned bytes, a text that begins the other first); nowhere when it meets its own path before
// such a folder. That rule finds no place for a folder whose path is no longer than any placed
// one and sorts before all of them (mixed-case siblings such as "family reunion" and "Grandma",
// "ann" and "Bob"); such folders are read too: after all placed ones, in the order they were met.
//
// Placing costs O(log n) comparisons of paths: the placed folders are a balanced tree in reading
// order (a treap by position), each subtree knowing its shortest path length and its least
// path, so the first folder that takes a new one is found without a walk from the front.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Folder.h"

class SearchLevel {
 public:
  struct Folder {
    std::string path;
    // The trail the listing that met the folder gave it (see platform/Folder.h); null for a
    // folder not met in a listing (a found file's folder, a drive root).
    platform::FolderTrailPtr trail;
  };

  // Places the folder by the rule, or after the placed ones when the rule has no place for it.
  // Returns false, and keeps nothing, when the rule meets the same path first.
  bool add(std::string path, platform::FolderTrailPtr trail = nullptr);
  // Places the folder by the rule only; false when it has no place (or meets its own path).
  bool place(std::string path, platform::FolderTrailPtr trail = nullptr);

  std::size_t size() const { return nodes_.size() + unplaced_.size(); }
  bool empty() const { return size() == 0; }

  // The folders in reading order; the level is empty afterwards.
  std::vector<Folder> take();

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Node {
    Folder folder;
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
    std::uint32_t priority = 0;
    std::uint32_t count = 1;     // folders in the subtree
    std::uint32_t shortest = 0;  // the shortest path length in the subtree
    std::uint32_t least = 0;     // the node of the least path in the subtree
  };
  enum class Placing { Placed, Equal, NoPlace };

  Placing placeByRule(std::string& path, platform::FolderTrailPtr& trail);
  bool takes(std::uint32_t node, const std::string& path) const;
  bool subtreeTakes(std::uint32_t node, const std::string& path) const;
  void update(std::uint32_t node);
  void split(std::uint32_t node, std::uint32_t leftCount, std::uint32_t& left, std::uint32_t& right);
  std::uint32_t merge(std::uint32_t left, std::uint32_t right);
  void collect(std::uint32_t node, std::vector<Folder>& out);

  std::vector<Node> nodes_;
  std::uint32_t root_ = kNone;
  std::uint32_t random_ = 2463534242u;  // the priorities' generator: any fixed start will do
  std::vector<Folder> unplaced_;
};
