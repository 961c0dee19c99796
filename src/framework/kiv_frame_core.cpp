// The frame core: the menu bar's link, user toolbars, input while a popup
// menu is open, the frame's place and its closing.
#include "framework/kiv_frame_core.h"

#include <string>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_dock_bar.h"
#include "framework/kiv_keyboard.h"
#include "framework/kiv_menu_bar.h"
#include "framework/kiv_mini_frame.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_popup_menu_bar.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_user_tools.h"
#include "platform/application.h"
#include "platform/context_help.h"
#include "platform/docking.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace {

// The style every user toolbar is made with, loaded or new.
constexpr uint32_t kUserToolbarStyle = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kTop |
                                       ui::cbrs::kGripper | ui::cbrs::kHideInPlace;
// What a user toolbar adds once it exists: tips, prompts and a shape that
// follows its floating frame.
constexpr uint32_t kUserToolbarExtras =
    ui::cbrs::kToolTips | ui::cbrs::kFlyBy | ui::cbrs::kSizeDynamic;

bool CoreIsDown(uint32_t key) {
  return ui::GetKeyState(key) < 0;
}

// A function key or a keypad key: these have codes that read as lower-case
// letters, and must not answer the mnemonic of that letter (Alt+F4 is no
// "S").
bool CoreIsNonCharacterKey(uint32_t key) {
  return key >= ui::vk::kNumpad0 && key <= ui::vk::kF1 + 23;
}

// The text of a string with its one "%d" replaced by the number.
std::string CoreFormatCount(uint32_t stringId, int count) {
  const char* text = res::LoadText(int32_t(stringId));
  std::string out = text != nullptr ? text : "";
  const size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(count));
  return out;
}

}  // namespace

CKIVFrameCore::CKIVFrameCore(ui::FrameWindow* frame) : CKIVFrameImpl(frame), m_pFrame(frame) {}

CKIVFrameCore::~CKIVFrameCore() {
  for (CKIVToolBar* bar : m_listUserToolbars)
    delete bar;
  m_listUserToolbars.clear();
  DeleteTearOffBars();
}

// ---------------------------------------------------------------------------
// The menu bar.

void CKIVFrameCore::AttachMenuBar(CKIVMenuBar* bar) {
  m_pMenuBar = bar;
  if (bar == nullptr || m_pFrame == nullptr) return;
  // The frame's menu leaves its non-client area; the core keeps it, as the
  // bar only shows the menus it is given.
  if (ui::GetMenu(m_pFrame) != nullptr) {
    m_hDefaultMenu = ui::SetMenu(m_pFrame, nullptr);
    if (m_pFrame->created())
      m_pFrame->SetWindowPos(nullptr, 0, 0, 0, 0,
                             ui::swp::kNoMove | ui::swp::kNoSize | ui::swp::kNoZOrder |
                                 ui::swp::kNoActivate | ui::swp::kFrameChanged);
  }
  ui::Menu* menu = m_hDefaultMenu.get();
  if (menu != nullptr) {
    bar->OnDefaultMenuLoaded(menu);
    bar->CreateFromMenu(menu, true, false);
  }
  bar->SetDefaultMenuId(uint32_t(m_nIDDefaultResource));
}

// ---------------------------------------------------------------------------
// User-defined toolbars.

void CKIVFrameCore::InitUserToolbars(const char* registryPath, int firstId, int lastId) {
  if (firstId == -1 || lastId == -1) return;
  m_uiUserToolbarFirst = firstId;
  m_uiUserToolbarLast = lastId;
  if (registryPath != nullptr)
    m_strControlBarRegEntry = registryPath;
  else if (CKIVWorkspace* workspace = GetWorkspace())
    m_strControlBarRegEntry = workspace->GetRegSectionPath();
  else
    m_strControlBarRegEntry.clear();
}

CKIVToolBar* CKIVFrameCore::GetUserToolbar(int index) const {
  if (index < 0) return nullptr;
  for (CKIVToolBar* bar : m_listUserToolbars)
    if (index-- == 0) return bar;
  return nullptr;
}

bool CKIVFrameCore::IsUserToolbar(int barId) const {
  if (m_uiUserToolbarFirst == -1 || m_uiUserToolbarLast == -1) return false;
  return barId >= m_uiUserToolbarFirst && barId <= m_uiUserToolbarLast;
}

