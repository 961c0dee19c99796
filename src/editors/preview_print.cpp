// The metrics window's printout: the line in rows over as many pages as it
// needs, with a header per page and labels per mode.
#include "editors/preview_print.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "editors/metrics_text.h"
#include "editors/metrics_view.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/string_table.h"
#include "platform/window.h"
#include "views/canvas.h"
#include "views/glyph_painter.h"

namespace preview_print_detail {

constexpr int32_t kTitleText = 59512;
constexpr int32_t kBandText = 59513;
constexpr int32_t kModeLineText = 59514;
constexpr int32_t kFontLineText = 59515;
constexpr int32_t kPageText = 59516;

constexpr gfx::Color kBlack = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kWhite = gfx::Rgb(255, 255, 255);

// Where a label's x names: its left end, its centre or its right end.
enum class Align { kLeft, kCenter, kRight };

// Rounding toward zero, as every length of the printout is taken.
int64_t Trunc(double v) {
  return int64_t(v);
}

// A coordinate of the walk, which runs in 64 bits, on the page.
int32_t Pixel(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace preview_print_detail

namespace ppd = preview_print_detail;

// ---------------------------------------------------------------------------
// The row rule

int32_t PlacePreviewPage(const PREVIEWPRINTROWS& rows, const GLYPHLAYOUT* positions, int32_t count,
                         int32_t first, const FONT* font, std::vector<PREVIEWPRINTSPOT>* spots) {
  if (spots) spots->clear();
  if (!positions || count <= 0) return std::max(count, 0);
  int64_t x = rows.left;
  int64_t baseline = rows.firstBaseline;
  bool rowTaken = false;
  int32_t p = std::max(first, 0);
  for (; p < count; ++p) {
    const GLYPHLAYOUT& at = positions[p];
    if (!font || !font->GetGlyph(at.glyph)) continue;
    const int64_t w = ppd::Trunc(at.advance * rows.xScale);
    if (x + w > rows.right && rowTaken) {
      x = rows.left;
      baseline += rows.rowStep;
      rowTaken = false;
      // The next row falls below the body: this glyph starts the next page.
      if (baseline > rows.bottom) break;
    }
    if (spots) spots->push_back({p, x, baseline, int32_t(std::clamp<int64_t>(w, 0, INT32_MAX))});
    rowTaken = true;
    if (rows.mode == metrics_mode::kMetrics)
      x += w;
    else
      x += ppd::Trunc((int64_t(at.advance) + at.xAdjustment) * rows.xScale);
  }
  return p;
}

int32_t CountPreviewPages(const PREVIEWPRINTROWS& rows, const GLYPHLAYOUT* positions, int32_t count,
                          const FONT* font) {
  // Every page takes at least one position, so this ends within the line.
  int32_t pages = 1;
  for (int32_t p = PlacePreviewPage(rows, positions, count, 0, font, nullptr); p < count;
       p = PlacePreviewPage(rows, positions, count, p, font, nullptr))
    ++pages;
  return pages;
}

// ---------------------------------------------------------------------------
// The printer object
//
//   slot             operation
//   SetupLayout      page margins, scales, header height
//   CalcLayout       the page count, by the walk of the bodies
//   DrawPageHeader   band, date, font, mode and text, page number, bar
//   DrawPageBody     the glyphs of one page with the mode's labels

CPreviewPrint::CPreviewPrint(WPREVIEW* view) : view_(view) {
  context_.view = &mapping_;
  context_.window.SetEmpty();
  if (view_) {
    const bool preview = view_->mode() == metrics_mode::kPreview;
    context_.master = preview ? -1 : view_->master();
    context_.weights = preview ? &view_->blend() : nullptr;
    if (view_->font()) upm_ = std::max<int32_t>(1, view_->font()->info.upm);
  }
}

CPreviewPrint::~CPreviewPrint() = default;

std::string CPreviewPrint::GetTitle() {
  return PrintoutText(ppd::kTitleText);
}

void CPreviewPrint::SetupLayout() {
  page.left += 2 * height16;
  page.top += 2 * height16;
  page.right -= 2 * height16;
  page.bottom -= 2 * height16;
  gap_ = height7 / 4;
  if (view_ && view_->font()) upm_ = std::max<int32_t>(1, view_->font()->info.upm);
  rowHeight_ = int32_t((int64_t(upm_) * 4 + 1) / 3);
  const int dpiX = printer ? printer->GetDeviceCaps(ui::devcaps::kLogPixelsX) : 72;
  const int dpiY = printer ? printer->GetDeviceCaps(ui::devcaps::kLogPixelsY) : 72;
  xScale_ = double(dpiX) * g_PreviewPointSize / (double(upm_) * 72.0);
  yScale_ = double(dpiY) * g_PreviewPointSize / (double(upm_) * -72.0);
  mapping_.xScale = xScale_;
  mapping_.yScale = yScale_;
  SetHeaderHeight(height16 + 4 * height7 + 2 * height9);
  next_ = 0;
}

PREVIEWPRINTROWS CPreviewPrint::RowsOf(const gfx::Rect& body) const {
  PREVIEWPRINTROWS rule;
  rule.left = body.left;
  rule.right = body.right;
  // The first baseline one em below the body's top.
  rule.firstBaseline = ppd::Pixel(body.top - ppd::Trunc(upm_ * yScale_));
  rule.bottom = body.bottom;
  rule.rowStep = ppd::Pixel(height9 - ppd::Trunc(rowHeight_ * yScale_));
  rule.xScale = xScale_;
  rule.mode = view_ ? view_->mode() : metrics_mode::kPreview;
  return rule;
}

void CPreviewPrint::CalcLayout() {
  pageWidth = page.right - page.left;
  pageHeight = page.bottom - page.top;
  columns = rows = lines = 1;
  pages = 1;
  if (!view_) return;
  const gfx::Rect body{page.left, page.top + headerHeight, page.right, page.bottom};
  pages =
      CountPreviewPages(RowsOf(body), view_->positions(), view_->positionCount(), view_->font());
}

std::string CPreviewPrint::FontLine() const {
  const FONT* font = view_ ? view_->font() : nullptr;
  const char* name = font ? font->info.font_name.Get() : nullptr;
  return ExpandPrintoutText(PrintoutText(ppd::kFontLineText), {name ? name : ""});
}

std::string CPreviewPrint::ModeLine() const {
  const int mode = view_ ? view_->mode() : metrics_mode::kPreview;
  const char* word = mode == metrics_mode::kMetrics   ? " metrics "
                     : mode == metrics_mode::kKerning ? " kerning "
                                                      : " ";
  const std::string text =
      view_ ? metrics_text::Utf16ToUtf8(view_->text(), size_t(WPREVIEW::kMaxTextChars))
            : std::string();
  return ExpandPrintoutText(PrintoutText(ppd::kModeLineText), {word, text});
}

std::string CPreviewPrint::PageLine(int page) const {
  return ExpandPrintoutText(PrintoutText(ppd::kPageText),
                            {std::to_string(page + 1), std::to_string(std::max(pages, 1))});
}

void CPreviewPrint::DrawPageHeader(const gfx::Rect& r, int page) {
  gfx::DrawContext* dc = this->dc();
  if (!dc) return;
  const int32_t y0 = DrawHeaderBand(r, PrintoutText(ppd::kBandText), FontLine(), 3);

  // The mode and the text, broken into words beside the page number.
  dc->SelectFont(font9.get());
  const std::string pageText = PageLine(page);
  const gfx::Size pageExtent = dc->GetTextExtent(pageText);
  const gfx::Rect textRect{r.left, y0 + height16, r.right - pageExtent.cx * 4 / 3,
                           y0 + height16 + 2 * height9};
  const std::string modeLine = ModeLine();
  dc->SaveDC();
  dc->IntersectClipRect(textRect);
  dc->DrawText(modeLine, textRect, gfx::text::kWordBreak);
  dc->RestoreDC(-1);
  if (printer) printer->AddPageText(textRect.left, textRect.top, height9, modeLine);

  // The page number right-aligned above the closing bar, so the bar does
  // not run through it.
  PutText(r.right - pageExtent.cx, r.bottom - height7 - height7 / 2 - pageExtent.cy, pageText);

  // The bar that closes the header.
  dc->PatBlt(r.left, r.bottom - height7, r.right - r.left, height7 / 2, gfx::rop::kBlackness);
}

void CPreviewPrint::DrawPageBody(const gfx::Rect& b) {
  gfx::DrawContext* dc = this->dc();
  lastPage_.clear();
  if (!dc || !view_ || !view_->font()) return;
  FONT* font = view_->font();
  const int mode = view_->mode();
  const PREVIEWPRINTROWS rule = RowsOf(b);
  next_ =
      PlacePreviewPage(rule, view_->positions(), view_->positionCount(), next_, font, &lastPage_);

  dc->SetTextColor(ppd::kBlack);
  dc->SetBkColor(ppd::kWhite);
  dc->SetBkMode(gfx::BkMode::kTransparent);
  dc->SelectPen(gfx::DrawContext::StockBlackPen());
  dc->SelectFont(font7.get());
  const int32_t h7 = height7;
  // The ticks: 0.3 em below the baseline and 0.7 em above it.
  const int32_t below = int32_t(ppd::Trunc(-300 * upm_ * 0.001 * yScale_));
  const int32_t above = int32_t(ppd::Trunc(-700 * upm_ * 0.001 * yScale_));

  CANVAS canvas;
  canvas.Init();
  canvas.AttachWindowDC(dc);
  // A label at a point: its top at y, its x the left end, centre or right end.
  auto label = [&](int64_t x, int64_t y, ppd::Align align, const std::string& text) {
    const int32_t width = dc->GetTextExtent(text).cx;
    int64_t left = x;
    if (align == ppd::Align::kCenter) left -= width / 2;
    if (align == ppd::Align::kRight) left -= width;
    PutText(ppd::Pixel(left), ppd::Pixel(y), text);
  };

  for (const PREVIEWPRINTSPOT& spot : lastPage_) {
    const GLYPHLAYOUT& at = view_->positions()[spot.position];
    GLYPH* glyph = font->GetGlyph(at.glyph);
    if (!glyph) continue;
    const int32_t x = ppd::Pixel(spot.x);
    const int32_t y = ppd::Pixel(spot.baseline);
    const int32_t w = spot.width;

    mapping_.xOffset = x;
    mapping_.yOffset = y;
    GLYPHPAINTER painter;
    painter.glyph = glyph;
    painter.masters = glyph->Masters();
    painter.FillOutline(context_, canvas, gfx::DrawContext::StockBlackPen(),
                        gfx::DrawContext::StockBlackBrush(), &font->glyphs, 0.0);

    if (mode == metrics_mode::kMetrics || mode == metrics_mode::kKerning) {
      dc->SelectPen(gfx::DrawContext::StockBlackPen());
      dc->MoveTo(x - h7, y);
      dc->LineTo(x + w + h7, y);
      dc->MoveTo(x, y + below);
      dc->LineTo(x, y - above);
      dc->MoveTo(x + w, y + below);
      dc->LineTo(x + w, y - above);
    }
    if (mode == metrics_mode::kMetrics) {
      label(int64_t(x) + w / 2, int64_t(y) + below - 2 * h7, ppd::Align::kCenter,
            "w: " + std::to_string(at.advance));
      if (glyph->NodeCount() > 0 && 8 * h7 < w) {
        label(int64_t(x) + h7, int64_t(y) + below - h7, ppd::Align::kLeft,
              "l: " + std::to_string(at.xMin));
        label(int64_t(x) + w - h7, int64_t(y) + below - h7, ppd::Align::kRight,
              "r: " + std::to_string(at.rightBearing));
      }
    } else if (mode == metrics_mode::kKerning) {
      if (at.xAdjustment != 0) {
        const int64_t after = spot.x + ppd::Trunc((int64_t(at.advance) + at.xAdjustment) * xScale_);
        label(after, int64_t(y) + below - h7, ppd::Align::kLeft,
              "k: " + std::to_string(at.xAdjustment));
      }
    } else if (view_->showUnderline()) {
      // The font's underline under the glyph's advance.
      const int32_t u = font->info.underline_position;
      const int32_t t = font->info.underline_thickness;
      const int32_t top = u - t / 2 + t;
      const int32_t bottom = u - t / 2;
      const gfx::Rect bar{x, mapping_.ToScreenY(top), x + w, mapping_.ToScreenY(bottom)};
      dc->FillRect(bar, gfx::DrawContext::StockBlackBrush());
    }
  }
  canvas.Free();
}

// ---------------------------------------------------------------------------
// The command

bool PrintMetricsWindow(WPREVIEW* view) {
  if (!view || !view->font()) return false;
  CPreviewPrint print(view);
  print.SetItemCount(1);
  return print.PrintPages(view);
}
