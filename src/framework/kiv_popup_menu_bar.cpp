// The popup items bar: import and export of menus, the column layout, the
// show and close delays of sub-menus, the menu keys and the chosen command.
#include "framework/kiv_popup_menu_bar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/kiv_command_images.h"
#include "framework/kiv_commands_usage.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_show_all_button.h"
#include "framework/kiv_user_tools.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/menu.h"

int32_t CKIVPopupMenuBar::s_nShowDelay = -1;

namespace {
namespace popupbar {

// An empty bar still shows as a small empty menu.
constexpr int32_t kEmptyWidth = 52;
constexpr int32_t kEmptyHeight = 22;
// Separators are this high inside a menu.
constexpr int32_t kSeparatorHeight = 8;
// Room between an item's text and its shortcut text.
constexpr int32_t kTabTextExtra = 10;

bool IsUserToolCommand(uint32_t command) {
  return g_pUserToolsManager != nullptr && command >= g_pUserToolsManager->FirstCommand() &&
         command <= g_pUserToolsManager->LastCommand();
}

bool IsFrame(const ui::Window* window) {
  return dynamic_cast<const ui::ControlBarSite*>(window) != nullptr;
}

// The frame a popup chain belongs to: the top-level window the bar's popup
// is owned by (in the end), when that is a frame; else the application's
// main window.
ui::Window* OwningFrame(const ui::Window* bar) {
  if (!ui::IsWindow(bar)) return ui::MainWindow();
  ui::Window* top = bar->GetTopLevel();
  for (int guard = 0; top != nullptr && top->GetOwner() != nullptr && guard < 32; ++guard)
    top = top->GetOwner()->GetTopLevel();
  if (IsFrame(top)) return top;
  ui::Window* main = ui::MainWindow();
  return main != nullptr ? main : top;
}


// A measuring context with the menu font; the default item is measured in
// the bold one.
struct MenuMeasure {
  MenuMeasure() {
    KIVGlobalData& g = KIVGlobal();
    regular = g.fontRegular.get();
    bold = g.fontBold.get() != nullptr ? g.fontBold.get() : regular;
    if (regular != nullptr) dc.SelectFont(regular);
  }
  gfx::Size Measure(CKIVToolbarButton* button, gfx::Size sizeDefault, bool isDefault) {
    if (isDefault && bold != nullptr) dc.SelectFont(bold);
    const gfx::Size size = button->MeasureSize(dc, sizeDefault, true);
    if (isDefault && regular != nullptr) dc.SelectFont(regular);
    return size;
  }
  gfx::DrawContext dc;
  const gfx::Font* regular = nullptr;
  const gfx::Font* bold = nullptr;
};

gfx::Size DefaultItemSize() {
  const gfx::Size image = CKIVToolBar::GetMenuImageSize();
  return {image.cx + 2, std::max(image.cy + 2, KIVGlobal().nTextHeightHorz)};
}

bool Inside(const gfx::Rect& r, gfx::Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// While a key is being handled, a change of the lit item closes an open
// sub-menu at once instead of after the delay.
int keyDepth = 0;
struct KeyScope {
  KeyScope() { ++keyDepth; }
  ~KeyScope() { --keyDepth; }
  KeyScope(const KeyScope&) = delete;
  KeyScope& operator=(const KeyScope&) = delete;
};

bool HasTabText(const std::string& text) {
  const size_t tab = text.find('\t');
  return tab != std::string::npos && tab > 0;
}

}  // namespace popupbar
}  // namespace

CKIVPopupMenuBar::CKIVPopupMenuBar() {
  m_bMenuMode = true;
}
CKIVPopupMenuBar::~CKIVPopupMenuBar() = default;
const ui::RuntimeClass* CKIVPopupMenuBar::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVPopupMenuBar", CKIVToolBar::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVPopupMenuBar); });
  return cls;
}
const ui::RuntimeClass* CKIVPopupMenuBar::GetRuntimeClass() const {
  return Class();
}

// ---------------------------------------------------------------------------
// Menus in and out.

