// The node, hint, guide and link pages on fixture glyphs in a view of a
// stand-in glyph window: what Load shows, what Store writes back and the
// undo points and change notices it sends (one per change, none when
// nothing changes), node tracking, and the page table entries.
#include "editors/element_property_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editors/edit_frame.h"
#include "editors/edit_view_support.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/program_options.h"
#include "platform/controls_lists.h"
#include "platform/mdi.h"
#include "support/outline_fixtures.h"

namespace {

namespace element_property_pages_test {

// The glyph window a page is handed: it owns the fixture's view.
class PageGlyphWindow : public ui::MDIChildWindow, public VIEW_OWNER {
 public:
  // A plain pointer that SetUp fills in; the window going away does not delete the view behind it.
  CEditWnd* view = nullptr;
  CEditWnd* OwnedView() override { return view; }
};

// The fixture's view with a second glyph, "nodes", of two contours:
//   0 move (0, 0)   1 line (0, 100)   2 curve (100, 100) with handles
//   (0, 150) and (50, 150)   3 line (100, 0);   4 move (300, 0)   5 line (300, 50)
// The pages are made (their windows inside the main window) by Make.
class ElementPagesTest : public editview::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    // The whole option record is copied, so a test may change the tracking mode and distance
    // freely and TearDown still puts everything back.
    savedOptions_ = *g_Options;
    // With mode 0 a moved hint or guide leaves the nodes where they are; the tracking tests set
    // their own mode after this.
    g_Options->TrackingMode = 0;
    ui::testing::SetDialogBaseUnits({4, 8});
    auto nodes = std::make_unique<GLYPH>(1);
    nodes->SetName("nodes");
    fixtures::AddNode(*nodes, nMOVE, {{0, 0}});
    fixtures::AddNode(*nodes, nLINE, {{0, 100}});
    // The node's own position comes first (point 0), then its two handles: point 1 belongs to the
    // node before the curve, point 2 to the curve's own end.
    fixtures::AddNode(*nodes, nCURVE, {{100, 100}, {0, 150}, {50, 150}});
    fixtures::AddNode(*nodes, nLINE, {{100, 0}});
    fixtures::AddNode(*nodes, nMOVE, {{300, 0}});
    fixtures::AddNode(*nodes, nLINE, {{300, 50}});
    // The list keeps the bare pointer, so the unique_ptr has to let go of it; otherwise the glyph
    // would be deleted at the end of SetUp while the font still lists it. The glyph gets index 1,
    // after the fixture's square at 0.
    GLYPH* g = nodes.release();
    font_->glyphs.Append(&g, 1);
    window_.view = view_;
  }
  // The pages go first, while the main window that is the parent of their windows is still there;
  // the base fixture is taken down last.
  void TearDown() override {
    pages_.clear();
    *g_Options = savedOptions_;
    EditViewTest::TearDown();
  }

  // Creates a page of the given class and hands out a borrowed pointer, good until TearDown clears
  // pages_. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value.
  template <class Page>
  Page* Make() {
    auto page = std::make_unique<Page>();
    Page* p = page.get();
    EXPECT_TRUE(p->CreatePage(&main_));
    pages_.push_back(std::move(page));
    return p;
  }
  // Looked up through the view at each call, so it follows the glyph attached: the square unless a
  // fixture attaches "nodes".
  GLYPH* Glyph() { return view_->glyph; }
  // The undo points' change kinds, in order.
  std::vector<int> UndoKinds() const {
    // The kind travels in lParam. In these tests 1 is the edit of the shown element itself and 19
    // the move of nodes that follow a hint or guide.
    std::vector<int> kinds;
    for (const editorstest::SentMessage& s : main_.Of(WMX_BEFOREGLYPHCHANGE))
      kinds.push_back(int(s.lParam));
    return kinds;
  }
  // The glyph indexes named by the change notices, in order. The cast to a signed type turns the
  // unsigned wParam back into -1, which a font guide's notice carries.
  std::vector<intptr_t> ChangedGlyphs() const {
    std::vector<intptr_t> glyphs;
    for (const editorstest::SentMessage& s : main_.Of(WMX_GLYPHCHANGED))
      glyphs.push_back(intptr_t(s.wParam));
    return glyphs;
  }
  // Point k of node i as it is now: 0 is the node's position, 1 and 2 are the handles of a curve.
  SPOINT NodePoint(int32_t i, int k = 0) { return Glyph()->GetNode(i)->Point(k, 0, 1); }

  PageGlyphWindow window_;
  PROGRAM_OPTIONS savedOptions_;
  std::vector<std::unique_ptr<CParentProperty>> pages_;
};

// ---------------------------------------------------------------------------
// The node page.

