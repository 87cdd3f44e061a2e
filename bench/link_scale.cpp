// Two shapes of family that once cost time growing with the square of the links, at 1,000,
// 10,000 and 100,000 links, each against a baseline measured in the same run at the same size:
//
//   gone from a full folder  N links name photos that are gone from a folder that holds N other
//                            photos: each link's name is looked for ignoring letter case there
//                            (the collection).
//   repaired from one folder N links whose files all lie in the folder of the one found file:
//                            the disk search reads that folder and repairs every link.
//   baseline                 the collection of N links whose photos are all there, spelled as on
//                            the disk (a look-up and an open per link, nothing else).
//
// For each shape it prints the processor time, the growth from one size to the next (10 times
// the links: linear is 10) and the ratio to the baseline of the same size (linear: about the
// same at every size).
//
//   bench_link_scale [LARGEST [ROUNDS]]   (default 100000 links and 3 rounds; the best of each)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Packer.h"
#include "bench/EmptyFile.h"
#include "database/PAFDatabase.h"
#include "media/FileList.h"
#include "media/Search.h"
#include "tests/support/Families.h"
#include "tests/support/PafFixture.h"
#include "tests/support/PafFormat.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using corvane::testing::numberedPath;
using corvane::testing::PafBuilder;

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto of = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return of(usage.ru_utime) + of(usage.ru_stime);
}

double measured(const std::function<void()>& work) {
  const double start = processorSeconds();
  work();
  return processorSeconds() - start;
}

// A family of `paths.size()` individual-owned links, one text per path.
PafBuilder linking(const std::vector<std::string>& paths) {
  PafBuilder b;
  b.addText("Corvane", 1);
  const int individuals = std::min<int>(static_cast<int>(paths.size()), 1000);
  for (int i = 0; i < individuals; ++i) b.addIndividual();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    b.addMediaLink(corvane::testing::paf::kOwnerIndividual, static_cast<int>(i) % individuals + 1, paths[i]);
  }
  return b;
}

std::vector<std::string> numbered(int count, const std::string& prefix) {
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) paths.push_back(numberedPath(prefix, i));
  return paths;
}

// C:\ScaleN\: Photos\ with the N photos IMG_000001.jpg ..., present.paf linking them all, and
// gone.paf linking N photos gone from there. C:\RescueN\: Photos\ with found.jpg and the N photos
// p000001.jpg ..., and rescue.paf linking found.jpg and those N as Lost\p000001.jpg ...
struct Family {
  int links;
  std::string folder;        // C:\ScaleN\ (Windows form)
  std::string rescueFolder;  // C:\RescueN\ (Windows form)
  fs::path rescueDatabase;   // host path of rescue.paf, written afresh before each search
  corvane::testing::PafImage rescueImage;
};

Family makeFamily(const corvane::testing::TempPrefix& prefix, int links) {
  const std::string number = std::to_string(links);
  Family family{links, "C:\\Scale" + number + "\\", "C:\\Rescue" + number + "\\", {}, {}};
  const fs::path photos = prefix.host(family.folder + "Photos");
  const fs::path rescuePhotos = prefix.host(family.rescueFolder + "Photos");
  fs::create_directories(photos);
  fs::create_directories(rescuePhotos);
  for (int i = 1; i <= links; ++i) {
    bench::touch(photos / numberedPath("IMG_", i));
    bench::touch(rescuePhotos / numberedPath("p", i));
  }
  bench::touch(rescuePhotos / "found.jpg");
  linking(numbered(links, "Photos\\IMG_")).build().writeTo(prefix.host(family.folder + "present.paf"));
  linking(numbered(links, "Photos\\gone")).build().writeTo(prefix.host(family.folder + "gone.paf"));
  std::vector<std::string> rescue = {"Photos\\found.jpg"};
  for (const std::string& path : numbered(links, "Lost\\p")) rescue.push_back(path);
  family.rescueImage = linking(rescue).build();
  family.rescueDatabase = prefix.host(family.rescueFolder + "rescue.paf");
  family.rescueImage.writeTo(family.rescueDatabase);
  return family;
}

