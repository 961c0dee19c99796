// The font window's small dialogs about glyphs: the two replace warnings
// (their texts, the names listed, the keep choice of the run, the main
// window held while the list warning runs), the two reencode dialogs (the
// code-page rows with their indexes and tabs, however many pages there are,
// the encoding rows, the current name, the radio choice of the run) and
// paste special (the rows and bits, the mask of the run).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/paste_special_dialog.h"
#include "appkit/reencode_dialogs.h"
#include "appkit/replace_warnings.h"
#include "appkit_test_support.h"
#include "format_options_support.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "support/dialog_host.h"

namespace {

using apptest::Center;
using dialog_host::Script;
using ui::Window;
namespace testing_ = ui::testing;

// A step that clicks control `id` of the dialog.
std::function<void()> GlyphDialogsClick(ui::Dialog& dialog, int id) {
  // The step captures the dialog by reference and looks the control up when it runs, so it can be
  // built before DoModal has created any controls; the dialog has to outlive the script that holds
  // it.
  return [&dialog, id] {
    Window* control = dialog.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    testing_::Click(control, Center(control));
  };
}

// Reads the rows in display order. An id that is missing or is not a list box gives the same empty
// vector as a list with no rows. The check list of paste special is read through here too.
std::vector<std::string> GlyphDialogsListRows(ui::Dialog& dialog, int id) {
  std::vector<std::string> rows;
  auto* list = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(id));
  if (list == nullptr) return rows;
  for (int i = 0; i < list->GetCount(); ++i)
    rows.push_back(list->GetItemText(i));
  return rows;
}

// Compares with kChecked itself, so any other button state counts as not checked.
bool GlyphDialogsChecked(const ui::Dialog& dialog, int id) {
  return dialog.IsDlgButtonChecked(id) == ui::bst::kChecked;
}

// ---------------------------------------------------------------------------
// The replace warnings.

class GlyphDialogsWarnings : public apptest::AppTest {
 protected:
  // Both keep choices are static and outlive their dialogs, so they go back to 1 here, the value
  // the tests below assert or rely on when they begin.
  void TearDown() override {
    testing_::ResetInput();
    CSymbolsInFontDlg::KeepReplaced() = 1;
    CNewCharWarning::KeepReplaced() = 1;
    apptest::AppTest::TearDown();
  }
};

// The names are deliberately out of alphabetical order: a list that sorted its rows would not give
// zeta, alpha, A.sc back. A null array and an empty one must both lead to a list without rows.
TEST_F(GlyphDialogsWarnings, TheListWarningShowsItsMessageAndTheNamesInArrayOrder) {
  const std::vector<std::string> three = {"zeta", "alpha", "A.sc"};
  const std::vector<std::string> none;
  struct Case {
    const char* name;
    int32_t messageId;
    const std::vector<std::string>* names;
    std::string message;
    std::vector<std::string> rows;
  };
  const std::string dropped =
      "You have dropped glyphs at the places used by the glyphs with names listed below";
  const std::string created =
      "You are creating new characters at the places used by the glyphs with names listed below";
  const Case cases[] = {
      {"dropped, three names unsorted", 61248, &three, dropped, three},
      {"created, an empty array", 61249, &none, created, {}},
      {"no array at all", 61248, nullptr, dropped, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSymbolsInFontDlg dialog(c.messageId, c.names);
    // Create makes the dialog modeless, so its controls can be read straight away without a script
    // running inside a modal loop.
    ASSERT_TRUE(dialog.Create(&main_));
    EXPECT_EQ(dialog.GetText(), "Warning!");
    EXPECT_EQ(dialog.GetDlgItemText(1115), c.message);
    EXPECT_EQ(GlyphDialogsListRows(dialog, 1073), c.rows);
    EXPECT_TRUE(GlyphDialogsChecked(dialog, 1067));
    EXPECT_EQ(dialog.GetDlgItemText(1), "Replace");
    dialog.Destroy();
  }
}

// The rows of the table form one chain, each starting from the value the row before left behind: 1
// stays 1 on cancel, becomes 0 on Replace, stays 0 twice, and is 1 again after the last Replace.
// They cannot be reordered or run alone.
TEST_F(GlyphDialogsWarnings, KeepReplacedIsTheRunsValueSetOnlyByReplace) {
  ASSERT_EQ(CSymbolsInFontDlg::KeepReplaced(), 1);
  // Each use: whether the box shows ticked, what is clicked, the end code
  // and the value afterwards.
  struct Use {
    const char* name;
    bool shownTicked;
    std::vector<int> clicks;
    intptr_t code;
    int keep;
  };
  const Use uses[] = {
      {"cleared then cancelled", true, {1067, 2}, 2, 1},
      {"cleared then replaced", true, {1067, 1}, 1, 0},
      {"the next one shows it cleared; replaced as is", false, {1}, 1, 0},
      {"ticked again then cancelled", false, {1067, 2}, 2, 0},
      {"ticked again then replaced", false, {1067, 1}, 1, 1},
  };
  const std::vector<std::string> names = {"a", "b"};
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    CSymbolsInFontDlg dialog(61248, &names);
    // Starts as the opposite of what is expected, so a first step that never ran fails the
    // comparison below instead of passing by luck.
    bool shown = !u.shownTicked;
    std::vector<std::function<void()>> steps = {
        [&] { shown = GlyphDialogsChecked(dialog, 1067); }};
    for (int id : u.clicks)
      steps.push_back(GlyphDialogsClick(dialog, id));
    // The script has to exist before DoModal, which does not return until one of the steps has
    // ended the dialog.
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), u.code);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, u.shownTicked);
    EXPECT_EQ(CSymbolsInFontDlg::KeepReplaced(), u.keep);
  }
}

