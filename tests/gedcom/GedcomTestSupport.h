#pragma once
// Shared helpers of the GEDCOM tests: reading a fixture's bytes, finding a link by its payload.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gedcom/Document.h"

namespace gedcomtest {

inline std::span<const std::uint8_t> spanOf(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

inline gedcom::Document readOrFail(std::string_view bytes) {
  gedcom::Document document;
  EXPECT_EQ(gedcom::readGedcom(spanOf(bytes), document), gedcom::ReadResult::kRead);
  return document;
}

// The first link whose payload is `payload`, or nullptr.
inline const gedcom::MediaLink* linkWithPayload(const gedcom::Document& document, std::string_view payload) {
  for (const gedcom::MediaLink& link : document.links) {
    if (link.payload == payload) return &link;
  }
  return nullptr;
}

inline std::uint32_t indexOf(const gedcom::Document& document, const gedcom::MediaLink* link) {
  return static_cast<std::uint32_t>(link - document.links.data());
}

}  // namespace gedcomtest
