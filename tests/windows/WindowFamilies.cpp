// window-families FOLDER: the databases the window test runs to each of a run's ends, written
// into FOLDER (the test puts it at C:\Ends, its photo at C:\Ends\Photos\me.jpg):
//   none.paf      one individual and no media: "All Done"
//   outside.paf   the photo, and C:\Outside\far.jpg outside the folder: "Problem!"
//   whole.paf     the photo only: "Done!", or the archive
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tests/support/Families.h"
#include "tests/support/PafImage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: window-families FOLDER\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    corvane::testing::familyLinking({}).writeTo(folder / "none.paf");
    corvane::testing::familyLinking({"Photos\\me.jpg", "C:\\Outside\\far.jpg"}).writeTo(folder / "outside.paf");
    corvane::testing::familyLinking({"Photos\\me.jpg"}).writeTo(folder / "whole.paf");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window-families: %s\n", error.what());
    return 1;
  }
  return 0;
}
