// The freehand sub-tools of VectorPaint: the flat (calligraphic) brush, the
// round brush and the pen. CONTOURCORESUBTOOL holds what they share, the
// recorded mouse path with a width per point, the brush settings and the
// drag protocol; the polygon sub-tool builds on it as well.
#pragma once

#include <cstdint>
#include <vector>

#include "model/exarray.h"
#include "model/points.h"
#include "tools/paint_subtool.h"

class CONTOUR;

namespace paint {

// The width of a recorded point. A tablet pen in the tablet's context
// scales the width by its pressure, from a quarter (no pressure) to the
// whole (pressure 1024): trunc((pressure * 3 / 4096 + 0.25) * width).
// Without a tablet, or with the pen out of its context, the whole width.
int32_t PressureWidth(int32_t width, bool tabletPresent, bool penInContext, uint32_t pressure);

// Which recorded points the flat brush is given, by their screen positions:
// the first; every further one lying more than the square root of 8 pixels
// from the last one given; and the last point always. Dense mouse input
// would otherwise give the nib's outline a ragged edge.
std::vector<int32_t> FlatBrushSamples(const IPOINT* screen, int32_t count);

// The piece of outline a pen stroke makes of its recording (count points,
// read from the last to the first when backwards), in a work outline of the
// glyph's masters:
// - without a start node: a move node at the first point, then a line node
//   per further point, the same in every master;
// - from start node s: a line node per point after the first, each master
//   moved by s's offset there from its point on master m (offsets gets one
//   per master; zero without a start node);
// - with an end node, the last node takes the end node's points.
// Returns the work outline's node count.
int32_t BuildPenPiece(const CONTOUR& glyph, int32_t m, int32_t startNode, int32_t endNode,
                      const SPOINT* points, int32_t count, bool backwards, CONTOUR* work,
                      std::vector<SPOINT>* offsets);

// A finished pen stroke on the glyph, its ends already split to nodes (or
// -1): without a start node a new contour fitted with curves, appended
// selected with the rest of the glyph unselected. From a start node the
// fitted stroke goes in after it: with an end node it replaces the outline
// between the two, in the contour's own direction even when the end node
// comes first; without one the outline runs on from the stroke's last
// point straight to the node after the start. oneCurve makes the whole new
// piece a single cubic. Links are held as hints meanwhile. False (and
// nothing changed) for fewer than two points.
bool ApplyPenStroke(GLYPH& glyph, int32_t m, int32_t startNode, int32_t endNode,
                    const SPOINT* points, int32_t count, bool oneCurve);

}  // namespace paint

class CONTOURCORESUBTOOL : public SUBTOOL {
 public:
  explicit CONTOURCORESUBTOOL(CEditWnd* view);
  ~CONTOURCORESUBTOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;

  // ---- slots 18 to 23 ----
  // The width of the point being recorded (tablet pressure).
  virtual int32_t PointWidth();
  // Empties the recording and records the first point.
  virtual void StartStroke(SPOINT point);
  // Records a point and draws its segment.
  virtual void AddStrokePoint(int32_t x, int32_t y);
  // The feedback of the segment between recorded points from and to.
  virtual void DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas);
  // Turns the recording into outline.
  virtual void FinishStroke(uint32_t flags);
  // Feeds the recording to a brush and merges its outline.
  virtual void StrokeWithBrush(uint32_t flags, BASE_BRUSH* brush);
  // ---- end of the slots ----

  EXARRAY<SPOINT> points;   // the recorded path, font units
  EXARRAY<int32_t> widths;  // the width at each recorded point
  std::vector<double> bodyProfile{1.0, 1.0};
  SPOINT lastPoint{0, 0};
  int32_t width = 40;
  double roundness = 0.3;
  double nibSin = 0.70710678118654752;
  double nibCos = 0.70710678118654752;
  int32_t cap = 3;
  int32_t join = 1;

 protected:
  // The recorded point i on the view's screen.
  IPOINT ScreenPoint(int32_t i) const;
};

class FLATBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit FLATBRUSHSUBTOOL(CEditWnd* view);
  void LoadCursor() override;
  void DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas) override;
  void FinishStroke(uint32_t flags) override;
};

class ROUNDBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit ROUNDBRUSHSUBTOOL(CEditWnd* view);
  void LoadCursor() override;
  void DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas) override;
  void FinishStroke(uint32_t flags) override;
};

class PENSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit PENSUBTOOL(CEditWnd* view);
  void LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void OnSetCursor() override;
  int ShowCoordinates(int32_t* x, int32_t* y) override;
  void DrawSegment(int32_t i, int32_t from, int32_t to, CANVAS* canvas) override;
  void FinishStroke(uint32_t flags) override;

  int32_t startNode = -1;
  int32_t endNode = -1;
  double startT = 1.0;
  double endT = 1.0;
  const ui::Cursor* outlineCursor = nullptr;
};
