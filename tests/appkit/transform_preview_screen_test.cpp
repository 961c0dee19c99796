// The Transformation dialog's preview panel on a real display over
// NimbusSans-Regular (the fonts-urw-base35 Type 1 font): the glyph "R" before
// a three-step program (slant, rotate, bold) and after each step: the screen
// shows exactly the panel's own image (transform_preview_window.png beside
// transform_preview_shot.png in the working folder). Needs a display,
// imagemagick and the font; skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "appkit/transform_preview.h"
#include "geometry/actions.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/controls_lists.h"
#include "registry/font_registry.h"
#include "screen_main_window.h"
#include "support/screen_capture.h"

namespace {

constexpr const char* kPreviewScreenFont = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

struct PreviewScreenOwner : TRANSFORM_PREVIEW_OWNER {
  void ReadBackOptions(bool) override {}
  void UpdateButtons() override {}
};

class TransformPreviewScreen : public ScreenDialogTest {
 protected:
  TransformPreviewScreen() : ScreenDialogTest("SxTransformPreviewScreenMain") {}
  void SetUp() override {
    if (!std::filesystem::exists(kPreviewScreenFont)) GTEST_SKIP() << "needs fonts-urw-base35";
    ScreenDialogTest::SetUp();
    if (IsSkipped()) return;
    FreeTransformProgram();
  }
  void TearDown() override {
    FreeTransformProgram();
    ScreenDialogTest::TearDown();
  }
};

TEST_F(TransformPreviewScreen, GlyphRAndThreeSteps) {
  int opened = -1;
  std::unique_ptr<FONT> font(g_FontRegistry.OpenFontFile(kPreviewScreenFont, &opened));
  ASSERT_NE(font, nullptr) << opened;
  g_TransformProgram.emplace_back(CreateAction(action_id::kSlant, nullptr));
  g_TransformProgram.emplace_back(CreateAction(action_id::kRotate, nullptr));
  g_TransformProgram.emplace_back(CreateAction(action_id::kBold, nullptr));

  PreviewScreenOwner owner;
  CTransformPreview panel(&owner);
  panel.font = font.get();
  ASSERT_TRUE(panel.CreatePanel(&main_));
  auto* combo = dynamic_cast<ui::ComboBox*>(panel.GetDlgItem(CTransformPreview::kGlyphCombo));
  ASSERT_NE(combo, nullptr);
  const int item = combo->FindStringExact(-1, "R");
  ASSERT_GE(item, 0);
  combo->SetCurSel(item);
  panel.Show(ui::sw::kShow);
  panel.Send(ui::msg::kCommand, ui::MakeWParam(CTransformPreview::kGlyphCombo, ui::cbn::kSelChange),
             ui::LPARAM(combo));
  ASSERT_EQ(panel.stepCount(), 4u);
  EXPECT_STREQ(panel.step(0)->Name(), "R");
  EXPECT_EQ(panel.GetDlgItemText(CTransformPreview::kFirstLabel), "Original");
  EXPECT_EQ(screencap::CompareWindowWithScreen(&panel, "transform_preview"), "0");
}

}  // namespace
