// The menu button: its sub-items, its popup, and its drawing as a toolbar
// button or a menu item.
#include "framework/kiv_menu_button.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "framework/kiv_workspace.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/runtime_class.h"
#include "platform/window.h"

namespace {

// The menu bar class is known by name: a bar of it may exist whether or not
// this file knows its declaration. The bar's own class chain is walked, so
// the answer does not hang on whether the class was registered yet.
constexpr const char* kMenuButtonMenuBarClass = "CKIVMenuBar";

// A repainted button takes this much room around it, for its border and the
// shadow of its popup.
constexpr int32_t kMenuButtonRepaintMargin = 4;

// Stored data from before this version has no tear-off id.
constexpr int32_t kMenuButtonTearOffMajor = 4;
constexpr int32_t kMenuButtonTearOffMinor = 70;

bool MenuButtonIsMenuBar(const ui::Window* bar) {
  const auto* object = dynamic_cast<const ui::RuntimeObject*>(bar);
  if (object == nullptr) return false;
  int guard = 0;
  for (const ui::RuntimeClass* cls = object->GetRuntimeClass(); cls != nullptr && guard < 64;
       cls = cls->base, ++guard)
    if (cls->name == kMenuButtonMenuBarClass) return true;
  return false;
}

// A command that runs something: neither a separator or title (0) nor a
// sub-menu item.
bool MenuButtonHasCommand(uint32_t command) {
  return command != 0 && command != kKIVSubMenuCommand;
}

// Whether the archive's data carries the tear-off id: only with a workspace
// whose stored data is the current one or newer than 4.70.
bool MenuButtonStoresTearOffId() {
  const CKIVWorkspace* workspace = GetWorkspace();
  if (workspace == nullptr) return false;
  const int32_t major = workspace->StoredMajor();
  const int32_t minor = workspace->StoredMinor();
  return major == -1 || major > kMenuButtonTearOffMajor ||
         (major == kMenuButtonTearOffMajor && minor > kMenuButtonTearOffMinor);
}

// The size of one image of the menu image strip as the buttons use it.
gfx::Size MenuButtonArrowSize() {
  gfx::Size size = CKIVMenuImages::ImageSize();
  if (CKIVToolBar::IsLargeIcons()) size = {size.cx * 2, size.cy * 2};
  return size;
}

gfx::Rect MenuButtonInflated(const gfx::Rect& rect, int32_t by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

void MenuButtonRepaint(ui::Window* bar, const gfx::Rect& rect) {
  if (bar == nullptr || !ui::IsWindow(bar)) return;
  const gfx::Rect area = MenuButtonInflated(rect, kMenuButtonRepaintMargin);
  bar->Invalidate(&area);
}

// The frame whose accelerators name the shortcuts: the top-level window of
// the bar, followed through owners (a popup is owned by its frame).
ui::Window* MenuButtonTopFrame(const ui::Window* window) {
  return KIVServedFrame(window != nullptr ? window : ui::MainWindow());
}

}  // namespace

CKIVToolbarMenuButton::CKIVToolbarMenuButton() = default;

CKIVToolbarMenuButton::CKIVToolbarMenuButton(uint32_t command, const ui::Menu* menu, int image,
                                             const char* text, bool userImage) {
  m_nCommand = command;
  m_bUseUserImage = userImage;
  SetImage(image);
  if (text != nullptr) m_strText = text;
  CreateFromMenu(menu);
}

CKIVToolbarMenuButton::~CKIVToolbarMenuButton() {
  // The popup outlives its button only for the moment of its own closing:
  // it must not reach back into a button that is gone.
  if (m_popupMenu != nullptr && m_popupMenu->GetParentButton() == this)
    m_popupMenu->SetParentButton(nullptr);
  m_popupMenu = nullptr;
  DeleteSubItems();
  SetTearOffId(0);
}

const ui::RuntimeClass* CKIVToolbarMenuButton::Class() {
  static const ui::RuntimeClass* cls = ui::RegisterRuntimeClass(
      "CKIVToolbarMenuButton", CKIVToolbarButton::Class(), 1,
      [] { return static_cast<ui::RuntimeObject*>(new CKIVToolbarMenuButton); });
  return cls;
}

const ui::RuntimeClass* CKIVToolbarMenuButton::GetRuntimeClass() const {
  return Class();
}

void CKIVToolbarMenuButton::Serialize(ui::Archive& archive) {
  CKIVToolbarButton::Serialize(archive);
  if (archive.IsStoring()) {
    if (MenuButtonStoresTearOffId()) archive.WriteU32(m_tearOffId);
    std::vector<ui::ArchiveObject*> items(m_subItems.begin(), m_subItems.end());
    archive.WriteObjectList(items);
    return;
  }
  DeleteSubItems();
  if (archive.Failed()) return;
  uint32_t tearOffId = 0;
  if (MenuButtonStoresTearOffId() && !archive.ReadU32(&tearOffId)) return;
  // The list may come from anywhere: the archive makes only registered
  // button classes and checks every count against the bytes present.
  std::vector<std::unique_ptr<ui::ArchiveObject>> read;
  if (!archive.ReadObjectList(CKIVToolbarButton::Class(), &read)) return;
  for (std::unique_ptr<ui::ArchiveObject>& object : read) {
    auto* item = dynamic_cast<CKIVToolbarButton*>(object.get());
    if (item == nullptr) {
      DeleteSubItems();
      archive.Fail();
      return;
    }
    object.release();
    m_subItems.push_back(item);
  }
  SetTearOffId(tearOffId);
}

void CKIVToolbarMenuButton::CopyFrom(const CKIVToolbarButton& source) {
  CKIVToolbarButton::CopyFrom(source);
  const auto* menu = dynamic_cast<const CKIVToolbarMenuButton*>(&source);
  if (menu == nullptr || menu == this) return;
  m_isDefault = menu->m_isDefault;
  SetTearOffId(menu->m_tearOffId);
  m_isRadio = menu->m_isRadio;
  DeleteSubItems();
  for (const CKIVToolbarButton* item : menu->m_subItems) {
    if (CKIVToolbarButton* copy = KIVCopyButton(*item)) m_subItems.push_back(copy);
  }
}

gfx::Size CKIVToolbarMenuButton::MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault,
                                             bool horizontal) {
  m_horizontal = horizontal;
  int32_t arrow = 0;
  if (m_drawDownArrow || m_menuMode) {
    const gfx::Size image = MenuButtonArrowSize();
    arrow = (horizontal ? image.cx : image.cy) - 1;
  }

  if (m_menuMode && g_pKeyboardManager != nullptr && !kiv_cmd::IsSystem(m_nCommand)) {
    // The key text follows the shortcuts in force now, not the one the
    // menu resource was written with.
    const size_t tab = m_strText.find('\t');
    if (tab != std::string::npos) m_strText.erase(tab);
    std::string key;
    ui::Window* frame = MenuButtonTopFrame(m_parentWnd);
    bool found =
        frame != nullptr && CKIVKeyboardManager::FindShortcutText(m_nCommand, &key, frame, true);
    if (!found) {
      if (auto* mdi = dynamic_cast<ui::MDIFrameWindow*>(frame)) {
        if (ui::MDIChildWindow* active = mdi->MDIGetActive())
          found = CKIVKeyboardManager::FindShortcutText(m_nCommand, &key, active, false);
      }
    }
    if (found && !key.empty()) m_strText += "\t" + key;
  }

  gfx::Size size = CKIVToolbarButton::MeasureSize(dc, sizeDefault, horizontal);
  if (horizontal) size.cx += arrow;
  if (m_menuMode) size.cx += sizeDefault.cx + 6;
  if (auto* items = dynamic_cast<CKIVPopupMenuBar*>(m_parentWnd)) {
    size.cy = items->GetButtonRowHeight();
  } else if (!horizontal) {
    size.cy += arrow;
  }
  if (!m_menuMode) {
    if (horizontal)
      size.cx += 2 * ui::GetSystemMetric(ui::sm::kCxBorder);
    else
      size.cy += 2 * ui::GetSystemMetric(ui::sm::kCyBorder);
  }
  return size;
}

