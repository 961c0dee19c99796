// The framework's frames. Every framework frame embeds a frame core,
// CKIVFrameCore: it ties the frame to its menu bar (the frame's menu leaves
// the non-client area for the bar), owns the user-defined toolbars and the
// torn-off bars, hands keys and clicks to an open framework popup menu before
// any window sees them, restores the frame's place before its window exists
// and stores it when the frame closes, and is the frame's side of the
// workspace's state loading and saving (CKIVFrameImpl).
//
// CKIVMDIFrameWnd is the MDI main frame built on the platform's MDI frame:
// the program's main frame derives from it. It answers the bars' and
// popups' hooks (KIVFrameworkFrame), completes Window menus with the open
// windows and the Windows dialog item, keeps the maximised child's buttons
// on the menu bar, counts accelerator commands, runs context help and keeps
// the MDI tabs through its client area (kiv_mdi_child.h). The single-document
// and in-place frames (kiv_frame_wnd.h) take the same steps from the core.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "framework/kiv_mdi_child.h"
#include "framework/kiv_toolbar_button.h"
#include "framework/kiv_workspace.h"
#include "platform/mdi.h"

namespace ui {
class ControlBar;
class MiniDockFrameWindow;
class Menu;
struct Message;
}  // namespace ui
class CKIVMenuBar;
class CKIVPopupMenu;
class CKIVToolBar;

// Which pre-translation rows a frame takes: a main frame's, or an in-place
// frame's, which leaves the context-menu and system-key messages to the
// frame it is shown in and routes double clicks as presses.
enum class KIVFrameRows { kMain, kInPlace };

// What the core makes of a command message before the platform's handling.
enum class KIVCommandStep {
  kTaken,     // handled here: the popup took Escape, or a user tool ran
  kDropped,   // while customising no command runs
  kPlatform,  // the platform's handling runs it
};

// How a frame is made from its resource (CKIVFrameCore::LoadFrame).
struct KIVFrameLoad {
  // A main frame starts with the application's show command, restores the
  // stored place and loads the interface state through the workspace once
  // its window is whole; the first one becomes the application's main
  // window. Any other frame is made where it is asked and loads nothing.
  bool mainFrame = true;
  // Makes the frame's window, hidden, with the title at the place; false
  // when it could not be made.
  std::function<bool(const std::string& title, uint32_t style, const gfx::Rect& place)> create;
  // The frame's own creation work once its window exists: 0, or -1 to fail
  // the creation.
  std::function<int()> onCreate;
};

class CKIVFrameCore : public CKIVFrameImpl {
 public:
  // The string shown when the user-toolbar ids are all in use.
  static constexpr uint32_t kTooManyToolbarsString = 16243;

  explicit CKIVFrameCore(ui::FrameWindow* frame);
  // Deletes the user toolbars and tear-off bars still listed.
  ~CKIVFrameCore() override;

  ui::FrameWindow* GetFrame() const { return m_pFrame; }

  // ---- the menu bar ----
  // The bar takes the frame's menu as its default menu, and the frame's
  // non-client menu goes (the frame keeps the menu).
  void AttachMenuBar(CKIVMenuBar* bar);
  CKIVMenuBar* GetMenuBar() const { return m_pMenuBar; }
  ui::Menu* GetDefaultMenu() const { return m_hDefaultMenu.get(); }
  void SetFrameResourceId(int id) { m_nIDDefaultResource = id; }
  int GetFrameResourceId() const { return m_nIDDefaultResource; }

  // ---- user-defined toolbars (ids first..last; -1: none) ----
  void InitUserToolbars(const char* registryPath, int firstId, int lastId);
  CKIVToolBar* GetUserToolbar(int index) const;
  CKIVToolBar* CreateUserToolbar(const std::string& name);
  bool DeleteUserToolbar(CKIVToolBar* bar);
  // Items of the menu whose commands lie in first..last take the titles of
  // the user toolbars at (command - first); an item without one goes.
  void FillToolbarsMenu(ui::Menu* menu, uint32_t firstCommand, uint32_t lastCommand);
  int FirstUserToolbarId() const { return m_uiUserToolbarFirst; }
  int LastUserToolbarId() const { return m_uiUserToolbarLast; }
  const std::list<CKIVToolBar*>& UserToolbars() const { return m_listUserToolbars; }
  const std::string& UserToolbarsPath() const { return m_strControlBarRegEntry; }

  // ---- the workspace's side (CKIVFrameImpl) ----
  bool IsUserToolbar(int barId) const override;
  void LoadUserToolbars(const std::string& sectionPath) override;
  void SaveUserToolbars(const std::string& sectionPath, bool ownFrameOnly) override;