class NodePageTest : public ElementPagesTest {
 protected:
  // Switches the view to "nodes" before the page is made, then drops the messages sent so far, so
  // that a test's counts start at zero.
  void SetUp() override {
    ElementPagesTest::SetUp();
    Attach(1);
    page_ = Make<CNodeProp>();
    main_.Clear();
  }
  // Loads node i as the selection (kind 1, part 0 unless given).
  void LoadNode(int32_t i, int subKind = 0) {
    Glyph()->selectedKind = subKind == 0 ? 1 : 17;
    Glyph()->selectedPart = int16_t(subKind);
    // The handle that leaves node i is stored in the curve after it, so for part 1 the selected
    // element is i + 1. LoadNode(1, 1) selects element 2, part 1, yet loads the page for node 1.
    // Part 2 lies in node i itself.
    Glyph()->selectedElement = subKind == 1 ? i + 1 : i;
    page_->SetSelectionKind(Glyph()->selectedKind);
    page_->Load(&window_, i, subKind);
  }
  // Changes the text of the field alone; nothing reaches the glyph until Store.
  void Type(int id, const std::string& text) { page_->SetDlgItemText(id, text); }

  CNodeProp* page_ = nullptr;
};

TEST_F(NodePageTest, RelativeValuesMeasureFromTheContoursNeighboursAndKeepTheNode) {
  struct Row {
    int32_t node;
    int radio;
    // The node's position minus its neighbour's: node 0 at (0, 0) less node 3 at (100, 0) gives
    // (-100, 0).
    int16_t x, y;
  };
  const Row rows[] = {
      // A move node's previous node is its contour's last.
      {0, CNodeProp::kIncoming, -100, 0},
      // A contour's last node's next one is its first.
      {3, CNodeProp::kOutgoing, 100, 0},
      {5, CNodeProp::kOutgoing, 0, 50},
      {4, CNodeProp::kIncoming, 0, -50},
      {1, CNodeProp::kIncoming, 0, 100},
      {1, CNodeProp::kOutgoing, -100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("node " + std::to_string(row.node) + " radio " + std::to_string(row.radio));
    LoadNode(row.node);
    const SPOINT before = NodePoint(row.node);
    EXPECT_EQ(page_->x(), before.x);
    page_->ChangeOrigin(row.radio);
    EXPECT_EQ(page_->x(), row.x);
    EXPECT_EQ(page_->y(), row.y);
    EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kXEdit), std::to_string(row.x));
    // Back to absolute and round again: the same point all along.
    page_->ChangeOrigin(CNodeProp::kAbsolute);
    EXPECT_EQ(page_->x(), before.x);
    EXPECT_EQ(page_->y(), before.y);
    // Storing while a relative origin is in force must add it back: for node 0, (100, 0) + (-100,
    // 0) is (0, 0) again. As the point is the same, no undo point or notice may be sent.
    page_->ChangeOrigin(row.radio);
    page_->Store(&window_, 0);
    EXPECT_EQ(NodePoint(row.node), before);
    EXPECT_TRUE(main_.Private().empty());
  }
}

TEST_F(NodePageTest, TypedValuesMoveTheNodeFromTheChosenOriginWithOneUndoPoint) {
  LoadNode(1);
  page_->ChangeOrigin(CNodeProp::kIncoming);
  // The previous node lies at (0, 0), so the offsets typed are also the final position. Two fields
  // change, but the store counts as one edit.
  Type(CNodeProp::kXEdit, "10");
  Type(CNodeProp::kYEdit, "120");
  page_->Store(&window_, 0);
  EXPECT_EQ(NodePoint(1), SPOINT(10, 120));
  EXPECT_EQ(UndoKinds(), std::vector<int>{1});
  // The notice names glyph 1, the index of "nodes" in the font.
  EXPECT_EQ(ChangedGlyphs(), std::vector<intptr_t>{1});
  // Stored again unchanged: nothing more.
  page_->Store(&window_, 0);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

TEST_F(NodePageTest, TheTypeComboRewritesTheConnectionBitsOnly) {
  LoadNode(1);
  auto* combo = dynamic_cast<ui::ComboBox*>(page_->GetDlgItem(CNodeProp::kTypeCombo));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(combo->GetLBText(2), "Smooth F");
  // Index 2 stands for the bits 0x3000, which the store has to put in the header without touching
  // the line code or the point.
  combo->SetCurSel(2);
  page_->Store(&window_, 0);
  EXPECT_EQ(Glyph()->GetNode(1)->header, uint16_t(nLINE | 0x3000));
  EXPECT_EQ(NodePoint(1), SPOINT(0, 100));
  EXPECT_EQ(UndoKinds(), std::vector<int>{1});
  page_->Store(&window_, 0);
  EXPECT_EQ(UndoKinds().size(), 1u);
  // The selected box writes the selection bit.
  page_->CheckDlgButton(CNodeProp::kSelectedCheck, 1);
  page_->Store(&window_, 0);
  // The type bits set by the earlier store must survive this one, and the new edit gets an undo
  // point of its own, the second.
  EXPECT_EQ(Glyph()->GetNode(1)->header, uint16_t(nLINE | 0x3000 | nSELECTED));
  EXPECT_EQ(UndoKinds().size(), 2u);
}

TEST_F(NodePageTest, TypeIndexesAndBitsMatch) {
  // The combo's order is not the numeric order of the bits: 0x3000 comes at index 2, before 0x2000
  // at index 3.
  const uint16_t bits[] = {0x0000, 0x1000, 0x3000, 0x2000};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CNodeProp::TypeBitsOf(i), bits[i]);
    // The curve code and the selection bit are mixed in to show that the lookup ignores them.
    EXPECT_EQ(CNodeProp::TypeIndexOf(uint16_t(bits[i] | nCURVE | nSELECTED)), i);
  }
  // Bits that match none of the four types give -1 instead of passing for index 0.
  EXPECT_EQ(CNodeProp::TypeIndexOf(0x4001), -1);
}

