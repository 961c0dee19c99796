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
  // The list takes an array of pointers and a count, so the single glyph goes in through a local
  // pointer. release() has already given up the unique_ptr's hold, which leaves the font's list
  // with the glyph.
  GLYPH* raw = space.release();
  font->glyphs.Append(&raw, 1);
  fixtures::AddDrawnGlyph(*font, "wide", {{{0, 0}, {0, 700}, {3000, 700}, {3000, 0}}}, 3000);
  return font;
}

// Indexes into RowsFont(), fixed by the order in which it adds its glyphs, so a glyph inserted
// there shifts them. 77 lies past its three glyphs and stands for a position whose glyph the font
// lacks.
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
// Keeps the three compared fields and drops the rest, such as a spot's width, so the expected
// tables below stay short.
std::vector<Spot> Spots(const std::vector<PREVIEWPRINTSPOT>& spots) {
  std::vector<Spot> out;
  for (const PREVIEWPRINTSPOT& s : spots)
    out.push_back({s.position, s.x, s.baseline});
  return out;
}
// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the coordinates
// rather than raw bytes.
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

// The fit goes by the layout's advance, not by the glyph's own width: "wide" is 3000 units, 300
// pixels here, yet with an advance of 30000 it leaves the row it would otherwise fit. A glyph that
// ends exactly on the right edge stays: 9000 units reach x 1000, and 1000 more end at 1100. A
// glyph too wide for any row is still placed at a row's start, since moving it on would never end.
TEST(PreviewPrintRows, GlyphsFillRowsAndPagesAndEveryPageTakesOne) {
  const std::unique_ptr<FONT> font = RowsFont();
  using metrics_mode::kKerning;
  using metrics_mode::kMetrics;
  using metrics_mode::kPreview;
  // "first" is the line position the page starts from and "next" the one the following page would
  // start from. Both count positions in the line, not printed glyphs, so missing glyphs at the end
  // of a page are counted too.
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
         // Each advance of 600 units is 60 pixels. The sixteenth glyph starts at 1000 and ends at
         // 1060; the seventeenth would end at 1120, past 1100, so it goes to x 100 on the second
         // baseline, 200 + 300 = 500.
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
         // The bottom now lies above the first baseline of 200, so not even one row fits. The page
         // must still take one glyph, or the next page would start at the same position and the
         // paging would never finish.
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
    // Kerning changes where the following glyph starts, in the Kerning and Preview modes alone.
    // With 600 and -100 the second glyph is at 100 + 50 = 150, while Metrics leaves it at 160.
    // With 600 and 55 the sum is 165.5, and the expected 165 shows that positions are cut down,
    // not rounded up.
    const int32_t next = PlacePreviewPage(c.rows, c.line.data(), int32_t(c.line.size()), c.first,
                                          font.get(), &spots);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(Spots(spots), c.spots);
  }
}

TEST(PreviewPrintRows, PageCountEndsWhenTheBodyHoldsOneRowOrLess) {
  const std::unique_ptr<FONT> font = RowsFont();
  // With the bottom at 400 the first baseline of 200 fits and the second, at 500, does not, so a
  // page holds a single row.
  PREVIEWPRINTROWS oneRow = TwoRows(metrics_mode::kMetrics);
  oneRow.bottom = 400;
  PREVIEWPRINTROWS noRow = oneRow;
  noRow.bottom = 100;
  // With a step of 0 each new row keeps the baseline 200, which never passes the bottom. The whole
  // line then lands on one page, and the count has to end there.
  PREVIEWPRINTROWS noStep = oneRow;
  noStep.rowStep = 0;
  const std::vector<GLYPHLAYOUT> wide(5, At(kWide, 30000));
  // A row holds 16 of these, so 40 split as 16, 16 and 8: three pages of one row, or with two rows
  // 32 and 8, two pages.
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
  // An empty line still counts as one page, although PlacePreviewPage puts nothing on it. The null
  // pointer goes with a count of 0.
  EXPECT_EQ(CountPreviewPages(oneRow, nullptr, 0, font.get()), 1);
}

// ---------------------------------------------------------------------------
// The header's lines

