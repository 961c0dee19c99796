// Control bars: child windows of a frame that sit along one of its sides
// (toolbars, the status bar, dialog bars, docking panels), and the frame's
// layout that stacks them around what is left, the client.
//
// The layout is a message: the frame sends kSizeParent with a BarLayout
// record to each child whose id lies in a range; a bar takes its strip off
// one side of the record's rectangle and moves there (or, in query mode,
// only takes the strip). What remains goes to the window of a given id, or
// back to the caller. Anything that answers the message takes part (dock
// bars included), so the layout needs no list of kinds.
//
// A ControlBarSite is the window that keeps a list of its bars (the frame,
// and floating frames). Bars find their site among their ancestors when they
// are created.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/window.h"

namespace ui {

class ControlBar;
class MiniDockFrameWindow;
class ToolBarCtrl;

// Bar style bits (the bar's own style word, not the window's).
namespace cbrs {
constexpr uint32_t kNoAlign = 0x00000000;
constexpr uint32_t kFloating = 0x00000001;     // the bar floats in a frame of its own
constexpr uint32_t kSizeFixed = 0x00000002;    // the bar keeps its size when wrapping
constexpr uint32_t kSizeDynamic = 0x00000004;  // the bar may change its shape
constexpr uint32_t kHideInPlace = 0x00000008;
constexpr uint32_t kToolTips = 0x00000010;  // tool tips over the bar's items
constexpr uint32_t kFlyBy = 0x00000020;     // the status bar prompts for the item under the mouse
constexpr uint32_t kBorder3D = 0x00000080;
constexpr uint32_t kBorderLeft = 0x00000100;
constexpr uint32_t kBorderTop = 0x00000200;
constexpr uint32_t kBorderRight = 0x00000400;
constexpr uint32_t kBorderBottom = 0x00000800;
constexpr uint32_t kBorderAny = 0x00000F00;
constexpr uint32_t kAlignLeft = 0x00001000;
constexpr uint32_t kAlignTop = 0x00002000;
constexpr uint32_t kAlignRight = 0x00004000;
constexpr uint32_t kAlignBottom = 0x00008000;
constexpr uint32_t kAlignAny = 0x0000F000;
constexpr uint32_t kGripper = 0x00400000;
constexpr uint32_t kFloatMulti = 0x40000000;  // a floating frame may hold several bars
constexpr uint32_t kAll = 0x0040FFFF;         // every bit a bar keeps in its style word

constexpr uint32_t kOrientHorz = kAlignTop | kAlignBottom;
constexpr uint32_t kOrientVert = kAlignLeft | kAlignRight;
// A side and the border line facing the client.
constexpr uint32_t kLeft = kAlignLeft | kBorderRight;
constexpr uint32_t kTop = kAlignTop | kBorderBottom;
constexpr uint32_t kRight = kAlignRight | kBorderLeft;
constexpr uint32_t kBottom = kAlignBottom | kBorderTop;
}  // namespace cbrs

// Modes of CalcDynamicLayout.
namespace lm {
constexpr uint32_t kStretch = 0x01;   // stretch to the whole length of its side
constexpr uint32_t kHorz = 0x02;      // horizontal (else vertical)
constexpr uint32_t kMRUWidth = 0x04;  // the width it last had floating
constexpr uint32_t kHorzDock = 0x08;  // docked on a horizontal side
constexpr uint32_t kVertDock = 0x10;  // docked on a vertical side
constexpr uint32_t kLengthY = 0x20;   // the length is a height, not a width
constexpr uint32_t kCommit = 0x40;    // remember the result
}  // namespace lm

// Modes of RepositionBars.
namespace repos {
constexpr uint32_t kDefault = 0;  // move the bars and the left-over window
constexpr uint32_t kQuery = 1;    // compute the left-over rectangle, move nothing
constexpr uint32_t kExtra = 2;    // as kDefault, less a border around the left-over rectangle
}  // namespace repos

// The ids of a frame's standard children.
namespace idw {
constexpr int kToolBar = 0xE800;    // 59392: the first toolbar
constexpr int kStatusBar = 0xE801;  // 59393
constexpr int kPreviewBar = 0xE802;
constexpr int kResizeBar = 0xE803;
constexpr int kDockBarTop = 0xE81B;     // 59419
constexpr int kDockBarLeft = 0xE81C;    // 59420
constexpr int kDockBarRight = 0xE81D;   // 59421
constexpr int kDockBarBottom = 0xE81E;  // 59422
constexpr int kDockBarFloat = 0xE81F;   // 59423
constexpr int kControlBarFirst = 0xE800;
constexpr int kControlBarLast = 0xE8FF;
constexpr int kPaneFirst = 0xE900;  // 59648: the view, or an MDI frame's client
constexpr int kPaneLast = 0xE9FF;
}  // namespace idw

namespace msg {
// The frame's layout asks a child for its part: lParam BarLayout*. A child
// that takes part answers 0 after taking its strip.
constexpr uint32_t kSizeParent = 0x0361;
// The idle update pass over a bar: wParam 1 to disable items without a
// handler; lParam the CommandTarget* the commands enter.
constexpr uint32_t kIdleUpdateCmdUI = 0x0363;
// Shows a text in the frame's message pane: wParam a string id (its
// prompt), or 0 with lParam a const char*.
constexpr uint32_t kSetMessageString = 0x0362;
// Puts back the text shown before the last kSetMessageString.
constexpr uint32_t kPopMessageString = 0x0375;
}  // namespace msg

// What the layout message carries.
struct BarLayout {
  // In query mode the bars only take their strips.
  bool query = false;
  // The rectangle left so far (the parent's client coordinates); each bar
  // takes its strip off it.
  Rect rect;
  // The moves of this layout, applied together at the end (null in query
  // mode).
  DeferredPositions* moves = nullptr;
};

// Lays out the children of `parent` whose ids lie in first..last (the
// left-over id excepted) over the client rectangle: each visible bar takes
// its strip along the whole length of its side, the oldest first (the bottom
// of the Z order), so the first bar made is outermost. Then the window of the
// left-over id gets what remains. In repos::kQuery *rectParam receives what
// remains and nothing moves; in repos::kExtra *rectParam holds border widths
// (left, top, right, bottom) taken off the remaining rectangle before the
// left-over window gets it.
void RepositionBars(Window* parent, uint32_t first, uint32_t last, uint32_t leftOver,
                    uint32_t mode = repos::kDefault, Rect* rectParam = nullptr);

// A window that keeps control bars: the frame, a floating frame.
class ControlBarSite {
 public:
  virtual ~ControlBarSite();

