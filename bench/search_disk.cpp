// The missing-file search over a generated drive of about 20,000 folders and 200,000 files (or
// 100,000 folders and 1,000,000 files), four levels deep, against `find -L ROOT -type f` over
// the same tree in the same run (-L: the search follows symbolic links to folders, so find must
// too).
//
// The drive C: holds C:\Fam\tree.paf (a database whose link records name 50 files that lie in
// the tree at depths 1 to 4, one that lies in the folder the search reads last, and 10 that lie
// nowhere) and C:\Fam\Photos\found.jpg, the one found file. The search reads every folder of
// the drive: the folder of the found file, its subfolders, then everything from C:\, repairing
// the 51 links on the way, and ends with those 10 still missing.
//
//   bench_search_disk [ROUNDS] [million] [search|find]
//     default 3 rounds, the best time of each side compared; "million": the larger drive;
//     "search" or "find": that side alone, its system calls to be counted (strace -c -f)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/EmptyFile.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/PafFamily.h"
#include "media/Search.h"
#include "platform/Folder.h"
#include "tests/support/PafFixture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Subfolders per folder, by level: 20,110 folders, or with "million" 100,110.
int g_fanOut[4] = {10, 10, 10, 19};
constexpr int kMillionFanOut[] = {10, 10, 10, 99};
constexpr int kFilesPerFolder = 10;
constexpr int kLostFiles = 50;
constexpr int kNowhereFiles = 10;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time (user and system) of this process or of its ended children: on a machine that
// other work shares, wall time counts the waits for a processor too, this does not.
double processorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

struct Tree {
  std::vector<std::vector<std::string>> levels;  // Windows paths of the folders, by depth 1..4
  int folders = 0;
  int files = 0;
};

// C:\Archive\aNN\bNN\cNN\dNN, each folder with IMG_0000.jpg ... IMG_0009.jpg: names repeat all
// over the drive, as camera names do.
Tree buildTree(const fs::path& drive) {
  Tree tree;
  std::vector<std::string> parents = {"Archive"};
  fs::create_directory(drive / "Archive");
  const char letters[] = "abcd";
  for (std::size_t depth = 0; depth < std::size(g_fanOut); ++depth) {
    std::vector<std::string> level;
    for (const std::string& parent : parents) {
      for (int k = 0; k < g_fanOut[depth]; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%02d", letters[depth], k);
        const std::string folder = parent + "/" + name;
        fs::create_directory(drive / folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
          char file[16];
          std::snprintf(file, sizeof file, "IMG_%04d.jpg", f);
          bench::touch(drive / folder / file);
        }
        level.push_back(folder);
        ++tree.folders;
        tree.files += kFilesPerFolder;
      }
    }
    parents = level;
    tree.levels.push_back(std::move(level));
  }
  return tree;
}

std::string windowsPathOf(const std::string& relative) {
  std::string path = "C:\\" + relative;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

std::string lostName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "lost_%02d.jpg", i);
  return name;
}

// Lost file i lies in a folder of depth 1 + i % 4, spread over that level.
std::string lostFolder(const Tree& tree, int i) {
  const std::vector<std::string>& level = tree.levels[static_cast<std::size_t>(i % 4)];
  return level[(static_cast<std::size_t>(i) * 7919u) % level.size()];
}

constexpr char kLastName[] = "in_the_last_folder.jpg";

// The stored paths of the database's link records: the lost files, the one in the folder read
// last, then the ones that lie nowhere.
std::vector<std::string> linkPaths() {
  std::vector<std::string> paths;
  for (int i = 0; i < kLostFiles; ++i) paths.push_back("Lost\\" + lostName(i));
  paths.push_back(std::string("Lost\\") + kLastName);
  for (int i = 0; i < kNowhereFiles; ++i) paths.push_back("Lost\\gone_" + std::to_string(i) + ".jpg");
  return paths;
}

corvane::testing::PafBuilder family() {
  corvane::testing::PafBuilder b;
  const int rin = b.addIndividual();
  for (const std::string& path : linkPaths()) b.addMediaLink(100, rin, path);
  return b;
}

