// The list box: items, selection, layout in one or several columns, owner
// drawing, keyboard and mouse.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "platform/controls_internal.h"
#include "platform/controls_lists.h"

namespace ui {

namespace {

// No list grows without bound from what a caller pours into it.
constexpr size_t kMaxItems = 1000000;
constexpr int32_t kMaxItemHeight = 255;
constexpr int kMaxSearchRestarts = 4;
// Characters typed within this time of each other make one type-ahead prefix.
constexpr uint32_t kTypeAheadMs = 1000;

int CompareNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  const size_t m = std::min(a.size(), n);
  for (size_t i = 0; i < m; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < n ? -1 : a.size() > n ? 1 : 0;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (n > text.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool ShiftDown() {
  return GetKeyState(vk::kShift) < 0;
}
bool ControlDown() {
  return GetKeyState(vk::kControl) < 0;
}

}  // namespace

ListBox::ListBox() = default;
ListBox::~ListBox() = default;

bool ListBox::ownerDraw() const {
  return style() & (lbs::kOwnerDrawFixed | lbs::kOwnerDrawVariable);
}
bool ListBox::hasStrings() const {
  return !ownerDraw() || (style() & lbs::kHasStrings);
}
bool ListBox::multiSelect() const {
  return style() & (lbs::kMultipleSel | lbs::kExtendedSel);
}

Window* ListBox::OwnerWindow() {
  return GetParent() ? GetParent() : GetOwner();
}
Window* ListBox::OwnerControl() {
  return this;
}
uint32_t ListBox::OwnerDrawType() {
  return odt::kListBox;
}

void ListBox::Notify(uint16_t code) {
  const bool always = code == lbn::kSetFocus || code == lbn::kKillFocus || code == lbn::kErrSpace;
  if (always || (style() & lbs::kNotify)) NotifyParentCommand(code);
}

int32_t ListBox::DefaultItemHeight() const {
  gfx::DrawContext dc;
  dc.SelectFont(&ControlFont(this));
  const int32_t h = dc.GetTextExtent("Ay").cy + 2;
  return std::clamp<int32_t>(std::max(h, MinimumItemHeight()), 1, kMaxItemHeight);
}

int32_t ListBox::DefaultColumnWidth() const {
  // Sixteen average characters (the width of an "x").
  gfx::DrawContext dc;
  dc.SelectFont(&ControlFont(this));
  return std::clamp<int32_t>(16 * dc.GetTextExtent("x").cx, 1, 1 << 15);
}

int32_t ListBox::MeasureOwnerItem(int index, uintptr_t data) {
  MeasureItemInfo info;
  info.controlType = OwnerDrawType();
  info.controlId = uint32_t(OwnerControl()->id());
  info.itemId = uint32_t(index);
  info.itemHeight = uint32_t(DefaultItemHeight());
  info.itemWidth = uint32_t(GetClientRect().Width());
  info.itemData = data;
  if (Window* owner = OwnerWindow())
    SendMessage(owner, msg::kMeasureItem, WPARAM(info.controlId), reinterpret_cast<LPARAM>(&info));
  // A list its owner destroyed meanwhile asks nothing more of itself; the
  // caller sees it is gone.
  if (!IsWindow(this)) return 1;
  return std::clamp<int32_t>(std::max<int32_t>(int32_t(info.itemHeight), MinimumItemHeight()), 1,
                             kMaxItemHeight);
}

// ---------------------------------------------------------------------------
// Geometry.

int ListBox::RowsPerColumn() const {
  const int32_t h = std::max<int32_t>(1, itemHeight_);
  return std::max(1, GetClientRect().Height() / h);
}

int ListBox::VisibleCount() const {
  const Rect client = GetClientRect();
  const int count = int(items_.size());
  if (style() & lbs::kMultiColumn) {
    const int32_t cw = std::max<int32_t>(1, columnWidth_);
    const int columns = std::max(1, client.Width() / cw);
    return columns * RowsPerColumn();
  }
  if (style() & lbs::kOwnerDrawVariable) {
    int n = 0;
    int32_t y = 0;
    for (int i = top_; i < count; ++i) {
      y += items_[size_t(i)].height;
      if (y > client.Height()) break;
      ++n;
    }
    return std::max(1, n);
  }
  return RowsPerColumn();
}

Rect ListBox::ItemRect(int index) const {
  if (!Valid(index)) return {};
  const Rect client = GetClientRect();
  if (style() & lbs::kMultiColumn) {
    const int rows = RowsPerColumn();
    const int column = index / rows - top_ / rows;
    const int row = index % rows;
    const int32_t cw = std::max<int32_t>(1, columnWidth_);
    const int32_t x = column * cw;
    const int32_t y = row * itemHeight_;
    return {x, y, x + cw, y + itemHeight_};
  }
  const int32_t width = std::max(client.Width(), extent_);
  if (style() & lbs::kOwnerDrawVariable) {
    int32_t y = 0;
    if (index >= top_) {
      for (int i = top_; i < index; ++i)
        y += items_[size_t(i)].height;
    } else {
      for (int i = index; i < top_; ++i)
        y -= items_[size_t(i)].height;
    }
    return {-hOffset_, y, width - hOffset_, y + items_[size_t(index)].height};
  }
  const int32_t y = (index - top_) * itemHeight_;
  return {-hOffset_, y, width - hOffset_, y + itemHeight_};
}

int ListBox::ItemFromPoint(Point p, bool* outside) {
  const Rect client = GetClientRect();
  bool out = p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom;
  const int count = int(items_.size());
  if (count == 0) {
    if (outside) *outside = true;
    return 0;
  }
  int index;
  if (style() & lbs::kMultiColumn) {
    const int rows = RowsPerColumn();
    const int32_t cw = std::max<int32_t>(1, columnWidth_);
    const int column = std::max(0, p.x) / cw + top_ / rows;
    const int row = std::clamp(p.y / std::max<int32_t>(1, itemHeight_), 0, rows - 1);
    index = column * rows + row;
  } else if (style() & lbs::kOwnerDrawVariable) {
    index = top_;
    int32_t y = 0;
    if (p.y < 0) {
      index = std::max(0, top_ - 1);
    } else {
      while (index < count && y + items_[size_t(index)].height <= p.y) {
        y += items_[size_t(index)].height;
        ++index;
      }
    }
  } else {
    const int32_t h = std::max<int32_t>(1, itemHeight_);
    index = p.y < 0 ? top_ - 1 : top_ + p.y / h;
  }
  if (index >= count) {
    out = true;
    index = count - 1;
  }
  index = std::max(index, 0);
  if (outside) *outside = out;
  return index;
}

void ListBox::UpdateScrollBars() {
  if (updatingBars_ || !created()) return;
  updatingBars_ = true;
  const int count = int(items_.size());
  const bool multiColumn = style() & lbs::kMultiColumn;
  const int bar = multiColumn ? sb::kHorz : sb::kVert;
  const uint32_t barStyle = multiColumn ? ws::kHScroll : ws::kVScroll;
  if (style() & barStyle) {
    ScrollInfo info;
    info.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    if (multiColumn) {
      const int rows = RowsPerColumn();
      const int columns = (count + rows - 1) / rows;
      const int32_t cw = std::max<int32_t>(1, columnWidth_);
      info.min = 0;
      info.max = std::max(0, columns - 1);
      info.page = uint32_t(std::max(1, GetClientRect().Width() / cw));
      info.pos = top_ / rows;
    } else {
      info.min = 0;
      info.max = std::max(0, count - 1);
      info.page = uint32_t(VisibleCount());
      info.pos = top_;
    }
    const bool needed = count > VisibleCount() || (!multiColumn && top_ > 0);
    const bool show = needed || (style() & lbs::kDisableNoScroll);
    SetScrollInfo(bar, info, true);
    if (show != barShown_) {
      barShown_ = show;
      ShowScrollBar(bar, show);
    }
  }
  // The horizontal extent of a single-column list.
  if (!multiColumn && (style() & ws::kHScroll)) {
    const int32_t width = GetClientRect().Width();
    ScrollInfo info;
    info.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    info.min = 0;
    info.max = std::max(0, extent_ - 1);
    info.page = uint32_t(std::max(1, width));
    info.pos = hOffset_;
    SetScrollInfo(sb::kHorz, info, true);
  }
  updatingBars_ = false;
}

void ListBox::FitHeight() {
  if (style() & (lbs::kNoIntegralHeight | lbs::kOwnerDrawVariable)) return;
  const Rect r = GetRectInParent();
  SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(),
               swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
}

void ListBox::InvalidateItem(int index) {
  if (!Valid(index)) return;
  const Rect r = ItemRect(index);
  if (!r.IsEmpty()) Invalidate(&r, true);
}

void ListBox::EnsureVisible(int index) {
  if (!Valid(index)) return;
  int top = top_;
  if (style() & lbs::kMultiColumn) {
    const int rows = RowsPerColumn();
    const int cw = std::max<int32_t>(1, columnWidth_);
    const int columns = std::max(1, GetClientRect().Width() / cw);
    const int column = index / rows;
    int first = top / rows;
    if (column < first) first = column;
    if (column >= first + columns) first = column - columns + 1;
    top = first * rows;
  } else if (index < top) {
    top = index;
  } else if (style() & lbs::kOwnerDrawVariable) {
    const int32_t height = GetClientRect().Height();
    int32_t sum = 0;
    for (int i = top; i <= index; ++i)
      sum += items_[size_t(i)].height;
    while (top < index && sum > height) {
      sum -= items_[size_t(top)].height;
      ++top;
    }
  } else if (index >= top + VisibleCount()) {
    top = index - VisibleCount() + 1;
  }
  if (top != top_) SetTopIndex(top);
}

// ---------------------------------------------------------------------------
// Items.

int ListBox::SortedPosition(const char* text, uintptr_t data) {
  int low = 0, high = int(items_.size());
  const bool strings = hasStrings();
  // An owner that changes the list while it compares sends the search back
  // to the start, a few times; after that it goes on within what is left.
  int restarts = 0;
  uint32_t seen = changes_;
  while (low < high) {
    const int mid = (low + high) / 2;
    int order;
    if (strings) {
      order = -CompareNoCase(items_[size_t(mid)].text, text);
    } else {
      CompareItemInfo info;
      info.controlType = OwnerDrawType();
      info.controlId = uint32_t(OwnerControl()->id());
      info.item = OwnerControl();
      info.itemId1 = uint32_t(-1);
      info.itemData1 = data;
      info.itemId2 = uint32_t(mid);
      info.itemData2 = items_[size_t(mid)].data;
      Window* owner = OwnerWindow();
      order = owner ? int(SendMessage(owner, msg::kCompareItem, WPARAM(info.controlId),
                                      reinterpret_cast<LPARAM>(&info)))
                    : 0;
      // The owner may have destroyed the list while it compared.
      if (!IsWindow(this)) return -1;
      if (changes_ != seen && restarts < kMaxSearchRestarts) {
        seen = changes_;
        ++restarts;
        low = 0;
        high = int(items_.size());
        continue;
      }
    }
    // Equal items keep the order they came in: the new one goes after.
    if (order < 0)
      high = mid;
    else
      low = mid + 1;
    // Restarts used up, the search stays within what the owner left.
    high = std::min(high, int(items_.size()));
    low = std::min(low, high);
  }
  return low;
}

LRESULT ListBox::Insert(int index, const char* text, uintptr_t data, bool sorted) {
  if (items_.size() >= kMaxItems) {
    Notify(lbn::kErrSpace);
    return lb::kErrSpace;
  }
  if (index < -1 || index > int(items_.size())) return lb::kErr;
  Item item;
  if (hasStrings()) {
    item.text = text ? text : "";
  } else {
    item.data = data;
  }
  const bool sort = sorted && (style() & lbs::kSort);
  // Where the item goes. Asking the owner (to compare, to measure) may change
  // the list or destroy it: the place is worked out again after each answer.
  auto place = [&]() -> int {
    if (sort) return SortedPosition(item.text.c_str(), item.data);
    const int count = int(items_.size());
    return index == -1 ? count : std::min(index, count);
  };
  int at = place();
  if (at < 0 || !IsWindow(this)) return lb::kErr;
  if (style() & lbs::kOwnerDrawVariable) {
    const uint32_t before = changes_;
    const int32_t height = MeasureOwnerItem(at, item.data);
    if (!IsWindow(this)) return lb::kErr;
    item.height = height;
    if (changes_ != before) {
      at = place();
      if (at < 0 || !IsWindow(this)) return lb::kErr;
    }
  }
  if (items_.size() >= kMaxItems) {
    Notify(lbn::kErrSpace);
    return lb::kErrSpace;
  }
  items_.insert(items_.begin() + at, std::move(item));
  ++changes_;
  if (curSel_ >= at) ++curSel_;
  if (caret_ >= at && items_.size() > 1) ++caret_;
  if (anchor_ >= at && items_.size() > 1) ++anchor_;
  UpdateScrollBars();
  Invalidate(nullptr, true);
  return at;
}

LRESULT ListBox::Delete(int index) {
  if (!Valid(index)) return lb::kErr;
  // The item leaves the list before its owner hears of it (as in Reset), so
  // that what the owner does meanwhile, deleting other items or the list
  // itself, works on a whole list.
  const uintptr_t data = items_[size_t(index)].data;
  items_.erase(items_.begin() + index);
  ++changes_;
  const int count = int(items_.size());
  if (curSel_ == index)
    curSel_ = -1;
  else if (curSel_ > index)
    --curSel_;
  if (caret_ > index || caret_ >= count) caret_ = std::max(0, caret_ - 1);
  if (anchor_ > index || anchor_ >= count) anchor_ = std::max(0, anchor_ - 1);
  if (top_ >= count) top_ = std::max(0, count - 1);
  UpdateScrollBars();
  Invalidate(nullptr, true);
  if (ownerDraw()) {
    if (Window* owner = OwnerWindow()) {
      DeleteItemInfo info;
      info.controlType = OwnerDrawType();
      info.controlId = uint32_t(OwnerControl()->id());
      info.itemId = uint32_t(index);
      info.item = OwnerControl();
      info.itemData = data;
      SendMessage(owner, msg::kDeleteItem, WPARAM(info.controlId), reinterpret_cast<LPARAM>(&info));
      if (!IsWindow(this)) return count;
    }
  }
  return LRESULT(items_.size());
}

void ListBox::Reset() {
  // The list is empty before the owner hears of its items, so that what the
  // owner does meanwhile sees no half-emptied list.
  std::vector<Item> gone;
  gone.swap(items_);
  ++changes_;
  curSel_ = -1;
  caret_ = anchor_ = top_ = 0;
  hOffset_ = 0;
  UpdateScrollBars();
  Invalidate(nullptr, true);
  if (!ownerDraw()) return;
  for (size_t i = 0; i < gone.size(); ++i) {
    Window* owner = OwnerWindow();
    if (!owner) return;
    DeleteItemInfo info;
    info.controlType = OwnerDrawType();
    info.controlId = uint32_t(OwnerControl()->id());
    info.itemId = uint32_t(i);
    info.item = OwnerControl();
    info.itemData = gone[i].data;
    SendMessage(owner, msg::kDeleteItem, WPARAM(info.controlId), reinterpret_cast<LPARAM>(&info));
    if (!IsWindow(this)) return;
  }
}

LRESULT ListBox::Find(int start, const char* text, bool exact) const {
  const int count = int(items_.size());
  if (count == 0) return lb::kErr;
  if (start < -1 || start >= count) start = -1;
  const bool strings = hasStrings();
  for (int n = 1; n <= count; ++n) {
    const int i = (start + n) % count;
    const Item& item = items_[size_t(i)];
    if (!strings) {
      if (item.data == uintptr_t(reinterpret_cast<const void*>(text))) return i;
      continue;
    }
    if (!text) return lb::kErr;
    if (exact ? CompareNoCase(item.text, text) == 0 : StartsWithNoCase(item.text, text)) return i;
  }
  return lb::kErr;
}

void ListBox::ClearSelection() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].selected) {
      items_[i].selected = false;
      InvalidateItem(int(i));
    }
  }
}

