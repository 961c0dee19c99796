// A scrolling grid of equal numbered cells with a multiple selection,
// keyboard and mouse navigation, type-ahead, panning with the space bar,
// automatic scrolling while the button is held outside, and both sides of
// the program's own drag protocol (drag_wnd.h). It knows nothing of fonts:
// what a cell shows, what typed text finds and which drags it accepts are
// the derived chart's (the font window's view).
//
// Cell i lies in column i mod columns and row i div columns; its rectangle
// starts at (column x cell width, (row - top row) x cell height). With no
// whole column (a window narrower than one cell) every cell rectangle is
// empty and nothing is painted cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/drag_wnd.h"
#include "platform/graphics.h"
#include "platform/window.h"

class CANVAS;
class CPaintData;

class CCellChart : public CDragWnd {
 public:
  // The timer that scrolls a selection while the button is held, and its
  // period.
  static constexpr uintptr_t kScrollTimer = 1;
  static constexpr uint32_t kScrollTimerMs = 150;
  // Characters typed within this many milliseconds of the one before join it.
  static constexpr uint32_t kTypeAheadMs = 1000;
  // The most characters the type-ahead text holds; later ones are dropped
  // (the lookup still runs).
  static constexpr int kTypeAheadMax = 63;
  // The hand shown while the chart is panned with the space bar.
  static constexpr int32_t kPanCursor = 227;
  // The cells the selection can address (bits of the selection set).
  static constexpr int32_t kMaxCells = 131072;
  // Drag permissions: the selection may be dragged out; the mouse and keys
  // extend and toggle the selection.
  static constexpr int kPermitDragOut = 1;
  static constexpr int kPermitMultiSelect = 2;

  CCellChart();
  ~CCellChart() override;

