// Controls: list views and their headers.
#include "platform/controls_listview.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/controls_internal.h"

namespace ui {

namespace {

// Window id given to the in-place edit control that BeginEdit creates as a child of the list.
constexpr int kEditId = 1;
// A second, slow click on the focused item's label starts editing it once
// this timer runs out without a double click.
constexpr uintptr_t kEditTimer = 42;
// In milliseconds. A double click arriving within this time kills the timer, so it opens no edit.
constexpr uint32_t kEditDelayMs = 500;
// Edge of the square kept free for a check box when no state image list is set. It is also the
// smallest row height while state images or check boxes are shown.
constexpr int32_t kCheckBoxSize = 16;
// Space on both sides of the text in the first column; the other columns use kSubItemMargin.
constexpr int32_t kLabelMargin = 2;
// Counted twice when a column is sized to its text: a widest text of 90 pixels gives a column of
// 90 + 2 * 6 = 102.
constexpr int32_t kSubItemMargin = 6;
// Distance of one horizontal line step. Vertical scrolling counts in whole items instead, so it
// has no pixel constant.
constexpr int32_t kLineScrollPixels = 8;
// Sub-item texts beyond this many are refused, so that a bad index cannot
// make an item grow without bound.
constexpr int kMaxSubItems = 256;

// Orders bytewise after folding only A to Z, so the result does not depend on the locale. Other
// bytes compare as unsigned values, which puts everything above 0x7F after ASCII. When one text is
// the beginning of the other the shorter comes first: "ab" against "ABC" gives -1.
int CompareAsciiNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The length check comes first so that a text shorter than the prefix cannot match. An empty
// prefix matches every text.
bool StartsWithAsciiNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         CompareAsciiNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Measures with the control's font in a context of its own, so it works outside painting. An empty
// text is measured as "Ag" to give a usable line height; its width is then that of "Ag", so
// callers that need zero width for no text must test for that first.
Size TextSize(const Window* w, const std::string& text) {
  gfx::DrawContext dc;
  dc.SelectFont(&ControlFont(w));
  return dc.GetTextExtent(text.empty() ? std::string("Ag") : text);
}

// An index argument of a message; one that does not fit an int is kBadIndex,
// which no check lets through (-1 keeps its meanings: the top, every item).
constexpr int kBadIndex = INT_MIN;
// Goes through the signed pointer-sized type, so an int sent as WPARAM comes back with its sign:
// WPARAM(-1) gives -1. On a 64-bit build a value such as 0x100000000 would be cut to 0 by a plain
// cast and name the first item; here it becomes kBadIndex.
int IndexArg(WPARAM w) {
  const intptr_t v = intptr_t(w);
  return v < INT_MIN + 1 || v > INT_MAX ? kBadIndex : int(v);
}

// Used after sums made in 64 bits, so that an extreme scroll distance ends at the int32 limit
// instead of wrapping round to the other direction.
int32_t ClampInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// GetKeyState reports a held key in its sign bit, hence the tests for a negative value. Key
// messages carry no modifier flags, unlike mouse messages, so the keyboard paths ask here.
uint32_t KeyFlags() {
  uint32_t flags = 0;
  if (GetKeyState(vk::kControl) < 0) flags |= mk::kControl;
  if (GetKeyState(vk::kShift) < 0) flags |= mk::kShift;
  return flags;
}

}  // namespace

ListView::ListView() = default;

ListView::~ListView() {
  // Destroyed here, while this object still handles its messages.
  if (created()) Destroy();
}

// ---------------------------------------------------------------------------
// C++ helpers that send messages.

int ListView::InsertColumn(int index, const std::string& text, int32_t format, int32_t width,
                           int32_t subItem) {
  // With no sub-item given, the column shows the texts stored under its own insertion index.
  ListViewColumn c;
  c.mask = lvcf::kText | lvcf::kFormat | lvcf::kWidth | lvcf::kSubItem;
  c.text = text;
  c.format = format;
  c.width = width;
  c.subItem = subItem < 0 ? index : subItem;
  return InsertColumn(index, c);
}

// A negative image leaves the image bit out of the mask, so the new item keeps the default image
// of Item instead of storing the negative number.
int ListView::InsertItem(int index, const std::string& text, int32_t image) {
  ListViewItem item;
  item.mask = lvif::kText | (image >= 0 ? lvif::kImage : 0);
  item.item = index;
  item.text = text;
  item.image = image;
  return InsertItem(item);
}

// The handler fills item.text through the pointer. For a bad index or sub-item it clears the text
// and stops, so the caller gets an empty string and cannot tell that from an empty cell.
std::string ListView::GetItemText(int index, int subItem) {
  ListViewItem item;
  item.subItem = subItem;
  Send(lvm::kGetItemText, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  return item.text;
}

bool ListView::SetItemText(int index, int subItem, const std::string& text) {
  ListViewItem item;
  item.subItem = subItem;
  item.text = text;
  return Send(lvm::kSetItemText, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

// An index of -1 changes all items. The handler answers 1 for a valid index even when the parent
// refuses the change, so a true result does not prove that the state is now set.
bool ListView::SetItemState(int index, uint32_t state, uint32_t mask) {
  ListViewItem item;
  item.state = state;
  item.stateMask = mask;
  return Send(lvm::kSetItemState, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(&item)) != 0;
}

// Returns 0 both for an invalid index and for an item whose data is 0.
LPARAM ListView::GetItemData(int index) {
  ListViewItem item;
  item.mask = lvif::kParam;
  item.item = index;
  return GetItem(&item) ? item.lParam : 0;
}

bool ListView::SetItemData(int index, LPARAM data) {
  ListViewItem item;
  item.mask = lvif::kParam;
  item.item = index;
  item.lParam = data;
  return SetItem(item);
}

// The rectangle is input and output at once: its left field carries the part code to the handler,
// which overwrites the whole rectangle with the answer. On failure left still holds the code, so
// the result must be checked before the rectangle is used.
bool ListView::GetItemRect(int index, Rect* rect, int32_t code) {
  if (!rect) return false;
  rect->left = code;
  return Send(lvm::kGetItemRect, WPARAM(index), reinterpret_cast<LPARAM>(rect)) != 0;
}

// As in GetItemRect the left field carries the part code, and here top carries the sub-item number
// as well. The handler looks up the column that shows this sub-item.
bool ListView::GetSubItemRect(int index, int subItem, int32_t code, Rect* rect) {
  if (!rect) return false;
  rect->left = code;
  rect->top = subItem;
  return Send(lvm::kGetSubItemRect, WPARAM(index), reinterpret_cast<LPARAM>(rect)) != 0;
}

// ---------------------------------------------------------------------------
// Geometry.

uint32_t ListView::ViewType() const {
  return style() & lvs::kTypeMask;
}

// The header window exists in all views once it has been created; this decides whether it takes up
// space. All vertical geometry goes through HeaderHeight, which is 0 when this is false, so rows
// then start at the top of the client area.
bool ListView::HeaderShown() const {
  return ReportView() && !(style() & lvs::kNoColumnHeader) && header_ != nullptr;
}

int32_t ListView::HeaderHeight() const {
  return HeaderShown() ? header_->PreferredHeight() : 0;
}

const ImageList* ListView::RowImages() const {
  // The icon view shows the large images when it has them; the others, and
  // rows without them, the small ones.
  if (ViewType() == lvs::kIcon && normalImages_) return normalImages_;
  return smallImages_;
}

// Follows RowImages, so in the icon view this may be the width of the large images despite the
// name.
int32_t ListView::SmallImageWidth() const {
  const ImageList* images = RowImages();
  return images ? images->imageSize().cx : 0;
}

// A state image list set by the program wins over the built-in check boxes, and reserves its width
// even without the check box style. Zero means that rows have no state area at all, which callers
// use as the test for it.
int32_t ListView::StateImageWidth() const {
  if (stateImages_) return stateImages_->imageSize().cx;
  return (exStyle_ & lvsx::kCheckBoxes) ? kCheckBoxSize : 0;
}

// The cache is keyed by the font's address, so a new font is measured at the next call without an
// explicit reset. Images and check boxes are applied afresh each time: text of 13 pixels with
// 16-pixel images gives max(13 + 2, 16 + 1) = 17.
int32_t ListView::ItemHeight() const {
  // Measured once per font: every geometry question comes through here.
  const gfx::Font* font = &ControlFont(this);
  if (font != heightFont_ || textHeight_ < 0) {
    heightFont_ = font;
    textHeight_ = TextSize(this, "Ag").cy;
  }
  int32_t h = textHeight_ + 2;
  if (const ImageList* images = RowImages()) h = std::max(h, images->imageSize().cy + 1);
  if (StateImageWidth()) h = std::max(h, kCheckBoxSize);
  return h;
}

int32_t ListView::TotalWidth() const {
  int32_t w = 0;
  for (const Column& c : columns_)
    w += c.width;
  return w;
}

// Rows in the report view are as wide as all columns together, which may be less or more than the
// client area. In the other views a row spans the client width.
int32_t ListView::ListWidth() const {
  return ReportView() ? TotalWidth() : GetClientRect().Width();
}

// Measured from the left edge of the row, without the scroll offset. For widths 100, 60 and 40,
// column 2 starts at 160. A column number past the end gives the total width.
int32_t ListView::ColumnLeft(int column) const {
  int32_t x = 0;
  for (int i = 0; i < column && size_t(i) < columns_.size(); ++i)
    x += columns_[size_t(i)].width;
  return x;
}

// Ids are handed out once per inserted item and travel with it, while an index goes stale as soon
// as the parent inserts, deletes or sorts in a notice. Code that must survive a notice keeps the
// id and looks the index up again here. Returns -1 when the item is gone.
int ListView::IndexOfId(uint64_t id) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id == id) return int(i);
  return -1;
}

// Columns and sub-items are numbered independently, since a column may show any sub-item. When
// several columns show the same one, the leftmost is returned.
int ListView::ColumnOfSubItem(int subItem) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].subItem == subItem) return int(i);
  return -1;
}

// Counts only rows that fit completely: a client height of 200 with a header of 20 and rows of 17
// gives 180 / 17 = 10. The result can be 0 in a small window, so callers that step or divide by it
// raise it to 1 themselves.
int ListView::CountPerPage() const {
  const int32_t h = GetClientRect().Height() - HeaderHeight();
  return std::max(0, h / std::max(1, ItemHeight()));
}

// The vertical position counts from top_, so rows above the view get coordinates above the
// header's lower edge, and negative ones further up. With top_ = 5, a header of 20 and rows of 17,
// item 7 starts at 20 + 2 * 17 = 54.
Rect ListView::RowRect(int index) const {
  const int32_t h = ItemHeight();
  const int32_t y = HeaderHeight() + (index - top_) * h;
  const int32_t x = ReportView() ? -scrollX_ : 0;
  return Rect{x, y, x + ListWidth(), y + h};
}

// Lays the first column out from left to right as indent, state image, image, label. With an
// indent of 1, a check box of 16 and images of 16, the check box starts at 16, the image at 32 and
// the label at 48. PaintCell moves through the same steps, so the two must change together. The
// index must be valid.
Rect ListView::ItemPartRect(int index, int32_t code) const {
  const Rect row = RowRect(index);
  const int32_t firstWidth =
      ReportView() ? (columns_.empty() ? 0 : columns_[0].width) : row.Width();
  const int32_t indent = items_[size_t(index)].indent * std::max<int32_t>(SmallImageWidth(), 16);
  const int32_t stateLeft = row.left + indent;
  const int32_t iconLeft = stateLeft + StateImageWidth();
  const int32_t labelLeft = iconLeft + SmallImageWidth();
  // A first column narrower than its images would put the right edge left of the label; this makes
  // the label empty instead of inverted.
  const int32_t end = std::max(labelLeft, row.left + firstWidth);
  switch (code) {
    case lvir::kIcon:
      return Rect{iconLeft, row.top, labelLeft, row.bottom};
    case lvir::kLabel:
      return Rect{labelLeft, row.top, end, row.bottom};
    case lvir::kSelectBounds:
      if (ReportView() && (exStyle_ & lvsx::kFullRowSelect)) return row;
      return Rect{iconLeft, row.top, end, row.bottom};
    case lvir::kBounds:
    default:
      return row;
  }
}

