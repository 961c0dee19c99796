/*
 * Lays glyphs out along a line or column and draws font-wide reference lines and zones. The two
 * run routines keep a pen in 64-bit font units and convert it to screen pixels afresh for each
 * glyph, so rounding does not pile up along a run. For each record they add the placement, place
 * and fill the glyph, take the placement off again and then add the advances. The waterfall steps
 * in screen pixels instead, because its scale changes with each size. Small helpers read metrics
 * from one master or blend them for master -1, and glyph fills go through StringFillGlyph. The
 * last two routines use the caller's mapping directly and bracket their canvas changes with SaveDC
 * and RestoreDC.
 */
#include "views/glyph_strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

namespace {

constexpr gfx::Color kStringBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kStringWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kStringGrey = gfx::Rgb(128, 128, 128);
// The attached mark of a mark-attachment preview is navy, whichever glyph of
// the pair it is.
constexpr gfx::Color kStringMarkColor = gfx::Rgb(0, 0, 128);
constexpr gfx::Color kStringMeasureColor = gfx::Rgb(0, 128, 128);
constexpr gfx::Color kStringZoneColor = gfx::Rgb(224, 224, 255);

// Numbers into the shared drawing set: the three pens go to SharedPen, the brush to SharedBrush
// and the bitmap to SharedBitmap.
constexpr int kStringCrossPen = 2;
constexpr int kStringZonePen = 14;
constexpr int kStringArrowPen = 15;
constexpr int kStringCheckerBrush = 4;
constexpr int kStringTagBitmap = 11;

// Screen coordinates from doubles: the model's one rounding rule, and
// conversion towards zero held to 32 bits.
int32_t StringNearest(double v) {
  return RoundHalfDown(v);
}
int32_t StringTrunc(double v) {
  // A NaN is the one value unequal to itself. std::clamp would pass it through, and casting it to
  // an integer is undefined.
  if (!(v == v)) return 0;
  // The limits of 9.0e18 lie just inside the int64_t range, so the cast is defined before Clamp32
  // narrows the result. A value of -2.7 gives -2, not -3.
  return Clamp32(int64_t(std::clamp(std::trunc(v), -9.0e18, 9.0e18)));
}

// The units per em that scale a font; a damaged font without them is drawn at
// the usual em of 1000 rather than at an infinite scale.
int32_t StringUnitsPerEm(const FONT& font) {
  return font.info.upm ? font.info.upm : 1000;
}

// The typographic line gap in font units (kept in the TrueType data's units).
int32_t StringLineGap(const FONT& font) {
  // Without head units there is no ratio to convert by, and the division below would be by zero;
  // such a font gets no gap.
  if (!font.ttinfo.head_units_per_em) return 0;
  // Rescales from the TrueType em to the font's em: a gap of 200 in a 2048-unit em becomes 97.66,
  // so 98, in an em of 1000.
  return StringNearest(double(font.ttinfo.os2_s_typo_line_gap) * StringUnitsPerEm(font) /
                       font.ttinfo.head_units_per_em);
}

// The tangent of the slant angle, which is read as degrees and turned into radians by the factor.
// An angle of 12 gives about 0.213, the sideways shift per unit of height.
double StringSlant(const FONT& font) {
  return font.info.slant_angle != 0 ? std::tan(font.info.slant_angle * 0.017453292519943295) : 0.0;
}

// The weights a blend is read with: the context's, or the font's current
// instance when the context names none.
const WEIGHTVECTOR* StringWeights(const GEOMCONTEXT& context, const FONT& font) {
  // The result points into the context or the font and is not owned, so it is valid only as long
  // as they are.
  return context.weights ? context.weights : &font.info.weight_vector;
}

// The weights limited to the masters a value list has, so that a blend never
// reads past it.
WEIGHTVECTOR StringLimitedWeights(const WEIGHTVECTOR& weights, int32_t masters) {
  WEIGHTVECTOR limited = weights;
  // The count becomes the smaller of the two, then is held between 0 and the vector's capacity: 4
  // weights against a list of 2 masters leave 2, and a negative count leaves 0. The caller's
  // vector is untouched because this works on a copy.
  limited.count = std::clamp(std::min(limited.count, masters), 0, WEIGHTVECTOR::kMaxMasters);
  return limited;
}

// An advance in font units; StringGlyphAdvance fills both parts from the same master or blend.
struct StringAdvance {
  int32_t width = 0;
  int32_t height = 0;
};

// The glyph's advance for the master shown, or blended by the weights for the
// blend (master -1).
StringAdvance StringGlyphAdvance(const GLYPH& glyph, int32_t master, const WEIGHTVECTOR& weights) {
  if (master == -1) {
    const WEIGHTVECTOR limited = StringLimitedWeights(weights, glyph.Masters());
    const GLYPH::METRIC* metrics = glyph.Metrics();
    // The blend steps from one master's METRIC to the next, so the stride is the size of the whole
    // record and not of the field being read.
    return {limited.BlendShortX(&metrics[0].width, sizeof(GLYPH::METRIC)),
            limited.BlendShortY(&metrics[0].height, sizeof(GLYPH::METRIC))};
  }
  return {glyph.Width(master), glyph.Height(master)};
}

// The font's record of the master shown, or the blended record for the blend.
MASTERINFO StringMasterRecord(const FONT& font, int32_t master, const WEIGHTVECTOR& weights) {
  if (master == -1) {
    MASTERINFO blended;
    font.masters.Blend(&blended, StringLimitedWeights(weights, MASTERTABLE::kMasters));
    return blended;
  }
  // A master outside the table is pulled to its nearest end, so the index stays within the array.
  return font.masters.masters[std::clamp(master, 0, MASTERTABLE::kMasters - 1)];
}

// Ascender and descender of the master shown; the blend weighs them by the
// x weights (lines of text) or by the y weights (waterfalls).
struct StringVerticals {
  int32_t ascender = 0;
  int32_t descender = 0;
};
StringVerticals StringAscDesc(const FONT& font, int32_t master, const WEIGHTVECTOR& weights,
                              bool yWeights) {
  if (master == -1) {
    const WEIGHTVECTOR limited = StringLimitedWeights(weights, MASTERTABLE::kMasters);
    // The blend starts at the first master's field and steps by whole MASTERINFO records to reach
    // the same field in the following masters.
    const MASTERINFO* first = &font.masters.masters[0];
    constexpr int32_t stride = sizeof(MASTERINFO);
    if (yWeights)
      return {limited.BlendIntY(&first->ascender, stride),
              limited.BlendIntY(&first->descender, stride)};
    return {limited.BlendIntX(&first->ascender, stride),
            limited.BlendIntX(&first->descender, stride)};
  }
  const MASTERINFO& record = font.masters.masters[std::clamp(master, 0, MASTERTABLE::kMasters - 1)];
  return {record.ascender, record.descender};
}

// Fills one glyph with its origin at screen (x, y) through a private mapping
// of the given scales, seen as the caller's context sees glyphs.
void StringFillGlyph(const GEOMCONTEXT& context, const WEIGHTVECTOR* weights, CANVAS& canvas,
                     const FONT& font, GLYPH* glyph, int32_t x, int32_t y, double sx, double sy,
                     gfx::Color color, double slant) {
  VIEWTRANSFORM view{x, y, sx, sy};
  GEOMCONTEXT placed;
  placed.master = context.master;
  placed.weights = weights;
  placed.flags = context.flags;
  // The context borrows the address of the local mapping, so neither may be kept beyond this call.
  placed.view = &view;
  GLYPHPAINTER painter;
  painter.glyph = glyph;
  // The painter is set up by hand for this one fill; its master count has to agree with the glyph
  // it was just given.
  painter.masters = glyph->Masters();
  painter.DrawFilled(placed, canvas, color, &font.glyphs, slant);
}

void StringBaseline(CANVAS& canvas, const IRECT& rect, int32_t y) {
  // DottedHLine takes no colour argument, so the text colours have to be set before it.
  canvas.SetTextColors(kStringGrey, kStringBlack);
  canvas.DottedHLine(rect.xmin, rect.xmax, y, gfx::rop::kPatInvert);
}

// The curved advance arrow from the origin o to the advance's end e; right
// to left its head sits on the origin.
void StringAdvanceArrow(CANVAS& canvas, IPOINT o, IPOINT e, bool rightToLeft) {
  canvas.SelectPen(SharedPen(kStringArrowPen));
  const double dx = double(e.x) - o.x, dy = double(e.y) - o.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // When both ends coincide the direction is left at zero, which avoids dividing by zero and puts
  // the control point on the origin.
  const double ux = length > 0 ? dx / length : 0.0;
  const double uy = length > 0 ? dy / length : 0.0;
  // The control point sits a fifth of the length away from the midpoint, at right angles to the
  // arrow. From (0, 0) to (100, 0) it is (50, 20), so the curve sags 10 pixels below the line at
  // its middle.
  const double k = 0.2 * length;
  const int32_t cx = Clamp32((int64_t(o.x) + e.x) / 2 - StringNearest(k * uy));
  const int32_t cy = Clamp32((int64_t(o.y) + e.y) / 2 - StringNearest(-k * ux));
  canvas.MoveTo(o.x, o.y);
  canvas.QuadTo(cx, cy, e.x, e.y);
  if (rightToLeft) {
    // ArrowOnQuad is given no start point, so MoveTo supplies it. Starting from the other end with
    // the same control point follows the same curve and turns the head round.
    canvas.MoveTo(e.x, e.y);
    canvas.ArrowOnQuad(cx, cy, o.x, o.y, 8, true);
  } else {
    canvas.MoveTo(o.x, o.y);
    canvas.ArrowOnQuad(cx, cy, e.x, e.y, 8, true);
  }
}

// The search name of a mark attachment: without its trailing digits, unless
// it is made of digits only.
std::string StringWithoutTrailingDigits(std::string name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
    --end;
  // Cutting only when something is left keeps names of digits whole: "top12" becomes "top", while
  // "12" stays "12".
  if (end > 0) name.resize(end);
  return name;
}

}  // namespace

