// The framework's floating frame around a sizing bar, driven by the test
// mouse and clock: the caption kept on the work area, resizing from the
// borders and corners, the roll-up modes and their timer, and closing a
// bar that may not hide.
#include "framework/kiv_mini_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The fixture names the menu bar's buttons without including them.
#include "framework/kiv_menu_button.h"

#include "docking_fixture.h"
#include "framework/kiv_sizing_bar.h"

namespace mini_frame_test {

using docking_fixture::DockingTest;
namespace idw = ui::idw;
namespace sm = ui::sm;
namespace testing_ = ui::testing;

constexpr int kPanelId = 0xE860;
// Right of the frame (100..900), well away from its dock bars.
constexpr gfx::Point kFloatAt{1100, 300};

std::vector<int> Edges(const gfx::Rect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

int RolledHeight() {
  return ui::GetSystemMetric(sm::kCySmCaption) + 2 * ui::GetSystemMetric(sm::kCyFrame) - 1;
}

class MiniFrameTest : public DockingTest {
 protected:
  void TearDown() override {
    testing_::ResetInput();
    DockingTest::TearDown();
  }

  // A panel floating at kFloatAt in the framework's floating frame.
  CKIVMiniDockFrameWnd* FloatPanel(CKIVSizingControlBar* bar) {
    EXPECT_TRUE(ui::FloatControlBar(frame_.get(), bar, kFloatAt));
    Layout();
    auto* mini = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(bar));
    EXPECT_NE(mini, nullptr);
    return mini;
  }
  // A point on the caption, clear of its sizing strip and buttons.
  static gfx::Point CaptionPoint(const ui::Window* mini) {
    const gfx::Rect r = mini->GetWindowRect();
    return {r.left + ui::GetSystemMetric(sm::kCxFrame) + 12,
            r.top + ui::GetSystemMetric(sm::kCyFrame) + ui::GetSystemMetric(sm::kCySmCaption) / 2};
  }
  static void Drag(gfx::Point from, gfx::Point to) {
    // Apart from the last press, so that no two make a double click.
    testing_::AdvanceClock(2000);
    testing_::MouseMove(from);
    testing_::MouseDown(testing_::Button::kLeft, from);
    testing_::RunUntilIdle();
    testing_::MouseMove(to);
    testing_::RunUntilIdle();
    testing_::MouseUp(testing_::Button::kLeft, to);
    testing_::RunUntilIdle();
  }
  // The roll-up timer's ticks.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      testing_::AdvanceClock(CKIVMiniDockFrameWnd::kRollTimerPeriod);
      testing_::RunUntilIdle();
    }
  }
};

TEST_F(MiniFrameTest, FloatingFrameSizesFromEveryDirectionAsAToolWindow) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->GetSizingBar(), bar);
  EXPECT_TRUE(mini->style() & ui::ws::kThickFrame);
  EXPECT_TRUE(mini->style() & ui::mfs::kThickFrame);
  EXPECT_FALSE(mini->style() & ui::mfs::k4ThickFrame);
  EXPECT_TRUE(mini->exStyle() & ui::wsx::kToolWindow);
  EXPECT_FALSE(mini->StartTearOffDrag(nullptr));
}

// The caption must stay reachable: the frame's top goes no higher than the
// work area's top (40), and its caption no lower than the work area's
// bottom.
TEST_F(MiniFrameTest, DraggedFrameKeepsItsCaptionOnTheWorkArea) {
  const int caption = ui::GetSystemMetric(sm::kCySmCaption);
  struct Case {
    int dy;
    int top;
  } const cases[] = {
      {-500, 40},
      {1000, 1200 - caption},
      {200, kFloatAt.y + 200},  // anywhere inside stays where it was put
  };
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    mini->SetWindowPos(nullptr, kFloatAt.x, kFloatAt.y, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    const gfx::Point from = CaptionPoint(mini);
    Drag(from, {from.x, from.y + c.dy});
    ASSERT_EQ(ui::FloatingFrameOf(bar), mini);
    EXPECT_EQ(mini->GetWindowRect().top, c.top);
    EXPECT_EQ(mini->GetWindowRect().left, kFloatAt.x);
  }
}

