// The frame: a top-level window with a menu bar, accelerators, control bars
// around a client (its view), a status bar, and the entry of the command
// route (the active view, then the frame, then the application).
//
// The menu bar is drawn in the frame's non-client area under the caption;
// clicking an item, F10, Alt alone or Alt with an item's mnemonic opens its
// menu, and Left and Right move to the neighbouring menus. Commands the
// menus, accelerators and bars send arrive as the command message and are
// routed. The idle pass (IdleUpdateFrames, from the application's idle hook)
// runs pending layouts and the update handlers of the bars and the status
// bar's panes.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/command.h"
#include "platform/control_bar.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace ui {

class StatusBar;

// The system command that enters the menu bar from the keyboard: lParam the
// mnemonic character typed with Alt, 0 for F10 or Alt alone.
namespace sc {
constexpr uint32_t kKeyMenu = 0xF100;
}  // namespace sc

// The non-client hit code of the menu bar.
namespace ht {
constexpr LRESULT kMenu = 5;
}  // namespace ht

// The window class frames are created with.
extern const char* const kFrameClass;

class FrameWindow : public Window, public CommandTarget, public ControlBarSite {
 public:
  FrameWindow();
  ~FrameWindow() override;

  // Creates the frame as a top-level window (or, with ws::kChild, a child
  // of owner: MDI children, see mdi.h), with the menu of a resource id when
  // not 0.
  bool CreateFrame(const std::string& title, uint32_t style = ws::kOverlappedWindow,
                   const Rect& rect = Rect{100, 100, 740, 580}, Window* owner = nullptr,
                   int32_t menuId = 0, res::ModuleId module = res::kProgramModule);

  // The module whose string table gives the prompts and the idle message.
  void SetResourceModule(res::ModuleId module) { module_ = module; }
  res::ModuleId resourceModule() const { return module_; }

  // The title the frame was given; the caption may add to it (an MDI
  // frame adds its maximised child's).
  const std::string& title() const { return title_; }
  void SetTitle(const std::string& title);
  virtual void UpdateFrameTitle();

  // The menu bar. Replacing it recomputes the non-client area.
  void SetFrameMenu(std::unique_ptr<Menu> menu);
  // The menu the bar shows (an MDI frame's may be its active child's).
  virtual Menu* BarMenu() const;
  // The bar's item rectangles in window coordinates (empty without a menu).
  std::vector<Rect> MenuBarItemRects() const;
  // Opens the bar's menu at a position and tracks it (and its neighbours
  // when Left or Right leaves it) until a command is chosen or the bar is
  // left. A position without a sub-menu sends its command. The menu the
  // bar shows is highlighted meanwhile.
  void TrackMenuBar(int position);
  // The open bar item, -1 when none.
  int menuBarHot() const { return menuHot_; }
  // The window whose restore and close buttons the bar carries at its right
  // end (an MDI frame's maximised child), null for none; a click on them
  // sends that window the restore or close system command.
  virtual Window* MenuBarButtonsTarget() const { return nullptr; }
  // Those buttons' rectangles in window coordinates: restore, then close
  // (empty when the bar carries none).
  std::vector<Rect> MenuBarButtonRects() const;

  // The view: a child the frame puts in the client (by default the child of
  // id idw::kPaneFirst). A view that is also a CommandTarget is first on the
  // route.
  virtual Window* GetActiveView() const;
  void SetActiveView(Window* view);
  // The window the layout gives what the bars leave: the view (an MDI
  // frame's client).
  virtual Window* LayoutClient() const { return GetActiveView(); }

  // The status bar among the bars (id idw::kStatusBar), or null.
  StatusBar* GetMessageBar() const;
  // The message pane's text: a command's prompt, or a text.
  void SetMessageText(uint32_t id);
  void SetMessageText(const std::string& text);
  // What the message pane shows for a command: its prompt (the idle
  // message for 0).
  virtual std::string GetMessageString(uint32_t id) const;

  // The route: the active view's, then this frame.
  void AppendCommandRoute(std::vector<CommandTarget*>* route) override;

  // The bars around the client, the rest to the view (or the child of id
  // idw::kPaneFirst).
  void RecalcLayout(bool notify = true) override;

  // The idle pass: a pending layout, the bars' update handlers.
  virtual void OnIdleUpdateCmdUI();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;

 protected:
  // The route's entry for this frame's bars and menus.
  virtual CommandTarget* CommandEntry() { return this; }
  // A help request: the frame sends the help message to itself with the
  // focused window as the item; nothing is shown.
  void SendHelpRequest();
  // The menu bar's height for the frame's width (0 without a menu).
  int32_t MenuBarHeight(int32_t windowWidth) const;
  // The position of the bar item whose mnemonic is the character, -1 when
  // none.
  int MenuBarMnemonic(uint32_t character) const;
  int32_t menuHeight_ = 0;

 private:
  void PaintMenuBar(gfx::DrawContext* dc);
  // The width the bar's buttons take (0 without them).
  int32_t MenuBarButtonsWidth() const;
  // Handles a press in the bar: a button or an item; false when neither.
  bool MenuBarPress(Point windowPoint);
  Window* view_ = nullptr;
  res::ModuleId module_ = res::kProgramModule;
  std::string title_;
  std::string lastMessage_;
  int menuHot_ = -1;
  bool altArmed_ = false;
  bool tracking_ = false;
  bool idleShown_ = false;
};

// The idle pass over every frame (top-level frames and, through them, their
// MDI children): what the application's idle hook calls. Answers false (no
// further idle calls needed).
bool IdleUpdateFrames(long count = 0);

// The frame whose command routing runs now: set while a frame routes a
// command message or handles a notification, so that a window reached from
// there (a panel asked for a tooltip text) can leave the work to that frame.
// Null outside.
FrameWindow* RoutingFrame();
// Makes a frame the routing frame for its lifetime and puts back the one
// before it when it ends (routings nest: a handler may send another command).
class RoutingFrameScope {
 public:
  explicit RoutingFrameScope(FrameWindow* frame);
  ~RoutingFrameScope();
  RoutingFrameScope(const RoutingFrameScope&) = delete;
  RoutingFrameScope& operator=(const RoutingFrameScope&) = delete;

 private:
  FrameWindow* previous_;
};

}  // namespace ui
