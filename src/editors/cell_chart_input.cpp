// The chart's mouse, keys, timer and cursor: selecting by click, Shift,
// Ctrl and sweeps (with automatic scrolling while the button is held
// outside), panning with the space bar, the pending press that becomes a
// drag out or a click, navigation keys with Shift extension, and the
// type-ahead text.
#include "editors/cell_chart.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/window.h"

namespace cell_chart_input_detail {

// A pointer that stays within this many pixels of where it went down has
// not moved: up to 2 across, under 3 down or up.
constexpr int32_t kStillX = 2;
constexpr int32_t kStillY = 3;

bool KeyIsDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

bool MovedFrom(ui::Point from, int32_t x, int32_t y) {
  return std::abs(x - from.x) > kStillX || std::abs(y - from.y) >= kStillY;
}

// A character the type-ahead text can hold: printable, one byte (glyph
// names and single-byte codes are what typing finds).
bool TypableCharacter(uint32_t character) {
  return (character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF);
}

}  // namespace cell_chart_input_detail

bool CCellChart::PreTranslateMessage(ui::Message& message) {
  // Letters and digits must reach the type-ahead before the frame's
  // accelerators take them.
  if (message.window == this && message.message == ui::msg::kKeyDown &&
      !cell_chart_input_detail::KeyIsDown(ui::vk::kControl)) {
    uint32_t character = message.character;
    if (character == 0)
      character = ui::CharacterOfKey(uint32_t(message.wParam),
                                     cell_chart_input_detail::KeyIsDown(ui::vk::kShift));
    if (character >= 32) {
      OnKeyDown(uint32_t(message.wParam), ui::LowWord(uintptr_t(message.lParam)),
                ui::HighWord(uintptr_t(message.lParam)));
      return true;
    }
  }
  return CDragWnd::PreTranslateMessage(message);
}

// ---------------------------------------------------------------------------
// Mouse

void CCellChart::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (ui::Window::GetFocus() != this) SetFocus();
  Update();
  if (tracking_ || cellCount_ <= 0) return;

  if (spaceHeld_) {
    // The hand: nothing is selected; the rows follow the pointer once it
    // has moved.
    panStart_ = ui::Point{x, y};
    panGesture_ = 1;
    tracking_ = 1;
    SetCapture();
    return;
  }

  const int32_t cw = cellW(), ch = cellH();
  if (columns_ <= 0 || int64_t(x) >= int64_t(columns_) * cw) {
    ClearSelection();
    return;
  }
  const int64_t row = int64_t(y < 0 ? y / ch - 1 : y / ch) + topRow_;
  const int64_t cellAt = std::max(x / cw, 0) + int64_t(columns_) * row;
  if (cellAt < 0 || cellAt >= cellCount_) {
    ClearSelection();
    return;
  }
  const int32_t cell = int32_t(cellAt);
  pressAt_ = ui::Point{x, y};
  pendingCell_ = -1;
  pendingPress_ = 0;

  const bool shift = (flags & ui::mk::kShift) != 0;
  const bool ctrl = (flags & ui::mk::kControl) != 0;
  if ((permissions_ & kPermitDragOut) && IsSelected(cell) && !shift && !ctrl) {
    // A drag out or a click: the first movement or the release decides.
    pendingCell_ = cell;
    pendingPress_ = 1;
    return;
  }

  tracking_ = 1;
  toggleValue_ = 0;
  previousCurrent_ = current_;
  const int32_t old = current_;
  current_ = cell;
  if (permissions_ & kPermitMultiSelect) {
    InvalidateCell(old);
    if (shift) {
      AddRange(old, cell);
    } else if (ctrl) {
      toggleValue_ = IsSelected(cell) ? 1 : 0;
      SetSelected(cell, toggleValue_ == 0);
    } else {
      ClearSelection();
      SetSelected(cell, true);
    }
    InvalidateCell(cell);
  } else if (old != cell) {
    InvalidateCell(old);
    InvalidateCell(cell);
  }
  anchor_ = FirstSelected();
  SetCapture();
  SetTimer(kScrollTimer, kScrollTimerMs);
}

