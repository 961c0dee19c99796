// How the font window's view paints one cell: its grid lines, the caption
// over the picture (in the mode the bar's caption box chose, the macro's
// text included), the glyph's cached picture with its status marks and
// note mark, or for a code without a glyph a template picture, and the
// frame of a cell of the encoding when captions are off. Selected and
// current cells are drawn marked.
#include <cinttypes>
#include <string>

#include "appkit/python_binding.h"
#include "editors/caption_macro.h"
#include "editors/font_chart.h"
#include "editors/glyph_cell_paint.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/paint_data.h"

namespace {

// The chart's caption tints a marked glyph's band more softly than the
// strip's does.
constexpr double kChartMarkLuminance = 0.7;
constexpr double kChartMarkSaturation = 0.7;
// The Windows character set of a symbol font: its one-byte codes are not
// Latin-1 characters, so the character caption keeps the byte.
constexpr uint16_t kChartSymbolCharset = 2;

}  // namespace

std::string CFontChart::CaptionText(int32_t code) {
  if (!font_) return glyph_cell::kNoCaption;
  std::string text;
  if (glyph_cell::CaptionOfCode(*font_, code, captionMode_, true, &text)) return text;
  if (captionMode_ == kCaptionMacro) return MacroCaption(code);
  return glyph_cell::Printed("%" PRId64, code);
}

std::string CFontChart::MacroCaption(int32_t code) {
  const int32_t g = font_ ? font_->GlyphIndexAtCode(code) : -1;
  if (!g_PythonAvailable) return glyph_cell::Printed("%" PRId64, g);
  // A macro that ran out of time once is not called again from a paint
  // until the macro mode is chosen again: every cell would wait for it.
  if (macroStopped_ || !font_) return glyph_cell::kNoCaption;
  std::string text;
  switch (RunCaptionMacro(font_, g, &text)) {
    case CaptionMacroResult::kText:
      return glyph_cell::Utf8Prefix(text.c_str(), glyph_cell::kMostCaptionBytes);
    case CaptionMacroResult::kTimedOut:
      macroStopped_ = true;
      return glyph_cell::kNoCaption;
    default:
      // No text, an error (printed by the macro's run), or a paint that
      // started while a caption macro ran.
      return glyph_cell::kNoCaption;
  }
}

CPaintData* CFontChart::CreatePaintData(CANVAS&) {
  return new CPaintData();
}

void CFontChart::DeletePaintData(CANVAS&, CPaintData* paintData) {
  delete paintData;
}

void CFontChart::DrawCell(CANVAS& canvas, const ui::Rect& rect, int32_t cell, bool current,
                          bool selected, CPaintData* pd) {
  if (!pd || !font_ || !canvas.target()) return;
  gfx::DrawContext& dc = *canvas.target();

  // The caption first: a caption macro runs here, and it may change the
  // font's glyphs, or have the frame let the font go, while it runs.
  std::string text;
  if (captions_) {
    // Text is always drawn as Unicode here: the character mode shows the
    // cell's own character unless the font is a symbol font.
    text = captionMode_ == kCaptionAnsi && pd->wideText() &&
                   font_->info.ms_charset != kChartSymbolCharset
               ? glyph_cell::CaptionCharacter(*font_, cell)
               : CaptionText(cell);
    if (!font_) return;
  }
  FONT& font = *font_;

  const int32_t g = font.GlyphIndexAtCode(cell);
  GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
  const bool inEncoding = cell >= 0 && cell < font.cell_count;
  const glyph_cell::CellState state{selected, current};
  const bool marked = state.marked();

  canvas.SaveDC();

  // The grid: the top line, then the right line and the bottom one (which
  // lies on the next row's top line).
  canvas.SelectPen(pd->GetLinePen(false));
  canvas.MoveTo(rect.left, rect.top);
  canvas.LineTo(rect.right, rect.top);
  canvas.MoveTo(rect.right - 1, rect.top);
  canvas.LineTo(rect.right - 1, rect.bottom);
  canvas.LineTo(rect.left - 1, rect.bottom);
  gfx::Rect area{rect.left, rect.top + 1, rect.right - 1, rect.bottom};

  // The caption, a line under it, and the glyph area below the line.
  if (captions_) {
    const gfx::Rect band{area.left, area.top, area.right, area.top + captionHeight_};
    area.top = band.bottom + 1;
    canvas.SelectPen(pd->GetLinePen(marked));
    canvas.MoveTo(band.left, band.bottom);
    canvas.LineTo(band.right, band.bottom);

    if (text.empty()) {
      dc.FillRect(band, pd->GetHeaderBrush(marked, inEncoding));
    } else {
      const gfx::Color buttonText = ui::GetSysColor(ui::color::kButtonText);
      dc.SetTextColor(marked ? ~buttonText & 0xFFFFFF : buttonText);
      dc.SetBkColor(glyph_cell::CaptionBackground(inEncoding, marked, glyph ? glyph->mark : 0,
                                                  kChartMarkLuminance, kChartMarkSaturation));
      canvas.SelectFont(pd->GetLabelFont(captionFont_));
      glyph_cell::DrawCaptionText(dc, band, text);
    }
  }

  if (glyph) {
    const gfx::Rect picture = glyph_cell::PictureRect(area, imageWidth_, imageHeight_);
    glyph_cell::FillAround(dc, area, picture, pd->GetImageBrush(selected, current));
    glyph_cell::PictureLook look;
    look.sizeIndex = sizeIndex_;
    look.width = imageWidth_;
    look.height = imageHeight_;
    look.smooth = smooth_ != 0;
    glyph_cell::DrawGlyphPicture(dc, *pd, font, *glyph, picture, look,
                                 glyph_cell::InkOf(*glyph, marked),
                                 glyph_cell::PictureBackground(state, glyph->mark));
    glyph_cell::DrawGlyphMarks(canvas, *pd, font, *glyph, picture, sizeIndex_,
                               g_Options->ChartPreviewMarks != 0);
  } else {
    glyph_cell::EmptyLook look;
    look.templates = templates_ != 0;
    look.pictureWidth = imageWidth_;
    look.templateFont = &templateFont_;
    glyph_cell::DrawEmptyCell(canvas, *pd, font, cell, area, state, inEncoding, look);
  }

  if (inEncoding && !captions_) glyph_cell::FrameCell(canvas, *pd, area, marked);

  canvas.RestoreDC();
}