bool CKIVToolbarMenuButton::OnClick(ui::Window* bar, bool delay) {
  m_clickedOnArrow = false;
  const bool hasCommand = MenuButtonHasCommand(m_nCommand);
  if (m_drawDownArrow && !delay && !m_menuMode) {
    if (hasCommand && bar != nullptr) {
      // The press on a split button: only the arrow strip opens the menu,
      // the main part runs the command.
      const gfx::Size image = MenuButtonArrowSize();
      const gfx::Point point = bar->ScreenToClient(ui::GetCursorPos());
      const bool onArrow = m_horizontal ? point.x >= m_rect.right - image.cx - 2
                                        : point.y >= m_rect.bottom - image.cy - 2;
      if (!onArrow) return false;
    }
    m_clickedOnArrow = true;
  }
  if (hasCommand && !m_clickedOnArrow && !m_drawDownArrow) return false;

  auto* toolbar = dynamic_cast<CKIVToolBar*>(bar);
  const bool onMenuBar = toolbar != nullptr && MenuButtonIsMenuBar(bar);
  if (m_popupMenu != nullptr) {
    CKIVPopupMenu* popup = m_popupMenu;
    popup->m_bCloseParentToo = false;
    // The popup's going clears its link to this button.
    if (ui::IsWindow(popup)) popup->Destroy();
    m_popupMenu = nullptr;
    if (onMenuBar) toolbar->SetHotMenuButton(nullptr);
  } else {
    auto* items = dynamic_cast<CKIVPopupMenuBar*>(bar);
    if (delay && items != nullptr && !CKIVToolBar::IsCustomizeMode()) {
      items->RestartShowDelay(this);
    } else {
      if (onMenuBar) {
        // One menu of a bar is open at a time.
        const std::vector<CKIVToolbarButton*> buttons(toolbar->GetAllButtons().begin(),
                                                      toolbar->GetAllButtons().end());
        for (CKIVToolbarButton* other : buttons)
          if (other != this && other->IsPopupOpen()) other->OnCancel();
      }
      if (!OpenPopupMenu(bar)) return false;
    }
    if (onMenuBar) toolbar->SetHotMenuButton(this);
  }
  MenuButtonRepaint(bar, m_rect);
  return true;
}