TEST_F(NodePageTest, ControlVectorsShowTheHandleTheSelectionNamesAndMoveIt) {
  // The handle after node 1 (point 1 of the curve) selected: node 1, "Next".
  LoadNode(1, 1);
  // The selection names element 2, where the handle is stored, but the page shows the node the
  // handle leaves.
  EXPECT_EQ(page_->shownNode(), 1);
  EXPECT_TRUE(page_->vectorMode());
  EXPECT_EQ(page_->radio(), CNodeProp::kOutgoing);
  // The values are the handle less its node: (0, 150) - (0, 100) = (0, 50).
  EXPECT_EQ(page_->x(), 0);
  EXPECT_EQ(page_->y(), 50);
  // Node 1 ends a straight line and so has no incoming handle to switch to. The type cannot be
  // changed while vectors are shown.
  EXPECT_FALSE(page_->GetDlgItem(CNodeProp::kPrevRadio)->IsEnabled());
  EXPECT_FALSE(page_->GetDlgItem(CNodeProp::kTypeCombo)->IsEnabled());
  // The curve's own incoming handle.
  LoadNode(2, 2);
  EXPECT_EQ(page_->radio(), CNodeProp::kIncoming);
  // Point 2 at (50, 150) less the node at (100, 100) gives (-50, 50).
  EXPECT_EQ(page_->x(), -50);
  EXPECT_EQ(page_->y(), 50);
  Type(CNodeProp::kXEdit, "-40");
  Type(CNodeProp::kYEdit, "60");
  page_->Store(&window_, 0);
  // The typed offset is added to the node: (100, 100) + (-40, 60) = (60, 160). The node itself
  // must stay put.
  EXPECT_EQ(NodePoint(2, 2), SPOINT(60, 160));
  EXPECT_EQ(NodePoint(2), SPOINT(100, 100));
  EXPECT_EQ(UndoKinds(), std::vector<int>{1});
  page_->Store(&window_, 0);
  EXPECT_EQ(UndoKinds().size(), 1u);
}

TEST_F(NodePageTest, TogglingVectorsAsksForAStoreFirstThenShowsTheHandle) {
  LoadNode(2);
  EXPECT_FALSE(page_->vectorMode());
  // Setting the box does not run the page's handler, so ToggleVectors is called by hand. The box
  // must be set first, for it says which way to switch.
  page_->CheckDlgButton(CNodeProp::kVectorsCheck, 1);
  page_->ToggleVectors();
  // What was typed in plain mode goes in first, through the main frame.
  const auto syncs = main_.Of(WMX_SYNCPROPERTYPAGE);
  ASSERT_EQ(syncs.size(), 1u);
  // wParam 0 is the same request that a field sends when it loses the focus; Enter sends 1.
  EXPECT_EQ(syncs[0].wParam, 0u);
  EXPECT_TRUE(page_->vectorMode());
  EXPECT_EQ(page_->radio(), CNodeProp::kIncoming);
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kXEdit), "-50");
  // "Abs" is hidden (its own visibility: the page's window is not shown).
  EXPECT_EQ(page_->GetDlgItem(CNodeProp::kAbsRadio)->style() & ui::ws::kVisible, 0u);
  // And back: the node's own position, measured from nothing.
  page_->CheckDlgButton(CNodeProp::kVectorsCheck, 0);
  page_->ToggleVectors();
  EXPECT_FALSE(page_->vectorMode());
  EXPECT_EQ(page_->radio(), CNodeProp::kAbsolute);
  EXPECT_EQ(page_->x(), 100);
  // A handle is measured from its node, so a leftover origin of (100, 100) would shift the
  // position shown here.
  EXPECT_EQ(page_->origin(), SPOINT());
  EXPECT_NE(page_->GetDlgItem(CNodeProp::kAbsRadio)->style() & ui::ws::kVisible, 0u);
}

