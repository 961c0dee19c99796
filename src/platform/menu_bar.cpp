// The frame's menu bar: laid out and drawn in the non-client area under the
// caption, and tracked from there: each item opens its menu as a tracking
// pop-up, and Left or Right on leaving it opens the neighbour.
#include <algorithm>
#include <cctype>

#include "platform/controls_basic_internal.h"
#include "platform/frame.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

// Lays out, paints and tracks the menu bar that a frame window shows above its client area. Item
// and button rectangles are computed afresh from the menu, the window's size and the bar's stored
// height, so that painting and hit testing use the same geometry. A press goes first to the
// buttons and then to the items, where TrackMenuBar runs one pop-up after another for as long as
// each ends with a Left or Right key. Since a pop-up runs its own message loop, the window and its
// bar are checked again after each one.
uint32_t FoldChar(uint32_t c) {
  return c < 0x80 ? uint32_t(std::tolower(int(c))) : c;
}

// The character after the single "&" of a label, 0 when there is none.
uint32_t MnemonicByte(const std::string& text) {
  // "&&" is a literal ampersand and is skipped as a pair, so "A && &B" gives "B". An "&" at the
  // very end marks nothing.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return uint8_t(text[i + 1]);
  }
  return 0;
}

}  // namespace

int32_t FrameWindow::MenuBarButtonsWidth() const {
  if (!MenuBarButtonsTarget()) return 0;
  // Two buttons, each followed by a gap of 2. MenuBarButtonRects steps by the same amount, so the
  // two must change together.
  return 2 * (GetSystemMetric(sm::kCxMenuSize) + 2);
}

std::vector<Rect> FrameWindow::MenuBarButtonRects() const {
  const int32_t width = MenuBarButtonsWidth();
  if (width == 0 || menuHeight_ == 0) return {};
  const Rect client = ClientRectInWindow(this);
  const int32_t right = client.right;
  const int32_t top = client.top - menuHeight_;
  const int32_t w = GetSystemMetric(sm::kCxMenuSize);
  // Held to the height of one menu line less 2, so the buttons stay within the bar's first line
  // even when items wrap.
  const int32_t h = std::min(GetSystemMetric(sm::kCyMenuSize), GetSystemMetric(sm::kCyMenu) - 2);
  std::vector<Rect> rects;
  // Goes from left to right: with a width of 18 and a right edge of 400 the buttons start at 360
  // and 380. Index 0 is restore and index 1 is close, an order that painting and pressing both
  // depend on.
  for (int i = 2; i >= 1; --i) {
    const int32_t left = right - i * (w + 2);
    rects.push_back(Rect{left, top + 1, left + w, top + 1 + h});
  }
  return rects;
}

int32_t FrameWindow::MenuBarHeight(int32_t width) const {
  const Menu* menu = BarMenu();
  if (!menu || (style() & ws::kChild)) return 0;
  const std::vector<Rect> rects = LayoutMenuBar(*menu, std::max(1, width - MenuBarButtonsWidth()));
  // An empty bar keeps one line.
  if (rects.empty()) return GetSystemMetric(sm::kCyMenu);
  // Lines are filled from top to bottom, so the last item is on the lowest one.
  return rects.back().bottom;
}

std::vector<Rect> FrameWindow::MenuBarItemRects() const {
  const Menu* menu = BarMenu();
  if (!menu || menuHeight_ == 0) return {};
  // The width must be worked out as for MenuBarHeight, or items could wrap differently from the
  // height that was reserved. The layout starts at (0, 0) and is then moved into window
  // coordinates: with the client at top 42 and a bar 20 high, the first line starts at 22.
  std::vector<Rect> rects =
      LayoutMenuBar(*menu, std::max(1, GetClientRect().Width() - MenuBarButtonsWidth()));
  const Rect client = ClientRectInWindow(this);
  for (Rect& r : rects)
    r = Offset(r, client.left, client.top - menuHeight_);
  return rects;
}

// The first item with the letter wins. Case is ignored for ASCII only; other bytes must match
// exactly.
int FrameWindow::MenuBarMnemonic(uint32_t character) const {
  const Menu* menu = BarMenu();
  if (!menu || character == 0) return -1;
  for (int i = 0; i < menu->GetItemCount(); ++i) {
    const uint32_t m = MnemonicByte(menu->GetString(uint32_t(i), mf::kByPosition));
    if (m && FoldChar(m) == FoldChar(character)) return i;
  }
  return -1;
}

