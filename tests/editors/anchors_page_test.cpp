// The Anchors page in a property panel beside a glyph view whose glyph has
// three anchors, reached through a stand-in glyph window: the page from the
// page table, the list Load fills, typed positions shown at once and written
// when another anchor is picked, renaming (a long name kept to 63
// characters), the one undo point of each real change and none for a store
// that changes nothing, the anchor lock, and the list's own keys.
#include "editors/anchors_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/glyph_window_hooks_stub.h"
#include "edit_view_support.h"
#include "editors/tool.h"
#include "model/otglyphinfo.h"
#include "platform/controls_listview.h"
#include "platform/mdi.h"

namespace anchors_page_test {

using editview::Described;

// The glyph window: its hooks answer with the fixture's view.
class StandInGlyphWindow : public ui::MDIChildWindow, public apptest::NullGlyphWindowHooks {
 public:
  ui::Window* view = nullptr;
  ui::Window* GlyphView() override { return view; }
};

class AnchorsPageTest : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    ui::testing::SetDialogBaseUnits({4, 8});
    factoryBefore_ = SetPropertyPageFactory(nullptr);
    RegisterAnchorsPage();
    GLYPH* g = view_->glyph;
    g->otData = std::make_unique<OTGLYPHINFO>();
    Add(g, "top", 300, 700);
    Add(g, "bottom", 300, 0);
    Add(g, "ogonek", 450, -10);
    window_.view = view_;
    panel_ = std::make_unique<CPropertyPanel>();
    ASSERT_TRUE(panel_->CreatePanel(&frame_));
    ASSERT_TRUE(panel_->SwitchPage(kAnchorsPage));
    page_ = dynamic_cast<CPropAnchors*>(panel_->currentPage());
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    panel_.reset();
    RegisterPropertyPage(kAnchorsPage, nullptr);
    SetPropertyPageFactory(factoryBefore_);
    EditViewTest::TearDown();
  }

  static void Add(GLYPH* g, const char* name, int16_t x, int16_t y) {
    OTANCHOR a;
    a.SetName(name);
    a.x.value = x;
    a.y.value = y;
    g->otData->anchors.Append(&a, 1);
  }
  const OTANCHOR& Anchor(int i) const { return view_->glyph->otData->anchors.data()[i]; }
  std::string Shown(int i) const {
    const OTANCHOR& a = Anchor(i);
    return std::string(a.name) + " " + std::to_string(a.x.value) + " " + std::to_string(a.y.value);
  }
  // Selects anchor `i` in the glyph (-1: a node instead) and loads the page.
  void LoadWith(int i) {
    view_->glyph->selectedKind = int16_t(i >= 0 ? CPropAnchors::kAnchorSelection : 1);
    view_->glyph->selectedElement = i >= 0 ? i : 0;
    page_->Load(&window_, i, 0);
    main_.Clear();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ui::ListView* list = page_->list();
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back(list->GetItemText(i, 0) + " " + list->GetItemText(i, 1) + " #" +
                     std::to_string(list->GetItemData(i)));
    return rows;
  }
  int SelectedRow() { return page_->list()->GetNextItem(-1, ui::lvni::kSelected); }
  bool Enabled(int id) {
    ui::Window* w = page_->GetDlgItem(id);
    return w != nullptr && w->IsEnabled();
  }
  // The undo point and change notice of one write of glyph 0.
  static std::vector<std::string> OneWrite() {
    return {"BEFOREGLYPHCHANGE 0 1", "GLYPHCHANGED 0 view"};
  }
  std::vector<std::string> Sent() const { return Described(main_, view_); }

  StandInGlyphWindow window_;
  std::unique_ptr<CPropertyPanel> panel_;
  CPropAnchors* page_ = nullptr;

 private:
  PROPERTY_PAGE_FACTORY factoryBefore_;
};

// The panel takes the page from the table, at its template's size; Load
// lists every anchor with its position and index and shows the selected
// one. With no anchor selected the position cannot be typed.
TEST_F(AnchorsPageTest, LoadListsTheAnchorsAndShowsTheSelectedOne) {
  EXPECT_EQ(page_->pageWidth(), 110);
  EXPECT_EQ(page_->pageHeight(), 120);
  EXPECT_EQ(PropertyPageTemplateId(kAnchorsPage), CPropAnchors::kTemplateId);
  LoadWith(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"top (300, 700) #0", "bottom (300, 0) #1",
                                              "ogonek (450, -10) #2"}));
  EXPECT_EQ(SelectedRow(), 1);
  EXPECT_EQ(page_->GetDlgItemText(CPropAnchors::kXEdit), "300");
  EXPECT_EQ(page_->GetDlgItemText(CPropAnchors::kYEdit), "0");
  EXPECT_TRUE(Enabled(CPropAnchors::kXEdit));
  EXPECT_FALSE(page_->loading());
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  LoadWith(-1);
  EXPECT_EQ(SelectedRow(), -1);
  EXPECT_FALSE(Enabled(CPropAnchors::kXEdit));
  EXPECT_FALSE(Enabled(CPropAnchors::kYSpin));
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// A typed position shows in the list at once but reaches the anchor only
// when another anchor is picked: with one undo point, before the view
// selects the new anchor and the page shows it.
TEST_F(AnchorsPageTest, TypedPositionShowsAtOnceAndIsWrittenWhenAnotherAnchorIsPicked) {
  LoadWith(1);
  page_->SetDlgItemText(CPropAnchors::kXEdit, "320");
  page_->SetDlgItemText(CPropAnchors::kYEdit, "-25");
  EXPECT_EQ(page_->list()->GetItemText(1, 1), "(320, -25)");
  EXPECT_EQ(Shown(1), "bottom 300 0");
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  page_->list()->SetItemState(2, ui::lvis::kSelected | ui::lvis::kFocused,
                              ui::lvis::kSelected | ui::lvis::kFocused);
  EXPECT_EQ(Shown(1), "bottom 320 -25");
  EXPECT_EQ(Sent(), OneWrite());
  EXPECT_EQ(view_->glyph->selectedKind, CPropAnchors::kAnchorSelection);
  EXPECT_EQ(view_->glyph->selectedElement, 2);
  EXPECT_EQ(page_->GetDlgItemText(CPropAnchors::kXEdit), "450");
  EXPECT_EQ(page_->GetDlgItemText(CPropAnchors::kYEdit), "-10");
}

