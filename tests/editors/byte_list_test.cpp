// The plain strip of cells, driven as a user drives it: clicks, drags that
// scroll past the ends (also while the mouse rests, on the strip's timer),
// the hand that pulls the strip while Space is held, the wheel, the keys and
// the search text typed within a second, with what it posts and paints.
#include "editors/byte_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "editors/editors_test_support.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "resources/accelerators.h"
#include "resources/resources.h"
#include "views/draw_resources.h"

namespace {

namespace uitest = ui::testing;

constexpr int32_t kCell = 20;
// Ten whole cells and a strip of 15 pixels beyond them.
constexpr int32_t kStripWidth = 10 * kCell + 15;
constexpr int32_t kStripHeight = 30;

struct DoubleClick {
  ui::WPARAM flags;
  ui::Point at;
  bool operator==(const DoubleClick& o) const {
    return flags == o.flags && at.x == o.at.x && at.y == o.at.y;
  }
};

// The strip with what it draws, searches and double-clicks kept.
class RecordingStrip : public CByteList {
 public:
  void DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t index, bool current,
                CPaintData* context) override {
    drawn.push_back(index);
    CByteList::DrawCell(canvas, rect, index, current, context);
  }
  void TypeAhead(const std::string& text) override { searches.push_back(text); }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kLButtonDblClk)
      doubleClicks.push_back({wParam, ui::LParamToPoint(lParam)});
    return CByteList::WindowProc(message, wParam, lParam);
  }
  void Place(int32_t first, int32_t current) {
    first_ = first;
    current_ = current;
  }

  std::vector<int32_t> drawn;
  std::vector<std::string> searches;
  std::vector<DoubleClick> doubleClicks;
};

class ByteListTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ASSERT_TRUE(frame_.Make(ui::Rect{100, 100, 600, 400}));
    frame_.SetActive();
    ASSERT_TRUE(strip_.Create("strip", ui::Rect{0, 0, kStripWidth, kStripHeight}, &frame_,
                              ui::ws::kChild | ui::ws::kVisible, 1));
    strip_.SetCount(100);
    strip_.SetFocus();
    uitest::RunUntilIdle();
  }
  void TearDown() override {
    uitest::ResetInput();
    strip_.Destroy();
    HeadlessWindowTest::TearDown();
  }

  // Presses and releases the left button over a cell column, far enough in
  // time from the last press that no double click comes of it.
  void ClickColumn(int32_t column) {
    uitest::AdvanceClock(1000);
    uitest::Click(&strip_, ui::Point{column * kCell + kCell / 2, 10});
    uitest::RunUntilIdle();
  }
  void Press(uint32_t key) { editorstest::PressWith({}, key); }
  void PressWith(uint32_t modifier, uint32_t key) { editorstest::PressWith({modifier}, key); }

  apptest::Recorder frame_;
  RecordingStrip strip_;
};

TEST_F(ByteListTest, ResizingCountsTheWholeCells) {
  EXPECT_EQ(strip_.visible(), 10);
  strip_.MoveWindow(ui::Rect{0, 0, 3 * kCell + 19, kStripHeight});
  EXPECT_EQ(strip_.visible(), 3);
}

