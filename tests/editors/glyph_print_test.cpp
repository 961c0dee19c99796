// The glyph printout: its header lines, where the window's part of the plane
// lands on the page, and the pages the glyph window prints to PDF, read back
// with poppler-utils (pdftotext for the words and the document title,
// pdftoppm for what the page shows).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edit_frame_support.h"
#include "editors/glyph_print.h"
#include "platform/child_process_testing.h"
#include "platform/printing.h"
#include "views/glyph_painter.h"

namespace glyph_print_test {

namespace fs = std::filesystem;
using editframe::EditFrameTest;
namespace fixture = editframe::fixture;

constexpr int64_t kWallClock = 1700000000;  // 2023-11-14, a fixed printing date

bool HavePoppler() {
  return ui::testing::ProgramAvailable("pdftotext") && ui::testing::ProgramAvailable("pdftoppm");
}

std::string RunForOutput(const std::vector<std::string>& command) {
  ui::testing::ChildProcess child;
  child.Start(command);
  const ui::testing::ChildResult result = child.Wait();
  EXPECT_EQ(result.exitCode, 0) << command.front();
  return std::string(result.output.begin(), result.output.end());
}

// One word of pdftotext's -bbox listing: its text and height in points.
struct PdfWord {
  std::string text;
  double top = 0;
  double height = 0;
};
std::vector<PdfWord> ReadWords(const std::string& pdf) {
  std::vector<PdfWord> words;
  std::istringstream in(RunForOutput({"pdftotext", "-bbox", pdf, "-"}));
  std::string line;
  while (std::getline(in, line)) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    if (std::sscanf(line.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                    &x0, &y0, &x1, &y1) != 4)
      continue;
    const size_t start = line.find('>', open) + 1;
    const size_t end = line.find("</word>", start);
    words.push_back({line.substr(start, end - start), y0, y1 - y0});
  }
  return words;
}
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