void CCellChart::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (pendingPress_) {
    // The pending press holds no capture: a release outside the chart never
    // comes here, and a pointer that later passes with no button held is
    // no drag.
    if (!(flags & ui::mk::kLButton)) {
      pendingPress_ = 0;
      return;
    }
    if (!cell_chart_input_detail::MovedFrom(pressAt_, x, y)) return;
    pendingPress_ = 0;
    StartDrag(x, y);
    return;
  }
  if (dragging()) {
    DragTo(x, y);
    return;
  }
  if (!tracking_) return;

  if (panGesture_) {
    if (!panning_) {
      if (!spaceHeld_ || !cell_chart_input_detail::MovedFrom(panStart_, x, y)) return;
      spaceUsedForPan_ = 1;
      panning_ = 1;
      ui::SetCursor(panCursor_);
    }
    const int32_t rows = (y - panStart_.y) / cellH();
    const int32_t top = int32_t(std::clamp<int64_t>(int64_t(topRow_) - rows, 0, ScrollLimit()));
    if (top != topRow_) {
      ScrollToRow(top);
      panStart_.y = y;
    }
    return;
  }

  const int32_t cell = CellFromPoint(x, y);
  if (cell == current_) return;
  const int32_t old = current_;
  current_ = cell;
  InvalidateCell(old);
  if (permissions_ & kPermitMultiSelect) {
    // With Ctrl every cell passed gets what the first toggled cell got.
    if (flags & ui::mk::kControl)
      SetSelected(cell, toggleValue_ == 0);
    else
      SelectRange(anchor_, cell);
  }
  InvalidateCell(cell);
}

void CCellChart::OnLButtonUp(uint32_t, int32_t x, int32_t y) {
  if (pendingPress_) {
    // No movement: a click on a selected cell makes it the only one.
    pendingPress_ = 0;
    const int32_t old = current_;
    current_ = pendingCell_;
    SelectRange(pendingCell_, pendingCell_);
    InvalidateCell(old);
    InvalidateCell(current_);
    NotifySelectionChanged();
    return;
  }
  if (dragging()) {
    EndDrag(x, y, false);
    return;
  }
  if (tracking_) {
    const bool pan = panGesture_ != 0;
    EndTracking();
    if (pan) return;
  }
  NotifySelectionChanged();
}

void CCellChart::EndTracking() {
  // Flags first: releasing the capture tells this window that it lost it.
  tracking_ = 0;
  panning_ = 0;
  panGesture_ = 0;
  KillTimer(kScrollTimer);
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
}

void CCellChart::OnRButtonDown(uint32_t, int32_t, int32_t) {
  // The owner opens its menu; the chart only takes the keyboard.
  if (ui::Window::GetFocus() != this) SetFocus();
}

void CCellChart::OnTimer(uintptr_t id) {
  if (id == kDragTimer) {
    OnDragTimer();
    return;
  }
  if (id != kScrollTimer) return;
  if (!tracking_ || panGesture_ || dragging()) {
    KillTimer(kScrollTimer);
    return;
  }
  // Where the pointer rests outside the window, the cell under it lies in
  // a row out of view: each tick brings the rows on towards it.
  EnsureVisible(current_, current_);
  const ui::Point p = ScreenToClient(ui::GetCursorPos());
  // Ctrl as the keyboard has it, so that a toggling sweep goes on toggling
  // while the chart scrolls under it.
  const uint32_t keys =
      cell_chart_input_detail::KeyIsDown(ui::vk::kControl) ? uint32_t(ui::mk::kControl) : 0u;
  OnMouseMove(keys, p.x, p.y);
}

bool CCellChart::OnSetCursor(ui::Window* window, uint32_t hitTest, uint32_t) {
  if (window != this || int32_t(hitTest) != int32_t(ui::ht::kClient)) return false;
  ui::SetCursor(panning_ ? panCursor_ : ui::LoadStandardCursor(ui::cursor_id::kArrow));
  return true;
}

// ---------------------------------------------------------------------------
// Keys