TEST(PreviewPrintHeader, LinesNameTheFontTheModeTheTextAndThePage) {
  std::unique_ptr<FONT> font = RowsFont();
  // The "%s" in the name, and in one of the texts below, has to come out unchanged, which shows
  // that neither is used as a format string. The full name differs so that the font line can be
  // seen to take font_name.
  SetString(&font->info.font_name, "Fixture%sSans");
  SetString(&font->info.full_name, "Fixture Sans Full");
  struct Case {
    int mode;
    const char16_t* text;
    // The expected line is UTF-8 while the view's text is UTF-16: U+0416 becomes the two bytes D0
    // 96.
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
    // Nothing is printed here, so the total is set by hand. PageLine counts pages from 0, so 1
    // gives "Page 2/4".
    print.pages = 4;
    EXPECT_EQ(print.GetTitle(), "Serivox Preview Printout");
    EXPECT_EQ(print.FontLine(), "Preview of the font: Fixture%sSans");
    EXPECT_EQ(print.ModeLine(), c.modeLine);
    EXPECT_EQ(print.PageLine(1), "Page 2/4");
  }
}

// ---------------------------------------------------------------------------
// The view printed to PDF

bool HavePoppler() {
  return ui::testing::ProgramAvailable("pdfinfo") && ui::testing::ProgramAvailable("pdftoppm") &&
         ui::testing::ProgramAvailable("pdftotext");
}

// The command must not be empty, as its first word labels a failure. A failing program marks the
// test as failed but its output is still returned; the fatal ASSERT macros can't be used in a
// function that returns a value.
std::string RunForOutput(const std::vector<std::string>& command) {
  ui::testing::ChildProcess child;
  child.Start(command);
  const ui::testing::ChildResult result = child.Wait();
  EXPECT_EQ(result.exitCode, 0) << command.front();
  return std::string(result.output.begin(), result.output.end());
}