// The first column has parts, so its requests go to ItemPartRect, with the whole row cut down to
// the column's width in the report view. The other columns hold only text: they return the full
// cell whatever the code. The column must exist when it is not 0.
Rect ListView::SubItemRect(int index, int column, int32_t code) const {
  if (column == 0) {
    Rect r = ItemPartRect(index, code == lvir::kBounds ? lvir::kBounds : code);
    if (code == lvir::kBounds && ReportView() && !columns_.empty())
      r.right = r.left + columns_[0].width;
    return r;
  }
  const Rect row = RowRect(index);
  const int32_t left = row.left + ColumnLeft(column);
  return Rect{left, row.top, left + columns_[size_t(column)].width, row.bottom};
}

// Turns a client coordinate into an item, or -1 over the header and below the last item. With top_
// = 5, a header of 20 and rows of 17, y = 60 gives 5 + 40 / 17 = 7.
int ListView::ItemAtY(int32_t y) const {
  const int32_t top = HeaderHeight();
  if (y < top) return -1;
  const int index = top_ + (y - top) / std::max(1, ItemHeight());
  return ValidItem(index) ? index : -1;
}

// Fills flags, item and subItem and returns the item, or -1 when nothing takes the point. With
// subItems false, a column other than the first counts only under full-row select; with it true,
// each cell counts. Note that subItem may be filled in even when the result is -1.
int ListView::DoHitTest(ListViewHitTestInfo* info, bool subItems) const {
  const Rect client = GetClientRect();
  const Point p = info->point;
  info->flags = 0;
  info->item = -1;
  info->subItem = 0;
  if (p.y < HeaderHeight() && p.y >= 0 && HeaderShown()) {
    info->flags = lvht::kNowhere;
    return -1;
  }
  // Outside the client area the direction flags may combine, for instance above and to the left at
  // a corner, so they are collected before the decision.
  if (p.y < 0) info->flags |= lvht::kAbove;
  if (p.y >= client.bottom) info->flags |= lvht::kBelow;
  if (p.x < 0) info->flags |= lvht::kToLeft;
  if (p.x >= client.right) info->flags |= lvht::kToRight;
  if (info->flags) return -1;
  const int index = ItemAtY(p.y);
  if (index < 0) {
    info->flags = lvht::kNowhere;
    return -1;
  }
  auto inside = [&](const Rect& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  // The state image has no part code of its own; its box is the strip of StateImageWidth just left
  // of the image.
  const Rect stateBox = ItemPartRect(index, lvir::kIcon);
  const Rect stateRect{stateBox.left - StateImageWidth(), stateBox.top, stateBox.left,
                       stateBox.bottom};
  int column = 0;
  if (ReportView()) {
    const int32_t x = p.x + scrollX_;
    // Stays -1 when the point lies right of the last column, and then neither a sub-item nor
    // full-row select can take it.
    column = -1;
    int32_t left = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (x >= left && x < left + columns_[i].width) column = int(i);
      left += columns_[i].width;
    }
  }
  if (subItems && column >= 0)
    info->subItem = columns_.empty() ? 0 : columns_[size_t(column)].subItem;
  // The order matters only for what is reported: the boxes lie side by side in the first column,
  // and the later column test catches cells that none of them covers.
  if (StateImageWidth() && inside(stateRect)) {
    info->flags = lvht::kOnItemStateIcon;
  } else if (inside(ItemPartRect(index, lvir::kIcon)) && SmallImageWidth()) {
    info->flags = lvht::kOnItemIcon;
  } else if (inside(ItemPartRect(index, lvir::kLabel))) {
    info->flags = lvht::kOnItemLabel;
  } else if (column > 0 && (subItems || (exStyle_ & lvsx::kFullRowSelect))) {
    info->flags = lvht::kOnItemLabel;
  } else {
    info->flags = lvht::kNowhere;
    return -1;
  }
  info->item = index;
  return index;
}

// Sub-item 0 is the item's own text, so sub-item n sits at subTexts[n - 1]. The vector grows only
// as far as the highest text set; anything beyond it reads as empty.
std::string ListView::SubText(const Item& item, int subItem) const {
  if (subItem == 0) return item.text;
  if (subItem < 0 || size_t(subItem) > item.subTexts.size()) return std::string();
  return item.subTexts[size_t(subItem - 1)];
}

// ---------------------------------------------------------------------------
// Notifications.

LRESULT ListView::NotifyItem(int32_t code, int item, int subItem, Point point, uint32_t keyFlags) {
  ListViewNotify record;
  record.header.code = code;
  record.item = item;
  record.subItem = subItem;
  record.point = point;
  record.keyFlags = keyFlags;
  if (ValidItem(item)) record.lParam = items_[size_t(item)].lParam;
  return NotifyParent(&record.header);
}

// The single path for state changes that the parent gets to hear of. Only bits in mask are
// touched: a focused item with state and mask both "selected" ends up focused and selected.
// Returns true only if the state was really changed; an unchanged state sends no notices, so
// calling it again with the same values costs nothing.
bool ListView::ChangeState(int index, uint32_t state, uint32_t mask) {
  if (!ValidItem(index)) return false;
  const uint32_t oldState = items_[size_t(index)].state;
  const uint32_t newState = (oldState & ~mask) | (state & mask);
  if (newState == oldState) return false;
  // Only one item holds the focus, and one the selection in single-selection
  // lists: the others give theirs up first.
  if ((newState & ~oldState & lvis::kFocused) != 0) {
    // The calls for the other items only clear bits, so they cannot enter these loops again. Each
    // one notifies the parent, hence the window test in the loop condition.
    for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i)
      if (int(i) != index && (items_[i].state & lvis::kFocused))
        ChangeState(int(i), 0, lvis::kFocused);
  }
  if (IsWindow(this) && (newState & ~oldState & lvis::kSelected) != 0 &&
      (style() & lvs::kSingleSel)) {
    for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i)
      if (int(i) != index && (items_[i].state & lvis::kSelected))
        ChangeState(int(i), 0, lvis::kSelected);
  }
  if (!IsWindow(this) || !ValidItem(index)) return false;
  ListViewNotify record;
  record.header.code = lvn::kItemChanging;
  record.item = index;
  record.oldState = oldState;
  record.newState = newState;
  record.changed = lvif::kState;
  record.lParam = items_[size_t(index)].lParam;
  // A non-zero answer refuses the change, and the item keeps its state.
  if (NotifyParent(&record.header) != 0) return false;
  // The parent may have changed the list while it was asked.
  if (!IsWindow(this) || !ValidItem(index)) return false;
  Item& item = items_[size_t(index)];
  // Read again, because the parent may have changed this very item while handling the notice. The
  // mask is applied to the current bits so that such a change is not overwritten by the older
  // newState.
  const uint32_t before = item.state;
  item.state = (before & ~mask) | (state & mask);
  InvalidateItem(index);
  ListViewNotify done;
  done.header.code = lvn::kItemChanged;
  done.item = index;
  done.oldState = before;
  done.newState = item.state;
  done.changed = lvif::kState;
  done.lParam = item.lParam;
  NotifyParent(&done.header);
  return true;
}

// The other items let go first, so that the parent sees the old selection end before the new one
// begins. The selected item is skipped in the loop: clicking the only selected and focused item
// again therefore sends no state notices.
void ListView::SelectOnly(int index) {
  for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i)
    if (int(i) != index && (items_[i].state & (lvis::kSelected | lvis::kFocused)))
      ChangeState(int(i), 0, lvis::kSelected | lvis::kFocused);
  // Selected and focused in one change, as one notice.
  if (IsWindow(this))
    ChangeState(index, lvis::kSelected | lvis::kFocused, lvis::kSelected | lvis::kFocused);
}

// Both ends are included and may come in either order. Items already in the wanted state cause no
// notice, so extending a range from 3..5 to 3..7 reports only items 6 and 7. The focus is left to
// the caller.
void ListView::SelectRange(int from, int to, bool keepOthers) {
  if (from > to) std::swap(from, to);
  for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i) {
    const bool in = int(i) >= from && int(i) <= to;
    if (in) {
      ChangeState(int(i), lvis::kSelected, lvis::kSelected);
    } else if (!keepOthers) {
      ChangeState(int(i), 0, lvis::kSelected);
    }
  }
}

int ListView::FocusedItem() const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].state & lvis::kFocused) return int(i);
  return -1;
}

// ChangeState takes the focus from the item that had it. The selection is not touched, and an
// invalid index does nothing.
void ListView::SetFocusItem(int index) {
  ChangeState(index, lvis::kFocused, lvis::kFocused);
}

// ---------------------------------------------------------------------------
// Items.

int ListView::SortedPosition(const std::string& text) const {
  const bool descending = (style() & lvs::kSortDescending) != 0;
  size_t at = 0;
  while (at < items_.size()) {
    const int c = CompareAsciiNoCase(items_[at].text, text);
    if (descending ? c < 0 : c > 0) break;
    ++at;
  }
  return int(at);
}

// Inserts without asking the parent, which hears of the item only once it is in place. An index
// past the end appends, and a sort style overrides the index altogether. Returns the final
// position, which the caller needs because of that, or -1 for a negative index or a sub-item.
int ListView::DoInsertItem(const ListViewItem& in) {
  if (in.item < 0 || in.subItem != 0) return -1;
  Item item;
  if (in.mask & lvif::kText) item.text = in.text;
  if (in.mask & lvif::kImage) item.image = in.image;
  if (in.mask & lvif::kParam) item.lParam = in.lParam;
  // Bounded because the indent is multiplied by the image width in the geometry and would
  // otherwise push the label arbitrarily far or to the left.
  if (in.mask & lvif::kIndent) item.indent = std::clamp(in.indent, 0, 64);
  if (in.mask & lvif::kState) item.state = in.state & in.stateMask;
  // State image 0 means that no box is drawn, so with check boxes on a new item starts with image
  // 1, the empty box, unless the caller chose one.
  if ((exStyle_ & lvsx::kCheckBoxes) && !(item.state & lvis::kStateImageMask))
    item.state |= lvis::StateImage(1);
  item.id = nextId_++;
  int at = std::min(int(items_.size()), in.item);
  if (style() & (lvs::kSortAscending | lvs::kSortDescending)) at = SortedPosition(item.text);
  // Only one item holds the focus, and one the selection in single-selection
  // lists.
  uint32_t exclusive = lvis::kFocused;
  if (style() & lvs::kSingleSel) exclusive |= lvis::kSelected;
  // These bits are taken from the other items directly, without state notices, unlike the path
  // through ChangeState. It happens before the insertion so that the new item itself is not
  // cleared.
  if (const uint32_t taken = item.state & exclusive)
    for (Item& other : items_)
      other.state &= ~taken;
  items_.insert(items_.begin() + at, std::move(item));
  // Indexes kept across messages follow their items.
  for (int* kept : {&anchor_, &editItem_, &pressItem_, &editPending_})
    if (*kept >= at) ++*kept;
  ItemsMoved();
  NotifyItem(lvn::kInsertItem, at);
  return at;
}

