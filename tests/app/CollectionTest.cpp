// Collecting the media references into the found, missing and outside lists, and the rewrite of
// absolute paths under the database folder.
#include <cstring>

#include "tests/app/FamilyTestSupport.h"
#include "media/Reports.h"

namespace {

using Paths = std::vector<std::string>;

// One media link of a case: an empty string stores no text at all (kNoText), not an empty text
// record; the test at 222 covers an empty text record.
struct LinkSpec {
  int ownerType;
  std::string first;   // "" = no path text
  std::string second;  // "" = no second path text
};

// The found, missing and outside lists are expected path by path in list order. `rewritten` is
// what the run's pathsRewritten must be after one collection.
struct CollectCase {
  const char* name;
  std::vector<LinkSpec> links;
  Paths found, missing, outside;
  bool rewritten;
};

class CollectTest : public FamilyTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectTest, SortsEachReference) {
  addFile("C:\\Family\\Photos\\me.jpg");
  addFile("D:\\Pics\\a.jpg");
  PafBuilder b;
  b.addIndividual();
  b.addText("Marlow", 1);
  for (const LinkSpec& link : GetParam().links) {
    const TextId first = link.first.empty() ? corvane::testing::kNoText : b.pathText(link.first);
    const TextId second = link.second.empty() ? corvane::testing::kNoText : b.pathText(link.second);
    // Every link is owned by record 1, so only the owner type, which 0 turns off, and the two
    // paths vary between cases.
    b.addMediaLink(MediaLink{link.ownerType, 1, first, second});
  }
  openFamily(b.build());
  form_->run().collectMediaFiles();
  EXPECT_EQ(pathsOf(form_->run().foundList), GetParam().found);
  EXPECT_EQ(pathsOf(form_->run().missingList), GetParam().missing);
  EXPECT_EQ(pathsOf(form_->run().outsideList), GetParam().outside);
  EXPECT_EQ(form_->run().pathsRewritten, GetParam().rewritten);
}

// Traced: FileOnAnotherDriveIsOutside puts D:\Pics\a.jpg in found and in outside, because it
// exists but lies outside C:\Family\. MissingFirstPathHidesTheSecond lists neither me.jpg nor the
// second path. A rewritten absolute path lands in no list but sets rewritten.
const CollectCase kCollectCases[] = {
    {"RelativePathFound", {{100, "Photos\\me.jpg", ""}}, {"Photos\\me.jpg"}, {}, {}, false},
    {"DotBackslashPathFound", {{100, ".\\Photos\\me.jpg", ""}}, {".\\Photos\\me.jpg"}, {}, {}, false},
    // Windows opens "me.jpg" for a name that ends in dots and blanks.
    {"TrailingDotsAndBlanksAreIgnored", {{100, "Photos\\me.jpg. .", ""}}, {"Photos\\me.jpg. ."}, {}, {}, false},
    {"FileSystemIgnoresCaseOfTheRelativePath", {{100, "photos\\ME.jpg", ""}}, {"photos\\ME.jpg"}, {}, {}, false},
    {"AbsolutePathUnderTheFolderIsRewrittenAndListedNowhere", {{100, "C:\\Family\\Photos\\me.jpg", ""}}, {}, {}, {}, true},
    // Windows paths ignore letter case: the folder test does too.
    {"AbsolutePathInOtherLetterCaseIsRewrittenAndListedNowhere", {{100, "c:\\family\\Photos\\me.jpg", ""}}, {}, {}, {}, true},
    {"FileOnAnotherDriveIsOutside", {{102, "D:\\Pics\\a.jpg", ""}}, {"D:\\Pics\\a.jpg"}, {}, {"D:\\Pics\\a.jpg"}, false},
    {"MissingFirstPathHidesTheSecond", {{100, "Photos\\gone.jpg", "Photos\\me.jpg"}}, {}, {"Photos\\gone.jpg"}, {}, false},
    {"SecondPathFoundBesideTheFirst",
     {{100, "Photos\\me.jpg", ".\\Photos\\me.jpg"}},
     {"Photos\\me.jpg", ".\\Photos\\me.jpg"}, {}, {}, false},
    // A second path under the database folder is rewritten as a first one is.
    {"SecondPathAtItsFullPathIsRewrittenAndListedNowhere",
     {{100, "Photos\\me.jpg", "C:\\Family\\Photos\\me.jpg"}}, {"Photos\\me.jpg"}, {}, {}, true},
    {"SecondPathMissing", {{100, "Photos\\me.jpg", "Photos\\gone.jpg"}}, {"Photos\\me.jpg"}, {"Photos\\gone.jpg"}, {}, false},
    {"RewrittenFirstPathStillLooksAtTheSecond",
     {{100, "C:\\Family\\Photos\\me.jpg", "Photos\\gone.jpg"}},
     {}, {"Photos\\gone.jpg"}, {}, true},
    {"OwnerTypeZeroIsNoLink", {{0, "Photos\\me.jpg", "Photos\\gone.jpg"}}, {}, {}, {}, false},
    {"UnknownOwnerTypeIsStillALink", {{200, "Photos\\gone.jpg", ""}}, {}, {"Photos\\gone.jpg"}, {}, false},
    {"NoFirstPathTextSkipsTheSecond", {{100, "", "Photos\\gone.jpg"}}, {}, {}, {}, false},
    {"EmptyFirstPathSkipsTheSecond", {{100, "", ""}}, {}, {}, {}, false},
    {"SameFileTwiceIsListedTwice",
     {{100, "Photos\\me.jpg", ""}, {102, "Photos\\me.jpg", ""}},
     {"Photos\\me.jpg", "Photos\\me.jpg"}, {}, {}, false},
};

