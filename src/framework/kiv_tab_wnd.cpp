// The tab window: layout, painting, the tabs' windows, mouse and keys.
#include "framework/kiv_tab_wnd.h"

#include <algorithm>

#include "framework/kiv_global_data.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"
#include "platform/frame.h"
#include "platform/runtime_class.h"

namespace {

// Keeps a list of tabs in a row and shows the active tab's window above it. InsertTab, RemoveTab
// and SetTabLabel end in RecalcLayout, which splits the client area, sizes the windows and stores
// the tab rectangles that painting and hit testing read later. Clicks and the Ctrl+Page keys go
// through SetActiveTab and then tell the parent. A tab's tooltip tool has the tab's position plus
// one as its number, so a change to the list has to be matched in the tooltip. The tabs' windows
// may be closed elsewhere, hence the IsWindow checks before they are used.
constexpr const char* kTabWndClassName = "KIVTabWnd";

bool TabWndRegisterClass() {
  // A class that is already known counts as success, so Create can ask each time and only the
  // first call registers anything.
  if (ui::FindWindowClass(kTabWndClassName) != nullptr) return true;
  ui::WindowClass cls;
  cls.name = kTabWndClassName;
  // Double clicks beside the tabs go on to the parent.
  cls.style = ui::cs::kDoubleClicks;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  return ui::RegisterWindowClass(cls);
}

bool TabWndContains(const gfx::Rect& r, gfx::Point p) {
  // The right and bottom edges lie outside: in a rectangle from 3 to 43, x = 42 is a hit and x =
  // 43 is not.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool TabWndIsRelayed(uint32_t message) {
  // The ranges are closed at both ends and rely on the mouse messages being numbered in one run.
  return (message >= ui::msg::kMouseMove && message <= ui::msg::kMButtonDblClk) ||
         (message >= ui::msg::kNcMouseMove && message <= ui::msg::kNcMButtonUp) ||
         message == ui::msg::kKeyDown || message == ui::msg::kSysKeyDown;
}

// A window that sits directly in a frame is that frame's view: the frame
// makes it the active one (which also gives it the focus). Any other window
// just takes the focus.
void TabWndFocus(ui::Window* window) {
  if (window == nullptr || !ui::IsWindow(window)) return;
  auto* frame = dynamic_cast<ui::FrameWindow*>(window->GetParent());
  // A window that is itself a frame is no view, even inside another frame, and takes the focus
  // directly.
  if (frame != nullptr && dynamic_cast<ui::FrameWindow*>(window) == nullptr)
    frame->SetActiveView(window);
  else
    window->SetFocus();
}

void TabWndDestroyWindowOf(const KIVTabInfo& tab, bool autoDestroy) {
  // A tab keeps its pointer after its window has been closed elsewhere, so the window is tested
  // first. With the switch off it is left alive for its owner.
  if (autoDestroy && tab.window != nullptr && ui::IsWindow(tab.window)) tab.window->Destroy();
}

void TabWndSendChange(CKIVTabWnd* wnd) {
  if (ui::Window* parent = wnd->GetParent())
    parent->Send(KIVTabChangeMessage(), ui::WPARAM(wnd->GetActiveTab()), 0);
}

}  // namespace

uint32_t KIVTabChangeMessage() {
  // The string is registered once per run; anyone who registers the same string gets the same
  // number.
  static const uint32_t id = ui::RegisterWindowMessage("KIVM_ONCHANGE_ACTIVE_TAB");
  return id;
}

CKIVTabWnd::CKIVTabWnd() = default;

CKIVTabWnd::~CKIVTabWnd() {
  // The window goes while the object is whole, so that its destroy handler
  // runs as the tab window's and the tabs' windows follow the switches.
  if (created()) Destroy();
}

const ui::RuntimeClass* CKIVTabWnd::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass("CKIVTabWnd", nullptr, 1, nullptr);
  return cls;
}

bool CKIVTabWnd::Create(int style, const gfx::Rect& rect, ui::Window* parent, int id,
                        int location) {
  if (!TabWndRegisterClass()) return false;
  m_nStyle = style;
  m_nLocation = location;
  // Clipping the children keeps the painting of the borders from going over the tabs' windows.
  return ui::Window::Create(kTabWndClassName, "",
                            ui::ws::kChild | ui::ws::kVisible | ui::ws::kClipChildren, 0, rect,
                            parent, id);
}

