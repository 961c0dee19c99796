// The combo box: a selection field (an edit child, or drawn by the combo for
// drop-down lists) over a list box, which for drop-down styles is a pop-up of
// its own shown below the field while it is open.
#include <algorithm>

#include "platform/controls_lists.h"
#include "platform/window_internal.h"

namespace ui {

// The list of a combo box: its owner-draw requests, deletions and
// comparisons go to the combo's parent in the combo's name, and what the user
// does in it is the combo's business.
class ComboList : public ListBox {
 public:
  // The combo's kill-focus handling closes an open list, so a click in the list must not carry the
  // focus away from the combo.
  explicit ComboList(ComboBox* combo) : combo_(combo) { takeFocusOnClick_ = false; }

  using ListBox::EnsureVisible;
  using ListBox::hasStrings;
  using ListBox::ItemRect;

 protected:
  Window* OwnerWindow() override {
    // A combo with no parent falls back on its owner as the target of the list's requests.
    return combo_->GetParent() ? combo_->GetParent() : combo_->GetOwner();
  }
  Window* OwnerControl() override { return combo_; }
  uint32_t OwnerDrawType() override { return odt::kComboBox; }
  void Notify(uint16_t code) override {
    // Only the always-visible list of a simple combo takes clicks itself.
    if (code == lbn::kSelChange) {
      // The list has already moved its selection here, so UserSelect skips SetCurSel and goes on
      // to the text and the notices. A simple combo has no closing step to confirm the choice,
      // hence the true.
      combo_->UserSelect(GetCurSel(), true);
    } else if (code == lbn::kDblClk) {
      combo_->NotifyParentCommand(cbn::kDblClk);
    } else if (code == lbn::kErrSpace) {
      combo_->NotifyParentCommand(cbn::kErrSpace);
    }
  }

 private:
  ComboBox* combo_;
};

namespace {

// Draws a one-pixel edge. The top and left strips stop one pixel short, so the second colour owns
// both shared corners: for a 10 by 10 rectangle at the origin, pixels (9,0) and (0,9) belong to
// the bottom and right.
void Frame3D(gfx::DrawContext& dc, Rect r, int topLeft, int bottomRight) {
  const gfx::Brush* a = GetSysColorBrush(topLeft);
  const gfx::Brush* b = GetSysColorBrush(bottomRight);
  dc.FillRect(Rect{r.left, r.top, r.right - 1, r.top + 1}, a);
  dc.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom - 1}, a);
  dc.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, b);
  dc.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, b);
}

Rect Shrink(Rect r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Paint fills this width with two nested one-pixel frames, so a change here must go with a change
// to its Frame3D calls.
constexpr int32_t kBorder = 2;  // the sunken edge of the field

}  // namespace

// The list object lives as long as the combo, but its window exists only between kCreate and
// kDestroy. Code that moves, shows or messages that window checks created() first.
ComboBox::ComboBox() : list_(std::make_unique<ComboList>(this)) {}

// The kDestroy handler normally destroys the list window; this covers a combo that is deleted
// while that window still exists.
ComboBox::~ComboBox() {
  // The list names this combo in its requests: it goes first.
  if (list_ && list_->created()) list_->Destroy();
}

ListBox* ComboBox::list() const {
  return list_.get();
}

// One spare pixel lies above and below the item inside the borders. An item height of 16 gives 22,
// and the inset of kBorder + 1 used by Layout and Paint then leaves rows 3 to 19, the same 16
// pixels.
int32_t ComboBox::FieldHeight() const {
  return fieldItemHeight_ + 2 * kBorder + 2;
}

// Simple combos get an empty rectangle, which Paint takes as "no button". With a client width of
// 100, a scroll bar width of 16 and a field height of 22 the result is {82, 2, 98, 20}.
Rect ComboBox::ButtonRect() const {
  if (type() == cbs::kSimple) return {};
  const Rect client = GetClientRect();
  const int32_t width = GetSystemMetric(sm::kCxVScroll);
  return {client.right - kBorder - width, kBorder, client.right - kBorder, FieldHeight() - kBorder};
}

void ComboBox::Layout() {
  const Rect client = GetClientRect();
  const Rect button = ButtonRect();
  // The empty button rectangle of a simple combo has no useful left edge, so its field runs to the
  // border instead.
  const int32_t right = type() == cbs::kSimple ? client.right - kBorder : button.left;
  if (edit_)
    edit_->MoveWindow(Rect{kBorder + 1, kBorder + 1, right - 1, FieldHeight() - kBorder - 1});
  // The max gives the list a height of zero, not a negative one, when the combo is shorter than
  // its field.
  if (type() == cbs::kSimple && list_->created())
    list_->MoveWindow(Rect{0, FieldHeight(), client.right, std::max(FieldHeight(), client.bottom)});
  Invalidate(nullptr, true);
}

// Brings the edit and the window text in line with the list's selection. It sends the parent no
// selection notice: callers do that themselves where one is due.
void ComboBox::ShowSelection() {
  const int sel = list_->GetCurSel();
  // Items without strings have no text to show: their owner draws them.
  const std::string text =
      sel >= 0 && list_->hasStrings() ? list_->GetItemText(sel) : std::string();
  // While this is set, the kCommand handler drops the edit's change and update notices, so text
  // set by the combo is not reported as typing.
  settingText_ = true;
  if (edit_ && IsWindow(edit_)) {
    edit_->SetText(text);
    if (IsWindow(edit_)) edit_->Send(em::kSetSel, 0, -1);
  }
  // DefaultProc stores the text directly. Going through the combo's own kSetText would search the
  // list and, for a drop-down list, call this method again without end.
  DefaultProc(msg::kSetText, 0, reinterpret_cast<LPARAM>(text.c_str()));
  settingText_ = false;
  Invalidate(nullptr, true);
}