struct GrayPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// The page rendered at 100 dots per inch in grey (a third of the printer's 300).
GrayPage RenderGray(const std::string& pdf, const std::string& stem) {
  GrayPage page;
  RunForOutput({"pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, stem});
  std::ifstream in(stem + ".pgm", std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> page.width >> page.height >> maximum;
  if (magic != "P5" || page.width <= 0 || page.height <= 0) return GrayPage{};
  in.get();
  page.pixels.resize(size_t(page.width) * size_t(page.height));
  in.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
  return page;
}

class GlyphPrintTest : public EditFrameTest {
 protected:
  void SetUp() override {
    EditFrameTest::SetUp();
    SetString(&font_->info.font_name, "FixtureSans");
    ui::testing::SetWallClock(kWallClock);
    folder_ = fs::temp_directory_path() / ("glyph-print-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ui::SetPrintDialogPresenter(nullptr);
    fs::remove_all(folder_);
    EditFrameTest::TearDown();
  }
  // The print dialog answers OK with the PDF at `name` in the folder.
  std::string PrintTo(const std::string& name) {
    const std::string pdf = (folder_ / name).string();
    ui::SetPrintDialogPresenter([pdf](ui::PrintDialogData& data) {
      data.settings.outputFile = pdf;
      return true;
    });
    return pdf;
  }
  fs::path folder_;
};

// ---------------------------------------------------------------------------
// The header's lines

TEST_F(GlyphPrintTest, GlyphLineNumbersTheGlyphByItsCodeOrADash) {
  GLYPH* a = font_->GetGlyph(fixture::kA);
  GLYPH unnamed(1);
  SetString(&font_->info.font_name, "Fixture%sSans");
  struct Case {
    const char* what;
    GLYPH* glyph;
    bool withFont;
    int32_t index;
    const char* glyphLine;
    const char* nameLine;
  } cases[] = {
      {"first code 65", a, true, fixture::kA, "Glyph #65 From Font: Fixture%sSans",
       "Glyph Name: A"},
      {"past the encoding", font_->GetGlyph(fixture::kExtra), true, fixture::kExtra,
       "Glyph #256 From Font: Fixture%sSans", "Glyph Name: extra"},
      {"no font: the index", a, false, 7, "Glyph #7 From Font: ", "Glyph Name: A"},
      {"no code shows it", &unnamed, true, 99, "Glyph #- From Font: Fixture%sSans",
       "Glyph Name: "},
      {"no glyph, no font, no index", nullptr, false, -1, "Glyph #- From Font: ", "Glyph Name: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IRECT area{0, 0, 100, 100};
    CGlyphPrint print(c.glyph, c.withFont ? font_.get() : nullptr, c.index, &area);
    EXPECT_EQ(print.GlyphLine(), c.glyphLine);
    EXPECT_EQ(print.NameLine(), c.nameLine);
  }
}

// ---------------------------------------------------------------------------
// Where the window's part of the plane lands

TEST_F(GlyphPrintTest, WideWindowHangsAcrossTheBodyAndTallOneIsCentred) {
  struct Case {
    const char* what;
    IRECT area;
    bool wide;
  } cases[] = {
      {"wide", IRECT{-200, -100, 3800, 500}, true},
      {"tall", IRECT{0, -300, 600, 3700}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintTo(std::string(c.what) + ".pdf");
    CGlyphPrint print(font_->GetGlyph(fixture::kB), font_.get(), fixture::kB, &c.area);
    ASSERT_TRUE(print.PrintSinglePage(&main_));
    // The body under the header, and the printed area inside it.
    const gfx::Rect body{print.page.left, print.page.top + print.headerHeight, print.page.right,
                         print.page.bottom};
    const gfx::Rect q = print.printedArea();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.top, body.top + print.height16);
    EXPECT_DOUBLE_EQ(print.paperMapping.xScale, -print.paperMapping.yScale);
    if (c.wide) {
      EXPECT_NEAR(q.left, body.left + 1, 1);
      EXPECT_NEAR(q.right, body.right, 1);
      EXPECT_LT(q.bottom, body.bottom - body.Height() / 2);
    } else {
      EXPECT_NEAR(q.bottom, body.bottom, 1);
      EXPECT_NEAR((q.left + q.right) / 2, (body.left + body.right) / 2, 1);
      EXPECT_GT(q.left, body.left + body.Width() / 4);
    }
  }
}

// ---------------------------------------------------------------------------
// The glyph window's Print to PDF

TEST_F(GlyphPrintTest, PrintedPageCarriesTheHeaderAndTheTitle) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdftotext, pdftoppm)";
  ASSERT_NE(OpenOn(fixture::kCodeA), nullptr);
  const std::string pdf = PrintTo("glyph.pdf");
  frame_->PrintGlyph();
  ASSERT_TRUE(fs::exists(pdf));

  const std::string text = RunForOutput({"pdftotext", "-htmlmeta", pdf, "-"});
  EXPECT_NE(text.find("<title>Serivox Glyph Printout</title>"), std::string::npos) << text;
  char date[128] = {};
  const std::time_t now = std::time_t(kWallClock);
  std::tm local{};
  ASSERT_NE(localtime_r(&now, &local), nullptr);
  std::strftime(date, sizeof date, "%c", &local);
  for (const std::string& expected :
       {std::string("SERIVOX GLYPH PRINTOUT"), std::string("Glyph #65 From Font: FixtureSans"),
        std::string("Glyph Name: A"), std::string("Page 1/1"), std::string(date)})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("EMPTY"), std::string::npos);
}

// The frame hands the view's layer flags on: with the preview layer the
// glyph fills the page's body with ink, without it only its outline does.
TEST_F(GlyphPrintTest, WindowPrintsWithTheViewsLayers) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdftotext, pdftoppm)";
  ASSERT_NE(OpenOn(fixture::kCodeB), nullptr);
  int ink[2] = {};
  for (int preview = 0; preview < 2; ++preview) {
    SCOPED_TRACE(preview);
    frame_->view()->context.flags = preview ? viewflags::kPreview : 0;
    const std::string pdf = PrintTo(preview ? "view_preview.pdf" : "view_outline.pdf");
    frame_->PrintGlyph();
    const GrayPage page = RenderGray(pdf, (folder_ / (preview ? "vp" : "vo")).string());
    ASSERT_GT(page.height, 0);
    // Below the header (a sixth of the page is plenty).
    for (int y = page.height / 6; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        ink[preview] += page.At(x, y) < 128 ? 1 : 0;
  }
  EXPECT_GT(ink[1], 3 * ink[0]);
}

// Without a glyph the body says so, and the page number takes the glyph
// line's 16-point font; under a glyph's name line it is in 9 points.
TEST_F(GlyphPrintTest, NullGlyphPrintsEmptyAndAPageNumberInTheLargeFont) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdftotext, pdftoppm)";
  const IRECT area{0, 0, 600, 800};
  double pageHeights[2] = {};
  for (int withGlyph = 0; withGlyph < 2; ++withGlyph) {
    SCOPED_TRACE(withGlyph);
    const std::string pdf = PrintTo(withGlyph ? "with.pdf" : "without.pdf");
    CGlyphPrint print(withGlyph ? font_->GetGlyph(fixture::kA) : nullptr, font_.get(),
                      fixture::kA, &area);
    ASSERT_TRUE(print.PrintSinglePage(&main_));
    const std::vector<PdfWord> words = ReadWords(pdf);
    const PdfWord* page = FindWord(words, "Page");
    const PdfWord* glyphWord = FindWord(words, "Glyph");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(glyphWord, nullptr);
    pageHeights[withGlyph] = page->height;
    EXPECT_EQ(FindWord(words, "EMPTY") != nullptr, withGlyph == 0);
    EXPECT_EQ(FindWord(words, "Name:") != nullptr, withGlyph == 1);
    if (!withGlyph) EXPECT_DOUBLE_EQ(page->height, glyphWord->height);
  }
  EXPECT_NEAR(pageHeights[0] / pageHeights[1], 16.0 / 9.0, 0.15);
}

