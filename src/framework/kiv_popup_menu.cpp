// The popup menu window: creation and placement, its items, the menu keys,
// closing the chain, and the input a frame hands to an open popup.
#include "framework/kiv_popup_menu.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "framework/kiv_command_images.h"
#include "framework/kiv_commands_usage.h"
#include "framework/kiv_dialog.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_menu_store.h"
#include "framework/kiv_show_all_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/controls_bars.h"
#include "platform/menu.h"

namespace {

constexpr char kPopupClassName[] = "KIVPopupMenu";
// The recent-file list's placeholder item, replaced by the list's entries.
constexpr char kPopupRecentFileText[] = "Recent File";

// The innermost popup of the open chain. The popup whose commands go to a
// dialog is the dialog base's (CKIVDialog::GetActivePopupMenu).
CKIVPopupMenu* g_popupActive = nullptr;
// The popup whose window is being made: a refusal or a close while its
// window is created is finished by Create once the platform is done with the
// window, and Create learns here whether the object is gone.
CKIVPopupMenu* g_popupCreating = nullptr;
bool g_popupCreatingGone = false;

bool PopupRegisterClass() {
  if (ui::FindWindowClass(kPopupClassName) != nullptr) return true;
  ui::WindowClass cls;
  cls.name = kPopupClassName;
  cls.style = ui::cs::kSaveBits;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  cls.backgroundColor = ui::color::kButtonFace + 1;
  return ui::RegisterWindowClass(cls);
}

// Takes an item out of the bar as it is, leaving the separators around it:
// the bar's own removal merges them, which the expansions decide themselves.
void PopupTakeOut(CKIVPopupMenuBar& bar, int index) {
  if (index < 0 || index >= bar.GetCount()) return;
  auto it = bar.m_Buttons.begin();
  std::advance(it, index);
  CKIVToolbarButton* gone = *it;
  bar.m_Buttons.erase(it);
  for (int* tracked : {&bar.m_iPressed, &bar.m_iHighlighted, &bar.m_iSelected}) {
    if (*tracked == index)
      *tracked = -1;
    else if (*tracked > index)
      --*tracked;
  }
  if (gone == bar.m_pDragButton) bar.m_pDragButton = nullptr;
  delete gone;
}

bool PopupIsItemsBar(const ui::Window* bar) {
  return dynamic_cast<const CKIVPopupMenuBar*>(bar) != nullptr;
}

// The text an item is recognised by: without mnemonic marks and without the
// shortcut after a tab.
std::string PopupPlainText(const std::string& text) {
  std::string plain;
  const std::string before = text.substr(0, text.find('\t'));
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '&' && i + 1 < before.size()) ++i;
    plain += before[i];
  }
  return plain;
}

// The name a recent file shows in a menu: the file's name with its "&"
// doubled, so that it gives no mnemonic of its own.
std::string PopupRecentDisplayName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::string escaped;
  for (char c : name) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

// The recent files in place of the "Recent File" placeholder. With no file
// to show, the placeholder goes with one of the separators around it.
void PopupExpandRecentFiles(CKIVPopupMenuBar& bar) {
  ui::Application* app = ui::Application::Current();
  if (app == nullptr || CKIVToolBar::IsCustomizeMode()) return;
  const ui::RecentFileList& list = app->recentFiles();
  int at = -1;
  for (int i = 0; i < bar.GetCount(); ++i) {
    const CKIVToolbarButton* b = bar.GetButton(i);
    if (b->m_nCommand == kiv_cmd::kFirstRecentFile &&
        PopupPlainText(b->m_strText) == kPopupRecentFileText) {
      at = i;
      break;
    }
  }
  if (at < 0) return;
  PopupTakeOut(bar, at);
  int inserted = 0;
  for (int j = 0; j < list.Count(); ++j) {
    const std::string name = PopupRecentDisplayName(list[j]);
    if (name.empty()) continue;
    const std::string text = "&" + std::to_string(inserted + 1) + " " + name;
    auto* item = new CKIVToolbarMenuButton(kiv_cmd::kFirstRecentFile + uint32_t(j), nullptr, -1,
                                           text.c_str());
    if (bar.InsertButton(item, at + inserted) < 0) {
      delete item;
      continue;
    }
    ++inserted;
  }
  if (inserted > 0 || at == 0) return;
  const CKIVToolbarButton* before = bar.GetButton(at - 1);
  const CKIVToolbarButton* after = bar.GetButton(at);
  if (before != nullptr && before->IsSeparator() && after != nullptr && after->IsSeparator())
    PopupTakeOut(bar, at);
}