void CKIVFrameCore::LoadUserToolbars(const std::string& sectionPath) {
  if (m_pFrame == nullptr || m_uiUserToolbarFirst == -1 || m_uiUserToolbarLast == -1) return;
  const std::string& path = m_strControlBarRegEntry.empty() ? sectionPath : m_strControlBarRegEntry;
  for (int id = m_uiUserToolbarFirst; id <= m_uiUserToolbarLast; ++id) {
    // A bar loaded before loads its state again rather than twice over.
    CKIVToolBar* existing = nullptr;
    for (CKIVToolBar* bar : m_listUserToolbars)
      if (ui::IsWindow(bar) && bar->id() == id) existing = bar;
    if (existing != nullptr) {
      existing->LoadState(path, id);
      continue;
    }
    auto* bar = new CKIVToolBar;
    // Ids without a stored state make no toolbar.
    if (!bar->Create(m_pFrame, kUserToolbarStyle, id) || !bar->LoadState(path, id)) {
      delete bar;
      continue;
    }
    bar->SetBarStyle(bar->GetBarStyle() | kUserToolbarExtras);
    bar->EnableDocking(ui::cbrs::kAlignAny);
    ui::DockControlBar(m_pFrame, bar);
    m_listUserToolbars.push_back(bar);
  }
}

void CKIVFrameCore::SaveUserToolbars(const std::string& sectionPath, bool ownFrameOnly) {
  const std::string& path = m_strControlBarRegEntry.empty() ? sectionPath : m_strControlBarRegEntry;
  for (CKIVToolBar* bar : m_listUserToolbars) {
    if (!ui::IsWindow(bar)) continue;
    if (ownFrameOnly && KIVServedFrame(bar) != m_pFrame) continue;
    bar->SaveState(path, -1);
  }
}

CKIVToolBar* CKIVFrameCore::CreateUserToolbar(const std::string& name) {
  if (m_pFrame == nullptr) return nullptr;
  int freeId = -1;
  if (m_uiUserToolbarFirst != -1 && m_uiUserToolbarLast != -1) {
    for (int id = m_uiUserToolbarFirst; id <= m_uiUserToolbarLast && freeId == -1; ++id) {
      bool taken = false;
      for (CKIVToolBar* bar : m_listUserToolbars)
        if (bar->id() == id) taken = true;
      if (!taken) freeId = id;
    }
  }
  if (freeId == -1) {
    const int count = m_uiUserToolbarFirst == -1 || m_uiUserToolbarLast == -1
                          ? 0
                          : m_uiUserToolbarLast - m_uiUserToolbarFirst + 1;
    ui::MessageBox(m_pFrame, CoreFormatCount(kTooManyToolbarsString, count), std::string(),
                   ui::mb::kOk | ui::mb::kIconInformation);
    return nullptr;
  }

  auto* bar = new CKIVToolBar;
  if (!bar->Create(m_pFrame, kUserToolbarStyle, freeId)) {
    delete bar;
    return nullptr;
  }
  bar->SetText(name);
  bar->SetBarStyle(bar->GetBarStyle() | kUserToolbarExtras);
  bar->EnableDocking(ui::cbrs::kAlignAny);
  // A new bar floats in the middle of the screen, where the user sees it.
  const gfx::Point centre{ui::GetSystemMetric(ui::sm::kCxFullScreen) / 2,
                          ui::GetSystemMetric(ui::sm::kCyFullScreen) / 2};
  ui::FloatControlBar(m_pFrame, bar, centre, ui::cbrs::kAlignTop);
  m_pFrame->RecalcLayout();
  m_listUserToolbars.push_back(bar);
  return bar;
}

bool CKIVFrameCore::DeleteUserToolbar(CKIVToolBar* bar) {
  auto it = m_listUserToolbars.begin();
  while (it != m_listUserToolbars.end() && *it != bar)
    ++it;
  if (bar == nullptr || it == m_listUserToolbars.end()) return false;
  m_listUserToolbars.erase(it);
  if (ui::IsWindow(bar)) bar->DeleteSavedState(m_strControlBarRegEntry, -1);
  delete bar;
  if (m_pFrame != nullptr && ui::IsWindow(m_pFrame)) m_pFrame->RecalcLayout();
  return true;
}

