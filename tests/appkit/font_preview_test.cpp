// The font preview control over a three-glyph font: the view mapping and its
// refusal of an empty em band, the point sizes it reads from the preferences,
// the limits of its text and glyph run, the drawings that show nothing but
// the frame (and caption), where the line's ink lands, the drags it takes,
// the drop passed to its parent and the double-click that opens a glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/font_preview.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window_testing.h"
#include "support/draw_target.h"
#include "support/outline_fixtures.h"
#include "views/canvas.h"
#include "views/draw_resources.h"

namespace {

using ui::Rect;
namespace uitest = ui::testing;

// The preview's client area: a drawing rectangle 70 pixels tall inside the
// two-pixel frame, so the em band 1000..-400 maps at 0.05 pixel per unit.
constexpr int32_t kPreviewW = 200, kPreviewH = 74;
constexpr gfx::Color kPreviewInk = gfx::Rgb(0, 0, 0);
constexpr gfx::Color kPreviewPaper = gfx::Rgb(255, 255, 255);

// Glyph 0 "A": a block 50..450 by 0..700, advance 500; glyph 1 "B": a block
// 100..300 by 0..500, advance 400; glyph 2 "space": no outline, advance 250.
// The characters 'A', 'B' and ' ' stand for them.
std::unique_ptr<FONT> PreviewFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  struct Shape {
    const char* name;
    const char* outline;
    int16_t width;
    char code;
  };
  const Shape shapes[] = {{"A", "M 50,0; L 450,0; L 450,700; L 50,700", 500, 'A'},
                          {"B", "M 100,0; L 300,0; L 300,500; L 100,500", 400, 'B'},
                          {"space", "", 250, ' '}};
  for (const Shape& s : shapes) {
    auto* g = new GLYPH(1);
    g->SetName(s.name);
    if (*s.outline) fixtures::BuildOutline(*g, s.outline);
    g->SetWidth(0, s.width);
    font->glyphs.Append(&g, 1);
  }
  font->code_map_built = 1;
  for (int32_t i = 0; i < 3; ++i)
    font->code_map[static_cast<unsigned char>(shapes[i].code)] = i;
  return font;
}

// The main window: records the glyphs it is asked to open.
class PreviewMainWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_GOTOGLYPH) {
      opened.push_back(int32_t(wParam));
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<int32_t> opened;
};

// The preview's parent: records the drops and answers them.
class PreviewHostWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_DROP) {
      drops.push_back({wParam, lParam});
      return 77;
    }
    return DefaultProc(message, wParam, lParam);
  }
  std::vector<std::pair<ui::WPARAM, ui::LPARAM>> drops;
};

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ResetPlatform();
    uitest::UseManualClock();
    resources_ = DRAWRESOURCES::Build();
    g_DrawResources = resources_.get();
    savedAscender_ = g_Options->FitAscender;
    savedDescender_ = g_Options->FitDescender;
    std::memcpy(savedSizes_, g_Options->PreviewPointSize, sizeof savedSizes_);
    g_Options->FitAscender = 1000;
    g_Options->FitDescender = -400;
    static const bool registered = [] {
      ui::WindowClass cls;
      cls.name = "SxPreviewTestHost";
      ui::RegisterWindowClass(cls);
      return true;
    }();
    (void)registered;
    ASSERT_TRUE(main_.Create("SxPreviewTestHost", "Main", ui::ws::kPopup, 0,
                             Rect{0, 0, 600, 400}, nullptr, 0));
    ui::SetMainWindow(&main_);
    ASSERT_TRUE(host_.Create("SxPreviewTestHost", "Host", ui::ws::kPopup | ui::ws::kVisible, 0,
                             Rect{100, 100, 400, 300}, nullptr, 0));
    preview_ = std::make_unique<CFontPreview>();
    ASSERT_TRUE(preview_->Create(ui::ws::kVisible, Rect{10, 10, 10 + kPreviewW, 10 + kPreviewH},
                                 &host_, 1200));
    font_ = PreviewFont();
  }
  void TearDown() override {
    preview_.reset();
    ui::SetMainWindow(nullptr);
    uitest::ResetPlatform();
    g_DrawResources = nullptr;
    g_Options->FitAscender = savedAscender_;
    g_Options->FitDescender = savedDescender_;
    std::memcpy(g_Options->PreviewPointSize, savedSizes_, sizeof savedSizes_);
  }

  void Repaint() {
    preview_->Invalidate(nullptr, true);
    preview_->Update();
  }
  gfx::Color Pixel(int32_t x, int32_t y) { return preview_->image()->GetPixel(x, y); }
  // Whether the preview shows exactly white paper under its frame and
  // caption, drawn here on a canvas of their own.
  bool ShowsOnlyFrame() {
    drawtest::Target expected(kPreviewW, kPreviewH);
    CANVAS canvas;
    canvas.AttachWindowDC(&expected.dc);
    const IRECT client{0, 0, kPreviewW, kPreviewH};
    if (preview_->caption[0]) {
      canvas.SelectFont(resources_->Font(1));
      canvas.SetBkMode(gfx::BkMode::kTransparent);
      canvas.SetTextColors(kPreviewInk, kPreviewPaper);
      canvas.DrawText(IRECT{4, 4, kPreviewW - 4, kPreviewH - 4}, preview_->caption,
                      gfx::text::kRight | gfx::text::kSingleLine, false, 0);
    }
    if (preview_->sunkenFrame)
      canvas.DrawSunkenEdge(client);
    else
      canvas.DrawButtonFrameDown(client);
    canvas.ReleaseWindowDC();
    for (int32_t y = 0; y < kPreviewH; ++y)
      for (int32_t x = 0; x < kPreviewW; ++x)
        if (Pixel(x, y) != expected.bitmap->GetPixel(x, y)) return false;
    return true;
  }
  void DoubleClick(int32_t x) {
    uitest::Click(preview_.get(), {x, 30});
    uitest::Click(preview_.get(), {x, 30});
    uitest::RunUntilIdle();
  }

  std::unique_ptr<DRAWRESOURCES> resources_;
  PreviewMainWindow main_;
  PreviewHostWindow host_;
  std::unique_ptr<CFontPreview> preview_;
  std::unique_ptr<FONT> font_;
  int32_t savedAscender_ = 0, savedDescender_ = 0;
  char savedSizes_[sizeof(PROGRAM_OPTIONS::PreviewPointSize)] = {};
};