// The constructor is given no parent, so parentWindow() is null before and after the run. While
// the dialog runs, its owner is nevertheless the main window, which is disabled for that time and
// enabled again afterwards.
TEST_F(GlyphDialogsWarnings, TheListWarningHoldsTheMainWindowThoughMadeWithoutAParent) {
  // Another top-level window is active when the warning opens: the main
  // window is held all the same.
  apptest::Recorder other;
  ASSERT_TRUE(other.Make(ui::Rect{900, 50, 1100, 250}));
  other.SetActive();
  const std::vector<std::string> names = {"one"};
  CSymbolsInFontDlg dialog(61248, &names);
  EXPECT_EQ(dialog.parentWindow(), nullptr);
  bool mainEnabled = true;
  Window* owner = nullptr;
  // Enabled state alone would not prove that input is blocked, so the second step really clicks
  // the main window and this count must not move.
  const int clicksBefore = main_.clicks;
  Script script({[&] {
                   mainEnabled = main_.IsEnabled();
                   owner = dialog.GetOwner();
                 },
                 [&] { testing_::Click(&main_, Center(&main_)); },
                 GlyphDialogsClick(dialog, 2)});
  EXPECT_EQ(dialog.DoModal(), 2);
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(mainEnabled);
  EXPECT_EQ(owner, &main_);
  EXPECT_EQ(main_.clicks, clicksBefore) << "the click on the main window went through";
  EXPECT_TRUE(main_.IsEnabled());
  EXPECT_EQ(dialog.parentWindow(), nullptr);
}

