// The font window's cells as they are painted: cells of a view over a small
// font are drawn one at a time on an off-screen image and probed pixel by
// pixel (the grid, the caption band, the colours of the selected and current
// states and of a glyph's mark, the smallest size without marks or
// templates, the frame of a cell of the encoding), and the caption texts of
// every mode, the macro's included, are checked on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/python_binding.h"
#include "appkit/template_glyphs.h"
#include "editors/cell_paint_support.h"
#include "editors/font_chart.h"
#include "editors/font_chart_paint_access.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/draw_target.h"
#include "support/font_fixtures.h"
#include "views/canvas.h"
#include "views/color_model.h"
#include "views/draw_resources.h"
#include "views/paint_data.h"

namespace {

using gfx::Color;
using gfx::Rect;
using gfx::Rgb;
using Look = FontChartPaintAccess::Look;
using cellpainttest::ColoursIn;
using cellpainttest::CountOf;
using cellpainttest::FrameColours;
using cellpainttest::kUnpainted;
using cellpainttest::ReferenceCaption;
using cellpainttest::SameIn;

// The tests compare painted pixels with these values exactly, so a shade changed in the view's
// painting has to be changed here as well.
constexpr Color kChartBlack = Rgb(0, 0, 0);
constexpr Color kChartWhite = Rgb(255, 255, 255);
constexpr Color kChartNavy = Rgb(0, 0, 128);
constexpr Color kChartTeal = Rgb(0, 128, 128);
constexpr Color kChartLightGrey = Rgb(192, 192, 192);
constexpr Color kChartGrid = Rgb(80, 80, 80);
constexpr Color kChartEmptyCell = Rgb(215, 215, 220);
constexpr Color kChartOlive = Rgb(128, 128, 0);
constexpr Color kChartCaptionPlain = Rgb(255, 255, 180);
constexpr Color kChartCaptionEmpty = Rgb(255, 255, 128);
constexpr Color kChartFramePlain = Rgb(255, 255, 120);
constexpr Color kChartTemplateInk = Rgb(96, 96, 96);

// Where a cell's parts lie, as the view lays out a cell of its image size.
struct ChartCellLayout {
  // Right and bottom lie just outside each rectangle. With 24-pixel images and no caption, cell is
  // {0, 0, 29, 29}, area is {0, 1, 28, 29} and picture is {2, 3, 26, 27}, which is 24 pixels
  // square.
  Rect cell, band, area, picture;
  int32_t underCaption = -1;  // the row of the line under the caption
};

// The layout is worked out here independently of the view, from the same Look that Set gives the
// chart. A change in the view's cell geometry therefore shows up as failing probes until this
// function follows it.
ChartCellLayout ChartLayoutOf(const Look& look) {
  const int32_t size = CellSizeFromIndex(look.sizeIndex);
  const int32_t caption = look.captions ? look.captionHeight : 0;
  ChartCellLayout l;
  // The five extra pixels across are two of margin on either side of the picture and one for the
  // grid line at the right. Down the cell, the grid line is at the top instead.
  l.cell = {0, 0, size + 5, size + 5 + caption};
  // Row 0 and the last column are left out because they hold the grid lines.
  l.area = {0, 1, l.cell.right - 1, l.cell.bottom};
  if (look.captions) {
    // With a caption 10 pixels high the band takes rows 1 to 10, the line under it row 11, and the
    // glyph area starts at row 12.
    l.band = {0, 1, l.area.right, 1 + caption};
    l.underCaption = l.band.bottom;
    l.area.top = l.band.bottom + 1;
  }
  l.picture = {l.area.left + 2, l.area.top + 2, l.area.right - 2, l.area.bottom - 2};
  return l;
}

// The fixture makes a new CFontChart for each drawing or caption and sets it up through
// FontChartPaintAccess, so no view state passes from one to the next. The font and its glyphs are
// shared within a test, so changes made to a glyph stay until they are undone.
class FontChartPaint : public cellpainttest::CellPaintTest<Look> {
 public:
  void SetUp() override {
    CellPaintTest::SetUp();
    // The interpreter flag is global, so its value is kept here and put back in TearDown. With the
    // flag at 0 the macro caption falls back to the glyph index and no test depends on an
    // installed Python.
    savedPython_ = g_PythonAvailable;
    g_PythonAvailable = 0;
    g_Options->ChartPreviewMarks = 1;
  }
  void TearDown() override {
    g_PythonAvailable = savedPython_;
    CellPaintTest::TearDown();
  }