int PdfPages(const std::string& pdf) {
  std::istringstream lines(RunForOutput({"pdfinfo", pdf}));
  std::string line;
  // Takes the line that begins with "Pages:"; stoi skips the blanks between the label and the
  // number. Without such a line the result is 0, which matches no page count expected here.
  while (std::getline(lines, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return 0;
}

// One page rendered in grey at a third of the printer's 300 dots per inch,
// so printer pixel p lands on p / 3.
struct GrayPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // A point off the page counts as not dark. Printer pixel (300, 600), for example, reads the
  // rendered pixel (100, 200), and a grey below 96 of 255 is dark.
  bool Dark(int64_t printerX, int64_t printerY) const {
    const int64_t x = printerX / 3, y = printerY / 3;
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return pixels[size_t(y) * size_t(width) + size_t(x)] < 96;
  }
  // Dark pixels in a printer-pixel rectangle.
  int64_t Ink(const gfx::Rect& r) const {
    int64_t n = 0;
    // The rectangle is cut to the page, and its right and bottom edges are left out. The count is
    // in rendered pixels, each standing for a block of 3 by 3 printer pixels.
    for (int y = std::max(0, r.top / 3); y < std::min(height, r.bottom / 3); ++y)
      for (int x = std::max(0, r.left / 3); x < std::min(width, r.right / 3); ++x)
        n += pixels[size_t(y) * size_t(width) + size_t(x)] < 96 ? 1 : 0;
    return n;
  }
};
GrayPage RenderPage(const std::string& pdf, int page, const std::string& stem) {
  GrayPage out;
  // The same number as first and last page renders that page alone, and -singlefile keeps the page
  // number out of the file name, so the result is exactly the stem plus ".pgm".
  const std::string number = std::to_string(page);
  RunForOutput(
      {"pdftoppm", "-r", "100", "-gray", "-f", number, "-l", number, "-singlefile", pdf, stem});
  std::ifstream in(stem + ".pgm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> out.width >> out.height >> maximum;
  // A file that is missing or in another format gives an empty page, so callers assert a width
  // above 0 before they probe any pixel.
  if (magic != "P5" || out.width <= 0 || out.height <= 0) return GrayPage{};
  // One whitespace byte separates the header from the pixels. Left unread, it would become the
  // first pixel and shift the whole picture by one.
  in.get();
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  in.read(reinterpret_cast<char*>(out.pixels.data()), std::streamsize(out.pixels.size()));
  return out;
}

// The glyphs of the printed line: "A" and "V" (kerned by -80 in the first
// master), "H" and "wide", at the codes of their letters ("W" for wide).
std::unique_ptr<FONT> PdfFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  SetString(&font->info.font_name, "FixturePrint");
  font->encoding = std::make_unique<ENCODING>();
  for (const auto& [code, name] :
       std::vector<std::pair<int, const char*>>{{65, "A"}, {72, "H"}, {86, "V"}, {87, "wide"}})
    font->encoding->SetName(code, name);
  fixtures::AddDrawnGlyph(*font, "A", {{{50, 0}, {300, 700}, {550, 0}}}, 600);
  fixtures::AddDrawnGlyph(*font, "H", {{{100, 0}, {100, 700}, {500, 700}, {500, 0}}}, 600);
  fixtures::AddDrawnGlyph(*font, "V", {{{50, 700}, {300, 0}, {550, 700}}}, 600);
  fixtures::AddDrawnGlyph(*font, "wide", {{{0, 0}, {0, 700}, {4000, 700}, {4000, 0}}}, 4000);
  font->chart_mode = FONT::kNamesMode;
  // Comes after the encoding, the glyphs and the chart mode are set, so that the letters of the
  // test texts lead to these glyphs, "W" to "wide" among them.
  font->RebuildCodeMap();
  // Glyph 0 is "A" and 2 is "V" by the order added above, so the pair goes by index: reordering
  // the glyphs would kern another pair.
  font->GetGlyph(0)->SetKerningPair(2, -80, 0, 0, 0);
  return font;
}

class PreviewPrintPdfTest : public editorstest::HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    // The point size is a global that Show() changes, so it is kept here and put back in
    // TearDown() for the tests that follow.
    savedSize_ = g_PreviewPointSize;
    font_ = PdfFont();
    ASSERT_TRUE(host_.CreateFrame("Metrics", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                  ui::Rect{0, 0, 800, 400}));
    ASSERT_TRUE(view_.Create(&host_, ui::Rect{0, 0, 780, 360}, WPREVIEW::kViewId));
    view_.setFont(font_.get());
    ui::testing::SetWallClock(1700000000);
    // The process number keeps test processes that run at the same time out of each other's files.
    folder_ = fs::temp_directory_path() / ("preview-print-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The presenter outlives the test body, and the last test leaves one that refers to its own
    // local counter, so it has to go before anything could call it.
    ui::SetPrintDialogPresenter(nullptr);
    // TearDown() also runs when an ASSERT stopped SetUp() halfway, so each window is checked
    // first. The view goes before the frame that holds it.
    if (ui::IsWindow(&view_)) view_.Destroy();
    if (ui::IsWindow(&host_)) host_.Destroy();
    g_PreviewPointSize = savedSize_;
    // With an error code a folder that can't be removed doesn't throw, and the base class still
    // gets its teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
    HeadlessWindowTest::TearDown();
  }
  // The print dialog answers OK with the PDF at `name` in the folder.
  std::string PrintTo(const std::string& name, int orientation = ui::orientation::kPortrait) {
    const std::string pdf = (folder_ / name).string();
    // The function runs later, when printing asks for the dialog, so it holds copies of the path
    // and the orientation. Call this before printing; each call replaces the previous answer.
    ui::SetPrintDialogPresenter([pdf, orientation](ui::PrintDialogData& data) {
      data.settings.outputFile = pdf;
      data.settings.orientation = orientation;
      return true;
    });
    return pdf;
  }
  // The view set to the text and mode at the point size, laid out.
  void Show(const std::u16string& text, int mode, int32_t pointSize) {
    // Set before the scale and the layouts below, so that they run with the new size.
    g_PreviewPointSize = pointSize;
    view_.setText(text.c_str());
    view_.setMode(mode);
    view_.SetScale(true);
    view_.Layout();
    view_.Relayout();
  }

  int32_t savedSize_ = 96;
  // Declared before the view, which is given a plain pointer to it: members are destroyed in
  // reverse order, so the font outlives the view.
  std::unique_ptr<FONT> font_;
  ui::FrameWindow host_;
  WPREVIEW view_;
  fs::path folder_;
};

