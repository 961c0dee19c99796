#include "editors/cell_chart.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "appkit/wmx_messages.h"
#include "model/points.h"
#include "platform/application.h"
#include "platform/window.h"
#include "views/canvas.h"

namespace cell_chart_detail {

constexpr const char* kClassName = "SxCellChart";
constexpr int32_t kWords = CCellChart::kMaxCells / 32;
// Set bits of every 4-bit value: the selection is counted a nibble at a
// time, so that a chart of a whole Unicode plane counts fast.
constexpr int kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The bits of selection word w that stand for cells below count; bits left
// over from a larger count are never read.
uint32_t LiveBits(int32_t w, int32_t count) {
  const int64_t valid = int64_t(count) - int64_t(w) * 32;
  if (valid >= 32) return 0xFFFFFFFFu;
  if (valid <= 0) return 0;
  return (uint32_t(1) << valid) - 1;
}

}  // namespace cell_chart_detail

// ---------------------------------------------------------------------------
// Messages
//
//   size                 columns and visible rows; the scroll bar follows
//   paint                button face around the grid, the cells through
//                        CreatePaintData / DrawCell / DeletePaintData, then
//                        the drop band and the source frames over them
//   vertical scroll      rows, pages of five, the ends and the thumb
//   left button, move    select, toggle, sweep, pan with Space, start a drag
//   timer 1, timer 111   scroll a held selection; the drag's hover tick
//   get dialog code      every key is the chart's
//   key down, key up     navigation, Enter, Space and type-ahead
//   right button down    the focus (the owner opens its menu)
//   set cursor           the pan hand while panning, else the arrow
//   capture changed      another window took the mouse: the gesture ends
//   drop, drag query     refused: the plain chart takes no drop
//   drag enter, over,    the drop band
//   hover, leave
//   drag source info     what is dragged out of the chart

ui::LRESULT CCellChart::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      const ui::LRESULT result = DefaultProc(message, wParam, lParam);
      OnSize(uint32_t(wParam), ui::LowWord(uintptr_t(lParam)), ui::HighWord(uintptr_t(lParam)));
      return result;
    }
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kVScroll:
      OnVScroll(ui::LowWord(wParam), ui::HighWord(wParam));
      return 0;
    case ui::msg::kLButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonUp: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonUp(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kMouseMove: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnMouseMove(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kTimer:
      OnTimer(uintptr_t(wParam));
      return 0;
    case ui::msg::kGetDlgCode:
      return ui::dlgc::kWantAllKeys;
    case ui::msg::kKeyDown:
      // Printable keys without Ctrl came here before translation
      // (PreTranslateMessage); the rest come the ordinary way.
      OnKeyDown(uint32_t(wParam), ui::LowWord(uintptr_t(lParam)), ui::HighWord(uintptr_t(lParam)));
      return 0;
    case ui::msg::kKeyUp:
      OnKeyUp(uint32_t(wParam), ui::LowWord(uintptr_t(lParam)), ui::HighWord(uintptr_t(lParam)));
      return 0;
    case ui::msg::kRButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnRButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kSetCursor:
      if (OnSetCursor(reinterpret_cast<ui::Window*>(wParam),
                      uint32_t(int16_t(ui::LowWord(uintptr_t(lParam)))),
                      ui::HighWord(uintptr_t(lParam))))
        return 1;
      break;
    case ui::msg::kCaptureChanged:
      // A menu or dialog that takes the mouse mid-gesture would leave timer 1
      // moving the selection after the pointer with no button held. A drag
      // hands the capture round itself (the base), so it is left alone.
      if (tracking_ && !dragging() && reinterpret_cast<ui::Window*>(lParam) != this) {
        const bool pan = panGesture_ != 0;
        EndTracking();
        if (!pan) NotifySelectionChanged();
      }
      return 0;
    case WMX_DROP:
    case WMX_DRAGQUERY:
      return 0;
    case WMX_DRAGHOVER:
      return OnDragHover();
    case WMX_DRAGENTER:
      return OnDragEnter(reinterpret_cast<ui::Window*>(lParam));
    case WMX_DRAGLEAVE:
      return OnDragLeave();
    case WMX_DRAGOVER:
      return OnDragOver(reinterpret_cast<const ui::Point*>(lParam));
    case WMX_DRAGSOURCEINFO:
      return OnDragSourceInfo(wParam, lParam);
    default:
      break;
  }
  return CDragWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Life

CCellChart::CCellChart()
    : lastTypedTick_(ui::GetTickCount()), panCursor_(ui::LoadCursor(kPanCursor)) {
  if (!panCursor_) panCursor_ = ui::LoadStandardCursor(ui::cursor_id::kHand);
}

CCellChart::~CCellChart() {
  if (ui::IsWindow(this)) Destroy();
}

bool CCellChart::Create(const std::string& name, const ui::Rect& rect, ui::Window* parent,
                        uint32_t style, int id) {
  if (!ui::FindWindowClass(cell_chart_detail::kClassName)) {
    ui::WindowClass cls;
    cls.name = cell_chart_detail::kClassName;
    cls.style = ui::cs::kDoubleClicks;
    cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
    // No background: every pixel of the client area is painted by OnPaint.
    ui::RegisterWindowClass(cls);
  }
  return ui::Window::Create(cell_chart_detail::kClassName, name, style, 0, rect, parent, id);
}

// ---------------------------------------------------------------------------
// What a derived chart changes

void CCellChart::GoToChar(uint32_t) {}

void CCellChart::TypeAhead(const std::string&) {}

void CCellChart::OpenContextMenu() {
  PostMouseAtCurrent(ui::msg::kRButtonDown);
}

void CCellChart::DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t, bool, bool selected,
                          CPaintData*) {
  if (selected)
    canvas.FillBlack(IRectOf(rect));
  else
    canvas.FillWhite(IRectOf(rect));
}