// A drag on a border or corner sizes the bar through its floating size; the
// corner across from the one dragged stays; the bar's minimum holds.
TEST_F(MiniFrameTest, BorderDragsResizeThroughTheBar) {
  enum Corner { kBottomRight, kBottomLeft, kRight, kTopLeft, kTopRight };
  struct Case {
    Corner corner;
    gfx::Point move;
    int dLeft, dTop, dRight, dBottom;
  } const cases[] = {
      {kBottomRight, {60, 40}, 0, 0, 60, 40},
      {kBottomLeft, {-50, 30}, -50, 0, 0, 30},
      {kRight, {-70, 90}, 0, 0, -70, 0},
      {kTopLeft, {-30, -20}, -30, -20, 0, 0},
      {kTopRight, {40, -25}, 0, -25, 40, 0},
  };
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.corner));
    const gfx::Rect before = mini->GetWindowRect();
    const gfx::Size floatBefore = bar->m_szFloat;
    gfx::Point at;
    switch (c.corner) {
      case kBottomRight:
        at = {before.right - 1, before.bottom - 1};
        break;
      case kBottomLeft:
        at = {before.left, before.bottom - 1};
        break;
      case kRight:
        at = {before.right - 1, (before.top + before.bottom) / 2};
        break;
      case kTopLeft:
        at = {before.left, before.top};
        break;
      case kTopRight:
        at = {before.right - 1, before.top};
        break;
    }
    Drag(at, {at.x + c.move.x, at.y + c.move.y});
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_FALSE(bar->GetFrameworkDockContext()->resizing());
    const gfx::Rect after = mini->GetWindowRect();
    EXPECT_EQ(Edges(after), (std::vector<int>{before.left + c.dLeft, before.top + c.dTop,
                                              before.right + c.dRight, before.bottom + c.dBottom}));
    EXPECT_EQ(bar->m_szFloat.cx, floatBefore.cx + c.dRight - c.dLeft);
    EXPECT_EQ(bar->m_szFloat.cy, floatBefore.cy + c.dBottom - c.dTop);
  }

  // Far past the minimum: 80 x 100 stays, the top-left corner with it.
  const gfx::Rect before = mini->GetWindowRect();
  Drag({before.right - 1, before.bottom - 1}, {before.left - 400, before.top - 400});
  EXPECT_EQ(bar->m_szFloat.cx, 80);
  EXPECT_EQ(bar->m_szFloat.cy, 100);
  EXPECT_EQ(mini->GetWindowRect().left, before.left);
  EXPECT_EQ(mini->GetWindowRect().top, before.top);
}

// Escape, or a right press, puts the frame and the bar's floating size back.
TEST_F(MiniFrameTest, CancelledResizeRestoresTheSize) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey);
    const gfx::Rect before = mini->GetWindowRect();
    const gfx::Size floatBefore = bar->m_szFloat;
    const gfx::Point at{before.right - 1, before.bottom - 1};
    testing_::AdvanceClock(2000);  // no double click with the last press
    testing_::MouseMove(at);
    testing_::MouseDown(testing_::Button::kLeft, at);
    testing_::MouseMove({at.x + 80, at.y + 50});
    testing_::RunUntilIdle();
    ASSERT_TRUE(bar->GetFrameworkDockContext()->resizing());
    EXPECT_EQ(mini->GetWindowRect().right, before.right + 80);
    if (byKey) {
      testing_::KeyDown(ui::vk::kEscape);
      testing_::RunUntilIdle();
      testing_::KeyUp(ui::vk::kEscape);
    } else {
      testing_::MouseDown(testing_::Button::kRight, {at.x + 80, at.y + 50});
      testing_::RunUntilIdle();
      testing_::MouseUp(testing_::Button::kRight, {at.x + 80, at.y + 50});
    }
    testing_::MouseUp(testing_::Button::kLeft, {at.x + 80, at.y + 50});
    testing_::RunUntilIdle();
    EXPECT_FALSE(bar->GetFrameworkDockContext()->resizing());
    EXPECT_EQ(Edges(mini->GetWindowRect()), Edges(before));
    EXPECT_EQ(bar->m_szFloat.cx, floatBefore.cx);
    EXPECT_EQ(bar->m_szFloat.cy, floatBefore.cy);
  }
}

