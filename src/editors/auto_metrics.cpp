#include "editors/auto_metrics.h"

#include "model/font.h"
#include "model/glyph.h"

SPACINGPARAMS AUTOSPACEPARAMS::Spacing() const {
  SPACINGPARAMS p;
  p.leftSpace = left;
  p.rightSpace = right;
  p.threshold = keepTolerance;
  p.strength = inflation;
  return p;
}

KERNPARAMS AUTOKERNPARAMS::Kerning() const {
  KERNPARAMS p;
  p.gap = space;
  p.threshold = keepTolerance;
  p.allowPositive = allowPositive;
  p.minValue = minimumValue;
  return p;
}

int AutoSpaceGlyph(FONT* font, int32_t glyph, const AUTOSPACEPARAMS& params, int32_t master) {
  GLYPH* g = font ? font->GetGlyph(glyph) : nullptr;
  if (!g) return 0;
  GLYPHRENDERER renderer;
  renderer.glyph = g;
  renderer.masters = g->Masters();
  return renderer.AutoSpace(params.Spacing(), master, &font->glyphs);
}

int AutoKernPair(FONT* font, int32_t left, int32_t right, const AUTOKERNPARAMS& params,
                 int32_t master) {
  GLYPH* g = font ? font->GetGlyph(left) : nullptr;
  if (!g) return 0;
  GLYPHRENDERER renderer;
  renderer.glyph = g;
  renderer.masters = g->Masters();
  return AutoMetricsGlyph(renderer, right, params.Kerning(), master, &font->glyphs);
}
