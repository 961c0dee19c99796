// The docked sizing bar's non-client area as a user meets it: its edges and
// caption buttons under the mouse, what the caption looks like, and what
// the buttons and the right button do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "docking_fixture.h"

namespace sizing_bar_nc_test {

using docking_fixture::DockingTest;
using HT = ui::LRESULT;

// The button states double as hit-test answers: over a caption button the bar returns the state's
// own value. Holding them as HT lets them stand beside the ui::ht codes in the same comparison or
// conditional expression.
constexpr HT kHide = KIVCaptionButtonState::kHide;
constexpr HT kExpand = KIVCaptionButtonState::kExpand;

// A panel that may refuse to be hidden.
class GuardedPanel : public CKIVSizingControlBar {
 public:
  // CanHide reads this at the time of the call, so a test can change it after the panel has been
  // created, docked and shown.
  bool allowHide = true;
  bool CanHide() override { return allowHide; }
};

// A frame that keeps the bars' context-menu requests.
class RecordingFrame : public docking_fixture::DockFrame {
 public:
  // Requests in the order they arrive: first is the bar's pointer cast to a WPARAM, second the
  // mouse point packed into an LPARAM.
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> popups;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Answering here keeps the request away from DockFrame, so a test can count requests without
    // the base class acting on them. Other messages must still reach the base, or the frame would
    // stop working as a docking frame.
    if (message == KIVToolbarMessageIds().popupMenu) {
      popups.emplace_back(wParam, lParam);
      return 1;
    }
    return DockFrame::WindowProc(message, wParam, lParam);
  }
};