// What one search did.
struct Searched {
  double elapsed = 0;
  double processor = 0;
  SearchCounts counts;       // as the watch saw them at the end
  std::string lastShown;     // the last entry the progress line showed
  bool ok = false;           // the expected links repaired, the expected ones left missing
};

// One search from a freshly written database. lastFolder: the Windows path of the folder that
// holds kLastName; empty when it is not placed yet (the first search finds where it goes).
Searched searchOnce(const fs::path& databaseHost, const Tree& tree, const std::string& lastFolder) {
  Searched searched;
  family().build().writeTo(databaseHost);
  auto database = std::make_unique<CPAFDatabase>();
  if (database->Open(u"C:\\Fam\\tree.paf", false) != 1) return searched;
  CPAFDatabase& db = *database;
  PafFamily paf(std::move(database), "C:\\Fam\\tree.paf");
  const std::vector<std::string> paths = linkPaths();
  auto missing = std::make_unique<FileList>(paths[0].c_str());
  missing->setOwner(1, 1, 100);
  for (std::size_t n = 1; n < paths.size(); ++n) {
    auto* entry = new FileList(paths[n].c_str());
    entry->setOwner(static_cast<int>(n + 1), 1, 100);
    missing->append(entry);
  }
  FileList found("C:\\Fam\\Photos\\found.jpg");

  MediaSettings settings;
  settings.databaseFolder = "C:\\Fam\\";
  std::string& shown = searched.lastShown;  // the progress line, as a window would keep its caption
  const SearchWatch watch = [&searched](const SearchCounts& counts) {
    searched.counts = counts;
    return false;
  };
  int unreadable = 0;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = Clock::now();
  const double startProcessor = processorSeconds(RUSAGE_SELF);
  const SearchResult result = searchForMissingFiles(
      paf, missing.get(), &found, settings, [&shown](const std::string& text) { shown = text; }, watch,
      [&unreadable](const std::string&) { ++unreadable; });
  searched.elapsed = seconds(start);
  searched.processor = processorSeconds(RUSAGE_SELF) - startProcessor;
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Wall time beyond processor time is waiting: for the disk (waits) or for a processor that
  // other work holds (preempted), which a shared machine shows as a worse wall-time ratio.
  std::fprintf(stderr, "search %.3f s (processor %.3f s): waited %ld times, preempted %ld times\n", searched.elapsed,
               searched.processor, after.ru_nvcsw - before.ru_nvcsw, after.ru_nivcsw - before.ru_nivcsw);

  int left = 0;
  for (const FileList* entry = missing.get(); entry != nullptr; entry = entry->next) ++left;
  const int expectedLeft = kNowhereFiles + (lastFolder.empty() ? 1 : 0);
  bool ok = left == expectedLeft && result.linksChanged && unreadable == 0;
  MediaLinkRecord link;
  TextRecord text;
  for (int i = 0; i <= kLostFiles; ++i) {
    if (i == kLostFiles && lastFolder.empty()) break;
    const char* path = db.ReadMediaLink(&link, i + 1) ? db.GetText(link.pathText, &text) : nullptr;
    const std::string expected = i < kLostFiles ? windowsPathOf(lostFolder(tree, i) + "/" + lostName(i))
                                                : lastFolder + "\\" + kLastName;
    if (path == nullptr || expected != path) {
      std::fprintf(stderr, "link %d: %s, expected %s\n", i + 1, path == nullptr ? "(none)" : path, expected.c_str());
      ok = false;
    }
  }
  searched.ok = ok;
  return searched;
}

// The platform's part alone: every folder of the drive listed once, breadth first, nothing else.
double listEveryFolder(long* files) {
  const auto start = Clock::now();
  std::vector<std::string> queue = {"C:\\"};
  *files = 0;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const auto listing = platform::listFolder(queue[next]);
    if (!listing) std::exit(1);
    for (const platform::FolderEntry& entry : *listing) {
      if (entry.name == "." || entry.name == "..") continue;
      if (entry.isFolder) {
        queue.push_back(queue[next] + (queue[next].back() == '\\' ? "" : "\\") + entry.name);
      } else {
        ++*files;
      }
    }
  }
  return seconds(start);
}

