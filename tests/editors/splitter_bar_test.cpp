// The splitter bar: its range and clamping as plain functions, then a bar
// between two panes of a test dialog driven by injected mouse input.
#include "editors/splitter_bar.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "platform/runtime_class.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

namespace splitter_bar_test {

namespace uitest = ui::testing;
using editorstest::SentMessage;
using ui::Point;
using ui::Rect;

// The dialog the panes live in: it keeps the splitter notices it hears.
class PaneDialog : public ui::Window {
 public:
  std::vector<SentMessage> notices;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_SPLITTERMOVED) notices.push_back({message, wParam, lParam});
    return ui::Window::WindowProc(message, wParam, lParam);
  }
};

constexpr const char* kDialogClass = "SxSplitterTestDialog";
constexpr const char* kPaneClass = "SxSplitterTestPane";

// A 400 x 300 dialog at (100, 100) on the screen; the upper (left) pane
// spans 20..120 along the bar's axis, the lower (right) one 140..280.
constexpr Rect kFirst{10, 20, 210, 120};
constexpr Rect kSecond{10, 140, 210, 280};
constexpr Rect kLeft{20, 10, 120, 210};
constexpr Rect kRight{140, 10, 280, 210};

class SplitterBarTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ui::WindowClass cls;
    cls.name = kDialogClass;
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    cls.name = kPaneClass;
    cls.backgroundColor = ui::color::kAppWorkspace + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(dialog_.Create(kDialogClass, "Panes", ui::ws::kPopup | ui::ws::kVisible, 0,
                               Rect{100, 100, 500, 400}, nullptr, 0));
  }
  void TearDown() override {
    bar_.reset();
    firstPane_->Destroy();
    secondPane_->Destroy();
    dialog_.Destroy();
    HeadlessWindowTest::TearDown();
  }
  // Panes at the given rectangles and a bar of the given direction with
  // margins of 50 set on them.
  void MakeBar(bool horizontal, const Rect& first, const Rect& second) {
    ASSERT_TRUE(firstPane_->Create(kPaneClass, "", ui::ws::kChild | ui::ws::kVisible, 0, first,
                                   &dialog_, 1));
    ASSERT_TRUE(secondPane_->Create(kPaneClass, "", ui::ws::kChild | ui::ws::kVisible, 0, second,
                                    &dialog_, 2));
    bar_ = std::make_unique<CSplitterBar>(horizontal);
    bar_->SetMargins(50, 50);
    ASSERT_TRUE(bar_->Create(ui::ws::kChild | ui::ws::kVisible, Rect{0, 0, 10, 10}, &dialog_,
                             splitter::kBarId));
    bar_->SetPanes(firstPane_.get(), secondPane_.get());
    uitest::RunUntilIdle();
  }
  // Presses on the bar at its client point, moves to the dialog's client
  // point and releases there.
  void Drag(Point pressOnBar, Point releaseInDialog) {
    uitest::MouseDown(bar_.get(), uitest::Button::kLeft, pressOnBar);
    uitest::RunUntilIdle();
    uitest::MouseMove(&dialog_, releaseInDialog);
    uitest::RunUntilIdle();
    uitest::MouseUp(&dialog_, uitest::Button::kLeft, releaseInDialog);
    uitest::RunUntilIdle();
  }
  // Destroys the bar and the panes, and forgets the notices.
  void Unmake() {
    bar_.reset();
    firstPane_ = std::make_unique<ui::Window>();
    secondPane_ = std::make_unique<ui::Window>();
    dialog_.notices.clear();
  }
  Rect BarRect() const { return bar_->GetRectInParent(); }

  PaneDialog dialog_;
  std::unique_ptr<ui::Window> firstPane_ = std::make_unique<ui::Window>();
  std::unique_ptr<ui::Window> secondPane_ = std::make_unique<ui::Window>();
  std::unique_ptr<CSplitterBar> bar_;
};

}  // namespace splitter_bar_test

using namespace splitter_bar_test;