// Takes a choice made by the user: moves the list if needed, shows the text, then tells the
// parent. Choices made by messages such as kSetCurSel record notifiedSel_ themselves and send no
// notice.
void ComboBox::UserSelect(int index, bool endOk) {
  if (index != list_->GetCurSel()) {
    list_->SetCurSel(index);
    if (dropped_) list_->EnsureVisible(index);
  }
  ShowSelection();
  // The comparison is with the last index told, not with the list's selection, because hovering
  // moves the list silently. If 1 was told and the mouse went on to 4, a click finds the list
  // already at 4 but still sends kSelChange.
  if (index != notifiedSel_) {
    // Recorded before the notice goes out, so a nested call for the same index does not tell it
    // twice.
    notifiedSel_ = index;
    NotifyParentCommand(cbn::kSelChange);
    // The parent's handler may destroy the combo. The same test follows other notices wherever
    // work remains to be done.
    if (!IsWindow(this)) return;
  }
  if (endOk) NotifyParentCommand(cbn::kSelEndOk);
}

void ComboBox::OpenList(bool byMouse) {
  if (dropped_ || type() == cbs::kSimple || !list_->created()) return;
  // Sent before the items are counted and measured, so a parent that fills the list in answer gets
  // a pop-up sized for the new items.
  NotifyParentCommand(cbn::kDropDown);
  if (!IsWindow(this)) return;
  // Read after the notice, so a cancel returns to the selection the parent left behind.
  openSel_ = list_->GetCurSel();
  notifiedSel_ = openSel_;
  // As tall as the items need, up to the height the combo was given.
  const int count = list_->GetCount();
  int32_t itemsHeight = 0;
  // Stops once the allowed height is reached, so a long list is not measured to its end. With
  // items of 16 and room for 100, seven items give 112 and the clamp below brings the result down
  // to 100; three items give 48 + 2 = 50.
  for (int i = 0; i < count && itemsHeight < listHeight_; ++i)
    itemsHeight += list_->GetItemHeight(i);
  const int32_t frame = 2;
  // An empty list still opens at least one pixel tall inside its frame.
  const int32_t minimum = std::max(1, list_->GetItemHeight(0)) + frame;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  const int32_t height = std::clamp(itemsHeight + frame, minimum, std::max(minimum, listHeight_));
  const Rect wr = GetWindowRect();
  const int32_t width = std::max(droppedWidth_, wr.Width());
  int32_t top = wr.bottom;
  // The list goes above the field only when it would run off the bottom and fits above. On a
  // screen 600 high, a field from 570 to 592 with a list of 100 would end at 692, so the list
  // starts at 470. If neither side fits it stays below.
  if (top + height > GetScreenSize().cy && wr.top - height >= 0) top = wr.top - height;
  list_->SetWindowPos(kInsertTopMost, wr.left, top, width, height,
                      swp::kNoActivate | swp::kShowWindow);
  if (!IsWindow(this)) return;
  if (openSel_ >= 0) list_->EnsureVisible(openSel_);
  // Set before the focus moves, so that a close asked for during the focus change finds the list
  // open and takes effect.
  dropped_ = true;
  // When the mouse opened the list its button is still down, and letting go over an item picks
  // that item.
  trackingOpen_ = byMouse;
  Window* focus = GetFocus();
  if (focus != this && !(focus && focus->IsChildOf(this))) {
    // The focus change is told to the parent, which may close the list or
    // destroy the combo before it takes the mouse.
    SetFocus();
    if (!IsWindow(this) || !dropped_) return;
  }
  // The list is a separate pop-up, so the combo takes the mouse to see moves over the items as
  // well as clicks elsewhere, which close the list. WindowProc passes these to OnCapturedMouse
  // while dropped_ is set.
  SetCapture();
  Invalidate(nullptr, true);
}

// Accepting confirms whatever the list has selected, including an item that was merely hovered;
// cancelling goes back to the selection held at opening. A second call returns at once.
void ComboBox::CloseList(bool accept) {
  if (!dropped_) return;
  // Cleared first, so that focus or capture messages raised by the steps below do not close the
  // list again.
  dropped_ = false;
  trackingOpen_ = false;
  // Losing the capture otherwise counts as a cancel in the kCaptureChanged handler; this marks the
  // release as the combo's own.
  closing_ = true;
  if (GetCapture() == this) ReleaseCapture();
  closing_ = false;
  if (list_->created()) list_->Show(sw::kHide);
  Invalidate(nullptr, true);
  if (accept) {
    UserSelect(list_->GetCurSel(), true);
  } else {
    // Hovering, keys or typing may have moved the selection since the list opened.
    if (list_->GetCurSel() != openSel_) {
      list_->SetCurSel(openSel_);
      ShowSelection();
    }
    // Keys in the open list may have told the parent of other items. The way back gets no
    // kSelChange; kSelEndCancel stands for it.
    notifiedSel_ = openSel_;
    NotifyParentCommand(cbn::kSelEndCancel);
  }
  if (IsWindow(this)) NotifyParentCommand(cbn::kCloseUp);
}

void ComboBox::ListClicked(int index, bool doubleClick) {
  // An index out of range leaves the selection as it is, and the list still closes with that.
  if (index >= 0 && index < list_->GetCount()) list_->SetCurSel(index);
  if (doubleClick) NotifyParentCommand(cbn::kDblClk);
  if (IsWindow(this)) CloseList(true);
}

