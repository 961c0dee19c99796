// The font printout: which codes it prints, what a chart cell's caption and a
// detailed cell's text say, what its header and cells put on a page, and a
// URW font printed to PDF as a chart and as a detailed sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/font_print.h"
#include "appkit/wmx_messages.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/application.h"
#include "platform/child_process_testing.h"
#include "platform/printing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/outline_fixtures.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A font in the names mode whose encoding names the codes given; glyphs are
// added with AddFontPrintGlyph and the chart is built by the test.
std::unique_ptr<FONT> MakeFontPrintFont(std::initializer_list<std::pair<int, const char*>> names) {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  for (auto [code, name] : names)
    font->encoding->SetName(code, name);
  font->chart_mode = FONT::kNamesMode;
  return font;
}

GLYPH* AddFontPrintGlyph(FONT& font, const char* name, std::initializer_list<uint16_t> unicodes,
                         int16_t width, const char* outline = nullptr) {
  auto* g = new GLYPH(1);
  g->SetName(name);
  for (uint16_t u : unicodes)
    g->AddUnicode(u);
  g->SetWidth(0, width);
  if (outline) fixtures::BuildOutline(*g, outline);
  font.glyphs.Append(&g, 1);
  return g;
}

// A box from x 100 to 500 up to 700 with a counter: 8 nodes, 2 contours.
constexpr const char* kFontPrintBoxOutline =
    "M 100,0; L 100,700; L 500,700; L 500,0; M 200,200; L 300,200; L 300,400; L 200,400";

// The five fonts and four heights the base measures, made for a printer
// context the test owns (the base's own CreateFonts when it makes them).
void GiveFontPrintFonts(CFontPrint& print) {
  print.CreateFonts();
  if (print.font16) return;
  gfx::DrawContext* dc = print.dc();
  const int dpi = print.printer->GetDeviceCaps(ui::devcaps::kLogPixelsY);
  const auto make = [&](int tenths, int weight) {
    return std::make_unique<gfx::Font>("Arial", -(tenths * dpi + 360) / 720, weight);
  };
  print.font16 = make(160, 400);
  print.font9 = make(90, 400);
  print.font7 = make(70, 400);
  print.font6 = make(60, 400);
  print.font9Bold = make(90, 700);
  const auto measure = [&](const gfx::Font* f) {
    dc->SelectFont(f);
    return int(dc->GetTextExtent("H").cy);
  };
  print.height16 = measure(print.font16.get());
  print.height9 = measure(print.font9.get());
  print.height7 = measure(print.font7.get());
  print.height6 = measure(print.font6.get());
  print.margin = print.height7 / 6;
}

// A printout on an A4 printer context at 300 dots per inch with its fonts
// and its layout, as the base prepares it before printing.
void PrepareFontPrintOnA4(CFontPrint& print) {
  print.printer = ui::PrinterContext::Create(ui::DefaultPrinterSettings());
  ASSERT_TRUE(print.printer);
  print.page = gfx::Rect{0, 0, print.printer->GetDeviceCaps(ui::devcaps::kHorzRes),
                         print.printer->GetDeviceCaps(ui::devcaps::kVertRes)};
  GiveFontPrintFonts(print);
  print.SetupLayout();
}

// A main window answering the font window's selection queries.
class FontPrintMainWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_QUERY && wParam == ui::WPARAM(CFontPrint::kQuerySelectedCount))
      return selected;
    if (message == WMX_QUERY && wParam == ui::WPARAM(CFontPrint::kQuerySelectionBits))
      return reinterpret_cast<ui::LRESULT>(bits);
    return DefaultProc(message, wParam, lParam);
  }
  int selected = 0;
  const uint32_t* bits = nullptr;
};

class P2FontPrintTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ui::testing::ResetPlatform();
    ui::testing::UseManualClock();
    ui::WindowClass cls;
    cls.name = "SxFontPrintMain";
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(main_.Create("SxFontPrintMain", "main", ui::ws::kOverlappedWindow, 0,
                             ui::Rect{0, 0, 400, 300}, nullptr, 0));
    ui::SetMainWindow(&main_);
  }
  void TearDown() override {
    ui::SetPrintDialogPresenter(nullptr);
    ui::SetMainWindow(nullptr);
    ui::testing::ResetPlatform();
    ScratchFolderTest::TearDown();
  }
  FontPrintMainWindow main_;
};