  // The bars of this site in the order they were added.
  const std::vector<ControlBar*>& controlBars() const { return bars_; }
  // Bars add and remove themselves; each is listed once.
  void AddControlBar(ControlBar* bar);
  void RemoveControlBar(ControlBar* bar);
  // The listed bar of the id, or null.
  ControlBar* GetControlBar(int id) const;

  // Shows or hides the bar; the layout follows now or, with delay, on the
  // next idle pass (RecalcLayoutIfDelayed).
  virtual void ShowControlBar(ControlBar* bar, bool show, bool delay);
  // Places the bars and gives the rest to the client.
  virtual void RecalcLayout(bool notify = true) = 0;
  // Asks for a layout on the next idle pass.
  void DelayRecalcLayout(bool notify = true);
  bool layoutPending() const { return layoutPending_; }
  // Runs the layout that was asked for; true when one ran.
  bool RecalcLayoutIfDelayed();
  // A new, not yet created floating frame for a bar of this site (docking
  // makes one when a bar floats). The base makes the platform's; a site
  // with frames of its own kind answers one of those.
  virtual MiniDockFrameWindow* NewFloatingFrame();

 protected:
  // Set while RecalcLayout runs, so that size messages it causes do not
  // start another.
  bool inRecalcLayout_ = false;

 private:
  std::vector<ControlBar*> bars_;
  bool layoutPending_ = false;
  bool layoutNotify_ = true;
};

// The base of every bar. A bar is a child window of its site (or of a dock
// bar inside it); its size comes from CalcFixedLayout / CalcDynamicLayout and
// its place from the frame's layout.
class ControlBar : public Window {
 public:
  ControlBar();
  ~ControlBar() override;

  // Creates the bar as a child of parent: the window style (ws:: bits; the
  // bar adds ws::kChild), the bar style (cbrs:: bits) and the id. The bar
  // joins the first ControlBarSite among its ancestors (parent included).
  bool CreateBar(Window* parent, uint32_t windowStyle, uint32_t barStyle, int id,
                 const std::string& text = "");

  uint32_t GetBarStyle() const { return barStyle_; }
  // Keeps only the cbrs::kAll bits; repaints, and asks the site for a
  // layout on its next idle pass.
  virtual void SetBarStyle(uint32_t style);
  // Horizontal: aligned to the top or bottom, or floating horizontally.
  bool IsHorizontal() const;
  bool IsFloating() const { return (barStyle_ & cbrs::kFloating) != 0; }

