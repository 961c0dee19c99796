// The cell chart driven as a user drives it: navigation keys with and
// without Shift and Ctrl, the type-ahead text on the platform's clock, the
// press on a selected cell that becomes a click or a drag, Shift and Ctrl
// clicks and sweeps, the space bar's hand and context menu, and the rows
// that scroll while the button is held below the window.
#include "editors/cell_chart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace cell_chart_input_test {

namespace uitest = ui::testing;

constexpr int32_t kCell = 20;

struct Posted {
  uint32_t message;
  ui::WPARAM flags;
  ui::Point at;
};

// The chart with what it looks up, what drags it starts and the mouse
// messages it posts itself kept.
class RecordingChart : public CCellChart {
 public:
  void TypeAhead(const std::string& text) override { lookups.push_back(text); }
  void StartDrag(int32_t x, int32_t y) override { drags.push_back(ui::Point{x, y}); }
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kRButtonDown || message == ui::msg::kLButtonDblClk)
      posted.push_back({message, wParam, ui::LParamToPoint(lParam)});
    return CCellChart::WindowProc(message, wParam, lParam);
  }

  std::vector<std::string> lookups;
  std::vector<ui::Point> drags;
  std::vector<Posted> posted;
};

// 100 cells in ten columns and five whole rows, the chart focused.
class CellChartInputTest : public editorstest::CellChartHost<RecordingChart> {
 protected:
  // The selection first..last (none when first is -1) with the current cell.
  void Set(int32_t first, int32_t last, int32_t current) {
    chart_.ResetSelection();
    if (first >= 0) chart_.SelectRange(first, last);
    chart_.setCurrentCell(current);
    chart_.Invalidate();
    uitest::RunUntilIdle();
  }
  static std::vector<uint32_t> Modifiers(bool shift, bool ctrl) {
    std::vector<uint32_t> held;
    if (shift) held.push_back(ui::vk::kShift);
    if (ctrl) held.push_back(ui::vk::kControl);
    return held;
  }
  void Press(uint32_t key, bool shift = false, bool ctrl = false) {
    editorstest::PressWith(Modifiers(shift, ctrl), key);
  }
  // The middle of a cell in view, in client coordinates.
  ui::Point At(int32_t cell) const {
    ui::Rect r;
    chart_.GetCellRect(cell, &r);
    return {r.left + kCell / 2, r.top + kCell / 2};
  }
  // A press and release, far enough in time from the last that no double
  // click comes of it.
  void ClickCell(int32_t cell, bool shift = false, bool ctrl = false) {
    uitest::AdvanceClock(1000);
    const editorstest::HeldKeys held(Modifiers(shift, ctrl));
    uitest::Click(&chart_, At(cell));
    uitest::RunUntilIdle();
  }
};

