/*
 * Paints one cell of a glyph chart: the caption band, then either the glyph's picture with its
 * small marks or an empty cell with a template or character, and the frame. Colour choices are
 * made by functions that draw nothing, and their results are handed to the painters. A glyph's
 * rendered picture stays in the glyph itself, so a repaint normally only copies bits, until the
 * size or smoothing changes or the picture is freed. The painters share the memory context and
 * bitmaps of CPaintData, so each one that selects a bitmap there puts the previous one back when
 * it is done.
 */
#include "editors/glyph_cell_paint.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "appkit/template_glyphs.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"
#include "views/paint_data.h"

namespace glyph_cell {

namespace {

constexpr gfx::Color kCellBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kCellWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kCellNavy = gfx::Rgb(0, 0, 128);    // chosen and current
constexpr gfx::Color kCellTeal = gfx::Rgb(0, 128, 128);  // chosen only
constexpr gfx::Color kCellLightGrey = gfx::Rgb(192, 192, 192);
constexpr gfx::Color kCellEmptyGround = gfx::Rgb(215, 215, 220);
constexpr gfx::Color kCellTemplateInk = gfx::Rgb(96, 96, 96);
// The ink of a glyph drawn in two levels is mixed with this to give the
// middle tone.
constexpr gfx::Color kCellMidToneMix = gfx::Rgb(0x5F, 0x5F, 0x5F);

// "ChartStyle" bits the marks read.
constexpr int32_t kCellTrueTypeMarks = 0x10;
constexpr int32_t kCellMaskMarks = 0x40;

// A template picture: 24 rows of 3 bytes.
constexpr int32_t kCellTemplateSide = 24;
constexpr int32_t kCellTemplateRowBytes = 3;
// Template pictures are shown only in cells wider than this.
constexpr int32_t kCellSmallestTemplateCell = 16;

// The mask drops the top byte that the inversion also sets, leaving three colour bytes: 0x5F5F5F
// gives 0xA0A0A0.
gfx::Color Complement(gfx::Color c) {
  return ~c & 0xFFFFFF;
}

// The Unicode value a template stands for at a code: the chart's value in
// the Unicode chart modes, else the value of the code in the font's own
// encoding. 0xFFFF for none.
int32_t TemplateValueAt(const FONT& font, int32_t code, bool inRange) {
  // Values outside 0 to 0xFFFF are folded into 0xFFFF, so the caller has a single "none" to test
  // before it indexes the template table.
  if (font.IsUnicodeChartMode()) {
    const int32_t u = font.ChartCodeToUnicode(code);
    return u >= 0 && u <= 0xFFFF ? u : 0xFFFF;
  }
  if (inRange && font.encoding) return font.encoding->GetUnicode(code);
  return 0xFFFF;
}

// Text drawn opaque and clipped to a rectangle: the rectangle takes the
// background colour, and the text's top-left is at (x, y).
void OpaqueText(gfx::DrawContext& dc, const gfx::Rect& clip, int32_t x, int32_t y,
                const std::string& text) {
  // The ground is filled over the whole clip rectangle first, because opaque text paints only its
  // own box; an empty text still leaves a filled rectangle.
  const std::unique_ptr<gfx::Brush> back = gfx::Brush::Solid(dc.bkColor());
  dc.FillRect(clip, back.get());
  if (text.empty() || clip.IsEmpty()) return;
  // The clip and the background mode are changed only between SaveDC and RestoreDC, so later
  // drawing in the same context is not cut to this rectangle.
  dc.SaveDC();
  dc.IntersectClipRect(clip);
  dc.SetBkMode(gfx::BkMode::kOpaque);
  dc.TextOut(x, y, text);
  dc.RestoreDC(-1);
}

// The Unicode value the Unicode caption shows for a code; -1 for none.
int32_t CaptionUnicode(const FONT& font, int32_t code) {
  const int32_t g = font.GlyphIndexAtCode(code);
  // In the Unicode chart modes an empty cell still shows the value the chart gives it, while a
  // cell with a glyph shows its code map entry, and only if the glyph has a Unicode value at all.
  // In the other modes the glyph's first Unicode value is shown.
  if (font.IsUnicodeChartMode()) {
    const GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
    if (!glyph) return code >= 0 && code < font.cell_count ? font.ChartCodeToUnicode(code) : -1;
    if (glyph->UnicodeCount() > 0 && code >= 0 && code < font.code_map.count)
      return font.code_map.data()[code];
    return -1;
  }
  const GLYPH* glyph = font.GetGlyphByCode(code);
  return glyph && glyph->UnicodeCount() > 0 ? glyph->GetUnicode(0) : -1;
}

}  // namespace

// Encodes one value of the Basic Multilingual Plane as UTF-8; zero, negative values, surrogates
// and values above 0xFFFF give an empty string. 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
std::string Utf8Of(int32_t u) {
  std::string out;
  if (u <= 0 || u > 0xFFFF || (u >= 0xD800 && u <= 0xDFFF)) return out;
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
  return out;
}

// Cuts at a byte limit without splitting a character. text[n] is the first byte dropped; while it
// is a continuation byte the cut moves back to the character's lead byte. With a limit of 2, the
// bytes 61 C3 A9 are cut to 61 alone, not 61 C3.
std::string Utf8Prefix(const char* text, size_t most) {
  if (!text) return std::string();
  size_t n = std::strlen(text);
  if (n > most) {
    n = most;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
      --n;
  }
  return std::string(text, n);
}

// The format must take exactly one 64-bit integer. The longest plain result, 22 octal digits, fits
// the buffer with its terminator.
std::string Printed(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Answers false for an unknown mode and then leaves *text as it was; a known mode writes *text and
// answers true, even when there is nothing to show.
bool CaptionOfCode(FONT& font, int32_t code, int mode, bool ffffIsNone, std::string* text) {
  switch (mode) {
    case kCaptionName: {
      const char* name = font.GetNameAtCode(code);
      *text = name ? Utf8Prefix(name, kMostCaptionBytes) : kNoCaption;
      return true;
    }
    case kCaptionUnicode: {
      const int32_t u = CaptionUnicode(font, code);
      // With ffffIsNone the top value counts as "no Unicode", so 0xFFFF gives kNoCaption instead
      // of "FFFF". Shorter values are padded to four digits: 65 prints as 0041.
      const int32_t most = ffffIsNone ? 0xFFFE : 0xFFFF;
      *text = u >= 0 && u <= most ? Printed("%.4" PRIX64, u) : kNoCaption;
      return true;
    }
    case kCaptionIndex:
      *text = Printed("%" PRId64, font.GlyphIndexAtCode(code));
      return true;
    case kCaptionWidth: {
      const GLYPH* glyph = font.GetGlyph(font.GlyphIndexAtCode(code));
      if (!glyph) {
        *text = kNoCaption;
        return true;
      }
      // Works on a local copy, so the clamp does not alter the font's own weights. The count is
      // held to the masters this glyph has, so that the blend reads no metric record beyond them:
      // four weights on a two-master glyph become two.
      WEIGHTVECTOR weights = font.info.weight_vector;
      weights.count = std::clamp(weights.count, 1, glyph->Masters());
      *text = Printed("%" PRId64, weights.BlendShortX(glyph->Metrics(), sizeof(GLYPH::METRIC)));
      return true;
    }
    case kCaptionDecimal:
      *text = Printed("%" PRId64, code);
      return true;
    // The cast to 32 bits keeps a negative code short: -1 prints as FFFFFFFF, not as sixteen
    // digits.
    case kCaptionHex:
      *text = Printed("%" PRIX64, uint32_t(code));
      return true;
    case kCaptionOctal:
      *text = Printed("%" PRIo64, uint32_t(code));
      return true;
    case kCaptionCharacter:
      // The character of a one-byte code, read as Latin-1 (what the drawing
      // of the character shows too).
      *text = code >= 0 && code < 256 ? Utf8Of(code) : Printed("%" PRId64, code);
      return true;
    default:
      return false;
  }
}

// Outside the Unicode chart modes the code itself is read as a Unicode value, whatever the font's
// encoding says, so code 233 shows é.
std::string CaptionCharacter(const FONT& font, int32_t code) {
  return Utf8Of(font.IsUnicodeChartMode() ? font.ChartCodeToUnicode(code) : code);
}

// Maps a mark to a hue from just above 0 up to 1. Mark 1 gives 1.5 / 255, about 0.006; mark 255
// would give slightly more than 1 and is capped.
double MarkHue(uint16_t mark) {
  return std::min((mark + 0.5) / 255.0, 1.0);
}

// A nonzero mark wins over the selection here, the reverse of PictureBackground, so a selected
// cell keeps its mark colour in the caption.
gfx::Color CaptionBackground(bool inRange, bool marked, uint16_t mark, double markLuminance,
                             double markSaturation) {
  if (mark != 0) return HLStoRGB(MarkHue(mark), markLuminance, markSaturation);
  if (inRange) return marked ? gfx::Rgb(128, 128, 0) : gfx::Rgb(255, 255, 180);
  return ui::GetSysColor(marked ? ui::color::kButtonShadow : ui::color::kButtonFace);
}

void DrawCaptionText(gfx::DrawContext& dc, const gfx::Rect& band, const std::string& text) {
  const gfx::Size extent = dc.GetTextExtent(text);
  // Text wider than the band starts at its left edge and loses only its end: in a band 40 wide, a
  // text of 30 is shifted by 5, while one of 60 would get -10 and is held at 0.
  const int32_t x = band.left + std::max(0, (band.right - extent.cx - band.left) / 2);
  const int32_t y = band.top + (band.bottom - extent.cy - band.top) / 2;
  OpaqueText(dc, band, x, y, text);
}

// The order of the tests is the priority: chosen and current together, then either alone, and the
// mark colour only for a cell that is neither.
gfx::Color PictureBackground(CellState state, uint16_t mark) {
  if (state.chosen && state.current) return kCellNavy;
  if (state.chosen) return kCellTeal;
  if (state.current) return kCellBlack;
  if (mark != 0) return HLStoRGB(MarkHue(mark), 0.85, 1.0);
  return kCellWhite;
}

// A glyph without the 0x21 content is grey whether or not the cell is marked. DrawGlyphPicture
// compares the ink with black to choose how it combines the two planes.
gfx::Color InkOf(const GLYPH& glyph, bool marked) {
  if (!glyph.HasContent(0x21)) return kCellLightGrey;
  return marked ? kCellWhite : kCellBlack;
}

// Leaves two pixels on each side and limits the picture to the given size. The outer max keeps a
// tiny cell from giving an inverted rectangle: an area from 0 to 3 yields left 2 and right 2,
// which is empty.
gfx::Rect PictureRect(const gfx::Rect& area, int32_t width, int32_t height) {
  gfx::Rect p{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2};
  p.right = std::max(p.left, std::min(p.right, p.left + width));
  p.bottom = std::max(p.top, std::min(p.bottom, p.top + height));
  return p;
}

// The top and bottom strips take the full width and the side strips only the height between them,
// so with inner inside outer no pixel is filled twice and what was drawn in inner stays.
void FillAround(gfx::DrawContext& dc, const gfx::Rect& outer, const gfx::Rect& inner,
                const gfx::Brush* brush) {
  dc.FillRect({outer.left, outer.top, outer.right, inner.top}, brush);
  dc.FillRect({outer.left, inner.bottom, outer.right, outer.bottom}, brush);
  dc.FillRect({outer.left, inner.top, inner.left, inner.bottom}, brush);
  dc.FillRect({inner.right, inner.top, outer.right, inner.bottom}, brush);
}

void DrawGlyphPicture(gfx::DrawContext& dc, CPaintData& pd, FONT& font, GLYPH& glyph,
                      const gfx::Rect& picture, const PictureLook& look, gfx::Color ink,
                      gfx::Color background) {
  const int32_t pw = look.width, ph = look.height;
  gfx::Bitmap* bitmap = pd.GetGlyphBitmap(pw, ph);
  const size_t plane = size_t(pd.glyphBitmapBytes());
  // A smooth picture is two planes of equal size stored one after the other, so the cache size
  // alone tells whether it was made smooth.
  const size_t planes = look.smooth ? 2 : 1;
  // A picture of another size, or of the other number of levels (the option
  // changed since), is made again.
  if (glyph.previewCache.empty() || glyph.previewWidth != pw || glyph.previewHeight != ph ||
      glyph.previewCache.size() != plane * planes) {
    // The stamp set below the rendering is always odd, so it can never be 0: size index 3 gives 15
    // when smooth and 13 when not.
    GLYPHRENDERER renderer;
    renderer.glyph = &glyph;
    renderer.masters = glyph.Masters();
    renderer.MakeCellImage(pw, ph, &font.glyphs, font.info.upm, look.smooth);
    // The stamp tells the chart, when the options change, whether the
    // pictures of the font still fit them.
    font.cell_bitmap_size = uint16_t((int64_t(look.sizeIndex) * 2 + (look.smooth ? 1 : 0)) * 2 + 1);
    glyph.CompareWithMask();
  }

  gfx::DrawContext* memory = pd.GetMemoryDC();
  const std::vector<uint8_t>& cache = glyph.previewCache;
  // Checked again after rendering, because the copies below take exactly one plane each: a cache
  // that is empty or of another size would be read past its end. The cell then gets plain
  // background.
  if (cache.empty() || cache.size() != plane * planes || bitmap->width() != pw ||
      bitmap->height() != ph || bitmap->byteCount() != plane) {
    const std::unique_ptr<gfx::Brush> plain = gfx::Brush::Solid(background);
    dc.FillRect(picture, plain.get());
    return;
  }
  gfx::Bitmap* previous = memory->SelectBitmap(bitmap);
  std::memcpy(bitmap->bits(), cache.data(), plane);
  const gfx::Color midTone = ink ^ kCellMidToneMix;
  dc.SetTextColor(look.smooth ? midTone : ink);
  dc.SetBkColor(background);
  // The first plane paints the background and, when smooth, the middle tone. It must come first,
  // since the second plane only combines with the pixels already there.
  dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
            gfx::rop::kSrcCopy);
  if (look.smooth) {
    // The second plane adds the ink where it is full: ORed in over a black
    // background for light ink, ANDed over white for black ink.
    std::memcpy(bitmap->bits(), cache.data() + plane, plane);
    dc.SetBkColor(ink != kCellBlack ? kCellBlack : kCellWhite);
    // The complement restores the full ink. White ink has the middle tone 0xA0A0A0, and ORing
    // 0x5F5F5F into it gives 0xFFFFFF; black ink has 0x5F5F5F, and ANDing that with 0xA0A0A0 gives
    // 0. The neutral background of each operation leaves other pixels alone.
    dc.SetTextColor(Complement(midTone));
    dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
              ink != kCellBlack ? gfx::rop::kSrcPaint : gfx::rop::kSrcAnd);
  }
  memory->SelectBitmap(previous);
}

