// The resizable docking bar the program's panels are made of.
//
// Docked, a sizing bar draws its own non-client area: a border, a caption
// strip (the title, or a gripper) with a Hide and an Expand button, and
// sizing edges towards its neighbours in the row and towards the frame's
// view. The bars of a row share the row's length; one can be expanded to take
// the whole row while the others keep their minimum. Floating, it lives in a
// CKIVMiniDockFrameWnd, whose frame does the resizing and may roll it up. It
// keeps one size per docking kind (top or bottom, left or right, floating)
// and stores them, with its expanded and roll-up state, in the profile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_framework.h"
#include "framework/kiv_global_data.h"
#include "framework/kiv_mini_frame.h"
#include "platform/control_bar.h"
#include "platform/runtime_class.h"

namespace ui {
class ToolTip;
}

class CKIVSizingControlBar;

// A caption button of a docked sizing bar: Hide or Expand.
struct CKIVSCBButton : KIVCaptionButtonState {
  uint32_t tooltipId = 0;  // 16011 "Hide docked window", 16012/16013 for Expand
  bool hidden = false;
  CKIVSizingControlBar* owner = nullptr;
  // 13 x 13 (the menu image and 4 around it); 0 x 0 when hidden.
  gfx::Size GetSize() const;
  // The button's rectangle in window coordinates.
  gfx::Rect GetRect() const;
};

class CKIVSizingControlBar : public ui::ControlBar, public KIVSizingBarState {
 public:
  // Strings of the caption buttons' tooltips.
  static constexpr uint32_t kHideTip = 16011;
  static constexpr uint32_t kExpandTip = 16012;
  static constexpr uint32_t kContractTip = 16013;
  // Edge flags (m_nEdgeFlags).
  static constexpr int kEdgeLeft = 1;
  static constexpr int kEdgeRight = 2;
  static constexpr int kEdgeTop = 4;
  static constexpr int kEdgeBottom = 8;
  static constexpr int kEdgesInUse = 16;
  // Stored sizes above this are taken as missing: no row's sum can
  // overflow.
  static constexpr int kLargestStoredSize = 32767;

  CKIVSizingControlBar();
  ~CKIVSizingControlBar() override;

  static const ui::RuntimeClass* Class();

  // Makes the bar: the bar style takes the style's cbrs bits, the window
  // the rest; every size becomes the default size; with a caption the strip
  // is the global data's text height (at least 12). False when the window
  // cannot be made.
  virtual bool Create(const std::string& title, ui::Window* parent, gfx::Size defaultSize,
                      bool hasCaption, int id, uint32_t style);
  // The minimum (the floating size grows to it) and the maximum (a positive
  // one shrinks the floating size; 0 or less: none).
  void SetMinSize(int cx, int cy);
  void SetMaxSize(int cx, int cy);
  // The platform's docking, with the framework's dock context.
  void EnableDocking(uint32_t dockStyle);

  // The profile's values of the bar ("%s-SCBar-%d").
  virtual void LoadState(const std::string& profile);
  virtual void SaveState(const std::string& profile);
  // The section the bar's values lie in.
  std::string StateSection(const std::string& profile) const;
  // Asked before Hide hides the bar and before its floating frame closes.
  virtual bool CanHide() { return true; }

  virtual void StartTracking(ui::LRESULT edge);
  virtual void StopTracking();
  virtual void OnTrackUpdateSize(gfx::Point point);
  virtual void OnTrackInvertTracker();
  virtual void AlignControlBars();
  virtual void DrawCaption(gfx::DrawContext& dc, const gfx::Rect& rect);
  // Disables (true) or enables every child window.
  virtual void DisableChildren(bool disable);
  virtual bool ClipCaptionToUpdateRegion() { return true; }

  bool IsFloating() const;
  bool IsHorzDocked() const;
  bool IsVertDocked() const;
  // Expands the bar to its row's whole length (or, with toggle, flips it).
  void ToggleExpand(bool toggle);
  bool IsExpanded() const { return m_bExpanded; }

  // Class-wide caption style: caption text, forced gradient, Expand hidden
  // when alone in the row. Every sizing bar's non-client area is repainted.
  static void SetCaptionStyle(bool drawText, bool forceGradient, bool hideExpandWhenAlone);
  static bool CaptionDrawsText() { return s_bDrawText; }
  static bool CaptionGradient() { return s_bGradient; }
  static bool HidesExpandWhenAlone() { return s_bHideExpandWhenAlone; }
  // The live sizing bars in creation order.
  static const std::vector<CKIVSizingControlBar*>& AllBars();

