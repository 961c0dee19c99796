// The thin bar between two sibling panes of a panel dialog that moves the
// border between them with the mouse: a horizontal bar lies between an upper
// and a lower pane and moves up and down, a vertical one between a left and a
// right pane and moves sideways. While the button is down only an inverted
// outline follows the mouse; at the release the bar jumps there (within its
// range), the panes are laid out against it and the parent hears
// WMX_SPLITTERMOVED.
//
// The geometry is kept along one axis: "start" is the top (horizontal bar) or
// the left (vertical bar), "end" the bottom or the right.
#pragma once

#include <cstdint>

#include "platform/runtime_class.h"
#include "platform/window.h"

namespace splitter {

// How thick the bar is, in pixels.
inline constexpr int32_t kThickness = 3;
// The id the panels give their bar.
inline constexpr int kBarId = 999;

// The range of the bar's start edge, in parent client coordinates.
struct Range {
  int32_t min = 0;
  int32_t max = 0;
  // Panes too small for their margins leave no room at all.
  bool empty() const { return min > max; }
  bool operator==(const Range&) const = default;
};

// The range between the start of the first pane (or of the parent's client
// area) plus marginStart and the end of the second pane (or of the client
// area) minus marginEnd. Computed in 64 bits and cut to 32, so that huge
// margins give an empty range rather than a wrapped one.
Range RangeBetween(int32_t start, int32_t end, int32_t marginStart, int32_t marginEnd);

// Where the bar's start edge goes for a release at `pointer`: the pointer
// clamped to the range; with an empty range the bar stays at `current`.
int32_t ClampEdge(int32_t pointer, const Range& range, int32_t current);

}  // namespace splitter

class CSplitterBar : public ui::Window, public ui::RuntimeObject {
 public:
  explicit CSplitterBar(bool horizontal = true);
  ~CSplitterBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // Creates the bar (always a visible child, with an empty caption) in the
  // parent's client coordinates, puts it on top of its siblings and sets its
  // range from the parent's client area and the margins.
  bool Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id);

  // Remembers the panes (not owned), lays the bar along the first pane's end
  // edge with the first pane's breadth, lays the panes out against it and
  // sets the range from the first pane's start to the second pane's end.
  // The owning panel calls it from its size handler.
  void SetPanes(ui::Window* first, ui::Window* second);

  // Before Create: which way the bar lies (the class cursor follows it).
  void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
  bool horizontal() const { return horizontal_; }
  void SetMargins(int32_t marginStart, int32_t marginEnd) {
    marginStart_ = marginStart;
    marginEnd_ = marginEnd;
  }
  int32_t marginStart() const { return marginStart_; }
  int32_t marginEnd() const { return marginEnd_; }
  int32_t minPosition() const { return range_.min; }
  int32_t maxPosition() const { return range_.max; }
  splitter::Range range() const { return range_; }
  bool dragging() const { return dragging_; }
  ui::Window* firstPane() const { return firstPane_; }
  ui::Window* secondPane() const { return secondPane_; }

  // The window class of each direction (registered on first use).
  static const char* ClassName(bool horizontal);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  void OnPaint();
  void OnLButtonDown(ui::Point client);
  void OnMouseMove(ui::Point client);
  void OnLButtonUp(ui::Point client);
  // The capture went elsewhere in the middle of a drag: the outline goes,
  // the bar stays.
  void AbandonDrag();
  // The first pane ends at the bar's start edge, the second starts at its
  // end edge; each keeps its outer corner.
  void LayPanes();

 private:
  // The bar's rectangle with its start edge at the screen point's
  // coordinate along the bar's axis, in parent client coordinates.
  ui::Rect TrackingRectAt(ui::Point screen) const;
  // Inverts the new outline on the parent, first erasing the old one (none
  // on the first draw); a null new outline only erases.
  void DrawTracking(const ui::Rect* next);
  // The start edge along the axis of a rectangle.
  int32_t StartOf(const ui::Rect& r) const { return horizontal_ ? r.top : r.left; }

  bool horizontal_ = true;
  ui::Window* firstPane_ = nullptr;
  ui::Window* secondPane_ = nullptr;
  int32_t marginStart_ = 0;
  int32_t marginEnd_ = 0;
  splitter::Range range_;
  bool dragging_ = false;
  // The drag's state: the bar's rectangle at the press (screen), and the
  // outline shown last (parent client coordinates).
  ui::Rect windowRect_;
  ui::Rect lastTracking_;
  bool trackingShown_ = false;
};