TEST(PreviewMappingTest, ScalesBaselineAndOriginOrNoUsableScale) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* meaning;
    IRECT rect;
    int32_t upm, ascender, descender;
    bool anchor;
    int32_t dpiX, dpiY;
    uint32_t flags;
    bool usable;
    double sy, sx;
    int32_t baseline, originX;
  };
  const Case cases[] = {
      {"the em band fills 70 pixels", {10, 2, 200, 72}, 1000, 1000, -400, false, 96, 96, 0, true,
       -0.05, 0.05, 50, 12},
      {"right to left starts at the right edge", {10, 2, 200, 72}, 1000, 1000, -400, false, 96,
       96, 8, true, -0.05, 0.05, 50, 198},
      {"other flags keep the left edge", {10, 2, 200, 72}, 1000, 1000, -400, false, 96, 96, 0x17,
       true, -0.05, 0.05, 50, 12},
      {"units per em", {0, 0, 100, 70}, 2000, 1000, -400, false, 96, 96, 0, true, -0.025, 0.025,
       50, 2},
      {"non-square pixels", {0, 0, 100, 70}, 1000, 1000, -400, false, 96, 120, 0, true, -0.05,
       0.04, 50, 2},
      // 1001 * 3 / 2 = 1501 and -401 * 3 / 2 = -601, truncated towards zero.
      {"anchor view enlarges by half", {0, 0, 100, 70}, 1000, 1001, -401, true, 96, 96, 0, true,
       -70000.0 / 2102000.0, 70000.0 / 2102000.0, 50, 2},
      {"a baseline beyond any pixel is held", {0, 0, 100, 70}, 1000, kMax, kMax - 1, false, 96, 96,
       0, true, -70.0, 70.0, kMax, 2},
      {"equal ascender and descender", {0, 0, 100, 70}, 1000, 500, 500, false, 96, 96, 0, false},
      {"ascender below descender", {0, 0, 100, 70}, 1000, -400, 1000, false, 96, 96, 0, false},
      {"anchor view of an empty band", {0, 0, 100, 70}, 1000, 500, 500, true, 96, 96, 0, false},
      {"no units per em", {0, 0, 100, 70}, 0, 1000, -400, false, 96, 96, 0, false},
      {"an empty rectangle", {0, 5, 100, 5}, 1000, 1000, -400, false, 96, 96, 0, false},
      {"no resolution", {0, 0, 100, 70}, 1000, 1000, -400, false, 96, 0, 0, false},
  };
  for (const Case& c : cases) {
    PREVIEWMAPPING m;
    m.baseline = -7;
    ASSERT_EQ(PreviewMapping(c.rect, c.upm, c.ascender, c.descender, c.anchor, c.dpiX, c.dpiY,
                             c.flags, &m),
              c.usable)
        << c.meaning;
    if (!c.usable) {
      EXPECT_EQ(m.baseline, -7) << c.meaning;
      continue;
    }
    EXPECT_DOUBLE_EQ(m.sy, c.sy) << c.meaning;
    EXPECT_DOUBLE_EQ(m.sx, c.sx) << c.meaning;
    EXPECT_EQ(m.baseline, c.baseline) << c.meaning;
    EXPECT_EQ(m.originX, c.originX) << c.meaning;
  }
}