// The user tools in place of the tools' placeholder, between separators;
// doubled separators are dropped on the way.
void PopupExpandUserTools(CKIVPopupMenuBar& bar) {
  if (g_pUserToolsManager == nullptr || CKIVToolBar::IsCustomizeMode()) return;
  const uint32_t placeholder = g_pUserToolsManager->PlaceholderCommand();
  const auto& tools = g_pUserToolsManager->Tools();
  bool expanded = false;
  int i = 0;
  while (i < bar.GetCount()) {
    const CKIVToolbarButton* b = bar.GetButton(i);
    if (b->IsSeparator() && i > 0 && bar.GetButton(i - 1)->IsSeparator()) {
      PopupTakeOut(bar, i);
      continue;
    }
    if (b->IsSeparator() || b->m_nCommand != placeholder) {
      ++i;
      continue;
    }
    PopupTakeOut(bar, i);
    if (expanded) continue;
    expanded = true;
    if (tools.empty()) continue;
    if (i > 0 && !bar.GetButton(i - 1)->IsSeparator()) {
      bar.InsertSeparator(i);
      ++i;
    }
    for (const auto& tool : tools) {
      const int image = KIVCommandImages::Instance().GetCmdImage(tool->commandId, true);
      CKIVToolbarMenuButton* item = nullptr;
      if (image >= 0) {
        item = new CKIVToolbarMenuButton(tool->commandId, nullptr, image, tool->label.c_str(),
                                         true);
      } else {
        // No picture of the user's: the item draws the tool's own icon.
        item = new CKIVToolbarMenuButton();
        item->m_nCommand = tool->commandId;
        item->m_strText = tool->label;
        item->m_iImage = 0;
        item->m_bUseUserImage = false;
      }
      if (bar.InsertButton(item, i) < 0) {
        delete item;
        continue;
      }
      ++i;
    }
    if (i < bar.GetCount()) {
      bar.InsertSeparator(i);
      ++i;
    }
  }
}

// Fills the popup's items bar: the menu's items (or what the menu store kept
// for a menu without a parent button), the recent files, the user tools and
// their command state. False when the menu could not be read.
bool PopupFillBar(CKIVPopupMenu* popup, bool hadMenu, bool showAll) {
  CKIVPopupMenuBar& bar = *popup->GetMenuBar();
  ui::Menu* menu = popup->GetMenu();
  if (hadMenu) {
    const bool fromStore = popup->GetParentButton() == nullptr && !showAll &&
                           KIVMenuStore().LoadMenuBar(menu, bar);
    if (!fromStore &&
        !bar.ImportFromMenu(menu, showAll || popup->GetParentButton() == nullptr))
      return false;
  }
  PopupExpandRecentFiles(bar);
  PopupExpandUserTools(bar);

  // The bar names the popup when its commands go to a message window; the
  // state then comes from that window, else from the frame.
  for (ui::Window* receiver : {bar.GetCommandReceiver(), popup->GetMessageWnd(),
                               KIVServedFrame(popup)}) {
    if (auto* target = dynamic_cast<ui::CommandTarget*>(receiver)) {
      bar.OnUpdateCmdUI(target, false);
      break;
    }
  }
  return true;
}

// Runs a step with the popup animation off, as one popup replaces another at
// once.
template <typename F>
void PopupWithoutAnimation(F&& f) {
  const int saved = CKIVToolBar::s_nMenuAnimation;
  CKIVToolBar::s_nMenuAnimation = 0;
  f();
  CKIVToolBar::s_nMenuAnimation = saved;
}

}  // namespace

uint32_t CKIVPopupMenu::s_lastAnimationTime = 0;

CKIVPopupMenu::CKIVPopupMenu() {
  InitAnimationState();
}
CKIVPopupMenu::CKIVPopupMenu(KIVMenuPageLink* menuPage, const std::string& caption)
    : m_pMenuPage(menuPage), m_strCaption(caption) {
  InitAnimationState();
}

CKIVPopupMenu::~CKIVPopupMenu() {
  if (g_popupActive == this) g_popupActive = nullptr;
  if (CKIVDialog::GetActivePopupMenu() == this) CKIVDialog::SetActivePopupMenu(nullptr);
}

const ui::RuntimeClass* CKIVPopupMenu::Class() {
  static const ui::RuntimeClass* cls =
      ui::RegisterRuntimeClass("CKIVPopupMenu", ui::RuntimeObject::RootClass(), 1, nullptr);
  return cls;
}

bool CKIVPopupMenu::IsInCommand() const {
  return m_wndMenuBar.IsInCommand();
}