bool ListBox::SelectRange(int first, int last, bool select) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, int(items_.size()) - 1);
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    if (items_[size_t(i)].selected != select) {
      items_[size_t(i)].selected = select;
      InvalidateItem(i);
      changed = true;
    }
  }
  return changed;
}

void ListBox::UserSelect(int index, bool shift, bool control, bool toggle) {
  if (!Valid(index) || (style() & lbs::kNoSel)) return;
  const int oldCaret = caret_;
  bool changed = false;
  if (style() & lbs::kMultipleSel) {
    if (toggle) {
      items_[size_t(index)].selected = !items_[size_t(index)].selected;
      changed = true;
    }
  } else if (style() & lbs::kExtendedSel) {
    if (shift) {
      std::vector<bool> before;
      for (const Item& item : items_)
        before.push_back(item.selected);
      if (!control) ClearSelection();
      SelectRange(anchor_, index, true);
      for (size_t i = 0; i < items_.size(); ++i)
        changed |= before[i] != items_[i].selected;
    } else if (control) {
      if (toggle) {
        items_[size_t(index)].selected = !items_[size_t(index)].selected;
        changed = true;
      }
      anchor_ = index;
    } else {
      std::vector<bool> before;
      for (const Item& item : items_)
        before.push_back(item.selected);
      ClearSelection();
      items_[size_t(index)].selected = true;
      for (size_t i = 0; i < items_.size(); ++i)
        changed |= before[i] != items_[i].selected;
      anchor_ = index;
    }
  } else {
    changed = curSel_ != index;
    InvalidateItem(curSel_);
    curSel_ = index;
    anchor_ = index;
  }
  caret_ = index;
  InvalidateItem(oldCaret);
  InvalidateItem(index);
  EnsureVisible(index);
  if (changed) Notify(lbn::kSelChange);
}

