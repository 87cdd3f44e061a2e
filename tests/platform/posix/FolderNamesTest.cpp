// The names of a folder kept between look-ups of Windows paths (FolderNames.h): a kept reading
// never makes a file that is there look absent, nor an absent one look present, and a folder is
// read once, not once per name looked for.
#include "platform/FolderNames.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/File.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"
#include "platform/ui/test/TestBackend.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "tests/support/TempFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempPrefix;

// A file made behind the platform's back, as another program would make it.
void makeElsewhere(const fs::path& file) {
  // O_EXCL makes the open fail if the name is already there, so a case never silently reuses a
  // file. O_CLOEXEC keeps the descriptor out of any child process. A failed ASSERT returns only
  // from this helper, and the calling test goes on with the failure recorded.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << file;
  ::close(fd);
}

// Every test starts and ends with the kept readings forgotten, so no reading from another test,
// whose prefix may be gone, can answer a look-up.
class FolderNames : public ::testing::Test {
 protected:
  void SetUp() override {
    forgetFolderNames();
    driveC_ = prefix_.addDrive('C');
    makeFolder();
  }
  void TearDown() override { forgetFolderNames(); }

  // C:\F\ holding Photo.jpg.
  void makeFolder() const { prefix_.writeFile("C:\\F\\Photo.jpg", "photo"); }

  // Gives the host path that toHostPath should return for a path relative to drive C's folder,
  // already wrapped so it compares directly with toHostPath's result; "F/Photo.jpg" becomes
  // driveC_ followed by "/F/Photo.jpg".
  std::optional<std::string> below(const std::string& relative) const { return (driveC_ / relative).string(); }

  TempPrefix prefix_;
  fs::path driveC_;
};

// Each case first looks up a name, so the folder's names are read and kept. It then changes the
// disk and checks that a second look-up answers as a fresh reading would.
TEST_F(FolderNames, AKeptReadingAnswersAsTheDiskDoesNow) {
  struct Case {
    const char* name;
    const char* first;                         // looked up first: the folder's names are read
    std::function<void(const fs::path& f)> change;  // then this happens (f: the folder C:\F)
    const char* then;                          // and this is looked up
    std::optional<std::string> found;          // below C:\; nullopt: not there
  };
  const Case cases[] = {
      {"exact name", "C:\\F\\photo.jpg", [](const fs::path&) {}, "C:\\F\\Photo.jpg", "F/Photo.jpg"},
      {"other case", "C:\\F\\PHOTO.JPG", [](const fs::path&) {}, "C:\\F\\pHoTo.JpG", "F/Photo.jpg"},
      {"absent name stays absent", "C:\\F\\gone.jpg", [](const fs::path&) {}, "C:\\F\\GONE.JPG", std::nullopt},
      {"name added by Corvane's own write", "C:\\F\\New.txt",
       [](const fs::path&) { ASSERT_NE(TextFileWriter::createNew("C:\\F\\new.txt"), nullptr); }, "C:\\F\\NEW.TXT",
       "F/new.txt"},
      {"name added by Corvane's own write of another spelling", "C:\\F\\Listing.TXT",
       [](const fs::path&) { ASSERT_NE(TextFileWriter::create("c:\\f\\LISTING.txt"), nullptr); }, "C:\\F\\listing.txt",
       "F/LISTING.txt"},
      {"name added by Corvane's scratch file and rename", "C:\\F\\Journal.txt",
       [](const fs::path&) { ASSERT_TRUE(TextFileWriter::writeWhole("C:\\F\\journal.TXT", "x")); },
       "C:\\F\\JOURNAL.txt", "F/journal.TXT"},
      {"name renamed by Corvane", "C:\\F\\PHOTO.JPG",
       [](const fs::path&) { ASSERT_TRUE(renameFile("C:\\F\\Photo.jpg", "C:\\F\\Picture.jpg")); },
       "C:\\F\\photo.JPG", std::nullopt},
      {"name added by another process after a cache miss", "C:\\F\\Later.jpg",
       [](const fs::path& f) { makeElsewhere(f / "later.JPG"); }, "C:\\F\\LATER.jpg", "F/later.JPG"},
      {"name renamed by another process", "C:\\F\\PHOTO.JPG",
       [](const fs::path& f) { fs::rename(f / "Photo.jpg", f / "PHOTO.jpg"); }, "C:\\F\\photo.JPG", "F/PHOTO.jpg"},
      {"name removed by another process", "C:\\F\\PHOTO.JPG", [](const fs::path& f) { fs::remove(f / "Photo.jpg"); },
       "C:\\F\\photo.JPG", std::nullopt},
      {"case twin made by another process", "C:\\F\\PHOTO.JPG",
       [](const fs::path& f) { makeElsewhere(f / "photo.JPG"); }, "C:\\F\\PHOTO.jpg", std::nullopt},
      {"case twin removed by another process", "C:\\F\\PHOTO.JPG",
       [](const fs::path& f) {
         // The twin is made and looked up before the original goes, so the kept reading already
         // holds both names (and so is ambiguous). Only the removal can then make the remaining
         // twin the single match.
         makeElsewhere(f / "photo.JPG");
         ASSERT_EQ(toHostPath("C:\\F\\PHOTO.jpg"), std::nullopt);  // ambiguous, and read so
         fs::remove(f / "Photo.jpg");
       },
       "C:\\F\\PHOTO.jpg", "F/photo.JPG"},
      {"folder replaced", "C:\\F\\PHOTO.JPG",
       [](const fs::path& f) {
         // The folder is moved aside and a new one is made at the same path, so the kept names
         // belong to a folder that is no longer there; the answer must come from the new folder.
         fs::rename(f, f.parent_path() / "F.old");
         fs::create_directory(f);
         makeElsewhere(f / "pHoto.JPG");
       },
       "C:\\F\\photo.jpg", "F/pHoto.JPG"},
      {"folder replaced by one without the name", "C:\\F\\PHOTO.JPG",
       [](const fs::path& f) {
         fs::rename(f, f.parent_path() / "F.old");
         fs::create_directory(f);
       },
       "C:\\F\\photo.jpg", std::nullopt},
  };
  // A case may rename or remove F, so each one starts from forgotten readings and a freshly made
  // F. Afterwards it removes F and any F.old; remove_all on a path that is not there removes
  // nothing and does not throw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetFolderNames();
    makeFolder();
    const fs::path folder = driveC_ / "F";
    (void)toHostPath(c.first);
    // The change runs only after the first look-up, so the disk changes while the names are kept.
    c.change(folder);
    EXPECT_EQ(toHostPath(c.then), c.found ? below(*c.found) : std::nullopt);
    fs::remove_all(folder);
    fs::remove_all(driveC_ / "F.old");
  }
}