void FrameWindow::PaintMenuBar(gfx::DrawContext* dc) {
  const Menu* menu = BarMenu();
  if (!menu || menuHeight_ == 0) return;
  const Rect client = ClientRectInWindow(this);
  const Rect strip{client.left, client.top - menuHeight_, client.right, client.top};
  dc->FillRect(strip, GetSysColorBrush(color::kMenu));
  std::vector<Rect> rects = MenuBarItemRects();
  DrawMenuBar(dc, *menu, rects, menuHot_);

  // The maximised child's restore and close buttons.
  const std::vector<Rect> buttons = MenuBarButtonRects();
  gfx::Pen ink(gfx::Pen::Style::kSolid, 1, GetSysColor(color::kButtonText));
  const gfx::Pen* oldPen = dc->SelectPen(&ink);
  // With the null brush the restore symbol's Rectangle draws just an outline, and the button face
  // shows through.
  const gfx::Brush* oldBrush = dc->SelectBrush(gfx::DrawContext::StockNullBrush());
  for (size_t i = 0; i < buttons.size(); ++i) {
    const Rect b = buttons[i];
    dc->FillRect(b, GetSysColorBrush(color::kButtonFace));
    basic::DrawEdge(*dc, b, GetSysColorBrush(color::kButtonHighlight),
                    GetSysColorBrush(color::kButtonShadow));
    const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    if (i == 0) {
      // Restore: two overlapping windows.
      dc->Rectangle(cx - 4, cy - 1, cx + 3, cy + 5);
      dc->MoveTo(cx - 2, cy - 1);
      dc->LineTo(cx - 2, cy - 4);
      dc->LineTo(cx + 5, cy - 4);
      dc->LineTo(cx + 5, cy + 2);
      dc->LineTo(cx + 2, cy + 2);
    } else {
      // Close: a cross.
      for (int d = 0; d < 2; ++d) {
        // Each diagonal is drawn twice, one pixel apart, to make it thicker.
        dc->MoveTo(cx - 4 + d, cy - 4);
        dc->LineTo(cx + 4 + d, cy + 4);
        dc->MoveTo(cx + 3 + d, cy - 4);
        dc->LineTo(cx - 5 + d, cy + 4);
      }
    }
  }
  // The old pen has to be back before ink goes out of scope, or the context would be left with a
  // destroyed one.
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
}

// True means the press was used up. A press on an item returns only when the whole tracking loop
// is over, and the window may be gone by then.
bool FrameWindow::MenuBarPress(Point local) {
  const std::vector<Rect> buttons = MenuBarButtonRects();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!Contains(buttons[i], local)) continue;
    if (Window* target = MenuBarButtonsTarget())
      target->Post(msg::kSysCommand, i == 0 ? sc::kRestore : sc::kClose, 0);
    return true;
  }
  const std::vector<Rect> rects = MenuBarItemRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (Contains(rects[i], local)) {
      TrackMenuBar(int(i));
      return true;
    }
  }
  return false;
}

void FrameWindow::TrackMenuBar(int position) {
  Menu* bar = BarMenu();
  if (!bar || tracking_ || !IsWindow(this)) return;
  // Set for the whole walk, so a press handled while a pop-up is open cannot start a second walk.
  tracking_ = true;
  auto redraw = [this] {
    // Only the non-client area changes.
    D(this).ncDirty = true;
    MarkPresent(this);
  };
  // The bar may be replaced or destroyed while a pop-up is open (a child
  // activated, a menu set): the walk stops with the bar it began on.
  const uint64_t serial = bar->serial();
  auto sameBar = [this, bar, serial] {
    // The window is tested first because BarMenu() reads its members.
    return IsWindow(this) && Menu::IsMenu(bar, serial) && BarMenu() == bar;
  };
  while (sameBar() && position >= 0 && position < bar->GetItemCount()) {
    const int count = bar->GetItemCount();
    menuHot_ = position;
    redraw();
    Menu* sub = bar->GetSubMenu(position);
    if (!sub) {
      // An item of the bar itself is a command.
      const uint32_t id = bar->GetItemId(position);
      const uint32_t state = bar->GetState(uint32_t(position), mf::kByPosition);
      if (id != 0 && id != 0xFFFFFFFF && !(state & (mf::kGrayed | mf::kDisabled)))
        Post(msg::kCommand, MakeWParam(uint16_t(id), cmdcode::kMenuOrButton), 0);
      break;
    }
    const std::vector<Rect> rects = MenuBarItemRects();
    if (size_t(position) >= rects.size()) break;
    const Rect wr = GetWindowRect();
    const Rect item = rects[size_t(position)];
    TrackPopupMenu(sub, tpm::kFromMenuBar | tpm::kLeftAlign | tpm::kTopAlign, wr.left + item.left,
                   wr.top + item.bottom, this);
    // The owner's handlers ran during the call and may have destroyed this window, so no member
    // may be touched before this test.
    if (!IsWindow(this)) return;
    if (!sameBar()) break;
    // Left and Right wrap around: with 4 items, Left on 0 gives (0 + 4 - 1) % 4 = 3 and Right on 3
    // gives 0. The count dates from before the pop-up, and the loop's condition tests the new
    // position against the current one.
    const uint32_t key = MenuLoopExitKey();
    if (key == vk::kLeft)
      position = (position + count - 1) % count;
    else if (key == vk::kRight)
      position = (position + 1) % count;
    else
      break;
  }
  if (!IsWindow(this)) return;
  menuHot_ = -1;
  tracking_ = false;
  redraw();
}

}  // namespace ui