  // Edge code (ht::kLeft, kRight, kTop, kBottom) visibility and rectangle
  // (window coordinates of the window rectangle given).
  bool IsEdgeVisible(ui::LRESULT edge) const;
  bool GetEdgeRect(const gfx::Rect& windowRect, ui::LRESULT edge, gfx::Rect* out) const;
  // The strip of the thickness along the edge's side of the rectangle.
  static gfx::Rect EdgeStrip(const gfx::Rect& rect, ui::LRESULT edge, int thickness);

  // The visible sizing bars of the bar's row, in row order (the bar itself
  // included), and every visible bar of the row.
  std::vector<CKIVSizingControlBar*> GetRowSizingBars() const;
  std::vector<ui::ControlBar*> GetRowBars() const;
  // The bar's place among the row's visible bars; whether it is first or
  // last.
  bool IsFirstInRow() const;
  bool IsLastInRow() const;
  // Row negotiation: the row's length shared out; false when the bar had to
  // go to a row of its own.
  bool NegotiateSpace(int length, bool horizontal);
  // The length the row can use (the dock bar's layout rectangle, else the
  // frame's client rectangle): its width, or its height less 2.
  int AvailableLength(bool horizontal) const;

  // ---- the platform's slots ----
  ui::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  ui::Size CalcDynamicLayout(int32_t length, uint32_t mode) override;
  void OnUpdateCmdUI(ui::CommandTarget* target, bool disableIfNoHandler) override;
  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- KIVSizingBarState ----
  ui::Window* BarWindow() override { return this; }
  void LoadSizes(const std::string& profileSection) override { LoadState(profileSection); }
  void SaveSizes(const std::string& profileSection) override { SaveState(profileSection); }

  CKIVDockContext* GetFrameworkDockContext() const { return m_pDockContext.get(); }

  // ---- fields ----
  gfx::Size m_szHorz{200, 200};
  gfx::Size m_szVert{200, 200};
  gfx::Size m_szFloat{200, 200};
  int m_nEdgeFlags = 0;
  ui::LRESULT m_htEdge = 0;
  gfx::Size m_szMax{-1, -1};
  gfx::Size m_szMin{33, 32};
  gfx::Size m_szMinT{0, 0};
  gfx::Size m_szMaxT{0, 0};
  gfx::Size m_szOld{0, 0};
  gfx::Point m_ptOld{0, 0};
  bool m_bTracking = false;
  bool m_bJustShown = false;
  bool m_bNegotiate = false;
  int m_nDockBarID = 0;
  int m_cxEdge = 5;
  int m_cyGripper = 0;
  bool m_bExpanded = false;
  std::unique_ptr<ui::ToolTip> m_pToolTip;
  bool m_bAloneInRow = false;
  bool m_bActive = false;
  gfx::Rect m_rectRedraw{};
  int m_nBorder = 5;
  int m_nRollMode = kiv_roll::kNone;
  bool m_bRolled = false;
  CKIVSCBButton m_Buttons[2];  // Hide, then Expand
  std::unique_ptr<CKIVDockContext> m_pDockContext;

 protected:
  // ---- the non-client area and the mouse (kiv_sizing_bar_nc.cpp) ----
  void OnNcCalcSize(gfx::Rect* rect);
  ui::LRESULT OnNcHitTest(gfx::Point screen);
  void OnNcPaint(gfx::DrawContext* dcGiven, const gfx::Rect* updateRegion);
  void NcPaintButtons();
  void RedrawButton(CKIVSCBButton& button);
  // The caption strip's rectangle in window coordinates.
  gfx::Rect CaptionRect() const;
  bool OnNcLButtonDown(ui::LRESULT hit, gfx::Point screen);
  void OnLButtonDown(gfx::Point client);
  void OnLButtonUp(gfx::Point client);
  void OnMouseMove(gfx::Point client);
  void OnNcMouseMove(ui::LRESULT hit, gfx::Point screen);
  void OnLButtonDblClk(gfx::Point client);
  void OnNcLButtonDblClk(ui::LRESULT hit, gfx::Point screen);
  void OnRButtonDown(gfx::Point screen);
  bool OnSetCursor(ui::LRESULT hit);
  // Hot state of the caption buttons for a point (window coordinates).
  void UpdateButtonsHot(gfx::Point window);
  void SendPopupMenuRequest(gfx::Point screen);
  void DoPaint(gfx::DrawContext* dc) override;

  // ---- the layout (kiv_sizing_bar.cpp) ----
  int OnCreate();
  void OnWindowPosChanging(ui::WindowPos* pos);
  void OnWindowPosChanged();
  void OnDestroyBar();
  // The tracker's rectangle in the frame's window coordinates.
  gfx::Rect TrackerRect() const;

 private:
  static bool s_bDrawText;
  static bool s_bGradient;
  static bool s_bHideExpandWhenAlone;
};
