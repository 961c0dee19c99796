// The check list box: a check box before each item, toggled by a click on it
// or by Space, each change told to the parent with the check-change code.
#include <algorithm>

#include "platform/controls_lists.h"

namespace ui {

int32_t CheckListBox::CheckSize() {
  return 13;
}

int32_t CheckListBox::MinimumItemHeight() const {
  return CheckSize() + 2;
}

Rect CheckListBox::CheckRect(const Rect& item) const {
  const int32_t size = CheckSize();
  const int32_t top = item.top + (item.Height() - size) / 2;
  return {item.left + 1, top, item.left + 1 + size, top + size};
}

void CheckListBox::DrawCheck(gfx::DrawContext& dc, int index, const Rect& rect) {
  const Item& item = items()[size_t(index)];
  const Rect box = CheckRect(rect);
  const bool enabled = item.enabled && IsEnabled();
  // An indeterminate or unavailable check sits on the face colour.
  const bool faded = !enabled || item.check == 2;
  dc.FillRect(box, GetSysColorBrush(faded ? color::kButtonFace : color::kWindow));
  dc.FrameRect(box, GetSysColorBrush(color::kButtonShadow));
  if (item.check == 0) return;
  const gfx::Color mark = faded ? GetSysColor(color::kGrayText) : GetSysColor(color::kWindowText);
  // A tick three pixels thick.
  const int32_t x = box.left + 3, y = box.top + 5;
  for (int32_t t = 0; t < 3; ++t) {
    for (int32_t i = 0; i < 3; ++i)
      dc.SetPixel(x + i, y + i + t, mark);
    for (int32_t i = 0; i < 5; ++i)
      dc.SetPixel(x + 2 + i, y + 2 - i + t, mark);
  }
}

void CheckListBox::DrawPlainItem(gfx::DrawContext& dc, int index, const Rect& rect, bool selected,
                                 bool focus) {
  const Rect full = rect;
  dc.FillRect(Rect{full.left, full.top, full.left + CheckSize() + 3, full.bottom},
              GetSysColorBrush(color::kWindow));
  DrawCheck(dc, index, full);
  Rect rest = full;
  rest.left += CheckSize() + 3;
  ListBox::DrawPlainItem(dc, index, rest, selected, focus);
}

void CheckListBox::DrawOwnerItem(gfx::DrawContext& dc, int index, const Rect& rect, uint32_t action,
                                 uint32_t state) {
  if (hasStrings()) {
    DrawPlainItem(dc, index, rect, state & ods::kSelected, state & ods::kFocus);
    return;
  }
  // Without strings the owner draws what follows the check box.
  DrawCheck(dc, index, rect);
  Rect rest = rect;
  rest.left += CheckSize() + 3;
  ListBox::DrawOwnerItem(dc, index, rest, action, state);
}

void CheckListBox::UserToggle(int index) {
  if (index < 0 || index >= int(items().size())) return;
  Item& item = items()[size_t(index)];
  if (!item.enabled) return;
  if (checkStyle_ == clbs::kAutoCheckBox)
    item.check = item.check ? 0 : 1;
  else if (checkStyle_ == clbs::kAuto3State)
    item.check = uint8_t((item.check + 1) % 3);
  InvalidateItem(index);
  NotifyParentCommand(clb::kCheckChange);
}

bool CheckListBox::ItemPressed(int index, Point client, bool) {
  const Rect r = ItemRect(index);
  const Rect box = CheckRect(r);
  // The whole strip before the text counts as the check box.
  if (client.x < r.left || client.x >= box.right + 2) return false;
  // The owner acts on the selected item when it hears of the check: the
  // row is selected first (told as any selection change), then toggled.
  // A list of toggled selections selects the row, never unselects it.
  const bool toggle = (style() & lbs::kMultipleSel) && GetSel(index) <= 0;
  UserSelect(index, false, false, toggle);
  if (!IsWindow(this)) return true;
  UserToggle(index);
  return true;
}

bool CheckListBox::SpacePressed(int index) {
  if (multiSelect() && (GetKeyState(vk::kControl) < 0)) return false;
  UserToggle(index);
  return true;
}

LRESULT CheckListBox::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const int count = int(items().size());
  const int index = int(intptr_t(wParam));
  const bool valid = index >= 0 && index < count;
  switch (message) {
    case clb::kSetCheckStyle:
      if (wParam != clbs::kCheckBox && wParam != clbs::kAutoCheckBox && wParam != clbs::k3State &&
          wParam != clbs::kAuto3State)
        return 0;
      checkStyle_ = uint32_t(wParam);
      return 1;
    case clb::kGetCheckStyle:
      return LRESULT(checkStyle_);
    case clb::kSetCheck: {
      if (!valid || lParam < 0 || lParam > 2) return lb::kErr;
      // Only three-state boxes hold the third state.
      const bool threeState = checkStyle_ == clbs::k3State || checkStyle_ == clbs::kAuto3State;
      if (lParam == 2 && !threeState) return lb::kErr;
      items()[size_t(index)].check = uint8_t(lParam);
      InvalidateItem(index);
      return lb::kOkay;
    }
    case clb::kGetCheck:
      return valid ? LRESULT(items()[size_t(index)].check) : lb::kErr;
    case clb::kEnableItem:
      if (!valid) return lb::kErr;
      items()[size_t(index)].enabled = lParam != 0;
      InvalidateItem(index);
      return lb::kOkay;
    case clb::kIsItemEnabled:
      return valid ? LRESULT(items()[size_t(index)].enabled ? 1 : 0) : lb::kErr;
    default:
      return ListBox::WindowProc(message, wParam, lParam);
  }
}

bool CheckListBox::SetCheckStyle(uint32_t style) {
  return Send(clb::kSetCheckStyle, style) != 0;
}
uint32_t CheckListBox::GetCheckStyle() {
  return uint32_t(Send(clb::kGetCheckStyle));
}
bool CheckListBox::SetCheck(int index, int check) {
  return Send(clb::kSetCheck, WPARAM(intptr_t(index)), LPARAM(check)) == lb::kOkay;
}
int CheckListBox::GetCheck(int index) {
  return int(Send(clb::kGetCheck, WPARAM(intptr_t(index))));
}
bool CheckListBox::Enable(int index, bool enabled) {
  return Send(clb::kEnableItem, WPARAM(intptr_t(index)), enabled ? 1 : 0) == lb::kOkay;
}
bool CheckListBox::IsEnabled(int index) {
  return Send(clb::kIsItemEnabled, WPARAM(intptr_t(index))) == 1;
}

}  // namespace ui
