/*
 * The sample glyph window is created as a child of a plain popup host, painted into its own image,
 * and checked through that image's pixels, its public fields and the view it computes. The helpers
 * build fonts in memory, and a subclass counts overlay calls and double clicks. Painting tests go
 * through the same path: a font and then a glyph are set, Refresh fits the view, and Update
 * paints. Mouse tests feed in presses, moves and releases, then compare the view and whole images
 * from before and after. The painter's shared resources hang on a global pointer that is set up
 * and cleared around every test.
 */
#include "appkit/sample_glyph_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "platform/window_testing.h"
#include "support/font_outlines.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using ui::Point;
using ui::Rect;
namespace uitest = ui::testing;

constexpr gfx::Color kSamplePaper = gfx::Rgb(255, 255, 255);
constexpr const char* kSampleSansFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
// The sample's client area.
constexpr int32_t kSampleW = 200, kSampleH = 160;

// An upright bar 100 units wide and 700 high, with one horizontal hint over
// 200..300.
GLYPH* SampleBarGlyph() {
  // The glyph is handed out as a raw pointer; the font it is appended to becomes its owner, so
  // callers pass it straight to SampleFont or ShowGlyph and do not delete it.
  auto* glyph = new GLYPH(1);
  fixtures::BuildOutline(*glyph, "M 100,0; L 200,0; L 200,700; L 100,700");
  glyph->SetWidth(0, 300);
  glyph->hints = std::make_unique<HINTSET>(1);
  // The hint is given as start and width, so 200 and 100 put its edges at 200 and 300, the two
  // rows the flags test looks for.
  const SHINT hint(200, 100);
  glyph->hints->hhints.Append(&hint, 1);
  return glyph;
}

// With one master no mm_space is made, so a plain font and a multiple master font take different
// paths. A null glyph leaves the font empty, which is enough where just the master count matters.
std::unique_ptr<FONT> SampleFont(GLYPH* glyph, int masters = 1, double italicAngle = 0) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->info.italic_angle = italicAngle;
  if (masters > 1) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->master_count = masters;
  }
  if (glyph) font->glyphs.Append(&glyph, 1);
  return font;
}

// A sample that records what its overlay hook was given.
class SampleOverlayWnd : public CSampleWnd {
 public:
  // The client rectangle is recorded before the base class draws, so the length of overlays is the
  // number of overlay calls and its entries show the area handed over.
  void DrawOverlay(CANVAS& canvas, const IRECT& client) override {
    overlays.push_back(client);
    CSampleWnd::DrawOverlay(canvas, client);
  }
  // The message is counted and still passed on, so the window behaves as it would without the
  // counter.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kLButtonDblClk) ++doubleClicks;
    return CSampleWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<IRECT> overlays;
  int doubleClicks = 0;
};

