// Frames holding several documents: the MDI frame, its client window (the
// area the children live in) and the child frames, each with its own view,
// bars and, optionally, its own menu that the frame's bar shows while the
// child is active.
//
// One child is active at a time. Activating another sends both of them the
// MDI-activate message (wParam the child losing, lParam the child gaining):
// first the one losing, then the one gaining. A new child follows the
// active child's state (maximised or not). While the active child is
// maximised it fills the client without its frame, and the frame's caption
// reads "Frame - [Child]". The frame's command route starts with the active
// child frame's route.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace ui {

class MDIChildWindow;
class MDIFrameWindow;

namespace msg {
constexpr uint32_t kMDIDestroy = 0x0221;  // wParam: the child
// To the client: wParam the child to activate. To a child: wParam the child
// losing activation, lParam the child gaining it (either may be null).
constexpr uint32_t kMDIActivate = 0x0222;
constexpr uint32_t kMDIRestore = 0x0223;   // wParam: the child
constexpr uint32_t kMDINext = 0x0224;      // wParam: the child (null: active); lParam: 1 previous
constexpr uint32_t kMDIMaximize = 0x0225;  // wParam: the child
constexpr uint32_t kMDITile = 0x0226;      // wParam: mditile:: bits
constexpr uint32_t kMDICascade = 0x0227;
constexpr uint32_t kMDIIconArrange = 0x0228;
constexpr uint32_t kMDIGetActive =
    0x0229;  // lParam: bool* maximised (may be null); returns the child
constexpr uint32_t kMDISetMenu = 0x0230;  // wParam: the menu the bar is to show (null: the frame's)
constexpr uint32_t kMDIRefreshMenu = 0x0234;
}  // namespace msg

namespace mditile {
constexpr WPARAM kVertical = 0x0000;
constexpr WPARAM kHorizontal = 0x0001;
}  // namespace mditile

// The window menu's commands, which the MDI frame handles.
namespace mdicmd {
constexpr uint32_t kWindowArrange = 0xE131;
constexpr uint32_t kWindowCascade = 0xE132;
constexpr uint32_t kWindowTileHorz = 0xE133;
constexpr uint32_t kWindowTileVert = 0xE134;
}  // namespace mdicmd

// The first id the client gives its children; they are numbered in the
// order they were made, without gaps. The window menu lists the first nine
// under these ids; the tenth entry is "More Windows..." (kMoreWindowsId),
// left to the program's handlers.
constexpr int kFirstMDIChildId = 0xFF00;
constexpr int kMaxListedMDIChildren = 9;
constexpr uint32_t kMoreWindowsId = 0xFF09;
// A pop-up holding a command of this range is the window menu.
constexpr uint32_t kWindowCommandFirst = 0xE130;
constexpr uint32_t kWindowCommandLast = 0xE13F;

extern const char* const kMDIClientClass;

// What watches a client from outside (the framework's MDI frame): every
// message to the client first (true: taken, with its result) and after the
// client's own handling, and each child's arrival and departure.
class MDIClientObserver {
 public:
  virtual ~MDIClientObserver() = default;
  virtual bool OnClientMessage(uint32_t, WPARAM, LPARAM, LRESULT*) { return false; }
  virtual void AfterClientMessage(uint32_t, WPARAM, LPARAM) {}
  // Made, before it is shown and activated.
  virtual void OnChildCreated(MDIChildWindow*) {}
  // Its window is being destroyed.
  virtual void OnChildDestroying(MDIChildWindow*) {}
};

// The client: a child of the MDI frame (id idw::kPaneFirst) that the layout
// gives what the bars leave; the children are its child windows.
class MDIClient : public Window {
 public:
  MDIClient();
  ~MDIClient() override;

  bool CreateClient(MDIFrameWindow* frame);
  MDIFrameWindow* frame() const { return frame_; }
  // One observer at a time (null: none); not owned.
  void SetObserver(MDIClientObserver* observer) { observer_ = observer; }
  MDIClientObserver* observer() const { return observer_; }

  // The children, top of Z order (most recently active) first.
  std::vector<MDIChildWindow*> MDIChildren() const;
  // The children in the order they were made (their ids' order).
  std::vector<MDIChildWindow*> ChildrenInOrder() const;
  // Puts the list of children at the end of a window menu: a separator and
  // one item per child ("&1 Title", the active one checked), replacing the
  // list a previous call put there.
  void RefreshWindowMenu(Menu* windowMenu) const;
  MDIChildWindow* GetActive(bool* maximized = nullptr) const;

  void Activate(MDIChildWindow* child);
  // The next child (the active one goes to the bottom), or the previous
  // (the bottom one comes up).
  void Next(bool previous = false);
  void Maximize(MDIChildWindow* child);
  // Shrinks the child to its caption in the first free place along the
  // bottom of the client; the next child that is not minimised takes over.
  void Minimize(MDIChildWindow* child);
  // Puts back a maximised child's rectangle, or a minimised one's (or
  // maximises it again when it was maximised before).
  void Restore(MDIChildWindow* child);
  // Cascading and tiling place the children that are not minimised, and
  // line up the minimised ones along the bottom.
  void Cascade();
  void Tile(bool horizontal);
  // Lines the minimised children up along the bottom, in creation order.
  void ArrangeIconic();
  // A rectangle a new child takes (cascading from the client's corner).
  Rect DefaultChildRect();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class MDIChildWindow;
  void OnChildCreated(MDIChildWindow* child);
  void OnChildDestroyed(MDIChildWindow* child);
  // Activate, with the child that left (destroyed) named to the one gaining
  // when no child is active any more.
  void ActivateAfter(MDIChildWindow* child, MDIChildWindow* departed);
  // Places a maximised child so that its client fills the client area.
  void PlaceMaximized(MDIChildWindow* child);

