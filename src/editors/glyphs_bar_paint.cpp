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

using gfx::Color;
using gfx::Rect;
using gfx::Rgb;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kNavy = Rgb(0, 0, 128);    // shown and current
constexpr Color kTeal = Rgb(0, 128, 128);  // shown only
constexpr Color kLightGrey = Rgb(192, 192, 192);
constexpr Color kEmptyCell = Rgb(215, 215, 220);
// The ink of a glyph drawn in two levels is mixed with this to give the
// middle tone.
constexpr Color kMidToneMix = Rgb(0x5F, 0x5F, 0x5F);

// "ChartStyle" bits the painting reads.
constexpr int32_t kStyleTrueTypeMarks = 0x10;
constexpr int32_t kStyleMaskMarks = 0x40;

// The longest name a caption shows, in bytes.
constexpr size_t kMostNameBytes = 254;

// The side of a template picture.
constexpr int32_t kTemplateSide = 24;
constexpr int32_t kTemplateRowBytes = 3;
// Template pictures are shown only in cells wider than this.
constexpr int32_t kSmallestTemplateCell = 16;

Color Complement(Color c) {
  return ~c & 0xFFFFFF;
}

// The hue of a glyph's mark colour value.
double MarkHue(uint16_t mark) {
  return std::min((mark + 0.5) / 255.0, 1.0);
}

// A character of the Basic Multilingual Plane as UTF-8; empty for none
// (negative, beyond the plane, a surrogate, or 0, which ends a text).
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

// At most `most` bytes of a UTF-8 text, not ending inside a character.
std::string Utf8Prefix(const char* text, size_t most) {
  size_t n = std::strlen(text);
  if (n > most) {
    n = most;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
      --n;
  }
  return std::string(text, n);
}

