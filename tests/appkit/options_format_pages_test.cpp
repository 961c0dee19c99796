// The Type 1, TrueType and OpenType pages of the Options sheet: the code-page
// list and its word, each page's fields to its controls and back, the
// refused ratios, the encoding list's order, the code-page choice when the
// code-page folder changed, the dependent controls and which changes enable
// Apply.
#include "appkit/options_format_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appkit_test_support.h"
#include "format_options_support.h"
#include "model/codepage.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/property_sheet.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

namespace fs = std::filesystem;
namespace testing_ = ui::testing;
namespace t1p = type1_page;
namespace ttp = truetype_page;
namespace otp = opentype_page;
using format_options::Checked;
using format_options::CheckField;
using format_options::ChosenEntry;
using format_options::ClickItem;
using format_options::Enabled;
using format_options::Entries;
using format_options::PickEntry;
using format_options::Selection;

// ---------------------------------------------------------------------------
// The code-page list and the word, without windows.

TEST(CodepageList, TabsExpandToColumnsOfSixCountedInTheName) {
  // The cases pin the blanks a tab becomes: 6 minus the tab's position in the name modulo 6. At
  // position 5 that gives one blank, at position 6 a full six, because a new column starts there.
  // A tab at position 0 adds nothing at all, so a name that is only a tab comes out empty.
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"a\tb", "a     b"},
      {"\tLeading", "Leading"},
      {"abcde\tf", "abcde f"},
      {"abcdef\tg", "abcdef      g"},
      {"a\t\tb", "a         b"},  // 5 blanks for position 1, 4 for position 2
      {"\t", ""},
      {"", ""},
      {"No tabs", "No tabs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandCodepageTabs(c.name), c.shown) << '"' << c.name << '"';
}

// The word holds the Unicode base in bit 0, reencoding in bit 1, the table index in bits 2 to 13,
// the character-set choice in bit 14 and the 256 limit in bit 15. Table index 7 with both low bits
// set gives 7 * 4 + 3 = 0x001F, and both high bits added give 0xC01F.
TEST(CodepageList, PacksTheChoicesIntoTheWord) {
  struct Case {
    bool useUnicode, reencode;
    int tableIndex;
    bool first256Only, charSet;
    uint16_t word;
  };
  // In the second row the index is -1 and reencoding is off. The index must not reach the word
  // then, since -1 cut to 12 bits would fill bits 2 to 13.
  const Case cases[] = {
      {true, true, 7, false, false, 0x001F},
      {true, false, -1, false, false, 0x0001},
      {true, true, 7, true, true, 0xC01F},
      {true, true, 4095, false, false, 0x3FFF},
      {true, true, 4096 + 7, false, false, 0x001F},  // only 12 bits are kept
      // Without the Unicode base only the character-set bit is left.
      {false, true, 7, true, true, 0x4000},
      {false, true, 7, true, false, 0x0000},
  };
  for (const Case& c : cases) {
    const uint16_t word =
        PackExportUnicode(c.useUnicode, c.reencode, c.tableIndex, c.first256Only, c.charSet);
    EXPECT_EQ(word, c.word) << c.useUnicode << c.reencode << ' ' << c.tableIndex;
  }
  // Reading the index back must drop the two high bits as well as the two low ones: 0xFFFF gives
  // 4095, not 16383.
  EXPECT_EQ(ExportUnicodeTableIndex(0xFFFF), 4095);
  EXPECT_EQ(ExportUnicodeTableIndex(0x001F), 7);
}