bool CKIVPopupMenu::Create(ui::Window* owner, int32_t x, int32_t y, std::unique_ptr<ui::Menu> menu,
                           bool locked, bool ownMessage) {
  m_ownedMenu = std::move(menu);
  m_hMenu = m_ownedMenu.get();
  m_menuSerial = m_hMenu != nullptr ? m_hMenu->serial() : 0;
  return CreateWindowAt(owner, x, y, locked, ownMessage);
}

bool CKIVPopupMenu::Create(ui::Window* owner, int32_t x, int32_t y, ui::Menu* menu, bool locked,
                           bool ownMessage) {
  m_hMenu = menu;
  m_menuSerial = menu != nullptr && ui::Menu::IsMenu(menu) ? menu->serial() : 0;
  return CreateWindowAt(owner, x, y, locked, ownMessage);
}

ui::Menu* CKIVPopupMenu::GetMenu() const {
  // A menu the caller keeps may be gone by now, or another may have taken
  // its address.
  if (m_hMenu == nullptr || !ui::Menu::IsMenu(m_hMenu, m_menuSerial)) return nullptr;
  return m_hMenu;
}

bool CKIVPopupMenu::CreateWindowAt(ui::Window* owner, int32_t x, int32_t y, bool locked,
                                   bool ownMessage) {
  PlayMenuSound(2);
  if (x != -1 || y != -1)
    m_ptLocation = {x, y};
  else if (owner != nullptr && ui::IsWindow(owner))
    m_ptLocation = owner->ClientToScreen(gfx::Point{5, 5});
  else
    m_ptLocation = {0, 0};
  m_ptLocationInitial = m_ptLocation;

  if (ownMessage) {
    m_pMessageWnd = owner;
  } else if (CKIVPopupMenu* parent = GetParentPopup()) {
    m_pMessageWnd = parent->GetMessageWnd();
  }

  ui::Window* ownerTop = owner != nullptr && ui::IsWindow(owner) ? owner->GetTopLevel() : nullptr;
  const uint32_t style = m_pMenuPage != nullptr
                             ? (ui::ws::kPopupWindow | ui::ws::kDlgFrame)
                             : ui::ws::kPopup;
  g_popupCreating = this;
  g_popupCreatingGone = false;
  const bool made =
      PopupRegisterClass() &&
      ui::Window::Create(kPopupClassName, m_strCaption, style, ui::wsx::kTopMost,
                         {m_ptLocation.x, m_ptLocation.y, m_ptLocation.x, m_ptLocation.y},
                         ownerTop, 0);
  const bool gone = g_popupCreatingGone;
  g_popupCreating = nullptr;
  g_popupCreatingGone = false;
  if (!made) {
    // Nothing is left open: the object goes with its window, or now.
    if (!gone) delete this;
    return false;
  }
  m_wndMenuBar.m_bLocked = locked;
  if (m_bIsClosing) {
    // The frame refused the popup while it was made.
    Destroy();
    return false;
  }
  StartAnimation();
  CheckShadowFits(false);
  // The window is still hidden: what lies under it is the screen's.
  CaptureScreenUnder();
  SetWindowPos(ui::kInsertTopMost, 0, 0, 0, 0,
               ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kShowWindow |
                   ui::swp::kNoActivate);
  m_bShown = true;
  if (CKIVToolBar::IsCustomizeMode()) m_wndMenuBar.Invalidate();
  return true;
}

int CKIVPopupMenu::OnCreatePopup() {
  // An animated popup shows its items once the animation is done.
  const uint32_t style = (m_bAnimationIsDone ? ui::ws::kVisible : 0) | ui::ws::kChild |
                         ui::cbrs::kGripper | ui::cbrs::kAlignTop | ui::cbrs::kBorderBottom |
                         ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kHideInPlace;
  // A popup without its items bar still opens (and shows nothing).
  if (m_wndMenuBar.Create(this, style, kMenuBarId)) InitMenuBar();
  return 0;
}

bool CKIVPopupMenu::InitMenuBar() {
  if (!PopupFillBar(this, m_hMenu != nullptr, false)) return false;
  if (!ActivatePopupMenu(KIVServedFrame(this), this)) return false;
  RecalcLayout();
  return true;
}

void CKIVPopupMenu::ShowAllCommands() {
  // Only a drop-down menu or sub-menu is ever shortened.
  if (m_pParentBtn == nullptr) return;
  if (!ui::IsWindow(this) || !ui::IsWindow(&m_wndMenuBar)) return;
  m_wndMenuBar.SetHotMenuButton(nullptr);
  // Every menu opened from the bar in this visit opens in full as well.
  CKIVMenuBar::SetShowAllCommands(true);
  PlayMenuSound(2);
  Show(ui::sw::kHide);
  m_bPainted = false;
  DropSavedImages();
  m_ptLocation = m_ptLocationInitial;
  // The menu is read again, in full: no show-all item comes back.
  if (!InitMenuBar() || !ui::IsWindow(this)) return;
  CheckShadowFits(false);
  CaptureScreenUnder();
  Show(ui::sw::kShowNoActivate);
  if (CKIVToolBar* bar = GetParentToolBar()) bar->InvalidateButton(bar->ButtonToIndex(m_pParentBtn));
}

