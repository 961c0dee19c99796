#include "editors/rearrange_list.h"

#include <algorithm>
#include <vector>

#include "appkit/wmx_messages.h"

namespace rearrange_list_detail {

constexpr uint32_t kKeptStates = ui::lvis::kSelected | ui::lvis::kFocused | ui::lvis::kDropHilited;

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace rearrange_list_detail

CRearrangeListCtrl::CRearrangeListCtrl() = default;

CRearrangeListCtrl::~CRearrangeListCtrl() = default;

std::string CRearrangeListCtrl::CutText(const std::string& text, size_t limit) {
  using namespace rearrange_list_detail;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (characters == limit) return text.substr(0, i);
    ++characters;
  }
  return text;
}

bool CRearrangeListCtrl::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                       ui::LRESULT* result) {
  if (message == ui::msg::kNotify && lParam != 0) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    if (header->from == this &&
        (header->code == ui::lvn::kBeginDrag || header->code == ui::lvn::kBeginRDrag)) {
      const auto* record = reinterpret_cast<const ui::ListViewNotify*>(lParam);
      BeginItemDrag(record->item, record->point);
      if (result) *result = 0;
      return true;
    }
  }
  return ui::ListView::OnChildNotify(message, wParam, lParam, result);
}

ui::LRESULT CRearrangeListCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (dragging_) {
    switch (message) {
      case ui::msg::kMouseMove:
        DragMove(ui::LParamToPoint(lParam));
        if (!ui::IsWindow(this)) return 0;
        break;
      case ui::msg::kLButtonUp:
      case ui::msg::kRButtonUp:
        EndItemDrag(ui::LParamToPoint(lParam));
        return 0;
      case ui::msg::kCaptureChanged:
        // Someone else took the mouse (a menu, a dialog): the drag cannot
        // go on, and nothing moves.
        if (reinterpret_cast<ui::Window*>(lParam) != this) StopDragging();
        break;
      case ui::msg::kDestroy:
        StopDragging();
        break;
      default:
        break;
    }
  }
  return ui::ListView::WindowProc(message, wParam, lParam);
}

void CRearrangeListCtrl::BeginItemDrag(int item, ui::Point client) {
  if (dragging_ || item < 0 || item >= GetItemCount()) return;
  dragImage_ = CreateDragImage(item);
  // Without a picture the item still moves; the pointer alone shows where.
  if (dragImage_ && !dragImage_->Begin(ui::Point{kHotSpot, kHotSpot}, ClientToScreen(client)))
    dragImage_.reset();
  dragging_ = true;
  dragItem_ = item;
  dropIndex_ = -1;
  dropWindow_ = this;
  dropPoint_ = client;
  SetCapture();
}

void CRearrangeListCtrl::DragMove(ui::Point client) {
  const ui::Point screen = ClientToScreen(client);
  if (dragImage_) dragImage_->Move(screen);
  // The picture lets the pointer through, so this is what lies beneath it.
  dropWindow_ = ui::Window::FromPoint(screen);
  dropPoint_ = dropWindow_ ? dropWindow_->ScreenToClient(screen) : screen;
  // Only this list scrolls: a row of another window says nothing about ours.
  if (dropWindow_ != this) return;
  const int item = RowAtHeight(dropPoint_.y);
  if (item < 0) return;
  const int top = GetTopIndex();
  const int lastFull = top + GetCountPerPage() - 1;
  int32_t step = 0;
  if (item == top && item > 0)
    step = -1;
  else if (item == lastFull && item < GetItemCount() - 1)
    step = 1;
  if (step == 0) return;
  // A partial step scrolls by a whole row. The picture hides meanwhile so
  // that the scrolled rows do not carry a copy of it along.
  if (dragImage_) dragImage_->Show(false);
  Scroll(0, step);
  if (ui::IsWindow(this) && dragImage_) dragImage_->Show(true);
}

void CRearrangeListCtrl::StopDragging() {
  if (!dragging_) return;
  dragging_ = false;
  dropWindow_ = nullptr;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  if (dragImage_) dragImage_->End();
  dragImage_.reset();
}

void CRearrangeListCtrl::EndItemDrag(ui::Point client) {
  const ui::Point screen = ClientToScreen(client);
  StopDragging();
  if (!ui::IsWindow(this)) return;
  // The item moves only within this list: a release over any other window,
  // another list among them, only ends the drag.
  if (ui::Window::FromPoint(screen) != this) return;
  dropPoint_ = client;
  MoveDraggedItem(client);
}

int CRearrangeListCtrl::RowAtHeight(int32_t y) {
  const int count = GetItemCount();
  if (count <= 0) return -1;
  const int top = std::clamp(GetTopIndex(), 0, count - 1);
  ui::Rect row;
  if (!GetItemRect(top, &row, ui::lvir::kBounds) || row.Height() <= 0) return -1;
  // Rows below the client area (the hit test's answer there is none) still
  // count: the drop point lies 10 pixels below the pointer.
  const int64_t offset = int64_t(y) - row.top;
  const int64_t rows = offset >= 0 ? offset / row.Height() : (offset - row.Height() + 1) / row.Height();
  const int64_t index = int64_t(top) + rows;
  return index >= 0 && index < count ? int(index) : -1;
}

void CRearrangeListCtrl::MoveDraggedItem(ui::Point dropAt) {
  using namespace rearrange_list_detail;
  const int count = GetItemCount();
  const int source = dragItem_;
  if (source < 0 || source >= count) return;

  int drop = RowAtHeight(dropAt.y + kDropOffset);
  if (drop < 0 || drop > count) drop = count;
  dropIndex_ = drop;

  ui::ListViewItem copy;
  copy.mask = ui::lvif::kText | ui::lvif::kImage | ui::lvif::kParam | ui::lvif::kState;
  copy.item = source;
  copy.stateMask = kKeptStates;
  if (!GetItem(&copy)) return;
  copy.text = CutText(copy.text, kMaxItemText);
  copy.state &= kKeptStates;
  copy.stateMask = kKeptStates;
  copy.item = drop;

  std::vector<std::string> subTexts;
  ui::Header* header = GetHeader();
  const int columns = header ? header->GetItemCount() : 0;
  for (int sub = 1; sub < columns; ++sub)
    subTexts.push_back(GetItemText(source, sub));

  // A sorted list may put the copy elsewhere; the index it got is the one
  // that counts.
  const int inserted = InsertItem(copy);
  if (inserted < 0 || !ui::IsWindow(this)) return;
  for (size_t i = 0; i < subTexts.size(); ++i) {
    SetItemText(inserted, int(i) + 1, subTexts[i]);
    if (!ui::IsWindow(this)) return;
  }
  const int original = inserted <= source ? source + 1 : source;
  if (original >= GetItemCount() || !DeleteItem(original) || !ui::IsWindow(this)) return;

  const int newIndex = inserted > source ? inserted - 1 : inserted;
  if (ui::Window* parent = GetParent())
    parent->Send(WMX_REQUEST, kRequestItemMoved, ui::LPARAM(newIndex));
}