// The loaded list is filled directly: a folder of 4100 files would be too
// slow a fixture.
TEST(CodepageList, ListsNamedPagesWhoseIndexFitsTwelveBits) {
  // The pages go into a global list, so the destructor empties it on every way out, including the
  // early return of a failed ASSERT. Without it the 4100 pages would stay behind for later tests.
  struct ListRestore {
    ~ListRestore() { FreeCodepages(); }
  } restore;
  FreeCodepages();
  for (int i = 0; i < 4100; ++i) {
    auto page = std::make_unique<CODEPAGE>();
    // Page 5 gets no name, so from there on list positions and table indexes differ by one. The
    // tab in the other names shows that the list holds the expanded texts.
    if (i != 5) std::snprintf(page->name, sizeof page->name, "P%d\tx", i);
    g_CodepageList.push_back(std::move(page));
  }
  const CODEPAGE_LIST list = ListCodepages();
  // Indexes 0 to 4095 fit twelve bits, which makes 4096 pages, less the nameless one. Pages 4096
  // to 4099 are left out because the word could not hold their index.
  ASSERT_EQ(list.count(), 4095);
  // The two vectors run in parallel: the text at a position belongs to the table index at the same
  // position, and choices are translated through that pairing.
  ASSERT_EQ(list.texts.size(), list.tableIndexes.size());
  EXPECT_EQ(list.tableIndexes[4], 4);
  EXPECT_EQ(list.tableIndexes[5], 6) << "the page without a name is left out";
  EXPECT_EQ(list.tableIndexes.back(), 4095);
  EXPECT_EQ(list.texts[0], "P0    x");

  // The lookup takes the count stored with the choice and the table index, and returns a list
  // position. Table index 6 sits at position 5 because of the gap. A different count gives -1 even
  // though index 6 is in the list, since the index may then mean another page.
  EXPECT_EQ(FindListedCodepage(list, 4095, 6), 5);
  EXPECT_EQ(FindListedCodepage(list, 4095, 5), -1) << "no entry carries it";
  EXPECT_EQ(FindListedCodepage(list, 4094, 6), -1) << "the count changed";
}

// ---------------------------------------------------------------------------
// The pages.

class FormatPages : public format_options::CodepageFolderCase {
 protected:
  // Two pages the lists put first, five without a name and one with a tab: the
  // third listed page has table index 7.
  void AddMixedPages() {
    // The names are chosen so that position and table index part ways: Alpha and Beta have indexes
    // 0 and 1 at positions 0 and 1, while Zulu has index 7 at position 2. A page that stored the
    // position would pass with the first two and fail with the third.
    folder_->Add("a.cpg", "MS Alpha");
    folder_->Add("b.cpg", "MS Beta");
    for (const char* file : {"c.cpg", "d.cpg", "e.cpg", "f.cpg", "g.cpg"})
      folder_->Add(file, "");
    folder_->Add("h.cpg", "Zulu\tTab");
    ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
    // This count includes the nameless pages, so it is 8, while the lists show three. The tests
    // store 3 in CodepagesCount, as that field is compared with the listed pages.
    ASSERT_EQ(GetCodepageCount(), 8);
  }

  // The page alone in a modeless sheet, shown.
  void Open(ui::PropertySheet& sheet, ui::PropertyPage& page) {
    // The sheet is handed the address of the page, so callers declare the page first and the sheet
    // after it. Locals are destroyed in reverse order, which makes the sheet go before the page it
    // points to.
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(&main_));
    // Pending messages are worked off first, so that the checks that follow see the page after it
    // has been created and filled.
    testing_::RunUntilIdle();
    ASSERT_TRUE(page.created());
  }

  // Each check on its own: with only its field set, only its control is
  // checked; with every control flipped, only its field is cleared.
  template <class Page>
  void ExpectChecksOneToOne(const std::vector<CheckField>& table) {
    // A fresh page and sheet are made for each row, so a table of n rows opens n sheets. Two
    // controls swapped between fields would show in the row of either one.
    for (const CheckField& tested : table) {
      SCOPED_TRACE(tested.id);
      for (const CheckField& c : table)
        g_Options->*c.field = c.id == tested.id ? 1 : 0;
      Page page(*g_Options);
      ui::PropertySheet sheet("Options");
      Open(sheet, page);
      // The flip turns the single checked control off and all the others on, whatever their
      // dependencies. In the kHint row the hinted export ends up clear while kKeep ends up set,
      // and kKeep must still be stored as 1: a dependent check is saved by its own state, not by
      // its parent's.
      for (const CheckField& c : table) {
        EXPECT_EQ(Checked(page, c.id), c.id == tested.id) << c.id;
        page.CheckDlgButton(c.id, Checked(page, c.id) ? ui::bst::kUnchecked : ui::bst::kChecked);
      }
      // Apply writes the controls back to g_Options, the same record the page was built from, so
      // the loop below reads the stored result there.
      ASSERT_TRUE(sheet.Apply());
      for (const CheckField& c : table)
        EXPECT_EQ(g_Options->*c.field, c.id == tested.id ? 0 : 1) << c.id;
    }
  }

  // Which notices of the user's mark the page changed.
  struct Notice {
    // One row is a control, the notice it sends to the page and whether the page must count that
    // notice as a change.
    int id;
    uint16_t code;
    bool marks;
  };
  template <class Page>
  void ExpectMarks(const std::vector<Notice>& table) {
    Page page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_FALSE(page.modified()) << "filling the controls is no change";
    for (const Notice& n : table) {
      // The mark stays set once a notice has set it, so it is cleared before each row. Otherwise a
      // control that marks nothing would seem to mark because of the row before it.
      page.SetModified(false);
      ui::Window* control = page.GetDlgItem(n.id);
      ASSERT_NE(control, nullptr) << n.id;
      // Only the notice is sent here and the control's own state is not set first, so the row
      // tests how the page answers the notice code.
      control->NotifyParentCommand(n.code);
      EXPECT_EQ(page.modified(), n.marks) << n.id;
    }
  }

};