void CKIVPopupMenu::SaveEditedItems() {
  if (!CKIVToolBar::IsCustomizeMode()) return;
  for (CKIVPopupMenu* popup = this; popup != nullptr; popup = popup->GetParentPopup()) {
    CKIVToolbarMenuButton* button = popup->GetParentButton();
    if (button == nullptr || !ui::IsWindow(&popup->m_wndMenuBar)) continue;
    std::unique_ptr<ui::Menu> menu = popup->m_wndMenuBar.ExportToMenu();
    button->CreateFromMenu(menu.get());
  }
}

bool CKIVPopupMenu::ActivatePopupMenu(ui::Window* frame, CKIVPopupMenu* popup) {
  // A framework dialog routes its keys and clicks to the popup whose
  // commands it takes.
  if (popup != nullptr && dynamic_cast<CKIVDialog*>(popup->GetMessageWnd()) != nullptr)
    CKIVDialog::SetActivePopupMenu(popup);
  g_popupActive = popup;
  if (frame != nullptr) {
    auto* hooks = dynamic_cast<KIVFrameHooks*>(frame);
    if (hooks != nullptr && !hooks->ShowPopupMenu(popup)) {
      if (popup != nullptr && !popup->m_bIsClosing) popup->CloseMenu(false);
      return false;
    }
  }
  // A shortened drop-down menu ends with the item that shows the rest.
  if (popup != nullptr && popup->GetParentButton() != nullptr &&
      ui::IsWindow(&popup->m_wndMenuBar) && !popup->m_wndMenuBar.AreAllCommandsShown()) {
    CKIVPopupMenuBar& bar = popup->m_wndMenuBar;
    const CKIVToolbarButton* last = bar.GetButton(bar.GetCount() - 1);
    if (dynamic_cast<const CKIVShowAllButton*>(last) == nullptr) {
      auto* item = new CKIVShowAllButton;
      if (bar.InsertButton(item) < 0) delete item;
    }
  }
  return true;
}

CKIVPopupMenu* CKIVPopupMenu::GetActiveMenu() {
  return g_popupActive;
}

CKIVPopupMenu* CKIVPopupMenu::GetActiveDialogPopup() {
  return CKIVDialog::GetActivePopupMenu();
}

CKIVPopupMenu* CKIVPopupMenu::GetParentPopup() const {
  auto* bar = dynamic_cast<CKIVPopupMenuBar*>(GetParentToolBar());
  if (bar == nullptr) return nullptr;
  return dynamic_cast<CKIVPopupMenu*>(bar->GetParent());
}

CKIVToolBar* CKIVPopupMenu::GetParentToolBar() const {
  if (m_pParentBtn == nullptr) return nullptr;
  ui::Window* bar = m_pParentBtn->m_parentWnd;
  if (bar == nullptr || !ui::IsWindow(bar)) return nullptr;
  return dynamic_cast<CKIVToolBar*>(bar);
}

CKIVToolbarMenuButton* CKIVPopupMenu::GetHighlightedMenuButton() {
  return dynamic_cast<CKIVToolbarMenuButton*>(
      m_wndMenuBar.GetButton(m_wndMenuBar.GetHighlightedButton()));
}

int CKIVPopupMenu::HitTest(gfx::Point screen) const {
  if (!ui::IsWindow(this)) return kHitOutside;
  const gfx::Rect rect = GetWindowRect();
  if (!rect.Contains(screen)) return kHitOutside;
  if (screen.x >= rect.right - m_iShadowSize) return kHitRightShadow;
  if (screen.y >= rect.bottom - m_iShadowSize) return kHitBottomShadow;
  if (!m_rectTearOffCaption.IsEmpty() && m_rectTearOffCaption.Contains(ScreenToClient(screen)))
    return kHitTearOff;
  return kHitMenu;
}