  // One cell drawn alone on an image of its size, over a colour the view
  // never paints, so that unpainted pixels show.
  std::unique_ptr<drawtest::Target> Draw(int32_t code, bool selected, bool current,
                                         const Look& look) {
    const ChartCellLayout layout = ChartLayoutOf(look);
    // The image is exactly as large as the cell, so the layout's coordinates are also the bitmap's
    // pixel coordinates.
    auto target =
        std::make_unique<drawtest::Target>(layout.cell.right, layout.cell.bottom, kUnpainted);
    CFontChart chart;
    FontChartPaintAccess::Set(chart, &font(), look, captionFont_, templateFont_);
    CANVAS canvas;
    canvas.AttachPaintDC(
        PAINTINFO{&target->dc, drawtest::Area(0, 0, layout.cell.right, layout.cell.bottom)});
    CPaintData* paint = chart.CreatePaintData(canvas);
    // DrawCell takes current before selected, while Draw takes selected before current. Swapping
    // the two here would still compile, and would exchange the teal and black states.
    chart.DrawCell(canvas, layout.cell, code, current, selected, paint);
    chart.DeletePaintData(canvas, paint);
    return target;
  }

  // The caption is asked for as text, with no drawing. Captions are off in the default Look, so
  // this also shows that CaptionText depends on the mode and not on whether the band is displayed.
  // The mode is stored unchecked, which lets a test pass values such as 9 or -1.
  std::string Caption(int mode, int32_t code) {
    CFontChart chart;
    Look look;
    look.captionMode = mode;
    FontChartPaintAccess::Set(chart, &font(), look, captionFont_, templateFont_);
    return chart.CaptionText(code);
  }