// The counter is read after all thousand files are written, so only the look-ups below are
// counted. A miss on every gone_ name could trigger a new reading each time; the bound of two
// shows that the misses do not.
TEST_F(FolderNames, AFolderIsReadOnceForAllTheNamesLookedForInIt) {
  constexpr int kNames = 1000;
  for (int i = 0; i < kNames; ++i) prefix_.writeFile("C:\\F\\IMG_" + std::to_string(i) + ".jpg", "");
  const std::uint64_t before = folderNameReadings();
  for (int i = 0; i < kNames; ++i) {
    EXPECT_EQ(toHostPath("C:\\F\\img_" + std::to_string(i) + ".JPG"),
              below("F/IMG_" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(toHostPath("C:\\F\\gone_" + std::to_string(i) + ".jpg"), std::nullopt);
  }
  // The folder was made just now, so a reading is unsettled: the first name it lacks reads it
  // once more.
  EXPECT_LE(folderNameReadings() - before, 2u);
}

// Each way of waiting for the user must drop every kept reading, so that exactly one new reading
// serves the first look-up after the wait.
TEST_F(FolderNames, AWaitForTheUserForgetsEveryFolder) {
  struct Case {
    const char* name;
    std::function<void(ui::TestBackend&)> wait;
  };
  const Case cases[] = {
      {"message box",
       [](ui::TestBackend& ui) {
         // The answer is queued before the box is shown, so the test backend can close it without
         // anyone pressing a key; the dialog case cancels the same way.
         ui.press(vcl::IDOK);
         vcl::MessageBox("Done!", "-", vcl::MB_OK);
       }},
      {"file dialog",
       [](ui::TestBackend& ui) {
         ui.cancel();
         vcl::TOpenDialog dialog(nullptr, "OpenDialog1");
         dialog.execute();
       }},
      {"menu pick",
       [](ui::TestBackend&) {
         vcl::TMainMenu menu(nullptr, "menu");
         auto* item = new vcl::TMenuItem(menu.items(), "Open1", "&Open");
         item->OnClick = [](vcl::TObject*) {};
         item->click();
       }},
      {"timer tick",
       [](ui::TestBackend&) {
         vcl::TTimer timer(nullptr, "Timer1");
         timer.setInterval(100);
         timer.OnTimer = [](vcl::TObject*) {};
         timer.setEnabled(true);
         timer.tick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two look-ups settle the reading: the folder is new, so the second look-up reads it
    // once more. Only the third look-up must come from the kept names, as the unchanged count
    // shows.
    forgetFolderNames();
    ui::TestBackend ui;
    // The folder was made just now: its first reading is read once more at the next look-up.
    ASSERT_EQ(toHostPath("C:\\F\\PHOTO.JPG"), below("F/Photo.jpg"));
    ASSERT_EQ(toHostPath("C:\\F\\Photo.JPG"), below("F/Photo.jpg"));
    const std::uint64_t before = folderNameReadings();
    ASSERT_EQ(toHostPath("C:\\F\\photo.JPG"), below("F/Photo.jpg"));
    ASSERT_EQ(folderNameReadings(), before) << "the names were not kept";

    c.wait(ui);
    EXPECT_EQ(toHostPath("C:\\F\\photo.JPG"), below("F/Photo.jpg"));
    // Exactly one more reading: the wait forgot the folder, and a second reading here would mean
    // the new one was not kept.
    EXPECT_EQ(folderNameReadings(), before + 1) << "a name kept from before the wait answered";
  }
}

}  // namespace
}  // namespace platform