TEST_F(FormatPages, ChecksAndListsGoToTheirOwnFields) {
  using P = PROGRAM_OPTIONS;
  // The table includes kTerminal, whose click does not mark the page as changed. It is stored all
  // the same, because applying writes the fields whether or not their controls set the mark.
  ExpectChecksOneToOne<COptHintsPage>({
      {t1p::kDecompose, &P::T1Decompose},
      {t1p::kUnicode, &P::T1Unicode},
      {t1p::kPfm, &P::T1PFM},
      {t1p::kAfm, &P::T1AFM},
      {t1p::kUseOs2, &P::T1UseOS2},
      {t1p::kTerminal, &P::T1Terminal},
      {t1p::kAutohint, &P::T1Autohint},
      {t1p::kRemoveHints, &P::AutohintingRemoveHints},
  });
  ExpectChecksOneToOne<COptTrueType>({
      {ttp::kConvert, &P::TTIConvert},
      {ttp::kScale1000, &P::TTIScale1000},
      {ttp::kKeepHints, &P::TTIKeepHints},
      {ttp::kDecompose, &P::TTIDecompose},
      {ttp::kReadBitmaps, &P::TTIReadBitmaps},
      {ttp::kStoreTables, &P::TTIStoreTables},
      {ttp::kImportAutohint, &P::TTIAutohint},
      {ttp::kHint, &P::TTEHint},
      {ttp::kKeep, &P::TTEKeep},
      {ttp::kVisual, &P::TTEVisual},
      {ttp::kExportAutohint, &P::TTEAutohint},
      {ttp::kWriteBitmaps, &P::TTEWriteBitmaps},
      {ttp::kNoReorder, &P::TTENoReorder},
      {ttp::kCopyHdmx, &P::CopyHDMXData},
      {ttp::kSymbolTo1252, &P::TTSymbolTo1252},
  });
  ExpectChecksOneToOne<COptOpenType>({
      {otp::kReadTables, &P::TTIReadOT},
      {otp::kReadKernFeature, &P::TTIReadKernFeature},
      {otp::kExportTables, &P::TTEExportOT},
      {otp::kExportVolt, &P::TTEExportVOLT},
      {otp::kWriteKernFeature, &P::TTEWriteKernFeature},
      {otp::kWriteGdef, &P::OTWriteGDEF},
      {otp::kAddClasses, &P::OTAddClasses},
  });

  // The two name-record lists, in the order the record counts them.
  g_Options->TTIFontNames = 2;
  // The two lists start on different entries and are later moved to different ones, 2 to 0 and 1
  // to 2. A page that crossed the two fields would fail both when showing and when storing.
  g_Options->TTEFontNames = 1;
  COptOpenType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  EXPECT_EQ(Entries(page, otp::kImportNames),
            (std::vector<std::string>{"Read only non-English name records",
                                      "Do not read OpenType name records",
                                      "Read all OpenType name records"}));
  EXPECT_EQ(
      Entries(page, otp::kExportNames),
      (std::vector<std::string>{"Append OpenType name records to the names exported by default",
                                "Do not export OpenType name records",
                                "Export only OpenType name records - ignore default names"}));
  EXPECT_EQ(Selection(page, otp::kImportNames), 2);
  EXPECT_EQ(Selection(page, otp::kExportNames), 1);
  PickEntry(page, otp::kImportNames, 0);
  PickEntry(page, otp::kExportNames, 2);
  ASSERT_TRUE(sheet.Apply());
  EXPECT_EQ(g_Options->TTIFontNames, 0);
  EXPECT_EQ(g_Options->TTEFontNames, 2);
}

