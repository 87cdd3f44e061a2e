// GEDCOM families in the console, one row per shape real exports have: the file opens, the
// listing says who uses the missing photo, Guide Me repairs it, the photo kept outside the
// folder is copied in, and the archive (a zip, or a GEDZIP for GEDCOM 7) holds the file with
// every photo. Only the FILE payloads of the .ged change; every other line keeps its bytes.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "gedcom/Document.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/GedcomFixture.h"

using corvane::testing::GedcomBuilder;
using corvane::testing::GedcomCharset;
using corvane::testing::LineEnd;

namespace {

constexpr char kHouse[] = "\xFF\xD8\xFF\xE0 the house";
constexpr char kGrandpa[] = "\xFF\xD8\xFF\xE0 grandpa";
constexpr char kMe[] = "\xFF\xD8\xFF\xE0 me at five";
constexpr char kOutside[] = "C:\\Users\\Ann\\Pictures\\me at five, 1950.jpg";

// How a row writes its three photos (each an individual's) and a web link.
struct Shape {
  const char* name;
  const char* version;
  GedcomCharset charset;
  LineEnd lineEnd;
  bool byteOrderMark;
  // The payloads: the photo in the folder, the one that was moved, the one kept outside.
  const char* house;
  const char* lost;
  const char* outside;
  // 0: OBJE records; 1: inline OBJE with FORM under FILE; 2: inline OBJE with FORM beside FILE.
  int style;
  const char* archive;      // made beside the .ged
  const char* familyEntry;  // the .ged's name in it
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

GedcomBuilder familyOf(const Shape& s) {
  GedcomBuilder b(s.version, s.charset);
  b.lineEnd(s.lineEnd).byteOrderMark(s.byteOrderMark);
  const char* people[] = {"Ann /Marlow/", "Louis /Capet/", "Ren\u00e9 /Dupont/"};
  const char* files[] = {s.house, s.lost, s.outside};
  for (int i = 0; i < 3; ++i) {
    const std::string xref = "I" + std::to_string(i + 1);
    b.individual(xref, people[i]);
    if (s.style == 0) {
      b.add("1 OBJE @O" + std::to_string(i + 1) + "@");
    } else {
      b.inlineMedia(1, {files[i], "jpg"}, s.style == 2);
    }
  }
  b.add("1 OBJE");
  b.add(std::string("2 FILE https://example.org/ann.jpg"));
  b.add(std::string(s.style == 2 ? "2" : "3") + " FORM URL");
  if (s.style == 0) {
    for (int i = 0; i < 3; ++i) b.mediaRecord("O" + std::to_string(i + 1), {{files[i], "jpg"}});
  }
  return b;
}

const Shape kShapes[] = {
    {"Gedcom551InlineUtf8", "5.5.1", GedcomCharset::kUtf8, LineEnd::kCrLf, false, "photos\\house.jpg",
     "lost\\grandpa.jpg", kOutside, 1, "C:\\Family\\tree.zip", "tree.ged"},
    {"Gedcom551RecordsAnsel", "5.5.1", GedcomCharset::kAnsel, LineEnd::kCrLf, false, "photos\\house.jpg",
     "lost\\grandpa.jpg", kOutside, 0, "C:\\Family\\tree.zip", "tree.ged"},
    {"Gedcom55FormBesideFileAnsi", "5.5", GedcomCharset::kAnsi, LineEnd::kLf, false, "photos\\house.jpg",
     "lost\\grandpa.jpg", kOutside, 2, "C:\\Family\\tree.zip", "tree.ged"},
    {"Gedcom551SlashesUtf16", "5.5.1", GedcomCharset::kUtf16Le, LineEnd::kCrLf, true, "photos/house.jpg",
     "lost/grandpa.jpg", "C:/Users/Ann/Pictures/me at five, 1950.jpg", 0, "C:\\Family\\tree.zip", "tree.ged"},
    {"Gedcom7Urls", "7.0", GedcomCharset::kUtf8, LineEnd::kLf, false, "photos/house.jpg", "lost/grandpa.jpg",
     "file:///C:/Users/Ann/Pictures/me%20at%20five,%201950.jpg", 0, "C:\\Family\\tree.gdz", "gedcom.ged"},
};

// The lines of a file, split at any line end, for comparing all but the FILE lines.
std::vector<std::string> linesOf(const std::string& bytes, bool wide) {
  std::vector<std::string> lines;
  std::string line;
  const std::size_t step = wide ? 2 : 1;
  for (std::size_t i = 0; i + step <= bytes.size(); i += step) {
    const std::string unit = bytes.substr(i, step);
    if (unit[0] == '\r' || unit[0] == '\n') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += unit;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool isFileLine(const std::string& line, bool wide) {
  std::string narrow;
  for (std::size_t i = 0; i < line.size(); i += wide ? 2 : 1) narrow += line[i];
  return narrow.find(" FILE ") != std::string::npos;
}

class GedcomRunTest : public ConsoleRun, public ::testing::WithParamInterface<Shape> {};

TEST_P(GedcomRunTest, OpensListsRepairsCopiesInAndPacks) {
  const Shape& shape = GetParam();
  addFile("C:\\Family\\photos\\house.jpg", kHouse);
  addFile("C:\\Family\\Moved\\grandpa.jpg", kGrandpa);
  addFile(kOutside, kMe);
  const std::string before = familyOf(shape).bytes();
  addFile("C:\\Family\\tree.ged", before);

  // Options OK; "Guide Me" OK; the moved photo picked; Yes to copying in; the end of the
  // input takes the "Done" box.
  const corvane::testing::ToolRun result =
      run("C:\\Family\\tree.ged", "OK\nOK\nC:\\Family\\Moved\\grandpa.jpg\nYes\n");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(shows(result.output, "referenced from Louis Capet @I2@;")) << result.output;
  EXPECT_TRUE(shows(result.output, "https://example.org/ann.jpg")) << "the web link is listed";
  EXPECT_TRUE(shows(result.output, "message box: Copy files in?\n")) << result.output;
  EXPECT_TRUE(shows(result.output, std::string("| ") + shape.archive + " has been created.\n")) << result.output;

  const std::string after = fileBytes("C:\\Family\\tree.ged");
  gedcom::Document document;
  ASSERT_EQ(gedcom::readGedcom(std::span(reinterpret_cast<const std::uint8_t*>(after.data()), after.size()), document),
            gedcom::ReadResult::kRead);
  std::vector<std::string> paths;
  for (const gedcom::MediaLink& link : document.links) {
    if (link.kind == gedcom::LinkKind::kLocal) paths.push_back(link.windowsPath);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"photos\\house.jpg", "Moved\\grandpa.jpg", "Gathered\\me at five, 1950.jpg"}));
  const bool wide = shape.charset == GedcomCharset::kUtf16Le;
  std::vector<std::string> kept, keptBefore;
  for (const std::string& line : linesOf(after, wide)) {
    if (!isFileLine(line, wide)) kept.push_back(line);
  }
  for (const std::string& line : linesOf(before, wide)) {
    if (!isFileLine(line, wide)) keptBefore.push_back(line);
  }
  EXPECT_EQ(kept, keptBefore) << "only FILE lines change";
  EXPECT_EQ(after.substr(0, 4), before.substr(0, 4)) << "the byte-order mark and the first line";

  const std::map<std::string, std::string> expected = {
      {shape.familyEntry, after},
      {"photos/house.jpg", kHouse},
      {"Moved/grandpa.jpg", kGrandpa},
      {"Gathered/me at five, 1950.jpg", kMe},
  };
  EXPECT_EQ(corvane::testing::unpack(host(shape.archive), root_.makeFolder("unpacked")), expected);
  EXPECT_EQ(fileBytes(kOutside), kMe) << "the original stays";
  EXPECT_EQ(fileBytes("C:\\Family\\tree (before Corvane).ged"), before) << "the backup";
  const std::string journal = fileBytes("C:\\Family\\tree (changed by Corvane).txt");
  EXPECT_NE(journal.find("  why: copied in from C:\\Users\\Ann\\Pictures\\me at five, 1950.jpg\r\n"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("  why: picked by the user\r\n"), std::string::npos) << journal;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GedcomRunTest, ::testing::ValuesIn(kShapes),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

}  // namespace
