// Editing operations of the sketch tool over a SKETCH, without a window:
// selection, deleting, duplicating, adding and inserting points, dragging,
// transforms from a drag snapshot, erasing, and reversing, breaking and
// joining strokes. Unless stated, an operation leaves LinkStrokes and
// ComputeTangents (SKETCH::Update) to the caller; storing into the glyph and
// undo are the caller's too.
#pragma once

#include <cstdint>
#include <vector>

#include "model/points.h"
#include "model/viewtransform.h"
#include "tools/sketch.h"

// The state of one drag: every point's position at the press, the anchor and
// grab offset (sketch units), the grabbed point and whether the dead zone has
// been left. Owned by the tool; only one drag is ever under way.
struct SKETCHDRAG {
  std::vector<IPOINT> snapshot;
  IPOINT anchor;
  IPOINT grabOffset;
  int32_t grabbed = -1;
  bool pastDeadZone = false;

  // Records the positions of every point and resets the dead zone.
  void Take(const SKETCH& sketch);
};

namespace sketchedit {

// Pixels a drag must pass before points move; growth of a redraw box.
constexpr int32_t kDeadZonePixels = 3;
constexpr int32_t kRedrawMargin = 12;
// Sketch units within which a stroke's ends count as one (closing, following).
constexpr int32_t kClosedUnits = 3;
constexpr int32_t kFollowStartUnits = 48;

// ---- stroke bounds and selection ----
int32_t StrokeStart(const SKETCH& s, int32_t i);
int32_t StrokeEnd(const SKETCH& s, int32_t i);
void SelectStroke(SKETCH& s, int32_t i);
void ClearSelection(SKETCH& s);
// Clears every selected flag; true when one was set.
bool DeselectAll(SKETCH& s);
int32_t CountSelected(const SKETCH& s);
// The selected points in order; each run of consecutive selected points
// becomes a stroke of its own (first point kind start and corner).
void CollectSelection(const SKETCH& s, std::vector<SKETCHPOINT>* out);

// ---- whole-selection edits ----
void DeleteSelection(SKETCH& s);
// Copies the selection offset by (dx, dy) sketch units, selects only the
// copies and appends them (links and tangents recomputed). False when
// nothing is selected.
bool DuplicateSelection(SKETCH& s, int32_t dx, int32_t dy);
// Appends the points, then links and tangents.
void AppendPoints(SKETCH& s, const std::vector<SKETCHPOINT>& added);
// Moves the selected points by (dx, dy) sketch units, relinks, and returns
// the screen box to redraw.
IRECT MoveSelection(SKETCH& s, int32_t dx, int32_t dy, const VIEWTRANSFORM& mapping);

// ---- adding and removing single points ----
// The kind an Add mode places (baseKind kCorner, kTangent or kCurve) with
// Ctrl and Alt.
uint16_t AddKind(uint16_t baseKind, bool ctrl, bool alt);
// Appends a point of the kind at pos (sketch units); returns its index.
int32_t AddPoint(SKETCH& s, uint16_t kind, IPOINT pos);
// Inserts a point at hit (sketch units) on the segment arriving at t;
// returns its index. Needs current links.
int32_t InsertPoint(SKETCH& s, int32_t t, DPOINT hit);
// Moves t's stroke to the end of the array and marks a stroke in progress.
void ContinueStroke(SKETCH& s, int32_t t);
void DeletePoint(SKETCH& s, int32_t g);

// ---- dragging and transforms ----
// One mouse move while dragging drag.grabbed to target (sketch units,
// already snapped by the caller). The delta is target - (anchor + grab
// offset); an unselected point moves to anchor + delta, so for it the anchor
// is its position at the press and the grab offset the mouse's offset from
// it. Alt opens the stroke at an unselected point, or fades a selection
// drag with distance. Returns true when anything changed;
// *redraw gets the screen box to invalidate (empty when nothing moved).
bool DragPoint(SKETCH& s, SKETCHDRAG& drag, IPOINT target, const VIEWTRANSFORM& mapping, bool alt,
               bool shift, IRECT* redraw);
// anchor and current in font units; every selected point, or every point
// when none is selected, from the snapshot. Each relinks.
void ScaleSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current);
void RotateSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current);
// unitsPerEm 0 when the view has no font.
void SlantSelection(SKETCH& s, const SKETCHDRAG& drag, IPOINT anchor, IPOINT current,
                    int32_t unitsPerEm);

// ---- erasing ----
// Removes every point whose screen position lies in the rectangle.
bool EraseInRect(SKETCH& s, const IRECT& rect, const VIEWTRANSFORM& mapping);
// The square of half side halfSize pixels around (x, y); nothing when it
// leaves the 16-bit screen range. Relinks when anything was removed.
bool EraseAt(SKETCH& s, int32_t x, int32_t y, int32_t halfSize, const VIEWTRANSFORM& mapping);

// ---- strokes ----
void ReverseStroke(SKETCH& s, int32_t i);
// Opens a closed stroke at *i (then *i names the new start) or splits an
// open one after *i. False when *i is negative, starts or ends its stroke.
bool BreakStroke(SKETCH& s, int32_t* i);
enum class JoinResult { kNone, kJoined, kMerged };
// Joins the stroke of the dragged point *g onto the stroke of h, or removes
// h when it is a same-kind array neighbour of *g; *g follows the moves.
JoinResult JoinStrokes(SKETCH& s, int32_t* g, int32_t h);

}  // namespace sketchedit