TEST_F(FormatPages, AutohintingNumbersShowAndStoreInTheirOwnEdits) {
  struct NumberField {
    int id;
    int32_t PROGRAM_OPTIONS::*field;
  };
  // The order of this table fixes the expected values: the rows get 11 to 16 when loaded and 111
  // to 116 when stored. As no two are equal, an edit tied to the wrong field cannot pass
  // unnoticed.
  const NumberField numbers[] = {
      {t1p::kMinHWidth, &PROGRAM_OPTIONS::AutohintingMinHWidth},
      {t1p::kMinVWidth, &PROGRAM_OPTIONS::AutohintingMinVWidth},
      {t1p::kMaxHWidth, &PROGRAM_OPTIONS::AutohintingMaxHWidth},
      {t1p::kMaxVWidth, &PROGRAM_OPTIONS::AutohintingMaxVWidth},
      {t1p::kMinHLength, &PROGRAM_OPTIONS::AutohintingMinHLen},
      {t1p::kMinVLength, &PROGRAM_OPTIONS::AutohintingMinVLen},
  };
  int32_t value = 11;
  for (const NumberField& n : numbers)
    g_Options->*n.field = value++;
  g_Options->AutohintingHRatio = 1.5;
  g_Options->AutohintingVRatio = 2.25;

  COptHintsPage page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  value = 11;
  for (const NumberField& n : numbers) {
    EXPECT_EQ(page.GetDlgItemText(n.id), std::to_string(value)) << n.id;
    // Adding 100 makes each new text differ from all six loaded values, so a field left unwritten,
    // or written from the old value, is caught.
    page.SetDlgItemText(n.id, std::to_string(value + 100));
    ++value;
  }
  EXPECT_EQ(page.GetDlgItemText(t1p::kHRatio), "1.5");
  EXPECT_EQ(page.GetDlgItemText(t1p::kVRatio), "2.25");
  // Both ends of the ratios' range are accepted.
  page.SetDlgItemText(t1p::kHRatio, "1000");
  page.SetDlgItemText(t1p::kVRatio, "0");
  ASSERT_TRUE(sheet.Apply());
  EXPECT_TRUE(messages_.empty());
  value = 111;
  for (const NumberField& n : numbers)
    EXPECT_EQ(g_Options->*n.field, value++) << n.id;
  // The ratios can be compared exactly, since 1000 and 0 have exact binary values; the same holds
  // for the 1.5 and 2.25 shown earlier.
  EXPECT_EQ(g_Options->AutohintingHRatio, 1000.0);
  EXPECT_EQ(g_Options->AutohintingVRatio, 0.0);
}

TEST_F(FormatPages, RefusedNumbersKeepThePageWithTheFocusOnTheEdit) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  // The ratio rows lie just outside the accepted range of 0 to 1000, one on each side. Text that
  // is no number gets a message of its own, without the range, and the width edits ask for an
  // integer instead of a ratio.
  const Case cases[] = {
      {t1p::kHRatio, "1000.5", "Please enter a number between 0 and 1000."},
      {t1p::kVRatio, "-0.5", "Please enter a number between 0 and 1000."},
      {t1p::kHRatio, "abc", "Please enter a number."},
      {t1p::kMaxVWidth, "-1", "Please enter a positive integer."},
  };
  // A copy of the whole record is kept, so that the comparison after each refusal covers every
  // field DifferingFields looks at and not just the one typed into.
  const PROGRAM_OPTIONS before = *g_Options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    messages_.clear();
    COptHintsPage page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    // Another field changed as well: nothing is stored while one is refused.
    page.CheckDlgButton(t1p::kPfm, ui::bst::kUnchecked);
    // The refused edit comes on top of the cleared PFM check. If the page stored fields one by one
    // as it validated them, the check could already be in the record when the number is refused.
    // This shows only while T1PFM is set in the starting options.
    page.SetDlgItemText(c.id, c.text);
    EXPECT_FALSE(sheet.Apply());
    // Comparing the whole vector also requires that exactly one message appears, so a refusal may
    // not be reported twice.
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    // The focus must land on the edit that was refused, so that the user is taken to the text to
    // be corrected.
    EXPECT_EQ(ui::Window::GetFocus(), page.GetDlgItem(c.id));
    EXPECT_EQ(format_options::DifferingFields(*g_Options, before), std::vector<std::string>{});
  }
}

