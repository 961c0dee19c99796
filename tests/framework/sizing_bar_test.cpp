// The sizing bar's life, its row's layout, its edge drags and expanding.
#include "framework/kiv_sizing_bar.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "docking_fixture.h"
#include "framework/kiv_framework.h"
#include "platform/controls_bars.h"
#include "resources/resources.h"

namespace sizing_bar_test {

using docking_fixture::DockingTest;
using docking_fixture::MakePanel;
using ui::testing::Button;

// Looks the bar up both in the class's own list and in the services' list and fails the test when
// the two disagree. The pointer is only compared with the entries, so the caller may pass the
// address of a bar already deleted.
bool Listed(const CKIVSizingControlBar* bar) {
  const auto& bars = CKIVSizingControlBar::AllBars();
  const bool inList = std::find(bars.begin(), bars.end(), bar) != bars.end();
  bool inServices = false;
  for (KIVSizingBarState* state : KIVBars().SizingBars())
    if (state == bar) inServices = true;
  // Not fatal: a mismatch is recorded and the caller still gets the answer of the class's list.
  EXPECT_EQ(inList, inServices);
  return inList;
}

// Builds rows of docked bars and drags their edges with simulated mouse input. The tests then
// compare the sizes a bar stores (m_szVert, m_szFloat) with the window rectangles the layout gives
// it.
class SizingBarTest : public DockingTest {
 protected:
  void TearDown() override {
    // A test that fails in the middle of a drag leaves a bar holding the mouse, so the capture is
    // given up before the frame and its bars are torn down.
    if (ui::Window::GetCapture() != nullptr) ui::Window::ReleaseCapture();
    DockingTest::TearDown();
  }

  // The bars of a left row, a above b (and c), sharing the row.
  std::vector<CKIVSizingControlBar*> LeftRow(int count) {
    // With a count of 3 the bars get the ids 101, 102 and 103 and the titles A, B and C. Tests
    // rely on the result being in row order, top to bottom.
    std::vector<CKIVSizingControlBar*> row;
    for (int i = 0; i < count; ++i) {
      CKIVSizingControlBar* bar =
          Panel(101 + i, ui::idw::kDockBarLeft, std::string(1, char('A' + i)));
      // Docking after the previous bar puts the new one into the same row; the first bar has
      // nothing to follow. One layout at the end then shares out the length among them.
      if (!row.empty()) DockAfter(bar, row.back());
      row.push_back(bar);
    }
    Layout();
    return row;
  }

  // Presses the left button on the bar's edge: the bar starts the drag.
  static void PressEdge(CKIVSizingControlBar* bar, ui::LRESULT edge, gfx::Point at) {
    // Far enough from the last press not to make a double click of it.
    ui::testing::AdvanceClock(1000);
    // The pointer is moved and the queue emptied before the press, so the bar has dealt with the
    // move by the time the button goes down.
    ui::testing::MouseMove(at);
    ui::testing::RunUntilIdle();
    // Asks the bar itself what lies under the point, in screen coordinates. A start point that
    // misses the edge is reported here, not later as a drag that mysteriously did nothing.
    ASSERT_EQ(bar->Send(ui::msg::kNcHitTest, 0, ui::PointToLParam(at)), edge);
    ui::testing::MouseDown(Button::kLeft, at);
    ui::testing::RunUntilIdle();
    // A press handled by the bar must leave it tracking, with the pressed edge remembered, before
    // any movement is sent.
    ASSERT_TRUE(bar->m_bTracking);
    ASSERT_EQ(bar->m_htEdge, edge);
  }

  // Drags an edge of the bar from a point on it by (dx, dy), in steps, the
  // bar holding the mouse; the button goes up at the end.
  void DragEdge(CKIVSizingControlBar* bar, ui::LRESULT edge, gfx::Point start, int dx, int dy) {
    PressEdge(bar, edge, start);
    // A failed ASSERT in PressEdge leaves only that function, so the failure has to be looked for
    // here; otherwise the moves would go on without a drag.
    if (HasFatalFailure()) return;
    ASSERT_EQ(ui::Window::GetCapture(), bar);
    for (int step = 1; step <= 4; ++step) {
      // Offsets are counted from the start, so rounding does not add up: a dx of 50 gives 12, 25,
      // 37 and then exactly 50. Moving in steps also makes the bar handle several positions in one
      // drag.
      ui::testing::MouseMove({start.x + dx * step / 4, start.y + dy * step / 4});
      ui::testing::RunUntilIdle();
    }
    // The button is released where the last step ended, so the release adds no movement of its
    // own.
    ui::testing::MouseUp(Button::kLeft, {start.x + dx, start.y + dy});
    ui::testing::RunUntilIdle();
  }

