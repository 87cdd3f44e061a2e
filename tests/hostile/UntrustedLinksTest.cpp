// Links from a database that someone else made, through a whole run: whatever their spelling,
// a file outside the family folder is listed as outside (the run stops with "Problem!") and its
// link is left as it was; no rewrite ever produces a "..". And a rewrite that cannot reach the
// disk keeps its file listed, so the run reports the failed write rather than "nothing found".
#include <filesystem>
#include <system_error>

#include "app/PackerTexts.h"
#include "platform/FileFaults.h"
#include "tests/hostile/HostileFamily.h"

namespace {

struct UntrustedLink {
  const char* name;
  std::string first;                // the link's first path
  std::string second;               // its second path; "" = none
  std::vector<std::string> files;   // files on disk
  const char* ending;               // the last box: "Problem!" (its caption) or "Done!"
  std::string firstAfter;           // the first path as the database holds it after the run
};

const UntrustedLink kUntrustedLinks[] = {
    {"ClimbsOutOfTheFolder", "..\\Secret\\diary.txt", "", {"C:\\Secret\\diary.txt"}, "Problem!", "..\\Secret\\diary.txt"},
    {"ClimbsOutFromBelow", "Photos\\..\\..\\..\\Other\\x.txt", "", {"C:\\Other\\x.txt"}, "Problem!",
     "Photos\\..\\..\\..\\Other\\x.txt"},
    {"DotFormClimbsOut", ".\\..\\Secret\\diary.txt", "", {"C:\\Secret\\diary.txt"}, "Problem!", ".\\..\\Secret\\diary.txt"},
    {"ClimbsPastTheDriveRoot", "..\\..\\..\\..\\..\\..\\..\\etc\\hostname", "", {"C:\\etc\\hostname"}, "Problem!",
     "..\\..\\..\\..\\..\\..\\..\\etc\\hostname"},
    // Not rewritten to ".\..\Secret\passwords.txt".
    {"FullPathClimbsOut", "C:\\Family\\..\\Secret\\passwords.txt", "", {"C:\\Secret\\passwords.txt"}, "Problem!",
     "C:\\Family\\..\\Secret\\passwords.txt"},
    {"SecondPathClimbsOut", "Photos\\me.jpg", "..\\Secret\\diary.txt", {"C:\\Family\\Photos\\me.jpg", "C:\\Secret\\diary.txt"},
     "Problem!", "Photos\\me.jpg"},
    // A folder beside the family's whose name begins with the family folder's name.
    {"SiblingFolderWithTheSameBeginning", "C:\\FamilyOld\\me.jpg", "", {"C:\\FamilyOld\\me.jpg"}, "Problem!",
     "C:\\FamilyOld\\me.jpg"},
    {"DotsThatStayInside", "Photos\\..\\Photos\\me.jpg", "", {"C:\\Family\\Photos\\me.jpg"}, "Done!",
     "Photos\\..\\Photos\\me.jpg"},
    {"FullPathWithDotsThatStayInside", "C:\\Family\\Photos\\.\\..\\Photos\\me.jpg", "", {"C:\\Family\\Photos\\me.jpg"},
     "Done!", ".\\Photos\\me.jpg"},
    {"RootedPathIsReadBelowTheFolder", "\\Photos\\me.jpg", "", {"C:\\Family\\Photos\\me.jpg", "C:\\Photos\\me.jpg"},
     "Done!", "\\Photos\\me.jpg"},
};

void PrintTo(const UntrustedLink& link, std::ostream* out) { *out << link.name; }

std::string firstPathOnDisk() {
  CPAFDatabase db;
  if (db.Open(u"C:\\Family\\tree.paf", true) != 1) return "<cannot open>";
  MediaLinkRecord link;
  TextRecord text;
  if (!db.ReadMediaLink(&link, 1)) return "<no link>";
  const char* path = db.GetText(link.pathText, &text);
  return path == nullptr ? "<no text>" : path;
}

class LinkRunTest : public hostile::HostileRunTest {
 protected:
  // Runs the installed family with the plain settings: the last box says how the run ended
  // ("Problem!", its caption, with files on the outside list; or "Done!" with none), and the
  // database holds `firstAfter` as the first link's path afterwards.
  // A file outside is offered for copying in first (answered No); never one whose path lies in
  // the folder and leads out through a link (`offered` false).
  void expectRunEnds(const std::string& ending, const std::string& firstAfter, bool offered = true) {
    if (ending == "Problem!" && offered) {
      ui_.click("cbCreateArchive").click("cbSearchAndRescue").click("btnOK").press(vcl::IDNO).press(vcl::IDOK);
    } else {
      plainRun();
    }
    EXPECT_EQ(run(), -1);
    const ui::Shown box = lastMessage();
    if (ending == "Problem!") {
      const std::vector<ui::Shown> boxes = ui_.shown(ui::Shown::Kind::MessageBox);
      EXPECT_EQ(boxes.size() >= 2 && boxes[boxes.size() - 2].caption == texts::kCopyInCaption, offered);
      EXPECT_EQ(box.caption, "Problem!") << box.text;
      EXPECT_TRUE(form_->run().outsideList != nullptr && form_->run().outsideList->hasEntries());
    } else {
      EXPECT_EQ(box.text, "Done!");
      EXPECT_EQ(form_->run().outsideList, nullptr) << form_->run().outsideList->path.cStr();
    }
    form_->run().family.reset();  // lets the file go, so that it can be read afresh
    EXPECT_EQ(firstPathOnDisk(), firstAfter);
  }
};

class UntrustedLinkRun : public LinkRunTest, public ::testing::WithParamInterface<UntrustedLink> {};

TEST_P(UntrustedLinkRun, OutsideIsAProblemAndNoRewriteClimbs) {
  const UntrustedLink& row = GetParam();
  for (const std::string& file : row.files) addFile(file);
  PafBuilder b;
  b.addText("Marlow", 1);
  b.addIndividual();
  const TextId first = b.pathText(row.first);
  const TextId second = row.second.empty() ? corvane::testing::kNoText : b.pathText(row.second);
  b.addMediaLink(MediaLink{fx::kOwnerIndividual, 1, first, second});
  installFamily(b.build());
  expectRunEnds(row.ending, row.firstAfter);
}

INSTANTIATE_TEST_SUITE_P(Links, UntrustedLinkRun, ::testing::ValuesIn(kUntrustedLinks),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// Symbolic links in a family folder from someone else (unzip and tar restore them): "inside the
// folder" is where the file really is, every link on the way resolved. A link leading out makes
// its file outside ("Problem!"), as a ".." does; one leading elsewhere in the folder stays inside.
struct SymbolicLinkOnDisk {
  std::string at;      // the link's Windows path
  std::string target;  // what it holds, as a host path (relative to its folder, or absolute)
};

struct LinkedFamily {
  const char* name;
  std::string first;                      // the link record's path
  std::vector<std::string> files;         // files on disk
  std::vector<SymbolicLinkOnDisk> links;  // symbolic links on disk
  const char* ending;                     // "Problem!" (the last box's caption) or "Done!"
  std::string firstAfter;                 // the path as the database holds it after the run
};

const LinkedFamily kLinkedFamilies[] = {
    {"FileLinkLeadsOut", "Photos\\grandpa.jpg", {"C:\\Home\\.ssh\\id_rsa"},
     {{"C:\\Family\\Photos\\grandpa.jpg", "../../Home/.ssh/id_rsa"}}, "Problem!", "Photos\\grandpa.jpg"},
    {"FolderLinkLeadsOut", "Scans\\letter.png", {"C:\\Private\\letter.png"}, {{"C:\\Family\\Scans", "../Private"}},
     "Problem!", "Scans\\letter.png"},
    {"AbsoluteLinkLeadsOut", "Photos\\passwd.jpg", {"C:\\Family\\Photos\\me.jpg"},
     {{"C:\\Family\\Photos\\passwd.jpg", "/etc/passwd"}}, "Problem!", "Photos\\passwd.jpg"},
    // Not rewritten to ".\Scans\letter.png" either: the file is not below the folder.
    {"FullPathThroughAFolderLinkLeadsOut", "C:\\Family\\Scans\\letter.png", {"C:\\Private\\letter.png"},
     {{"C:\\Family\\Scans", "../Private"}}, "Problem!", "C:\\Family\\Scans\\letter.png"},
    {"LinkFromADotFormLeadsOut", ".\\Photos\\grandpa.jpg", {"C:\\Home\\.ssh\\id_rsa"},
     {{"C:\\Family\\Photos\\grandpa.jpg", "../../Home/.ssh/id_rsa"}}, "Problem!", ".\\Photos\\grandpa.jpg"},
    {"LinkThatStaysInTheFolder", "Photos\\a.jpg", {"C:\\Family\\Scans\\a.jpg"},
     {{"C:\\Family\\Photos\\a.jpg", "../Scans/a.jpg"}}, "Done!", "Photos\\a.jpg"},
    {"FolderLinkThatStaysInTheFolder", "C:\\Family\\Pics\\a.jpg", {"C:\\Family\\Scans\\a.jpg"},
     {{"C:\\Family\\Pics", "Scans"}}, "Done!", ".\\Pics\\a.jpg"},
};

void PrintTo(const LinkedFamily& family, std::ostream* out) { *out << family.name; }

class LinkedFamilyTest : public LinkRunTest {
 protected:
  // The files and links of the family on disk; false when this system cannot make the links.
  bool lay(const std::vector<std::string>& files, const std::vector<SymbolicLinkOnDisk>& links) {
    for (const std::string& file : files) addFile(file);
    for (const SymbolicLinkOnDisk& link : links) {
      const std::filesystem::path at = host(link.at);
      std::error_code error;
      std::filesystem::create_directories(at.parent_path(), error);
      std::filesystem::create_symlink(link.target, at, error);
      if (error) return false;
    }
    return true;
  }
};

class LinkedFamilyRun : public LinkedFamilyTest, public ::testing::WithParamInterface<LinkedFamily> {};

TEST_P(LinkedFamilyRun, FileWhoseRealPlaceIsOutsideIsAProblem) {
  const LinkedFamily& row = GetParam();
  if (!lay(row.files, row.links)) GTEST_SKIP() << "this system cannot make symbolic links";
  PafBuilder b;
  b.addText("Marlow", 1);
  b.addIndividual();
  b.addMediaLink(fx::kOwnerIndividual, 1, row.first);
  installFamily(b.build());
  expectRunEnds(row.ending, row.firstAfter, false);
  if (std::string(row.ending) == "Problem!") {
    EXPECT_EQ(pathsOf(form_->run().outsideList), std::vector<std::string>{row.first});
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedFamilyRun, ::testing::ValuesIn(kLinkedFamilies),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// The disk search meets a namesake of a missing file in the family folder, a link to a private
// file elsewhere: it must not re-point the link at it (the file would pass for a family photo).
TEST_F(LinkedFamilyTest, DiskSearchPassesOverANamesakeThatLeadsOut) {
  if (!lay({"C:\\Family\\Photos\\me.jpg", "C:\\Home\\.ssh\\id_rsa"},
           {{"C:\\Family\\Photos\\grandpa.jpg", "../../Home/.ssh/id_rsa"}})) {
    GTEST_SKIP() << "this system cannot make symbolic links";
  }
  PafBuilder b;
  b.addText("Marlow", 1);
  b.addIndividual();
  b.addMediaLink(fx::kOwnerIndividual, 1, "Old\\grandpa.jpg");
  b.addMediaLink(fx::kOwnerIndividual, 1, "Photos\\me.jpg");
  installFamily(b.build());
  ui_.click("cbCreateArchive").click("cbBruteForce").click("btnOK");
  ui_.press(vcl::IDOK).press(vcl::IDOK);  // "Some files could not be found."; "Done!"

  EXPECT_EQ(run(), -1);
  EXPECT_EQ(lastMessage().text, "Done!") << lastMessage().caption;
  EXPECT_EQ(pathsOf(form_->run().missingList), std::vector<std::string>{"Old\\grandpa.jpg"});
  form_->run().family.reset();
  EXPECT_EQ(firstPathOnDisk(), "Old\\grandpa.jpg");
}

// A second path given in full under the folder is rewritten as a first one is, and the journal
// says so, so that the user can see every change Undo would take back.
TEST_F(LinkedFamilyTest, SecondPathRewriteIsJournalled) {
  addFile("C:\\Family\\Photos\\me.jpg");
  addFile("C:\\Family\\Photos\\b.jpg");
  PafBuilder b;
  b.addText("Marlow", 1);
  b.addIndividual();
  b.addMediaLink(MediaLink{fx::kOwnerIndividual, 1, b.pathText("Photos\\me.jpg"), b.pathText("c:\\family\\Photos\\b.jpg")});
  installFamily(b.build());
  plainRun();

  EXPECT_EQ(run(), -1);
  EXPECT_EQ(lastMessage().text, "Done!");
  EXPECT_EQ(pathsOf(form_->run().foundList), (std::vector<std::string>{"Photos\\me.jpg", ".\\Photos\\b.jpg"}));
  const std::string journal = fileBytes("C:\\Family\\tree (changed by Corvane).txt");
  EXPECT_NE(journal.find("Link 1 (its second path), referenced from Rin 1;\r\n"
                         "  was: c:\\family\\Photos\\b.jpg\r\n"
                         "  now: .\\Photos\\b.jpg\r\n"
                         "  why: rewritten relative to the database folder\r\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("Link 1,"), std::string::npos) << "the first path did not change";
}

// A full path under the folder whose rewrite meets a full disk, at each write the rewrite
// makes: the link keeps its old path, stays listed as found, and the user hears of the failed
// write, never "There were no multi-media files found".
class RewriteOnAFullDisk : public hostile::HostileRunTest {
 protected:
  ~RewriteOnAFullDisk() override { platform::setWriteFaultHook({}); }
};

TEST_F(RewriteOnAFullDisk, LinkStaysFoundAtItsOldPathAndTheFailureIsReported) {
  addFile("C:\\Family\\Photos\\me.jpg");
  PafBuilder b;
  b.addText("Marlow", 1);
  b.addIndividual();
  b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Family\\Photos\\me.jpg");
  const PafImage image = b.build();

  // How many writes the rewrite makes on a healthy disk.
  installFamily(image);
  int writes = 0;
  platform::setWriteFaultHook([&writes](std::int64_t, std::size_t size) {
    ++writes;
    return size;
  });
  plainRun();
  ASSERT_EQ(run(), -1);
  ASSERT_EQ(lastMessage().text, "Done!");
  ASSERT_GE(writes, 2);

  const std::string failed = std::string(texts::kWriteFailedStart) + "C:\\Family\\tree.paf" + texts::kWriteFailedEnd;
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("the disk fills at write " + std::to_string(n));
    installFamily(image);
    int count = 0;
    platform::setWriteFaultHook([&count, n](std::int64_t, std::size_t size) -> std::size_t { return ++count >= n ? 0 : size; });
    ui::TestBackend ui;
    ui.click("btnOK").press(vcl::IDOK);
    EXPECT_EQ(run(), -1) << "the run ended the process";
    const std::vector<ui::Shown> boxes = ui.shown(ui::Shown::Kind::MessageBox);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Whoops!");
    EXPECT_EQ(boxes.back().text, failed);
    EXPECT_EQ(pathsOf(form_->run().foundList), std::vector<std::string>{"C:\\Family\\Photos\\me.jpg"});
    platform::setWriteFaultHook({});
  }
}

}  // namespace