// ---------------------------------------------------------------------------
// Painting.

void ListBox::DrawTabbedText(gfx::DrawContext& dc, const std::string& text, Rect r) {
  const uint32_t flags = gfx::text::kSingleLine | gfx::text::kVCenter;
  if (!(style() & lbs::kUseTabStops) || text.find('\t') == std::string::npos) {
    dc.DrawText(text, r, flags);
    return;
  }
  const int32_t origin = r.left;
  size_t start = 0;
  int32_t x = r.left;
  while (start <= text.size()) {
    const size_t tab = text.find('\t', start);
    const std::string segment =
        text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    Rect pr = r;
    pr.left = x;
    dc.DrawText(segment, pr, flags);
    if (tab == std::string::npos) break;
    x += dc.GetTextExtent(segment).cx;
    // The next stop to the right of the text drawn so far.
    x = origin + tabStops_.Next(this, x - origin);
    start = tab + 1;
  }
}

void ListBox::DrawPlainItem(gfx::DrawContext& dc, int index, const Rect& rect, bool selected,
                            bool focus) {
  const Item& item = items_[size_t(index)];
  const gfx::Color oldText = dc.textColor();
  if (selected) {
    dc.FillRect(rect, GetSysColorBrush(color::kHighlight));
    dc.SetTextColor(GetSysColor(color::kHighlightText));
  } else if (!IsEnabled()) {
    dc.SetTextColor(GetSysColor(color::kGrayText));
  }
  Rect textRect = rect;
  textRect.left += 2;
  if (hasStrings()) DrawTabbedText(dc, item.text, textRect);
  dc.SetTextColor(oldText);
  if (focus) dc.DrawFocusRect(rect);
}