double findFiles(const fs::path& root, long* files, double* processor) {
  const std::string command = "find -L '" + root.string() + "' -type f";
  const auto start = Clock::now();
  const double startProcessor = processorSeconds(RUSAGE_CHILDREN);
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) std::exit(1);
  *files = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, out) != nullptr) ++*files;
  if (::pclose(out) != 0) std::exit(1);
  *processor = processorSeconds(RUSAGE_CHILDREN) - startProcessor;
  return seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (argc > 2 && std::string(argv[2]) == "million") std::copy(std::begin(kMillionFanOut), std::end(kMillionFanOut), g_fanOut);
  corvane::testing::TempPrefix prefix;
  const fs::path drive = prefix.addDrive('C');

  const auto built = Clock::now();
  Tree tree = buildTree(drive);
  fs::create_directories(drive / "Fam" / "Photos");
  bench::touch(drive / "Fam" / "Photos" / "found.jpg");
  for (int i = 0; i < kLostFiles; ++i) bench::touch(drive / lostFolder(tree, i) / lostName(i));
  family().build().writeTo(drive / "Fam" / "tree.paf");  // each search writes it afresh
  // The folder the search reads last: the one of the last entry it shows.
  const Searched dry = searchOnce(drive / "Fam" / "tree.paf", tree, "");
  std::string lastFolder = dry.lastShown.substr(0, dry.lastShown.find_last_not_of(' ') + 1);
  lastFolder.resize(lastFolder.rfind('\\'));
  if (!dry.ok || lastFolder.size() < 3) {
    std::fprintf(stderr, "the first search went wrong (last entry %s)\n", dry.lastShown.c_str());
    return 1;
  }
  std::string lastHost = lastFolder.substr(3);
  for (char& c : lastHost) c = c == '\\' ? '/' : c;
  bench::touch(drive / lastHost / kLastName);
  std::printf("tree: %d folders, %d files, built in %.1f s; read last: %s\n", tree.folders + 3,
              tree.files + kLostFiles + 3, seconds(built), lastFolder.c_str());

  // Best of each, interleaved, so that both see the same warm cache.
  double search = 1e9, find = 1e9, listing = 1e9, searchProcessor = 1e9, findProcessor = 1e9;
  long files = 0, listed = 0;
  bool ok = true;
  SearchCounts counts;
  const std::string only = argc > 3 ? argv[3] : "";
  std::fflush(stdout);
  for (int round = 0; round < rounds; ++round) {
    double processor = 0;
    if (only != "search") {
      find = std::min(find, findFiles(drive, &files, &processor));
      findProcessor = std::min(findProcessor, processor);
    }
    if (only == "find") continue;
    if (only.empty()) listing = std::min(listing, listEveryFolder(&listed));
    const Searched searched = searchOnce(drive / "Fam" / "tree.paf", tree, lastFolder);
    ok = searched.ok && ok;
    counts = searched.counts;
    search = std::min(search, searched.elapsed);
    searchProcessor = std::min(searchProcessor, searched.processor);
  }
  std::printf("find -L -type f: %ld files in %.3f s (processor %.3f s)\n", files, find, findProcessor);
  std::printf("every folder listed through the platform: %ld files in %.3f s\n", listed, listing);
  std::printf("search: %d of %d links repaired, %d nowhere, %.3f s (processor %.3f s)%s\n", kLostFiles + 1,
              kLostFiles + 1, kNowhereFiles, search, searchProcessor, ok ? "" : "  (WRONG RESULTS)");
  std::printf("search read %llu folders, looked at %llu files\n", static_cast<unsigned long long>(counts.foldersRead),
              static_cast<unsigned long long>(counts.filesSeen));
  std::printf("ratio (whole search / find -L -type f): %.2f\n", search / find);
  std::printf("ratio of processor time: %.2f\n", searchProcessor / findProcessor);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory of this process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return ok ? 0 : 1;
}