// layout may be null; otherwise it needs room for count entries. The record at skipIndex is not
// filled but is still measured, marked and advanced over, and an index outside the run skips
// nothing.
int32_t DrawGlyphString(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                        const GLYPHRECORD* records, int32_t count, const FONT* font, uint32_t flags,
                        int32_t skipIndex, GLYPHLAYOUT* layout) {
  if (!font || !records || count <= 0) return 0;
  const WEIGHTVECTOR* weights = StringWeights(context, *font);
  const bool rightToLeft = flags & stringflags::kRightToLeft;
  const int64_t width = int64_t(rect.xmax) - rect.xmin;
  const int64_t height = int64_t(rect.ymax) - rect.ymin;
  // A column needs both the flag and a narrow rectangle. The division is a whole-number one: a
  // width of 100 becomes a column from a height of 303 on.
  const bool column = (flags & stringflags::kAllowColumn) && width < height / 3;

  VIEWTRANSFORM mapping = context.view ? *context.view : VIEWTRANSFORM{};
  int32_t x0 = mapping.xOffset, y0 = mapping.yOffset;
  double sx = mapping.xScale, sy = mapping.yScale;
  if (column) {
    x0 = rightToLeft ? Clamp32(int64_t(rect.xmax) - 10) : 10;
    y0 = 10;
    // Scales 1.75 ems to the column's width: with a width of 175 and an em of 1000 the scale is
    // 0.1, so an em is 100 pixels. The y scale is negative because font y grows upwards and screen
    // y downwards.
    sx = double(width) / (StringUnitsPerEm(*font) * 1.75);
    sy = -sx;
  } else if (flags & stringflags::kBaseline) {
    StringBaseline(canvas, rect, y0);
  }

  const StringVerticals verticals = StringAscDesc(*font, context.master, *weights, false);
  const int32_t gap = StringLineGap(*font);
  const double slant = StringSlant(*font);
  GEOMCONTEXT fontUnits;  // no mapping: boxes come out in font units
  fontUnits.master = context.master;
  fontUnits.weights = weights;
  fontUnits.flags = context.flags;

  int64_t px = 0, py = 0;
  // These are declared outside the loop so that a record without a glyph reports the position of
  // the glyph before it, or the start of the run.
  int32_t x = x0, y = y0;
  for (int32_t i = 0; i < count; ++i) {
    const GLYPHRECORD& record = records[i];
    GLYPH* glyph = font->GetGlyph(record.glyph);
    int32_t aw = 0, ah = 0, advanceWidth = 0;
    int32_t xMin = kMissingBound, rightBearing = kMissingBound;
    if (glyph) {
      const StringAdvance advance = StringGlyphAdvance(*glyph, context.master, *weights);
      advanceWidth = advance.width;
      aw = advance.width;
      ah = advance.height;
      // Clears the line advance of a mark while advanceWidth keeps the glyph's own, which the side
      // bearing needs later.
      if ((flags & stringflags::kMarksTakeNoAdvance) && glyph->otData &&
          glyph->otData->type == OTGLYPHINFO::kMark)
        aw = ah = 0;
      // The placement shifts this glyph alone: it is taken off again once the glyph is placed, so
      // the following glyphs start from the unshifted pen.
      px += record.xPlacement;
      py += record.yPlacement;
      // Vertical placements move a glyph up whichever way the line runs.
      y = Clamp32(int64_t(y0) + StringNearest(double(py) * sy));
      // Left to right, the origin lies at the pen. Right to left, the pen counts leftwards and the
      // glyph's own advance is added, so the advance ends where the pen stood: with x0 at 500, a
      // pen of 0, an advance of 600 and a scale of 0.1 the origin is at 440. A right-to-left
      // column leaves the pen out, so each glyph ends at the same right edge.
      if (!rightToLeft)
        x = Clamp32(int64_t(x0) + StringNearest(double(px) * sx));
      else if (column)
        x = Clamp32(int64_t(x0) - StringNearest(aw * sx));
      else
        x = Clamp32(int64_t(x0) - StringNearest(double(px + aw) * sx));
      // In a column the glyph's advance moves the pen down, not sideways. The origin is first
      // lowered so that the glyph hangs below the pen, and ah is then made negative because the
      // pen's y grows upwards.
      if (column) {
        aw = 0;
        if (ah == 0) {
          // With an ascender of 800 and a y scale of -0.1 the origin drops 80 pixels. With a
          // descender of -200 and no gap, ah becomes -1000, which sets the next glyph 100 pixels
          // lower.
          y = Clamp32(int64_t(y) - StringNearest(verticals.ascender * sy));
          ah = verticals.descender - gap - verticals.ascender;
        } else {
          // The shift has to use the height before its sign is turned; the negated value is what
          // moves the pen.
          y = Clamp32(int64_t(y) - StringNearest(ah * sy));
          ah = -ah;
        }
      } else {
        // On a line the glyph's own height must not move the pen; vertical movement comes from the
        // record's yAdvance alone.
        ah = 0;
      }
      // Past the right edge the fill is dropped but the loop goes on, so the layout entries and
      // the returned pen still cover the whole run.
      if (!(flags & stringflags::kNoFill) && x <= rect.xmax && i != skipIndex)
        StringFillGlyph(context, weights, canvas, *font, glyph, x, y, sx, sy, kStringBlack, slant);
      if (flags & stringflags::kOriginCrosses) {
        canvas.SelectPen(SharedPen(kStringCrossPen));
        canvas.MoveTo(x - 3, y);
        canvas.LineTo(x + 3, y);
        canvas.MoveTo(x, y - 3);
        canvas.LineTo(x, y + 3);
      }
      px -= record.xPlacement;
      py -= record.yPlacement;
      // This must come after the column step above, so that the arrow spans the same advance,
      // adjustments included, that the pen is about to take.
      if (flags & stringflags::kAdvanceArrows) {
        const IPOINT end{
            Clamp32(int64_t(x) + StringNearest(double(int64_t(record.xAdvance) + aw) * sx)),
            Clamp32(int64_t(y) + StringNearest(double(int64_t(record.yAdvance) + ah) * sy))};
        StringAdvanceArrow(canvas, IPOINT{x, y}, end, rightToLeft);
      }
      // A glyph without nodes, or with an empty box, keeps kMissingBound in both bound fields.
      if (glyph->NodeCount() > 0) {
        SRECT box;
        glyph->GetBoundsWithComponents(fontUnits, &box, &font->glyphs, 0, 0);
        if (!box.IsEmpty()) {
          xMin = box.xMin;
          // The side bearing belongs to the glyph: its own advance, even where
          // the line gives it none.
          rightBearing = advanceWidth - box.xMax;
        }
      }
    }
    // An entry is written for missing glyphs too, so layout indexes match record indexes. The end
    // position leaves out the record's adjustment, which is reported separately; in a column the
    // advance is 0 and the end equals x.
    if (layout) {
      layout[i] = GLYPHLAYOUT{
          record.glyph,   x, Clamp32(int64_t(x) + StringNearest(aw * sx)), xMin, rightBearing, aw,
          record.xAdvance};
    }
    // A missing glyph adds just its record's adjustments, since aw and ah stayed 0.
    px += int64_t(record.xAdvance) + aw;
    py += int64_t(record.yAdvance) + ah;
  }
  return Clamp32(px);
}