// Storing, Enter and picking again write only what changed: nothing at all
// for an untouched page, one undo point for each real change. A text that
// is no number keeps its coordinate; a position beyond the font-unit range
// is held at its edge.
TEST_F(AnchorsPageTest, WritesMakeOneUndoPointOnlyWhenTheAnchorChanges) {
  LoadWith(0);
  page_->Store(&window_, 0);
  page_->OnEnter();
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  struct Case {
    const char* x;
    const char* y;
    const char* stored;
  };
  const Case cases[] = {
      {"310", "700", "top 310 700"},
      {"310", "700", "top 310 700"},  // again: no change
      {"abc", "", "top 310 700"},     // no numbers: kept
      {"99999", "-99999", nullptr},   // held to the range
  };
  const std::string limit = std::to_string(TOOL::ClampFontUnit(99999));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + "," + c.y);
    const std::string before = Shown(0);
    main_.Clear();
    page_->SetDlgItemText(CPropAnchors::kXEdit, c.x);
    page_->SetDlgItemText(CPropAnchors::kYEdit, c.y);
    page_->Store(&window_, 0);
    const std::string expected =
        c.stored ? c.stored : "top " + limit + " " + std::to_string(TOOL::ClampFontUnit(-99999));
    EXPECT_EQ(Shown(0), expected);
    EXPECT_EQ(Sent(), before == expected ? std::vector<std::string>{} : OneWrite());
  }
}

// Renaming in the list: a name of 70 characters is stored as its first 63,
// with one undo point, and the list shows what was stored; a cancelled
// rename changes nothing.
TEST_F(AnchorsPageTest, ARenameKeepsSixtyThreeCharactersWithOneUndoPoint) {
  LoadWith(0);
  const std::string longName(70, 'n');
  ui::ListView* list = page_->list();
  ui::Window* edit = list->EditLabel(0);
  ASSERT_NE(edit, nullptr);
  edit->SetText("cancelled");
  list->EditLabel(-1);
  EXPECT_EQ(Shown(0), "top 300 700");
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  edit = list->EditLabel(0);
  ASSERT_NE(edit, nullptr);
  edit->SetText(longName);
  list->SetFocus();  // the edit loses the focus: the rename ends
  ui::testing::RunUntilIdle();
  EXPECT_EQ(std::string(Anchor(0).name), longName.substr(0, 63));
  EXPECT_EQ(list->GetItemText(0, 0), longName.substr(0, 63));
  EXPECT_EQ(Sent(), OneWrite());
}

// Nothing is written while the view locks its anchors, from a glyph window
// other than the one loaded, or once the view shows another glyph.
TEST_F(AnchorsPageTest, LockedAnchorsOtherWindowsAndOtherGlyphsAreNotWritten) {
  LoadWith(0);
  page_->SetDlgItemText(CPropAnchors::kXEdit, "1");
  view_->lockFlags = CPropAnchors::kAnchorLock;
  page_->Store(&window_, 0);
  page_->OnEnter();
  view_->lockFlags = 0;

  StandInGlyphWindow other;
  page_->Store(&other, 0);

  GLYPH* loaded = view_->glyph;
  fixtures::AddDrawnGlyph(*font_, "second", {{{0, 0}, {0, 10}, {10, 0}}}, 100);
  Attach(1);
  page_->Store(&window_, 0);
  page_->OnEnter();
  Attach(0);
  EXPECT_EQ(view_->glyph, loaded);
  EXPECT_EQ(Shown(0), "top 300 700");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// In the list Enter neither writes nor hands the keyboard back (the page's
// Enter, from the edits, does write); F2 renames the focused anchor.
TEST_F(AnchorsPageTest, EnterInTheListDoesNothingAndF2Renames) {
  LoadWith(0);
  page_->SetDlgItemText(CPropAnchors::kXEdit, "5");
  ui::ListView* list = page_->list();
  list->SetFocus();
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Shown(0), "top 300 700");
  EXPECT_EQ(Sent(), std::vector<std::string>{});

  page_->GetDlgItem(CPropAnchors::kXEdit)->SetFocus();
  ui::testing::KeyPress(ui::vk::kReturn);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(Shown(0), "top 5 700");
  EXPECT_EQ(Sent(), OneWrite());

  list->SetFocus();
  ui::testing::KeyPress(ui::vk::kF1 + 1);  // F2
  ui::testing::RunUntilIdle();
  ASSERT_NE(list->GetEditControl(), nullptr);
  EXPECT_EQ(list->GetEditControl()->GetText(), "top");
  list->EditLabel(-1);
}

}  // namespace anchors_page_test
