// The tab control: one row of tabs over (or under) a page area, the selected
// tab raised and joined to the page. When the tabs do not fit, two arrows at
// the row's right end scroll it. The parent hears of a choice made with the
// mouse or the keys before (and may refuse it) and after it happens.
#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/controls_bars_internal.h"

namespace ui {

namespace {

// Keeps a list of tabs whose rectangles Layout works out again after a change of items, images,
// sizes, padding or font; painting, hit testing and the tooltip's tools all read those rectangles.
// The public methods pack their arguments into messages, and WindowProc does the work on the
// shared State. A choice by mouse or key goes through ChooseByUser, which asks the parent first,
// while kSetCurSel changes the selection silently. Calls that reach the parent or a tooltip can
// destroy the control, which is why IsWindow is asked after several of them before State is used
// again.
constexpr int32_t kRowInset = 2;    // the row starts this far from the edge
constexpr int32_t kRaise = 2;       // the selected tab stands out this much
constexpr int32_t kPageInset = 4;   // display area inside the page frame
constexpr int32_t kTabButtonGap = 3;  // between tabs of the buttons style
constexpr int32_t kArrowSize = 16;  // each scroll arrow is a square
constexpr int32_t kDefaultFixedWidth = 96;
constexpr int32_t kImageGap = 3;
constexpr size_t kMaxTabs = 4096;

// Right and bottom are exclusive, so a line one pixel thick is passed as t and t + 1. The colour
// is a system colour index, not a colour value.
void Line(gfx::DrawContext& dc, int32_t l, int32_t t, int32_t r, int32_t b, int color) {
  dc.FillRect(Rect{l, t, r, b}, GetSysColorBrush(color));
}

// Draws four columns of 1, 3, 5 and 7 pixels from the tip to the base. With the centre at 8, 8 a
// left arrow has its tip at x = 6 and its base at x = 9, from y = 5 to 11; a right arrow runs the
// other way, from 9 back to 6.
void Triangle(gfx::DrawContext& dc, int32_t cx, int32_t cy, bool left, gfx::Color color) {
  for (int32_t col = 0; col < 4; ++col) {
    const int32_t x = left ? cx - 2 + col : cx + 1 - col;
    for (int32_t y = cy - col; y <= cy + col; ++y)
      dc.SetPixel(x, y, color);
  }
}

}  // namespace

// The rectangle is derived data and holds until the next Layout. A tab scrolled off to the left
// has negative coordinates, and one beyond the right end keeps its place there too.
struct TabCtrl::Tab {
  std::string text;
  int32_t image = -1;
  LPARAM param = 0;
  Rect rect;  // client coordinates, after scrolling
};

// The indexes current and focus are -1 for none, and inserting or deleting a tab has to shift them
// so that they stay on the same tab. Layout sets arrows and rowHeight, and puts first back to 0
// when the row fits.
struct TabCtrl::State {
  std::vector<Tab> tabs;
  int current = -1;
  int focus = -1;
  // Not owned: the list is neither copied nor deleted here, so it must outlive its use by the
  // control.
  ImageList* images = nullptr;
  // A zero in either direction means that Layout picks the size itself.
  Size itemSize{0, 0};
  Size padding{6, 3};
  int first = 0;  // the first tab shown when the row scrolls
  bool arrows = false;
  int32_t rowHeight = 0;
  explicit State(Window* self) : tips(self) {}
  detail::ToolTipLink tips;
  // A button press on the control (not on the scroll arrows) makes the
  // release a click.
  bool pressed = false;
};

TabCtrl::TabCtrl() : s_(std::make_unique<State>(this)) {}
// Defined here, where State is a complete type, because the unique_ptr needs that to delete it.
TabCtrl::~TabCtrl() = default;

bool TabCtrl::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
  return Window::Create(control_class::kTabControl, "", style | ws::kChild, 0, rect, parent, id);
}

