// Docking: a frame's dock bars along its sides hold control bars in rows; a
// bar can be docked at a rectangle (which picks the row and the offset along
// it), floated in a mini frame at a screen point, shown and hidden wherever it
// is, dragged by its gripper or by its floating frame's caption between the
// sides and floating, and docked again where it last sat. The saved layout
// (bar_state.h) is taken from and applied to a frame here.
//
// The frame is any window that is a ControlBarSite (control_bar.h): the dock
// bars are children of it with the ids idw::kDockBarTop .. kDockBarBottom, and
// its RecalcLayout places them as it places any bar. Docked and floating bars
// keep the frame as their site, so its list of bars names them all.
//
// No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bar_state.h"
#include "platform/control_bar.h"
#include "platform/mini_frame.h"

class SettingsStore;

namespace ui {

class DockBar;
class MiniDockFrameWindow;

// The drag of a bar by its gripper or its floating frame's caption. The
// window that starts it holds the mouse capture and hands it the moves; the
// button's release docks the bar where the track rectangle lies over a dock
// bar the bar accepts (or its strip along the frame's edge), or floats it
// there. Ctrl held floats it anywhere; Esc or a lost capture cancels.
class DockContext {
 public:
  void Start(ControlBar* bar, Window* capture, Point screen);
  bool dragging() const { return bar_ != nullptr; }
  ControlBar* bar() const { return bar_; }
  void Move(Point screen);
  // Ends the drag: docks or floats the bar; true when it moved.
  bool End(Point screen, bool controlDown);
  void Cancel();
  // Feeds a running drag the messages of the window holding the capture
  // (client coordinates of `window`): true when the message is used up.
  bool HandleMessage(Window* window, uint32_t message, WPARAM wParam, LPARAM lParam);
  // The dock bar id a drop at the current point would dock on (0: float).
  int DropTarget(Rect* dockRect) const;

 private:
  ControlBar* bar_ = nullptr;
  Window* capture_ = nullptr;
  Point start_;
  Rect startRect_;  // the bar's window rectangle (its floating frame's when floating)
  Rect track_;
  Point last_;
};

// A dock bar: rows of bars, row 0 along the frame's edge and the others
// inwards. A bar keeps the offset along its row that it was docked at; it
// moves further only to clear the bar before it.
class DockBar : public ControlBar {
 public:
  DockBar();
  ~DockBar() override;

  // Creates a side dock bar of the frame (side: one of cbrs::kAlignTop, ...
  // kAlignBottom) or, with floating, the dock bar of a floating frame.
  bool CreateDockBar(Window* parent, uint32_t side, int id, bool floating = false);
  bool IsDockBar() const override { return true; }
  bool isFloatingDockBar() const { return floating_; }
  // Horizontal for the top and bottom sides (and a horizontal floating bar).
  bool horizontalRows() const;

  // Docks the bar (re-parenting it): at a rectangle in this dock bar's
  // client coordinates, or, without one, on a new row after the others.
  void Insert(ControlBar* bar, const Rect* clientRect);
  // Docks the bar in a row (rows beyond the last make one new row) at an
  // offset along it.
  void InsertAt(ControlBar* bar, int row, int offset);
  // Takes the bar out of its row (an emptied row goes); false when absent.
  bool Remove(ControlBar* bar);
  bool Find(const ControlBar* bar, int* row, int* offset) const;
  int rowCount() const;
  // The bars row by row.
  std::vector<ControlBar*> Bars() const;
  // The first of them, or null.
  ControlBar* FirstBar() const;
  int VisibleBarCount() const;