void CKIVFrameCore::FillToolbarsMenu(ui::Menu* menu, uint32_t firstCommand,
                                     uint32_t lastCommand) {
  if (!ui::Menu::IsMenu(menu)) return;
  // From the end, so that deleting an item leaves the positions still to
  // visit as they were.
  for (int position = menu->GetItemCount() - 1; position >= 0; --position) {
    const uint32_t command = menu->GetItemId(position);
    if (command == 0xFFFFFFFFu || command < firstCommand || command > lastCommand) continue;
    CKIVToolBar* bar = GetUserToolbar(int(command - firstCommand));
    if (bar != nullptr && ui::IsWindow(bar))
      menu->SetString(uint32_t(position), ui::mf::kByPosition, bar->GetText());
    else
      menu->Delete(uint32_t(position), ui::mf::kByPosition);
  }
}

// ---------------------------------------------------------------------------
// Input while a popup menu is open.

bool CKIVFrameCore::ProcessKeyboard(uint32_t key) {
  if (CKIVPopupMenu::GetActiveMenu() != nullptr) return KIVPopupMenuProcessKey(key);
  if (CKIVToolBar::IsCustomizeMode() || !CoreIsDown(ui::vk::kMenu) ||
      CoreIsDown(ui::vk::kShift) || CoreIsDown(ui::vk::kControl))
    return false;
  // A minimised frame has no menu to open: Alt with a key does nothing.
  if (m_pFrame != nullptr && m_pFrame->IsMinimized()) return true;
  return !CoreIsNonCharacterKey(key) && TranslateMenuChar(key);
}

bool CKIVFrameCore::ProcessMouseClick(uint32_t message, gfx::Point screen, ui::Window* target) {
  // While customising, or with Alt, a press on a control hosted by a bar
  // goes to the bar, so that the control can be dragged rather than used.
  if (message == ui::msg::kLButtonDown &&
      (CKIVToolBar::IsCustomizeMode() || CoreIsDown(ui::vk::kMenu))) {
    for (CKIVToolBar* bar : CKIVToolBar::GetAllToolbars()) {
      if (!ui::IsWindow(bar) || !bar->IsVisible()) continue;
      const gfx::Point client = bar->ScreenToClient(screen);
      const int hit = bar->HitTest(client);
      if (hit < 0) continue;
      CKIVToolbarButton* button = bar->GetButton(hit);
      if (button != nullptr && button->GetControlWindow() != nullptr &&
          button->GetControlWindow() == target && button->m_rect.Contains(client)) {
        bar->Send(ui::msg::kLButtonDown, 0, ui::PointToLParam(client));
        return true;
      }
      break;
    }
  }
  return KIVPopupMenuProcessClick(message, screen, target);
}

bool CKIVFrameCore::TranslateMenuChar(uint32_t character) {
  CKIVMenuBar* menuBar = ui::IsWindow(m_pMenuBar) ? m_pMenuBar : nullptr;
  if (menuBar != nullptr && menuBar->IsVisible() && menuBar->OnMnemonicKey(character)) return true;
  for (CKIVToolBar* bar : CKIVToolBar::GetAllToolbars()) {
    if (bar == menuBar || !ui::IsWindow(bar) || !bar->IsVisible()) continue;
    if (KIVServedFrame(bar) != m_pFrame) continue;
    if (bar->OnMnemonicKey(character)) return true;
  }
  return false;
}

bool CKIVFrameCore::SetActivePopupMenu(CKIVPopupMenu* popup) {
  if (popup == nullptr || CKIVToolBar::IsCustomizeMode()) return true;
  // The bar that opened the first popup of the chain takes the keyboard, so
  // that Left and Right move along its menus.
  CKIVToolBar* opener = nullptr;
  int guard = 0;
  for (CKIVPopupMenu* p = popup; p != nullptr && guard < 64; p = p->GetParentPopup(), ++guard)
    if (CKIVToolBar* bar = p->GetParentToolBar()) opener = bar;
  if (opener != nullptr && dynamic_cast<CKIVPopupMenuBar*>(opener) == nullptr &&
      !opener->IsFloating() && ui::Window::GetFocus() != opener)
    opener->SetFocus();
  return true;
}