// The bar's window rectangle.
ui::Rect WindowOf(const ui::Window* w) {
  return w->GetWindowRect();
}
// A screen point at an offset from the window's top-left (negative offsets
// count from the right or bottom edge).
ui::Point At(const ui::Window* w, int x, int y) {
  const ui::Rect r = WindowOf(w);
  // Zero counts from the left or top. The right and bottom of a rectangle lie one past the last
  // pixel, so -1 is the last column inside: for a window from 100 to 340, x = -3 gives 337 and x =
  // -1 gives 339.
  return {x >= 0 ? r.left + x : r.right + x, y >= 0 ? r.top + y : r.bottom + y};
}
// Integer halving lands on the middle pixel of an odd width: a 13-pixel button from 10 to 23 gives
// 16.
ui::Point Centre(const ui::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// A caption button's centre on the screen.
ui::Point ButtonCentre(const CKIVSizingControlBar* bar, int index) {
  // Button rectangles are kept relative to the window's top-left corner, not the client area's, so
  // the window origin is what turns them into screen points. A hidden button has an empty
  // rectangle, so its point must be taken before it is hidden.
  const ui::Rect wr = WindowOf(bar);
  const ui::Point c = Centre(bar->m_Buttons[index].GetRect());
  return {wr.left + c.x, wr.top + c.y};
}
ui::Rect ClientOnScreen(const ui::Window* w) {
  return w->ClientToScreen(w->GetClientRect());
}
// Asks the bar directly by message, without moving the mouse. The point must be in screen
// coordinates, as At, ButtonCentre and Centre(ClientOnScreen(...)) give it.
HT HitAt(CKIVSizingControlBar* bar, ui::Point screen) {
  return bar->Send(ui::msg::kNcHitTest, 0, ui::PointToLParam(screen));
}
// Sum of the absolute differences per channel, 0 for equal colours. It serves to tell which of two
// colours a pixel is nearer to, not to judge a match.
int ChannelDistance(gfx::Color a, gfx::Color b) {
  return std::abs(gfx::Red(a) - gfx::Red(b)) + std::abs(gfx::Green(a) - gfx::Green(b)) +
         std::abs(gfx::Blue(a) - gfx::Blue(b));
}

class SizingBarNcTest : public DockingTest {
 protected:
  // The customise flag, the look and the caption style belong to the whole process, so a value
  // left over would change the tests that follow. Resetting them here also covers a test that an
  // ASSERT ended early. The capture is given up before the base class takes its fixture down.
  void TearDown() override {
    if (ui::Window::GetCapture() != nullptr) ui::Window::ReleaseCapture();
    CKIVToolBar::s_bCustomizeMode = false;
    CKIVVisualManager::GetInstance()->m_bLook2000 = false;
    DockingTest::TearDown();
    // The class-wide caption style back to the program's.
    CKIVSizingControlBar::SetCaptionStyle(true, false, false);
  }

  // Builds a GuardedPanel, docks it in the given dock bar, shows it and lays the frame out, so
  // that its button rectangles can be used on return. bars_ owns the panel; the returned pointer
  // dies with bars_.clear().
  GuardedPanel* GuardedPanelAt(int id, int dockBarId) {
    auto bar = std::make_unique<GuardedPanel>();
    constexpr uint32_t kStyle =
        ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom | ui::cbrs::kBorderTop;
    EXPECT_TRUE(bar->Create("Guarded", frame_.get(), {300, 200}, true, id, kStyle));
    bar->m_nBorder = 2;
    bar->SetMinSize(80, 100);
    bar->EnableDocking(ui::cbrs::kAlignAny);
    // Taken before the move below, which leaves bar null.
    GuardedPanel* raw = bar.get();
    bars_.push_back(std::move(bar));
    EXPECT_TRUE(ui::DockControlBar(frame_.get(), raw, dockBarId));
    frame_->ShowControlBar(raw, true, false);
    Layout();
    return raw;
  }

  // A panel docked in the row of `neighbour`, just after it.
  CKIVSizingControlBar* MakePanelAfter(CKIVSizingControlBar* neighbour) {
    // The panel goes into bars_ first, so the fixture owns it before it is docked. In a left dock
    // bar "after" means below the neighbour, in a bottom one to its right.
    bars_.push_back(docking_fixture::MakePanel(frame_.get(), nextId_++, "Neighbour"));
    CKIVSizingControlBar* bar = bars_.back().get();
    DockAfter(bar, neighbour);
    return bar;
  }

  // The frame replaced by one that records context-menu requests.
  RecordingFrame* UseRecordingFrame() {
    // The bars go before the frame that they were created in. Any panel pointer a test already
    // holds is dead after this, so call it before the first Panel().
    bars_.clear();
    frame_.reset();
    auto frame = std::make_unique<RecordingFrame>();
    RecordingFrame* raw = frame.get();
    frame->m_rectDefault = docking_fixture::kFrameRect;
    EXPECT_TRUE(frame->LoadFrame(docking_fixture::kFrameResource,
                                 ui::ws::kOverlappedWindow | ui::ws::kVisible));
    const ui::Rect r = docking_fixture::kFrameRect;
    frame->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                        ui::swp::kNoZOrder | ui::swp::kNoActivate);
    // frame_ holds the new frame from here on; raw keeps the derived type, through which the test
    // reads popups.
    frame_ = std::move(frame);
    ui::testing::RunUntilIdle();
    return raw;
  }

  // Presses and releases the left button at two screen points.
  void PressRelease(ui::Point down, ui::Point up) {
    // The messages of the press are handled before the release is sent, so capture and pushed
    // state are in place by then. Equal points make a click, and two such calls in a row at one
    // point make a double click.
    ui::testing::MouseMove(down);
    ui::testing::MouseDown(ui::testing::Button::kLeft, down);
    ui::testing::RunUntilIdle();
    ui::testing::MouseMove(up);
    ui::testing::MouseUp(ui::testing::Button::kLeft, up);
    ui::testing::RunUntilIdle();
  }

  // Starts above the ids the tests hand out themselves, which reach 244 at most (240 counted up
  // over four cases), so a neighbour never shares an id with another panel.
  int nextId_ = 250;
};

// ---------------------------------------------------------------------------
// Edges and hit testing.