  // The height the bars of a left row have to share: the frame's client height less 2 pixels. It
  // is read afresh at each call, and the bars' heights in a settled row add up to it.
  int Available() const { return frame_->GetClientRect().Height() - 2; }
};

// ---------------------------------------------------------------------------
// Creation and the class-wide lists.

TEST_F(SizingBarTest, CreateSplitsTheStyleAndSizesTheCaption) {
  struct Case {
    bool caption;
    int textHeight;
    int thickness;
  };
  // The caption's thickness is the text height but at least 12: a text height of 5 gives 12 and
  // one of 20 gives 20. Without a caption it is 0, whatever the text height.
  const Case cases[] = {{true, 5, 12}, {true, 20, 20}, {false, 20, 0}};
  int id = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textHeight);
    // Has to be set before Create, because the thickness is checked straight afterwards with no
    // layout in between.
    KIVGlobal().nTextHeightHorz = c.textHeight;
    CKIVSizingControlBar bar;
    // Window styles and control bar styles travel in one word here. Create has to take them apart:
    // the checks below look for the bar bits in GetBarStyle and for the window bits in style.
    constexpr uint32_t kStyle = ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom |
                                ui::cbrs::kBorderTop | ui::cbrs::kGripper;
    ASSERT_TRUE(bar.Create("Bar", frame_.get(), {310, 190}, c.caption, ++id, kStyle));
    EXPECT_EQ(bar.m_cyGripper, c.thickness);
    // kSizeDynamic was not among the styles passed in; the bar adds it on its own.
    EXPECT_EQ(bar.GetBarStyle(), ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop |
                                     ui::cbrs::kGripper | ui::cbrs::kSizeDynamic);
    // The gripper bit is the window's dialog frame: it stays with the bar.
    EXPECT_EQ(bar.style() & (0xFFFFu | ui::ws::kDlgFrame), 0u);
    // A plain window style passes through the split unharmed.
    EXPECT_NE(bar.style() & ui::ws::kClipChildren, 0u);
    // The single size given to Create becomes the starting size for all three states: docked
    // horizontally, docked vertically and floating.
    for (const gfx::Size& s : {bar.m_szHorz, bar.m_szVert, bar.m_szFloat}) {
      EXPECT_EQ(s.cx, 310);
      EXPECT_EQ(s.cy, 190);
    }
    EXPECT_NE(bar.m_nEdgeFlags & CKIVSizingControlBar::kEdgesInUse, 0);
    EXPECT_EQ(bar.GetText(), "Bar");
    ASSERT_NE(bar.m_pToolTip, nullptr);
    // Two tools, one for each caption button: tool 1 hides the bar and tool 2 expands it. Tool 2
    // changes its text when the bar is expanded, as the expanding test below checks.
    EXPECT_EQ(bar.m_pToolTip->GetToolCount(), 2);
    EXPECT_EQ(bar.m_pToolTip->GetText(&bar, 1), res::LoadText(16011));
    EXPECT_EQ(bar.m_pToolTip->GetText(&bar, 2), res::LoadText(16012));
  }
  // Pins one real text. If the lookup gave nothing, the comparisons above could agree on empty
  // strings and prove nothing.
  EXPECT_EQ(std::string(res::LoadText(16011)), "Hide docked window");
}

// Destroying the window and deleting the object are two separate ways out, and both must take the
// bar off the lists. An entry left behind would be a dangling pointer for whoever walks them next.
TEST_F(SizingBarTest, DestroyedOrDeletedBarsLeaveTheLists) {
  auto destroyed = MakePanel(frame_.get(), 301, "Destroyed");
  auto deleted = MakePanel(frame_.get(), 302, "Deleted");
  EXPECT_TRUE(Listed(destroyed.get()));
  EXPECT_TRUE(Listed(deleted.get()));

  destroyed->Destroy();
  EXPECT_FALSE(Listed(destroyed.get()));
  // The address is saved before the object goes; afterwards it serves only as a value to search
  // for.
  const CKIVSizingControlBar* gone = deleted.get();
  deleted.reset();
  EXPECT_FALSE(Listed(gone));
  // A bar made again joins once.
  auto again = MakePanel(frame_.get(), 303, "Again");
  // Sends the creation message a second time to a bar that is already listed. The count must stay
  // at 1, since a duplicate entry could outlive a removal that takes out just one.
  again->Send(ui::msg::kCreate, 0, 0);
  EXPECT_EQ(std::count(CKIVSizingControlBar::AllBars().begin(),
                       CKIVSizingControlBar::AllBars().end(), again.get()),
            1);
}

