// The metrics view's layout core headless: the scale from the point size and
// the screen, the line each mode sets (kerning, the glyph limit), the scroll
// bars and scrolling to a glyph, the current position with what it tells the
// frame, and a current glyph that leaves the font.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editors/metrics_view_host.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "platform/controls.h"
#include "platform/controls_lists.h"
#include "resources/resources.h"
#include "views/canvas.h"

namespace {

using namespace metricstest;

// At 750 pt on 1000 units and 96 dots per inch a font unit is one pixel.
constexpr int32_t kOnePixelPerUnit = 750;

TEST_F(MetricsViewTest, TheScaleFollowsThePointSizeAndTheScreen) {
  const auto font = MetricsFont(1);
  view_->setFont(font.get());
  const struct {
    int32_t size;
    int32_t handle;
    double xScale;
  } kCases[] = {{96, 25, 0.128}, {128, 30, 128 * 96 / 72000.0}, {256, 60, 256 * 96 / 72000.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    g_PreviewPointSize = c.size;
    view_->SetScale(true);
    EXPECT_EQ(view_->handleLength(), c.handle);
    EXPECT_DOUBLE_EQ(view_->mapping().xScale, c.xScale);
    EXPECT_DOUBLE_EQ(view_->mapping().yScale, -c.xScale);
  }
  // The baseline puts the ascender at y 14.
  g_PreviewPointSize = 96;
  view_->SetScale(true);
  EXPECT_EQ(view_->mapping().yOffset, 142);

  // Another screen, another scale; only a reset moves the line's start.
  gfx::DisplayCaps screen;
  screen.pixelsPerInchX = 120;
  screen.pixelsPerInchY = 144;
  ui::testing::SetScreenCaps(screen);
  view_->mapping().xOffset = 77;
  view_->SetScale(false);
  EXPECT_DOUBLE_EQ(view_->mapping().xScale, 0.16);
  EXPECT_DOUBLE_EQ(view_->mapping().yScale, -0.192);
  EXPECT_EQ(view_->mapping().xOffset, 77);
  view_->SetScale(true);
  EXPECT_EQ(view_->mapping().xOffset, 0);
}

TEST_F(MetricsViewTest, EachModeSetsTheLineWithItsOwnKerning) {
  const auto font = MetricsFont(2);
  g_PreviewPointSize = kOnePixelPerUnit;
  view_->blend() = WEIGHTVECTOR(2);
  view_->blend().x[0] = view_->blend().y[0] = 0.3;
  view_->blend().x[1] = view_->blend().y[1] = 0.7;
  const struct {
    const char* meaning;
    int mode;
    int32_t master;
    std::vector<int32_t> left;  // of "AVB", the line starting at 20
  } kCases[] = {
      {"Metrics: no kerning", 1, 0, {20, 620, 1220}},
      {"Kerning: master 0", 2, 0, {20, 540, 1140}},
      {"Kerning: master 1, whose V is wider", 2, 1, {20, 579, 1279}},
      // A V blended to -52.7, V's advance to 670.
      {"Preview: blended and rounded", 0, 1, {20, 567, 1237}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    view_->setMaster(c.master);
    Show(font.get(), c.mode, u"AVB");
    EXPECT_EQ(LeftEdges(), c.left);
    EXPECT_EQ(view_->lineWidth(), view_->positions()[2].xEnd - 20);
  }
  // Right to left the line runs leftwards from the right margin.
  view_->setRightToLeft(1);
  view_->setMaster(0);
  Show(font.get(), 2, u"AVB");
  const int32_t start = view_->GetClientRect().right - 20;
  EXPECT_EQ(view_->positions()[0].xEnd, start);
  EXPECT_EQ(view_->positions()[1].xEnd, start - 600 + 80);
  EXPECT_EQ(view_->lineWidth(), start - view_->positions()[2].x);
}

TEST_F(MetricsViewTest, ALineIsCutAfter255GlyphsAndANewLayoutStartsClean) {
  const auto font = MetricsFont(1);
  const std::u16string text(300, u'B');
  Show(font.get(), 0, text.c_str());
  EXPECT_EQ(view_->glyphCount(), 255);
  EXPECT_EQ(view_->positionCount(), 255);
  EXPECT_EQ(view_->glyphs()[254].glyph, kB);

  Show(font.get(), 2, u"AV");
  EXPECT_EQ(view_->glyphCount(), 2);
  EXPECT_EQ(view_->glyphs()[2].glyph, 0);
  EXPECT_EQ(view_->positionCount(), 2);
  EXPECT_EQ(view_->glyphs()[0].xAdvance, -80);

  // Without a font there is no line.
  Show(nullptr, 0, u"AV");
  EXPECT_EQ(view_->glyphCount(), 0);
  EXPECT_EQ(view_->positionCount(), 0);
  EXPECT_EQ(view_->lineWidth(), 0);
}

TEST_F(MetricsViewTest, TheSecondLineKeepsTheKerningOfTheMode) {
  const auto font = MetricsFont(1);
  Show(font.get(), 2, u"AV");
  LINEGLYPH records[WPREVIEW::kRecordSlots];
  records[5].glyph = 99;
  ASSERT_EQ(view_->LayoutSecondLine(u"VAB", records, WPREVIEW::kRecordSlots), 3);
  EXPECT_EQ(records[0].xAdvance, -30);
  EXPECT_EQ(records[1].xAdvance, 0);
  EXPECT_EQ(records[5].glyph, 0);
  // No more records than the caller has.
  EXPECT_EQ(view_->LayoutSecondLine(u"VAB", records, 2), 2);
  view_->setMode(1);
  ASSERT_EQ(view_->LayoutSecondLine(u"VAB", records, WPREVIEW::kRecordSlots), 3);
  EXPECT_EQ(records[0].xAdvance, 0);
}

TEST_F(MetricsViewTest, ANewViewTakesItsSecondLineFromThePreferences) {
  const PROGRAM_OPTIONS saved = *g_Options;
  // Kept as 8-bit text: a character above 255 in its escaped form, which
  // the layout reads as that character.
  std::snprintf(g_Options->PreviewSecondLine, sizeof g_Options->PreviewSecondLine, "%s",
                "AV\\0416 \xC4");
  WPREVIEW view;
  *g_Options = saved;
  EXPECT_EQ(std::u16string(view.secondLine()), u"AV\\0416 \u00C4");
  const auto font = MetricsFont(1);
  view.setFont(font.get());
  view.setMode(2);
  LINEGLYPH records[WPREVIEW::kRecordSlots];
  ASSERT_EQ(view.LayoutSecondLine(view.secondLine(), records, WPREVIEW::kRecordSlots), 2);
  EXPECT_EQ(records[0].xAdvance, -80);
}

TEST_F(MetricsViewTest, TheScrollBarsFollowTheLineAndTheWindow) {
  const auto font = MetricsFont(1);
  g_PreviewPointSize = kOnePixelPerUnit;
  // 1700 pixels of line, an em and a half of height: both bars.
  Show(font.get(), 1, u"AVB");
  ui::Rect rc = view_->GetClientRect();
  EXPECT_LT(rc.right, 600);  // the vertical bar took its room
  ui::ScrollInfo bar;
  ASSERT_TRUE(view_->GetScrollInfo(ui::sb::kHorz, &bar));
  EXPECT_EQ(bar.min, -20);
  EXPECT_EQ(bar.max, rc.left + 1700 - rc.right + 20);
  EXPECT_EQ(bar.pos, -20);
  EXPECT_EQ(view_->mapping().xOffset, 20);

  // Scrolled to the last glyph: it ends 20 pixels inside the right edge.
  view_->EnsureVisible(2);
  view_->Relayout();
  EXPECT_EQ(view_->positions()[2].xEnd, rc.right - 20);
  EXPECT_EQ(view_->GetScrollPos(ui::sb::kHorz), -view_->mapping().xOffset);
  // Back to the first, and no further than the range allows.
  view_->EnsureVisible(0);
  view_->Relayout();
  EXPECT_EQ(view_->positions()[0].x, 20);
  EXPECT_EQ(view_->GetScrollPos(ui::sb::kHorz), -20);

  // Right to left the line starts at the right end of the bar.
  view_->setRightToLeft(1);
  Show(font.get(), 1, u"AVB");
  rc = view_->GetClientRect();
  ASSERT_TRUE(view_->GetScrollInfo(ui::sb::kHorz, &bar));
  EXPECT_EQ(bar.pos, bar.max);
  EXPECT_EQ(view_->mapping().xOffset, rc.right - rc.left - 20);
  view_->EnsureVisible(2);
  view_->Relayout();
  EXPECT_EQ(view_->positions()[2].x, rc.left + 20);
  EXPECT_EQ(view_->GetScrollPos(ui::sb::kHorz), -20);

  // A short line at a small size fits: no bars, and nothing scrolls it.
  view_->setRightToLeft(0);
  g_PreviewPointSize = 24;
  Show(font.get(), 1, u"AV");
  EXPECT_EQ(view_->GetClientRect().right, 600);
  EXPECT_EQ(view_->mapping().xOffset, 20);
  view_->EnsureVisible(1);
  EXPECT_EQ(view_->mapping().xOffset, 20);
  // Without a font the vertical bar goes.
  g_PreviewPointSize = kOnePixelPerUnit;
  Show(font.get(), 1, u"AVB");
  EXPECT_LT(view_->GetClientRect().right, 600);
  Show(nullptr, 1, u"AVB");
  EXPECT_EQ(view_->GetClientRect().right, 600);
}

TEST_F(MetricsViewTest, ScrollingMovesTheLineAndThePixelsInsideTheEdge) {
  const auto font = MetricsFont(1);
  g_PreviewPointSize = kOnePixelPerUnit;
  Show(font.get(), 1, u"AVB");
  ui::testing::RunUntilIdle();
  const ui::Rect rc = view_->GetClientRect();
  // Marks drawn on the window: one inside, one on the edge's left columns.
  {
    CANVAS canvas;
    ASSERT_NE(canvas.AttachWindowDC(view_.get()), nullptr);
    canvas.FillWhite(IRectOf(rc));
    canvas.FillBlack(IRECT{200, 5, 210, 60});
    canvas.FillBlack(IRECT{0, 100, 2, 110});
    canvas.ReleaseWindowDC();
  }
  const auto pixel = [this](int32_t x, int32_t y) { return view_->image()->GetPixel(x, y); };
  const gfx::Color black = gfx::Rgb(0, 0, 0);
  const gfx::Color white = gfx::Rgb(255, 255, 255);
  ASSERT_EQ(pixel(205, 5), black);

  view_->ScrollToX(-20, 30);
  EXPECT_EQ(view_->mapping().xOffset, -30);
  EXPECT_EQ(view_->GetScrollPos(ui::sb::kHorz), 30);
  // The band (row 5) moves with the line; the edge stays.
  EXPECT_EQ(pixel(155, 5), black);
  EXPECT_EQ(pixel(205, 5), white);
  EXPECT_EQ(pixel(1, 105), black);
  view_->Relayout();
  EXPECT_EQ(view_->positions()[0].x, -30);

  // The same position again moves nothing.
  view_->ScrollToX(30, 30);
  EXPECT_EQ(pixel(155, 5), black);
  EXPECT_EQ(view_->mapping().xOffset, -30);
}

TEST_F(MetricsViewTest, AFontOfOneUnitPerEmAtTheLargestSizeStaysWithinItsNumbers) {
  // A font file may give 1 unit per em: at 256 pt a unit is 341 pixels,
  // and a line of the widest glyphs runs far past 32 bits of pixels.
  auto font = MetricsFont(1);
  font->info.upm = 1;
  for (int32_t g = 0; g < 4; ++g)
    font->GetGlyph(g)->SetWidth(0, 32767);
  font->GetGlyph(kA)->SetKerningPair(kV, -32768, 0, 1, 0);
  g_PreviewPointSize = 256;
  for (const int rightToLeft : {0, 1}) {
    SCOPED_TRACE(rightToLeft);
    view_->setRightToLeft(rightToLeft);
    const std::u16string text(300, u'A');
    Show(font.get(), 2, (text + u"VB").c_str());
    EXPECT_EQ(view_->positionCount(), 255);
    EXPECT_GT(view_->lineWidth(), 0);
    view_->EnsureVisible(254);
    view_->Relayout();
    view_->EnsureVisible(0);
    view_->UpdateScrollBars(true, false);
    view_->SetCurrent(100);
    view_->CheckCurrent();
    EXPECT_EQ(view_->current(), 100);
  }
}

TEST_F(MetricsViewTest, SettingTheCurrentPositionTellsTheFrameWhatTheModeShows) {
  auto font = MetricsFont(1);
  font->classes.emplace_back("_AK: A' B");
  font->classes.emplace_back("plain: V' A");
  font->classes.emplace_back("_VK: V'");
  const struct {
    const char* meaning;
    int mode;
    std::vector<ui::WPARAM> updates;
    std::vector<int32_t> left, right;
  } kCases[] = {
      {"Preview", 0, {0x20}, {}, {}},
      {"Metrics: sidebearings and the glyph's characters", 1, {0x13, 0x20}, {}, {}},
      {"Kerning: the pair's value and characters", 2, {0x14, 0x20}, {0}, {2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.meaning);
    Show(font.get(), c.mode, u"AVB");
    frame_.updates.clear();
    main_.refreshes.clear();
    view_->SetCurrent(0);
    EXPECT_EQ(view_->current(), 0);
    EXPECT_EQ(frame_.updates, c.updates);
    EXPECT_EQ(main_.refreshes, (std::vector<ui::WPARAM>{1}));
    EXPECT_EQ(view_->leftClasses(), c.left);
    EXPECT_EQ(view_->rightClasses(), c.right);
    view_->SetCurrent(-1);
    EXPECT_EQ(view_->current(), -1);
    EXPECT_TRUE(view_->leftClasses().empty());
    EXPECT_TRUE(view_->rightClasses().empty());
  }
  // The last glyph starts no pair: no classes.
  Show(font.get(), 2, u"AVB");
  view_->SetCurrent(2);
  EXPECT_TRUE(view_->leftClasses().empty());
  EXPECT_TRUE(view_->rightClasses().empty());
}

TEST_F(MetricsViewTest, ACurrentGlyphThatLeftTheFontIsCleared) {
  auto font = MetricsFont(1);
  Show(font.get(), 1, u"AVB");
  view_->SetCurrent(1);
  view_->CheckCurrent();
  EXPECT_EQ(view_->current(), 1);

  // The glyph at the current position goes; the line is not laid out yet.
  view_->SetCurrent(2);
  ASSERT_EQ(font->RemoveGlyphs(kB, kB), 1);
  frame_.updates.clear();
  view_->CheckCurrent();
  EXPECT_EQ(view_->current(), -1);
  EXPECT_EQ(frame_.updates, (std::vector<ui::WPARAM>{0x13, 0x20}));

  // A position the shorter line no longer has is cleared too.
  Show(font.get(), 1, u"AVB");
  ASSERT_EQ(view_->positionCount(), 2);
  view_->setCurrentIndex(2);
  view_->CheckCurrent();
  EXPECT_EQ(view_->current(), -1);
}

TEST_F(MetricsViewTest, WithoutTheInterpreterTheMacroListOffersNoMacro) {
  ui::ComboBox combo;
  ASSERT_TRUE(combo.Create(ui::control_class::kComboBox, "",
                           ui::ws::kChild | ui::cbs::kDropDownList | ui::cbs::kHasStrings, 0,
                           {0, 0, 100, 100}, &frame_, 1896));
  combo.AddString("left over");
  const int availableBefore = g_PythonAvailable;
  g_PythonAvailable = 0;
  view_->FillMacroList(&combo);
  g_PythonAvailable = availableBefore;
  ASSERT_EQ(combo.GetCount(), 1);
  EXPECT_EQ(combo.GetLBText(0), "[No macro]");
  EXPECT_FALSE(combo.IsEnabled());
  EXPECT_TRUE(view_->macroNames().empty());
  combo.Destroy();
}

}  // namespace