  LRESULT HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
  MDIFrameWindow* frame_ = nullptr;
  MDIClientObserver* observer_ = nullptr;
  MDIChildWindow* active_ = nullptr;
  std::vector<MDIChildWindow*> order_;
  int cascadeStep_ = 0;
  // Set once the client is being destroyed: its dying children hand the
  // activation to nobody.
  bool closing_ = false;
};

class MDIFrameWindow : public FrameWindow {
 public:
  MDIFrameWindow();
  ~MDIFrameWindow() override;

  // The frame and its client.
  bool CreateFrame(const std::string& title, uint32_t style = ws::kOverlappedWindow,
                   const Rect& rect = Rect{100, 100, 740, 580}, Window* owner = nullptr,
                   int32_t menuId = 0, res::ModuleId module = res::kProgramModule);

  MDIClient* client() const { return client_.get(); }
  MDIChildWindow* MDIGetActive(bool* maximized = nullptr) const;
  void MDIActivate(MDIChildWindow* child);
  void MDINext();
  void MDIPrev();
  void MDIMaximize(MDIChildWindow* child);
  void MDIRestore(MDIChildWindow* child);

  // The active child's view.
  Window* GetActiveView() const override;
  Window* LayoutClient() const override;
  // The active child's menu when it has one, else the frame's own.
  Menu* BarMenu() const override;
  // The maximised active child.
  Window* MenuBarButtonsTarget() const override;
  // "Frame - [Child]" while the active child is maximised.
  void UpdateFrameTitle() override;
  // The active child frame's route, then this frame.
  void AppendCommandRoute(std::vector<CommandTarget*>* route) override;
  // The frame's bars, then the active child's.
  void OnIdleUpdateCmdUI() override;
  // The bar's menu or caption changed (activation, maximising). A change of
  // the menu is told to the client (msg::kMDISetMenu) before the frame is
  // redrawn.
  void OnActiveChildChanged();
  // The menu the active child asks for, else the frame's own.
  Menu* ActiveMenu() const;

  bool PreTranslateMessage(Message& message) override;
  // A window menu about to show gets the list of children.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<MDIClient> client_;
  Menu* shownMenu_ = nullptr;
  Window* shownButtons_ = nullptr;
};

class MDIChildWindow : public FrameWindow {
 public:
  MDIChildWindow();
  ~MDIChildWindow() override;

  // Creates the child in the frame's client, with its own menu when the
  // resource id is not 0, and activates it. Maximised when the active child
  // is (or style has ws::kMaximize). The rectangle (client coordinates of
  // the MDI client) defaults to a cascading place.
  bool CreateChild(MDIFrameWindow* frame, const std::string& title, uint32_t style = 0,
                   const Rect* rect = nullptr, int32_t menuId = 0,
                   res::ModuleId module = res::kProgramModule);

  // A new child of a class known to the run-time class registry by its name
  // (runtime_class.h) that is an MDI child window: `prepare` runs on the
  // object before its window is made (false refuses it), then the window is
  // made as CreateChild makes it, and from then on the window's end deletes
  // the object. Null, the object deleted, when the class is unknown or
  // abstract, is no MDI child window, is refused, or its window could not
  // be made.
  static MDIChildWindow* CreateByClassName(
      const std::string& className, MDIFrameWindow* frame, const std::string& title,
      uint32_t style = 0, const std::function<bool(MDIChildWindow&)>& prepare = {});

  MDIFrameWindow* GetMDIFrame() const { return frame_; }
  // The menu the frame's bar shows while this child is active (null: the
  // frame's own).
  void SetChildMenu(std::unique_ptr<Menu> menu);
  Menu* childMenu() const { return menu_.get(); }

  void MDIActivate();
  void MDIMaximize();
  void MDIMinimize();
  void MDIRestore();
  void MDIDestroy();
  bool isMaximizedInClient() const { return maximized_; }

  // Called with the activation message: active when this child gains. When
  // the active child is destroyed, the one taking over is told it as the
  // deactivated one (null when it went with its C++ object, which is no
  // longer whole by then).
  virtual void OnMDIActivate(bool active, MDIChildWindow* activated, MDIChildWindow* deactivated);

  void UpdateFrameTitle() override;
  // A press of a mouse button anywhere inside activates the child.
  bool PreTranslateMessage(Message& message) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class MDIClient;
  MDIFrameWindow* frame_ = nullptr;
  std::unique_ptr<Menu> menu_;
  Rect restoreRect_{};
  bool maximized_ = false;
  // Minimised straight from maximised: restoring maximises again.
  bool maximizeOnRestore_ = false;
  bool destructing_ = false;  // set by the destructor before the window goes
};

}  // namespace ui
