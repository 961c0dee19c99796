// The Type 1 hinting tool on a real display: the tools' fixture view (400 x
// 300 at scale 0.5, font origin at client (50, 250)) with two squares, their
// stem hints (two of them overlapping) and a replacement program whose
// second group starts at the closing segment of the first square. The view
// is photographed (hint_replace_view.png) and must match the screen: the
// dotted bands, the yellow overlap area, the edge lines of the hints in force
// and the replace point's marker all differ from the plain view. Needs a
// display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "support/screen_capture.h"
#include "tools/hint_replace_tool.h"
#include "tools/pixel_support.h"

namespace hint_replace_screen_test {

class HintReplaceScreen : public edittooltest::EditToolScreenTest {};

TEST_F(HintReplaceScreen, TheToolShowsBandsActiveHintsAndReplacePoints) {
  GLYPH* g = UseGlyph("M 0,0; L 0,400; L 200,400; L 200,0; M 300,0; L 300,200; L 500,200; L 500,0");
  if (g->IsWrongDirection(0))
    g = UseGlyph("M 0,0; L 200,0; L 200,400; L 0,400; M 300,0; L 500,0; L 500,200; L 300,200");
  ASSERT_EQ(g->IsWrongDirection(0), 0);
  AddHHint(0, 40);
  AddHHint(360, 40);
  AddHHint(380, 60);  // overlaps the one before
  AddVHint(0, 60);
  AddVHint(440, 60);
  const REPLACERECORD program[] = {{1, 0}, {1, 1}, {2, 0}, {255, -3}, {1, 0}, {2, 1}};
  for (const REPLACERECORD& r : program)
    g->hints->replaceTable.Append(&r, 1);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> plain = ViewShown();
  ASSERT_NE(plain, nullptr);

  RunToolStartStep(tool_class::kType1Hinting, PushTool(view_, tool_class::kType1Hinting));
  auto* t = dynamic_cast<HINTREPLACETOOL*>(view_->currentTool());
  ASSERT_NE(t, nullptr);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> shown = ViewShown();
  ASSERT_NE(shown, nullptr);
  const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
  EXPECT_EQ(screencap::CompareImageWithScreen(*shown, area, "hint_replace_view_own.png",
                                              "hint_replace_view.png"),
            "0");
  // The overlap of hints 1 and 2: font y 380 .. 400, client rows 50 .. 60,
  // right of both squares.
  EXPECT_GT(toolpixels::Differences(*shown, *plain, ui::Rect{300, 51, 390, 59}), 100);
  // The edge lines of hint 1 (in force in the first group) at rows 50, 70.
  EXPECT_GT(toolpixels::Differences(*shown, *plain, ui::Rect{300, 70, 390, 71}), 40);
  // The marker at the first node of the first square, client (50, 250).
  EXPECT_GT(toolpixels::Differences(*shown, *plain, ui::Rect{50, 250, 66, 263}), 10);
}

}  // namespace hint_replace_screen_test