void CKIVFrameCore::OnDeactivateFrame() {
  // Alt released while another window had the keyboard was never seen
  // here: its press must not make a later release move the keyboard.
  m_bAltAlone = false;
  if (CKIVPopupMenu::GetActiveMenu() != nullptr && ui::IsWindow(m_pMenuBar))
    m_pMenuBar->DropHotState();
}

bool CKIVFrameCore::PreTranslateMessage(ui::Message& message, KIVFrameRows rows) {
  CKIVPopupMenu* popup = CKIVPopupMenu::GetActiveMenu();
  const bool inPlace = rows == KIVFrameRows::kInPlace;
  // Alt released moves the keyboard to the menu bar only when it was pressed
  // alone: after a shortcut made with it (Alt+1 picks a tool, Alt with a
  // click or a wheel turn) the next keys belong to the window the user
  // works in.
  switch (message.message) {
    case ui::msg::kSysKeyDown:
      if (message.wParam != ui::vk::kMenu)
        m_bAltAlone = false;
      else if (!(message.lParam & (ui::LPARAM(1) << 30)))
        m_bAltAlone = true;
      break;
    case ui::msg::kKeyDown:
    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kMButtonDown:
    case ui::msg::kNcLButtonDown:
    case ui::msg::kNcRButtonDown:
    case ui::msg::kNcMButtonDown:
    case ui::msg::kMouseWheel:
      m_bAltAlone = false;
      break;
    default:
      break;
  }
  switch (message.message) {
    case ui::msg::kContextMenu:
      // An in-place frame leaves the context menu and the system keys to
      // the frame it is shown in.
      if (inPlace) return false;
      // The key or click that asks for a context menu opens none over an
      // open popup.
      return popup != nullptr;

    case ui::msg::kSysKeyDown:
      if (inPlace) return false;
      if (popup != nullptr && message.wParam == ui::vk::kMenu) {
        popup->Send(ui::msg::kClose);
        return true;
      }
      return ProcessKeyboard(uint32_t(message.wParam));

    case ui::msg::kNcLButtonDown:
    case ui::msg::kNcLButtonUp:
    case ui::msg::kNcRButtonDown:
    case ui::msg::kNcRButtonUp:
    case ui::msg::kNcMButtonDown:
    case ui::msg::kNcMButtonUp:
      return ProcessMouseClick(message.message, ui::LParamToPoint(message.lParam),
                               message.window);

    case ui::msg::kKeyDown: {
      // F1 asks for help, wherever a popup is.
      const bool repeat = (message.lParam & (ui::LPARAM(1) << 30)) != 0;
      if (message.wParam == ui::vk::kF1 && !repeat && !CoreIsDown(ui::vk::kShift) &&
          !CoreIsDown(ui::vk::kControl) && !CoreIsDown(ui::vk::kMenu))
        return false;
      return ProcessKeyboard(uint32_t(message.wParam));
    }

    case ui::msg::kSysKeyUp:
      if (inPlace) return false;
      // Releasing Alt over an open popup leaves it open.
      if (popup != nullptr) return true;
      if (ui::IsWindow(m_pMenuBar) && message.wParam == ui::vk::kMenu) {
        const bool alone = m_bAltAlone;
        m_bAltAlone = false;
        if (!alone) return false;
        // Alt alone moves the keyboard to the menu bar and back.
        if (ui::Window::GetFocus() == m_pMenuBar) {
          if (m_pFrame != nullptr) m_pFrame->SetFocus();
        } else {
          m_pMenuBar->SetFocus();
        }
        return true;
      }
      return false;

    case ui::msg::kMouseMove: {
      if (popup == nullptr || message.window == nullptr) return false;
      const gfx::Point screen = message.window->ClientToScreen(ui::LParamToPoint(message.lParam));
      return KIVPopupMenuTakesMove(popup, screen);
    }

    case ui::msg::kLButtonDblClk:
    case ui::msg::kRButtonDblClk:
    case ui::msg::kMButtonDblClk:
      if (!inPlace) return false;
      [[fallthrough]];
    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kRButtonUp:
    case ui::msg::kMButtonDown:
    case ui::msg::kMButtonUp: {
      if (message.window == nullptr) return false;
      const gfx::Point screen = message.window->ClientToScreen(ui::LParamToPoint(message.lParam));
      if (ProcessMouseClick(message.message, screen, message.window)) return true;
      // A right click on an empty part of a dock bar asks for the bars'
      // menu; the click itself still goes on.
      if (message.message == ui::msg::kRButtonUp && !CKIVToolBar::IsCustomizeMode() &&
          dynamic_cast<ui::DockBar*>(message.window) != nullptr && m_pFrame != nullptr) {
        m_pFrame->Send(KIVToolbarMessageIds().popupMenu,
                       reinterpret_cast<ui::WPARAM>(static_cast<ui::Window*>(m_pFrame)),
                       ui::PointToLParam(screen));
      }
      return false;
    }

    default:
      return false;
  }
}