// Tests get a host with a 200 by 160 sample inside it and no font or glyph yet; ShowGlyph supplies
// those. Coordinates passed to the helpers are in the sample's client area.
class SampleWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ResetPlatform();
    uitest::UseManualClock();
    resources_ = DRAWRESOURCES::Build();
    // The global borrows what resources_ owns, so it has to be set before the first paint and
    // cleared before the fixture is destroyed.
    g_DrawResources = resources_.get();
    // The static initialiser runs once per process, so the class is registered a single time
    // however many tests run. When several share a process, the registration has to outlast
    // ResetPlatform, because the Create below looks the class up by name.
    static const bool registered = [] {
      ui::WindowClass cls;
      cls.name = "SxSampleWndHost";
      // System colours are stored as index plus one, as in Win32 window classes, which leaves zero
      // free to mean no background.
      cls.backgroundColor = ui::color::kButtonFace + 1;
      return ui::RegisterWindowClass(cls);
    }();
    (void)registered;
    ASSERT_TRUE(host_.Create("SxSampleWndHost", "Host", ui::ws::kPopup | ui::ws::kVisible, 0,
                             Rect{100, 100, 400, 360}, nullptr, 0));
    ASSERT_TRUE(sample_.Create(0, Rect{20, 30, 20 + kSampleW, 30 + kSampleH}, &host_,
                               CSampleWnd::kSampleId));
  }
  void TearDown() override {
    uitest::ResetPlatform();
    g_DrawResources = nullptr;
  }

  // Shows the glyph (owned by a font made here) fitted in the sample.
  void ShowGlyph(GLYPH* glyph, double italicAngle = 0) {
    // Assigning font_ frees the font of an earlier call together with its glyph, so glyph pointers
    // from before must not be used afterwards. SetFont has to precede SetGlyph because it clears
    // the glyph, and Refresh needs both.
    font_ = SampleFont(glyph, 1, italicAngle);
    sample_.SetFont(font_.get());
    sample_.SetGlyph(glyph);
    ASSERT_EQ(sample_.Refresh(), 1);
    sample_.Update();
  }
  // Repaints without fitting again, so the view stays put. Tests call it after writing fields such
  // as filled or context.flags directly, since a plain assignment does not repaint.
  void Repaint() {
    sample_.InvalidateSample();
    sample_.Update();
  }
  gfx::Color Pixel(int32_t x, int32_t y) { return sample_.image()->GetPixel(x, y); }
  // Returns a copy of the bytes, so an image taken now can be compared with one painted later into
  // the same bitmap.
  std::vector<uint8_t> Image() {
    const gfx::Bitmap* image = sample_.image();
    return std::vector<uint8_t>(image->bits(), image->bits() + image->byteCount());
  }
  // Whether two images differ at the pixel or the one below or right of it
  // (a dotted line touches one of them).
  bool DiffersNear(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t x,
                   int32_t y) {
    const int32_t stride = sample_.image()->bytesPerRow();
    for (const Point p : {Point{x, y}, Point{x + 1, y}, Point{x, y + 1}})
      for (int k = 0; k < 4; ++k) {
        // Pixels take four bytes, so with a stride of 800 the pixel (70, 60) starts at 60 * 800 +
        // 70 * 4 = 48280. Nothing checks bounds: x + 1 and y + 1 must also lie inside the image.
        const size_t at = size_t(p.y) * size_t(stride) + size_t(p.x) * 4 + size_t(k);
        if (a[at] != b[at]) return true;
      }
    return false;
  }
  // Whether any pixel of the row between x0 and x1 (exclusive) has the colour.
  bool RowHas(int32_t y, int32_t x0, int32_t x1, gfx::Color color) {
    for (int32_t x = x0; x < x1; ++x)
      if (Pixel(x, y) == color) return true;
    return false;
  }
  // The first column of the row inside the frame, from the left, darker than
  // half grey.
  int32_t FirstInk(int32_t y) {
    // The scan skips two columns at either side because the default frame is two pixels thick and
    // its dark inner line would count as ink. Blue is not looked at, and a row without ink gives
    // -1.
    for (int32_t x = 2; x < kSampleW - 2; ++x)
      if (gfx::Red(Pixel(x, y)) < 128 && gfx::Green(Pixel(x, y)) < 128) return x;
    return -1;
  }
  // One press, one move and one release, with messages processed at the end, so the state seen
  // afterwards is that of a finished drag.
  void Drag(Point from, Point to) {
    uitest::MouseDown(&sample_, uitest::Button::kLeft, from);
    uitest::MouseMove(&sample_, to);
    uitest::MouseUp(&sample_, uitest::Button::kLeft, to);
    uitest::RunUntilIdle();
  }
  // The comparison is exact, with no tolerance: fitting the same glyph twice has to give identical
  // numbers for the right click tests to pass.
  static bool SameView(const VIEWTRANSFORM& a, const VIEWTRANSFORM& b) {
    return a.xOffset == b.xOffset && a.yOffset == b.yOffset && a.xScale == b.xScale &&
           a.yScale == b.yScale;
  }

  // Members are destroyed in reverse order: the font first, then the sample, its host, and last
  // the drawing resources. Keep the resources ahead of the windows and the sample after its host.
  std::unique_ptr<DRAWRESOURCES> resources_;
  ui::Window host_;
  SampleOverlayWnd sample_;
  std::unique_ptr<FONT> font_;
};