// ---------------------------------------------------------------------------
// The items

TEST_F(P2FontPrintTest, ChartStartsAtTheRowOfTheFirstGlyphAndRunsToTheLastCode) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> glyphs;  // code and name
    int32_t firstCode;
  } cases[] = {
      {"first glyph at 70", {{70, "F"}, {90, "Z"}}, 64},
      {"first glyph at 16", {{16, "g16"}}, 16},
      {"first glyph at 0", {{0, "g0"}, {200, "g200"}}, 0},
      {"no glyph at all", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = MakeFontPrintFont({{0, "g0"}, {16, "g16"}, {70, "F"}, {90, "Z"}, {200, "g200"}});
    for (auto [code, name] : c.glyphs)
      AddFontPrintGlyph(*font, name, {}, 500);
    font->RebuildCodeMap();
    ASSERT_GE(font->last_code, 255);
    CFontPrint print(font.get());
    print.detailed = 0;
    print.PrepareItems();
    EXPECT_EQ(print.firstCode, c.firstCode);
    EXPECT_EQ(print.itemCount, font->last_code - c.firstCode + 1);
    EXPECT_EQ(print.selectedOnly, 0);
    EXPECT_EQ(print.selectionBits, nullptr);
  }
}

TEST_F(P2FontPrintTest, DetailedPrintoutTakesTheFontWindowsSelection) {
  auto font = MakeFontPrintFont({{65, "A"}});
  font->RebuildCodeMap();
  const uint32_t bits[8] = {0, 0, 0x2};  // code 65
  main_.selected = 1;
  main_.bits = bits;
  CFontPrint print(font.get());
  print.firstCode = 40;  // left over: the selection counts from code 0
  print.PrepareItems();
  EXPECT_EQ(print.firstCode, 0);
  EXPECT_EQ(print.itemCount, 1);
  EXPECT_EQ(print.selectionBits, bits);
  EXPECT_EQ(print.selectedOnly, 1);

  // Without a main window nothing is selected.
  ui::SetMainWindow(nullptr);
  CFontPrint alone(font.get());
  alone.PrepareItems();
  EXPECT_EQ(alone.itemCount, 0);
}

// Waits for the printing base (print_chart.cpp): until it prints, the empty
// selection passes without proving anything.
TEST_F(P2FontPrintTest, NothingSelectedPrintsNothingAndShowsNoDialog) {
  auto font = MakeFontPrintFont({{65, "A"}});
  AddFontPrintGlyph(*font, "A", {0x41}, 600, kFontPrintBoxOutline);
  font->RebuildCodeMap();
  const uint32_t bits[8] = {};
  main_.selected = 0;
  main_.bits = bits;
  int shown = 0;
  ui::SetPrintDialogPresenter([&](ui::PrintDialogData& data) {
    ++shown;
    data.settings.outputFile = (dir_ / "nothing.pdf").string();
    return true;
  });
  CFontPrint print(font.get());
  print.PrepareItems();
  EXPECT_FALSE(print.PrintChart(&main_));
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(fs::exists(dir_ / "nothing.pdf"));
}

// ---------------------------------------------------------------------------
// The texts

