// The glyph view on a real display: a two-master "D" with guides, hints, an
// anchor and a note in a view of a plain frame, with the rulers and the
// corner box beside it and the marks window at the end of the horizontal
// ruler, as a glyph window lays them out. The screen shows exactly the
// frame's own image, first with the editing layers (edit_view_shot.png
// beside edit_view_window.png in the working folder) and then, with the
// grave key held, the filled preview (edit_view_preview_shot.png and
// edit_view_preview_window.png). Needs a display and imagemagick; skipped
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editors/edit_view_support.h"
#include "editors/edit_wnd.h"
#include "editors/glyph_marks_wnd.h"
#include "editors/rulers.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/screen_capture.h"
#include "views/draw_resources.h"
#include "views/glyph_painter.h"

namespace edit_wnd_screen_test {

// The frame's layout: the corner box, the rulers along the top and the left,
// the marks window at the right end of the top ruler, the view.
constexpr int32_t kRulerHeight = 23;
constexpr int32_t kRulerWidth = 16;
constexpr int32_t kMarksWidth = 40;
constexpr int32_t kScreenViewWidth = 600;
constexpr int32_t kScreenViewHeight = 450;

// A "D" of two masters, the second bolder: the stem and bowl, then the
// counter; a node's points are its end and, for a curve, its two controls.
std::unique_ptr<GLYPH> MakeTwoMasterD() {
  auto g = std::make_unique<GLYPH>(2);
  g->SetName("D");
  using fixtures::AddNode;
  auto at = [](std::initializer_list<SPOINT> light, std::initializer_list<SPOINT> bold) {
    return [light, bold](int k, int m) { return (m == 0 ? light : bold).begin()[k]; };
  };
  AddNode(*g, nMOVE, at({{100, 0}}, {{100, 0}}));
  AddNode(*g, nLINE, at({{100, 700}}, {{100, 700}}));
  AddNode(*g, nLINE, at({{300, 700}}, {{320, 700}}));
  AddNode(*g, nCURVE,
          at({{560, 350}, {470, 700}, {560, 560}}, {{600, 350}, {510, 700}, {600, 560}}));
  AddNode(*g, nCURVE, at({{300, 0}, {560, 140}, {470, 0}}, {{320, 0}, {600, 140}, {510, 0}}));
  AddNode(*g, nMOVE, at({{180, 80}}, {{260, 120}}));
  AddNode(*g, nLINE, at({{300, 80}}, {{320, 120}}));
  AddNode(*g, nCURVE,
          at({{470, 350}, {410, 80}, {470, 200}}, {{440, 350}, {400, 120}, {440, 220}}));
  AddNode(*g, nCURVE,
          at({{300, 620}, {470, 500}, {410, 620}}, {{320, 580}, {440, 480}, {400, 580}}));
  AddNode(*g, nLINE, at({{180, 620}}, {{260, 580}}));
  g->SetWidth(0, 620);
  g->SetWidth(1, 680);

  g->guides = std::make_unique<GUIDESET>(2);
  const SHINT hguide[2] = {{500, 0}, {520, 0}};
  const SHINT vguide[2] = {{420, 1500}, {440, 1500}};
  g->guides->hguides.Append(hguide, 1);
  g->guides->vguides.Append(vguide, 1);
  g->hints = std::make_unique<HINTSET>(2);
  const SHINT stem[2] = {{100, 80}, {100, 160}};
  const SHINT bar[2] = {{0, 80}, {0, 120}};
  g->hints->vhints.Append(stem, 1);
  g->hints->hhints.Append(bar, 1);
  fixtures::AddAnchor(*g, "top", 330, 760);
  g->SetNote("The bowl is too narrow");
  g->mark = 60;
  return g;
}

class EditViewScreen : public apptest::DrawingScreenTest {
 protected:
  void SetUp() override {
    DrawingScreenTest::SetUp();
    if (!started_) return;
    apptest::RegisterTestClass();
    CEditWnd::RegisterClass();
    RULER_BASE::RegisterClasses();
    CMarksWnd::RegisterClass();
    // Windows whose classes are not registered yet get a plain class, so
    // that the layout stands whatever they paint.
    for (const char* name : {RULER_BASE::kHClassName, RULER_BASE::kVClassName,
                             RULER_BASE::kCornerClassName, CMarksWnd::kClassName}) {
      if (ui::FindWindowClass(name) != nullptr) continue;
      ui::WindowClass plain;
      plain.name = name;
      ui::RegisterWindowClass(plain);
    }
  }
  void TearDown() override {
    if (started_) {
      ui::testing::ResetInput();
      if (ui::IsWindow(&frame_)) frame_.Destroy();
    }
    DrawingScreenTest::TearDown();
  }