bool CKIVPopupMenuBar::ImportFromMenu(const ui::Menu* menu, bool showAll) {
  // The items go (an expansion reads the menu again while the bar lives):
  // no show or close delay may reach one of them afterwards.
  if (ui::IsWindow(this)) {
    KillTimer(kShowDelayTimer);
    KillTimer(kCloseDelayTimer);
  }
  m_pDelayedPopupMenuButton = nullptr;
  m_pDelayedClosePopupMenuButton = nullptr;
  DeleteAllButtons();
  m_bAreAllCommandsShown = true;
  m_HiddenItemsAccel.clear();
  m_uiDefaultCommand = 0;
  if (!ui::Menu::IsMenu(menu)) return false;
  const uint64_t serial = menu->serial();

  // The application may adjust the menu (check marks, greyed items) before
  // it is read.
  ui::Window* target = nullptr;
  if (CKIVPopupMenu* popup = GetPopupMenu(); popup != nullptr && popup->GetMessageWnd() != nullptr)
    target = popup->GetMessageWnd();
  else
    target = popupbar::OwningFrame(this);
  if (ui::IsWindow(target))
    target->Send(ui::msg::kInitMenuPopup, reinterpret_cast<ui::WPARAM>(menu),
                 ui::LPARAM(m_iOffset));
  // The handler may have destroyed the menu.
  if (!ui::Menu::IsMenu(menu, serial)) return false;

  const int count = menu->GetItemCount();
  for (int position = 0; position < count; ++position) {
    ui::MenuItemInfo info;
    if (!menu->GetItem(uint32_t(position), ui::mf::kByPosition, &info)) continue;

    if (info.flags & ui::mf::kSeparator) {
      // No separator at the start, none after another, none at the end.
      CKIVToolbarButton* last = GetButton(GetCount() - 1);
      if (last != nullptr && !last->IsSeparator() && position != count - 1) InsertSeparator();
      continue;
    }

    std::string text = info.text;
    uint32_t command = info.id;
    uint32_t tearOffId = 0;
    if (info.subMenu != nullptr) {
      command = kKIVSubMenuCommand;
      tearOffId = CKIVTearOffManager::ParseItemText(&text);
    }

    const bool shown = showAll || CKIVMenuBar::IsShowAllCommands() || !s_bRecentlyUsedMenus ||
                       !IsCommandRarelyUsed(command);
    if (!shown) {
      // A command no bar may hold is not an item the user misses.
      if (!IsCommandPermitted(command)) continue;
      m_bAreAllCommandsShown = false;
      if (const uint32_t c = KIVMnemonicOf(text); c != 0) m_HiddenItemsAccel[c] = command;
      continue;
    }

    auto* button = new CKIVToolbarMenuButton(command, info.subMenu, -1, text.c_str());
    button->m_bShowText = true;
    if (GetCmdImageOf(command, false) < 0) button->m_bUseUserImage = true;
    if (InsertButton(button) < 0) {
      delete button;
      continue;
    }
    button->m_bShowImage = button->GetImage() >= 0;

    uint32_t style = button->m_nStyle;
    if ((info.flags & (ui::mf::kGrayed | ui::mf::kDisabled)) &&
        !popupbar::IsUserToolCommand(command))
      style |= tbbs::kDisabled;
    button->SetTearOffId(tearOffId);
    if (info.flags & ui::mf::kChecked) style |= tbbs::kChecked;
    if (info.flags & ui::mf::kMenuBreak) style |= kKIVMenuColumnBreak;
    button->SetStyle(style);
  }

  // A hidden last item may leave a separator at the end.
  while (GetCount() > 0 && GetButton(GetCount() - 1)->IsSeparator()) {
    auto it = std::prev(m_Buttons.end());
    delete *it;
    m_Buttons.erase(it);
  }

  const uint32_t defaultItem = menu->GetDefaultItem(false);
  m_uiDefaultCommand = defaultItem == 0xFFFFFFFFu ? 0 : defaultItem;
  return true;
}

std::unique_ptr<ui::Menu> CKIVPopupMenuBar::ExportToMenu() const {
  if (m_Buttons.empty()) return nullptr;
  std::unique_ptr<ui::Menu> menu = ui::Menu::CreatePopup();
  for (CKIVToolbarButton* b : m_Buttons) {
    if (b->IsSeparator()) {
      menu->AppendSeparator();
      continue;
    }
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(b);
    // The show-all item is the popup's own, not one of the menu's.
    if (item == nullptr || dynamic_cast<const CKIVShowAllButton*>(item) != nullptr) continue;
    const uint32_t columnBreak = (item->m_nStyle & kKIVMenuColumnBreak) ? ui::mf::kMenuBreak : 0;
    std::unique_ptr<ui::Menu> sub = item->CreateMenu();
    if (sub == nullptr && item->m_nCommand == kKIVSubMenuCommand) sub = ui::Menu::CreatePopup();
    if (sub != nullptr) {
      menu->AppendSubMenu(ui::mf::kPopup | columnBreak, std::move(sub),
                          KIVTearOffItemText(item->m_strText, item->m_tearOffId));
    } else {
      menu->Append(ui::mf::kString | columnBreak, item->m_nCommand, item->m_strText);
    }
  }
  if (m_uiDefaultCommand != 0) menu->SetDefaultItem(m_uiDefaultCommand, false);
  return menu;
}