CPaintData* CCellChart::CreatePaintData(CANVAS&) {
  return nullptr;
}

void CCellChart::DeletePaintData(CANVAS&, CPaintData*) {}

void CCellChart::GetCellRect(int32_t cell, ui::Rect* rect) const {
  if (!rect) return;
  if (columns_ <= 0 || cell < 0) {
    *rect = ui::Rect{};
    return;
  }
  const int64_t left = int64_t(cell % columns_) * cellWidth_;
  const int64_t top = (int64_t(cell / columns_) - topRow_) * cellHeight_;
  *rect = ui::Rect{cell_chart_detail::Clamp32(left), cell_chart_detail::Clamp32(top),
                   cell_chart_detail::Clamp32(left + cellWidth_),
                   cell_chart_detail::Clamp32(top + cellHeight_)};
}

void CCellChart::InvalidateCell(int32_t cell) {
  if (!created() || columns_ <= 0 || cell < 0 || cell >= cellCount_) return;
  ui::Rect r;
  GetCellRect(cell, &r);
  if (r.bottom <= 0 || r.top > GetClientRect().bottom) return;
  Invalidate(&r, true);
}

void CCellChart::InvalidateRange(int32_t first, int32_t last) {
  if (!created() || columns_ <= 0 || cellCount_ <= 0) return;
  const int32_t lo = std::clamp(std::min(first, last), 0, cellCount_ - 1);
  const int32_t hi = std::clamp(std::max(first, last), 0, cellCount_ - 1);
  ui::Rect a, b;
  GetCellRect(lo, &a);
  GetCellRect(hi, &b);
  if (int64_t(b.top) - a.top <= cellHeight_) {
    for (int32_t i = lo; i <= hi; ++i)
      InvalidateCell(i);
    return;
  }
  // Far apart: the rest of the first row, the rows between and the start of
  // the last row, each kept to the rows that can show.
  const int32_t gridRight = cell_chart_detail::Clamp32(int64_t(columns_) * cellWidth_);
  const ui::Rect shown{0, 0, gridRight,
                       cell_chart_detail::Clamp32(int64_t(cellHeight_) * (visibleRows_ + 1))};
  const ui::Rect bands[3] = {
      ui::Rect{a.left, a.top, gridRight, a.bottom},
      ui::Rect{0, a.bottom, gridRight, b.top},
      ui::Rect{0, b.top, b.right, b.bottom},
  };
  for (const ui::Rect& band : bands) {
    const ui::Rect r = gfx::IntersectRect(band, shown);
    if (!r.IsEmpty()) Invalidate(&r, true);
  }
}

