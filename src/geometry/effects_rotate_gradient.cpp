// Stub: replaced by the implementation.
#include "geometry/effects.h"

int EFFECT_3DROTATE::Apply(GLYPH*, FONT*, int) { return 0; }
void EFFECT_3DROTATE::RotatePoint(SPOINT*) const {}
EFFECT_GRADIENT::EFFECT_GRADIENT() {}
int EFFECT_GRADIENT::Apply(GLYPH*, FONT*, int) { return 0; }
