// The header control: a row of column buttons whose dividers size the
// columns.
#include <algorithm>

#include "platform/controls_listview.h"

namespace ui {

namespace {

// How close to a divider the mouse must be to size a column.
constexpr int32_t kDividerSlop = 4;
// Kept clear at both the left and right of a column, so a column 12 wide or less has no room for
// contents.
constexpr int32_t kTextMargin = 6;

// Draws a one-pixel frame inside r. The dark edges go on after the light ones, so they own the
// top-right and bottom-left corners. When pressed, both brushes are the same shadow colour, which
// gives a flat frame without the inner shadow line.
void Draw3DRect(gfx::DrawContext& dc, const Rect& r, bool pressed) {
  const gfx::Brush* light =
      GetSysColorBrush(pressed ? color::kButtonShadow : color::kButtonHighlight);
  const gfx::Brush* dark = GetSysColorBrush(pressed ? color::kButtonShadow : color::k3DDarkShadow);
  dc.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, light);
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, light);
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, dark);
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, dark);
  if (!pressed) {
    const gfx::Brush* shadow = GetSysColorBrush(color::kButtonShadow);
    dc.FillRect(Rect{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, shadow);
    dc.FillRect(Rect{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, shadow);
  }
}

}  // namespace

Header::Header() = default;
Header::~Header() {
  // Destroyed here, while this object still handles its messages.
  if (created()) Destroy();
}

// Measures a string with both a tall letter and a descender in the control's font, then adds 6 for
// the frame and spacing: text 13 high gives 19.
int32_t Header::PreferredHeight() const {
  gfx::DrawContext dc;
  dc.SelectFont(&ControlFont(this));
  return dc.GetTextExtent("Ag").cy + 6;
}

// Columns hold only widths, so the left edge is the sum of the widths before index. The index must
// be valid, since it is not checked here; callers test it first.
Rect Header::ItemRect(int index) const {
  int32_t x = 0;
  for (int i = 0; i < index; ++i)
    x += columns_[size_t(i)].width;
  return Rect{x, 0, x + columns_[size_t(index)].width, GetClientRect().bottom};
}

// Returns the index of the column whose right edge is near p, or -1. With widths 100 and 5 the
// dividers lie at 100 and 105; x = 102 is within 4 of both, and the result is 1.
int Header::DividerAt(Point p) const {
  const Rect client = GetClientRect();
  if (p.y < 0 || p.y >= client.bottom) return -1;
  int32_t x = 0;
  int found = -1;
  for (size_t i = 0; i < columns_.size(); ++i) {
    x += columns_[i].width;
    // The last divider within reach wins, so that a column shrunk to nothing
    // can be widened again.
    if (p.x >= x - kDividerSlop && p.x <= x + kDividerSlop) found = int(i);
  }
  return found;
}

// Each column covers its left edge but not its right, so neighbours never both match and a column
// of zero width is never found. Past the last column the result is -1.
int Header::ItemAt(Point p) const {
  if (p.y < 0 || p.y >= GetClientRect().bottom) return -1;
  int32_t x = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (p.x >= x && p.x < x + columns_[i].width) return int(i);
    x += columns_[i].width;
  }
  return -1;
}

// Returns the parent's answer, which callers read as a refusal when nonzero for the begin-track,
// track and item-changing codes. The info pointer refers to the caller's local, so it holds only
// during the call, but the parent can write to it.
LRESULT Header::Notify(int32_t code, int item, int button, HeaderItem* info) {
  HeaderNotify record;
  record.header.code = code;
  record.item = item;
  record.button = button;
  record.itemInfo = info;
  return NotifyParent(&record.header);
}

// Clamps, asks the parent, stores, then reports the change. The stored value is the local width,
// so an edit the parent makes to info here has no effect on it.
bool Header::ChangeWidth(int index, int32_t width) {
  if (index < 0 || size_t(index) >= columns_.size()) return false;
  width = hd::ClampWidth(width);
  HeaderItem info;
  info.mask = hdi::kWidth;
  info.width = width;
  if (Notify(hdn::kItemChanging, index, 0, &info) != 0) return false;
  // The parent's handler may have destroyed the window or removed columns, so the earlier index
  // check no longer holds.
  if (!IsWindow(this) || size_t(index) >= columns_.size()) return false;
  columns_[size_t(index)].width = width;
  Invalidate();
  Notify(hdn::kItemChanged, index, 0, &info);
  return true;
}