void CCellChart::UpdateScrollBar() {
  rows_ = columns_ > 0 ? int32_t((int64_t(cellCount_) + columns_ - 1) / columns_) : 0;
  if (!created()) return;
  ui::ScrollInfo info;
  info.mask = ui::ScrollInfo::kRange | ui::ScrollInfo::kPage;
  info.min = 0;
  info.max = rows_ - 1;
  info.page = uint32_t(std::max(visibleRows_, 0));
  SetScrollInfo(ui::sb::kVert, info, true);
  const bool show = visibleRows_ < rows_;
  const bool shown = scrollBarShown_ < 0 ? (style() & ui::ws::kVScroll) != 0 : scrollBarShown_ != 0;
  scrollBarShown_ = show ? 1 : 0;
  // The bar's coming or going resizes the client (a size message, and this
  // again from it): only on a change.
  if (show != shown) ShowScrollBar(ui::sb::kVert, show);
}

int CCellChart::SetCellCount(int32_t count, bool resetSelection) {
  count = std::clamp(count, 0, kMaxCells);
  if (count == cellCount_) return 0;
  cellCount_ = count;
  if (resetSelection) ResetSelection();
  // The cached ends may name cells the chart no longer has.
  firstSelected_ = lastSelected_ = -1;
  current_ = count > 0 ? std::clamp(current_, 0, count - 1) : 0;
  UpdateScrollBar();
  const int32_t limit = ScrollLimit();
  if (topRow_ > limit) {
    topRow_ = limit;
    if (created()) SetScrollPos(ui::sb::kVert, topRow_, true);
  }
  firstVisible_ = 0;
  lastVisible_ = count - 1;
  if (created()) Invalidate(nullptr, true);
  return 1;
}

int32_t CCellChart::CellFromPoint(int32_t x, int32_t y) const {
  const int32_t cw = cellW(), ch = cellH();
  const int32_t column = std::min(std::max(x / cw, 0), columns_ - 1);
  // A point above the window lies in the row before the truncated quotient.
  const int64_t row = int64_t(y < 0 ? y / ch - 1 : y / ch) + topRow_;
  const int64_t cell = column + int64_t(columns_) * row;
  return int32_t(std::max<int64_t>(std::min<int64_t>(cell, int64_t(cellCount_) - 1), 0));
}

// ---------------------------------------------------------------------------
// Layout and scrolling

int32_t CCellChart::ScrollLimit() const {
  return std::max(rows_ - visibleRows_, 0);
}

void CCellChart::LayoutFromSize(int32_t width, int32_t height) {
  columns_ = std::max(width, 0) / cellW();
  visibleRows_ = std::max(height, 0) / cellH();
  UpdateScrollBar();
}

void CCellChart::OnSize(uint32_t type, int32_t width, int32_t height) {
  if (type == ui::sizekind::kMinimized) return;
  const int32_t oldColumns = columns_;
  LayoutFromSize(width, height);
  const int32_t limit = ScrollLimit();
  if (topRow_ > limit) {
    topRow_ = limit;
    SetScrollPos(ui::sb::kVert, topRow_, true);
    Invalidate(nullptr, true);
  } else if (columns_ != oldColumns) {
    Invalidate(nullptr, true);
  }
}

void CCellChart::RecalcLayout() {
  if (!created()) return;
  const ui::Rect client = GetClientRect();
  LayoutFromSize(client.Width(), client.Height());
  const int32_t limit = ScrollLimit();
  if (topRow_ > limit) {
    topRow_ = limit;
    SetScrollPos(ui::sb::kVert, topRow_, true);
  }
  Invalidate(nullptr, false);
}

