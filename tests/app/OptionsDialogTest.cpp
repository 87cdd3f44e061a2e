// The options dialog, shown modally through the test backend as the packing run shows it, with
// the run settings it returns as its only output.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options/Optionscrn.h"
#include "platform/ui/test/TestBackend.h"

namespace {

// The run settings as one value, so that a test compares them all at once.
struct Settings {
  // The fields are in the order that settingsOf and the brace lists in this file fill them by
  // position. Moving one field shifts every value after it.
  bool listOnly = false;
  bool toFile = false;
  std::string listingFilePath;
  bool normalizePaths = false;
  bool searchAndRescue = false;
  bool copyIfKnown = false;
  bool bruteForce = false;
  bool otherDrives = false;
  std::string otherDriveLetters;
  bool createArchive = false;
  bool selfExtracting = false;
  // The defaulted equality compares every field, so one differing setting fails the whole
  // comparison.
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Prints each field by name so that a failed comparison shows which setting differs; bools print
// as 0 or 1.
std::ostream& operator<<(std::ostream& out, const Settings& s) {
  return out << "{listOnly " << s.listOnly << ", toFile " << s.toFile << ", listingFilePath \""
             << s.listingFilePath << "\", normalizePaths " << s.normalizePaths << ", searchAndRescue "
             << s.searchAndRescue << ", copyIfKnown " << s.copyIfKnown << ", bruteForce " << s.bruteForce
             << ", otherDrives " << s.otherDrives << ", otherDriveLetters \"" << s.otherDriveLetters
             << "\", createArchive " << s.createArchive << ", selfExtracting " << s.selfExtracting << "}";
}

Settings settingsOf(const RunSettings& s) {
  // Aggregate initialisation assigns by position, so this list must follow the member order of
  // Settings.
  return {s.listOnly,       s.toFile,         s.listingFilePath,   s.normalizePaths,
          s.searchAndRescue, s.copyIfKnown,    s.bruteForce,        s.otherDrives,
          s.otherDriveLetters, s.createArchive, s.selfExtracting};
}

// What the first OK copies when nobody touched the dialog.
const Settings kFirstRunDefaults = {true, false, "", true, true, true, false, false, "", true, false};

// Each test gets a new TOptionForm with no owner. The settings the dialog remembers carry over
// between showDialog calls within one test, never between tests.
class OptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override { OptionForm = new TOptionForm(nullptr); }
  void TearDown() override {
    // Deleted here, before the fixture's members (ui among them) are destroyed, so the form never
    // outlives the backend.
    delete OptionForm;
    OptionForm = nullptr;
  }

  // Shows the dialog as the packing run does and checks that the script was used up; the
  // settings it returned (nullopt after Cancel).
  std::optional<RunSettings> showDialog() {
    // ask() runs the dialog modally against the steps queued on ui before the call. databasePath
    // is the path the listing file's default name is built from.
    std::optional<RunSettings> answer = OptionForm->ask(databasePath);
    // A step left over means the dialog closed before the script expected it to.
    EXPECT_TRUE(ui.unusedSteps().empty()) << "the dialog ended before the script did";
    // Whichever way ask() ended, the form is hidden again afterwards.
    EXPECT_FALSE(OptionForm->visible());
    return answer;
  }
  // The settings the run goes on with: the dialog's answer.
  Settings settings() const { return settingsOf(OptionForm->settings()); }