// The print dialog is modal, but the program goes on meanwhile: the glyph
// window may close with its font before OK. Nothing is then printed, and
// neither the window nor the glyph is touched again.
TEST_F(GlyphPrintTest, WindowClosingWithItsFontDuringTheDialogPrintsNothing) {
  ASSERT_NE(OpenOn(fixture::kCodeA), nullptr);
  const std::string pdf = (folder_ / "gone.pdf").string();
  ui::SetPrintDialogPresenter([this, pdf](ui::PrintDialogData& data) {
    frame_->Destroy();
    font_.reset();
    main_.currentFont = nullptr;
    data.settings.outputFile = pdf;
    return true;
  });
  frame_->PrintGlyph();
  EXPECT_FALSE(fs::exists(pdf));
}

// The preview layer prints the glyph solid black; without it the outline
// prints with white inside. The outline page is kept in the working folder
// (glyph_print_outline.png) for a person to look at.
TEST_F(GlyphPrintTest, PreviewPrintsSolidAndOutlineLeavesTheInsideWhite) {
  if (!HavePoppler()) GTEST_SKIP() << "needs poppler-utils (pdftotext, pdftoppm)";
  ASSERT_NE(OpenOn(fixture::kCodeB), nullptr);
  // The box of "B": (100, 0) to (500, 700).
  struct Case {
    const char* what;
    uint32_t flags;
    bool filled;
  } cases[] = {{"preview", viewflags::kPreview, true}, {"outline", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pdf = PrintTo(std::string(c.what) + ".pdf");
    const IRECT area{-100, -200, 700, 900};
    CGlyphPrint print(font_->GetGlyph(fixture::kB), font_.get(), fixture::kB, &area);
    print.context.flags = c.flags;
    ASSERT_TRUE(print.PrintSinglePage(&main_));
    const GrayPage page = RenderGray(pdf, (folder_ / c.what).string());
    ASSERT_EQ(page.width, 827);
    // Printer pixels to the rendering's (300 to 100 dots per inch).
    auto at = [&](int32_t fx, int32_t fy) {
      return page.At(print.paperMapping.ToScreenX(fx) / 3, print.paperMapping.ToScreenY(fy) / 3);
    };
    EXPECT_EQ(at(300, 350) < 64, c.filled) << at(300, 350);
    EXPECT_EQ(at(150, 100) < 64, c.filled) << at(150, 100);
    // Outside the box is white paper either way; its left edge is inked.
    EXPECT_GT(at(50, 350), 192);
    EXPECT_GT(at(600, 350), 192);
    int edgeInk = 255;
    for (int dx = -6; dx <= 6; ++dx)
      edgeInk = std::min(edgeInk, at(100 + dx, 350));
    EXPECT_LT(edgeInk, 64);
    // The frame along the printed area.
    const gfx::Rect q = print.printedArea();
    EXPECT_LT(page.At((q.left + q.right) / 6, q.top / 3 + 1), 128);
    if (!c.filled)
      RunForOutput({"pdftoppm", "-r", "50", "-png", "-singlefile", pdf, "glyph_print_outline"});
  }
  EXPECT_TRUE(fs::exists("glyph_print_outline.png"));
}

}  // namespace glyph_print_test