// The last two rows make the same clicks with opposite results: 1902 toggles the box, which opens
// ticked in the third use (1 becomes 0) and cleared in the fourth (0 becomes 1). The first row
// shows that ending with 2 discards the change.
TEST_F(GlyphDialogsWarnings, TheYesNoWarningEndsWithItsButtonsAndKeepsTheCallersString) {
  ASSERT_EQ(CNewCharWarning::KeepReplaced(), 1);
  struct Use {
    const char* name;
    std::vector<int> clicks;
    intptr_t code;
    int keep;
  };
  const Use uses[] = {
      {"No with the box cleared", {1902, 2}, 2, 1},
      {"Yes as shown", {1}, 1, 1},
      {"Yes with the box cleared", {1902, 1}, 1, 0},
      {"Yes with the box ticked again", {1902, 1}, 1, 1},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    CNewCharWarning dialog(&main_);
    dialog.text = "uni0041";
    bool hidden = false, disabled = false;
    std::string carried;
    // Control 1480 carries the caller's string although the user never sees it: it is hidden and
    // disabled, yet its text must equal dialog.text. It is read in a step because the control
    // belongs to the running dialog.
    std::vector<std::function<void()>> steps = {[&] {
      Window* note = dialog.GetDlgItem(1480);
      ASSERT_NE(note, nullptr);
      hidden = !note->IsVisible();
      disabled = !note->IsEnabled();
      carried = note->GetText();
    }};
    for (int id : u.clicks)
      steps.push_back(GlyphDialogsClick(dialog, id));
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), u.code);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(carried, "uni0041");
    EXPECT_EQ(dialog.text, "uni0041");
    EXPECT_EQ(CNewCharWarning::KeepReplaced(), u.keep);
  }
  // The list warning's value is a separate one.
  EXPECT_EQ(CSymbolsInFontDlg::KeepReplaced(), 1);
}

TEST_F(GlyphDialogsWarnings, BothShowTheWarningPictureAtTheirLeft) {
  // Checked before the dialogs are opened, because the comparison further down would also hold if
  // the icon and the picture's answer were both null.
  ASSERT_NE(WarningIcon(), nullptr);
  EXPECT_NE(WarningIcon()->small(), nullptr);
  EXPECT_NE(WarningIcon()->large(), nullptr);
  CSymbolsInFontDlg list(61249, nullptr);
  CNewCharWarning question(&main_);
  for (ui::Dialog* dialog : {static_cast<ui::Dialog*>(&list), static_cast<ui::Dialog*>(&question)}) {
    ASSERT_TRUE(dialog->Create(&main_));
    // The picture is found by position, not by id: it must be the first control of both dialogs.
    // Putting another control in front of it breaks this test.
    auto* picture = dynamic_cast<ui::Static*>(ui::DialogControls(dialog).front());
    ASSERT_NE(picture, nullptr);
    // The static control answers with its icon pointer as an LRESULT, so this checks that it is
    // the very same icon object and not just a similar one.
    EXPECT_EQ(picture->Send(ui::stm::kGetIcon), ui::LRESULT(WarningIcon()));
    dialog->Destroy();
  }
  EXPECT_EQ(question.GetText(), "Attention!");
}

// ---------------------------------------------------------------------------
// The reencode dialogs.

class GlyphDialogsReencode : public format_options::CodepageFolderCase {
 protected:
  void SetUp() override {
    format_options::CodepageFolderCase::SetUp();
    // The encoding list is a global that one of these tests clears and refills, so a copy is kept
    // for TearDown to put back.
    savedEncodings_ = g_EncodingList;
  }
  // The two radio choices are static like the keep choices above. They return to 0, the value the
  // use tables below start from, whatever the last OK stored.
  void TearDown() override {
    testing_::ResetInput();
    CReencodeDlg::GlyphMode() = 0;
    CReencodeNames::RenameMode() = 0;
    g_EncodingList = savedEncodings_;
    format_options::CodepageFolderCase::TearDown();
  }

  // The program's 32 code pages read as at start-up, then three of the
  // test's own with tabs and two without a name.
  void LoadPages() {
    // The data files are copied into the test's own folder next to whatever the base fixture put
    // there; skip_existing leaves those earlier files as they are instead of failing on a name
    // that is already taken.
    const std::filesystem::path data = std::filesystem::path(SERIVOX_DATA_DIR) / "codepage";
    for (const auto& file : std::filesystem::directory_iterator(data))
      std::filesystem::copy_file(file.path(), root_ / "codepage" / file.path().filename(),
                                 std::filesystem::copy_options::skip_existing);
    // The count of 32 is the base for the numbers used below: five pages added here make 37, of
    // which two have no name, so 35 rows are expected.
    ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
    ASSERT_EQ(GetCodepageCount(), 32);
    // Names no file header gives (a header's name loses its leading blanks)
    // go straight into the loaded list.
    for (const char* name : {"Abcd\tWord", "", "\tLead", "", "A\tB"})
      AddPage(name);
  }
  // Appends a page whose only set field is its name, cut to the size of the name array if it is
  // too long. The global list owns the page from then on.
  static void AddPage(const std::string& name) {
    auto page = std::make_unique<CODEPAGE>();
    std::snprintf(page->name, sizeof page->name, "%s", name.c_str());
    g_CodepageList.push_back(std::move(page));
  }
  // More named pages.
  static void AddPages(int count) {
    // Numbering starts at 000, so after AddPages(300) the last page is called "Test page 299".
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Test page %03d", i);
      AddPage(name);
    }
  }

  ENCODINGLIST savedEncodings_;
};