// ---------------------------------------------------------------------------
// Layout.

gfx::Size CKIVPopupMenuBar::MeasureButtons(bool) {
  m_arColumns.clear();
  if (m_Buttons.empty()) return {popupbar::kEmptyWidth, popupbar::kEmptyHeight};

  popupbar::MenuMeasure measure;
  const gfx::Size sizeDefault = popupbar::DefaultItemSize();
  const bool customizing = IsCustomizeMode();
  int32_t finished = 0;     // the finished columns' widths, with a pixel each
  int32_t columnWidth = 0;  // the widest item of the current column
  int32_t columnHeight = 0;
  int32_t tallest = 0;
  for (CKIVToolbarButton* b : m_Buttons) {
    const bool isDefault = m_uiDefaultCommand != 0 && b->m_nCommand == m_uiDefaultCommand;
    gfx::Size size = measure.Measure(b, sizeDefault, isDefault);
    if ((b->m_nStyle & kKIVMenuColumnBreak) && !customizing && columnHeight > 0) {
      finished += columnWidth + 1;
      m_arColumns.push_back(finished);
      tallest = std::max(tallest, columnHeight);
      columnWidth = 0;
      columnHeight = 0;
    }
    if (b->IsSeparator()) size.cy = popupbar::kSeparatorHeight;
    if (popupbar::HasTabText(b->m_strText)) size.cx += popupbar::kTabTextExtra;
    columnWidth = std::max(columnWidth, size.cx);
    columnHeight += size.cy;
  }
  tallest = std::max(tallest, columnHeight);
  const gfx::Size result{finished + columnWidth + 2, tallest + 2};
  m_arColumns.push_back(result.cx);
  return result;
}

void CKIVPopupMenuBar::PlaceButtons() {
  if (m_xSeparatorOffsetLeft == 0) {
    m_xSeparatorOffsetLeft = GetMenuImageSize().cx + 6;
    m_xSeparatorOffsetRight = 2;
  }
  if (m_Buttons.empty() || !created()) return;

  popupbar::MenuMeasure measure;
  const gfx::Size sizeDefault = popupbar::DefaultItemSize();
  const gfx::Rect client = GetClientRect();
  const bool customizing = IsCustomizeMode();
  const bool columns = !customizing && !m_arColumns.empty();
  const int32_t top = client.top - m_iOffset * GetButtonRowHeight() + 1;

  size_t column = 0;
  int32_t left = client.left;
  int32_t right = columns ? m_arColumns[0] : client.right;
  int32_t y = top;
  bool columnEmpty = true;
  for (CKIVToolbarButton* b : m_Buttons) {
    const bool isDefault = m_uiDefaultCommand != 0 && b->m_nCommand == m_uiDefaultCommand;
    const gfx::Size size = measure.Measure(b, sizeDefault, isDefault);
    if ((b->m_nStyle & kKIVMenuColumnBreak) && !customizing && !columnEmpty) {
      left = right + 1;
      ++column;
      right = columns && column < m_arColumns.size() ? m_arColumns[column] : client.right;
      y = top;
    }
    gfx::Rect rect;
    if (b->IsSeparator()) {
      rect = {left + m_xSeparatorOffsetLeft, y, right - m_xSeparatorOffsetRight,
              y + popupbar::kSeparatorHeight};
    } else {
      rect = {left, y, right, y + size.cy};
    }
    y += rect.Height();
    columnEmpty = false;
    if (b->m_bHidden) {
      b->m_bHidden = false;
      b->OnShow(true);
    }
    if (b->m_rect != rect) {
      b->m_rect = rect;
      b->OnMoved();
    }
  }
}

ui::Window* CKIVPopupMenuBar::GetCommandReceiver() const {
  CKIVPopupMenu* popup = GetPopupMenu();
  // The popup hands commands on to its message window.
  if (popup != nullptr && popup->GetMessageWnd() != nullptr) return popup;
  ui::Window* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
  if (owner == nullptr) return nullptr;
  if (!m_bRouteViaFrame || popupbar::IsFrame(owner)) return owner;
  // The first frame up the chain of parents and owners.
  ui::Window* w = owner;
  for (int guard = 0; w != nullptr && guard < 64; ++guard) {
    if (popupbar::IsFrame(w)) return w;
    w = w->GetParent() != nullptr ? w->GetParent() : w->GetOwner();
  }
  return popupbar::OwningFrame(this);
}