KIVCommandStep CKIVFrameCore::BeforeCommand(ui::WPARAM wParam) {
  if (ui::HighWord(wParam) == ui::cmdcode::kAccelerator) {
    const uint32_t command = ui::LowWord(wParam);
    KIVCommandsUsage().CountCommand(command);
    // An open popup menu takes the key as its Escape; the command is
    // dropped.
    if (ProcessKeyboard(ui::vk::kEscape)) return KIVCommandStep::kTaken;
    if (g_pUserToolsManager != nullptr && g_pUserToolsManager->InvokeTool(command))
      return KIVCommandStep::kTaken;
  }
  if (CKIVToolBar::IsCustomizeMode()) return KIVCommandStep::kDropped;
  return KIVCommandStep::kPlatform;
}

bool CKIVFrameCore::OnFrameMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                                   const std::function<ui::LRESULT()>& platform,
                                   ui::LRESULT* result) {
  const KIVToolbarMessages& bars = KIVToolbarMessageIds();
  if (message == bars.create && message != 0) {
    const char* name = reinterpret_cast<const char*>(lParam);
    CKIVToolBar* bar = CreateUserToolbar(name != nullptr ? name : "");
    *result = reinterpret_cast<ui::LRESULT>(static_cast<ui::Window*>(bar));
    return true;
  }
  if (message == bars.deleteBar && message != 0) {
    // The bar is named by its window; only a bar of the list is looked at.
    *result = 0;
    const auto* window = reinterpret_cast<const ui::Window*>(lParam);
    for (CKIVToolBar* bar : m_listUserToolbars) {
      if (static_cast<const ui::Window*>(bar) == window) {
        *result = DeleteUserToolbar(bar) ? 1 : 0;
        break;
      }
    }
    return true;
  }

  switch (message) {
    case ui::msg::kMenuChar:
      // Closes the menu: a bar's mnemonic took the character.
      if (!TranslateMenuChar(ui::LowWord(wParam))) return false;
      *result = ui::LRESULT(0xFFFF0002u);
      return true;

    case ui::msg::kActivate: {
      *result = platform();
      const uint16_t state = ui::LowWord(wParam);
      if (state == 2 && m_pFrame != nullptr && ui::IsWindow(m_pFrame)) {
        // Activated by a click: the frame is drawn at once.
        m_pFrame->Update();
      } else if (state == 0 && !CKIVToolBar::IsCustomizeMode()) {
        OnDeactivateFrame();
      }
      return true;
    }

    case ui::msg::kDestroy:
      if (m_pFrame != nullptr) {
        if (const ui::AccelTable table = m_pFrame->accelerators()) {
          m_pFrame->SetAccelerators(ui::AccelTable{});
          ui::DestroyAccelTable(table);
        }
        // The keyboard's record of the frame's resource goes with the frame.
        ::SetFrameResourceId(m_pFrame, 0);
      }
      return false;

    default:
      return false;
  }
}

void CKIVFrameCore::RunContextHelp(bool* running) {
  *running = true;
  const bool entering = !ui::InContextHelpMode() && m_pFrame != nullptr && ui::IsWindow(m_pFrame);
  if (entering) CKIVToolBar::InstallMouseHook(true);
  ui::EnterContextHelpMode(m_pFrame);
  if (!ui::InContextHelpMode()) CKIVToolBar::InstallMouseHook(false);
  *running = false;
}

// ---------------------------------------------------------------------------
// The frame's life.