TEST_F(PreviewPrintPdfTest, EachModePrintsThePagesItsLayoutCountsWithHeaderAndLabels) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo, pdftoppm, pdftotext)";
  // 39 kerned pairs, and one glyph wide enough for its sidebearings.
  std::u16string text;
  for (int i = 0; i < 39; ++i)
    text += u"AVH";
  text += u"W";
  // 39 times three letters plus the "W" make 118 positions. Only "AV" is kerned, once in each
  // "AVH", which gives the 39 kerning labels.
  constexpr int kGlyphs = 118;
  struct Case {
    int mode;
    const char* name;
    // How often each label's word is printed.
    int widths, sidebearings, kernings;
  } cases[] = {
      {metrics_mode::kPreview, "preview", 0, 0, 0},
      {metrics_mode::kMetrics, "metrics", kGlyphs, 1, 0},
      {metrics_mode::kKerning, "kerning", 0, 0, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(text, c.mode, 96);
    ASSERT_EQ(view_.positionCount(), kGlyphs);
    const std::string pdf = PrintTo(std::string(c.name) + ".pdf");
    CPreviewPrint print(&view_);
    print.SetItemCount(1);
    ASSERT_TRUE(print.PrintPages(&host_));
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GE(print.pages, 2);
    EXPECT_EQ(PdfPages(pdf), print.pages);
    // The last page ended the line.
    EXPECT_EQ(print.nextPosition(), kGlyphs);

    // The words of the whole document, as pdftotext splits them.
    std::istringstream words(RunForOutput({"pdftotext", pdf, "-"}));
    // A multiset, because the checks below need how often a word occurs, not just whether it does.
    // The text is split at whitespace, so "Page 1/3" gives "Page" and "1/3".
    std::multiset<std::string> printed{std::istream_iterator<std::string>(words),
                                       std::istream_iterator<std::string>()};
    for (const std::string& w :
         {std::string("Preview"), std::string("FixturePrint"), "1/" + std::to_string(print.pages)})
      EXPECT_TRUE(printed.count(w)) << w;
    EXPECT_EQ(printed.count("w:"), size_t(c.widths));
    EXPECT_EQ(printed.count("l:"), size_t(c.sidebearings));
    EXPECT_EQ(printed.count("r:"), size_t(c.sidebearings));
    EXPECT_EQ(printed.count("k:"), size_t(c.kernings));
    EXPECT_EQ(printed.count("-80"), size_t(c.kernings));

    // The first page: the black band across the header's top, the bar that
    // closes it and glyphs in the body.
    const GrayPage page = RenderPage(pdf, 1, (folder_ / c.name).string());
    ASSERT_GT(page.width, 0);
    const gfx::Rect& p = print.page;
    // Half the band's height below the page's top. The divisions are in whole numbers: a height7
    // of 30 and a height9 of 40 give (15 + 40) / 2 = 27.
    const int32_t bandMiddle = p.top + (3 * (print.height7 / 6) + print.height9) / 2;
    EXPECT_TRUE(page.Dark(p.right - 10, bandMiddle));
    // The bar starts one height7 above the header's end, and the probe sits a quarter of that
    // inside it. With a header of 300 and a height7 of 40 it reads 270; the white check below then
    // reads 310, just under the header.
    const int32_t bar = p.top + print.headerHeight - print.height7 + print.height7 / 4;
    for (int32_t x : {p.left + 10, (p.left + p.right) / 2, p.right - 10})
      EXPECT_TRUE(page.Dark(x, bar)) << x;
    EXPECT_FALSE(page.Dark((p.left + p.right) / 2, bar + print.height7));
    EXPECT_GT(page.Ink(gfx::Rect{p.left, p.top + print.headerHeight, p.right, p.bottom}), 1000);
  }
}

