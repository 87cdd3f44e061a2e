/*
 * Reads raw bytes of the installed database file, so tests can compare them with what the engine
 * wrote, and builds a small family fixture.
 */
#include "tests/database/DatabaseTestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>

std::string DatabaseTest::fileBytes(std::int64_t offset, std::int64_t count) const {
  std::ifstream in(host(databasePath()), std::ios::binary);
  in.seekg(offset);
  std::string bytes(static_cast<std::size_t>(count), '\0');
  in.read(bytes.data(), count);
  // Trims to the bytes actually read, so a range running past the end of the file comes back
  // shorter, or empty, rather than padded with zeros.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::int32_t DatabaseTest::fileInt32(std::int64_t offset) const {
  std::string bytes = fileBytes(offset, 4);
  std::int32_t value = 0;
  // A short read leaves the result 0.
  if (bytes.size() == 4) std::memcpy(&value, bytes.data(), 4);
  return value;
}

PafBuilder smallFamily(int links) {
  PafBuilder b;
  const int rin = b.addIndividual();
  b.addText("Marlow", 1);
  // Each link gets its own path text: Photos\p0.jpg, Photos\p1.jpg and so on.
  for (int i = 0; i < links; ++i) b.addMediaLink(fx::kOwnerIndividual, rin, "Photos\\p" + std::to_string(i) + ".jpg");
  return b;
}