int32_t DrawMarkAttachment(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                           const GLYPHRECORD* records, int32_t count, const FONT* font,
                           int32_t attached, int32_t anchor, uint32_t flags, GLYPHLAYOUT* layout) {
  if (!font || !records || count <= 0 || attached < 0 || anchor < 0) return 0;
  GLYPH* g = font->GetGlyph(attached);
  // The tests run in this order because each relies on the one before: glyph, then its OpenType
  // data, then the anchor index.
  if (!g || !g->otData || anchor >= g->otData->anchors.Count()) return 0;
  const OTANCHOR& own = g->otData->anchors.data()[anchor];
  // strnlen stops at the end of the array, so a name that fills it without a terminator is not
  // read past.
  const std::string name(own.name, strnlen(own.name, sizeof(own.name)));
  const bool attachedIsMark = !name.empty() && name[0] == '_';
  // The partner's name differs by the leading underscore: "_top" looks for "top", and "top1" looks
  // for "_top".
  const std::string search =
      StringWithoutTrailingDigits(attachedIsMark ? name.substr(1) : "_" + name);
  // A name consisting of a lone underscore leaves nothing to search for.
  if (search.empty()) return 0;
  const int32_t ax = own.x.value, ay = own.y.value;

  const WEIGHTVECTOR* weights = StringWeights(context, *font);
  const bool rightToLeft = flags & stringflags::kRightToLeft;
  const VIEWTRANSFORM mapping = context.view ? *context.view : VIEWTRANSFORM{};
  const int32_t x0 = mapping.xOffset, y0 = mapping.yOffset;
  const double sx = mapping.xScale, sy = mapping.yScale;
  if (flags & stringflags::kBaseline) StringBaseline(canvas, rect, y0);
  const double slant = StringSlant(*font);

  int64_t px = 0, py = 0;
  int32_t x = x0, y = y0;
  for (int32_t i = 0; i < count; ++i) {
    const GLYPHRECORD& record = records[i];
    GLYPH* run = font->GetGlyph(record.glyph);
    const bool usable = run && run->otData;
    px += record.xPlacement;
    py += record.yPlacement;
    int32_t aw = 0, ah = 0;
    if (usable) {
      const int32_t k = run->otData->FindAnchor(search.c_str(), true);
      // The base of the pair sets the advance: the run glyph when the attached glyph is the mark,
      // otherwise the attached glyph. Where the matching anchor is missing, the attached glyph's
      // advance is used.
      const GLYPH* advanceOf = attachedIsMark && k >= 0 ? run : g;
      aw = advanceOf->Width(0);
      ah = advanceOf->Height(0);
      // Vertical placements move a glyph up whichever way the line runs.
      y = Clamp32(int64_t(y0) + StringNearest(double(py) * sy));
      x = rightToLeft ? Clamp32(int64_t(x0) - StringNearest(double(px + aw) * sx))
                      : Clamp32(int64_t(x0) + StringNearest(double(px) * sx));
      // A run glyph without the matching anchor has nowhere for the other
      // glyph of the pair to go: neither is drawn there.
      if (k >= 0 && !(flags & stringflags::kNoFill) && x <= rect.xmax) {
        const OTANCHOR& target = run->otData->anchors.data()[k];
        // The negated distance between the two anchors in pixels. With the target at 300, the
        // attached glyph's anchor at 100 and a scale of 0.1, dx is -20.
        const int32_t dx = StringNearest(-double(int64_t(target.x.value) - ax) * sx);
        const int32_t dy = StringNearest(-double(int64_t(target.y.value) - ay) * sy);
        // The base stays at the pen and the mark moves until the anchors meet. Subtracting a dx of
        // -20 puts an attached mark 20 pixels to the right; when the run glyph is the mark, adding
        // it moves that glyph 20 pixels to the left. The signs must stay opposite, because the
        // moved glyph is the other one of the pair.
        if (attachedIsMark) {
          StringFillGlyph(context, weights, canvas, *font, run, x, y, sx, sy, kStringBlack, slant);
          StringFillGlyph(context, weights, canvas, *font, g, Clamp32(int64_t(x) - dx),
                          Clamp32(int64_t(y) - dy), sx, sy, kStringMarkColor, slant);
        } else {
          StringFillGlyph(context, weights, canvas, *font, run, Clamp32(int64_t(x) + dx),
                          Clamp32(int64_t(y) + dy), sx, sy, kStringMarkColor, slant);
          StringFillGlyph(context, weights, canvas, *font, g, x, y, sx, sy, kStringBlack, slant);
        }
      }
    }
    px -= record.xPlacement;
    py -= record.yPlacement;
    // No bounds are measured here, so both bound fields are written as 0 rather than
    // kMissingBound.
    if (layout)
      layout[i] = GLYPHLAYOUT{
          record.glyph, x, Clamp32(int64_t(x) + StringNearest(aw * sx)), 0, 0, aw, record.xAdvance};
    px += int64_t(record.xAdvance) + aw;
    py += int64_t(record.yAdvance) + ah;
  }
  return Clamp32(px);
}