// ---------------------------------------------------------------------------
// The chosen command.

void CKIVPopupMenuBar::ExecuteCommand(uint32_t command) {
  CKIVPopupMenu* popup = GetPopupMenu();
  ui::Window* messageWnd = popup != nullptr ? popup->GetMessageWnd() : nullptr;
  ui::Window* target = messageWnd != nullptr ? messageWnd : GetCommandReceiver();
  if (target == nullptr) target = popupbar::OwningFrame(this);
  if (ui::IsWindow(target))
    target->Send(ui::msg::kSetMessageString, ui::WPARAM(ui::kIdleMessageId), 0);

  // The bar the chain hangs from (the menu bar, usually) lets its title go.
  CKIVPopupMenu* outermost = popup;
  for (int guard = 0; outermost != nullptr && outermost->GetParentPopup() != nullptr && guard < 64;
       ++guard)
    outermost = outermost->GetParentPopup();
  if (outermost != nullptr) {
    CKIVToolBar* root = outermost->GetParentToolBar();
    if (ui::IsWindow(root)) root->DropHotState();
  }

  if (command != 0) {
    // The popups of the chain stay open while the command is on its way.
    SetInCommand(true);
    PlayMenuSound(1);
    KIVCommandsUsage().CountCommand(command);
    if (ui::IsWindow(messageWnd)) {
      messageWnd->Post(ui::msg::kCommand, ui::WPARAM(command), 0);
    } else if (g_pUserToolsManager != nullptr &&
               g_pUserToolsManager->FindTool(command) != nullptr) {
      g_pUserToolsManager->InvokeTool(command);
    } else if (ui::IsWindow(target)) {
      target->Post(ui::msg::kCommand, ui::WPARAM(command), 0);
    }
  }
  SetInCommand(false);
  // The popup takes this bar with it: nothing of the bar is touched after.
  if (ui::IsWindow(popup)) popup->Destroy();
}

void CKIVPopupMenuBar::SetInCommand(bool on) {
  m_bInCommand = on;
  CKIVPopupMenu* popup = GetPopupMenu();
  for (CKIVPopupMenu* p = popup != nullptr ? popup->GetParentPopup() : nullptr; p != nullptr;
       p = p->GetParentPopup())
    p->GetMenuBar()->m_bInCommand = on;
}

bool CKIVPopupMenuBar::InterceptCommand(CKIVToolbarButton* button) {
  if (button == nullptr || button->IsDisabled() || button->m_nCommand == kKIVSubMenuCommand)
    return false;
  if (auto* item = dynamic_cast<CKIVToolbarMenuButton*>(button);
      item != nullptr && item->IsPopupOpen())
    return false;
  ExecuteCommand(button->m_nCommand);
  return true;
}

// ---------------------------------------------------------------------------
// Sub-menus after the show delay.

int32_t CKIVPopupMenuBar::GetShowDelay() {
  if (s_nShowDelay < 0) {
    s_nShowDelay = kDefaultShowDelay;
    if (const std::optional<std::string> text = ui::GetSubmenuShowDelay()) {
      // A text that is no number reads as 0; a negative one, taken as an
      // unsigned number, is above the limit like any other large one.
      const long value = std::strtol(text->c_str(), nullptr, 10);
      s_nShowDelay = value < 0 || value > kMostShowDelay ? kMostShowDelay : int32_t(value);
    }
  }
  return s_nShowDelay;
}

void CKIVPopupMenuBar::ResetShowDelay() {
  s_nShowDelay = -1;
}

void CKIVPopupMenuBar::RestartShowDelay(CKIVToolbarMenuButton* button) {
  if (ui::IsWindow(this)) KillTimer(kShowDelayTimer);
  m_pDelayedPopupMenuButton = button;
  if (button == nullptr) return;
  if (button == m_pDelayedClosePopupMenuButton) {
    CancelDelayedClose();
    return;
  }
  if (ui::IsWindow(this)) SetTimer(kShowDelayTimer, uint32_t(GetShowDelay()));
}

void CKIVPopupMenuBar::CloseDelayedSubMenu() {
  CKIVToolbarMenuButton* button = m_pDelayedClosePopupMenuButton;
  if (button == nullptr) return;
  if (ui::IsWindow(this)) KillTimer(kCloseDelayTimer);
  m_pDelayedClosePopupMenuButton = nullptr;
  button->m_toBeClosed = false;
  button->OnCancel();
}