  // ---- torn-off menus (owned; keys "ControlBars-TearOff-%d") ----
  // A listed bar holds one use of its id with the tear-off manager, from
  // the moment it is added until it is removed or deleted.
  void AddTearOffBar(ui::ControlBar* bar);
  void RemoveTearOffBar(ui::ControlBar* bar);
  const std::list<ui::ControlBar*>& TearOffBars() const { return m_listTearOffToolbars; }
  // Bars come back from key 0 upward until a key is missing or one of its
  // values cannot be read or used: a "State" that is not a plain toolbar
  // (menu and popup items bars are refused too), an "ID" outside the
  // tear-off manager's range (or no manager) or one that a listed bar or a
  // control bar of the frame has already. The bars before stay.
  void LoadTearOffBars(const std::string& sectionPath) override;
  // The old keys go from 0 upward until one is missing; then a key per bar
  // in list order, numbered from 0. Bars without a window take no number.
  void SaveTearOffBars(const std::string& sectionPath, bool ownFrameOnly) override;
  // Torn-off bars the user closed are not kept for the next run.
  void DeleteHiddenTearOffBars() override;

  // ---- input while a popup menu is open ----
  bool ProcessKeyboard(uint32_t key);
  bool ProcessMouseClick(uint32_t message, gfx::Point screen, ui::Window* target);
  bool TranslateMenuChar(uint32_t character);
  // The popup becomes the active one; the bar that opened its chain takes
  // the focus. Always true.
  bool SetActivePopupMenu(CKIVPopupMenu* popup);
  void OnDeactivateFrame();
  // The frame's pre-translation, before the platform's: true when taken.
  bool PreTranslateMessage(ui::Message& message, KIVFrameRows rows = KIVFrameRows::kMain);
  // A command message's first step: an accelerator's command (notification
  // 1) is counted, goes to an open popup as Escape instead, or runs a user
  // tool; while customising no command runs.
  KIVCommandStep BeforeCommand(ui::WPARAM wParam);
  // The messages every framework frame answers alike: the registered
  // user-toolbar messages, a menu character a bar's mnemonic takes ("close
  // the menu, handled"), activation (after `platform`, the frame's platform
  // handling) and destruction (the frame's accelerator table goes; the
  // platform's handling follows). True with *result when answered here.
  bool OnFrameMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                      const std::function<ui::LRESULT()>& platform, ui::LRESULT* result);
  // Context help (command 57669) with the toolbars' help hook while it
  // runs; *running is set meanwhile.
  void RunContextHelp(bool* running);

  // ---- the frame's life ----
  // Makes the frame from its resource (title, menu and accelerators) at
  // *place, showing it with *showCommand when the style asks for a visible
  // frame; a main frame takes the stored place and show command first and
  // loads the interface state last. False, with no window left, when the
  // window could not be made or its creation work failed.
  bool LoadFrame(int32_t resourceId, uint32_t style, gfx::Rect place, int* showCommand,
                 const KIVFrameLoad& how);
  // Loads the interface state for this frame through the workspace.
  void LoadFrameState();
  // Hidden tear-off bars go, the workspace saves the interface state and
  // the frame's place is stored.
  void OnCloseFrame();
  // The framework's dock bars on the sides of the style; floating bars go
  // into the framework's floating frames from then on.
  bool EnableDocking(uint32_t dockStyle);
  // A floating frame of the framework's kind once docking is enabled, else
  // the platform's.
  ui::MiniDockFrameWindow* NewFloatingFrame() const;
  // Docks the bar just right of (or below) another.
  void DockControlBarLeftOf(ui::ControlBar* bar, ui::ControlBar* leftOf);

  // ---- fields ----
  int m_uiUserToolbarFirst = -1;
  int m_uiUserToolbarLast = -1;
  // Owned.
  std::list<CKIVToolBar*> m_listUserToolbars;
  std::list<ui::ControlBar*> m_listTearOffToolbars;
  std::string m_strControlBarRegEntry;
  CKIVMenuBar* m_pMenuBar = nullptr;
  // The frame's own menu, taken from its non-client area for the menu bar.
  std::unique_ptr<ui::Menu> m_hDefaultMenu;
  ui::FrameWindow* m_pFrame = nullptr;
  int m_nIDDefaultResource = 0;
  bool m_bFrameworkDocking = false;
  // Alt is down and nothing else came since its press: only then does its
  // release move the keyboard to the menu bar (Alt with a key, a click or a
  // wheel turn is a chord of its own).
  bool m_bAltAlone = false;

 private:
  void ReleaseTearOffId(ui::ControlBar* bar);
  // Whether a stored id may be a loaded bar's: in the tear-off range and
  // not the id of a listed bar or of a control bar of the frame.
  bool IsTearOffIdFree(int32_t id) const;
  void DeleteTearOffBars();
};

// What every framework frame answers besides the bars' hooks: its core, the
// hooks the popups' drawing and tear-off ask, and the answers every frame
// gives alike through its core.
class KIVFrameworkFrame : public KIVFrameHooks {
 public:
  virtual CKIVFrameCore& core() = 0;
  virtual const CKIVFrameCore& core() const = 0;