int32_t DrawWaterfall(const GEOMCONTEXT& context, CANVAS& canvas, const IRECT& rect,
                      const FONT* font, int32_t glyphIndex, const uint8_t* sizes, int32_t sizeCount,
                      uint32_t flags) {
  if (!font || glyphIndex < 0 || !sizes || sizeCount <= 0) return 0;
  GLYPH* glyph = font->GetGlyph(glyphIndex);
  if (!glyph) return 0;
  const WEIGHTVECTOR* weights = StringWeights(context, *font);
  const bool rightToLeft = flags & stringflags::kRightToLeft;
  const int64_t width = int64_t(rect.xmax) - rect.xmin;
  const int64_t height = int64_t(rect.ymax) - rect.ymin;
  // The waterfall turns into a column by shape alone, without a flag, and at half the height
  // rather than a third.
  const bool column = width < height / 2;
  const double em = StringUnitsPerEm(*font);
  const StringVerticals verticals = StringAscDesc(*font, context.master, *weights, true);
  // Pixels per font unit at 96 pixels and 72 points to the inch: 12 points with an em of 1000 give
  // 0.016, an em of 16 pixels.
  auto scaleOf = [em](uint8_t points) { return points * 96.0 / (em * 72.0); };

  int32_t x = 0, y = 0, numberX = 0;
  if (column) {
    x = rightToLeft ? Clamp32(int64_t(rect.xmax) - 20) : 20;
    numberX = rightToLeft ? Clamp32(int64_t(rect.xmax) - 13) : 4;
    // The first baseline lies one ascender below the top, at the scale of the first size.
    y = StringNearest(verticals.ascender * scaleOf(sizes[0]));
  } else {
    x = context.view ? context.view->xOffset : 0;
    y = context.view ? context.view->yOffset : 0;
    if (flags & stringflags::kBaseline) StringBaseline(canvas, rect, y);
  }

  const StringAdvance advance = StringGlyphAdvance(*glyph, context.master, *weights);
  const int32_t aw = advance.width;
  // A glyph without an advance height gets the line height; the descender is subtracted because it
  // is negative below the baseline. A gap of 0, an ascender of 800 and a descender of -200 give
  // 1000.
  const int32_t ah = advance.height
                         ? advance.height
                         : StringLineGap(*font) + verticals.ascender - verticals.descender;
  const double slant = StringSlant(*font);
  for (int32_t i = 0; i < sizeCount; ++i) {
    const uint8_t z = sizes[i];
    const double m = scaleOf(z);
    const double d = m * aw, v = m * ah;
    // Right to left, x marks the right end of the advance, so it is moved to the glyph's origin
    // just for drawing.
    if (rightToLeft) x = Clamp32(int64_t(x) - StringNearest(d));
    if (x <= rect.xmax) {
      // The point size is written in place of the glyph, while the steps stay the same; a second
      // call that differs only in this flag therefore lines its numbers up with the glyphs.
      if (flags & stringflags::kNoFill) {
        canvas.SetTextColors(kStringWhite, kStringBlack);
        if (column)
          canvas.DrawSmallNumber(numberX, Clamp32(int64_t(y) - 5), z, 0, gfx::rop::kSrcCopy);
        else
          canvas.DrawSmallNumber(StringTrunc(x + d / 2), Clamp32(int64_t(rect.ymax) - 5), z, 2,
                                 gfx::rop::kSrcCopy);
      } else {
        StringFillGlyph(context, weights, canvas, *font, glyph, x, y, m, -m, kStringBlack, slant);
      }
    }
    // Undoes the shift made for drawing. In a column this returns x to the shared right edge; on a
    // line the real step below then starts from the unshifted position.
    if (rightToLeft) x = Clamp32(int64_t(x) + StringNearest(d));
    // The step is added before truncating, so the position is a whole pixel for each size: 12 plus
    // a step of 16.5 gives 28.
    if (column)
      y = StringTrunc(y + v);
    else
      x = StringTrunc(rightToLeft ? x - d : x + d);
  }
  return column ? y : x;
}