TEST_F(ByteListTest, SetCountKeepsTheCurrentAndFirstCellsWithin) {
  struct Case {
    const char* name;
    int32_t first, current, n;
    int result;
    int32_t wantFirst, wantCurrent;
  };
  const Case cases[] = {
      {"the same count changes nothing", 45, 50, 100, 0, 45, 50},
      {"fewer cells pull both back", 45, 50, 30, 1, 19, 29},
      {"fewer cells than fit", 45, 50, 5, 1, 0, 4},
      {"no cells", 45, 50, 0, 1, 0, 0},
      {"more cells leave them", 45, 50, 200, 1, 45, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip_.SetCount(100);
    strip_.Place(c.first, c.current);
    EXPECT_EQ(strip_.SetCount(c.n), c.result);
    EXPECT_EQ(strip_.count(), c.n);
    EXPECT_EQ(strip_.first(), c.wantFirst);
    EXPECT_EQ(strip_.current(), c.wantCurrent);
  }
}

TEST_F(ByteListTest, EnsureVisibleKeepsANeighbourOfTheCellInView) {
  struct Case {
    const char* name;
    int32_t first, index, wantFirst;
  };
  const Case cases[] = {
      {"left of the strip: it comes first", 20, 15, 15},
      {"the first cell: one step back", 20, 20, 19},
      {"the first cell of the font: nothing before it", 0, 0, 0},
      {"inside: nothing moves", 20, 25, 20},
      {"the last visible cell: one step on", 20, 29, 21},
      {"the last visible cell at the font's end", 90, 99, 90},
      {"right of the strip: it comes last", 20, 40, 31},
      {"far right: no further than the end", 20, 99, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip_.Place(c.first, c.index);
    strip_.EnsureVisible(c.index);
    EXPECT_EQ(strip_.first(), c.wantFirst);
  }
}

TEST_F(ByteListTest, ClickingTheEdgeCellsScrollsOneCell) {
  // The first visible cell brings the cell before it into view.
  strip_.Place(20, 25);
  strip_.Invalidate();
  uitest::RunUntilIdle();
  ClickColumn(0);
  EXPECT_EQ(strip_.current(), 20);
  EXPECT_EQ(strip_.first(), 19);
  EXPECT_FALSE(strip_.tracking());
  // Column 1 shows the current cell black, column 6 the old one white again.
  EXPECT_EQ(strip_.image()->GetPixel(1 * kCell + 5, 5), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(strip_.image()->GetPixel(6 * kCell + 5, 5), gfx::Rgb(255, 255, 255));

  // The last visible cell brings the one after it.
  ClickColumn(9);
  EXPECT_EQ(strip_.current(), 28);
  EXPECT_EQ(strip_.first(), 20);

  // At the ends of the font the strip stays.
  strip_.Place(0, 5);
  ClickColumn(0);
  EXPECT_EQ(strip_.current(), 0);
  EXPECT_EQ(strip_.first(), 0);
  strip_.Place(90, 95);
  ClickColumn(9);
  EXPECT_EQ(strip_.current(), 99);
  EXPECT_EQ(strip_.first(), 90);

  // The part right of the last whole cell is no cell.
  ClickColumn(10);
  EXPECT_EQ(strip_.current(), 99);
}

TEST_F(ByteListTest, ScrollingMovesTheDrawnCellsAndPaintsOnlyTheUncoveredOnes) {
  strip_.Place(20, 25);
  strip_.Invalidate();
  uitest::RunUntilIdle();
  strip_.drawn.clear();
  strip_.SetFirstVisible(21);
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.drawn, (std::vector<int32_t>{30}));
  // The current cell moved with the pixels, to column 4.
  EXPECT_EQ(strip_.image()->GetPixel(4 * kCell + 5, 5), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(strip_.image()->GetPixel(5 * kCell + 5, 5), gfx::Rgb(255, 255, 255));
  strip_.drawn.clear();
  strip_.SetFirstVisible(18);
  uitest::RunUntilIdle();
  // Three cells uncovered, and the column that meets their right edge.
  EXPECT_EQ(strip_.drawn, (std::vector<int32_t>{18, 19, 20, 21}));
  // Further than the strip is wide: every cell anew.
  strip_.drawn.clear();
  strip_.SetFirstVisible(60);
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.drawn.size(), 10u);
}

TEST_F(ByteListTest, AMouseHeldPastTheRightEndWalksOneCellPerTimerTick) {
  strip_.Place(0, 0);
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&strip_, uitest::Button::kLeft, ui::Point{5 * kCell + 5, 10});
  uitest::RunUntilIdle();
  EXPECT_TRUE(strip_.tracking());
  EXPECT_EQ(strip_.current(), 5);

  // Just beyond the last whole cell: the cell after it comes in.
  uitest::MouseMove(&strip_, ui::Point{10 * kCell + 2, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.current(), 10);
  EXPECT_EQ(strip_.first(), 1);

  // The mouse stands still; each tick of the timer walks one cell.
  for (int tick = 1; tick <= 3; ++tick) {
    SCOPED_TRACE(tick);
    uitest::AdvanceClock(99);
    uitest::RunUntilIdle();
    EXPECT_EQ(strip_.current(), 9 + tick) << "not before 100 ms";
    uitest::AdvanceClock(1);
    uitest::RunUntilIdle();
    EXPECT_EQ(strip_.current(), 10 + tick);
    EXPECT_EQ(strip_.first(), 1 + tick);
  }

  // The release ends it: the timer no longer walks.
  uitest::MouseUp(&strip_, uitest::Button::kLeft, ui::Point{10 * kCell + 2, 10});
  uitest::RunUntilIdle();
  EXPECT_FALSE(strip_.tracking());
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  uitest::AdvanceClock(500);
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.current(), 13);
}

TEST_F(ByteListTest, ADragEndsWhenAnotherWindowTakesTheMouse) {
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&strip_, uitest::Button::kLeft, ui::Point{5 * kCell + 5, 10});
  uitest::RunUntilIdle();
  ASSERT_TRUE(strip_.tracking());
  frame_.SetCapture();
  EXPECT_FALSE(strip_.tracking());
  const int32_t current = strip_.current();
  uitest::AdvanceClock(300);
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.current(), current);
  ui::Window::ReleaseCapture();
}