  // The thickness of the rows of visible bars (and their longest row).
  Size CalcFixedLayout(bool stretch, bool horizontal) override;
  // Places the bars in a dock bar of this size.
  virtual void LayoutBars(Size size);
  // Row edits of a dock bar that lays its rows out itself: the bar and the
  // ones after it in its row start a new row right after it, the bar at its
  // start, offset 0 (false when the bar is first in its row or absent); the
  // bar alone goes to a new row right after its row (false when absent or
  // alone in its row already).
  bool SplitRowAt(const ControlBar* bar);
  bool MoveToOwnRowAfter(const ControlBar* bar);
  // The bars of each row in order (bars gone from the dock bar left out).
  std::vector<std::vector<ControlBar*>> Rows() const;
  // The row of the bar and its place in it; false when absent.
  bool FindInRows(const ControlBar* bar, int* row, int* index) const;
  // Sets the offset the bar was docked at in its row (a bar that lines up
  // its row itself gives up the place it was dropped at); false when
  // absent.
  bool SetOffset(const ControlBar* bar, int offset);
  // The rectangle the frame's last layout pass offered this dock bar (what
  // was left of the frame's client area at its turn, in the frame's client
  // coordinates); empty before the first pass.
  Rect layoutRect() const { return layoutRect_; }
  // The drag that moves this dock bar's bars.
  DockContext& dockContext() { return context_; }

  // A floating dock bar whose bars are all gone (destroyed with their
  // objects) has its floating frame go on the frame's idle pass.
  void OnUpdateCmdUI(CommandTarget* target, bool disableIfNoHandler) override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(Message& message) override;
  // A side dock bar made by EnableDocking goes with its window.
  void PostNcDestroy() override;
  void SetDeleteWithWindow(bool on) { deleteWithWindow_ = on; }

 protected:
  void OnSizeParent(BarLayout* layout) override;

  // A bar of a row and the offset along the row it was docked at.
  struct Slot {
    ControlBar* bar;
    int offset;
  };
  // Drops the bars that left the dock bar, and rows left empty.
  void Purge();
  // A row's bars measured once: each slot's size (none for a bar the layout
  // leaves out) and the row's thickness, its thickest bar.
  struct MeasuredRow {
    std::vector<std::optional<Size>> sizes;
    int thickness = 0;
  };
  Size BarSize(ControlBar* bar) const;
  MeasuredRow RowSizes(const std::vector<Slot>& row) const;
  const std::vector<std::vector<Slot>>& slotRows() const { return rows_; }
  uint32_t side() const { return side_; }

 private:
  // Where the bar's slot lies: its row and its place in the row (bars gone
  // from the dock bar included until purged).
  bool LocateSlot(const ControlBar* bar, size_t* row, size_t* index) const;
  int AlongOf(const Rect& r) const;
  void AdoptBar(ControlBar* bar);

  std::vector<std::vector<Slot>> rows_;
  uint32_t side_ = cbrs::kAlignTop;
  bool floating_ = false;
  bool deleteWithWindow_ = false;
  Rect layoutRect_{};
  DockContext context_;
};

// The floating frame of a bar: a mini frame following the frame, holding a
// floating dock bar with the bar. Closing it hides the bar. It remembers the
// dock bar the bar last sat on.
class MiniDockFrameWindow : public MiniFrameWindow {
 public:
  MiniDockFrameWindow();
  ~MiniDockFrameWindow() override;

  // Made by the frame's NewFloatingFrame; a floating frame of another kind
  // adds its own style after the base's.
  virtual bool CreateFor(Window* frame, uint32_t align);
  DockBar* dockBar() { return &dockBar_; }
  // The first bar it holds, or null.
  ControlBar* bar() const;
  int lastDockBarId() const { return lastDockBarId_; }
  // The row and offset there (row -1: none, a new row then).
  int lastRow() const { return lastRow_; }
  int lastOffset() const { return lastOffset_; }
  void SetLastPlace(int dockBarId, int row, int offset) {
    lastDockBarId_ = dockBarId;
    lastRow_ = row;
    lastOffset_ = offset;
  }
  // Sizes the frame around its bars; hides it when none is visible.
  void RecalcLayout();
  // Hides the frame, emptied of its bars, and has it go as soon as it can
  // (not while one of its own handlers runs) unless a bar came back.
  void DestroyWhenEmpty();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  // The drag of the frame by its caption.
  DockContext& dockContext() { return context_; }

