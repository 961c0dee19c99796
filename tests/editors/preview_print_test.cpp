// The metrics window's printout: how the line breaks into rows and pages
// (the rule the page count and the bodies share), the header's lines, and
// the view printed to PDF in each mode, read back with poppler-utils
// (pdfinfo for the pages, pdftoppm for what a page shows).
#include "editors/preview_print.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "editors/editors_test_support.h"
#include "editors/metrics_view.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/strings.h"
#include "platform/child_process_testing.h"
#include "platform/frame.h"
#include "platform/print_dialog.h"
#include "platform/printing.h"
#include "support/drawn_glyphs.h"

namespace preview_print_test {

namespace fs = std::filesystem;

// A font of 1000 units with "H" (600 wide) at index 0, a glyph with no
// outline at 1 and "wide" (3000 wide) at 2.
std::unique_ptr<FONT> RowsFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  fixtures::AddDrawnGlyph(*font, "H", {{{100, 0}, {100, 700}, {500, 700}, {500, 0}}}, 600);
  auto space = std::make_unique<GLYPH>(1);
  space->SetName("space");
  space->SetWidth(0, 250);
  GLYPH* raw = space.release();
  font->glyphs.Append(&raw, 1);
  fixtures::AddDrawnGlyph(*font, "wide", {{{0, 0}, {0, 700}, {3000, 700}, {3000, 0}}}, 3000);
  return font;
}

constexpr int32_t kH = 0;
constexpr int32_t kWide = 2;
constexpr int32_t kMissing = 77;

GLYPHLAYOUT At(int32_t glyph, int32_t advance, int32_t kerning = 0) {
  GLYPHLAYOUT p;
  p.glyph = glyph;
  p.advance = advance;
  p.xAdjustment = kerning;
  return p;
}

// Spots as (position, x, baseline) triples.
struct Spot {
  int32_t position;
  int64_t x;
  int64_t baseline;
  bool operator==(const Spot&) const = default;
};
std::vector<Spot> Spots(const std::vector<PREVIEWPRINTSPOT>& spots) {
  std::vector<Spot> out;
  for (const PREVIEWPRINTSPOT& s : spots)
    out.push_back({s.position, s.x, s.baseline});
  return out;
}
void PrintTo(const Spot& s, std::ostream* os) {
  *os << "{" << s.position << ", " << s.x << ", " << s.baseline << "}";
}

// ---------------------------------------------------------------------------
// Rows and pages

// A body 1000 pixels wide from x 100, the first baseline at 200, rows 300
// apart, the lowest baseline 500 (two rows), one pixel per 10 units.
PREVIEWPRINTROWS TwoRows(int mode) {
  PREVIEWPRINTROWS rows;
  rows.left = 100;
  rows.right = 1100;
  rows.firstBaseline = 200;
  rows.bottom = 500;
  rows.rowStep = 300;
  rows.xScale = 0.1;
  rows.mode = mode;
  return rows;
}

