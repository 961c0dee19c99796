// The MDI child frame base of the program's document windows, and the MDI
// client area through which the framework's MDI frame watches the platform's
// MDI client: it lets the menu bar take the children's menus, asks the frame
// to paint the client's background, and keeps one tab per child in a tab
// window above (below) the children (kiv_tab_wnd.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/kiv_tab_wnd.h"
#include "platform/mdi.h"
#include "platform/runtime_class.h"

namespace gfx {
class Icon;
}  // namespace gfx
namespace ui {
class ImageList;
}  // namespace ui
class CKIVMDIFrameWnd;

class CKIVMDIChildWnd : public ui::MDIChildWindow {
 public:
  CKIVMDIChildWnd();
  ~CKIVMDIChildWnd() override;

  static const ui::RuntimeClass* Class();

  // What the child's tab shows: its title and small icon (the window's,
  // else its class's; null when none).
  virtual std::string GetFrameText() const;
  virtual const gfx::Icon* GetFrameIcon() const;

  // The framework MDI frame (null when the frame is another kind).
  CKIVMDIFrameWnd* GetKIVMDIFrame() const { return m_pMDIFrame; }

  // Keys are not pre-translated while a framework popup menu is open.
  bool PreTranslateMessage(ui::Message& message) override;
  void OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                     ui::MDIChildWindow* deactivated) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CKIVMDIFrameWnd* m_pMDIFrame = nullptr;
};

class CKIVMDIClientArea : public ui::MDIClientObserver {
 public:
  // The private message that updates the tabs once a new child exists.
  static constexpr uint32_t kUpdateTabsMessage = 0x0400 + 101;

  explicit CKIVMDIClientArea(CKIVMDIFrameWnd* frame);
  ~CKIVMDIClientArea() override;

  // Starts watching the frame's MDI client (the platform's) and makes the
  // tab window, hidden while tabs are off. False when the tab window could
  // not be made (no tabs then).
  bool Attach(ui::MDIClient* client);
  void Detach();
  ui::MDIClient* GetClient() const { return m_pClient; }

  void EnableMDITabs(bool on, bool icons, int location);
  bool AreTabsOn() const { return m_bTabsOn; }
  // One tab per visible child, with its text and icon; true when anything
  // changed.
  bool UpdateTabs();
  void ActivateTabOf(ui::Window* child);
  // The frame's layout: with tabs on the tab window takes the rectangle the
  // client was given and the client its window area.
  void PlaceClient();
  CKIVTabWnd& GetTabWnd() { return m_wndTab; }

  // ---- the platform client's messages and children ----
  bool OnClientMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                       ui::LRESULT* result) override;
  void AfterClientMessage(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnChildCreated(ui::MDIChildWindow* child) override;
  void OnChildDestroying(ui::MDIChildWindow* child) override;

  // ---- fields ----
  CKIVMDIFrameWnd* m_pFrame = nullptr;
  ui::MDIClient* m_pClient = nullptr;
  CKIVTabWnd m_wndTab;
  int m_tabLocation = CKIVTabWnd::kLocationBottom;
  bool m_bTabsOn = false;
  std::unique_ptr<ui::ImageList> m_TabIcons;
  bool m_bTabIcons = true;
  std::map<const gfx::Icon*, int> m_mapIcons;
};
