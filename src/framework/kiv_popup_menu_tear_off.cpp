// Tearing a menu off: the strip at the top of a tear-off menu, the drag
// that leaves it, and the toolbar the menu becomes.
#include <string>

#include "framework/kiv_dialog.h"
#include "framework/kiv_frame_core.h"
#include "framework/kiv_menu_button.h"
#include "framework/kiv_mini_frame.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "resources/resources.h"

namespace {

// The tip over the strip.
constexpr int32_t kPopupTearOffTipString = 16028;
constexpr uintptr_t kPopupTearOffToolId = 1;
// The strip's rows inside the menu border, and how far it stays from the
// window's sides.
constexpr int32_t kPopupTearOffStripTop = 2;
constexpr int32_t kPopupTearOffStripBottom = 12;
constexpr int32_t kPopupTearOffStripInset = 2;

constexpr uint32_t kPopupTearOffBarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kAlignTop |
                                           ui::cbrs::kBorderBottom | ui::cbrs::kGripper |
                                           ui::cbrs::kHideInPlace;
// What a torn-off bar adds once its buttons are in: tips, prompts and a
// shape that follows its floating frame.
constexpr uint32_t kPopupTearOffBarExtras =
    ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic;

std::string PopupTearOffBarName(const std::string& text) {
  std::string name;
  for (char c : text)
    if (c != '&') name += c;
  return name;
}

// Commands a torn-off bar does without: entries that only mean something
// inside the menu they were built for.
bool PopupTearOffLeavesOut(uint32_t command) {
  if (kiv_cmd::IsRecentFile(command) || kiv_cmd::IsSystem(command) || kiv_cmd::IsOleVerb(command) ||
      command > kiv_cmd::kLastNormal)
    return true;
  return g_pUserToolsManager != nullptr && command == g_pUserToolsManager->PlaceholderCommand();
}

// A button without a picture of its own shows its text instead.
void PopupTearOffShowTextWithoutImage(CKIVToolbarButton* button) {
  if (button->GetImage() >= 0) return;
  button->m_bShowText = true;
  button->m_bShowImage = false;
}

}  // namespace

void CKIVPopupMenu::PlaceTearOffStrip() {
  const bool tearOff = m_pMenuPage == nullptr && m_pParentBtn != nullptr &&
                       m_pParentBtn->IsTearOffMenu() && !CKIVToolBar::IsCustomizeMode();
  if (!tearOff) {
    m_rectTearOffCaption = {};
    return;
  }
  // Placement sizes the window after this: the final width is the one it
  // gets.
  m_rectTearOffCaption = {kPopupTearOffStripInset, kPopupTearOffStripTop,
                          m_FinalSize.cx - kPopupTearOffStripInset, kPopupTearOffStripBottom};
  if (m_wndToolTip != nullptr) {
    // Placed again (after an expansion): the tip follows the strip.
    if (ui::IsWindow(m_wndToolTip.get()))
      m_wndToolTip->NewToolRect(this, kPopupTearOffToolId, m_rectTearOffCaption);
    return;
  }
  m_wndToolTip = std::make_unique<ui::ToolTip>();
  if (!m_wndToolTip->Create(this)) return;
  m_wndToolTip->Activate(true);
  ui::ToolInfo tool;
  tool.window = this;
  tool.id = kPopupTearOffToolId;
  tool.rect = m_rectTearOffCaption;
  if (const char* text = res::LoadText(kPopupTearOffTipString)) tool.text = text;
  m_wndToolTip->AddTool(tool);
}

bool CKIVPopupMenu::PreTranslateMessage(ui::Message& message) {
  if (m_wndToolTip != nullptr && ui::IsWindow(m_wndToolTip.get()))
    m_wndToolTip->RelayEvent(message);
  if (ui::Window::PreTranslateMessage(message)) return true;
  // A framework dialog routes the input of the popup open for it, also the
  // input over the popup's own windows (a click on its shadow lands on the
  // popup), which are not the dialog's children. The dialog may close this
  // popup: nothing of it is touched afterwards.
  auto* dialog = dynamic_cast<CKIVDialog*>(m_pMessageWnd);
  if (dialog == nullptr || !ui::IsWindow(dialog)) return false;
  return dialog->PreTranslateMessage(message);
}

void CKIVPopupMenu::OnTearOffNotify(const ui::NotifyHeader* header) {
  if (header == nullptr || m_wndToolTip == nullptr || header->from != m_wndToolTip.get()) return;
  if (header->code != ui::ttn::kShow && header->code != ui::ttn::kPop) return;
  m_bIsTearOffCaptionActive = header->code == ui::ttn::kShow;
  if (!m_rectTearOffCaption.IsEmpty()) Invalidate(&m_rectTearOffCaption, false);
}