TEST_F(GlyphDialogsReencode, RowsAreTheNamedPagesInIndexOrderWithTheirTabsExpanded) {
  LoadPages();
  const REENCODE_ROWS rows = BuildReencodeRows();
  ASSERT_EQ(rows.count(), 35);
  ASSERT_EQ(rows.texts.size(), rows.codepageIndexes.size());
  // Begins with the index of every loaded page, and the loop takes out those that have a row. What
  // remains are the pages left out, which must be exactly the two without a name.
  std::set<int> skipped;
  for (int i = 0; i < GetCodepageCount(); ++i)
    skipped.insert(i);
  for (int r = 0; r < rows.count(); ++r) {
    // Strictly rising indexes show both that the page order is kept and that no page is listed
    // twice.
    if (r > 0) EXPECT_LT(rows.codepageIndexes[size_t(r - 1)], rows.codepageIndexes[size_t(r)]);
    skipped.erase(rows.codepageIndexes[size_t(r)]);
  }
  ASSERT_EQ(skipped.size(), 2u);
  for (int index : skipped)
    EXPECT_STREQ(GetCodepageName(index), "") << index;

  // The text of each row against the name of the page the row maps to.
  struct Case {
    const char* name;
    std::string text;
  };
  // In the two rows with a tab inside the name, the word after the tab starts at position 6: 4
  // characters need two spaces and 1 character needs five. A tab at the very start adds nothing,
  // rather than six spaces.
  const Case cases[] = {
      {"MS Windows 1252 Western (Latin 1)", "MS Windows 1252 Western (Latin 1)"},
      {"Abcd\tWord", "Abcd  Word"},  // position 4: two spaces
      {"\tLead", "Lead"},             // position 0: dropped
      {"A\tB", "A     B"},            // position 1: five spaces
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Rows are looked up through their page index, so this tests the mapping as well as the text.
    // The value -1 stands for no such row and stops the test before it is used as an index.
    int found = -1;
    for (int r = 0; r < rows.count(); ++r)
      if (std::string(GetCodepageName(rows.codepageIndexes[size_t(r)])) == c.name) found = r;
    ASSERT_GE(found, 0);
    EXPECT_EQ(rows.texts[size_t(found)], c.text);
  }
  EXPECT_EQ(rows.texts[0], "MS Windows 1252 Western (Latin 1)") << "the lists put 1252 first";
}

TEST_F(GlyphDialogsReencode, EveryNamedPageIsListedWhenThereAreMoreThanTwoHundredAndFiftySix) {
  LoadPages();
  AddPages(300);
  CReencodeDlg dialog(&main_);
  ASSERT_TRUE(dialog.Create(&main_));
  // 35 rows from LoadPages plus 300 added pages, well past 256, so neither the rows nor the row
  // table may be held in a fixed array of that size.
  ASSERT_EQ(dialog.rowCount(), 335);
  const std::vector<std::string> shown = GlyphDialogsListRows(dialog, 1589);
  ASSERT_EQ(shown.size(), 335u);
  EXPECT_EQ(shown.back(), "Test page 299");
  EXPECT_EQ(dialog.rowTable.back(), GetCodepageCount() - 1);
  // All pages at the end are named, so rows and indexes run in step there. The last of 335 rows is
  // row 334 and maps to index count - 1; row 300 lies 34 rows before it and maps to count - 35.
  EXPECT_EQ(dialog.rowTable[300], GetCodepageCount() - 35);
  EXPECT_EQ(shown, BuildReencodeRows().texts);
}