// Returns true when the key is used up. PreTranslateMessage, the combo's own key messages and the
// mouse wheel all come through here.
bool ComboBox::HandleKey(uint32_t message, uint32_t key) {
  const bool simple = type() == cbs::kSimple;
  if (message == msg::kSysKeyDown) {
    // Key presses with Alt held arrive as kSysKeyDown: Alt with either arrow opens the list, or
    // closes it and accepts.
    if ((key == vk::kDown || key == vk::kUp) && !simple) {
      if (dropped_)
        CloseList(true);
      else
        OpenList(false);
      return true;
    }
    return false;
  }
  if (message != msg::kKeyDown) return false;
  // Function key codes run in sequence, so this is F4.
  if (key == vk::kF1 + 3 && !simple) {
    if (dropped_)
      CloseList(true);
    else
      OpenList(false);
    return true;
  }
  if (dropped_) {
    if (key == vk::kReturn) {
      CloseList(true);
      return true;
    }
    if (key == vk::kEscape) {
      CloseList(false);
      return true;
    }
    if (key == vk::kTab) {
      // The choice is accepted but the key is passed on, so Tab can still move to the next
      // control.
      CloseList(true);
      return false;
    }
  } else if (extendedUI_ && key == vk::kDown && !simple) {
    // With the extended interface, Down on a closed combo opens the list instead of stepping to
    // the next item.
    OpenList(false);
    return true;
  }
  const int count = list_->GetCount();
  // With no items the arrows are swallowed, and other keys go on to whoever else wants them.
  if (count == 0) return key == vk::kUp || key == vk::kDown;
  const int sel = list_->GetCurSel();
  // An open list pages by the rows in view less one, which keeps one row in sight as a landmark:
  // 80 pixels of 16-pixel rows give 80 / 16 - 1 = 4. A closed combo moves by one. The inner max
  // guards the division against a height of zero or below.
  const int page =
      dropped_
          ? std::max(1, list_->GetClientRect().Height() / std::max(1, list_->GetItemHeight(0)) - 1)
          : 1;
  int target;
  switch (key) {
    case vk::kUp:
      // With no selection, Up picks the first item. Down needs no such case, since -1 + 1 is
      // already 0.
      target = sel < 0 ? 0 : sel - 1;
      break;
    case vk::kDown:
      target = sel + 1;
      break;
    case vk::kPrior:
      target = sel - page;
      break;
    case vk::kNext:
      target = sel + page;
      break;
    case vk::kHome:
      if (hasEdit()) return false;  // the edit's own caret key
      target = 0;
      break;
    case vk::kEnd:
      if (hasEdit()) return false;
      target = count - 1;
      break;
    default:
      return false;
  }
  // Steps past either end stop there: Down on item 2 of 3 asks for 3 and gets 2, which is no
  // change.
  target = std::clamp(target, 0, count - 1);
  // The second test covers an item that was selected by hovering or typing but not yet told: a key
  // that cannot move further still reports it. In a closed combo the choice is final at once; in
  // an open one CloseList confirms it.
  if (target != sel || sel != notifiedSel_) UserSelect(target, !dropped_);
  return true;
}

// The captured mouse reports points relative to the combo, so they are turned into screen and then
// list coordinates before the items are tested.
void ComboBox::OnCapturedMouse(uint32_t message, WPARAM wParam, Point client) {
  const Point screen = ClientToScreen(client);
  const Point inList = list_->ScreenToClient(screen);
  const bool overItems = Contains(list_->GetClientRect(), inList);
  // The window rectangle takes in the scroll bar and border as well, which the client rectangle
  // leaves out.
  const bool overListWindow = Contains(list_->GetWindowRect(), screen);
  int item = -1;
  if (overItems) {
    bool outside = false;
    // The outside flag tells the blank room below the last item from a real row.
    const int i = list_->ItemFromPoint(inList, &outside);
    if (!outside) item = i;
  }
  switch (message) {
    case msg::kMouseMove:
      if (item >= 0 && item != list_->GetCurSel()) {
        // Hovering moves the list directly, not by UserSelect, so the parent hears nothing until
        // the item is accepted.
        list_->SetCurSel(item);
        list_->EnsureVisible(item);
      }
      return;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk:
      if (item >= 0) {
        list_->SetCurSel(item);
        // A press on an item arms the release, so the choice is made on button up. A double click
        // does not wait for it.
        trackingOpen_ = true;
        if (message == msg::kLButtonDblClk) ListClicked(item, true);
      } else if (overItems) {
        // The list's blank room below its last item: nothing to do.
      } else if (overListWindow) {
        // The list's own scroll bar.
        SendMessage(list_.get(), msg::kNcLButtonDown, WPARAM(ht::kVScroll), PointToLParam(screen));
      } else {
        // A press anywhere else, the combo's own field and button included, cancels.
        CloseList(false);
      }
      (void)wParam;
      return;
    case msg::kLButtonUp:
      if (item >= 0 && trackingOpen_) {
        ListClicked(item, false);
        return;
      }
      // The release that ends the opening click usually falls on the button: the list then stays
      // open, and a new press on an item is needed before a release can pick.
      trackingOpen_ = false;
      return;
    default:
      return;
  }
}

