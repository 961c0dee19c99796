// The cell chart's part in the drag protocol: as a source it frames the
// selected runs in green and answers the targets' questions about what is
// dragged; as a target it shows where the dragged cells would land as a band
// of inverted cells, moves the band with the cursor, scrolls when the cursor
// rests on the first or last visible row, and takes the band down when the
// drag leaves.
//
//   WMX_DRAGENTER        the band at the cell under the cursor
//   WMX_DRAGOVER         the band follows the point
//   WMX_DRAGHOVER        one row of scrolling at the top or bottom row
//   WMX_DRAGLEAVE        the band goes
//   WMX_DRAGSOURCEINFO   grab offset, first, end of block, last, selected?,
//                        count
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "appkit/wmx_messages.h"
#include "editors/cell_chart.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "views/draw_resources.h"

namespace cell_chart_drag_detail {

constexpr gfx::Color kDropInkBlack = gfx::Rgb(0, 0, 0);
// The 50 % pattern of the drawing resources (brush 4).
constexpr int kHalftoneBrush = 4;
// Its rows, for a chart drawn before the resources exist.
constexpr uint8_t kCheckerEven = 0xAA;
constexpr uint8_t kCheckerOdd = 0x55;

int32_t ClampCell(int64_t v, int32_t low, int32_t high) {
  return int32_t(std::clamp<int64_t>(v, low, high));
}

uint8_t RotateRight(uint8_t bits, int32_t by) {
  const int s = int(by & 7);
  return s == 0 ? bits : uint8_t((bits >> s) | (bits << (8 - s)));
}

// The pattern of `source` (or the 50 % checker) as a brush whose pixel (0, 0)
// lies on the target's pixel `origin`: our brushes are aligned to the
// target's pixels, so the origin is laid into the rows themselves.
std::unique_ptr<gfx::Brush> PatternAt(const gfx::Brush* source, gfx::Point origin) {
  uint8_t rows[16] = {};  // 8 word-aligned rows
  for (int32_t y = 0; y < 8; ++y) {
    const int32_t from = y - origin.y;
    const uint8_t bits = source && source->kind() == gfx::Brush::Kind::kPattern
                             ? source->patternRow(from)
                             : ((from & 1) == 0 ? kCheckerEven : kCheckerOdd);
    rows[2 * y] = RotateRight(bits, origin.x);
  }
  const std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::FromMonochromeRows(8, 8, rows);
  return bitmap ? gfx::Brush::Pattern(*bitmap) : nullptr;
}

}  // namespace cell_chart_drag_detail

// ---------------------------------------------------------------------------
// Source side

void CCellChart::ShowSourceFeedback(int32_t x, int32_t y) {
  pressPoint_ = ui::Point{x, y};
  DrawSourceFeedback();
}

void CCellChart::HideSourceFeedback(int32_t, int32_t) {
  InvalidateSelectedVisible();
}

void CCellChart::DrawSourceFeedback() {
  if (columns_ <= 0 || cellCount_ <= 0 || !created()) return;
  const int32_t first = FirstSelected();
  const int32_t last = std::min(LastSelected(), cellCount_ - 1);
  if (first < 0 || last < first) return;
  // Runs wholly above the top row or below the rows shown plus one draw
  // nothing; a run reaching into the view from outside is still framed.
  const int64_t shownFirst = int64_t(topRow_) * columns_;
  const int64_t shownLast = shownFirst + int64_t(columns_) * (int64_t(visibleRows_) + 2) - 1;
  std::unique_ptr<gfx::DrawContext> dc = GetDC();
  int32_t cell = first;
  while (cell <= last) {
    if (!IsSelected(cell)) {
      ++cell;
      continue;
    }
    int32_t end = cell;
    while (end < last && IsSelected(end + 1))
      ++end;
    if (end >= shownFirst && cell <= shownLast) FrameRun(*dc, cell, end);
    cell = end + 1;
  }
  ReleaseDC(std::move(dc));
}