TEST_F(SizingBarTest, MinimumAndMaximumBoundTheFloatingSize) {
  struct Case {
    gfx::Size min, max, floating;
  };
  // Width and height are bounded separately, starting from 300 x 200. A maximum of 0 or -1 sets no
  // limit: {150, 0} cuts the width to 150 and leaves the height at 200, while {0, 120} does the
  // reverse.
  const Case cases[] = {
      {{80, 100}, {-1, -1}, {300, 200}},   // inside: unchanged
      {{400, 250}, {-1, -1}, {400, 250}},  // grows to the minimum
      {{80, 100}, {150, 0}, {150, 200}},   // a positive maximum shrinks it
      {{80, 100}, {0, 120}, {300, 120}},
  };
  for (const Case& c : cases) {
    CKIVSizingControlBar bar;
    // The size is set directly on a bar that has no window, so the limits must work on the stored
    // size without one.
    bar.m_szFloat = {300, 200};
    bar.SetMinSize(c.min.cx, c.min.cy);
    bar.SetMaxSize(c.max.cx, c.max.cy);
    EXPECT_EQ(bar.m_szFloat.cx, c.floating.cx);
    EXPECT_EQ(bar.m_szFloat.cy, c.floating.cy);
  }
}

// ---------------------------------------------------------------------------
// Docking kinds and the row.

TEST_F(SizingBarTest, DockBarIdTellsTheDockingKind) {
  struct Case {
    int dockBar;
    bool horz, vert;
  };
  // Top and bottom dock bars count as horizontal, left and right ones as vertical. A docked bar is
  // exactly one of the two.
  const Case cases[] = {{ui::idw::kDockBarTop, true, false},
                        {ui::idw::kDockBarBottom, true, false},
                        {ui::idw::kDockBarLeft, false, true},
                        {ui::idw::kDockBarRight, false, true}};
  int id = 400;
  for (const Case& c : cases) {
    CKIVSizingControlBar* bar = Panel(++id, c.dockBar);
    EXPECT_EQ(bar->m_nDockBarID, c.dockBar);
    EXPECT_EQ(bar->IsHorzDocked(), c.horz);
    EXPECT_EQ(bar->IsVertDocked(), c.vert);
    EXPECT_FALSE(bar->IsFloating());
  }
  // Docked on the left first, so that floating has a vertical docking to undo; a floating bar is
  // neither horizontal nor vertical.
  CKIVSizingControlBar* floating = Panel(++id, ui::idw::kDockBarLeft);
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), floating, {500, 500}));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(floating->IsFloating());
  EXPECT_FALSE(floating->IsHorzDocked());
  EXPECT_FALSE(floating->IsVertDocked());
}

TEST_F(SizingBarTest, RowQueriesSeeOnlyShownBars) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(3);
  CKIVSizingControlBar *a = row[0], *b = row[1], *c = row[2];
  // The result is compared with the whole row, so order counts as well as membership.
  EXPECT_EQ(a->GetRowSizingBars(), row);
  EXPECT_EQ(a->GetRowBars().size(), 3u);
  frame_->ShowControlBar(b, false, false);
  Layout();
  const std::vector<CKIVSizingControlBar*> shown{a, c};
  EXPECT_EQ(c->GetRowSizingBars(), shown);
  struct Case {
    CKIVSizingControlBar* bar;
    bool first, last;
  };
  // The hidden bar still has its place in the dock bar's row, yet it is neither first nor last.
  // The ends are found among the shown bars, a and c.
  const Case cases[] = {{a, true, false}, {b, false, false}, {c, false, true}};
  for (const Case& k : cases) {
    EXPECT_EQ(k.bar->IsFirstInRow(), k.first) << k.bar->GetText();
    EXPECT_EQ(k.bar->IsLastInRow(), k.last) << k.bar->GetText();
  }
  // The two left share the row's whole length.
  EXPECT_EQ(a->GetWindowRect().Height() + c->GetWindowRect().Height(), Available());
  EXPECT_EQ(a->GetWindowRect().bottom, c->GetWindowRect().top);
  // Two shown bars remain, so a does not count as alone even though its neighbour is hidden.
  EXPECT_FALSE(a->m_bAloneInRow);
}

