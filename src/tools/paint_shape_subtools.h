// VectorPaint's one-drag shapes: the flat and round lines (a straight brush
// stroke from the press to the release) and the rectangle and the ellipse
// inscribed in it, spanned by the press and release points.
#pragma once

#include <cstdint>

#include "model/points.h"
#include "tools/paint_subtool.h"

class LINECORESUBTOOL : public SUBTOOL {
 public:
  explicit LINECORESUBTOOL(CEditWnd* view);

  // ---- slots 18 to 20 ----
  virtual void DrawShape(CANVAS* canvas);
  virtual void FinishLine(uint32_t flags);
  virtual void StrokeLine(uint32_t flags, BASE_BRUSH* brush);
  // ---- end of the slots ----

  int32_t startX = 0;
  int32_t startY = 0;
  int32_t endX = 0;
  int32_t endY = 0;
  int32_t width = 0;
  double nibSin = 0;
  double nibCos = 0;
  int32_t cap = 0;
};

class FLATLINESUBTOOL : public LINECORESUBTOOL {
 public:
  explicit FLATLINESUBTOOL(CEditWnd* view);
};

class ROUNDLINESUBTOOL : public LINECORESUBTOOL {
 public:
  explicit ROUNDLINESUBTOOL(CEditWnd* view);
};

class RECTCORESUBTOOL : public SUBTOOL {
 public:
  explicit RECTCORESUBTOOL(CEditWnd* view);

  // ---- slots 18 to 20 ----
  virtual void DrawShape(CANVAS* canvas);
  virtual void EmitOutline(uint32_t flags, CONTOUR_ITERATOR& into);
  virtual int MergeOutline(uint32_t flags);
  // ---- end of the slots ----

  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

class RECTSUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit RECTSUBTOOL(CEditWnd* view);
};

class CIRCLESUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit CIRCLESUBTOOL(CEditWnd* view);
};
