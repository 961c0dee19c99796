// The cell chart's side of the drag protocol, on a chart window whose image
// is compared before and after: the drop band inverted over the cells
// (drawn twice it leaves no trace, moved it changes only the cells that
// differ, the pattern stays with the content as the chart scrolls), the band
// following the cursor and scrolling on the edge rows, what the chart tells
// a target about its dragged selection, and the green frames around the
// selected runs while it is dragged from.
//
// The chart here lays its cells out by the grid rule (row-major, equal
// cells) itself, so that the drawing is checked apart from the chart's
// layout code. The tests that select cells or scroll use the chart's own
// selection and scrolling.
#include "editors/cell_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "appkit/appkit_test_support.h"
#include "appkit/wmx_messages.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "views/draw_resources.h"

namespace cell_chart_drag_test_detail {

namespace uitest = ui::testing;
using ui::Point;
using ui::Rect;

constexpr gfx::Color kGreen = gfx::Rgb(0, 255, 0);
constexpr gfx::Color kFeedbackGrey = gfx::Rgb(0x3F, 0x3F, 0x3F);
constexpr int32_t kColumns = 8;
constexpr int32_t kShownRows = 5;
// Room right of the last column and below the last whole row (part of the
// next row shows there).
constexpr int32_t kSpareRight = 5;
constexpr int32_t kSpareBottom = 10;
constexpr Point kChartOrigin{100, 100};

class DropChart : public CCellChart {
 public:
  using CCellChart::OnDragEnter;
  using CCellChart::OnDragHover;
  using CCellChart::OnDragLeave;
  using CCellChart::OnDragOver;
  using CCellChart::OnDragSourceInfo;

  bool Make(int32_t cellWidth, int32_t cellHeight) {
    setCellSize(cellWidth, cellHeight);
    apptest::RegisterTestClass();
    const Rect screen{kChartOrigin.x, kChartOrigin.y,
                      kChartOrigin.x + kColumns * cellWidth + kSpareRight,
                      kChartOrigin.y + kShownRows * cellHeight + kSpareBottom};
    return ui::Window::Create("SxAppTestWindow", "chart", ui::ws::kPopup | ui::ws::kVisible, 0,
                              screen, nullptr, 0);
  }
  void Lay(int32_t columns, int32_t topRow, int32_t count) {
    columns_ = columns;
    visibleRows_ = kShownRows;
    topRow_ = topRow;
    cellCount_ = count;
    rows_ = columns > 0 ? (count + columns - 1) / columns : 0;
  }
  void SetPendingCell(int32_t cell) { pendingCell_ = cell; }

  // The grid rule, as the chart's data describes it.
  void GetCellRect(int32_t cell, Rect* rect) const override {
    if (columns_ <= 0) {
      *rect = Rect{};
      return;
    }
    const int32_t left = cell % columns_ * cellWidth_;
    const int32_t top = (cell / columns_ - topRow_) * cellHeight_;
    *rect = Rect{left, top, left + cellWidth_, top + cellHeight_};
  }
  int32_t CellFromPoint(int32_t x, int32_t y) const override {
    const int32_t column = std::min(std::max(x / cellWidth_, 0), columns_ - 1);
    const int32_t row = (y < 0 ? (y - cellHeight_ + 1) / cellHeight_ : y / cellHeight_) + topRow_;
    return std::clamp(column + columns_ * row, 0, std::max(cellCount_ - 1, 0));
  }

  // The client point in the middle of a cell.
  Point Middle(int32_t cell) const {
    Rect r;
    GetCellRect(cell, &r);
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// What a drag source tells a target: the grab offset, the first and the last
// dragged index.
class InfoSource : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message != WMX_DRAGSOURCEINFO) return DefaultProc(message, wParam, lParam);
    switch (wParam) {
      case 1:
        return grab;
      case 2:
        return first;
      case 3:
        return last;
      default:
        return 0;
    }
  }
  ui::LRESULT grab = 0, first = 0, last = 0;
};

std::vector<gfx::Color> Pixels(const gfx::Bitmap& image) {
  std::vector<gfx::Color> pixels;
  for (int32_t y = 0; y < image.height(); ++y)
    for (int32_t x = 0; x < image.width(); ++x)
      pixels.push_back(image.GetPixel(x, y));
  return pixels;
}

class CellChartDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ResetPlatform();
    uitest::UseManualClock();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
  }
  void TearDown() override {
    chart_.reset();
    source_.reset();
    uitest::ResetPlatform();
    g_DrawResources = nullptr;
  }
  // A fresh chart of count cells from the top row, painted.
  void MakeChart(int32_t topRow, int32_t count, int32_t cellWidth = 20, int32_t cellHeight = 20) {
    chart_ = std::make_unique<DropChart>();
    ASSERT_TRUE(chart_->Make(cellWidth, cellHeight));
    chart_->Lay(kColumns, topRow, count);
    chart_->Invalidate();
    uitest::RunUntilIdle();
    before_ = Pixels(*chart_->image());
  }
  void MakeSource(ui::LRESULT grab, ui::LRESULT first, ui::LRESULT last) {
    source_ = std::make_unique<InfoSource>();
    apptest::RegisterTestClass();
    ASSERT_TRUE(source_->Create("SxAppTestWindow", "source", ui::ws::kPopup, 0,
                                Rect{600, 100, 700, 200}, nullptr, 0));
    source_->grab = grab;
    source_->first = first;
    source_->last = last;
  }
  void PutCursorOn(int32_t cell) {
    const Point p = chart_->ClientToScreen(chart_->Middle(cell));
    uitest::MouseMove(p);
  }

  // The cells whose pixels differ from the snapshot. Every changed pixel must
  // lie in the inverted area of a cell (its width - 2 by height - 2 corner)
  // and be the snapshot's colour inverted with the feedback grey.
  std::set<int32_t> ChangedCells(const std::vector<gfx::Color>& snapshot) const {
    const gfx::Bitmap& image = *chart_->image();
    const int32_t w = chart_->cellWidth();
    const int32_t h = chart_->cellHeight();
    std::set<int32_t> cells;
    size_t i = 0;
    for (int32_t y = 0; y < image.height(); ++y) {
      for (int32_t x = 0; x < image.width(); ++x, ++i) {
        const gfx::Color now = image.GetPixel(x, y);
        if (now == snapshot[i]) continue;
        EXPECT_LT(x, kColumns * w) << x << "," << y;
        EXPECT_LT(x % w, w - 2) << x << "," << y;
        EXPECT_LT(y % h, h - 2) << x << "," << y;
        EXPECT_EQ(now, snapshot[i] ^ kFeedbackGrey) << x << "," << y;
        cells.insert((chart_->topRow() + y / h) * kColumns + x / w);
      }
    }
    return cells;
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  std::unique_ptr<DropChart> chart_;
  std::unique_ptr<InfoSource> source_;
  std::vector<gfx::Color> before_;
};

std::set<int32_t> Cells(int32_t first, int32_t last) {
  std::set<int32_t> cells;
  for (int32_t c = first; c <= last; ++c)
    cells.insert(c);
  return cells;
}

std::set<int32_t> Union(std::set<int32_t> a, const std::set<int32_t>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// ---------------------------------------------------------------------------
// The drop band

TEST_F(CellChartDragTest, DropBandDrawnTwiceLeavesNoTrace) {
  struct Case {
    const char* name;
    int32_t topRow, count, first, last;
    std::set<int32_t> inverted;
  };
  const Case cases[] = {
      {"WithinOneRow", 0, 60, 2, 5, Cells(2, 5)},
      {"AcrossRows", 0, 60, 6, 17, Cells(6, 17)},
      {"StartsAboveTheTopRow", 2, 60, 5, 20, Cells(16, 20)},
      {"ReachesIntoThePartlyShownRow", 0, 60, 36, 50, Cells(36, 47)},
      {"StopsAfterTheRowsShown", 0, 60, 0, 59, Cells(0, 47)},
      {"PastTheLastCell", 3, 60, 50, 70, Cells(50, 59)},
      {"WhollyBelowTheView", 0, 60, 52, 58, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChart(c.topRow, c.count);
    chart_->DrawDropFeedback(c.first, c.last, nullptr);
    EXPECT_EQ(ChangedCells(before_), c.inverted);
    chart_->DrawDropFeedback(c.first, c.last, nullptr);
    EXPECT_TRUE(Pixels(*chart_->image()) == before_);
  }
}

// The pattern is laid from the content's top, not the window's: whatever the
// top row, the inverted pixels form one checker of the content, with or
// without the shared drawing resources (the chart then makes its own).
TEST_F(CellChartDragTest, DropPatternStaysWithTheContentAsTheChartScrolls) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "SharedPattern" : "OwnPattern");
    g_DrawResources = shared ? resources_.get() : nullptr;
    int parity = -1;
    for (int32_t top = 0; top < 4; ++top) {
      SCOPED_TRACE(top);
      // An odd cell height moves the content's rows against the window's.
      MakeChart(top, 80, 20, 21);
      const int32_t firstShown = top * kColumns;
      chart_->DrawDropFeedback(firstShown, firstShown + 2 * kColumns - 1, nullptr);
      const gfx::Bitmap& image = *chart_->image();
      size_t changed = 0, area = 0;
      for (int32_t y = 0; y < 2 * 21; ++y) {
        for (int32_t x = 0; x < kColumns * 20; ++x) {
          if (x % 20 >= 18 || y % 21 >= 19) continue;
          ++area;
          const bool inverted =
              image.GetPixel(x, y) != before_[size_t(y) * image.width() + size_t(x)];
          const int contentParity = int((x + top * 21 + y) & 1);
          if (parity < 0 && inverted) parity = contentParity;
          EXPECT_EQ(inverted, contentParity == parity) << x << "," << y;
          changed += inverted;
        }
      }
      EXPECT_EQ(changed * 2, area);
      chart_.reset();
    }
  }
}

