// The plain cell chart's grid, scrolling, selection and painting: where
// each cell lies and which cell a point finds, what a new count does to the
// current cell and the top row, which areas a range repaints, the selection
// set with its cached ends and its count, and what the chart shows.
#include "editors/cell_chart.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "editors/editors_test_support.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace cell_chart_test {

namespace uitest = ui::testing;

// Side of a square cell in pixels, and the unit of the literal points and rectangles below. With
// ten columns, cell 13 is column 3 of row 1, so its rectangle starts at (60, 20).
constexpr int32_t kCell = 20;

// A chart of 100 cells, ten columns and five whole rows (a strip of 7
// pixels below them and right of them), with the scroll bar beside it.
class CellChartTest : public editorstest::CellChartHost<CCellChart> {
 protected:
  ui::Rect CellRect(int32_t cell) const {
    ui::Rect r;
    chart_.GetCellRect(cell, &r);
    return r;
  }
  // Whether a client point of the chart lies in its pending update.
  bool Pending(ui::Point p) const {
    // Painting empties this region, so it must be asked before the message loop runs again.
    for (const ui::Rect& r : chart_.GetUpdateRegion())
      if (r.Contains(p)) return true;
    return false;
  }
  // The colour the user sees at a client point of the chart.
  gfx::Color Shown(ui::Point p) {
    // The image covers the whole frame window, so the client point goes through screen coordinates
    // and is then taken relative to the frame's top left corner.
    const std::unique_ptr<gfx::Bitmap> image = uitest::PresentedImage(&frame_);
    // Neither black nor white, so a missing image fails those comparisons instead of being
    // dereferenced.
    if (!image) return gfx::Color(1);
    const ui::Point s = chart_.ClientToScreen(p);
    const ui::Rect w = frame_.GetWindowRect();
    return image->GetPixel(s.x - w.left, s.y - w.top);
  }
};

TEST_F(CellChartTest, TheGridFollowsTheClientAndTheCount) {
  EXPECT_EQ(chart_.columns(), 10);
  EXPECT_EQ(chart_.visibleRows(), 5);
  EXPECT_EQ(chart_.rows(), 10);
  EXPECT_EQ(chart_.GetClientRect().Width(), 10 * kCell + 7);
  ui::ScrollInfo info;
  ASSERT_TRUE(chart_.GetScrollInfo(ui::sb::kVert, &info));
  EXPECT_EQ(info.min, 0);
  // The maximum is the last row's index, not the row count. With a page of 5 the furthest top row
  // is 9 - 5 + 1 = 5, the limit the scrolling cases run into.
  EXPECT_EQ(info.max, 9);
  EXPECT_EQ(info.page, 5u);

  // All rows fit: the bar goes, and the wider client holds one more column.
  chart_.SetCellCount(40, false);
  EXPECT_EQ(chart_.GetClientRect().Width(), 10 * kCell + 7 + bar_);
  EXPECT_EQ(chart_.columns(), (10 * kCell + 7 + bar_) / kCell);
  // 100 cells need more than five rows even with the extra column, so the bar returns, narrows the
  // client and brings the chart back to ten columns.
  chart_.SetCellCount(100, false);
  EXPECT_EQ(chart_.columns(), 10);
}

TEST_F(CellChartTest, CellRectanglesAndTheCellUnderAPoint) {
  struct RectCase {
    const char* name;
    int32_t top, cell;
    ui::Rect want;
  };
  const RectCase rects[] = {
      {"first cell", 0, 0, {0, 0, 20, 20}},
      {"second row", 0, 13, {60, 20, 80, 40}},
      {"scrolled: top row at the top", 2, 25, {100, 0, 120, 20}},
      {"scrolled out above", 2, 3, {60, -40, 80, -20}},
      {"not a cell", 0, -1, {0, 0, 0, 0}},
  };
  // Rectangles are relative to the top row, so each case scrolls first. Cell 25 is column 5 of row
  // 2: with row 2 on top it lies at (100, 0). Cell 3 in row 0 then gets a negative top, (0 - 2) *
  // 20 = -40, rather than an empty rectangle.
  for (const RectCase& c : rects) {
    SCOPED_TRACE(c.name);
    chart_.ScrollToRow(c.top);
    EXPECT_EQ(CellRect(c.cell), c.want);
  }

  struct PointCase {
    const char* name;
    int32_t top;
    ui::Point p;
    int32_t want;
  };
  const PointCase points[] = {
      {"inside the first cell", 0, {5, 5}, 0},
      {"inside a cell of the second row", 0, {65, 25}, 13},
      {"right of the last column: that row's last cell", 0, {206, 25}, 19},
      {"left of the window", 0, {-30, 25}, 10},
      {"below the last row: the last cell", 3, {5, 500}, 99},
      {"above the window at the top: the first cell", 0, {45, -1}, 0},
      {"above the window when scrolled: the row before", 2, {45, -1}, 12},
      {"scrolled", 2, {45, 45}, 42},
  };
  // Column and row are limited separately: x = 206 gives column 10, held to 9, and with row 1 that
  // is cell 19. A negative y has to round down: y = -1 with row 2 on top means row 1, hence cell
  // 12, where rounding towards zero would give cell 22.
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.name);
    chart_.ScrollToRow(c.top);
    EXPECT_EQ(chart_.CellFromPoint(c.p.x, c.p.y), c.want);
  }
}

