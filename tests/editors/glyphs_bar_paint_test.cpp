// The glyph strip's cells as they are painted: cells of a strip over a small
// font are drawn one at a time on an off-screen image and probed pixel by
// pixel (colours of the cell states, the picture and its cache, the marks
// and note mark, captions, template pictures and the frame), and the caption
// texts of every mode are checked on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit/template_glyphs.h"
#include "appkit/wmx_messages.h"
#include "editors/cell_paint_support.h"
#include "editors/editors_test_support.h"
#include "editors/glyphs_bar.h"
#include "editors/glyphs_bar_paint_access.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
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
using Look = GlyphsBarPaintAccess::Look;
using cellpainttest::ColoursIn;
using cellpainttest::CountOf;
using cellpainttest::FrameColours;
using cellpainttest::kUnpainted;
using cellpainttest::ReferenceCaption;
using cellpainttest::SameIn;

constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
// The strip uses navy for a cell that is both current and the view's glyph; teal alone marks the
// view's glyph and black alone the current cell.
constexpr Color kNavy = Rgb(0, 0, 128);
constexpr Color kTeal = Rgb(0, 128, 128);
// Serves two expectations: the ink of a glyph without nodes, in plain and current cells alike, and
// the ink of a template picture in the current cell.
constexpr Color kLightGrey = Rgb(192, 192, 192);
// Fill of a cell that has no glyph, and the paper round and behind a template picture; a current
// cell is filled black instead.
constexpr Color kEmptyCell = Rgb(215, 215, 220);
// The two frame colours are expected only round cells whose code belongs to the chart: this one
// normally, the next one for the current code.
constexpr Color kFramePlain = Rgb(255, 255, 120);
constexpr Color kFrameHighlighted = Rgb(128, 128, 0);
// Caption band of a chart code without a mark colour. A marked glyph tints the band, and a code
// beyond the chart gets the button face.
constexpr Color kCaptionPlain = Rgb(255, 255, 180);
constexpr Color kTemplateInk = Rgb(96, 96, 96);

// Where a cell's parts lie, as the strip lays out a cell of its picture size.
struct CellLayout {
  // All four are in the coordinates of the cell's own image, with right and bottom exclusive. The
  // band is empty when there is no caption.
  Rect cell, inner, band, picture;
};

// Recomputes the strip's geometry independently, so a change of the strip's margins must be
// repeated here. For sample size 1 without captions the picture is 24 pixels, the cell 29 x 30,
// the inner rectangle {0, 1, 28, 29} and the picture {2, 3, 26, 27}.
CellLayout LayoutOf(const Look& look) {
  const int32_t size = CellSizeFromIndex(look.sampleSize);
  // The extra pixel is the line between the caption band and the inner rectangle. With a caption
  // height of 12 the cell grows by 13 rows, the band takes rows 1 to 12, the line is row 13 and
  // the inner rectangle starts at row 14.
  const int32_t caption = look.captions ? look.captionHeight + 1 : 0;
  CellLayout l;
  // The right column and the top and bottom rows of the cell belong to its edges, which is why the
  // inner rectangle stops one pixel short of the right and bottom and starts at row 1.
  l.cell = {0, 0, size + 5, size + 6 + caption};
  l.inner = {0, 1, l.cell.right - 1, l.cell.bottom - 1};
  l.band = {0, 1, l.inner.right, 1 + (look.captions ? look.captionHeight : 0)};
  // Must come after the band, which starts at the old top, and before the picture, which is
  // measured from the moved one. The bottom already includes the caption, so the inner rectangle
  // keeps its height.
  l.inner.top += caption;
  l.picture = {l.inner.left + 2, l.inner.top + 2, l.inner.right - 2, l.inner.bottom - 2};
  return l;
}

// Each test draws single cells through Draw and probes the resulting image. The base fixture
// supplies the font, the two cell fonts and the helpers that mark glyph A; this class adds the
// frame window that tells the strip which glyph the view shows.
class GlyphsBarPaint : public cellpainttest::CellPaintTest<Look> {
 public:
  void SetUp() override {
    // The base goes first here and last in TearDown, so the frame window lives entirely within
    // what the base sets up.
    CellPaintTest::SetUp();
    ui::WindowClass cls;
    cls.name = "SxGlyphsBarPaintFrame";
    // This runs again for every test with the same class name, and its result is not examined; the
    // assertion on the creation below is what stops a test that has no frame window.
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(frame_.Create("SxGlyphsBarPaintFrame", "Frame", ui::ws::kOverlappedWindow, 0,
                              Rect{0, 0, 200, 100}, nullptr, 0));
  }
  void TearDown() override {
    frame_.Destroy();
    CellPaintTest::TearDown();
  }

  // One cell of the strip drawn alone on an image of its size, over a colour
  // the strip never paints, so that unpainted pixels show.
  std::unique_ptr<drawtest::Target> Draw(int32_t code, bool current, const Look& look,
                                         int32_t shownGlyph = -1) {
    // The target is exactly as large as the cell, so the cell's right and bottom edges fall on the
    // last column and row and a probe can reach each pixel of the cell.
    const CellLayout layout = LayoutOf(look);
    auto target =
        std::make_unique<drawtest::Target>(layout.cell.right, layout.cell.bottom, kUnpainted);
    // A fresh strip per call keeps settings from leaking between draws. The glyphs and their
    // cached pictures belong to the font, though, so a second draw of the same code can reuse the
    // picture of the first.
    CGlyphsBar bar;
    GlyphsBarPaintAccess::Set(bar, &font(), look, captionFont_, templateFont_);
    // An index into the font's glyphs, not a code. The default of -1 matches no glyph, so the cell
    // gets no colour for the view's glyph.
    frame_.shown = shownGlyph;
    bar.SetFrame(&frame_);
    CANVAS canvas;
    canvas.AttachPaintDC(
        PAINTINFO{&target->dc, drawtest::Area(0, 0, layout.cell.right, layout.cell.bottom)});
    CPaintData context;
    bar.DrawCell(canvas, layout.cell, code, current, &context);
    return target;
  }

