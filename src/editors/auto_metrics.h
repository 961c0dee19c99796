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