void ListBox::DrawOwnerItem(gfx::DrawContext& dc, int index, const Rect& rect, uint32_t action,
                            uint32_t state) {
  DrawItemInfo info;
  info.controlType = OwnerDrawType();
  info.controlId = uint32_t(OwnerControl()->id());
  info.itemId = uint32_t(index);
  info.itemAction = action;
  info.itemState = state;
  info.item = OwnerControl();
  info.dc = &dc;
  info.rect = rect;
  info.itemData = Valid(index) ? items_[size_t(index)].data : 0;
  if (Window* owner = OwnerWindow())
    SendMessage(owner, msg::kDrawItem, WPARAM(info.controlId), reinterpret_cast<LPARAM>(&info));
}

void ListBox::Paint() {
  PaintInfo paint;
  gfx::DrawContext* dc = BeginPaint(&paint);
  if (!dc) return;
  dc->SelectFont(&ControlFont(this));
  dc->SetTextColor(GetSysColor(color::kWindowText));
  dc->SetBkColor(GetSysColor(color::kWindow));
  const gfx::Brush* brush = nullptr;
  if (Window* owner = OwnerWindow())
    brush = reinterpret_cast<const gfx::Brush*>(
        SendMessage(owner, msg::kCtlColorListBox, reinterpret_cast<WPARAM>(dc),
                    reinterpret_cast<LPARAM>(OwnerControl())));
  // The owner may have destroyed the list while it chose the colours.
  if (!IsWindow(this)) return;
  if (!brush) brush = GetSysColorBrush(color::kWindow);
  const Rect client = GetClientRect();
  dc->FillRect(client, brush);
  dc->SetBkMode(gfx::BkMode::kTransparent);
  const int count = int(items_.size());
  const bool enabled = IsEnabled();
  for (int i = top_; i < count; ++i) {
    const Rect r = ItemRect(i);
    if (r.top >= client.bottom || r.left >= client.right) {
      if (!(style() & lbs::kMultiColumn)) break;
      if (r.left >= client.right) break;
      continue;
    }
    const bool selected = multiSelect() ? items_[size_t(i)].selected : i == curSel_;
    const bool focus = focused_ && i == caret_;
    if (ownerDraw()) {
      uint32_t state = 0;
      if (selected) state |= ods::kSelected;
      if (focus) state |= ods::kFocus;
      if (!enabled) state |= ods::kDisabled;
      DrawOwnerItem(*dc, i, r, oda::kDrawEntire, state);
      if (!IsWindow(this)) return;
    } else {
      DrawPlainItem(*dc, i, r, selected, focus);
    }
  }
  // An empty list with the focus shows where the caret would be.
  if (count == 0 && focused_ && !ownerDraw()) {
    Rect r{0, 0, client.right, std::max<int32_t>(1, itemHeight_)};
    dc->DrawFocusRect(r);
  }
  EndPaint(&paint);
}

// ---------------------------------------------------------------------------
// Input.