int count(const FileList* list) {
  int n = 0;
  for (; list != nullptr && list->hasEntries(); list = list->next) ++n;
  return n;
}

// The run's state for one database: opened for writing, its lists collected by `collect`.
struct Run {
  explicit Run(const std::string& folder, const std::string& name) : form(nullptr) {
    form.run().databaseFolder = folder;
    form.run().databasePath = folder + name;
    form.run().settings.normalizePaths = true;
    std::string why;
    form.run().family = openFamilyFile(form.run().databasePath, why);
    if (form.run().family == nullptr) {
      std::fprintf(stderr, "cannot open %s: %s\n", form.run().databasePath.c_str(), why.c_str());
      std::exit(1);
    }
  }

  void collect() {
    delete form.run().foundList;
    delete form.run().missingList;
    delete form.run().outsideList;
    form.run().foundList = form.run().missingList = form.run().outsideList = nullptr;
    form.run().collectMediaFiles();
  }

  TForm1 form;
};

// Processor time of collecting the database's links; checks the counts found and missing.
double collection(const std::string& folder, const std::string& name, int found, int missing) {
  Run run(folder, name);
  const double time = measured([&] { run.collect(); });
  if (count(run.form.run().foundList) != found || count(run.form.run().missingList) != missing) {
    std::fprintf(stderr, "%s%s: %d found, %d missing; expected %d and %d\n", folder.c_str(), name.c_str(),
                 count(run.form.run().foundList), count(run.form.run().missingList), found, missing);
    std::exit(1);
  }
  return time;
}

// Processor time of the disk search that repairs every link of rescue.paf, from a fresh copy.
double search(const Family& family) {
  family.rescueImage.writeTo(family.rescueDatabase);
  Run run(family.rescueFolder, "rescue.paf");
  run.collect();
  if (count(run.form.run().missingList) != family.links) std::exit(1);
  SearchResult result;
  const double time = measured([&] {
    PackingRun& r = run.form.run();
    result = searchForMissingFiles(*r.family, r.missingList, r.foundList, r.mediaSettings(), {});
  });
  if (!result.linksChanged || run.form.run().missingList->hasEntries()) {
    std::fprintf(stderr, "%d links: the search left %d missing\n", family.links, count(run.form.run().missingList));
    std::exit(1);
  }
  return time;
}

struct Figures {
  double baseline = 1e9;
  double gone = 1e9;
  double repaired = 1e9;
};

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  corvane::testing::TempPrefix prefix;
  prefix.addDrive('C');
  std::vector<Family> families;
  for (int links = 1000; links <= largest; links *= 10) families.push_back(makeFamily(prefix, links));

  std::vector<Figures> figures(families.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < families.size(); ++i) {
      const Family& family = families[i];
      Figures& f = figures[i];
      f.baseline = std::min(f.baseline, collection(family.folder, "present.paf", family.links, 0));
      f.gone = std::min(f.gone, collection(family.folder, "gone.paf", 0, family.links));
      f.repaired = std::min(f.repaired, search(family));
    }
  }

  std::printf("%8s  %22s  %31s  %31s\n", "links", "baseline", "gone from a full folder", "repaired from one folder");
  std::printf("%8s  %10s %11s  %10s %9s %10s  %10s %9s %10s\n", "", "seconds", "growth", "seconds", "growth",
              "/baseline", "seconds", "growth", "/baseline");
  for (std::size_t i = 0; i < families.size(); ++i) {
    const Figures& f = figures[i];
    const auto growth = [&](double Figures::*of) {
      return i == 0 ? std::string("-") : std::to_string(f.*of / (figures[i - 1].*of)).substr(0, 5);
    };
    std::printf("%8d  %10.3f %11s  %10.3f %9s %10.2f  %10.3f %9s %10.2f\n", families[i].links, f.baseline,
                growth(&Figures::baseline).c_str(), f.gone, growth(&Figures::gone).c_str(), f.gone / f.baseline,
                f.repaired, growth(&Figures::repaired).c_str(), f.repaired / f.baseline);
  }
  std::printf("growth: the time at 10 times the links over the time before (linear: 10)\n");
  return 0;
}
