// How the glyph strip paints one cell: its edges, the caption band over the
// picture, the glyph's cached picture (rendered only when missing or made
// for another size) with its status marks and note mark, or for a code
// without a glyph a template picture or the character in the template font,
// and the frame of a cell in the chart when captions are off. The colours
// tell the current cell, the cell of the glyph the window shows and whether
// the strip has the focus.
#include <cinttypes>
#include <string>

#include "appkit/wmx_messages.h"
#include "editors/glyph_cell_paint.h"
#include "editors/glyphs_bar.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/draw_resources.h"
#include "views/paint_data.h"

namespace {

// The strip's caption tints a marked glyph's band more strongly than the
// chart's does.
constexpr double kStripMarkLuminance = 0.5;
constexpr double kStripMarkSaturation = 1.0;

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
  if (!font_) return glyph_cell::kNoCaption;
  std::string text;
  if (glyph_cell::CaptionOfCode(*font_, k, captionMode_, false, &text)) return text;
  // The strip's own second index mode; nothing for any other.
  if (captionMode_ == kModeIndex2)
    return glyph_cell::Printed("%" PRId64, font_->GlyphIndexAtCode(k));
  return glyph_cell::kNoCaption;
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
  const glyph_cell::CellState state{shown, current};
  const bool highlighted = state.marked();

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
    dc.SetTextColor(highlighted ? ~buttonText & 0xFFFFFF
                    : focused   ? buttonText
                                : gfx::Rgb(128, 128, 128));
    dc.SetBkColor(glyph_cell::CaptionBackground(inRange, highlighted, glyph ? glyph->mark : 0,
                                                kStripMarkLuminance, kStripMarkSaturation));
    canvas.SelectFont(pd->GetLabelFont(captionFont_));
    // Wide text draws the code's one character, whatever its size.
    const std::string text = captionMode_ == kModeAnsi && pd->wideText()
                                 ? glyph_cell::CaptionCharacter(font, k)
                                 : CaptionText(k);
    glyph_cell::DrawCaptionText(dc, band, text);
  }

  if (glyph) {
    // The picture: the inner rectangle less 2 on every side, cut to the
    // picture's size so that a cell taller than the strip's cells keeps its
    // marks on the picture; the rest takes the picture brush.
    const gfx::Rect picture = glyph_cell::PictureRect(inner, pictureWidth_, pictureHeight_);
    glyph_cell::FillAround(dc, inner, picture, pd->GetImageBrush(shown, current));
    glyph_cell::PictureLook look;
    look.sizeIndex = sampleSize_;
    look.width = pictureWidth_;
    look.height = pictureHeight_;
    look.smooth = twoLevel_ != 0;
    glyph_cell::DrawGlyphPicture(dc, *pd, font, *glyph, picture, look,
                                 glyph_cell::InkOf(*glyph, highlighted),
                                 glyph_cell::PictureBackground(state, glyph->mark));
    glyph_cell::DrawGlyphMarks(canvas, *pd, font, *glyph, picture, sampleSize_, showMarks_ != 0);
  } else {
    glyph_cell::EmptyLook look;
    look.templates = template_ != 0;
    look.pictureWidth = pictureWidth_;
    look.templateFont = &templateFont_;
    glyph_cell::DrawEmptyCell(canvas, *pd, font, k, inner, state, inRange, look);
  }

  // Without captions, a cell of the chart is framed.
  if (inRange && !captions_) glyph_cell::FrameCell(canvas, *pd, inner, highlighted);

  canvas.RestoreDC();
}