TEST_F(CellChartInputTest, NavigationKeysMoveTheCurrentCellAndSelectIt) {
  struct Case {
    const char* name;
    uint32_t key;
    bool ctrl;
    int32_t count, current, want, wantTop;
  };
  const Case cases[] = {
      {"right", ui::vk::kRight, false, 100, 15, 16, 0},
      {"ctrl+right: two cells", ui::vk::kRight, true, 100, 15, 17, 0},
      {"ctrl+left: two cells", ui::vk::kLeft, true, 100, 15, 13, 0},
      {"left at the first cell", ui::vk::kLeft, false, 100, 0, 0, 0},
      {"ctrl+right at the end", ui::vk::kRight, true, 100, 98, 99, 5},
      {"down: a row", ui::vk::kDown, false, 100, 45, 55, 1},
      {"up: a row", ui::vk::kUp, false, 100, 15, 5, 0},
      {"home: the row's start", ui::vk::kHome, false, 100, 37, 30, 0},
      {"end: the row's end", ui::vk::kEnd, false, 100, 32, 39, 0},
      {"end on a short last row", ui::vk::kEnd, false, 95, 91, 94, 5},
      {"ctrl+home: the first cell", ui::vk::kHome, true, 100, 37, 0, 0},
      {"ctrl+end: the last cell", ui::vk::kEnd, true, 100, 37, 99, 5},
      {"page down: visible rows less two", ui::vk::kNext, false, 100, 15, 45, 0},
      {"page down near the end", ui::vk::kNext, false, 100, 85, 99, 5},
      {"page up", ui::vk::kPrior, false, 100, 45, 15, 0},
      {"page up near the start", ui::vk::kPrior, false, 100, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.SetCellCount(c.count, true);
    chart_.ScrollToRow(0);
    Set(-1, -1, c.current);
    const int before = main_.count();
    Press(c.key, false, c.ctrl);
    EXPECT_EQ(chart_.currentCell(), c.want);
    EXPECT_EQ(Selected(), c.want == c.current ? std::vector<int32_t>{} : Range(c.want, c.want));
    EXPECT_EQ(chart_.topRow(), c.wantTop);
    EXPECT_EQ(main_.count() - before, c.want == c.current ? 0 : 1);
  }
}

TEST_F(CellChartInputTest, ShiftExtendsFromTheEndAwayFromTheCurrentCell) {
  struct Case {
    const char* name;
    int32_t count, first, last, current;
    uint32_t key;
    bool ctrl;
    int32_t wantFirst, wantLast, wantCurrent;
  };
  const Case cases[] = {
      {"nothing selected", 100, -1, -1, 15, ui::vk::kRight, false, 15, 16, 16},
      {"current inside: from it", 100, 10, 20, 15, ui::vk::kRight, false, 15, 16, 16},
      {"current last, past it: from the first", 100, 10, 20, 20, ui::vk::kRight, false, 10, 21, 21},
      {"current first, past the last: from the last", 100, 10, 15, 10, ui::vk::kDown, false, 15, 20,
       20},
      {"current last, back inside: from the first", 100, 10, 20, 20, ui::vk::kLeft, false, 10, 19,
       19},
      {"current last, back before the first", 100, 12, 20, 20, ui::vk::kUp, false, 10, 12, 10},
      {"current first, inside: to the last", 100, 10, 20, 10, ui::vk::kRight, false, 11, 20, 11},
      {"shift+end on the last row", 95, 92, 92, 92, ui::vk::kEnd, false, 92, 94, 94},
      {"shift+ctrl+end", 100, 40, 40, 40, ui::vk::kEnd, true, 40, 99, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.SetCellCount(c.count, true);
    Set(c.first, c.last, c.current);
    Press(c.key, true, c.ctrl);
    EXPECT_EQ(Selected(), Range(c.wantFirst, c.wantLast));
    EXPECT_EQ(chart_.currentCell(), c.wantCurrent);
  }
}

TEST_F(CellChartInputTest, PagingInALowWindowStillMovesForward) {
  // One whole row: the page would be minus one row.
  chart_.MoveWindow(
      ui::Rect{0, 0, 10 * kCell + 7 + ui::GetSystemMetric(ui::sm::kCxVScroll), kCell + 5});
  uitest::RunUntilIdle();
  ASSERT_EQ(chart_.visibleRows(), 1);
  Set(-1, -1, 15);
  Press(ui::vk::kNext);
  EXPECT_EQ(chart_.currentCell(), 25);
  EXPECT_EQ(chart_.topRow(), 2);
  Press(ui::vk::kPrior);
  EXPECT_EQ(chart_.currentCell(), 15);
}

TEST_F(CellChartInputTest, EnterOpensTheCurrentCell) {
  Set(-1, -1, 13);
  Press(ui::vk::kReturn);
  ASSERT_EQ(chart_.posted.size(), 1u);
  EXPECT_EQ(chart_.posted[0].message, ui::msg::kLButtonDblClk);
  // Near the cell's bottom right: (80 - 20 / 8, 40 - 20 / 8).
  EXPECT_EQ(chart_.posted[0].at.x, 78);
  EXPECT_EQ(chart_.posted[0].at.y, 38);
}

TEST_F(CellChartInputTest, TypedCharactersWithinASecondMakeOneText) {
  Press('A');
  uitest::AdvanceClock(1000);
  Press('B');
  uitest::AdvanceClock(1001);
  Press('C');
  uitest::AdvanceClock(500);
  Press('4');
  // Keys that give no character, or with Ctrl, look nothing up.
  Press(ui::vk::kDelete);
  Press('D', false, true);
  EXPECT_EQ(chart_.lookups, (std::vector<std::string>{"a", "ab", "c", "c4"}));
}

TEST_F(CellChartInputTest, TheTextStopsGrowingAtItsRoomButTheLookupGoesOn) {
  std::string typed;
  for (int i = 0; i < 64; ++i) {
    const uint32_t key = 'A' + uint32_t(i % 26);
    typed += char('a' + i % 26);
    uitest::KeyPress(key);
  }
  uitest::RunUntilIdle();
  ASSERT_EQ(chart_.lookups.size(), 64u);
  EXPECT_EQ(chart_.lookups[62], typed.substr(0, 63));
  EXPECT_EQ(chart_.lookups[63], typed.substr(0, 63));
  // A pause starts a new text.
  uitest::AdvanceClock(1001);
  Press('Z');
  EXPECT_EQ(chart_.lookups.back(), "z");
}

TEST_F(CellChartInputTest, APressOnASelectedCellIsAClickUnlessThePointerMoves) {
  // Released where it went down: that cell alone.
  Set(10, 20, 10);
  const int before = main_.count();
  ClickCell(15);
  EXPECT_EQ(Selected(), std::vector<int32_t>{15});
  EXPECT_EQ(chart_.currentCell(), 15);
  EXPECT_TRUE(chart_.drags.empty());
  EXPECT_EQ(main_.count() - before, 1);

  struct Case {
    const char* name;
    int32_t dx, dy;
    int permissions;
    bool drags;
  };
  const Case cases[] = {
      {"2 across: still", 2, 0, 3, false},
      {"2 down: still", 0, 2, 3, false},
      {"2 across and 2 up: still", -2, -2, 3, false},
      {"3 across: a drag", 3, 0, 3, true},
      {"3 down: a drag", 0, 3, 3, true},
      {"3 up: a drag", 0, -3, 3, true},
      {"without leave to drag out: a sweep", 0, 3, CCellChart::kPermitMultiSelect, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.setDragPermissions(c.permissions);
    Set(10, 20, 10);
    chart_.drags.clear();
    const ui::Point p = At(15);
    uitest::AdvanceClock(1000);
    uitest::MouseDown(&chart_, uitest::Button::kLeft, p);
    uitest::MouseMove(&chart_, {p.x + c.dx, p.y + c.dy});
    uitest::RunUntilIdle();
    ASSERT_EQ(chart_.drags.size(), c.drags ? 1u : 0u);
    if (c.drags) {
      EXPECT_EQ(chart_.drags[0].x, p.x + c.dx);
      EXPECT_EQ(chart_.drags[0].y, p.y + c.dy);
      // The selection stays for the drag.
      EXPECT_EQ(Selected(), Range(10, 20));
    }
    EXPECT_EQ(chart_.pendingPress(), c.permissions == 3 && !c.drags);
    uitest::MouseUp(&chart_, uitest::Button::kLeft, {p.x + c.dx, p.y + c.dy});
    uitest::RunUntilIdle();
    EXPECT_FALSE(chart_.pendingPress());
    EXPECT_FALSE(chart_.tracking());
  }
}

TEST_F(CellChartInputTest, APressReleasedOutsideTheChartStartsNoDragLater) {
  Set(10, 20, 10);
  const ui::Point p = At(15);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, p);
  uitest::RunUntilIdle();
  ASSERT_TRUE(chart_.pendingPress());
  // Out and released over the frame: the chart hears neither.
  const ui::Point outside =
      frame_.ScreenToClient(chart_.ClientToScreen(ui::Point{p.x, 5 * kCell + 40}));
  uitest::MouseMove(&frame_, outside);
  uitest::MouseUp(&frame_, uitest::Button::kLeft, outside);
  uitest::MouseMove(&chart_, {p.x, p.y + 20});
  uitest::RunUntilIdle();
  EXPECT_TRUE(chart_.drags.empty());
  EXPECT_FALSE(chart_.pendingPress());
  EXPECT_EQ(Selected(), Range(10, 20));
}

TEST_F(CellChartInputTest, ClicksSelectExtendAndToggle) {
  Set(-1, -1, 0);
  ClickCell(12);
  EXPECT_EQ(Selected(), std::vector<int32_t>{12});
  EXPECT_EQ(chart_.anchor(), 12);
  // Shift adds the range from the old current cell, keeping the rest.
  ClickCell(30);
  ClickCell(34, true);
  EXPECT_EQ(Selected(), Range(30, 34));
  ClickCell(2, false, true);
  ClickCell(5, true);
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4, 5, 30, 31, 32, 33, 34}));
  EXPECT_EQ(chart_.previousCurrentCell(), 2);
  // Ctrl gives the cell the other state; a sweep gives every cell passed
  // what the first one got.
  uitest::KeyDown(ui::vk::kControl);
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, At(31));
  uitest::MouseMove(&chart_, At(32));
  uitest::MouseMove(&chart_, At(33));
  uitest::MouseUp(&chart_, uitest::Button::kLeft, At(33));
  uitest::KeyUp(ui::vk::kControl);
  uitest::RunUntilIdle();
  EXPECT_EQ(Selected(), (std::vector<int32_t>{2, 3, 4, 5, 30, 34}));
  // Without keys a sweep selects from where it started.
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, At(45));
  uitest::MouseMove(&chart_, At(43));
  uitest::MouseMove(&chart_, At(23));
  uitest::MouseUp(&chart_, uitest::Button::kLeft, At(23));
  uitest::RunUntilIdle();
  EXPECT_EQ(Selected(), Range(23, 45));
  EXPECT_EQ(chart_.currentCell(), 23);
  // Right of the grid: nothing.
  uitest::AdvanceClock(1000);
  uitest::Click(&chart_, {10 * kCell + 3, 10});
  uitest::RunUntilIdle();
  EXPECT_TRUE(Selected().empty());
}