TEST_F(SizingBarTest, RowSharesItsLengthKeepingJustShownBars) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  EXPECT_EQ(a->m_szVert.cy + b->m_szVert.cy, Available());
  // An odd length cannot be halved exactly: 551 would give 276 and 275, hence the allowed
  // difference of one pixel.
  EXPECT_LE(std::abs(a->m_szVert.cy - b->m_szVert.cy), 1);

  // A bar shown again keeps its length; the other takes up the rest.
  frame_->ShowControlBar(b, false, false);
  Layout();
  // Hiding b hands its whole share to a.
  EXPECT_EQ(a->m_szVert.cy, Available());
  // Changed while b is hidden, so that showing it again has a length to keep which differs from an
  // even split. With 552 pixels to share, b would get 150 and a the other 402.
  b->m_szVert.cy = 150;
  frame_->ShowControlBar(b, true, false);
  Layout();
  EXPECT_EQ(b->m_szVert.cy, 150);
  EXPECT_EQ(a->m_szVert.cy, Available() - 150);
  EXPECT_EQ(b->GetWindowRect().Height(), 150);
  // The mark that protects a newly shown bar's length lasts for one layout only. If it stayed set,
  // b would go on holding its length in later layouts.
  EXPECT_FALSE(b->m_bJustShown);

  // So does a bar docked into the row and shown for the first time.
  bars_.push_back(MakePanel(frame_.get(), 103, "C"));
  CKIVSizingControlBar* c = bars_.back().get();
  DockAfter(c, b);
  // The newcomer comes in at 200, and a and b give up that much between them.
  EXPECT_EQ(c->m_szVert.cy, 200);
  EXPECT_EQ(c->GetWindowRect().Height(), 200);
  EXPECT_EQ(a->m_szVert.cy + b->m_szVert.cy, Available() - 200);
}

// A row too short for its bars' minimums breaks up rather than overlap.
TEST_F(SizingBarTest, RowTooShortForTheMinimumsSendsABarToARowOfItsOwn) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  // Together the two minimums ask for 20 pixels more than there are: with 552 available, each bar
  // wants 286, which makes 572. No sharing can satisfy both.
  a->SetMinSize(80, Available() / 2 + 10);
  b->SetMinSize(80, Available() / 2 + 10);
  Layout();
  // The second pass lays out the rows the first one has broken up.
  Layout();
  ui::DockBar* dock = DockBarOf(ui::idw::kDockBarLeft);
  // The bar sent off gets the row before the old one, so b ends up to the left of a; the last
  // check below confirms this with the edges. Both bars then fill the full height.
  const std::vector<std::vector<ui::ControlBar*>> rows{{b}, {a}};
  EXPECT_EQ(dock->Rows(), rows);
  EXPECT_TRUE(a->m_bAloneInRow);
  EXPECT_TRUE(b->m_bAloneInRow);
  EXPECT_EQ(a->GetWindowRect().Height(), Available());
  EXPECT_EQ(b->GetWindowRect().Height(), Available());
  EXPECT_EQ(b->GetWindowRect().right, a->GetWindowRect().left);
}

// The row's bars are lined up end to end where the dock bar will place
// them, so a settled row asks for no further layout.
TEST_F(SizingBarTest, RowIsLinedUpOnceAndThenLeftAlone) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  // Docked further down the row than a's end.
  ui::DockBar* dock = DockBarOf(ui::idw::kDockBarLeft);
  // Places b at 500 along the row, leaving a gap or an offset that does not match a's end. The
  // layout has to pull the bar back against a.
  dock->InsertAt(b, 0, 500);
  // Lining up may ask for another layout, so each pass first runs a pending one. Three rounds give
  // the row time to settle.
  for (int pass = 0; pass < 3; ++pass) {
    frame_->RecalcLayoutIfDelayed();
    Layout();
  }
  EXPECT_EQ(a->GetWindowRect().top, dock->GetWindowRect().top);
  EXPECT_EQ(b->GetWindowRect().top, a->GetWindowRect().bottom);
  EXPECT_EQ(a->GetWindowRect().Height() + b->GetWindowRect().Height(), Available());

  frame_->RecalcLayoutIfDelayed();
  // Nothing may be pending here, or the last check could not tell an old request from one made by
  // the RecalcLayout in between. A row that asked again in each layout would never come to rest.
  ASSERT_FALSE(frame_->layoutPending());
  frame_->RecalcLayout();
  EXPECT_FALSE(frame_->layoutPending());
}