void ListBox::Scroll(int bar, uint16_t code, int32_t thumb) {
  const int count = int(items_.size());
  const bool multiColumn = style() & lbs::kMultiColumn;
  if (bar == sb::kHorz && !multiColumn) {
    const int32_t width = GetClientRect().Width();
    const std::optional<int32_t> target = ScrollTarget(code, hOffset_, 8, width, thumb, extent_);
    if (!target) return;
    const int32_t pos = std::clamp(*target, 0, std::max(0, extent_ - width));
    if (pos != hOffset_) {
      hOffset_ = pos;
      UpdateScrollBars();
      Invalidate(nullptr, true);
    }
    return;
  }
  const int step = multiColumn ? RowsPerColumn() : 1;
  const int page =
      multiColumn ? std::max(1, VisibleCount() / step) * step : std::max(1, VisibleCount() - 1);
  const std::optional<int32_t> top = ScrollTarget(code, top_, step, page, thumb * step, count);
  if (!top) return;
  SetTopIndex(std::clamp(*top, 0, std::max(0, count - 1)));
}

void ListBox::OnKey(uint32_t key) {
  if ((style() & lbs::kWantKeyboardInput) && OwnerWindow()) {
    const LRESULT answer =
        SendMessage(OwnerWindow(), msg::kVKeyToItem, MakeWParam(uint16_t(key), uint16_t(caret_)),
                    reinterpret_cast<LPARAM>(OwnerControl()));
    if (!IsWindow(this) || answer == keytoitem::kHandled) return;
    if (answer >= 0) {
      if (answer < int(items_.size())) UserSelect(int(answer), false, false, false);
      return;
    }
  }
  // Counted after the owner's answer: it may have changed the list.
  const int count = int(items_.size());
  if (count == 0) return;
  const bool multiColumn = style() & lbs::kMultiColumn;
  const int rows = multiColumn ? RowsPerColumn() : 1;
  const int page = std::max(1, VisibleCount() - 1);
  int target = caret_;
  switch (key) {
    case vk::kUp:
      target = caret_ - 1;
      break;
    case vk::kDown:
      target = caret_ + 1;
      break;
    case vk::kLeft:
      target = multiColumn ? caret_ - rows : caret_;
      break;
    case vk::kRight:
      target = multiColumn ? caret_ + rows : caret_;
      break;
    case vk::kPrior:
      target = caret_ - page;
      break;
    case vk::kNext:
      target = caret_ + page;
      break;
    case vk::kHome:
      target = 0;
      break;
    case vk::kEnd:
      target = count - 1;
      break;
    case vk::kSpace:
      if (SpacePressed(caret_)) return;
      if (style() & lbs::kMultipleSel) {
        UserSelect(caret_, false, false, true);
      } else if (style() & lbs::kExtendedSel) {
        UserSelect(caret_, false, ControlDown(), true);
      }
      return;
    default:
      return;
  }
  if (!multiColumn && (key == vk::kLeft || key == vk::kRight)) {
    if (style() & ws::kHScroll)
      Scroll(sb::kHorz, key == vk::kLeft ? sb::kLineUp : sb::kLineDown, 0);
    return;
  }
  target = std::clamp(target, 0, count - 1);
  if (style() & lbs::kMultipleSel) {
    // The caret moves alone; Space selects.
    const int old = caret_;
    caret_ = target;
    InvalidateItem(old);
    InvalidateItem(target);
    EnsureVisible(target);
    return;
  }
  if ((style() & lbs::kExtendedSel) && ControlDown() && !ShiftDown()) {
    const int old = caret_;
    caret_ = target;
    InvalidateItem(old);
    InvalidateItem(target);
    EnsureVisible(target);
    return;
  }
  UserSelect(target, ShiftDown(), ControlDown(), false);
}

void ListBox::OnChar(uint32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return;
  const int count = int(items_.size());
  if (!hasStrings()) {
    // Only the owner knows what an item without text is called.
    if (!(style() & lbs::kWantKeyboardInput) || !OwnerWindow()) return;
    const LRESULT answer =
        SendMessage(OwnerWindow(), msg::kCharToItem, MakeWParam(uint16_t(ch), uint16_t(caret_)),
                    reinterpret_cast<LPARAM>(OwnerControl()));
    if (!IsWindow(this) || answer < 0) return;
    if (answer < count) UserSelect(int(answer), false, false, false);
    return;
  }
  if (ch == ' ' && multiSelect()) return;
  if (ch > 0x7F) return;
  // Type-ahead: characters typed in quick succession make one prefix; a
  // prefix of one character goes on to the next item that starts with it.
  const uint32_t now = GetTickCount();
  if (typed_.empty() || now - typedTick_ > kTypeAheadMs || typed_.size() >= 64) typed_.clear();
  typedTick_ = now;
  typed_ += char(ch);
  const bool repeated =
      std::all_of(typed_.begin(), typed_.end(), [&](char c) { return c == typed_[0]; });
  const int current = (multiSelect() || curSel_ >= 0) ? caret_ : -1;
  LRESULT found = lb::kErr;
  if (typed_.size() > 1) found = Find(current - 1, typed_.c_str(), false);
  if (found < 0 && (typed_.size() == 1 || repeated)) {
    const char prefix[2] = {typed_[0], 0};
    found = Find(current, prefix, false);
  }
  if (found >= 0) UserSelect(int(found), false, false, false);
}

void ListBox::OnMouse(uint32_t message, WPARAM wParam, Point p) {
  const bool shift = wParam & mk::kShift;
  const bool control = wParam & mk::kControl;
  switch (message) {
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      const bool dbl = message == msg::kLButtonDblClk;
      if (takeFocusOnClick_ && GetFocus() != this) SetFocus();
      if (!IsWindow(this)) return;
      bool outside = false;
      const int index = ItemFromPoint(p, &outside);
      if (outside || !Valid(index)) return;
      if (ItemPressed(index, p, dbl)) {
        if (dbl && IsWindow(this)) Notify(lbn::kDblClk);
        return;
      }
      if (!dbl) {
        SetCapture();
        tracking_ = true;
      }
      UserSelect(index, shift, control, true);
      if (dbl && IsWindow(this)) Notify(lbn::kDblClk);
      return;
    }
    case msg::kMouseMove: {
      if (!tracking_ || (style() & lbs::kMultipleSel)) return;
      bool outside = false;
      const int index = ItemFromPoint(p, &outside);
      if (!Valid(index)) return;
      if (style() & lbs::kExtendedSel) {
        if (index != caret_) UserSelect(index, true, control, false);
      } else if (index != curSel_ || index != caret_) {
        UserSelect(index, false, false, false);
      }
      return;
    }
    case msg::kLButtonUp:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      return;
    default:
      return;
  }
}