std::string Printed(const char* format, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

Rect Shrunk(const Rect& r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

void FillFrameBetween(gfx::DrawContext& dc, const Rect& outer, const Rect& inner,
                      const gfx::Brush* brush) {
  dc.FillRect({outer.left, outer.top, outer.right, inner.top}, brush);
  dc.FillRect({outer.left, inner.bottom, outer.right, outer.bottom}, brush);
  dc.FillRect({outer.left, inner.top, inner.left, inner.bottom}, brush);
  dc.FillRect({inner.right, inner.top, outer.right, inner.bottom}, brush);
}

// Text drawn opaque and clipped to a rectangle: the rectangle takes the
// background colour, and the text's top-left is at (x, y).
void OpaqueText(gfx::DrawContext& dc, const Rect& clip, int32_t x, int32_t y,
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

// A blit of part of the cell marks at (x, y).
void BlitMark(gfx::DrawContext& dc, const gfx::DrawContext& marks, int32_t x, int32_t y, int32_t w,
              int32_t h, int32_t column, int32_t row, uint32_t rop) {
  dc.BitBlt(x, y, w, h, marks, column, row, rop);
}

// The Unicode value a template picture stands for at code k: the chart's
// value in the Unicode chart modes, else the value of the code in the font's
// own encoding. 0xFFFF for none.
int32_t TemplateValueAt(const FONT& font, int32_t k, bool inRange) {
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
      return name ? Utf8Prefix(name, kMostNameBytes) : kNothing;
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
      return u >= 0 && u <= 0xFFFF ? Printed("%.4" PRIX64, u) : kNothing;
    }
    case kModeIndex:
    case kModeIndex2:
      return Printed("%" PRId64, g);
    case kModeWidth: {
      const GLYPH* glyph = font.GetGlyph(g);
      if (!glyph) return kNothing;
      WEIGHTVECTOR weights = font.info.weight_vector;
      weights.count = std::clamp(weights.count, 1, glyph->Masters());
      return Printed("%" PRId64, weights.BlendShortX(glyph->Metrics(), sizeof(GLYPH::METRIC)));
    }
    case kModeDecimal:
      return Printed("%" PRId64, k);
    case kModeHex:
      return Printed("%" PRIX64, uint32_t(k));
    case kModeOctal:
      return Printed("%" PRIo64, uint32_t(k));
    case kModeAnsi:
      // The character of a one-byte code, read as Latin-1 (the drawing shows
      // the same character).
      return k >= 0 && k < 256 ? Utf8Of(k) : Printed("%" PRId64, k);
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

  // 1. The top edge, then the right and bottom edges; the left one is the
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
  Rect inner{rect.left, rect.top + 1, rect.right - 1, rect.bottom - 1};

  // 2. The caption band and the line under it.
  if (captions_) {
    const Rect band{inner.left, inner.top, inner.right, inner.top + captionHeight_};
    inner.top = band.bottom + 1;
    canvas.SelectPen(highlighted ? pd->GetLinePen(true) : stepPen);
    canvas.MoveTo(band.left, band.bottom);
    canvas.LineTo(band.right, band.bottom);

    const Color buttonText = ui::GetSysColor(ui::color::kButtonText);
    Color back = inRange ? (highlighted ? Rgb(128, 128, 0) : Rgb(255, 255, 180))
                         : ui::GetSysColor(highlighted ? ui::color::kButtonShadow
                                                       : ui::color::kButtonFace);
    if (glyph && glyph->mark != 0) back = HLStoRGB(MarkHue(glyph->mark), 0.5, 1.0);
    dc.SetTextColor(highlighted ? Complement(buttonText) : focused ? buttonText : Rgb(128, 128, 128));
    dc.SetBkColor(back);
    canvas.SelectFont(pd->GetLabelFont(captionFont_));

    // Wide text draws the code's one character, whatever its size.
    std::string text;
    if (captionMode_ == kModeAnsi && pd->wideText())
      text = Utf8Of(font.IsUnicodeChartMode() ? font.ChartCodeToUnicode(k) : k);
    else
      text = CaptionText(k);
    const gfx::Size extent = dc.GetTextExtent(text);
    const int32_t x = band.left + std::max(0, (band.right - extent.cx - band.left) / 2);
    const int32_t y = band.top + (band.bottom - extent.cy - band.top) / 2;
    OpaqueText(dc, band, x, y, text);
  }

  // 3. The background of the picture.
  Color background = kWhite;
  if (shown && current)
    background = kNavy;
  else if (shown)
    background = kTeal;
  else if (current)
    background = kBlack;
  else if (glyph && glyph->mark != 0)
    background = HLStoRGB(MarkHue(glyph->mark), 0.85, 1.0);

  if (glyph) {
    // 4. The picture, P: the inner rectangle less 2 on every side, cut to
    // the picture's size so that a cell taller than the strip's cells keeps
    // its marks on the picture; the rest takes the picture brush.
    const int32_t pw = pictureWidth_, ph = pictureHeight_;
    Rect picture = Shrunk(inner, 2);
    picture.right = std::max(picture.left, std::min(picture.right, picture.left + pw));
    picture.bottom = std::max(picture.top, std::min(picture.bottom, picture.top + ph));
    FillFrameBetween(dc, inner, picture, pd->GetImageBrush(shown, current));

    const Color ink = glyph->HasContent(0x21) ? (highlighted ? kWhite : kBlack) : kLightGrey;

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
      const Color midTone = ink ^ kMidToneMix;
      dc.SetTextColor(twoLevel_ ? midTone : ink);
      dc.SetBkColor(background);
      dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
                gfx::rop::kSrcCopy);
      if (twoLevel_) {
        // The second plane adds the ink where it is full: ORed in over a
        // black background for light ink, ANDed over white for black ink.
        std::memcpy(bitmap->bits(), cache.data() + plane, plane);
        dc.SetBkColor(ink != kBlack ? kBlack : kWhite);
        dc.SetTextColor(Complement(midTone));
        dc.BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), *memory, 0, 0,
                  ink != kBlack ? gfx::rop::kSrcPaint : gfx::rop::kSrcAnd);
      }
      memory->SelectBitmap(previous);
    } else {
      const std::unique_ptr<gfx::Brush> plain = gfx::Brush::Solid(background);
      dc.FillRect(picture, plain.get());
    }

    // 4.5 The marks, on pictures of 24 pixels and more.
    if (sampleSize_ > 0) {
      using namespace cellmarks;
      gfx::Bitmap* previous = memory->SelectBitmap(pd->GetMarksBitmap());
      const int32_t style = g_Options->ChartStyle;
      const bool flagMarks = showMarks_ != 0;
      if (flagMarks && (style & kStyleTrueTypeMarks)) {
        int32_t column = -1;
        if (glyph->ttData && !glyph->ttData->instructions.empty())
          column = kTrueTypeInstructions;
        else if (!glyph->hintingProgram.empty())
          column = kVisualTrueType;
        if (column >= 0) {
          const int32_t x = picture.right - 4, y = picture.bottom - 4;
          BlitMark(dc, *memory, x, y, kMarkSide, kMarkSide, column, kMaskRow, gfx::rop::kSrcAnd);
          BlitMark(dc, *memory, x, y, kMarkSide, kMarkSide, column, 0, gfx::rop::kSrcPaint);
        }
      }
      if (flagMarks && (style & kStyleTrueTypeMarks) && glyph->HasContent(0x306)) {
        int32_t column = -1;
        if (glyph->flags & GLYPH::kReplacementNeeded)
          column = kReplacementNeeded;
        else if (glyph->flags & GLYPH::kReplacementDone)
          column = kReplacementPresent;
        if (column >= 0)
          BlitMark(dc, *memory, picture.left, picture.bottom - 4, kMarkSide, kMarkSide, column, 0,
                   gfx::rop::kSrcCopy);
      }
      if (font.IsUnicodeChartMode() && glyph->UnicodeCount() > 1)
        BlitMark(dc, *memory, picture.left - 1, picture.top - 1, kMarkSide, 4, kSeveralUnicodes, 0,
                 gfx::rop::kSrcCopy);
      if (flagMarks && (style & kStyleMaskMarks) && glyph->HasContent(0x80) &&
          (glyph->Masters() == 1 || (glyph->flags & GLYPH::kMaskSameStructure))) {
        const int32_t column = (glyph->flags & GLYPH::kMaskSameStarts) ? kMaskWithin25 : kMask;
        BlitMark(dc, *memory, picture.right - 4, picture.top - 1, kMarkSide, kMarkSide, column, 0,
                 gfx::rop::kSrcCopy);
      }
      const char* name = glyph->Name();
      const char* defaultName = font.default_glyph.Get();
      if (name && defaultName && std::strcmp(name, defaultName) == 0)
        BlitMark(dc, *memory, picture.left - 1, picture.bottom - 5, kDefaultGlyphWidth, 4,
                 kDefaultGlyph, 0, gfx::rop::kSrcAnd);
      memory->SelectBitmap(previous);
      if (g_Options->ChartShowNotes)
        DrawGlyphNoteMark(canvas, glyph, nullptr, IPOINT{picture.right - 8, picture.top - 2});
    }
  } else {
    // 5. A code without a glyph.
    const gfx::Brush* emptyBrush = pd->GetCellBrush(shown, current);
    if (!template_ || !inRange) {
      dc.FillRect(inner, emptyBrush);
    } else {
      dc.SetTextColor(highlighted ? kLightGrey : Rgb(96, 96, 96));
      dc.SetBkColor(shown && current ? kNavy : shown ? kTeal : current ? kBlack : kEmptyCell);
      if (g_Options->ChartUseTemplate) {
        const int32_t u = TemplateValueAt(font, k, inRange);
        const uint16_t t = u >= 0 && u < 0xFFFF ? g_TemplateGlyphs.index[u] : 0xFFFF;
        if (u == 0xFFFF || pictureWidth_ <= kSmallestTemplateCell || t == 0xFFFF ||
            t >= g_TemplateGlyphs.pictures.size()) {
          dc.FillRect(inner, emptyBrush);
        } else {
          gfx::Bitmap* bitmap = pd->GetTemplateBitmap();
          const uint8_t* source = g_TemplateGlyphs.pictures[t].data();
          for (int32_t row = 0; row < kTemplateSide; ++row) {
            uint8_t* out = bitmap->bits() + size_t(row) * size_t(bitmap->bytesPerRow());
            std::memcpy(out, source + row * kTemplateRowBytes, kTemplateRowBytes);
          }
          const int32_t x = inner.left + (inner.Width() - kTemplateSide) / 2;
          const int32_t y = inner.top + (inner.Height() - kTemplateSide) / 2;
          const Rect placed{x, y, x + kTemplateSide, y + kTemplateSide};
          gfx::DrawContext* memory = pd->GetMemoryDC();
          gfx::Bitmap* previous = memory->SelectBitmap(bitmap);
          dc.BitBlt(placed.left, placed.top, kTemplateSide, kTemplateSide, *memory, 0, 0,
                    gfx::rop::kSrcCopy);
          memory->SelectBitmap(previous);
          FillFrameBetween(dc, inner, placed, emptyBrush);
        }
      } else {
        canvas.SelectFont(pd->GetCharFont(templateFont_));
        const std::string text = Utf8Of(font.IsUnicodeChartMode() ? font.ChartCodeToUnicode(k) : k);
        const gfx::Size extent = dc.GetTextExtent(text);
        OpaqueText(dc, inner, inner.left + (inner.Width() - extent.cx) / 2,
                   inner.top + (inner.Height() - extent.cy) / 2, text);
      }
    }
  }

  // 6. Without captions, a cell of the chart is framed.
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