// ---------------------------------------------------------------------------
// Tabs.

void CKIVTabWnd::AddTab(ui::Window* window, const std::string& label, int image) {
  InsertTab(window, label, -1, image);
}

void CKIVTabWnd::InsertTab(ui::Window* window, const std::string& label, int index, int image) {
  auto tab = std::make_unique<KIVTabInfo>();
  tab->label = label;
  tab->image = image;
  tab->window = window;
  tab->isListView = window != nullptr && window->className() == ui::control_class::kListView;
  const int count = GetTabsNum();
  if (index < 0 || index > count) index = count;
  m_arTabs.insert(m_arTabs.begin() + index, std::move(tab));
  // The active tab keeps its window when one comes in before it.
  const int oldActive = m_iActiveTab;
  // With A, B, C and B active at 1, an insert at 0 moves the active index to 2, where B now
  // stands. An insert at 1 leaves the index alone, and the new tab takes over the active place.
  if (oldActive >= 0 && index < oldActive) ++m_iActiveTab;

  if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) {
    ui::ToolInfo tool;
    tool.window = this;
    // The list already holds the new tab, so this is the next free number wherever the tab went
    // in. RecalcLayout then writes the visible tabs' labels to the numbers of their positions.
    tool.id = uintptr_t(GetTabsNum());
    tool.text = label;
    m_pToolTip->AddTool(tool);
  }

  RecalcLayout();
  if (GetTabsNum() == 1) {
    SetActiveTab(0);
    return;
  }

  ui::Window* previous = nullptr;
  if (oldActive >= 0 && oldActive < GetTabsNum()) {
    // The previously active tab moved one on when the new one took its place.
    const int at = index == oldActive ? oldActive + 1 : m_iActiveTab;
    if (at < GetTabsNum()) previous = m_arTabs[size_t(at)]->window;
  }
  // The new tab stands where the active one stood and so is active without a call to SetActiveTab;
  // the windows are therefore swapped here.
  if (index == oldActive) {
    if (window != nullptr) window->Show(ui::sw::kShow);
    if (m_bHideInactiveWindows && previous != nullptr && ui::IsWindow(previous))
      previous->Show(ui::sw::kHide);
  } else if (m_bHideInactiveWindows && window != nullptr) {
    window->Show(ui::sw::kHide);
  }
  if (!m_bHideInactiveWindows && previous != nullptr && ui::IsWindow(previous))
    previous->BringToTop();
}

bool CKIVTabWnd::RemoveTab(int index) {
  const int count = GetTabsNum();
  if (index < 0 || index >= count) return false;
  if (count == 1) {
    RemoveAllTabs();
    return true;
  }

  std::unique_ptr<KIVTabInfo> tab = std::move(m_arTabs[size_t(index)]);
  // The tab leaves the list before its window is destroyed, so handlers that run during the
  // destruction find a list without it.
  m_arTabs.erase(m_arTabs.begin() + index);
  TabWndDestroyWindowOf(*tab, m_bAutoDestroyWindows);
  tab.reset();
  // The tools are numbered by position: the last number goes.
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) m_pToolTip->DelTool(this, uintptr_t(count));

  const int oldActive = m_iActiveTab;
  const bool removedActive = oldActive == index;
  if (oldActive > index) m_iActiveTab = oldActive - 1;
  // Without this, removing tab 0 while it is active would ask SetActiveTab for index 0 again,
  // which would return early as already active and leave the next window hidden.
  if (removedActive) m_iActiveTab = -1;
  RecalcLayout();
  // Removing active tab 2 activates tab 1; removing active tab 0 activates the new tab 0, which
  // was tab 1 before.
  if (removedActive) {
    // The neighbour before takes over as if chosen, focus included.
    if (SetActiveTab(std::max(0, oldActive - 1))) TabWndFocus(GetActiveWnd());
  }
  TabWndSendChange(this);
  return true;
}