  int savedPython_ = 0;
};

TEST_F(FontChartPaint, CaptionTextsOfEveryMode) {
  // A glyph whose only value is the non-character U+FFFF.
  glyph(fixtures::kD).ClearUnicodes();
  glyph(fixtures::kD).AddUnicode(0xFFFF);
  struct Case {
    const char* name;
    int chartMode;
    int captionMode;
    int32_t code;
    const char* text;
  };
  // In names mode the codes are those of the encoding: 0x41 is A with glyph index 0, 0x46 is F,
  // which has a name but no glyph, and 256 is a glyph past the encoding. In range mode the code
  // counts from the start of the range, here U+0041, so code 2 gives 0043 and code 5 gives 0046,
  // the latter with no glyph behind it.
  const Case cases[] = {
      {"the glyph's name", FONT::kNamesMode, CFontChart::kCaptionName, 0x41, "A"},
      {"the encoding's name of an empty code", FONT::kNamesMode, CFontChart::kCaptionName, 0x46,
       "F"},
      {"the glyph's first value", FONT::kNamesMode, CFontChart::kCaptionUnicode, 0x43, "0043"},
      {"a glyph without values", FONT::kNamesMode, CFontChart::kCaptionUnicode, 256, "***"},
      {"U+FFFF is no value", FONT::kNamesMode, CFontChart::kCaptionUnicode, 0x44, "***"},
      {"no glyph, no value", FONT::kNamesMode, CFontChart::kCaptionUnicode, 0x46, "***"},
      {"the chart's value of a glyph", FONT::kUnicodeRangeMode, CFontChart::kCaptionUnicode, 2,
       "0043"},
      {"the chart's value of an empty code", FONT::kUnicodeRangeMode, CFontChart::kCaptionUnicode,
       5, "0046"},
      {"the glyph index", FONT::kNamesMode, CFontChart::kCaptionIndex, 0x42, "1"},
      {"an empty cell's index", FONT::kNamesMode, CFontChart::kCaptionIndex, 0x46, "-1"},
      {"the advance", FONT::kNamesMode, CFontChart::kCaptionWidth, 0x41, "500"},
      {"no advance without a glyph", FONT::kNamesMode, CFontChart::kCaptionWidth, 0x46, "***"},
      {"decimal", FONT::kNamesMode, CFontChart::kCaptionDecimal, 0x41, "65"},
      {"hexadecimal", FONT::kNamesMode, CFontChart::kCaptionHex, 0x41, "41"},
      {"octal", FONT::kNamesMode, CFontChart::kCaptionOctal, 0x41, "101"},
      {"a character", FONT::kNamesMode, CFontChart::kCaptionAnsi, 0x41, "A"},
      {"a code past one byte in decimal", FONT::kNamesMode, CFontChart::kCaptionAnsi, 256, "256"},
      {"the macro without an interpreter: the index", FONT::kNamesMode, CFontChart::kCaptionMacro,
       0x42, "1"},
      {"the macro without an interpreter, empty cell", FONT::kNamesMode, CFontChart::kCaptionMacro,
       0x46, "-1"},
      {"a mode of no meaning shows the code", FONT::kNamesMode, 9, 0x41, "65"},
      {"a negative mode shows the code", FONT::kNamesMode, -1, 0x41, "65"},
  };
  for (const Case& c : cases) {
    // Both chart modes occur in the table, so the mode is set for each row and the rows do not
    // depend on their order.
    font_->SetMode(c.chartMode);
    EXPECT_EQ(Caption(c.captionMode, c.code), c.text) << c.name;
  }

  // A view that was never given a font answers with the asterisks instead of looking the code up.
  CFontChart empty;
  EXPECT_EQ(empty.CaptionText(0x41), "***");
}

TEST_F(FontChartPaint, AStoppedMacroIsNotCalledUntilTheMacroModeIsChosenAgain) {
  CFontChart chart;
  FontChartPaintAccess::Set(chart, &font(), Captioned(CFontChart::kCaptionMacro), captionFont_,
                            templateFont_);
  FontChartPaintAccess::SetMacroStopped(chart, true);
  // Without an interpreter the index shows, stopped or not.
  EXPECT_EQ(chart.CaptionText(0x42), "1");
  // With the flag at 1 the view would take the interpreter to be there, so the stop alone now
  // keeps the macro from being called. The asterisks, and not the index 1, show that this is a
  // different path from the one without an interpreter.
  g_PythonAvailable = 1;
  EXPECT_EQ(chart.CaptionText(0x42), "***");
  EXPECT_TRUE(chart.macroStopped());
  g_PythonAvailable = 0;

  struct Case {
    const char* name;
    int before;
  };
  // The first case chooses the mode that is already set. It would fail if SetCaptionMode returned
  // early on an unchanged mode, because the stop would then never be lifted.
  const Case cases[] = {{"chosen again", CFontChart::kCaptionMacro},
                        {"chosen from another mode", CFontChart::kCaptionHex}};
  for (const Case& c : cases) {
    FontChartPaintAccess::Set(chart, &font(), Captioned(c.before), captionFont_, templateFont_);
    // Set does not touch the stop and the round before has cleared it, so it has to be raised
    // again here.
    FontChartPaintAccess::SetMacroStopped(chart, true);
    chart.SetCaptionMode(CFontChart::kCaptionMacro);
    EXPECT_EQ(chart.captionMode(), CFontChart::kCaptionMacro) << c.name;
    EXPECT_FALSE(chart.macroStopped()) << c.name;
  }
  // Another mode leaves the stop as it is.
  FontChartPaintAccess::SetMacroStopped(chart, true);
  chart.SetCaptionMode(CFontChart::kCaptionName);
  EXPECT_TRUE(chart.macroStopped());
}

TEST_F(FontChartPaint, SelectedAndCurrentCellsAndMarkedGlyphsHaveTheirColours) {
  // A mark of 100 gives the hue 100.5 / 255, about 0.394. The same hue is used for the picture and
  // for the caption band, with different lightness and saturation.
  const double hue = (100 + 0.5) / 255;
  struct Case {
    const char* name;
    bool selected, current;
    uint16_t mark;
    Color background, margin, ink;
  };
  // The state goes before the mark: a selected cell is teal even if its glyph is marked. Selected
  // and current together have a colour of their own, navy, and are not a mixture of teal and
  // black.
  const Case cases[] = {
      {"plain", false, false, 0, kChartWhite, kChartWhite, kChartBlack},
      {"selected and current: navy", true, true, 0, kChartNavy, kChartNavy, kChartWhite},
      {"selected: teal", true, false, 0, kChartTeal, kChartTeal, kChartWhite},
      {"current: black", false, true, 0, kChartBlack, kChartBlack, kChartWhite},
      {"a mark tints the picture, not its margin", false, false, 100, HLStoRGB(hue, 0.85, 1.0),
       kChartWhite, kChartBlack},
      {"a marked glyph when selected", true, false, 100, kChartTeal, kChartTeal, kChartWhite},
  };
  Look look;
  // Without smoothing the picture holds just the background and the ink, which is what makes the
  // comparison of whole colour sets below possible. Smoothed edges would add shades in between.
  look.smooth = false;
  const ChartCellLayout layout = ChartLayoutOf(look);
  for (const Case& c : cases) {
    // The glyph outlives the drawing, so the mark is written in each round, also when it is 0.
    // Otherwise the tint of one case would carry over into the next.
    glyph(fixtures::kA).mark = c.mark;
    const auto target = Draw(0x41, c.selected, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    EXPECT_EQ(ColoursIn(b, layout.picture), (std::set<Color>{c.background, c.ink})) << c.name;
    // These two probes fall between the frame and the picture. For 24-pixel images they are (1, 2)
    // and (26, 27), while the picture covers columns 2 to 25 and rows 3 to 26.
    EXPECT_EQ(b.GetPixel(layout.area.left + 1, layout.area.top + 1), c.margin) << c.name;
    EXPECT_EQ(b.GetPixel(layout.area.right - 2, layout.area.bottom - 2), c.margin) << c.name;
    EXPECT_EQ(CountOf(b, layout.cell, kUnpainted), 0) << c.name;
  }

  // An empty cell without a template takes the state's fill.
  const struct {
    const char* name;
    bool selected, current;
    Color fill;
  } empties[] = {{"plain", false, false, kChartEmptyCell},
                 {"selected and current", true, true, kChartNavy},
                 {"selected", true, false, kChartTeal},
                 {"current", false, true, kChartBlack}};
  // Code 0x46 has a template picture, whose ink would otherwise add a second colour to the fill.
  look.templates = false;
  for (const auto& c : empties) {
    const auto target = Draw(0x46, c.selected, c.current, look);
    // One pixel is taken off on each side because the edge of the area carries the frame of a cell
    // of the encoding.
    const Rect inside{layout.area.left + 1, layout.area.top + 1, layout.area.right - 1,
                      layout.area.bottom - 1};
    EXPECT_EQ(ColoursIn(*target->bitmap, inside), std::set<Color>{c.fill}) << c.name;
  }
}

TEST_F(FontChartPaint, AGlyphWithoutNodesOrComponentsHasLightGreyInk) {
  auto* empty = new GLYPH(1);
  empty->SetName("F");
  font().glyphs.Append(&empty, 1);
  // The new glyph is reached by its code only after the map from names to codes has been rebuilt.
  // The assertion that follows makes sure that the cell drawn is really this glyph's.
  font().BuildNamesCodeMap();
  ASSERT_EQ(font().GetGlyphByCode(0x46), empty);
  Look look;
  look.smooth = false;
  // A one-level picture of the right size, all ink.
  const int32_t size = CellSizeFromIndex(look.sizeIndex);
  // Rows are padded to 16 bits: for 24 pixels that is (24 + 15) / 16 * 2 = 4 bytes a row and 96
  // bytes in all. The picture is supplied by hand because a glyph with nothing to draw would give
  // no ink to look at.
  empty->previewCache.assign(size_t((size + 15) / 16 * 2 * size), 0);
  empty->previewWidth = empty->previewHeight = int16_t(size);
  const ChartCellLayout layout = ChartLayoutOf(look);
  for (bool current : {false, true}) {
    const auto target = Draw(0x46, false, current, look);
    EXPECT_EQ(ColoursIn(*target->bitmap, layout.picture), std::set<Color>{kChartLightGrey})
        << (current ? "current" : "plain");
  }
}

TEST_F(FontChartPaint, TheSmallestImagesHaveNoMarksAndNoTemplatePictures) {
  MarkGlyphAEveryWay();
  for (int size : {0, 1}) {
    Look look;
    look.sizeIndex = size;
    const auto marked = Draw(0x41, false, false, look);
    // The same cell is drawn twice and compared byte by byte. At 16 pixels the marks must not
    // change a single pixel, and at 24 pixels at least one must differ.
    const auto plain = WithPlainA([&] { return Draw(0x41, false, false, look); });
    if (size == 0)
      EXPECT_EQ(marked->Bytes(), plain->Bytes()) << "16-pixel images";
    else
      EXPECT_NE(marked->Bytes(), plain->Bytes()) << "24-pixel images";
  }

  // The code of "F" has no glyph but a template picture, shown from 24
  // pixels on, centred in the glyph area.
  for (int size : {0, 1}) {
    Look look;
    look.sizeIndex = size;
    const ChartCellLayout layout = ChartLayoutOf(look);
    const auto target = Draw(0x46, false, false, look);
    const Rect inside{layout.area.left + 1, layout.area.top + 1, layout.area.right - 1,
                      layout.area.bottom - 1};
    if (size == 0) {
      EXPECT_EQ(ColoursIn(*target->bitmap, inside), std::set<Color>{kChartEmptyCell});
    } else {
      // For 24-pixel images the area is 28 pixels square from (0, 1), so the template picture
      // starts at (2, 3). The strip probed is columns 12 to 15 over its full height and must be
      // solid ink, so a picture placed off centre can fail here.
      const int32_t left = layout.area.left + (layout.area.Width() - 24) / 2;
      const int32_t top = layout.area.top + (layout.area.Height() - 24) / 2;
      EXPECT_EQ(ColoursIn(*target->bitmap, {left + 10, top, left + 14, top + 24}),
                std::set<Color>{kChartTemplateInk});
      EXPECT_EQ(ColoursIn(*target->bitmap, inside),
                (std::set<Color>{kChartEmptyCell, kChartTemplateInk}));
    }
  }
}

TEST_F(FontChartPaint, TheGridTheCaptionBandAndTheFrameFollowTheCellsState) {
  const double hue = (100 + 0.5) / 255;
  // Cells beyond the encoding take their caption colours from the system, so these are read at run
  // time and not written as constants.
  const Color face = ui::GetSysColor(ui::color::kButtonFace);
  const Color shadow = ui::GetSysColor(ui::color::kButtonShadow);
  struct Case {
    const char* name;
    int32_t code;
    bool selected, current;
    uint16_t mark;
    Color band, underCaption;
  };
  const Case cases[] = {
      {"a plain cell of the encoding", 0x41, false, false, 0, kChartCaptionPlain, kChartGrid},
      {"a selected cell of the encoding", 0x41, true, false, 0, kChartOlive, kChartBlack},
      {"a current cell of the encoding", 0x46, false, true, 0, kChartOlive, kChartBlack},
      {"a glyph beyond the encoding", 256, false, false, 0, face, kChartGrid},
      {"a current glyph beyond the encoding", 256, false, true, 0, shadow, kChartBlack},
      {"a marked glyph", 0x41, false, false, 100, HLStoRGB(hue, 0.7, 0.7), kChartGrid},
  };
  for (const Case& c : cases) {
    glyph(fixtures::kA).mark = c.mark;
    // Decimal captions give each code in the table some text, 65, 70 or 256, so the check for text
    // in the band can apply to all the rows.
    const Look look = Captioned(CFontChart::kCaptionDecimal);
    const ChartCellLayout layout = ChartLayoutOf(look);
    const auto target = Draw(c.code, c.selected, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    const Rect& cell = layout.cell;
    EXPECT_EQ(ColoursIn(b, {cell.left, cell.top, cell.right, cell.top + 1}),
              std::set<Color>{kChartGrid})
        << c.name << ": top";
    EXPECT_EQ(ColoursIn(b, {cell.right - 1, cell.top, cell.right, cell.bottom}),
              std::set<Color>{kChartGrid})
        << c.name << ": right";
    EXPECT_EQ(ColoursIn(b, {layout.band.left, layout.underCaption, layout.band.right,
                            layout.underCaption + 1}),
              std::set<Color>{c.underCaption})
        << c.name << ": under the caption";
    // The band's fill is read in two opposite corners because the caption's text covers part of
    // the middle.
    EXPECT_EQ(b.GetPixel(layout.band.left, layout.band.top), c.band) << c.name;
    EXPECT_EQ(b.GetPixel(layout.band.right - 1, layout.band.bottom - 1), c.band) << c.name;
    EXPECT_GT(ColoursIn(b, layout.band).size(), 1u) << c.name << ": no text";
    // A captioned cell has no frame.
    EXPECT_EQ(FrameColours(b, layout.area).count(kChartFramePlain), 0u) << c.name;
    EXPECT_EQ(CountOf(b, cell, kUnpainted), 0) << c.name;
  }

  // Without captions a cell of the encoding is framed, in olive when marked.
  struct FrameCase {
    const char* name;
    int32_t code;
    bool current;
    Color frame;  // kUnpainted: none
  };
  const FrameCase frames[] = {
      {"a glyph of the encoding", 0x41, false, kChartFramePlain},
      {"the current empty code", 0x20, true, kChartOlive},
      {"a glyph beyond the encoding", 256, false, kUnpainted},
  };
  const Look look;
  const ChartCellLayout layout = ChartLayoutOf(look);
  for (const FrameCase& c : frames) {
    const auto target = Draw(c.code, false, c.current, look);
    const std::set<Color> frame = FrameColours(*target->bitmap, layout.area);
    // A cell without a frame still has its background along the edge, so this looks for the
    // absence of both frame colours and not for an empty set.
    if (c.frame == kUnpainted) {
      EXPECT_EQ(frame.count(kChartFramePlain) + frame.count(kChartOlive), 0u) << c.name;
    } else {
      EXPECT_EQ(frame, std::set<Color>{c.frame}) << c.name;
    }
  }
}

TEST_F(FontChartPaint, TheCharacterCaptionShowsTheCellsCharacterUnlessTheFontIsASymbolFont) {
  // Cell 0 of the Unicode range chart is U+0041.
  NewFont(FONT::kUnicodeRangeMode);
  // The code 0 and its character U+0041 differ, so a caption of "A" can only have come through the
  // chart's Unicode value and not from the code itself.
  ASSERT_EQ(font().ChartCodeToUnicode(0), 0x41);
  const Look look = Captioned(CFontChart::kCaptionAnsi);
  const ChartCellLayout layout = ChartLayoutOf(look);
  const auto drawn = Draw(0, false, false, look);
  // The expected text is drawn separately in the same font, colours and band, and then compared
  // pixel by pixel, so its placement is checked along with the letter.
  const auto reference =
      ReferenceCaption(layout.cell, layout.band, captionFont_, "A",
                       ui::GetSysColor(ui::color::kButtonText), kChartCaptionPlain);
  EXPECT_TRUE(SameIn(*drawn->bitmap, *reference->bitmap, layout.band));

  // A symbol font's caption is the code as a character: code 0 gives no
  // text, and the band takes the plain fill of a cell of the encoding.
  font().info.ms_charset = 2;
  const auto symbol = Draw(0, false, false, look);
  EXPECT_EQ(ColoursIn(*symbol->bitmap, layout.band), std::set<Color>{kChartCaptionEmpty});
  // Selection still recolours the band when there is no text to show.
  const auto marked = Draw(0, true, false, look);
  EXPECT_EQ(ColoursIn(*marked->bitmap, layout.band), std::set<Color>{kChartOlive});
}

TEST_F(FontChartPaint, NothingIsDrawnWithoutPaintDataOrAFont) {
  const Look look;
  const ChartCellLayout layout = ChartLayoutOf(look);
  drawtest::Target target(layout.cell.right, layout.cell.bottom, kUnpainted);
  CANVAS canvas;
  canvas.AttachPaintDC(
      PAINTINFO{&target.dc, drawtest::Area(0, 0, layout.cell.right, layout.cell.bottom)});
  CFontChart chart;
  FontChartPaintAccess::Set(chart, &font(), look, captionFont_, templateFont_);
  chart.DrawCell(canvas, layout.cell, 0x41, false, false, nullptr);
  CFontChart empty;
  FontChartPaintAccess::Set(empty, nullptr, look, captionFont_, templateFont_);
  // The paint data is made by the view without a font, which must still return an object. It is
  // held by a smart pointer here and deleted when the test ends, not handed back through
  // DeletePaintData.
  std::unique_ptr<CPaintData> paint(empty.CreatePaintData(canvas));
  ASSERT_NE(paint, nullptr);
  empty.DrawCell(canvas, layout.cell, 0x41, false, false, paint.get());
  // Both calls so far drew onto the same image, so one look at the end covers the missing paint
  // data and the missing font.
  EXPECT_EQ(ColoursIn(*target.bitmap, layout.cell), std::set<Color>{kUnpainted});
  // Hostile codes draw an empty cell beyond the encoding.
  chart.DrawCell(canvas, layout.cell, -7, false, false, paint.get());
  chart.DrawCell(canvas, layout.cell, 1 << 30, false, false, paint.get());
  EXPECT_EQ(ColoursIn(*target.bitmap, {0, 0, layout.cell.right - 1, 1}),
            std::set<Color>{kChartGrid});
  EXPECT_EQ(CountOf(*target.bitmap, layout.area, kUnpainted), 0);
}

}  // namespace