TEST_F(CellChartInputTest, HoldingTheButtonBelowTheWindowScrollsOnTheTimer) {
  Set(-1, -1, 0);
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, At(45));
  uitest::MouseMove(&chart_, {45, 5 * kCell + 30});
  uitest::RunUntilIdle();
  EXPECT_EQ(chart_.currentCell(), 62);
  EXPECT_EQ(chart_.topRow(), 0);
  std::vector<int32_t> tops;
  for (int i = 0; i < 4; ++i) {
    uitest::AdvanceClock(CCellChart::kScrollTimerMs);
    uitest::RunUntilIdle();
    tops.push_back(chart_.topRow());
  }
  // Each tick brings the current cell's row into view, and the pointer then
  // finds a cell two rows further, until the last cell.
  EXPECT_EQ(tops, (std::vector<int32_t>{2, 4, 5, 5}));
  EXPECT_EQ(chart_.currentCell(), 99);
  EXPECT_EQ(Selected(), Range(45, 99));
  uitest::MouseUp(&chart_, uitest::Button::kLeft, {45, 5 * kCell + 30});
  uitest::RunUntilIdle();
  EXPECT_FALSE(chart_.tracking());
  // The timer is gone with the button.
  chart_.ScrollToRow(0);
  uitest::AdvanceClock(1000);
  uitest::RunUntilIdle();
  EXPECT_EQ(chart_.topRow(), 0);
}