TEST_F(SampleWndTest, IsAlwaysAVisibleChildGettingDoubleClicksAndStartsBlendingMasterZero) {
  // Whatever style is asked for, the result is 0x50000000, which is the child bit 0x40000000 plus
  // the visible bit 0x10000000. Border, tab stop, disabled, popup and caption are all dropped.
  for (const uint32_t style : {0u, ui::ws::kBorder | ui::ws::kTabStop | ui::ws::kDisabled,
                               ui::ws::kPopup | ui::ws::kCaption}) {
    CSampleWnd other;
    ASSERT_TRUE(other.Create(style, Rect{0, 0, 50, 40}, &host_, 2002));
    EXPECT_EQ(other.style(), 0x50000000u) << std::hex << style;
    EXPECT_EQ(other.GetParent(), &host_);
    EXPECT_EQ(other.id(), 2002);
    EXPECT_EQ(other.GetText(), "");
  }
  EXPECT_EQ(sample_.GetRectInParent(), (Rect{20, 30, 20 + kSampleW, 30 + kSampleH}));
  const ui::WindowClass* cls = sample_.windowClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->cursor, ui::LoadStandardCursor(ui::cursor_id::kArrow));
  EXPECT_EQ(cls->background, nullptr);
  EXPECT_EQ(cls->backgroundColor, 0);
  // Two clicks on one spot must arrive as a single double click message, which a window receives
  // only if its class asks for them.
  uitest::Click(&sample_, {10, 10});
  uitest::Click(&sample_, {10, 10});
  uitest::RunUntilIdle();
  EXPECT_EQ(sample_.doubleClicks, 1);

  // What owners rely on before they set anything.
  EXPECT_EQ(sample_.filled, 1);
  EXPECT_EQ(sample_.sunkenFrame, 0);
  EXPECT_EQ(sample_.context.master, -1);
  // The context points at the sample's own weights and view, so a change to either is seen without
  // setting the context again.
  EXPECT_EQ(sample_.context.weights, &sample_.weights);
  EXPECT_EQ(sample_.context.view, &sample_.view);
  EXPECT_EQ(sample_.context.flags, 0x10101u);
  EXPECT_EQ(sample_.weights.count, 1);
  EXPECT_EQ(sample_.weights.x[0], 1.0);
  EXPECT_TRUE(sample_.band.IsEmpty());
}

TEST_F(SampleWndTest, SetFontClearsTheGlyphAndResetsWeightsOnlyForAnotherMasterCount) {
  auto two = SampleFont(SampleBarGlyph(), 2);
  // This font has no glyph, showing that the master count alone decides whether the weights
  // survive.
  auto twoMore = SampleFont(nullptr, 2);
  auto one = SampleFont(SampleBarGlyph(), 1);
  WEIGHTVECTOR mid(2);
  mid.x[0] = mid.y[0] = 0.25;
  mid.x[1] = mid.y[1] = 0.75;
  struct Case {
    const char* meaning;
    FONT* font;
    int expectedCount;
    double expectedFirst;  // weight of master 0 afterwards
  };
  const Case cases[] = {
      {"same master count keeps the weights", twoMore.get(), 2, 0.25},
      {"one master resets", one.get(), 1, 1.0},
      {"no font counts as one master", nullptr, 1, 1.0},
  };
  for (const Case& c : cases) {
    // Each pass starts again from the two master font and the 0.25 and 0.75 weights, because the
    // previous case may have reset them to a single master.
    sample_.SetFont(two.get());
    sample_.SetWeightVector(&mid);
    sample_.SetWeightVector(nullptr);  // ignored
    ASSERT_EQ(sample_.weights.x[1], 0.75);
    sample_.SetGlyph(two->glyphs[0]);
    sample_.SetFont(c.font);
    EXPECT_EQ(sample_.glyph, nullptr) << c.meaning;
    EXPECT_EQ(sample_.font, c.font) << c.meaning;
    EXPECT_EQ(sample_.weights.count, c.expectedCount) << c.meaning;
    EXPECT_EQ(sample_.weights.x[0], c.expectedFirst) << c.meaning;
    EXPECT_EQ(sample_.weights.x[1], c.expectedCount == 2 ? 0.75 : 0.0) << c.meaning;
  }
}