  virtual void OnDrawMenuLogo(gfx::DrawContext&, CKIVPopupMenu*, const gfx::Rect&) {}
  // A popup menu is torn off into the bar; false stops it.
  virtual bool OnTearOffMenu(CKIVPopupMenu*, ui::ControlBar*) { return true; }
  // When the popup is the active one, the active popup is cleared.
  void OnClosePopupMenu(CKIVPopupMenu* popup) override;
  bool IsUserDefinedToolbar(const ui::Window* bar) const override;
  // The popup becomes the active one; a popup not yet shown is offered to
  // OnShowPopupMenu, one shown before (a sub-menu closed over it) is kept.
  bool ShowPopupMenu(CKIVPopupMenu* popup) override;
};

// The framework frame a window is; null when it is none.
KIVFrameworkFrame* KIVFrameworkFrameOf(ui::Window* window);

class CKIVMDIFrameWnd : public ui::MDIFrameWindow, public KIVFrameworkFrame {
 public:
  CKIVMDIFrameWnd();
  ~CKIVMDIFrameWnd() override;

  static const ui::RuntimeClass* Class();

  CKIVFrameCore& core() override { return m_Impl; }
  const CKIVFrameCore& core() const override { return m_Impl; }
  CKIVMDIClientArea& clientArea() { return m_wndClientArea; }
  CKIVMenuBar* GetMenuBar() const { return m_Impl.GetMenuBar(); }

  // Makes the frame from its resource (menu and title) with the stored
  // place, then loads the interface state through the workspace. False
  // when the window could not be made.
  virtual bool LoadFrame(int32_t resourceId, uint32_t style = ui::ws::kOverlappedWindow);

  // ---- the frame's hooks, for the program's frame to override ----
  // The menu bar shows the menu (null: the default menu); false when no
  // menu bar is attached.
  virtual bool OnSetMenu(ui::Menu* menu);
  virtual bool OnEraseMDIClientBackground(gfx::DrawContext&) { return false; }
  // Called by the popups when one is shown: the active popup, the Window
  // menu's windows and the Windows dialog item, then OnShowPopupMenu.
  bool ShowPopupMenu(CKIVPopupMenu* popup) override;

  // ---- docking ----
  bool EnableDocking(uint32_t dockStyle);
  void DockControlBarLeftOf(ui::ControlBar* bar, ui::ControlBar* leftOf);

  // ---- the Windows dialog ----
  void EnableWindowsDialog(uint32_t command, const std::string& itemText, bool showAlways = false,
                           bool showHelpButton = false);
  void ShowWindowsDialog();
  uint32_t WindowsDialogCommand() const { return m_uiWindowsDlgMenuId; }

  // ---- MDI tabs ----
  void EnableMDITabs(bool enable = true, bool icons = true,
                     int location = CKIVTabWnd::kLocationBottom);
  bool AreMDITabs() const { return m_wndClientArea.AreTabsOn(); }

  // The Window pop-up of a menu (the one holding the platform's Window
  // commands), remembered as the window menu; null when none.
  ui::Menu* GetWindowMenuPopup(ui::Menu* menu);

  // ---- the platform's slots ----
  // With a menu bar the platform draws no menu and no child's buttons in
  // the non-client area.
  ui::Menu* BarMenu() const override;
  ui::Window* MenuBarButtonsTarget() const override;
  void RecalcLayout(bool notify = true) override;
  ui::MiniDockFrameWindow* NewFloatingFrame() override;
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // An accelerator's command (notification 1) is counted, goes to an open
  // popup as Escape instead, or runs a user tool; while customising no
  // command runs. True when taken.
  virtual bool OnCommand(ui::WPARAM wParam, ui::LPARAM lParam);
  // The handler tables' registration stays in view.
  using ui::MDIFrameWindow::OnCommand;
  // Context help (command 57669): the toolbars' help hook while it runs.
  void OnContextHelp();

  // ---- fields ----
  CKIVMDIClientArea m_wndClientArea;
  ui::Menu* m_hmenuWindow = nullptr;
  uint64_t m_hmenuWindowSerial = 0;
  CKIVFrameCore m_Impl;
  bool m_bContextHelp = false;
  bool m_bDoSubclass = true;
  uint32_t m_uiWindowsDlgMenuId = 0;
  std::string m_strWindowsDlgMenuText;
  bool m_bShowWindowsDlgAlways = false;
  bool m_bShowWindowsDlgHelpButton = false;
  // Where the window is made when no stored place says otherwise.
  gfx::Rect m_rectDefault{100, 100, 740, 580};
  // The show command LoadFrame settled on (the start's, or the stored
  // placement's); a frame LoadFrame makes visible shows with it.
  int m_nCmdShow = ui::sw::kShowNormal;

 protected:
  // WM_CREATE's work once the window and its client exist (the program's
  // frame builds its bars here); 0, or -1 to fail the creation.
  virtual int OnCreate() { return 0; }
  // WM_CLOSE: the core saves, then the platform closes.
  virtual void OnClose();
};