  // Border widths inside the bar's client area (left, top, right, bottom),
  // around its contents, besides the border lines of the style.
  void SetBorders(int32_t left, int32_t top, int32_t right, int32_t bottom);
  Rect borders() const { return borders_; }
  // The rectangle inside the borders and border lines, and past the
  // gripper of a docked bar with cbrs::kGripper (at the left of a
  // horizontal bar, at the top of a vertical one).
  virtual void CalcInsideRect(Rect* rect, bool horizontal) const;
  bool HasGripper() const;
  // The gripper's ridge in client coordinates (empty without one).
  Rect GripperRect() const;
  // The border lines' widths (1 pixel per cbrs::kBorder* bit, 2 with
  // kBorder3D), as a rectangle of insets.
  Rect BorderLineInsets() const;

  // The bar's size: with stretch, the bar takes 32767 along its side (the
  // layout clips it); otherwise its own extent. The base is the border lines
  // and borders around an empty inside.
  virtual Size CalcFixedLayout(bool stretch, bool horizontal);
  // The size for a length along the side (-1: the bar's choice) in a mode
  // of lm:: bits. The base answers CalcFixedLayout(stretch, horizontal) of
  // the mode's bits.
  virtual Size CalcDynamicLayout(int32_t length, uint32_t mode);

  // The idle update of the bar's items against the route entering at target.
  virtual void OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler);

  // The site the bar belongs to (the frame, also while floating).
  ControlBarSite* GetDockSite() const { return site_; }
  // Moves the bar to another site's list (docking keeps the frame as the
  // site while a bar floats; a floating frame may use this for its own).
  void SetDockSite(ControlBarSite* site);
  // Set by docking: the dock bar the bar sits in (null: placed directly by
  // the frame's layout).
  Window* dockBar() const { return dockBar_; }
  void SetDockBar(Window* dockBar) { dockBar_ = dockBar; }
  // The sides the bar may dock on (cbrs::kAlignAny bits), for docking.
  uint32_t dockStyle() const { return dockStyle_; }
  void EnableDocking(uint32_t alignStyle) { dockStyle_ = alignStyle & cbrs::kAlignAny; }
  // What a dock bar knows about the bar's shape.
  virtual bool IsDockBar() const { return false; }

  // Whether the layout counts the bar (visible, or shown on the next
  // delayed layout).
  virtual bool IsVisibleForLayout() const;
  // The show state a delayed show or hide will give (see ShowControlBar).
  void DelayShow(bool show);
  // Applies a delayed show or hide; the site's idle layout calls it.
  void ApplyDelayedShow();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The bar's share of the layout message. The base takes its size along
  // its side and, unless querying, moves there.
  virtual void OnSizeParent(BarLayout* layout);
  // Paints the bar's client area; the base fills with the button face and
  // draws the border lines.
  virtual void DoPaint(gfx::DrawContext* dc);
  void DrawBorderLines(gfx::DrawContext* dc, Rect rect) const;

 private:
  uint32_t barStyle_ = 0;
  uint32_t dockStyle_ = 0;
  Rect borders_{};
  ControlBarSite* site_ = nullptr;
  Window* dockBar_ = nullptr;
  int delayedShow_ = -1;  // -1 none, 0 hide, 1 show
};

// A bar around one child control that runs along its inside: a ToolBarCtrl
// (sized by its buttons, and updated by the idle pass) or any control that
// keeps its own extent across the bar.
class ControlHostBar : public ControlBar {
 public:
  // The control becomes the bar's child (it is re-parented); the bar's
  // extent across its side is the control's current height (horizontal) or
  // width (vertical) plus borders.
  void SetControl(Window* control);
  Window* control() const { return control_; }

  Size CalcFixedLayout(bool stretch, bool horizontal) override;
  void OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) override;
  // The control moves with the borders and the gripper.
  void SetBarStyle(uint32_t style) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PlaceControl();
  Window* control_ = nullptr;
};

// A toolbar bar: a ToolBarCtrl loaded from a toolbar resource, whose buttons
// send their commands to the frame and follow the idle update.
class ToolBar : public ControlHostBar {
 public:
  ToolBar();
  ~ToolBar() override;
  // Creates the bar and its control (flat, with tool tips when the bar
  // style says so).
  bool Create(Window* parent, uint32_t windowStyle = ws::kVisible, uint32_t barStyle = cbrs::kTop,
              int id = idw::kToolBar);
  // Loads the buttons from the toolbar resource and its bitmap.
  bool LoadToolBar(int32_t resourceId);
  ToolBarCtrl* GetToolBarCtrl() const;

  // With cbrs::kFlyBy the frame's message pane shows the prompt of the
  // button under the mouse, and the idle message when it leaves.
  bool PreTranslateMessage(Message& message) override;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The window class every bar is created with (registered on first use).
extern const char* const kControlBarClass;

}  // namespace ui
