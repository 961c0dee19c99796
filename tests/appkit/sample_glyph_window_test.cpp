#include "appkit/sample_glyph_window.h"

#include <gtest/gtest.h>