TEST_F(P2FontPrintTest, CaptionShowsWhatTheModeAsksOrStars) {
  auto font = MakeFontPrintFont({{65, "A"}, {66, "B"}, {67, "C"}, {300, "g300"}});
  AddFontPrintGlyph(*font, "A", {0x41, 0x391}, 612);  // index 0
  AddFontPrintGlyph(*font, "B", {}, 540);             // index 1: no Unicode
  AddFontPrintGlyph(*font, "g300", {0xFFFF}, 100);    // index 2
  font->RebuildCodeMap();
  ASSERT_EQ(font->GlyphIndexAtCode(65), 0);
  ASSERT_EQ(font->GlyphIndexAtCode(300), 2);
  struct Case {
    int mode;
    int32_t code;
    const char* caption;
  } cases[] = {
      {0, 65, "A"},   {1, 65, "0041"}, {2, 65, "0"},    {3, 65, "612"},  {4, 65, "65"},
      {5, 65, "41"},  {6, 65, "101"},  {7, 65, "A"},    {7, 300, "300"}, {5, 300, "12C"},
      {1, 66, "***"}, {2, 66, "1"},    {1, 300, "***"},  // no Unicode; U+FFFF
      {2, 67, "***"}, {3, 67, "***"},  {1, 67, "***"},   // C is named but has no glyph
      {0, 67, "C"},   {8, 65, "***"},  {-1, 65, "***"},
  };
  CFontPrint print(font.get());
  for (const Case& c : cases) {
    print.captionMode = c.mode;
    EXPECT_EQ(print.CaptionAt(c.code), c.caption) << "mode " << c.mode << " code " << c.code;
  }
}

TEST_F(P2FontPrintTest, CaptionTakesTheChartsUnicodeAndTheBlendedWidth) {
  // In a Unicode-range chart the caption is the value of the cell, glyph or not.
  auto font = MakeFontPrintFont({});
  AddFontPrintGlyph(*font, "A", {0x41}, 600);
  font->chart_mode = FONT::kUnicodeRangeMode;
  font->BuildUnicodeCodeMap(0x40, 0x7F, nullptr);
  CFontPrint print(font.get());
  print.captionMode = 1;
  EXPECT_EQ(print.CaptionAt(1), "0041");
  EXPECT_EQ(print.CaptionAt(2), "0042");

  // The width of a two-master glyph at the font's current instance.
  auto mm = MakeFontPrintFont({{65, "A"}});
  auto* g = new GLYPH(2);
  g->SetName("A");
  g->SetWidth(0, 400);
  g->SetWidth(1, 700);
  mm->glyphs.Append(&g, 1);
  mm->RebuildCodeMap();
  mm->preview_weights.count = 2;
  mm->preview_weights.x[0] = 0.25;
  mm->preview_weights.x[1] = 0.75;
  CFontPrint blended(mm.get());
  blended.captionMode = 3;
  EXPECT_EQ(blended.CaptionAt(65), "625");
}

std::string JoinFontPrintLines(const std::vector<CFontPrint::DetailLine>& lines) {
  std::string out;
  for (const auto& line : lines)
    out += line.text + "\n";
  return out;
}

TEST_F(P2FontPrintTest, DetailedCellListsTheGlyphsFacts) {
  auto font = MakeFontPrintFont({{65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}});
  GLYPH* a = AddFontPrintGlyph(*font, "A", {0x41, 0x391}, 600, kFontPrintBoxOutline);
  a->SetNote("check the counter");
  AddFontPrintGlyph(*font, "B", {}, 500);  // no outline, no Unicode
  // An outline wholly below the measurement line: no crossing line.
  AddFontPrintGlyph(*font, "C", {0x43}, 300, "M 50,0; L 50,100; L 250,100; L 250,0");
  font->measurement_line = 300;
  font->RebuildCodeMap();
  CFontPrint print(font.get());

  EXPECT_EQ(JoinFontPrintLines(print.DetailLines(65)),
            "A\n"
            "Index: 0, Unicode: 0041 0391\n"
            "Nodes: 8, Contours: 2\n"
            "Note: check the counter\n"
            "BBox: (100, 0) - (500, 700)\n"
            "LSB: 100, RSB: 100, Width: 600\n"
            "lsb: 100, rsb: 100, width: 400\n");
  EXPECT_EQ(JoinFontPrintLines(print.DetailLines(66)),
            "B\n"
            "Index: 1, Unicode: \n"
            "Nodes: 0, Contours: 0\n");
  EXPECT_EQ(JoinFontPrintLines(print.DetailLines(67)),
            "C\n"
            "Index: 2, Unicode: 0043\n"
            "Nodes: 4, Contours: 1\n"
            "BBox: (50, 0) - (250, 100)\n"
            "LSB: 50, RSB: 50, Width: 300\n");
  EXPECT_TRUE(print.DetailLines(68).empty());  // named, no glyph

  const auto lines = print.DetailLines(65);
  const gfx::Color colours[] = {gfx::Rgb(0, 0, 0),     gfx::Rgb(0, 0, 0),   gfx::Rgb(128, 0, 0),
                                gfx::Rgb(128, 128, 0), gfx::Rgb(0, 0, 128), gfx::Rgb(0, 0, 128),
                                gfx::Rgb(0, 128, 0)};
  ASSERT_EQ(lines.size(), std::size(colours));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].color, colours[i]) << lines[i].text;
    EXPECT_EQ(lines[i].small, i > 0) << lines[i].text;
  }
}