TEST_F(SizingBarNcTest, HitTestOfTwoBarsDockedLeftInOneRowAndOneAtTheBottom) {
  CKIVSizingControlBar* upper = Panel(201, ui::idw::kDockBarLeft);
  CKIVSizingControlBar* lower = MakePanelAfter(upper);
  CKIVSizingControlBar* bottom = Panel(203, ui::idw::kDockBarBottom);
  ASSERT_TRUE(upper->IsVertDocked());
  ASSERT_TRUE(bottom->IsHorzDocked());
  ASSERT_EQ(upper->GetParent(), lower->GetParent());

  struct Case {
    const char* what;
    CKIVSizingControlBar* bar;
    int x, y;  // from the window's top-left; negative: from its right or bottom
    HT want;
  };
  const ui::Rect client = upper->GetClientRect();
  // A bar has an edge on the side facing the view and, unless it is last in its row, on the side
  // facing the next bar. The boundary between two bars therefore belongs to the earlier one. Where
  // the right and bottom bands overlap, right wins. Border without an edge answers as caption, so
  // it can be used to drag the bar.
  const Case cases[] = {
      {"right edge towards the view", upper, -3, 150, ui::ht::kRight},
      {"bottom edge between the two", upper, 150, -3, ui::ht::kBottom},
      {"the corner goes to the right edge", upper, -3, -3, ui::ht::kRight},
      {"outer border: no edge", upper, 0, 150, ui::ht::kCaption},
      {"caption strip", upper, 12, 4, ui::ht::kCaption},
      {"client", upper, 2 + client.Width() / 2, -40, ui::ht::kClient},
      {"the second has no top edge", lower, 150, 1, ui::ht::kCaption},
      {"the last has no bottom edge", lower, 150, -1, ui::ht::kCaption},
      {"the second keeps its right edge", lower, -3, 50, ui::ht::kRight},
      {"top edge of a bar docked at the bottom", bottom, 200, 3, ui::ht::kTop},
      {"bottom border of a bar docked at the bottom", bottom, 200, -1, ui::ht::kCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HitAt(c.bar, At(c.bar, c.x, c.y)), c.want);
  }
  for (CKIVSizingControlBar* bar : {upper, lower, bottom}) {
    EXPECT_EQ(HitAt(bar, ButtonCentre(bar, 0)), kHide);
    EXPECT_EQ(HitAt(bar, ButtonCentre(bar, 1)), kExpand);
  }
}

TEST_F(SizingBarNcTest, CaptionButtonsSitAtTheEndOfTheCaptionStrip) {
  CKIVSizingControlBar* left = Panel(201, ui::idw::kDockBarLeft);
  CKIVSizingControlBar* bottom = Panel(203, ui::idw::kDockBarBottom);
  // Docked on a vertical side the strip runs along the top: Hide at its
  // right end, Expand left of it.
  {
    const ui::Rect hide = left->m_Buttons[0].GetRect();
    const ui::Rect expand = left->m_Buttons[1].GetRect();
    const ui::Rect client = ClientOnScreen(left);
    const ui::Rect wr = WindowOf(left);
    EXPECT_EQ(hide.Width(), 13);
    EXPECT_EQ(hide.Height(), 13);
    EXPECT_EQ(wr.left + hide.right, client.right);
    // A gap of two pixels: with Hide from 220 to 233, Expand runs from 205 to 218.
    EXPECT_EQ(expand.right + 2, hide.left);
    EXPECT_EQ(expand.top, hide.top);
    // In whole pixels this means the button's bottom is at most the client's top. As bottom is
    // exclusive, equality still means that the two don't overlap.
    EXPECT_LT(wr.top + hide.bottom, client.top + 1);
  }
  // Docked on a horizontal side the strip runs down the left: Hide at its
  // top, Expand below it.
  {
    const ui::Rect hide = bottom->m_Buttons[0].GetRect();
    const ui::Rect expand = bottom->m_Buttons[1].GetRect();
    const ui::Rect client = ClientOnScreen(bottom);
    const ui::Rect wr = WindowOf(bottom);
    EXPECT_EQ(wr.top + hide.top, client.top);
    EXPECT_EQ(expand.top, hide.bottom + 2);
    EXPECT_EQ(expand.left, hide.left);
    EXPECT_LT(wr.left + hide.right, client.left + 1);
  }
  // The tips of the two buttons (tools 1 and 2) follow them, in client
  // coordinates.
  for (CKIVSizingControlBar* bar : {left, bottom}) {
    const ui::Rect wr = WindowOf(bar);
    // Tool rectangles count from the client origin and button rectangles from the window origin,
    // so both are brought to the screen before they are compared. The strip lies outside the
    // client area, so on the left bar a tool's top is negative, -13 or less.
    const ui::Point origin = bar->ClientToScreen(ui::Point{0, 0});
    for (int i = 0; i < 2; ++i) {
      ui::ToolInfo tool;
      tool.window = bar;
      tool.id = uintptr_t(i + 1);
      // The window and the id set above are the lookup key; the rectangle is filled in by the
      // call.
      ASSERT_TRUE(bar->m_pToolTip->GetToolInfo(&tool));
      const ui::Rect button = bar->m_Buttons[i].GetRect();
      EXPECT_EQ(tool.rect.left + origin.x, button.left + wr.left);
      EXPECT_EQ(tool.rect.top + origin.y, button.top + wr.top);
      EXPECT_EQ(tool.rect.Width(), button.Width());
      EXPECT_EQ(tool.rect.Height(), button.Height());
    }
  }
}