// Removes an item after telling the parent, who cannot refuse. Returns false if the item or the
// list disappeared during the notices. A focused item takes its focus with it: no other item
// receives it here.
bool ListView::DoDeleteItem(int index) {
  if (!ValidItem(index)) return false;
  // The parent may change the list in either notice: the item is found again
  // by its id after each, so that no other item is removed in its place.
  const uint64_t id = items_[size_t(index)].id;
  // An edit on this item is cancelled first, while the item still exists, so that its end notice
  // can still name it.
  if (editItem_ == index) {
    EndEdit(true);
    if (!IsWindow(this) || (index = IndexOfId(id)) < 0) return false;
  }
  NotifyItem(lvn::kDeleteItem, index);
  if (!IsWindow(this) || (index = IndexOfId(id)) < 0) return false;
  items_.erase(items_.begin() + index);
  for (int* kept : {&anchor_, &editItem_, &pressItem_, &editPending_}) {
    if (*kept == index) {
      *kept = -1;
    } else if (*kept > index) {
      --*kept;
    }
  }
  ItemsMoved();
  return true;
}

// Cancels an edit, asks the parent once about the whole list, then reports the items one by one if
// wanted, all before anything is removed, so the parent can still read each item's data. The size
// is read afresh in the loop because a notice may shorten the list.
bool ListView::DoDeleteAll() {
  EndEdit(true);
  if (!IsWindow(this)) return false;
  // A non-zero answer asks for no notice per item.
  const bool quiet = NotifyItem(lvn::kDeleteAllItems, -1) != 0;
  if (!IsWindow(this)) return false;
  if (!quiet) {
    for (int i = 0; IsWindow(this) && i < int(items_.size()); ++i)
      NotifyItem(lvn::kDeleteItem, i);
    if (!IsWindow(this)) return false;
  }
  items_.clear();
  anchor_ = -1;
  pressItem_ = -1;
  editPending_ = -1;
  top_ = 0;
  ItemsMoved();
  return true;
}

// Changes only the fields named in the mask. Sub-items have nothing but text, so a sub-item
// request without the text bit fails, as does one from kMaxSubItems upward. For the item itself
// the result is true even if the parent refuses the state part.
bool ListView::DoSetItem(const ListViewItem& in) {
  if (!ValidItem(in.item)) return false;
  if (in.subItem != 0) {
    if (!(in.mask & lvif::kText) || in.subItem < 0 || in.subItem >= kMaxSubItems) return false;
    Item& item = items_[size_t(in.item)];
    // Growing to the requested sub-item leaves the ones skipped over empty: setting sub-item 3
    // first makes three texts, the first two blank.
    if (item.subTexts.size() < size_t(in.subItem)) item.subTexts.resize(size_t(in.subItem));
    item.subTexts[size_t(in.subItem - 1)] = in.text;
    InvalidateItem(in.item);
    return true;
  }
  {
    Item& item = items_[size_t(in.item)];
    if (in.mask & lvif::kText) item.text = in.text;
    if (in.mask & lvif::kImage) item.image = in.image;
    if (in.mask & lvif::kParam) item.lParam = in.lParam;
    if (in.mask & lvif::kIndent) item.indent = std::clamp(in.indent, 0, 64);
  }
  InvalidateItem(in.item);
  // Last, because it sends notices during which the parent may remove the item or destroy the
  // list.
  if (in.mask & lvif::kState) ChangeState(in.item, in.state, in.stateMask);
  return true;
}

// Called after the number of items has changed. Pulls top_ back when fewer items remain below it,
// so the view does not end in blank rows: with 12 items and 10 per page the highest top is 2.
void ListView::ItemsMoved() {
  const int maxTop = std::max(0, int(items_.size()) - std::max(1, CountPerPage()));
  top_ = std::clamp(top_, 0, maxTop);
  UpdateScrollBars();
  Invalidate();
}

// Sorts by a program callback that sees only the items' lParam values and the data passed on. An
// open edit is cancelled first because it would stay on the old row.
void ListView::SortBy(ListViewCompare compare, LPARAM data) {
  if (!compare) return;
  EndEdit(true);
  if (!IsWindow(this)) return;
  // The callback may ask the list about its items while it runs, so they stay
  // where they are until the order is known: the sort runs over (lParam,
  // place) pairs. Stable, so that items the callback finds equal keep their
  // order; states and sub-items travel with their items.
  struct Key {
    LPARAM lParam;
    size_t at;
  };
  const size_t n = items_.size();
  std::vector<Key> keys;
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i)
    keys.push_back(Key{items_[i].lParam, i});
  std::stable_sort(keys.begin(), keys.end(), [compare, data](const Key& a, const Key& b) {
    return compare(a.lParam, b.lParam, data) < 0;
  });
  // A callback that changed the list leaves it unsorted.
  if (!IsWindow(this) || items_.size() != n) return;
  // The pressed item and the one waiting for its edit timer are known by index, so their ids are
  // noted before the items move and turned back into indexes afterwards.
  const uint64_t pressId = ValidItem(pressItem_) ? items_[size_t(pressItem_)].id : 0;
  const uint64_t pendingId = ValidItem(editPending_) ? items_[size_t(editPending_)].id : 0;
  std::vector<Item> sorted;
  sorted.reserve(n);
  for (const Key& k : keys)
    sorted.push_back(std::move(items_[k.at]));
  items_ = std::move(sorted);
  pressItem_ = IndexOfId(pressId);
  editPending_ = IndexOfId(pendingId);
  // The anchor is not followed by id but restarts at the focused item, or at none.
  anchor_ = FocusedItem();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Scrolling.

void ListView::SetScrollTop(int index) {
  auto clampTop = [this](int i) {
    return std::clamp(i, 0, std::max(0, int(items_.size()) - std::max(1, CountPerPage())));
  };
  // Tested before the edit is closed, so that a request which would not move the view leaves the
  // edit open. The clamp is done a second time below because the end notice may have changed the
  // number of items.
  if (clampTop(index) == top_) return;
  // The edit does not scroll with the items. Its end notice may change the
  // list, or destroy it.
  if (edit_) {
    EndEdit(false);
    if (!IsWindow(this)) return;
  }
  index = clampTop(index);
  if (index == top_) return;
  top_ = index;
  UpdateScrollBars();
  Invalidate();
}

// Horizontal counterpart of SetScrollTop, in pixels. Outside the report view the only allowed
// position is 0. The limit is the part of the columns that does not fit: 500 pixels of columns in
// a client width of 300 allow 0 to 200.
void ListView::SetScrollX(int32_t x) {
  auto clampX = [this](int32_t v) {
    const int32_t maxX = ReportView() ? std::max(0, TotalWidth() - GetClientRect().Width()) : 0;
    return std::clamp(v, 0, maxX);
  };
  if (clampX(x) == scrollX_) return;
  if (edit_) {
    EndEdit(false);
    if (!IsWindow(this)) return;
  }
  x = clampX(x);
  if (x == scrollX_) return;
  scrollX_ = x;
  // The header is a separate child window, so it has to be moved by the same offset or its
  // captions would no longer stand above their columns.
  LayoutHeader();
  UpdateScrollBars();
  Invalidate();
}

// Brings both scroll bars in line with the items, the columns and the position. The kSize handler
// calls back into this, so inScrollUpdate_ stops a size message that arrives while a bar is being
// shown from starting a nested update.
void ListView::UpdateScrollBars() {
  if (inScrollUpdate_ || !created()) return;
  inScrollUpdate_ = true;
  // Showing one bar takes client space and can make the other necessary, so a change is followed
  // by a second look. Two passes are the limit, which keeps bars that influence each other from
  // flipping on and off endlessly.
  for (int pass = 0; pass < 2; ++pass) {
    const int perPage = CountPerPage();
    const bool noScroll = (style() & lvs::kNoScroll) != 0;
    const bool wantV = !noScroll && int(items_.size()) > perPage;
    const bool wantH = !noScroll && ReportView() && TotalWidth() > GetClientRect().Width();
    bool changed = false;
    ScrollInfo v;
    v.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    v.min = 0;
    // The range ends at the last item's index, not at the count; with the page size this gives the
    // usual highest position of max - page + 1. For 50 items and a page of 10 that is 49 - 10 + 1
    // = 40, the same limit as in SetScrollTop.
    v.max = std::max(0, int(items_.size()) - 1);
    v.page = uint32_t(std::max(1, perPage));
    v.pos = top_;
    SetScrollInfo(sb::kVert, v);
    ScrollInfo h;
    h.mask = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPos;
    h.min = 0;
    h.max = std::max(0, TotalWidth() - 1);
    h.page = uint32_t(std::max(1, GetClientRect().Width()));
    h.pos = scrollX_;
    SetScrollInfo(sb::kHorz, h);
    if (wantV != shownV_) {
      shownV_ = wantV;
      ShowScrollBar(sb::kVert, wantV);
      changed = true;
    }
    if (wantH != shownH_) {
      shownH_ = wantH;
      ShowScrollBar(sb::kHorz, wantH);
      changed = true;
    }
    if (!changed) break;
    LayoutHeader();
  }
  inScrollUpdate_ = false;
}

// Hides the header in views without one, and otherwise places it over the columns, shifted by the
// scroll offset. It runs on each paint as well, so the window is moved only if its rectangle
// really differs.
void ListView::LayoutHeader() {
  if (!header_) return;
  if (!HeaderShown()) {
    if (header_->IsVisible() || (header_->style() & ws::kVisible)) header_->Show(sw::kHide);
    return;
  }
  const Rect client = GetClientRect();
  const int32_t height = header_->PreferredHeight();
  // Wide enough to reach the right edge even when the columns are narrower. With a client width of
  // 300 and a scroll offset of 50, columns of 200 still give a header of 350, running from -50 to
  // 300.
  const int32_t width = std::max(client.Width() + scrollX_, TotalWidth());
  const Rect want{-scrollX_, 0, -scrollX_ + width, height};
  const Rect now = header_->GetRectInParent();
  if (now.left != want.left || now.top != want.top || now.right != want.right ||
      now.bottom != want.bottom)
    header_->MoveWindow(want, true);
  if (!(header_->style() & ws::kVisible)) header_->Show(sw::kShowNA);
}

// Copies one column to the header item of the same index. On insertion all fields go over;
// otherwise only those in the column mask. The list keeps its own copy in columns_, which the
// geometry uses, so each column change has to be passed on here.
void ListView::SyncHeaderColumn(int index, uint32_t mask, bool insert) {
  if (!header_ || index < 0 || size_t(index) >= columns_.size()) return;
  const Column& c = columns_[size_t(index)];
  HeaderItem h;
  h.mask = hdi::kFormat;
  // The header's own format bits (a sort arrow, an image) stay as the program
  // set them; the column gives the alignment.
  if (!insert) header_->GetItem(index, &h);
  // The mask served the query above and is built again from nothing, so that SetItem writes only
  // the fields that changed.
  h.mask = 0;
  if (insert || (mask & lvcf::kWidth)) {
    h.mask |= hdi::kWidth;
    h.width = c.width;
  }
  if (insert || (mask & lvcf::kText)) {
    h.mask |= hdi::kText;
    h.text = c.text;
  }
  if (insert || (mask & lvcf::kFormat)) {
    h.mask |= hdi::kFormat;
    h.format = (insert ? 0 : (h.format & ~hdf::kJustifyMask)) | (c.format & lvcfmt::kJustifyMask);
  }
  if (insert) {
    header_->InsertItem(index, h);
  } else {
    header_->SetItem(index, h);
  }
}

// To be called after any change of column count or width. Returns false when the list was
// destroyed, which can happen because scrolling back closes an open edit and that notifies the
// parent.
bool ListView::ColumnsResized() {
  UpdateScrollBars();
  LayoutHeader();
  // Narrower columns may leave the view scrolled past their end.
  SetScrollX(scrollX_);
  if (!IsWindow(this)) return false;
  Invalidate();
  return true;
}