  // A cached one-level picture of the strip's size for glyph g: the left
  // half ink, the right half paper.
  void CacheHalfInk(GLYPH& g, int sampleSize) {
    // Builds the cache by hand in the strip's own format: one bit per pixel, the leftmost pixel in
    // the high bit, a set bit for paper and a clear one for ink.
    const int32_t size = CellSizeFromIndex(sampleSize);
    // Rows are padded to whole 16-bit words: 24 pixels give (24 + 15) / 16 * 2 = 4 bytes, 48
    // pixels give 6.
    const int32_t row = (size + 15) / 16 * 2;
    g.previewCache.assign(size_t(row) * size_t(size), 0xFF);
    // For 24 pixels, columns 0 to 11 are cleared: the first byte of each row becomes 0x00 and the
    // second 0x0F, while the third and the padding stay 0xFF.
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size / 2; ++x)
        g.previewCache[size_t(y * row + x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
    // The recorded size has to match the strip's picture size; otherwise the strip would render
    // the glyph again and overwrite the prepared bits.
    g.previewWidth = int16_t(size);
    g.previewHeight = int16_t(size);
  }

  editorstest::GlyphFrameStub frame_;
  bool showMarks_ = true;  // what a case of the marks leaves the strip
};

// Both failing draws go to the same image, one with a null context and one with a null font, so a
// single pixel painted by either breaks the final comparison.
TEST_F(GlyphsBarPaint, NothingIsDrawnWithoutAPaintContextOrAFont) {
  const Look look;
  const CellLayout layout = LayoutOf(look);
  drawtest::Target target(layout.cell.right, layout.cell.bottom, kUnpainted);
  CANVAS canvas;
  canvas.AttachPaintDC(
      PAINTINFO{&target.dc, drawtest::Area(0, 0, layout.cell.right, layout.cell.bottom)});
  CGlyphsBar bar;
  GlyphsBarPaintAccess::Set(bar, &font(), look, captionFont_, templateFont_);
  bar.DrawCell(canvas, layout.cell, 0x41, false, nullptr);
  CGlyphsBar empty;
  GlyphsBarPaintAccess::Set(empty, nullptr, look, captionFont_, templateFont_);
  CPaintData context;
  empty.DrawCell(canvas, layout.cell, 0x41, false, &context);
  EXPECT_EQ(ColoursIn(*target.bitmap, layout.cell), std::set<Color>{kUnpainted});
}

// Current and shown are independent states that combine into four colour pairs. The font stays the
// same through the loop, so the later cases also show that one cached picture serves every pair:
// it holds ink and paper, not colours.
TEST_F(GlyphsBarPaint, CellStatesColourThePictureAndItsInk) {
  struct Case {
    const char* name;
    bool current;
    bool shown;
    Color background, ink;
  };
  const Case cases[] = {
      {"plain", false, false, kWhite, kBlack},
      {"current: black with white ink", true, false, kBlack, kWhite},
      {"the view's glyph", false, true, kTeal, kWhite},
      {"current and the view's glyph: navy", true, true, kNavy, kWhite},
  };
  const Look look;
  const CellLayout layout = LayoutOf(look);
  for (const Case& c : cases) {
    // When the case is not about the view's glyph, the frame shows B rather than nothing, so the
    // test also covers that another shown glyph leaves the cell of A plain.
    const auto target = Draw(0x41, c.current, look, c.shown ? fixtures::kA : fixtures::kB);
    const gfx::Bitmap& b = *target->bitmap;
    // Equality of the sets, not mere membership: a one-level picture may contain no blended tones
    // between ink and background.
    EXPECT_EQ(ColoursIn(b, layout.picture), (std::set<Color>{c.background, c.ink})) << c.name;
    // The strips round the picture and the corner of the picture itself.
    EXPECT_EQ(b.GetPixel(layout.inner.left + 1, layout.inner.top + 1), c.background) << c.name;
    // With the plain layout this is pixel (26, 27), just outside the picture's last column and row
    // but inside the frame, as (1, 2) is at the opposite corner.
    EXPECT_EQ(b.GetPixel(layout.inner.right - 2, layout.inner.bottom - 2), c.background) << c.name;
    EXPECT_EQ(b.GetPixel(layout.picture.left, layout.picture.top), c.background) << c.name;
    // The image started in a colour the strip does not use, so a count of zero means the edges,
    // frame, surround and picture together leave no gap.
    EXPECT_EQ(CountOf(b, layout.cell, kUnpainted), 0) << c.name;
  }
}

// The light grey is decided by the glyph's present nodes and components, not by what its cached
// picture looks like, so the picture must contain ink for the colour to show at all.
TEST_F(GlyphsBarPaint, AGlyphWithoutNodesOrComponentsHasLightGreyInk) {
  // A glyph with no outline at code 0x46, and a picture of it in the cache
  // (the font window's, made while it still had one).
  auto* empty = new GLYPH(1);
  empty->SetName("F");
  font().glyphs.Append(&empty, 1);
  // The glyph was appended after the font's map was made, so code 0x46 finds it by the name F only
  // once the map is built again; the assertion below checks that.
  font().BuildNamesCodeMap();
  ASSERT_EQ(font().GetGlyphByCode(0x46), empty);
  const Look look;
  CacheHalfInk(*empty, look.sampleSize);
  // A gets the identical picture, which leaves the missing outline as the only difference between
  // the cases.
  CacheHalfInk(glyph(fixtures::kA), look.sampleSize);

  struct Case {
    const char* name;
    int32_t code;
    bool current;
    Color background, ink;
  };
  const Case cases[] = {
      {"a glyph with nodes", 0x41, false, kWhite, kBlack},
      {"a glyph without nodes", 0x46, false, kWhite, kLightGrey},
      {"a glyph without nodes, current", 0x46, true, kBlack, kLightGrey},
  };
  const CellLayout layout = LayoutOf(look);
  // The first paper column: 2 + 24 / 2 = 14, matching the half that CacheHalfInk cleared.
  const int32_t half = layout.picture.left + layout.picture.Width() / 2;
  for (const Case& c : cases) {
    const auto target = Draw(c.code, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    EXPECT_EQ(ColoursIn(b, {layout.picture.left, layout.picture.top, half, layout.picture.bottom}),
              std::set<Color>{c.ink})
        << c.name;
    EXPECT_EQ(ColoursIn(b, {half, layout.picture.top, layout.picture.right, layout.picture.bottom}),
              std::set<Color>{c.background})
        << c.name;
  }
}

// Checks how the two bit planes of a cached picture combine into four tones, and that a cache of
// the wrong length is replaced.
TEST_F(GlyphsBarPaint, TwoLevelPicturesShowTheBackgroundTwoMiddleTonesAndTheInk) {
  Look look;
  look.twoLevel = true;
  const int32_t size = CellSizeFromIndex(look.sampleSize);
  const int32_t row = (size + 15) / 16 * 2;
  // For 24 pixels a plane is 4 * 24 = 96 bytes, so a two-level picture takes 192, the second plane
  // directly after the first.
  const size_t plane = size_t(row) * size_t(size);
  // Pixels 0 to 3 of the top row have the levels 0 (ink) to 3 (paper); the
  // first plane holds bit 1 of a level, the second bit 0.
  GLYPH& a = glyph(fixtures::kA);
  a.previewCache.assign(plane * 2, 0xFF);
  // 0x3F is 00111111 and 0x5F is 01011111, so reading the two bytes column by column gives 00, 01,
  // 10 and 11 for the first four pixels.
  a.previewCache[0] = 0x3F;      // levels 0 and 1: bit 1 clear
  a.previewCache[plane] = 0x5F;  // levels 0 and 2: bit 0 clear
  a.previewWidth = a.previewHeight = int16_t(size);

  struct Case {
    const char* name;
    bool current;
    std::array<Color, 4> levels;
  };
  // The middle tones lie at 0x5F and 0xA0, which add up to 0xFF, so exchanging ink and paper
  // simply reverses the list.
  const Case cases[] = {
      {"black ink on white", false, {kBlack, Rgb(0x5F, 0x5F, 0x5F), Rgb(0xA0, 0xA0, 0xA0), kWhite}},
      {"white ink on black", true, {kWhite, Rgb(0xA0, 0xA0, 0xA0), Rgb(0x5F, 0x5F, 0x5F), kBlack}},
  };
  const CellLayout layout = LayoutOf(look);
  for (const Case& c : cases) {
    const auto target = Draw(0x41, c.current, look);
    for (int32_t level = 0; level < 4; ++level)
      EXPECT_EQ(target->bitmap->GetPixel(layout.picture.left + level, layout.picture.top),
                c.levels[size_t(level)])
          << c.name << ", level " << level;
  }
  EXPECT_EQ(a.previewCache.size(), plane * 2);

  // A one-level picture left from before the option changed is made again
  // in two levels, not read past its end.
  a.previewCache.assign(plane, 0xFF);
  Draw(0x41, false, look);
  EXPECT_EQ(a.previewCache.size(), plane * 2);
}

// Follows one glyph through a first render, a repaint from the cache and a render at another size.
// The steps depend on each other, as each starts from the cache the previous one left.
TEST_F(GlyphsBarPaint, APictureIsRenderedOnceForItsSizeAndTheFontKeyNamesTheSize) {
  GLYPH& a = glyph(fixtures::kA);
  // A mask of the glyph's own outline: the render refreshes the mask flags.
  a.mask = std::make_unique<CONTOUR>(1);
  fixtures::AddSquare(*a.mask, 0, 0, 100);
  // Cleared beforehand so that finding the structure flag set after the draw proves that the
  // render recomputed it.
  a.flags &= ~(GLYPH::kMaskSameStructure | GLYPH::kMaskSameStarts);
  Look look;
  look.sampleSize = 1;
  look.twoLevel = false;
  Draw(0x41, false, look);
  ASSERT_FALSE(a.previewCache.empty());
  EXPECT_EQ(a.previewWidth, 24);
  EXPECT_EQ(a.previewHeight, 24);
  // The key packs the size index and the level option: (1 * 2 + 0) * 2 + 1 = 5 here, and (3 * 2 +
  // 1) * 2 + 1 = 15 after the change below.
  EXPECT_EQ(font().cell_bitmap_size, (1 * 2 + 0) * 2 + 1);
  EXPECT_TRUE(a.flags & GLYPH::kMaskSameStructure);

  // Repainting blits what the cache holds: all ink now (and no mask mark
  // over it).
  a.mask.reset();
  // No real render of the glyph would be solid ink, so an all-black picture area can only have
  // come from these bytes.
  std::fill(a.previewCache.begin(), a.previewCache.end(), 0);
  const CellLayout layout = LayoutOf(look);
  auto target = Draw(0x41, false, look);
  EXPECT_EQ(ColoursIn(*target->bitmap, layout.picture), std::set<Color>{kBlack});

  // Another size renders again, and the key follows.
  look.sampleSize = 3;
  look.twoLevel = true;
  target = Draw(0x41, false, look);
  EXPECT_EQ(a.previewWidth, 48);
  EXPECT_EQ(font().cell_bitmap_size, (3 * 2 + 1) * 2 + 1);
  // White paper is back, so the solid ink was replaced and not stretched or reused. Only the
  // presence of white is checked, because a two-level picture may also contain middle tones.
  EXPECT_EQ(ColoursIn(*target->bitmap, LayoutOf(look).picture).count(kWhite), 1u);
}

// Each mark at its corner of the picture, and absent where its condition
// fails (the pixel then is what the plain glyph shows there).
TEST_F(GlyphsBarPaint, MarksSitAtTheCornersOfThePictureWhenTheirConditionsHold) {
  // A case changes glyph, font, options or fixture in setUp, then names one pixel by a corner of
  // the picture and an offset from it. One pixel is enough because it is compared with the same
  // pixel of the unmarked cell.
  struct Case {
    const char* name;
    std::function<void(GlyphsBarPaint&, GLYPH&)> setUp;
    int32_t code;
    // From a corner of the picture: 0 left/top, 1 right/bottom.
    int cornerX, cornerY;
    int32_t dx, dy;
    Color mark;  // kUnpainted: no mark, the plain picture's pixel
    int chartMode = FONT::kNamesMode;
  };
  // The byte values do not matter to the test; it needs only a non-empty instruction list. The
  // same holds for the program below.
  auto instructions = [](GlyphsBarPaint&, GLYPH& g) {
    g.ttData = std::make_unique<TTGLYPHDATA>();
    g.ttData->instructions = {0xB0, 0x01};
  };
  auto program = [](GlyphsBarPaint&, GLYPH& g) { g.hintingProgram = {1, 2, 3}; };
  // The replacement marks need both a hint and a flag, so this sets the two together; a case
  // further down sets the flag alone and expects no mark. The third parameter is why the cases
  // wrap it in lambdas.
  auto hinted = [](GlyphsBarPaint&, GLYPH& g, uint32_t flag) {
    g.hints = std::make_unique<HINTSET>(1);
    SHINT hint{100, 50};
    g.hints->hhints.Append(&hint, 1);
    g.flags |= flag;
  };
  // Glyph A already has the value 0x41, so this makes it a glyph of several values.
  auto secondValue = [](GlyphsBarPaint&, GLYPH& g) { g.AddUnicode(0x61); };
  // A changed mask drops the cached picture, as a glyph's change does: the
  // mask flags are refreshed when the picture is made again.
  auto sameMask = [](GlyphsBarPaint&, GLYPH& g) {
    g.mask = std::make_unique<CONTOUR>(1);
    fixtures::AddSquare(*g.mask, 0, 0, 100);
    g.previewCache.clear();
  };
  // The same four corners in the same direction but from another start give equal structure with
  // different starts, which the strip shows as a hollow mark: a teal frame with a white inside,
  // each probed by its own case.
  auto farMask = [](GlyphsBarPaint&, GLYPH& g) {
    g.mask = std::make_unique<CONTOUR>(1);
    // The square again, started at the opposite corner.
    fixtures::AddNode(*g.mask, nMOVE, {{100, 100}});
    fixtures::AddNode(*g.mask, nLINE, {{0, 100}});
    fixtures::AddNode(*g.mask, nLINE, {{0, 0}});
    fixtures::AddNode(*g.mask, nLINE, {{100, 0}});
    g.previewCache.clear();
  };
  constexpr Color kBlue = Rgb(0, 0, 255), kGreen = Rgb(0, 128, 0), kRed = Rgb(255, 0, 0);
  // The case for several Unicode values uses code 0 because codes in that chart count from the
  // start of the range, where 0 stands for 0x41; in the names chart the same glyph is at 0x41.
  const Case cases[] = {
      {"TrueType instructions", instructions, 0x41, 1, 1, -2, -4, kBlue},
      {"a visual TrueType program", program, 0x41, 1, 1, -2, -4, kGreen},
      {"instructions before a program",
       [&](GlyphsBarPaint& t, GLYPH& g) {
         instructions(t, g);
         program(t, g);
       },
       0x41, 1, 1, -2, -4, kBlue},
      {"no TrueType marks without the style bit",
       [&](GlyphsBarPaint& t, GLYPH& g) {
         instructions(t, g);
         g_Options->ChartStyle &= ~0x10;
       },
       0x41, 1, 1, -2, -4, kUnpainted},
      {"hint replacement needed",
       [&](GlyphsBarPaint& t, GLYPH& g) { hinted(t, g, GLYPH::kReplacementNeeded); }, 0x41, 0, 1, 0,
       -4, kRed},
      {"a replacement table present",
       [&](GlyphsBarPaint& t, GLYPH& g) { hinted(t, g, GLYPH::kReplacementDone); }, 0x41, 0, 1, 0,
       -4, kGreen},
      {"no replacement mark without hints",
       [](GlyphsBarPaint&, GLYPH& g) { g.flags |= GLYPH::kReplacementNeeded; }, 0x41, 0, 1, 0, -4,
       kUnpainted},
      {"several Unicode values in a Unicode chart", secondValue, 0, 0, 0, -1, -1, Rgb(128, 0, 128),
       FONT::kUnicodeRangeMode},
      {"several Unicode values outside the Unicode charts", secondValue, 0x41, 0, 0, -1, -1,
       kUnpainted},
      {"a mask of the same outline", sameMask, 0x41, 1, 0, -3, 0, Rgb(0, 255, 255)},
      {"a mask of the same structure, started elsewhere", farMask, 0x41, 1, 0, -3, 0, kWhite},
      {"a mask's frame", farMask, 0x41, 1, 0, -4, -1, kTeal},
      {"no mask mark without the style bit",
       [&](GlyphsBarPaint& t, GLYPH& g) {
         sameMask(t, g);
         g_Options->ChartStyle &= ~0x40;
       },
       0x41, 1, 0, -3, 0, kUnpainted},
      {"no mask mark with the marks off",
       [&](GlyphsBarPaint& t, GLYPH& g) {
         sameMask(t, g);
         t.showMarks_ = false;
       },
       0x41, 1, 0, -3, 0, kUnpainted},
      {"the default glyph",
       [](GlyphsBarPaint& t, GLYPH&) { t.font().default_glyph = OWNED_STRING("A"); }, 0x41, 0, 1,
       -1, -5, kRed},
      {"a note", [](GlyphsBarPaint&, GLYPH& g) { g.SetNote("Check the serif"); }, 0x41, 1, 0, -7,
       -1, Rgb(255, 255, 0)},
      {"no note mark when notes are not shown",
       [](GlyphsBarPaint&, GLYPH& g) {
         g.SetNote("Check the serif");
         g_Options->ChartShowNotes = 0;
       },
       0x41, 1, 0, -7, -1, kUnpainted},
  };
  // Some cases clear style bits or switch off notes in the global options, so each case starts
  // from this copy.
  const PROGRAM_OPTIONS options = *g_Options;
  for (const Case& c : cases) {
    // A new font drops the marks, flags and cached pictures of the previous case. The glyph
    // pointer has to be fetched again for the same reason.
    NewFont();
    font_->SetMode(c.chartMode);
    *g_Options = options;
    showMarks_ = true;
    Look look;
    look.sampleSize = 1;
    const CellLayout layout = LayoutOf(look);
    // For the case of TrueType instructions the corner is (26, 27) and the offset (-2, -4), so the
    // probe is pixel (24, 23).
    const int32_t x = (c.cornerX ? layout.picture.right : layout.picture.left) + c.dx;
    const int32_t y = (c.cornerY ? layout.picture.bottom : layout.picture.top) + c.dy;
    // Drawn before setUp to learn the pixel without the mark. This also fills the cache, which is
    // why the mask cases clear it: without that the second draw would reuse the picture and the
    // mask flags would stay stale.
    const Color plain = Draw(c.code, false, look)->bitmap->GetPixel(x, y);
    GLYPH* g = font().GetGlyphByCode(c.code);
    ASSERT_NE(g, nullptr) << c.name;
    c.setUp(*this, *g);
    // Read after setUp, since a case can reach the fixture but not the local look.
    look.showMarks = showMarks_;
    const Color drawn = Draw(c.code, false, look)->bitmap->GetPixel(x, y);
    EXPECT_EQ(drawn, c.mark == kUnpainted ? plain : c.mark) << c.name;
    // (The white inside of the hollow mask may be the picture's paper.)
    if (c.mark != kUnpainted && c.mark != kWhite)
      EXPECT_NE(drawn, plain) << c.name << ": the probe shows no change";
  }
}

// Sample size 0 gives 16-pixel pictures and 1 gives 24-pixel ones. The larger size is checked as
// the counterpart, so that the equality at the smaller one cannot pass merely because the marks
// are never drawn.
TEST_F(GlyphsBarPaint, TheSmallestPicturesHaveNoMarksNoNoteMarksAndNoTemplatePictures) {
  MarkGlyphAEveryWay();
  for (int size : {0, 1}) {
    Look look;
    look.sampleSize = size;
    const auto marked = Draw(0x41, false, look);
    // Compares the whole image byte by byte with that of an unmarked A, which covers every kind of
    // mark at once without naming their places.
    const auto plain = WithPlainA([&] { return Draw(0x41, false, look); });
    if (size == 0)
      EXPECT_EQ(marked->Bytes(), plain->Bytes()) << "16-pixel pictures";
    else
      EXPECT_NE(marked->Bytes(), plain->Bytes()) << "24-pixel pictures";
  }

  // The code of "F" has no glyph but a template picture, shown from 24
  // pixels on.
  for (int size : {0, 1}) {
    Look look;
    look.sampleSize = size;
    const CellLayout layout = LayoutOf(look);
    const auto target = Draw(0x46, false, look);
    // One pixel in from each side leaves out the frame, whose colour would otherwise join the set.
    const Rect inside = {layout.inner.left + 1, layout.inner.top + 1, layout.inner.right - 1,
                         layout.inner.bottom - 1};
    if (size == 0)
      EXPECT_EQ(ColoursIn(*target->bitmap, inside), std::set<Color>{kEmptyCell});
    else
      EXPECT_EQ(ColoursIn(*target->bitmap, inside), (std::set<Color>{kEmptyCell, kTemplateInk}));
  }
}

TEST_F(GlyphsBarPaint, ATemplatePictureIsCentredInTheCellInTheStatesColours) {
  Look look;
  look.sampleSize = 1;
  const CellLayout layout = LayoutOf(look);
  // The 24-pixel square centred in the 28 x 28 inner rectangle; the picture's
  // ink is its columns 10 to 13.
  const int32_t squareLeft = layout.inner.left + (layout.inner.Width() - 24) / 2;
  const int32_t top = layout.inner.top + (layout.inner.Height() - 24) / 2;
  struct Case {
    const char* name;
    bool current;
    Color ink, paper;
  };
  const Case cases[] = {
      {"plain", false, kTemplateInk, kEmptyCell},
      {"current", true, kLightGrey, kBlack},
  };
  for (const Case& c : cases) {
    const auto target = Draw(0x46, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    const int32_t left = squareLeft;
    EXPECT_EQ(ColoursIn(b, {left + 10, top, left + 14, top + 24}), std::set<Color>{c.ink})
        << c.name;
    EXPECT_EQ(ColoursIn(b, {left, top, left + 10, top + 24}), std::set<Color>{c.paper}) << c.name;
    EXPECT_EQ(ColoursIn(b, {left + 14, top, left + 24, top + 24}), std::set<Color>{c.paper})
        << c.name;
    // The surround takes the empty-cell brush of the state.
    EXPECT_EQ(b.GetPixel(layout.inner.left + 1, layout.inner.top + 1),
              c.current ? kBlack : kEmptyCell)
        << c.name;
  }

  // Without the template pictures the character is drawn in the template
  // font, about the middle of the cell.
  g_Options->ChartUseTemplate = 0;
  const auto target = Draw(0x46, false, look);
  const gfx::Bitmap& b = *target->bitmap;
  // The bounds start crossed, left at the far right and right at the far left, and each pixel that
  // differs from the paper pulls them apart. If nothing was drawn they stay crossed and the
  // assertion below fails.
  int32_t left = layout.inner.right, right = layout.inner.left;
  for (int32_t y = layout.inner.top + 1; y < layout.inner.bottom - 1; ++y) {
    for (int32_t x = layout.inner.left + 1; x < layout.inner.right - 1; ++x) {
      if (b.GetPixel(x, y) == kEmptyCell) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
  }
  ASSERT_LT(left, right) << "no character";
  const int32_t middle = (layout.inner.left + layout.inner.right) / 2;
  // Glyph shapes are rarely symmetrical in their advance, so the centre may be off by two pixels
  // from column 14.
  EXPECT_LE(std::abs((left + right) / 2 - middle), 2);
  // The template picture's ink is exactly four columns wide, so a wider shape also tells the
  // character from that picture.
  EXPECT_GT(right - left, 4);
}

// Whether a cell is framed depends on its code belonging to the chart, not on its having a glyph:
// the empty code 0x20 is framed while the glyph at 256 is not.
TEST_F(GlyphsBarPaint, OnlyCellsOfTheChartAreFramedAndEmptyCellsBeyondItAreFilledPlain) {
  struct Case {
    const char* name;
    int32_t code;
    bool current;
    Color frame;  // kUnpainted: no frame
  };
  // Past the last code in use, so the cell has neither a glyph nor a place in the chart.
  const int32_t beyond = font().last_code + 5;
  const Case cases[] = {
      {"an empty code of the chart", 0x20, false, kFramePlain},
      {"the current code of the chart", 0x20, true, kFrameHighlighted},
      {"a code of the chart with a template picture", 0x46, false, kFramePlain},
      {"a glyph beyond the chart", 256, false, kUnpainted},
      {"an empty code beyond the chart", beyond, false, kUnpainted},
      {"a negative code", -1, false, kUnpainted},
  };
  const Look look;
  const CellLayout layout = LayoutOf(look);
  for (const Case& c : cases) {
    const auto target = Draw(c.code, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    const std::set<Color> frame = FrameColours(b, layout.inner);
    if (c.frame != kUnpainted) {
      EXPECT_EQ(frame, std::set<Color>{c.frame}) << c.name;
    } else {
      // Without a frame the border pixels show whatever fills the cell, so only the absence of
      // both frame colours can be required.
      EXPECT_EQ(frame.count(kFramePlain), 0u) << c.name;
      EXPECT_EQ(frame.count(kFrameHighlighted), 0u) << c.name;
    }
    // The glyph at 256 and the template picture at 0x46 have ink inside the cell; the remaining
    // codes must give one flat colour.
    if (c.code != 256 && c.code != 0x46) {
      EXPECT_EQ(ColoursIn(b, {layout.inner.left + 1, layout.inner.top + 1, layout.inner.right - 1,
                              layout.inner.bottom - 1}),
                std::set<Color>{c.current ? kBlack : kEmptyCell})
          << c.name;
    }
  }
}

// The expected band is drawn separately with the same font and colours and compared pixel by
// pixel, so the test does not depend on the shapes of the installed font.
TEST_F(GlyphsBarPaint, TheAnsiCaptionShowsTheCharacterItselfInTheCaptionFont) {
  const Look look = Captioned(CGlyphsBar::kModeAnsi);
  const CellLayout layout = LayoutOf(look);
  struct Case {
    const char* name;
    int32_t code;
    std::string text;
    Color background;
  };
  // The texts are UTF-8: 0xC1 becomes the bytes C3 81, and 300, which is 0x12C, becomes C4 AC.
  const Case cases[] = {
      {"a letter", 0x41, "A", kCaptionPlain},
      {"a letter of the upper half", 0xC1, "\xC3\x81", kCaptionPlain},
      // Wide text draws the character of a code of 256 or more too; beyond
      // the chart the band has the button face.
      {"a code beyond one byte", 300, "\xC4\xAC", ui::GetSysColor(ui::color::kButtonFace)},
  };
  for (const Case& c : cases) {
    const auto drawn = Draw(c.code, false, look);
    const auto reference = ReferenceCaption(layout.cell, layout.band, captionFont_, c.text,
                                            Rgb(128, 128, 128), c.background);
    EXPECT_TRUE(SameIn(*drawn->bitmap, *reference->bitmap, layout.band)) << c.name;
    // This and the next check keep two empty or two solid bands from passing as equal: some
    // background must show, and some of it must be covered by text.
    EXPECT_GT(CountOf(*drawn->bitmap, layout.band, c.background), 0) << c.name;
    EXPECT_LT(CountOf(*drawn->bitmap, layout.band, c.background),
              layout.band.Width() * layout.band.Height())
        << c.name << ": no text";
  }
  // Another mode draws another text in the same band.
  const auto decimal = Draw(0x41, false, Captioned(CGlyphsBar::kModeDecimal));
  const auto reference = ReferenceCaption(layout.cell, layout.band, captionFont_, "65",
                                          Rgb(128, 128, 128), kCaptionPlain);
  EXPECT_TRUE(SameIn(*decimal->bitmap, *reference->bitmap, layout.band));
}

TEST_F(GlyphsBarPaint, AMarkColourTintsTheCaptionAndThePicture) {
  const Look look = Captioned(CGlyphsBar::kModeName);
  const CellLayout layout = LayoutOf(look);
  // The expected hue of mark 100, about 0.394. The band takes it at lightness 0.5 and the
  // picture's paper at 0.85, so the same mark looks paler behind the glyph.
  const double hue = (100 + 0.5) / 255;
  struct Case {
    const char* name;
    uint16_t mark;
    bool current;
    Color band, picture, text;
  };
  // Being current overrides the tint of the picture but not that of the band, and inverts the
  // caption's text colour. The mask removes the top byte that the complement sets, leaving a plain
  // colour.
  const Case cases[] = {
      {"no mark", 0, false, kCaptionPlain, kWhite, Rgb(128, 128, 128)},
      {"a mark", 100, false, HLStoRGB(hue, 0.5, 1.0), HLStoRGB(hue, 0.85, 1.0), Rgb(128, 128, 128)},
      {"a mark on the current cell", 100, true, HLStoRGB(hue, 0.5, 1.0), kBlack,
       ~ui::GetSysColor(ui::color::kButtonText) & 0xFFFFFF},
  };
  for (const Case& c : cases) {
    glyph(fixtures::kA).mark = c.mark;
    const auto target = Draw(0x41, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    // Two opposite corners of the band, where the caption text does not reach, show the bare tint;
    // the comparison with the reference below covers the text.
    EXPECT_EQ(b.GetPixel(layout.band.left, layout.band.top), c.band) << c.name;
    EXPECT_EQ(b.GetPixel(layout.band.right - 1, layout.band.bottom - 1), c.band) << c.name;
    EXPECT_EQ(b.GetPixel(layout.picture.left, layout.picture.top), c.picture) << c.name;
    // The strips round the picture keep the state's brush.
    EXPECT_EQ(b.GetPixel(layout.inner.left, layout.inner.bottom - 1), c.current ? kBlack : kWhite)
        << c.name;
    const auto reference =
        ReferenceCaption(layout.cell, layout.band, captionFont_, "A", c.text, c.band);
    EXPECT_TRUE(SameIn(b, *reference->bitmap, layout.band)) << c.name;
  }
}

TEST_F(GlyphsBarPaint, TheEdgesAndTheLineUnderTheCaptionUseTheirPens) {
  const Look look = Captioned(CGlyphsBar::kModeName);
  const CellLayout layout = LayoutOf(look);
  const Color grey = Rgb(128, 128, 128);  // shared pen 7: the strip has no focus
  struct Case {
    const char* name;
    bool current;
    Color underCaption;
  };
  const Case cases[] = {{"plain", false, grey}, {"current", true, kBlack}};
  for (const Case& c : cases) {
    const auto target = Draw(0x41, c.current, look);
    const gfx::Bitmap& b = *target->bitmap;
    const Rect& cell = layout.cell;
    // Stops before the last column, which belongs to the right edge and is checked over its full
    // height next.
    EXPECT_EQ(ColoursIn(b, {cell.left, cell.top, cell.right - 1, cell.top + 1}),
              std::set<Color>{grey})
        << c.name << ": top";
    EXPECT_EQ(ColoursIn(b, {cell.right - 1, cell.top, cell.right, cell.bottom}),
              std::set<Color>{grey})
        << c.name << ": right";
    EXPECT_EQ(ColoursIn(b, {cell.left, cell.bottom - 1, cell.right, cell.bottom}),
              std::set<Color>{grey})
        << c.name << ": bottom";
    // This row lies between the band and the inner rectangle and is the one line here that changes
    // with the current state.
    EXPECT_EQ(ColoursIn(b, {layout.band.left, layout.band.bottom, layout.band.right,
                            layout.band.bottom + 1}),
              std::set<Color>{c.underCaption})
        << c.name << ": under the caption";
    EXPECT_EQ(CountOf(b, cell, kUnpainted), 0) << c.name;
  }
}

// Calls CaptionText directly, without painting. Three asterisks stand for a missing value in the
// name, Unicode and advance modes and for an unknown mode, while a missing glyph index reads -1.
TEST_F(GlyphsBarPaint, CaptionTextsOfEveryMode) {
  struct Case {
    const char* name;
    int chartMode;
    int captionMode;
    int32_t code;
    const char* text;
  };
  // In the Unicode range chart code 2 means 0x41 + 2 = 0x43. In the ANSI mode a code of 256 or
  // more yields its decimal number here, although the painted caption of such a code shows the
  // character.
  const Case cases[] = {
      {"the glyph's name", FONT::kNamesMode, CGlyphsBar::kModeName, 0x41, "A"},
      {"the encoding's name of an empty code", FONT::kNamesMode, CGlyphsBar::kModeName, 0x46, "F"},
      {"a placeholder name", FONT::kNamesMode, CGlyphsBar::kModeName, 0x20, "***"},
      {"the name of a glyph beyond the chart", FONT::kNamesMode, CGlyphsBar::kModeName, 256,
       "orn1"},
      {"the glyph's first value", FONT::kNamesMode, CGlyphsBar::kModeUnicode, 0x43, "0043"},
      {"no glyph, no value", FONT::kNamesMode, CGlyphsBar::kModeUnicode, 0x46, "***"},
      {"a glyph without values", FONT::kNamesMode, CGlyphsBar::kModeUnicode, 256, "***"},
      {"the chart's value of a glyph", FONT::kUnicodeRangeMode, CGlyphsBar::kModeUnicode, 2,
       "0043"},
      {"the chart's value of an empty code", FONT::kUnicodeRangeMode, CGlyphsBar::kModeUnicode, 5,
       "0046"},
      {"a glyph without values beyond the chart", FONT::kUnicodeRangeMode, CGlyphsBar::kModeUnicode,
       26, "***"},
      {"the glyph index", FONT::kNamesMode, CGlyphsBar::kModeIndex, 0x42, "1"},
      {"no glyph index", FONT::kNamesMode, CGlyphsBar::kModeIndex, 0x46, "-1"},
      {"the index of the second index mode", FONT::kNamesMode, CGlyphsBar::kModeIndex2, 0x44, "3"},
      {"the advance", FONT::kNamesMode, CGlyphsBar::kModeWidth, 0x41, "500"},
      {"no advance without a glyph", FONT::kNamesMode, CGlyphsBar::kModeWidth, 0x46, "***"},
      {"decimal", FONT::kNamesMode, CGlyphsBar::kModeDecimal, 0x41, "65"},
      {"hexadecimal", FONT::kNamesMode, CGlyphsBar::kModeHex, 0xBE, "BE"},
      {"octal", FONT::kNamesMode, CGlyphsBar::kModeOctal, 0x41, "101"},
      {"a character", FONT::kNamesMode, CGlyphsBar::kModeAnsi, 0x41, "A"},
      {"a character of the upper half", FONT::kNamesMode, CGlyphsBar::kModeAnsi, 0xE9, "\xC3\xA9"},
      {"a code past one byte in decimal", FONT::kNamesMode, CGlyphsBar::kModeAnsi, 256, "256"},
      {"a mode of no meaning", FONT::kNamesMode, 9, 0x41, "***"},
      {"a negative mode", FONT::kNamesMode, -1, 0x41, "***"},
  };
  for (const Case& c : cases) {
    // The chart mode belongs to the font and decides what a code means, so it is set before the
    // strip is asked for the text.
    font_->SetMode(c.chartMode);
    CGlyphsBar bar;
    Look look;
    look.captionMode = c.captionMode;
    GlyphsBarPaintAccess::Set(bar, &font(), look, captionFont_, templateFont_);
    EXPECT_EQ(bar.CaptionText(c.code), c.text) << c.name;
  }
  CGlyphsBar bar;
  Look look;
  look.captionMode = CGlyphsBar::kModeUnicode;
  GlyphsBarPaintAccess::Set(bar, &font(), look, captionFont_, templateFont_);
  // Beyond the chart, the value the cell stands for rather than the glyph's
  // first one.
  font_->SetMode(FONT::kUnicodeRangeMode);
  const int32_t second = font_->CodeOfValue(0x63);
  // Confirms that the cell for the second value lies beyond the chart; inside it the next check
  // would not exercise the intended path.
  ASSERT_GE(second, font().cell_count);
  EXPECT_EQ(bar.CaptionText(second), "0063");

  // The advance of a glyph of two masters at the font's design position, a
  // quarter of the way from the first master to the second.
  font_->SetMode(FONT::kNamesMode);
  auto* e = new GLYPH(2);
  e->SetName("E");
  e->AddUnicode(0x45);
  e->SetWidth(0, 400);
  e->SetWidth(1, 800);
  // The old glyph is freed and the new one takes its slot, so the index and the number of glyphs
  // stay the same and code 0x45 still leads here without a new map.
  delete font().glyphs.data()[fixtures::kE];
  font().glyphs.data()[fixtures::kE] = e;
  font().info.weight_vector.count = 2;
  // The advance is the weighted sum of the masters: 0.75 * 400 + 0.25 * 800 = 500. Reading the
  // first master alone would give 400.
  font().info.weight_vector.x[0] = 0.75;
  font().info.weight_vector.x[1] = 0.25;
  look.captionMode = CGlyphsBar::kModeWidth;
  // The look is copied into the strip, so the changed caption mode takes effect only through this
  // second call.
  GlyphsBarPaintAccess::Set(bar, &font(), look, captionFont_, templateFont_);
  EXPECT_EQ(bar.CaptionText(0x45), "500");

  // A strip without a font must answer with the placeholder rather than look the code up.
  CGlyphsBar empty;
  GlyphsBarPaintAccess::Set(empty, nullptr, Look{}, captionFont_, templateFont_);
  EXPECT_EQ(empty.CaptionText(0x41), "***");
}

// The default look uses the name mode, so the caption is the glyph's name itself: of 300 letters
// the first 254 remain, with nothing added to show the cut.
TEST_F(GlyphsBarPaint, ALongNameIsCutAt254Bytes) {
  const std::string longName(300, 'n');
  glyph(fixtures::kA).SetName(longName.c_str());
  CGlyphsBar bar;
  GlyphsBarPaintAccess::Set(bar, &font(), Look{}, captionFont_, templateFont_);
  EXPECT_EQ(bar.CaptionText(0x41), std::string(254, 'n'));
}

}  // namespace