TEST_F(SampleWndTest, RefreshNeedsGlyphAndFontThenFitsTheWholeGlyphAndRepaints) {
  auto font = SampleFont(SampleBarGlyph());
  GLYPH* bar = font->glyphs[0];
  const VIEWTRANSFORM before = sample_.view;
  // Paints whatever creating the window left pending, so that HasUpdate below can be false and
  // would reveal a Refresh that invalidates despite failing.
  sample_.Update();
  // The first pass has a glyph but no font, the second a font but no glyph. The font of the second
  // pass stays set, so adding the glyph afterwards completes the pair.
  for (int withFont = 0; withFont < 2; ++withFont) {
    sample_.SetFont(withFont ? font.get() : nullptr);
    sample_.SetGlyph(withFont ? nullptr : bar);
    EXPECT_EQ(sample_.Refresh(), 0) << withFont;
    EXPECT_FALSE(sample_.HasUpdate()) << withFont;
    EXPECT_TRUE(SameView(sample_.view, before)) << withFont;
  }
  sample_.SetGlyph(bar);
  EXPECT_EQ(sample_.Refresh(), 1);
  EXPECT_TRUE(sample_.HasUpdate());
  // The em band -400..1000 fills the height, the glyph centred across.
  EXPECT_NEAR(sample_.view.ToScreenY(1000), 0, 1);
  EXPECT_NEAR(sample_.view.ToScreenY(-400), kSampleH, 1);
  // Centring means the screen positions of 0 and of the advance width 300 add up to the window
  // width. At 160 / 1400 pixels per unit the glyph is about 34 wide, running from about 83 to 117,
  // and the sum is 200.
  EXPECT_NEAR(sample_.view.ToScreenX(0) + sample_.view.ToScreenX(300), kSampleW, 1);
}

TEST_F(SampleWndTest, WithoutGlyphShowsButtonFaceInsideItsFrame) {
  auto font = SampleFont(SampleBarGlyph());
  sample_.SetFont(font.get());
  const gfx::Color face = SystemColor(kColorButtonFace);
  const gfx::Color shadow = SystemColor(kColorButtonShadow);
  const gfx::Color dark = SystemColor(kColor3DDarkShadow);
  struct Case {
    int sunken;
    int32_t frame;            // pixels of frame on each side
    gfx::Color innerTopLeft;  // the pixel at (1, 1)
  };
  // The default frame has two lines, so (1, 1) is the dark inner one; the sunken frame has a
  // single line, so (1, 1) is already button face.
  for (const Case& c : {Case{0, 2, dark}, Case{1, 1, face}}) {
    sample_.sunkenFrame = c.sunken;
    Repaint();
    int32_t notFace = 0;
    for (int32_t y = c.frame; y < kSampleH - c.frame; ++y)
      for (int32_t x = c.frame; x < kSampleW - c.frame; ++x)
        notFace += Pixel(x, y) != face;
    EXPECT_EQ(notFace, 0) << c.sunken;
    EXPECT_EQ(Pixel(0, 0), shadow) << c.sunken;
    EXPECT_EQ(Pixel(kSampleW / 2, 0), shadow) << c.sunken;
    EXPECT_EQ(Pixel(1, 1), c.innerTopLeft) << c.sunken;
    EXPECT_EQ(Pixel(kSampleW - 1, kSampleH - 1), SystemColor(kColorButtonHighlight)) << c.sunken;
  }
  EXPECT_TRUE(sample_.overlays.empty());
}

