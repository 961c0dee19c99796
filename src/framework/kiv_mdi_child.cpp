// The MDI child frame base and the MDI client area with its tabs.
#include "framework/kiv_mdi_child.h"

#include <algorithm>
#include <vector>

#include "framework/kiv_frame_core.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_popup_menu.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/runtime_class.h"

namespace {

// The keyboard messages (key down up to the last character message).
constexpr uint32_t kMDIChildKeyFirst = 0x0100;
constexpr uint32_t kMDIChildKeyLast = 0x0109;

// The framework frame of a child: found on creation, or later for a child
// whose window was made before its frame pointer could be known.
CKIVMDIFrameWnd* KIVFrameOfMDIChild(CKIVMDIChildWnd* child) {
  if (child->m_pMDIFrame == nullptr)
    child->m_pMDIFrame = dynamic_cast<CKIVMDIFrameWnd*>(child->GetMDIFrame());
  CKIVMDIFrameWnd* frame = child->m_pMDIFrame;
  return frame != nullptr && ui::IsWindow(frame) ? frame : nullptr;
}

// A child's small icon when it is not one of ours: the one it was given,
// else its class's.
const gfx::Icon* SmallIconOfWindow(ui::Window* window) {
  if (const auto* icon =
          reinterpret_cast<const gfx::Icon*>(window->Send(ui::msg::kGetIcon, ui::icon::kSmall, 0)))
    return icon;
  const ui::WindowClass* cls = window->windowClass();
  return cls != nullptr ? cls->smallIcon : nullptr;
}

// Repaints a window and everything in it now, background included.
void RedrawMDIAreaNow(ui::Window* window) {
  if (!ui::IsWindow(window)) return;
  window->Invalidate(nullptr, true);
  for (ui::Window* child : window->Children())
    RedrawMDIAreaNow(child);
  if (ui::IsWindow(window)) window->Update();
}

}  // namespace

// ---------------------------------------------------------------------------
// The child.

CKIVMDIChildWnd::CKIVMDIChildWnd() = default;
CKIVMDIChildWnd::~CKIVMDIChildWnd() = default;

const ui::RuntimeClass* CKIVMDIChildWnd::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVMDIChildWnd", nullptr, 1, nullptr);
  return cls;
}

std::string CKIVMDIChildWnd::GetFrameText() const {
  return GetText();
}

const gfx::Icon* CKIVMDIChildWnd::GetFrameIcon() const {
  if (!ui::IsWindow(this)) return nullptr;
  // Asking for the icon goes through the window's handler, which a program
  // frame may answer; the child itself is not changed by it.
  return SmallIconOfWindow(const_cast<CKIVMDIChildWnd*>(this));
}

bool CKIVMDIChildWnd::PreTranslateMessage(ui::Message& message) {
  // An open framework popup takes the keys itself (the frame core hands
  // them to it); translating them here would run the child's accelerators
  // under the menu.
  if (message.message >= kMDIChildKeyFirst && message.message <= kMDIChildKeyLast &&
      KIVFrameOfMDIChild(this) != nullptr && CKIVPopupMenu::GetActiveMenu() != nullptr)
    return false;
  return ui::MDIChildWindow::PreTranslateMessage(message);
}

void CKIVMDIChildWnd::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                                    ui::MDIChildWindow* deactivated) {
  ui::MDIChildWindow::OnMDIActivate(active, activated, deactivated);
  if (!active || activated == nullptr) return;
  if (CKIVMDIFrameWnd* frame = KIVFrameOfMDIChild(this))
    frame->clientArea().ActivateTabOf(activated);
}

ui::LRESULT CKIVMDIChildWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = ui::MDIChildWindow::WindowProc(message, wParam, lParam);
      if (result != -1) KIVFrameOfMDIChild(this);
      return result;
    }
    case ui::msg::kSetText:
    case ui::msg::kSetIcon: {
      const ui::LRESULT result = ui::MDIChildWindow::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this))
        if (CKIVMDIFrameWnd* frame = KIVFrameOfMDIChild(this)) frame->clientArea().UpdateTabs();
      return result;
    }
    case ui::msg::kShowWindow: {
      // The window is not shown or hidden yet: the tabs follow once it is.
      const ui::LRESULT result = ui::MDIChildWindow::WindowProc(message, wParam, lParam);
      if (CKIVMDIFrameWnd* frame = KIVFrameOfMDIChild(this)) {
        CKIVMDIClientArea& area = frame->clientArea();
        if (area.AreTabsOn() && ui::IsWindow(area.GetClient()))
          area.GetClient()->Post(CKIVMDIClientArea::kUpdateTabsMessage);
      }
      return result;
    }
    default:
      break;
  }
  return ui::MDIChildWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The client area.