// Covers the full client width rather than the row's own, so that the area right of narrow columns
// is redrawn too.
void ListView::InvalidateItem(int index) {
  if (!ValidItem(index)) return;
  Rect r = RowRect(index);
  r.left = 0;
  r.right = GetClientRect().right;
  Invalidate(&r);
}

// Scrolls as little as possible: an item above the view becomes the first row, one below it the
// last complete row. With 10 rows per page, item 25 leads to a top of 25 - 10 + 1 = 16. Returns
// false only for an invalid index, and the list may be gone afterwards because SetScrollTop can
// end an edit.
bool ListView::DoEnsureVisible(int index, bool partialOk) {
  if (!ValidItem(index)) return false;
  const int perPage = std::max(1, CountPerPage());
  if (index < top_) {
    SetScrollTop(index);
  } else if (index >= top_ + perPage) {
    // Only the row directly after the last complete one can be partly visible. With a client
    // height of 200, a header of 20 and ten rows of 17 it starts at 190, so its top shows and the
    // view stays.
    if (partialOk && index == top_ + perPage) {
      const int32_t h = ItemHeight();
      const int32_t y = HeaderHeight() + (index - top_) * h;
      if (y < GetClientRect().bottom) return true;
    }
    SetScrollTop(index - perPage + 1);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Label editing.

Window* ListView::BeginEdit(int index) {
  EndEdit(false);
  if (!IsWindow(this) || !ValidItem(index) || !(style() & lvs::kEditLabels)) return nullptr;
  KillTimer(kEditTimer);
  // The label's rectangle is taken only after this, since scrolling moves the row.
  DoEnsureVisible(index, false);
  if (!IsWindow(this) || !ValidItem(index)) return nullptr;
  Rect r = ItemPartRect(index, lvir::kLabel);
  // At least 40 pixels wide so that a short or empty label leaves room to type, yet not beyond the
  // client area. One pixel more above and below makes room for the border.
  r.right = std::max(r.right, r.left + 40);
  r.right = std::min(r.right, GetClientRect().right);
  r.top -= 1;
  r.bottom += 1;
  // The edit exists, hidden, while the parent is asked, so that it can set
  // the edit up (its size, a text limit) through GetEditControl.
  Window* edit =
      CreateWindowOfClass(control_class::kEdit, items_[size_t(index)].text,
                          ws::kChild | ws::kBorder | es::kAutoHScroll, 0, r, this, kEditId);
  if (!edit) return nullptr;
  if (GetFont()) edit->SetFont(GetFont(), false);
  // Set before the notice, because GetEditControl and a nested EndEdit work through these two
  // members.
  edit_ = edit;
  editItem_ = index;
  ListViewDispInfo info;
  info.header.code = lvn::kBeginLabelEdit;
  info.item.mask = lvif::kText | lvif::kParam | lvif::kState;
  info.item.item = index;
  info.item.text = items_[size_t(index)].text;
  info.item.state = items_[size_t(index)].state;
  info.item.lParam = items_[size_t(index)].lParam;
  const LRESULT refused = NotifyParent(&info.header);
  if (!IsWindow(this)) return nullptr;
  // A non-zero answer refuses the edit. The parent may also have ended it, or started another one:
  // edit_ is then no longer this window, and the members belonging to the newer edit must be left
  // alone.
  if (refused != 0 || edit_ != edit || !IsWindow(edit)) {
    if (edit_ == edit) {
      edit_ = nullptr;
      editItem_ = -1;
    }
    if (IsWindow(edit)) edit->Destroy();
    return nullptr;
  }
  // Selects the whole text, so that typing replaces the old label.
  edit->Send(em::kSetSel, 0, LPARAM(-1));
  edit->Show(sw::kShow);
  edit->SetFocus();
  // The focus notices reach the parent, which may end the edit there or
  // destroy the list.
  if (!IsWindow(this) || !IsWindow(edit) || edit_ != edit) return nullptr;
  return edit;
}

// Closes the edit and reports the result to the parent. The notice goes out for a cancelled edit
// too, but then without the text bit, which is how the parent can tell the two apart. The new text
// is stored only if the edit was not cancelled and the parent answered non-zero.
void ListView::EndEdit(bool cancel) {
  if (!edit_ || ending_) return;
  // Blocks a second entry while focus changes and the notice run. It stays set on the early
  // returns because the window is gone by then; kCreate clears it again.
  ending_ = true;
  Window* edit = edit_;
  // The item is named by its id: the notices below may move it.
  const uint64_t id = ValidItem(editItem_) ? items_[size_t(editItem_)].id : 0;
  // Read before the window is destroyed, and before the members are cleared. Clearing them ahead
  // of the focus change means that a kill-focus command from the old edit no longer matches edit_
  // in OnMessage.
  const std::string text = IsWindow(edit) ? edit->GetText() : std::string();
  edit_ = nullptr;
  editItem_ = -1;
  // The list keeps the focus when the edit had it; the parent hears of it and
  // may destroy the list there.
  if (GetFocus() == edit) {
    SetFocus();
    if (!IsWindow(this)) return;
  }
  if (IsWindow(edit)) edit->Destroy();
  if (!IsWindow(this)) return;
  int index = IndexOfId(id);
  ListViewDispInfo info;
  info.header.code = lvn::kEndLabelEdit;
  info.item.item = index;
  info.item.mask = lvif::kParam;
  if (ValidItem(index)) info.item.lParam = items_[size_t(index)].lParam;
  if (!cancel) {
    info.item.mask |= lvif::kText;
    info.item.text = text;
  }
  const LRESULT keep = NotifyParent(&info.header);
  if (!IsWindow(this)) return;
  ending_ = false;
  // Looked up once more, since the parent may have sorted or deleted items while answering.
  index = IndexOfId(id);
  if (!cancel && keep != 0 && ValidItem(index)) {
    items_[size_t(index)].text = text;
    InvalidateItem(index);
  }
}

// ---------------------------------------------------------------------------
// Input.

void ListView::ClickItem(int index, uint32_t keyFlags, bool rightButton) {
  const bool single = (style() & lvs::kSingleSel) != 0;
  const bool ctrl = (keyFlags & mk::kControl) != 0 && !single && !rightButton;
  const bool shift = (keyFlags & mk::kShift) != 0 && !single && !rightButton;
  pressDeselect_ = false;
  if (shift) {
    const int from = ValidItem(anchor_) ? anchor_ : index;
    SelectRange(from, index, ctrl);
    if (IsWindow(this)) SetFocusItem(index);
    return;
  }
  // The parent may destroy the list in any notice: nothing is written after
  // the last one.
  anchor_ = index;
  if (ctrl) {
    // Read before any notice goes out. Ctrl toggles the selection and sets the focus in one
    // change, so the parent gets one pair of notices for this item.
    const bool selected = (items_[size_t(index)].state & lvis::kSelected) != 0;
    ChangeState(index, (selected ? 0 : lvis::kSelected) | lvis::kFocused,
                lvis::kSelected | lvis::kFocused);
    return;
  }
  if ((items_[size_t(index)].state & lvis::kSelected) && GetSelectedCountNow() > 1) {
    // A press on a selected item may start a drag of the whole selection;
    // the others are let go only when the button comes up without one.
    pressDeselect_ = !rightButton;
    SetFocusItem(index);
  } else {
    SelectOnly(index);
  }
}

int ListView::GetSelectedCountNow() const {
  int n = 0;
  for (const Item& item : items_)
    if (item.state & lvis::kSelected) ++n;
  return n;
}

// Moves to the target, clamped to the list, with Shift extending from the anchor and a plain key
// selecting only the target. With plain set the modifier keys are not consulted, which type-ahead
// needs.
void ListView::MoveFocusByKey(int target, bool plain) {
  if (items_.empty()) return;
  target = std::clamp(target, 0, int(items_.size()) - 1);
  const uint32_t flags = plain ? 0 : KeyFlags();
  const bool single = (style() & lvs::kSingleSel) != 0;
  if ((flags & mk::kShift) && !single) {
    // The anchor must not follow the target here, or a range could not shrink again when the keys
    // go back.
    if (!ValidItem(anchor_)) anchor_ = std::max(0, FocusedItem());
    SelectRange(anchor_, target, false);
  } else if ((flags & mk::kControl) && !single) {
    // Ctrl moves only the focus.
  } else {
    anchor_ = target;
    SelectOnly(target);
  }
  if (!IsWindow(this) || !ValidItem(target)) return;
  // Needed for the Shift and Ctrl branches. After SelectOnly the item normally has the focus
  // already, and then this changes nothing.
  SetFocusItem(target);
  if (IsWindow(this)) DoEnsureVisible(target, false);
}

// Takes Enter and Escape from the edit before they are dispatched, Enter committing and Escape
// cancelling. Returning true marks the message as consumed; everything else goes to the base
// class.
bool ListView::PreTranslateMessage(Message& m) {
  if (edit_ && m.window == edit_ && m.message == msg::kKeyDown) {
    if (m.wParam == vk::kReturn) {
      EndEdit(false);
      return true;
    }
    if (m.wParam == vk::kEscape) {
      EndEdit(true);
      return true;
    }
  }
  return Window::PreTranslateMessage(m);
}

// Passes a header notice to the parent first and then adjusts the list, returning the parent's
// answer to the header. The record goes on unchanged, so the parent sees the header as the sender.
// The column index is checked after the relay, because the parent may have deleted columns.
LRESULT ListView::OnHeaderNotify(HeaderNotify* record) {
  // The header's notices go on to the list's parent, which may refuse a change.
  Window* parent = GetParent();
  const LRESULT answer = parent ? parent->Send(msg::kNotify, WPARAM(record->header.idFrom),
                                               reinterpret_cast<LPARAM>(record))
                                : 0;
  if (!IsWindow(this)) return answer;
  const int item = record->item;
  const bool valid = item >= 0 && size_t(item) < columns_.size();
  switch (record->header.code) {
    case hdn::kItemChanged:
      if (valid && record->itemInfo && (record->itemInfo->mask & hdi::kWidth)) {
        // The list's own width is updated from the header here, without writing back to the
        // header, which already has it.
        const int32_t width = hd::ClampWidth(record->itemInfo->width);
        if (edit_) {
          // The end notice may change the columns, or destroy the list.
          EndEdit(false);
          if (!IsWindow(this)) return answer;
          if (size_t(item) >= columns_.size()) break;
        }
        columns_[size_t(item)].width = width;
        ColumnsResized();
      }
      break;
    case hdn::kItemClick:
      // Left clicks sort; the others are only relayed.
      if (valid && record->button == 0 && !(style() & lvs::kNoSortHeader))
        NotifyItem(lvn::kColumnClick, -1, item);
      break;
    case hdn::kDividerDblClick:
      // A double click on a divider fits the column to its widest text, unless the parent answered
      // non-zero.
      if (valid && answer == 0) SetColumnWidth(item, -1);
      break;
    default:
      break;
  }
  return answer;
}

// ---------------------------------------------------------------------------
// The handler.

LRESULT ListView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  bool handled = true;
  const LRESULT result = OnMessage(message, wParam, lParam, &handled);
  // A parent may have destroyed the list in a notice.
  if (handled || !IsWindow(this)) return result;
  return DefaultProc(message, wParam, lParam);
}

LRESULT ListView::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam, bool* handled) {
  switch (message) {
    case msg::kCreate: {
      // The base handling comes first, and a negative result from it aborts the creation before
      // any child window is made.
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (r < 0) return r;
      // EndEdit leaves this set when the list is destroyed in one of its notices, so a list
      // created again from the same object would otherwise be unable to close an edit.
      ending_ = false;
      uint32_t headerStyle = ws::kChild | ws::kVisible;
      if (!(style() & lvs::kNoSortHeader)) headerStyle |= hds::kButtons;
      Window* h = CreateWindowOfClass(control_class::kHeader, "", headerStyle, 0,
                                      Rect{0, 0, 10, 10}, this, 0);
      // Null if the window could not be created or is not a Header. The other methods test header_
      // for that and work without a header.
      header_ = dynamic_cast<Header*>(h);
      if (header_ && GetFont()) header_->SetFont(GetFont(), false);
      LayoutHeader();
      UpdateScrollBars();
      return 0;
    }
    case msg::kDestroy:
      // The child windows go down with their parent, so the pointers are dropped before anything
      // can use them again.
      edit_ = nullptr;
      header_ = nullptr;
      *handled = false;
      return 0;
    case msg::kSize:
      // A new size changes the page and the client width. The bars are settled first, then both
      // positions are set to themselves, which clamps them to the new limits: growing the window
      // pulls the view back from the end.
      LayoutHeader();
      UpdateScrollBars();
      SetScrollTop(top_);
      if (!IsWindow(this)) return 0;
      SetScrollX(scrollX_);
      if (!IsWindow(this)) return 0;
      Invalidate();
      return 0;
    case msg::kSetFont: {
      // Runs first so that the font returned by GetFont is already the new one. The row height
      // then follows on its own, because ItemHeight notices the changed font.
      DefaultProc(message, wParam, lParam);
      if (header_) header_->SetFont(GetFont(), lParam != 0);
      LayoutHeader();
      UpdateScrollBars();
      if (lParam) Invalidate();
      return 0;
    }
    case msg::kGetDlgCode:
      // Tells a dialog to leave the arrow keys and characters to the list instead of moving
      // between controls with them.
      return dlgc::kWantArrows | dlgc::kWantChars;
    case msg::kSysColorChange:
      // Colours are read when painting; show the new ones.
      Invalidate();
      *handled = false;
      return 0;
    case msg::kEraseBackground:
      return 1;  // the paint covers the whole client area
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kSetFocus:
      // The selection is drawn in other colours without the focus, so the selected and focused
      // rows are redrawn on each change.
      InvalidateSelection();
      NotifyItem(nm::kSetFocus, -1);
      return 0;
    case msg::kKillFocus:
      InvalidateSelection();
      NotifyItem(nm::kKillFocus, -1);
      return 0;
    case msg::kNotify: {
      auto* header = reinterpret_cast<NotifyHeader*>(lParam);
      // Only the list's own header is treated here; notices from other children get the default
      // handling. The sender decides the record's type, so the cast must stay behind this test.
      if (header && header_ && header->from == header_)
        return OnHeaderNotify(reinterpret_cast<HeaderNotify*>(lParam));
      *handled = false;
      return 0;
    }
    case msg::kCommand:
      // Losing the focus commits the edit, just as Enter does. The command counts only while the
      // sender is still the current edit.
      if (edit_ && reinterpret_cast<Window*>(lParam) == edit_ &&
          HighWord(wParam) == en::kKillFocus) {
        EndEdit(false);
        return 0;
      }
      *handled = false;
      return 0;
    case msg::kVScroll: {
      const int perPage = std::max(1, CountPerPage());
      const std::optional<int32_t> to =
          ScrollTarget(LowWord(wParam), top_, 1, perPage,
                       ThumbPosition(this, sb::kVert, wParam, lParam), int(items_.size()));
      if (to) SetScrollTop(*to);
      return 0;
    }
    case msg::kHScroll: {
      const int32_t page = std::max(1, GetClientRect().Width());
      const std::optional<int32_t> to =
          ScrollTarget(LowWord(wParam), scrollX_, kLineScrollPixels, page,
                       ThumbPosition(this, sb::kHorz, wParam, lParam), TotalWidth());
      if (to) SetScrollX(*to);
      return 0;
    }
    case msg::kMouseWheel: {
      const int delta = int16_t(HighWord(wParam));
      // One notch of 120 scrolls 120 / 40 = 3 items. Turning the wheel forward gives a positive
      // delta and moves the view up, hence the minus.
      SetScrollTop(top_ - delta / 40);
      return 0;
    }
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kLButtonDblClk:
    case msg::kRButtonDblClk: {
      const bool right = message == msg::kRButtonDown || message == msg::kRButtonDblClk;
      const bool dbl = message == msg::kLButtonDblClk || message == msg::kRButtonDblClk;
      const Point p = LParamToPoint(lParam);
      const uint32_t keys = uint32_t(wParam) & (mk::kControl | mk::kShift);
      const uint32_t buttonKey = right ? vk::kRButton : vk::kLButton;
      // Compared again after the notices, to find out whether the button came up during them. A
      // press message sent by a program has no held button at the start, and then no release may
      // be concluded.
      const bool heldAtStart = GetKeyState(buttonKey) < 0;
      KillTimer(kEditTimer);
      // Noted before the focus moves. A click that only brings the focus to the list, or ends a
      // running edit, must not count as the slow second click that opens an edit.
      const bool hadFocus = GetFocus() == this && !edit_;
      if (edit_) EndEdit(false);
      if (!IsWindow(this)) return 0;
      if (GetFocus() != this) SetFocus();
      if (!IsWindow(this)) return 0;
      // The notices name the cell under the mouse; only the first column's
      // parts (or, with full-row select, the whole row) take the item.
      ListViewHitTestInfo hit;
      hit.point = p;
      // Done after the edit has ended and the focus has moved, because the notices of both may
      // scroll or change the items.
      DoHitTest(&hit, true);
      ListViewHitTestInfo on;
      on.point = p;
      const int index = DoHitTest(&on, false);
      const uint64_t pressId = index >= 0 ? items_[size_t(index)].id : 0;
      // Judged by the state before this click: the item must already be selected and focused, so
      // the first click selects and only a later one edits. ClickItem below changes that state, so
      // this has to come first.
      pressMayEdit_ = hadFocus && !right && !dbl && keys == 0 && index >= 0 &&
                      (on.flags & lvht::kOnItemLabel) && hit.subItem == 0 &&
                      (items_[size_t(index)].state & (lvis::kSelected | lvis::kFocused)) ==
                          (lvis::kSelected | lvis::kFocused);
      if (index >= 0 && (on.flags & lvht::kOnItemStateIcon) && !right &&
          (exStyle_ & lvsx::kCheckBoxes)) {
        // The state image number starts at bit 12: 1 is an empty box and 2 a checked one. Clicking
        // turns 2 into 1 and anything else into 2. The press ends here, so the box neither selects
        // the item nor leads to a click notice.
        const uint32_t image = (items_[size_t(index)].state & lvis::kStateImageMask) >> 12;
        ChangeState(index, lvis::StateImage(image == 2 ? 1 : 2), lvis::kStateImageMask);
        return 0;
      }
      if (index >= 0) {
        ClickItem(index, keys, right);
      } else if (!(keys & (mk::kControl | mk::kShift))) {
        // A press on empty space without modifiers clears the selection but leaves the focus where
        // it is.
        for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i)
          if (items_[i].state & lvis::kSelected) ChangeState(int(i), 0, lvis::kSelected);
      }
      if (!IsWindow(this)) return 0;
      // The notices may have moved the item.
      const int pressedItem = IndexOfId(pressId);
      if (dbl) {
        NotifyItem(right ? nm::kRDblClk : nm::kDblClk, pressedItem, hit.subItem, p, keys);
        return 0;
      }
      // A notice that ran a message loop (a dialog) may have seen the button
      // come up: then there is no press left to follow.
      if (heldAtStart && GetKeyState(buttonKey) >= 0) {
        pressMayEdit_ = false;
        // That release ends a plain click on one of several selected items,
        // which keeps only it.
        if (std::exchange(pressDeselect_, false) && ValidItem(pressedItem)) SelectOnly(pressedItem);
        return 0;
      }
      pressed_ = true;
      pressRight_ = right;
      pressItem_ = pressedItem;
      pressPoint_ = p;
      // Lets the list receive the release, and the movement that starts a drag, when the mouse has
      // left the window. pressPoint_ keeps the start for both.
      SetCapture();
      return 0;
    }
    case msg::kMouseMove: {
      if (!pressed_) return 0;
      const Point p = LParamToPoint(lParam);
      // Movement within the system's drag distance is still a click. The limit holds separately
      // for each axis, and exceeding either starts the drag.
      if (ValidItem(pressItem_) && (std::abs(p.x - pressPoint_.x) > GetSystemMetric(sm::kCxDrag) ||
                                    std::abs(p.y - pressPoint_.y) > GetSystemMetric(sm::kCyDrag))) {
        // The press is fully over before the parent is told, since the notice may run the whole
        // drag with a message loop of its own. Selection and editing are called off with it, so a
        // drag of several selected items keeps them selected.
        pressed_ = false;
        pressDeselect_ = false;
        pressMayEdit_ = false;
        if (GetCapture() == this) ReleaseCapture();
        NotifyItem(pressRight_ ? lvn::kBeginRDrag : lvn::kBeginDrag, pressItem_, 0, pressPoint_);
      }
      return 0;
    }
    case msg::kLButtonUp:
    case msg::kRButtonUp: {
      const bool right = message == msg::kRButtonUp;
      // A release without a recorded press, or of the other button, is left to the default
      // handling.
      if (!pressed_ || right != pressRight_) {
        *handled = false;
        return 0;
      }
      pressed_ = false;
      // Copied and cleared along with pressed_ before the capture is released, because releasing
      // it sends kCaptureChanged back to this handler.
      const bool deselect = pressDeselect_;
      pressDeselect_ = false;
      if (GetCapture() == this) ReleaseCapture();
      if (deselect && ValidItem(pressItem_)) SelectOnly(pressItem_);
      if (!IsWindow(this)) return 0;
      ListViewHitTestInfo hit;
      // The click is reported where the button went down, not where it came up, so that cell and
      // item belong together.
      hit.point = pressPoint_;
      DoHitTest(&hit, true);
      const int clicked = pressItem_;
      NotifyItem(right ? nm::kRClick : nm::kClick, clicked, hit.subItem, pressPoint_,
                 uint32_t(wParam) & (mk::kControl | mk::kShift));
      if (!IsWindow(this)) return 0;
      if (pressMayEdit_ && (style() & lvs::kEditLabels) && ValidItem(clicked)) {
        // The edit waits for the timer so that a double click can still arrive. Each further press
        // or key kills the timer, and kTimer checks the item and the focus again before it opens
        // the edit.
        editPending_ = clicked;
        SetTimer(kEditTimer, kEditDelayMs);
      }
      pressMayEdit_ = false;
      if (right) *handled = false;  // the context menu request follows
      return 0;
    }
    case msg::kCaptureChanged:
      // When another window takes the capture, the release will not come here, so the press is
      // given up.
      if (reinterpret_cast<Window*>(lParam) != this) pressed_ = false;
      return 0;
    case msg::kTimer:
      if (wParam != kEditTimer) {
        *handled = false;
        return 0;
      }
      KillTimer(kEditTimer);
      {
        // Cleared first: the edit's notices may destroy the list.
        const int pending = editPending_;
        editPending_ = -1;
        if (ValidItem(pending) && (items_[size_t(pending)].state & lvis::kFocused) &&
            GetFocus() == this)
          BeginEdit(pending);
      }
      return 0;
    case msg::kKeyDown: {
      KillTimer(kEditTimer);
      ListViewKeyDown key;
      key.header.code = lvn::kKeyDown;
      key.key = uint32_t(wParam);
      // The parent hears of the key before the list acts on it. Its answer is not used, but it may
      // change the list, so the focused item is looked up only afterwards.
      NotifyParent(&key.header);
      if (!IsWindow(this)) return 0;
      const int focus = FocusedItem();
      const int perPage = std::max(1, CountPerPage());
      switch (wParam) {
        case vk::kUp:
          MoveFocusByKey(focus < 0 ? 0 : focus - 1);
          break;
        case vk::kDown:
          MoveFocusByKey(focus < 0 ? 0 : focus + 1);
          break;
        case vk::kHome:
          MoveFocusByKey(0);
          break;
        case vk::kEnd:
          MoveFocusByKey(int(items_.size()) - 1);
          break;
        case vk::kPrior:
          // A page step keeps one row in common: with 10 rows per page, Page Up from item 20 goes
          // to 11 and Page Down to 29. MoveFocusByKey clamps the result to the list.
          MoveFocusByKey(focus < 0 ? 0 : focus - perPage + 1);
          break;
        case vk::kNext:
          MoveFocusByKey(focus < 0 ? 0 : focus + perPage - 1);
          break;
        case vk::kSpace: {
          if (!ValidItem(focus)) break;
          // The space bar makes the focused item the start of the next Shift range. It then
          // toggles the check box if there are any, else with Ctrl the selection, else selects the
          // item while leaving the others selected in a multiple-selection list.
          anchor_ = focus;
          if (exStyle_ & lvsx::kCheckBoxes) {
            const uint32_t image = (items_[size_t(focus)].state & lvis::kStateImageMask) >> 12;
            ChangeState(focus, lvis::StateImage(image == 2 ? 1 : 2), lvis::kStateImageMask);
          } else if ((KeyFlags() & mk::kControl) && !(style() & lvs::kSingleSel)) {
            const bool selected = (items_[size_t(focus)].state & lvis::kSelected) != 0;
            ChangeState(focus, selected ? 0 : lvis::kSelected, lvis::kSelected);
          } else {
            ChangeState(focus, lvis::kSelected, lvis::kSelected);
          }
          break;
        }
        case vk::kReturn:
          NotifyItem(nm::kReturn, -1);
          break;
        default:
          *handled = false;
          break;
      }
      return 0;
    }
    case msg::kChar: {
      // Type-ahead: the next item whose text starts with the character.
      const uint32_t ch = uint32_t(wParam);
      // Accepts visible ASCII only. Space is excluded because kKeyDown has already used it.
      if (ch < 0x21 || ch > 0x7E || items_.empty()) return 0;
      const std::string prefix(1, char(ch));
      const int start = FocusedItem();
      const int n = int(items_.size());
      for (int k = 1; k <= n; ++k) {
        // Starts behind the focused item and wraps round, trying it last, so repeating a letter
        // walks through the matches. Adding n keeps the sum from going negative: with no focus
        // (-1) and n = 5, k = 1 gives 5 % 5 = 0, the first item.
        const int i = (start + k + n) % n;
        if (StartsWithAsciiNoCase(items_[size_t(i)].text, prefix)) {
          // A capital typed with Shift is a character, not a range.
          MoveFocusByKey(i, true);
          break;
        }
      }
      return 0;
    }

    // -- Columns.
    case lvm::kInsertColumn: {
      const auto* c = reinterpret_cast<const ListViewColumn*>(lParam);
      // The number of columns shares the limit of the sub-items, as each column normally shows one
      // of its own.
      if (!c || intptr_t(wParam) < 0 || columns_.size() >= size_t(kMaxSubItems)) return -1;
      // An index past the end appends. The value actually used is returned and also serves as the
      // sub-item number when the caller gives none.
      const size_t at = std::min(size_t(wParam), columns_.size());
      Column col;
      if (c->mask & lvcf::kFormat) col.format = c->format;
      if (c->mask & lvcf::kWidth) col.width = hd::ClampWidth(c->width);
      if (c->mask & lvcf::kText) col.text = c->text;
      col.subItem =
          (c->mask & lvcf::kSubItem) ? std::clamp(c->subItem, 0, kMaxSubItems - 1) : int32_t(at);
      columns_.insert(columns_.begin() + std::ptrdiff_t(at), col);
      SyncHeaderColumn(int(at), 0, true);
      ColumnsResized();
      return LRESULT(at);
    }
    case lvm::kDeleteColumn:
      if (wParam >= columns_.size()) return 0;
      columns_.erase(columns_.begin() + std::ptrdiff_t(wParam));
      // The header items must stay parallel to columns_, since both are addressed by the same
      // index.
      if (header_) header_->DeleteItem(int(wParam));
      ColumnsResized();
      return 1;
    case lvm::kGetColumn: {
      auto* c = reinterpret_cast<ListViewColumn*>(lParam);
      if (!c || wParam >= columns_.size()) return 0;
      const Column& col = columns_[wParam];
      if (c->mask & lvcf::kFormat) c->format = col.format;
      if (c->mask & lvcf::kWidth) c->width = col.width;
      if (c->mask & lvcf::kText) c->text = col.text;
      if (c->mask & lvcf::kSubItem) c->subItem = col.subItem;
      return 1;
    }
    case lvm::kSetColumn: {
      const auto* c = reinterpret_cast<const ListViewColumn*>(lParam);
      if (!c || wParam >= columns_.size()) return 0;
      Column& col = columns_[wParam];
      if (c->mask & lvcf::kFormat) col.format = c->format;
      if (c->mask & lvcf::kWidth) col.width = hd::ClampWidth(c->width);
      if (c->mask & lvcf::kText) col.text = c->text;
      if (c->mask & lvcf::kSubItem) col.subItem = std::clamp(c->subItem, 0, kMaxSubItems - 1);
      SyncHeaderColumn(int(wParam), c->mask, false);
      ColumnsResized();
      return 1;
    }
    case lvm::kGetColumnWidth:
      // Outside the report view there are no columns to tell apart, so any index gives the first
      // column's width.
      if (!ReportView()) return columns_.empty() ? 0 : columns_[0].width;
      return wParam < columns_.size() ? columns_[wParam].width : 0;
    case lvm::kSetColumnWidth: {
      if (wParam >= columns_.size()) return 0;
      // Kept in 64 bits until the clamp, so that an oversized argument is not cut to a wrong but
      // plausible width.
      int64_t width = intptr_t(lParam);
      if (width < 0) {
        // -1: the widest text of the column; -2: that or the header's text,
        // and the last column fills the rest of the client area.
        const int sub = columns_[wParam].subItem;
        int64_t widest = 0;
        for (const Item& item : items_) {
          int64_t w = TextSize(this, SubText(item, sub)).cx;
          // The first column also holds the state image and the image, so their space is added to
          // the text.
          if (wParam == 0) w += StateImageWidth() + SmallImageWidth();
          widest = std::max(widest, w);
        }
        const int64_t autoWidth = widest + 2 * kSubItemMargin;
        width = autoWidth;
        if (lParam == -2) {
          width = std::max<int64_t>(width,
                                    TextSize(this, columns_[wParam].text).cx + 2 * kSubItemMargin);
          if (wParam + 1 == columns_.size())
            width = std::max<int64_t>(width, GetClientRect().Width() - ColumnLeft(int(wParam)));
        }
      }
      columns_[wParam].width = hd::ClampWidth(width);
      if (header_) {
        HeaderItem h;
        h.mask = hdi::kWidth;
        h.width = columns_[wParam].width;
        header_->SetItem(int(wParam), h);
      }
      ColumnsResized();
      return 1;
    }
    case lvm::kGetHeader:
      // Converted to Window* before the integer cast, so that the address is that of the Window
      // part, which a receiver casting back to Window* relies on.
      return reinterpret_cast<LRESULT>(static_cast<Window*>(header_));

    // -- Items.
    case lvm::kGetItemCount:
      return LRESULT(items_.size());
    case lvm::kInsertItem: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      return item ? DoInsertItem(*item) : -1;
    }
    case lvm::kDeleteItem:
      return DoDeleteItem(IndexArg(wParam)) ? 1 : 0;
    case lvm::kDeleteAllItems:
      return DoDeleteAll() ? 1 : 0;
    case lvm::kGetItem: {
      auto* item = reinterpret_cast<ListViewItem*>(lParam);
      if (!item || !ValidItem(item->item)) return 0;
      const Item& it = items_[size_t(item->item)];
      if (item->subItem != 0) {
        // Of a sub-item only the text can be asked for. A sub-item within the limit that was never
        // set succeeds with an empty text.
        if (item->subItem < 0 || item->subItem >= kMaxSubItems) return 0;
        if (item->mask & lvif::kText) item->text = SubText(it, item->subItem);
        return 1;
      }
      if (item->mask & lvif::kText) item->text = it.text;
      if (item->mask & lvif::kImage) item->image = it.image;
      if (item->mask & lvif::kParam) item->lParam = it.lParam;
      if (item->mask & lvif::kIndent) item->indent = it.indent;
      // Only the state bits the caller named in stateMask are returned, the others read as 0.
      if (item->mask & lvif::kState) item->state = it.state & item->stateMask;
      return 1;
    }
    case lvm::kSetItem: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      return item && DoSetItem(*item) ? 1 : 0;
    }
    case lvm::kGetItemText: {
      auto* item = reinterpret_cast<ListViewItem*>(lParam);
      if (!item) return 0;
      // Cleared before the checks, so that a failed request does not leave the caller's old text
      // in place.
      item->text.clear();
      const int index = IndexArg(wParam);
      if (!ValidItem(index) || item->subItem < 0 || item->subItem >= kMaxSubItems) return 0;
      item->text = SubText(items_[size_t(index)], item->subItem);
      return LRESULT(item->text.size());
    }
    case lvm::kSetItemText: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      if (!item) return 0;
      ListViewItem set;
      set.mask = lvif::kText;
      set.item = IndexArg(wParam);
      set.subItem = item->subItem;
      set.text = item->text;
      return DoSetItem(set) ? 1 : 0;
    }
    case lvm::kGetItemState: {
      const int index = IndexArg(wParam);
      if (!ValidItem(index)) return 0;
      return LRESULT(items_[size_t(index)].state & uint32_t(lParam));
    }
    case lvm::kSetItemState: {
      const auto* item = reinterpret_cast<const ListViewItem*>(lParam);
      if (!item) return 0;
      const int index = IndexArg(wParam);
      if (index == -1) {
        // Each change may let the parent delete items or destroy the list, so both are tested on
        // each round.
        for (size_t i = 0; IsWindow(this) && i < items_.size(); ++i)
          ChangeState(int(i), item->state, item->stateMask);
        return 1;
      }
      if (!ValidItem(index)) return 0;
      ChangeState(index, item->state, item->stateMask);
      return 1;
    }
    case lvm::kGetNextItem: {
      const int start = IndexArg(wParam);
      const uint32_t flags = uint32_t(lParam);
      const uint32_t want =
          flags & (lvni::kFocused | lvni::kSelected | lvni::kCut | lvni::kDropHilited);
      const int n = int(items_.size());
      // The start itself is not examined, so -1 begins at the first item when going down. An item
      // matches only if it has all the wanted bits; with none given, the direct neighbour is
      // returned.
      if (start < -1 || start >= n) return -1;
      const bool up = (flags & lvni::kAbove) != 0;
      for (int i = up ? start - 1 : start + 1; i >= 0 && i < n; i += up ? -1 : 1)
        if ((items_[size_t(i)].state & want) == want) return i;
      return -1;
    }
    case lvm::kGetSelectedCount:
      return GetSelectedCountNow();
    case lvm::kGetSelectionMark:
      return anchor_;
    case lvm::kSetSelectionMark: {
      const int old = anchor_;
      const int to = IndexArg(WPARAM(lParam));
      // An invalid index removes the mark. The next Shift selection then starts from the item
      // clicked, or for keys from the focused one.
      anchor_ = ValidItem(to) ? to : -1;
      return old;
    }
    case lvm::kFindItem: {
      const auto* find = reinterpret_cast<const ListViewFindInfo*>(lParam);
      const int n = int(items_.size());
      const int start = IndexArg(wParam);
      if (!find || start < -1 || start >= n) return -1;
      auto matches = [&](const Item& item) {
        // The criteria are alternatives in a fixed order: with the param flag set the text is
        // ignored, and the partial flag goes before the exact one. Without any flag nothing
        // matches.
        if (find->flags & lvfi::kParam) return item.lParam == find->lParam;
        if (find->flags & lvfi::kPartial) return StartsWithAsciiNoCase(item.text, find->text);
        if (find->flags & lvfi::kString) return CompareAsciiNoCase(item.text, find->text) == 0;
        return false;
      };
      for (int i = start + 1; i < n; ++i)
        if (matches(items_[size_t(i)])) return i;
      // The search begins behind the start, so wrapping covers the items from 0 up to and
      // including the start, each item thus being tried once.
      if (find->flags & lvfi::kWrap)
        for (int i = 0; i <= start && i < n; ++i)
          if (matches(items_[size_t(i)])) return i;
      return -1;
    }
    case lvm::kGetItemRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      const int index = IndexArg(wParam);
      if (!r || !ValidItem(index)) return 0;
      // The request is stored in the rectangle that also takes the answer, so it has to be read
      // out before the rectangle is written.
      const int32_t code = r->left;
      if (code < lvir::kBounds || code > lvir::kSelectBounds) return 0;
      *r = ItemPartRect(index, code);
      return 1;
    }
    case lvm::kGetSubItemRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      const int index = IndexArg(wParam);
      if (!r || !ValidItem(index)) return 0;
      const int32_t code = r->left;
      // Sub-item 0 stands for the first column here even if that column was given another
      // sub-item; other numbers are looked up.
      const int column = r->top == 0 ? 0 : ColumnOfSubItem(r->top);
      if (column < 0 || (column > 0 && !ReportView())) return 0;
      if (code < lvir::kBounds || code > lvir::kSelectBounds) return 0;
      *r = SubItemRect(index, column, code);
      return 1;
    }
    case lvm::kHitTest:
    case lvm::kSubItemHitTest: {
      auto* info = reinterpret_cast<ListViewHitTestInfo*>(lParam);
      if (!info) return -1;
      return DoHitTest(info, message == lvm::kSubItemHitTest);
    }
    case lvm::kEnsureVisible:
      return DoEnsureVisible(IndexArg(wParam), lParam != 0) ? 1 : 0;
    case lvm::kScroll:
      if (ReportView() || ViewType() == lvs::kList) {
        // Whole items: a partial step still moves by one. Any distance may
        // come, so the sums are wide.
        const int64_t dy = ClampInt32(intptr_t(lParam));
        const int64_t dx = ClampInt32(intptr_t(wParam));
        const int64_t h = std::max(1, ItemHeight());
        // Rounds away from zero: with rows of 17, a distance of 20 gives (20 + 16) / 17 = 2 rows
        // and a distance of -1 gives one row up. Zero stays zero.
        const int64_t steps = dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
        SetScrollTop(ClampInt32(top_ + steps));
        if (!IsWindow(this)) return 0;
        SetScrollX(ClampInt32(scrollX_ + dx));
      }
      return 1;
    case lvm::kRedrawItems: {
      const int first = IndexArg(wParam), last = IndexArg(WPARAM(lParam));
      // The first index must exist, but the last may lie past the end; the loop stops at the last
      // item.
      if (!ValidItem(first) || last < first) return 0;
      for (int i = first; i <= last && ValidItem(i); ++i)
        InvalidateItem(i);
      return 1;
    }
    case lvm::kGetTopIndex:
      return top_;
    case lvm::kGetCountPerPage:
      return CountPerPage();
    case lvm::kGetStringWidth: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (!text || !*text) return 0;
      return TextSize(this, text).cx;
    }
    case lvm::kSortItems:
      if (!lParam) return 0;
      SortBy(reinterpret_cast<ListViewCompare>(lParam), LPARAM(wParam));
      return 1;
    case lvm::kEditLabel: {
      const int index = IndexArg(wParam);
      if (index < 0) {
        EndEdit(true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(BeginEdit(index));
    }
    case lvm::kGetEditControl:
      return reinterpret_cast<LRESULT>(edit_);
    case lvm::kCreateDragImage: {
      const int index = IndexArg(wParam);
      if (!ValidItem(index)) return 0;
      const auto picture = DragPicture(index, reinterpret_cast<Point*>(lParam));
      // The DragImage is allocated for the caller and no pointer to it is kept here, so releasing
      // it is up to the caller.
      return picture ? reinterpret_cast<LRESULT>(new DragImage(*picture)) : 0;
    }
    case lvm::kSetExtendedStyle: {
      const uint32_t old = exStyle_;
      // A mask of 0 means that all bits are replaced. With a mask given, only its bits take the
      // new value: old 5, mask 4 and value 0 leave 1.
      const uint32_t mask = wParam ? uint32_t(wParam) : 0xFFFFFFFFu;
      exStyle_ = (exStyle_ & ~mask) | (uint32_t(lParam) & mask);
      if ((exStyle_ & lvsx::kCheckBoxes) && !(old & lvsx::kCheckBoxes))
        for (Item& item : items_)
          if (!(item.state & lvis::kStateImageMask)) item.state |= lvis::StateImage(1);
      UpdateScrollBars();
      Invalidate();
      return LRESULT(old);
    }
    case lvm::kGetExtendedStyle:
      return LRESULT(exStyle_);
    case lvm::kSetImageList: {
      const ImageList* list = reinterpret_cast<const ImageList*>(lParam);
      // Only the pointer is stored, so an image list must outlive its use by the list. The
      // previous pointer goes back to the caller, and an unknown kind changes nothing.
      const ImageList** slot = wParam == WPARAM(lvsil::kSmall)    ? &smallImages_
                               : wParam == WPARAM(lvsil::kNormal) ? &normalImages_
                               : wParam == WPARAM(lvsil::kState)  ? &stateImages_
                                                                  : nullptr;
      if (!slot) return 0;
      const ImageList* old = *slot;
      *slot = list;
      UpdateScrollBars();
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case lvm::kGetImageList:
      return reinterpret_cast<LRESULT>(wParam == WPARAM(lvsil::kSmall)    ? smallImages_
                                       : wParam == WPARAM(lvsil::kNormal) ? normalImages_
                                       : wParam == WPARAM(lvsil::kState)  ? stateImages_
                                                                          : nullptr);
    case lvm::kGetBkColor:
      // kNoColor stands for the system colour, which is looked up at each use, so it follows a
      // change of the system colours.
      return LRESULT(bkColor_ == kNoColor ? GetSysColor(color::kWindow) : bkColor_);
    case lvm::kSetBkColor:
      bkColor_ = gfx::Color(lParam);
      Invalidate();
      return 1;
    case lvm::kGetTextColor:
      return LRESULT(textColor_ == kNoColor ? GetSysColor(color::kWindowText) : textColor_);
    case lvm::kSetTextColor:
      textColor_ = gfx::Color(lParam);
      Invalidate();
      return 1;
    case lvm::kGetTextBkColor:
      return LRESULT(textBkColor_);
    case lvm::kSetTextBkColor:
      textBkColor_ = gfx::Color(lParam);
      Invalidate();
      return 1;
    default:
      *handled = false;
      return 0;
  }
}

// Redraws just the rows whose look depends on whether the list has the focus.
void ListView::InvalidateSelection() {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].state & (lvis::kSelected | lvis::kFocused)) InvalidateItem(int(i));
}