// ---------------------------------------------------------------------------
// The page

TEST_F(P2FontPrintTest, LayoutShrinksThePageAndSizesTheCells) {
  auto font = MakeFontPrintFont({});
  for (int detailed : {0, 1}) {
    SCOPED_TRACE(detailed);
    CFontPrint print(font.get());
    print.detailed = detailed;
    PrepareFontPrintOnA4(print);
    ASSERT_GT(print.height16, print.height9);
    ASSERT_GT(print.height7, print.height6);
    const int h16 = print.height16;
    EXPECT_EQ(print.page, (gfx::Rect{2 * h16, 2 * h16, 2480 - 2 * h16, 3508 - 2 * h16}));
    EXPECT_EQ(print.headerHeight, h16 + 2 * (print.height9 + print.height7));
    const int w = 2480 - 4 * h16;
    EXPECT_EQ(print.cellWidth, detailed ? w / 2 : w / 16);
    EXPECT_EQ(print.cellHeight, w / 16 + (detailed ? 3 : 2) * print.height6);
  }
}

// A chart's header and cells drawn on a page of a scratch document: the black
// band, the caption bands' colours, grey below the caption of an empty cell,
// ink where a glyph is, the mark's square.
TEST_F(P2FontPrintTest, ChartCellsShowTheirStateInColour) {
  auto font = MakeFontPrintFont({{64, "at"}, {65, "A"}, {66, "B"}});
  AddFontPrintGlyph(*font, "A", {0x41}, 600, kFontPrintBoxOutline);
  GLYPH* b = AddFontPrintGlyph(*font, "B", {0x42}, 600, kFontPrintBoxOutline);
  b->mark = 85;  // a third of the way round: green
  font->RebuildCodeMap();
  font->cell_count = 256;
  CFontPrint print(font.get());
  print.detailed = 0;
  print.PrepareItems();
  ASSERT_EQ(print.firstCode, 64);
  PrepareFontPrintOnA4(print);
  ui::PrinterContext& pc = *print.printer;
  ASSERT_GT(pc.StartDoc({"chart", (dir_ / "cells.pdf").string()}), 0);
  ASSERT_GT(pc.StartPage(), 0);
  gfx::DrawContext* dc = print.dc();

  const gfx::Rect header{print.page.left, print.page.top, print.page.right,
                         print.page.top + print.headerHeight};
  print.DrawPageHeader(header, 0);
  EXPECT_EQ(dc->GetPixel(header.left + 1, header.top + 1), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(header.left + 1, header.bottom - print.height7 + 1), gfx::Rgb(0, 0, 0));

  const int w = print.cellWidth, h = print.cellHeight;
  const auto cellAt = [&](int column, int row) {
    const int left = print.page.left + column * w, top = header.bottom + row * h;
    return gfx::Rect{left, top, left + w, top + h};
  };
  // Items 0 (code 64, empty), 1 (A), 2 (B, marked), and code 300 past the
  // encoding's cells, drawn where the chart would put them.
  for (int item : {0, 1, 2})
    print.DrawItem(cellAt(item, 0), item, 0, item, 0);
  print.DrawItem(cellAt(4, 1), 4, 1, 300 - 64, 0);

  const int t = print.height7 / 10, m = print.margin;
  const auto bandPixel = [&](const gfx::Rect& c) {
    return dc->GetPixel(c.right - t - 2, c.top + t + 1);
  };
  const auto middle = [&](const gfx::Rect& c) {
    return dc->GetPixel((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  };
  EXPECT_EQ(bandPixel(cellAt(0, 0)), gfx::Rgb(255, 255, 220));
  EXPECT_EQ(bandPixel(cellAt(4, 1)), gfx::Rgb(240, 240, 240));
  EXPECT_EQ(middle(cellAt(0, 0)), gfx::Rgb(230, 230, 230));
  EXPECT_EQ(middle(cellAt(4, 1)), gfx::Rgb(230, 230, 230));
  // The lines: left and top only in the first column and row.
  EXPECT_EQ(dc->GetPixel(cellAt(0, 0).left, cellAt(0, 0).top + h / 2), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(cellAt(1, 0).right - 1, cellAt(1, 0).top + h / 2), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(cellAt(4, 1).left, cellAt(4, 1).top + h / 2), gfx::Rgb(255, 255, 255));

  // A glyph's box fills the middle of its cell; the counter stays white.
  int ink = 0;
  const gfx::Rect a = cellAt(1, 0);
  for (int y = a.top + h / 3; y < a.bottom - h / 3; ++y)
    for (int x = a.left + w / 3; x < a.right - w / 3; ++x)
      ink += dc->GetPixel(x, y) == gfx::Rgb(0, 0, 0);
  EXPECT_GT(ink, 0);
  // The mark's square at the bottom left of the inset cell.
  const gfx::Rect bc = cellAt(2, 0);
  const gfx::Color mark = dc->GetPixel(bc.left + t + m + 1, bc.bottom - t - m - 1);
  EXPECT_GT(gfx::Green(mark), 200) << std::hex << mark;
  EXPECT_LT(gfx::Red(mark), 60) << std::hex << mark;
  // A cell without a mark has no square there.
  EXPECT_EQ(dc->GetPixel(a.left + t + m + 1, a.bottom - t - m - 1), gfx::Rgb(255, 255, 255));

  ASSERT_GT(pc.EndPage(), 0);
  ASSERT_GT(pc.EndDoc(), 0);
}

TEST_F(P2FontPrintTest, DetailedCellFramesTheGlyphAndClipsItsText) {
  auto font = MakeFontPrintFont({{65, "A"}, {66, "B"}});
  GLYPH* a = AddFontPrintGlyph(*font, "A", {0x41}, 600, kFontPrintBoxOutline);
  a->SetNote(std::string(400, 'x').c_str());  // far wider than the cell
  font->RebuildCodeMap();
  CFontPrint print(font.get());
  print.PrepareItems();
  PrepareFontPrintOnA4(print);
  ui::PrinterContext& pc = *print.printer;
  ASSERT_GT(pc.StartDoc({"detail", (dir_ / "detail.pdf").string()}), 0);
  ASSERT_GT(pc.StartPage(), 0);
  gfx::DrawContext* dc = print.dc();
  const gfx::Rect left{print.page.left, 1000, print.page.left + print.cellWidth,
                       1000 + print.cellHeight};
  const gfx::Rect right{left.right, left.top, left.right + print.cellWidth, left.bottom};
  print.DrawItem(left, 0, 0, 65, 0);
  print.DrawItem(right, 1, 0, 66, 0);  // no glyph: nothing

  const int side = left.Height() - print.height6 - print.margin;
  EXPECT_EQ(dc->GetPixel(left.left, left.top + side / 2), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(left.left + side - 1, left.top + side / 2), gfx::Rgb(0, 0, 0));
  // The note stops at the cell's edge: the neighbour stays white.
  for (int y = right.top; y < right.bottom; y += 2)
    for (int x = right.left; x < right.left + 40; ++x)
      ASSERT_EQ(dc->GetPixel(x, y), gfx::Rgb(255, 255, 255)) << x << "," << y;
  ASSERT_GT(pc.EndPage(), 0);
  ASSERT_GT(pc.EndDoc(), 0);
}

// ---------------------------------------------------------------------------
// A URW font to PDF

struct FontPrintPdf {
  int pages = 0;
  std::string size;  // pdfinfo's page size line after "Page size:"
};
FontPrintPdf ReadFontPrintPdf(const std::string& pdf) {
  FontPrintPdf info;
  ui::testing::ChildProcess child;
  child.Start({"pdfinfo", pdf});
  const ui::testing::ChildResult result = child.Wait();
  if (result.exitCode != 0) return info;
  std::istringstream lines(std::string(result.output.begin(), result.output.end()));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(line.substr(6));
    if (line.rfind("Page size:", 0) == 0) info.size = line.substr(10);
  }
  return info;
}

// Page 1 at 50 dots per inch into the working folder, for a person to look at.
void RenderFontPrintPage(const std::string& pdf, const std::string& stem) {
  ui::testing::ChildProcess child;
  child.Start({"pdftoppm", "-r", "50", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
  EXPECT_EQ(child.Wait().exitCode, 0);
}

// The printout with the codes of the cells it drew.
class FontPrintCountingCells : public CFontPrint {
 public:
  using CFontPrint::CFontPrint;
  void DrawItem(const gfx::Rect& cell, int column, int row, int item, int page) override {
    drawn.push_back(firstCode + item);
    CFontPrint::DrawItem(cell, column, row, item, page);
  }
  std::vector<int32_t> drawn;
};

// Needs the printing base's chart print (print_chart.cpp); with its
// placeholder nothing is printed and this case fails.
TEST_F(P2FontPrintTest, UrwFontPrintsAsChartAndAsDetailedSheetOnA4) {
  if (!ui::testing::ProgramAvailable("pdfinfo") || !ui::testing::ProgramAvailable("pdftoppm"))
    GTEST_SKIP() << "poppler-utils missing";
  const char* kPath = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
  if (!fs::exists(kPath)) GTEST_SKIP() << "fonts-urw-base35 missing";
  int result = -1;
  std::unique_ptr<FONT> font(g_FontRegistry.OpenFontFile(kPath, &result));
  ASSERT_TRUE(font) << result;
  // The font window in glyph-index order: the case needs no encoding files.
  font->chart_mode = FONT::kIndexMode;
  font->RebuildCodeMap();
  std::vector<uint32_t> bits(size_t(font->last_code / 32 + 1), 0);
  std::vector<int32_t> selected;
  for (const char* name : {"A", "a", "g"}) {
    int32_t index = -1;
    font->FindGlyphByName(name, &index, 0);
    const int32_t code = font->FindCodeOfGlyph(index);
    ASSERT_GE(code, 0) << name;
    bits[size_t(code / 32)] |= 1u << (code % 32);
    selected.push_back(code);
  }
  std::sort(selected.begin(), selected.end());

  struct Case {
    const char* what;
    int detailed;
    const char* png;
  } cases[] = {{"chart", 0, "font_chart_page1"}, {"detailed", 1, "font_detail_page1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_.selected = 3;
    main_.bits = bits.data();
    const std::string pdf = (dir_ / (std::string(c.what) + ".pdf")).string();
    int shown = 0;
    ui::SetPrintDialogPresenter([&](ui::PrintDialogData& data) {
      ++shown;
      data.settings.outputFile = pdf;
      return true;
    });
    FontPrintCountingCells print(font.get());
    print.detailed = c.detailed;
    print.captionMode = 0;
    print.PrepareItems();
    ASSERT_TRUE(print.PrintChart(&main_));
    EXPECT_EQ(shown, 1);
    // The chart: codes 0 to 255 and more, 16 a row; the sheet: one page.
    EXPECT_EQ(print.columns, c.detailed ? 2 : 16);
    if (c.detailed) {
      EXPECT_EQ(print.pages, 1);
      EXPECT_EQ(print.drawn, selected);
    } else {
      ASSERT_FALSE(print.drawn.empty());
      EXPECT_EQ(print.drawn.front(), 0);
      EXPECT_EQ(print.drawn.back(), font->last_code);
      EXPECT_EQ(print.drawn.size(), size_t(font->last_code + 1));
    }
    const FontPrintPdf info = ReadFontPrintPdf(pdf);
    EXPECT_EQ(info.pages, print.pages);
    EXPECT_NE(info.size.find("(A4)"), std::string::npos) << info.size;
    RenderFontPrintPage(pdf, c.png);
    EXPECT_TRUE(fs::exists(std::string(c.png) + ".png"));
  }
}

}  // namespace