TEST_F(PreviewTest, PointSizesComeFromThePreferencesAsARangeList) {
  struct Case {
    const char* list;
    std::vector<uint8_t> expected;
  };
  std::vector<uint8_t> defaults;
  for (uint8_t z = 5; z <= 36; ++z)
    defaults.push_back(z);
  for (const uint8_t z : {38, 40, 42, 48})
    defaults.push_back(z);
  const Case cases[] = {
      {"5-36, 38, 40, 42, 48", defaults},
      {"300, 12 12;9-10, 20-18, x", {9, 10, 12}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::strncpy(g_Options->PreviewPointSize, c.list, sizeof g_Options->PreviewPointSize - 1);
    CFontPreview preview;
    ASSERT_EQ(preview.sizeCount, int(c.expected.size())) << c.list;
    EXPECT_EQ(preview.sizes != nullptr, !c.expected.empty()) << c.list;
    if (preview.sizes)
      EXPECT_EQ(std::vector<uint8_t>(preview.sizes.get(), preview.sizes.get() + preview.sizeCount),
                c.expected)
          << c.list;
  }
  EXPECT_EQ(defaults.size(), 36u);
}

TEST_F(PreviewTest, TextKeeps1023CharactersAndTheRun255GlyphsWithAtForTheCurrentGlyph) {
  CFontPreview& p = *preview_;
  // Without a font nothing is laid out; setting one lays the kept text out.
  p.currentGlyph = 1;
  p.SetText("A@ \xC1");
  EXPECT_EQ(p.glyphCount, 0);
  EXPECT_EQ(std::u16string(p.text), u"A@ \u00C1");
  p.SetFont(font_.get());
  ASSERT_EQ(p.glyphCount, 3);  // U+00C1 names no glyph of the font
  EXPECT_EQ(p.glyphRun[0].glyph, 0);
  EXPECT_EQ(p.glyphRun[1].glyph, 1);
  EXPECT_EQ(p.glyphRun[2].glyph, 2);

  const std::u16string longText(1500, u'A');
  p.SetTextW(longText.c_str());
  EXPECT_EQ(std::u16string(p.text), longText.substr(0, 1023));
  EXPECT_EQ(p.glyphCount, 255);
  EXPECT_EQ(p.glyphRun[254].glyph, 0);
  const std::string longNarrow(2000, 'B');
  p.SetText(longNarrow.c_str());
  EXPECT_EQ(std::u16string(p.text).size(), 1023u);
  EXPECT_EQ(p.glyphCount, 255);
  EXPECT_EQ(p.glyphRun[0].glyph, 1);

  // Every slot is cleared before the new run goes in.
  p.glyphRun[300].xPlacement = 9;
  p.SetTextW(u"B");
  EXPECT_EQ(p.glyphCount, 1);
  EXPECT_EQ(p.glyphRun[1].glyph, 0);
  EXPECT_EQ(p.glyphRun[300].xPlacement, 0);
  p.SetTextW(nullptr);
  EXPECT_EQ(p.glyphCount, 0);
  EXPECT_EQ(p.text[0], 0);
  p.SetTextW(u"AB");
  p.SetFont(nullptr);
  EXPECT_EQ(p.glyphCount, 0);
  EXPECT_EQ(std::u16string(p.text), u"AB");
}

TEST_F(PreviewTest, AFontOfAnotherMasterCountBringsItsOwnBlendAndDesignPositionsRepaint) {
  auto two = PreviewFont();
  two->mm_space = std::make_unique<MMSPACE>();
  two->mm_space->AddAxis("Weight");  // two masters, design 0 to 1000
  two->info.weight_vector = WEIGHTVECTOR(2);
  two->info.weight_vector.x[0] = 0.25;
  two->info.weight_vector.x[1] = 0.75;
  CFontPreview& p = *preview_;
  p.SetFont(two.get());
  EXPECT_EQ(p.blend.count, 2);
  EXPECT_EQ(p.blend.x[1], 0.75);
  WEIGHTVECTOR mid(2);
  mid.x[0] = mid.x[1] = 0.5;
  p.SetBlend(mid);
  p.SetFont(two.get());  // the same master count keeps the blend
  WEIGHTVECTOR out;
  p.GetDesignPosition(&out);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.x[1], 0.5);
  // The design space computes the blend, and the preview repaints.
  const double position[4] = {250, 0, 0, 0};
  p.Update();
  ASSERT_FALSE(p.HasUpdate());
  p.SetDesignPosition(position);
  EXPECT_TRUE(p.HasUpdate());
  EXPECT_DOUBLE_EQ(p.blend.x[0], 0.75);
  EXPECT_DOUBLE_EQ(p.blend.x[1], 0.25);
  // A font without a design space, or none, leaves the blend alone.
  for (FONT* other : {font_.get(), static_cast<FONT*>(nullptr)}) {
    p.SetBlend(mid);
    p.font = other;
    p.SetDesignPosition(position);
    EXPECT_EQ(p.blend.x[1], 0.5);
  }
  p.SetFont(font_.get());
  EXPECT_EQ(p.blend.count, font_->info.weight_vector.count);
}