bool CKIVPopupMenu::OnTearOffButtonDown(gfx::Point client) {
  if (m_rectTearOffCaption.IsEmpty() || !m_rectTearOffCaption.Contains(client) ||
      CKIVToolBar::IsCustomizeMode())
    return false;
  m_bIsTearOffCaptionActive = true;
  Invalidate(&m_rectTearOffCaption, false);
  Update();
  m_bTearOffTracking = true;
  SetCapture();
  return true;
}

bool CKIVPopupMenu::OnTearOffMouseMove(gfx::Point client) {
  if (!m_bTearOffTracking) return false;
  if (m_rectTearOffCaption.Contains(client)) return true;
  m_bTearOffTracking = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  // The popup may be gone once the menu is torn off: nothing of it is
  // touched afterwards.
  TearOff(ClientToScreen(client));
  return true;
}

bool CKIVPopupMenu::OnTearOffButtonUp(gfx::Point) {
  if (!m_bTearOffTracking) return false;
  m_bTearOffTracking = false;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  m_bIsTearOffCaptionActive = false;
  if (!m_rectTearOffCaption.IsEmpty()) Invalidate(&m_rectTearOffCaption, false);
  // The release goes on to the window's own handling.
  return false;
}

bool CKIVPopupMenu::TearOff(gfx::Point screen) {
  if (m_pParentBtn == nullptr || m_pParentBtn->m_tearOffId == 0) return false;
  const uint32_t id = m_pParentBtn->m_tearOffId;
  ui::Window* frame = KIVServedFrame(this);
  auto* site = dynamic_cast<ui::ControlBarSite*>(frame);
  if (frame == nullptr || site == nullptr || !ui::IsWindow(frame)) return false;
  KIVFrameworkFrame* framework = KIVFrameworkFrameOf(frame);

  // A menu torn off before keeps its bar: that one comes to the pointer.
  ui::ControlBar* bar = site->GetControlBar(int(id));
  const bool existed = bar != nullptr;
  if (existed) {
    ui::FloatControlBar(frame, bar, screen, ui::cbrs::kAlignTop);
    ui::ShowControlBar(frame, bar, true, false);
  } else {
    if (framework == nullptr) return false;
    CKIVToolBar* made = CreateTearOffBar(frame, id, PopupTearOffBarName(m_pParentBtn->m_strText));
    if (made == nullptr) return false;
    framework->core().AddTearOffBar(made);
    bar = made;
  }

  const bool agreed = framework == nullptr || framework->OnTearOffMenu(this, bar);
  if (!agreed) {
    // Only a bar made here is this gesture's to drop; one torn off before
    // stays the user's.
    if (!existed) {
      framework->core().RemoveTearOffBar(bar);
      if (ui::IsWindow(bar)) bar->Destroy();
      delete bar;
    }
    return false;
  }

  bar->OnUpdateCmdUI(dynamic_cast<ui::CommandTarget*>(frame), true);
  // An update handler may have closed the bar.
  if (!ui::IsWindow(bar)) return false;
  ui::FloatControlBar(frame, bar, screen, ui::cbrs::kAlignTop);
  site->RecalcLayout();
  auto* floating = dynamic_cast<CKIVMiniDockFrameWnd*>(ui::FloatingFrameOf(bar));
  if (floating == nullptr) return false;
  return floating->StartTearOffDrag(this, /*keepBarOnCancel=*/existed);
}

CKIVToolBar* CKIVPopupMenu::CreateTearOffBar(ui::Window* frame, uint32_t id,
                                             const std::string& name) {
  ui::Menu* menu = GetMenu();
  if (menu == nullptr || frame == nullptr) return nullptr;

  auto* bar = new CKIVToolBar;
  if (!bar->Create(frame, kPopupTearOffBarStyle, int(id))) {
    delete bar;
    return nullptr;
  }
  bar->SetText(name);

  const int count = menu->GetItemCount();
  for (int position = 0; position < count; ++position) {
    ui::MenuItemInfo info;
    if (!menu->GetItem(uint32_t(position), ui::mf::kByPosition, &info)) continue;
    if (info.flags & ui::mf::kSeparator) {
      if (position != count - 1) bar->InsertSeparator();
      continue;
    }
    CKIVToolbarButton* button = nullptr;
    if (info.subMenu != nullptr) {
      std::string text = info.text.substr(0, info.text.find('\t'));
      const uint32_t tearOffId = CKIVTearOffManager::ParseItemText(&text);
      auto* item = new CKIVToolbarMenuButton(kKIVSubMenuCommand, info.subMenu, -1, text.c_str());
      item->SetTearOffId(tearOffId);
      button = item;
    } else {
      if (PopupTearOffLeavesOut(info.id)) continue;
      button = new CKIVToolbarButton(info.id, -1, info.text.c_str());
    }
    PopupTearOffShowTextWithoutImage(button);
    if (bar->InsertButton(button) < 0) delete button;
  }

  bar->SetBarStyle(bar->GetBarStyle() | kPopupTearOffBarExtras);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  return bar;
}