// ---------------------------------------------------------------------------
// Painting.

LRESULT ListView::SendCustomDraw(ListViewCustomDraw* record, uint32_t stage, gfx::DrawContext* dc,
                                 const Rect& rect, int item, int subItem) {
  record->info.header.code = nm::kCustomDraw;
  record->info.drawStage = stage;
  record->info.dc = dc;
  record->info.rect = rect;
  record->info.itemSpec = uintptr_t(intptr_t(item));
  record->info.itemState = 0;
  record->info.itemParam = 0;
  if (ValidItem(item)) {
    const uint32_t s = items_[size_t(item)].state;
    if (s & lvis::kSelected) record->info.itemState |= cdis::kSelected;
    // The focus is reported only while the list has the keyboard focus, matching when the focus
    // rectangle is drawn.
    if ((s & lvis::kFocused) && GetFocus() == this) record->info.itemState |= cdis::kFocus;
    record->info.itemParam = uintptr_t(items_[size_t(item)].lParam);
  }
  record->subItem = subItem;
  return NotifyParent(&record->info.header);
}

// Fills the background, asks the parent, then paints the visible rows, the grid and the closing
// notice. The answer to the first notice decides whether rows are drawn here and whether the
// parent is asked about each. After a notice that destroyed the list the method returns at once,
// without EndPaint on a window that is gone.
void ListView::Paint() {
  LayoutHeader();
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  const gfx::Color back = bkColor_ == kNoColor ? GetSysColor(color::kWindow) : bkColor_;
  auto backBrush = gfx::Brush::Solid(back);
  dc->FillRect(client, backBrush.get());
  dc->SelectFont(&ControlFont(this));
  ListViewCustomDraw record;
  record.textColor = textColor_ == kNoColor ? GetSysColor(color::kWindowText) : textColor_;
  record.textBkColor = textBkColor_ == kNoColor ? back : textBkColor_;
  const LRESULT pre = SendCustomDraw(&record, cdds::kPrePaint, dc, client, -1, 0);
  if (!IsWindow(this)) return;
  if (!(pre & cdrf::kSkipDefault)) {
    const int perPage = CountPerPage();
    // Runs one row past the complete ones, to include the row that is cut off at the bottom.
    for (int i = top_; i <= top_ + perPage && ValidItem(i); ++i) {
      PaintItem(*dc, i, pre);
      if (!IsWindow(this)) return;
    }
    if (ReportView() && (exStyle_ & lvsx::kGridLines)) {
      const gfx::Brush* grid = GetSysColorBrush(color::kButtonShadow);
      const int32_t top = HeaderHeight();
      const int32_t h = std::max(1, ItemHeight());
      // A line takes the last pixel row of each item and goes on below the last item down to the
      // client's edge. With a header of 20 and rows of 17 the first one is at y = 36.
      for (int32_t y = top + h - 1; y < client.bottom; y += h)
        dc->FillRect(Rect{0, y, std::min(client.right, TotalWidth() - scrollX_), y + 1}, grid);
      int32_t x = -scrollX_;
      for (const Column& c : columns_) {
        x += c.width;
        if (x - 1 >= 0 && x - 1 < client.right)
          dc->FillRect(Rect{x - 1, top, x, client.bottom}, grid);
      }
    }
  }
  if (pre & cdrf::kNotifyPostPaint) {
    SendCustomDraw(&record, cdds::kPostPaint, dc, client, -1, 0);
    if (!IsWindow(this)) return;
  }
  EndPaint(&info);
}

