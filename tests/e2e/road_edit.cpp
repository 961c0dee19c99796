// Step 2: glyph "a" opened by a double click and edited.
#include "e2e/road.h"

#include "editors/glyph_window.h"

namespace road {

void EditGlyphA(Road& road) {
  FGEDIT* window = OpenGlyphWindow(road, "a");
  ASSERT_NE(window, nullptr);
  Shot(road, "glyph_a_opened");
}

}  // namespace road