// Rolled in mode 4 the frame is its caption: as high as a small caption and
// as wide as the title and three small buttons.
TEST_F(MiniFrameTest, NarrowRolledFrameIsItsTitleAndThreeButtonsWide) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft, "Collection of glyphs");
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  const gfx::Rect unrolled = mini->GetWindowRect();
  bar->m_nRollMode = kiv_roll::kAutoNarrow;
  bar->m_bRolled = true;
  mini->TakeRollState();
  mini->RecalcLayout();
  testing_::RunUntilIdle();
  const int title = mini->GetWindowDC()->GetTextExtent("Collection of glyphs").cx;
  const int width =
      title + 3 * ui::GetSystemMetric(sm::kCxSmSize) + 2 * ui::GetSystemMetric(sm::kCxFrame) + 4;
  ASSERT_LT(width, unrolled.Width());
  EXPECT_EQ(mini->GetWindowRect().Width(), width);
  EXPECT_EQ(mini->GetWindowRect().Height(), RolledHeight());

  // Mode 2 rolls up to the caption's height only.
  bar->m_nRollMode = kiv_roll::kAuto;
  mini->SetWindowPos(nullptr, 0, 0, unrolled.Width(), unrolled.Height(),
                     ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  EXPECT_EQ(mini->GetWindowRect().Width(), unrolled.Width());
  EXPECT_EQ(mini->GetWindowRect().Height(), RolledHeight());
}

// In mode 2 the frame unrolls under the mouse and rolls up seven ticks
// (1.75 s) after the mouse and the focus left it; the roll button pins it
// open (mode 3) and pressed again lets it roll up once more.
TEST_F(MiniFrameTest, AutomaticRollUpAndItsPause) {
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  const int unrolledHeight = mini->GetWindowRect().Height();
  bar->m_nRollMode = kiv_roll::kAuto;
  bar->m_bRolled = true;
  mini->TakeRollState();
  mini->RecalcLayout();
  ASSERT_EQ(mini->GetWindowRect().Height(), RolledHeight());
  frame_->SetFocus();
  ASSERT_NE(ui::Window::GetFocus(), nullptr);

  testing_::MouseMove(CaptionPoint(mini));
  testing_::RunUntilIdle();
  EXPECT_FALSE(bar->m_bRolled);
  EXPECT_EQ(mini->GetWindowRect().Height(), unrolledHeight);

  // Over the frame the countdown starts again on every tick.
  Ticks(10);
  EXPECT_FALSE(bar->m_bRolled);

  const gfx::Point away{500, 400};  // over the main frame
  testing_::MouseMove(away);
  testing_::RunUntilIdle();
  Ticks(CKIVMiniDockFrameWnd::kLeaveTicks);
  EXPECT_FALSE(bar->m_bRolled);
  EXPECT_EQ(mini->GetWindowRect().Height(), unrolledHeight);
  Ticks(1);
  EXPECT_TRUE(bar->m_bRolled);
  EXPECT_EQ(mini->GetWindowRect().Height(), RolledHeight());

  // The roll button: paused and unrolled; it stays open however long the
  // mouse is away.
  ASSERT_FALSE(mini->m_rectRollButton.IsEmpty());
  const gfx::Rect window = mini->GetWindowRect();
  const gfx::Rect& button = mini->m_rectRollButton;
  const gfx::Point press{window.left + (button.left + button.right) / 2,
                         window.top + (button.top + button.bottom) / 2};
  testing_::MouseDown(testing_::Button::kLeft, press);
  testing_::MouseUp(testing_::Button::kLeft, press);
  testing_::RunUntilIdle();
  EXPECT_EQ(bar->m_nRollMode, kiv_roll::kAutoPaused);
  EXPECT_EQ(mini->m_nRollMode, kiv_roll::kAutoPaused);
  EXPECT_FALSE(bar->m_bRolled);
  EXPECT_EQ(mini->GetWindowRect().Height(), unrolledHeight);
  // The press gave the frame the focus; the user goes back to the document.
  frame_->SetFocus();
  testing_::MouseMove(away);
  testing_::RunUntilIdle();
  Ticks(20);
  EXPECT_FALSE(bar->m_bRolled);

  // Pressed again: automatic once more.
  const gfx::Rect again = mini->GetWindowRect();
  const gfx::Point pressAgain{again.left + (button.left + button.right) / 2,
                              again.top + (button.top + button.bottom) / 2};
  testing_::MouseDown(testing_::Button::kLeft, pressAgain);
  testing_::MouseUp(testing_::Button::kLeft, pressAgain);
  testing_::RunUntilIdle();
  EXPECT_EQ(bar->m_nRollMode, kiv_roll::kAuto);
  frame_->SetFocus();
  testing_::MouseMove(pressAgain);  // on its way out over the caption
  testing_::RunUntilIdle();
  testing_::MouseMove(away);
  testing_::RunUntilIdle();
  Ticks(CKIVMiniDockFrameWnd::kLeaveTicks + 1);
  EXPECT_TRUE(bar->m_bRolled);
}