// Sizes near the int limits (a damaged profile) are shared out without an
// overflow and without dealing out billions of single pixels.
TEST_F(SizingBarTest, NegotiationCopesWithHugeSizes) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  // The two lengths add up to 4294967274, twice what an int can hold, and must be cut to 552. A
  // loop that removed one pixel at a time would run for billions of steps.
  a->m_szVert = {300, INT_MAX - 10};
  b->m_szVert = {INT_MAX - 5, INT_MAX - 10};
  // Called directly, without a layout. The false selects the vertical sizes, which are the ones
  // set above and checked below.
  ASSERT_TRUE(a->NegotiateSpace(552, false));
  // Added in 64 bits, so that a wrong result cannot overflow inside the check itself.
  EXPECT_EQ(int64_t(a->m_szVert.cy) + b->m_szVert.cy, 552);
  EXPECT_GE(a->m_szVert.cy, a->m_szMin.cy);
  EXPECT_GE(b->m_szVert.cy, b->m_szMin.cy);
  // The row has one thickness, the largest of its bars: a goes from 300 to the huge width of b.
  EXPECT_EQ(a->m_szVert.cx, INT_MAX - 5);
}

TEST_F(SizingBarTest, FloatingLayoutFollowsTheFloatingSize) {
  CKIVSizingControlBar* bar = Panel(501, ui::idw::kDockBarLeft);
  bar->SetMaxSize(400, 0);
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), bar, {500, 500}));
  ui::testing::RunUntilIdle();
  ASSERT_TRUE(bar->IsFloating());
  struct Case {
    int length;
    uint32_t mode;
    gfx::Size floating;
  };
  // The cases run in order on one bar, each starting from the size the one before left. The 500 is
  // cut to the maximum width of 400, and that 400 is still there when the next case sets the
  // height to 150. A height of 20 is then raised to the minimum of 100.
  const Case cases[] = {
      {250, ui::lm::kHorz, {250, 200}},
      {50, ui::lm::kHorz, {80, 200}},                     // not below the minimum
      {500, ui::lm::kHorz, {400, 200}},                   // nor above the maximum
      {150, ui::lm::kHorz | ui::lm::kLengthY, {400, 150}},
      {20, ui::lm::kLengthY, {400, 100}},
      {999, ui::lm::kHorz | ui::lm::kMRUWidth, {400, 100}},  // asked, not changed
      {999, ui::lm::kCommit, {400, 100}},
      {-1, ui::lm::kHorz | ui::lm::kHorzDock, {400, 100}},  // its floating frame's measure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const gfx::Size s = bar->CalcDynamicLayout(c.length, c.mode);
    EXPECT_EQ(s.cx, c.floating.cx);
    EXPECT_EQ(s.cy, c.floating.cy);
  }
  // Rolled up, only the caption of the frame stays while the focus is
  // elsewhere.
  bar->m_bRolled = true;
  // The focus has to be outside the bar, because a rolled-up bar shows its full size as long as it
  // has the focus.
  frame_->SetFocus();
  const gfx::Size rolled = bar->CalcDynamicLayout(-1, ui::lm::kHorz | ui::lm::kMRUWidth);
  EXPECT_EQ(rolled.cx, 400);
  EXPECT_EQ(rolled.cy, ui::GetSystemMetric(ui::sm::kCyFrame) - 1);
  bar->SetFocus();
  // The bar is still marked as rolled up; the focus alone brings the full height of 100 back.
  EXPECT_EQ(bar->CalcDynamicLayout(-1, ui::lm::kHorz | ui::lm::kMRUWidth).cy, 100);
  bar->m_bRolled = false;
}

