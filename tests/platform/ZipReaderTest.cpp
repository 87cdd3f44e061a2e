// Reading an archive back: intact archives, with or without a program in front, read whole;
// a damaged byte spoils exactly its entry; an archive cut short or no archive at all says so.
#include "platform/ZipReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

constexpr char kArchive[] = "C:\\Family\\tree.zip";

struct Spoiling {
  const char* name;
  // Shell lines run in the family folder after tree.zip was made of tree.paf (deflated) and
  // Photos/a.jpg (stored).
  const char* shell;
  bool directoryRead;
  bool pafIntact;
  bool photoIntact;
  std::uint64_t pafSize = 5000;  // as the directory records it
};
const Spoiling kSpoilings[] = {
    {"Intact", "true", true, true, true},
    {"ProgramInFront", "printf 'MZ stub' | cat - tree.zip >x && mv x tree.zip", true, true, true},
    {"ProgramInFrontOffsetsAdjusted", "printf 'MZ stub' | cat - tree.zip >x && mv x tree.zip && /usr/bin/zip -q -A tree.zip",
     true, true, true},
    {"StoredByteFlipped",
     "/usr/bin/python3 -c 'd = bytearray(open(\"tree.zip\", \"rb\").read()); d[d.index(b\"photo bytes\")] ^= 1; "
     "open(\"tree.zip\", \"wb\").write(d)'",
     true, true, false},
    // tree.paf inflates whole, CRC and all, but to one byte less than its recorded size.
    {"DeflatedSizeRecordedTooBig",
     "/usr/bin/python3 -c 'd = bytearray(open(\"tree.zip\", \"rb\").read()); c = d.index(b\"PK\\x01\\x02\"); d[c + 24] += 1; "
     "open(\"tree.zip\", \"wb\").write(d)'",
     true, false, true, 5001},
    {"DirectoryCutOff", "/usr/bin/truncate -s -40 tree.zip", false, false, false},
    {"NotAnArchive", "echo 'just text' >tree.zip", false, false, false},
};

TEST(ZipReader, ReadsBackWhatIsWholeAndFindsWhatIsSpoilt) {
  for (const Spoiling& spoiling : kSpoilings) {
    SCOPED_TRACE(spoiling.name);
    TempPrefix prefix;
    prefix.addDrive('C');
    prefix.writeFile("C:\\Family\\tree.paf", std::string(5000, 'p'));
    prefix.writeFile("C:\\Family\\Photos\\a.jpg", "photo bytes");
    const std::string folder = prefix.host("C:\\Family").string();
    const std::string command = "cd '" + folder + "' && /usr/bin/zip -q -n .jpg tree.zip tree.paf Photos/a.jpg && " +
                                spoiling.shell;
    ASSERT_EQ(std::system(command.c_str()), 0);

    const ZipReadBack back = readBackZip(kArchive);
    EXPECT_TRUE(back.opened);
    EXPECT_EQ(back.directoryRead, spoiling.directoryRead);
    if (spoiling.directoryRead) {
      ASSERT_EQ(back.entries.size(), 2u);
      EXPECT_EQ(back.entries[0].name, "tree.paf");
      EXPECT_EQ(back.entries[0].size, spoiling.pafSize);
      EXPECT_EQ(back.entries[0].dataIntact, spoiling.pafIntact);
      EXPECT_EQ(back.entries[1].name, "Photos/a.jpg");
      EXPECT_EQ(back.entries[1].dataIntact, spoiling.photoIntact);
    }
    if (HasFailure()) return;
  }
}

TEST(ZipReader, NoArchiveIsNotOpened) {
  TempPrefix prefix;
  prefix.addDrive('C');
  EXPECT_FALSE(readBackZip(kArchive).opened);
}

}  // namespace
}  // namespace platform