void DrawGlyphMarks(CANVAS& canvas, CPaintData& pd, const FONT& font, const GLYPH& glyph,
                    const gfx::Rect& picture, int sizeIndex, bool flagMarks) {
  // Size index 0 or below gets no marks at all, and that includes the note mark at the end.
  if (sizeIndex <= 0 || !canvas.target()) return;
  using namespace cellmarks;
  gfx::DrawContext& dc = *canvas.target();
  gfx::DrawContext* memory = pd.GetMemoryDC();
  gfx::Bitmap* previous = memory->SelectBitmap(pd.GetMarksBitmap());
  const int32_t style = g_Options->ChartStyle;
  if (flagMarks && (style & kCellTrueTypeMarks)) {
    int32_t column = -1;
    // One corner serves both marks, so TrueType instructions take precedence over a hinting
    // program.
    if (glyph.ttData && !glyph.ttData->instructions.empty())
      column = kTrueTypeInstructions;
    else if (!glyph.hintingProgram.empty())
      column = kVisualTrueType;
    if (column >= 0) {
      const int32_t x = picture.right - 4, y = picture.bottom - 4;
      // Two copies make a mark with a transparent surround: the mask row is ANDed in to clear the
      // mark's shape, then the picture row is ORed into the cleared pixels.
      dc.BitBlt(x, y, kMarkSide, kMarkSide, *memory, column, kMaskRow, gfx::rop::kSrcAnd);
      dc.BitBlt(x, y, kMarkSide, kMarkSide, *memory, column, 0, gfx::rop::kSrcPaint);
    }
  }
  if (flagMarks && (style & kCellTrueTypeMarks) && glyph.HasContent(0x306)) {
    int32_t column = -1;
    // A replacement still needed hides one already done when both flags are set.
    if (glyph.flags & GLYPH::kReplacementNeeded)
      column = kReplacementNeeded;
    else if (glyph.flags & GLYPH::kReplacementDone)
      column = kReplacementPresent;
    if (column >= 0)
      dc.BitBlt(picture.left, picture.bottom - 4, kMarkSide, kMarkSide, *memory, column, 0,
                gfx::rop::kSrcCopy);
  }
  // This mark and the default glyph's below do not depend on flagMarks or the chart style.
  if (font.IsUnicodeChartMode() && glyph.UnicodeCount() > 1)
    dc.BitBlt(picture.left - 1, picture.top - 1, kMarkSide, 4, *memory, kSeveralUnicodes, 0,
              gfx::rop::kSrcCopy);
  if (flagMarks && (style & kCellMaskMarks) && glyph.HasContent(0x80) &&
      (glyph.Masters() == 1 || (glyph.flags & GLYPH::kMaskSameStructure))) {
    const int32_t column = (glyph.flags & GLYPH::kMaskSameStarts) ? kMaskWithin25 : kMask;
    dc.BitBlt(picture.right - 4, picture.top - 1, kMarkSide, kMarkSide, *memory, column, 0,
              gfx::rop::kSrcCopy);
  }
  const char* name = glyph.Name();
  const char* defaultName = font.default_glyph.Get();
  if (name && defaultName && std::strcmp(name, defaultName) == 0)
    dc.BitBlt(picture.left - 1, picture.bottom - 5, kDefaultGlyphWidth, 4, *memory, kDefaultGlyph,
              0, gfx::rop::kSrcAnd);
  memory->SelectBitmap(previous);
  if (g_Options->ChartShowNotes)
    DrawGlyphNoteMark(canvas, &glyph, nullptr, IPOINT{picture.right - 8, picture.top - 2});
}