bool ListBox::ItemPressed(int, Point, bool) {
  return false;
}
bool ListBox::SpacePressed(int) {
  return false;
}

// ---------------------------------------------------------------------------
// The handler.

LRESULT ListBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCreate: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (r == -1) return r;
      if (style() & lbs::kOwnerDrawFixed) {
        const int32_t height = MeasureOwnerItem(0, 0);
        if (!IsWindow(this)) return -1;
        itemHeight_ = height;
      } else {
        itemHeight_ = DefaultItemHeight();
      }
      columnWidth_ = DefaultColumnWidth();
      columnWidthSet_ = false;
      FitHeight();
      UpdateScrollBars();
      return r;
    }
    case msg::kDestroy:
      // Owner-drawn items go back to their owner with the list.
      if (!items_.empty()) Reset();
      return DefaultProc(message, wParam, lParam);
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      return 1;  // the paint fills the background
    case msg::kWindowPosChanging: {
      // Unless told otherwise a list of fixed heights shows whole items only.
      auto* pos = reinterpret_cast<WindowPos*>(lParam);
      const bool integral = !(style() & (lbs::kNoIntegralHeight | lbs::kOwnerDrawVariable));
      if (pos && integral && !(pos->flags & swp::kNoSize) && itemHeight_ > 0) {
        const int32_t frame = GetWindowRect().Height() - GetClientRect().Height();
        const int32_t client = pos->cy - frame;
        if (client > itemHeight_) pos->cy -= client % itemHeight_;
      }
      return DefaultProc(message, wParam, lParam);
    }
    case msg::kSize:
      DefaultProc(message, wParam, lParam);
      if (top_ > 0 && int(items_.size()) - top_ < VisibleCount() && !(style() & lbs::kMultiColumn))
        top_ = std::max(0, int(items_.size()) - VisibleCount());
      UpdateScrollBars();
      Invalidate(nullptr, true);
      return 0;
    case msg::kSetFont: {
      DefaultProc(message, wParam, lParam);
      tabStops_.Reconvert();
      if (!ownerDraw()) itemHeight_ = DefaultItemHeight();
      if (!columnWidthSet_) columnWidth_ = DefaultColumnWidth();
      FitHeight();
      UpdateScrollBars();
      Invalidate(nullptr, true);
      return 0;
    }
    case msg::kGetDlgCode:
      return dlgc::kWantArrows | dlgc::kWantChars;
    case msg::kSetFocus:
    case msg::kKillFocus:
      focused_ = message == msg::kSetFocus;
      InvalidateItem(caret_);
      if (items_.empty()) Invalidate(nullptr, true);
      Notify(focused_ ? lbn::kSetFocus : lbn::kKillFocus);
      return 0;
    case msg::kEnable:
      Invalidate(nullptr, true);
      return 0;
    case msg::kKeyDown:
      OnKey(uint32_t(wParam));
      return 0;
    case msg::kChar:
      OnChar(uint32_t(wParam));
      return 0;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk:
    case msg::kMouseMove:
    case msg::kLButtonUp:
      OnMouse(message, wParam, LParamToPoint(lParam));
      return 0;
    case msg::kCaptureChanged:
      tracking_ = false;
      return 0;
    case msg::kMouseWheel: {
      const int delta = int16_t(HighWord(wParam));
      const int lines = delta / 120 * 3;
      for (int i = 0; i < std::abs(lines); ++i)
        Scroll(style() & lbs::kMultiColumn ? sb::kHorz : sb::kVert,
               lines > 0 ? sb::kLineUp : sb::kLineDown, 0);
      return 0;
    }
    case msg::kVScroll:
    case msg::kHScroll: {
      const uint16_t code = LowWord(wParam);
      int32_t thumb = HighWord(wParam);
      Scroll(message == msg::kVScroll ? sb::kVert : sb::kHorz, code, thumb);
      return 0;
    }

    // Items.
    case lb::kAddString:
      return Insert(-1, reinterpret_cast<const char*>(lParam), uintptr_t(lParam), true);
    case lb::kInsertString:
      return Insert(int(intptr_t(wParam)), reinterpret_cast<const char*>(lParam), uintptr_t(lParam),
                    false);
    case lb::kDeleteString:
      return Delete(int(intptr_t(wParam)));
    case lb::kResetContent:
      Reset();
      return lb::kOkay;
    case lb::kGetCount:
      return LRESULT(items_.size());
    case lb::kGetText: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      auto* out = reinterpret_cast<std::string*>(lParam);
      if (!hasStrings()) {
        // Lists without strings give the item's datum.
        const uintptr_t data = items_[size_t(i)].data;
        if (out) out->assign(reinterpret_cast<const char*>(&data), sizeof(data));
        return LRESULT(sizeof(data));
      }
      if (out) *out = items_[size_t(i)].text;
      return LRESULT(items_[size_t(i)].text.size());
    }
    case lb::kGetTextLen: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      return hasStrings() ? LRESULT(items_[size_t(i)].text.size()) : LRESULT(sizeof(uintptr_t));
    }
    case lb::kGetItemData: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      return LRESULT(items_[size_t(i)].data);
    }
    case lb::kSetItemData: {
      const int i = int(intptr_t(wParam));
      if (i == -1) {
        for (Item& item : items_)
          item.data = uintptr_t(lParam);
        ++changes_;
        return lb::kOkay;
      }
      if (!Valid(i)) return lb::kErr;
      items_[size_t(i)].data = uintptr_t(lParam);
      ++changes_;
      return lb::kOkay;
    }
    case lb::kFindString:
    case lb::kFindStringExact:
      return Find(int(intptr_t(wParam)), reinterpret_cast<const char*>(lParam),
                  message == lb::kFindStringExact);
    case lb::kSelectString: {
      if (multiSelect()) return lb::kErr;
      const LRESULT found =
          Find(int(intptr_t(wParam)), reinterpret_cast<const char*>(lParam), false);
      if (found < 0) return lb::kErr;
      WindowProc(lb::kSetCurSel, WPARAM(found), 0);
      return found;
    }

    // Selection.
    case lb::kGetCurSel:
      if (multiSelect()) return items_.empty() ? lb::kErr : LRESULT(caret_);
      return curSel_;
    case lb::kSetCurSel: {
      if (multiSelect()) return lb::kErr;
      const int i = int(intptr_t(wParam));
      InvalidateItem(curSel_);
      if (!Valid(i)) {
        curSel_ = -1;
        return lb::kErr;
      }
      curSel_ = i;
      const int old = caret_;
      caret_ = anchor_ = i;
      InvalidateItem(old);
      InvalidateItem(i);
      EnsureVisible(i);
      return i;
    }
    case lb::kGetSel: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      return multiSelect() ? (items_[size_t(i)].selected ? 1 : 0) : (i == curSel_ ? 1 : 0);
    }
    case lb::kSetSel: {
      if (!multiSelect()) return lb::kErr;
      const int i = int(intptr_t(lParam));
      if (i == -1) {
        if (!items_.empty()) SelectRange(0, int(items_.size()) - 1, wParam != 0);
        return lb::kOkay;
      }
      if (!Valid(i)) return lb::kErr;
      SelectRange(i, i, wParam != 0);
      if (wParam) {
        const int old = caret_;
        caret_ = anchor_ = i;
        InvalidateItem(old);
        InvalidateItem(i);
      }
      return lb::kOkay;
    }
    case lb::kGetSelCount: {
      if (!multiSelect()) return lb::kErr;
      return LRESULT(std::count_if(items_.begin(), items_.end(),
                                   [](const Item& item) { return item.selected; }));
    }
    case lb::kGetSelItems: {
      if (!multiSelect()) return lb::kErr;
      auto* out = reinterpret_cast<int32_t*>(lParam);
      if (!out) return lb::kErr;
      LRESULT n = 0;
      for (size_t i = 0; i < items_.size() && size_t(n) < size_t(wParam); ++i)
        if (items_[i].selected) out[n++] = int32_t(i);
      return n;
    }
    case lb::kSelItemRange:
    case lb::kSelItemRangeEx: {
      if (!multiSelect()) return lb::kErr;
      int first, last;
      bool select = true;
      if (message == lb::kSelItemRange) {
        select = wParam != 0;
        first = LowWord(uintptr_t(lParam));
        last = HighWord(uintptr_t(lParam));
      } else {
        first = int(intptr_t(wParam));
        last = int(intptr_t(lParam));
        if (last < first) {
          std::swap(first, last);
          select = false;
        }
      }
      if (items_.empty() || first < 0 || first >= int(items_.size())) return lb::kErr;
      SelectRange(first, last, select);
      return lb::kOkay;
    }
    case lb::kGetCaretIndex:
      return items_.empty() ? 0 : caret_;
    case lb::kSetCaretIndex: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      const int old = caret_;
      caret_ = i;
      InvalidateItem(old);
      InvalidateItem(i);
      EnsureVisible(i);
      return lb::kOkay;
    }
    case lb::kGetAnchorIndex:
      return items_.empty() ? lb::kErr : anchor_;
    case lb::kSetAnchorIndex: {
      const int i = int(intptr_t(wParam));
      if (!Valid(i)) return lb::kErr;
      anchor_ = i;
      return lb::kOkay;
    }

    // Layout.
    case lb::kGetTopIndex:
      return top_;
    case lb::kSetTopIndex: {
      int i = int(intptr_t(wParam));
      if (i < 0 || (i >= int(items_.size()) && i != 0)) return lb::kErr;
      if (style() & lbs::kMultiColumn)
        i -= i % RowsPerColumn();
      else if (!(style() & lbs::kOwnerDrawVariable))
        i = std::max(0, std::min(i, int(items_.size()) - VisibleCount()));
      if (i != top_) {
        top_ = i;
        Invalidate(nullptr, true);
      }
      UpdateScrollBars();
      return lb::kOkay;
    }
    case lb::kGetItemHeight: {
      if (style() & lbs::kOwnerDrawVariable) {
        const int i = int(intptr_t(wParam));
        if (!Valid(i)) return lb::kErr;
        return items_[size_t(i)].height;
      }
      return itemHeight_;
    }
    case lb::kSetItemHeight: {
      int32_t h = int32_t(LowWord(uintptr_t(lParam)));
      if (h <= 0 || h > kMaxItemHeight) return lb::kErr;
      h = std::max(h, MinimumItemHeight());
      if (style() & lbs::kOwnerDrawVariable) {
        const int i = int(intptr_t(wParam));
        if (!Valid(i)) return lb::kErr;
        items_[size_t(i)].height = h;
      } else {
        itemHeight_ = h;
        FitHeight();
      }
      UpdateScrollBars();
      Invalidate(nullptr, true);
      return lb::kOkay;
    }
    case lb::kGetItemRect: {
      const int i = int(intptr_t(wParam));
      auto* out = reinterpret_cast<Rect*>(lParam);
      if (!Valid(i) || !out) return lb::kErr;
      *out = ItemRect(i);
      return lb::kOkay;
    }
    case lb::kItemFromPoint: {
      bool outside = false;
      const int i = ItemFromPoint(LParamToPoint(lParam), &outside);
      return LRESULT(MakeLParam(uint16_t(i), outside ? 1 : 0));
    }
    case lb::kSetColumnWidth:
      columnWidth_ = int32_t(std::clamp<WPARAM>(wParam, 1, 1 << 15));
      columnWidthSet_ = true;
      UpdateScrollBars();
      Invalidate(nullptr, true);
      return 0;
    case lb::kGetHorizontalExtent:
      return extent_;
    case lb::kSetHorizontalExtent:
      extent_ = std::clamp<int32_t>(int32_t(wParam), 0, 1 << 20);
      hOffset_ = std::min(hOffset_, std::max(0, extent_ - GetClientRect().Width()));
      UpdateScrollBars();
      Invalidate(nullptr, true);
      return 0;
    case lb::kSetTabStops: {
      // Dialog units of the dialog the list lies in, converted when drawn.
      if (!tabStops_.Set(reinterpret_cast<const int32_t*>(lParam), size_t(wParam))) return 0;
      Invalidate(nullptr, true);
      return 1;
    }
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// The methods, by message.