void CKIVTabWnd::RemoveAllTabs() {
  // The tabs are moved to a local list first, so that code called while their windows go already
  // sees an empty tab window with no active tab.
  std::vector<std::unique_ptr<KIVTabInfo>> tabs = std::move(m_arTabs);
  m_arTabs.clear();
  m_iActiveTab = -1;
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get()))
    for (size_t i = 0; i < tabs.size(); ++i) m_pToolTip->DelTool(this, uintptr_t(i + 1));
  for (const auto& tab : tabs) TabWndDestroyWindowOf(*tab, m_bAutoDestroyWindows);
  tabs.clear();
  RecalcLayout();
}

bool CKIVTabWnd::SetActiveTab(int index) {
  if (index < 0 || index >= GetTabsNum()) return false;
  // Choosing the active tab again succeeds without a repaint or a change of focus.
  if (index == m_iActiveTab) return true;

  const int oldActive = m_iActiveTab;
  if (m_bHideInactiveWindows) {
    if (ui::Window* old = GetActiveWnd(); old != nullptr && ui::IsWindow(old))
      old->Show(ui::sw::kHide);
  }

  ui::Window* window = m_arTabs[size_t(index)]->window;
  if (window == nullptr || !ui::IsWindow(window)) return false;
  window->Show(ui::sw::kShow);
  if (!m_bHideInactiveWindows) window->BringToTop();
  if (m_bAutoSizeWindows) {
    // Twice, the second time a pixel narrower, so that the window lays
    // itself out even when the area has not changed.
    const gfx::Rect& area = m_rectWndArea;
    const uint32_t flags = ui::swp::kNoZOrder | ui::swp::kNoActivate;
    window->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), flags);
    // The last width is the one RecalcLayout uses too, so both leave the window at the same size.
    window->SetWindowPos(nullptr, area.left, area.top, area.Width() - 1, area.Height(), flags);
  }
  // The index changes only once the new window has been shown and placed; Update then paints the
  // row at once instead of waiting for the next paint message.
  m_iActiveTab = index;
  Invalidate();
  Update();

  // When no tab was active before, the focus stays where it is, so filling a new tab window does
  // not steal it. RemoveTab clears the index first and therefore sets the focus itself.
  if (oldActive >= 0) TabWndFocus(window);
  return true;
}

ui::Window* CKIVTabWnd::GetActiveWnd() const {
  // With no active tab the index is -1, for which GetTabWnd returns null.
  return GetTabWnd(m_iActiveTab);
}

int CKIVTabWnd::GetVisibleTabsNum() const {
  return int(std::count_if(m_arTabs.begin(), m_arTabs.end(),
                           [](const auto& tab) { return tab->visible; }));
}

int CKIVTabWnd::GetTabFromWindow(const ui::Window* window) const {
  for (size_t i = 0; i < m_arTabs.size(); ++i)
    if (m_arTabs[i]->window == window) return int(i);
  return -1;
}

ui::Window* CKIVTabWnd::GetTabWnd(int index) const {
  if (index < 0 || index >= GetTabsNum()) return nullptr;
  return m_arTabs[size_t(index)]->window;
}

int CKIVTabWnd::GetTabIcon(int index) const {
  if (index < 0 || index >= GetTabsNum()) return -1;
  return m_arTabs[size_t(index)]->image;
}

bool CKIVTabWnd::SetTabIcon(int index, int image) {
  if (index < 0 || index >= GetTabsNum()) return false;
  m_arTabs[size_t(index)]->image = image;
  return true;
}

bool CKIVTabWnd::GetTabLabel(int index, std::string* label) const {
  if (index < 0 || index >= GetTabsNum()) return false;
  if (label != nullptr) *label = m_arTabs[size_t(index)]->label;
  return true;
}

bool CKIVTabWnd::SetTabLabel(int index, const std::string& label) {
  if (index < 0 || index >= GetTabsNum() || label.empty()) return false;
  m_arTabs[size_t(index)]->label = label;
  // The tab's width follows its label, so the whole row is measured again.
  RecalcLayout();
  return true;
}

bool CKIVTabWnd::GetTabRect(int index, gfx::Rect* rect) const {
  if (index < 0 || index >= GetTabsNum()) return false;
  if (rect != nullptr) *rect = m_arTabs[size_t(index)]->rect;
  return true;
}