CKIVMDIClientArea::CKIVMDIClientArea(CKIVMDIFrameWnd* frame) : m_pFrame(frame) {}

CKIVMDIClientArea::~CKIVMDIClientArea() {
  Detach();
  // The tab window points at the image list, which goes first otherwise.
  m_wndTab.Destroy();
}

bool CKIVMDIClientArea::Attach(ui::MDIClient* client) {
  if (client == nullptr) return false;
  if (client == m_pClient && m_wndTab.created()) return true;
  Detach();
  m_pClient = client;
  client->SetObserver(this);
  if (m_wndTab.created()) return true;
  if (!m_wndTab.Create(CKIVTabWnd::kStyle3D, gfx::Rect{}, m_pFrame, -1, m_tabLocation))
    return false;
  // The tabs only choose among the children: the MDI client moves, sizes,
  // shows and destroys them.
  m_wndTab.m_bHideInactiveWindows = false;
  m_wndTab.m_bAutoSizeWindows = false;
  m_wndTab.m_bAutoDestroyWindows = false;
  if (!m_wndTab.m_bFlatFrame) {
    m_wndTab.m_bFlatFrame = true;
    m_wndTab.Invalidate();
  }
  m_wndTab.m_bNoBackgroundErase = true;
  m_wndTab.m_bTopEdgeLine = true;
  if (!m_bTabsOn) m_wndTab.Show(ui::sw::kHide);
  m_TabIcons = ui::ImageList::Create(ui::GetSystemMetric(ui::sm::kCxSmIcon),
                                     ui::GetSystemMetric(ui::sm::kCySmIcon), true);
  m_mapIcons.clear();
  return true;
}

void CKIVMDIClientArea::Detach() {
  if (m_pClient != nullptr && m_pClient->observer() == this) m_pClient->SetObserver(nullptr);
  m_pClient = nullptr;
}

void CKIVMDIClientArea::EnableMDITabs(bool on, bool icons, int location) {
  m_bTabsOn = on;
  m_bTabIcons = icons;
  m_tabLocation = location;
  m_wndTab.m_nLocation = location;
  if (on) UpdateTabs();
  if (m_wndTab.created()) m_wndTab.RecalcLayout();
  if (!ui::IsWindow(m_pClient) || !ui::IsWindow(m_pFrame)) return;
  m_pFrame->RecalcLayout();
  RedrawMDIAreaNow(&m_wndTab);
  RedrawMDIAreaNow(m_pClient);
}

bool CKIVMDIClientArea::UpdateTabs() {
  if (!m_wndTab.created() || !m_bTabsOn || !ui::IsWindow(m_pClient)) return false;
  bool changed = false;
  ui::Window* added = nullptr;
  // Bottom of the Z order first: the tab added last, which becomes the
  // active one, is then the child on top, so that turning the tabs on over
  // open windows leaves the active window as it was.
  std::vector<ui::Window*> children = m_pClient->Children();
  std::reverse(children.begin(), children.end());
  for (ui::Window* child : children) {
    if (!ui::IsWindow(child) || child->GetParent() != m_pClient) continue;
    auto* kivChild = dynamic_cast<CKIVMDIChildWnd*>(child);
    int image = -1;
    if (m_bTabIcons) {
      const gfx::Icon* icon =
          kivChild != nullptr ? kivChild->GetFrameIcon() : SmallIconOfWindow(child);
      if (icon != nullptr && ui::IsWindow(child)) {
        if (auto known = m_mapIcons.find(icon); known != m_mapIcons.end()) {
          image = known->second;
        } else if (m_TabIcons != nullptr) {
          image = m_TabIcons->AddIcon(*icon);
          if (image >= 0) {
            m_mapIcons[icon] = image;
            if (m_TabIcons->Count() == 1) m_wndTab.SetImageList(m_TabIcons.get());
          }
        }
      }
    }
    if (!ui::IsWindow(child)) continue;
    const std::string text = kivChild != nullptr ? kivChild->GetFrameText() : child->GetText();
    const int tab = m_wndTab.GetTabFromWindow(child);
    const bool visible = (child->style() & ui::ws::kVisible) != 0;
    if (!visible) {
      // A hidden child is not among the windows to choose from.
      if (tab >= 0) {
        m_wndTab.RemoveTab(tab);
        changed = true;
      }
    } else if (tab < 0) {
      m_wndTab.AddTab(child, text, image);
      m_wndTab.SetActiveTab(m_wndTab.GetTabsNum() - 1);
      added = child;
      changed = true;
    } else {
      std::string label;
      if (m_wndTab.GetTabLabel(tab, &label) && label != text) {
        m_wndTab.SetTabLabel(tab, text);
        changed = true;
      }
      if (m_wndTab.GetTabIcon(tab) != image) {
        m_wndTab.SetTabIcon(tab, image);
        m_wndTab.Invalidate();
        changed = true;
      }
    }
    if (!ui::IsWindow(m_pClient) || !m_wndTab.created()) return changed;
  }
  // The active tab and the active child agree: a child shown again comes
  // forward as its tab does.
  if (added != nullptr && ui::IsWindow(added) && ui::IsWindow(m_pClient) &&
      m_pClient->GetActive() != added && m_wndTab.GetActiveWnd() == added)
    m_pClient->Send(ui::msg::kMDIActivate, reinterpret_cast<ui::WPARAM>(added));
  if (changed && ui::IsWindow(m_pFrame)) m_pFrame->RecalcLayout();
  return changed;
}