// This and the following methods go through Send, so a call and a message sent directly take the
// same path in WindowProc, with the same checks.
int TabCtrl::GetItemCount() {
  return int(Send(tcm::kGetItemCount));
}
bool TabCtrl::GetItem(int index, TabItem* item) {
  return Send(tcm::kGetItem, WPARAM(index), reinterpret_cast<LPARAM>(item)) != 0;
}
bool TabCtrl::SetItem(int index, const TabItem& item) {
  return Send(tcm::kSetItem, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != 0;
}
int TabCtrl::InsertItem(int index, const TabItem& item) {
  return int(Send(tcm::kInsertItem, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}
int TabCtrl::InsertItem(int index, const std::string& text, int image) {
  TabItem item;
  // The mask leaves out tcif::kParam, so the new tab's param stays 0.
  item.mask = tcif::kText | tcif::kImage;
  item.text = text;
  item.image = image;
  return InsertItem(index, item);
}
bool TabCtrl::DeleteItem(int index) {
  return Send(tcm::kDeleteItem, WPARAM(index)) != 0;
}
bool TabCtrl::DeleteAllItems() {
  return Send(tcm::kDeleteAllItems) != 0;
}
bool TabCtrl::GetItemRect(int index, Rect* rect) {
  return Send(tcm::kGetItemRect, WPARAM(index), reinterpret_cast<LPARAM>(rect)) != 0;
}
int TabCtrl::GetCurSel() {
  return int(Send(tcm::kGetCurSel));
}
int TabCtrl::SetCurSel(int index) {
  return int(Send(tcm::kSetCurSel, WPARAM(index)));
}
int TabCtrl::GetCurFocus() {
  return int(Send(tcm::kGetCurFocus));
}
void TabCtrl::SetCurFocus(int index) {
  Send(tcm::kSetCurFocus, WPARAM(index));
}
int TabCtrl::HitTest(TabHitTestInfo* info) {
  return int(Send(tcm::kHitTest, 0, reinterpret_cast<LPARAM>(info)));
}
void TabCtrl::AdjustRect(bool larger, Rect* rect) {
  Send(tcm::kAdjustRect, larger ? 1 : 0, reinterpret_cast<LPARAM>(rect));
}
Size TabCtrl::SetItemSize(Size size) {
  // Width and height travel as 16 bits each. The answer holds the earlier item width but the row
  // height that was in use, which may have been measured rather than set.
  const LRESULT r = Send(tcm::kSetItemSize, 0, MakeLParam(uint16_t(size.cx), uint16_t(size.cy)));
  return Size{LowWord(uintptr_t(r)), HighWord(uintptr_t(r))};
}
void TabCtrl::SetPadding(Size padding) {
  Send(tcm::kSetPadding, 0, MakeLParam(uint16_t(padding.cx), uint16_t(padding.cy)));
}
ImageList* TabCtrl::GetImageList() {
  return reinterpret_cast<ImageList*>(Send(tcm::kGetImageList));
}
ImageList* TabCtrl::SetImageList(ImageList* list) {
  return reinterpret_cast<ImageList*>(Send(tcm::kSetImageList, 0, reinterpret_cast<LPARAM>(list)));
}
ToolTip* TabCtrl::GetToolTips() {
  return reinterpret_cast<ToolTip*>(Send(tcm::kGetToolTips));
}
void TabCtrl::SetToolTips(ToolTip* tip) {
  Send(tcm::kSetToolTips, reinterpret_cast<WPARAM>(tip));
}

// ---------------------------------------------------------------------------

Rect TabCtrl::ArrowArea() const {
  if (!s_->arrows) return Rect{};
  const Rect c = GetClientRect();
  const bool bottom = style() & tcs::kBottom;
  // The arrows sit at the outer edge of the row. In a client 300 wide with the tabs on top they
  // cover x from 268 to 300 and y from 2 to 18.
  const int32_t top = bottom ? c.bottom - kRowInset - kArrowSize : kRowInset;
  return Rect{c.right - 2 * kArrowSize, top, c.right, top + kArrowSize};
}

// Works in two passes: the first measures the widths and finds out whether the row fits, the
// second places the tabs, which depends on the scroll position settled in between. It must run
// after anything that affects a width or the row height, or painting and hit testing go on with
// old rectangles.
void TabCtrl::Layout() {
  State& s = *s_;
  gfx::DrawContext measure;
  measure.SelectFont(&ControlFont(this));
  const bool buttons = style() & tcs::kButtons;
  const bool bottom = style() & tcs::kBottom;
  const Size image = s.images ? s.images->imageSize() : Size{0, 0};
  // A fixed sample with a tall letter and a descending one keeps the row height independent of the
  // tabs' texts, and gives one even when there are no tabs.
  const int32_t textHeight = measure.GetTextExtent("Ag").cy;
  s.rowHeight =
      s.itemSize.cy > 0 ? s.itemSize.cy : std::max(textHeight, image.cy) + 2 * s.padding.cy;
  const Rect c = GetClientRect();
  const int32_t start = buttons ? 0 : kRowInset;
  const int32_t top = bottom
                          ? (buttons ? c.bottom - s.rowHeight : c.bottom - kRowInset - s.rowHeight)
                          : (buttons ? 0 : kRowInset);
  std::vector<int32_t> widths;
  int32_t total = start;
  for (const Tab& t : s.tabs) {
    int32_t w;
    if (style() & tcs::kFixedWidth) {
      w = s.itemSize.cx > 0 ? s.itemSize.cx : kDefaultFixedWidth;
    } else {
      w = measure.GetTextExtent(t.text).cx + 2 * s.padding.cx;
      if (s.images && t.image >= 0) w += image.cx + kImageGap;
    }
    widths.push_back(w);
    total += w + (buttons ? kTabButtonGap : 0);
  }
  // Three tabs of 100 make 2 + 300 = 302, more than the 298 that a client 300 wide allows, so the
  // arrows appear. A single tab gets none, as there is nothing to scroll to.
  s.arrows = total > c.right - kRowInset && s.tabs.size() > 1;
  if (!s.arrows) s.first = 0;
  // Deleting tabs can leave first beyond the end; the inner max keeps the upper bound at 0 for an
  // empty row.
  s.first = std::clamp(s.first, 0, std::max(0, int(s.tabs.size()) - 1));
  int32_t x = start;
  // Tabs before the first shown one are laid out to the left of the client area. With widths 80
  // and 90, a start of 2 and first at 1, x begins at -78, so tab 0 ends at 2 and tab 1 runs from 2
  // to 92.
  for (size_t i = 0; i < size_t(s.first); ++i)
    x -= widths[i] + (buttons ? kTabButtonGap : 0);
  for (size_t i = 0; i < s.tabs.size(); ++i) {
    s.tabs[i].rect = Rect{x, top, x + widths[i], top + s.rowHeight};
    x += widths[i] + (buttons ? kTabButtonGap : 0);
  }
  SyncTools();
  // The tooltip's owner may have destroyed the control meanwhile.
  if (!IsWindow(this)) return;
  Invalidate();
}

// The tools carry the tabs' rectangles, so Layout calls this once it has placed them. A change of
// tooltip calls it alone, since the rectangles stay the same.
void TabCtrl::SyncTools() {
  // One tool per tab, by index.
  s_->tips.Sync([this] {
    std::vector<ToolInfo> tools;
    for (size_t i = 0; i < s_->tabs.size(); ++i)
      tools.push_back(detail::ToolTipLink::AskingTool(this, i, s_->tabs[i].rect));
    return tools;
  });
}

int TabCtrl::TabAt(Point p, uint32_t* flags) const {
  if (flags) *flags = tcht::kNowhere;
  const Rect arrows = ArrowArea();
  // The whole strip from the arrows to the right side is left out, above and below them too,
  // because tabs laid out under it are clipped away when painting.
  if (s_->arrows && p.x >= arrows.left) return -1;
  for (size_t i = 0; i < s_->tabs.size(); ++i) {
    const Tab& t = s_->tabs[i];
    const Rect& r = t.rect;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
    if (flags) {
      // The left padding counts as part of the icon: with a padding of 6 and images 16 wide, the
      // first 22 pixels of the tab are icon and the rest is label.
      const bool icon =
          s_->images && t.image >= 0 && p.x < r.left + s_->padding.cx + s_->images->imageSize().cx;
      *flags = icon ? tcht::kOnItemIcon : tcht::kOnItemLabel;
    }
    return int(i);
  }
  return -1;
}

// Scrolls no further than needed. A tab left of the shown ones becomes the first; for one on the
// right, first advances until the tab ends before the arrows. Layout has to run at each step,
// since the loop reads the rectangle it moves. A tab too wide for the row stops the loop once it
// is the first itself.
void TabCtrl::MakeVisible(int index) {
  State& s = *s_;
  if (!s.arrows || index < 0 || size_t(index) >= s.tabs.size()) return;
  if (index < s.first) {
    s.first = index;
    Layout();
    return;
  }
  const int32_t limit = ArrowArea().left;
  while (s.first < index && s.tabs[size_t(index)].rect.right > limit) {
    ++s.first;
    Layout();
  }
}

// Does not compare the index with the current tab; the callers do, to avoid notices about a choice
// that changes nothing. A nonzero answer to kSelChanging refuses it and leaves selection and focus
// alone.
void TabCtrl::ChooseByUser(int index) {
  State& s = *s_;
  if (index < 0 || size_t(index) >= s.tabs.size()) return;
  NotifyHeader changing;
  changing.code = tcn::kSelChanging;
  if (NotifyParent(&changing) != 0) return;
  // While answering, the parent may have destroyed the control or deleted tabs, so both are
  // checked again before the index is used.
  if (!IsWindow(this) || size_t(index) >= s.tabs.size()) return;
  s.current = index;
  s.focus = index;
  MakeVisible(index);
  Invalidate();
  NotifyHeader changed;
  changed.code = tcn::kSelChange;
  // Last, as the parent may destroy the control here and no member is used afterwards.
  NotifyParent(&changed);
}

void TabCtrl::Paint() {
  State& s = *s_;
  PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) {
    EndPaint(&info);
    return;
  }
  const Rect c = GetClientRect();
  const bool buttons = style() & tcs::kButtons;
  const bool bottom = style() & tcs::kBottom;
  dc->FillRect(c, GetSysColorBrush(color::kButtonFace));
  // The page frame: raised, lit from the top left.
  if (!buttons) {
    // The page begins where the tabs end: with a row height of 22 the tabs on top fill y from 2 to
    // 24 and the frame's upper line lies at 24.
    const int32_t rowExtent = kRowInset + s.rowHeight;
    const Rect page =
        bottom ? Rect{0, 0, c.right, c.bottom - rowExtent} : Rect{0, rowExtent, c.right, c.bottom};
    Line(*dc, page.left, page.top, page.right, page.top + 1, color::kButtonHighlight);
    Line(*dc, page.left, page.top, page.left + 1, page.bottom, color::kButtonHighlight);
    Line(*dc, page.left, page.bottom - 1, page.right, page.bottom, color::k3DDarkShadow);
    Line(*dc, page.right - 1, page.top, page.right, page.bottom, color::k3DDarkShadow);
    Line(*dc, page.left + 1, page.bottom - 2, page.right - 1, page.bottom - 1,
         color::kButtonShadow);
    Line(*dc, page.right - 2, page.top + 1, page.right - 1, page.bottom - 1, color::kButtonShadow);
  }
  const int save = dc->SaveDC();
  // Keeps tabs that run on under the arrows from being drawn there. RestoreDC lifts the clip again
  // before the arrows are painted.
  if (s.arrows) dc->IntersectClipRect(Rect{0, 0, ArrowArea().left, c.bottom});
  dc->SelectFont(&ControlFont(this));
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SetTextColor(GetSysColor(IsEnabled() ? color::kButtonText : color::kGrayText));
  // The selected tab last, so that it covers its neighbours' edges.
  std::vector<int> order;
  for (int i = 0; i < int(s.tabs.size()); ++i)
    if (i != s.current) order.push_back(i);
  // Without a selection nothing is added, and all tabs have then been taken by the loop above.
  if (s.current >= 0 && size_t(s.current) < s.tabs.size()) order.push_back(s.current);
  for (int i : order) {
    const Tab& t = s.tabs[size_t(i)];
    const bool selected = i == s.current;
    Rect r = t.rect;
    if (buttons) {
      dc->FillRect(r, GetSysColorBrush(selected ? color::k3DLight : color::kButtonFace));
      // A selected button swaps its light and dark edges and so looks pressed in.
      const int lit = selected ? color::kButtonShadow : color::kButtonHighlight;
      const int dark = selected ? color::kButtonHighlight : color::kButtonShadow;
      Line(*dc, r.left, r.top, r.right, r.top + 1, lit);
      Line(*dc, r.left, r.top, r.left + 1, r.bottom, lit);
      Line(*dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
      Line(*dc, r.right - 1, r.top, r.right, r.bottom, dark);
    } else if (!bottom) {
      // Growing by kRaise uses up the inset of the row, so the first tab reaches from 2 to 0. The
      // one pixel added at the bottom paints over the page's light upper line, which makes tab and
      // page look joined; without it the line would run through under the tab.
      if (selected) r = Rect{r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom + 1};
      dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
      Line(*dc, r.left, r.top + 2, r.left + 1, r.bottom, color::kButtonHighlight);
      Line(*dc, r.left + 2, r.top, r.right - 2, r.top + 1, color::kButtonHighlight);
      dc->SetPixel(r.left + 1, r.top + 1, GetSysColor(color::kButtonHighlight));
      Line(*dc, r.right - 1, r.top + 2, r.right, r.bottom, color::k3DDarkShadow);
      Line(*dc, r.right - 2, r.top + 1, r.right - 1, r.bottom, color::kButtonShadow);
    } else {
      // The mirror image for tabs below the page: here the extra pixel at the top covers the
      // page's dark lower line.
      if (selected) r = Rect{r.left - kRaise, r.top - 1, r.right + kRaise, r.bottom + kRaise};
      dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
      Line(*dc, r.left, r.top, r.left + 1, r.bottom - 2, color::kButtonHighlight);
      Line(*dc, r.left + 2, r.bottom - 1, r.right - 2, r.bottom, color::k3DDarkShadow);
      Line(*dc, r.right - 1, r.top, r.right, r.bottom - 2, color::k3DDarkShadow);
      Line(*dc, r.right - 2, r.top, r.right - 1, r.bottom - 1, color::kButtonShadow);
    }
    // Starts from the laid out rectangle, not the enlarged one, so the text does not jump sideways
    // when a tab is selected; it just moves slightly away from the page.
    Rect content = t.rect;
    if (selected && !buttons) content.top += bottom ? 1 : -1;
    int32_t x = content.left + s.padding.cx;
    // The image index is stored unchecked when an item is set, so its upper limit is tested here
    // against the list as it is now.
    if (s.images && t.image >= 0 && t.image < s.images->Count()) {
      const Size is = s.images->imageSize();
      s.images->Draw(*dc, t.image, x, (content.top + content.bottom - is.cy) / 2);
      x += is.cx + kImageGap;
    }
    dc->DrawText(t.text, Rect{x, content.top, content.right - s.padding.cx + 1, content.bottom},
                 gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis |
                     gfx::text::kMnemonic);
    if (i == s.focus && GetFocus() == this)
      dc->DrawFocusRect(
          Rect{content.left + 2, content.top + 2, content.right - 2, content.bottom - 1});
  }
  // Also undoes the font, text colour and background mode chosen for the tabs.
  dc->RestoreDC(save);
  if (s.arrows) {
    const Rect a = ArrowArea();
    const gfx::Color ink = GetSysColor(color::kButtonText);
    for (int k = 0; k < 2; ++k) {
      const Rect r{a.left + k * kArrowSize, a.top, a.left + (k + 1) * kArrowSize, a.bottom};
      dc->FillRect(r, GetSysColorBrush(color::kButtonFace));
      Line(*dc, r.left, r.top, r.right, r.top + 1, color::kButtonHighlight);
      Line(*dc, r.left, r.top, r.left + 1, r.bottom, color::kButtonHighlight);
      Line(*dc, r.left, r.bottom - 1, r.right, r.bottom, color::k3DDarkShadow);
      Line(*dc, r.right - 1, r.top, r.right, r.bottom, color::k3DDarkShadow);
      Triangle(*dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2, k == 0, ink);
    }
  }
  EndPaint(&info);
}

LRESULT TabCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // This refers into the control's own State, so it must not be used after a call during which the
  // control was destroyed.
  State& s = *s_;
  if ((message >= msg::kMouseMove && message <= msg::kMButtonDblClk) ||
      message == msg::kMouseLeave) {
    // A pop notice the relay caused may have destroyed the control.
    if (!s.tips.Relay(message, wParam, lParam)) return 0;
  }
  // An index of -1 arrives as a huge unsigned value; going through intptr_t makes it -1 again.
  const auto index = [](WPARAM w) { return int(intptr_t(w)); };
  const auto valid = [&](int i) { return i >= 0 && size_t(i) < s.tabs.size(); };
  switch (message) {
    case msg::kCreate: {
      const LRESULT r = DefaultProc(message, wParam, lParam);
      if (r == -1) return r;
      // Before Layout, whose SyncTools then gives the tabs to the new tooltip.
      if (style() & tcs::kToolTips) s.tips.MakeOwn();
      Layout();
      return r;
    }
    case msg::kDestroy:
      // A tooltip set from outside outlives the control: its tools go.
      s.tips.Release();
      break;
    case tcm::kGetImageList:
      return reinterpret_cast<LRESULT>(s.images);
    case tcm::kSetImageList: {
      ImageList* old = s.images;
      s.images = reinterpret_cast<ImageList*>(lParam);
      // The size of the images counts in both the row height and the widths.
      Layout();
      return reinterpret_cast<LRESULT>(old);
    }
    case tcm::kGetItemCount:
      return LRESULT(s.tabs.size());
    case tcm::kGetItem: {
      const int i = index(wParam);
      auto* item = reinterpret_cast<TabItem*>(lParam);
      if (!valid(i) || !item) return 0;
      const Tab& t = s.tabs[size_t(i)];
      if (item->mask & tcif::kText) item->text = t.text;
      if (item->mask & tcif::kImage) item->image = t.image;
      if (item->mask & tcif::kParam) item->param = t.param;
      return 1;
    }
    case tcm::kSetItem:
    case tcm::kInsertItem: {
      const auto* item = reinterpret_cast<const TabItem*>(lParam);
      if (!item) return message == tcm::kSetItem ? 0 : -1;
      int i = index(wParam);
      if (message == tcm::kInsertItem) {
        if (i < 0 || s.tabs.size() >= kMaxTabs) return -1;
        // An index past the end appends: 10 with three tabs becomes 3, and that is the index
        // returned.
        i = std::min<int>(i, int(s.tabs.size()));
        s.tabs.insert(s.tabs.begin() + i, Tab{});
        // Inserting at 1 while tab 2 is selected makes it 3, the same tab as before. A missing
        // selection stays -1, so the first tab put in is not selected by itself.
        if (s.current >= i) ++s.current;
        if (s.focus >= i) ++s.focus;
      } else if (!valid(i)) {
        return 0;
      }
      // Taken after the insertion, which may move the tabs in memory.
      Tab& t = s.tabs[size_t(i)];
      if (item->mask & tcif::kText) t.text = item->text.substr(0, kMaxTextBytes);
      if (item->mask & tcif::kImage) t.image = item->image;
      if (item->mask & tcif::kParam) t.param = item->param;
      Layout();
      return message == tcm::kSetItem ? 1 : i;
    }
    case tcm::kDeleteItem: {
      const int i = index(wParam);
      if (!valid(i)) return 0;
      s.tabs.erase(s.tabs.begin() + i);
      // The selection goes with its tab; the ones after it move up.
      if (s.current == i)
        s.current = -1;
      else if (s.current > i)
        --s.current;
      // Runs after current has been corrected, because it takes that value over. With current at 3
      // and focus at 1, deleting tab 1 first makes current 2, and focus then becomes 2 as well.
      if (s.focus == i)
        s.focus = s.current;
      else if (s.focus > i)
        --s.focus;
      Layout();
      return 1;
    }
    case tcm::kDeleteAllItems:
      s.tabs.clear();
      s.current = s.focus = -1;
      s.first = 0;
      Layout();
      return 1;
    case tcm::kGetItemRect: {
      const int i = index(wParam);
      auto* out = reinterpret_cast<Rect*>(lParam);
      if (!valid(i)) return 0;
      // A null pointer is allowed; the result then just tells that the tab exists.
      if (out) *out = s.tabs[size_t(i)].rect;
      return 1;
    }
    case tcm::kGetCurSel:
      return s.current;
    case tcm::kSetCurSel: {
      const int i = index(wParam);
      if (i == -1) {
        // No tab selected.
        const int old = s.current;
        // The focus stays where it was, so the arrow keys still have a tab to start from.
        s.current = -1;
        Invalidate();
        return old;
      }
      // The same -1 is also returned when the index is good but no tab was selected before.
      if (!valid(i)) return -1;
      const int old = s.current;
      s.current = i;
      s.focus = i;
      MakeVisible(i);
      Invalidate();
      return old;
    }
    case tcm::kGetCurFocus:
      return s.focus;
    case tcm::kSetCurFocus: {
      const int i = index(wParam);
      if (!valid(i)) return 0;
      // Tabs (not buttons) move the selection with the focus, as a user's
      // choice would.
      if (!(style() & tcs::kButtons) && i != s.current) {
        ChooseByUser(i);
      } else {
        s.focus = i;
        Invalidate();
      }
      return 0;
    }
    case tcm::kHitTest: {
      auto* info = reinterpret_cast<TabHitTestInfo*>(lParam);
      if (!info) return -1;
      return TabAt(info->point, &info->flags);
    }
    case tcm::kAdjustRect: {
      auto* r = reinterpret_cast<Rect*>(lParam);
      if (!r) return 0;
      const bool buttons = style() & tcs::kButtons;
      const bool bottom = style() & tcs::kBottom;
      // With a row height of 22 and tabs on top, row is 2 + 22 + 2 = 26 and side is 4, so a window
      // rectangle of 0, 0, 300, 200 becomes the display area 4, 26, 296, 196. A nonzero wParam
      // flips the sign and turns the display area back into the window rectangle.
      const int32_t row = buttons ? s.rowHeight + kTabButtonGap : kRowInset + s.rowHeight + kRaise;
      const int32_t side = buttons ? 0 : kPageInset;
      const int32_t top = bottom ? side : row;
      const int32_t below = bottom ? row : side;
      const int32_t sign = wParam ? -1 : 1;
      *r = Rect{r->left + sign * side, r->top + sign * top, r->right - sign * side,
                r->bottom - sign * below};
      return 0;
    }
    case tcm::kSetItemSize: {
      // Built before the new size is stored and before Layout changes the row height.
      const LRESULT old = MakeLParam(uint16_t(s.itemSize.cx), uint16_t(s.rowHeight));
      s.itemSize = Size{LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam))};
      Layout();
      return old;
    }
    case tcm::kSetPadding:
      s.padding = Size{LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam))};
      Layout();
      return 0;
    case tcm::kGetRowCount:
      return s.tabs.empty() ? 0 : 1;
    case tcm::kGetToolTips:
      return reinterpret_cast<LRESULT>(s.tips.Live());
    case tcm::kSetToolTips: {
      // The tools leave the tooltip they were on.
      if (!s.tips.Set(reinterpret_cast<ToolTip*>(wParam))) return 0;
      SyncTools();
      return 0;
    }
    case msg::kNotify: {
      // The own tooltip's text requests go on to the parent, by tab index.
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      if (s.tips.IsFrom(header)) {
        Window* parent = GetParent();
        // The parent's answer goes back to the tooltip as the result of its notice.
        return parent ? parent->Send(message, wParam, lParam) : 0;
      }
      break;
    }
    case msg::kSize:
    case msg::kSetFont: {
      // DefaultProc goes first, so that Layout measures with the new font.
      const LRESULT r = DefaultProc(message, wParam, lParam);
      Layout();
      return r;
    }
    case msg::kSetFocus:
    case msg::kKillFocus:
      Invalidate();
      break;
    case msg::kGetDlgCode:
      return dlgc::kWantArrows;
    case msg::kEraseBackground:
      return 1;
    case msg::kPaint:
      Paint();
      return 0;
    case msg::kLButtonDown:
    case msg::kLButtonDblClk: {
      const Point p = LParamToPoint(lParam);
      if (s.arrows) {
        const Rect a = ArrowArea();
        // Presses on the arrows end here without setting pressed, so their release sends no click
        // notice.
        if (p.x >= a.left && p.y >= a.top && p.y < a.bottom) {
          const int step = p.x < a.left + kArrowSize ? -1 : 1;
          // Arrows exist only when Layout found more than one tab, so the upper bound cannot fall
          // below the lower one.
          const int first = std::clamp(s.first + step, 0, int(s.tabs.size()) - 1);
          if (first != s.first) {
            s.first = first;
            Layout();
          }
          return 0;
        }
      }
      // Set before the hit test, so a press on the empty part of the control also leads to a click
      // notice.
      s.pressed = true;
      const int i = TabAt(p, nullptr);
      if (i < 0) return 0;
      // Tabs take the focus on a press, buttons only with kFocusOnButtonDown, and kFocusNever
      // overrules both.
      const bool takeFocus = !(style() & tcs::kFocusNever) &&
                             (!(style() & tcs::kButtons) || (style() & tcs::kFocusOnButtonDown));
      if (takeFocus && GetFocus() != this) SetFocus();
      if (!IsWindow(this)) return 0;
      // Pressing the selected tab again sends no selection notices. Should tabs have gone while
      // the focus moved, ChooseByUser checks the index once more.
      if (i != s.current) ChooseByUser(i);
      return 0;
    }
    case msg::kLButtonUp: {
      if (!s.pressed) return 0;
      s.pressed = false;
      NotifyHeader click;
      click.code = nm::kClick;
      NotifyParent(&click);
      return 0;
    }
    case msg::kKeyDown: {
      TabKeyDownInfo key;
      key.header.code = tcn::kKeyDown;
      key.key = uint32_t(wParam);
      key.flags = uint32_t(uintptr_t(lParam) >> 16);
      // The parent hears of the key before it acts, and may destroy the control or empty it
      // meanwhile; hence the check that follows.
      NotifyParent(&key.header);
      if (!IsWindow(this) || s.tabs.empty()) return 0;
      // Falls back from the focus to the selection and then to the first tab. The steps below stop
      // at both ends and do not wrap round.
      const int from = s.focus >= 0 ? s.focus : std::max(0, s.current);
      int to = from;
      switch (wParam) {
        case vk::kLeft:
        case vk::kUp:
          to = std::max(0, from - 1);
          break;
        case vk::kRight:
        case vk::kDown:
          to = std::min(int(s.tabs.size()) - 1, from + 1);
          break;
        case vk::kHome:
          to = 0;
          break;
        case vk::kEnd:
          to = int(s.tabs.size()) - 1;
          break;
        default:
          return 0;
      }
      // Compared with the selection, not the starting tab: with nothing selected, Left at tab 0
      // still chooses tab 0, while at a selected end it does nothing.
      if (to != s.current) ChooseByUser(to);
      return 0;
    }
    default:
      break;
  }
  return DefaultProc(message, wParam, lParam);
}

}  // namespace ui