bool CKIVTabWnd::SetImageList(ui::ImageList* images) {
  m_pImages = images;
  m_sizeImage = images != nullptr ? images->imageSize() : gfx::Size{};
  // The row fits the taller of text and image: a text height of 14 and an image of 16 give max(16,
  // 24) = 24. RecalcLayout uses the new height when it next runs.
  m_nTabsHeight = std::max(KIVGlobal().nTextHeightHorz + 2, m_sizeImage.cy + 8);
  return true;
}

std::string CKIVTabWnd::GetTabTooltip(int index) const {
  if (index < 0 || index >= GetTabsNum() || !m_pToolTip || !ui::IsWindow(m_pToolTip.get()))
    return {};
  ui::ToolInfo tool;
  tool.window = const_cast<CKIVTabWnd*>(this);
  tool.id = uintptr_t(index + 1);
  // An empty rectangle is how RecalcLayout marks a tab whose label fits, so such a tab has no
  // tooltip text here.
  if (!m_pToolTip->GetToolInfo(&tool) || tool.rect.IsEmpty()) return {};
  return tool.text;
}

// ---------------------------------------------------------------------------
// Layout.

void CKIVTabWnd::RecalcLayout() {
  // The list may change while there is no window, for instance before creation; there is nothing
  // to measure then.
  if (!ui::IsWindow(this)) return;
  const gfx::Rect client = GetClientRect();
  const int border = m_nBorder;

  // For a client of 200 by 100, a border of 3 and a tab height of 24, the row becomes left 3, top
  // 76, right 191, bottom 100. The right side gives up three borders in all.
  m_rectTabsArea = client;
  m_rectTabsArea.left += border;
  m_rectTabsArea.right -= border;
  m_rectTabsArea.top = m_rectTabsArea.bottom - m_nTabsHeight;
  m_rectTabsArea.right -= 2 * border;

  m_rectWndArea = client;
  if (border > 0) {
    m_rectWndArea.left += border + 1;
    m_rectWndArea.top += border + 1;
    m_rectWndArea.right -= border + 1;
    m_rectWndArea.bottom -= border + 1;
  }
  // This replaces the bottom set above, since the window area ends over the tabs and not at the
  // client's edge. In the same example it is 76 - 6 + 1 = 71, or 72 with the flat frame.
  m_rectWndArea.bottom = m_rectTabsArea.top - 2 * border + 1 + (m_bFlatFrame ? 1 : 0);

  if (m_bAutoSizeWindows) {
    for (const auto& tab : m_arTabs) {
      if (!tab->visible || tab->window == nullptr || !ui::IsWindow(tab->window)) continue;
      tab->window->SetWindowPos(nullptr, m_rectWndArea.left, m_rectWndArea.top,
                                m_rectWndArea.Width() - 1, m_rectWndArea.Height(),
                                ui::swp::kNoZOrder | ui::swp::kNoActivate);
    }
  }

  // The tab rectangles, narrowed to share the row when they do not fit.
  const int visible = GetVisibleTabsNum();
  if (visible > 0) {
    ui::ToolTip* tip = m_pToolTip && ui::IsWindow(m_pToolTip.get()) ? m_pToolTip.get() : nullptr;
    auto setTool = [&](size_t i, const gfx::Rect& r) {
      if (tip == nullptr) return;
      ui::ToolInfo tool;
      tool.window = this;
      tool.id = uintptr_t(i + 1);
      if (!tip->GetToolInfo(&tool)) return;
      // Tools are numbered by position, so a tab put in before others
      // brings its label to a number that showed another's.
      tool.rect = r;
      tool.text = m_arTabs[i]->label;
      tip->SetToolInfo(tool);
    };

    gfx::DrawContext dc;
    dc.SelectFont(KIVGlobal().fontRegular.get());
    const int32_t top = m_rectTabsArea.top;
    const int32_t bottom = m_rectTabsArea.bottom - 2;

    int32_t x = m_rectTabsArea.left;
    for (size_t i = 0; i < m_arTabs.size(); ++i) {
      KIVTabInfo& tab = *m_arTabs[i];
      if (!tab.visible) {
        tab.naturalWidth = 0;
        // A hidden tab gets a rectangle of no width and takes no room in the row.
        tab.rect = {x, top, x, bottom};
        continue;
      }
      // A text 40 wide with an image 16 wide needs 40 + 16 + 12 = 68.
      tab.naturalWidth = dc.GetTextExtent(tab.label).cx +
                         (tab.image >= 0 ? m_sizeImage.cx : 0) + 12;
      tab.rect = {x, top, x + tab.naturalWidth, bottom};
      // The empty rectangle turns the tooltip off; the narrowing pass below gives a real one to
      // the tabs it shortens.
      setTool(i, {});
      x += tab.naturalWidth + 1;
    }

    if (x >= m_rectTabsArea.right) {
      // Tabs narrower than an equal share keep their width; what they leave
      // is shared equally by the others.
      int32_t share = m_rectTabsArea.Width() / visible;
      int32_t spare = 0;
      int wide = 0;
      for (const auto& tab : m_arTabs) {
        if (!tab->visible) continue;
        if (tab->naturalWidth < share)
          spare += share - tab->naturalWidth;
        else
          ++wide;
      }
      // All tabs can be narrower than the share when the pixels between them just fill the row.
      // They then keep their widths, and the division below is never by zero.
      if (wide > 0) {
        share += spare / wide;
        x = m_rectTabsArea.left;
        for (size_t i = 0; i < m_arTabs.size(); ++i) {
          KIVTabInfo& tab = *m_arTabs[i];
          if (!tab.visible) continue;
          const int32_t imageWidth = tab.image >= 0 ? m_sizeImage.cx : 0;
          const bool truncated = share < tab.naturalWidth;
          int32_t w = 0;
          // The share has no room for the image, so all visible tabs that have one divide the row,
          // two borders wider, evenly.
          if (share < imageWidth + 4)
            w = (m_rectTabsArea.right + 2 * border - m_rectTabsArea.left) / visible;
          else if (!tab.label.empty())
            w = std::min(tab.naturalWidth, share);
          else
            w = imageWidth + 8;
          tab.rect = {x, top, x + w, bottom};
          setTool(i, truncated ? tab.rect : gfx::Rect{});
          x += w + (spare > 0 ? 1 : 0);
        }
      }
    }
    dc.SelectFont(nullptr);
  }

  Invalidate();
  Update();
}