TEST_F(FormatPages, EncodingListIsSortedAndCountsInItsOrder) {
  // The stored number is the position in this sorted list. Rewording an entry so that it sorts
  // elsewhere would therefore change what the numbers in existing options mean.
  const std::vector<std::string> sorted = {
      "Always write custom encoding", "Always write Standard Encoding",
      "Export Unicode codepage if codepage mode is active", "Select encoding automatically"};
  // The default of 2 stands for the third sorted entry, the export of the Unicode codepage. It is
  // checked here because a changed default or a changed order would pick another encoding without
  // any other sign.
  ASSERT_EQ(PROGRAM_OPTIONS().T1Encoding, 2);
  for (int stored = 0; stored < 4; ++stored) {
    SCOPED_TRACE(stored);
    g_Options->T1Encoding = stored;
    COptHintsPage page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_EQ(Entries(page, t1p::kEncoding), sorted);
    EXPECT_EQ(ChosenEntry(page, t1p::kEncoding), sorted[size_t(stored)]);
    // Picking 3 - stored always moves the choice, 0 to 3 and 1 to 2 and back, so the value read
    // after Apply cannot be the one left from before.
    PickEntry(page, t1p::kEncoding, 3 - stored);
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(g_Options->T1Encoding, 3 - stored);
  }
  // A value the list has no entry for shows nothing and is kept.
  g_Options->T1Encoding = 9;
  COptHintsPage page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  EXPECT_EQ(Selection(page, t1p::kEncoding), -1);
  // With nothing selected, the page must leave the field alone: storing the selection as it is
  // would replace 9 with -1.
  ASSERT_TRUE(sheet.Apply());
  EXPECT_EQ(g_Options->T1Encoding, 9);
}

TEST_F(FormatPages, TheThirdListedCodePageStoresItsTableIndex) {
  AddMixedPages();
  // Only the Unicode base is set, so the code-page list has to open on its first, fixed entry even
  // though the index bits hold 0, which is a valid table index.
  g_Options->TTEExportUnicode = 0x0001;
  g_Options->CodepagesCount = 3;
  COptTrueType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  // Zulu is the third listed page in both lists, but the code-page list puts one fixed entry
  // before the pages and the cmap(1,0) list puts two. The same page is therefore entry 3 in one
  // and entry 4 in the other.
  const std::vector<std::string> listed = {"MS Alpha", "MS Beta", "Zulu  Tab"};
  std::vector<std::string> codepage = {"Do not reencode first 256 characters"};
  codepage.insert(codepage.end(), listed.begin(), listed.end());
  std::vector<std::string> cmap10 = {"[Mac OS Roman (default)]",
                                     "[Current codepage in the Font Window]"};
  cmap10.insert(cmap10.end(), listed.begin(), listed.end());
  EXPECT_EQ(Entries(page, ttp::kCodepage), codepage);
  EXPECT_EQ(Entries(page, ttp::kCmap10), cmap10);
  EXPECT_EQ(Selection(page, ttp::kCodepage), 0) << "bit 1 clear: no code page";

  PickEntry(page, ttp::kCodepage, 3);
  EXPECT_TRUE(page.modified());
  PickEntry(page, ttp::kCmap10, 4);
  ASSERT_TRUE(sheet.Apply());
  // Table index 7 with the base and reencoding bits gives 0x1F. Storing the list position 2
  // instead would give 0x0B.
  EXPECT_EQ(g_Options->TTEExportUnicode, 0x1F);
  EXPECT_EQ(g_Options->CodepagesCount, 3);
  // The cmap(1,0) code page is kept as 2 + its table index, as the TrueType
  // writer reads it, not as its position in the list.
  EXPECT_EQ(g_Options->TTECmap10, 2 + 7);
}

TEST_F(FormatPages, WithoutTheUnicodeBaseOnlyTheCharSetBitIsStored) {
  AddMixedPages();
  for (const bool charSet : {false, true}) {
    SCOPED_TRACE(charSet);
    // Everything chosen: the code page, its 256 limit.
    g_Options->TTEExportUnicode = 0x801F;
    // The count must equal the number of listed pages, or the stored code page would not be
    // selected and the test would start from the wrong state.
    g_Options->CodepagesCount = 3;
    COptTrueType page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    ASSERT_EQ(Selection(page, ttp::kCodepage), 3);
    EXPECT_TRUE(Checked(page, ttp::kFirst256Only));
    EXPECT_TRUE(Enabled(page, ttp::kFirst256Only));
    page.CheckDlgButton(ttp::kCharSet, charSet ? ui::bst::kChecked : ui::bst::kUnchecked);
    // The click clears the base while the code page stays chosen, so the index, the reencoding bit
    // and the 256 limit all have to be dropped when the word is packed.
    ClickItem(page, ttp::kUseUnicode);
    EXPECT_FALSE(Checked(page, ttp::kUseUnicode));
    EXPECT_FALSE(Enabled(page, ttp::kFirst256Only));
    EXPECT_FALSE(page.modified()) << "the Unicode base is no change of its own";
    // The page is unmarked at this point and still stores its word, so the mark only governs the
    // Apply button and does not decide what is written.
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(g_Options->TTEExportUnicode, charSet ? 0x4000 : 0);
  }
}