void CCellChart::ScrollToRow(int32_t row) {
  if (row == topRow_) return;
  const int64_t dy = (int64_t(topRow_) - row) * cellHeight_;
  topRow_ = row;
  if (!created()) return;
  ScrollWindow(0, cell_chart_detail::Clamp32(dy));
  SetScrollPos(ui::sb::kVert, topRow_, true);
}

void CCellChart::EnsureVisible(int32_t first, int32_t last) {
  if (columns_ <= 0 || cellCount_ <= 0) return;
  first = std::clamp(first, 0, cellCount_ - 1);
  last = std::clamp(last, 0, cellCount_ - 1);
  const int32_t firstRow = first / columns_;
  const int32_t lastRow = last / columns_;
  // A window lower than one row still shows the row it scrolls to.
  const int32_t shown = std::max(visibleRows_, 1);
  const int32_t lastShownRow = topRow_ + shown - 1;
  const int32_t above = firstRow < topRow_ ? topRow_ - firstRow : 0;
  const int32_t below = lastRow > lastShownRow ? lastRow - lastShownRow : 0;
  if (above == 0 && below == 0) return;
  if (above >= below)
    ScrollToRow(firstRow);
  else
    ScrollToRow(std::max(std::min(lastRow - shown + 1, rows_ - shown), 0));
}

void CCellChart::OnVScroll(uint32_t code, int32_t position) {
  const int32_t limit = ScrollLimit();
  int64_t row = topRow_;
  switch (code) {
    case ui::sb::kLineUp:
      row -= 1;
      break;
    case ui::sb::kLineDown:
      row += 1;
      break;
    case ui::sb::kPageUp:
      row -= 5;
      break;
    case ui::sb::kPageDown:
      row += 5;
      break;
    case ui::sb::kTop:
      row = 0;
      break;
    case ui::sb::kBottom:
      row = limit;
      break;
    case ui::sb::kThumbPosition:
    case ui::sb::kThumbTrack:
      row = position;
      break;
    default:
      return;
  }
  ScrollToRow(int32_t(std::clamp<int64_t>(row, 0, limit)));
}

// ---------------------------------------------------------------------------
// Selection

bool CCellChart::IsSelected(int32_t cell) const {
  if (cell < 0 || cell >= cellCount_) return false;
  return (selection_[cell >> 5] >> (cell & 31)) & 1u;
}

void CCellChart::SetSelected(int32_t cell, bool on) {
  if (cell < 0 || cell >= cellCount_) return;
  uint32_t& word = selection_[cell >> 5];
  const uint32_t bit = uint32_t(1) << (cell & 31);
  if (((word & bit) != 0) == on) return;
  if (on) {
    word |= bit;
    // A cache that is known only moves outwards; an unknown one is found
    // when asked.
    if (firstSelected_ >= 0 && cell < firstSelected_) firstSelected_ = cell;
    if (lastSelected_ >= 0 && cell > lastSelected_) lastSelected_ = cell;
  } else {
    word &= ~bit;
    if (firstSelected_ >= 0 && cell <= firstSelected_) firstSelected_ = -1;
    if (lastSelected_ >= 0 && cell >= lastSelected_) lastSelected_ = -1;
  }
}

bool CCellChart::HasSelection() const {
  return FirstSelected() >= 0;
}

int32_t CCellChart::SelectedCount() const {
  const int32_t words = std::min(cellCount_ / 32 + 1, cell_chart_detail::kWords);
  int32_t n = 0;
  for (int32_t w = 0; w < words; ++w) {
    uint32_t bits = selection_[w] & cell_chart_detail::LiveBits(w, cellCount_);
    for (; bits != 0; bits >>= 4)
      n += cell_chart_detail::kNibbleBits[bits & 0xF];
  }
  return n;
}

