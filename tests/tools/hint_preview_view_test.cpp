// The preview bound to the tools' glyph view: the font and glyph come from
// the view, the blend from the view's frame (WMX_GETBLEND).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "edit_tool_support.h"
#include "support/t1_fixtures.h"
#include "tools/hint_preview.h"
#include "tools/hint_preview_panel.h"

namespace hint_preview_view_test {

class HintPreviewViewTest : public edittooltest::EditToolTest {};

TEST_F(HintPreviewViewTest, TheViewGivesFontGlyphAndTheFramesBlend) {
  fixtures::T1ProgramFolderScope programFolder;
  ASSERT_TRUE(programFolder.Loaded());
  font_ = fixtures::MakeT1MMFont();
  Attach(fixtures::kT1I);
  // The view shows an instance past the heavy master.
  WEIGHTVECTOR blend(2);
  blend.x[0] = blend.y[0] = -0.5;
  blend.x[1] = blend.y[1] = 1.5;
  frame_.answer = reinterpret_cast<ui::LRESULT>(&blend);

  const HINT_PREVIEW::SOURCE source = HINT_PREVIEW::SourceOf(view_);
  EXPECT_EQ(source.font(), font_.get());
  EXPECT_EQ(source.glyph(), fixtures::kT1I);
  T1_FACE_PANEL panel;
  panel.sampleText = "AE";
  {
    HINT_PREVIEW preview(source, &panel);
    ASSERT_EQ(preview.Write(true), 0);
    EXPECT_FALSE(frame_.Of(WMX_GETBLEND).empty());
    EXPECT_NEAR(preview.weights().x[0], 0.0, 1e-9);
    EXPECT_NEAR(preview.weights().x[1], 1.0, 1e-9);
    GREYMAP current;
    EXPECT_TRUE(panel.DrawCurrent(40, current));
    EXPECT_GT(current.Inked(), 0);
    // The view's own blend is not touched.
    EXPECT_EQ(blend.x[1], 1.5);
    EXPECT_TRUE(std::filesystem::exists(preview.folder()));
    const std::string folder = preview.folder();
    view_->glyphIndex = -1;
    // No glyph: the old font goes and nothing new is written.
    EXPECT_EQ(preview.Write(true), 0);
    EXPECT_FALSE(preview.installed());
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
  frame_.answer = 0;
  Attach(fixtures::kT1I);
}

}  // namespace hint_preview_view_test