// Starts either a divider drag or an item press, and takes the capture so that moves and the
// release still arrive outside the window. Only button 0 sizes; button 1 over a divider acts on
// the item there.
void Header::OnButtonDown(Point p, int button, bool doubleClick) {
  const int divider = button == 0 ? DividerAt(p) : -1;
  if (divider >= 0) {
    if (doubleClick) {
      Notify(hdn::kDividerDblClick, divider, 0);
      return;
    }
    HeaderItem info;
    info.mask = hdi::kWidth;
    info.width = columns_[size_t(divider)].width;
    if (Notify(hdn::kBeginTrack, divider, 0, &info) != 0) return;
    // The notification can run parent code that deletes columns, so the divider index is tested
    // again before use.
    if (!IsWindow(this) || size_t(divider) >= columns_.size()) return;
    tracking_ = divider;
    // Remembers how far from the divider the grab was, so the column doesn't jump on the first
    // move. Grabbing at 103 a divider at 100 stores 3.
    trackOffset_ = p.x - ItemRect(divider).right;
    SetCapture();
    return;
  }
  const int item = ItemAt(p);
  if (item < 0) return;
  if (doubleClick) {
    Notify(hdn::kItemDblClick, item, button);
    return;
  }
  pressed_ = item;
  pressedIn_ = true;
  pressButton_ = button;
  SetCapture();
  if (style() & hds::kButtons) Invalidate();
}