// currentRow only decides which name is shown as current; it does not move the selection, which is
// on row 0 even when currentRow is 3. A row past the end, such as 99 of 35, gives an empty name.
TEST_F(GlyphDialogsReencode, TheCurrentRowNamesTheCurrentPageWhileTheFirstRowIsSelected) {
  struct Case {
    const char* name;
    bool load;
    int currentRow;
  };
  const Case cases[] = {
      {"row 3", true, 3},
      {"a row past the list", true, 99},
      {"no page loaded", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without pages. The last one depends on it, since it loads none and expects
    // an empty list with no selection, which GetCurSel reports as -1.
    FreeCodepages();
    if (c.load) LoadPages();
    const REENCODE_ROWS rows = BuildReencodeRows();
    CReencodeDlg dialog(&main_);
    dialog.currentRow = c.currentRow;
    ASSERT_TRUE(dialog.Create(&main_));
    EXPECT_EQ(dialog.GetText(), "Reencode Font");
    EXPECT_EQ(GlyphDialogsListRows(dialog, 1589), rows.texts);
    const std::string current =
        c.currentRow < rows.count() ? rows.texts[size_t(c.currentRow)] : std::string();
    EXPECT_EQ(dialog.currentName, current);
    EXPECT_EQ(dialog.GetDlgItemText(1588), current);
    auto* list = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(1589));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurSel(), c.load ? 0 : -1);
    // The captions are bold, the rest of the dialog is not.
    for (int id : {1944, 1945})
      EXPECT_EQ(dialog.GetDlgItem(id)->GetFont()->weight(), 700) << id;
    EXPECT_LT(dialog.GetDlgItem(1588)->GetFont()->weight(), 700);
    dialog.Destroy();
  }
}

// GlyphMode passes from use to use: 0 after the cancel, 1 after the first OK, still 1 when nothing
// is clicked, and 0 once 1590 is chosen and confirmed. copyShown is therefore what the use before
// has stored.
TEST_F(GlyphDialogsReencode, OkAnswersTheChosenRowAndTheRadioChoiceLastsForTheRun) {
  LoadPages();
  const REENCODE_ROWS rows = BuildReencodeRows();
  struct Use {
    const char* name;
    int pick;  // row selected before the end, -1 none
    int radio;  // radio clicked, 0 none
    int end;
    intptr_t code;
    bool copyShown;  // 1591 checked when the dialog opened
    int mode;
  };
  const Use uses[] = {
      {"copy, then cancel", 5, 1591, 2, 2, false, 0},
      {"copy, then OK", 5, 1591, 1, 1, false, 1},
      {"shown as copy, OK as is", 7, 0, 1, 1, true, 1},
      {"move again, then OK", 2, 1590, 1, 1, true, 0},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    CReencodeDlg dialog(&main_);
    bool copyShown = !u.copyShown;
    std::vector<std::function<void()>> steps = {[&] {
      copyShown = GlyphDialogsChecked(dialog, 1591);
      // The two radios exclude each other, so exactly one of them is checked when the dialog
      // opens.
      EXPECT_EQ(GlyphDialogsChecked(dialog, 1590), !copyShown);
      // The row is set on the list directly and the test sends no selection message of its own;
      // after OK, chosenRow must still hold this row.
      dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(1589))->SetCurSel(u.pick);
    }};
    if (u.radio != 0) steps.push_back(GlyphDialogsClick(dialog, u.radio));
    steps.push_back(GlyphDialogsClick(dialog, u.end));
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), u.code);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(copyShown, u.copyShown);
    EXPECT_EQ(CReencodeDlg::GlyphMode(), u.mode);
    if (u.code == 1) {
      EXPECT_EQ(dialog.chosenRow, u.pick);
      // chosenRow is a position in the list, not a page index. Callers need rowTable to translate
      // it, and the table must agree with rows built separately before the dialog opened.
      EXPECT_EQ(dialog.rowTable[size_t(dialog.chosenRow)], rows.codepageIndexes[size_t(u.pick)]);
    } else {
      // After a cancel the dialog still holds row 0, although row 5 was selected in the list.
      EXPECT_EQ(dialog.chosenRow, 0);
    }
  }
}