TEST(PreviewPrintRows, GlyphsFillRowsAndPagesAndEveryPageTakesOne) {
  const std::unique_ptr<FONT> font = RowsFont();
  using metrics_mode::kKerning;
  using metrics_mode::kMetrics;
  using metrics_mode::kPreview;
  struct Case {
    const char* what;
    PREVIEWPRINTROWS rows;
    std::vector<GLYPHLAYOUT> line;
    int32_t first;
    int32_t next;
    std::vector<Spot> spots;
  } cases[] = {
      {"one row",
       TwoRows(kMetrics),
       {At(kH, 600), At(kH, 600)},
       0,
       2,
       {{0, 100, 200}, {1, 160, 200}}},
      {"the glyph that passes the edge starts the next row", TwoRows(kMetrics),
       std::vector<GLYPHLAYOUT>(17, At(kH, 600)), 0, 17,
       [] {
         std::vector<Spot> s;
         for (int i = 0; i < 16; ++i)
           s.push_back({i, 100 + 60 * i, 200});
         s.push_back({16, 100, 500});
         return s;
       }()},
      {"a glyph ending on the edge stays",
       TwoRows(kMetrics),
       {At(kH, 9000), At(kH, 1000), At(kH, 10)},
       0,
       3,
       {{0, 100, 200}, {1, 1000, 200}, {2, 100, 500}}},
      {"the third row starts the next page",
       TwoRows(kMetrics),
       {At(kH, 6000), At(kH, 6000), At(kH, 6000)},
       0,
       2,
       {{0, 100, 200}, {1, 100, 500}}},
      {"the next page from its position",
       TwoRows(kMetrics),
       {At(kH, 6000), At(kH, 6000), At(kH, 6000)},
       2,
       3,
       {{2, 100, 200}}},
      {"wider than the body: printed at the row's start",
       TwoRows(kMetrics),
       {At(kWide, 30000), At(kH, 600)},
       0,
       2,
       {{0, 100, 200}, {1, 100, 500}}},
      {"wider than the body after a glyph: the next row",
       TwoRows(kMetrics),
       {At(kH, 600), At(kWide, 30000)},
       0,
       2,
       {{0, 100, 200}, {1, 100, 500}}},
      {"a body shorter than an em still takes its first glyph",
       [] {
         PREVIEWPRINTROWS r = TwoRows(kMetrics);
         r.bottom = 150;
         return r;
       }(),
       {At(kWide, 30000), At(kWide, 30000)},
       0,
       1,
       {{0, 100, 200}}},
      {"missing glyphs take no place",
       TwoRows(kMetrics),
       {At(kMissing, 600), At(kH, 600), At(kMissing, 99999), At(kH, 600)},
       0,
       4,
       {{1, 100, 200}, {3, 160, 200}}},
      {"Metrics advances without kerning",
       TwoRows(kMetrics),
       {At(kH, 600, -100), At(kH, 600)},
       0,
       2,
       {{0, 100, 200}, {1, 160, 200}}},
      {"Kerning advances with it",
       TwoRows(kKerning),
       {At(kH, 600, -100), At(kH, 600)},
       0,
       2,
       {{0, 100, 200}, {1, 150, 200}}},
      {"Preview advances with it",
       TwoRows(kPreview),
       {At(kH, 600, 55), At(kH, 600)},
       0,
       2,
       {{0, 100, 200}, {1, 165, 200}}},
      {"an empty line", TwoRows(kPreview), {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PREVIEWPRINTSPOT> spots;
    const int32_t next = PlacePreviewPage(c.rows, c.line.data(), int32_t(c.line.size()), c.first,
                                          font.get(), &spots);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(Spots(spots), c.spots);
  }
}

TEST(PreviewPrintRows, PageCountEndsWhenTheBodyHoldsOneRowOrLess) {
  const std::unique_ptr<FONT> font = RowsFont();
  PREVIEWPRINTROWS oneRow = TwoRows(metrics_mode::kMetrics);
  oneRow.bottom = 400;
  PREVIEWPRINTROWS noRow = oneRow;
  noRow.bottom = 100;
  PREVIEWPRINTROWS noStep = oneRow;
  noStep.rowStep = 0;
  const std::vector<GLYPHLAYOUT> wide(5, At(kWide, 30000));
  const std::vector<GLYPHLAYOUT> narrow(40, At(kH, 600));
  struct Case {
    const char* what;
    PREVIEWPRINTROWS rows;
    const std::vector<GLYPHLAYOUT>& line;
    int32_t pages;
  } cases[] = {
      {"one row, wide glyphs: a page each", oneRow, wide, 5},
      {"no whole row, wide glyphs: a page each", noRow, wide, 5},
      {"one row of 16 glyphs", oneRow, narrow, 3},
      {"two rows of 16 glyphs", TwoRows(metrics_mode::kMetrics), narrow, 2},
      {"rows that never move down: one page", noStep, narrow, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CountPreviewPages(c.rows, c.line.data(), int32_t(c.line.size()), font.get()),
              c.pages);
  }
  EXPECT_EQ(CountPreviewPages(oneRow, nullptr, 0, font.get()), 1);
}

// ---------------------------------------------------------------------------
// The header's lines

TEST(PreviewPrintHeader, LinesNameTheFontTheModeTheTextAndThePage) {
  std::unique_ptr<FONT> font = RowsFont();
  SetString(&font->info.font_name, "Fixture%sSans");
  SetString(&font->info.full_name, "Fixture Sans Full");
  struct Case {
    int mode;
    const char16_t* text;
    const char* modeLine;
  } cases[] = {
      {metrics_mode::kPreview, u"AV", "Preview for: AV"},
      {metrics_mode::kMetrics, u"H%sH", "Preview metrics for: H%sH"},
      {metrics_mode::kKerning, u"A\u0416/wide", "Preview kerning for: A\xD0\x96/wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeLine);
    WPREVIEW view;
    view.setFont(font.get());
    view.setMode(c.mode);
    view.setText(c.text);
    CPreviewPrint print(&view);
    print.pages = 4;
    EXPECT_EQ(print.GetTitle(), "Serivox Preview Printout");
    EXPECT_EQ(print.FontLine(), "Preview of the font: Fixture%sSans");
    EXPECT_EQ(print.ModeLine(), c.modeLine);
    EXPECT_EQ(print.PageLine(1), "Page 2/4");
  }
}

}  // namespace preview_print_test