TEST_F(FormatPages, AChangedCodePageFolderStartsBothListsOnTheirFirstEntry) {
  AddMixedPages();
  g_Options->TTEExportUnicode = 0x001F;
  g_Options->CodepagesCount = 3;
  g_Options->TTECmap10 = 2 + 7;
  {
    // The folder as it was at the last OK: the choices come back.
    COptTrueType page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_EQ(Selection(page, ttp::kCodepage), 3);
    EXPECT_EQ(Selection(page, ttp::kCmap10), 4);
  }
  // One more named page raises the listed count from 3 to 4. The stored count no longer matches,
  // so both stored choices are given up, although the files they referred to are still in the
  // folder.
  folder_->Add("i.cpg", "Yankee");
  ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
  COptTrueType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  EXPECT_EQ(Entries(page, ttp::kCodepage).size(), 5u);
  EXPECT_EQ(Selection(page, ttp::kCodepage), 0);
  EXPECT_EQ(Selection(page, ttp::kCmap10), 0);
  EXPECT_FALSE(Enabled(page, ttp::kFirst256Only));
  ASSERT_TRUE(sheet.Apply());
  // Applying stores the new count together with the reset choices, so count and indexes agree
  // again the next time the page opens. The word keeps only the Unicode base, and 0 in TTECmap10
  // is the first fixed entry.
  EXPECT_EQ(g_Options->CodepagesCount, 4);
  EXPECT_EQ(g_Options->TTEExportUnicode, 0x0001);
  EXPECT_EQ(g_Options->TTECmap10, 0);
}

TEST_F(FormatPages, AStoredChoiceNoEntryCarriesFallsBackToTheFirstEntry) {
  AddMixedPages();
  // Index 5 has no name, so no entry carries it; 1544 has only five entries.
  g_Options->TTEExportUnicode = 0x0017;
  // The count matches here, so the fallback can only come from the index itself. The word 0x0017
  // holds index 5, and 40 in TTECmap10 means index 38, beyond the eight pages loaded.
  g_Options->CodepagesCount = 3;
  g_Options->TTECmap10 = 40;
  COptTrueType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  EXPECT_EQ(Selection(page, ttp::kCodepage), 0);
  EXPECT_EQ(Selection(page, ttp::kCmap10), 0);
  ASSERT_TRUE(sheet.Apply());
  EXPECT_EQ(g_Options->TTEExportUnicode, 0x0001);
  EXPECT_EQ(g_Options->TTECmap10, 0);
}

TEST_F(FormatPages, ThreeHundredCodePagesAreAllListed) {
  folder_->AddNumbered(300);
  ASSERT_EQ(format_options::CodepageFolder::Load(), 1);
  // The last page chosen at the last OK, past where a list of 256 ends.
  g_Options->TTEExportUnicode = PackExportUnicode(true, true, 299, false, false);
  // All 300 pages have names, so position and table index agree here, and the expected numbers
  // differ only by the fixed entries: one in the code-page list, two in the cmap(1,0) list.
  g_Options->CodepagesCount = 300;
  g_Options->TTECmap10 = 2 + 299;
  COptTrueType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  const std::vector<std::string> codepage = Entries(page, ttp::kCodepage);
  ASSERT_EQ(codepage.size(), 301u);
  EXPECT_EQ(codepage[300], "Page 299");
  EXPECT_EQ(Entries(page, ttp::kCmap10).size(), 302u);
  EXPECT_EQ(Selection(page, ttp::kCodepage), 300);
  EXPECT_EQ(Selection(page, ttp::kCmap10), 301);
  // Entry 281 is table index 280, which does not fit in eight bits, so an index cut to a byte
  // would come back as 24. The other list is not touched and must still store 2 + 299.
  PickEntry(page, ttp::kCodepage, 281);
  ASSERT_TRUE(sheet.Apply());
  EXPECT_EQ(g_Options->CodepagesCount, 300);
  EXPECT_EQ(ExportUnicodeTableIndex(g_Options->TTEExportUnicode), 280);
  EXPECT_EQ(g_Options->TTEExportUnicode & 3, 3);
  EXPECT_EQ(g_Options->TTECmap10, 301);
}

