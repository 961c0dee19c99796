// The export and import options dialogs: each field to its control and back
// on OK, nothing on Cancel, the Unicode word and the code-page choice (found
// again by its table index, never by the stored index taken as a position),
// the dependent controls and the bold headings.
#include "appkit/import_export_dialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "format_options_support.h"
#include "model/codepage.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace fs = std::filesystem;
namespace testing_ = ui::testing;
namespace xo = export_options;
namespace io = import_options;
using format_options::Checked;
using format_options::CheckField;
using format_options::ChosenEntry;
using format_options::ClickItem;
using format_options::Enabled;
using format_options::Entries;
using format_options::PickEntry;
using format_options::Selection;

// The tests reach the main window and the code-page folder through main_ and folder_, both
// inherited from the base case, and work on the global g_Options that the dialogs read and write.
class ImportExportDialogs : public format_options::CodepageFolderCase {
 protected:
  // Two pages the lists put first, three without a name, one more: listed are the
  // table indexes 0, 1 and 5.
  void AddMixedPages() {
    // The unnamed pages take up table indexes 2 to 4 without appearing in the list. "Zulu" is thus
    // at list position 2 but has table index 5, and a dialog that mixed up the two numbers would
    // store or select the wrong page.
    folder_->Add("a.cpg", "MS Alpha");
    folder_->Add("b.cpg", "MS Beta");
    for (const char* file : {"c.cpg", "d.cpg", "e.cpg"})
      folder_->Add(file, "");
    folder_->Add("f.cpg", "Zulu");
    ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
    ASSERT_EQ(GetCodepageCount(), 6);
  }

};

// The dialog over the main window, shown and ready for the user. (Run
// modeless: what it does on OK and Cancel is the same; the font file
// dialog's tests run it modally.)
void Open(ui::Dialog& dialog) {
  // The order is that of real use: created, shown, then the waiting messages handled, so that a
  // test looks at a dialog that has settled.
  ASSERT_TRUE(dialog.Create(dialog.parentWindow()));
  dialog.Show(ui::sw::kShow);
  testing_::RunUntilIdle();
}

// The user ends it with a button: its end code.
int Close(ui::Dialog& dialog, int button) {
  // The end code means something only once the dialog has ended, so that is checked before the
  // code is read.
  ClickItem(dialog, button);
  EXPECT_TRUE(dialog.ended());
  return dialog.endCode();
}

// Each check on its own: with only its field set, only its control is
// checked; with every control flipped and OK, only its field is cleared.
template <class Options>
void ExpectChecksOneToOne(ui::Window* parent, const std::vector<CheckField>& table) {
  // One dialog is run per table row, with a single field set each time. Two controls wired to each
  // other's fields would pass if all were on or all off, but not with just one on. For kPfm in the
  // export table the fields start as 1,0,0,0,0,0,0 and must end as 0,1,1,1,1,1,1.
  for (const CheckField& tested : table) {
    SCOPED_TRACE(tested.id);
    for (const CheckField& c : table)
      g_Options->*c.field = c.id == tested.id ? 1 : 0;
    // Made after the fields are set, because the controls take their states from g_Options.
    Options dialog(parent);
    Open(dialog);
    for (const CheckField& c : table) {
      EXPECT_EQ(Checked(dialog, c.id), c.id == tested.id) << c.id;
      // Sets the state directly instead of clicking, so the checks that depend on kHint can be
      // flipped even while they are disabled.
      dialog.CheckDlgButton(c.id, Checked(dialog, c.id) ? ui::bst::kUnchecked : ui::bst::kChecked);
    }
    EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
    // The result is the exact opposite of the start, which shows that OK wrote every field in the
    // table and none kept its old value.
    for (const CheckField& c : table)
      EXPECT_EQ(g_Options->*c.field, c.id == tested.id ? 0 : 1) << c.id;
  }
}

