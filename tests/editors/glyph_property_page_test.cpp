// The glyph page on fixture glyphs, driven through a recording main frame:
// the Unicode text, the figures it shows, the note and class it stores (with
// one undo point, and none when nothing changed), renaming over another
// glyph's name, the class of several font-window cells, the component count
// of "Simple", and the registration of the four pages.
#include "editors/glyph_property_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/property_page_support.h"
#include "editors/selection_property_pages.h"
#include "framework/kiv_button.h"
#include "model/nametable.h"
#include "model/otglyphinfo.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

namespace glyph_property_page_test {

using P = CGlyphProp;

// The tests stand in for the user with these helpers: each one changes a control and then lets the
// page react. Store, Apply and Validate are called directly, so a disabled button does not stop a
// call.
class GlyphPropertyPageTest : public propertypage::PageTest<CGlyphProp> {
 protected:
  // Runs the message loop until idle so that whatever the new text sets off is done before the
  // next step. Tests that look at the Apply button still call Validate themselves.
  void Type(int id, const std::string& text) {
    page_->SetDlgItemText(id, text);
    ui::testing::RunUntilIdle();
  }
  // The tests pass OTGLYPHINFO type constants as the index, so the rows of the combo box must
  // stand in the order of those constants. ClassChanged is called here, so the result does not
  // hang on SetCurSel sending a notice.
  void ChooseClass(int index) {
    auto* combo = dynamic_cast<ui::ComboBox*>(page_->GetDlgItem(P::kClassCombo));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(index);
    page_->ClassChanged();
  }
  void SetReplace(bool on) {
    page_->CheckDlgButton(P::kReplaceCheck, on ? ui::bst::kChecked : ui::bst::kUnchecked);
    page_->Validate();
  }
};

TEST(GlyphPropertyPageText, UnicodeTextsGiveDistinctValuesInOrder) {
  struct Case {
    const char* text;
    std::vector<uint16_t> values;
  };
  // The texts are hexadecimal, split at spaces, commas and semicolons. "0041", "41" and "0041" are
  // one value, so the first case leaves two; "zz" is skipped without ending the parse, and 20AC
  // after it still counts.
  const Case cases[] = {
      {"0041,41;0041 0042", {0x0041, 0x0042}},
      {"  00e9 ;; zz, 20AC ", {0x00E9, 0x20AC}},
      {"", {}},
      {"xyz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUnicodeText(c.text), c.values);
  }
  std::string many;
  // The numbers are written in decimal and read back as hexadecimal, which still gives 70 distinct
  // values ("10" becomes 0x10). Only the limit of 64 can therefore shorten the list, not the
  // removal of duplicates.
  for (int v = 1; v <= 70; ++v)
    many += std::to_string(v) + " ";
  EXPECT_EQ(ParseUnicodeText(many).size(), 64u);

  GLYPH g(1);
  g.AddUnicode(0x41);
  g.AddUnicode(0x391);
  EXPECT_EQ(FormatUnicodes(g), "0041 0391");
}

TEST_F(GlyphPropertyPageTest, ShowsTheGlyphsFigures) {
  // A glyph wholly above the measurement line (300) has no values there.
  fixtures::AddDrawnGlyph(*font_, "high", {{{50, 350}, {50, 700}, {250, 700}}}, 300);
  struct Case {
    int32_t glyph;
    std::vector<std::string> figures;  // in the order of kInfoIds
  };
  // The square spans 100..500 in an advance of 600, which leaves 100 on each side; along the
  // measurement line it again has 100, 100 and 400 of ink. "high" spans 50..250 in an advance of
  // 300, hence 50 and 50. The leading space is part of the shown text.
  const Case cases[] = {
      {0,
       {" 4", " 1", " 0", " 100", " 100", " 600", " (100, 0)", " (500, 400)", " 100", " 100",
        " 400"}},
      {1, {" -", " -", " 0", " 0", " 0", " 500", "", "", "", "", ""}},
      {2, {" 3", " 1", " 0", " 50", " 50", " 300", " (50, 350)", " (250, 700)", "", "", ""}},
  };
  Glyph(0)->AddUnicode(0x25A0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    main_.currentGlyph = c.glyph;
    Reload();
    std::vector<std::string> shown;
    for (int id : P::kInfoIds)
      shown.push_back(Text(id));
    EXPECT_EQ(shown, c.figures);
    EXPECT_EQ(Text(P::kNameEdit), Glyph(c.glyph)->Name());
  }
  // The loop ends on glyph 2, so the page goes back to the square, the glyph that was given 25A0.
  // It has no class record, which leaves the component count disabled.
  main_.currentGlyph = 0;
  Reload();
  EXPECT_EQ(Text(P::kUnicodeEdit), "25A0");
  EXPECT_TRUE(Enabled(P::kApplyButton));
  EXPECT_FALSE(Enabled(P::kCountEdit));
  apptest::ExpectPictureButton(
      page_.get(), dynamic_cast<CKIVButton*>(page_->GetDlgItem(P::kAutoButton)), "Auto");
}

TEST_F(GlyphPropertyPageTest, WithoutAFontEveryEditingControlIsDisabled) {
  main_.currentFont = nullptr;
  Reload();
  for (int id : {P::kNameEdit, P::kUnicodeEdit, P::kApplyButton, P::kClassCombo, P::kNoteEdit})
    EXPECT_FALSE(Enabled(id)) << id;
  // Both calls go past the disabled controls, so the methods themselves must cope with a null
  // font.
  page_->Apply();
  page_->Store(nullptr, 0);
  EXPECT_TRUE(main_.Changes().empty());
}

TEST_F(GlyphPropertyPageTest, StoringTheNoteOrClassTakesOneUndoPointOnlyWhenSomethingChanged) {
  // Nothing typed: no undo point, no notice.
  page_->Store(nullptr, 0);
  EXPECT_TRUE(main_.Changes().empty());
  // Storing an untouched page must not create a class record for a glyph that had none.
  EXPECT_EQ(Glyph(0)->otData, nullptr);

  Type(P::kNoteEdit, "check the overshoot");
  page_->Store(nullptr, 0);
  // The undo notice has to come before the change notice, since an undo point taken afterwards
  // would hold the new state.
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
  EXPECT_STREQ(Glyph(0)->Note(), "check the overshoot");

  main_.Clear();
  ChooseClass(OTGLYPHINFO::kLigature);
  Type(P::kCountEdit, "3");
  page_->Store(nullptr, 0);
  EXPECT_EQ(main_.Changes(), (std::vector<std::string>{"before 0 1", "changed 0"}));
  ASSERT_NE(Glyph(0)->otData, nullptr);
  EXPECT_EQ(Glyph(0)->otData->type, OTGLYPHINFO::kLigature);
  // Carets stand between components, so a count of 3 gives 3 - 1 = 2 of them.
  EXPECT_EQ(Glyph(0)->otData->carets.Count(), 2);

  // The same values again change nothing.
  main_.Clear();
  // The controls still show the note, the class and the 3, so a Store that wrote whenever a field
  // was filled would take a second undo point here.
  page_->Store(nullptr, 0);
  EXPECT_TRUE(main_.Changes().empty());
}

TEST_F(GlyphPropertyPageTest, NothingIsWrittenIntoAFontOrGlyphThatIsNoLongerCurrent) {
  Type(P::kNoteEdit, "typed before the switch");
  Type(P::kNameEdit, "renamed");
  FONT other(0);
  // The page was loaded from font_. Index 0 alone does not tell the two fonts apart, so the page
  // must also compare the font before it writes.
  main_.currentFont = &other;
  page_->Store(nullptr, 0);
  page_->Apply();
  main_.currentFont = font_.get();
  // The glyph at the loaded index is another one now.
  std::swap(font_->glyphs.data()[0], font_->glyphs.data()[1]);
  // After the swap the font and the index both match what was loaded, but index 0 holds "empty".
  // Only a check of the glyph itself keeps the typed note and name out of it.
  page_->Store(nullptr, 0);
  page_->Apply();
  std::swap(font_->glyphs.data()[0], font_->glyphs.data()[1]);
  EXPECT_EQ(Glyph(0)->Note(), nullptr);
  EXPECT_EQ(Glyph(1)->Note(), nullptr);
  EXPECT_STREQ(Glyph(0)->Name(), "square");
  EXPECT_STREQ(Glyph(1)->Name(), "empty");
  EXPECT_TRUE(main_.Changes().empty());
  EXPECT_TRUE(main_.Of(WMX_UPDATEFONT).empty());
  // Enter applies what the page shows and hands the keyboard back.
  page_->OnEnter();
  // The refused calls left the typed text in the controls, so with the right glyph back in place
  // the same text goes through.
  EXPECT_STREQ(Glyph(0)->Name(), "renamed");
  EXPECT_STREQ(Glyph(0)->Note(), "typed before the switch");
  ASSERT_EQ(main_.Of(WMX_REQUEST).size(), 1u);
  EXPECT_EQ(main_.Of(WMX_REQUEST)[0].wParam, ui::WPARAM(2006));
}

TEST_F(GlyphPropertyPageTest, SimpleRaisesACountOfOneToTwo) {
  EXPECT_EQ(page_->componentCount(), 1);
  ChooseClass(OTGLYPHINFO::kSimple);
  EXPECT_EQ(page_->componentCount(), 2);
  EXPECT_EQ(Text(P::kCountEdit), "2");
  EXPECT_FALSE(Enabled(P::kCountEdit));
  ChooseClass(OTGLYPHINFO::kLigature);
  EXPECT_TRUE(Enabled(P::kCountEdit));
  // Going back to Ligature keeps the raised count; it does not return to 1.
  EXPECT_EQ(page_->componentCount(), 2);
}

TEST_F(GlyphPropertyPageTest, AClashingNameNeedsReplaceAndThenRenamesTheOtherGlyph) {
  Type(P::kNameEdit, "empty");
  page_->Validate();
  EXPECT_FALSE(Enabled(P::kApplyButton));
  // Apply is called although its button is disabled, and must refuse the clash on its own.
  page_->Apply();
  EXPECT_STREQ(Glyph(0)->Name(), "square");

  SetReplace(true);
  EXPECT_TRUE(Enabled(P::kApplyButton));
  Type(P::kUnicodeEdit, "0041,41;0041 0042");
  page_->Apply();
  // Replacing takes the name away from the other glyph but keeps that glyph in the font, so the
  // count stays at 2.
  ASSERT_EQ(font_->GlyphCount(), 2);
  EXPECT_STREQ(Glyph(0)->Name(), "empty");
  ASSERT_NE(Glyph(1)->Name(), nullptr);
  EXPECT_STRNE(Glyph(1)->Name(), "empty");
  EXPECT_EQ(Glyph(0)->UnicodeCount(), 2);
  EXPECT_EQ(Glyph(0)->GetUnicode(0), 0x0041);
  EXPECT_EQ(Glyph(0)->GetUnicode(1), 0x0042);
  // The new name and the new Unicode values together send one font update.
  EXPECT_EQ(main_.Of(WMX_UPDATEFONT).size(), 1u);
}

TEST_F(GlyphPropertyPageTest, ApplyKeepsTheTypedNameWhenTheNoteChangeReloadsThePage) {
  // The main frame loads the page again on every glyph change notice, as
  // the program's does; the note's store sends one before the rename.
  main_.onGlyphChanged = [this] { page_->Load(nullptr, 0, 0); };
  // Apply stores the note first, and that notice makes Load put "square" and the old Unicode
  // values back into the controls. Apply must therefore have read the typed name and values before
  // it stores anything.
  Type(P::kNameEdit, "renamed");
  Type(P::kUnicodeEdit, "0042");
  Type(P::kNoteEdit, "a note");
  page_->Apply();
  main_.onGlyphChanged = nullptr;
  EXPECT_STREQ(Glyph(0)->Name(), "renamed");
  ASSERT_EQ(Glyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(Glyph(0)->GetUnicode(0), 0x0042);
  ASSERT_NE(Glyph(0)->Note(), nullptr);
  EXPECT_STREQ(Glyph(0)->Note(), "a note");
}

TEST_F(GlyphPropertyPageTest, AValueOfAnotherGlyphKeepsApplyDisabled) {
  Glyph(1)->AddUnicode(0x42);
  Type(P::kUnicodeEdit, "41 42");
  // One value held by another glyph is enough to block the whole list, even though 41 is free.
  page_->Validate();
  EXPECT_FALSE(Enabled(P::kApplyButton));
  Type(P::kUnicodeEdit, "41");
  page_->Validate();
  EXPECT_TRUE(Enabled(P::kApplyButton));
}

TEST_F(GlyphPropertyPageTest, AutoTakesTheValuesTheNameTableListsForTheName) {
  NAMETABLE table;
  // "Square" differs only in case and must not match, so 25A1 stays out. Both "square" entries
  // count, in table order.
  table.AddEntry("square", 0x25A0);
  table.AddEntry("Square", 0x25A1);
  table.AddEntry("square", 0x25FB);
  NAMETABLE* before = g_NameTable;
  g_NameTable = &table;
  page_->AutoUnicodes();
  // The global must not keep pointing at the local table, so it is restored before the result is
  // checked.
  g_NameTable = before;
  EXPECT_EQ(Text(P::kUnicodeEdit), "25A0 25FB");
}

// A font window with three selected cells at codes 0, 1 and 2.
class FakeFontWindow : public ui::Window, public FONT_WINDOW_HOOKS {
 public:
  std::vector<int32_t> SelectedCells() override { return {0, 1, 2}; }
  bool IsCellSelected(int32_t) override { return true; }
  void SelectCell(int32_t, bool) override {}
  void DeselectAll() override {}
  intptr_t SelectionSummary() override { return 3; }
  int SelectionValue() override { return 0; }
  void* ChartState() override { return nullptr; }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GETWINDOWKIND) return kFontWindowKind;
    return DefaultProc(message, wParam, lParam);
  }
};

TEST_F(GlyphPropertyPageTest, SeveralCellsShowTheirCommonClassAndAMixedOneAppliesNothing) {
  fixtures::AddDrawnGlyph(*font_, "third", {}, 500);
  font_->chart_mode = FONT::kIndexMode;
  // In index mode the cell codes 0, 1 and 2 stand for the glyphs of the same index. The map is
  // rebuilt after both the new glyph and the mode are in place, as it depends on them.
  font_->RebuildCodeMap();
  FakeFontWindow cells;
  ASSERT_TRUE(cells.Create("SxAppTestWindow", "Font", ui::ws::kPopup, 0, ui::Rect{0, 0, 50, 50},
                           nullptr, 0));
  main_.activeDocument = &cells;
  main_.selectedCells = 3;
  auto give = [&](int32_t g, int16_t type) {
    Glyph(g)->otData = std::make_unique<OTGLYPHINFO>();
    Glyph(g)->otData->type = type;
  };
  struct Case {
    int16_t second;
    int shown;
  };
  // The first two glyphs: Mark, then Mark or Ligature; the third has none.
  const Case cases[] = {{OTGLYPHINFO::kMark, OTGLYPHINFO::kMark},
                        {OTGLYPHINFO::kLigature, CGlyphProp::kMixedClass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    give(0, OTGLYPHINFO::kMark);
    give(1, c.second);
    // A glyph without a class record does not count towards the common class: Mark, Mark and none
    // show Mark, while Mark, Ligature and none show the mixed class.
    Glyph(2)->otData.reset();
    Reload();
    EXPECT_TRUE(page_->multiCell());
    EXPECT_EQ(page_->classIndex(), c.shown);
    EXPECT_FALSE(Enabled(P::kNameEdit));
  }
  // Mixed: Apply changes nothing.
  page_->Apply();
  EXPECT_EQ(Glyph(0)->otData->type, OTGLYPHINFO::kMark);
  EXPECT_EQ(Glyph(1)->otData->type, OTGLYPHINFO::kLigature);
  EXPECT_EQ(Glyph(2)->otData, nullptr);
  EXPECT_TRUE(main_.Changes().empty());
  EXPECT_TRUE(main_.Of(WMX_UPDATEFONT).empty());

  // A class chosen goes to every cell, each with its undo point.
  ChooseClass(OTGLYPHINFO::kComponent);
  page_->Apply();
  for (int32_t g = 0; g < 3; ++g) {
    // The third glyph had no record, so Apply has to create one for it.
    ASSERT_NE(Glyph(g)->otData, nullptr);
    EXPECT_EQ(Glyph(g)->otData->type, OTGLYPHINFO::kComponent);
  }
  EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE).size(), 3u);
  // The main frame must let go of the local window before that window is destroyed.
  main_.activeDocument = &frame_;
  cells.Destroy();
}

