// Glyphs dragged with the mouse from one font window to another in one MDI
// frame on a real display: DejaVu Sans's Basic Latin on the left, a small
// font of its own on the right. Photographed with the drop band over the
// target (font_chart_drop_band.png) and after the drop
// (font_chart_drop_done.png). Needs a display, imagemagick and the DejaVu
// fonts; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors/editors_test_support.h"
#include "editors/font_chart_frame.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"

namespace font_chart_drop_screen_test {

using editorstest::kDejaVuSans;
namespace uitest = ui::testing;

// The cells of Basic Latin from U+0020: cell c shows U+0020 + c.
constexpr int32_t CellOf(char c) {
  return int32_t(uint8_t(c)) - 0x20;
}

// "A" to "E" as plain boxes at their codes, under an encoding of their own.
std::unique_ptr<FONT> BoxFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 2048;
  SetString(&font->info.full_name, "Boxes");
  font->encoding = std::make_unique<ENCODING>();
  for (char c = 'A'; c <= 'E'; ++c) {
    const char name[2] = {c, 0};
    font->encoding->SetName(uint8_t(c), name);
    auto* glyph = new GLYPH(1);
    glyph->SetName(name);
    glyph->SetWidth(0, 1200);
    const int top = 400 + 200 * (c - 'A');
    fixtures::AddNode(*glyph, nMOVE, {{100, 0}});
    fixtures::AddNode(*glyph, nLINE, {{1100, 0}});
    fixtures::AddNode(*glyph, nLINE, {{1100, top}});
    fixtures::AddNode(*glyph, nLINE, {{100, top}});
    font->glyphs.Append(&glyph, 1);
  }
  font->encoding->FillEmptySlots();
  font->encoding_id = 1;
  font->chart_mode = FONT::kNamesMode;
  font->BuildNamesCodeMap();
  return font;
}

class FontChartDropScreen : public editorstest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    if (!started_) return;
    g_Options->ChartDragDrop = 1;
    g_Options->ChartSampleSize = 2;
  }
  void TearDown() override {
    if (!started_) return;
    editorstest::CloseHostAndFonts(host_);
    ChartScreenTest::TearDown();
  }

  // The screen point at the middle of a cell of a chart.
  static ui::Point CellCentre(CFontChart& chart, int32_t cell) {
    chart.EnsureVisible(cell);
    ui::Rect r;
    chart.GetCellRect(cell, &r);
    return chart.ClientToScreen(ui::Point{r.left + r.Width() / 2, r.top + r.Height() / 2});
  }
  bool Shot(const std::string& name) {
    return screencap::ShowFrame(&host_) && screencap::Screenshot(host_.GetWindowRect(), name);
  }

  editorstest::RegistryFontsFrame host_;
};

TEST_F(FontChartDropScreen, ThreeCellsDraggedToAnotherFontWindow) {
  ASSERT_TRUE(host_.CreateFrame("Glyph drop", ui::ws::kOverlappedWindow | ui::ws::kVisible,
                                ui::Rect{20, 20, 1000, 700}));
  ui::SetMainWindow(&host_);
  int32_t index = -1;
  ASSERT_EQ(g_FontRegistry.OpenFont(kDejaVuSans, &index), kOpenDone);
  const int32_t sourceIndex = g_FontRegistry.Count() - 1;
  FONT* sourceFont = g_FontRegistry.GetFont(sourceIndex);
  ASSERT_NE(sourceFont, nullptr);
  sourceFont->chart_page = -1;
  sourceFont->BuildUnicodeCodeMap(0x20, 0x7F, nullptr);
  const int32_t targetIndex = g_FontRegistry.AddFont(BoxFont(), nullptr);
  g_FontRegistry.current = sourceIndex;

  FCHART* source = FCHART::Open(&host_, sourceIndex, false, CellOf('X'));
  FCHART* target = FCHART::Open(&host_, targetIndex, false, 'A');
  ASSERT_TRUE(source && target);
  source->MoveWindow(ui::Rect{0, 0, 470, 600});
  target->MoveWindow(ui::Rect{475, 0, 945, 600});
  source->view().SelectRange(CellOf('X'), CellOf('Z'));
  target->view().EnsureVisible('A');
  ASSERT_TRUE(screencap::ShowFrame(&host_));

  // Pressed on X, moved out of the source and over the target's empty cell F.
  const ui::Point from = CellCentre(source->view(), CellOf('X'));
  uitest::MouseMove(from);
  uitest::MouseDown(uitest::Button::kLeft, from);
  uitest::RunUntilIdle();
  uitest::MouseMove(ui::Point{from.x + 12, from.y + 12});
  uitest::RunUntilIdle();
  const ui::Point to = CellCentre(target->view(), 'F');
  uitest::MouseMove(ui::Point{(from.x + to.x) / 2, to.y});
  uitest::RunUntilIdle();
  uitest::MouseMove(to);
  uitest::RunUntilIdle();
  ASSERT_TRUE(source->view().dragging());
  EXPECT_EQ(source->view().dragTarget(), &target->view());
  EXPECT_EQ(target->view().feedbackFirst(), 'F');
  EXPECT_EQ(target->view().feedbackLast(), 'H');
  EXPECT_TRUE(target->view().copyFlag());
  EXPECT_TRUE(Shot("font_chart_drop_band.png"));

  uitest::MouseUp(uitest::Button::kLeft, to);
  uitest::RunUntilIdle();
  EXPECT_FALSE(source->view().dragging());
  FONT* targetFont = target->font();
  ASSERT_NE(targetFont, nullptr);
  EXPECT_EQ(targetFont->GlyphCount(), 8);
  for (int32_t code : {'F', 'G', 'H'})
    ASSERT_NE(targetFont->GetGlyphByCode(code), nullptr);
  EXPECT_GT(targetFont->GetGlyphByCode('F')->NodeCount(), 4) << "the X's outline";
  EXPECT_EQ(target->view().FirstSelected(), 'F');
  EXPECT_EQ(target->view().LastSelected(), 'H');
  EXPECT_TRUE(Shot("font_chart_drop_done.png"));
}

}  // namespace font_chart_drop_screen_test