TEST_F(ImportExportDialogs, ChecksGoToTheirOwnFields) {
  using P = PROGRAM_OPTIONS;
  // When the row under test is kHint, OK is pressed with the hint check just cleared, and the
  // three checks under it must still be stored as 1.
  ExpectChecksOneToOne<CExportOptions>(&main_, {
                                                   {xo::kPfm, &P::T1PFM},
                                                   {xo::kAfm, &P::T1AFM},
                                                   {xo::kTerminal, &P::T1Terminal},
                                                   {xo::kHint, &P::TTEHint},
                                                   {xo::kKeep, &P::TTEKeep},
                                                   {xo::kVisual, &P::TTEVisual},
                                                   {xo::kAutohint, &P::TTEAutohint},
                                               });
  ExpectChecksOneToOne<CImportOptions>(&main_, {
                                                   {io::kType1Decompose, &P::T1Decompose},
                                                   {io::kType1Unicode, &P::T1Unicode},
                                                   {io::kConvert, &P::TTIConvert},
                                                   {io::kKeepHints, &P::TTIKeepHints},
                                                   {io::kAutohint, &P::TTIAutohint},
                                                   {io::kTrueTypeDecompose, &P::TTIDecompose},
                                               });
}

TEST_F(ImportExportDialogs, CancelChangesNoField) {
  AddMixedPages();
  // A copy of the whole structure, so a change to a field that none of the clicked controls
  // belongs to would be noticed too.
  const PROGRAM_OPTIONS before = *g_Options;
  CImportOptions import(&main_);
  Open(import);
  for (int id : {io::kType1Decompose, io::kType1Unicode, io::kConvert, io::kKeepHints,
                 io::kAutohint, io::kTrueTypeDecompose})
    ClickItem(import, id);
  EXPECT_EQ(Close(import, ui::dlgid::kCancel), ui::dlgid::kCancel);
  // Comparing with an empty list of names makes a failure print which fields were changed.
  EXPECT_EQ(format_options::DifferingFields(*g_Options, before), std::vector<std::string>{});

  CExportOptions exportOptions(&main_);
  Open(exportOptions);
  for (int id : {xo::kPfm, xo::kHint, xo::kUseUnicode, xo::kCharSet})
    ClickItem(exportOptions, id);
  PickEntry(exportOptions, xo::kEncoding, 0);
  // Escape has to end the dialog the same way as the Cancel button, which the import dialog was
  // closed with above.
  testing_::KeyPress(ui::vk::kEscape);
  testing_::RunUntilIdle();
  EXPECT_TRUE(exportOptions.ended());
  EXPECT_EQ(exportOptions.endCode(), ui::dlgid::kCancel);
  EXPECT_EQ(format_options::DifferingFields(*g_Options, before), std::vector<std::string>{});
}

// Goes through the whole Unicode word: bit 0 is the Unicode base, bit 1 reencoding, the table
// index of the page starts at bit 2, 0x4000 is the character set check and 0x8000 the limit to the
// first 256 characters.
TEST_F(ImportExportDialogs, ExportStoresTheCodePageOfTheChosenEntry) {
  AddMixedPages();
  // Unicode based but not reencoding, so the code-page list and the 256 limit start disabled until
  // kReencode is clicked.
  g_Options->TTEExportUnicode = 0x0001;
  // The number of pages listed, not the six in the table. It is stored beside the index so that a
  // later dialog can tell whether the folder has changed.
  g_Options->CodepagesCount = 3;
  g_Options->T1Encoding = 2;
  CExportOptions dialog(&main_);
  Open(dialog);
  EXPECT_EQ(
      Entries(dialog, xo::kEncoding),
      (std::vector<std::string>{"Always write custom encoding", "Always write Standard Encoding",
                                "Export Unicode codepage if codepage mode is active",
                                "Select encoding automatically"}));
  EXPECT_EQ(ChosenEntry(dialog, xo::kEncoding),
            "Export Unicode codepage if codepage mode is active");
  EXPECT_EQ(Entries(dialog, xo::kCodepage),
            (std::vector<std::string>{"MS Alpha", "MS Beta", "Zulu"}));
  EXPECT_TRUE(Checked(dialog, xo::kNoReencode));
  EXPECT_FALSE(Enabled(dialog, xo::kCodepage));
  EXPECT_FALSE(Enabled(dialog, xo::kFirst256Only));
  ClickItem(dialog, xo::kReencode);
  EXPECT_TRUE(Enabled(dialog, xo::kCodepage));
  EXPECT_TRUE(Enabled(dialog, xo::kFirst256Only));
  // Position 2 is "Zulu", whose table index is 5; the index is what gets stored.
  PickEntry(dialog, xo::kCodepage, 2);
  PickEntry(dialog, xo::kEncoding, 3);
  ClickItem(dialog, xo::kFirst256Only);
  ClickItem(dialog, xo::kCharSet);
  EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
  // 0x8000 + 0x4000 + (5 << 2) + 2 + 1 = 0xC017. The Type 1 encoding, in contrast, is stored as
  // the plain list position, here 3.
  EXPECT_EQ(g_Options->TTEExportUnicode, 0xC017);
  EXPECT_EQ(g_Options->CodepagesCount, 3);
  EXPECT_EQ(g_Options->T1Encoding, 3);
}

