#pragma once
// The paths of a media file list in order, as tests compare lists with what they expect.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "media/FileList.h"

namespace corvane::testing {

// The lists of tests are short: a walk that goes on past kLongestWalk entries has met a chain
// that loops (an entry freed and reused while the list still led to it), and says so instead of
// running until the test's time-out.
inline constexpr std::size_t kLongestWalk = 1000;

// Every entry's path, the first one (even the empty marker) included; empty for a null list.
inline std::vector<std::string> pathsOf(const FileList* list) {
  std::vector<std::string> paths;
  for (const FileList* entry = list; entry != nullptr; entry = entry->next) {
    if (paths.size() == kLongestWalk) {
      ADD_FAILURE() << "the list loops after " << paths.front() << " ...";
      paths.emplace_back("<loops>");
      break;
    }
    paths.emplace_back(entry->path.cStr());
  }
  return paths;
}

inline std::vector<std::string> pathsOf(const FileList& list) { return pathsOf(&list); }

}  // namespace corvane::testing
