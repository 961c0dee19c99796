// VectorPaint's lasso, which cuts the glyph along a freehand or polygonal
// line into separate selected pieces, and its text, which places the
// outlines of a typed text set in an installed font.
#pragma once

#include <cstdint>

#include "tools/paint_subtool.h"

class SELECTSUBTOOL : public SUBTOOL {
 public:
  explicit SELECTSUBTOOL(CEditWnd* view);
};

class TEXTSUBTOOL : public SUBTOOL {
 public:
  explicit TEXTSUBTOOL(CEditWnd* view);
};