// ---------------------------------------------------------------------------
// Painting.

void CKIVTabWnd::DrawTab(gfx::DrawContext& dc, KIVTabInfo* tab, bool active) {
  if (tab == nullptr || !tab->visible) return;
  // The visual manager is given m_iCurTab and not the tab's own position, so the caller must set
  // that index before drawing.
  CKIVVisualManager::GetInstance()->OnDrawTab(dc, tab->rect, m_iCurTab, active, this);
}

void CKIVTabWnd::DrawFlatTab(gfx::DrawContext& dc, KIVTabInfo* tab, bool active) {
  DrawTab(dc, tab, active);
}

namespace {

void TabWndPaint(CKIVTabWnd* wnd, gfx::DrawContext& dc) {
  const KIVGlobalData& g = KIVGlobal();
  const gfx::Rect client = wnd->GetClientRect();
  const gfx::Rect& tabsArea = wnd->GetTabsArea();
  const gfx::Rect& wndArea = wnd->GetWndArea();
  const int border = wnd->m_nBorder;

  const gfx::Pen darkPen(gfx::Pen::Style::kSolid, 1, g.clr3DDkShadow);
  const gfx::Brush* oldBrush = dc.SelectBrush(g.brBtnFace);
  // The dark pen also draws the top edge line further down.
  const gfx::Pen* oldPen = dc.SelectPen(&darkPen);

  CKIVVisualManager::GetInstance()->OnEraseTabsArea(
      dc, {client.left, tabsArea.top - border, client.right, client.bottom});

  // The border strips and the band between the window area and the tabs.
  auto fillBorder = [&](const gfx::Rect& r, int rightWidth) {
    dc.FillRect({r.left, r.top, r.left + border, r.bottom}, g.brBtnFace);
    dc.FillRect({r.left, r.top, r.right, r.top + border}, g.brBtnFace);
    dc.FillRect({r.right - rightWidth, r.top, r.right, r.bottom}, g.brBtnFace);
    dc.FillRect({r.left, r.bottom - border, r.right, r.bottom}, g.brBtnFace);
    dc.FillRect({r.left, wndArea.bottom, r.right, r.bottom}, g.brBtnFace);
  };
  auto shrink = [](gfx::Rect r, int by) {
    return gfx::Rect{r.left + by, r.top + by, r.right - by, r.bottom - by};
  };

  if (border > 0) {
    // With a border of 3 the raised rings lie at offsets 0 and 1, the fill starts at 2 and the
    // sunken ring lies at 3, just outside the window area, which starts at 4.
    gfx::Rect rect = client;
    rect.bottom = tabsArea.top;
    if (wnd->m_bFlatFrame) {
      const gfx::Rect outer = rect;
      rect = shrink(rect, 1);
      if (!rect.IsEmpty()) fillBorder(rect, border + 1);
      KIVDraw3dRect(dc, outer, g.clrBtnHilite, g.clr3DDkShadow);
    } else {
      KIVDraw3dRect(dc, rect, g.clrBtnHilite, g.clr3DDkShadow);
      rect = shrink(rect, 1);
      KIVDraw3dRect(dc, rect, g.clr3DLight, g.clrBtnShadow);
      rect = shrink(rect, 1);
      if (!rect.IsEmpty()) fillBorder(rect, border);
      if (border > 2) rect = shrink(rect, border - 2);
      if (!rect.IsEmpty()) KIVDraw3dRect(dc, rect, g.clr3DDkShadow, g.clrBtnHilite);
    }
  } else {
    const auto dark = gfx::Brush::Solid(g.clr3DDkShadow);
    dc.FrameRect({client.left, client.top, client.right, tabsArea.top + 1}, dark.get());
  }

  if (wnd->m_bTopEdgeLine) {
    dc.MoveTo(client.left, client.top);
    dc.LineTo(client.right, client.top);
  }

  const gfx::Font* oldFont = dc.SelectFont(g.fontRegular.get());
  const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Color oldText = dc.SetTextColor(g.clrBtnText);
  // With a border of 3 the tabs are drawn only in a row more than 7 pixels wide and high.
  if (2 * border + 1 < tabsArea.Width() && 2 * border + 1 < tabsArea.Height()) {
    // The active tab last, so that it lies over its neighbours.
    const int active = wnd->GetActiveTab();
    for (int i = 0; i < wnd->GetTabsNum(); ++i) {
      if (i == active) continue;
      KIVTabInfo* tab = wnd->m_arTabs[size_t(i)].get();
      if (!tab->visible) continue;
      // DrawTab reads this index; it goes back to -1 after the loop, as it has a meaning only
      // while a tab is drawn.
      wnd->m_iCurTab = i;
      if (wnd->m_nStyle == CKIVTabWnd::kStyle3D)
        wnd->DrawTab(dc, tab, false);
      else
        wnd->DrawFlatTab(dc, tab, false);
    }
    if (active >= 0 && active < wnd->GetTabsNum()) {
      wnd->m_iCurTab = active;
      KIVTabInfo* tab = wnd->m_arTabs[size_t(active)].get();
      if (wnd->m_nStyle == CKIVTabWnd::kStyle3D)
        wnd->DrawTab(dc, tab, true);
      else
        wnd->DrawFlatTab(dc, tab, true);
    }
    wnd->m_iCurTab = -1;
  }
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  // The pen is a local object and has to leave the context before it is destroyed at the end of
  // this function.
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

}  // namespace

// ---------------------------------------------------------------------------
// Input and messages.

bool CKIVTabWnd::PreTranslateMessage(ui::Message& message) {
  if (message.message == ui::msg::kKeyDown && m_iActiveTab >= 0 &&
      (message.wParam == ui::vk::kPrior || message.wParam == ui::vk::kNext) &&
      ui::GetKeyState(ui::vk::kControl) < 0) {
    // Every tab takes its turn, hidden ones too, and the ends wrap round.
    const int count = GetTabsNum();
    // Going back is done as count - 1 steps forward, which keeps the remainder from turning
    // negative: with 4 tabs, from 0 back is (0 + 3) % 4 = 3.
    const int step = message.wParam == ui::vk::kPrior ? count - 1 : 1;
    if (SetActiveTab((m_iActiveTab + step) % count)) {
      if (ui::Window* window = GetActiveWnd()) window->SetFocus();
      TabWndSendChange(this);
    }
  }
  if (TabWndIsRelayed(message.message) && m_pToolTip && ui::IsWindow(m_pToolTip.get()))
    m_pToolTip->RelayEvent(message);
  return ui::Window::PreTranslateMessage(message);
}

ui::LRESULT CKIVTabWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = ui::Window::WindowProc(message, wParam, lParam);
      if (result == -1) return result;
      auto tip = std::make_unique<ui::ToolTip>();
      // A tooltip that cannot be made does not stop the creation: the pointer stays null, and its
      // users test it.
      if (tip->Create(this, ui::tts::kAlwaysTip)) {
        tip->Activate(true);
        tip->SetWindowPos(ui::kInsertTopMost, 0, 0, 0, 0,
                          ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
        m_pToolTip = std::move(tip);
      }
      // Called for the tab height it works out, even with no images; without it the row would have
      // a height of 0.
      SetImageList(m_pImages);
      return result;
    }
    case ui::msg::kDestroy:
      // The tabs' windows go before the base class handles the message, while the switch and the
      // list are still at hand.
      for (const auto& tab : m_arTabs) TabWndDestroyWindowOf(*tab, m_bAutoDestroyWindows);
      m_arTabs.clear();
      m_iActiveTab = -1;
      if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) m_pToolTip->Destroy();
      break;
    case ui::msg::kSize:
      ui::Window::WindowProc(message, wParam, lParam);
      RecalcLayout();
      return 0;
    case ui::msg::kPaint: {
      ui::PaintInfo info;
      if (gfx::DrawContext* dc = BeginPaint(&info)) TabWndPaint(this, *dc);
      EndPaint(&info);
      return 0;
    }
    case ui::msg::kEraseBackground:
      // With tabs present TabWndPaint covers the background, so it is not filled twice. The answer
      // is 1 either way, which keeps the default erase from running.
      if (!m_bNoBackgroundErase && m_arTabs.empty()) {
        if (auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam))
          dc->FillRect(GetClientRect(), KIVGlobal().brBtnFace);
      }
      return 1;
    case ui::msg::kLButtonDown:
      OnLButtonDown(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kLButtonDblClk:
      OnLButtonDblClk(ui::LParamToPoint(lParam));
      return 0;
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header != nullptr && header->code == ui::ttn::kShow && m_pToolTip &&
          header->from == m_pToolTip.get()) {
        // The tooltip is raised again each time it shows, as another topmost window may have come
        // over it since.
        m_pToolTip->SetWindowPos(ui::kInsertTopMost, 0, 0, 0, 0,
                                 ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoActivate);
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return ui::Window::WindowProc(message, wParam, lParam);
}

