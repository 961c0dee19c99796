// How the glyph strip paints one cell: its edges, the caption band over the
// picture, the glyph's cached picture (rendered only when missing or made
// for another size) with its status marks and note mark, or for a code
// without a glyph a template picture or the character in the template font,
// and the frame of a cell in the chart when captions are off. The colours
// tell the current cell, the cell of the glyph the window shows and whether
// the strip has the focus.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "appkit/template_glyphs.h"
#include "appkit/wmx_messages.h"
#include "editors/glyphs_bar.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"
#include "views/paint_data.h"

namespace {

constexpr gfx::Color kStripBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kStripWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Color kStripNavy = gfx::Rgb(0, 0, 128);    // shown and current
constexpr gfx::Color kStripTeal = gfx::Rgb(0, 128, 128);  // shown only
constexpr gfx::Color kStripLightGrey = gfx::Rgb(192, 192, 192);
constexpr gfx::Color kStripEmptyCell = gfx::Rgb(215, 215, 220);
// The ink of a glyph drawn in two levels is mixed with this to give the
// middle tone.
constexpr gfx::Color kStripMidToneMix = gfx::Rgb(0x5F, 0x5F, 0x5F);

// "ChartStyle" bits the painting reads.
constexpr int32_t kStripTrueTypeMarks = 0x10;
constexpr int32_t kStripMaskMarks = 0x40;

// The longest name a caption shows, in bytes.
constexpr size_t kStripMostNameBytes = 254;

// The side of a template picture.
constexpr int32_t kStripTemplateSide = 24;
constexpr int32_t kStripTemplateRowBytes = 3;
// Template pictures are shown only in cells wider than this.
constexpr int32_t kStripSmallestTemplateCell = 16;

gfx::Color StripComplement(gfx::Color c) {
  return ~c & 0xFFFFFF;
}

// The hue of a glyph's mark colour value.
double StripMarkHue(uint16_t mark) {
  return std::min((mark + 0.5) / 255.0, 1.0);
}

// A character of the Basic Multilingual Plane as UTF-8; empty for none
// (negative, beyond the plane, a surrogate, or 0, which ends a text).
std::string StripUtf8Of(int32_t u) {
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

// At most `most` bytes of a UTF-8 text, not ending inside a character.
std::string StripUtf8Prefix(const char* text, size_t most) {
  size_t n = std::strlen(text);
  if (n > most) {
    n = most;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
      --n;
  }
  return std::string(text, n);
}

std::string StripPrinted(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

gfx::Rect StripShrunk(const gfx::Rect& r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void StripFillBetween(gfx::DrawContext& dc, const gfx::Rect& outer, const gfx::Rect& inner,
                      const gfx::Brush* brush) {
  dc.FillRect({outer.left, outer.top, outer.right, inner.top}, brush);
  dc.FillRect({outer.left, inner.bottom, outer.right, outer.bottom}, brush);
  dc.FillRect({outer.left, inner.top, inner.left, inner.bottom}, brush);
  dc.FillRect({inner.right, inner.top, outer.right, inner.bottom}, brush);
}

// Text drawn opaque and clipped to a rectangle: the rectangle takes the
// background colour, and the text's top-left is at (x, y).
void StripOpaqueText(gfx::DrawContext& dc, const gfx::Rect& clip, int32_t x, int32_t y,
                     const std::string& text) {
  const std::unique_ptr<gfx::Brush> back = gfx::Brush::Solid(dc.bkColor());
  dc.FillRect(clip, back.get());
  if (text.empty() || clip.IsEmpty()) return;
  dc.SaveDC();
  dc.IntersectClipRect(clip);
  dc.SetBkMode(gfx::BkMode::kOpaque);
  dc.TextOut(x, y, text);
  dc.RestoreDC(-1);
}

// The Unicode value a template picture stands for at code k: the chart's
// value in the Unicode chart modes, else the value of the code in the font's
// own encoding. 0xFFFF for none.
int32_t StripTemplateValueAt(const FONT& font, int32_t k, bool inRange) {
  if (font.IsUnicodeChartMode()) {
    const int32_t u = font.ChartCodeToUnicode(k);
    return u >= 0 && u <= 0xFFFF ? u : 0xFFFF;
  }
  if (inRange && font.encoding) return font.encoding->GetUnicode(k);
  return 0xFFFF;
}

}  // namespace

CPaintData* CGlyphsBar::BeginPaint(CANVAS&) {
  return new CPaintData();
}

void CGlyphsBar::EndPaint(CANVAS&, CPaintData* context) {
  delete context;
}

int32_t CGlyphsBar::ShownGlyph() const {
  if (!frame_ || !ui::IsWindow(frame_)) return -1;
  return int32_t(frame_->Send(WMX_GETGLYPH));
}

std::string CGlyphsBar::CaptionText(int32_t k) const {
  static const std::string kNothing = "***";
  if (!font_) return kNothing;
  FONT& font = *font_;
  const int32_t g = font.GlyphIndexAtCode(k);
  switch (captionMode_) {
    case kModeName: {
      const char* name = font.GetNameAtCode(k);
      return name ? StripUtf8Prefix(name, kStripMostNameBytes) : kNothing;
    }
    case kModeUnicode: {
      int32_t u = -1;
      if (font.IsUnicodeChartMode()) {
        const GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
        if (!glyph) {
          if (k >= 0 && k < font.cell_count) u = font.ChartCodeToUnicode(k);
        } else if (glyph->UnicodeCount() > 0 && k < font.code_map.count) {
          u = font.code_map.data()[k];
        }
      } else if (const GLYPH* glyph = font.GetGlyphByCode(k); glyph && glyph->UnicodeCount() > 0) {
        u = glyph->GetUnicode(0);
      }
      return u >= 0 && u <= 0xFFFF ? StripPrinted("%.4" PRIX64, u) : kNothing;
    }
    case kModeIndex:
    case kModeIndex2:
      return StripPrinted("%" PRId64, g);
    case kModeWidth: {
      const GLYPH* glyph = font.GetGlyph(g);
      if (!glyph) return kNothing;
      WEIGHTVECTOR weights = font.info.weight_vector;
      weights.count = std::clamp(weights.count, 1, glyph->Masters());
      return StripPrinted("%" PRId64, weights.BlendShortX(glyph->Metrics(), sizeof(GLYPH::METRIC)));
    }
    case kModeDecimal:
      return StripPrinted("%" PRId64, k);
    case kModeHex:
      return StripPrinted("%" PRIX64, uint32_t(k));
    case kModeOctal:
      return StripPrinted("%" PRIo64, uint32_t(k));
    case kModeAnsi:
      // The character of a one-byte code, read as Latin-1 (the drawing shows
      // the same character).
      return k >= 0 && k < 256 ? StripUtf8Of(k) : StripPrinted("%" PRId64, k);
    default:
      return kNothing;
  }
}

void CGlyphsBar::DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t k, bool current,
                          CPaintData* pd) {
  if (!pd || !font_ || !canvas.target()) return;
  gfx::DrawContext& dc = *canvas.target();
  FONT& font = *font_;

  const int32_t g = font.GlyphIndexAtCode(k);
  GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
  const bool shown = glyph && g == ShownGlyph();
  const bool inRange = k >= 0 && k < font.cell_count;
  const bool focused = ui::Window::GetFocus() == this;
  const bool highlighted = current || shown;

  canvas.SaveDC();

  // The top edge, then the right and bottom edges; the left one is the
  // right edge of the cell before.
  const gfx::Pen* edgePen = g_DrawResources ? g_DrawResources->Pen(focused ? 0 : 7) : nullptr;
  if (!edgePen) edgePen = gfx::DrawContext::StockBlackPen();
  canvas.SelectPen(edgePen);
  canvas.MoveTo(rect.left, rect.top);
  canvas.LineTo(rect.right - 1, rect.top);
  if (focused) canvas.SelectPen(pd->GetLinePen(false));
  const gfx::Pen* stepPen = canvas.currentPen();
  canvas.LineTo(rect.right - 1, rect.bottom - 1);
  canvas.LineTo(rect.left - 1, rect.bottom - 1);
  gfx::Rect inner{rect.left, rect.top + 1, rect.right - 1, rect.bottom - 1};

  // The caption band and the line under it.
  if (captions_) {
    const gfx::Rect band{inner.left, inner.top, inner.right, inner.top + captionHeight_};
    inner.top = band.bottom + 1;
    canvas.SelectPen(highlighted ? pd->GetLinePen(true) : stepPen);
    canvas.MoveTo(band.left, band.bottom);
    canvas.LineTo(band.right, band.bottom);

    const gfx::Color buttonText = ui::GetSysColor(ui::color::kButtonText);
    gfx::Color back =
        inRange ? (highlighted ? gfx::Rgb(128, 128, 0) : gfx::Rgb(255, 255, 180))
                : ui::GetSysColor(highlighted ? ui::color::kButtonShadow : ui::color::kButtonFace);
    if (glyph && glyph->mark != 0) back = HLStoRGB(StripMarkHue(glyph->mark), 0.5, 1.0);
    dc.SetTextColor(highlighted ? StripComplement(buttonText)
                    : focused   ? buttonText
                                : gfx::Rgb(128, 128, 128));
    dc.SetBkColor(back);
    canvas.SelectFont(pd->GetLabelFont(captionFont_));

    // Wide text draws the code's one character, whatever its size.
    std::string text;
    if (captionMode_ == kModeAnsi && pd->wideText())
      text = StripUtf8Of(font.IsUnicodeChartMode() ? font.ChartCodeToUnicode(k) : k);
    else
      text = CaptionText(k);
    const gfx::Size extent = dc.GetTextExtent(text);
    const int32_t x = band.left + std::max(0, (band.right - extent.cx - band.left) / 2);
    const int32_t y = band.top + (band.bottom - extent.cy - band.top) / 2;
    StripOpaqueText(dc, band, x, y, text);
  }

  // The background of the picture.
  gfx::Color background = kStripWhite;
  if (shown && current)
    background = kStripNavy;
  else if (shown)
    background = kStripTeal;
  else if (current)
    background = kStripBlack;
  else if (glyph && glyph->mark != 0)
    background = HLStoRGB(StripMarkHue(glyph->mark), 0.85, 1.0);

  if (glyph) {
    // The picture, P: the inner rectangle less 2 on every side, cut to
    // the picture's size so that a cell taller than the strip's cells keeps
    // its marks on the picture; the rest takes the picture brush.
    const int32_t pw = pictureWidth_, ph = pictureHeight_;
    gfx::Rect picture = StripShrunk(inner, 2);
    picture.right = std::max(picture.left, std::min(picture.right, picture.left + pw));
    picture.bottom = std::max(picture.top, std::min(picture.bottom, picture.top + ph));
    StripFillBetween(dc, inner, picture, pd->GetImageBrush(shown, current));

    const gfx::Color ink =
        glyph->HasContent(0x21) ? (highlighted ? kStripWhite : kStripBlack) : kStripLightGrey;

    gfx::Bitmap* bitmap = pd->GetGlyphBitmap(pw, ph);
    const size_t plane = size_t(pd->glyphBitmapBytes());
    const size_t planes = twoLevel_ ? 2 : 1;
    // A picture of another size, or of the other number of levels (the
    // option changed since), is made again.
    if (glyph->previewCache.empty() || glyph->previewWidth != pw || glyph->previewHeight != ph ||
        glyph->previewCache.size() != plane * planes) {
      GLYPHRENDERER renderer;
      renderer.glyph = glyph;
      renderer.masters = glyph->Masters();
      renderer.MakeCellImage(pw, ph, &font.glyphs, font.info.upm, twoLevel_ != 0);
      font.cell_bitmap_size = uint16_t((int64_t(sampleSize_) * 2 + (twoLevel_ ? 1 : 0)) * 2 + 1);
      glyph->CompareWithMask();
    }

    gfx::DrawContext* memory = pd->GetMemoryDC();
    const std::vector<uint8_t>& cache = glyph->previewCache;
    if (!cache.empty() && cache.size() == plane * planes && bitmap->width() == pw &&
        bitmap->height() == ph && bitmap->byteCount() == plane) {
      gfx::Bitmap* previous = memory->SelectBitmap(bitmap);
      std::memcpy(bitmap->bits(), cache.data(), plane);
      const gfx::Color midTone = ink ^ kStripMidToneMix;
      dc.SetTextColor(twoLevel_ ? midTone : ink);
      dc.SetBkColor(background);
      dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
                gfx::rop::kSrcCopy);
      if (twoLevel_) {
        // The second plane adds the ink where it is full: ORed in over a
        // black background for light ink, ANDed over white for black ink.
        std::memcpy(bitmap->bits(), cache.data() + plane, plane);
        dc.SetBkColor(ink != kStripBlack ? kStripBlack : kStripWhite);
        dc.SetTextColor(StripComplement(midTone));
        dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
                  ink != kStripBlack ? gfx::rop::kSrcPaint : gfx::rop::kSrcAnd);
      }
      memory->SelectBitmap(previous);
    } else {
      const std::unique_ptr<gfx::Brush> plain = gfx::Brush::Solid(background);
      dc.FillRect(picture, plain.get());
    }

    // The marks, on pictures of 24 pixels and more.
    if (sampleSize_ > 0) {
      using namespace cellmarks;
      gfx::Bitmap* previous = memory->SelectBitmap(pd->GetMarksBitmap());
      const int32_t style = g_Options->ChartStyle;
      const bool flagMarks = showMarks_ != 0;
      if (flagMarks && (style & kStripTrueTypeMarks)) {
        int32_t column = -1;
        if (glyph->ttData && !glyph->ttData->instructions.empty())
          column = kTrueTypeInstructions;
        else if (!glyph->hintingProgram.empty())
          column = kVisualTrueType;
        if (column >= 0) {
          const int32_t x = picture.right - 4, y = picture.bottom - 4;
          dc.BitBlt(x, y, kMarkSide, kMarkSide, *memory, column, kMaskRow, gfx::rop::kSrcAnd);
          dc.BitBlt(x, y, kMarkSide, kMarkSide, *memory, column, 0, gfx::rop::kSrcPaint);
        }
      }
      if (flagMarks && (style & kStripTrueTypeMarks) && glyph->HasContent(0x306)) {
        int32_t column = -1;
        if (glyph->flags & GLYPH::kReplacementNeeded)
          column = kReplacementNeeded;
        else if (glyph->flags & GLYPH::kReplacementDone)
          column = kReplacementPresent;
        if (column >= 0)
          dc.BitBlt(picture.left, picture.bottom - 4, kMarkSide, kMarkSide, *memory, column, 0,
                    gfx::rop::kSrcCopy);
      }
      if (font.IsUnicodeChartMode() && glyph->UnicodeCount() > 1)
        dc.BitBlt(picture.left - 1, picture.top - 1, kMarkSide, 4, *memory, kSeveralUnicodes, 0,
                  gfx::rop::kSrcCopy);
      if (flagMarks && (style & kStripMaskMarks) && glyph->HasContent(0x80) &&
          (glyph->Masters() == 1 || (glyph->flags & GLYPH::kMaskSameStructure))) {
        const int32_t column = (glyph->flags & GLYPH::kMaskSameStarts) ? kMaskWithin25 : kMask;
        dc.BitBlt(picture.right - 4, picture.top - 1, kMarkSide, kMarkSide, *memory, column, 0,
                  gfx::rop::kSrcCopy);
      }
      const char* name = glyph->Name();
      const char* defaultName = font.default_glyph.Get();
      if (name && defaultName && std::strcmp(name, defaultName) == 0)
        dc.BitBlt(picture.left - 1, picture.bottom - 5, kDefaultGlyphWidth, 4, *memory,
                  kDefaultGlyph, 0, gfx::rop::kSrcAnd);
      memory->SelectBitmap(previous);
      if (g_Options->ChartShowNotes)
        DrawGlyphNoteMark(canvas, glyph, nullptr, IPOINT{picture.right - 8, picture.top - 2});
    }
  } else {
    // A code without a glyph.
    const gfx::Brush* emptyBrush = pd->GetCellBrush(shown, current);
    if (!template_ || !inRange) {
      dc.FillRect(inner, emptyBrush);
    } else {
      dc.SetTextColor(highlighted ? kStripLightGrey : gfx::Rgb(96, 96, 96));
      dc.SetBkColor(shown && current ? kStripNavy
                    : shown          ? kStripTeal
                    : current        ? kStripBlack
                                     : kStripEmptyCell);
      if (g_Options->ChartUseTemplate) {
        const int32_t u = StripTemplateValueAt(font, k, inRange);
        const uint16_t t = u >= 0 && u < 0xFFFF ? g_TemplateGlyphs.index[u] : 0xFFFF;
        if (u == 0xFFFF || pictureWidth_ <= kStripSmallestTemplateCell || t == 0xFFFF ||
            t >= g_TemplateGlyphs.pictures.size()) {
          dc.FillRect(inner, emptyBrush);
        } else {
          gfx::Bitmap* bitmap = pd->GetTemplateBitmap();
          const uint8_t* source = g_TemplateGlyphs.pictures[t].data();
          for (int32_t row = 0; row < kStripTemplateSide; ++row) {
            uint8_t* out = bitmap->bits() + size_t(row) * size_t(bitmap->bytesPerRow());
            std::memcpy(out, source + row * kStripTemplateRowBytes, kStripTemplateRowBytes);
          }
          const int32_t x = inner.left + (inner.Width() - kStripTemplateSide) / 2;
          const int32_t y = inner.top + (inner.Height() - kStripTemplateSide) / 2;
          const gfx::Rect placed{x, y, x + kStripTemplateSide, y + kStripTemplateSide};
          gfx::DrawContext* memory = pd->GetMemoryDC();
          gfx::Bitmap* previous = memory->SelectBitmap(bitmap);
          dc.BitBlt(placed.left, placed.top, kStripTemplateSide, kStripTemplateSide, *memory, 0, 0,
                    gfx::rop::kSrcCopy);
          memory->SelectBitmap(previous);
          StripFillBetween(dc, inner, placed, emptyBrush);
        }
      } else {
        canvas.SelectFont(pd->GetCharFont(templateFont_));
        const std::string text =
            StripUtf8Of(font.IsUnicodeChartMode() ? font.ChartCodeToUnicode(k) : k);
        const gfx::Size extent = dc.GetTextExtent(text);
        StripOpaqueText(dc, inner, inner.left + (inner.Width() - extent.cx) / 2,
                        inner.top + (inner.Height() - extent.cy) / 2, text);
      }
    }
  }

  // Without captions, a cell of the chart is framed.
  if (inRange && !captions_) {
    canvas.SelectPen(pd->GetFramePen(highlighted));
    canvas.SelectBrush(gfx::DrawContext::StockNullBrush());
    IRECT frame;
    frame.xmin = inner.left;
    frame.ymin = inner.top;
    frame.xmax = inner.right;
    frame.ymax = inner.bottom;
    canvas.Rectangle(frame);
  }

  canvas.RestoreDC();
}