void CCellChart::FrameRun(gfx::DrawContext& dc, int32_t first, int32_t last) {
  using namespace cell_chart_drag_detail;
  if (columns_ <= 0 || cellCount_ <= 0) return;
  first = std::max(first, 0);
  last = std::min(last, cellCount_ - 1);
  if (first > last) return;
  ui::Rect a;
  ui::Rect b;
  GetCellRect(first, &a);
  GetCellRect(last, &b);
  const int32_t firstRow = first / columns_;
  const int32_t lastRow = last / columns_;
  const int32_t rowEnd = int32_t(std::min<int64_t>(int64_t(columns_) * cellWidth_, INT32_MAX));
  const std::unique_ptr<gfx::Brush> green = gfx::Brush::Solid(kDragSourceGreen);

  if (firstRow == lastRow) {
    FrameDragSource(dc, ui::Rect{a.left, a.top, b.right - 1, b.bottom - 1}, green.get());
    return;
  }
  if (lastRow == firstRow + 1 && last % columns_ < first % columns_) {
    // Two separate pieces: the end of the first row and the start of the
    // next.
    FrameDragSource(dc, ui::Rect{a.left, a.top, rowEnd - 1, a.bottom - 1}, green.get());
    FrameDragSource(dc, ui::Rect{0, b.top, b.right - 1, b.bottom - 1}, green.get());
    return;
  }
  // One outline around the first row's tail, the whole rows between and the
  // last row's head, its far ends held near the view so that a long run
  // costs no more than the rows shown.
  const int32_t farthest = int32_t(
      std::min<int64_t>(int64_t(cellHeight_) * (int64_t(visibleRows_) + 2), INT32_MAX));
  const int32_t right = rowEnd - 1;
  const int32_t top1 = std::max(a.top, -cellHeight_);
  const int32_t bottom1 = std::max(a.bottom, -cellHeight_);
  const int32_t top2 = std::min(b.top - 1, farthest);
  const int32_t bottom2 = std::min(b.bottom - 1, farthest);
  const int32_t right2 = b.right - 1;
  const gfx::Point outline[8] = {{a.left, top1}, {right, top1},   {right, top2}, {right2, top2},
                                 {right2, bottom2}, {0, bottom2}, {0, bottom1},  {a.left, bottom1}};
  const gfx::Region region = gfx::Region::FromPolygon(outline, 8, gfx::FillRule::kAlternate);
  gfx::FrameRegion(dc, region, green.get(), 2, 2);
}

