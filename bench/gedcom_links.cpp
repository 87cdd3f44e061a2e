// Opens a 100 MB GEDCOM family with 100,000 media links as a packing run does (GedcomFamily:
// the file read once, every link asked for, the users described for the missing ones, here one
// link in a hundred), against reading the file once, in the same run; and the peak memory of
// that against the file's size.
//
//   bench_gedcom_links [MEGABYTES] [LINKS]      (default 100 and 100000)
//
// The family is written to a temporary file piece by piece (never whole in memory): the OBJE
// records first, then individuals with names, events, places, source citations, notes split
// over CONC lines, family links, and pointers to the objects (from several places, vendor tags
// too), then families pointing at objects, and sources.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/GedcomFamily.h"
#include "platform/WinPath.h"

namespace {

using Clock = std::chrono::steady_clock;

double processorNow() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Times {
  double wall = 1e30;
  double processor = 1e30;
};

void writeFamily(const std::filesystem::path& file, std::uint64_t bytes, int links) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string chunk;
  std::uint64_t written = 0;
  const auto flush = [&] {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    written += chunk.size();
    chunk.clear();
  };
  chunk += "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n1 FILE big.ged\r\n";
  for (int o = 0; o < links; ++o) {
    const std::string n = std::to_string(o);
    chunk += "0 @O" + n + "@ OBJE\r\n1 FILE C:\\Users\\Someone\\Documents\\Family Tree Media\\Photos, scans\\photo_" + n +
             ".jpg\r\n2 FORM jpg\r\n2 TITL Photograph number " + n + "\r\n1 _PRIM Y\r\n";
    if (chunk.size() > (1u << 20)) flush();
  }
  const std::uint64_t sourcesAndFamilies = bytes / 10;
  int person = 0;
  while (written + chunk.size() < bytes - sourcesAndFamilies) {
    const std::string n = std::to_string(person);
    chunk += "0 @I" + n + "@ INDI\r\n1 NAME Given" + n + " /Surname" + std::to_string(person % 5000) +
             "/\r\n2 GIVN Given" + n + "\r\n1 SEX " + (person % 2 ? "F" : "M") +
             "\r\n1 BIRT\r\n2 DATE 12 MAR 1850\r\n2 PLAC Springfield, Sangamon County, Illinois, USA\r\n2 SOUR @S" +
             std::to_string(person % 1000) + "@\r\n3 PAGE Page 12, entry 4\r\n1 DEAT\r\n2 DATE 1 JAN 1920\r\n"
             "2 PLAC Chicago, Cook County, Illinois, USA\r\n1 FAMS @F" + std::to_string(person / 2) +
             "@\r\n1 NOTE A note about this person, long enough to be split over a continuation line as\r\n"
             "2 CONC  exporting programs do.\r\n";
    chunk += "1 OBJE @O" + std::to_string(person % links) + "@\r\n";
    if (person % 3 == 0) chunk += "1 BIRT\r\n2 OBJE @O" + std::to_string((person * 7) % links) + "@\r\n";
    if (person % 5 == 0) chunk += "1 _PHOTO @O" + std::to_string(person % links) + "@\r\n";
    ++person;
    if (chunk.size() > (1u << 20)) flush();
  }
  for (int f = 0; written + chunk.size() < bytes && f < person / 2; ++f) {
    const std::string n = std::to_string(f);
    chunk += "0 @F" + n + "@ FAM\r\n1 HUSB @I" + std::to_string(2 * f) + "@\r\n1 WIFE @I" + std::to_string(2 * f + 1) +
             "@\r\n1 MARR\r\n2 DATE 1875\r\n2 PLAC Springfield, Illinois\r\n1 OBJE @O" + std::to_string((f * 13) % links) + "@\r\n";
    if (chunk.size() > (1u << 20)) flush();
  }
  for (int s = 0; s < 1000; ++s) chunk += "0 @S" + std::to_string(s) + "@ SOUR\r\n1 TITL Census of 1880, roll " + std::to_string(s) + "\r\n";
  chunk += "0 TRLR\r\n";
  flush();
}

// The file read once into memory that is not cleared first, as GedcomFamily reads it.
std::size_t readWhole(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) std::exit(1);
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(file));
  const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  std::size_t at = 0;
  for (ssize_t got; at < size && (got = ::read(fd, bytes.get() + at, size - at)) > 0;) at += static_cast<std::size_t>(got);
  ::close(fd);
  if (at != size) std::exit(1);
  return static_cast<std::size_t>(bytes[size / 2]) + at;
}

struct Listing {
  std::size_t listed = 0, described = 0, text = 0;
};

// What a run does with the family: every link asked for, the users of every hundredth described.
Listing list(const std::string& windowsPath) {
  std::string why;
  const auto family = openGedcomFamily(windowsPath, why);
  if (family == nullptr) {
    std::fprintf(stderr, "cannot open: %s\n", why.c_str());
    std::exit(1);
  }
  Listing out;
  for (int n = 1; n <= family->lastLink(); ++n) {
    const auto link = family->link(n);
    if (!link) continue;
    ++out.listed;
    out.text += link->first ? link->first->size() : 0;
    if (n % 100 == 0) {
      ++out.described;
      out.text += family->ownerWords(n).size();
    }
  }
  return out;
}

template <typename Work>
void measure(Times& best, Work work) {
  const auto start = Clock::now();
  const double startProcessor = processorNow();
  work();
  best.processor = std::min(best.processor, processorNow() - startProcessor);
  best.wall = std::min(best.wall, std::chrono::duration<double>(Clock::now() - start).count());
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
  const int links = argc > 2 ? std::atoi(argv[2]) : 100000;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("bench-gedcom-" + std::to_string(::getpid()) + ".ged");
  writeFamily(file, megabytes << 20, links);
  const auto size = std::filesystem::file_size(file);

  platform::useWinePrefix("");  // Z: is the host's root
  const auto windowsPath = platform::toWindowsPath(file.string());
  if (!windowsPath) std::exit(1);

  // The peak of one opening and listing alone, in a child made while this process holds little.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(list(*windowsPath).listed > 0 ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;

  Times once, listing;
  Listing listed;
  for (int round = 0; round < 3; ++round) {
    measure(once, [&] {
      if (readWhole(file) == 0) std::exit(1);
    });
    measure(listing, [&] { listed = list(*windowsPath); });
  }

  std::filesystem::remove(file);

  std::printf("file: %.1f MB, %zu links listed, the users of %zu described (%zu bytes of text)\n",
              static_cast<double>(size) / 1048576.0, listed.listed, listed.described, listed.text);
  std::printf("read once:        %.3f s wall, %.3f s processor (best of 3)\n", once.wall, once.processor);
  std::printf("open and list:    %.3f s wall, %.3f s processor (best of 3)\n", listing.wall, listing.processor);
  std::printf("ratio:            %.2f wall, %.2f processor (target under 3)\n", listing.wall / once.wall,
              listing.processor / once.processor);
  std::printf("peak memory:      %.1f MB, %.2f times the file (target under 2; the bytes read are 1)\n", peak / 1048576.0, peak / static_cast<double>(size));
  return 0;
}
