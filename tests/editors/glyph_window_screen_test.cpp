#include <gtest/gtest.h>

#include "editors/glyph_window.h"

TEST(glyphwindowscreenPlaceholder, Builds) {
  SUCCEED();
}