TEST_F(CellChartTest, AWindowNarrowerThanACellHasNoCells) {
  // Selected while the chart still has columns, so that the click further down has something to
  // clear.
  chart_.SelectRange(3, 5);
  // 15 pixels hold no whole cell, so the column count is 0 and anything that divides by it needs a
  // case of its own.
  chart_.MoveWindow(ui::Rect{0, 0, kCell - 5, 5 * kCell + 7});
  uitest::RunUntilIdle();
  EXPECT_EQ(chart_.columns(), 0);
  EXPECT_EQ(chart_.rows(), 0);
  EXPECT_EQ(CellRect(0), ui::Rect{});
  EXPECT_EQ(CellRect(4), ui::Rect{});
  // The whole client is face; nothing is drawn cell by cell.
  EXPECT_EQ(Shown({5, 5}), ui::GetSysColor(ui::color::kButtonFace));
  // A click clears the selection; scrolling does nothing.
  uitest::Click(&chart_, {5, 5});
  uitest::RunUntilIdle();
  EXPECT_FALSE(chart_.HasSelection());
  // Finding the row of cell 99 would mean dividing by the column count, which is 0 here; the top
  // row has to stay at 0.
  chart_.EnsureVisible(99);
  chart_.Send(ui::msg::kVScroll, ui::sb::kPageDown, 0);
  EXPECT_EQ(chart_.topRow(), 0);
}