 private:
  DockBar dockBar_;
  int lastDockBarId_ = 0;
  int lastRow_ = -1;
  int lastOffset_ = 0;
  DockContext context_;
};

// ---------------------------------------------------------------------------
// The frame's docking.

// Makes the dock bars of the sides given (cbrs::kAlignAny bits) that the
// frame lacks, each by `make` when given (a dock bar of another kind), else
// the platform's. False when the frame is no ControlBarSite or a dock bar
// cannot be made.
bool EnableDocking(Window* frame, uint32_t sides, const std::function<DockBar*()>& make = {});
// The dock bar of an id (idw::kDockBarTop ..), or null.
DockBar* GetDockBar(Window* frame, int dockBarId);
// The drag that would move the bar: its dock bar's when docked, its
// floating frame's when floating; null when the bar sits in neither.
DockContext* GetDockContext(ControlBar* bar);
// The dock bar id of a side's align bit, and back.
int DockBarIdOfAlign(uint32_t align);
uint32_t AlignOfDockBarId(int dockBarId);

// Docks the bar on the dock bar of the id (0: the first side it accepts, in
// the order top, bottom, left, right), at a rectangle in screen coordinates
// (null: on a new row). False when the bar does not accept the side or the
// frame has no such dock bar.
bool DockControlBar(Window* frame, ControlBar* bar, int dockBarId = 0,
                    const Rect* screenRect = nullptr);
// Floats the bar in a new floating frame whose top-left is at the screen
// point, laid out horizontally for cbrs::kAlignTop / kAlignBottom (or
// vertically). A bar floating already moves there.
bool FloatControlBar(Window* frame, ControlBar* bar, Point screen,
                     uint32_t align = cbrs::kAlignTop);
// Shows or hides the bar wherever it is; a floating frame shows while it
// holds a visible bar. With delay a docked bar changes on the next idle
// layout.
void ShowControlBar(Window* frame, ControlBar* bar, bool show, bool delay);
// Docks a floating bar where it last sat: its dock bar, row and offset (or
// the first side it accepts, on a new row).
bool ReDockControlBar(Window* frame, ControlBar* bar);

// Where a bar is: the floating frame holding it (null when docked) and the
// dock bar id it sits on or last sat on.
MiniDockFrameWindow* FloatingFrameOf(const ControlBar* bar);
int LastDockBarId(const ControlBar* bar);

// The frame's bars that docking knows: its site's bars other than dock bars.
std::vector<ControlBar*> DockableBars(Window* frame);

// The layout of the frame's bars now.
SavedBarLayout GetBarLayout(Window* frame);
// The ids of the bars a layout names that the frame cannot place as the
// layout says (empty: it can be applied): no such bar, a bar that does not
// dock at all (docked or floating), or a bar docked on a side it refuses or
// on a dock bar the frame lacks.
std::vector<int> MissingBars(Window* frame, const SavedBarLayout& layout);
// Applies a layout: every bar it names goes where the layout says, shown or
// hidden; bars it does not name stay. When MissingBars names any, nothing
// changes and the result is false. A floating bar's last dock bar is
// forgotten when the bar could not go back there.
bool ApplyBarLayout(Window* frame, const SavedBarLayout& layout);

// Saves the frame's layout under the base section ("Settings" in the
// program), or reads one and applies it when every bar it names exists. The
// result of the read is given in *result when asked.
bool SaveBarState(Window* frame, std::string_view base, SettingsStore& store);
bool LoadBarState(Window* frame, std::string_view base, const SettingsStore& store,
                  BarLayoutResult* result = nullptr, std::vector<int>* missing = nullptr);

}  // namespace ui
