// The preview frame on a real display, floating beside the tools' glyph
// view: the Type 1 fixture's "I" (a bar with hint replacement) as the
// current glyph, then the text "AEAE" drawn with the written font through
// the private face. The frame is photographed (hint_preview_frame_shot.png)
// and its own image (hint_preview_frame_window.png) must match the screen.
// Needs a display and imagemagick; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit_tool_support.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "support/screen_capture.h"
#include "support/t1_fixtures.h"
#include "tools/hint_preview.h"
#include "tools/hint_preview_frame.h"

namespace hint_preview_screen_test {

class HintPreviewScreen : public edittooltest::EditToolScreenTest {};

// Pixels of the client area darker than mid grey.
int DarkPixels(const gfx::Bitmap& image, const ui::Rect& client) {
  int dark = 0;
  for (int32_t y = client.top; y < client.bottom; ++y)
    for (int32_t x = client.left; x < client.right; ++x) {
      const gfx::Color c = image.GetPixel(x, y);
      if ((c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128) ++dark;
    }
  return dark;
}

TEST_F(HintPreviewScreen, TheFrameDrawsTheCurrentGlyphAndTheText) {
  fixtures::T1ProgramFolderScope programFolder;
  ASSERT_TRUE(programFolder.Loaded());
  std::unique_ptr<FONT> font = fixtures::MakeT1Font();
  T1_PREVIEW_FRAME frame;
  const ui::Rect viewScreen = view_->GetWindowRect();
  ASSERT_TRUE(frame.CreateFrame(&frame_, viewScreen));
  EXPECT_EQ(frame.GetText(), "Type 1 Preview");
  frame.panel().sampleText = "AEAE";
  HINT_PREVIEW::SOURCE source;
  source.font = [&] { return font.get(); };
  source.glyph = [] { return int32_t(fixtures::kT1I); };
  HINT_PREVIEW preview(source, &frame.panel());
  preview.Show(true);
  ASSERT_TRUE(preview.installed());
  ASSERT_TRUE(frame.IsVisible());

  const std::string differing = screencap::CompareWindowWithScreen(&frame, "hint_preview_frame");
  EXPECT_EQ(differing, "0");
  const std::unique_ptr<gfx::Bitmap> image = frame.ComposeImage();
  ASSERT_TRUE(image);
  // The client area within the window image.
  const ui::Rect window = frame.GetWindowRect();
  const ui::Point origin = frame.ClientToScreen(ui::Point{0, 0});
  const ui::Rect client{origin.x - window.left, origin.y - window.top,
                        origin.x - window.left + frame.GetClientRect().Width(),
                        origin.y - window.top + frame.GetClientRect().Height()};
  const int withFont = DarkPixels(*image, client);
  EXPECT_GT(withFont, 200);

  // Without its font the panel is blank.
  preview.Remove();
  frame.Update();
  ASSERT_TRUE(screencap::ShowFrame(&frame));
  const std::unique_ptr<gfx::Bitmap> blank = frame.ComposeImage();
  ASSERT_TRUE(blank);
  EXPECT_EQ(DarkPixels(*blank, client), 0);
}

}  // namespace hint_preview_screen_test