void CKIVPopupMenu::RecalcLayout() {
  if (!ui::IsWindow(this) || !ui::IsWindow(&m_wndMenuBar)) return;
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  const gfx::Rect work = ui::GetWorkAreaNearest(m_ptLocation);
  m_ptLocation.x = std::clamp(m_ptLocation.x, work.left, std::max(work.left, work.right));
  m_ptLocation.y = std::clamp(m_ptLocation.y, work.top, std::max(work.top, work.bottom));

  const gfx::Size bar = m_wndMenuBar.MeasureButtons(true);
  const int32_t width = bar.cx + 4;
  int32_t height = bar.cy + 4;
  if (m_pMenuPage != nullptr) {
    height = bar.cy + ui::GetSystemMetric(ui::sm::kCySmCaption) +
             2 * ui::GetSystemMetric(ui::sm::kCyBorder) + 9;
  } else if (m_pParentBtn != nullptr && m_pParentBtn->IsTearOffMenu() && !customizing) {
    height = bar.cy + 14;
  }

  CKIVPopupMenu* parentPopup = GetParentPopup();
  CKIVToolBar* parentBar = GetParentToolBar();
  int32_t x = m_ptLocation.x;
  int32_t y = m_ptLocation.y;
  m_bScrollable = false;
  // What the animation's anchors follow.
  const bool movedLeft = x + width > work.right;
  const bool movedUp = y + height > work.bottom;
  bool stayedBelow = false;

  if (x + width > work.right) {
    const bool sideDocked = parentBar != nullptr && !PopupIsItemsBar(parentBar) &&
                            !parentBar->IsFloating() &&
                            (parentBar->GetBarStyle() & ui::cbrs::kOrientVert) != 0;
    if (parentPopup != nullptr) {
      x = parentPopup->GetWindowRect().left - width;
      m_DropDirection = kDropLeft;
    } else if (sideDocked) {
      x = parentBar->GetWindowRect().left - width;
      m_DropDirection = kDropLeft;
    } else {
      x = work.right - width - 1;
      m_DropDirection = kDropNone;
    }
    if (x < work.left) {
      x = work.left;
      m_DropDirection = kDropNone;
    }
  }

  if (y + height > work.bottom) {
    if (parentPopup == nullptr && parentBar != nullptr) {
      // A menu from a bar opens above its title when there is room there;
      // else on the side with more room, scrolling.
      const gfx::Rect title = parentBar->ClientToScreen(m_pParentBtn->m_rect);
      y = title.top - height;
      m_DropDirection = kDropUp;
      if (y < work.top) {
        const int32_t above = title.top - work.top;
        const int32_t below = work.bottom - m_ptLocation.y;
        if (below < above) {
          y = work.top;
          height = above;
          m_DropDirection = kDropNone;
        } else {
          y = m_ptLocation.y;
          height = below;
          m_DropDirection = kDropDown;
          stayedBelow = true;
        }
        m_bScrollable = true;
      }
    } else {
      y -= height;
      // A sub-menu's bottom lines up with the item that opened it.
      if (parentPopup != nullptr && parentBar != nullptr)
        y += parentBar->GetButtonRowHeight() + 4;
      if (y < work.top) {
        y = work.top;
        m_DropDirection = kDropNone;
      }
      if (y + height > work.bottom) {
        m_bScrollable = true;
        height = work.bottom - y;
      }
    }
  }

  m_ptLocation = {x, y};
  m_FinalSize = {width, height};
  const int32_t shadow = customizing ? 0 : m_iShadowSize;
  uint32_t flags = ui::swp::kNoZOrder | ui::swp::kNoActivate;
  if (m_pMenuPage != nullptr) flags |= ui::swp::kNoMove;
  PlaceTearOffStrip();
  SetWindowPos(nullptr, x, y, width + shadow, height + shadow, flags);
  if (customizing) m_wndMenuBar.PlaceButtons();
  PlaceAnimation(movedLeft, movedUp, stayedBelow);
}

void CKIVPopupMenu::CloseMenu(bool setFocus) {
  if (!ui::IsWindow(this)) return;
  m_bIsClosing = true;
  if (CKIVToolBar::IsCustomizeMode()) SaveEditedItems();
  ui::Window* frame = KIVServedFrame(this);
  if (CKIVPopupMenu* parent = GetParentPopup()) {
    m_bCloseParentToo = false;
    ActivatePopupMenu(frame, parent);
  } else {
    ActivatePopupMenu(frame, nullptr);
    if (CKIVDialog::GetActivePopupMenu() == this) CKIVDialog::SetActivePopupMenu(nullptr);
    if (setFocus) {
      if (CKIVToolBar* bar = GetParentToolBar()) bar->SetFocus();
    }
  }
  // A popup closed while it is made is destroyed by Create.
  if (g_popupCreating == this) return;
  Send(ui::msg::kClose);
}