int32_t CCellChart::FirstSelected() const {
  if (firstSelected_ >= 0) return firstSelected_;
  const int32_t words = int32_t((int64_t(cellCount_) + 31) / 32);
  for (int32_t w = 0; w < words; ++w) {
    const uint32_t bits = selection_[w] & cell_chart_detail::LiveBits(w, cellCount_);
    if (bits != 0) return firstSelected_ = w * 32 + std::countr_zero(bits);
  }
  return -1;
}

int32_t CCellChart::LastSelected() const {
  if (lastSelected_ >= 0) return lastSelected_;
  for (int32_t w = int32_t((int64_t(cellCount_) + 31) / 32) - 1; w >= 0; --w) {
    const uint32_t bits = selection_[w] & cell_chart_detail::LiveBits(w, cellCount_);
    if (bits != 0) return lastSelected_ = w * 32 + 31 - std::countl_zero(bits);
  }
  return -1;
}

std::vector<int32_t> CCellChart::SelectedCells() const {
  std::vector<int32_t> cells;
  const int32_t words = int32_t((int64_t(cellCount_) + 31) / 32);
  for (int32_t w = 0; w < words; ++w)
    for (uint32_t bits = selection_[w] & cell_chart_detail::LiveBits(w, cellCount_); bits != 0;
         bits &= bits - 1)
      cells.push_back(w * 32 + std::countr_zero(bits));
  return cells;
}

void CCellChart::ResetSelection() {
  std::memset(selection_, 0, sizeof selection_);
  firstSelected_ = lastSelected_ = -1;
}

void CCellChart::AddRange(int32_t first, int32_t last) {
  if (cellCount_ <= 0) return;
  const int32_t lo = std::clamp(std::min(first, last), 0, cellCount_ - 1);
  const int32_t hi = std::clamp(std::max(first, last), 0, cellCount_ - 1);
  for (int32_t i = lo; i <= hi; ++i) {
    if (IsSelected(i)) continue;
    SetSelected(i, true);
    InvalidateCell(i);
  }
}

void CCellChart::RemoveRange(int32_t first, int32_t last) {
  if (cellCount_ <= 0) return;
  const int32_t lo = std::clamp(std::min(first, last), 0, cellCount_ - 1);
  const int32_t hi = std::clamp(std::max(first, last), 0, cellCount_ - 1);
  for (int32_t i = lo; i <= hi; ++i) {
    if (!IsSelected(i)) continue;
    SetSelected(i, false);
    InvalidateCell(i);
  }
}

void CCellChart::ClearSelection() {
  if (!HasSelection()) return;
  // Only the cells that show are repainted; the rest are cleared at once.
  const int32_t from = std::max(firstVisible_, 0);
  const int32_t to = std::min(lastVisible_, cellCount_ - 1);
  for (int32_t i = from; i <= to; ++i) {
    if (!IsSelected(i)) continue;
    SetSelected(i, false);
    InvalidateCell(i);
  }
  ResetSelection();
}

void CCellChart::SelectRange(int32_t first, int32_t last) {
  if (cellCount_ <= 0) return;
  const int32_t lo = std::clamp(std::min(first, last), 0, cellCount_ - 1);
  const int32_t hi = std::clamp(std::max(first, last), 0, cellCount_ - 1);
  current_ = std::clamp(current_, lo, hi);
  const int32_t oldFirst = FirstSelected();
  if (oldFirst >= 0) {
    const int32_t oldLast = LastSelected();
    if (oldLast < lo || oldFirst > hi) {
      RemoveRange(oldFirst, oldLast);
    } else {
      if (oldFirst < lo) RemoveRange(oldFirst, lo - 1);
      if (oldLast > hi) RemoveRange(hi + 1, oldLast);
    }
  }
  AddRange(lo, hi);
}

void CCellChart::SelectCell(int32_t cell) {
  if (cellCount_ <= 0) return;
  cell = std::clamp(cell, 0, cellCount_ - 1);
  const int32_t old = current_;
  if (IsSelected(cell)) {
    current_ = cell;
    InvalidateSelectedVisible();
    // The focus mark leaves a cell that need not be selected.
    InvalidateCell(old);
  } else {
    current_ = cell;
    SelectRange(cell, cell);
    InvalidateCell(old);
    InvalidateCell(cell);
  }
  EnsureVisible(cell, cell);
  NotifySelectionChanged();
}