TEST(SplitterRangeTest, RangeAndClampAlongOneAxis) {
  struct Case {
    const char* name;
    int32_t start, end, marginStart, marginEnd;
    splitter::Range range;
    int32_t pointer, current, edge;
  };
  const Case cases[] = {
      {"inside the range", 20, 280, 50, 50, {70, 230}, 150, 120, 150},
      {"before the start", 20, 280, 50, 50, {70, 230}, -40, 120, 70},
      {"past the end", 20, 280, 50, 50, {70, 230}, 900, 120, 230},
      {"on the edges", 20, 280, 50, 50, {70, 230}, 230, 120, 230},
      {"no margins", 0, 300, 0, 0, {0, 300}, 301, 10, 300},
      {"a single position", 0, 100, 50, 50, {50, 50}, 0, 10, 50},
      {"panes too small: empty, the bar stays", 20, 60, 50, 50, {70, 10}, 30, 40, 40},
      {"empty, pointer far away", 20, 60, 50, 50, {70, 10}, INT_MIN, 40, 40},
      {"huge margins do not wrap", 100, -100, INT_MAX, INT_MAX, {INT_MAX, INT_MIN}, 5, 42, 42},
      {"negative margins widen", 10, 20, -5, -5, {5, 25}, 0, 15, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const splitter::Range range =
        splitter::RangeBetween(c.start, c.end, c.marginStart, c.marginEnd);
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(splitter::ClampEdge(c.pointer, range, c.current), c.edge);
  }
}

TEST_F(SplitterBarTest, SetPanesLaysTheBarAlongTheFirstPaneAndSetsTheRange) {
  MakeBar(true, kFirst, kSecond);
  EXPECT_EQ(BarRect(), (Rect{10, 120, 210, 123}));
  EXPECT_EQ(bar_->minPosition(), kFirst.top + 50);
  EXPECT_EQ(bar_->maxPosition(), kSecond.bottom - 50);
  EXPECT_EQ(firstPane_->GetRectInParent(), kFirst);
  EXPECT_EQ(secondPane_->GetRectInParent(), (Rect{10, 123, 210, 280}));
  EXPECT_EQ(bar_->firstPane(), firstPane_.get());
  EXPECT_EQ(bar_->secondPane(), secondPane_.get());
  EXPECT_TRUE(dialog_.notices.empty());
  // The bar paints its strip in the button face colour.
  bar_->Update();
  ASSERT_NE(bar_->image(), nullptr);
  EXPECT_EQ(bar_->image()->GetPixel(100, 1), ui::GetSysColor(ui::color::kButtonFace));
}

TEST_F(SplitterBarTest, CreationTakesTheRangeFromTheParentAndTheClassFromTheDirection) {
  CSplitterBar bar(true), side(false);
  bar.SetMargins(50, 40);
  ASSERT_TRUE(bar.Create(0, Rect{0, 100, 400, 103}, &dialog_, splitter::kBarId));
  EXPECT_EQ(bar.range(), (splitter::Range{50, 260}));
  EXPECT_TRUE(bar.style() & ui::ws::kChild);
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(bar.GetText(), "");
  EXPECT_EQ(bar.id(), splitter::kBarId);
  ASSERT_NE(bar.windowClass(), nullptr);
  EXPECT_EQ(bar.windowClass()->cursor, ui::LoadStandardCursor(ui::cursor_id::kSizeNS));
  EXPECT_EQ(bar.windowClass()->background, nullptr);
  EXPECT_EQ(bar.windowClass()->backgroundColor, 0);
  ASSERT_TRUE(side.Create(0, Rect{100, 0, 103, 300}, &dialog_, splitter::kBarId));
  EXPECT_EQ(side.range(), (splitter::Range{0, 400}));
  ASSERT_NE(side.windowClass(), nullptr);
  EXPECT_EQ(side.windowClass()->cursor, ui::LoadStandardCursor(ui::cursor_id::kSizeWE));
  // Each is put on top of its siblings as it is made.
  EXPECT_EQ(dialog_.GetFirstChild(), &side);
  EXPECT_FALSE(CSplitterBar().Create(0, Rect{0, 0, 10, 3}, nullptr, 1));
}

TEST_F(SplitterBarTest, MadeByItsRunTimeName) {
  std::unique_ptr<ui::RuntimeObject> made(ui::CreateObjectByName("CSplitterBar"));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(CSplitterBar::Class()));
  auto* bar = dynamic_cast<CSplitterBar*>(made.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->horizontal());
  EXPECT_EQ(bar->marginStart(), 0);
  EXPECT_EQ(bar->marginEnd(), 0);
}

