// Font-wide drawing on a CANVAS: a run of glyphs laid out along a line or
// down a narrow column (the preview and metrics windows' text), glyphs joined
// to one glyph through matching anchors, one glyph at a series of point sizes,
// and two layers of the glyph view: the font's dimension lines and its
// alignment zones. The routines work on a copy of the caller's view mapping
// and never change the caller's context.
#pragma once

#include <cstdint>

#include "model/points.h"

class CANVAS;
class FONT;
struct GEOMCONTEXT;

// Flags of the string routines.
namespace stringflags {
constexpr uint32_t kBaseline = 0x1;
constexpr uint32_t kOriginCrosses = 0x2;
constexpr uint32_t kAdvanceArrows = 0x4;
constexpr uint32_t kRightToLeft = 0x8;
constexpr uint32_t kAllowColumn = 0x10;
constexpr uint32_t kMarksTakeNoAdvance = 0x20;
constexpr uint32_t kNoFill = 0x8000;
}  // namespace stringflags

// One glyph of a run: index in the font, then x and y placement and x and y
// advance adjustment in font units.
struct GLYPHRECORD {
  int32_t glyph = 0;
  int32_t xPlacement = 0;
  int32_t yPlacement = 0;
  int32_t xAdvance = 0;
  int32_t yAdvance = 0;
};
static_assert(sizeof(GLYPHRECORD) == 5 * sizeof(int32_t));

// Where a glyph of a run landed: index, screen x of its origin and of its
// advance's end, its left bound and right side bearing in font units
// (kMissingBound when it has no box), the advance used and the record's x
// advance adjustment.
struct GLYPHLAYOUT {
  int32_t glyph = 0;
  int32_t x = 0;
  int32_t xEnd = 0;
  int32_t xMin = 0;
  int32_t rightBearing = 0;
  int32_t advance = 0;
  int32_t xAdjustment = 0;
};
static_assert(sizeof(GLYPHLAYOUT) == 7 * sizeof(int32_t));
inline constexpr int32_t kMissingBound = 0xFFFFF;

// A vertical placement moves a glyph up on the screen in every
// layout, right to left included; in a column a glyph without an advance
// height takes the line height. The blend (master -1) reads blended advances
// and master values. The final pen x in font units; 0 without font, records
// or count.
int32_t DrawGlyphString(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                        const GLYPHRECORD* records, int32_t count, const FONT* font, uint32_t flags,
                        int32_t skipIndex, GLYPHLAYOUT* layout);
// Each glyph of the run joined with glyph `attached` through its anchor
// `anchor` and the run glyph's anchor of the matching name (a name beginning
// with "_" makes `attached` the mark, else the base). A run glyph without the
// matching anchor is not drawn, and no mark for it either; it still advances
// the pen. The final pen x in font units; 0, with nothing drawn, when nothing
// can be joined (no such glyph, OpenType data or anchor, or an empty name).
int32_t DrawMarkAttachment(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                           const GLYPHRECORD* records, int32_t count, const FONT* font,
                           int32_t attached, int32_t anchor, uint32_t flags, GLYPHLAYOUT* layout);
// The final pen y of a column, else the final pen x (screen); 0 when nothing
// can be drawn.
int32_t DrawWaterfall(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                      const FONT* font, int32_t glyph, const uint8_t* sizes, int32_t sizeCount,
                      uint32_t flags);
void DrawDimensionLines(const GEOMCONTEXT& context, CANVAS& canvas, const FONT* font,
                        const IRECT& rect);
void DrawAlignmentZones(const GEOMCONTEXT& context, CANVAS& canvas, const FONT* font,
                        const IRECT& rect);