TEST_F(SizingBarNcTest, OfTwoBarsInAHorizontalRowOnlyTheFirstHasTheEdgeBetweenThem) {
  CKIVSizingControlBar* first = Panel(201, ui::idw::kDockBarBottom);
  CKIVSizingControlBar* second = MakePanelAfter(first);
  ASSERT_TRUE(first->IsHorzDocked());
  ASSERT_EQ(first->GetParent(), second->GetParent());
  // The expectations below depend on which bar comes first, so the order on the screen is settled
  // here.
  ASSERT_LT(WindowOf(first).left, WindowOf(second).left);

  struct Case {
    const char* what;
    CKIVSizingControlBar* bar;
    HT edge;
    bool visible;
  };
  const Case cases[] = {
      {"first: right edge", first, ui::ht::kRight, true},
      {"first: no left edge", first, ui::ht::kLeft, false},
      {"second: no left edge", second, ui::ht::kLeft, false},
      {"second: no right edge", second, ui::ht::kRight, false},
      {"first: top edge towards the view", first, ui::ht::kTop, true},
      {"second: top edge towards the view", second, ui::ht::kTop, true},
      {"first: no bottom edge", first, ui::ht::kBottom, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.bar->IsEdgeVisible(c.edge), c.visible);
  }
  // The edge takes room from the first bar's client area only.
  const ui::Rect firstWindow = WindowOf(first);
  const ui::Rect secondWindow = WindowOf(second);
  // The client area gives up the 2-pixel border and then the edge. Were m_cxEdge 5 and both
  // windows to end at 500, the first client would end at 493 and the second at 498.
  EXPECT_EQ(ClientOnScreen(first).right, firstWindow.right - 2 - first->m_cxEdge);
  EXPECT_EQ(ClientOnScreen(second).right, secondWindow.right - 2);
  EXPECT_EQ(HitAt(first, At(first, -3, 60)), ui::ht::kRight);
  EXPECT_EQ(HitAt(second, At(second, 1, 60)), ui::ht::kCaption);
}

TEST_F(SizingBarNcTest, AFloatingBarHasNoEdgesOfItsOwn) {
  CKIVSizingControlBar* bar = Panel(201, ui::idw::kDockBarLeft);
  ASSERT_TRUE(ui::FloatControlBar(frame_.get(), bar, {400, 400}));
  Layout();
  ASSERT_TRUE(bar->IsFloating());
  for (HT edge : {ui::ht::kLeft, ui::ht::kTop, ui::ht::kRight, ui::ht::kBottom}) {
    SCOPED_TRACE(edge);
    EXPECT_FALSE(bar->IsEdgeVisible(edge));
    ui::Rect r;
    EXPECT_FALSE(bar->GetEdgeRect(WindowOf(bar), edge, &r));
  }
  // The border band answers as any window's would: the floating frame
  // around it does the resizing.
  const int32_t midY = WindowOf(bar).Height() / 2;
  const int32_t midX = WindowOf(bar).Width() / 2;
  // These are the outermost pixels of the four sides. On a docked bar such border pixels answer
  // kCaption; on a floating one they must answer kBorder.
  for (ui::Point p : {At(bar, 0, midY), At(bar, -1, midY), At(bar, midX, 0), At(bar, midX, -1)})
    EXPECT_EQ(HitAt(bar, p), ui::ht::kBorder);
  EXPECT_EQ(HitAt(bar, Centre(ClientOnScreen(bar))), ui::ht::kClient);
}

TEST_F(SizingBarNcTest, EdgesShowTheStretchCursors) {
  CKIVSizingControlBar* upper = Panel(201, ui::idw::kDockBarLeft);
  MakePanelAfter(upper);
  CKIVSizingControlBar* bottom = Panel(203, ui::idw::kDockBarBottom);
  const ui::Cursor* across = KIVGlobal().StretchCursor();
  const ui::Cursor* along = KIVGlobal().StretchVertCursor();
  ASSERT_NE(across, nullptr);
  ASSERT_NE(along, nullptr);
  struct Case {
    const char* what;
    CKIVSizingControlBar* bar;
    int x, y;
    const ui::Cursor* want;  // null: neither stretch cursor
  };
  const Case cases[] = {
      {"right edge", upper, -3, 150, across},
      {"edge between the two", upper, 150, -3, along},
      {"top edge of the bottom bar", bottom, 200, 3, along},
      {"caption", upper, 12, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The arrow wipes out the cursor of the previous case. Two cases in a row want the same
    // vertical cursor, and the second would otherwise pass on the first one's leftover.
    ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kArrow));
    ui::testing::MouseMove(At(c.bar, c.x, c.y));
    ui::testing::RunUntilIdle();
    if (c.want != nullptr) {
      EXPECT_EQ(ui::GetCursor(), c.want);
    } else {
      EXPECT_NE(ui::GetCursor(), across);
      EXPECT_NE(ui::GetCursor(), along);
    }
  }
}

