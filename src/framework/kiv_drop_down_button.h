// The drop-down toolbar button and its palette. The button stands on a bar
// for a whole palette of commands: it shows the image of the palette command
// chosen last, a short click runs that command, and holding it down for half
// a second drops a small frame (CKIVDropDownFrame) holding a copy of the
// palette as a bar (CKIVDropDownToolBar), from which the user picks another
// command; the pick becomes the button's command and image and runs.
//
// The palette is a toolbar with its own images and sizes (a locked bar). A
// button counts its palette only while that bar's window lives: without one
// it draws and measures as a plain button and never drops.
//
// Archive body, after the toolbar button's (little-endian):
//
//   item             form
//   --------------   --------------------------------------------------
//   palette          32 bits: the palette's resource id, 0 for none
//   name             string
//   palette index    32 bits, signed: the current command's position among
//                    the palette's buttons that are no separators
//
// Reading looks the palette up again by its id: the first live
// CKIVDropDownToolBar of that resource id, else none. No other kind of bar
// ever becomes the palette of a stored button.
#pragma once

#include <cstdint>
#include <string>

#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"
#include "platform/mini_frame.h"

class CKIVDropDownFrame;

// The palette bar: a locked toolbar (its own images and sizes). Inside a drop-down frame it follows
// the pointer while the mouse button is held and runs the command released on. The customise dialog
// does not list it, and the workspace does not store it.
class CKIVDropDownToolBar : public CKIVToolBar {
 public:
  // The pointer is looked for this often after it was last over the bar.
  static constexpr uintptr_t kMouseLeaveTimer = 2;
  static constexpr uint32_t kMouseLeaveCheck = 100;

  CKIVDropDownToolBar();
  ~CKIVDropDownToolBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Always as locked, whatever the caller asks.
  bool LoadImageStrips(uint32_t resource, uint32_t cold = 0, uint32_t menu = 0, bool locked = false,
                       uint32_t disabled = 0, uint32_t disabledMenu = 0) override;
  bool LoadFromResource(uint32_t resource, uint32_t cold = 0, uint32_t menu = 0,
                        bool locked = false, uint32_t disabled = 0, uint32_t disabledMenu = 0,
                        uint32_t hot = 0) override;
  // The buttons follow the update handlers of the command receiver, not of
  // the target the caller names.
  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  // A pick inside a drop-down frame: disabled buttons and commands 0 and -1
  // are refused; otherwise the frame's button takes the command, the command
  // is posted to the receiver and the frame goes (with this bar). True when
  // taken.
  bool InterceptCommand(CKIVToolbarButton* button) override;
  bool IsListedInCustomize() const override { return false; }
  // The owner window the bar was given, when it has one; else the toolbar's.
  ui::Window* GetCommandReceiver() const override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- the message handlers (tests call them) ----
  // The hot button follows the pointer, held down.
  void OnPaletteMouseMove(gfx::Point point);
  // Outside the client area the frame goes; inside, the hot button is the
  // one released on.
  void OnPaletteLButtonUp(gfx::Point point);
  void OnPaletteMouseLeave();

  // The window the bar's commands and prompts go to (the palette's owner);
  // null: the toolbar's own rule.
  ui::Window* m_pOwnerWnd = nullptr;

 private:
  // Makes the button at the index hot (-1: none): it takes the pressed
  // look, the one before loses it, both are repainted, the prompt follows.
  void SetHotButton(int index);
  void ArmMouseLeaveCheck();

  bool m_bLeaveCheckArmed = false;
};

class CKIVDropDownToolbarButton : public CKIVToolbarButton {
 public:
  // The hold timer, on the bar the button stands on.
  static constexpr uintptr_t kHoldTimer = 1;
  static constexpr uint32_t kHoldDelay = 500;