TEST_F(CellChartInputTest, AnotherWindowTakingTheMouseEndsTheSweep) {
  Set(-1, -1, 0);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, At(45));
  uitest::RunUntilIdle();
  ASSERT_TRUE(chart_.tracking());
  frame_.SetCapture();
  uitest::RunUntilIdle();
  EXPECT_FALSE(chart_.tracking());
  ui::Window::ReleaseCapture();
  uitest::MouseMove(&chart_, {45, 5 * kCell + 30});
  uitest::AdvanceClock(1000);
  uitest::RunUntilIdle();
  EXPECT_EQ(Selected(), std::vector<int32_t>{45});
  EXPECT_EQ(chart_.topRow(), 0);
}

TEST_F(CellChartInputTest, SpaceAloneOpensTheMenuAtTheCurrentCell) {
  struct Case {
    const char* name;
    bool press;  // the button goes down and up while Space is held
  };
  const Case cases[] = {{"space alone", false}, {"space with a click that did not move", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(-1, -1, 13);
    chart_.posted.clear();
    uitest::KeyDown(ui::vk::kSpace);
    uitest::RunUntilIdle();
    EXPECT_TRUE(chart_.spaceHeld());
    if (c.press) {
      uitest::AdvanceClock(1000);
      uitest::Click(&chart_, At(44));
      uitest::RunUntilIdle();
      // The hand selects nothing.
      EXPECT_EQ(chart_.currentCell(), 13);
      EXPECT_TRUE(Selected().empty());
    }
    uitest::KeyUp(ui::vk::kSpace);
    uitest::RunUntilIdle();
    EXPECT_FALSE(chart_.spaceHeld());
    ASSERT_EQ(chart_.posted.size(), 1u);
    EXPECT_EQ(chart_.posted[0].message, ui::msg::kRButtonDown);
    EXPECT_EQ(chart_.posted[0].at.x, 78);
    EXPECT_EQ(chart_.posted[0].at.y, 38);
  }
}

TEST_F(CellChartInputTest, SpaceWithAMovePansAndOpensNothing) {
  Set(-1, -1, 13);
  uitest::KeyDown(ui::vk::kSpace);
  uitest::AdvanceClock(1000);
  uitest::MouseDown(&chart_, uitest::Button::kLeft, {50, 90});
  uitest::MouseMove(&chart_, {50, 88});
  uitest::RunUntilIdle();
  EXPECT_FALSE(chart_.panning());
  // Pulled up by three rows: the content follows the hand.
  uitest::MouseMove(&chart_, {50, 30});
  uitest::RunUntilIdle();
  EXPECT_TRUE(chart_.panning());
  EXPECT_EQ(chart_.topRow(), 3);
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(CCellChart::kPanCursor)
                                 ? ui::LoadCursor(CCellChart::kPanCursor)
                                 : ui::LoadStandardCursor(ui::cursor_id::kHand));
  // No further than the last page, and back down.
  uitest::MouseMove(&chart_, {50, -50});
  uitest::RunUntilIdle();
  EXPECT_EQ(chart_.topRow(), 5);
  uitest::MouseMove(&chart_, {50, 30});
  uitest::RunUntilIdle();
  EXPECT_EQ(chart_.topRow(), 1);
  const int before = main_.count();
  uitest::MouseUp(&chart_, uitest::Button::kLeft, {50, 30});
  uitest::KeyUp(ui::vk::kSpace);
  uitest::RunUntilIdle();
  EXPECT_FALSE(chart_.panning());
  EXPECT_FALSE(chart_.tracking());
  EXPECT_TRUE(chart_.posted.empty());
  EXPECT_EQ(main_.count(), before);
  EXPECT_EQ(chart_.currentCell(), 13);
  EXPECT_TRUE(Selected().empty());
}

}  // namespace cell_chart_input_test
