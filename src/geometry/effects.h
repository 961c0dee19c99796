// Outline effects: each rebuilds a glyph's outline into a decorated version
// of itself (drop shadow, college outline, 3D extrusion, 3D rotation,
// gradient stripes). The effect actions and the scripting layer create one on
// the stack, set its fields and call Apply once.
#pragma once

#include <cstdint>
#include <memory>

#include "model/contour_iterator.h"
#include "model/points.h"

class CONTOUR;
class FONT;
class GLYPH;

// The union step of the effects built from offset outlines: the overlaps of
// one master removed in place, returning 0 or the engine's code with the
// outline unchanged. Null stands for the overlap engine; tests put a failing
// step here to drive the effects' failure paths.
using EFFECT_MERGE = int32_t (*)(CONTOUR& outline, int32_t master);

// The outline with every master holding master m. The stroker offsets its
// source's first master, so stroking this copy offsets master m's shape.
std::unique_ptr<CONTOUR> SpreadMaster(const CONTOUR& outline, int32_t m);
// The outline offset outward by (widthX, widthY) with the stroker's corner
// style; every master of the result holds the offset of the source's master
// 0; empty (never null) when the stroker made nothing.
std::unique_ptr<CONTOUR> OffsetOutline(const CONTOUR& source, double widthX, double widthY,
                                       int32_t style);

class EFFECT_BASE {
 public:
  virtual ~EFFECT_BASE() = default;
  // Rebuilds the glyph on master `master` (or as each effect says for -1),
  // with the caller's font as context. Returns the overlap engine's result
  // code (0 success; the glyph is then left as it was on any other code),
  // 0 for the effects that use no engine.
  virtual int Apply(GLYPH* glyph, FONT* context, int master) = 0;
};

class EFFECT_SHADOW : public EFFECT_BASE {
 public:
  int Apply(GLYPH* glyph, FONT* context, int master) override;

  int32_t weight = 20;
  int16_t shadowX = 100;
  int16_t shadowY = 100;
  EFFECT_MERGE merge = nullptr;
};

class EFFECT_COLLEGE : public EFFECT_BASE {
 public:
  int Apply(GLYPH* glyph, FONT* context, int master) override;

  int32_t distance = 20;
  int32_t weight = 10;
  EFFECT_MERGE merge = nullptr;
};

class EFFECT_3D : public EFFECT_BASE {
 public:
  int Apply(GLYPH* glyph, FONT* context, int master) override;

  int32_t weight = 20;
  int16_t extrudeX = 100;
  int16_t extrudeY = 100;
  EFFECT_MERGE merge = nullptr;
};

// Turns every segment it receives into a closed band between the segment and
// its copy moved by the vector, and hands the bands to `next`.
class EFFECT_3D_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* next, IPOINT vector);

  void Begin() override;
  void MoveTo(const IPOINT& p) override;
  void QuadTo(const SHORTSPLINE& piece, int last) override;
  void CurveTo(const CURVE& curve) override;
  void LineSegment(const VECTOR& segment) override;
  void LineTo(const IPOINT& p) override;
  void ClosePath() override;
  void End() override;

 private:
  // Emits the band of one cubic piece, in the direction that gives it a
  // non-negative area.
  void CurveBand(const CURVE& piece);

 public:
  CONTOUR_ITERATOR* next = nullptr;
  IPOINT current{};
  IPOINT start{};
  IPOINT vector{};
  double unitX = 0;
  double unitY = 0;
};

class EFFECT_3DROTATE : public EFFECT_BASE {
 public:
  int Apply(GLYPH* glyph, FONT* context, int master) override;
  void RotatePoint(SPOINT* point) const;

  int16_t centreX = 0;
  int16_t centreY = 0;
  double distance = 1000.0;
  double angleY = 0;
  double angleZ = 0;
};

class EFFECT_GRADIENT : public EFFECT_BASE {
 public:
  // fromY and toY from the preferences "FitDescender" and "FitAscender".
  EFFECT_GRADIENT();
  int Apply(GLYPH* glyph, FONT* context, int master) override;

  int32_t weight = 10;
  int32_t direction = 0;
  int32_t fromY = 0;
  int32_t toY = 0;
  int32_t stripes = 40;
};