TEST_F(CellChartTest, SetCellCountPullsTheCurrentCellAndTheTopRowBack) {
  struct Case {
    const char* name;
    int32_t top, current, count;
    bool reset;
    int result;
    int32_t wantCount, wantTop, wantCurrent;
    std::vector<int32_t> wantSelected;
  };
  constexpr int32_t kMax = CCellChart::kMaxCells;
  // The first case also asks for a reset, yet keeps cells 7 and 8: an unchanged count returns 0
  // before the reset is looked at.
  const Case cases[] = {
      {"the same count changes nothing", 5, 80, 100, true, 0, 100, 5, 80, {7, 8}},
      {"fewer rows than fit: back to the top", 5, 80, 30, false, 1, 30, 0, 29, {7, 8}},
      {"fewer rows: the top row to the last page", 5, 50, 75, false, 1, 75, 3, 50, {7, 8}},
      {"the selection emptied on request", 5, 50, 90, true, 1, 90, 4, 50, {}},
      {"no cells", 5, 80, 0, false, 1, 0, 0, 0, {}},
      {"a negative count is none", 5, 80, -7, false, 1, 0, 0, 0, {}},
      {"no more than the selection holds", 0, 80, 1 << 20, false, 1, kMax, 0, 80, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to 100 cells before anything else, as the top row and current cell set below must
    // exist. Where the count is 100 already this resets nothing, but SelectRange replaces whatever
    // selection is left.
    chart_.SetCellCount(100, true);
    chart_.SelectRange(7, 8);
    chart_.ScrollToRow(c.top);
    chart_.setCurrentCell(c.current);
    // The top row is limited to rows less visible rows: 75 cells make 8 rows, so top row 5 becomes
    // 8 - 5 = 3, and 90 cells make 9 rows, giving 4. The current cell moves only if it is gone, as
    // 80 becomes 29 when 30 cells remain.
    EXPECT_EQ(chart_.SetCellCount(c.count, c.reset), c.result);
    EXPECT_EQ(chart_.cellCount(), c.wantCount);
    EXPECT_EQ(chart_.topRow(), c.wantTop);
    EXPECT_EQ(chart_.currentCell(), c.wantCurrent);
    EXPECT_EQ(chart_.GetScrollPos(ui::sb::kVert), c.wantTop);
    // The case with the largest count checks everything but the list of selected cells.
    if (c.wantCount <= 100) EXPECT_EQ(Selected(), c.wantSelected);
  }
}

TEST_F(CellChartTest, ScrollingKeepsWithinTheRows) {
  struct Case {
    const char* name;
    int32_t top;
    uint16_t code, position;
    int32_t want;
  };
  const Case cases[] = {
      {"line down", 0, ui::sb::kLineDown, 0, 1},
      {"line up at the top", 0, ui::sb::kLineUp, 0, 0},
      {"page down: five rows", 0, ui::sb::kPageDown, 0, 5},
      {"page down at the limit", 5, ui::sb::kPageDown, 0, 5},
      {"page up", 4, ui::sb::kPageUp, 0, 0},
      {"bottom", 1, ui::sb::kBottom, 0, 5},
      {"top", 4, ui::sb::kTop, 0, 0},
      {"thumb", 0, ui::sb::kThumbTrack, 3, 3},
      {"thumb beyond the limit", 0, ui::sb::kThumbPosition, 99, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.ScrollToRow(c.top);
    // The position matters only to the two thumb codes; the others pass 0. Results are held to 0
    // to 5: page up from row 4 would reach -1 and stops at 0, and a thumb at 99 stops at 5.
    chart_.Send(ui::msg::kVScroll, ui::MakeWParam(c.code, c.position), 0);
    EXPECT_EQ(chart_.topRow(), c.want);
    EXPECT_EQ(chart_.GetScrollPos(ui::sb::kVert), c.want);
  }
}

TEST_F(CellChartTest, EnsureVisibleScrollsTheNearerEndIntoView) {
  struct Case {
    const char* name;
    int32_t top, first, last, want;
  };
  const Case cases[] = {
      {"in view", 0, 45, 45, 0},
      {"one row below", 0, 55, 55, 1},
      {"below: the last row comes last", 0, 70, 99, 5},
      {"above: the first row comes first", 5, 0, 0, 0},
      {"above more than below", 5, 20, 95, 2},
      {"below more than above", 2, 15, 99, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.ScrollToRow(c.top);
    // A range taller than the five visible rows cannot fit, so the end lying further outside
    // decides. From top row 5, cells 20 to 95 stick out three rows above and none below, so row 2
    // becomes the top. From top row 2, cells 15 to 99 stick out one row above and three below, so
    // the last row wins and the top is 5.
    chart_.EnsureVisible(c.first, c.last);
    EXPECT_EQ(chart_.topRow(), c.want);
  }
}

TEST_F(CellChartTest, ARangeRepaintsItsCellsOrThreeBands) {
  struct Case {
    const char* name;
    int32_t top, first, last;
    std::vector<int32_t> repainted, kept;
  };
  const Case cases[] = {
      {"one row: the cells", 0, 3, 5, {3, 4, 5}, {2, 6, 13}},
      {"two rows: the cells", 0, 8, 12, {8, 9, 10, 11, 12}, {7, 13, 18}},
      {"reversed", 0, 12, 8, {8, 12}, {7, 13}},
      {"far apart: the first row's rest, the rows between, the last row's start",
       0,
       7,
       32,
       {7, 9, 10, 15, 29, 30, 32},
       {6, 33, 39}},
      {"scrolled: the part above is left out", 2, 7, 32, {20, 29, 30, 32}, {33, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.ScrollToRow(c.top);
    // Scrolling may leave an update of its own; it is painted away here so that what is pending
    // afterwards comes from InvalidateRange alone.
    uitest::RunUntilIdle();
    ASSERT_FALSE(chart_.HasUpdate());
    // Cells 7 to 32 span rows 0 to 3: columns 7 to 9 of row 0, all of rows 1 and 2, and columns 0
    // to 2 of row 3. Cells 6 and 33 therefore sit just outside the bands.
    chart_.InvalidateRange(c.first, c.last);
    for (int32_t cell : c.repainted) {
      const ui::Rect r = CellRect(cell);
      // The middle of the cell is probed, so an area touching only a shared edge does not count.
      EXPECT_TRUE(Pending({r.left + 10, r.top + 10})) << "cell " << cell;
    }
    for (int32_t cell : c.kept) {
      const ui::Rect r = CellRect(cell);
      EXPECT_FALSE(Pending({r.left + 10, r.top + 10})) << "cell " << cell;
    }
    uitest::RunUntilIdle();
  }
}

TEST_F(CellChartTest, TheSelectionKeepsItsEndsAndIgnoresCellsItHasNot) {
  // The cells are set out of order, so both cached ends have to move: the last up to 20, then the
  // first down to 5.
  chart_.SetSelected(10, true);
  chart_.SetSelected(20, true);
  chart_.SetSelected(5, true);
  EXPECT_EQ(chart_.FirstSelected(), 5);
  EXPECT_EQ(chart_.LastSelected(), 20);
  EXPECT_EQ(chart_.SelectedCount(), 3);
  // Clearing an end cell means searching for the next selected one, here 10.
  chart_.SetSelected(5, false);
  EXPECT_EQ(chart_.FirstSelected(), 10);
  chart_.SetSelected(20, false);
  EXPECT_EQ(chart_.LastSelected(), 10);
  chart_.SetSelected(10, false);
  EXPECT_FALSE(chart_.HasSelection());
  EXPECT_EQ(chart_.FirstSelected(), -1);
  EXPECT_EQ(chart_.LastSelected(), -1);

  // Cells outside 0 .. count - 1 are neither set nor read.
  for (int32_t cell : {-1, 100, CCellChart::kMaxCells, 1 << 30}) {
    chart_.SetSelected(cell, true);
    EXPECT_FALSE(chart_.IsSelected(cell)) << cell;
  }
  EXPECT_EQ(chart_.SelectedCount(), 0);
  // Both ends are cut to the cells there are, 0 to 99, so the whole chart is selected.
  chart_.AddRange(-50, 1 << 30);
  EXPECT_EQ(chart_.SelectedCount(), 100);
  EXPECT_EQ(chart_.LastSelected(), 99);
}

TEST_F(CellChartTest, TheCountCoversLargeChartsAndOnlyTheCellsThereAre) {
  // More than 65535 cells: a count kept in 16 bits would wrap to 70001 - 65536 = 4465.
  chart_.SetCellCount(70001, true);
  chart_.AddRange(0, 70000);
  EXPECT_EQ(chart_.SelectedCount(), 70001);
  chart_.RemoveRange(100, 199);
  EXPECT_EQ(chart_.SelectedCount(), 69901);
  EXPECT_EQ(chart_.FirstSelected(), 0);
  EXPECT_EQ(chart_.LastSelected(), 70000);
  // Cells beyond a smaller count are not counted nor found, even those in
  // the last word.
  chart_.SetCellCount(250, false);
  // 250 cells less the 100 removed. As 250 does not end on a word boundary, counting whole words
  // would take in cells such as 250 to 255 as well.
  EXPECT_EQ(chart_.SelectedCount(), 150);
  EXPECT_EQ(chart_.LastSelected(), 249);
  chart_.SetCellCount(CCellChart::kMaxCells, true);
  chart_.AddRange(0, CCellChart::kMaxCells - 1);
  EXPECT_EQ(chart_.SelectedCount(), CCellChart::kMaxCells);
  chart_.ClearSelection();
  EXPECT_EQ(chart_.SelectedCount(), 0);
  EXPECT_FALSE(chart_.HasSelection());
}

TEST_F(CellChartTest, SelectRangeMakesExactlyTheRange) {
  struct Case {
    const char* name;
    std::vector<int32_t> before;
    int32_t current, first, last;
    int32_t wantFirst, wantLast, wantCurrent;
  };
  const Case cases[] = {
      {"from nothing", {}, 0, 4, 6, 4, 6, 4},
      {"disjoint, after the old", {1, 2, 3}, 2, 10, 12, 10, 12, 10},
      {"disjoint, before the old", {30, 31}, 31, 10, 12, 10, 12, 12},
      {"overlapping the old start", {10, 11, 12, 13, 14}, 11, 5, 12, 5, 12, 11},
      {"overlapping the old end", {10, 11, 12, 13, 14}, 11, 12, 20, 12, 20, 12},
      {"inside the old", {5, 9, 40}, 9, 8, 20, 8, 20, 9},
      {"reversed", {}, 50, 20, 8, 8, 20, 20},
      {"clamped to the cells", {}, 50, -5, 1000, 0, 99, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_.ResetSelection();
    for (int32_t cell : c.before)
      chart_.SetSelected(cell, true);
    chart_.setCurrentCell(c.current);
    // The current cell is held within the new range: 2 rises to 10 and 31 drops to 12 for the
    // range 10 to 12, while 11 stays for 5 to 12. Reversed ends are put in order first, so 50
    // becomes 20 for 20 to 8.
    chart_.SelectRange(c.first, c.last);
    EXPECT_EQ(Selected(), Range(c.wantFirst, c.wantLast));
    EXPECT_EQ(chart_.FirstSelected(), c.wantFirst);
    EXPECT_EQ(chart_.LastSelected(), c.wantLast);
    EXPECT_EQ(chart_.currentCell(), c.wantCurrent);
  }
}

TEST_F(CellChartTest, SelectCellMakesItCurrentInViewAndTellsTheMainWindow) {
  chart_.SelectRange(10, 12);
  // Already selected: the selection stays.
  chart_.SelectCell(11);
  EXPECT_EQ(chart_.currentCell(), 11);
  EXPECT_EQ(Selected(), Range(10, 12));
  // Otherwise it is the only one, scrolled into view.
  chart_.SelectCell(85);
  EXPECT_EQ(chart_.currentCell(), 85);
  EXPECT_EQ(Selected(), std::vector<int32_t>{85});
  // Cell 85 is in row 8, which becomes the last of the five visible rows: 8 - 4 = 4.
  EXPECT_EQ(chart_.topRow(), 4);
  chart_.SelectCell(5000);
  EXPECT_EQ(chart_.currentCell(), 99);
  // A fatal check, because the next line reads the first element.
  ASSERT_EQ(main_.refreshes.size(), 3u);
  EXPECT_EQ(main_.refreshes[0], std::make_pair(ui::WPARAM(1), ui::LPARAM(0)));
}

TEST_F(CellChartTest, SelectedCellsShowBlackOthersWhiteAndTheRestFace) {
  // 95 cells at the bottom: rows 5 to 9 show, the last one half full, and
  // the 7 pixels below them and right of them are no cells.
  chart_.SetCellCount(95, true);
  chart_.Send(ui::msg::kVScroll, ui::sb::kBottom, 0);
  chart_.SelectRange(52, 53);
  chart_.SetSelected(60, true);
  // Asks for the repaint explicitly, so that cell 60 is drawn before the image is read.
  chart_.InvalidateCell(60);
  uitest::RunUntilIdle();
  const gfx::Color black = gfx::Rgb(0, 0, 0), white = gfx::Rgb(255, 255, 255);
  const gfx::Color face = ui::GetSysColor(ui::color::kButtonFace);
  struct Case {
    const char* name;
    ui::Point p;
    gfx::Color want;
  };
  const Case cases[] = {
      {"selected cell 52", {45, 5}, black},           {"selected cell 53", {75, 15}, black},
      {"selected cell 60, next row", {5, 25}, black}, {"cell 54", {85, 5}, white},
      {"cell 94, the last", {95, 95}, white},         {"where cell 95 would be", {110, 90}, face},
      {"right of the grid", {203, 50}, face},         {"below the last row", {50, 104}, face},
  };
  // The top row is 5, so (45, 5) is column 2 of row 5, cell 52, and (110, 90) is column 5 of row
  // 9, where cell 95 would be.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.p), c.want);
  }

  // A new selection repaints what it took from the old one.
  chart_.SelectRange(54, 54);
  uitest::RunUntilIdle();
  // Cells 52 and 60 lie in different rows, so the repaint must reach the whole old selection and
  // not just the row of the new one.
  EXPECT_EQ(Shown({45, 5}), white);
  EXPECT_EQ(Shown({5, 25}), white);
  EXPECT_EQ(Shown({85, 5}), black);

  chart_.SetCellCount(0, true);
  uitest::RunUntilIdle();
  // This point was white a moment ago; without cells the grid area must be repainted as face.
  EXPECT_EQ(Shown({45, 5}), face);
}

}  // namespace cell_chart_test