// ---------------------------------------------------------------------------
// Caption buttons.

TEST_F(SizingBarNcTest, ExpandIsIgnoredWhenTheBarIsAloneInItsRow) {
  CKIVSizingControlBar* alone = Panel(201, ui::idw::kDockBarLeft);
  PressRelease(ButtonCentre(alone, 1), ButtonCentre(alone, 1));
  EXPECT_FALSE(alone->IsExpanded());
  // An ignored click must leave nothing behind: no pushed button, and no capture that would keep
  // taking the mouse from other windows.
  EXPECT_FALSE(alone->m_Buttons[1].pushed);
  EXPECT_NE(ui::Window::GetCapture(), alone);

  // With a neighbour in the row the same click expands it.
  CKIVSizingControlBar* other = MakePanelAfter(alone);
  // Docking the neighbour has to clear this flag, or the next click would be ignored like the
  // first and the test would say nothing about expanding.
  ASSERT_FALSE(alone->m_bAloneInRow);
  PressRelease(ButtonCentre(alone, 1), ButtonCentre(alone, 1));
  EXPECT_TRUE(alone->IsExpanded());
  EXPECT_FALSE(other->IsExpanded());
  EXPECT_NE(ui::Window::GetCapture(), alone);
}

TEST_F(SizingBarNcTest, WithHideWhenAloneTheExpandButtonIsNotDrawnAndTakesNoRoom) {
  // A flat caption, so that what the caption paints is one colour.
  ui::testing::SetGradientCaptions(false);
  struct Case {
    bool hideWhenAlone;
    bool hidden;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.hideWhenAlone);
    // The panel is made with the option off, so that Expand has a real rectangle to record. It is
    // empty once the button is hidden, and the old place could no longer be found.
    CKIVSizingControlBar::SetCaptionStyle(true, false, false);
    // The ids are 201 and 202. The empty title keeps text out of the strip, where it could cover
    // the pixel that is read below.
    CKIVSizingControlBar* bar = Panel(201 + c.hideWhenAlone, ui::idw::kDockBarLeft, "");
    ASSERT_TRUE(bar->m_bAloneInRow);
    const ui::Rect hide = bar->m_Buttons[0].GetRect();
    const ui::Rect expand = bar->m_Buttons[1].GetRect();
    const ui::Point expandCentre = ButtonCentre(bar, 1);

    CKIVSizingControlBar::SetCaptionStyle(true, false, c.hideWhenAlone);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(bar->m_Buttons[1].hidden, c.hidden);
    EXPECT_EQ(bar->m_Buttons[1].GetRect().IsEmpty(), c.hidden);
    // Hide stays where it was.
    const ui::Rect hideAfter = bar->m_Buttons[0].GetRect();
    EXPECT_EQ(hideAfter.left, hide.left);
    EXPECT_EQ(hideAfter.top, hide.top);
    // Where Expand was, the caption goes on.
    const gfx::Color caption = ui::GetSysColor(ui::color::kInactiveCaption);
    // The bar's image covers the whole window and shares the origin of the button rectangles, so
    // no offset is added. In the case without hiding this pixel must differ from the caption,
    // which shows that the sample really falls on the drawn button.
    const gfx::Color pixel =
        bar->image()->GetPixel((expand.left + expand.right) / 2, (expand.top + expand.bottom) / 2);
    EXPECT_EQ(pixel == caption, c.hidden);
    EXPECT_EQ(HitAt(bar, expandCentre), c.hidden ? ui::ht::kCaption : kExpand);
    // The next case needs its bar alone in the row, so this one has to be gone and the layout
    // redone first.
    bars_.clear();
    Layout();
  }
}

