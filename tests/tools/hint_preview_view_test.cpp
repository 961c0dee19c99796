// The preview bound to the tools' glyph view: the font and glyph come from
// the view, the blend from the view's frame (WMX_GETBLEND).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appkit/wmx_messages.h"
#include "edit_tool_support.h"
#include "settings/settings_store.h"
#include "support/t1_fixtures.h"
#include "tools/hint_preview.h"
#include "tools/hint_preview_frame.h"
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

TEST_F(HintPreviewViewTest, TheFrameStoresItsPlaceAndTheShowChoice) {
  const char* keys[] = {T1_PREVIEW_FRAME::kPosXKey, T1_PREVIEW_FRAME::kPosYKey,
                        T1_PREVIEW_FRAME::kShowKey};
  for (const char* key : keys)
    AppProfile().Remove("General", key);
  {
    T1_PREVIEW_FRAME frame;
    ASSERT_TRUE(frame.CreateFrame(&frame_, ui::Rect{100, 80, 500, 380}));
    // Nothing stored: at the view's left edge, 100 below its top, hidden.
    EXPECT_EQ(frame.GetWindowRect().left, 100);
    EXPECT_EQ(frame.GetWindowRect().top, 180);
    EXPECT_FALSE(frame.IsVisible());
    EXPECT_EQ(frame.GetClientRect().Width(), T1_PREVIEW_FRAME::kClientWidth);
    EXPECT_EQ(frame.GetClientRect().Height(), T1_PREVIEW_FRAME::kClientHeight);
    // The panel shows and hides the frame.
    frame.panel().SetVisible(true);
    EXPECT_TRUE(frame.panel().Visible());
    frame.SetWindowPos(nullptr, 300, 260, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    frame.SavePlace(true);
  }
  EXPECT_EQ(AppProfile().GetInt("General", "ATM_PreviewPosX", -1), 300);
  EXPECT_EQ(AppProfile().GetInt("General", "ATM_PreviewPosY", -1), 260);
  EXPECT_TRUE(T1_PREVIEW_FRAME::StoredShow());
  for (const char* key : keys)
    AppProfile().Remove("General", key);
}

}  // namespace hint_preview_view_test