void CKIVToolbarMenuButton::AttachToBar(ui::Window* bar) {
  CKIVToolbarButton::AttachToBar(bar);
  const bool hasCommand = MenuButtonHasCommand(m_nCommand);
  if (MenuButtonIsMenuBar(bar)) {
    m_bShowText = true;
    m_bShowImage = false;
    m_drawDownArrow = hasCommand && !m_subItems.empty();
  } else {
    m_drawDownArrow = m_nCommand == 0 || !m_subItems.empty();
  }
  if (dynamic_cast<CKIVPopupMenuBar*>(bar) != nullptr) {
    m_menuMode = true;
    m_bShowText = true;
    m_bShowImage = false;
    m_drawDownArrow = m_nCommand == 0 || !m_subItems.empty();
  } else {
    m_menuMode = false;
  }
  m_parentWnd = bar;
}

void CKIVToolbarMenuButton::OnCancel() {
  CKIVPopupMenu* popup = m_popupMenu;
  if (popup == nullptr) {
    m_toBeClosed = false;
    return;
  }
  // A command of the popup is running: the popup closes when it is done.
  if (popup->IsInCommand()) return;
  // The innermost popups close first.
  const std::list<CKIVToolbarButton*>& items = popup->GetMenuBar()->GetAllButtons();
  const std::vector<CKIVToolbarButton*> copy(items.begin(), items.end());
  for (CKIVToolbarButton* item : copy)
    item->OnCancel();
  if (CKIVToolBar::IsCustomizeMode()) popup->SaveEditedItems();
  popup->m_bCloseParentToo = false;
  m_popupMenu = nullptr;
  popup->CloseMenu(false);
  MenuButtonRepaint(m_parentWnd, m_rect);
  m_toBeClosed = false;
}

bool CKIVToolbarMenuButton::OnHelpHitTest(ui::Window* bar) {
  // Shift+F1 on a menu title opens the menu, so that help is asked of an
  // item inside it.
  OnClick(bar, false);
  return false;
}

bool CKIVToolbarMenuButton::OnBeforeDrag() {
  if (m_popupMenu != nullptr) {
    const std::list<CKIVToolbarButton*>& items = m_popupMenu->GetMenuBar()->GetAllButtons();
    const std::vector<CKIVToolbarButton*> copy(items.begin(), items.end());
    for (CKIVToolbarButton* item : copy)
      item->OnCancel();
  }
  return true;
}

void CKIVToolbarMenuButton::OnQuickCustomizeDrop() {
  if (!CKIVToolBar::IsCustomizeMode()) return;
  auto* items = dynamic_cast<CKIVPopupMenuBar*>(m_parentWnd);
  if (items == nullptr) return;
  CKIVPopupMenu* outer = items->GetPopupMenu();
  if (outer == nullptr) return;
  for (int guard = 0; guard < 64; ++guard) {
    CKIVPopupMenu* parent = outer->GetParentPopup();
    if (parent == nullptr) break;
    outer = parent;
  }
  outer->SaveEditedItems();
}