// Row 0 is the fixed "Imported" row and has no entry in the encoding list, hence -1. The others
// are shifted by one, so row 3 is entry 2. They follow the order in which the files were added,
// not the alphabet.
TEST_F(GlyphDialogsReencode, TheEncodingFormListsImportedThenTheEncodingList) {
  g_EncodingList.Clear();
  for (const char* file : {"standard.enc", "symbol.enc", "isolatin1.enc"})
    ASSERT_EQ(g_EncodingList.AddFile((std::string(SERIVOX_DATA_DIR) + "encoding/" + file).c_str()),
              1);
  const std::vector<std::string> expected = {"Imported", "Standard", "Symbol", "ISO Latin 1"};
  EXPECT_EQ(BuildEncodingRows(), expected);
  EXPECT_EQ(EncodingEntryOfRow(0), -1);
  EXPECT_EQ(EncodingEntryOfRow(3), 2);

  struct Use {
    const char* name;
    int currentRow;
    int pick;
    int radio;
    int end;
    int mode;
  };
  const Use uses[] = {
      {"the imported one is current; exchange, cancel", 0, 2, 1636, 2, 0},
      {"Symbol is current; exchange, OK", 2, 3, 1636, 1, 1},
      {"remembered; OK as is", 1, 1, 0, 1, 1},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    CReencodeNames dialog(&main_);
    dialog.currentRow = u.currentRow;
    std::vector<std::string> rows;
    std::string current;
    // Neither a row nor the -1 of an empty selection, so the check for row 0 below fails if the
    // first step did not run.
    int selected = -2;
    bool exchangeShown = false;
    std::vector<std::function<void()>> steps = {[&] {
      rows = GlyphDialogsListRows(dialog, 1589);
      current = dialog.GetDlgItemText(1588);
      auto* list = dynamic_cast<ui::ListBox*>(dialog.GetDlgItem(1589));
      selected = list->GetCurSel();
      exchangeShown = GlyphDialogsChecked(dialog, 1636);
      list->SetCurSel(u.pick);
    }};
    if (u.radio != 0) steps.push_back(GlyphDialogsClick(dialog, u.radio));
    steps.push_back(GlyphDialogsClick(dialog, u.end));
    // Taken before DoModal, because an OK may change the mode, while exchangeShown tells how the
    // dialog looked when it opened.
    const int modeBefore = CReencodeNames::RenameMode();
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), u.end);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(current, expected[size_t(u.currentRow)]);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(exchangeShown, modeBefore == 1);
    EXPECT_EQ(CReencodeNames::RenameMode(), u.mode);
    if (u.end == 1) EXPECT_EQ(dialog.chosenRow, u.pick);
  }
  // The code-page form's choice is a separate one.
  EXPECT_EQ(CReencodeDlg::GlyphMode(), 0);
}

// ---------------------------------------------------------------------------
// Paste special.