void CKIVPopupMenuBar::CancelDelayedClose() {
  CKIVToolbarMenuButton* button = m_pDelayedClosePopupMenuButton;
  if (button == nullptr) return;
  m_pDelayedClosePopupMenuButton = nullptr;
  button->m_toBeClosed = false;
  // The item whose sub-menu stays open is the lit one again.
  const int index = ButtonToIndex(button);
  const int old = m_iHighlighted;
  m_iHotMenu = index;
  m_iHighlighted = index;
  if (old != index) {
    InvalidateButton(old);
    InvalidateButton(index);
  }
  if (ui::IsWindow(this)) KillTimer(kCloseDelayTimer);
}

void CKIVPopupMenuBar::OnHotButtonChanged(int index) {
  CKIVToolbarMenuButton* open = nullptr;
  for (CKIVToolbarButton* b : m_Buttons) {
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(b);
    if (item != nullptr && item->IsPopupOpen()) {
      open = item;
      break;
    }
  }
  auto* hot = dynamic_cast<CKIVToolbarMenuButton*>(GetButton(index));
  const bool byKey = popupbar::keyDepth > 0;

  if (open != hot) {
    if (open != nullptr) {
      // A show delay of 0 leaves no delay to close after (0 - 1 as a timer
      // is weeks): the sub-menu goes at once, as it does for the keys.
      if (IsCustomizeMode() || byKey || GetShowDelay() == 0) {
        if (ui::IsWindow(this)) KillTimer(kCloseDelayTimer);
        if (m_pDelayedClosePopupMenuButton != nullptr)
          m_pDelayedClosePopupMenuButton->m_toBeClosed = false;
        m_pDelayedClosePopupMenuButton = nullptr;
        open->OnCancel();
        if (CKIVPopupMenu* popup = GetPopupMenu())
          CKIVPopupMenu::ActivatePopupMenu(popupbar::OwningFrame(this), popup);
      } else {
        m_pDelayedClosePopupMenuButton = open;
        open->m_toBeClosed = true;
        if (ui::IsWindow(this)) SetTimer(kCloseDelayTimer, uint32_t(GetShowDelay()) - 1);
        InvalidateButton(ButtonToIndex(open));
      }
    }
    // Moving by the keys only lights an item; its sub-menu opens on Right
    // or Return.
    if (hot != nullptr && !byKey && (hot->m_nCommand == kKIVSubMenuCommand || hot->m_drawDownArrow))
      hot->OnClick(this, true);
    // Coming into this popup keeps it open: its parent item stays.
    if (CKIVPopupMenu* popup = GetPopupMenu()) {
      if (CKIVPopupMenu* parent = popup->GetParentPopup()) {
        CKIVPopupMenuBar* parentBar = parent->GetMenuBar();
        if (parentBar != nullptr && parentBar->m_pDelayedClosePopupMenuButton != nullptr &&
            parentBar->m_pDelayedClosePopupMenuButton == popup->GetParentButton())
          parentBar->CancelDelayedClose();
      }
    }
  } else if (hot != nullptr && hot == m_pDelayedClosePopupMenuButton) {
    hot->m_toBeClosed = false;
    m_pDelayedClosePopupMenuButton = nullptr;
    if (ui::IsWindow(this)) KillTimer(kCloseDelayTimer);
    InvalidateButton(index);
  }
  m_iHotMenu = index;
}

CKIVToolBar* CKIVPopupMenuBar::FindBarUnderCursor(gfx::Point screen) {
  auto contains = [screen](const CKIVToolBar* bar) {
    if (!ui::IsWindow(bar)) return false;
    const gfx::Rect r = bar->ClientToScreen(bar->GetClientRect());
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
  };
  CKIVPopupMenu* popup = GetPopupMenu();
  if (popup == nullptr) return contains(this) ? this : nullptr;
  CKIVPopupMenu* outermost = popup;
  for (CKIVPopupMenu* p = popup; p != nullptr; p = p->GetParentPopup()) {
    CKIVPopupMenuBar* bar = p->GetMenuBar();
    if (contains(bar)) return bar;
    outermost = p;
  }
  CKIVToolBar* root = outermost->GetParentToolBar();
  return contains(root) ? root : nullptr;
}

CKIVPopupMenu* CKIVPopupMenuBar::GetPopupMenu() const {
  return dynamic_cast<CKIVPopupMenu*>(GetParent());
}