// The test names come from CollectCase::name, so every name must be unique and usable as an
// identifier.
INSTANTIATE_TEST_SUITE_P(References, CollectTest, ::testing::ValuesIn(kCollectCases),
                         [](const auto& tpi) { return std::string(tpi.param.name); });

// The first path is a real text record holding "", not kNoText. It is skipped like no text, and
// its second path, missing on the disk, is never looked at. Both lists stay null, not empty lists.
TEST_F(FamilyTest, EmptyPathTextIsSkipped) {
  PafBuilder b;
  b.addIndividual();
  b.addMediaLink(MediaLink{100, 1, b.addText("", 5), b.pathText("Photos\\gone.jpg")});
  openFamily(b.build());
  form_->run().collectMediaFiles();
  EXPECT_EQ(form_->run().missingList, nullptr);
  EXPECT_EQ(form_->run().foundList, nullptr);
}

// The default MediaLink{} takes record 1 and is skipped as owner type 0. The gone.jpg link is
// therefore record 2, which is what linkRecord must report.
TEST_F(FamilyTest, MissingEntriesCarryTheirOwner) {
  PafBuilder b;
  b.addIndividual();
  b.addMediaLink(MediaLink{});
  b.addMediaLink(MediaLink{132, 77, b.pathText("Photos\\gone.jpg"), 0});
  openFamily(b.build());
  form_->run().collectMediaFiles();
  ASSERT_NE(form_->run().missingList, nullptr);
  EXPECT_EQ(form_->run().missingList->linkRecord, 2);
  EXPECT_EQ(std::string(missingText(form_->run().missingList, *form_->run().family).cStr()),
            "Photos\\gone.jpg\nreferenced from a citation record\n with unknown owner_type: ;\n");
}

// The memo is cleared even when the family has no links, so no earlier report survives a
// collection.
TEST_F(FamilyTest, CollectionEmptiesTheMemo) {
  PafBuilder b;
  b.addIndividual();
  openFamily(b.build());
  form_->Memo1->setText("old report");
  form_->run().collectMediaFiles();
  EXPECT_EQ(form_->Memo1->text(), "");
}