void DrawDimensionLines(const GEOMCONTEXT& context, CANVAS& canvas, const FONT* font,
                        const IRECT& rect) {
  if (!font || !(context.flags & viewflags::kDimensionLines)) return;
  const MASTERINFO record =
      StringMasterRecord(*font, context.master, *StringWeights(context, *font));
  const int32_t left = Clamp32(int64_t(rect.xmin) - 1), right = Clamp32(int64_t(rect.xmax) + 1);
  canvas.SaveDC();
  canvas.SetTextColors(kStringGrey, kStringWhite);
  // Tag rows of the letter strip: cap height, ascender, descender, x-height.
  const int32_t values[4] = {record.cap_height, record.ascender, record.descender, record.x_height};
  // The row number picks both the value and its tag, so the order of values has to match the rows
  // of the strip. It is passed in the upper 16 bits: row 2 goes as 0x20000.
  for (uint32_t row = 0; row < 4; ++row) {
    const int32_t y = context.ToScreenY(values[row]);
    canvas.DottedHLine(left, right, y, gfx::rop::kPatCopy);
    canvas.BlitImageCell(SharedBitmap(kStringTagBitmap), Clamp32(int64_t(rect.xmin) + 1), y, 9, 9,
                         row << 16, gfx::rop::kSrcCopy, 0x20);
  }
  // A measurement line of 0 counts as not set and is not drawn.
  if (font->measurement_line != 0) {
    canvas.SetTextColors(kStringMeasureColor, kStringBlack);
    canvas.DottedHLine(left, right, context.ToScreenY(font->measurement_line),
                       gfx::rop::kPatInvert);
  }
  canvas.RestoreDC();
}

