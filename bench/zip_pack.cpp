// Packs a family of 300 MB of photos (random bytes behind a JPEG header, as a camera's are
// incompressible) plus a database with zip.exe, and with Info-ZIP zip over the same files in
// the same run: "zip -q -r" (its default level) and "zip -q -r -0" (store only). Prints the
// times and our time as a share of each; the goal is below 0.6 and 1.3.
//
//   bench_zip_pack
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/Families.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 100;
constexpr std::size_t kPhotoSize = 3 * 1000 * 1000;
constexpr int kDatabaseLinks = 50000;
constexpr int kRounds = 2;

double timed(const std::string& label, const std::string& program, const std::vector<std::string>& arguments, const corvane::testing::ToolSetup& setup,
             const fs::path& archive) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove(archive);
    const auto start = Clock::now();
    const corvane::testing::ToolRun run = corvane::testing::runTool(program, arguments, setup);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (run.status != 0) {
      std::fprintf(stderr, "%s failed (%d): %s\n", program.c_str(), run.status, run.errors.c_str());
      std::exit(1);
    }
    best = std::min(best, seconds);
  }
  std::printf("%-14s %7.2f s  %6.1f MB\n", label.c_str(), best, static_cast<double>(fs::file_size(archive)) / 1e6);
  return best;
}

}  // namespace

int main() {
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  const fs::path family = prefix.host("C:\\Family\\");
  std::string list = "tree.paf\r\n";
  std::mt19937_64 random(42);
  std::string photo(kPhotoSize, '\0');
  for (int i = 0; i < kPhotos; ++i) {
    for (std::size_t k = 0; k + 8 <= photo.size(); k += 8) {
      const std::uint64_t r = random();
      photo.replace(k, 8, reinterpret_cast<const char*>(&r), 8);
    }
    photo.replace(0, 4, "\xff\xd8\xff\xe0");
    const std::string name = "Photos\\p" + std::to_string(i) + ".jpg";
    prefix.writeFile("C:\\Family\\" + name, photo);
    list += name + "\r\n";
  }
  corvane::testing::numberedLinks(kDatabaseLinks, "Photos\\f", "Lost\\m").build().writeTo(family / "tree.paf");
  const fs::path listFile = prefix.writeFile("C:\\list", list);
  std::printf("family: %d photos of %zu bytes, database %.1f MB\n", kPhotos, kPhotoSize,
              static_cast<double>(fs::file_size(family / "tree.paf")) / 1e6);

  corvane::testing::ToolSetup ours{family, prefix.prefix(), listFile};
  corvane::testing::ToolSetup theirs{family, std::nullopt, std::nullopt};
  const double mine = timed("zip.exe", CORVANE_ZIP_PROGRAM, {"1kvr4959", "-@"}, ours, family / "1kvr4959.zip");
  const double deflating = timed("zip -q -r", "zip", {"-q", "-r", "other.zip", "tree.paf", "Photos"}, theirs, family / "other.zip");
  const double storing = timed("zip -q -r -0", "zip", {"-q", "-r", "-0", "other.zip", "tree.paf", "Photos"}, theirs, family / "other.zip");
  std::printf("zip.exe / zip -q -r    = %.2f (goal below 0.6)\n", mine / deflating);
  std::printf("zip.exe / zip -q -r -0 = %.2f (goal below 1.3)\n", mine / storing);
  return 0;
}