TEST_F(ImportExportDialogs, ExportWithoutTheUnicodeBaseStoresOnlyTheCharSetBit) {
  AddMixedPages();
  // Run with and without the character set check, to show that this bit does not depend on the
  // Unicode base while everything else in the word does.
  for (const bool charSet : {false, true}) {
    SCOPED_TRACE(charSet);
    // Everything chosen: reencoding, the code page, its 256 limit.
    g_Options->TTEExportUnicode = 0x8017;
    g_Options->CodepagesCount = 3;
    CExportOptions dialog(&main_);
    Open(dialog);
    EXPECT_EQ(Selection(dialog, xo::kCodepage), 2);
    EXPECT_TRUE(Checked(dialog, xo::kReencode));
    EXPECT_TRUE(Checked(dialog, xo::kFirst256Only));
    if (charSet) ClickItem(dialog, xo::kCharSet);
    // The word had the base set, so this click clears it. The controls below keep their choices
    // but are disabled, and OK must store none of them: 0x8017 becomes 0, or 0x4000 with the
    // character set check.
    ClickItem(dialog, xo::kUseUnicode);
    for (int id : {xo::kNoReencode, xo::kReencode, xo::kCodepage, xo::kFirst256Only})
      EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
    EXPECT_EQ(g_Options->TTEExportUnicode, charSet ? 0x4000 : 0x0000);
  }
}

