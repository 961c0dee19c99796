/*
 * Copies the dialogs' parameter records into the renderer's own and runs its spacing or kerning
 * routine on one glyph of a font. Both entry points look the glyph up, aim a short-lived renderer
 * at it with the glyph's own masters and pass the font's glyph table along. Setting the font's
 * modified flag is left to the caller.
 */
#include "editors/auto_metrics.h"

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"

SPACINGPARAMS AUTOSPACEPARAMS::Spacing() const {
  SPACINGPARAMS p;
  p.leftSpace = left;
  p.rightSpace = right;
  p.threshold = keepTolerance;
  p.strength = inflation;
  return p;
}

// The scope, list index and pair limit stay behind, because they steer which pairs the caller runs
// and not how one is measured.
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
  const int done = AutoMetricsGlyph(renderer, right, params.Kerning(), master, &font->glyphs);
  // A pair that came out 0 (a positive value not allowed, a value below the
  // minimum) is no pair once no other master keeps a value for it.
  if (done && g->FindKerningPair(right) >= 0) {
    GEOMCONTEXT context;
    context.master = master;
    if (g->GetKerningValue(context, right) == 0) g->SetKerningPair(right, 0, master, 0, 1);
  }
  return done;
}