TEST_F(SizingBarTest, ChildFocusMakesTheCaptionActiveAndChildrenDisable) {
  CKIVSizingControlBar* bar = Panel(601, ui::idw::kDockBarLeft);
  // A local window, so it is gone before the fixture takes down the bar that is its parent.
  ui::Window child;
  ASSERT_TRUE(child.Create(ui::kControlBarClass, "", ui::ws::kChild | ui::ws::kVisible, 0,
                           {0, 0, 20, 20}, bar, 1));
  child.SetFocus();
  // Called by hand in place of the idle update. This is where the bar looks for the focus among
  // its children and sets m_bActive, so it is repeated after the focus moves away.
  bar->OnUpdateCmdUI(nullptr, false);
  EXPECT_TRUE(bar->m_bActive);
  frame_->SetFocus();
  bar->OnUpdateCmdUI(nullptr, false);
  EXPECT_FALSE(bar->m_bActive);

  bar->DisableChildren(true);
  EXPECT_FALSE(child.IsEnabled());
  bar->DisableChildren(false);
  EXPECT_TRUE(child.IsEnabled());
}

// ---------------------------------------------------------------------------
// Edge drags.

TEST_F(SizingBarTest, EdgeBetweenTwoBarsMovesLengthUntilTheOthersMinimum) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  // The sum stays the same through the drags: what one bar gains, the other loses.
  const int total = a->m_szVert.cy + b->m_szVert.cy;
  const gfx::Rect ra = a->GetWindowRect();
  // Two pixels inside a's bottom, where the bar answers the hit test with its bottom edge.
  const gfx::Point edge{(ra.left + ra.right) / 2, ra.bottom - 2};

  struct Case {
    int dy;
    int a;  // a's height after the drag
  };
  const int start = a->m_szVert.cy;
  // The drags follow one another, so each expected height builds on the one before. With a start
  // of 276 in a total of 552 and minimums of 100, a goes to 316, 256, 452 and 100. The last two
  // drags ask for far more than the neighbour or the bar itself can give.
  const Case cases[] = {
      {40, start + 40},
      {-60, start - 20},
      {1000, total - b->m_szMin.cy},  // b stops at its minimum height
      {-1000, a->m_szMin.cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    // Read again for each case because the last drag has moved the edge; the old point would miss
    // it.
    const gfx::Rect now = a->GetWindowRect();
    DragEdge(a, ui::ht::kBottom, {edge.x, now.bottom - 2}, 0, c.dy);
    EXPECT_FALSE(a->m_bTracking);
    // The end of a drag has to free the mouse, or other windows would get no further input.
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    Layout();
    EXPECT_EQ(a->m_szVert.cy, c.a);
    EXPECT_EQ(b->m_szVert.cy, total - c.a);
    EXPECT_EQ(a->GetWindowRect().Height(), c.a);
    EXPECT_EQ(b->GetWindowRect().Height(), total - c.a);
    EXPECT_EQ(a->GetWindowRect().bottom, b->GetWindowRect().top);
  }
}

TEST_F(SizingBarTest, EdgeTowardsTheViewLeavesItFourPixels) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  ui::Window* view = frame_->client();
  const gfx::Rect ra = a->GetWindowRect();
  // Taken before the drag, because the view has to lose exactly what the row gains.
  const int viewWidth = view->GetWindowRect().Width();

  DragEdge(a, ui::ht::kRight, {ra.right - 2, (ra.top + ra.bottom) / 2}, 50, 0);
  Layout();
  EXPECT_EQ(a->GetWindowRect().Width(), ra.Width() + 50);
  // The row keeps one thickness.
  EXPECT_EQ(b->m_szVert.cx, a->m_szVert.cx);
  EXPECT_EQ(view->GetWindowRect().Width(), viewWidth - 50);

  const gfx::Rect wider = a->GetWindowRect();
  // Far more than the view has left, so the drag is stopped by the limit and not by the distance.
  DragEdge(a, ui::ht::kRight, {wider.right - 2, (wider.top + wider.bottom) / 2}, 2000, 0);
  Layout();
  EXPECT_EQ(view->GetWindowRect().Width(), 4);
  EXPECT_EQ(b->GetWindowRect().Width(), a->GetWindowRect().Width());

  // Back the other way, the bar stops at its minimum width.
  const gfx::Rect widest = a->GetWindowRect();
  // Dragging back by the same large amount meets the other limit, the bar's own minimum width.
  DragEdge(a, ui::ht::kRight, {widest.right - 2, (widest.top + widest.bottom) / 2}, -2000, 0);
  Layout();
  EXPECT_EQ(a->GetWindowRect().Width(), a->m_szMin.cx);
}