void CKIVToolbarMenuButton::RestoreDefaultImage() {
  CKIVToolbarButton::RestoreDefaultImage();
  for (CKIVToolbarButton* item : m_subItems)
    item->RestoreDefaultImage();
}

bool CKIVToolbarMenuButton::IsSameCommand(const CKIVToolbarButton& other) const {
  if (m_nCommand != other.m_nCommand) return false;
  const auto* menu = dynamic_cast<const CKIVToolbarMenuButton*>(&other);
  const size_t otherCount = menu != nullptr ? menu->m_subItems.size() : 0;
  if (m_subItems.size() != otherCount) return false;
  if (menu == nullptr) return true;
  auto theirs = menu->m_subItems.begin();
  for (const CKIVToolbarButton* item : m_subItems) {
    if (!item->IsSameCommand(**theirs)) return false;
    ++theirs;
  }
  return true;
}

void CKIVToolbarMenuButton::ShowAsRadio() {
  m_isRadio = true;
  if (m_parentWnd == nullptr || !ui::IsWindow(m_parentWnd)) return;
  const int32_t left = m_rect.left + 2;
  const gfx::Rect column{left, m_rect.top, left + CKIVToolBar::GetMenuImageSize().cx + 2,
                         m_rect.bottom};
  m_parentWnd->Invalidate(&column);
}

bool CKIVToolbarMenuButton::OpenPopupMenu(ui::Window* bar) {
  if (m_popupMenu != nullptr) return false;
  if (bar == nullptr) bar = m_parentWnd;
  if (bar == nullptr || !ui::IsWindow(bar)) return false;

  // The popup opens beside its item: to the right of a menu's items bar or
  // of a menu bar docked on a side, else below the item.
  const gfx::Rect item = bar->ClientToScreen(m_rect);
  int32_t x = item.left;
  int32_t y = item.bottom - 1;
  int direction = CKIVPopupMenu::kDropDown;
  if (dynamic_cast<CKIVPopupMenuBar*>(bar) != nullptr) {
    x = bar->GetWindowRect().right + 1;
    y = item.top - 2;
    direction = CKIVPopupMenu::kDropRight;
  } else if (MenuButtonIsMenuBar(bar)) {
    const auto* control = dynamic_cast<const ui::ControlBar*>(bar);
    const uint32_t style = control != nullptr ? control->GetBarStyle() : 0;
    if ((style & (ui::cbrs::kAlignLeft | ui::cbrs::kAlignRight)) != 0 &&
        (control == nullptr || !control->IsFloating())) {
      x = item.right + 1;
      y = item.top;
      direction = CKIVPopupMenu::kDropRight;
    }
  }

  std::unique_ptr<ui::Menu> menu = CreateMenu();
  if (menu == nullptr && !IsEmptyMenuAllowed()) return false;
  CKIVPopupMenu* popup = CreatePopupMenu();
  if (popup == nullptr) return false;
  // A popup that filled itself shows its own items.
  if (popup->GetMenuBar()->GetCount() > 0) menu.reset();

  popup->SetParentButton(this);
  m_popupMenu = popup;
  popup->SetDropDirection(direction);
  if (auto* parentPopup = dynamic_cast<CKIVPopupMenu*>(bar->GetParent())) {
    if (parentPopup->GetMessageWnd() != nullptr) popup->SetMessageWnd(parentPopup->GetMessageWnd());
  }
  if (!popup->Create(bar, x, y, std::move(menu))) {
    m_popupMenu = nullptr;
    return false;
  }
  return true;
}

void CKIVToolbarMenuButton::CreateFromMenu(const ui::Menu* menu) {
  DeleteSubItems();
  if (!ui::Menu::IsMenu(menu)) return;
  // Disabled items may be the default too.
  const uint32_t defaultItem = menu->GetDefaultItem(false);
  const int count = menu->GetItemCount();
  for (int i = 0; i < count; ++i) {
    auto* item = new CKIVToolbarMenuButton;
    item->m_nCommand = menu->GetItemId(i);
    std::string text = menu->GetString(uint32_t(i), ui::mf::kByPosition);
    if (item->m_nCommand == kKIVSubMenuCommand) {
      if (g_pTearOffManager != nullptr)
        item->SetTearOffId(CKIVTearOffManager::ParseItemText(&text));
      item->CreateFromMenu(menu->GetSubMenu(i));
    } else if (item->m_nCommand == defaultItem) {
      item->m_isDefault = true;
    }
    item->m_strText = std::move(text);
    const uint32_t state = menu->GetState(uint32_t(i), ui::mf::kByPosition);
    if (state != 0xFFFFFFFF && (state & ui::mf::kMenuBreak) != 0)
      item->m_nStyle |= kKIVMenuColumnBreak;
    m_subItems.push_back(item);
  }
}