void DrawAlignmentZones(const GEOMCONTEXT& context, CANVAS& canvas, const FONT* font,
                        const IRECT& rect) {
  if (!font || !(context.flags & viewflags::kAlignmentZones)) return;
  canvas.SaveDC();
  canvas.SelectPen(SharedPen(kStringZonePen));
  const gfx::Brush* pattern = SharedBrush(kStringCheckerBrush);
  const MASTERINFO record =
      StringMasterRecord(*font, context.master, *StringWeights(context, *font));
  const int32_t left = Clamp32(int64_t(rect.xmin) - 1), right = Clamp32(int64_t(rect.xmax) + 1);
  // The values come in pairs, one zone for each two. The count is held to the array's capacity and
  // halved, so 7 used values give 3 zones and the odd one is ignored.
  auto zones = [&](const int32_t* values, int32_t used, int32_t capacity) {
    const int32_t pairs = std::clamp(used, 0, capacity) / 2;
    for (int32_t p = 0; p < pairs; ++p) {
      const int32_t z1 = values[2 * p], z2 = values[2 * p + 1];
      const int32_t y1 = context.ToScreenY(z1), y2 = context.ToScreenY(z2);
      IRECT band;
      band.xmin = rect.xmin;
      band.xmax = rect.xmax;
      // Which edge is higher on the screen depends on the mapping's direction and on the order
      // within the pair, so the band is sorted after conversion.
      band.ymin = std::min(y1, y2);
      band.ymax = std::max(y1, y2);
      // Set again for each zone because the labels below change the text colours.
      canvas.SetTextColors(kStringZoneColor, kStringWhite);
      canvas.FillRect(band, pattern);
      canvas.HLine(left, right, y1);
      canvas.HLine(left, right, y2);
      // Edges 20 pixels apart or closer get no labels. The difference is taken in 64 bits because
      // two extreme screen values could overflow 32. The labels show font units, not pixels.
      if (std::abs(int64_t(y1) - y2) > 20) {
        canvas.SetTextColors(kStringWhite, kStringMarkColor);
        canvas.DrawSmallNumber(Clamp32(int64_t(rect.xmin) + 1), Clamp32(int64_t(y1) - 2), z1, 0,
                               gfx::rop::kSrcCopy);
        canvas.DrawSmallNumber(Clamp32(int64_t(rect.xmin) + 1), Clamp32(int64_t(y2) - 2), z2, 0,
                               gfx::rop::kSrcCopy);
      }
    }
  };
  // The counts come from the font's info and the values from the chosen master's record, so each
  // list is read up to its own capacity, 14 and 10 values.
  zones(record.blue_values, font->info.blue_values_num, 14);
  zones(record.other_blues, font->info.other_blues_num, 10);
  canvas.RestoreDC();
}
