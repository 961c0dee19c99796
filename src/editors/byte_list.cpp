#include "editors/byte_list.h"

#include <algorithm>
#include <cstdint>

#include "model/points.h"
#include "platform/window.h"
#include "views/canvas.h"

namespace {

constexpr const char* kByteListClassName = "SxByteList";
// Tab asks the parent to move the focus on (between the strip and the view
// of a glyph window).
constexpr uint16_t kNextPaneCommand = 33527;

bool KeyDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

int32_t ClampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A character that may join the search text: printable and within the
// single-byte range glyph names and character codes are looked up in.
bool TypableCharacter(uint32_t character) {
  return (character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF);
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages
//
//   paint                cells through BeginPaint / DrawCell / EndPaint
//   size                 the number of whole cells that fit
//   focus gained, lost   repaint (the cells show the focus)
//   left button          select and drag (timer 1 scrolls while it rests),
//                        or pull the strip by hand while Space is held
//   capture lost         ends a drag as the release would
//   timer 1              a mouse move where the mouse is
//   set cursor           the hand while Space is held or the hand pulls
//   wheel                one cell, ten with Ctrl; Shift opens the cell
//   key down, key up     navigation, Tab, Enter, Space and type-ahead

ui::LRESULT CByteList::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kSize: {
      const ui::LRESULT result = DefaultProc(message, wParam, lParam);
      visible_ = int32_t(ui::LowWord(uintptr_t(lParam))) / std::max(cellWidth_, 1);
      UpdateScrollBar();
      Invalidate();
      return result;
    }
    case ui::msg::kSetFocus:
    case ui::msg::kKillFocus: {
      const ui::LRESULT result = DefaultProc(message, wParam, lParam);
      Invalidate();
      return result;
    }
    case ui::msg::kLButtonDown: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnLButtonDown(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kMouseMove: {
      const ui::Point p = ui::LParamToPoint(lParam);
      OnMouseMove(uint32_t(wParam), p.x, p.y);
      return 0;
    }
    case ui::msg::kLButtonUp:
      OnLButtonUp();
      return 0;
    case ui::msg::kCaptureChanged:
      // Another window took the mouse (a menu, a dialog): without the end of
      // the drag the timer would go on walking the strip.
      if (tracking_ && reinterpret_cast<ui::Window*>(lParam) != this) OnLButtonUp();
      return 0;
    case ui::msg::kTimer:
      if (wParam == kDragTimer) {
        // Setting the cursor where it is sends a mouse move, so a mouse
        // resting beyond an end keeps scrolling.
        if (tracking_) {
          const ui::Point p = ui::GetCursorPos();
          ui::SetCursorPos(p.x, p.y);
        }
        return 0;
      }
      break;
    case ui::msg::kSetCursor:
      if (reinterpret_cast<ui::Window*>(wParam) == this &&
          int16_t(ui::LowWord(uintptr_t(lParam))) == ui::ht::kClient) {
        ui::SetCursor(handDrag_ || spaceHeld_ ? handCursor_
                                              : ui::LoadStandardCursor(ui::cursor_id::kArrow));
        return 1;
      }
      break;
    case ui::msg::kMouseWheel:
      OnMouseWheel(ui::LowWord(wParam), int16_t(ui::HighWord(wParam)));
      return 0;
    case ui::msg::kKeyDown:
      // Keys with Ctrl come here through the ordinary translation; the others
      // were handled before it (PreTranslateMessage).
      OnKeyDown(uint32_t(wParam), 0);
      return DefaultProc(message, wParam, lParam);
    case ui::msg::kKeyUp:
      if (wParam == ui::vk::kSpace) {
        spaceHeld_ = 0;
        ui::SetCursor(ui::LoadStandardCursor(ui::cursor_id::kArrow));
      }
      break;
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

bool CByteList::PreTranslateMessage(ui::Message& message) {
  // The frame's accelerators must not take the strip's plain keys (the
  // letters of the search text, the arrows).
  if (message.window == this && message.message == ui::msg::kKeyDown &&
      !KeyDown(ui::vk::kControl)) {
    OnKeyDown(uint32_t(message.wParam), message.character);
    return true;
  }
  return ui::Window::PreTranslateMessage(message);
}

// ---------------------------------------------------------------------------
// Life

CByteList::CByteList()
    : lastKeyTime_(ui::GetTickCount()), handCursor_(ui::LoadCursor(kHandCursor)) {
  if (!handCursor_) handCursor_ = ui::LoadStandardCursor(ui::cursor_id::kHand);
}

CByteList::~CByteList() {
  if (ui::IsWindow(this)) Destroy();
}

bool CByteList::Create(const std::string& title, const ui::Rect& rect, ui::Window* parent,
                       uint32_t style, int id) {
  if (!ui::FindWindowClass(kByteListClassName)) {
    ui::WindowClass cls;
    cls.name = kByteListClassName;
    cls.style = ui::cs::kDoubleClicks;
    cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
    ui::RegisterWindowClass(cls);
  }
  return ui::Window::Create(kByteListClassName, title, style, 0, rect, parent, id);
}

// ---------------------------------------------------------------------------
// What a derived list changes

void CByteList::EndPaint(CANVAS&, CPaintData*) {}

CPaintData* CByteList::BeginPaint(CANVAS&) {
  return nullptr;
}

void CByteList::DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t, bool current, CPaintData*) {
  if (current)
    canvas.FillBlack(IRectOf(rect));
  else
    canvas.FillWhite(IRectOf(rect));
}

void CByteList::GetCellRect(int32_t index, ui::Rect* rect) const {
  if (!rect) return;
  int32_t x0 = 0, x1 = 0;
  GetCellXRange(index, &x0, &x1);
  *rect = ui::Rect{std::min(x0, x1), 0, std::max(x0, x1), cellHeight_};
}

void CByteList::GetCellXRange(int32_t index, int32_t* x0, int32_t* x1) const {
  // Any index has a place, however far off the strip it lies.
  const int64_t left = (int64_t(index) - first_) * cellWidth_;
  if (x0) *x0 = ClampToInt32(left);
  if (x1) *x1 = ClampToInt32(left + cellWidth_);
}

void CByteList::InvalidateCell(int32_t index) {
  if (!created() || index < first_ || index > first_ + visible_) return;
  int32_t x0 = 0, x1 = 0;
  GetCellXRange(index, &x0, &x1);
  const ui::Rect column{x0, 0, x1, GetClientRect().bottom};
  Invalidate(&column, true);
}

int CByteList::SetCount(int32_t n) {
  if (n == count_) return 0;
  count_ = std::max(n, 0);
  current_ = std::max(std::min(current_, count_ - 1), 0);
  UpdateScrollBar();
  if (first_ > count_ - visible_ - 1) first_ = std::max(count_ - visible_ - 1, 0);
  if (created()) Invalidate();
  return 1;
}

int32_t CByteList::IndexAtX(int32_t x, int32_t) const {
  const int32_t index = x / std::max(cellWidth_, 1) + first_;
  return std::max(std::min(index, count_ - 1), 0);
}

void CByteList::UpdateScrollBar() {
  // The strip scrolls by itself: no bar.
  if (created() && (style() & ui::ws::kHScroll) != 0) {
    ModifyStyle(ui::ws::kHScroll, 0);
    ShowScrollBar(ui::sb::kHorz, false);
  }
}

void CByteList::SelectByChar(uint32_t) {}

void CByteList::TypeAhead(const std::string&) {}

// ---------------------------------------------------------------------------
// What the owner calls

void CByteList::SetCurrent(int32_t index) {
  // A cell the strip does not have is never current; an empty strip keeps
  // the index for the count to come (SetCount brings it within).
  if (index == current_ || index < 0 || (count_ > 0 && index >= count_)) return;
  const int32_t old = current_;
  current_ = index;
  InvalidateCell(old);
  EnsureVisible(index);
  InvalidateCell(index);
  if (created()) Update();
}

void CByteList::EnsureVisible(int32_t a) {
  int32_t f = first_;
  if (visible_ <= 0) {
    // Nothing shows yet: the cell comes first once the strip has a size.
    f = a;
  } else if (a < first_) {
    f = a;
  } else if (a == first_) {
    f = a - 1;
  } else if (a > first_ + visible_ - 1) {
    f = std::min(a - visible_ + 1, count_ - visible_);
  } else if (a == first_ + visible_ - 1) {
    f = std::min(first_ + 1, count_ - visible_);
  } else {
    return;
  }
  SetFirstVisible(std::max(f, 0));
}

void CByteList::SetFirstVisible(int32_t f) {
  if (f == first_) return;
  const int32_t old = first_;
  first_ = f;
  if (!created()) return;
  // Only the cells move; the strip beyond the last whole cell stays.
  const ui::Rect cells{0, 0, cellWidth_ * visible_, GetClientRect().bottom};
  const int64_t dx = int64_t(old - f) * cellWidth_;
  if (dx > cells.right || dx < -int64_t(cells.right))
    Invalidate(&cells, true);
  else
    ScrollWindow(int32_t(dx), 0, &cells, &cells);
}

// ---------------------------------------------------------------------------
// Handlers

void CByteList::OnPaint() {
  WINDOW_PAINT paint(this, WINDOW_PAINT::kDirect);
  if (!paint) return;
  CANVAS& canvas = paint.canvas();
  const ui::Rect& area = paint.info().paint;
  const ui::Rect client = GetClientRect();
  const int32_t cw = std::max(cellWidth_, 1);
  const int32_t cellsRight = cw * visible_;
  if (cellsRight < client.right)
    canvas.FillButtonFace(IRECT{cellsRight, 0, client.right, client.bottom});
  if (count_ > 0) {
    CPaintData* context = BeginPaint(canvas);
    const int32_t from = std::max(area.left / cw, 0);
    const int32_t to = std::min(visible_, area.right / cw + 1);
    for (int32_t i = from; i < to; ++i) {
      const ui::Rect cell{i * cw, 0, i * cw + cw, client.bottom};
      const int32_t index = first_ + i;
      if (index < count_)
        DrawCell(canvas, cell, index, index == current_, context);
      else
        canvas.FillButtonFace(IRectOf(cell));
    }
    EndPaint(canvas, context);
  }
}

void CByteList::OnKeyDown(uint32_t key, uint32_t character) {
  if (tracking_) return;
  const bool ctrl = KeyDown(ui::vk::kControl);
  const bool shift = KeyDown(ui::vk::kShift);
  const int32_t step = ctrl ? 2 : 1;
  int32_t target = current_;
  switch (key) {
    case ui::vk::kTab:
      if (ui::Window* parent = GetParent())
        parent->Post(ui::msg::kCommand, ui::MakeWParam(kNextPaneCommand, 0), 0);
      return;
    case ui::vk::kReturn:
      PostOpenCurrent(uint32_t((shift ? ui::mk::kShift : 0) | (ctrl ? ui::mk::kControl : 0)));
      return;
    case ui::vk::kSpace:
      ui::SetCursor(handCursor_);
      spaceHeld_ = 1;
      return;
    case ui::vk::kPrior:
      target = std::max(current_ - visible_ + 1, 0);
      break;
    case ui::vk::kNext:
      target = std::min(current_ + visible_ - 1, count_ - 1);
      break;
    case ui::vk::kEnd:
      target = count_ - 1;
      break;
    case ui::vk::kHome:
      target = 0;
      break;
    case ui::vk::kLeft:
      target = std::max(current_ - step, 0);
      break;
    case ui::vk::kRight:
      target = std::min(current_ + step, count_ - 1);
      break;
    default: {
      // Ctrl makes control characters of the keys; those and the other
      // control characters (Escape, Backspace) search for nothing.
      if (ctrl) return;
      if (character == 0) character = ui::CharacterOfKey(key, shift);
      if (TypableCharacter(character)) OnTypedCharacter(character);
      return;
    }
  }
  if (count_ <= 0 || target == current_) return;
  SetCurrent(target);
  if (shift) PostOpenCurrent(ui::mk::kControl);
}

void CByteList::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  SetFocus();
  if (tracking_ || count_ <= 0) return;
  const bool spaceDown = spaceHeld_ || KeyDown(ui::vk::kSpace);
  if (spaceDown && (flags & (ui::mk::kShift | ui::mk::kControl)) == 0) {
    handDrag_ = 1;
    tracking_ = 1;
    SetCapture();
    dragStart_ = ui::Point{x, y};
    return;
  }
  const int32_t column = x / std::max(cellWidth_, 1);
  if (column >= visible_) return;
  const int32_t index = std::max(first_ + column, 0);
  if (index >= count_) return;
  const int32_t old = current_;
  current_ = index;
  tracking_ = 1;
  InvalidateCell(old);
  InvalidateCell(index);
  SetCapture();
  SetTimer(kDragTimer, kDragTimerMs);
  // As the move that follows the press would: a click on the first or last
  // visible cell brings its neighbour into view.
  EnsureVisible(current_);
}

void CByteList::OnMouseMove(uint32_t, int32_t x, int32_t y) {
  if (!tracking_) return;
  if (handDrag_) {
    const int32_t d = (x - dragStart_.x) / std::max(cellWidth_, 1);
    if (d == 0) return;
    const int32_t f = std::max(std::min(first_ - d, count_ - visible_), 0);
    if (f != first_) {
      SetFirstVisible(f);
      dragStart_.x = x;
    }
    return;
  }
  const int32_t index = IndexAtX(x, y);
  if (index != current_) {
    const int32_t old = current_;
    current_ = index;
    InvalidateCell(old);
    InvalidateCell(index);
  }
  EnsureVisible(current_);
}

void CByteList::OnLButtonUp() {
  if (!tracking_) return;
  tracking_ = 0;
  handDrag_ = 0;
  KillTimer(kDragTimer);
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
}

void CByteList::OnMouseWheel(uint32_t flags, int32_t delta) {
  if (count_ <= 0 || delta == 0) return;
  const int32_t step = (flags & ui::mk::kControl) ? 10 : 1;
  const int32_t target =
      std::max(std::min(delta > 0 ? current_ - step : current_ + step, count_ - 1), 0);
  if (target == current_) return;
  SetCurrent(target);
  if (flags & ui::mk::kShift) PostOpenCurrent(ui::mk::kControl);
}

void CByteList::OnTypedCharacter(uint32_t character) {
  const uint32_t now = ui::GetTickCount();
  if (now - lastKeyTime_ <= kTypeAheadMs) {
    // The text has room for kTypeAheadMax characters; later ones are
    // dropped and the search runs on what is there.
    if (typed_.size() < size_t(kTypeAheadMax)) typed_ += char(uint8_t(character));
  } else {
    typed_.assign(1, char(uint8_t(character)));
  }
  lastKeyTime_ = now;
  TypeAhead(typed_);
}

void CByteList::PostOpenCurrent(uint32_t flags) {
  const ui::Point at{(current_ - first_) * cellWidth_, kDoubleClickY};
  Post(ui::msg::kLButtonDblClk, flags, ui::PointToLParam(at));
}