TEST_F(FormatPages, HintedExportEnablesItsThreeChecksWhichKeepTheirStates) {
  // The three dependent checks start in mixed states, so a page that cleared or set them all on
  // enabling or disabling would fail in at least one of them.
  g_Options->TTEHint = 0;
  g_Options->TTEKeep = 1;
  g_Options->TTEVisual = 0;
  g_Options->TTEAutohint = 1;
  COptTrueType page(*g_Options);
  ui::PropertySheet sheet("Options");
  Open(sheet, page);
  const int dependents[] = {ttp::kKeep, ttp::kVisual, ttp::kExportAutohint};
  for (int id : dependents)
    EXPECT_FALSE(Enabled(page, id)) << id;
  ClickItem(page, ttp::kHint);
  for (int id : dependents)
    EXPECT_TRUE(Enabled(page, id)) << id;
  EXPECT_FALSE(page.modified()) << "the hinted export is no change of its own";
  ClickItem(page, ttp::kHint);
  for (int id : dependents)
    EXPECT_FALSE(Enabled(page, id)) << id;
  // The two clicks have brought the hinted export back to off, so its three checks are disabled
  // when the page applies. Their states must be stored nonetheless, or the user would lose them by
  // turning hinting off.
  ASSERT_TRUE(sheet.Apply());
  EXPECT_EQ(g_Options->TTEHint, 0);
  EXPECT_EQ(g_Options->TTEKeep, 1);
  EXPECT_EQ(g_Options->TTEVisual, 0);
  EXPECT_EQ(g_Options->TTEAutohint, 1);
}

TEST_F(FormatPages, FirstGlyphsOnlyNeedsTheUnicodeBaseAndACodePage) {
  AddMixedPages();
  struct Case {
    uint16_t word;
    bool enabled;
  };
  const Case cases[] = {
      {0x001F, true},   // a code page chosen
      {0x0001, false},  // none
      {0x001E, false},  // a code page, but no Unicode base
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    g_Options->TTEExportUnicode = c.word;
    g_Options->CodepagesCount = 3;
    COptTrueType page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_EQ(Enabled(page, ttp::kFirst256Only), c.enabled);
    ClickItem(page, ttp::kUseUnicode);
    // The click inverts bit 0 of the starting word, so the base is now on only if it was off
    // before. Whether a code page is chosen is read from the page itself, since the word without
    // the base is the one case where the check may become enabled.
    const bool now = (c.word & 1) == 0 && Selection(page, ttp::kCodepage) > 0;
    EXPECT_EQ(Enabled(page, ttp::kFirst256Only), now) << "after a click on the Unicode base";
  }
}

TEST_F(FormatPages, AutohintingOptionsEditTheWordThePageStores) {
  {
    // Installing a dialog returns the one that was there before. It is put back at the end of the
    // block, because the setting is shared by all pages and outlives this one.
    const TT_AUTOHINT_OPTIONS_DIALOG before = SetTrueTypeAutohintOptionsDialog(nullptr);
    COptTrueType page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_FALSE(Enabled(page, ttp::kAutohintOptions)) << "no dialog installed";
    SetTrueTypeAutohintOptionsDialog(before);
  }
  struct Case {
    int result;
    int32_t chosen;
    int32_t stored;
    bool marks;
  };
  // The cancelled row writes 0x1234 through the pointer as well, so the page has to go by the
  // result and not by the value it finds afterwards. The last row is accepted with the same word
  // and must not mark the page.
  const Case cases[] = {
      {ui::dlgid::kOk, 0x1234, 0x1234, true},
      {ui::dlgid::kCancel, 0x1234, 0x0F07, false},
      {ui::dlgid::kOk, 0x0F07, 0x0F07, false},  // nothing changed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    g_Options->TTHHintingOptions = 0x0F07;
    COptTrueType page(*g_Options);
    ui::Window* parent = nullptr;
    int32_t shown = -1;
    // The installed function refers to locals of this pass of the loop, such as parent and shown,
    // so it must be taken out again before they go out of scope.
    const TT_AUTOHINT_OPTIONS_DIALOG before =
        SetTrueTypeAutohintOptionsDialog([&](ui::Window* p, int32_t* options) {
          parent = p;
          shown = *options;
          *options = c.chosen;
          return c.result;
        });
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    EXPECT_TRUE(Enabled(page, ttp::kAutohintOptions));
    ClickItem(page, ttp::kAutohintOptions);
    EXPECT_EQ(parent, &page);
    EXPECT_EQ(shown, 0x0F07);
    EXPECT_EQ(page.modified(), c.marks);
    // The chosen word is held by the page until it applies, so leaving the sheet without applying
    // can still drop it.
    EXPECT_EQ(g_Options->TTHHintingOptions, 0x0F07) << "nothing stored before the page applies";
    ASSERT_TRUE(sheet.Apply());
    EXPECT_EQ(g_Options->TTHHintingOptions, c.stored);
    SetTrueTypeAutohintOptionsDialog(before);
  }
}