void CKIVPopupMenu::OnDestroyPopup() {
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  ui::Window* frame = KIVServedFrame(this);
  CKIVPopupMenu* parentPopup = GetParentPopup();
  CKIVToolBar* parentBar = GetParentToolBar();

  if (customizing && m_wndMenuBar.m_pDragButton != nullptr && !m_wndMenuBar.m_bDragCopy) {
    const int index = m_wndMenuBar.ButtonToIndex(m_wndMenuBar.m_pDragButton);
    if (index >= 0) m_wndMenuBar.RemoveButton(index);
  }

  // A sub-menu still open from one of this popup's items goes first, on its
  // own: its button is about to go with this popup's items.
  for (CKIVToolbarButton* b : m_wndMenuBar.GetAllButtons()) {
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(b);
    if (item == nullptr || item->m_popupMenu == nullptr || !ui::IsWindow(item->m_popupMenu))
      continue;
    item->m_popupMenu->m_bCloseParentToo = false;
    item->m_popupMenu->Send(ui::msg::kClose);
  }

  if (g_popupActive == this)
    g_popupActive = parentPopup != nullptr && !parentPopup->IsClosing() ? parentPopup : nullptr;

  // A context menu ends the menu bar's show-everything visit.
  if (m_pParentBtn == nullptr) CKIVMenuBar::SetShowAllCommands(false);

  if (m_pParentBtn != nullptr) {
    if (customizing) SaveEditedItems();
    m_pParentBtn->m_popupMenu = nullptr;
    m_pParentBtn->m_clickedOnArrow = false;
    if (m_bCloseParentToo && !customizing) {
      m_pParentBtn = nullptr;
      if (parentPopup != nullptr) {
        // The parent's items bar goes with it.
        parentBar = nullptr;
        parentPopup->Send(ui::msg::kClose);
      }
    }
  }

  if (auto* hooks = dynamic_cast<KIVFrameHooks*>(frame)) hooks->OnClosePopupMenu(this);
  // The Menu page stores the edited items while they are still here.
  if (m_pMenuPage != nullptr) {
    KIVMenuPageLink* page = m_pMenuPage;
    m_pMenuPage = nullptr;
    page->OnEditedPopupClosed();
  }

  if (CKIVDialog::GetActivePopupMenu() == this) CKIVDialog::SetActivePopupMenu(nullptr);
  if (!customizing && CKIVDialog::GetActivePopupMenu() == nullptr && parentBar != nullptr &&
      ui::IsWindow(parentBar) && ui::Window::GetFocus() != parentBar)
    parentBar->DropHotState();
}

void CKIVPopupMenu::PostNcDestroy() {
  if (m_pParentBtn != nullptr) m_pParentBtn->OnCancel();
  if (g_popupCreating == this) g_popupCreatingGone = true;
  delete this;
}

void CKIVPopupMenu::OnKeyDown(uint32_t key) {
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  switch (key) {
    case ui::vk::kEscape:
      CloseMenu(true);
      return;

    case ui::vk::kLeft: {
      // The neighbouring menu of the bar this one came from; the call may
      // close this popup, so nothing of it is touched afterwards.
      if (CKIVToolBar* bar = GetParentToolBar()) {
        bar->MoveToPrevMenu();
        return;
      }
      if (m_pParentBtn != nullptr && m_pParentBtn->IsPopupOpen()) CloseMenu(false);
      return;
    }

    case ui::vk::kRight: {
      CKIVToolbarMenuButton* item = GetHighlightedMenuButton();
      bool opened = false;
      if (item != nullptr && (item->m_nCommand == 0 || item->m_nCommand == kKIVSubMenuCommand ||
                              item->IsEmptyMenuAllowed())) {
        PopupWithoutAnimation([&] {
          if (!item->OpenPopupMenu(&m_wndMenuBar)) return;
          opened = true;
          if (GetHighlightedMenuButton() == item && item->m_popupMenu != nullptr)
            item->m_popupMenu->Send(ui::msg::kKeyDown, ui::vk::kHome, 0);
        });
      }
      if (opened) return;
      CKIVToolBar* bar = GetParentToolBar();
      if (bar == nullptr || PopupIsItemsBar(bar)) {
        // Up the chain until a bar of titles takes it.
        if (CKIVPopupMenu* parent = GetParentPopup())
          parent->Send(ui::msg::kKeyDown, ui::vk::kRight, 0);
        return;
      }
      bar->MoveToNextMenu();
      return;
    }

    case ui::vk::kDown:
      if (ui::GetKeyState(ui::vk::kControl) < 0 && !m_wndMenuBar.AreAllCommandsShown()) {
        ShowAllCommands();
        return;
      }
      [[fallthrough]];
    case ui::vk::kHome:
    case ui::vk::kEnd:
    case ui::vk::kUp:
    case ui::vk::kReturn: {
      if (customizing) return;
      if (!m_wndMenuBar.OnMenuKey(key) && key == ui::vk::kReturn) return;
      if (key == ui::vk::kReturn || !m_bScrollable || !ui::IsWindow(this)) return;
      // Keep the highlighted item in view.
      const CKIVToolbarButton* hot = m_wndMenuBar.GetButton(m_wndMenuBar.GetHighlightedButton());
      const int32_t row = m_wndMenuBar.GetButtonRowHeight();
      if (hot == nullptr || row <= 0) return;
      const gfx::Rect client = m_wndMenuBar.GetClientRect();
      int offset = m_wndMenuBar.m_iOffset;
      if (hot->m_rect.top < client.top)
        offset += (hot->m_rect.top - client.top) / row - 1;
      else if (hot->m_rect.bottom > client.bottom)
        offset += (hot->m_rect.bottom - client.bottom) / row + 1;
      else
        return;
      const int most = std::max(0, m_wndMenuBar.GetCount() - m_FinalSize.cy / row + 1);
      m_wndMenuBar.m_iOffset = std::clamp(offset, 0, most);
      m_wndMenuBar.PlaceButtons();
      m_wndMenuBar.Invalidate();
      // A button that comes or goes changes the bar's room, and with it
      // whether the other button is needed.
      if (UpdateScrollButtons(false)) UpdateScrollButtons(false);
      return;
    }

    default:
      if (!m_wndMenuBar.OnMenuKey(key) && ui::IsWindow(this))
        DefaultProc(ui::msg::kKeyDown, key, 0);
      return;
  }
}

