#include "editors/glyph_print.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "model/font.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"
#include "views/shared_drawing.h"

namespace glyph_print_detail {

constexpr int32_t kTitleText = 59272;
constexpr int32_t kBandText = 59273;
constexpr int32_t kGlyphLineText = 59274;
constexpr int32_t kNameLineText = 59275;
constexpr int32_t kPageText = 59276;
constexpr int32_t kEmptyText = 59277;

constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);

// a * m / d rounded to the nearest integer, halves away from zero; 0 for d 0.
int32_t MulDiv(int32_t a, int32_t m, int32_t d) {
  if (d == 0) return 0;
  const int64_t product = int64_t(a) * m;
  const int64_t half = (d < 0 ? -int64_t(d) : int64_t(d)) / 2;
  const int64_t rounded = (product < 0) != (d < 0) ? (product - (product < 0 ? half : -half)) / d
                                                   : (product + (product < 0 ? -half : half)) / d;
  return int32_t(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

}  // namespace glyph_print_detail

CGlyphPrint::CGlyphPrint(GLYPH* g, FONT* f, int32_t index, const IRECT* rect)
    : glyph(g), font(f), glyphIndex(index) {
  context.gridX = 100;
  context.gridY = 100;
  context.window.SetEmpty();
  if (rect) fontRect = *rect;
}

std::string CGlyphPrint::GetTitle() {
  return PrintoutText(glyph_print_detail::kTitleText);
}

int32_t CGlyphPrint::GetGlyphNumber(int32_t index) {
  return font ? font->FindCodeOfGlyph(index) : index;
}

std::string CGlyphPrint::GlyphLine() {
  // A glyph no code of the font window shows has no number to print: a
  // dash says so, where the bare number would read as a huge code.
  const int32_t number = GetGlyphNumber(glyphIndex);
  const std::string numberText = number < 0 ? std::string("-") : std::to_string(number);
  const char* name = font ? font->info.font_name.Get() : nullptr;
  return ExpandPrintoutText(PrintoutText(glyph_print_detail::kGlyphLineText),
                            {numberText, name ? name : ""});
}

std::string CGlyphPrint::NameLine() const {
  const char* name = glyph ? glyph->Name() : nullptr;
  return ExpandPrintoutText(PrintoutText(glyph_print_detail::kNameLineText), {name ? name : ""});
}

void CGlyphPrint::SetupLayout() {
  page.left += 2 * height16;
  page.top += 2 * height16;
  page.right -= 2 * height16;
  page.bottom -= 2 * height16;
  SetHeaderHeight(height16 + 2 * (height7 + height9));
}

void CGlyphPrint::DrawPageHeader(const gfx::Rect& r, int /*page*/) {
  namespace d = glyph_print_detail;
  gfx::DrawContext* dc = this->dc();
  if (!dc) return;
  const int32_t y = DrawHeaderBand(r, PrintoutText(d::kBandText), GlyphLine(), 3);

  if (glyph) {
    dc->SelectFont(font9.get());
    PutText(r.left, y + height16, NameLine());
  }

  // In whichever font came last: the 9-point one under a glyph's name line.
  const std::string pageText = PrintoutText(d::kPageText);
  const gfx::Size extent = dc->GetTextExtent(pageText);
  PutText(r.right - extent.cx, r.bottom - d::MulDiv(height7, 3, 2) - extent.cy, pageText);

  // The rule that closes the header.
  dc->PatBlt(r.left, r.bottom - height7, r.right - r.left, height7 / 2, gfx::rop::kBlackness);
}

void CGlyphPrint::DrawPageBody(const gfx::Rect& b) {
  namespace d = glyph_print_detail;
  gfx::DrawContext* dc = this->dc();
  if (!dc) return;
  printedArea_ = gfx::Rect{};
  dc->SetTextColor(d::kBlack);
  dc->SetBkColor(d::kWhite);

  if (!glyph) {
    dc->SelectFont(font16.get());
    const std::string empty = PrintoutText(d::kEmptyText);
    const int32_t x = (b.left + b.right) / 2 - dc->GetTextExtent(empty).cx / 2;
    PutText(x, (b.top + b.bottom) / 2 - height16 / 2, empty);
    return;
  }

  // The window's part of the plane across the body one 16-point line below
  // the header: as wide as the body when it is wide, centred when tall.
  context.view = &paperMapping;
  IRECT screen;
  screen.Set(b.left, b.top + height16, b.right, b.bottom);
  paperMapping.Fit(screen, fontRect, 1, 0x12, 1, 0, 1.0);
  IRECT area;
  area.Set(context.ToScreenX(fontRect.xmin) + 1, context.ToScreenY(fontRect.ymax),
           context.ToScreenX(fontRect.xmax), context.ToScreenY(fontRect.ymin));
  const gfx::Rect q{area.xmin, area.ymin, area.xmax, area.ymax};
  printedArea_ = q;

  // Nothing is drawn outside the printed part of the plane.
  dc->SaveDC();
  dc->IntersectClipRect(b);
  dc->IntersectClipRect(q);

  CANVAS canvas;
  canvas.Init();
  canvas.AttachWindowDC(dc);
  const int32_t size = d::MulDiv(height16, 10, 16);

  GLYPHPAINTER painter;
  painter.glyph = glyph;
  painter.masters = glyph->Masters();
  painter.hiddenMetricLines = 0;
  painter.currentCaret = -1;
  painter.currentAnchor = -1;

  canvas.DrawThickFrame(area, height7 / 8);
  painter.DrawPrintMetrics(context, canvas, q.left, q.top, q.right, q.bottom);

  const GLYPHTABLE* glyphs = font ? &font->glyphs : nullptr;
  if (context.flags & viewflags::kPreview) {
    // Filled black; its outline one device pixel wide.
    const gfx::Pen* thin = SharedPen(0);
    painter.FillOutline(context, canvas, thin ? thin : gfx::DrawContext::StockBlackPen(), nullptr,
                        glyphs, 0.0);
  } else {
    // Only the outline: a line a tenth of the size unit wide, white inside.
    const gfx::Pen outline(gfx::Pen::Style::kSolid, size / 10, d::kBlack);
    painter.FillOutline(context, canvas, &outline, gfx::DrawContext::StockNullBrush(), glyphs, 0.0);
  }
  painter.DrawPrintNodes(context, canvas, size, glyphs);

  canvas.Free();
  dc->RestoreDC(-1);
}