TEST_F(FormatPages, OpenTypeChecksFollowTheirTablesChecks) {
  struct Case {
    int32_t readTables, exportTables;
  };
  // Each case starts with one side on and the other off, so a check that followed the wrong parent
  // would show at once.
  for (const Case& c : {Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.readTables);
    g_Options->TTIReadOT = c.readTables;
    g_Options->TTEExportOT = c.exportTables;
    COptOpenType page(*g_Options);
    ui::PropertySheet sheet("Options");
    Open(sheet, page);
    // The first argument stands for the check that depends on reading the tables, the second for
    // the two that depend on exporting them.
    const auto expectEnables = [&](bool reading, bool writing) {
      EXPECT_EQ(Enabled(page, otp::kReadKernFeature), reading);
      EXPECT_EQ(Enabled(page, otp::kExportVolt), writing);
      EXPECT_EQ(Enabled(page, otp::kWriteKernFeature), writing);
    };
    expectEnables(c.readTables != 0, c.exportTables != 0);
    ClickItem(page, otp::kReadTables);
    // Only the reading side may change after this click; the writing side keeps its starting state
    // until its own tables check is clicked.
    expectEnables(c.readTables == 0, c.exportTables != 0);
    ClickItem(page, otp::kExportTables);
    expectEnables(c.readTables == 0, c.exportTables == 0);
    EXPECT_TRUE(page.modified());
  }
}

// The rows marked false belong to controls whose values are stored when the page applies but whose
// click alone does not enable Apply. When a control is added to a page, its row here records which
// of the two kinds it is.
TEST_F(FormatPages, OnlyTheListedChangesEnableApply) {
  const uint16_t click = ui::bn::kClicked;
  const uint16_t typed = ui::en::kChange;
  const uint16_t picked = ui::cbn::kSelChange;
  ExpectMarks<COptHintsPage>({
      {t1p::kEncoding, picked, true},
      {t1p::kMinHWidth, typed, true},
      {t1p::kMinVWidth, typed, true},
      {t1p::kMaxHWidth, typed, true},
      {t1p::kMaxVWidth, typed, true},
      {t1p::kMinHLength, typed, true},
      {t1p::kMinVLength, typed, true},
      {t1p::kHRatio, typed, true},
      {t1p::kVRatio, typed, true},
      {t1p::kRemoveHints, click, true},
      {t1p::kAfm, click, true},
      {t1p::kAutohint, click, true},
      {t1p::kDecompose, click, true},
      {t1p::kUnicode, click, true},
      {t1p::kPfm, click, true},
      {t1p::kUseOs2, click, true},
      {t1p::kTerminal, click, false},
  });
  ExpectMarks<COptTrueType>({
      {ttp::kFirst256Only, click, true},   {ttp::kExportAutohint, click, true},
      {ttp::kKeep, click, true},           {ttp::kVisual, click, true},
      {ttp::kImportAutohint, click, true}, {ttp::kDecompose, click, true},
      {ttp::kConvert, click, true},        {ttp::kScale1000, click, true},
      {ttp::kKeepHints, click, true},      {ttp::kWriteBitmaps, click, true},
      {ttp::kSymbolTo1252, click, true},   {ttp::kNoReorder, click, true},
      {ttp::kStoreTables, click, true},    {ttp::kReadBitmaps, click, true},
      {ttp::kCopyHdmx, click, true},       {ttp::kCodepage, picked, true},
      {ttp::kCmap10, picked, true},        {ttp::kHint, click, false},
      {ttp::kUseUnicode, click, false},    {ttp::kCharSet, click, false},
  });
  ExpectMarks<COptOpenType>({
      {otp::kReadTables, click, true},
      {otp::kExportTables, click, true},
      {otp::kReadKernFeature, click, true},
      {otp::kExportVolt, click, true},
      {otp::kWriteKernFeature, click, true},
      {otp::kWriteGdef, click, true},
      {otp::kExportNames, picked, true},
      {otp::kImportNames, picked, true},
      {otp::kAddClasses, click, false},
  });
}

}  // namespace
