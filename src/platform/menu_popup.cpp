// The tracking pop-up: a window of our own per open menu level, tracked in a
// modal loop whose input a pre-translate hook takes over, so that the keys
// and clicks of the loop reach the menu whatever window they were aimed at.
// Also the drawing of menu bars for the frames.
#include <algorithm>
#include <cctype>

#include "platform/menu.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

// Runs a pop-up menu as a stack of windows, one for each open level, inside a modal loop, and
// draws menu bars. TrackPopupMenu sets up one shared tracker, and a hook ahead of message dispatch
// hands mouse and key input to OnMouse and OnKey. These select items, open or close levels and end
// the loop through Finish, which records the chosen id. Messages sent to the owner can run code
// that changes or destroys the menus, so Revalidate has to be called after them before a level is
// used again.
constexpr char kPopupClass[] = "SerivoxMenuPopup";
constexpr int32_t kPopupBorder = 3;
constexpr int32_t kCheckWidth = 20;         // the check-mark column
constexpr int32_t kSubmenuArrowWidth = 16;  // the sub-menu arrow column
constexpr int32_t kShortcutGap = 24;        // between the text and the shortcut
constexpr int32_t kSeparatorHeight = 8;
constexpr int32_t kBarPadding = 6;

const gfx::Font& BoldMenuFont() {
  // Made once from the menu font's face and height; later calls return the same object.
  static const gfx::Font bold(MenuFont().face(), MenuFont().height(), 700);
  return bold;
}

