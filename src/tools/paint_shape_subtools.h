// VectorPaint's one-drag shapes: the flat and round lines (a straight brush
// stroke from the press to the release) and the rectangle and the ellipse
// inscribed in it, spanned by the press and release points.
//
// While the button is held the shape shows as inverting feedback drawn
// straight on the view's window (drawing it twice takes it away); at the
// release the shape is merged into the glyph by the merge mode.
#pragma once

#include <cstdint>

#include "model/points.h"
#include "tools/paint_subtool.h"

namespace paint {

// The rectangle spanned by two corners, in font units, as one closed
// contour that always starts at the corner with the smaller x and y:
// MoveTo, three LineTo, ClosePath.
void EmitRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CONTOUR_ITERATOR& into);
// The ellipse inscribed in the same box as four cubic quarters, starting at
// the middle of the left side. The centre is the integer centre (division
// toward zero), so over an odd width the right half has the larger radius;
// the handles are ceil(r * kArcFactor - 0.5) long.
void EmitEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, CONTOUR_ITERATOR& into);

}  // namespace paint

class LINECORESUBTOOL : public SUBTOOL {
 public:
  explicit LINECORESUBTOOL(CEditWnd* view);

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;

  // ---- slots 18 to 20 ----
  // The feedback of the line between the two points.
  virtual void DrawShape(CANVAS* canvas);
  // Makes the brush of the class and strokes the line with it.
  virtual void FinishLine(uint32_t flags);
  // The brush from the start to the end point, both with half the width,
  // merged into the glyph.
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

 protected:
  // Selects the line feedback's pen, brush and inverting mix on the canvas.
  void SelectLineFeedback(CANVAS* canvas) const;
  // Draws (or, the second time, takes away) the feedback on the view's window.
  void DrawFeedbackOnWindow();
};

class FLATLINESUBTOOL : public LINECORESUBTOOL {
 public:
  explicit FLATLINESUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  // The parallelogram swept by the nib.
  void DrawShape(CANVAS* canvas) override;
  void FinishLine(uint32_t flags) override;
};

class ROUNDLINESUBTOOL : public LINECORESUBTOOL {
 public:
  explicit ROUNDLINESUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  // The band of the width along the line, without its caps.
  void DrawShape(CANVAS* canvas) override;
  void FinishLine(uint32_t flags) override;
};

class RECTCORESUBTOOL : public SUBTOOL {
 public:
  explicit RECTCORESUBTOOL(CEditWnd* view);

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;

  // ---- slots 18 to 20 ----
  // The centre cross and the box (a line while the box is flat on screen).
  virtual void DrawShape(CANVAS* canvas);
  // Sends the shape's outline between the two corners.
  virtual void EmitOutline(uint32_t flags, CONTOUR_ITERATOR& into);
  // The merge of MergeShape with EmitOutline as the shape; 1 when the glyph
  // changed.
  virtual int MergeOutline(uint32_t flags);
  // ---- end of the slots ----

  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;

 protected:
  // The feedback of the box, as a rectangle or as an ellipse.
  void DrawBoxFeedback(CANVAS* canvas, bool ellipse) const;
  void DrawFeedbackOnWindow();
};

class RECTSUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit RECTSUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  void DrawShape(CANVAS* canvas) override;
  void EmitOutline(uint32_t flags, CONTOUR_ITERATOR& into) override;
};

class CIRCLESUBTOOL : public RECTCORESUBTOOL {
 public:
  explicit CIRCLESUBTOOL(CEditWnd* view);

  void LoadCursor() override;
  void DrawShape(CANVAS* canvas) override;
  void EmitOutline(uint32_t flags, CONTOUR_ITERATOR& into) override;
};