namespace {

int TabWndHit(const CKIVTabWnd& wnd, gfx::Point point) {
  for (int i = 0; i < wnd.GetTabsNum(); ++i) {
    const KIVTabInfo& tab = *wnd.m_arTabs[size_t(i)];
    // Hidden tabs are passed over, and the pixel between two neighbours belongs to neither.
    if (tab.visible && TabWndContains(tab.rect, point)) return i;
  }
  return -1;
}

// A press beside the tabs, near the top, belongs to the parent.
void TabWndPassToParent(CKIVTabWnd* wnd, uint32_t message, gfx::Point point) {
  // The height is measured from the top of the client: with a tab height of 24, y = 24 still goes
  // to the parent and y = 25 is dropped.
  if (point.y > wnd->GetTabsHeight()) return;
  ui::Window* parent = wnd->GetParent();
  if (parent == nullptr) return;
  // The parent reads the point in its own coordinates, so it is converted first.
  parent->Send(message, ui::mk::kLButton, ui::PointToLParam(wnd->MapPointTo(parent, point)));
}

}  // namespace

void CKIVTabWnd::OnLButtonDown(gfx::Point point) {
  const int hit = TabWndHit(*this, point);
  if (hit < 0) {
    TabWndPassToParent(this, ui::msg::kLButtonDown, point);
    return;
  }
  // Tab widths can add up to more than the row, so a tab may reach past the tabs area; a press on
  // that part does nothing.
  if (hit == m_iActiveTab || !TabWndContains(m_rectTabsArea, point)) return;
  if (SetActiveTab(hit)) TabWndSendChange(this);
}

void CKIVTabWnd::OnLButtonDblClk(gfx::Point point) {
  if (TabWndHit(*this, point) < 0) TabWndPassToParent(this, ui::msg::kLButtonDblClk, point);
}