std::unique_ptr<ui::Menu> CKIVToolbarMenuButton::CreateMenu() const {
  if (m_subItems.empty() && MenuButtonHasCommand(m_nCommand)) return nullptr;
  std::unique_ptr<ui::Menu> menu = ui::Menu::CreatePopup();
  if (menu == nullptr) return nullptr;
  uint32_t defaultCommand = 0;
  bool hasDefault = false;
  for (const CKIVToolbarButton* item : m_subItems) {
    const auto* menuItem = dynamic_cast<const CKIVToolbarMenuButton*>(item);
    uint32_t flags = 0;
    if ((item->m_nStyle & kKIVMenuColumnBreak) != 0) flags |= ui::mf::kMenuBreak;
    if (menuItem != nullptr && menuItem->IsTearOffMenu()) flags |= ui::mf::kMenuBarBreak;
    bool added = false;
    if (item->m_nCommand == 0) {
      added = menu->Append(ui::mf::kSeparator | flags, 0, std::string());
    } else if (item->m_nCommand == kKIVSubMenuCommand) {
      // A sub-menu stays a sub-menu even when nothing is in it.
      std::unique_ptr<ui::Menu> sub = menuItem != nullptr ? menuItem->CreateMenu() : nullptr;
      if (sub == nullptr) sub = ui::Menu::CreatePopup();
      std::string text = item->m_strText;
      if (menuItem != nullptr && g_pTearOffManager != nullptr)
        text = KIVTearOffItemText(text, menuItem->m_tearOffId);
      added = sub != nullptr && menu->AppendSubMenu(ui::mf::kPopup | flags, std::move(sub), text);
    } else {
      added = menu->Append(ui::mf::kString | flags, item->m_nCommand, item->m_strText);
    }
    if (!added) return nullptr;
    if (menuItem != nullptr && menuItem->m_isDefault) {
      defaultCommand = item->m_nCommand;
      hasDefault = true;
    }
  }
  if (hasDefault) menu->SetDefaultItem(defaultCommand, false);
  return menu;
}

CKIVPopupMenu* CKIVToolbarMenuButton::CreatePopupMenu() {
  return new CKIVPopupMenu;
}

void CKIVToolbarMenuButton::SetTearOffId(uint32_t id) {
  // The manager counts every button that holds an id, so that it never
  // hands out one a menu still carries.
  if (g_pTearOffManager != nullptr) {
    if (m_tearOffId != 0) g_pTearOffManager->SetInUse(m_tearOffId, false);
    if (id != 0) g_pTearOffManager->SetInUse(id, true);
  }
  m_tearOffId = id;
}

void CKIVToolbarMenuButton::DeleteSubItems() {
  for (CKIVToolbarButton* item : m_subItems)
    delete item;
  m_subItems.clear();
}

std::string KIVTearOffItemText(const std::string& text, uint32_t id) {
  if (id == 0) return text;
  std::string encoded = text;
  CKIVTearOffManager::EncodeText(id, &encoded);
  return encoded;
}

// ---- drawing ----

namespace {

// Menu image strip indexes.
constexpr int kMenuImageDownArrow = 0;
constexpr int kMenuImageRightArrow = 2;
constexpr int kMenuImageSelectedArrow = 4;
constexpr int kMenuImageCheck = 6;
constexpr int kMenuImageMinimize = 8;
constexpr int kMenuImageRestore = 10;
constexpr int kMenuImageClose = 12;
constexpr int kMenuImageMaximize = 14;
constexpr int kMenuImageRadio = 22;

// Puts back what a menu button's drawing changed in the caller's context.
class MenuButtonDrawState {
 public:
  explicit MenuButtonDrawState(gfx::DrawContext& dc)
      : dc_(dc), color_(dc.textColor()), mode_(dc.bkMode()), font_(dc.font()) {}
  ~MenuButtonDrawState() {
    dc_.SetTextColor(color_);
    dc_.SetBkMode(mode_);
    dc_.SelectFont(font_);
  }
  MenuButtonDrawState(const MenuButtonDrawState&) = delete;
  MenuButtonDrawState& operator=(const MenuButtonDrawState&) = delete;