void CKIVMDIClientArea::ActivateTabOf(ui::Window* child) {
  if (!m_bTabsOn || !m_wndTab.created()) return;
  const int tab = m_wndTab.GetTabFromWindow(child);
  if (tab >= 0) m_wndTab.SetActiveTab(tab);
}

void CKIVMDIClientArea::PlaceClient() {
  if (!ui::IsWindow(m_pClient) || !m_wndTab.created()) return;
  if (!m_bTabsOn) {
    if (m_wndTab.style() & ui::ws::kVisible) m_wndTab.Show(ui::sw::kHide);
    return;
  }
  const gfx::Rect given = m_pClient->GetRectInParent();
  const gfx::Rect before = m_wndTab.GetRectInParent();
  // Right under the client, which lies over its window area: the tab window
  // paints only its frame and its row of tabs.
  m_wndTab.SetWindowPos(m_pClient, given.left, given.top, given.Width(), given.Height(),
                        ui::swp::kNoActivate | ui::swp::kShowWindow);
  if (!ui::IsWindow(m_pClient) || !m_wndTab.created()) return;
  const gfx::Rect area = m_wndTab.GetWndArea();
  const gfx::Point topLeft = m_wndTab.MapPointTo(m_pClient->GetParent(), {area.left, area.top});
  m_pClient->SetWindowPos(nullptr, topLeft.x, topLeft.y, area.Width(), area.Height(),
                          ui::swp::kNoZOrder | ui::swp::kNoActivate);
  const gfx::Rect after = m_wndTab.GetRectInParent();
  const bool moved = after.left != before.left || after.top != before.top ||
                     after.right != before.right || after.bottom != before.bottom;
  if (moved && ui::IsWindow(m_pClient)) m_pClient->Invalidate();
}

bool CKIVMDIClientArea::OnClientMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                        ui::LRESULT* result) {
  switch (message) {
    case ui::msg::kMDISetMenu: {
      // The menu bar shows the child's menu: the platform is handed none, so
      // the frame never gets a menu of its own.
      const bool passOn =
          ui::IsWindow(m_pFrame) && !m_pFrame->OnSetMenu(reinterpret_cast<ui::Menu*>(wParam));
      if (!ui::IsWindow(m_pClient)) return true;
      *result = m_pClient->DefaultProc(message, passOn ? wParam : 0, lParam);
      return true;
    }
    case ui::msg::kEraseBackground: {
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      if (dc != nullptr && ui::IsWindow(m_pFrame) && m_pFrame->OnEraseMDIClientBackground(*dc)) {
        *result = 1;
        return true;
      }
      return false;
    }
    case kUpdateTabsMessage:
      UpdateTabs();
      *result = 0;
      return true;
    default:
      return false;
  }
}

void CKIVMDIClientArea::AfterClientMessage(uint32_t message, ui::WPARAM, ui::LPARAM) {
  if (message != ui::msg::kMDIRefreshMenu || !ui::IsWindow(m_pFrame)) return;
  // The bar's menu may be a child's: its window menu is the one to fill.
  if (CKIVMenuBar* bar = m_pFrame->GetMenuBar(); bar != nullptr && ui::IsWindow(bar))
    m_pFrame->GetWindowMenuPopup(bar->GetCurrentMenu());
}

void CKIVMDIClientArea::OnChildCreated(ui::MDIChildWindow*) {
  // The child is not shown yet: its tab comes once it is.
  if (m_bTabsOn && ui::IsWindow(m_pClient)) m_pClient->Post(kUpdateTabsMessage);
}

void CKIVMDIClientArea::OnChildDestroying(ui::MDIChildWindow* child) {
  if (!m_wndTab.created()) return;
  if (const int tab = m_wndTab.GetTabFromWindow(child); tab >= 0) m_wndTab.RemoveTab(tab);
}
