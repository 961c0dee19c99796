#include "editors/new_glyph.h"

#include <cmath>
#include <memory>
#include <string>

#include "appkit/template_glyphs.h"
#include "appkit/wmx_messages.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "views/paint_data.h"

namespace {

// The character is drawn this many pixels high (the font's cell height).
constexpr int32_t kRenderedHeight = 200;
constexpr int32_t kTemplateSide = 24;
constexpr uint16_t kNoCharacter = 0xFFFF;

// A box edge in font units: truncated toward zero, then held to the 16 bits
// the box keeps (a very large em would otherwise wrap an edge round).
int16_t BoxEdge(double v) {
  return int16_t(std::clamp(std::trunc(v), -32767.0, 32767.0));
}

// The Unicode value whose template picture the cell shows; kNoCharacter when
// there is none.
uint16_t TemplateValue(const FONT& font, int32_t code, int32_t u) {
  if (font.IsUnicodeChartMode()) return u >= 0 && u < kNoCharacter ? uint16_t(u) : kNoCharacter;
  const ENCODING* encoding = font.encoding.get();
  if (!encoding || code < 0 || code >= encoding->NameCount()) return kNoCharacter;
  return encoding->GetUnicode(code);
}

// The 24 x 24 template picture as the background, on an em of 24 squares.
void SetTemplateBackground(GLYPH& glyph, uint16_t value, int32_t unitsPerEm) {
  if (value == kNoCharacter) return;
  const uint8_t* picture = g_TemplateGlyphs.PictureOf(value);
  if (!picture) return;
  glyph.image.Create(kTemplateSide, kTemplateSide);
  glyph.image.LoadInkZeroRows(picture, 3);
  const double w = double(unitsPerEm) / kTemplateSide;
  glyph.imageBox = SRECT{BoxEdge(-4 * w), BoxEdge(-5 * w), BoxEdge(20 * w), BoxEdge(19 * w)};
}

// The text of one UTF-16 unit; empty for a unit that is no character by
// itself (a surrogate half) or none at all.
std::string TextOfUnit(uint16_t unit) {
  std::string out;
  if (unit == 0 || unit == kNoCharacter || (unit >= 0xD800 && unit <= 0xDFFF)) return out;
  if (unit < 0x80) {
    out += char(unit);
  } else if (unit < 0x800) {
    out += char(0xC0 | (unit >> 6));
    out += char(0x80 | (unit & 0x3F));
  } else {
    out += char(0xE0 | (unit >> 12));
    out += char(0x80 | ((unit >> 6) & 0x3F));
    out += char(0x80 | (unit & 0x3F));
  }
  return out;
}

// The character drawn in the cell list's screen font as the background,
// standing on the baseline from x 0.
void SetRenderedBackground(GLYPH& glyph, int32_t u, const FONTRECORD& characterFont,
                           int32_t unitsPerEm) {
  // One UTF-16 unit: a larger value would draw some other character.
  if (u < 0 || u > 0xFFFF) return;
  const std::string text = TextOfUnit(uint16_t(u));
  if (text.empty()) return;
  FONTRECORD record = characterFont;
  record.height = kRenderedHeight;
  const std::unique_ptr<gfx::Font> font = record.Create();
  if (!font) return;
  gfx::DrawContext dc;
  dc.SelectFont(font.get());
  const gfx::TextMetrics metrics = dc.GetTextMetrics();
  const gfx::Size extent = dc.GetTextExtent(text);
  if (extent.cx <= 0 || metrics.height <= 0 || extent.cx > IMAGE::kMaxSide ||
      metrics.height > IMAGE::kMaxSide)
    return;
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(extent.cx, metrics.height, 1);
  if (!bitmap) return;
  dc.SelectBitmap(bitmap.get());
  dc.SetBkColor(gfx::Rgb(255, 255, 255));
  dc.SetTextColor(gfx::Rgb(0, 0, 0));
  dc.SetBkMode(gfx::BkMode::kOpaque);
  dc.FillRect(gfx::Rect{0, 0, extent.cx, metrics.height}, gfx::DrawContext::StockWhiteBrush());
  dc.TextOut(0, 0, text);
  dc.SelectBitmap(nullptr);
  dc.SelectFont(nullptr);

  glyph.image.Create(extent.cx, metrics.height);
  glyph.image.LoadInkZeroRows(bitmap->bits(), bitmap->bytesPerRow());
  const double m = double(unitsPerEm) / metrics.height;
  glyph.imageBox =
      SRECT{0, BoxEdge(-metrics.descent * m), BoxEdge(extent.cx * m), BoxEdge(metrics.ascent * m)};
}

}  // namespace

int32_t CreateGlyphWithTemplate(FONT* font, int32_t code, int flag,
                                const FONTRECORD& characterFont) {
  if (!font) return -1;
  const int32_t masters = FontMasters(*font);
  const int32_t unitsPerEm = font->info.upm;
  auto glyph = std::make_unique<GLYPH>(masters);
  for (int32_t m = 0; m < masters; ++m)
    glyph->SetWidth(m, int16_t(font->info.upm >> 1));

  if ((g_Options->ChartStyle & 0x2) != 0 && g_Options->ChartApplyTemplate != 0) {
    const int32_t u = font->IsUnicodeChartMode() ? font->ChartCodeToUnicode(code) : code;
    try {
      if (g_Options->ChartUseTemplate != 0)
        SetTemplateBackground(*glyph, TemplateValue(*font, code, u), unitsPerEm);
      else
        SetRenderedBackground(*glyph, u, characterFont, unitsPerEm);
    } catch (int) {
      // No memory for the picture: the glyph comes without a background.
      glyph->ClearImage();
    }
  }

  font->modified = 1;
  GLYPH* inserted = glyph.get();
  const int32_t index =
      font->InsertGlyphAtCode(code, glyph.release(), flag ? FONT::kReplace : 0, -1);
  if (index < 0) {
    // Refused (a code the chart cannot take): the glyph stayed ours.
    delete inserted;
    return -1;
  }
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(font));
  return index;
}