  CKIVDropDownToolbarButton();
  // A button of the palette under the name; its command is the palette's
  // first button's.
  CKIVDropDownToolbarButton(const std::string& name, CKIVToolBar* palette);
  // Stops a running hold and closes an open frame.
  ~CKIVDropDownToolbarButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  // ---- the toolbar button's slots ----
  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  // The first press starts the hold (false: the bar goes on with the press);
  // the hold timer's call drops the palette, or closes an open frame.
  bool OnClick(ui::Window* bar, bool delay = true) override;
  // A release during the hold: false, so that the bar runs the command.
  // Otherwise an open frame closes: true.
  bool OnClickUp() override;
  void AttachToBar(ui::Window* bar) override;
  // The menu item of the button: the name, no command, and the palette's
  // commands as its sub-menu.
  bool FillMenuItemText(CKIVToolbarButton* menuButton) override;
  // Repaints the button; a hold under way ends without dropping.
  void OnCancel() override;
  int32_t DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override;

  // ---- the drop-down button's own ----
  // The command becomes the button's; the palette index is the position,
  // among the palette's buttons that are no separators, of the first with
  // that command (0 when none).
  void SetDefaultCommand(uint32_t command);
  // The palette while its bar's window lives; null otherwise.
  CKIVToolBar* GetPalette() const;
  CKIVDropDownFrame* GetDropDownFrame() const { return m_pFrame; }
  bool IsHoldRunning() const { return m_nTimer != 0; }

  // ---- fields ----
  CKIVToolBar* m_pPalette = nullptr;
  std::string m_strName;
  // The open frame: it tells the button when it goes.
  CKIVDropDownFrame* m_pFrame = nullptr;
  ui::Window* m_pParentBar = nullptr;
  uintptr_t m_nTimer = 0;
  int m_iPaletteIndex = 0;

  // The one button whose hold timer runs.
  static CKIVDropDownToolbarButton* s_pHoldTarget;

 private:
  friend class CKIVDropDownFrame;

  // Opens the frame under (or beside) the button; nothing without a
  // palette or with a frame open.
  void DropPalette();
  // Closes an open frame without telling the bar of a release.
  void CloseFrame();
  void StopHold();
  // A menu bar holding the button learns which button is dropped.
  void TellMenuBar();
  void Repaint();
  CKIVToolBar* ParentToolBar() const;

  // The window the hold timer runs on.
  ui::Window* m_pTimerWindow = nullptr;
};

// The small frame the palette drops in: a pop-up that is never activated,
// with a raised double border around a copy of the palette. It goes when a
// command is picked, on a click outside, when the program loses the
// activation (unless the bars are being customised) or when its button
// closes it; then its button is released and repainted and the object
// deletes itself.
class CKIVDropDownFrame : public ui::MiniFrameWindow {
 public:
  static constexpr int kPaletteBarId = 59431;
  static constexpr const char* kClassName = "KIVDropDownFrame";
  // The frame's border around the palette bar, and the room it adds.
  static constexpr int32_t kBarInset = 2;
  static constexpr int32_t kFrameExtra = 6;
  // The gap kept between a frame moved above its button and the button.
  static constexpr int32_t kAboveGap = 4;

  CKIVDropDownFrame();
  ~CKIVDropDownFrame() override;

  static const ui::RuntimeClass* Class();

  // Creates the frame at (x, y) in screen coordinates (both -1: 5 pixels
  // inside the window's client area, or (0, 0) without a window), owned by
  // the window's owner (or parent), holding a copy of the palette, and shows
  // it without activation. False when it could not be made: the object is
  // then the caller's to delete.
  bool Create(ui::Window* window, int32_t x, int32_t y, CKIVToolBar* palette);
  // Sizes the frame to its palette and keeps it on the work area.
  void RecalcLayout();
  CKIVDropDownToolBar* GetPaletteBar() { return &m_wndToolBar; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void PostNcDestroy() override;

  // ---- fields ----
  CKIVDropDownToolBar m_wndToolBar;
  CKIVToolBar* m_pSourcePalette = nullptr;
  gfx::Point m_ptPosition{-1, -1};
  // Whether the going frame tells its button's bar of a release: not when
  // the button itself closes it, as the bar is then handling its own.
  bool m_bDestroyBar = true;
  std::string m_strTitle;
  CKIVDropDownToolbarButton* m_pParentBtn = nullptr;

 private:
  int OnCreateFrame();
  void OnDestroyFrame();
  void OnPaintFrame();

  // The bar the button stood on when the frame opened.
  CKIVToolBar* m_pButtonBar = nullptr;
  // Set once Create succeeded: only then does the object delete itself.
  bool m_bOwnsItself = false;
};