LRESULT Header::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case hdm::kGetItemCount:
      return LRESULT(columns_.size());
    case hdm::kInsertItem: {
      const auto* item = reinterpret_cast<const HeaderItem*>(lParam);
      if (!item || columns_.size() >= size_t(hd::kMaxItems)) return -1;
      // A position past the end appends: with 3 columns, position 10 becomes 3.
      const size_t at = std::min(size_t(wParam), columns_.size());
      Column c;
      if (item->mask & hdi::kWidth) c.width = hd::ClampWidth(item->width);
      if (item->mask & hdi::kText) c.text = item->text;
      if (item->mask & hdi::kFormat) c.format = item->format;
      if (item->mask & hdi::kParam) c.lParam = item->lParam;
      if (item->mask & hdi::kImage) c.image = item->image;
      columns_.insert(columns_.begin() + std::ptrdiff_t(at), std::move(c));
      // As for a deletion: a held button follows its item, a divider drag
      // after the new item ends.
      if (pressed_ >= int(at)) ++pressed_;
      // A drag on an earlier divider goes on, since its column keeps its index and left edge. With
      // divider 2 held, inserting at 3 leaves the drag alone, while inserting at 2 ends it.
      if (tracking_ >= int(at)) tracking_ = -1;
      if (pressed_ < 0 && tracking_ < 0 && GetCapture() == this) ReleaseCapture();
      Invalidate();
      return LRESULT(at);
    }
    case hdm::kDeleteItem: {
      if (wParam >= columns_.size()) return 0;
      const int index = int(wParam);
      columns_.erase(columns_.begin() + index);
      // A held button follows its item; a divider drag at or after the gone
      // item would size another column, so it ends.
      if (pressed_ == index) pressed_ = -1;
      // With item 3 held, deleting item 1 makes it 2. An idle value of -1 is never greater than
      // index, so it stays as it is.
      if (pressed_ > index) --pressed_;
      if (tracking_ >= index) tracking_ = -1;
      if (pressed_ < 0 && tracking_ < 0 && GetCapture() == this) ReleaseCapture();
      Invalidate();
      return 1;
    }
    // Fills only the fields named in the mask and leaves the rest of the caller's record
    // untouched. The order is the index itself, as columns are drawn in index order.
    case hdm::kGetItem: {
      auto* item = reinterpret_cast<HeaderItem*>(lParam);
      if (!item || wParam >= columns_.size()) return 0;
      const Column& c = columns_[wParam];
      if (item->mask & hdi::kWidth) item->width = c.width;
      if (item->mask & hdi::kText) item->text = c.text;
      if (item->mask & hdi::kFormat) item->format = c.format;
      if (item->mask & hdi::kParam) item->lParam = c.lParam;
      if (item->mask & hdi::kImage) item->image = c.image;
      if (item->mask & hdi::kOrder) item->order = int32_t(wParam);
      return 1;
    }
    case hdm::kSetItem: {
      const auto* item = reinterpret_cast<const HeaderItem*>(lParam);
      if (!item || wParam >= columns_.size()) return 0;
      Column& c = columns_[wParam];
      // The width is clamped but stored directly, so unlike ChangeWidth this sends the parent no
      // changing or changed notification.
      if (item->mask & hdi::kWidth) c.width = hd::ClampWidth(item->width);
      if (item->mask & hdi::kText) c.text = item->text;
      if (item->mask & hdi::kFormat) c.format = item->format;
      if (item->mask & hdi::kParam) c.lParam = item->lParam;
      if (item->mask & hdi::kImage) c.image = item->image;
      Invalidate();
      return 1;
    }
    case hdm::kLayout: {
      auto* layout = reinterpret_cast<HeaderLayout*>(lParam);
      if (!layout || !layout->rect) return 0;
      Rect& r = *layout->rect;
      // A hidden header takes no height, so the caller's rectangle is left whole and the position
      // carries the hide flag.
      const int32_t height = (style() & hds::kHidden) ? 0 : PreferredHeight();
      if (layout->pos) {
        layout->pos->window = this;
        layout->pos->x = r.left;
        layout->pos->y = r.top;
        layout->pos->cx = r.Width();
        layout->pos->cy = height;
        layout->pos->flags = height ? 0 : swp::kHideWindow;
      }
      // The caller gets back what remains below the header: a top of 0 and a height of 19 give a
      // top of 19.
      r.top += height;
      return 1;
    }
    case hdm::kHitTest: {
      auto* info = reinterpret_cast<HeaderHitTestInfo*>(lParam);
      if (!info) return -1;
      const Rect client = GetClientRect();
      const Point p = info->point;
      info->item = -1;
      info->flags = 0;
      // Outside flags can combine, such as above and to the left. Any of them ends the test with
      // item -1.
      if (p.y < 0) info->flags |= hht::kAbove;
      if (p.y >= client.bottom) info->flags |= hht::kBelow;
      if (p.x < 0) info->flags |= hht::kToLeft;
      if (p.x >= client.right) info->flags |= hht::kToRight;
      if (info->flags) return -1;
      // Dividers are tested before items, so a point just inside a column's edge reports the
      // divider.
      const int divider = DividerAt(p);
      if (divider >= 0) {
        info->flags = hht::kOnDivider;
        info->item = divider;
      } else {
        info->item = ItemAt(p);
        info->flags = info->item >= 0 ? hht::kOnHeader : hht::kNowhere;
      }
      return info->item;
    }
    case hdm::kGetItemRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      if (!r || wParam >= columns_.size()) return 0;
      *r = ItemRect(int(wParam));
      return 1;
    }
    case hdm::kSetImageList: {
      // Only the pointer is swapped. The previous list goes back to the caller, and neither list
      // is freed here.
      const ImageList* old = images_;
      images_ = reinterpret_cast<const ImageList*>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case hdm::kGetImageList:
      return reinterpret_cast<LRESULT>(images_);
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kSysColorChange:
      Invalidate();
      break;
    case msg::kEraseBackground:
      return 1;  // the paint covers everything
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kLButtonDblClk:
    case msg::kRButtonDblClk: {
      const bool dbl = message == msg::kLButtonDblClk || message == msg::kRButtonDblClk;
      const int button = (message == msg::kLButtonDown || message == msg::kLButtonDblClk) ? 0 : 1;
      // While a press or drag is under way, further button presses are swallowed, so the held
      // state isn't overwritten.
      if (pressed_ < 0 && tracking_ < 0) OnButtonDown(LParamToPoint(lParam), button, dbl);
      return 0;
    }
    case msg::kMouseMove: {
      const Point p = LParamToPoint(lParam);
      if (tracking_ >= 0) {
        const Rect r = ItemRect(tracking_);
        HeaderItem info;
        info.mask = hdi::kWidth;
        // Subtracting the grab offset puts the divider back under the mouse: with the column's
        // left at 0 and offset 3, x = 123 gives 120. The 64-bit arithmetic keeps the subtraction
        // from overflowing before the clamp.
        info.width = hd::ClampWidth(int64_t(p.x) - trackOffset_ - r.left);
        if (Notify(hdn::kTrack, tracking_, 0, &info) != 0) {
          // The parent stops the sizing.
          const int item = tracking_;
          tracking_ = -1;
          ReleaseCapture();
          Notify(hdn::kEndTrack, item, 0, &info);
          return 0;
        }
        // The parent may have changed info.width to snap or limit the size, and that value is what
        // gets applied. Tracking is tested again because deleting a column during the notification
        // can end the drag.
        if (IsWindow(this) && tracking_ >= 0) ChangeWidth(tracking_, info.width);
        return 0;
      }
      if (pressed_ >= 0) {
        const bool in = ItemAt(p) == pressed_;
        if (in != pressedIn_) {
          pressedIn_ = in;
          if (style() & hds::kButtons) Invalidate();
        }
      }
      return 0;
    }
    case msg::kLButtonUp:
    case msg::kRButtonUp: {
      const Point p = LParamToPoint(lParam);
      if (tracking_ >= 0) {
        // The index is copied and cleared before the capture is released, because the
        // capture-changed case resets it. The width reported is the one stored, so it reflects any
        // refused change.
        const int item = tracking_;
        tracking_ = -1;
        if (GetCapture() == this) ReleaseCapture();
        HeaderItem info;
        info.mask = hdi::kWidth;
        info.width = columns_[size_t(item)].width;
        Notify(hdn::kEndTrack, item, 0, &info);
        return 0;
      }
      if (pressed_ >= 0) {
        const int item = pressed_;
        const int button = pressButton_;
        // Whether the release counts as a click depends on the release point, not on the last move
        // seen. A click is reported only with the buttons style.
        const bool in = ItemAt(p) == item;
        pressed_ = -1;
        if (GetCapture() == this) ReleaseCapture();
        if (style() & hds::kButtons) Invalidate();
        if (in && (style() & hds::kButtons)) Notify(hdn::kItemClick, item, button);
      }
      return 0;
    }
    case msg::kCaptureChanged:
      // Losing the capture to another window cancels a press or drag without a click or end-track
      // notification. The redraw test comes first because it needs the old pressed index.
      if (reinterpret_cast<Window*>(lParam) != this) {
        if (pressed_ >= 0 && (style() & hds::kButtons)) Invalidate();
        pressed_ = -1;
        tracking_ = -1;
      }
      return 0;
    case msg::kSetCursor: {
      const Point p = ScreenToClient(GetCursorPos());
      // The sizing cursor stays for the whole drag, even when the mouse runs ahead of a clamped
      // divider.
      if (tracking_ >= 0 || DividerAt(p) >= 0) {
        ui::SetCursor(LoadStandardCursor(cursor_id::kSizeWE));
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

void Header::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  dc->FillRect(client, GetSysColorBrush(color::kButtonFace));
  dc->SelectFont(&ControlFont(this));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SetTextColor(GetSysColor(IsEnabled() ? color::kButtonText : color::kGrayText));
  int32_t x = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const Rect r{x, 0, x + c.width, client.bottom};
    x += c.width;
    // A column shrunk to nothing draws no frame or text.
    if (r.IsEmpty()) continue;
    const bool down = (style() & hds::kButtons) && int(i) == pressed_ && pressedIn_;
    Draw3DRect(*dc, r, down);
    // A column from 0 to 100 gets contents from 6 to 94. When pressed, the left and top move by
    // one so that the contents appear to sink.
    Rect text{r.left + kTextMargin, r.top + 1, r.right - kTextMargin, r.bottom - 1};
    if (down) {
      text.left += 1;
      text.top += 1;
    }
    dc->SaveDC();
    // Keeps the contents off the frame, including its inner shadow line. The clip only ever
    // narrows, so each column saves and restores the context around it.
    dc->IntersectClipRect(Rect{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2});
    // The column must ask for an image, a list must be set and the index must lie within it;
    // otherwise the text starts at the margin.
    if ((c.format & hdf::kImage) && images_ && c.image >= 0 && c.image < images_->Count()) {
      const Size s = images_->imageSize();
      images_->Draw(*dc, c.image, text.left, text.top + (text.Height() - s.cy) / 2);
      text.left += s.cx + 2;
    }
    // The sort arrow takes room at the right.
    const bool arrow = (c.format & (hdf::kSortUp | hdf::kSortDown)) != 0;
    if (arrow) text.right -= 12;
    const uint32_t align = (c.format & hdf::kJustifyMask) == hdf::kRight    ? gfx::text::kRight
                           : (c.format & hdf::kJustifyMask) == hdf::kCenter ? gfx::text::kCenter
                                                                            : gfx::text::kLeft;
    dc->DrawText(c.text, text,
                 align | gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
    if (arrow) {
      // A small filled triangle: point up for ascending, down for descending.
      const int32_t cx = text.right + 6, cy = (r.top + r.bottom) / 2;
      const gfx::Brush* ink = GetSysColorBrush(color::kButtonShadow);
      for (int32_t row = 0; row < 4; ++row) {
        // Row widths run 1, 3, 5, 7 for ascending and 7, 5, 3, 1 for descending, as each row spans
        // half on both sides of the centre.
        const int32_t half = (c.format & hdf::kSortUp) ? row : 3 - row;
        dc->FillRect(Rect{cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row}, ink);
      }
    }
    dc->RestoreDC(-1);
  }
  EndPaint(&info);
}

}  // namespace ui