TEST_F(SampleWndTest, FilledLetterOHasInkInItsRingAndNoneInItsCounterOutlineLeavesTheRingOpen) {
  fixtures::FontFace face(kSampleSansFont);
  ASSERT_NE(face.get(), nullptr) << kSampleSansFont;
  std::unique_ptr<GLYPH> letter = fixtures::LoadFontGlyph(face.get(), 'O');
  ASSERT_NE(letter, nullptr);
  // The ring's outer box from the outline, and the middle of its left side.
  IRECT box;
  // The box must start out empty, or its old contents would be merged in. Each node adds its first
  // point as a rectangle of no size.
  box.SetEmpty();
  for (int32_t i = 0; i < letter->NodeCount(); ++i) {
    const SPOINT p = letter->GetNode(i)->Points()[0];
    box.Include(IRECT{p.x, p.y, p.x, p.y});
  }
  // Ownership moves from the unique_ptr to the font made in ShowGlyph; box was computed beforehand
  // and stays valid.
  GLYPH* o = letter.release();
  ShowGlyph(o);
  const VIEWTRANSFORM& v = sample_.view;
  const int32_t midY = v.ToScreenY((box.ymin + box.ymax) / 2);
  const int32_t midX = v.ToScreenX((box.xmin + box.xmax) / 2);
  // NimbusSans' O is about 90 units thick at its sides.
  const int32_t ringX = v.ToScreenX(box.xmin + 45);
  const gfx::Color black = gfx::Rgb(0, 0, 0);
  EXPECT_EQ(Pixel(ringX, midY), black);
  EXPECT_EQ(Pixel(v.ToScreenX(box.xmax - 45), midY), black);
  EXPECT_EQ(Pixel(midX, v.ToScreenY(box.ymax - 40)), black);
  EXPECT_EQ(Pixel(midX, midY), kSamplePaper);
  EXPECT_EQ(Pixel(midX + 5, midY - 5), kSamplePaper);

  sample_.filled = 0;
  Repaint();
  EXPECT_EQ(Pixel(ringX, midY), kSamplePaper);
  EXPECT_EQ(Pixel(midX, midY), kSamplePaper);
  // With the find dialog's flags the outline itself is stroked.
  sample_.context.flags = 0x808;
  Repaint();
  EXPECT_EQ(Pixel(ringX, midY), kSamplePaper);
  bool stroked = false;
  // Three columns are tried because rounding may put the stroke a pixel to either side of the
  // computed edge.
  for (int32_t x = v.ToScreenX(box.xmin) - 1; x <= v.ToScreenX(box.xmin) + 1; ++x)
    stroked = stroked || Pixel(x, midY) != kSamplePaper;
  EXPECT_TRUE(stroked);
}

TEST_F(SampleWndTest, FlagsSwitchTheHintBandAndTheMetricLines) {
  ShowGlyph(SampleBarGlyph());
  const VIEWTRANSFORM& v = sample_.view;
  const gfx::Color hintInk = resources_->Pen(3)->color();
  const gfx::Color metricInk = resources_->Pen(5)->color();
  // Right of the bar, clear of the frame and the labels at the edges.
  const int32_t x0 = v.ToScreenX(320), x1 = kSampleW - 30;
  ASSERT_LT(x0 + 10, x1);
  struct Case {
    uint32_t flags;
    bool hintEdges;
    bool baseline;
  };
  // The rows vary one bit at a time against the first: clearing 0x10000 removes the hint edges,
  // and setting 0x800 removes the baseline.
  const Case cases[] = {
      {0x10101, true, true},
      {0x00101, false, true},
      {0x10901, true, false},
      {0x901, false, false},  // the glyph picker's word
  };
  for (const Case& c : cases) {
    sample_.context.flags = c.flags;
    Repaint();
    EXPECT_EQ(RowHas(v.ToScreenY(200), x0, x1, hintInk), c.hintEdges) << std::hex << c.flags;
    EXPECT_EQ(RowHas(v.ToScreenY(300), x0, x1, hintInk), c.hintEdges) << std::hex << c.flags;
    EXPECT_EQ(RowHas(v.ToScreenY(0), x0, x1, metricInk), c.baseline) << std::hex << c.flags;
  }
}

TEST_F(SampleWndTest, ItalicAngleSlantsTheGlyph) {
  for (const double angle : {-12.0, 0.0, 9.0}) {
    ShowGlyph(SampleBarGlyph(), angle);
    const VIEWTRANSFORM& v = sample_.view;
    // Heights 50 and 650 lie within the bar but away from its ends and from the hint edges, so the
    // first ink on these rows is the bar's left side.
    const int32_t bottom = v.ToScreenY(50), top = v.ToScreenY(650);
    const int32_t height = bottom - top;
    ASSERT_GT(height, 50);
    ASSERT_GE(FirstInk(bottom), 0);
    // The painter slants by x += tan(angle) * y, y upwards.
    const double expected = std::tan(angle * std::numbers::pi / 180.0) * height;
    const int32_t shift = FirstInk(top) - FirstInk(bottom);
    EXPECT_NEAR(shift, expected, 1.0) << angle;
    if (angle == 0) EXPECT_EQ(shift, 0);
  }
}