ui::LRESULT CKIVPopupMenu::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      if (ui::Window::WindowProc(message, wParam, lParam) == -1) return -1;
      return OnCreatePopup();
    }
    case ui::msg::kSize:
      OnSizePopup(int32_t(ui::LowWord(uint32_t(lParam))), int32_t(ui::HighWord(uint32_t(lParam))));
      return 0;
    case ui::msg::kPaint:
      OnPaintPopup();
      return 0;
    case ui::msg::kTimer:
      if (wParam == kAnimationTimer) {
        OnAnimationTimer();
        return 0;
      }
      if (wParam == kScrollTimer) {
        OnScrollTimer();
        return 0;
      }
      return ui::Window::WindowProc(message, wParam, lParam);
    case ui::msg::kMouseMove: {
      const gfx::Point at = ui::LParamToPoint(lParam);
      if (OnTearOffMouseMove(at) || OnScrollMouseMove(at)) return 0;
      return ui::Window::WindowProc(message, wParam, lParam);
    }
    case ui::msg::kLButtonDown:
      if (OnTearOffButtonDown(ui::LParamToPoint(lParam))) return 0;
      return ui::Window::WindowProc(message, wParam, lParam);
    case ui::msg::kLButtonUp:
      if (OnTearOffButtonUp(ui::LParamToPoint(lParam))) return 0;
      return ui::Window::WindowProc(message, wParam, lParam);
    case ui::msg::kNotify:
      OnTearOffNotify(reinterpret_cast<const ui::NotifyHeader*>(lParam));
      return ui::Window::WindowProc(message, wParam, lParam);
    case ui::msg::kEraseBackground:
      return 1;
    case ui::msg::kMouseActivate:
      return ui::ma::kNoActivate;
    case ui::msg::kQueryFloatStatus:
      // The window the popup is open for keeps its caption active while the
      // popup (a control on its items) has the focus.
      return ui::LRESULT(wParam & ui::floatstatus::kSyncActive);
    case ui::msg::kKeyDown:
      OnKeyDown(uint32_t(wParam));
      return 0;
    case ui::msg::kActivateApp:
      if (wParam == 0 && !CKIVToolBar::IsCustomizeMode() && !IsInCommand()) Send(ui::msg::kClose);
      return 0;
    case ui::msg::kCommand: {
      // Commands of the popup's items go to its message window, else to the
      // frame.
      ui::Window* to = m_pMessageWnd != nullptr ? m_pMessageWnd : KIVServedFrame(this);
      if (to != nullptr && to != this && ui::IsWindow(to)) return to->Send(message, wParam, lParam);
      return 0;
    }
    case ui::msg::kDestroy:
      OnDestroyPopup();
      return ui::Window::WindowProc(message, wParam, lParam);
    default:
      return ui::Window::WindowProc(message, wParam, lParam);
  }
}

