#pragma once
// What a link record holds in the database file as it is on disk now, read with an engine of its
// own, as tests check what a run or a repair wrote.
#include <cstdint>
#include <optional>
#include <string>

#include "database/PAFDatabase.h"

namespace corvane::testing {

// The path text of link `number`; nullopt when the file, the record or the text cannot be read.
inline std::optional<std::string> linkPathOnDisk(const std::u16string& database, int number) {
  CPAFDatabase reader;
  if (reader.Open(database.c_str(), true) != CPAFDatabase::kOpened) return std::nullopt;
  MediaLinkRecord link;
  TextRecord text;
  if (!reader.ReadMediaLink(&link, number)) return std::nullopt;
  const char* path = reader.GetText(link.pathText, &text);
  if (path == nullptr) return std::nullopt;
  return std::string(path);
}

// The offset of that text; 0 when the record cannot be read.
inline std::int32_t pathTextOnDisk(const std::u16string& database, int number) {
  CPAFDatabase reader;
  MediaLinkRecord link{};
  if (reader.Open(database.c_str(), true) == CPAFDatabase::kOpened) reader.ReadMediaLink(&link, number);
  return link.pathText;
}

}  // namespace corvane::testing
