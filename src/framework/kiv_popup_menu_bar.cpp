// The popup items bar: import and export of menus, the column layout, the
// show and close delays of sub-menus, the menu keys and the chosen command.
#include "framework/kiv_popup_menu_bar.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_command_images.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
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

// The character after the first "&" of a caption, upper-cased; 0 when none.
uint32_t MnemonicOf(const std::string& text) {
  const size_t amp = text.find('&');
  if (amp == std::string::npos || amp + 1 >= text.size()) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + amp + 1;
  const size_t left = text.size() - amp - 1;
  uint32_t c = s[0];
  size_t extra = 0;
  if (c >= 0xF0 && left >= 4) {
    c &= 0x07;
    extra = 3;
  } else if (c >= 0xE0 && left >= 3) {
    c &= 0x0F;
    extra = 2;
  } else if (c >= 0xC0 && left >= 2) {
    c &= 0x1F;
    extra = 1;
  }
  for (size_t i = 1; i <= extra; ++i)
    c = (c << 6) | (s[i] & 0x3F);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The frame a popup chain belongs to: the outermost owner of the bar's
// top-level window, else the application's main window.
ui::Window* OwningFrame(const ui::Window* bar) {
  if (!ui::IsWindow(bar)) return ui::MainWindow();
  ui::Window* top = bar->GetTopLevel();
  ui::Window* frame = nullptr;
  for (int guard = 0; top != nullptr && top->GetOwner() != nullptr && guard < 32; ++guard) {
    top = top->GetOwner()->GetTopLevel();
    frame = top;
  }
  return frame != nullptr ? frame : ui::MainWindow();
}

bool IsFrame(const ui::Window* window) {
  return dynamic_cast<const ui::ControlBarSite*>(window) != nullptr;
}

bool SameRect(const gfx::Rect& a, const gfx::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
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

    const bool shown = showAll || !s_bRecentlyUsedMenus || !IsCommandRarelyUsed(command);
    if (!shown) {
      // A command no bar may hold is not an item the user misses.
      if (!IsCommandPermitted(command)) continue;
      m_bAreAllCommandsShown = false;
      if (const uint32_t c = popupbar::MnemonicOf(text); c != 0) m_HiddenItemsAccel[c] = command;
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
    if (item == nullptr) continue;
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
  int32_t finished = 0;      // the finished columns' widths, with a pixel each
  int32_t columnWidth = 0;   // the widest item of the current column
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
    if (!popupbar::SameRect(b->m_rect, rect)) {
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
// Still to come: sub-menu delays, keys, mouse and the chosen command.

void CKIVPopupMenuBar::ExecuteCommand(uint32_t) {}
void CKIVPopupMenuBar::SetInCommand(bool on) {
  m_bInCommand = on;
}
void CKIVPopupMenuBar::RestartShowDelay(CKIVToolbarMenuButton*) {}
void CKIVPopupMenuBar::CloseDelayedSubMenu() {}
void CKIVPopupMenuBar::CancelDelayedClose() {}
CKIVToolBar* CKIVPopupMenuBar::FindBarUnderCursor(gfx::Point) {
  return nullptr;
}
CKIVPopupMenu* CKIVPopupMenuBar::GetPopupMenu() const {
  return dynamic_cast<CKIVPopupMenu*>(GetParent());
}
uint32_t CKIVPopupMenuBar::HiddenMnemonicCommand(uint32_t character) const {
  const auto found = m_HiddenItemsAccel.find(character);
  return found != m_HiddenItemsAccel.end() ? found->second : 0;
}
int32_t CKIVPopupMenuBar::GetShowDelay() {
  return kDefaultShowDelay;
}
void CKIVPopupMenuBar::ResetShowDelay() {
  s_nShowDelay = -1;
}
int CKIVPopupMenuBar::OnToolHitTest(gfx::Point point, ui::ToolInfo* info) {
  return CKIVToolBar::OnToolHitTest(point, info);
}
void CKIVPopupMenuBar::SetButtonStyle(int index, uint32_t style) {
  CKIVToolBar::SetButtonStyle(index, style);
}
bool CKIVPopupMenuBar::LoadButtonTextFromResource(CKIVToolbarButton* button) {
  return CKIVToolBar::LoadButtonTextFromResource(button);
}
void CKIVPopupMenuBar::OnPaintBackground(gfx::DrawContext&) {}
void CKIVPopupMenuBar::OnHotButtonChanged(int index) {
  CKIVToolBar::OnHotButtonChanged(index);
}
void CKIVPopupMenuBar::PaintInsertMarker(gfx::DrawContext&) {}
bool CKIVPopupMenuBar::InterceptCommand(CKIVToolbarButton*) {
  return false;
}
void CKIVPopupMenuBar::PaintSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool) {
  CKIVToolBar::PaintSeparator(dc, rect, false);
}
bool CKIVPopupMenuBar::OnMenuKey(uint32_t) {
  return false;
}
ui::LRESULT CKIVPopupMenuBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CKIVToolBar::WindowProc(message, wParam, lParam);
}