TEST(GlyphDialogsPasteRows, ElevenRowsWithALeadingSpaceAndOneBitEach) {
  int all = 0;
  for (const PASTE_LAYER_ROW& row : kPasteLayerRows) {
    EXPECT_EQ(row.text[0], ' ') << row.text;
    // Taking away the lowest set bit must leave nothing, as with 0x400 & 0x3FF. With the overlap
    // check on the next line and the total of 0x7FF, the eleven rows share out eleven different
    // bits.
    EXPECT_EQ(row.bit & (row.bit - 1), 0) << row.text;
    EXPECT_EQ(all & row.bit, 0) << row.text;
    all |= row.bit;
  }
  EXPECT_EQ(all, 0x7FF);
  // Bits do not follow row numbers: row 6 has 0x400, not 0x40. The cases below depend on this,
  // with rows 0 and 6 giving 0x401 and rows 9 and 10 giving 0x300.
  EXPECT_STREQ(kPasteLayerRows[6].text, " Mask");
  EXPECT_EQ(kPasteLayerRows[6].bit, 0x400);

  struct Case {
    std::vector<bool> checked;
    int mask;
  };
  const Case cases[] = {
      {{}, 0},
      {{true, false, false, false, false, false, true}, 0x401},
      {std::vector<bool>(11, true), 0x7FF},
      {std::vector<bool>(14, true), 0x7FF},  // rows past the table count for nothing
      {{false, false, false, false, false, false, false, false, false, true, true}, 0x300},
  };
  // Goes both ways, from checks to mask and from mask back to checks. A vector shorter than the
  // table leaves the remaining rows unchecked, and the size test in front keeps the index inside
  // the vector.
  for (const Case& c : cases) {
    EXPECT_EQ(PasteLayerMask(c.checked), c.mask);
    for (int row = 0; row < 11; ++row)
      EXPECT_EQ(PasteLayerChecked(c.mask, row), row < int(c.checked.size()) && c.checked[size_t(row)])
          << c.mask << " row " << row;
  }
}

class GlyphDialogsPaste : public apptest::AppTest {
 protected:
  void TearDown() override {
    testing_::ResetInput();
    CPasteSpecialDlg::LayerMask() = 0;
    apptest::AppTest::TearDown();
  }
};

// The mask is carried through the uses: 0 becomes 0x401, the cancel leaves it there although both
// rows were cleared, the other nine rows raise it to 0x7FF, and toggling all eleven brings it back
// to 0.
TEST_F(GlyphDialogsPaste, TheCheckedRowsBecomeTheRunsMaskOnOkOnly) {
  ASSERT_EQ(CPasteSpecialDlg::LayerMask(), 0);
  std::vector<std::string> texts;
  for (const PASTE_LAYER_ROW& row : kPasteLayerRows)
    texts.emplace_back(row.text);
  const std::vector<int> everyRow = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Use {
    const char* name;
    std::vector<int> toggles;  // rows toggled by the user
    int end;
    std::vector<int> shownChecked;
    int mask;
  };
  const Use uses[] = {
      {"first use: Outline and Mask", {0, 6}, 1, {}, 0x401},
      {"shown again; Cancel after clearing", {0, 6}, 2, {0, 6}, 0x401},
      {"shown again; the rest too", {1, 2, 3, 4, 5, 7, 8, 9, 10}, 1, {0, 6}, 0x7FF},
      {"all shown; all cleared", everyRow, 1, everyRow, 0},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE(u.name);
    CPasteSpecialDlg dialog(&main_);
    std::vector<std::string> rows;
    std::vector<int> shown;
    // Still null when the steps are built and filled in by the first of them, which is why the
    // toggle steps capture it by reference. The row number is captured by value, since the loop
    // variable is gone by the time they run.
    auto* list = static_cast<ui::CheckListBox*>(nullptr);
    std::vector<std::function<void()>> steps = {[&] {
      list = dynamic_cast<ui::CheckListBox*>(dialog.GetDlgItem(1851));
      ASSERT_NE(list, nullptr);
      rows = GlyphDialogsListRows(dialog, 1851);
      for (int row = 0; row < list->GetCount(); ++row)
        if (list->GetCheck(row) != 0) shown.push_back(row);
      // The Space presses that follow are plain key input, so the list needs the focus before
      // them.
      list->SetFocus();
    }};
    // The user ticks and unticks each row with Space.
    for (int row : u.toggles)
      steps.push_back([&list, row] {
        // Space toggles the selected row, so the selection has to move before the key is pressed.
        list->SetCurSel(row);
        testing_::KeyPress(ui::vk::kSpace);
      });
    steps.push_back(GlyphDialogsClick(dialog, u.end));
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), u.end);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rows, texts);
    EXPECT_EQ(shown, u.shownChecked);
    EXPECT_EQ(CPasteSpecialDlg::LayerMask(), u.mask);
  }
}

}  // namespace