TEST_F(ByteListTest, SpaceTurnsADragIntoAHandThatPullsTheStrip) {
  strip_.Place(50, 55);
  uitest::KeyDown(ui::vk::kSpace);
  uitest::RunUntilIdle();
  EXPECT_TRUE(strip_.spaceHeld());
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(CByteList::kHandCursor));

  uitest::AdvanceClock(1000);
  uitest::MouseDown(&strip_, uitest::Button::kLeft, ui::Point{100, 10});
  uitest::RunUntilIdle();
  EXPECT_TRUE(strip_.handDrag());
  EXPECT_EQ(strip_.current(), 55) << "the hand selects nothing";
  // Less than a cell: nothing moves.
  uitest::MouseMove(&strip_, ui::Point{100 + kCell - 1, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.first(), 50);
  // Two cells to the right pull the earlier cells in.
  uitest::MouseMove(&strip_, ui::Point{100 + 2 * kCell, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.first(), 48);
  // Measured from where the strip last moved: one cell back to the left.
  uitest::MouseMove(&strip_, ui::Point{100 + kCell, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.first(), 49);
  // Far to the left: no further than the end of the font.
  uitest::MouseMove(&strip_, ui::Point{-3000, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.first(), 90);
  uitest::MouseUp(&strip_, uitest::Button::kLeft, ui::Point{-3000, 10});
  uitest::RunUntilIdle();
  EXPECT_FALSE(strip_.handDrag());
  EXPECT_EQ(strip_.current(), 55);

  // The hand shows over the strip while Space is down, the arrow after.
  uitest::MouseMove(&strip_, ui::Point{30, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(CByteList::kHandCursor));
  uitest::KeyUp(ui::vk::kSpace);
  uitest::RunUntilIdle();
  EXPECT_FALSE(strip_.spaceHeld());
  uitest::MouseMove(&strip_, ui::Point{31, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(ui::GetCursor(), ui::LoadStandardCursor(ui::cursor_id::kArrow));
}

TEST_F(ByteListTest, TheHandCursorIsTheProgramsOwn) {
  const ui::Cursor* hand = ui::LoadCursor(CByteList::kHandCursor);
  ASSERT_NE(hand, nullptr);
  EXPECT_NE(hand, ui::LoadStandardCursor(ui::cursor_id::kHand));
}

TEST_F(ByteListTest, NavigationKeysAndTheWheelMoveTheCurrentCell) {
  struct Case {
    const char* name;
    uint32_t modifier;  // 0: none
    uint32_t key;       // 0: the wheel
    int wheel;
    int32_t from, want;
  };
  const Case cases[] = {
      {"Left", 0, ui::vk::kLeft, 0, 50, 49},
      {"Ctrl+Left moves two", ui::vk::kControl, ui::vk::kLeft, 0, 50, 48},
      {"Right", 0, ui::vk::kRight, 0, 50, 51},
      {"Ctrl+Right moves two", ui::vk::kControl, ui::vk::kRight, 0, 50, 52},
      {"Left stops at the first cell", ui::vk::kControl, ui::vk::kLeft, 0, 1, 0},
      {"Right stops at the last cell", ui::vk::kControl, ui::vk::kRight, 0, 98, 99},
      {"Page Up: a strip less one", 0, ui::vk::kPrior, 0, 50, 41},
      {"Page Down", 0, ui::vk::kNext, 0, 50, 59},
      {"Page Down stops at the end", 0, ui::vk::kNext, 0, 95, 99},
      {"Home", 0, ui::vk::kHome, 0, 50, 0},
      {"End", 0, ui::vk::kEnd, 0, 50, 99},
      {"the wheel forward goes back", 0, 0, 120, 50, 49},
      {"the wheel back goes on", 0, 0, -120, 50, 51},
      {"Ctrl+wheel moves ten", ui::vk::kControl, 0, -120, 50, 60},
      {"Ctrl+wheel stops at the first cell", ui::vk::kControl, 0, 120, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip_.Place(c.from > 5 ? c.from - 5 : 0, c.from);
    if (c.modifier) uitest::KeyDown(c.modifier);
    if (c.key) {
      uitest::KeyPress(c.key);
    } else {
      uitest::MouseWheel(c.wheel, strip_.ClientToScreen(ui::Point{5, 5}));
    }
    if (c.modifier) uitest::KeyUp(c.modifier);
    uitest::RunUntilIdle();
    EXPECT_EQ(strip_.current(), c.want);
    EXPECT_GE(c.want, strip_.first());
    EXPECT_LT(c.want, strip_.first() + strip_.visible());
  }
  EXPECT_TRUE(strip_.doubleClicks.empty()) << "nothing opened without Shift";
}

TEST_F(ByteListTest, ShiftWithANavigationKeyOrTheWheelOpensTheNewCellWithoutCreating) {
  strip_.Place(40, 45);
  PressWith(ui::vk::kShift, ui::vk::kRight);
  ASSERT_EQ(strip_.doubleClicks.size(), 1u);
  EXPECT_EQ(strip_.doubleClicks[0], (DoubleClick{ui::mk::kControl, {6 * kCell, 10}}));

  uitest::KeyDown(ui::vk::kShift);
  uitest::MouseWheel(-120, strip_.ClientToScreen(ui::Point{5, 5}));
  uitest::KeyUp(ui::vk::kShift);
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.current(), 47);
  ASSERT_EQ(strip_.doubleClicks.size(), 2u);
  EXPECT_EQ(strip_.doubleClicks[1].flags, ui::mk::kControl);

  // A key that does not move the cell opens nothing.
  strip_.Place(0, 0);
  PressWith(ui::vk::kShift, ui::vk::kHome);
  EXPECT_EQ(strip_.doubleClicks.size(), 2u);
}

TEST_F(ByteListTest, EnterPostsADoubleClickOnTheCurrentCell) {
  struct Case {
    const char* name;
    uint32_t modifier;
    ui::WPARAM flags;
  };
  const Case cases[] = {
      {"plain", 0, 0},
      {"Shift", ui::vk::kShift, ui::mk::kShift},
      {"Ctrl", ui::vk::kControl, ui::mk::kControl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip_.doubleClicks.clear();
    strip_.Place(30, 33);
    if (c.modifier)
      PressWith(c.modifier, ui::vk::kReturn);
    else
      Press(ui::vk::kReturn);
    ASSERT_EQ(strip_.doubleClicks.size(), 1u);
    EXPECT_EQ(strip_.doubleClicks[0], (DoubleClick{c.flags, {3 * kCell, 10}}));
  }
}

TEST_F(ByteListTest, TabAsksTheParentToMoveTheFocusOn) {
  Press(ui::vk::kTab);
  EXPECT_EQ(frame_.commands, (std::vector<uint32_t>{33527}));
}

TEST_F(ByteListTest, KeysWithoutCtrlNeverReachTheFramesAccelerators) {
  const ui::ACCEL_ENTRY entries[] = {
      {ui::kAccelVirtualKey, uint16_t(ui::vk::kLeft), 500},
      {ui::kAccelVirtualKey, uint16_t('A'), 501},
      {ui::kAccelVirtualKey | ui::kAccelControl, uint16_t(ui::vk::kHome), 502},
      {ui::kAccelVirtualKey | ui::kAccelControl, uint16_t(ui::vk::kLeft), 503},
  };
  const ui::AccelTable table = ui::CreateAccelTable(entries);
  frame_.SetAccelerators(table);
  strip_.Place(45, 50);
  Press(ui::vk::kLeft);
  Press('A');
  EXPECT_TRUE(frame_.commands.empty());
  EXPECT_EQ(strip_.current(), 49);
  EXPECT_EQ(strip_.searches, (std::vector<std::string>{"a"}));

  // With Ctrl the keys go through the frame's table first; what it has no
  // entry for still reaches the strip.
  PressWith(ui::vk::kControl, ui::vk::kHome);
  PressWith(ui::vk::kControl, ui::vk::kRight);
  EXPECT_EQ(frame_.commands, (std::vector<uint32_t>{502}));
  EXPECT_EQ(strip_.current(), 51);
  frame_.SetAccelerators(ui::AccelTable{});
  ui::DestroyAccelTable(table);
}

TEST_F(ByteListTest, CharactersTypedWithinASecondMakeOneSearchText) {
  Press('T');
  uitest::AdvanceClock(1000);
  Press('W');
  uitest::AdvanceClock(400);
  PressWith(ui::vk::kShift, 'O');
  EXPECT_EQ(strip_.searches, (std::vector<std::string>{"t", "tw", "twO"}));
  // A pause of more than a second starts anew.
  uitest::AdvanceClock(1001);
  Press('X');
  EXPECT_EQ(strip_.typedText(), "x");
  EXPECT_EQ(strip_.searches.back(), "x");

  // Keys that give no character, or only a control character, search for
  // nothing.
  const size_t before = strip_.searches.size();
  Press(ui::vk::kUp);
  Press(ui::vk::kEscape);
  Press(ui::vk::kBack);
  PressWith(ui::vk::kControl, 'B');
  EXPECT_EQ(strip_.searches.size(), before);
}

TEST_F(ByteListTest, TheSearchTextHoldsSixtyThreeCharacters) {
  for (int i = 0; i < 70; ++i)
    uitest::KeyPress('A' + uint32_t(i % 26));
  uitest::RunUntilIdle();
  ASSERT_EQ(strip_.searches.size(), 70u);
  EXPECT_EQ(strip_.typedText().size(), 63u);
  EXPECT_EQ(strip_.searches.back().size(), 63u) << "the search still runs";
  EXPECT_EQ(strip_.typedText().substr(0, 3), "abc");
}

TEST_F(ByteListTest, NothingMovesWhileDraggingOrWithoutCells) {
  strip_.Place(0, 3);
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&strip_, uitest::Button::kLeft, ui::Point{3 * kCell + 5, 10});
  uitest::RunUntilIdle();
  Press(ui::vk::kRight);
  Press(ui::vk::kReturn);
  EXPECT_EQ(strip_.current(), 3);
  EXPECT_TRUE(strip_.doubleClicks.empty());
  uitest::MouseUp(&strip_, uitest::Button::kLeft, ui::Point{3 * kCell + 5, 10});
  uitest::RunUntilIdle();

  strip_.SetCount(0);
  for (uint32_t key : {ui::vk::kRight, ui::vk::kLeft, ui::vk::kEnd, ui::vk::kNext}) {
    Press(key);
    EXPECT_EQ(strip_.current(), 0);
  }
  uitest::MouseWheel(-120, strip_.ClientToScreen(ui::Point{5, 5}));
  ClickColumn(2);
  EXPECT_EQ(strip_.current(), 0);
  EXPECT_FALSE(strip_.tracking());
  // Any index has a cell rectangle, however far off the strip.
  ui::Rect far;
  strip_.GetCellRect(INT32_MAX, &far);
  EXPECT_EQ(far.right, INT32_MAX);
  strip_.GetCellRect(INT32_MIN, &far);
  EXPECT_EQ(far.left, INT32_MIN);
  // A cell the strip does not have never becomes current.
  strip_.SetCount(10);
  strip_.SetCurrent(10);
  strip_.SetCurrent(-1);
  EXPECT_EQ(strip_.current(), 0);
}

TEST_F(ByteListTest, PaintingFillsWhatIsNoCellWithTheButtonFace) {
  // Three cells: columns 3 to 9 and the strip past the last whole cell are
  // no cells.
  strip_.SetCount(3);
  strip_.Place(0, 1);
  strip_.drawn.clear();
  strip_.Invalidate();
  uitest::RunUntilIdle();
  EXPECT_EQ(strip_.drawn, (std::vector<int32_t>{0, 1, 2}));
  const gfx::Bitmap* image = strip_.image();
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  EXPECT_EQ(image->GetPixel(5, 5), gfx::Rgb(255, 255, 255));
  EXPECT_EQ(image->GetPixel(kCell + 5, 5), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(image->GetPixel(5 * kCell + 5, 5), face);
  EXPECT_EQ(image->GetPixel(kStripWidth - 2, 5), face);
}

}  // namespace