int32_t CCellChart::KeyTarget(uint32_t key, bool ctrl) const {
  const int32_t last = cellCount_ - 1;
  const int32_t current = current_;
  const bool grid = columns_ > 0;
  const int32_t rowStart = grid && current >= 0 ? current - current % columns_ : 0;
  // A window of one or two rows still pages by a row.
  const int64_t page = int64_t(std::max(visibleRows_ - 2, 1)) * columns_;
  int64_t target = current;
  switch (key) {
    case ui::vk::kPrior:
      target = current - page;
      break;
    case ui::vk::kNext:
      target = current + page;
      break;
    case ui::vk::kHome:
      if (ctrl)
        target = 0;
      else if (grid)
        target = rowStart;
      break;
    case ui::vk::kEnd:
      if (ctrl)
        target = last;
      else if (grid)
        target = int64_t(rowStart) + columns_ - 1;
      break;
    case ui::vk::kLeft:
      target = current - (ctrl ? 2 : 1);
      break;
    case ui::vk::kRight:
      target = current + (ctrl ? 2 : 1);
      break;
    case ui::vk::kUp:
      target = current - columns_;
      break;
    case ui::vk::kDown:
      target = current + columns_;
      break;
    default:
      break;
  }
  return int32_t(std::clamp<int64_t>(target, 0, std::max(last, 0)));
}

void CCellChart::MoveCurrentByKey(int32_t target, bool shift) {
  const int32_t old = current_;
  InvalidateCell(old);
  current_ = target;
  if (!shift || !(permissions_ & kPermitMultiSelect)) {
    SelectRange(target, target);
  } else {
    // The end of the selection away from the old current cell stays put.
    const int32_t first = FirstSelected();
    const int32_t last = LastSelected();
    if (first < 0 || (old != first && old != last))
      SelectRange(old, target);
    else if (old == last && target > last)
      SelectRange(first, target);
    else if (old == first && target > last)
      SelectRange(last, target);
    else if (old == last)
      SelectRange(first, target);
    else
      SelectRange(target, last);
  }
  InvalidateCell(target);
  EnsureVisible(target, target);
  NotifySelectionChanged();
}

void CCellChart::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
  const auto finish = [&] {
    DefaultProc(ui::msg::kKeyDown, key, ui::MakeLParam(uint16_t(repeat), uint16_t(flags)));
  };
  if (dragging() || tracking_) {
    finish();
    return;
  }
  const bool ctrl = cell_chart_input_detail::KeyIsDown(ui::vk::kControl);
  const bool shift = cell_chart_input_detail::KeyIsDown(ui::vk::kShift);
  switch (key) {
    case ui::vk::kSpace:
      spaceHeld_ = 1;
      finish();
      return;
    case ui::vk::kReturn:
      PostMouseAtCurrent(ui::msg::kLButtonDblClk);
      finish();
      return;
    case ui::vk::kPrior:
    case ui::vk::kNext:
    case ui::vk::kHome:
    case ui::vk::kEnd:
    case ui::vk::kLeft:
    case ui::vk::kRight:
    case ui::vk::kUp:
    case ui::vk::kDown: {
      const int32_t target = KeyTarget(key, ctrl);
      if (cellCount_ > 0 && target != current_) MoveCurrentByKey(target, shift);
      finish();
      return;
    }
    default:
      break;
  }
  // With Ctrl a key gives a control character, which no text holds.
  if (!ctrl) {
    const uint32_t character = ui::CharacterOfKey(key, shift);
    if (cell_chart_input_detail::TypableCharacter(character)) OnTypedCharacter(character);
  }
  finish();
}

void CCellChart::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) {
  if (key == ui::vk::kSpace) {
    // Space alone, not used to pan: the owner's context menu at the
    // current cell.
    if (spaceHeld_ && !spaceUsedForPan_) OpenContextMenu();
    spaceHeld_ = 0;
    spaceUsedForPan_ = 0;
  }
  DefaultProc(ui::msg::kKeyUp, key, ui::MakeLParam(uint16_t(repeat), uint16_t(flags)));
}

void CCellChart::OnTypedCharacter(uint32_t character) {
  const uint32_t now = ui::GetTickCount();
  if (now - lastTypedTick_ <= kTypeAheadMs) {
    // The text holds kTypeAheadMax characters; later ones are dropped and
    // the lookup runs on what is there.
    if (typed_.size() < size_t(kTypeAheadMax)) typed_ += char(uint8_t(character));
  } else {
    typed_.assign(1, char(uint8_t(character)));
  }
  lastTypedTick_ = now;
  TypeAhead(typed_);
}