 private:
  gfx::DrawContext& dc_;
  gfx::Color color_;
  gfx::BkMode mode_;
  const gfx::Font* font_;
};

gfx::Rect MenuButtonShifted(const gfx::Rect& r) {
  return {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
}

// One image of the menu strip, centred in the rectangle.
void MenuButtonDrawCentred(gfx::DrawContext& dc, int index, const gfx::Rect& r, gfx::Size size) {
  const gfx::Point at{r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2};
  CKIVMenuImages::Draw(dc, index, at, size);
}

// The glyph of a system command drawn in place of a missing image; -1 for
// other commands.
int MenuButtonSystemGlyph(uint32_t command) {
  switch (command) {
    case ui::sc::kMinimize:
      return kMenuImageMinimize;
    case ui::sc::kMaximize:
      return kMenuImageMaximize;
    case ui::sc::kRestore:
      return kMenuImageRestore;
    case ui::sc::kClose:
      return kMenuImageClose;
    default:
      return -1;
  }
}

// Text drawn grey on a raised light copy, as disabled menu items look.
void MenuButtonDrawText(gfx::DrawContext& dc, const std::string& text, const gfx::Rect& r,
                        uint32_t flags, bool embossed, gfx::Color color) {
  if (embossed) {
    dc.SetTextColor(KIVGlobal().clrBtnHilite);
    dc.DrawText(text, MenuButtonShifted(r), flags);
  }
  dc.SetTextColor(color);
  dc.DrawText(text, r, flags);
}

void MenuButtonDrawItem(CKIVToolbarMenuButton& b, gfx::DrawContext& dc, const gfx::Rect& rect,
                        CKIVImageList* images, bool customizeMode, bool highlight);

}  // namespace

void CKIVToolbarMenuButton::Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                                 bool horizontal, bool customizeMode, bool highlight,
                                 bool drawBorder, bool grayDisabled) {
  if (m_menuMode) {
    MenuButtonDrawItem(*this, dc, rect, images, customizeMode, highlight);
    return;
  }
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const bool popupOpen = m_popupMenu != nullptr;
  const bool hasCommand = MenuButtonHasCommand(m_nCommand);
  const bool pressed = IsPressed();
  const bool checked = IsChecked();
  highlight = highlight || popupOpen;

  // The interior of the whole button, the arrow part too.
  if (!m_bNoInteriorFill) {
    const int state = highlight            ? kiv_button_state::kHighlighted
                      : pressed || checked ? kiv_button_state::kPressed
                                           : kiv_button_state::kNormal;
    look->OnFillButtonInterior(dc, KIVButtonKind::kPlain, rect, state, m_nStyle);
  }

  const gfx::Size arrowSize = MenuButtonArrowSize();
  gfx::Rect main = rect;
  gfx::Rect arrow{};
  if (m_drawDownArrow) {
    if (horizontal) {
      main.right -= arrowSize.cx + 2;
      arrow = {main.right, rect.top, rect.right, rect.bottom};
    } else {
      main.bottom -= arrowSize.cy + 2;
      arrow = {rect.left, main.bottom, rect.right, rect.bottom};
    }
  }

  // The main part looks pressed while the menu is open, unless the press
  // went to the arrow of a split button.
  const uint32_t style = m_nStyle;
  if (m_clickedOnArrow && hasCommand)
    m_nStyle &= ~tbbs::kPressed;
  else if (popupOpen)
    m_nStyle |= tbbs::kPressed;
  const bool noFill = m_bNoInteriorFill;
  m_bNoInteriorFill = true;
  CKIVToolbarButton::Draw(dc, main, images, horizontal, customizeMode, highlight, drawBorder,
                          grayDisabled);
  m_bNoInteriorFill = noFill;
  m_nStyle = style;

  if (m_drawDownArrow) {
    gfx::Rect part = arrow;
    if (pressed || checked) part = MenuButtonShifted(part);
    if ((highlight || pressed || popupOpen) && hasCommand) {
      const gfx::Rect strip =
          horizontal ? gfx::Rect{part.left, part.top + 2, part.left + 2, part.bottom - 2}
                     : gfx::Rect{part.left + 2, part.top, part.right - 2, part.top + 2};
      look->OnDrawSeparator(dc, strip, horizontal);
    }
    if (popupOpen && !pressed && !checked) part = MenuButtonShifted(part);
    const bool disabled = customizeMode ? !IsCustomizable() : IsDisabled();
    const int image =
        (horizontal ? kMenuImageDownArrow : kMenuImageRightArrow) + (disabled ? 1 : 0);
    MenuButtonDrawCentred(dc, image, part, arrowSize);
  }

  if (customizeMode || !drawBorder) return;
  if (pressed || checked || popupOpen) {
    if (m_clickedOnArrow && hasCommand && m_drawDownArrow) {
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, main, kiv_button_state::kHighlighted);
      const gfx::Rect pushed{arrow.left, arrow.top, arrow.right - 1, arrow.bottom - 1};
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, pushed, kiv_button_state::kPressed);
    } else {
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kPressed);
    }
  } else if (highlight && !IsDisabled() && (m_nStyle & tbbs::kIndeterminate) == 0) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, rect, kiv_button_state::kHighlighted);
  }
}