TEST_F(SampleWndTest, OverlayRunsOncePerPaintWithAGlyphAndNeverWithout) {
  ShowGlyph(SampleBarGlyph());
  ASSERT_EQ(sample_.overlays.size(), 1u);
  EXPECT_EQ(sample_.overlays[0], (IRECT{0, 0, kSampleW, kSampleH}));
  Repaint();
  EXPECT_EQ(sample_.overlays.size(), 2u);
  sample_.SetGlyph(nullptr);
  Repaint();
  // SetFont clears the glyph, so it is set again afterwards to test a glyph without a font. font_
  // still owns that glyph, so the pointer stays good.
  sample_.SetFont(nullptr);
  sample_.SetGlyph(font_->glyphs[0]);
  Repaint();
  EXPECT_EQ(sample_.overlays.size(), 2u);
}

TEST_F(SampleWndTest, DragsShorterThanThreePixelsChangeNothing) {
  ShowGlyph(SampleBarGlyph());
  const VIEWTRANSFORM fitted = sample_.view;
  const std::vector<uint8_t> before = Image();
  // Measured from (40, 50), every end point has at least one side of two pixels or less: (42, 80)
  // is 2 by 30 and (90, 52) is 50 by 2. One short side is enough to cancel the zoom, in either
  // direction.
  for (const Point to :
       {Point{42, 80}, Point{90, 52}, Point{38, 10}, Point{10, 48}, Point{41, 51}}) {
    Drag({40, 50}, to);
    EXPECT_EQ(sample_.banding, 0);
    EXPECT_EQ(ui::Window::GetCapture(), nullptr);
    EXPECT_TRUE(SameView(sample_.view, fitted)) << to.x << "," << to.y;
    EXPECT_EQ(Image(), before) << to.x << "," << to.y;
  }
}

TEST_F(SampleWndTest, ABandDrawnAndErasedRestoresTheImage) {
  ShowGlyph(SampleBarGlyph());
  const std::vector<uint8_t> before = Image();
  uitest::MouseDown(&sample_, uitest::Button::kLeft, {70, 40});
  uitest::MouseMove(&sample_, {130, 90});
  uitest::RunUntilIdle();
  EXPECT_EQ(sample_.banding, 1);
  EXPECT_EQ(ui::Window::GetCapture(), &sample_);
  EXPECT_EQ(sample_.anchor, (IPOINT{70, 40}));
  EXPECT_EQ(sample_.current, (IPOINT{130, 90}));
  const std::vector<uint8_t> shown = Image();
  // The focus rectangle's dots run along the band's edges, its right and
  // bottom edges included, and nowhere inside.
  EXPECT_TRUE(DiffersNear(shown, before, 70, 60));
  EXPECT_TRUE(DiffersNear(shown, before, 130, 60));
  EXPECT_TRUE(DiffersNear(shown, before, 100, 90));
  EXPECT_FALSE(DiffersNear(shown, before, 100, 60));
  // Moving back over the anchor normalises the band.
  uitest::MouseMove(&sample_, {50, 20});
  uitest::RunUntilIdle();
  // The anchor (70, 40) is now the far corner, and the band still has its smaller coordinates
  // first.
  EXPECT_EQ(sample_.band, (IRECT{50, 20, 70, 40}));
  uitest::MouseMove(&sample_, {130, 90});
  uitest::RunUntilIdle();
  // Equality with the earlier picture shows that the smaller band in between was erased without
  // leaving dots behind.
  EXPECT_EQ(Image(), shown);
  // A right click cancels: no zoom, no refit, the band gone.
  const VIEWTRANSFORM fitted = sample_.view;
  uitest::MouseDown(&sample_, uitest::Button::kRight, {130, 90});
  uitest::RunUntilIdle();
  EXPECT_EQ(sample_.banding, 0);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_TRUE(SameView(sample_.view, fitted));
  EXPECT_EQ(Image(), before);
  // Releases that arrive after the cancel find no band, so the left one must not be taken as the
  // end of a drag.
  uitest::MouseUp(&sample_, uitest::Button::kRight, {130, 90});
  uitest::MouseUp(&sample_, uitest::Button::kLeft, {130, 90});
  uitest::RunUntilIdle();
  EXPECT_TRUE(SameView(sample_.view, fitted));
  EXPECT_EQ(Image(), before);
}