TEST_F(PreviewTest, DrawsOnlyTheFrameAndCaptionWhenThereIsNothingToShow) {
  struct Case {
    const char* meaning;
    bool withFont;
    int waterfall;
    int current;
    bool sizes;
    int32_t ascender, descender;
    int anchor;
    bool frameOnly;
  };
  const Case cases[] = {
      {"no font", false, 0, 0, true, 1000, -400, 0, true},
      {"equal fit values", true, 0, 0, true, 300, 300, 0, true},
      {"fit values upside down", true, 0, 0, true, -400, 1000, 0, true},
      {"an anchor view of an empty band", true, 0, 0, true, 1, 0, 1, true},
      {"waterfall without a current glyph", true, 1, -1, true, 1000, -400, 0, true},
      {"waterfall without sizes", true, 1, 0, false, 1000, -400, 0, true},
      {"the line", true, 0, 0, true, 1000, -400, 0, false},
      {"the waterfall", true, 1, 0, true, 1000, -400, 0, false},
  };
  const std::unique_ptr<uint8_t[]> sizes = std::move(preview_->sizes);
  const int sizeCount = preview_->sizeCount;
  for (const char* caption : {"", "Caption"})
    for (const int sunken : {0, 1})
      for (const Case& c : cases) {
        CFontPreview& p = *preview_;
        std::strcpy(p.caption, caption);
        p.sunkenFrame = sunken;
        p.waterfallMode = c.waterfall;
        p.currentGlyph = c.current;
        p.anchorMode = c.anchor;
        p.sizes.reset();
        p.sizeCount = 0;
        if (c.sizes) {
          p.sizes = std::make_unique<uint8_t[]>(size_t(sizeCount));
          std::memcpy(p.sizes.get(), sizes.get(), size_t(sizeCount));
          p.sizeCount = sizeCount;
        }
        g_Options->FitAscender = c.ascender;
        g_Options->FitDescender = c.descender;
        p.SetFont(c.withFont ? font_.get() : nullptr);
        p.SetTextW(u"ABAB");
        p.Update();
        EXPECT_EQ(ShowsOnlyFrame(), c.frameOnly) << c.meaning << " '" << caption << "' " << sunken;
        // The caption is really there: ink in the top-right corner, right
        // of the line's glyphs.
        int32_t captionInk = 0;
        for (int32_t y = 4; y < 20; ++y)
          for (int32_t x = kPreviewW - 60; x < kPreviewW - 4; ++x)
            captionInk += Pixel(x, y) != kPreviewPaper;
        EXPECT_EQ(captionInk > 0, *caption != 0) << c.meaning << " " << sunken;
      }
}

TEST_F(PreviewTest, TheLineStartsAtTheLeftOrRightEdgeOnTheBaseline) {
  CFontPreview& p = *preview_;
  p.SetFont(font_.get());
  p.SetTextW(u"A");
  // Drawing rectangle 2..198 by 2..72; baseline 50, 0.05 pixel per unit:
  // glyph A's block covers y 15..50 and x 6.5..26.5 from the left origin 4,
  // 173.5..193.5 from the right origin 196.
  struct Case {
    int flags;
    int32_t inkX, paperX;
  };
  for (const Case& c : {Case{0, 16, 183}, Case{8, 183, 16}}) {
    p.drawFlags = c.flags;
    Repaint();
    EXPECT_EQ(Pixel(c.inkX, 30), kPreviewInk) << c.flags;
    EXPECT_EQ(Pixel(c.inkX, 18), kPreviewInk) << c.flags;
    EXPECT_EQ(Pixel(c.inkX, 12), kPreviewPaper) << c.flags;  // above the block
    EXPECT_EQ(Pixel(c.inkX, 55), kPreviewPaper) << c.flags;  // below the baseline
    EXPECT_EQ(Pixel(c.paperX, 30), kPreviewPaper) << c.flags;
  }
}