int ListBox::AddString(const std::string& text) {
  return int(Send(lb::kAddString, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
int ListBox::InsertString(int index, const std::string& text) {
  return int(
      Send(lb::kInsertString, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(text.c_str())));
}
int ListBox::AddItem(uintptr_t data) {
  return int(Send(lb::kAddString, 0, LPARAM(data)));
}
int ListBox::DeleteString(int index) {
  return int(Send(lb::kDeleteString, WPARAM(intptr_t(index))));
}
void ListBox::ResetContent() {
  Send(lb::kResetContent);
}
int ListBox::GetCount() {
  return int(Send(lb::kGetCount));
}
int ListBox::GetCurSel() {
  return int(Send(lb::kGetCurSel));
}
int ListBox::SetCurSel(int index) {
  return int(Send(lb::kSetCurSel, WPARAM(intptr_t(index))));
}
int ListBox::SelectString(int start, const std::string& prefix) {
  return int(
      Send(lb::kSelectString, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ListBox::FindString(int start, const std::string& prefix) {
  return int(
      Send(lb::kFindString, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ListBox::FindStringExact(int start, const std::string& text) {
  return int(
      Send(lb::kFindStringExact, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(text.c_str())));
}
std::string ListBox::GetItemText(int index) {
  std::string text;
  Send(lb::kGetText, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(&text));
  return text;
}
int ListBox::GetTextLen(int index) {
  return int(Send(lb::kGetTextLen, WPARAM(intptr_t(index))));
}
uintptr_t ListBox::GetItemData(int index) {
  return uintptr_t(Send(lb::kGetItemData, WPARAM(intptr_t(index))));
}
int ListBox::SetItemData(int index, uintptr_t data) {
  return int(Send(lb::kSetItemData, WPARAM(intptr_t(index)), LPARAM(data)));
}
int ListBox::GetItemHeight(int index) {
  return int(Send(lb::kGetItemHeight, WPARAM(intptr_t(index))));
}
int ListBox::SetItemHeight(int index, int height) {
  return int(Send(lb::kSetItemHeight, WPARAM(intptr_t(index)), LPARAM(height)));
}
bool ListBox::GetItemRect(int index, Rect* rect) {
  return Send(lb::kGetItemRect, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(rect)) !=
         lb::kErr;
}
int ListBox::GetTopIndex() {
  return int(Send(lb::kGetTopIndex));
}
int ListBox::SetTopIndex(int index) {
  return int(Send(lb::kSetTopIndex, WPARAM(intptr_t(index))));
}
int ListBox::GetSel(int index) {
  return int(Send(lb::kGetSel, WPARAM(intptr_t(index))));
}
int ListBox::SetSel(int index, bool select) {
  return int(Send(lb::kSetSel, select ? 1 : 0, LPARAM(index)));
}
int ListBox::GetSelCount() {
  return int(Send(lb::kGetSelCount));
}
std::vector<int> ListBox::GetSelItems() {
  const int n = GetSelCount();
  if (n <= 0) return {};
  std::vector<int32_t> buffer(static_cast<size_t>(n));
  const int got = int(Send(lb::kGetSelItems, WPARAM(n), reinterpret_cast<LPARAM>(buffer.data())));
  return std::vector<int>(buffer.begin(), buffer.begin() + std::max(0, got));
}
int ListBox::SelItemRange(bool select, int first, int last) {
  return int(Send(lb::kSelItemRange, select ? 1 : 0, MakeLParam(uint16_t(first), uint16_t(last))));
}
int ListBox::GetCaretIndex() {
  return int(Send(lb::kGetCaretIndex));
}
int ListBox::SetCaretIndex(int index, bool partlyVisibleIsEnough) {
  return int(Send(lb::kSetCaretIndex, WPARAM(intptr_t(index)), partlyVisibleIsEnough ? 1 : 0));
}
int ListBox::GetAnchorIndex() {
  return int(Send(lb::kGetAnchorIndex));
}
void ListBox::SetColumnWidth(int width) {
  Send(lb::kSetColumnWidth, WPARAM(std::max(0, width)));
}
int ListBox::GetHorizontalExtent() {
  return int(Send(lb::kGetHorizontalExtent));
}
void ListBox::SetHorizontalExtent(int extent) {
  Send(lb::kSetHorizontalExtent, WPARAM(std::max(0, extent)));
}
bool ListBox::SetTabStops(const std::vector<int32_t>& dialogUnits) {
  return Send(lb::kSetTabStops, WPARAM(dialogUnits.size()),
              reinterpret_cast<LPARAM>(dialogUnits.data())) != 0;
}

}  // namespace ui