TEST_F(SampleWndTest, DraggedBandFillsTheWindowAndARightClickShowsTheWholeGlyphAgain) {
  ShowGlyph(SampleBarGlyph());
  const VIEWTRANSFORM fitted = sample_.view;
  const Point from{60, 40}, to{100, 70};  // 40 x 30
  IPOINT a, b;
  // The band's corners are converted to font units with a copy of the fitted view before the drag,
  // because the zoom replaces the sample's view.
  fitted.ToFont(&a, to.x, to.y);
  fitted.ToFont(&b, from.x, from.y);
  const std::vector<uint8_t> whole = Image();
  Drag(from, to);
  EXPECT_EQ(sample_.banding, 0);
  EXPECT_NE(Image(), whole);  // repainted zoomed
  const VIEWTRANSFORM& v = sample_.view;
  EXPECT_EQ(v.xScale, -v.yScale);
  // A 40 by 30 band in a 200 by 160 window could grow 5 times across or 5.33 times down. The
  // smaller factor keeps all of it visible, and 3.5 is a loose lower bound.
  EXPECT_GT(v.xScale, fitted.xScale * 3.5);
  // Screen edges of the font rectangle under the band.
  const int32_t left = v.ToScreenX(std::min(a.x, b.x)), right = v.ToScreenX(std::max(a.x, b.x));
  // Font y grows upwards and screen y downwards, so the larger font y gives the top edge.
  const int32_t top = v.ToScreenY(std::max(a.y, b.y)), bottom = v.ToScreenY(std::min(a.y, b.y));
  const bool fillsWidth = std::abs(left) <= 1 && std::abs(right - kSampleW) <= 1;
  const bool fillsHeight = std::abs(top) <= 1 && std::abs(bottom - kSampleH) <= 1;
  EXPECT_TRUE(fillsWidth || fillsHeight) << left << " " << top << " " << right << " " << bottom;
  if (fillsWidth) {
    // The side that does not fill must be centred: 30 pixels enlarged 5 times are 150, leaving 5
    // above and 5 below, so top and bottom add up to 160.
    EXPECT_NEAR(top + bottom, kSampleH, 2);
    EXPECT_GE(top, 0);
  } else {
    EXPECT_NEAR(left + right, kSampleW, 2);
    EXPECT_GE(left, 0);
  }
  uitest::Click(&sample_, {5, 5});  // a click too short to zoom
  uitest::RunUntilIdle();
  EXPECT_FALSE(SameView(sample_.view, fitted));

  // With no band in progress the right button fits the whole glyph again, where during a drag it
  // just cancels.
  uitest::MouseDown(&sample_, uitest::Button::kRight, {30, 30});
  uitest::RunUntilIdle();
  EXPECT_TRUE(SameView(sample_.view, fitted));
  EXPECT_EQ(Image(), whole);
}

TEST_F(SampleWndTest, NoDragStartsWithoutAGlyph) {
  ShowGlyph(SampleBarGlyph());
  sample_.SetGlyph(nullptr);
  Repaint();
  // The reference image is taken after the repaint without a glyph, so a band drawn by the drag
  // below would show up as a difference.
  const std::vector<uint8_t> before = Image();
  const VIEWTRANSFORM view = sample_.view;
  uitest::MouseDown(&sample_, uitest::Button::kLeft, {20, 20});
  uitest::MouseMove(&sample_, {120, 120});
  uitest::RunUntilIdle();
  EXPECT_EQ(sample_.banding, 0);
  EXPECT_EQ(ui::Window::GetCapture(), nullptr);
  EXPECT_EQ(Image(), before);
  uitest::MouseUp(&sample_, uitest::Button::kLeft, {120, 120});
  uitest::MouseDown(&sample_, uitest::Button::kRight, {120, 120});
  uitest::RunUntilIdle();
  EXPECT_TRUE(SameView(sample_.view, view));
}

}  // namespace
