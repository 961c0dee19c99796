// Step 1: the program started with a Type 1 font on its command line shows
// the font's window with its glyphs.
#include "e2e/road.h"

#include "app/main_frame.h"
#include "editors/font_chart_frame.h"
#include "model/font.h"
#include "registry/font_registry.h"

namespace road {

void OpenTheFont(Road& road) {
  Settle(road);
  ASSERT_EQ(g_FontRegistry.Count(), 1);
  FONT* font = CurrentFont();
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->GlyphCount(), 200);
  FCHART* window = FontWindow(road);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->view().font(), font);
  EXPECT_GE(GlyphIndex(font, "a"), 0);
  Shot(road, "font_window");
}

}  // namespace road