bool KIVPopupMenuProcessKey(uint32_t key) {
  CKIVPopupMenu* popup = CKIVPopupMenu::GetActiveMenu();
  if (popup == nullptr || !ui::IsWindow(popup)) return false;
  popup->Send(ui::msg::kKeyDown, key, 0);
  return true;
}

namespace {

// Closes a popup from a click on its shadow; the window named takes the
// focus.
void PopupCloseGivingFocus(CKIVPopupMenu* popup, ui::Window* focusBack) {
  popup->Send(ui::msg::kClose);
  if (focusBack != nullptr && ui::IsWindow(focusBack)) focusBack->SetFocus();
}

}  // namespace

bool KIVPopupMenuProcessClick(uint32_t, gfx::Point screen, ui::Window*) {
  CKIVPopupMenu* popup = CKIVPopupMenu::GetActiveMenu();
  if (popup == nullptr || !ui::IsWindow(popup)) return false;
  // The popup of a framework dialog gives the focus back to the dialog, as
  // the dialog's own routing does, whoever routes the click.
  ui::Window* back = KIVServedFrame(popup);
  if (CKIVDialog::GetActivePopupMenu() == popup && popup->GetMessageWnd() != nullptr)
    back = popup->GetMessageWnd();
  return KIVPopupMenuClickFor(popup, screen, back);
}

bool KIVPopupMenuClickFor(CKIVPopupMenu* popup, gfx::Point screen, ui::Window* focusBack) {
  if (CKIVToolBar::IsCustomizeMode() || popup == nullptr || !ui::IsWindow(popup)) return false;

  int hit = popup->HitTest(screen);
  if (hit == CKIVPopupMenu::kHitRightShadow || hit == CKIVPopupMenu::kHitBottomShadow) {
    PopupCloseGivingFocus(popup, focusBack);
    return true;
  }
  // A click on the popup itself is its own.
  if (hit != CKIVPopupMenu::kHitOutside) return false;

  CKIVToolbarMenuButton* button = popup->GetParentButton();
  CKIVToolBar* bar = popup->GetParentToolBar();
  if (button != nullptr && bar != nullptr) {
    const bool itemsBar = PopupIsItemsBar(bar);
    if (bar->ClientToScreen(button->m_rect).Contains(screen)) {
      // The title that opened the menu closes it, and the bar does not open
      // it again.
      if (!itemsBar && !popup->IsInCommand()) popup->Send(ui::msg::kClose);
      return true;
    }
    if (itemsBar) {
      auto* items = static_cast<CKIVPopupMenuBar*>(bar);
      items->KillTimer(CKIVPopupMenuBar::kShowDelayTimer);
      items->m_pDelayedPopupMenuButton = nullptr;
      if (CKIVPopupMenu* holder = items->GetPopupMenu()) {
        hit = holder->HitTest(screen);
        if (hit == CKIVPopupMenu::kHitRightShadow || hit == CKIVPopupMenu::kHitBottomShadow) {
          PopupCloseGivingFocus(holder, focusBack);
          return true;
        }
        if (hit != CKIVPopupMenu::kHitOutside) return false;
      }
    }
  }

  if (!popup->IsInCommand()) {
    popup->Send(ui::msg::kClose);
    ui::Window* focus = ui::Window::GetFocus();
    bool onBar = false;
    for (const ui::Window* w = focus; w != nullptr; w = w->GetParent())
      if (dynamic_cast<const CKIVToolBar*>(w) != nullptr) onBar = true;
    if (onBar && focusBack != nullptr && ui::IsWindow(focusBack)) focusBack->SetFocus();
  }
  return false;
}

bool KIVPopupMenuTakesMove(CKIVPopupMenu* popup, gfx::Point screen) {
  if (CKIVToolBar::IsCustomizeMode() || popup == nullptr || !ui::IsWindow(popup)) return false;
  if (popup->GetWindowRect().Contains(screen)) return false;
  // Over the bars of the chain the move goes on: it opens their menus.
  return popup->GetMenuBar()->FindBarUnderCursor(screen) == nullptr;
}

bool KIVRoutePopupMenuInput(ui::Message& message) {
  if (CKIVPopupMenu::GetActiveMenu() == nullptr) return false;
  switch (message.message) {
    case ui::msg::kKeyDown:
    case ui::msg::kSysKeyDown:
      return KIVPopupMenuProcessKey(uint32_t(message.wParam));
    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kRButtonUp:
    case ui::msg::kMButtonDown:
    case ui::msg::kMButtonUp: {
      if (message.window == nullptr) return false;
      const gfx::Point screen = message.window->ClientToScreen(ui::LParamToPoint(message.lParam));
      return KIVPopupMenuProcessClick(message.message, screen, message.window);
    }
    default:
      return false;
  }
}
