// Stub: replaced by the implementation.
#include "geometry/effects.h"

int EFFECT_SHADOW::Apply(GLYPH*, FONT*, int) { return 0; }
int EFFECT_COLLEGE::Apply(GLYPH*, FONT*, int) { return 0; }
int EFFECT_3D::Apply(GLYPH*, FONT*, int) { return 0; }
EFFECT_3D_ITERATOR::EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* n, IPOINT v) : next(n), vector(v) {}
void EFFECT_3D_ITERATOR::Begin() {}
void EFFECT_3D_ITERATOR::MoveTo(const IPOINT&) {}
void EFFECT_3D_ITERATOR::QuadTo(const SHORTSPLINE&, int) {}
void EFFECT_3D_ITERATOR::CurveTo(const CURVE&) {}
void EFFECT_3D_ITERATOR::LineSegment(const VECTOR&) {}
void EFFECT_3D_ITERATOR::LineTo(const IPOINT&) {}
void EFFECT_3D_ITERATOR::ClosePath() {}
void EFFECT_3D_ITERATOR::End() {}