TEST_F(PreviewPrintPdfTest, GlyphsWiderThanTheBodyTakeAPageEachOnItsFirstRow) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo, pdftoppm, pdftotext)";
  // At 256 points a landscape A4 body holds one row, and "wide" is some
  // 4 300 printer pixels across: wider than the body.
  Show(u"WWW", metrics_mode::kMetrics, 256);
  ASSERT_EQ(view_.positionCount(), 3);
  const std::string pdf = PrintTo("wide.pdf", ui::orientation::kLandscape);
  CPreviewPrint print(&view_);
  print.SetItemCount(1);
  ASSERT_TRUE(print.PrintPages(&host_));
  EXPECT_EQ(print.pages, 3);
  EXPECT_EQ(PdfPages(pdf), 3);
  const gfx::Rect body{print.page.left, print.page.top + print.headerHeight, print.page.right,
                       print.page.bottom};
  // 256 points at 300 dots per inch are about 1067 pixels to the em, so 4000 units come to about
  // 4267. The long side of A4 is about 3508.
  EXPECT_GT(4000 * print.xScale(), body.Width());
  const PREVIEWPRINTROWS rows = print.RowsOf(body);
  // The second baseline would already lie below the body, so each page has one row and the three
  // glyphs need three pages.
  EXPECT_GT(rows.firstBaseline + rows.rowStep, rows.bottom);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const GrayPage page = RenderPage(pdf, n, (folder_ / ("wide" + std::to_string(n))).string());
    ASSERT_GT(page.width, 0);
    // Inside the glyph, just right of the body's left edge above the baseline.
    EXPECT_TRUE(page.Dark(body.left + 30, rows.firstBaseline - 30));
    // The glyph runs on past the right edge, so the body is dark there too: it was printed from
    // the row's start and not skipped or shrunk.
    EXPECT_TRUE(page.Dark(body.right - 30, rows.firstBaseline - 30));
  }
}

TEST_F(PreviewPrintPdfTest, PreviewModeUnderlinesTheGlyphsOnlyWhenTheViewDoes) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo, pdftoppm, pdftotext)";
  // The font's underline: centred 100 units below the baseline, 50 thick.
  font_->info.underline_position = -100;
  font_->info.underline_thickness = 50;
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    Show(u"HH", metrics_mode::kPreview, 96);
    view_.setShowUnderline(shown);
    const std::string name = "underline" + std::to_string(shown);
    const std::string pdf = PrintTo(name + ".pdf");
    CPreviewPrint print(&view_);
    print.SetItemCount(1);
    ASSERT_TRUE(print.PrintPages(&host_));
    // Both glyphs fit on one page, so the last page is also the first, and its spots can be
    // checked against the rendered page 1.
    ASSERT_EQ(print.lastPage().size(), 2u);
    const PREVIEWPRINTSPOT& first = print.lastPage()[0];
    const GrayPage page = RenderPage(pdf, 1, (folder_ / name).string());
    ASSERT_GT(page.width, 0);
    // 100 units below the baseline, between the two glyphs' stems.
    const int64_t below = int64_t(-100 * print.yScale());
    // At 0.4 pixel per unit "H" is 240 wide with ink from 40 to 200, so the probes at 230 and 250
    // fall in the white gap before the next glyph's ink at 280. Only an underline can darken them.
    // yScale is negative, as font units go up and the page goes down: -100 units give 40 pixels
    // below the baseline.
    EXPECT_EQ(page.Dark(first.x + first.width - 10, first.baseline + below), shown == 1);
    EXPECT_EQ(page.Dark(first.x + first.width + 10, first.baseline + below), shown == 1);
    // The glyph itself in either case.
    EXPECT_TRUE(page.Dark(first.x + int64_t(300 * print.xScale()),
                          first.baseline - int64_t(-350 * print.yScale())));
  }
}

TEST_F(PreviewPrintPdfTest, PrintCommandPrintsTheViewAndNothingWithoutAFont) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdfinfo, pdftoppm, pdftotext)";
  Show(u"AVH", metrics_mode::kKerning, 96);
  const std::string pdf = PrintTo("command.pdf");
  // Runs the whole command, from the dialog's answer to the finished file, where the other tests
  // drive CPreviewPrint themselves.
  EXPECT_TRUE(PrintMetricsWindow(&view_));
  EXPECT_EQ(PdfPages(pdf), 1);

  int asked = 0;
  // This presenter would accept, so a result of false can't come from a cancelled dialog. The
  // count staying at 0 shows that a view without a font, or no view, is turned down before the
  // user is asked.
  ui::SetPrintDialogPresenter([&asked](ui::PrintDialogData&) {
    ++asked;
    return true;
  });
  view_.setFont(nullptr);
  EXPECT_FALSE(PrintMetricsWindow(&view_));
  EXPECT_FALSE(PrintMetricsWindow(nullptr));
  EXPECT_EQ(asked, 0);
}

}  // namespace preview_print_test
