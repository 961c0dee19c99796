// Floating frames of the framework and the dock context of sizing bars.
//
// CKIVMiniDockFrameWnd is the floating frame a framework frame puts its
// floating bars in (the frame answers it from NewFloatingFrame once the
// framework's docking is enabled). Beyond the platform's floating frame it
// resizes from all eight directions, keeps its caption on the work area,
// offers the frame's bar context menu, and gives a floating sizing bar a
// roll-up button: the frame shrinks to its caption by hand, or on its own
// once the mouse and the focus have left it.
//
// CKIVDockContext is the dock context of a sizing bar: the platform's drag,
// plus resizing a floating frame from its sides and corners through the
// bar's dynamic layout.
#pragma once

#include <cstdint>

#include "platform/docking.h"
#include "platform/runtime_class.h"

class CKIVPopupMenu;
class CKIVSizingControlBar;

// The floating roll-up modes a sizing bar stores ("RolledFloatDynamicState").
namespace kiv_roll {
constexpr int kNone = 0;           // no roll button
constexpr int kManual = 1;         // the button toggles rolled
constexpr int kAuto = 2;           // rolls up once the mouse and focus left
constexpr int kAutoPaused = 3;     // kAuto pinned open
constexpr int kAutoNarrow = 4;     // kAuto, rolled to the caption's width
constexpr int kAutoNarrowPaused = 5;
}  // namespace kiv_roll

class CKIVDockContext : public ui::DockContext {
 public:
  explicit CKIVDockContext(ui::ControlBar* bar);
  ~CKIVDockContext();

  ui::ControlBar* GetBar() const { return m_pBar; }

  // Starts dragging the bar from the screen point, the bar holding the
  // mouse capture (docked: into a side or floating; floating: the frame).
  void StartDrag(gfx::Point screen);
  // Docked: floats the bar where it is; floating: docks it where it last
  // sat.
  void ToggleDocking();

  // Starts resizing the bar's floating frame from a border (hit code
  // ui::ht::kLeft .. kBottomRight) at the screen point. The bar takes the
  // mouse capture and hands its messages to HandleResizeMessage until the
  // button is released (the new size stays), or Escape, a right press or a
  // lost capture cancels (the old size comes back). False when another
  // window holds the capture or the bar does not float.
  bool StartResize(ui::LRESULT hitTest, gfx::Point screen);
  bool resizing() const { return m_bResizing; }
  // A message of the window holding the capture while resizing: true when
  // it was used up.
  bool HandleResizeMessage(ui::Window* window, uint32_t message, ui::WPARAM wParam,
                           ui::LPARAM lParam);
  // One step of the resize to the screen point.
  void Stretch(gfx::Point screen);
  void EndResize(bool keep);

 private:
  ui::ControlBar* m_pBar = nullptr;
  bool m_bResizing = false;
  ui::LRESULT m_nHitTest = 0;
  gfx::Point m_ptStart;  // where the resize started (screen)
  gfx::Rect m_rectFrameStart;  // the floating frame's window rectangle at the start
  gfx::Rect m_rectBar;         // the bar's rectangle now (screen)
  gfx::Size m_sizeFrameBorders;  // frame less bar, both directions together
  int m_nKeyHook = 0;            // the keys' hook while resizing
};

class CKIVMiniDockFrameWnd : public ui::MiniDockFrameWindow {
 public:
  // The automatic roll-up's timer period and the ticks outside the frame
  // before it rolls up.
  static constexpr uint32_t kRollTimerPeriod = 250;
  static constexpr int kLeaveTicks = 6;

  CKIVMiniDockFrameWnd();
  ~CKIVMiniDockFrameWnd() override;

  static const ui::RuntimeClass* Class();

  // The platform's frame, resizable from all eight directions, as a tool
  // window.
  bool CreateFor(ui::Window* frame, uint32_t align) override;
  // The floating sizing bar (the first bar of the frame's dock bar), or
  // null.
  CKIVSizingControlBar* GetSizingBar() const;
  // Right after a menu was torn off into the bar this frame holds: hides
  // the popup and moves the frame with the mouse (the bar holding the
  // capture) until the left button is released (true: the popup closes and
  // the frame the menu served takes the focus). Escape, a right press, a
  // lost capture or the end of the input cancel (false): the popup shows
  // again and the bar is taken out of its frame's torn-off bars and deleted,
  // unless keepBarOnCancel (a bar torn off before, which stays the user's).
  bool StartTearOffDrag(CKIVPopupMenu* popup, bool keepBarOnCancel = false);

  // Copies the bar's roll state (mode and rolled) and places the roll
  // button; the frame is redrawn.
  void TakeRollState();
  // The roll button's click, as a press on it does.
  void OnRollButton();
  // The roll-up timer's tick (the bar's control id).
  void OnRollTimer();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- fields ----
  int m_nRollMode = kiv_roll::kNone;
  bool m_bRolled = false;
  gfx::Rect m_rectRollButton{};      // window coordinates
  gfx::Rect m_rectRolledWidth{-1, 0, -1, 0};  // left and right: the rolled width, measured once
  int m_nLeaveCountdown = kLeaveTicks;

 private:
  bool m_bInPosChanged = false;
};