TEST_F(MiniFrameTest, RollButtonCyclesTheModes) {
  struct Case {
    int mode;
    bool rolled;
    int modeAfter;
    bool rolledAfter;
  } const cases[] = {
      {kiv_roll::kManual, false, kiv_roll::kManual, true},
      {kiv_roll::kManual, true, kiv_roll::kManual, false},
      {kiv_roll::kAuto, true, kiv_roll::kAutoPaused, false},
      {kiv_roll::kAutoNarrow, true, kiv_roll::kAutoNarrowPaused, false},
      {kiv_roll::kAutoPaused, false, kiv_roll::kAuto, false},
      {kiv_roll::kAutoNarrowPaused, false, kiv_roll::kAutoNarrow, false},
  };
  CKIVSizingControlBar* bar = Panel(kPanelId, idw::kDockBarLeft);
  CKIVMiniDockFrameWnd* mini = FloatPanel(bar);
  ASSERT_NE(mini, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + int(c.rolled));
    bar->m_nRollMode = c.mode;
    bar->m_bRolled = c.rolled;
    mini->TakeRollState();
    mini->OnRollButton();
    EXPECT_EQ(bar->m_nRollMode, c.modeAfter);
    EXPECT_EQ(bar->m_bRolled, c.rolledAfter);
    EXPECT_EQ(mini->m_nRollMode, c.modeAfter);
    EXPECT_EQ(mini->m_bRolled, c.rolledAfter);
  }
  // Without a roll mode there is no button.
  bar->m_nRollMode = kiv_roll::kNone;
  bar->m_bRolled = false;
  mini->TakeRollState();
  EXPECT_TRUE(mini->m_rectRollButton.IsEmpty());
  mini->OnRollButton();
  EXPECT_EQ(bar->m_nRollMode, kiv_roll::kNone);
}

class StubbornPanel : public CKIVSizingControlBar {
 public:
  bool mayHide = true;
  bool CanHide() override { return mayHide; }
};

TEST_F(MiniFrameTest, CloseHidesTheBarOnlyWhenItMayHide) {
  for (bool mayHide : {false, true}) {
    SCOPED_TRACE(mayHide);
    auto bar = std::make_unique<StubbornPanel>();
    bar->mayHide = mayHide;
    ASSERT_TRUE(bar->Create("Stubborn", frame_.get(), {300, 200}, true, kPanelId,
                            ui::ws::kChild | ui::ws::kClipChildren | ui::cbrs::kAlignBottom));
    bar->EnableDocking(ui::cbrs::kAlignAny);
    CKIVMiniDockFrameWnd* mini = FloatPanel(bar.get());
    ASSERT_NE(mini, nullptr);
    ui::ShowControlBar(frame_.get(), bar.get(), true, false);
    ASSERT_TRUE(bar->IsVisible());
    mini->Send(ui::msg::kClose);
    testing_::RunUntilIdle();
    EXPECT_EQ(bar->IsVisible(), !mayHide);
    EXPECT_EQ(ui::FloatingFrameOf(bar.get()), mini);
    bar.reset();
    testing_::RunUntilIdle();
  }
}

}  // namespace mini_frame_test
