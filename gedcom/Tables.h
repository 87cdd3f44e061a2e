#pragma once
// Tables made from Unicode's own data by scripts/gedcom-tables (gedcom/Tables.cpp).
#include <cstddef>

namespace gedcom::tables {

// Unicode of the bytes 0x80..0xFF of code page 437 (the IBM PC's DOS code page).
extern const char16_t kCodePage437High[128];

// One canonical composition: `base` followed by the combining `mark` is the single character
// `composed`. Sorted by (base, mark).
struct Composition {
  char16_t base;
  char16_t mark;
  char16_t composed;
};
extern const Composition kCompositions[];
extern const std::size_t kCompositionCount;

}  // namespace gedcom::tables