uint32_t CKIVPopupMenuBar::HiddenMnemonicCommand(uint32_t character) const {
  const auto found = m_HiddenItemsAccel.find(character);
  return found != m_HiddenItemsAccel.end() ? found->second : 0;
}

// ---------------------------------------------------------------------------
// The bar's handlers that the class does not declare.

namespace {
namespace popupbar {

void TimerFired(CKIVPopupMenuBar* bar, uintptr_t id) {
  bar->KillTimer(id);
  if (id == CKIVPopupMenuBar::kShowDelayTimer) {
    bar->CloseDelayedSubMenu();
    CKIVToolbarMenuButton* button = bar->m_pDelayedPopupMenuButton;
    bar->m_pDelayedPopupMenuButton = nullptr;
    // The pointer may have gone on meanwhile.
    const int index = bar->ButtonToIndex(button);
    if (button != nullptr && index >= 0 && index == bar->m_iHighlighted) button->OpenPopupMenu(bar);
  } else if (id == CKIVPopupMenuBar::kCloseDelayTimer) {
    bar->CloseDelayedSubMenu();
    if (CKIVPopupMenu* popup = bar->GetPopupMenu())
      CKIVPopupMenu::ActivatePopupMenu(OwningFrame(bar), popup);
  }
}

void MoveHighlight(CKIVPopupMenuBar* bar, int index) {
  const int old = bar->m_iHighlighted;
  bar->m_iHighlighted = index;
  if (CKIVToolBar::IsCustomizeMode()) bar->m_iSelected = index;
  bar->InvalidateButton(old);
  bar->InvalidateButton(index);
  bar->OnHotButtonChanged(index);
  const uint32_t command = bar->GetItemID(index);
  if (command != kKIVSubMenuCommand) bar->ShowCommandPrompt(int32_t(command));
  if (ui::IsWindow(bar)) bar->Update();
}

void LButtonDown(CKIVPopupMenuBar* bar, ui::WPARAM wParam, gfx::Point point) {
  if (!CKIVToolBar::IsCustomizeMode() && !Inside(bar->GetClientRect(), point)) {
    const gfx::Point screen = bar->ClientToScreen(point);
    CKIVToolBar* other = bar->FindBarUnderCursor(screen);
    if (other != nullptr && other != bar) {
      other->Send(ui::msg::kLButtonDown, wParam, ui::PointToLParam(other->ScreenToClient(screen)));
      // The other bar may have closed this popup.
      if (!ui::IsWindow(bar)) return;
    }
  }
  bar->m_bFirstClick = false;
  bar->OnLButtonDown(point);
}

void LButtonUp(CKIVPopupMenuBar* bar, ui::WPARAM wParam, gfx::Point point) {
  if (!CKIVToolBar::IsCustomizeMode()) {
    if (bar->m_bFirstClick || Inside(bar->GetClientRect(), point)) {
      // With no press in this bar yet, the press was on the title that
      // opened the menu: letting go over an item chooses it.
      bar->m_iPressed = bar->m_iHighlighted;
    } else {
      const gfx::Point screen = bar->ClientToScreen(point);
      CKIVToolBar* other = bar->FindBarUnderCursor(screen);
      CKIVPopupMenu* popup = bar->GetPopupMenu();
      if (other != nullptr && other != bar)
        other->Send(ui::msg::kLButtonUp, wParam, ui::PointToLParam(other->ScreenToClient(screen)));
      if (ui::IsWindow(popup)) popup->Destroy();
      return;
    }
    bar->m_bFirstClick = false;
  }
  bar->OnLButtonUp(point);
}

void MouseMove(CKIVPopupMenuBar* bar, ui::WPARAM wParam, gfx::Point point) {
  if (CKIVToolBar::IsCustomizeMode() || Inside(bar->GetClientRect(), point)) {
    bar->OnMouseMove(point);
    return;
  }
  const gfx::Point screen = bar->ClientToScreen(point);
  CKIVToolBar* other = bar->FindBarUnderCursor(screen);
  if (other != nullptr && other != bar)
    other->Send(ui::msg::kMouseMove, wParam, ui::PointToLParam(other->ScreenToClient(screen)));
}

void ItemsBarDestroyed(CKIVPopupMenuBar* bar) {
  bar->KillTimer(CKIVPopupMenuBar::kShowDelayTimer);
  bar->KillTimer(CKIVPopupMenuBar::kCloseDelayTimer);
  bar->m_pDelayedPopupMenuButton = nullptr;
  bar->m_pDelayedClosePopupMenuButton = nullptr;
  for (CKIVToolbarButton* b : bar->m_Buttons) {
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(b);
    if (item == nullptr || !item->IsPopupOpen() || item->m_popupMenu == nullptr) continue;
    if (CKIVToolBar::IsCustomizeMode()) item->m_popupMenu->SaveEditedItems();
    item->m_popupMenu->Post(ui::msg::kClose);
  }
}

}  // namespace popupbar
}  // namespace