TEST_F(CellChartDragTest, MovingTheBandInvertsOnlyTheCellsThatDiffer) {
  // The source drags 20..23 grabbed at 21: the band is four cells, starting
  // one before the cell under the cursor.
  struct Case {
    const char* name;
    int32_t overCell;
    int32_t first, last;
    std::set<int32_t> changed;
  };
  const Case cases[] = {
      {"OneCellOn", 11, 10, 13, {9, 13}},
      {"OneCellBack", 9, 8, 11, {8, 12}},
      {"SameStart", 10, 9, 12, {}},
      {"OneRowDown", 18, 17, 20, Union(Cells(9, 12), Cells(17, 20))},
      {"HeldAtTheFirstCell", 0, 0, 3, Union(Cells(0, 3), Cells(9, 12))},
      {"CutAtTheLastCell", 44, 43, 44, Union(Cells(9, 12), Cells(43, 44))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChart(0, 45);
    MakeSource(1, 20, 23);
    PutCursorOn(10);
    chart_->OnDragEnter(source_.get());
    EXPECT_EQ(chart_->feedbackFirst(), 9);
    EXPECT_EQ(chart_->feedbackLast(), 12);
    EXPECT_EQ(chart_->feedbackSpan(), 3);
    EXPECT_EQ(chart_->grabOffset(), 1);
    EXPECT_EQ(ChangedCells(before_), Cells(9, 12));

    const std::vector<gfx::Color> entered = Pixels(*chart_->image());
    const Point over = chart_->Middle(c.overCell);
    chart_->OnDragOver(&over);
    EXPECT_EQ(chart_->feedbackFirst(), c.first);
    EXPECT_EQ(chart_->feedbackLast(), c.last);
    EXPECT_EQ(ChangedCells(entered), c.changed);

    chart_->OnDragLeave();
    EXPECT_EQ(chart_->feedbackSpan(), -1);
    EXPECT_TRUE(Pixels(*chart_->image()) == before_);
  }
}

// What the source answers comes from another window: any answer gives a band
// within the chart, and a chart without a whole column shows none.
TEST_F(CellChartDragTest, EnterHoldsTheSourcesAnswersToTheChart) {
  struct Case {
    const char* name;
    int32_t columns;
    ui::LRESULT grab, first, last;
    int32_t span, bandFirst, bandLast;  // span -1: no band
  };
  constexpr ui::LRESULT kHuge = ui::LRESULT(1) << 40;
  const Case cases[] = {
      {"LastBeforeFirst", kColumns, 5, 30, 10, 0, 10, 10},
      {"GrabBeyondTheBlock", kColumns, kHuge, 0, 3, 3, 7, 10},
      {"NegativeGrab", kColumns, -50, 0, 3, 3, 10, 13},
      {"BlockLongerThanAnyChart", kColumns, 0, -kHuge, kHuge, CCellChart::kMaxCells, 10, 44},
      {"NoWholeColumn", 0, 1, 20, 23, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChart(0, 45);
    PutCursorOn(10);
    chart_->Lay(c.columns, 0, 45);
    MakeSource(c.grab, c.first, c.last);
    chart_->OnDragEnter(source_.get());
    EXPECT_EQ(chart_->feedbackSpan(), c.span);
    if (c.span >= 0) {
      EXPECT_EQ(chart_->feedbackFirst(), c.bandFirst);
      EXPECT_EQ(chart_->feedbackLast(), c.bandLast);
      EXPECT_EQ(ChangedCells(before_), Cells(c.bandFirst, c.bandLast));
    } else {
      EXPECT_TRUE(Pixels(*chart_->image()) == before_);
      const Point over{10, 10};
      chart_->OnDragOver(&over);
      chart_->OnDragHover();
      EXPECT_TRUE(Pixels(*chart_->image()) == before_);
    }
    chart_->OnDragLeave();
    EXPECT_TRUE(Pixels(*chart_->image()) == before_);
  }
  // A source that is no window of ours is not asked anything.
  MakeChart(0, 45);
  int notAWindow = 0;
  chart_->OnDragEnter(reinterpret_cast<ui::Window*>(&notAWindow));
  EXPECT_EQ(chart_->feedbackSpan(), -1);
  EXPECT_TRUE(Pixels(*chart_->image()) == before_);
  const Point nowhere{0, 0};
  chart_->OnDragOver(nullptr);
  chart_->OnDragOver(&nowhere);
  EXPECT_TRUE(Pixels(*chart_->image()) == before_);
}

// The hover tick with the cursor on the first or last row shown: the band
// goes one row ahead when that row has the cell, and the chart scrolls one
// row that way within its rows.
struct HoverCase {
  const char* name;
  int32_t topRow, cursorCell;
  int32_t bandFirst;  // after the tick; the band starts one before the cell
  int32_t topAfter;
};
const HoverCase kHoverCases[] = {
    {"OnTheLastRowShown", 1, 44, 51, 2},
    {"BelowTheRowsShown", 1, 52, 51, 2},
    {"OnTheFirstRowShown", 1, 10, 1, 0},
    {"BetweenTheEdges", 1, 28, 27, 1},
    {"AtTheTopAlready", 0, 3, 2, 0},
    {"AtTheBottomAlready", 3, 58, 57, 3},
};

TEST_F(CellChartDragTest, HoverOnAnEdgeRowMovesTheBandAhead) {
  for (const HoverCase& c : kHoverCases) {
    SCOPED_TRACE(c.name);
    MakeChart(c.topRow, 60);
    MakeSource(1, 0, 3);
    PutCursorOn(c.cursorCell);
    chart_->OnDragEnter(source_.get());
    ASSERT_EQ(chart_->feedbackFirst(), c.cursorCell - 1);
    chart_->OnDragHover();
    EXPECT_EQ(chart_->feedbackFirst(), c.bandFirst);
    EXPECT_EQ(chart_->feedbackLast(), std::min(c.bandFirst + 3, 59));
  }
}

// Needs the chart's own scrolling (ScrollToRow).
TEST_F(CellChartDragTest, HoverOnAnEdgeRowScrollsOneRow) {
  for (const HoverCase& c : kHoverCases) {
    SCOPED_TRACE(c.name);
    MakeChart(c.topRow, 60);
    MakeSource(1, 0, 3);
    PutCursorOn(c.cursorCell);
    chart_->OnDragEnter(source_.get());
    chart_->OnDragHover();
    EXPECT_EQ(chart_->topRow(), c.topAfter);
    // The band scrolled with the cells and was drawn again where it came
    // into view: taking it down leaves the cells as a fresh paint has them.
    chart_->OnDragLeave();
    const std::vector<gfx::Color> left = Pixels(*chart_->image());
    chart_->Invalidate();
    uitest::RunUntilIdle();
    EXPECT_TRUE(Pixels(*chart_->image()) == left);
  }
}

// ---------------------------------------------------------------------------
// The chart as a drag source (these select cells through the chart's own
// selection).

TEST_F(CellChartDragTest, SourceInfoDescribesTheSelection) {
  MakeChart(0, 60);
  for (const int32_t cell : {2, 3, 7})
    chart_->SetSelected(cell, true);
  chart_->SetPendingCell(3);
  struct Case {
    const char* name;
    ui::WPARAM what;
    ui::LPARAM cell;
    ui::LRESULT answer;
  };
  const Case cases[] = {
      {"GrabOffset", 1, 0, 1},
      {"FirstSelected", 2, 0, 2},
      {"EndOfABlockAsLongAsTheSelection", 3, 0, 4},
      {"LastSelected", 4, 0, 7},
      {"CellSelected", 5, 7, 1},
      {"CellNotSelected", 5, 5, 0},
      {"CellBeforeTheFirst", 5, -1, 0},
      {"CellPastTheCount", 5, 60, 0},
      {"CellFarOutside", 5, ui::LPARAM(1) << 33 | 7, 0},
      {"SelectedCount", 6, 0, 3},
      {"UnknownQuestion", 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chart_->OnDragSourceInfo(c.what, c.cell), c.answer);
  }
  // The grab offset never passes the block's end.
  chart_->SetPendingCell(7);
  EXPECT_EQ(chart_->OnDragSourceInfo(1, 0), 2);
}

// The frame of each selected run, drawn while the chart is dragged from, and
// only the selected cells repainted when it goes.
TEST_F(CellChartDragTest, SourceFeedbackFramesEachSelectedRun) {
  MakeChart(0, 60);
  const std::set<int32_t> selected = Union(Union({2, 3}, {6}), Cells(20, 26));
  for (const int32_t cell : selected)
    chart_->SetSelected(cell, true);
  chart_->Invalidate();
  uitest::RunUntilIdle();
  const std::vector<gfx::Color> painted = Pixels(*chart_->image());

  chart_->ShowSourceFeedback(0, 0);
  const gfx::Bitmap& image = *chart_->image();
  std::set<int32_t> framed;
  for (int32_t y = 0; y < image.height(); ++y) {
    for (int32_t x = 0; x < image.width(); ++x) {
      if (image.GetPixel(x, y) != kGreen ||
          painted[size_t(y) * image.width() + size_t(x)] == kGreen)
        continue;
      ASSERT_LT(x, kColumns * 20);
      framed.insert((y / 20) * kColumns + x / 20);
    }
  }
  EXPECT_EQ(framed, selected);

  chart_->HideSourceFeedback(0, 0);
  std::set<int32_t> repainted;
  for (const Rect& r : chart_->GetUpdateRegion())
    for (int32_t cell = 0; cell < 48; ++cell)
      if (r.Contains(chart_->Middle(cell))) repainted.insert(cell);
  EXPECT_EQ(repainted, selected);
}

// ---------------------------------------------------------------------------
// The run frames, drawn on a bitmap: which pixels turn green.

TEST_F(CellChartDragTest, FrameRunOutlinesTheRunInGreen) {
  struct Probe {
    Point at;
    bool green;
  };
  struct Case {
    const char* name;
    int32_t first, last;
    std::set<int32_t> cells;  // no green outside them
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // One rectangle from (40, 0) to (99, 19).
      {"OneRow",
       2,
       4,
       Cells(2, 4),
       {{{40, 0}, true},
        {{41, 1}, true},
        {{98, 18}, true},
        {{97, 10}, true},
        {{42, 2}, false},
        {{96, 16}, false},
        {{99, 10}, false},
        {{70, 19}, false}}},
      // The end of row 0 (120..159) and the start of row 1 (0..39).
      {"TwoPieces",
       6,
       9,
       Cells(6, 9),
       {{{120, 0}, true},
        {{158, 18}, true},
        {{159, 5}, false},
        {{121, 10}, true},
        {{122, 10}, false},
        {{0, 20}, true},
        {{38, 38}, true},
        {{2, 30}, false},
        {{39, 30}, false},
        {{70, 10}, false}}},
      // One outline: row 0 from 40 to the right edge, row 1 from the left
      // edge to 99; the outline runs between them along the rows' seam.
      {"Outline",
       2,
       12,
       Cells(2, 12),
       {{{40, 0}, true},
        {{158, 0}, true},
        {{158, 17}, true},
        {{120, 17}, true},
        {{120, 16}, false},
        {{60, 19}, false},
        {{70, 10}, false},
        {{0, 20}, true},
        {{1, 38}, true},
        {{98, 38}, true},
        {{39, 21}, true},
        {{39, 22}, false},
        {{60, 30}, false},
        {{97, 30}, true},
        {{159, 10}, false}}},
  };
  DropChart chart;
  chart.Lay(kColumns, 0, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(165, 110, 32);
    gfx::DrawContext dc;
    dc.SelectBitmap(bitmap.get());
    dc.FillRect(Rect{0, 0, 165, 110}, gfx::DrawContext::StockWhiteBrush());
    chart.FrameRun(dc, c.first, c.last);
    for (const Probe& p : c.probes)
      EXPECT_EQ(bitmap->GetPixel(p.at.x, p.at.y) == kGreen, p.green) << p.at.x << "," << p.at.y;
    for (int32_t y = 0; y < 110; ++y)
      for (int32_t x = 0; x < 165; ++x)
        if (bitmap->GetPixel(x, y) == kGreen)
          EXPECT_TRUE(x < 160 && c.cells.count(y / 20 * kColumns + x / 20)) << x << "," << y;
  }
}

}  // namespace cell_chart_drag_test_detail