TEST_F(PreviewTest, DragsOfGlyphsAndTextAreTakenAndDropsGoToTheParent) {
  CFontPreview& p = *preview_;
  struct Case {
    ui::WPARAM kind;
    ui::LRESULT answer;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 12345}, Case{3, 12345}, Case{4, 0},
                        Case{5, 0}, Case{6, 0}})
    EXPECT_EQ(p.Send(WMX_DRAGQUERY, c.kind, 0), c.answer) << c.kind;
  EXPECT_EQ(p.Send(WMX_DRAGENTER, 2, 0), 0);
  EXPECT_EQ(p.Send(WMX_DRAGLEAVE, 0, 0), 0);

  EXPECT_EQ(p.Send(WMX_DROPSOURCE, 0, reinterpret_cast<ui::LPARAM>(&main_)), 0);
  EXPECT_EQ(p.dropSource, &main_);
  EXPECT_EQ(p.Send(WMX_DROP, 3, 4321), 77);
  ASSERT_EQ(host_.drops.size(), 1u);
  EXPECT_EQ(host_.drops[0].first, 3u);
  EXPECT_EQ(host_.drops[0].second, 4321);
}

TEST_F(PreviewTest, DoubleClickOnAGlyphOpensItInTheMainWindow) {
  CFontPreview& p = *preview_;
  const ui::WindowClass* cls = p.windowClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->style & ui::cs::kDoubleClicks);
  EXPECT_EQ(cls->cursor, ui::LoadStandardCursor(ui::cursor_id::kArrow));
  EXPECT_EQ(cls->background, nullptr);
  EXPECT_EQ(cls->backgroundColor, 0);

  p.SetFont(font_.get());
  p.SetTextW(u"AB");
  // Before any paint there are no boxes to hit.
  p.openOnDoubleClick = 1;
  DoubleClick(10);
  EXPECT_TRUE(main_.opened.empty());
  p.Update();
  // A from x 4 to 29, B from 29 to 49.
  struct Case {
    int open;
    int32_t x;
    std::vector<int32_t> opened;
  };
  const Case cases[] = {
      {1, 4, {0}},  {1, 28, {0}}, {1, 29, {1}}, {1, 48, {1}},
      {1, 49, {}},  {1, 3, {}},   {1, 120, {}}, {0, 10, {}},
  };
  for (const Case& c : cases) {
    main_.opened.clear();
    p.openOnDoubleClick = c.open;
    DoubleClick(c.x);
    EXPECT_EQ(main_.opened, c.opened) << c.open << " " << c.x;
  }
}

// The anchor view draws every glyph its panel hands over, up to the run's
// 512 slots, not only the 255 a text is laid out to: each joined glyph gets
// its box, and no box lies past the glyphs handed over.
TEST_F(PreviewTest, TheAnchorViewJoinsEveryGlyphOfTheRun) {
  auto addAnchor = [&](int32_t glyph, const char* name) {
    GLYPH* g = font_->GetGlyph(glyph);
    g->otData = std::make_unique<OTGLYPHINFO>();
    OTANCHOR a;
    a.SetName(name);
    g->otData->anchors.Append(&a, 1);
  };
  addAnchor(1, "_top");  // B, the mark shown on each glyph of the run
  addAnchor(2, "top");   // space, the bases
  CFontPreview& p = *preview_;
  p.SetFont(font_.get());
  p.anchorMode = 1;
  p.currentGlyph = 1;
  p.anchorIndex = 0;
  for (const int count : {300, CFontPreview::kRunSlots, CFontPreview::kRunSlots + 40}) {
    SCOPED_TRACE(count);
    std::fill(std::begin(p.hitBoxes), std::end(p.hitBoxes), GLYPHLAYOUT{});
    for (int i = 0; i < CFontPreview::kRunSlots; ++i)
      p.glyphRun[i].glyph = i < count ? 2 : 0;
    p.glyphCount = count;
    Repaint();
    const int drawn = std::min(count, CFontPreview::kRunSlots);
    EXPECT_EQ(p.hitBoxes[drawn - 1].glyph, 2);
    EXPECT_EQ(p.hitBoxes[drawn - 1].advance, 250);
    if (drawn < CFontPreview::kRunSlots) EXPECT_EQ(p.hitBoxes[drawn].advance, 0);
  }
}

}  // namespace