bool CKIVFrameCore::LoadFrame(int32_t resourceId, uint32_t style, gfx::Rect place,
                              int* showCommand, const KIVFrameLoad& how) {
  if (m_pFrame == nullptr || !how.create) return false;
  SetFrameResourceId(resourceId);
  SetFrameWindow(m_pFrame);

  // A main frame's stored place decides where the window is made and how
  // it shows.
  int show = ui::sw::kShowNormal;
  if (how.mainFrame) {
    if (ui::Application* app = ui::Application::Current()) show = app->showCommand();
    RestorePlacement(&place, &show);
  }
  if (showCommand != nullptr) *showCommand = show;

  const char* title = res::LoadText(resourceId);
  const bool visible = (style & ui::ws::kVisible) != 0;
  const auto fail = [this] {
    if (m_pFrame->created()) m_pFrame->Destroy();
    return false;
  };
  if (!how.create(title != nullptr ? title : "", style & ~ui::ws::kVisible, place)) return fail();
  if (how.onCreate && how.onCreate() == -1) return fail();
  if (how.mainFrame && ui::MainWindow() == nullptr) ui::SetMainWindow(m_pFrame);

  // The frame's own shortcuts, which the keyboard customisation may replace.
  if (const ui::AccelTable table = ui::LoadAccelTable(resourceId))
    m_pFrame->SetAccelerators(table);
  ::SetFrameResourceId(m_pFrame, resourceId);

  if (how.mainFrame) {
    LoadFrameState();
    if (!ui::IsWindow(m_pFrame)) return false;
  }
  if (visible) m_pFrame->Show(show);
  return true;
}

void CKIVFrameCore::LoadFrameState() {
  OnFrameLoaded();
}

void CKIVFrameCore::OnCloseFrame() {
  // The hidden torn-off bars go first (DeleteHiddenTearOffBars).
  OnFrameClosing();
}

bool CKIVFrameCore::EnableDocking(uint32_t dockStyle) {
  if (m_pFrame == nullptr) return false;
  m_bFrameworkDocking = true;
  return ui::EnableDocking(m_pFrame, dockStyle & ui::cbrs::kAlignAny,
                           [] { return new CKIVToolDockBar; });
}

ui::MiniDockFrameWindow* CKIVFrameCore::NewFloatingFrame() const {
  if (m_bFrameworkDocking) return new CKIVMiniDockFrameWnd;
  return new ui::MiniDockFrameWindow;
}

void CKIVFrameCore::DockControlBarLeftOf(ui::ControlBar* bar, ui::ControlBar* leftOf) {
  if (m_pFrame == nullptr || bar == nullptr || leftOf == nullptr || !ui::IsWindow(leftOf)) return;
  m_pFrame->RecalcLayout();
  gfx::Rect rect = leftOf->GetWindowRect();
  rect.left += 1;
  rect.right += 1;
  rect.top += 1;
  rect.bottom += 1;
  const uint32_t style = leftOf->GetBarStyle();
  int dockBarId = 0;
  if (style & ui::cbrs::kAlignTop)
    dockBarId = ui::idw::kDockBarTop;
  else if (style & ui::cbrs::kAlignBottom)
    dockBarId = ui::idw::kDockBarBottom;
  else if (style & ui::cbrs::kAlignLeft)
    dockBarId = ui::idw::kDockBarLeft;
  else if (style & ui::cbrs::kAlignRight)
    dockBarId = ui::idw::kDockBarRight;
  ui::DockControlBar(m_pFrame, bar, dockBarId, &rect);
}

// ---------------------------------------------------------------------------
// What every framework frame answers alike.

void KIVFrameworkFrame::OnClosePopupMenu(CKIVPopupMenu* popup) {
  if (popup != nullptr && popup == CKIVPopupMenu::GetActiveMenu())
    CKIVPopupMenu::ActivatePopupMenu(nullptr, nullptr);
}

bool KIVFrameworkFrame::IsUserDefinedToolbar(const ui::Window* bar) const {
  return bar != nullptr && core().IsUserToolbar(bar->id());
}

bool KIVFrameworkFrame::ShowPopupMenu(CKIVPopupMenu* popup) {
  core().SetActivePopupMenu(popup);
  // A popup shown once was offered then: a sub-menu closing makes its
  // parent the active popup again.
  if (popup != nullptr && popup->m_bShown) return true;
  return OnShowPopupMenu(popup);
}

KIVFrameworkFrame* KIVFrameworkFrameOf(ui::Window* window) {
  return dynamic_cast<KIVFrameworkFrame*>(window);
}