// Drags of a horizontal bar: wherever the release lands, the bar's top edge
// ends within the range, the panes keep their outer corners and meet the
// bar, and the dialog hears one notice with both parameters 0.
TEST_F(SplitterBarTest, DragsStopAtTheRangeAndLayThePanesOut) {
  struct Case {
    const char* name;
    Point press;    // on the bar
    Point release;  // in the dialog
    int32_t top;
  };
  const Case cases[] = {
      {"within the range", {50, 1}, {60, 180}, 180},
      {"above the range", {50, 1}, {60, 5}, 70},
      {"above the dialog", {50, 1}, {60, -200}, 70},
      {"below the range", {50, 1}, {60, 260}, 230},
      {"a click on the last row", {50, 2}, {60, 122}, 122},
      {"a click on the first row", {50, 0}, {60, 120}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBar(true, kFirst, kSecond);
    Drag(c.press, c.release);
    EXPECT_FALSE(bar_->dragging());
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_EQ(BarRect(), (Rect{10, c.top, 210, c.top + 3}));
    const Rect first = firstPane_->GetRectInParent();
    const Rect second = secondPane_->GetRectInParent();
    EXPECT_EQ(first, (Rect{10, 20, 210, c.top}));
    EXPECT_EQ(second, (Rect{10, c.top + 3, 210, 280}));
    EXPECT_GE(first.Height(), 50);
    EXPECT_EQ(dialog_.notices, (std::vector<SentMessage>{{WMX_SPLITTERMOVED, 0, 0}}));
    Unmake();
  }
}

// Without margins the bar may reach the second pane's far edge: that pane
// then thins to nothing without turning inside out, so the panel's next
// layout finds the same edge and the same range.
TEST_F(SplitterBarTest, AtTheFarEndWithoutMarginsTheSecondPaneKeepsItsEdge) {
  MakeBar(true, kFirst, kSecond);
  bar_->SetMargins(0, 0);
  bar_->SetPanes(firstPane_.get(), secondPane_.get());
  const int32_t max = bar_->maxPosition();
  EXPECT_EQ(max, 280);
  Drag(Point{50, 1}, Point{60, 400});
  EXPECT_EQ(BarRect().top, max);
  const Rect second = secondPane_->GetRectInParent();
  EXPECT_EQ(second.bottom, 280);
  EXPECT_EQ(second.Height(), 0);
  bar_->SetPanes(firstPane_.get(), secondPane_.get());
  EXPECT_EQ(bar_->maxPosition(), max);
}

TEST_F(SplitterBarTest, AVerticalBarMovesOnlySideways) {
  MakeBar(false, kLeft, kRight);
  EXPECT_EQ(BarRect(), (Rect{120, 10, 123, 210}));
  EXPECT_EQ(bar_->range(), (splitter::Range{70, 230}));
  EXPECT_EQ(bar_->windowClass()->cursor, ui::LoadStandardCursor(ui::cursor_id::kSizeWE));
  Drag({1, 50}, {170, 290});
  EXPECT_EQ(BarRect(), (Rect{170, 10, 173, 210}));
  EXPECT_EQ(firstPane_->GetRectInParent(), (Rect{20, 10, 170, 210}));
  EXPECT_EQ(secondPane_->GetRectInParent(), (Rect{173, 10, 280, 210}));
  Drag({1, 50}, {0, 0});
  EXPECT_EQ(BarRect(), (Rect{70, 10, 73, 210}));
  EXPECT_EQ(dialog_.notices.size(), 2u);
}

// Panes too small for their margins leave no range: the bar stays, yet the
// panes are laid out against it and the dialog still hears the notice.
TEST_F(SplitterBarTest, AnEmptyRangeLeavesTheBarInPlace) {
  MakeBar(true, Rect{10, 20, 210, 40}, Rect{10, 43, 210, 60});
  ASSERT_TRUE(bar_->range().empty());
  const Rect before = BarRect();
  // Something else moved the lower pane away from the bar meanwhile.
  secondPane_->MoveWindow(Rect{10, 50, 210, 60});
  Drag({50, 1}, {60, 15});
  EXPECT_EQ(BarRect(), before);
  EXPECT_EQ(secondPane_->GetRectInParent(), (Rect{10, before.bottom, 210, 60}));
  EXPECT_EQ(firstPane_->GetRectInParent(), (Rect{10, 20, 210, before.top}));
  EXPECT_EQ(dialog_.notices, (std::vector<SentMessage>{{WMX_SPLITTERMOVED, 0, 0}}));
}

// The outline is drawn over the dialog while dragging and leaves nothing
// behind, and nothing moves until the release.
TEST_F(SplitterBarTest, TheOutlineFollowsTheMouseAndLeavesNoTrail) {
  MakeBar(true, kFirst, kSecond);
  uitest::MouseDown(bar_.get(), uitest::Button::kLeft, Point{50, 1});
  uitest::RunUntilIdle();
  ASSERT_TRUE(bar_->dragging());
  EXPECT_EQ(ui::Window::GetCapture(), bar_.get());
  for (int32_t y : {150, 200, 90}) {
    uitest::MouseMove(&dialog_, Point{60, y});
    uitest::RunUntilIdle();
    const std::unique_ptr<gfx::Bitmap> shown = uitest::PresentedImage(&dialog_);
    const std::unique_ptr<gfx::Bitmap> own = dialog_.ComposeImage();
    ASSERT_TRUE(shown && own);
    // The outline spans the bar's breadth at the mouse row, three rows
    // thick, and nowhere else.
    for (int32_t row : {y, y + 2})
      EXPECT_NE(shown->GetPixel(100, row), own->GetPixel(100, row)) << y;
    for (int32_t row : {y - 1, y + 3, 150 == y ? 200 : 150})
      EXPECT_EQ(shown->GetPixel(100, row), own->GetPixel(100, row)) << y << " " << row;
    EXPECT_EQ(BarRect().top, 120);
  }
  uitest::MouseUp(&dialog_, uitest::Button::kLeft, Point{60, 90});
  uitest::RunUntilIdle();
  EXPECT_EQ(BarRect().top, 90);
  const std::unique_ptr<gfx::Bitmap> shown = uitest::PresentedImage(&dialog_);
  const std::unique_ptr<gfx::Bitmap> own = dialog_.ComposeImage();
  ASSERT_TRUE(shown && own);
  for (int32_t y = 0; y < own->height(); y += 1)
    ASSERT_EQ(shown->GetPixel(100, y), own->GetPixel(100, y)) << y;
}

// Losing the capture in the middle of a drag (another window took it) ends
// the drag where it is: the outline goes, the bar and panes stay, and no
// notice is sent.
TEST_F(SplitterBarTest, LosingTheCaptureAbandonsTheDrag) {
  MakeBar(true, kFirst, kSecond);
  uitest::MouseDown(bar_.get(), uitest::Button::kLeft, Point{50, 1});
  uitest::MouseMove(&dialog_, Point{60, 200});
  uitest::RunUntilIdle();
  firstPane_->SetCapture();
  uitest::RunUntilIdle();
  EXPECT_FALSE(bar_->dragging());
  ui::Window::ReleaseCapture();
  uitest::MouseUp(&dialog_, uitest::Button::kLeft, Point{60, 200});
  uitest::RunUntilIdle();
  EXPECT_EQ(BarRect().top, 120);
  EXPECT_TRUE(dialog_.notices.empty());
  const std::unique_ptr<gfx::Bitmap> shown = uitest::PresentedImage(&dialog_);
  const std::unique_ptr<gfx::Bitmap> own = dialog_.ComposeImage();
  ASSERT_TRUE(shown && own);
  EXPECT_EQ(shown->GetPixel(100, 201), own->GetPixel(100, 201));
}

// A bar whose panes went away, or that was never given any, still moves and
// notifies without touching them.
TEST_F(SplitterBarTest, WithoutPanesTheBarStillMoves) {
  MakeBar(true, kFirst, kSecond);
  secondPane_->Destroy();
  Drag({50, 1}, {60, 100});
  EXPECT_EQ(BarRect().top, 100);
  EXPECT_EQ(firstPane_->GetRectInParent().bottom, 100);
  bar_->SetPanes(nullptr, nullptr);
  Drag({50, 1}, {60, 110});
  EXPECT_EQ(BarRect().top, 110);
  EXPECT_EQ(dialog_.notices.size(), 2u);
}

}  // namespace