namespace {

// The button drawn as an item of a popup menu.
void MenuButtonDrawItem(CKIVToolbarMenuButton& b, gfx::DrawContext& dc, const gfx::Rect& rect,
                        CKIVImageList* images, bool customizeMode, bool highlight) {
  const KIVGlobalData& g = KIVGlobal();
  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  MenuButtonDrawState restore(dc);
  const gfx::Size stripImage = MenuButtonArrowSize();

  // The image column and the frame drawn around it.
  const int32_t columnLeft = rect.left + 2;
  const gfx::Rect column{columnLeft, rect.top, columnLeft + CKIVToolBar::GetMenuImageSize().cx + 2,
                         rect.bottom};
  const gfx::Rect frame{column.left - 1, column.top + 1, column.right + 1, column.bottom - 1};

  const bool disabled = customizeMode ? !b.IsCustomizable() : b.IsDisabled();
  const bool checked = b.IsChecked();
  if (b.m_popupMenu != nullptr && !b.m_toBeClosed) highlight = true;
  auto* items = dynamic_cast<CKIVPopupMenuBar*>(b.m_parentWnd);

  // An item shows its command's image whenever there is one, whatever the
  // bar it was copied from showed.
  if (b.m_nCommand != 0 && b.m_nCommand != kKIVSubMenuCommand &&
      (!b.m_bShowImage || b.GetImage() < 0)) {
    if (b.m_iUserImage >= 0) {
      b.m_bUseUserImage = true;
      b.m_bShowImage = true;
    } else {
      const int standard =
          b.m_iImage >= 0 ? b.m_iImage : CKIVToolBar::GetDefaultImage(b.m_nCommand);
      if (standard >= 0) {
        b.m_iImage = standard;
        b.m_bUseUserImage = false;
        b.m_bShowImage = true;
      }
    }
  }

  const bool rarelyUsed = CKIVToolBar::s_bRecentlyUsedMenus &&
                          CKIVToolBar::IsCommandRarelyUsed(b.m_nCommand) && items != nullptr &&
                          items->GetPopupMenu() != nullptr &&
                          items->GetPopupMenu()->GetParentButton() != nullptr;

  // The image: a user tool's icon, or the list's image (the bar chose the
  // list for the image in force when it painted).
  bool imageDrawn = false;
  CKIVUserTool* tool = nullptr;
  if (!b.m_bUseUserImage && g_pUserToolsManager != nullptr)
    tool = g_pUserToolsManager->FindTool(b.m_nCommand);
  const bool shift = checked && !customizeMode;
  if (tool != nullptr && b.GetImage() < 0) {
    const int32_t size = gfx::Icon::kSmallSize;
    gfx::Rect icon{column.left + (column.Width() - size) / 2,
                   column.top + (column.Height() - size) / 2, 0, 0};
    if (shift) icon = MenuButtonShifted(icon);
    icon.right = icon.left + size;
    icon.bottom = icon.top + size;
    tool->PaintIcon(dc, icon);
    imageDrawn = true;
  } else if (b.m_bShowImage && images != nullptr && b.GetImage() >= 0 &&
             b.GetImage() < images->GetCount() &&
             (images == CKIVToolBar::GetUserImages()) == b.m_bUseUserImage) {
    const gfx::Size size = images->GetDrawSize();
    int32_t x = column.left + (column.Width() - size.cx) / 2;
    int32_t y = column.top + (column.Height() - size.cy) / 2;
    if (shift) {
      ++x;
      ++y;
    }
    images->Draw(dc, x, y, b.GetImage(), disabled);
    imageDrawn = true;
  }
  if (!imageDrawn) {
    KIVFrameHooks* hooks = KIVFrameHooksOf(b.m_parentWnd);
    if (hooks != nullptr && hooks->OnDrawMenuImage(dc, &b, column)) imageDrawn = true;
  }

  // The check mark, or the frame of the image.
  if (checked && !imageDrawn) {
    const gfx::Rect inner{column.left, column.top + 1, column.right, column.bottom - 1};
    if (rarelyUsed && highlight) dc.FillRect(inner, g.brBtnFace);
    const int mark = (b.m_isRadio ? kMenuImageRadio : kMenuImageCheck) + (disabled ? 1 : 0);
    MenuButtonDrawCentred(dc, mark, column, stripImage);
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, frame, kiv_button_state::kPressed);
  } else if (checked) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, frame, kiv_button_state::kPressed);
  } else if (highlight && imageDrawn && !customizeMode) {
    look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, frame, kiv_button_state::kHighlighted);
  }

  // A system command without an image shows its glyph.
  bool glyphDrawn = false;
  const int glyph = MenuButtonSystemGlyph(b.m_nCommand);
  if (!imageDrawn && !checked && glyph >= 0) {
    const gfx::Rect inner{column.left + 2, column.top + 2, column.right - 2, column.bottom - 2};
    MenuButtonDrawCentred(dc, glyph + (disabled ? 1 : 0), inner, stripImage);
    if (highlight && !customizeMode)
      look->OnDrawButtonBorder(dc, KIVButtonKind::kPlain, frame, kiv_button_state::kHighlighted);
    glyphDrawn = true;
  }

  // The highlight and the text colour.
  gfx::Color color = disabled ? g.clrGrayText : g.clrBtnText;
  const bool lit = highlight && !customizeMode;
  if (lit) {
    color = disabled ? g.clrBtnFace : g.clrTextHilite;
    const int32_t left = checked || imageDrawn || glyphDrawn ? frame.right + 1 : frame.left;
    look->OnHighlightMenuItem(dc, {left, frame.top, rect.right - 1, frame.bottom});
  }

  // Label and key text; the default item in bold.
  dc.SetBkMode(gfx::BkMode::kTransparent);
  const gfx::Font* font = nullptr;
  if (items != nullptr && items->GetDefaultCommand() != 0 &&
      items->GetDefaultCommand() == b.m_nCommand)
    font = g.fontBold.get();
  if (font != nullptr) dc.SelectFont(font);
  const size_t tab = b.m_strText.find('\t');
  const std::string label = b.m_strText.substr(0, tab);
  const bool embossed = disabled && !lit;
  const gfx::Rect labelRect{frame.right + 5, rect.top, rect.right, rect.bottom};
  MenuButtonDrawText(dc, label, labelRect,
                     gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kMnemonic, embossed,
                     color);
  if (tab != std::string::npos) {
    const gfx::Rect keyRect{labelRect.left, rect.top, rect.right - stripImage.cx - 3, rect.bottom};
    MenuButtonDrawText(dc, b.m_strText.substr(tab + 1), keyRect,
                       gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kRight, embossed,
                       color);
  }

  // The sub-menu arrow, at the right end of the item.
  if (b.m_nCommand == kKIVSubMenuCommand || b.m_drawDownArrow) {
    const gfx::Point at{rect.right - stripImage.cx, rect.top + (rect.Height() - stripImage.cy) / 2};
    CKIVMenuImages::Draw(dc, kMenuImageRightArrow + (disabled ? 1 : 0), at, stripImage);
  }
}

}  // namespace

int32_t CKIVToolbarMenuButton::DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                 bool selected) {
  const int32_t width = CKIVToolbarButton::DrawInCommandList(dc, rect, selected);
  if (m_nCommand != 0 && m_subItems.empty()) return width;
  // An entry that opens a menu ends with an arrow behind an etched line.
  const gfx::Size image = CKIVMenuImages::ImageSize();
  const int32_t arrowLeft = rect.right - image.cx;
  const gfx::Point at{arrowLeft, rect.top + (rect.Height() - image.cy) / 2};
  CKIVMenuImages::Draw(dc, selected ? kMenuImageSelectedArrow : kMenuImageRightArrow, at);
  const KIVGlobalData& g = KIVGlobal();
  KIVDraw3dRect(dc, {arrowLeft - 3, rect.top + 2, arrowLeft - 1, rect.bottom - 2}, g.clrBtnShadow,
                g.clrBtnHilite);
  return width;
}
