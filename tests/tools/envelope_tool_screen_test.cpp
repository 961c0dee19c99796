// The envelope tool on a real display: the tools' fixture view (400 x 300
// at scale 0.5, font origin at client (50, 250)) with a square (100, 0) -
// (500, 400) bent by the program's first predefined envelope (the arch) at
// force 100.
// The view is photographed (envelope_tool.png: the bent outline, the ring
// of eight curved segments with its on-curve and control markers and the
// handle lines) and must be the view's own image; a repaint draws the same
// picture again. Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/screen_capture.h"
#include "tools/envelope_tool.h"
#include "tools/pixel_support.h"

namespace envelope_tool_screen_test {

ENVELOPE_CHOICE FirstEntry() {
  return ENVELOPE_CHOICE{true, 0, 100, 0};
}

class EnvelopeToolScreen : public edittooltest::EditToolScreenTest {
 protected:
  void SetUp() override {
    EditToolScreenTest::SetUp();
    if (!started_) return;
    RegisterEnvelopeTool();
    SetEnvelopeChooser(FirstEntry);
  }
  void TearDown() override {
    if (started_) SetEnvelopeChooser(nullptr);
    EditToolScreenTest::TearDown();
  }
};

TEST_F(EnvelopeToolScreen, APredefinedEnvelopeBendsTheOutline) {
  UseGlyph("M 100,0; L 100,400; L 500,400; L 500,0");
  view_->context.snap = 0;
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);

  auto* env = static_cast<ENVELOPETOOL*>(PushTool(view_, tool_class::kEnvelope));
  ASSERT_NE(env, nullptr);
  const std::string square = fixtures::Describe(*view_->glyph);
  env->OnToolCommand(ENVELOPETOOL::kPredefinedCommand, 0);
  EXPECT_NE(fixtures::Describe(*view_->glyph), square);
  const ui::Point rest = view_->ClientToScreen(ui::Point{380, 20});
  ui::SetCursorPos(rest.x, rest.y);
  view_->Invalidate(nullptr, true);
  view_->Update();

  const std::unique_ptr<gfx::Bitmap> shown = ViewShown();
  ASSERT_NE(shown, nullptr);
  const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
  EXPECT_EQ(screencap::CompareImageWithScreen(*shown, area, "envelope_tool_view.png",
                                              "envelope_tool.png"),
            "0");
  // The top-left handle's marker: font (80, 420), client (90, 40).
  const IPOINT corner = env->points[0];
  const ui::Point c = At(corner.x, corner.y);
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{c.x - 3, c.y - 3, c.x + 4, c.y + 4}),
            0);

  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> again = ViewShown();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(toolpixels::Differences(*shown, *again), 0);
  env->Apply();
}

}  // namespace envelope_tool_screen_test