void DrawEmptyCell(CANVAS& canvas, CPaintData& pd, const FONT& font, int32_t code,
                   const gfx::Rect& area, CellState state, bool inRange, const EmptyLook& look) {
  if (!canvas.target()) return;
  gfx::DrawContext& dc = *canvas.target();
  const gfx::Brush* emptyBrush = pd.GetCellBrush(state.chosen, state.current);
  // Each way out of this function that has a target paints the whole area, so nothing of an
  // earlier cell remains.
  if (!look.templates || !inRange) {
    dc.FillRect(area, emptyBrush);
    return;
  }
  // Set before the branches because both the template bitmap and the text take their colours from
  // the context.
  dc.SetTextColor(state.marked() ? kCellLightGrey : kCellTemplateInk);
  dc.SetBkColor(state.chosen && state.current ? kCellNavy
                : state.chosen                ? kCellTeal
                : state.current               ? kCellBlack
                                              : kCellEmptyGround);
  if (g_Options->ChartUseTemplate) {
    const int32_t u = TemplateValueAt(font, code, inRange);
    // The range is tested before the table is indexed. 0xFFFF means "none" twice here: no Unicode
    // value for the code, and no template for the value.
    const uint16_t t = u >= 0 && u < 0xFFFF ? g_TemplateGlyphs.index[u] : 0xFFFF;
    if (u == 0xFFFF || look.pictureWidth <= kCellSmallestTemplateCell || t == 0xFFFF ||
        t >= g_TemplateGlyphs.pictures.size()) {
      dc.FillRect(area, emptyBrush);
      return;
    }
    gfx::Bitmap* bitmap = pd.GetTemplateBitmap();
    const uint8_t* source = g_TemplateGlyphs.pictures[t].data();
    // Copied row by row because the bitmap's rows may be longer than the three source bytes: with
    // rows of 4 bytes, row 2 starts at byte 8 in the bitmap but at byte 6 in the source.
    for (int32_t row = 0; row < kCellTemplateSide; ++row) {
      uint8_t* out = bitmap->bits() + size_t(row) * size_t(bitmap->bytesPerRow());
      std::memcpy(out, source + row * kCellTemplateRowBytes, kCellTemplateRowBytes);
    }
    const int32_t x = area.left + (area.Width() - kCellTemplateSide) / 2;
    const int32_t y = area.top + (area.Height() - kCellTemplateSide) / 2;
    const gfx::Rect placed{x, y, x + kCellTemplateSide, y + kCellTemplateSide};
    gfx::DrawContext* memory = pd.GetMemoryDC();
    gfx::Bitmap* previous = memory->SelectBitmap(bitmap);
    dc.BitBlt(placed.left, placed.top, kCellTemplateSide, kCellTemplateSide, *memory, 0, 0,
              gfx::rop::kSrcCopy);
    memory->SelectBitmap(previous);
    // Only the border is filled, after the picture is in place; filling the whole area here would
    // erase the template.
    FillAround(dc, area, placed, emptyBrush);
    return;
  }
  // Text is always drawn as Unicode here, so every character has a
  // drawing, whatever its size.
  if (look.templateFont) canvas.SelectFont(pd.GetCharFont(*look.templateFont));
  const std::string text = CaptionCharacter(font, code);
  // Measured after the font is selected, since the centring depends on it. Unlike a caption, a
  // character wider than the cell is not held at the left edge and is cut on both sides.
  const gfx::Size extent = dc.GetTextExtent(text);
  OpaqueText(dc, area, area.left + (area.Width() - extent.cx) / 2,
             area.top + (area.Height() - extent.cy) / 2, text);
}

void FrameCell(CANVAS& canvas, CPaintData& pd, const gfx::Rect& area, bool marked) {
  canvas.SelectPen(pd.GetFramePen(marked));
  // The null brush leaves the inside unpainted, so the frame can be drawn over a finished cell.
  canvas.SelectBrush(gfx::DrawContext::StockNullBrush());
  IRECT frame;
  frame.xmin = area.left;
  frame.ymin = area.top;
  frame.xmax = area.right;
  frame.ymax = area.bottom;
  canvas.Rectangle(frame);
}

// Swapping with a temporary vector gives the memory back, which clear() need not do. The empty
// cache makes DrawGlyphPicture render the glyph anew the next time it is shown.
void FreeCellPicture(GLYPH& glyph) {
  std::vector<uint8_t>().swap(glyph.previewCache);
  glyph.previewWidth = 0;
  glyph.previewHeight = 0;
}

}  // namespace glyph_cell