  // ---- what a derived chart changes, in this order ----
  // A single typed character, and the type-ahead text: nothing here.
  virtual void GoToChar(uint32_t character);
  virtual void TypeAhead(const std::string& text);
  // Posts a right-button press at the current cell.
  virtual void OpenContextMenu();
  // One cell: black when selected, white otherwise.
  virtual void DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t cell, bool current,
                        bool selected, CPaintData* paintData);
  // Called once per paint around the cells: null here, and nothing.
  virtual CPaintData* CreatePaintData(CANVAS& canvas);
  virtual void DeletePaintData(CANVAS& canvas, CPaintData* paintData);
  // The cell's rectangle; empty (all 0) without a whole column.
  virtual void GetCellRect(int32_t cell, ui::Rect* rect) const;
  // Frames the run of consecutive cells first..last in green, 2 pixels.
  virtual void FrameRun(gfx::DrawContext& dc, int32_t first, int32_t last);
  // Inverts only the cells where the old and new drop bands differ.
  virtual void UpdateDropFeedback(int32_t oldFirst, int32_t oldLast, int32_t newFirst,
                                  int32_t newLast);
  // Inverts the drop band first..last (null: on a client context).
  virtual void DrawDropFeedback(int32_t first, int32_t last, gfx::DrawContext* dc);
  // The selection becomes exactly first..last.
  virtual void SelectRange(int32_t first, int32_t last);
  virtual void InvalidateCell(int32_t cell);
  virtual void InvalidateRange(int32_t first, int32_t last);
  virtual void UpdateScrollBar();
  // 1 when the count changed, 0 when it was that count already.
  virtual int SetCellCount(int32_t count, bool resetSelection);
  // The cell under a client point, within 0..count - 1.
  virtual int32_t CellFromPoint(int32_t x, int32_t y) const;
  // Registers the chart's class (double clicks, the arrow, no background)
  // and makes the window.
  virtual bool Create(const std::string& name, const ui::Rect& rect, ui::Window* parent,
                      uint32_t style, int id);

  // DRAG_SOURCE: the source feedback frames the selected runs; hiding it
  // repaints the selected visible cells.
  void ShowSourceFeedback(int32_t x, int32_t y) override;
  void HideSourceFeedback(int32_t x, int32_t y) override;
  int32_t GetCurrentCell() const override { return current_; }

  // ---- layout and scrolling ----
  // After the cell size changed: the layout from the client rectangle, and
  // the whole window repainted (not erased).
  void RecalcLayout();
  void ScrollToRow(int32_t row);
  void EnsureVisible(int32_t first, int32_t last);
  void EnsureVisible(int32_t cell) { EnsureVisible(cell, cell); }

  // ---- selection ----
  bool IsSelected(int32_t cell) const;
  void SetSelected(int32_t cell, bool on);
  bool HasSelection() const;
  int32_t SelectedCount() const;
  int32_t FirstSelected() const;
  int32_t LastSelected() const;
  // The selected cells in increasing order.
  std::vector<int32_t> SelectedCells() const;
  // Clears every bit without painting.
  void ResetSelection();
  void AddRange(int32_t first, int32_t last);
  void RemoveRange(int32_t first, int32_t last);
  void ClearSelection();
  // The cell alone (or the current one of the selection when it is
  // selected already), scrolled into view; the main window is told.
  void SelectCell(int32_t cell);
  void InvalidateSelectedVisible();
  // Frames every run of consecutive selected cells (the source feedback).
  void DrawSourceFeedback();
  // Moves the drop band to start at the cell under the client point less
  // the grab offset.
  void MoveDropFeedback(int32_t x, int32_t y);
  // Posts the mouse message at the current cell (a point near its
  // bottom-right corner) with Shift and Ctrl as the keyboard has them.
  void PostMouseAtCurrent(uint32_t message);

  // ---- state ----
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  int32_t visibleRows() const { return visibleRows_; }
  int32_t topRow() const { return topRow_; }
  int32_t cellCount() const { return cellCount_; }
  int32_t currentCell() const { return current_; }
  void setCurrentCell(int32_t cell) { current_ = cell; }
  int32_t anchor() const { return anchor_; }
  int32_t previousCurrentCell() const { return previousCurrent_; }
  int32_t firstVisibleCell() const { return firstVisible_; }
  int32_t lastVisibleCell() const { return lastVisible_; }
  int32_t cellWidth() const { return cellWidth_; }
  int32_t cellHeight() const { return cellHeight_; }
  void setCellSize(int32_t width, int32_t height) {
    cellWidth_ = width;
    cellHeight_ = height;
  }
  int dragPermissions() const { return permissions_; }
  void setDragPermissions(int permissions) { permissions_ = permissions; }
  const std::string& typedText() const { return typed_; }
  bool tracking() const { return tracking_ != 0; }
  bool spaceHeld() const { return spaceHeld_ != 0; }
  bool panning() const { return panning_ != 0; }
  bool pendingPress() const { return pendingPress_ != 0; }
  // The drop band shown (span -1: none).
  int32_t feedbackFirst() const { return feedbackFirst_; }
  int32_t feedbackLast() const { return feedbackLast_; }
  int32_t feedbackSpan() const { return feedbackSpan_; }
  int32_t grabOffset() const { return grabOffset_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  // A key that gives a printable character without Ctrl goes straight to
  // the key handler, before any accelerator of the frame.
  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  // Message handlers (cell_chart.cpp: layout, paint, scrolling;
  // cell_chart_input.cpp: mouse, keys, timer, cursor;
  // cell_chart_drag.cpp: the drag messages).
  void OnSize(uint32_t type, int32_t width, int32_t height);
  void OnPaint();
  void OnVScroll(uint32_t code, int32_t position);
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void OnTimer(uintptr_t id);
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  bool OnSetCursor(ui::Window* window, uint32_t hitTest, uint32_t message);
  // A typed character for the type-ahead (the tick decides whether it
  // joins the text).
  void OnTypedCharacter(uint32_t character);
  ui::LRESULT OnDragEnter(ui::Window* source);
  ui::LRESULT OnDragOver(const ui::Point* point);
  ui::LRESULT OnDragHover();
  ui::LRESULT OnDragLeave();
  ui::LRESULT OnDragSourceInfo(ui::WPARAM what, ui::LPARAM cell);
  // Tells the main window that the current cell or the selection changed
  // (WMX_REFRESHPROPERTIES 1, 0).
  void NotifySelectionChanged();

  // Layout helpers: the cell size never taken as 0 in a division, and the
  // highest top row (0 when every row fits).
  int32_t cellW() const { return cellWidth_ > 0 ? cellWidth_ : 1; }
  int32_t cellH() const { return cellHeight_ > 0 ? cellHeight_ : 1; }
  int32_t ScrollLimit() const;
  // Columns and visible rows from a client size; the scroll bar follows.
  void LayoutFromSize(int32_t width, int32_t height);
  // The navigation key's target from the current cell (the current cell
  // itself for a key that does not move).
  int32_t KeyTarget(uint32_t key, bool ctrl) const;
  // Makes the target of a navigation key current; Shift extends the
  // selection from the end opposite the old current cell.
  void MoveCurrentByKey(int32_t target, bool shift);
  // Ends a selection or pan gesture: capture, timer 1 and the flags.
  void EndTracking();

  // Selection bits, one per cell; first and last selected cached (-1: to be
  // found).
  uint32_t selection_[kMaxCells / 32] = {};
  mutable int32_t firstSelected_ = -1;
  mutable int32_t lastSelected_ = -1;

  std::string typed_;  // at most kTypeAheadMax characters
  uint32_t lastTypedTick_ = 0;
  int permissions_ = kPermitDragOut | kPermitMultiSelect;
  const ui::Cursor* panCursor_ = nullptr;

  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t visibleRows_ = 0;
  int32_t topRow_ = 0;
  int32_t cellCount_ = 0;
  int32_t current_ = 0;
  int32_t anchor_ = 0;
  int tracking_ = 0;
  int toggleValue_ = 0;
  int32_t previousCurrent_ = 0;
  int32_t firstVisible_ = 0;
  int32_t lastVisible_ = -1;
  int pendingPress_ = 0;
  ui::Point pressAt_;
  int32_t pendingCell_ = -1;
  int32_t feedbackFirst_ = 0;
  int32_t feedbackLast_ = 0;
  int32_t grabOffset_ = 0;
  int32_t feedbackSpan_ = -1;
  int spaceHeld_ = 0;
  int panning_ = 0;
  int spaceUsedForPan_ = 0;
  ui::Point panStart_;
  int32_t cellWidth_ = 20;
  int32_t cellHeight_ = 20;
  // The pressed button began a pan (Space was held), whether or not the
  // pointer has moved far enough to pan yet.
  int panGesture_ = 0;
  // Whether the vertical bar is shown (-1: as the window was made); showing
  // or hiding it resizes the client, so it is touched only on a change.
  int scrollBarShown_ = -1;
};