// ---------------------------------------------------------------------------
// Keys.

bool CKIVPopupMenuBar::OnMenuKey(uint32_t key) {
  popupbar::KeyScope scope;
  const int count = GetCount();
  switch (key) {
    case ui::vk::kReturn: {
      auto* item = dynamic_cast<CKIVToolbarMenuButton*>(GetButton(m_iHighlighted));
      if (item != nullptr && !item->OpenPopupMenu(nullptr)) {
        if (ui::Window* receiver = GetCommandReceiver())
          receiver->Send(ui::msg::kSetMessageString, ui::WPARAM(ui::kIdleMessageId), 0);
        InterceptCommand(item);
      }
      return true;
    }
    case ui::vk::kUp:
    case ui::vk::kDown:
    case ui::vk::kHome:
    case ui::vk::kEnd: {
      if (count == 0) return true;
      const bool back = key == ui::vk::kUp || key == ui::vk::kEnd;
      int from = m_iHighlighted;
      if (key == ui::vk::kEnd || (key == ui::vk::kUp && from < 0)) from = count;
      if (key == ui::vk::kHome) from = -1;
      const int step = back ? -1 : 1;
      int found = -1;
      for (int n = 1; n <= count; ++n) {
        const int i = ((from + step * n) % count + count) % count;
        if (i == m_iHighlighted) break;
        const CKIVToolbarButton* b = GetButton(i);
        if (b->IsSeparator() || b->m_rect.IsEmpty()) continue;
        found = i;
        break;
      }
      if (found >= 0) popupbar::MoveHighlight(this, found);
      return true;
    }
    default:
      break;
  }

  if (IsCustomizeMode()) return false;
  const uint32_t c = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  if (m_MnemonicMap.empty()) RebuildMnemonicMap();
  const auto visible = m_MnemonicMap.find(c);
  if (visible != m_MnemonicMap.end()) {
    auto* item = dynamic_cast<CKIVToolbarMenuButton*>(visible->second);
    if (item == nullptr) return false;
    const int index = ButtonToIndex(item);
    if (item->OpenPopupMenu(this)) {
      if (item->m_popupMenu != nullptr)
        item->m_popupMenu->Send(ui::msg::kKeyDown, ui::vk::kHome, 0);
      popupbar::MoveHighlight(this, index);
      return false;
    }
    if (item->IsDisabled()) {
      ExecuteCommand(0);
      return true;
    }
    if (InterceptCommand(item)) return true;
    popupbar::MoveHighlight(this, index);
    return false;
  }
  if (!m_bAreAllCommandsShown && s_bRecentlyUsedMenus) {
    if (const uint32_t command = HiddenMnemonicCommand(c); command != 0) {
      ExecuteCommand(command);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The mouse: input outside the popup goes to the bar of the chain under it.

// ---------------------------------------------------------------------------
// The rest of the toolbar's slots.

int CKIVPopupMenuBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  const int hit = HitTest(point);
  CKIVToolbarButton* button = GetButton(hit);
  if (button == nullptr) return -1;
  if (info != nullptr) {
    info->id = uintptr_t(button->m_nCommand);
    info->window = this;
    info->rect = button->m_rect;
  }
  return button->AskFrameForTooltip(this, info) ? hit : int(button->m_nCommand);
}

void CKIVPopupMenuBar::SetButtonStyle(int index, uint32_t style) {
  CKIVToolbarButton* button = GetButton(index);
  if (button == nullptr) return;
  const uint32_t old = button->m_nStyle;
  if (old == style) return;
  button->SetStyle(style);
  if ((old & tbbs::kPressed) && (style & tbbs::kPressed)) return;
  if ((old ^ style) & tbbs::kChecked) {
    // Only the check mark changes: the image column is redrawn.
    const gfx::Rect& r = button->m_rect;
    const int32_t dx = 2 * ui::GetSystemMetric(ui::sm::kCxBorder);
    const int32_t dy = 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
    const gfx::Rect column{r.left + 2 - dx, r.top - dy, r.left + 2 + GetMenuImageSize().cx + 2 + dx,
                           r.bottom + dy};
    if (created()) Invalidate(&column);
    return;
  }
  if ((old ^ style) != tbbs::kCheckBox) InvalidateButton(index);
}

bool CKIVPopupMenuBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  // The bar the menu comes from (the menu bar) knows its menus' texts.
  if (CKIVPopupMenu* popup = GetPopupMenu()) {
    CKIVToolBar* parent = popup->GetParentToolBar();
    if (parent != nullptr && parent != this && parent->LoadButtonTextFromResource(button))
      return true;
  }
  return CKIVToolBar::LoadButtonTextFromResource(button);
}

// An expanded menu marks what its shortened form hides: each run of rarely
// used items (a separator counts with the item below it) gets the rarely
// used look behind it. A shortened menu holds no such item.
void CKIVPopupMenuBar::OnPaintBackground(gfx::DrawContext& dc) {
  CKIVPopupMenu* popup = GetPopupMenu();
  if (IsCustomizeMode() || !s_bRecentlyUsedMenus || popup == nullptr ||
      popup->GetParentButton() == nullptr)
    return;
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const std::vector<CKIVToolbarButton*> items(m_Buttons.begin(), m_Buttons.end());
  const auto rarelyUsed = [](const CKIVToolbarButton* b) {
    return !b->IsSeparator() && IsCommandRarelyUsed(b->m_nCommand);
  };

  // The open run: its top, and its sides from its first item that is not a
  // separator (separators are drawn indented).
  bool open = false;
  int32_t top = 0;
  int32_t left = 0;
  int32_t right = 0;
  bool sided = false;
  const auto close = [&](int32_t bottom) {
    if (open && sided && bottom > top)
      look->OnHighlightRarelyUsedItems(dc, {left, top, right, bottom});
    open = false;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const CKIVToolbarButton* b = items[i];
    // A new column ends the run at the foot of the one before.
    if (open && (b->m_nStyle & kKIVMenuColumnBreak)) close(items[i - 1]->m_rect.bottom);
    const bool inRun =
        b->IsSeparator() ? i + 1 < items.size() && rarelyUsed(items[i + 1]) : rarelyUsed(b);
    if (!inRun) {
      close(b->m_rect.top);
      continue;
    }
    if (!open) {
      open = true;
      sided = false;
      top = b->m_rect.top;
    }
    if (!sided && !b->IsSeparator()) {
      sided = true;
      left = b->m_rect.left;
      right = b->m_rect.right;
    }
    if (i + 1 == items.size()) close(b->m_rect.bottom);
  }
}

// Only the line with its end ticks: dropping into menus comes with their
// customisation.
void CKIVPopupMenuBar::PaintInsertMarker(gfx::DrawContext& dc) {
  const gfx::Rect& r = m_rectDropMarker;
  if (r.IsEmpty()) return;
  const gfx::Brush* brush = KIVGlobal().brBlack;
  const int32_t middle = r.top + r.Height() / 2;
  dc.FillRect({r.left, middle - 1, r.right, middle + 1}, brush);
  dc.FillRect({r.left, r.top, r.left + 2, r.bottom}, brush);
  dc.FillRect({r.right - 2, r.top, r.right, r.bottom}, brush);
}

void CKIVPopupMenuBar::PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool) {
  // Always an etched line across the menu.
  CKIVVisualManager::GetInstance()->OnDrawSeparator(dc, rect, false);
}

