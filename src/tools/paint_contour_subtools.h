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