TEST_F(SizingBarNcTest, HideHidesTheBarThroughTheFrameOnlyWhenTheBarAllowsIt) {
  struct Case {
    const char* what;
    bool allowHide;
    bool releaseOnButton;
    bool shownAfter;
  };
  const Case cases[] = {
      {"allowed", true, true, false},
      {"refused by CanHide", false, true, true},
      {"released away from the button", true, false, true},
  };
  int id = 210;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuardedPanel* bar = GuardedPanelAt(++id, ui::idw::kDockBarLeft);
    bar->allowHide = c.allowHide;
    const ui::Point hide = ButtonCentre(bar, 0);
    // The press always falls on Hide; what varies is where the button comes up. In the client area
    // the release must cancel the command although the panel would allow it.
    PressRelease(hide, c.releaseOnButton ? hide : Centre(ClientOnScreen(bar)));
    EXPECT_EQ(bar->IsVisible(), c.shownAfter);
    EXPECT_FALSE(bar->m_Buttons[0].pushed);
    EXPECT_NE(ui::Window::GetCapture(), bar);
    if (!c.shownAfter) {
      // Hidden as the frame hides a bar: the frame shows it again.
      frame_->ShowControlBar(bar, true, false);
      Layout();
      EXPECT_TRUE(bar->IsVisible());
    }
    bars_.clear();
    Layout();
  }
}

TEST_F(SizingBarNcTest, AHeldButtonIsHotOnlyWhileTheMouseIsOverIt) {
  CKIVSizingControlBar* bar = Panel(201, ui::idw::kDockBarLeft);
  // With a neighbour in the row Expand is a working button, so its staying unlit below is due to
  // Hide being held and not to Expand being ignored.
  MakePanelAfter(bar);
  const ui::Point hide = ButtonCentre(bar, 0);
  ui::testing::MouseMove(hide);
  ui::testing::MouseDown(ui::testing::Button::kLeft, hide);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(bar->m_Buttons[0].pushed);
  EXPECT_TRUE(bar->m_Buttons[0].hot);
  EXPECT_EQ(ui::Window::GetCapture(), bar);
  // Over Expand while Hide is held: neither is hot, the capture stays.
  ui::testing::MouseMove(ButtonCentre(bar, 1));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar->m_Buttons[0].hot);
  EXPECT_FALSE(bar->m_Buttons[1].hot);
  EXPECT_EQ(ui::Window::GetCapture(), bar);
  ui::testing::MouseMove(hide);
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(bar->m_Buttons[0].hot);
  // Hide was hot at the last move, but the release comes over Expand with no move before it. The
  // bar staying visible shows that the point of the release decides, not the last hot state.
  ui::testing::MouseUp(ui::testing::Button::kLeft, ButtonCentre(bar, 1));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_NE(ui::Window::GetCapture(), bar);

  // In the flat look a button lights up under the mouse without a press and
  // the bar holds the mouse until it leaves.
  CKIVVisualManager::GetInstance()->m_bLook2000 = true;
  ui::testing::MouseMove(ButtonCentre(bar, 1));
  ui::testing::RunUntilIdle();
  EXPECT_TRUE(bar->m_Buttons[1].hot);
  // Without the capture the bar would not hear of a mouse that has moved on to another window, and
  // the button would stay lit. Leaving the button must therefore both unlight it and give the
  // capture up.
  EXPECT_EQ(ui::Window::GetCapture(), bar);
  ui::testing::MouseMove(Centre(ClientOnScreen(bar)));
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(bar->m_Buttons[1].hot);
  EXPECT_NE(ui::Window::GetCapture(), bar);
}