TEST_F(NodePageTest, ControlVectorsNeedAHandle) {
  struct Row {
    int32_t node;
    bool enabled;
  };
  // Node 3 is a line whose next is its contour's move; 5 a line after a line.
  for (const Row row : {Row{1, true}, Row{2, true}, Row{3, false}, Row{5, false}}) {
    LoadNode(row.node);
    // Node 1 is a line but qualifies through the curve after it, which holds its outgoing handle;
    // node 2 qualifies through its own.
    EXPECT_EQ(page_->GetDlgItem(CNodeProp::kVectorsCheck)->IsEnabled(), row.enabled) << row.node;
    EXPECT_FALSE(page_->vectorMode());
  }
}

// The buttons walk through the whole glyph, not one contour: from 3 the next is 4, in the second
// contour, and from 0 the previous is 5. The relative origins, by contrast, wrap inside the
// contour.
TEST_F(NodePageTest, PreviousAndNextButtonsWrapAtBothEnds) {
  struct Row {
    int32_t node;
    int button;
    intptr_t to;
  };
  const Row rows[] = {{0, CNodeProp::kPreviousButton, 5},
                      {5, CNodeProp::kNextButton, 0},
                      {3, CNodeProp::kPreviousButton, 2},
                      {3, CNodeProp::kNextButton, 4}};
  for (const Row& row : rows) {
    main_.Clear();
    LoadNode(row.node);
    page_->OnCommand(row.button, ui::bn::kClicked, nullptr);
    // The page does not load the other node itself; it asks the main frame, with the node to go to
    // in lParam.
    const auto sent = main_.Of(WMX_UPDATEPROPERTIES);
    ASSERT_EQ(sent.size(), 1u) << row.node;
    EXPECT_EQ(sent[0].wParam, 1u);
    EXPECT_EQ(intptr_t(sent[0].lParam), row.to) << row.node;
  }
}

TEST_F(NodePageTest, NothingIsStoredWithTheOutlineLockedOrBeforeALoad) {
  // The page exists but has shown no node yet, so the typed text has no node to go to.
  Type(CNodeProp::kXEdit, "7");
  page_->Store(&window_, 0);
  EXPECT_TRUE(main_.Private().empty());
  LoadNode(1);
  // The lock is set after the load, so Store has to look at it when it runs and cannot rely on
  // what Load saw.
  view_->lockFlags = CEditFrame::kLockOutline;
  Type(CNodeProp::kXEdit, "7");
  page_->Store(&window_, 0);
  EXPECT_EQ(NodePoint(1), SPOINT(0, 100));
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(NodePageTest, PositionsBeyondTheSpinRangeShowAndStoreAsTheyAre) {
  Glyph()->GetNode(5)->Point(0, 0, 1) = SPOINT(12000, -15000);
  LoadNode(5);
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kXEdit), "12000");
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kYEdit), "-15000");
  // If the spin controls had cut the text to their range, this store would move the node to the
  // cut values; unchanged numbers must send nothing.
  page_->Store(&window_, 0);
  EXPECT_EQ(NodePoint(5), SPOINT(12000, -15000));
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(NodePageTest, ValuesShownForOneNodeNeverLandOnAnotherSelectedMeanwhile) {
  LoadNode(1);
  // Another node selected in the view; the page still shows node 1 (0, 100).
  Glyph()->selectedElement = 3;
  // Nothing has been typed yet: a store that trusted the selection would already put node 1's (0,
  // 100) on node 3. The second store tries the same with a typed value.
  page_->Store(&window_, 0);
  Type(CNodeProp::kXEdit, "5");
  page_->Store(&window_, 0);
  EXPECT_EQ(NodePoint(3), SPOINT(100, 0));
  EXPECT_EQ(NodePoint(1), SPOINT(0, 100));
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(NodePageTest, CaptionsNameTheNodeKind) {
  LoadNode(0);
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kCaption), "Starting node #0");
  LoadNode(1);
  // The two blanks before the number are part of the caption and are compared as they stand.
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kCaption), "Straight line  #1");
  LoadNode(2);
  EXPECT_EQ(page_->GetDlgItemText(CNodeProp::kCaption), "Bezier curve #2");
}

// ---------------------------------------------------------------------------
// The hint page: the fixture's square (y 0..400, x 100..500) with one
// horizontal hint over its height.

class HintPageTest : public ElementPagesTest {
 protected:
  // No other glyph is attached, so this works on glyph 0, the square. The hint is in place before
  // the page loads it as element 0 of direction 1, the horizontal one.
  void SetUp() override {
    ElementPagesTest::SetUp();
    Glyph()->hints = std::make_unique<HINTSET>(1);
    const SHINT hint(0, 400);
    Glyph()->hints->hhints.Append(&hint, 1);
    Glyph()->selectedKind = 4;
    Glyph()->selectedElement = 0;
    page_ = Make<CHintProp>();
    page_->Load(&window_, 0, 1);
    main_.Clear();
  }
  void TypeAndStore(const char* position, const char* width) {
    page_->SetDlgItemText(CHintProp::kPositionEdit, position);
    page_->SetDlgItemText(CHintProp::kWidthEdit, width);
    page_->Store(&window_, 1);
  }
  // A copy of the stored hint; to change the hint itself, a test writes through data().
  SHINT Hint() { return Glyph()->hints->hhints.data()[0]; }