TEST_F(ImportExportDialogs, TheStoredCodePageIsFoundByItsTableIndexOnly) {
  AddMixedPages();
  struct Case {
    const char* meaning;
    uint16_t word;
    int32_t count;
    int selection;
    uint16_t stored;  // after OK with nothing changed
  };
  // The index is the word shifted right by 2: 0x0017 gives 5, 0x000B gives 2 and 0x0F03 gives 960.
  // It is used only if the stored count equals the number of listed pages and an entry carries
  // that index; otherwise the first entry is selected, and OK writes index 0, which makes the word
  // 0x0003.
  const Case cases[] = {
      {"the entry that carries index 5", 0x0017, 3, 2, 0x0017},
      {"the folder changed since", 0x0017, 4, 0, 0x0003},
      // Index 2 has no name: position 2 is another page, which the stored
      // index must not pick.
      {"no entry carries index 2", 0x000B, 3, 0, 0x0003},
      {"no entry carries an index past the list", 0x0F03, 3, 0, 0x0003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    g_Options->TTEExportUnicode = c.word;
    g_Options->CodepagesCount = c.count;
    CExportOptions dialog(&main_);
    Open(dialog);
    EXPECT_EQ(Selection(dialog, xo::kCodepage), c.selection);
    EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
    EXPECT_EQ(g_Options->TTEExportUnicode, c.stored);
    // OK brings the count up to date, so the case that began with 4 also ends with 3.
    EXPECT_EQ(g_Options->CodepagesCount, 3);
  }

  // No code page at all: nothing is chosen and no index is stored.
  FreeCodepages();
  // The word still holds index 5 from a time when there were pages. With an empty list its index
  // bits are cleared and the two flags stay, giving 0x0003. That is also the word for the first
  // page; the count of 0 tells the two apart.
  g_Options->TTEExportUnicode = 0x0017;
  g_Options->CodepagesCount = 0;
  CExportOptions dialog(&main_);
  Open(dialog);
  EXPECT_TRUE(Entries(dialog, xo::kCodepage).empty());
  EXPECT_EQ(Selection(dialog, xo::kCodepage), -1);
  EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
  EXPECT_EQ(g_Options->TTEExportUnicode, 0x0003);
  EXPECT_EQ(g_Options->CodepagesCount, 0);
}

// Two groups are followed: the hint checks depend on kHint, and the code-page controls on both
// kUseUnicode and kReencode. Each click must update the controls at once, without closing the
// dialog.
TEST_F(ImportExportDialogs, ExportControlsFollowTheChecksTheyDependOn) {
  // Keep is set while its parent check is off, so the end of the test can tell a disabled control
  // from a cleared one.
  g_Options->TTEHint = 0;
  g_Options->TTEKeep = 1;
  g_Options->TTEExportUnicode = 0;
  CExportOptions dialog(&main_);
  Open(dialog);
  const int hintChecks[] = {xo::kKeep, xo::kVisual, xo::kAutohint};
  for (int id : hintChecks)
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  for (int id : {xo::kNoReencode, xo::kReencode, xo::kCodepage, xo::kFirst256Only})
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  ClickItem(dialog, xo::kHint);
  for (int id : hintChecks)
    EXPECT_TRUE(Enabled(dialog, id)) << id;
  // The base alone enables the two reencoding choices; the page and the 256 limit need kReencode
  // as well.
  ClickItem(dialog, xo::kUseUnicode);
  EXPECT_TRUE(Enabled(dialog, xo::kNoReencode));
  EXPECT_TRUE(Enabled(dialog, xo::kReencode));
  EXPECT_FALSE(Enabled(dialog, xo::kCodepage)) << "not reencoding";
  ClickItem(dialog, xo::kReencode);
  EXPECT_TRUE(Enabled(dialog, xo::kCodepage));
  EXPECT_TRUE(Enabled(dialog, xo::kFirst256Only));
  ClickItem(dialog, xo::kNoReencode);
  EXPECT_FALSE(Enabled(dialog, xo::kCodepage));
  EXPECT_FALSE(Enabled(dialog, xo::kFirst256Only));
  // The second click turns hinting off again, so the dialog is closed with the hint checks
  // disabled.
  ClickItem(dialog, xo::kHint);
  EXPECT_EQ(Close(dialog, ui::dlgid::kOk), ui::dlgid::kOk);
  // Disabled, the hint checks kept their states.
  EXPECT_EQ(g_Options->TTEHint, 0);
  EXPECT_EQ(g_Options->TTEKeep, 1);
  // Only the base bit is left: going back to kNoReencode removed the reencoding bit.
  EXPECT_EQ(g_Options->TTEExportUnicode, 0x0001);
}

TEST_F(ImportExportDialogs, HeadingsAreInTheDialogsFontMadeBold) {
  const auto expectBold = [](ui::Dialog& dialog, const char* caption) {
    Open(dialog);
    EXPECT_EQ(dialog.GetText(), caption);
    // Both dialogs use these two ids for their headings, so one check serves them both.
    for (int id : {1944, 1945}) {
      const gfx::Font* font = dialog.GetDlgItem(id)->GetFont();
      ASSERT_NE(font, nullptr) << id;
      // 700 is the usual weight for bold. With face and height equal to those of the dialog's
      // font, the weight is the one of these three properties that may differ.
      EXPECT_EQ(font->weight(), 700) << id;
      EXPECT_EQ(font->face(), dialog.dialogFont()->face()) << id;
      EXPECT_EQ(font->height(), dialog.dialogFont()->height()) << id;
    }
    // The OK button shows that the bold font goes to the headings and not to the dialog as a
    // whole.
    EXPECT_NE(dialog.GetDlgItem(ui::dlgid::kOk)->GetFont()->weight(), 700);
  };
  CExportOptions exportOptions(&main_);
  expectBold(exportOptions, "Export Options");
  CImportOptions import(&main_);
  expectBold(import, "Import Options");
}

}  // namespace
