// The component tool on a real display: a composite of "A" and "acute" of
// a URW Type 1 sans read through FreeType, shown at a quarter of its size
// (font origin at client (50, 280)), with the component tool on the acute,
// made larger by a Shift drag of its corner. The view is photographed
// (component_tool.png: the glyph with the XOR frame round the acute, its
// corner and centre markers, the origin marker, the slant line through the
// centre and the big number 2) and must be the view's own image; after OK
// and a repaint the view is the glyph alone again, nothing of the frame
// left. Needs a display, the font and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/font_outlines.h"
#include "support/screen_capture.h"
#include "tools/component_tool.h"
#include "tools/pixel_support.h"

namespace component_tool_screen_test {

constexpr const char* kFonts[] = {"/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb",
                                  "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"};

class ComponentToolScreen : public edittooltest::EditToolScreenTest {
 protected:
  void SetUp() override {
    for (const char* path : kFonts)
      if (std::filesystem::exists(path)) fontPath_ = path;
    if (fontPath_ == nullptr) GTEST_SKIP() << "NimbusSans-Regular is not installed";
    EditToolScreenTest::SetUp();
    if (started_) RegisterComponentTool();
  }

  // The glyph of a character code of the face, appended to the font.
  int32_t AddFaceGlyph(FT_Face face, FT_ULong code, const char* name) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0) return -1;
    std::unique_ptr<GLYPH> g = fixtures::GlyphFromSlot(face->glyph, nullptr, nullptr, nullptr);
    if (!g) return -1;
    g->SetName(name);
    GLYPH* raw = g.release();
    font_->glyphs.Append(&raw, 1);
    return font_->glyphs.Count() - 1;
  }

  const char* fontPath_ = nullptr;
};

TEST_F(ComponentToolScreen, TheFrameShowsAndOkLeavesNothingOfIt) {
  const fixtures::FontFace face(fontPath_);
  ASSERT_NE(face.get(), nullptr);
  const int32_t a = AddFaceGlyph(face.get(), 'A', "A");
  const int32_t acute = AddFaceGlyph(face.get(), 0xB4, "acute");
  ASSERT_GE(a, 0);
  ASSERT_GE(acute, 0);

  GLYPH* composite = UseGlyph("", 667, "Aacute");
  fixtures::AddComponent(*composite, a, 0, 0);
  fixtures::AddComponent(*composite, acute, 167, 190);
  view_->mapping()->xScale = 0.25;
  view_->mapping()->yScale = -0.25;
  view_->mapping()->xOffset = 50;
  view_->mapping()->yOffset = 280;
  view_->context.snap = 0;
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> before = ViewShown();
  ASSERT_NE(before, nullptr);

  TOOL_ARGS args;
  args.elementIndex = 1;
  auto* tool = static_cast<SEACTOOL*>(PushTool(view_, tool_class::kComponent, args));
  ASSERT_NE(tool, nullptr);
  ASSERT_FALSE(tool->unscaled.IsEmpty());
  // Corner 3 (the top right of the acute) dragged up and right with Shift:
  // the acute grows, keeping its aspect.
  IPOINT corner;
  view_->context.ToScreen(&corner, tool->placed.right, tool->placed.bottom);
  tool->OnLButtonDown(ui::mk::kLButton, corner.x, corner.y);
  ASSERT_EQ(tool->dragged, 3);
  tool->OnMouseMove(ui::mk::kLButton | ui::mk::kShift, corner.x + 12, corner.y - 8);
  tool->OnLButtonUp(ui::mk::kShift, corner.x + 12, corner.y - 8);
  const SEACDATA& placed = (*composite->components)[1];
  EXPECT_GT(placed.scale[0].x, 1.1);
  // Both factors are the same but for the rounding of the stored corners.
  EXPECT_NEAR(placed.scale[0].x, placed.scale[0].y, 0.01);

  const ui::Point rest = view_->ClientToScreen(ui::Point{390, 290});
  ui::SetCursorPos(rest.x, rest.y);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> shown = ViewShown();
  ASSERT_NE(shown, nullptr);
  const ui::Rect area = view_->ClientToScreen(view_->GetClientRect());
  EXPECT_EQ(screencap::CompareImageWithScreen(*shown, area, "component_tool_view.png",
                                              "component_tool.png"),
            "0");

  // The frame's sides and the big number inside its top left corner.
  const IRECT r = tool->ScreenBox();
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{r.xmin - 1, r.ymin + 12, r.xmin + 2,
                                                              r.ymax - 12}),
            10);
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{r.xmin + 4, r.ymin + 4, r.xmin + 20,
                                                              r.ymin + 24}),
            10);
  // The origin marker at the component's shift.
  IPOINT origin;
  view_->context.ToScreen(&origin, tool->origin.x, tool->origin.y);
  EXPECT_GT(toolpixels::Differences(*shown, *before, ui::Rect{origin.x - 3, origin.y - 3,
                                                              origin.x + 4, origin.y + 4}),
            0);

  // OK: the tool goes; a repaint shows the composite as it now is, with
  // nothing of the frame. The same view drawn without the tool is the
  // reference.
  tool->OnCommand(40001, 0);
  EXPECT_EQ(view_->currentTool(), tool_);
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> after = ViewShown();
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(gfx::SavePng(*after, "component_tool_after.png"));
  view_->Invalidate(nullptr, true);
  view_->Update();
  const std::unique_ptr<gfx::Bitmap> again = ViewShown();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(toolpixels::Differences(*after, *again), 0);
  // Outside the grown acute the picture is the one before the tool.
  EXPECT_EQ(toolpixels::Differences(*after, *before, ui::Rect{0, r.ymax + 2, 400, 300}), 0);
}

}  // namespace component_tool_screen_test
