// gedcom-seeds FOLDER: writes the seed GEDCOM files of fuzz_gedcom into FOLDER, from the
// GEDCOM fixture writer: the family of every shape in each character set and line end, a
// GEDCOM 7 family, and payloads split over CONC/CONT lines.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/support/GedcomFixture.h"

int main(int argc, char** argv) {
  using namespace corvane::testing;
  if (argc != 2) {
    std::fputs("usage: gedcom-seeds FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    const struct {
      const char* name;
      GedcomCharset charset;
      LineEnd end;
      bool mark;
    } shapes[] = {{"utf8-mark-crlf", GedcomCharset::kUtf8, LineEnd::kCrLf, true},
                  {"utf8-lf", GedcomCharset::kUtf8, LineEnd::kLf, false},
                  {"ansel-cr", GedcomCharset::kAnsel, LineEnd::kCr, false},
                  {"ansi-crlf", GedcomCharset::kAnsi, LineEnd::kCrLf, false},
                  {"ibmpc-crlf", GedcomCharset::kIbmPc, LineEnd::kCrLf, false},
                  {"utf16le-mark", GedcomCharset::kUtf16Le, LineEnd::kCrLf, true},
                  {"utf16be-mark", GedcomCharset::kUtf16Be, LineEnd::kLf, true}};
    for (const auto& shape : shapes) {
      everyShapeFamily(shape.charset, shape.end).byteOrderMark(shape.mark).writeTo(folder / (std::string(shape.name) + ".ged"));
    }
    gedcom7Family().writeTo(folder / "gedcom7.ged");
    GedcomBuilder split("5.5", GedcomCharset::kAnsel);
    split.individual("I1", "Ren\xC3\xA9" "e /Dupont/");
    split.add("1 OBJE");
    split.add("2 FORM jpg");
    split.add("2 FILE C:\\Photos\\Ren");
    split.add("3 CONC \xC3\xA9" "e @@ home.jpg");
    split.add("1 OBJE");
    split.add("2 FILE first");
    split.add("3 CONT second");
    split.writeTo(folder / "continued.ged");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gedcom-seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
