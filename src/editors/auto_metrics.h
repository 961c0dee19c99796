// Automatic sidebearings and kerning as the metrics window asks for them: the
// parameter records its dialogs fill, handed to the renderer's spacing and
// kerning routines (views/auto_spacing.h).
#pragma once

#include <cstdint>

#include "geometry/actions.h"
#include "views/auto_spacing.h"

// Sidebearings: the white wanted on each side, when to keep what is there,
// and how much the shape's openness takes off.
struct AUTOSPACEPARAMS {
  int32_t left = 0;   // font units
  int32_t right = 0;  // font units
  // The metrics stay when both sidebearings together change by less than
  // this fraction of the advance width; 0 never keeps.
  double keepTolerance = 0;
  double inflation = 0;  // 0.1 .. 1.0
  uint16_t scope = 1;    // 1 current glyph, 2 the glyphs of the text, 3 the whole font

  SPACINGPARAMS Spacing() const;
};

// Kerning: the white wanted between two glyphs and the rules that keep,
// zero and limit the pairs.
struct AUTOKERNPARAMS {
  int32_t space = 0;  // font units
  // An existing pair stays when the new value differs by less than this
  // fraction of the left glyph's advance width; above 0 no pair is created.
  double keepTolerance = 0;
  uint16_t scope = 1;  // 1 current pair, 2 the pairs of the text, 3 a kerning list
  int32_t listIndex = -1;
  int32_t maximumPairs = 1024;
  int32_t allowPositive = 0;
  int32_t minimumValue = 0;

  KERNPARAMS Kerning() const;
};

class FONT;

// New sidebearings for master `master` of the font's glyph (the renderer's
// AutoSpace); 1 when it changed the glyph or the glyph has no outline, 0
// otherwise and for a glyph the font lacks. Takes no undo point.
int AutoSpaceGlyph(FONT* font, int32_t glyph, const AUTOSPACEPARAMS& params, int32_t master);
// The kerning of the pair (left, right) in master `master` (AutoMetricsGlyph);
// 1 when the pair got its value, 0 otherwise and when the font lacks the left
// glyph. A pair whose value came out 0 goes when no other master keeps a
// value. Takes no undo point.
int AutoKernPair(FONT* font, int32_t left, int32_t right, const AUTOKERNPARAMS& params,
                 int32_t master);