// Draws one cell without sending notices, so the reference to the item holds throughout. In the
// first column the left edge moves past indent, state image and image, and only then is the
// background filled; the highlight therefore starts at the label. The steps must match
// ItemPartRect, or clicks would miss what is drawn.
void ListView::PaintCell(gfx::DrawContext& dc, int index, int column, const Rect& cell,
                         gfx::Color text, gfx::Color back, bool fillBack) {
  const Item& item = items_[size_t(index)];
  const int sub =
      ReportView() && size_t(column) < columns_.size() ? columns_[size_t(column)].subItem : 0;
  Rect r = cell;
  if (column == 0) {
    // Check box, then image, then label.
    const int32_t indent = item.indent * std::max<int32_t>(SmallImageWidth(), 16);
    r.left += indent;
    const int32_t stateWidth = StateImageWidth();
    if (stateWidth) {
      const uint32_t image = (item.state & lvis::kStateImageMask) >> 12;
      if (stateImages_) {
        if (image > 0 && int(image) - 1 < stateImages_->Count())
          stateImages_->Draw(dc, int(image) - 1, r.left,
                             r.top + (r.Height() - stateImages_->imageSize().cy) / 2);
      } else if (image > 0) {
        // The box leaves a margin inside its 16 pixels: in a row of 17 its side is min(12, 15) =
        // 12.
        const int32_t s = std::min(kCheckBoxSize - 4, r.Height() - 2);
        const Rect box{r.left + 2, r.top + (r.Height() - s) / 2, r.left + 2 + s,
                       r.top + (r.Height() - s) / 2 + s};
        dc.FillRect(box, GetSysColorBrush(color::kWindow));
        dc.FrameRect(box, GetSysColorBrush(color::kWindowText));
        if (image == 2) {
          // A check mark: a short stroke down-right, then a long one up-right.
          const gfx::Brush* ink = GetSysColorBrush(color::kWindowText);
          const int32_t x0 = box.left + 2, y0 = box.top + s / 2 - 1;
          // Draws the mark from columns one pixel wide and three high. For a side of 12 the first
          // stroke takes three columns stepping down and the second min(12 - 7, 6) = 5 columns
          // stepping up, so it ends inside the frame.
          for (int32_t k = 0; k < 3; ++k)
            dc.FillRect(Rect{x0 + k, y0 + k, x0 + k + 1, y0 + k + 3}, ink);
          for (int32_t k = 0; k < s - 7 && k < 6; ++k)
            dc.FillRect(Rect{x0 + 3 + k, y0 + 1 - k, x0 + 4 + k, y0 + 4 - k}, ink);
        }
      }
      r.left += stateWidth;
    }
    const ImageList* images = RowImages();
    if (images) {
      if (item.image >= 0 && item.image < images->Count()) {
        uint32_t drawStyle = ImageList::kTransparent;
        if ((item.state & lvis::kSelected) && fillBack) drawStyle |= ImageList::kSelected;
        images->Draw(dc, item.image, r.left, r.top + (r.Height() - images->imageSize().cy) / 2,
                     drawStyle);
      }
      // The image's space is used up even if the item has no valid image, so that the labels of
      // all rows line up.
      r.left += images->imageSize().cx;
    }
  }
  if (r.IsEmpty()) return;
  if (fillBack) {
    auto brush = gfx::Brush::Solid(back);
    dc.FillRect(r, brush.get());
  }
  const std::string s = SubText(item, sub);
  const int32_t format = ReportView() && size_t(column) < columns_.size()
                             ? columns_[size_t(column)].format & lvcfmt::kJustifyMask
                             : lvcfmt::kLeft;
  const int32_t margin = column == 0 ? kLabelMargin : kSubItemMargin;
  Rect textRect{r.left + margin, r.top, r.right - margin, r.bottom};
  if (textRect.IsEmpty()) return;
  dc.SetBkMode(gfx::BkMode::kTransparent);
  dc.SetTextColor((item.state & lvis::kCut) ? GetSysColor(color::kGrayText) : text);
  const uint32_t align = format == lvcfmt::kRight    ? gfx::text::kRight
                         : format == lvcfmt::kCenter ? gfx::text::kCenter
                                                     : gfx::text::kLeft;
  // The clip is set for this cell's text only; restoring the context keeps it from cutting off the
  // next cell.
  dc.SaveDC();
  dc.IntersectClipRect(r);
  dc.DrawText(s, textRect,
              align | gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
  dc.RestoreDC(-1);
}

// Paints image and label of an item into a bitmap of its own, for dragging. The index must be
// valid. Returns null if no bitmap could be made; otherwise upperLeft, if given, receives the
// corner of the item's image in client coordinates.
std::unique_ptr<gfx::Bitmap> ListView::DragPicture(int index, Point* upperLeft) {
  const Item& item = items_[size_t(index)];
  const Rect icon = ItemPartRect(index, lvir::kIcon);
  const ImageList* images = RowImages();
  const int32_t imageWidth = images ? images->imageSize().cx : 0;
  // The label as wide as its text (within bounds a picture may take).
  const int32_t textWidth = item.text.empty() ? 0 : TextSize(this, item.text).cx;
  // An image of 16 and a text of 50 give 16 + 2 * 2 + 50 = 70. The lower bound keeps the bitmap
  // from being empty.
  const int32_t width = std::clamp(imageWidth + 2 * kLabelMargin + textWidth, 1, 4096);
  const int32_t height = std::clamp(icon.Height(), 1, 4096);
  auto picture = gfx::Bitmap::Create(width, height, 32);
  if (!picture) return nullptr;
  gfx::DrawContext dc;
  dc.SelectBitmap(picture.get());
  const gfx::Color back = bkColor_ == kNoColor ? GetSysColor(color::kWindow) : bkColor_;
  auto backBrush = gfx::Brush::Solid(textBkColor_ == kNoColor ? back : textBkColor_);
  dc.FillRect(Rect{0, 0, width, height}, backBrush.get());
  if (images && item.image >= 0 && item.image < images->Count())
    images->Draw(dc, item.image, 0, (height - images->imageSize().cy) / 2, ImageList::kTransparent);
  dc.SelectFont(&ControlFont(this));
  dc.SetBkMode(gfx::BkMode::kTransparent);
  dc.SetTextColor(textColor_ == kNoColor ? GetSysColor(color::kWindowText) : textColor_);
  dc.DrawText(item.text, Rect{imageWidth + kLabelMargin, 0, width - kLabelMargin, height},
              gfx::text::kLeft | gfx::text::kSingleLine | gfx::text::kVCenter);
  if (upperLeft) *upperLeft = Point{icon.left, icon.top};
  return picture;
}

// Works out the colours of a row, lets the parent change them for the row and then for each cell,
// and has PaintCell draw the cells. The answer from the control's first notice says whether the
// parent wants these notices. Each of them may remove the item or the list, so both are checked
// after each.
void ListView::PaintItem(gfx::DrawContext& dc, int index, LRESULT prePaintAnswer) {
  const Rect row = RowRect(index);
  // A copy: the parent may change the items while it paints.
  const uint32_t state = items_[size_t(index)].state;
  const bool focused = GetFocus() == this;
  // Without the focus a selection is visible only under the show-always style, and then in the
  // button colours. A drop target is shown in the full highlight colours regardless of the focus.
  const bool showSelection =
      (state & (lvis::kSelected | lvis::kDropHilited)) &&
      (focused || (style() & lvs::kShowSelAlways) || (state & lvis::kDropHilited));
  const gfx::Color back = bkColor_ == kNoColor ? GetSysColor(color::kWindow) : bkColor_;
  const gfx::Color normalText = !IsEnabled()             ? GetSysColor(color::kGrayText)
                                : textColor_ == kNoColor ? GetSysColor(color::kWindowText)
                                                         : textColor_;
  const gfx::Color normalBack = textBkColor_ == kNoColor ? back : textBkColor_;
  gfx::Color selText = GetSysColor(color::kHighlightText);
  gfx::Color selBack = GetSysColor(color::kHighlight);
  if (!focused && !(state & lvis::kDropHilited)) {
    selText = GetSysColor(color::kButtonText);
    selBack = GetSysColor(color::kButtonFace);
  }
  ListViewCustomDraw record;
  record.textColor = showSelection ? selText : normalText;
  record.textBkColor = showSelection ? selBack : normalBack;
  // Remembered to find out whether the parent changed a colour. If it did, its colours apply to
  // all cells of the row, whereas selection colours alone reach beyond the first column only with
  // full-row select.
  const gfx::Color initialText = record.textColor, initialBack = record.textBkColor;
  LRESULT itemAnswer = cdrf::kDoDefault;
  if (prePaintAnswer & cdrf::kNotifyItemDraw) {
    itemAnswer = SendCustomDraw(&record, cdds::kItemPrePaint, &dc, row, index, 0);
    if (!IsWindow(this) || !ValidItem(index)) return;
    if (itemAnswer & cdrf::kSkipDefault) return;
  }
  const gfx::Color itemText = record.textColor, itemBack = record.textBkColor;
  const bool recoloured = itemText != initialText || itemBack != initialBack;
  const bool fullRow = ReportView() && (exStyle_ & lvsx::kFullRowSelect);
  const int columns = ReportView() ? int(columns_.size()) : 1;
  // The parent may delete columns in a sub-item notice: their count is asked
  // again before each is used.
  auto columnGone = [this](int c) { return ReportView() && size_t(c) >= columns_.size(); };
  for (int c = 0; c < columns && !columnGone(c); ++c) {
    Rect cell = ReportView() ? SubItemRect(index, c, lvir::kBounds) : row;
    if (c == 0 && ReportView()) cell.right = cell.left + columns_[0].width;
    // Skips cells scrolled out of view, and with them their sub-item notices.
    if (cell.right < 0 || cell.left >= GetClientRect().right) continue;
    const bool selectedCell = showSelection && (c == 0 || fullRow);
    gfx::Color text = (selectedCell || recoloured) ? itemText : normalText;
    gfx::Color cellBack = (selectedCell || recoloured) ? itemBack : normalBack;
    if (itemAnswer & cdrf::kNotifySubItemDraw) {
      ListViewCustomDraw sub;
      sub.textColor = text;
      sub.textBkColor = cellBack;
      const int subItem = ReportView() ? columns_[size_t(c)].subItem : 0;
      const LRESULT answer =
          SendCustomDraw(&sub, cdds::kItemPrePaint | cdds::kSubItem, &dc, cell, index, subItem);
      if (!IsWindow(this) || !ValidItem(index)) return;
      if (columnGone(c)) break;
      // The parent has drawn this cell itself; the others go on as usual.
      if (answer & cdrf::kSkipDefault) continue;
      text = sub.textColor;
      cellBack = sub.textBkColor;
    }
    // The background is filled only where it differs from the list's own, which Paint has already
    // laid down.
    PaintCell(dc, index, c, cell, text, cellBack, cellBack != back);
  }
  if (focused && (state & lvis::kFocused)) {
    Rect f = ItemPartRect(index, lvir::kSelectBounds);
    // With neither images nor check boxes the focus frame goes round the label only, unless the
    // full row is selected.
    if (!fullRow && StateImageWidth() == 0 && SmallImageWidth() == 0)
      f = ItemPartRect(index, lvir::kLabel);
    dc.DrawFocusRect(f);
  }
  if (itemAnswer & cdrf::kNotifyPostPaint) {
    // The closing notice carries the colours the row was drawn with.
    record.textColor = itemText;
    record.textBkColor = itemBack;
    SendCustomDraw(&record, cdds::kItemPostPaint, &dc, row, index, 0);
  }
}

// ---------------------------------------------------------------------------

void RegisterListViewControlClasses() {
  WindowClass header;
  header.name = control_class::kHeader;
  // Without this style the second press would arrive as an ordinary button down, and neither the
  // divider nor the list would see double clicks.
  header.style = cs::kDoubleClicks;
  // A system colour is given as its index plus one, the usual window class convention, which keeps
  // index 0 distinct from "no background".
  header.backgroundColor = color::kButtonFace + 1;
  header.factory = [] { return new Header(); };
  RegisterWindowClass(header);

  WindowClass list;
  list.name = control_class::kListView;
  list.style = cs::kDoubleClicks;
  list.backgroundColor = color::kWindow + 1;
  list.factory = [] { return new ListView(); };
  RegisterWindowClass(list);
}

}  // namespace ui