// The text of an item split at its tab into the label and the shortcut.
void SplitText(const std::string& text, std::string* label, std::string* shortcut) {
  const size_t tab = text.find('\t');
  *label = tab == std::string::npos ? text : text.substr(0, tab);
  *shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Item texts are measured with their mnemonic marks hidden.
Size MeasureItemText(gfx::DrawContext& dc, const std::string& text, const gfx::Font& font) {
  return MeasureLine(dc, font, text, gfx::text::kMnemonic);
}

int32_t ItemHeight(gfx::DrawContext& dc) {
  // Leaves room around the text but does not go under 18: a text 13 high gives 19, and one 11 high
  // gives 18 instead of 17.
  return std::max<int32_t>(MeasureItemText(dc, "Ag", MenuFont()).cy + 6, 18);
}

// The character after the first single "&" of a label, lower-cased; 0 when
// there is none.
uint32_t Mnemonic(const std::string& text) {
  // In "Fish && &Chips" the pair is skipped and the result is "c". Stopping one short of the end
  // keeps text[i + 1] in range and ignores a trailing "&".
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return uint32_t(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// GetState gives all bits set for a position that does not exist, so such an item counts as a
// separator, and as disabled below, and is not chosen.
bool IsSeparator(const Menu* m, int i) {
  return m->GetState(uint32_t(i), mf::kByPosition) & mf::kSeparator;
}
bool IsDisabled(const Menu* m, int i) {
  return m->GetState(uint32_t(i), mf::kByPosition) & (mf::kGrayed | mf::kDisabled);
}

// Holds just its level number and looks the content up in the tracker when painting. It takes no
// input itself, since the loop's hook gets the mouse and key messages first.
class PopupWindow : public Window {
 public:
  explicit PopupWindow(int level) : level_(level) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();
  int level_;
};

// One open pop-up. The rectangles match the menu's items by position, and their number records how
// many items there were at the last layout. The menu is borrowed, the window is owned.
struct Level {
  Menu* menu = nullptr;
  uint64_t serial = 0;  // the menu's, to tell it from a later one at the same address
  std::unique_ptr<PopupWindow> window;
  std::vector<Rect> rects;  // item rectangles, client coordinates
  int selected = -1;
};

// State of the single open loop; it lives on the stack of TrackPopupMenu. Level 0 is the root, and
// each further level is the sub-menu of the selected item in the level before it. Once ended is
// set, the chosen id no longer changes.
struct Tracker {
  std::vector<Level> levels;
  Window* owner = nullptr;
  uint32_t flags = 0;
  uint32_t chosen = 0;
  bool ended = false;
  bool buttonDownInside = false;
};

// Null when no loop is open, which is also the test for whether one may start.
Tracker* g_tracker = nullptr;
// Kept outside the tracker because the menu bar reads it after the loop is over.
uint32_t g_exitKey = 0;

Size LayoutPopup(Level* level);
void Finish(uint32_t chosen);

// The owner's handlers, timers and posted messages run while the loop is
// open and may change or destroy the menus shown. Every level is checked:
// a menu gone ends the loop without touching it; a menu whose items changed
// is laid out again. False when the loop has ended.
bool Revalidate() {
  if (!g_tracker || g_tracker->ended) return false;
  Tracker& t = *g_tracker;
  if (!IsWindow(t.owner)) {
    Finish(0);
    return false;
  }
  // All menus are tested before the second pass lays out any of them, so the loop ends before
  // anything is changed when one has gone.
  for (Level& level : t.levels)
    if (!Menu::IsMenu(level.menu, level.serial)) {
      Finish(0);
      return false;
    }
  for (Level& level : t.levels) {
    const int count = level.menu->GetItemCount();
    // A differing number means items were added or removed since the rectangles were made.
    // Positions have then shifted, so the size is computed again and a selection past the new end
    // is dropped.
    if (size_t(count) == level.rects.size()) continue;
    const Size size = LayoutPopup(&level);
    if (level.selected >= count) level.selected = -1;
    if (level.window && IsWindow(level.window.get())) {
      level.window->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                                 swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
      level.window->Invalidate();
    }
  }
  return true;
}

void EnsurePopupClass() {
  // May be called for each level; only the first call registers the class.
  if (FindWindowClass(kPopupClass)) return;
  WindowClass cls;
  cls.name = kPopupClass;
  cls.style = cs::kSaveBits;
  cls.backgroundColor = color::kMenu + 1;
  RegisterWindowClass(cls);
}

void DrawCheck(gfx::DrawContext* dc, const Rect& box, bool radio, gfx::Color ink) {
  gfx::Pen pen(gfx::Pen::Style::kSolid, 1, ink);
  const gfx::Pen* oldPen = dc->SelectPen(&pen);
  const int32_t cx = (box.left + box.right) / 2;
  const int32_t cy = (box.top + box.bottom) / 2;
  if (radio) {
    auto brush = gfx::Brush::Solid(ink);
    const gfx::Brush* oldBrush = dc->SelectBrush(brush.get());
    dc->Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
    dc->SelectBrush(oldBrush);
  } else {
    // A tick three pixels thick.
    for (int32_t t = 0; t < 3; ++t) {
      dc->MoveTo(cx - 4, cy - 1 + t);
      dc->LineTo(cx - 1, cy + 2 + t);
      dc->LineTo(cx + 5, cy - 4 + t);
    }
  }
  dc->SelectPen(oldPen);
}

void DrawArrow(gfx::DrawContext* dc, const Rect& box, gfx::Color ink) {
  auto brush = gfx::Brush::Solid(ink);
  const gfx::Brush* oldBrush = dc->SelectBrush(brush.get());
  // With no outline pen, the triangle is just its filled area.
  const gfx::Pen* oldPen = dc->SelectPen(gfx::DrawContext::StockNullPen());
  const int32_t cx = (box.left + box.right) / 2;
  const int32_t cy = (box.top + box.bottom) / 2;
  const Point tri[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
  dc->Polygon(tri, 3);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
}

void PopupWindow::Paint() {
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const Rect client = GetClientRect();
  dc->FillRect(client, GetSysColorBrush(color::kMenu));
  // A raised frame.
  dc->FrameRect(client, GetSysColorBrush(color::kButtonShadow));
  // One pixel smaller at the right and bottom, so the highlight covers the top and left of the
  // darker frame and leaves that one showing on the other two sides.
  dc->FrameRect(Rect{client.left, client.top, client.right - 1, client.bottom - 1},
                GetSysColorBrush(color::kButtonHighlight));
  // A paint can arrive after the menu was destroyed or while the levels are being closed; then
  // only the background and frame are drawn.
  if (g_tracker && size_t(level_) < g_tracker->levels.size() &&
      Menu::IsMenu(g_tracker->levels[size_t(level_)].menu,
                   g_tracker->levels[size_t(level_)].serial)) {
    const Level& level = g_tracker->levels[size_t(level_)];
    dc->SetBkMode(gfx::BkMode::kTransparent);
    // Bounded by both counts, because items may have been added or removed since the last layout.
    for (int i = 0; i < level.menu->GetItemCount() && size_t(i) < level.rects.size(); ++i) {
      const Rect r = level.rects[size_t(i)];
      const uint32_t state = level.menu->GetState(uint32_t(i), mf::kByPosition);
      if (state & mf::kSeparator) {
        // Two one-pixel lines, dark above light, look like an engraved groove. A separator from 40
        // to 48 has them at 43 and 44.
        const int32_t y = (r.top + r.bottom) / 2 - 1;
        dc->FillRect(Rect{r.left + 1, y, r.right - 1, y + 1},
                     GetSysColorBrush(color::kButtonShadow));
        dc->FillRect(Rect{r.left + 1, y + 1, r.right - 1, y + 2},
                     GetSysColorBrush(color::kButtonHighlight));
        continue;
      }
      const bool selected = i == level.selected;
      const bool disabled = state & (mf::kGrayed | mf::kDisabled);
      if (selected) dc->FillRect(r, GetSysColorBrush(color::kHighlight));
      const gfx::Color ink = disabled   ? GetSysColor(color::kGrayText)
                             : selected ? GetSysColor(color::kHighlightText)
                                        : GetSysColor(color::kMenuText);
      dc->SetTextColor(ink);
      dc->SelectFont((state & mf::kDefault) ? &BoldMenuFont() : &MenuFont());
      std::string label, shortcut;
      SplitText(level.menu->GetString(uint32_t(i), mf::kByPosition), &label, &shortcut);
      const uint32_t flags = gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kMnemonic;
      // Label and shortcut share one rectangle, the first at its left and the second at its right.
      // They do not collide because LayoutPopup made room for the widest of each plus a gap.
      dc->DrawText(label, Rect{r.left + kCheckWidth, r.top, r.right - kSubmenuArrowWidth, r.bottom},
                   flags);
      if (!shortcut.empty())
        dc->DrawText(shortcut,
                     Rect{r.left + kCheckWidth, r.top, r.right - kSubmenuArrowWidth, r.bottom},
                     flags | gfx::text::kRight);
      if (state & mf::kChecked)
        DrawCheck(dc, Rect{r.left, r.top, r.left + kCheckWidth, r.bottom}, state & mf::kRadioCheck,
                  ink);
      if (state & mf::kPopup)
        DrawArrow(dc, Rect{r.right - kSubmenuArrowWidth, r.top, r.right, r.bottom}, ink);
    }
  }
  EndPaint(&info);
}

LRESULT PopupWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kMouseActivate:
      // Clicking in the pop-up must not take the activation from the owner's window.
      return ma::kNoActivate;
    case msg::kDestroy:
      // The first pop-up destroyed from outside (with its owner) ends the
      // loop; nothing is chosen.
      if (g_tracker && level_ == 0) g_tracker->ended = true;
      return DefaultProc(message, wParam, lParam);
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

// Lays a pop-up's items out: one column, the text and shortcut columns as
// wide as the widest of them. Returns the window size.
Size LayoutPopup(Level* level) {
  const Menu* m = level->menu;
  int32_t labelWidth = 0, shortcutWidth = 0;
  // No window exists yet when a level is first laid out, so a context of its own does the
  // measuring.
  gfx::DrawContext dc;
  const int32_t itemHeight = ItemHeight(dc);
  for (int i = 0; i < m->GetItemCount(); ++i) {
    if (IsSeparator(m, i)) continue;
    std::string label, shortcut;
    SplitText(m->GetString(uint32_t(i), mf::kByPosition), &label, &shortcut);
    // The default item is drawn bold and must be measured bold too, or its label could run into
    // the shortcut.
    const bool bold = m->GetState(uint32_t(i), mf::kByPosition) & mf::kDefault;
    labelWidth =
        std::max(labelWidth, MeasureItemText(dc, label, bold ? BoldMenuFont() : MenuFont()).cx);
    shortcutWidth = std::max(shortcutWidth, MeasureItemText(dc, shortcut, MenuFont()).cx);
  }
  // With a label of 60 and a shortcut of 40 this is 20 + 60 + 24 + 40 + 16 = 160, and the window
  // is 166 wide with both borders. When no item has a shortcut, the gap goes as well.
  const int32_t width = kCheckWidth + labelWidth +
                        (shortcutWidth ? kShortcutGap + shortcutWidth : 0) + kSubmenuArrowWidth;
  level->rects.clear();
  int32_t y = kPopupBorder;
  for (int i = 0; i < m->GetItemCount(); ++i) {
    const int32_t h = IsSeparator(m, i) ? kSeparatorHeight : itemHeight;
    level->rects.push_back(Rect{kPopupBorder, y, kPopupBorder + width, y + h});
    y += h;
  }
  // An empty menu would give 6, just the two borders, so at least 10 is returned.
  return Size{width + 2 * kPopupBorder, std::max<int32_t>(y + kPopupBorder, 2 * kPopupBorder + 4)};
}

void NotifySelect(const Level& level) {
  if (!g_tracker || !IsWindow(g_tracker->owner)) return;
  const int i = level.selected;
  if (i < 0) return;
  const uint32_t state = level.menu->GetState(uint32_t(i), mf::kByPosition);
  // A sub-menu item has no command, so its position is sent instead; the kPopup bit in the high
  // word tells the owner which of the two it got.
  const uint32_t id = (state & mf::kPopup) ? uint32_t(i) : level.menu->GetItemId(i);
  SendMessage(g_tracker->owner, msg::kMenuSelect, MakeWParam(uint16_t(id), uint16_t(state)),
              reinterpret_cast<LPARAM>(level.menu));
  // The handler may have ended the loop or changed the menus. The level passed in must not be read
  // after the message.
  Revalidate();
}

// Opens a pop-up for the menu at the screen point; beside is the rectangle
// (screen) of the parent item it must not cover when it flips.
bool OpenLevel(Menu* menu, Point at, uint32_t align, const Rect* beside, int positionInParent) {
  // The owner is told before anything is measured, so a handler can still fill or change the menu.
  // That is also why the menu and the levels below are checked again before the layout.
  Tracker& t = *g_tracker;
  const uint64_t serial = menu->serial();
  if (IsWindow(t.owner))
    SendMessage(t.owner, msg::kInitMenuPopup, reinterpret_cast<WPARAM>(menu),
                MakeLParam(uint16_t(positionInParent), menu->isSystemMenu() ? 1 : 0));
  // The handler may have destroyed the owner, this menu or the ones below.
  if (!Revalidate()) return false;
  // Revalidate covers only levels already in the stack; this menu is not among them yet and needs
  // its own test.
  if (!Menu::IsMenu(menu, serial)) {
    Finish(0);
    return false;
  }
  Level level;
  level.menu = menu;
  level.serial = serial;
  const Size size = LayoutPopup(&level);
  Point p = at;
  if (align & tpm::kRightAlign)
    p.x -= size.cx;
  else if (align & tpm::kCenterAlign)
    p.x -= size.cx / 2;
  if (align & tpm::kBottomAlign)
    p.y -= size.cy;
  else if (align & tpm::kVCenterAlign)
    p.y -= size.cy / 2;
  // Kept on the screen: a sub-menu that would pass the right edge opens on the
  // left of its parent instead.
  const Size screen = GetScreenSize();
  // With a screen 1024 wide, a pop-up 120 wide at x 950 would end at 1070. Beside an item whose
  // left edge is 803 it moves to 683; without one it moves to 904.
  if (p.x + size.cx > screen.cx) p.x = beside ? beside->left - size.cx : screen.cx - size.cx;
  if (p.y + size.cy > screen.cy) p.y = screen.cy - size.cy;
  // Done last, so a pop-up larger than the screen keeps its top left corner visible.
  p.x = std::max<int32_t>(p.x, 0);
  p.y = std::max<int32_t>(p.y, 0);
  const int index = int(t.levels.size());
  level.window = std::make_unique<PopupWindow>(index);
  EnsurePopupClass();
  Window* owner = IsWindow(t.owner) ? t.owner : nullptr;
  if (!level.window->Create(kPopupClass, std::string(), ws::kPopup | ws::kClipSiblings,
                            wsx::kTopMost | wsx::kToolWindow,
                            Rect{p.x, p.y, p.x + size.cx, p.y + size.cy}, owner, 0))
    return false;
  // May move the whole vector, so references to a Level taken before this call are no longer
  // valid; callers fetch theirs again.
  t.levels.push_back(std::move(level));
  // Shown only once it is in the stack, because Paint finds its menu through its level number.
  t.levels.back().window->Show(sw::kShowNA);
  return true;
}

void CloseLevelsAbove(size_t keep) {
  Tracker& t = *g_tracker;
  while (t.levels.size() > keep) {
    // The level leaves the stack before its window is destroyed, so code run by the destruction
    // does not find a half-closed level there.
    std::unique_ptr<PopupWindow> w = std::move(t.levels.back().window);
    t.levels.pop_back();
    if (w && IsWindow(w.get())) w->Destroy();
  }
}

// False when the loop has ended (the owner's menu-select handler may end it).
bool Select(size_t levelIndex, int item) {
  if (!Revalidate()) return false;
  Tracker& t = *g_tracker;
  if (levelIndex >= t.levels.size()) return false;
  CloseLevelsAbove(levelIndex + 1);
  Level& level = t.levels[levelIndex];
  if (item >= int(level.rects.size())) return !t.ended;
  if (level.selected == item) return true;
  level.selected = item;
  level.window->Invalidate();
  NotifySelect(level);
  return g_tracker && !g_tracker->ended;
}

// Opens the selected item's sub-menu; selects its first item when asked.
bool OpenSelected(bool selectFirst) {
  if (!Revalidate()) return false;
  Tracker& t = *g_tracker;
  if (t.levels.empty()) return false;
  const size_t li = t.levels.size() - 1;
  Level& level = t.levels[li];
  const int i = level.selected;
  if (i < 0 || size_t(i) >= level.rects.size() || IsDisabled(level.menu, i)) return false;
  Menu* sub = level.menu->GetSubMenu(i);
  if (!sub) return false;
  // A copy, because OpenLevel adds to the vector that holds the original rectangle.
  const Rect item = level.window->ClientToScreen(level.rects[size_t(i)]);
  // Moving right by the border reaches the parent's outer edge; moving up by it puts the
  // sub-menu's first row level with the parent item, since rows start one border down.
  if (!OpenLevel(sub, Point{item.right + kPopupBorder, item.top - kPopupBorder}, 0, &item, i))
    return false;
  // Opening sent a message and showed a window, so the levels are checked before the new one is
  // used.
  if (selectFirst && Revalidate()) {
    Level& opened = g_tracker->levels.back();
    for (int k = 0; k < int(opened.rects.size()); ++k)
      if (!IsSeparator(opened.menu, k)) {
        Select(g_tracker->levels.size() - 1, k);
        break;
      }
  }
  return true;
}

// The first call decides the result and later ones change nothing. The modal loop is tied to the
// root pop-up; before that exists, the ended flag alone keeps TrackPopupMenu from entering the
// loop.
void Finish(uint32_t chosen) {
  Tracker& t = *g_tracker;
  if (t.ended) return;
  t.ended = true;
  t.chosen = chosen;
  if (!t.levels.empty() && t.levels[0].window) EndModalLoop(t.levels[0].window.get(), 0);
}

// Chooses the item, or opens its sub-menu; disabled items do nothing.
void Activate(size_t levelIndex, int item) {
  if (!Revalidate()) return;
  Tracker& t = *g_tracker;
  if (levelIndex >= t.levels.size()) return;
  Level& level = t.levels[levelIndex];
  if (item < 0 || size_t(item) >= level.rects.size() || IsSeparator(level.menu, item) ||
      IsDisabled(level.menu, item))
    return;
  if (level.menu->GetSubMenu(item)) {
    // If deeper levels are open, the sub-menu is already showing and is left as it is.
    if (t.levels.size() == levelIndex + 1) OpenSelected(true);
    return;
  }
  Finish(level.menu->GetItemId(item));
}

// The deepest level and item under a screen point; false outside every
// pop-up.
bool HitTest(Point screen, size_t* levelIndex, int* item) {
  Tracker& t = *g_tracker;
  // Goes from the deepest level down, since a sub-menu may lie over its parent and is the one
  // seen. The item stays -1 on the border, which still counts as inside.
  for (size_t k = t.levels.size(); k-- > 0;) {
    Level& level = t.levels[k];
    if (!Contains(level.window->GetWindowRect(), screen)) continue;
    *levelIndex = k;
    *item = -1;
    const Point p = level.window->ScreenToClient(screen);
    for (size_t i = 0; i < level.rects.size(); ++i)
      if (Contains(level.rects[i], p)) *item = int(i);
    return true;
  }
  return false;
}

void OnMouse(const Message& m) {
  if (!Revalidate()) return;
  Tracker& t = *g_tracker;
  const bool nonClient = m.message >= msg::kNcMouseMove && m.message <= msg::kNcMButtonUp;
  // Client mouse messages carry coordinates of the window they were aimed at, while non-client and
  // wheel messages already carry screen coordinates.
  Point screen = LParamToPoint(m.lParam);
  if (!nonClient && m.message != msg::kMouseWheel && IsWindow(m.window))
    screen = m.window->ClientToScreen(screen);
  // Maps non-client messages onto their client counterparts, which follow one another in the same
  // order, so a single switch serves both.
  const uint32_t base = nonClient ? m.message - msg::kNcMouseMove + msg::kMouseMove : m.message;
  size_t li = 0;
  int item = -1;
  const bool inside = HitTest(screen, &li, &item);
  const bool rightAllowed = t.flags & tpm::kRightButton;
  switch (base) {
    case msg::kMouseMove:
      if (inside && item >= 0 && !IsSeparator(t.levels[li].menu, item)) {
        // Select sends a message, so the level may be gone afterwards and is tested again before
        // it is read.
        if (!Select(li, item) || li >= t.levels.size()) break;
        // Pointing at a sub-menu item opens it.
        if (t.levels[li].menu->GetSubMenu(item) && !IsDisabled(t.levels[li].menu, item) &&
            t.levels.size() == li + 1)
          OpenSelected(false);
      }
      break;
    case msg::kLButtonDown:
    case msg::kRButtonDown:
    case msg::kMButtonDown:
      if (!inside) {
        // A press outside all the pop-ups dismisses the menu.
        Finish(0);
        break;
      }
      t.buttonDownInside = true;
      if (item >= 0 && !IsSeparator(t.levels[li].menu, item)) Select(li, item);
      break;
    case msg::kLButtonUp:
    case msg::kRButtonUp:
      if (base == msg::kRButtonUp && !rightAllowed) break;
      // No earlier press inside is required, so pressing on the menu bar, dragging to an item and
      // releasing there chooses it. A release outside leaves the menu open.
      if (inside && item >= 0 && Select(li, item)) Activate(li, item);
      break;
    default:
      break;
  }
}

void OnKey(const Message& m) {
  // Keys go to the deepest open level, wherever the mouse is.
  if (!Revalidate()) return;
  Tracker& t = *g_tracker;
  if (t.levels.empty()) return;
  const size_t li = t.levels.size() - 1;
  Level& level = t.levels[li];
  const int count = int(level.rects.size());
  const uint32_t key = uint32_t(m.wParam);
  auto step = [&](int dir) {
    if (count == 0) return;
    int i = level.selected;
    for (int n = 0; n < count; ++n) {
      // Wraps at both ends: with 5 items, Up from 0 gives (0 - 1 + 5) % 5 = 4. With nothing
      // selected, Down starts at the first and Up at the last. Trying count times at most ends the
      // search in a menu made only of separators.
      i = i < 0 ? (dir > 0 ? 0 : count - 1) : (i + dir + count) % count;
      if (!IsSeparator(level.menu, i)) {
        Select(li, i);
        return;
      }
    }
  };
  switch (key) {
    case vk::kUp:
      step(-1);
      return;
    case vk::kDown:
      step(1);
      return;
    case vk::kRight:
      if (!OpenSelected(true) && (t.flags & tpm::kFromMenuBar)) {
        // Stored before Finish so that the bar finds it when TrackPopupMenu returns; the loop
        // itself ends with nothing chosen.
        g_exitKey = vk::kRight;
        Finish(0);
      }
      return;
    case vk::kLeft:
      if (li > 0) {
        // Keeps li levels, so just the deepest one closes: with three open, li is 2 and two
        // remain.
        CloseLevelsAbove(li);
      } else if (t.flags & tpm::kFromMenuBar) {
        g_exitKey = vk::kLeft;
        Finish(0);
      }
      return;
    case vk::kEscape:
      if (li > 0)
        CloseLevelsAbove(li);
      else
        Finish(0);
      return;
    case vk::kReturn:
      Activate(li, level.selected);
      return;
    default:
      break;
  }
  // Mnemonics: a single match is taken, several are stepped through.
  uint32_t c = m.character ? m.character : CharacterOfKey(key, GetKeyState(vk::kShift) < 0);
  if (c == 0 || c > 0x7F) return;
  c = uint32_t(std::tolower(int(c)));
  std::vector<int> matches;
  for (int i = 0; i < count; ++i)
    if (!IsSeparator(level.menu, i) &&
        Mnemonic(level.menu->GetString(uint32_t(i), mf::kByPosition)) == c)
      matches.push_back(i);
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  if (matches.size() == 1) {
    // Selecting first tells the owner about the item; its handler may end the loop, and then
    // nothing is activated.
    if (Select(li, matches[0])) Activate(li, matches[0]);
    return;
  }
  // The matches are in rising order, so this finds the next one after the selection. With matches
  // 1, 4 and 6, a selection of 4 goes to 6, and 6 goes back to 1; with none selected (-1) it is 1.
  auto next = std::upper_bound(matches.begin(), matches.end(), level.selected);
  Select(li, next == matches.end() ? matches[0] : *next);
}

bool IsMouseMessage(uint32_t message) {
  return (message >= msg::kMouseMove && message <= msg::kMouseWheel) ||
         (message >= msg::kNcMouseMove && message <= msg::kNcMButtonUp);
}

}  // namespace

const gfx::Font& MenuFont() {
  return gfx::SystemFont(gfx::SystemFontKind::kMenu);
}

Size MeasureLine(gfx::DrawContext& dc, const gfx::Font& font, const std::string& text,
                 uint32_t flags) {
  // The caller's font is put back afterwards, so one context can measure texts in different fonts
  // in turn.
  const gfx::Font* old = dc.SelectFont(&font);
  Rect r{0, 0, 0, 0};
  // An empty text still has the height of a line.
  dc.DrawText(text.empty() ? std::string(" ") : text, &r,
              gfx::text::kCalcRect | gfx::text::kSingleLine | flags);
  dc.SelectFont(old);
  return Size{text.empty() ? 0 : r.right - r.left, r.bottom - r.top};
}

std::vector<Rect> LayoutMenuBar(const Menu& bar, int32_t width) {
  std::vector<Rect> rects;
  gfx::DrawContext dc;
  const int32_t height = std::max<int32_t>(GetSystemMetric(sm::kCyMenu), ItemHeight(dc));
  int32_t x = 0, y = 0;
  for (int i = 0; i < bar.GetItemCount(); ++i) {
    std::string label, shortcut;
    SplitText(bar.GetString(uint32_t(i), mf::kByPosition), &label, &shortcut);
    const int32_t w = MeasureItemText(dc, label, MenuFont()).cx + 2 * kBarPadding;
    const bool breakHere =
        bar.GetState(uint32_t(i), mf::kByPosition) & (mf::kMenuBarBreak | mf::kMenuBreak);
    // Testing x > 0 keeps at least one item on each line, so an item wider than the bar does not
    // leave an empty line before it. At width 200, three items of 80 put the third on a second
    // line, since 160 + 80 is 240.
    if (x > 0 && (breakHere || x + w > width)) {
      x = 0;
      y += height;
    }
    rects.push_back(Rect{x, y, x + w, y + height});
    x += w;
  }
  return rects;
}

void DrawMenuBar(gfx::DrawContext* dc, const Menu& bar, const std::vector<Rect>& rects, int hot) {
  dc->SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Font* oldFont = dc->SelectFont(&MenuFont());
  for (int i = 0; i < bar.GetItemCount() && size_t(i) < rects.size(); ++i) {
    const Rect r = rects[size_t(i)];
    const uint32_t state = bar.GetState(uint32_t(i), mf::kByPosition);
    const bool lit = i == hot;
    dc->FillRect(r, GetSysColorBrush(lit ? color::kHighlight : color::kMenu));
    dc->SetTextColor(GetSysColor((state & (mf::kGrayed | mf::kDisabled)) ? color::kGrayText
                                 : lit                                   ? color::kHighlightText
                                                                         : color::kMenuText));
    std::string label, shortcut;
    SplitText(bar.GetString(uint32_t(i), mf::kByPosition), &label, &shortcut);
    dc->DrawText(
        label, r,
        gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kCenter | gfx::text::kMnemonic);
  }
  dc->SelectFont(oldFont);
}

uint32_t TrackPopupMenu(Menu* menu, uint32_t flags, int32_t x, int32_t y, Window* owner) {
  // One loop at a time, and a live owner to report to.
  if (g_tracker || !menu || !IsWindow(owner)) return 0;
  // Cleared at the start, so a key left from an earlier pop-up does not send the bar to a
  // neighbour.
  g_exitKey = 0;
  Tracker tracker;
  tracker.owner = owner;
  tracker.flags = flags;
  // Set before the first message goes out, so that EndMenu called from the owner's handler already
  // finds this loop and stops it from opening.
  g_tracker = &tracker;
  SendMessage(owner, msg::kEnterMenuLoop, 1, 0);
  uint32_t result = 0;
  if (OpenLevel(menu, Point{x, y}, flags, nullptr, 0) && !tracker.ended) {
    Window* root = tracker.levels[0].window.get();
    root->SetCapture();
    const int hook = AddPreTranslateHook([](Message& m) {
      // After the end, messages pass through untouched, so input still queued goes to its own
      // window.
      if (!g_tracker || g_tracker->ended) return false;
      // An owner gone meanwhile has nobody to report to; a menu gone
      // meanwhile has nothing to show.
      if (!Revalidate()) return false;
      if (IsMouseMessage(m.message)) {
        OnMouse(m);
        // Swallows the message even when OnMouse did nothing with it, so windows under the menu do
        // not react while it is open.
        return true;
      }
      if (IsKeyMessage(m.message)) {
        if (m.message == msg::kKeyDown || m.message == msg::kSysKeyDown) OnKey(m);
        return true;
      }
      if (m.message == msg::kCancelMode) Finish(0);
      return false;
    });
    // Messages sent while the first level was opened may have ended the loop already; then it must
    // not be entered.
    if (!tracker.ended) RunModalLoop(root);
    RemovePreTranslateHook(hook);
    // Released only if the pop-up still has the capture; another window may have taken it
    // meanwhile.
    if (Window::GetCapture() == root) Window::ReleaseCapture();
  }
  // Must run while g_tracker is still set, since closing works through it. It also covers the path
  // on which the loop was not entered.
  CloseLevelsAbove(0);
  // Cleared before the closing messages, so a handler may open another menu. It also has to go
  // before the tracker leaves the stack.
  g_tracker = nullptr;
  // Tested again before the command is posted too, as the closing messages may themselves destroy
  // the owner.
  if (IsWindow(owner)) {
    SendMessage(owner, msg::kMenuSelect, MakeWParam(0, 0xFFFF), 0);
    SendMessage(owner, msg::kExitMenuLoop, 1, 0);
  }
  if (flags & tpm::kReturnCmd) {
    result = tracker.chosen;
  } else if (tracker.chosen != 0) {
    if (IsWindow(owner))
      PostMessage(owner, msg::kCommand, MakeWParam(uint16_t(tracker.chosen), 0), 0);
    result = 1;
  }
  return result;
}

uint32_t MenuLoopExitKey() {
  return g_exitKey;
}

void EndMenu() {
  // Dismisses with id 0; without an open loop this does nothing.
  if (g_tracker) Finish(0);
}

std::vector<Window*> TrackingMenuWindows() {
  std::vector<Window*> out;
  if (g_tracker && !g_tracker->ended)
    for (const Level& level : g_tracker->levels)
      out.push_back(level.window.get());
  return out;
}

// Gives an empty rectangle for a level or position that is not there, and also when no loop is
// open.
Rect TrackingMenuItemRect(int level, int position) {
  if (!g_tracker || level < 0 || size_t(level) >= g_tracker->levels.size()) return Rect{};
  const Level& l = g_tracker->levels[size_t(level)];
  if (position < 0 || size_t(position) >= l.rects.size()) return Rect{};
  return l.rects[size_t(position)];
}

}  // namespace ui