TEST_F(SizingBarNcTest, CaptionDragsTheBarAndDoubleClicksOutsideTheEdgesFloatIt) {
  struct Case {
    const char* what;
    bool doubleClick;
    bool onEdge;
    bool onClient;
    bool floats;
  };
  const Case cases[] = {
      {"caption dragged out of the frame", false, false, false, true},
      {"double click on the caption", true, false, false, true},
      {"double click in the client area", true, false, true, true},
      {"double click on an edge", true, true, false, false},
  };
  int id = 240;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKIVSizingControlBar* bar = Panel(++id, ui::idw::kDockBarLeft);
    const ui::Point p = c.onEdge     ? At(bar, -3, 150)
                        : c.onClient ? Centre(ClientOnScreen(bar))
                                     : At(bar, 12, 4);
    if (c.onEdge) {
      // The edge case expects nothing to happen, which a misplaced click would also produce. These
      // two checks make sure that the point is on the edge and that no other window covers it.
      ASSERT_EQ(HitAt(bar, p), ui::ht::kRight);
      ASSERT_EQ(ui::Window::FromPoint(p), bar);
    }
    if (c.doubleClick) {
      PressRelease(p, p);
      PressRelease(p, p);
    } else {
      // Beside the frame, beyond the reach of every side.
      const ui::Rect frame = WindowOf(frame_.get());
      PressRelease(p, {frame.right + 200, (frame.top + frame.bottom) / 2});
    }
    Layout();
    EXPECT_EQ(ui::FloatingFrameOf(bar) != nullptr, c.floats);
    // Two presses on the edge could each begin a sizing drag, so neither tracking nor capture may
    // outlast the double click.
    EXPECT_FALSE(bar->m_bTracking);
    EXPECT_NE(ui::Window::GetCapture(), bar);
    // Back in its side, so that no floating frame is left over the next.
    if (c.floats) {
      EXPECT_TRUE(ui::ReDockControlBar(frame_.get(), bar));
    }
    bars_.clear();
    Layout();
  }
}

// ---------------------------------------------------------------------------
// Painting.

TEST_F(SizingBarNcTest, CaptionGradientFollowsTheDesktopSwitch) {
  struct Case {
    const char* what;
    bool systemSwitch;
    bool forced;
    int dockBarId;
    bool gradient;
    // Not read when gradient is false, so the 0 in that case has no meaning.
    int endColour;  // a colour index the far end comes near, or -1 for the face
  };
  const Case cases[] = {
      {"switch on, docked left", true, false, ui::idw::kDockBarLeft, true,
       ui::color::kGradientInactiveCaption},
      {"switch on, docked at the bottom", true, false, ui::idw::kDockBarBottom, true,
       ui::color::kGradientInactiveCaption},
      {"switch off", false, false, ui::idw::kDockBarLeft, false, 0},
      {"switch off, forced", false, true, ui::idw::kDockBarLeft, true, -1},
  };
  int id = 220;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::testing::SetGradientCaptions(c.systemSwitch);
    CKIVSizingControlBar::SetCaptionStyle(true, c.forced, false);
    // Either the desktop switch or the forced style is enough for a gradient; with both off the
    // caption is flat.
    EXPECT_EQ(CKIVSizingControlBar::CaptionGradient(), c.gradient);
    // No title: the strip shows the caption's background only.
    CKIVSizingControlBar* bar = Panel(++id, c.dockBarId, "");
    const gfx::Bitmap* image = bar->image();
    ASSERT_NE(image, nullptr);
    const ui::Rect client = bar->GetClientRect();
    const ui::Rect wr = WindowOf(bar);
    const ui::Point origin = bar->ClientToScreen(ui::Point{0, 0});
    // Samples along the strip from where the gradient starts: left to right
    // along the top strip, bottom to top up the left strip.
    std::vector<gfx::Color> samples;
    if (c.dockBarId == ui::idw::kDockBarLeft) {
      const int32_t y = 2 + bar->m_cyGripper / 2;
      const int32_t from = origin.x - wr.left;
      // Stops short of the Expand button, so that its drawing is not counted as caption colour:
      // with the button's left at 205 the last sample is at 201.
      const int32_t to = bar->m_Buttons[1].GetRect().left - 3;
      for (int32_t x = from; x < to; ++x) samples.push_back(image->GetPixel(x, y));
    } else {
      const int32_t x = 2 + bar->m_cyGripper / 2;
      // The bottom row of the client area in image coordinates: the client's offset in the window
      // plus its height, less one because the bottom is exclusive.
      const int32_t from = origin.y - wr.top + client.Height() - 1;
      const int32_t to = bar->m_Buttons[1].GetRect().bottom + 3;
      for (int32_t y = from; y >= to; --y) samples.push_back(image->GetPixel(x, y));
    }
    // Makes the strip long enough for the count of colours below to tell a gradient from a flat
    // fill.
    ASSERT_GT(samples.size(), 60u);
    const gfx::Color start = ui::GetSysColor(ui::color::kInactiveCaption);
    EXPECT_EQ(samples.front(), start);
    const std::set<gfx::Color> distinct(samples.begin(), samples.end());
    if (!c.gradient) {
      EXPECT_EQ(distinct.size(), 1u);
    } else {
      EXPECT_GT(distinct.size(), 8u);
      const gfx::Color end =
          c.endColour < 0 ? KIVGlobal().clrBtnFace : ui::GetSysColor(c.endColour);
      // The end colour that the other kind of gradient would have. The samples stop before the
      // fade is complete, so the last one is near its end colour and not equal to it; being nearer
      // to the right one of the two is what can be checked.
      const gfx::Color other = c.endColour < 0
                                   ? ui::GetSysColor(ui::color::kGradientInactiveCaption)
                                   : KIVGlobal().clrBtnFace;
      EXPECT_LT(ChannelDistance(samples.back(), end), ChannelDistance(samples.back(), other));
    }
    bars_.clear();
    Layout();
  }
}