TEST(GlyphPropertyPageTable, TheFourPagesAreRegistered) {
  RegisterGlyphAndSelectionPages();
  // Registering null hands back the maker that was there, so these four calls read the table and
  // clear it for later tests.
  const PROPERTY_PAGE_MAKER glyph = RegisterPropertyPage(kGlyphPage, nullptr);
  const PROPERTY_PAGE_MAKER selection = RegisterPropertyPage(kSelectionPage, nullptr);
  const PROPERTY_PAGE_MAKER metrics = RegisterPropertyPage(kMetricsPage, nullptr);
  const PROPERTY_PAGE_MAKER base = RegisterPropertyPage(kBasePage, nullptr);
  // The makers are called below, so an empty one has to end the test here.
  ASSERT_TRUE(glyph && selection && metrics && base);
  EXPECT_NE(dynamic_cast<CGlyphProp*>(glyph().get()), nullptr);
  EXPECT_NE(dynamic_cast<CPropSelection*>(selection().get()), nullptr);
  EXPECT_NE(dynamic_cast<CPropMetrics*>(metrics().get()), nullptr);
  EXPECT_NE(dynamic_cast<CPropBase*>(base().get()), nullptr);
  for (int kind : {kGlyphPage, kSelectionPage, kMetricsPage, kBasePage})
    EXPECT_NE(ui::FindDialogTemplate(PropertyPageTemplateId(kind)), nullptr) << kind;
}

}  // namespace glyph_property_page_test

}  // namespace