  // The frame with its windows, showing the glyph.
  bool Open() {
    glyph_ = made_.release();
    font_.glyphs.Append(&glyph_, 1);
    const int32_t width = kRulerWidth + kScreenViewWidth;
    const int32_t height = kRulerHeight + kScreenViewHeight;
    if (!frame_.Create("SxAppTestWindow", "Glyph view", ui::ws::kPopup | ui::ws::kVisible, 0,
                       ui::Rect{40, 40, 40 + width, 40 + height}, nullptr, 0))
      return false;
    const uint32_t child = ui::ws::kChild | ui::ws::kVisible;
    if (!corner_.Create(RULER_BASE::kCornerClassName, "", child, 0,
                        ui::Rect{0, 0, kRulerWidth, kRulerHeight}, &frame_,
                        RULER_BASE::kCornerId) ||
        !hruler_.Create(RULER_BASE::kHClassName, "", child, 0,
                        ui::Rect{kRulerWidth, 0, width - kMarksWidth, kRulerHeight}, &frame_,
                        RULER_BASE::kHRulerId) ||
        !marks_.Create(CMarksWnd::kClassName, "", child, 0,
                       ui::Rect{width - kMarksWidth, 0, width, kRulerHeight}, &frame_,
                       CMarksWnd::kControlId) ||
        !vruler_.Create(RULER_BASE::kVClassName, "", child, 0,
                        ui::Rect{0, kRulerHeight, kRulerWidth, height}, &frame_,
                        RULER_BASE::kVRulerId))
      return false;
    view_ = new WGEDIT;
    if (!view_->Create(ui::Rect{kRulerWidth, kRulerHeight, width, height}, &frame_, 1))
      return false;
    frame_.view = view_;
    view_->font = &font_;
    view_->glyphIndex = 0;
    view_->glyph = glyph_;
    view_->painter.glyph = glyph_;
    view_->painter.masters = glyph_->Masters();
    view_->context.flags |= viewflags::kGrid;
    view_->context.gridX = view_->context.gridY = 50;
    VIEWTRANSFORM& m = *view_->mapping();
    m.xScale = 0.5;
    m.yScale = -0.5;
    m.xOffset = 120;
    m.yOffset = 410;
    frame_.SetActive();
    view_->SetFocus();
    return true;
  }

  // A pixel of the view's own image, at a font point.
  gfx::Color ViewPixelAt(int32_t fontX, int32_t fontY) {
    const VIEWTRANSFORM& m = *view_->mapping();
    return view_->image()->GetPixel(m.ToScreenX(fontX), m.ToScreenY(fontY));
  }

  FONT font_{0};
  std::unique_ptr<GLYPH> made_ = MakeTwoMasterD();  // until the font takes it
  GLYPH* glyph_ = nullptr;
  editview::RecordingFrame frame_;
  LEFTTOP corner_;
  HRULER hruler_;
  VRULER vruler_;
  CMarksWnd marks_;
  WGEDIT* view_ = nullptr;  // deletes itself with its window
};

TEST_F(EditViewScreen, TheViewAndTheWindowsBesideItShowTheirOwnImage) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(screencap::CompareWindowWithScreen(&frame_, "edit_view"), "0");
  // Inside the stem the editing view shows the paper.
  EXPECT_EQ(ViewPixelAt(140, 330), gfx::Rgb(255, 255, 255));

  ui::testing::KeyDown(ui::vk::kOem3);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(view_->quickPreview, 1);
  EXPECT_EQ(screencap::CompareWindowWithScreen(&frame_, "edit_view_preview"), "0");
  // The preview fills the glyph and leaves out the guides and metric lines.
  EXPECT_EQ(ViewPixelAt(140, 330), gfx::Rgb(0, 0, 0));
  EXPECT_EQ(ViewPixelAt(0, 330), gfx::Rgb(255, 255, 255));
  ui::testing::KeyUp(ui::vk::kOem3);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(view_->quickPreview, 0);
}

}  // namespace edit_wnd_screen_test
