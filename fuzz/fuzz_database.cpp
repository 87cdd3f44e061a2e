// Fuzz target: a database file of arbitrary bytes written to C:\Family\tree.paf in a throw-away
// prefix, the engine alone run over it (DatabaseChecks.h), then a whole packing run on it with a
// scripted view and no window: the options asked, the collection and its rewrite of paths under
// the folder, the reports, Guide Me (each question answered with a file of the name it asks
// for), the disk search, the journal. Afterwards the file must open again, and every link
// record is its old self or re-pointed at a file of the same name.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/run/PackingRun.h"
#include "fuzz/DatabaseChecks.h"
#include "fuzz/ScriptedView.h"
#include "media/PafFamily.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr char16_t kDatabase[] = u"C:\\Family\\tree.paf";

struct World {
  corvane::testing::TempPrefix prefix;
  fuzzing::ScriptedView view;
  PackingRun run{view};
};
World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = new World();
  world->prefix.addDrive('C');
  world->prefix.addDrive('D');
  for (const char* photo : {"C:\\Family\\Photos\\grandma.jpg", "C:\\Family\\Scans\\letter.png", "D:\\Pics\\outside.jpg"}) {
    world->prefix.writeFile(photo, "jpeg");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(world->prefix.host("C:\\Family\\tree.paf"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CPAFDatabase original;
  if (original.Open(kDatabase, true) != CPAFDatabase::kOpened) return 0;
  const int links = fuzzing::linksToVisit(original, size);
  std::vector<std::pair<int, std::string>> paths;
  fuzzing::readEverything(original, links, paths);
  const std::vector<fuzzing::LinkState> before = fuzzing::linkStates(original, data, size, links);

  world->view.startRun();
  world->run.packDatabase("C:\\Family\\tree.paf");
  CPAFDatabase changed;
  if (changed.Open(kDatabase, true) != CPAFDatabase::kOpened) fuzzing::fail("the database no longer opens");
  fuzzing::compareLinks(before, fuzzing::linkStates(changed, nullptr, 0, links));

  if (auto* paf = dynamic_cast<PafFamily*>(world->run.family.get())) fuzzing::appendAndRepoint(paf->database(), paths);
  world->run.close();
  return 0;
}