ui::LRESULT CCellChart::OnDragSourceInfo(ui::WPARAM what, ui::LPARAM cell) {
  switch (what) {
    case 1:
      return std::min(pendingCell_ - FirstSelected(), SelectedCount() - 1);
    case 2:
      return FirstSelected();
    case 3:
      // The end of a block as long as the selection: a target lays the cells
      // out side by side, whatever gaps the selection has.
      return FirstSelected() + SelectedCount() - 1;
    case 4:
      return LastSelected();
    case 5:
      return cell >= 0 && cell < cellCount_ && IsSelected(int32_t(cell)) ? 1 : 0;
    case 6:
      return SelectedCount();
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Target side

void CCellChart::DrawDropFeedback(int32_t first, int32_t last, gfx::DrawContext* dc) {
  using namespace cell_chart_drag_detail;
  if (columns_ <= 0 || cellCount_ <= 0 || cellWidth_ <= 0 || cellHeight_ <= 0) return;
  const int64_t topCell = int64_t(topRow_) * columns_;
  const int64_t reach = int64_t(columns_) * (int64_t(visibleRows_) + 1);
  const int64_t start = std::max<int64_t>(first, topCell);
  const int64_t stop = std::min<int64_t>({int64_t(last), start + reach, int64_t(cellCount_) - 1});
  if (start > stop) return;

  std::unique_ptr<gfx::DrawContext> own;
  if (!dc) {
    if (!created()) return;
    own = GetDC();
    dc = own.get();
  }
  // The pattern keeps to the content while the chart scrolls, so that a
  // band moved with the pixels still lines up with one drawn afresh.
  const int32_t shift = int32_t((int64_t(topRow_) * cellHeight_) % 8);
  const gfx::Brush* shared = g_DrawResources ? g_DrawResources->Brush(kHalftoneBrush) : nullptr;
  const gfx::Point client = dc->viewportOrg();
  const std::unique_ptr<gfx::Brush> brush =
      PatternAt(shared, gfx::Point{client.x, client.y + 8 - shift});
  if (!brush) return;
  const gfx::Color grey = g_DrawResources ? g_DrawResources->greyColor : gfx::Rgb(0x3F, 0x3F, 0x3F);

  dc->SaveDC();
  dc->SelectBrush(brush.get());
  dc->SetTextColor(kDropInkBlack);
  dc->SetBkColor(grey);
  const int64_t shownBottom = int64_t(visibleRows_ + 1) * cellHeight_;
  for (int64_t cell = start; cell <= stop; ++cell) {
    ui::Rect r;
    GetCellRect(int32_t(cell), &r);
    if (r.bottom <= 0 || r.top >= shownBottom || r.Width() <= 2 || r.Height() <= 2) continue;
    // Inverting twice restores the cell: the band is taken down by drawing
    // it again.
    dc->PatBlt(r.left, r.top, r.Width() - 2, r.Height() - 2, gfx::rop::kPatInvert);
  }
  dc->RestoreDC(-1);
  if (own) ReleaseDC(std::move(own));
}

void CCellChart::UpdateDropFeedback(int32_t oldFirst, int32_t oldLast, int32_t newFirst,
                                    int32_t newLast) {
  if (columns_ <= 0 || cellCount_ <= 0 || !created()) return;
  std::unique_ptr<gfx::DrawContext> dc = GetDC();
  if (newFirst > oldLast || newLast < oldFirst) {
    DrawDropFeedback(oldFirst, oldLast, dc.get());
    DrawDropFeedback(newFirst, newLast, dc.get());
  } else {
    // Only the cells in one band and not the other change.
    const int32_t lowFirst = std::min(oldFirst, newFirst);
    const int32_t highFirst = std::max(oldFirst, newFirst);
    if (lowFirst < highFirst) DrawDropFeedback(lowFirst, highFirst - 1, dc.get());
    const int32_t lowLast = std::min(oldLast, newLast);
    const int32_t highLast = std::max(oldLast, newLast);
    if (lowLast < highLast) DrawDropFeedback(lowLast + 1, highLast, dc.get());
  }
  ReleaseDC(std::move(dc));
}

void CCellChart::MoveDropFeedback(int32_t x, int32_t y) {
  using namespace cell_chart_drag_detail;
  if (feedbackSpan_ < 0 || columns_ <= 0 || cellCount_ <= 0) return;
  const int32_t cell = CellFromPoint(x, y);
  const int32_t start = ClampCell(int64_t(cell) - grabOffset_, 0, cellCount_ - 1);
  if (start == feedbackFirst_) return;
  const int32_t end = ClampCell(int64_t(start) + feedbackSpan_, start, cellCount_ - 1);
  UpdateDropFeedback(feedbackFirst_, feedbackLast_, start, end);
  feedbackFirst_ = start;
  feedbackLast_ = end;
}

ui::LRESULT CCellChart::OnDragEnter(ui::Window* source) {
  using namespace cell_chart_drag_detail;
  // A band still shown (an enter without a leave) goes first.
  OnDragLeave();
  if (columns_ <= 0 || cellCount_ <= 0 || !ui::IsWindow(source)) return 0;
  const ui::LRESULT grab = source->Send(WMX_DRAGSOURCEINFO, 1, 0);
  const ui::LRESULT first = ui::IsWindow(source) ? source->Send(WMX_DRAGSOURCEINFO, 2, 0) : 0;
  const ui::LRESULT last = ui::IsWindow(source) ? source->Send(WMX_DRAGSOURCEINFO, 3, 0) : 0;
  // The answers come from another window: held to what a chart can show.
  const int32_t span = ClampCell(int64_t(last) - int64_t(first), 0, kMaxCells);
  grabOffset_ = ClampCell(grab, 0, span);
  const ui::Point at = ScreenToClient(ui::GetCursorPos());
  const int32_t cell = CellFromPoint(at.x, at.y);
  feedbackFirst_ = ClampCell(int64_t(cell) - grabOffset_, 0, cellCount_ - 1);
  feedbackLast_ = ClampCell(int64_t(feedbackFirst_) + span, feedbackFirst_, cellCount_ - 1);
  feedbackSpan_ = span;
  DrawDropFeedback(feedbackFirst_, feedbackLast_, nullptr);
  return 0;
}

ui::LRESULT CCellChart::OnDragOver(const ui::Point* point) {
  if (point) MoveDropFeedback(point->x, point->y);
  return 0;
}

ui::LRESULT CCellChart::OnDragHover() {
  if (feedbackSpan_ < 0 || columns_ <= 0 || cellCount_ <= 0) return 0;
  const ui::Point at = ScreenToClient(ui::GetCursorPos());
  const int32_t cell = CellFromPoint(at.x, at.y);
  const int32_t row = cell / columns_ - topRow_;
  int32_t step = 0;
  if (row >= visibleRows_ - 1)
    step = 1;
  else if (row <= 0)
    step = -1;
  if (step == 0) return 0;
  // The band goes ahead by the row about to come into view. The cell is
  // found again from its middle, well away from the rounding at its edges
  // (the row above the view has negative coordinates).
  const int64_t ahead = int64_t(cell) + int64_t(step) * columns_;
  if (ahead >= 0 && ahead < cellCount_) {
    ui::Rect r;
    GetCellRect(int32_t(ahead), &r);
    MoveDropFeedback(r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  const int32_t top = std::clamp(topRow_ + step, 0, std::max(rows_ - visibleRows_, 0));
  if (top != topRow_) ScrollToRow(top);
  Update();
  return 0;
}

ui::LRESULT CCellChart::OnDragLeave() {
  if (feedbackSpan_ >= 0) DrawDropFeedback(feedbackFirst_, feedbackLast_, nullptr);
  feedbackSpan_ = -1;
  return 0;
}