class RewriteTest : public FamilyTest {
 protected:
  // One link to C:\Family\Photos\me.jpg; with `existingDotText`, the database already holds
  // .\Photos\me.jpg as a kind-5 text.
  void openWithAbsoluteLink(bool existingDotText) {
    addFile("C:\\Family\\Photos\\me.jpg");
    PafBuilder b;
    b.addIndividual();
    b.addText("Marlow", 1);
    b.addMediaLink(fx::kOwnerIndividual, 1, "C:\\Family\\Photos\\me.jpg");
    if (existingDotText) dotText_ = b.pathText(".\\Photos\\me.jpg");
    image_ = b.build();
    openFamily(image_);
  }

  std::string linkPath() {
    MediaLinkRecord link;
    TextRecord text;
    EXPECT_TRUE(database().ReadMediaLink(&link, 1));
    const char* path = database().GetText(link.pathText, &text);
    return path == nullptr ? "<none>" : path;
  }

  // The built image is kept so that textOffset can map dotText_ to the record offset a reused text
  // must have.
  PafImage image_;
  TextId dotText_ = corvane::testing::kNoText;
};

// One collection adds exactly one text, the ".\" form, and points the link at it.
TEST_F(RewriteTest, NewDotTextIsAddedAndTheSecondCollectionFindsIt) {
  openWithAbsoluteLink(false);
  const int texts = database().header.textRecordCount;
  form_->run().collectMediaFiles();
  EXPECT_TRUE(form_->run().pathsRewritten);
  EXPECT_EQ(static_cast<int>(database().header.textRecordCount), texts + 1);
  EXPECT_EQ(linkPath(), ".\\Photos\\me.jpg");

  // foundList is deleted and nulled by hand before the second collection, which then starts from
  // no list.
  delete form_->run().foundList;
  form_->run().foundList = nullptr;
  form_->run().collectMediaFiles();
  // The link is already relative, so nothing is rewritten and the path is found as it stands.
  EXPECT_FALSE(form_->run().pathsRewritten);
  EXPECT_EQ(pathsOf(form_->run().foundList), Paths{".\\Photos\\me.jpg"});
}

TEST_F(RewriteTest, ExistingDotTextIsReusedAndNoTextIsAdded) {
  openWithAbsoluteLink(true);
  const int texts = database().header.textRecordCount;
  form_->run().collectMediaFiles();
  MediaLinkRecord link;
  ASSERT_TRUE(database().ReadMediaLink(&link, 1));
  // The link must point at the existing text's offset, and the text count must not grow, so the
  // rewrite matched the stored ".\" form rather than adding a copy.
  EXPECT_EQ(static_cast<int>(link.pathText), image_.textOffset(dotText_));
  EXPECT_EQ(static_cast<int>(database().header.textRecordCount), texts);
}

TEST_F(FamilyTest, LongFolderNamesAreLookedUpWhole) {
  // Far past the 89 characters a fixed key buffer would hold.
  const std::string folder = "C:\\Family\\" + std::string(120, 'f') + "\\";
  addFile(folder + "me.jpg");
  PafBuilder b;
  b.addIndividual();
  b.addText("Marlow", 1);
  // The relative form of the 120-character folder path is stored in advance. The link ends at its
  // offset only if the lookup compares the whole path.
  const std::string dot = ".\\" + std::string(120, 'f') + "\\me.jpg";
  const TextId existing = b.pathText(dot);
  b.addMediaLink(fx::kOwnerIndividual, 1, folder + "me.jpg");
  PafImage image = b.build();
  openFamily(image);
  form_->run().collectMediaFiles();
  MediaLinkRecord link;
  ASSERT_TRUE(database().ReadMediaLink(&link, 1));
  EXPECT_EQ(static_cast<int>(link.pathText), image.textOffset(existing));
}

}  // namespace