TEST_F(SizingBarTest, TrackerIsDrawnOverTheFrameAndErased) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar* a = row[0];
  const gfx::Rect ra = a->GetWindowRect();
  const gfx::Point start{(ra.left + ra.right) / 2, ra.bottom - 2};
  // The pointer goes to the edge before the first picture is taken, so that what its arrival
  // changes on screen is not counted as part of the tracker.
  ui::testing::MouseMove(start);
  ui::testing::RunUntilIdle();
  const auto before = ui::testing::PresentedImage(frame_.get());
  ASSERT_NE(before, nullptr);

  PressEdge(a, ui::ht::kBottom, start);
  ui::testing::MouseMove({start.x, start.y + 30});
  ui::testing::RunUntilIdle();
  // The tracker lies where the edge will be: 30 pixels down, across the
  // bar; the halftone inverts every other pixel of it.
  const auto during = ui::testing::PresentedImage(frame_.get());
  // Starts inside out, so the first changed pixel sets all four sides. Right and bottom get one
  // added because a rectangle ends just past its last pixel.
  gfx::Rect changed{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int count = 0;
  for (int y = 0; y < during->height(); ++y)
    for (int x = 0; x < during->width(); ++x)
      if (during->GetPixel(x, y) != before->GetPixel(x, y)) {
        ++count;
        changed = {std::min(changed.left, x), std::min(changed.top, y),
                   std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
      }
  const gfx::Rect frameRect = frame_->GetWindowRect();
  // The picture's coordinates start at the frame's corner; adding that corner makes them
  // comparable with the bar's screen rectangle.
  const gfx::Rect tracker{changed.left + frameRect.left, changed.top + frameRect.top,
                          changed.right + frameRect.left, changed.bottom + frameRect.top};
  // The tracker may cover the edge's thickness, moved down by 30, with a pixel or so to spare at
  // either side.
  EXPECT_GE(tracker.top, ra.bottom - a->m_cxEdge - 1 + 30);
  EXPECT_LE(tracker.bottom, ra.bottom + 1 + 30);
  EXPECT_GE(tracker.left, ra.left);
  EXPECT_LE(tracker.right, ra.right);
  EXPECT_GE(tracker.Width(), ra.Width() - 2 * a->m_cxEdge - 2);
  // Half of the pixels should have changed, and one line's worth is allowed to be missing. For a
  // tracker 200 wide and 4 high that means at least 400 - 200 = 200.
  EXPECT_GE(count, tracker.Width() * tracker.Height() / 2 - tracker.Width());

  ui::testing::MouseUp(Button::kLeft, {start.x, start.y + 30});
  ui::testing::RunUntilIdle();
  const auto after = ui::testing::PresentedImage(frame_.get());
  // The bars have moved by now, so the picture from before the drag is no use for comparison. A
  // freshly composed one shows what should be there, and any pixel that differs is a rest of the
  // tracker.
  const auto composed = frame_->ComposeImage();
  int left = 0;
  for (int y = 0; y < after->height(); ++y)
    for (int x = 0; x < after->width(); ++x)
      if (after->GetPixel(x, y) != composed->GetPixel(x, y)) ++left;
  EXPECT_EQ(left, 0);
}

TEST_F(SizingBarTest, RightButtonOrLostCaptureEndsTheDrag) {
  struct Case {
    const char* name;
    bool rightButton;
  };
  const Case cases[] = {{"right button", true}, {"capture taken", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CKIVSizingControlBar*> row = LeftRow(2);
    CKIVSizingControlBar *a = row[0], *b = row[1];
    const int height = a->m_szVert.cy;
    const gfx::Rect ra = a->GetWindowRect();
    const gfx::Point start{(ra.left + ra.right) / 2, ra.bottom - 2};
    PressEdge(a, ui::ht::kBottom, start);
    ui::testing::MouseMove({start.x, start.y + 25});
    ui::testing::RunUntilIdle();
    // Two ways for a drag to stop without the left button going up: a press of the right one, or
    // another window taking the mouse.
    if (c.rightButton)
      ui::testing::MouseDown(Button::kRight, {start.x, start.y + 25});
    else
      frame_->SetCapture();
    ui::testing::RunUntilIdle();
    EXPECT_FALSE(a->m_bTracking);
    // Not compared with null, because in the second case the frame holds the mouse at this point.
    EXPECT_NE(ui::Window::GetCapture(), a);
    if (!c.rightButton) ui::Window::ReleaseCapture();
    ui::testing::MouseUp(Button::kRight, {start.x, start.y + 25});
    // Another 55 pixels down after the end. A bar still listening would follow and end up 80
    // pixels longer instead of 25.
    ui::testing::MouseMove({start.x, start.y + 80});
    ui::testing::RunUntilIdle();
    // What was dragged stays; later moves change nothing.
    EXPECT_EQ(a->m_szVert.cy, height + 25);
    // The next round builds its row with the same ids on the same dock bar, so this one has to go
    // first.
    a->Destroy();
    b->Destroy();
  }
}

// ---------------------------------------------------------------------------
// Expanding.

TEST_F(SizingBarTest, ExpandingOneBarGivesTheOthersTheirMinimum) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(3);
  CKIVSizingControlBar *a = row[0], *b = row[1], *c = row[2];
  const int before[] = {a->m_szVert.cy, b->m_szVert.cy, c->m_szVert.cy};

  a->ToggleExpand(true);
  Layout();
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_EQ(a->m_Buttons[1].tooltipId, CKIVSizingControlBar::kContractTip);
  EXPECT_EQ(a->m_pToolTip->GetText(a, 2), res::LoadText(16013));
  // The other two shrink to their minimum of 100 each, and a takes all the rest.
  EXPECT_EQ(a->GetWindowRect().Height(), Available() - 200);
  EXPECT_EQ(b->GetWindowRect().Height(), 100);
  EXPECT_EQ(c->GetWindowRect().Height(), 100);

  b->ToggleExpand(true);
  Layout();
  // Only one bar in a row is expanded at a time. Expanding b takes the mark from a and puts a's
  // button and tooltip back as they were.
  EXPECT_FALSE(a->IsExpanded());
  EXPECT_EQ(a->m_Buttons[1].tooltipId, CKIVSizingControlBar::kExpandTip);
  EXPECT_EQ(a->m_pToolTip->GetText(a, 2), res::LoadText(16012));
  EXPECT_TRUE(b->IsExpanded());
  EXPECT_EQ(a->GetWindowRect().Height(), 100);
  EXPECT_EQ(b->GetWindowRect().Height(), Available() - 200);
  EXPECT_EQ(c->GetWindowRect().Height(), 100);

  // Contracting gives every bar back what it had before this expansion.
  b->m_szOld.cy = before[1];
  a->m_szOld.cy = before[0];
  c->m_szOld.cy = before[2];
  // The same call that expanded b now contracts it, giving the lengths back from m_szOld.
  b->ToggleExpand(true);
  Layout();
  EXPECT_FALSE(b->IsExpanded());
  EXPECT_EQ(a->GetWindowRect().Height() + b->GetWindowRect().Height() +
                c->GetWindowRect().Height(),
            Available());
  // Only b is held to its exact former height; the other two are checked through the sum above.
  EXPECT_EQ(b->GetWindowRect().Height(), before[1]);
}

TEST_F(SizingBarTest, ExpandDoesNothingAloneOrFloating) {
  CKIVSizingControlBar* alone = Panel(701, ui::idw::kDockBarLeft);
  const gfx::Size size = alone->m_szVert;
  // With no other bar in the row there is nobody to take length from, so neither the mark nor the
  // size may change.
  alone->ToggleExpand(true);
  EXPECT_FALSE(alone->IsExpanded());
  EXPECT_EQ(alone->m_szVert.cy, size.cy);

  // A floating bar has no row at all, which must stop the expansion just as well.
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), alone, {500, 500}));
  ui::testing::RunUntilIdle();
  alone->ToggleExpand(true);
  EXPECT_FALSE(alone->IsExpanded());
}

TEST_F(SizingBarTest, DragToTheLongestMarksTheBarExpanded) {
  std::vector<CKIVSizingControlBar*> row = LeftRow(2);
  CKIVSizingControlBar *a = row[0], *b = row[1];
  const gfx::Rect ra = a->GetWindowRect();
  // The 1000 pixels are cut off where b reaches its minimum. This is the same length expanding
  // would give, so the bar counts as expanded without its button being pressed.
  DragEdge(a, ui::ht::kBottom, {(ra.left + ra.right) / 2, ra.bottom - 2}, 0, 1000);
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_FALSE(b->IsExpanded());
  Layout();
  const gfx::Rect longer = a->GetWindowRect();
  // Moving 40 pixels away from the longest is enough to drop the mark.
  DragEdge(a, ui::ht::kBottom, {(longer.left + longer.right) / 2, longer.bottom - 2}, 0, -40);
  EXPECT_FALSE(a->IsExpanded());
}

}  // namespace sizing_bar_test