  CHintProp* page_ = nullptr;
};

TEST_F(HintPageTest, LoadShowsTheHintOfTheDirection) {
  EXPECT_EQ(page_->GetDlgItemText(CHintProp::kCaption), "Horizontal hint");
  EXPECT_EQ(page_->GetDlgItemText(CHintProp::kPositionEdit), "0");
  EXPECT_EQ(page_->GetDlgItemText(CHintProp::kWidthEdit), "400");
}

TEST_F(HintPageTest, TheSameHintTypedEitherWayRoundIsNoChange) {
  TypeAndStore("0", "400");
  // Position 400 with width -400 runs from 400 down to 0, the same two edges as 0 with 400.
  TypeAndStore("400", "-400");
  EXPECT_EQ(Hint(), SHINT(0, 400));
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(HintPageTest, TrackingCarriesTheNodesOfAnEdgeMovedWithinTheDistance) {
  struct Row {
    const char* what;
    uint16_t mode;
    bool ctrl;
    const char* position;
    const char* width;
    // Kind 1 is the undo point of the hint, and 19 follows it when nodes are carried along.
    std::vector<int> undoKinds;
    int16_t bottom;  // where the square's bottom nodes end
    int16_t top;
  };
  // Position and width give the edges: 20 and 380 keep the second edge at 400 and move the first
  // by 20, while 0 and 370 move the second from 400 to 370. A first edge moved by 80 is beyond the
  // distance of 50, so the hint changes alone. Mode 2 tracks guides, not hints.
  const Row rows[] = {
      {"first edge up 20", 1, false, "20", "380", {1, 19}, 20, 400},
      {"second edge down 30", 1, false, "0", "370", {1, 19}, 0, 370},
      {"Ctrl held", 1, true, "20", "380", {1}, 0, 400},
      {"tracking off", 2, false, "20", "380", {1}, 0, 400},
      {"beyond the distance", 1, false, "80", "320", {1}, 0, 400},
  };
  // In node order: nodes 0 and 3 form the bottom edge, 1 and 2 the top.
  const SPOINT square[] = {{100, 0}, {100, 400}, {500, 400}, {500, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (int i = 0; i < 4; ++i)
      Glyph()->GetNode(i)->Point(0, 0, 1) = square[i];
    // The row before changed both nodes and hint, so they are reset and the page loaded again;
    // otherwise it would compare with the old values.
    Glyph()->hints->hhints.data()[0] = SHINT(0, 400);
    page_->Load(&window_, 0, 1);
    main_.Clear();
    g_Options->TrackingMode = row.mode;
    g_Options->TrackingDistance = 50;
    {
      // The pointer lets a row go without the key and still releases it at the end of the block,
      // after the store has run.
      std::unique_ptr<editorstest::HeldKeys> ctrl;
      if (row.ctrl)
        ctrl = std::make_unique<editorstest::HeldKeys>(std::vector<uint32_t>{ui::vk::kControl});
      // The key state follows the keys as they are taken from the queue.
      ui::testing::RunUntilIdle();
      TypeAndStore(row.position, row.width);
    }
    // Takes the release of Ctrl from the queue, so that the next row does not find the key still
    // down.
    ui::testing::RunUntilIdle();
    EXPECT_EQ(UndoKinds(), row.undoKinds);
    // One notice even for the rows with two undo points, since hint and nodes belong to the same
    // glyph.
    EXPECT_EQ(ChangedGlyphs(), std::vector<intptr_t>{0});
    EXPECT_EQ(NodePoint(0).y, row.bottom);
    EXPECT_EQ(NodePoint(3).y, row.bottom);
    EXPECT_EQ(NodePoint(1).y, row.top);
    EXPECT_EQ(NodePoint(2).y, row.top);
    EXPECT_EQ(Hint().position, int16_t(std::stoi(row.position)));
    EXPECT_EQ(Hint().width, int16_t(std::stoi(row.width)));
  }
}

TEST_F(HintPageTest, LockedHintsAreNotStored) {
  view_->lockFlags = CEditFrame::kLockHints;
  TypeAndStore("10", "400");
  EXPECT_EQ(Hint(), SHINT(0, 400));
  EXPECT_TRUE(main_.Private().empty());
}

// ---------------------------------------------------------------------------
// The guide pages.

class GuidePageTest : public ElementPagesTest {
 protected:
  // Makes no page, because the tests below need different classes. The guide is put in the glyph
  // first, ready for the page's Load.
  void SetUp() override {
    ElementPagesTest::SetUp();
    Glyph()->guides = std::make_unique<GUIDESET>(1);
    // For a guide the second number is its slant in ten-thousandths: 500 is a tangent of 0.05,
    // about 2.86 degrees, shown as 2.9.
    const SHINT guide(200, 500);
    Glyph()->guides->vguides.Append(&guide, 1);
    Glyph()->selectedKind = 3;
    Glyph()->selectedElement = 0;
    main_.Clear();
  }
  SHINT Guide() { return Glyph()->guides->vguides.data()[0]; }
};

TEST_F(GuidePageTest, AnglesAreLimitedAndStoredAsSlants) {
  CGuideProp* page = Make<CGuideProp>();
  page->Load(&window_, 0, 2);
  EXPECT_EQ(page->GetDlgItemText(CGuideProp::kCaption), "Vertical guideline");
  EXPECT_EQ(page->GetDlgItemText(CGuideProp::kPositionEdit), "200");
  EXPECT_EQ(page->GetDlgItemText(CGuideProp::kAngleEdit), "2.9");
  struct Row {
    const char* angle;
    int16_t slant;
  };
  // The slant is the tangent times 10000, rounded: 30 degrees gives 0.57735, so 5774. Angles are
  // held within 45 degrees either way, so 60 ends at 10000 and -90 at -10000.
  for (const Row row : {Row{"60", 10000}, Row{"-90", -10000}, Row{"0", 0}, Row{" 45.0", 10000},
                        Row{"30", 5774}, Row{"-10.5", -1853}}) {
    SCOPED_TRACE(row.angle);
    EXPECT_EQ(CGuideProp::SlantOfAngle(std::stod(row.angle)), row.slant);
    // Puts the slant back to 500, so that each row's store is a real change and sends its one undo
    // point.
    Glyph()->guides->vguides.data()[0] = SHINT(200, 500);
    main_.Clear();
    page->SetDlgItemText(CGuideProp::kAngleEdit, row.angle);
    page->Store(&window_, 2);
    EXPECT_EQ(Guide(), SHINT(200, row.slant));
    EXPECT_EQ(UndoKinds(), std::vector<int>{1});
  }
  // Text that is no angle changes nothing and says nothing.
  main_.Clear();
  page->SetDlgItemText(CGuideProp::kAngleEdit, "steep");
  // A good position goes with the bad angle, to show that the store is dropped as a whole and not
  // field by field.
  page->SetDlgItemText(CGuideProp::kPositionEdit, "300");
  page->Store(&window_, 2);
  EXPECT_EQ(Guide().position, 200);
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(GuidePageTest, AFontGuideAnnouncesNoGlyphAndItsTrackedNodesTheirOwn) {
  font_->guides = std::make_unique<GUIDESET>(1);
  const SHINT guide(100, 0);  // along the square's left side
  font_->guides->vguides.Append(&guide, 1);
  Glyph()->selectedKind = 16;
  CGlobalGuideProp* page = Make<CGlobalGuideProp>();
  page->Load(&window_, 0, 2);
  EXPECT_EQ(page->GetDlgItemText(CGuideProp::kPositionEdit), "100");
  main_.Clear();
  page->SetDlgItemText(CGuideProp::kPositionEdit, "110");
  page->Store(&window_, 2);
  EXPECT_EQ(font_->guides->vguides.data()[0], SHINT(110, 0));
  // The guide belongs to the font, so there is no glyph to keep an undo point for, and the notice
  // carries -1.
  EXPECT_TRUE(UndoKinds().empty());
  EXPECT_EQ(ChangedGlyphs(), std::vector<intptr_t>{-1});
  // Tracking is still off here, so the node on the old guide line stays at 100.
  EXPECT_EQ(NodePoint(0).x, 100);
  // With guide tracking the square's left nodes follow; their undo point
  // names the glyph they belong to.
  g_Options->TrackingMode = 2;
  g_Options->TrackingDistance = 50;
  // The nodes are still at 100, so the guide goes back there to lie on them again, and the page is
  // loaded afresh. The move to 130 is then 30, within the distance of 50.
  font_->guides->vguides.data()[0] = SHINT(100, 0);
  page->Load(&window_, 0, 2);
  main_.Clear();
  page->SetDlgItemText(CGuideProp::kPositionEdit, "130");
  page->Store(&window_, 2);
  // Kind 19 alone: the nodes moved in a glyph, while the guide's own change still leaves no undo
  // point.
  EXPECT_EQ(UndoKinds(), std::vector<int>{19});
  EXPECT_EQ(main_.Of(WMX_BEFOREGLYPHCHANGE)[0].wParam, 0u);
  EXPECT_EQ(NodePoint(0).x, 130);
  EXPECT_EQ(NodePoint(1).x, 130);
  EXPECT_EQ(NodePoint(2).x, 500);
  // The font guide's notice comes first, then the one for glyph 0, whose nodes moved.
  EXPECT_EQ(ChangedGlyphs(), (std::vector<intptr_t>{-1, 0}));
}

// ---------------------------------------------------------------------------
// The link page: the square's four nodes.

class LinkPageTest : public ElementPagesTest {
 protected:
  void SetUp() override {
    ElementPagesTest::SetUp();
    Glyph()->hints = std::make_unique<HINTSET>(1);
    // Both directions get a link between nodes 0 and 1, so a store that goes to the wrong
    // direction shows up.
    for (auto* links : {&Glyph()->hints->hlinks, &Glyph()->hints->vlinks}) {
      *links = std::make_unique<EXARRAY<HLINK>>();
      const HLINK link(0, 1);
      (*links)->Append(&link, 1);
    }
    Glyph()->selectedElement = 0;
    page_ = Make<CPropLink>();
    main_.Clear();
  }
  // Direction 1 is the horizontal list and 2 the vertical. The link is returned by value, so it is
  // a snapshot.
  HLINK Link(int direction) { return Glyph()->hints->Links(direction)->data()[0]; }

  CPropLink* page_ = nullptr;
};

TEST_F(LinkPageTest, NodeNumbersAreLimitedToTheLastNodeAndOnlyHorizontalLinksAreGhosts) {
  struct Row {
    int direction;
    const char* node1;
    const char* node2;
    int ghost;
    HLINK stored;
  };
  // The square's last node is 3. A number outside 0 to 3 becomes 3 on either side: 99 and 4, but
  // also -5. A ghost link stores -1 as its second node whatever the field says; in the last row
  // the box is ticked on a vertical link, where it has no effect, and the typed 0 is kept.
  const Row rows[] = {
      {1, "99", "1", 0, {3, 1}}, {1, "-5", "2", 0, {3, 2}}, {2, "1", "4", 0, {1, 3}},
      {1, "2", "3", 1, {2, -1}}, {2, "2", "0", 1, {2, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.node1) + " " + row.node2);
    *Glyph()->hints->Links(row.direction)->data() = HLINK(0, 1);
    page_->Load(&window_, 0, row.direction);
    EXPECT_EQ(page_->GetDlgItem(CPropLink::kGhostCheck)->IsEnabled(), row.direction == 1);
    page_->SetDlgItemText(CPropLink::kNode1Edit, row.node1);
    page_->SetDlgItemText(CPropLink::kNode2Edit, row.node2);
    page_->CheckDlgButton(CPropLink::kGhostCheck, row.ghost);
    main_.Clear();
    page_->Store(&window_, row.direction);
    EXPECT_EQ(Link(row.direction), row.stored);
    EXPECT_EQ(UndoKinds(), std::vector<int>{1});
  }
}

TEST_F(LinkPageTest, LoadShowsAGhostAndTheSamePairEitherWayIsNoChange) {
  *Glyph()->hints->hlinks->data() = HLINK(2, -1);
  page_->Load(&window_, 0, 1);
  EXPECT_EQ(page_->GetDlgItemText(CPropLink::kCaption), "Horizontal link");
  EXPECT_EQ(page_->IsDlgButtonChecked(CPropLink::kGhostCheck), 1);
  // The stored -1 is not shown as such: the field reads 0 and is disabled.
  EXPECT_EQ(page_->GetDlgItemText(CPropLink::kNode2Edit), "0");
  EXPECT_FALSE(page_->GetDlgItem(CPropLink::kNode2Edit)->IsEnabled());
  // Clearing the box gives node 2 back.
  page_->CheckDlgButton(CPropLink::kGhostCheck, 0);
  // The click is passed on by hand, since the page enables the field again in its command handler.
  page_->OnCommand(CPropLink::kGhostCheck, ui::bn::kClicked, nullptr);
  EXPECT_TRUE(page_->GetDlgItem(CPropLink::kNode2Edit)->IsEnabled());
  page_->Load(&window_, 0, 2);
  EXPECT_EQ(page_->GetDlgItemText(CPropLink::kCaption), "Vertical link");
  page_->SetDlgItemText(CPropLink::kNode1Edit, "1");
  page_->SetDlgItemText(CPropLink::kNode2Edit, "0");
  page_->Store(&window_, 2);
  // The link keeps its old order (0, 1) and is not rewritten as (1, 0).
  EXPECT_EQ(Link(2), HLINK(0, 1));
  EXPECT_TRUE(main_.Private().empty());
}

TEST_F(LinkPageTest, AStoreForAnotherDirectionOrLinkWritesNothing) {
  page_->Load(&window_, 0, 1);
  page_->SetDlgItemText(CPropLink::kNode1Edit, "2");
  page_->SetDlgItemText(CPropLink::kNode2Edit, "3");
  // The vertical link selected meanwhile.
  page_->Store(&window_, 2);
  EXPECT_EQ(Link(2), HLINK(0, 1));
  EXPECT_EQ(Link(1), HLINK(0, 1));
  EXPECT_TRUE(main_.Private().empty());
  // The refused store left the typed text in place, so the same numbers now go to the horizontal
  // link, the one that was loaded.
  page_->Store(&window_, 1);
  EXPECT_EQ(Link(1), HLINK(2, 3));
}

// ---------------------------------------------------------------------------
// What the controls ask of the main frame.

TEST_F(ElementPagesTest, FieldsLeftAskForAStoreExceptTheLinksWhichWaitForEnter) {
  // None of the pages is loaded: this is about the requests they send, not about values stored.
  CParentProperty* node = Make<CNodeProp>();
  CParentProperty* hint = Make<CHintProp>();
  CParentProperty* guide = Make<CGuideProp>();
  CParentProperty* link = Make<CPropLink>();
  struct Row {
    CParentProperty* page;
    int id;
    uint16_t code;
    size_t syncs;
  };
  // A field asks when it is left, not at every change of its text, while the combo and the box ask
  // at once. The link's fields stay silent, so a half-typed pair is not stored when the focus goes
  // from one to the other.
  const Row rows[] = {
      {node, CNodeProp::kXEdit, ui::en::kKillFocus, 1},
      {node, CNodeProp::kYEdit, ui::en::kKillFocus, 1},
      {node, CNodeProp::kYEdit, ui::en::kChange, 0},
      {node, CNodeProp::kTypeCombo, ui::cbn::kSelChange, 1},
      {node, CNodeProp::kSelectedCheck, ui::bn::kClicked, 1},
      {hint, CHintProp::kPositionEdit, ui::en::kKillFocus, 1},
      {hint, CHintProp::kWidthEdit, ui::en::kKillFocus, 1},
      {guide, CGuideProp::kPositionEdit, ui::en::kKillFocus, 1},
      {guide, CGuideProp::kAngleEdit, ui::en::kKillFocus, 1},
      {link, CPropLink::kNode1Edit, ui::en::kKillFocus, 0},
      {link, CPropLink::kNode2Edit, ui::en::kKillFocus, 0},
  };
  for (const Row& row : rows) {
    main_.Clear();
    row.page->OnCommand(row.id, row.code, nullptr);
    const auto syncs = main_.Of(WMX_SYNCPROPERTYPAGE);
    ASSERT_EQ(syncs.size(), row.syncs) << row.id;
    if (row.syncs != 0) EXPECT_EQ(syncs[0].wParam, 0u) << row.id;
  }
  // Enter stores and gives the keyboard back.
  main_.Clear();
  link->OnEnter();
  ASSERT_EQ(main_.Of(WMX_SYNCPROPERTYPAGE).size(), 1u);
  // The 1 sets Enter apart from a field that is merely left, which sends 0.
  EXPECT_EQ(main_.Of(WMX_SYNCPROPERTYPAGE)[0].wParam, 1u);
}

// ---------------------------------------------------------------------------
// The page table.

TEST(ElementPageTable, RegisteringPutsThePagesInTheirKinds) {
  struct Row {
    int kind;
    int32_t templateId;
  };
  RegisterNodeAndElementPages();
  // With no factory set, the panel takes its pages from the table just filled. The old factory is
  // kept to be put back at the end.
  const PROPERTY_PAGE_FACTORY before = SetPropertyPageFactory(nullptr);
  {
    // The panel lives in a block of its own, so it and its pages are gone before the factory and
    // the table change again.
    CPropertyPanel panel;
    // The guide and the global guide share one dialog template, so the template number does not
    // tell them apart; the class check below does.
    for (const Row row : {Row{kNodePage, 27295}, Row{kHintPage, 27292}, Row{kGuidePage, 27291},
                          Row{kGlobalGuidePage, 27291}, Row{kLinkPage, 27293}}) {
      CParentProperty* page = panel.page(row.kind);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(dynamic_cast<CStandInPropertyPage*>(page), nullptr) << row.kind;
      EXPECT_NE(ui::FindDialogTemplate(row.templateId), nullptr);
    }
    EXPECT_NE(dynamic_cast<CNodeProp*>(panel.page(kNodePage)), nullptr);
    EXPECT_NE(dynamic_cast<CGlobalGuideProp*>(panel.page(kGlobalGuidePage)), nullptr);
    EXPECT_NE(dynamic_cast<CStandInPropertyPage*>(panel.page(kGlyphPage)), nullptr);
  }
  // Both the factory and the table outlive this test, so both are put back by hand.
  SetPropertyPageFactory(before);
  // The other tests meet the stand-ins again.
  for (int kind : {kNodePage, kHintPage, kGuidePage, kGlobalGuidePage, kLinkPage})
    RegisterPropertyPage(kind, nullptr);
}

}  // namespace element_property_pages_test

}  // namespace
