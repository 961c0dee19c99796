// Components of a composite glyph: a reference to another glyph of the font
// by its index in the glyph table, placed with a shift and a scale per master.
#pragma once

#include <cstdint>
#include <memory>

#include "model/exarray.h"
#include "model/points.h"

class BINSTREAM;
class GLYPH;

// The font's glyph table as the model's operations receive it.
using GLYPHTABLE = EXARRAY<GLYPH*>;

struct SEACDATA {
  struct SCALE {
    double x = 1.0;
    double y = 1.0;
  };

  SPOINT delta[16];  // shift per master
  SCALE scale[16];   // scale per master
  int32_t index = -1;  // the referenced glyph; -1 for none

  SEACDATA() = default;

  // Binary form for a glyph of n masters: the index, then per master the
  // shift as two integers and the scale as the 16 bytes of its two doubles,
  // least significant byte first.
  void Write(int n, BINSTREAM& s) const;
  // 1 when read; 0 when the form is malformed or cut short.
  int Read(int n, BINSTREAM& s);
  void DoubleMasters(int n);
  // For i below k: master i becomes the mix of masters pairs[2i] and
  // pairs[2i + 1] at t.
  void Remaster(int k, const int32_t* pairs, double t);
  // A new glyph (the caller's) holding the referenced glyph placed by this
  // component; null when the index is not in the table.
  std::unique_ptr<GLYPH> MakeGlyph(const GLYPHTABLE* table) const;
};