TEST_F(SizingBarNcTest, SizingEdgeIsDrawnRaisedInEitherLook) {
  struct Case {
    bool look2000;
    // A function and not a value, so the colour is fetched when the pixel is compared, after the
    // look has been set, and not when the table is built.
    gfx::Color (*shadow)();
  };
  const Case cases[] = {
      {false, [] { return KIVGlobal().clr3DDkShadow; }},
      {true, [] { return KIVGlobal().clrBtnShadow; }},
  };
  int id = 230;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look2000);
    CKIVVisualManager::GetInstance()->m_bLook2000 = c.look2000;
    CKIVSizingControlBar* bar = Panel(++id, ui::idw::kDockBarLeft);
    const gfx::Bitmap* image = bar->image();
    const ui::Rect wr = WindowOf(bar);
    const int32_t w = wr.Width();
    const int32_t h = wr.Height();
    // The right edge of a bar docked left: its highlight on the left, its
    // shadow along the bottom.
    ui::Rect edge;
    // Passing a rectangle that starts at 0, 0 in place of the screen rectangle makes the edge come
    // out in image coordinates, ready for GetPixel.
    ASSERT_TRUE(bar->GetEdgeRect({0, 0, w, h}, ui::ht::kRight, &edge));
    EXPECT_EQ(edge.right, w - 1);
    EXPECT_EQ(edge.Width(), bar->m_cxEdge);
    // The highlight lies one pixel outside the edge rectangle, the shadow in the rectangle's last
    // row. Both are sampled away from the corners, where the lines could meet.
    EXPECT_EQ(image->GetPixel(edge.left - 1, h / 2), KIVGlobal().clrBtnHilite);
    EXPECT_EQ(image->GetPixel(edge.left + 2, edge.bottom - 1), c.shadow());
    // Inside the edge: the bar's face.
    EXPECT_EQ(image->GetPixel(edge.left + 2, h / 2), KIVGlobal().clrBtnFace);
    bars_.clear();
    Layout();
  }
}

// ---------------------------------------------------------------------------
// The right button.

TEST_F(SizingBarNcTest, RightButtonAsksTheFrameForTheBarMenuUnlessCustomising) {
  // Must come before the panel is made, since it destroys the bars and the frame that exist.
  RecordingFrame* frame = UseRecordingFrame();
  CKIVSizingControlBar* bar = Panel(201, ui::idw::kDockBarLeft);
  struct Case {
    const char* what;
    bool onCaption;
    bool customising;
    size_t requests;
  };
  const Case cases[] = {
      {"client area", false, false, 1},
      {"caption", true, false, 1},
      {"client area while customising", false, true, 0},
      {"caption while customising", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame->popups.clear();
    CKIVToolBar::s_bCustomizeMode = c.customising;
    const ui::Point p = c.onCaption ? At(bar, 12, 4) : Centre(ClientOnScreen(bar));
    ui::testing::MouseMove(p);
    ui::testing::MouseDown(ui::testing::Button::kRight, p);
    ui::testing::MouseUp(ui::testing::Button::kRight, p);
    ui::testing::RunUntilIdle();
    CKIVToolBar::s_bCustomizeMode = false;
    // Fatal on a mismatch, because the lines below read popups[0], which must not be touched when
    // the list is empty.
    ASSERT_EQ(frame->popups.size(), c.requests);
    if (c.requests == 0) continue;
    EXPECT_EQ(frame->popups[0].first, reinterpret_cast<ui::WPARAM>(bar));
    // The point travels in screen coordinates for the client area as well as for the caption, so
    // it is compared with p as it stands.
    const ui::Point sent = ui::LParamToPoint(frame->popups[0].second);
    EXPECT_EQ(sent.x, p.x);
    EXPECT_EQ(sent.y, p.y);
  }
}

}  // namespace sizing_bar_nc_test
