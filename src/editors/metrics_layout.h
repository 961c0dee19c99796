// The rules of the metrics window's line, as plain functions over the font
// and numbers, so that the view only calls them: the scale a point size
// gives, the scroll ranges and offsets of a line, which glyphs a text sets
// and which kerning each mode shows, and how a layout macro's answer moves
// the glyphs. Rounding is round(v) = ceil(v - 0.5) throughout.
#pragma once

#include <cstdint>

#include "views/glyph_strings.h"

class FONT;
struct WEIGHTVECTOR;

namespace metrics_layout {

int32_t Round(double v);

// The view's scale for a point size.
struct SCALE {
  int32_t handleLength = 25;  // pixels: size × 30 / 128, at least 25
  double xScale = 0;          // pixels per font unit
  double yScale = 0;          // negative: font y grows upwards
  int32_t baseline = 0;       // the baseline's window y: the ascender touches y 14
};
// upm 0 counts as 1000; fitAscender in thousandths of an em ("FitAscender").
SCALE ComputeScale(int32_t pointSize, int32_t upm, int32_t dpiX, int32_t dpiY, int32_t fitAscender);

// The horizontal scroll bar of a line `lineWidth` pixels wide in a client
// area l..r: shown when r < lineWidth; range -20..(l + lineWidth - r + 20).
struct HSCROLL {
  bool shown = false;
  int32_t minimum = -20;
  int32_t maximum = 0;
  int32_t xOffset = 0;   // where the line starts (the mapping's x offset)
  int32_t position = 0;  // the scroll bar's position
};
// `reset` puts the line at its start; otherwise xOffset is kept within
// its bounds: left to right -(l + lineWidth - r + 20)..20, right to left
// (r - l - 20)..(lineWidth + 20); for a line shorter than the window the
// bound of its start (20, or r - l - 20) wins.
HSCROLL HorizontalScroll(int32_t left, int32_t right, int32_t lineWidth, int32_t xOffset,
                         bool rightToLeft, bool reset);
// The x offset a scroll position gives (ScrollToX).
int32_t XOffsetForPosition(int32_t left, int32_t right, int32_t maximum, int32_t position,
                           bool rightToLeft);

// The vertical scroll bar: hidden without a font; else shown when the
// baseline is not at home or the client height less the band is below the
// extent.
struct VSCROLL {
  bool shown = false;
  int32_t extent = 0;    // range 0..extent
  int32_t home = 0;      // the baseline's y at rest
  int32_t position = 0;  // home - baseline
};
VSCROLL VerticalScroll(int32_t top, int32_t bottom, int32_t baseline, int32_t handleLength,
                       double yScale, int32_t upm, int32_t fitAscender, int32_t fitDescender,
                       bool secondLineShown);

// The glyph records of a text: at most `maxGlyphs` glyphs of the font (never
// more than `capacity`), all records zeroed first. Kerning goes into each
// record's x advance adjustment when `kerning` is set: mode 0 (Preview) the
// pair blended by `blend` and rounded, mode 2 (Kerning) `master`'s value,
// mode 1 (Metrics) none. The count of records filled.
int32_t BuildLine(const char16_t* text, FONT* font, int mode, bool kerning, int32_t master,
                  const WEIGHTVECTOR& blend, int32_t maxGlyphs, GLYPHRECORD* records,
                  int32_t capacity);

// One item of a layout macro's answer: its numbers (1 to 4 of them) as the
// macro gave them, count 0 for an item that is not a tuple of 1 to 4.
struct MACRO_ITEM {
  int count = 0;
  int32_t values[4] = {};
};
// Applies the answer to the records: 1 (x advance), 2 (x advance, y advance),
// 3 (x place, y place, x advance), 4 (x place, y place, x advance, y
// advance); items past `count` records are ignored.
void ApplyMacroItems(const MACRO_ITEM* items, int32_t itemCount, GLYPHRECORD* records,
                     int32_t count);

// Scroll-bar steps: page = max(range / 10, 10), line = max(range / 50, 1);
// the new position for a scroll code, kept in minimum..maximum.
int32_t ScrollPosition(uint32_t code, int32_t position, int32_t track, int32_t minimum,
                       int32_t maximum);

}  // namespace metrics_layout