  ui::TestBackend ui;  // first, so that the forms are made and destroyed with it installed
  TOptionForm* OptionForm = nullptr;
  // Empty unless a test sets it. It is read at each showDialog, so a loop can change it between
  // calls.
  std::string databasePath;  // of the run the dialog is asked for
};

// --- Layout ---

std::string captionOf(vcl::TComponent* component) {
  // Tries each control type in turn. An edit box gives its text because it has no caption, and any
  // other type gives "?", which matches no expected caption.
  if (auto* check = dynamic_cast<vcl::TCheckBox*>(component)) return check->caption();
  if (auto* radio = dynamic_cast<vcl::TRadioButton*>(component)) return radio->caption();
  if (auto* button = dynamic_cast<vcl::TButton*>(component)) return button->caption();
  if (auto* label = dynamic_cast<vcl::TLabel*>(component)) return label->caption();
  if (auto* panel = dynamic_cast<vcl::TPanel*>(component)) return panel->caption();
  if (auto* edit = dynamic_cast<vcl::TEdit*>(component)) return edit->text();
  return "?";
}

// Only check boxes and radio buttons have a checked state. Every other control gives nullopt,
// which matches the std::nullopt entries in the table.
std::optional<bool> checkedOf(vcl::TComponent* component) {
  if (auto* check = dynamic_cast<vcl::TCheckBox*>(component)) return check->checked();
  if (auto* radio = dynamic_cast<vcl::TRadioButton*>(component)) return radio->checked();
  return std::nullopt;
}

TEST_F(OptionsDialog, EveryControlHasItsCaptionPlaceTabOrderAndFirstRunState) {
  struct Case {
    const char* name;
    const char* parent;
    vcl::Bounds bounds;
    std::string caption;  // or the text of an edit box
    int tabOrder;         // -1: takes no focus
    std::optional<bool> checked;
    bool enabled;
  };
  // The listing path box and Browse start disabled because cbToFile starts unchecked. rbZip and
  // rbSelfEx sit inside Panel1, so their bounds and tab orders count from the panel and restart at
  // 0.
  const Case cases[] = {
      {"cbListOnly", "OptionForm", {40, 32, 201, 17}, "List the multimedia files (to the screen)", 0, true, true},
      {"cbToFile", "OptionForm", {56, 56, 161, 17}, "Write the listing to a file.", 1, false, true},
      {"ebListingFilePath", "OptionForm", {56, 80, 289, 21}, "", 2, std::nullopt, false},
      {"btnBrowseListing", "OptionForm", {368, 80, 75, 25}, "Browse", 3, std::nullopt, false},
      {"cbNormalizePaths", "OptionForm", {40, 120, 185, 17}, "Simplify path of Multi-Media  files.", 4, true, true},
      {"cbSearchAndRescue", "OptionForm", {40, 152, 297, 17}, "Fix broken links to multi-media files.", 5, true,
       true},
      {"cbBruteForce", "OptionForm", {56, 200, 225, 17}, "Search entire disk to find missing files.", 6, false,
       true},
      {"cbOtherDrives", "OptionForm", {88, 248, 201, 17}, "Search other drives too (besides C:)", 7, false, true},
      {"ebOtherDrives", "OptionForm", {304, 248, 121, 21}, "", 8, std::nullopt, true},
      {"cbCopyIfKnown", "OptionForm", {56, 176, 520, 17},
       "If a file by the same name (but different folder) is known use known file for unknown file.", 9, true, true},
      {"cbCreateArchive", "OptionForm", {40, 272, 129, 17}, "Create Archive file", 10, true, true},
      {"Panel1", "OptionForm", {56, 296, 185, 65}, "", 11, std::nullopt, true},
      {"rbZip", "Panel1", {16, 8, 113, 17}, "Zip archive", 0, true, true},
      {"rbSelfEx", "Panel1", {16, 32, 113, 17}, "Self Extracting archive", 1, false, true},
      {"btnOK", "OptionForm", {296, 296, 75, 25}, "OK", 12, std::nullopt, true},
      {"btnCancel", "OptionForm", {296, 336, 75, 25}, "Cancel", 13, std::nullopt, true},
      {"Label1", "OptionForm", {64, 224, 251, 13}, "( else I'll ask you to guide me to where they might be.)", -1,
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    // findComponent also finds rbZip and rbSelfEx inside Panel1. A missing name gives nullptr, and
    // the ASSERT then stops the test at that row.
    auto* control = dynamic_cast<vcl::TControl*>(OptionForm->findComponent(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->name(), c.name) << "named exactly so, letter case included";
    ASSERT_NE(control->parent(), nullptr) << c.name;
    EXPECT_EQ(control->parent()->name(), c.parent) << c.name;
    EXPECT_EQ(control->bounds(), c.bounds) << c.name;
    EXPECT_EQ(captionOf(control), c.caption) << c.name;
    auto* windowed = dynamic_cast<vcl::TWinControl*>(control);
    // A control that is not a TWinControl cannot take the focus, so it counts as -1, which is how
    // Label1 is listed.
    EXPECT_EQ(windowed != nullptr ? windowed->tabOrder() : -1, c.tabOrder) << c.name;
    EXPECT_EQ(checkedOf(control), c.checked) << c.name;
    EXPECT_EQ(control->enabled(), c.enabled) << c.name;
    EXPECT_TRUE(control->visible()) << c.name;
  }
  // The form's tab orders run from 0 to 13, which makes fourteen entries. The two radio buttons
  // are counted in Panel1's own list instead.
  EXPECT_EQ(OptionForm->tabList().size(), 14u) << "nothing else takes the focus on the form";
  EXPECT_EQ(OptionForm->Panel1->tabList().size(), 2u);

  EXPECT_EQ(OptionForm->name(), "OptionForm");
  EXPECT_EQ(OptionForm->caption(), "Options");
  EXPECT_EQ(OptionForm->bounds(), (vcl::Bounds{192, 114, 600, 421}));
  EXPECT_EQ(OptionForm->font().name, "MS Sans Serif");
  EXPECT_EQ(OptionForm->font().height, -11);
  EXPECT_EQ(OptionForm->borderStyle(), vcl::bsSizeable) << "sizable, with the close box";
  EXPECT_FALSE(OptionForm->visible()) << "created hidden";
  // Only OK is the default button, and no button is a cancel button. Because each button's modal
  // result is mrNone, clicking a button closes the form only through code run on the click.
  for (const vcl::TButton* button : {OptionForm->btnOK, OptionForm->btnCancel, OptionForm->btnBrowseListing}) {
    EXPECT_EQ(button->isDefault(), button == OptionForm->btnOK) << button->name() << ": Enter presses OK alone";
    EXPECT_FALSE(button->isCancel()) << button->name() << ": Escape presses no button";
    EXPECT_EQ(button->modalResult(), vcl::mrNone) << button->name();
  }

  const vcl::TSaveDialog* save = OptionForm->SaveDialog1;
  EXPECT_EQ(save->name(), "SaveDialog1");
  EXPECT_EQ(save->defaultExt(), "*.txt");
  EXPECT_EQ(save->filter(), "Text File|*.txt");
  // Exactly three flags: a prompt before overwriting, no read-only box, and a dialog that can be
  // resized.
  EXPECT_EQ(save->options(), vcl::ofOverwritePrompt | vcl::ofHideReadOnly | vcl::ofEnableSizing);
  EXPECT_EQ(save->title(), "");
  EXPECT_EQ(save->fileName(), "");
}

// --- How the dialog ends ---

TEST_F(OptionsDialog, FirstOkWithoutChangesCopiesTheDefaults) {
  // The click is queued before showDialog, and ask() uses it up once the dialog is running.
  ui.click("btnOK");
  const std::optional<RunSettings> answer = showDialog();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(settingsOf(*answer), kFirstRunDefaults);
  EXPECT_TRUE(ui.shown(ui::Shown::Kind::MessageBox).empty());
}

TEST_F(OptionsDialog, CloseBoxCopiesNothingInTheFirstRunOrLater) {
  // cbBruteForce is checked, then the close box ends the dialog. Nothing is copied, so the answer
  // is still all false and empty.
  ui.click("cbBruteForce").closeBox();
  const std::optional<RunSettings> closed = showDialog();
  ASSERT_TRUE(closed.has_value()) << "the close box goes on with the settings as they were";
  EXPECT_EQ(settingsOf(*closed), Settings{}) << "before the first OK every setting is false or empty";

  ui.click("btnOK");  // the brute-force box is still checked from the first run
  showDialog();
  // The last OK copied the defaults plus the brute-force box, which had stayed checked since the
  // closed showing.
  Settings afterOk = kFirstRunDefaults;
  afterOk.bruteForce = true;
  EXPECT_EQ(settings(), afterOk);

  // Three changes and then the close box: the answer must still be the settings of the last OK.
  ui.click("cbListOnly").click("rbSelfEx").type("ebOtherDrives", "DE").closeBox();
  const std::optional<RunSettings> closedAgain = showDialog();
  ASSERT_TRUE(closedAgain.has_value());
  EXPECT_EQ(settingsOf(*closedAgain), afterOk) << "the settings of the last OK stay";
  EXPECT_FALSE(OptionForm->cbListOnly->checked()) << "the controls keep what the user did";
}

TEST_F(OptionsDialog, CancelGivesNoSettingsAndCopiesNothing) {
  databasePath = "C:\\Family\\tree.paf";
  // Checking cbToFile fills in the listing path from databasePath at once, before Cancel is
  // clicked.
  ui.click("cbToFile").click("btnCancel");
  EXPECT_FALSE(showDialog().has_value()) << "Cancel: the run does not go on";
  Settings expected;
  expected.listingFilePath = "C:\\Family\\tree_listing.txt";  // set by the listing box itself, not by OK
  EXPECT_EQ(settings(), expected);

  // The same form, after a Cancel, answers the next showing as usual.
  ui.click("btnOK");
  ASSERT_TRUE(showDialog().has_value()) << "the next run's dialog answers again";
  EXPECT_TRUE(ui.shown(ui::Shown::Kind::MessageBox).empty()) << "no message on the way out";
}

// --- The listing file ---

TEST_F(OptionsDialog, ListingFileTurnsPackingOffAndBackOn) {
  databasePath = "C:\\Family\\tree.paf";
  const std::string listing = "C:\\Family\\tree_listing.txt";

  // Checking cbToFile on its own unchecks the archive, path-simplifying and rescue boxes and greys
  // out both archive kinds. The close box then keeps all of this out of the settings except the
  // path.
  ui.click("cbToFile").closeBox();
  showDialog();
  // A const reference to the same form, used only to read its controls.
  const TOptionForm& dialog = *OptionForm;
  EXPECT_EQ(dialog.ebListingFilePath->text(), listing);
  EXPECT_EQ(OptionForm->settings().listingFilePath, listing);
  EXPECT_EQ(dialog.SaveDialog1->fileName(), listing);
  EXPECT_TRUE(dialog.ebListingFilePath->enabled());
  EXPECT_TRUE(dialog.btnBrowseListing->enabled());
  EXPECT_FALSE(dialog.cbCreateArchive->checked());
  EXPECT_FALSE(dialog.cbNormalizePaths->checked());
  EXPECT_FALSE(dialog.cbSearchAndRescue->checked());
  EXPECT_FALSE(dialog.rbZip->enabled());
  EXPECT_FALSE(dialog.rbSelfEx->enabled());
  EXPECT_TRUE(dialog.rbZip->checked()) << "the archive kind is greyed out, not changed";

  ui.click("btnOK");
  showDialog();
  // Read by position: listOnly, toFile and the path are on, normalizePaths and searchAndRescue are
  // off, copyIfKnown is still on, and the archive is off.
  EXPECT_EQ(settings(), (Settings{true, true, listing, false, false, true, false, false, "", false, false}));

  // Unchecking cbToFile empties the box and checks again the three boxes it had unchecked.
  ui.click("cbToFile").click("btnOK");
  showDialog();
  EXPECT_EQ(dialog.ebListingFilePath->text(), "");
  EXPECT_FALSE(dialog.ebListingFilePath->enabled());
  EXPECT_FALSE(dialog.btnBrowseListing->enabled());
  EXPECT_TRUE(dialog.cbCreateArchive->checked());
  EXPECT_TRUE(dialog.cbNormalizePaths->checked());
  EXPECT_TRUE(dialog.cbSearchAndRescue->checked());
  EXPECT_TRUE(dialog.rbZip->enabled());
  EXPECT_TRUE(dialog.rbSelfEx->enabled());
  Settings expected = kFirstRunDefaults;
  expected.listingFilePath = listing;  // unchecking the box keeps the path it set
  EXPECT_EQ(settings(), expected);
}

TEST_F(OptionsDialog, ListingFileIsNamedAfterTheDatabaseInItsFolder) {
  struct Case {
    const char* databasePath;
    const char* listing;
  };
  // The extension is dropped and "_listing.txt" appended, and only a dot after the last slash or
  // backslash starts an extension. So tree.v2.paf loses just ".paf" and becomes
  // tree.v2_listing.txt.
  const Case cases[] = {
      {"C:\\Family\\tree.paf", "C:\\Family\\tree_listing.txt"},
      {"C:\\Family\\tree.v2.paf", "C:\\Family\\tree.v2_listing.txt"},
      // A dot in a folder name starts no extension: the listing stays beside the database.
      {"C:\\My.Data\\tree", "C:\\My.Data\\tree_listing.txt"},
      {"D:/My.Data/tree", "D:/My.Data/tree_listing.txt"},
      {"C:.paf\\tree", "C:.paf\\tree_listing.txt"},
      // No dot at all: the whole path stays rather than a bare name in the current folder.
      {"C:\\Family\\tree", "C:\\Family\\tree_listing.txt"},
      {"tree", "tree_listing.txt"},
  };
  for (const Case& c : cases) {
    databasePath = c.databasePath;
    // Unchecked directly so that the click below checks it again; that check is what fills the
    // path from the new databasePath.
    OptionForm->cbToFile->setChecked(false);
    ui.click("cbToFile").closeBox();
    showDialog();
    EXPECT_EQ(OptionForm->settings().listingFilePath, c.listing) << c.databasePath;
    EXPECT_EQ(OptionForm->ebListingFilePath->text(), c.listing) << c.databasePath;
    // The box, the settings and the save dialog's file name all hold the same path.
    EXPECT_EQ(OptionForm->SaveDialog1->fileName(), c.listing) << c.databasePath;
  }
}

// The listing box always shows the path the listing goes to: typing changes it, Browse puts
// the chosen file in it, and a cancelled Browse changes nothing.
TEST_F(OptionsDialog, ListingBoxShowsThePathThatIsUsed) {
  constexpr char kDefault[] = "C:\\Family\\tree_listing.txt";
  struct Case {
    const char* what;
    std::optional<std::string> typed;   // typed into the box before Browse, if at all
    bool browse;
    std::optional<std::string> picked;  // nullopt: Browse cancelled
    std::string listing;
    std::string presetInBrowse;         // the save dialog's file name when it opens
  };
  // presetInBrowse is the file name Browse opens with: the default path once the box is checked,
  // or the text typed before it. The "" rows never open Browse, so that value is not checked for
  // them.
  const Case cases[] = {
      {"default", std::nullopt, false, std::nullopt, kDefault, ""},
      {"browse confirmed", std::nullopt, true, "D:\\out.txt", "D:\\out.txt", kDefault},
      {"browse cancelled", std::nullopt, true, std::nullopt, kDefault, kDefault},
      {"typed", "D:\\typed.txt", false, std::nullopt, "D:\\typed.txt", ""},
      {"typed, then browse cancelled", "D:\\typed.txt", true, std::nullopt, "D:\\typed.txt", "D:\\typed.txt"},
      {"typed, then browse confirmed", "D:\\typed.txt", true, "D:\\out.txt", "D:\\out.txt", "D:\\typed.txt"},
  };
  for (const Case& c : cases) {
    databasePath = "C:\\Family\\tree.paf";
    // As in the naming test, the box is unchecked so that the click checks it again and refills
    // the path.
    OptionForm->cbToFile->setChecked(false);
    ui.click("cbToFile");
    if (c.typed) ui.type("ebListingFilePath", *c.typed);
    if (c.browse) {
      ui.click("btnBrowseListing");
      // pick answers the save dialog with a file and cancel dismisses it; each is queued right
      // after the Browse click it answers.
      c.picked ? ui.pick(*c.picked) : ui.cancel();
    }
    ui.click("btnOK");
    // Counted before the run because ui keeps every dialog shown during the test, across loop
    // turns.
    const std::size_t dialogsBefore = ui.shown(ui::Shown::Kind::SaveDialog).size();
    showDialog();

    EXPECT_EQ(OptionForm->settings().listingFilePath, c.listing) << c.what;
    EXPECT_EQ(OptionForm->ebListingFilePath->text(), c.listing) << c.what;
    EXPECT_TRUE(OptionForm->cbToFile->checked()) << c.what;
    EXPECT_TRUE(OptionForm->settings().toFile) << c.what;

    const std::vector<ui::Shown> dialogs = ui.shown(ui::Shown::Kind::SaveDialog);
    // Exactly one save dialog per Browse, and none for cases that do not browse.
    ASSERT_EQ(dialogs.size(), dialogsBefore + (c.browse ? 1 : 0)) << c.what;
    if (!c.browse) continue;
    const ui::Shown& shown = dialogs.back();
    EXPECT_EQ(shown.name, "SaveDialog1");
    EXPECT_EQ(shown.fileName, c.presetInBrowse) << c.what;
    EXPECT_EQ(shown.filter, "Text File|*.txt");
    EXPECT_EQ(shown.defaultExt, "*.txt");
    EXPECT_EQ(shown.caption, "") << "no title of its own";
  }
}

// --- Other drives and the archive ---

TEST_F(OptionsDialog, OtherDrivesWithoutLettersKeepsTheDialogOpen) {
  ui.click("cbBruteForce").click("btnOK");
  showDialog();
  Settings before = kFirstRunDefaults;
  before.bruteForce = true;
  ASSERT_EQ(settings(), before);

  // cbOtherDrives is checked while the letters box is empty, so OK brings up the Whoops! message
  // and IDOK dismisses it.
  ui.click("cbListOnly").click("cbOtherDrives").click("btnOK").press(vcl::IDOK);
  ui.closeBox();  // the dialog is still there after the message
  showDialog();
  const std::vector<ui::Shown> boxes = ui.shown(ui::Shown::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Whoops!");
  EXPECT_EQ(boxes[0].text, "Search Other Drives was specified but\nno other drive letters supplied.");
  EXPECT_EQ(boxes[0].buttons, vcl::MB_OK);
  EXPECT_EQ(settings(), before) << "nothing copied";
}

TEST_F(OptionsDialog, DriveLettersAreCopiedAsTypedWhetherOrNotUsed) {
  struct Case {
    bool otherDrives;
    const char* letters;
  };
  const Case cases[] = {
      {true, "DE"},
      {false, "XY"},
      {false, ""},
      {true, "d:,e;?"},  // the letters are not checked
  };
  for (const Case& c : cases) {
    // Set directly rather than clicked, so each row fixes the box's state whatever the row before
    // left behind.
    OptionForm->cbOtherDrives->setChecked(c.otherDrives);
    // Typing "" after "XY" has to leave "", so type replaces the box's text rather than adding to
    // it.
    ui.type("ebOtherDrives", c.letters).click("btnOK");
    showDialog();
    EXPECT_EQ(OptionForm->settings().otherDrives, c.otherDrives) << c.letters;
    EXPECT_EQ(OptionForm->settings().otherDriveLetters, c.letters);
  }
  // A non-empty letters box with cbOtherDrives checked brings up no message, whatever the letters
  // are.
  EXPECT_TRUE(ui.shown(ui::Shown::Kind::MessageBox).empty());
}

TEST_F(OptionsDialog, ArchiveKindIsGreyedWithoutArchiveAndStillCopied) {
  struct Case {
    const char* kind;  // the radio button the user picks before unchecking the archive
    bool selfExtracting;
  };
  const Case cases[] = {{"rbZip", false}, {"rbSelfEx", true}};
  for (const Case& c : cases) {
    // Checked directly so that the click below always unchecks it.
    OptionForm->cbCreateArchive->setChecked(true);
    // The kind is picked while the archive is on and the archive is turned off afterwards. OK
    // still copies the chosen kind.
    ui.click(c.kind).click("cbCreateArchive").click("btnOK");
    showDialog();
    EXPECT_FALSE(OptionForm->rbZip->enabled()) << c.kind;
    EXPECT_FALSE(OptionForm->rbSelfEx->enabled()) << c.kind;
    EXPECT_FALSE(OptionForm->settings().createArchive) << c.kind;
    EXPECT_EQ(OptionForm->settings().selfExtracting, c.selfExtracting) << c.kind;
  }

  // The listing box turned on while the archive is already off: the box does not change, so
  // only the listing's own handler keeps the archive kind greyed out.
  ui.click("cbToFile").closeBox();
  showDialog();
  EXPECT_FALSE(OptionForm->rbZip->enabled());
  EXPECT_FALSE(OptionForm->rbSelfEx->enabled());

  // Unchecking the listing box checks the archive box again, which enables both kinds. rbSelfEx
  // was the last kind picked in the loop, so selfExtracting is true.
  ui.click("cbToFile").click("btnOK");
  showDialog();
  EXPECT_TRUE(OptionForm->rbZip->enabled());
  EXPECT_TRUE(OptionForm->rbSelfEx->enabled());
  EXPECT_TRUE(OptionForm->settings().createArchive);
  EXPECT_TRUE(OptionForm->settings().selfExtracting);
}

}  // namespace