void CCellChart::InvalidateSelectedVisible() {
  const int32_t from = std::max(firstVisible_, 0);
  const int32_t to = std::min(lastVisible_, cellCount_ - 1);
  for (int32_t i = from; i <= to; ++i)
    if (IsSelected(i)) InvalidateCell(i);
}

void CCellChart::PostMouseAtCurrent(uint32_t message) {
  ui::Rect r;
  GetCellRect(current_, &r);
  const ui::Point at{r.right - cellWidth_ / 8, r.bottom - cellHeight_ / 8};
  ui::WPARAM flags = 0;
  if (ui::GetKeyState(ui::vk::kShift) < 0) flags |= ui::mk::kShift;
  if (ui::GetKeyState(ui::vk::kControl) < 0) flags |= ui::mk::kControl;
  Post(message, flags, ui::PointToLParam(at));
}

void CCellChart::NotifySelectionChanged() {
  ui::SendToMainWindow(WMX_REFRESHPROPERTIES, 1, 0);
}

// ---------------------------------------------------------------------------
// Painting

void CCellChart::OnPaint() {
  WINDOW_PAINT windowPaint(this, WINDOW_PAINT::kDirect);
  if (!windowPaint) return;
  CANVAS& canvas = windowPaint.canvas();
  const ui::Rect client = GetClientRect();
  // A row's cells draw their bottom line on the first pixel row of the row
  // below: a paint of either row takes in the pixel row next to it.
  ui::Rect paint = windowPaint.info().paint;
  paint.top -= 1;
  paint.bottom += 1;
  if (cellCount_ <= 0) {
    canvas.FillButtonFace(IRectOf(client));
    return;
  }
  const int32_t cw = cellW(), ch = cellH();
  const int32_t gridRight = cell_chart_detail::Clamp32(int64_t(columns_) * cw);
  if (gridRight < client.right)
    canvas.FillButtonFace(IRECT{gridRight, 0, client.right, client.bottom});
  const int32_t rowsBottom = cell_chart_detail::Clamp32(int64_t(rows_ - topRow_) * ch);
  if (rowsBottom < client.bottom)
    canvas.FillButtonFace(IRECT{0, std::max(rowsBottom, 0), gridRight, client.bottom});

  const int32_t firstColumn = std::max(paint.left / cw, 0);
  const int32_t firstRow = std::max(paint.top / ch, 0);
  const int32_t columnLimit = std::min(columns_, paint.right / cw + 1);
  const int32_t rowLimit = std::min(rows_ - topRow_, paint.bottom / ch + 1);

  CPaintData* data = CreatePaintData(canvas);

  firstVisible_ = client.left / cw + columns_ * (topRow_ + client.top / ch);
  lastVisible_ = int32_t(std::min<int64_t>(
      int64_t(cellCount_) - 1,
      std::min(columns_ - 1, client.right / cw) +
          int64_t(columns_) * (topRow_ + std::min(rows_ - topRow_ - 1, client.bottom / ch))));

  for (int32_t row = firstRow; row < rowLimit; ++row) {
    const int32_t top = row * ch;
    for (int32_t column = firstColumn; column < columnLimit; ++column) {
      const int64_t cell = column + int64_t(row + topRow_) * columns_;
      const ui::Rect rect{column * cw, top, column * cw + cw, top + ch};
      if (cell >= cellCount_) {
        // Past the last cell: face, under the line the row above draws.
        canvas.FillButtonFace(IRECT{rect.left, top + 1, gridRight, rect.bottom});
        break;
      }
      const int32_t index = int32_t(cell);
      DrawCell(canvas, rect, index, index == current_, IsSelected(index), data);
    }
  }

  if (feedbackSpan_ >= 0) DrawDropFeedback(feedbackFirst_, feedbackLast_, windowPaint.info().dc);
  if (dragging()) DrawSourceFeedback();

  DeletePaintData(canvas, data);
}
