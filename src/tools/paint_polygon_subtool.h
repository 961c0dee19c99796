// VectorPaint's polygon: a contour built node by node in a private
// one-master outline, merged into the glyph, spliced into the contour it
// started on, or stroked with the brush width in trace mode.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/paint_contour_subtools.h"

class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  explicit POLYGONSUBTOOL(CEditWnd* view);
  ~POLYGONSUBTOOL() override;

  int32_t trace = 0;       // 1: "Brush trace", 0: "Normal (contour) polygon"
  int32_t brushShape = 2;  // 1 flat, 2 round
};