void ComboBox::Paint() {
  PaintInfo paint;
  gfx::DrawContext* dc = BeginPaint(&paint);
  if (!dc) return;
  dc->SelectFont(&ControlFont(this));
  const Rect client = GetClientRect();
  const bool enabled = IsEnabled();
  Rect field{0, 0, client.right, FieldHeight()};
  dc->FillRect(client, GetSysColorBrush(color::kButtonFace));
  // The field.
  const gfx::Brush* brush = nullptr;
  // The colours are set before the parent is asked, so that it may change them in the same context
  // while choosing a brush.
  dc->SetTextColor(GetSysColor(enabled ? color::kWindowText : color::kGrayText));
  dc->SetBkColor(GetSysColor(color::kWindow));
  if (GetParent())
    brush = reinterpret_cast<const gfx::Brush*>(
        SendMessage(GetParent(), hasEdit() ? msg::kCtlColorEdit : msg::kCtlColorListBox,
                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(this)));
  // The parent may have destroyed the combo while answering, so no member is used after that.
  if (!IsWindow(this)) return;
  if (!brush) brush = GetSysColorBrush(enabled ? color::kWindow : color::kButtonFace);
  dc->FillRect(Shrink(field, kBorder), brush);
  Frame3D(*dc, field, color::kButtonShadow, color::kButtonHighlight);
  Frame3D(*dc, Shrink(field, 1), color::k3DDarkShadow, color::k3DLight);
  // The drop button.
  const Rect button = ButtonRect();
  if (!button.IsEmpty()) {
    dc->FillRect(button, GetSysColorBrush(color::kButtonFace));
    if (dropped_) {
      dc->FrameRect(button, GetSysColorBrush(color::kButtonShadow));
    } else {
      Frame3D(*dc, button, color::k3DLight, color::k3DDarkShadow);
      Frame3D(*dc, Shrink(button, 1), color::kButtonHighlight, color::kButtonShadow);
    }
    // While the list is open the arrow moves one pixel right and down, which makes the button look
    // pressed.
    const int32_t cx = (button.left + button.right) / 2 + (dropped_ ? 1 : 0);
    const int32_t cy = (button.top + button.bottom) / 2 - 1 + (dropped_ ? 1 : 0);
    const gfx::Brush* arrow = GetSysColorBrush(enabled ? color::kButtonText : color::kGrayText);
    // Each row is two pixels narrower than the one above: widths 7, 5, 3 and 1 make a triangle
    // pointing down.
    for (int32_t row = 0; row < 4; ++row)
      dc->FillRect(Rect{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, arrow);
  }
  // A drop-down list draws its selection itself.
  if (!hasEdit()) {
    // The same place that Layout gives the edit in combos that have one.
    Rect text{kBorder + 1, kBorder + 1,
              (button.IsEmpty() ? client.right - kBorder : button.left) - 1,
              FieldHeight() - kBorder - 1};
    const int sel = list_->GetCurSel();
    // While the list is open it shows the selection itself, so the field is not highlighted too.
    const bool highlight = focused_ && !dropped_;
    if (style() & (cbs::kOwnerDrawFixed | cbs::kOwnerDrawVariable)) {
      DrawItemInfo info;
      info.controlType = odt::kComboBox;
      info.controlId = uint32_t(id());
      // With nothing selected, -1 becomes the largest unsigned value, and the item data below is
      // 0.
      info.itemId = uint32_t(sel);
      info.itemAction = oda::kDrawEntire;
      // The kComboBoxEdit state lets the owner tell the field from a row of the list, whose
      // requests carry the same control type.
      info.itemState = ods::kComboBoxEdit | (highlight ? ods::kSelected | ods::kFocus : 0) |
                       (enabled ? 0 : ods::kDisabled);
      info.item = this;
      info.dc = dc;
      info.rect = text;
      info.itemData = sel >= 0 ? list_->GetItemData(sel) : 0;
      if (GetParent())
        SendMessage(GetParent(), msg::kDrawItem, WPARAM(id()), reinterpret_cast<LPARAM>(&info));
      if (!IsWindow(this)) return;
    } else {
      if (highlight) {
        dc->FillRect(text, GetSysColorBrush(color::kHighlight));
        dc->SetTextColor(GetSysColor(color::kHighlightText));
      }
      dc->SetBkMode(gfx::BkMode::kTransparent);
      Rect inner = text;
      inner.left += 2;
      if (sel >= 0)
        dc->DrawText(list_->GetItemText(sel), inner,
                     gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis);
      if (highlight) dc->DrawFocusRect(text);
    }
  }
  EndPaint(&paint);
}

// Before the list window is made and after it is destroyed the answer is cb::kErr.
LRESULT ComboBox::ForwardToList(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return list_->created() ? list_->Send(message, wParam, lParam) : cb::kErr;
}

// The edit has the focus while the user types, so the combo looks at its keys first. A true result
// keeps the key from the edit.
bool ComboBox::PreTranslateMessage(Message& m) {
  // Keys bound for the edit that belong to the combo.
  if (edit_ && m.window == edit_ && (m.message == msg::kKeyDown || m.message == msg::kSysKeyDown))
    return HandleKey(m.message, uint32_t(m.wParam));
  return Window::PreTranslateMessage(m);
}

LRESULT ComboBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kCreate: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (r == -1) return r;
      const auto* params = reinterpret_cast<const CreateParams*>(lParam);
      const uint32_t s = style();
      const bool ownerDraw = s & (cbs::kOwnerDrawFixed | cbs::kOwnerDrawVariable);
      // The field's height: asked of the owner for owner-drawn combos.
      {
        gfx::DrawContext dc;
        dc.SelectFont(&ControlFont(this));
        // Text height plus two pixels. Owner-drawn combos offer this as the starting value, so a
        // parent that leaves the request unanswered keeps it.
        fieldItemHeight_ = dc.GetTextExtent("Ay").cy + 2;
      }
      if (ownerDraw && GetParent()) {
        MeasureItemInfo info;
        info.controlType = odt::kComboBox;
        info.controlId = uint32_t(id());
        // An item id of -1 stands for the field itself, as it does in kSetItemHeight and
        // kGetItemHeight.
        info.itemId = uint32_t(-1);
        info.itemHeight = uint32_t(fieldItemHeight_);
        SendMessage(GetParent(), msg::kMeasureItem, WPARAM(id()), reinterpret_cast<LPARAM>(&info));
        if (!IsWindow(this)) return -1;
        // The same range of 1 to 255 that kSetItemHeight accepts.
        fieldItemHeight_ = std::clamp<int32_t>(int32_t(info.itemHeight), 1, 255);
      }
      // The scroll bars asked of the combo belong to its list.
      uint32_t listStyle = ws::kVScroll;
      if (s & (ws::kVScroll | ws::kHScroll)) {
        ModifyStyle(ws::kVScroll | ws::kHScroll, 0);
        // The frame is worked out again after the style change, as Layout takes its sizes from the
        // client area.
        RecalcFrame();
      }
      if (s & cbs::kSort) listStyle |= lbs::kSort;
      if (s & cbs::kOwnerDrawFixed) listStyle |= lbs::kOwnerDrawFixed;
      if (s & cbs::kOwnerDrawVariable) listStyle |= lbs::kOwnerDrawVariable;
      if (s & cbs::kHasStrings) listStyle |= lbs::kHasStrings;
      if (s & cbs::kDisableNoScroll) listStyle |= lbs::kDisableNoScroll;
      if (s & cbs::kNoIntegralHeight) listStyle |= lbs::kNoIntegralHeight;
      const int32_t height = params ? params->rect.Height() : 0;
      const int32_t width = params ? params->rect.Width() : 0;
      bool made;
      if (type() == cbs::kSimple) {
        made = list_->Create(control_class::kListBox, "",
                             listStyle | ws::kChild | ws::kVisible | ws::kBorder, 0,
                             Rect{0, FieldHeight(), width, std::max(height, FieldHeight())}, this,
                             combo_part::kList);
      } else {
        // The height asked for covers the field and the open list: 200 with a field of 22 leaves
        // 178. At least one row and the frame remain.
        listHeight_ = std::max<int32_t>(height - FieldHeight(), fieldItemHeight_ + 2);
        // A pop-up can reach outside the combo, which a child could not. It is made without
        // kVisible and stays hidden until OpenList shows it.
        made = list_->Create(control_class::kListBox, "", listStyle | ws::kPopup | ws::kBorder,
                             wsx::kToolWindow | wsx::kTopMost,
                             Rect{0, 0, std::max(width, 1), listHeight_}, this, combo_part::kList);
      }
      if (!made) return -1;
      if (list_->GetFont() == nullptr && GetFont()) list_->SetFont(GetFont(), false);
      if (hasEdit()) {
        uint32_t editStyle = ws::kChild | ws::kVisible;
        if (s & cbs::kAutoHScroll) editStyle |= es::kAutoHScroll;
        if (s & cbs::kUpperCase) editStyle |= es::kUpperCase;
        if (s & cbs::kLowerCase) editStyle |= es::kLowerCase;
        // Without an edit class the combo still lists and selects.
        edit_ = CreateWindowOfClass(control_class::kEdit, "", editStyle, 0,
                                    Rect{0, 0, std::max(width, 1), fieldItemHeight_}, this,
                                    combo_part::kEdit);
        if (edit_ && GetFont()) edit_->SetFont(GetFont(), false);
      }
      // The combo shrinks to its field now that listHeight_ holds the rest. The kWindowPosChanging
      // handler sees exactly the field's height and so leaves listHeight_ alone.
      if (type() != cbs::kSimple)
        SetWindowPos(nullptr, 0, 0, width, FieldHeight(),
                     swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
      Layout();
      return r;
    }
    case msg::kDestroy:
      if (dropped_) {
        // Cleared before the capture is released, so the kCaptureChanged handler does not run
        // CloseList on a combo being destroyed.
        dropped_ = false;
        if (GetCapture() == this) ReleaseCapture();
      }
      // The list of a drop-down combo is a pop-up and not a child, so it is destroyed explicitly.
      if (list_->created()) list_->Destroy();
      edit_ = nullptr;
      return DefaultProc(message, wParam, lParam);
    case msg::kWindowPosChanging: {
      auto* pos = reinterpret_cast<WindowPos*>(lParam);
      // Drop-down combos keep the field's height; the height asked for is
      // the room of the open list.
      if (pos && type() != cbs::kSimple && !(pos->flags & swp::kNoSize)) {
        // A request for exactly the field's height is the combo resizing itself, and must not
        // shrink the list's room to its minimum.
        if (pos->cy != FieldHeight())
          listHeight_ = std::max<int32_t>(pos->cy - FieldHeight(), fieldItemHeight_ + 2);
        pos->cy = FieldHeight();
      }
      return DefaultProc(message, wParam, lParam);
    }
    case msg::kSize:
      DefaultProc(message, wParam, lParam);
      Layout();
      return 0;
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kEraseBackground:
      // Paint fills the whole client area, so erasing it first would be wasted and could flicker.
      return 1;
    case msg::kSetFont: {
      DefaultProc(message, wParam, lParam);
      const auto* font = reinterpret_cast<const gfx::Font*>(wParam);
      if (list_->created()) list_->SetFont(font, false);
      if (edit_) edit_->SetFont(font, false);
      // Owner-drawn combos keep the height their parent measured; the others follow the new font.
      if (!(style() & (cbs::kOwnerDrawFixed | cbs::kOwnerDrawVariable))) {
        gfx::DrawContext dc;
        dc.SelectFont(&ControlFont(this));
        fieldItemHeight_ = dc.GetTextExtent("Ay").cy + 2;
        if (type() != cbs::kSimple) {
          const Rect r = GetRectInParent();
          SetWindowPos(nullptr, 0, 0, r.Width(), FieldHeight(),
                       swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
        }
      }
      Layout();
      return 0;
    }
    case msg::kEnable:
      if (edit_) edit_->Enable(wParam != 0);
      if (list_->created()) list_->Enable(wParam != 0);
      Invalidate(nullptr, true);
      return DefaultProc(message, wParam, lParam);
    case msg::kGetDlgCode:
      // While the list is open, Enter and Escape must reach the combo instead of acting on the
      // dialog around it.
      return dlgc::kWantArrows | dlgc::kWantChars | (dropped_ ? dlgc::kWantAllKeys : 0);
    case msg::kSetFocus:
      if (edit_) {
        // The focus goes on to the edit. Its en::kSetFocus notice then sets focused_ and tells the
        // parent, so neither is done here.
        edit_->SetFocus();
        if (IsWindow(edit_)) edit_->Send(em::kSetSel, 0, -1);
        return 0;
      }
      focused_ = true;
      Invalidate(nullptr, true);
      NotifyParentCommand(cbn::kSetFocus);
      return 0;
    case msg::kKillFocus: {
      Window* next = reinterpret_cast<Window*>(wParam);
      // Focus passing to the combo's own edit is not a loss.
      if (edit_ && next == edit_) return 0;
      if (dropped_) CloseList(false);
      if (!IsWindow(this)) return 0;
      // A combo with an edit reports the loss from en::kKillFocus instead.
      if (!edit_) {
        focused_ = false;
        Invalidate(nullptr, true);
        NotifyParentCommand(cbn::kKillFocus);
      }
      return 0;
    }
    case msg::kCommand: {
      Window* from = reinterpret_cast<Window*>(lParam);
      if (!edit_ || from != edit_) return DefaultProc(message, wParam, lParam);
      switch (HighWord(wParam)) {
        case en::kChange:
          if (settingText_) return 0;
          {
            const std::string text = edit_->GetText();
            // Keeps the window text in step with the typing. The combo's own kSetText would write
            // the text back into the edit.
            DefaultProc(msg::kSetText, 0, reinterpret_cast<LPARAM>(text.c_str()));
          }
          // An open list follows what is typed, without telling anyone.
          if (dropped_) {
            const std::string text = edit_->GetText();
            // Looks from the top for an item that begins with the typed text. Empty text, or no
            // match, leaves the selection as it was.
            const int found = text.empty() ? -1 : list_->FindString(-1, text);
            if (found >= 0) {
              // notifiedSel_ is left alone, so accepting this item later still sends kSelChange.
              list_->SetCurSel(found);
              list_->EnsureVisible(found);
            }
          }
          NotifyParentCommand(cbn::kEditChange);
          return 0;
        case en::kUpdate:
          if (!settingText_) NotifyParentCommand(cbn::kEditUpdate);
          return 0;
        case en::kSetFocus:
          focused_ = true;
          NotifyParentCommand(cbn::kSetFocus);
          return 0;
        case en::kKillFocus: {
          Window* now = GetFocus();
          // Focus moving between the combo and its parts is not reported and leaves the list open.
          if (now == this || (now && now->IsChildOf(this))) return 0;
          if (dropped_) CloseList(false);
          if (!IsWindow(this)) return 0;
          focused_ = false;
          NotifyParentCommand(cbn::kKillFocus);
          return 0;
        }
        default:
          return 0;
      }
    }
    case msg::kCtlColorEdit:
    case msg::kCtlColorListBox:
    case msg::kCtlColorStatic:
      // The parts ask the combo's parent, as the combo itself would.
      if (GetParent()) return SendMessage(GetParent(), message, wParam, lParam);
      return DefaultProc(message, wParam, lParam);
    case msg::kKeyDown:
    case msg::kSysKeyDown:
      if (HandleKey(message, uint32_t(wParam))) return 0;
      return DefaultProc(message, wParam, lParam);
    case msg::kChar: {
      if (hasEdit()) return 0;
      const uint32_t ch = uint32_t(wParam);
      // Only printable ASCII characters, from space to tilde, search the list.
      if (ch < 0x20 || ch > 0x7E) return 0;
      const char prefix[2] = {char(ch), 0};
      // The search starts from the current selection, so pressing the same letter again can move
      // on to the next match.
      const int found = int(list_->Send(lb::kFindString, WPARAM(intptr_t(list_->GetCurSel())),
                                        reinterpret_cast<LPARAM>(prefix)));
      if (found >= 0) UserSelect(found, !dropped_);
      return 0;
    }
    case msg::kLButtonDown:
    case msg::kLButtonDblClk:
    case msg::kMouseMove:
    case msg::kLButtonUp: {
      const Point p = LParamToPoint(lParam);
      if (dropped_) {
        OnCapturedMouse(message, wParam, p);
        return 0;
      }
      if (message == msg::kLButtonDown || message == msg::kLButtonDblClk) {
        if (GetFocus() != this && !(GetFocus() && GetFocus()->IsChildOf(this))) SetFocus();
        if (!IsWindow(this)) return 0;
        // A drop-down list opens from a click anywhere on it. With an edit, only the button opens
        // the list, as the rest of the field is for text.
        if (type() == cbs::kDropDownList || (type() == cbs::kDropDown && Contains(ButtonRect(), p)))
          OpenList(true);
      }
      return 0;
    }
    case msg::kMouseWheel:
      if (dropped_) return list_->Send(message, wParam, lParam);
      if (!dropped_ && type() != cbs::kSimple) {
        // Each wheel message moves one item, whatever the size of the turn. The cast to int16_t
        // brings back the sign: 0xFF88 reads as -120 and moves down.
        HandleKey(msg::kKeyDown, int16_t(HighWord(wParam)) > 0 ? vk::kUp : vk::kDown);
        return 0;
      }
      return DefaultProc(message, wParam, lParam);
    case msg::kCaptureChanged:
      // Another window took the mouse, so clicks outside could no longer be seen; the list closes
      // as cancelled.
      if (dropped_ && !closing_) CloseList(false);
      return 0;

    case msg::kSetText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const std::string value = text ? text : "";
      if (edit_) {
        // Text set by the program is not reported to the parent as an edit change.
        settingText_ = true;
        edit_->SetText(value);
        settingText_ = false;
        DefaultProc(message, 0, reinterpret_cast<LPARAM>(value.c_str()));
        return 1;
      }
      if (!hasEdit()) {
        // Without an edit the field can show only an item, so the text must match one exactly. The
        // match becomes the selection without a kSelChange.
        const int found = list_->FindStringExact(-1, value);
        if (found < 0) return cb::kErr;
        list_->SetCurSel(found);
        notifiedSel_ = found;
        ShowSelection();
        return 1;
      }
      return DefaultProc(message, wParam, lParam);
    }

    case cb::kAddString:
    case cb::kInsertString: {
      // Owner-drawn items are measured and compared by the parent, which may
      // destroy the combo meanwhile.
      const LRESULT r = ForwardToList(
          message == cb::kAddString ? lb::kAddString : lb::kInsertString, wParam, lParam);
      if (!IsWindow(this)) return cb::kErr;
      // An insertion can shift the selected item to another index. Without this refresh the next
      // UserSelect could take the shift for a new choice.
      notifiedSel_ = list_->GetCurSel();
      return r;
    }
    case cb::kDeleteString: {
      const int before = list_->GetCurSel();
      const LRESULT r = ForwardToList(lb::kDeleteString, wParam, lParam);
      if (!IsWindow(this)) return r;
      // The shown text changes only when the deleted item was the selected one.
      if (r >= 0 && before == int(intptr_t(wParam))) ShowSelection();
      notifiedSel_ = list_->GetCurSel();
      return r;
    }
    case cb::kResetContent:
      ForwardToList(lb::kResetContent, 0, 0);
      if (!IsWindow(this)) return cb::kOkay;
      // Both remembered indices would otherwise point at items that are gone.
      notifiedSel_ = openSel_ = -1;
      ShowSelection();
      return cb::kOkay;
    case cb::kGetCount:
      return ForwardToList(lb::kGetCount, 0, 0);
    case cb::kGetCurSel:
      return ForwardToList(lb::kGetCurSel, 0, 0);
    case cb::kSetCurSel: {
      const LRESULT r = ForwardToList(lb::kSetCurSel, wParam, 0);
      // Recorded as told, because a selection set by message sends no kSelChange.
      notifiedSel_ = list_->GetCurSel();
      ShowSelection();
      return r;
    }
    case cb::kSelectString: {
      const LRESULT r = ForwardToList(lb::kSelectString, wParam, lParam);
      if (r >= 0) {
        notifiedSel_ = list_->GetCurSel();
        ShowSelection();
      }
      return r;
    }
    case cb::kGetLBText:
      return ForwardToList(lb::kGetText, wParam, lParam);
    case cb::kGetLBTextLen:
      return ForwardToList(lb::kGetTextLen, wParam, lParam);
    case cb::kFindString:
      return ForwardToList(lb::kFindString, wParam, lParam);
    case cb::kFindStringExact:
      return ForwardToList(lb::kFindStringExact, wParam, lParam);
    case cb::kGetItemData:
      return ForwardToList(lb::kGetItemData, wParam, lParam);
    case cb::kSetItemData:
      return ForwardToList(lb::kSetItemData, wParam, lParam);
    case cb::kGetTopIndex:
      return ForwardToList(lb::kGetTopIndex, wParam, lParam);
    case cb::kSetTopIndex:
      return ForwardToList(lb::kSetTopIndex, wParam, lParam);
    case cb::kShowDropDown:
      // Hiding the list this way accepts its current selection. Asking for the state it is already
      // in does nothing.
      if (wParam)
        OpenList(false);
      else
        CloseList(true);
      return 1;
    case cb::kGetDroppedState:
      return dropped_ ? 1 : 0;
    case cb::kGetDroppedControlRect: {
      auto* out = reinterpret_cast<Rect*>(lParam);
      if (!out) return cb::kErr;
      // The rectangle covers the field and the full room of the list below it. A window from 10 to
      // 32 with room for 178 gives a bottom of 210.
      const Rect wr = GetWindowRect();
      *out = Rect{wr.left, wr.top, wr.left + std::max(droppedWidth_, wr.Width()),
                  wr.bottom + listHeight_};
      return 1;
    }
    case cb::kSetItemHeight: {
      const int index = int(intptr_t(wParam));
      const int32_t h = int32_t(lParam);
      if (h <= 0 || h > 255) return cb::kErr;
      // Here -1 means the field, which then resizes the combo; other indices go to the list's
      // items.
      if (index == -1) {
        fieldItemHeight_ = h;
        if (type() != cbs::kSimple) {
          const Rect r = GetRectInParent();
          SetWindowPos(nullptr, 0, 0, r.Width(), FieldHeight(),
                       swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
        }
        Layout();
        return cb::kOkay;
      }
      return ForwardToList(lb::kSetItemHeight, wParam, lParam);
    }
    case cb::kGetItemHeight:
      if (int(intptr_t(wParam)) == -1) return fieldItemHeight_;
      return ForwardToList(lb::kGetItemHeight, wParam, 0);
    case cb::kSetExtendedUI:
      extendedUI_ = wParam != 0;
      return cb::kOkay;
    case cb::kGetExtendedUI:
      return extendedUI_ ? 1 : 0;
    case cb::kGetDroppedWidth:
      // The open list is at least as wide as the combo, so a stored width of 0 means the combo's
      // own.
      return std::max(droppedWidth_, GetWindowRect().Width());
    case cb::kSetDroppedWidth:
      droppedWidth_ = std::clamp<int32_t>(int32_t(intptr_t(wParam)), 0, 1 << 15);
      return std::max(droppedWidth_, GetWindowRect().Width());
    case cb::kGetEditSel:
      if (!edit_) return cb::kErr;
      return edit_->Send(em::kGetSel, wParam, lParam);
    case cb::kSetEditSel: {
      if (!edit_) return cb::kErr;
      // Both halves are sign-extended, so 0xFFFF becomes -1 again and an end of -1 can mean the
      // end of the text.
      const int16_t start = int16_t(LowWord(uintptr_t(lParam)));
      const int16_t end = int16_t(HighWord(uintptr_t(lParam)));
      edit_->Send(em::kSetSel, WPARAM(intptr_t(start)), LPARAM(end));
      return 1;
    }
    case cb::kLimitText:
      if (!edit_) return cb::kErr;
      edit_->Send(em::kLimitText, wParam, 0);
      return 1;
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// The methods, by message.

int ComboBox::AddString(const std::string& text) {
  // This and the methods below go through messages, so the handlers above keep notifiedSel_ and
  // the shown text in step with the list.
  return int(Send(cb::kAddString, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
int ComboBox::InsertString(int index, const std::string& text) {
  // The index is widened through intptr_t so that -1 keeps its sign in WPARAM and is read back as
  // -1.
  return int(
      Send(cb::kInsertString, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(text.c_str())));
}
int ComboBox::DeleteString(int index) {
  return int(Send(cb::kDeleteString, WPARAM(intptr_t(index))));
}
void ComboBox::ResetContent() {
  Send(cb::kResetContent);
}
int ComboBox::GetCount() {
  return int(Send(cb::kGetCount));
}
int ComboBox::GetCurSel() {
  return int(Send(cb::kGetCurSel));
}
int ComboBox::SetCurSel(int index) {
  return int(Send(cb::kSetCurSel, WPARAM(intptr_t(index))));
}
int ComboBox::SelectString(int start, const std::string& prefix) {
  return int(
      Send(cb::kSelectString, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ComboBox::FindString(int start, const std::string& prefix) {
  return int(
      Send(cb::kFindString, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(prefix.c_str())));
}
int ComboBox::FindStringExact(int start, const std::string& text) {
  return int(
      Send(cb::kFindStringExact, WPARAM(intptr_t(start)), reinterpret_cast<LPARAM>(text.c_str())));
}
std::string ComboBox::GetLBText(int index) {
  std::string text;
  // The message's lParam is a pointer to a std::string that receives the text, not a character
  // buffer.
  Send(cb::kGetLBText, WPARAM(intptr_t(index)), reinterpret_cast<LPARAM>(&text));
  return text;
}
int ComboBox::GetLBTextLen(int index) {
  return int(Send(cb::kGetLBTextLen, WPARAM(intptr_t(index))));
}
uintptr_t ComboBox::GetItemData(int index) {
  return uintptr_t(Send(cb::kGetItemData, WPARAM(intptr_t(index))));
}
int ComboBox::SetItemData(int index, uintptr_t data) {
  return int(Send(cb::kSetItemData, WPARAM(intptr_t(index)), LPARAM(data)));
}
void ComboBox::ShowDropDown(bool show) {
  Send(cb::kShowDropDown, show ? 1 : 0);
}
bool ComboBox::GetDroppedState() {
  return Send(cb::kGetDroppedState) != 0;
}
int ComboBox::SetDroppedWidth(int width) {
  // A negative width becomes 0, which falls back on the combo's own width.
  return int(Send(cb::kSetDroppedWidth, WPARAM(std::max(0, width))));
}
int ComboBox::GetDroppedWidth() {
  return int(Send(cb::kGetDroppedWidth));
}
int ComboBox::SetItemHeight(int index, int height) {
  return int(Send(cb::kSetItemHeight, WPARAM(intptr_t(index)), LPARAM(height)));
}
int ComboBox::GetItemHeight(int index) {
  return int(Send(cb::kGetItemHeight, WPARAM(intptr_t(index))));
}
bool ComboBox::SetEditSel(int start, int end) {
  // The start goes in the low half and the end in the high half, each cut to 16 bits; the handler
  // restores their signs.
  return Send(cb::kSetEditSel, 0, MakeLParam(uint16_t(start), uint16_t(end))) == 1;
}
uint32_t ComboBox::GetEditSel() {
  // Without an edit this is cb::kErr turned unsigned, not a position.
  return uint32_t(Send(cb::kGetEditSel));
}
void ComboBox::LimitText(int most) {
  Send(cb::kLimitText, WPARAM(std::max(0, most)));
}
void ComboBox::SetExtendedUI(bool on) {
  Send(cb::kSetExtendedUI, on ? 1 : 0);
}
bool ComboBox::GetExtendedUI() {
  return Send(cb::kGetExtendedUI) != 0;
}

}  // namespace ui