ui::LRESULT CKIVPopupMenuBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  const gfx::Point point = ui::LParamToPoint(lParam);
  switch (message) {
    // The bar has no frame: its client area is its whole window.
    case ui::msg::kNcPaint:
    case ui::msg::kNcCalcSize:
      return 0;
    case ui::msg::kCreate: {
      const ui::LRESULT result = CKIVToolBar::WindowProc(message, wParam, lParam);
      GetShowDelay();
      return result;
    }
    case ui::msg::kDestroy:
      popupbar::ItemsBarDestroyed(this);
      break;
    case ui::msg::kTimer:
      if (wParam == kShowDelayTimer || wParam == kCloseDelayTimer) {
        popupbar::TimerFired(this, uintptr_t(wParam));
        return 0;
      }
      break;
    case ui::msg::kLButtonDown:
      popupbar::LButtonDown(this, wParam, point);
      return 0;
    case ui::msg::kLButtonUp:
      popupbar::LButtonUp(this, wParam, point);
      return 0;
    case ui::msg::kMouseMove:
      popupbar::MouseMove(this, wParam, point);
      return 0;
    case ui::msg::kKeyDown: {
      popupbar::KeyScope scope;
      return CKIVToolBar::WindowProc(message, wParam, lParam);
    }
    default:
      break;
  }
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}
