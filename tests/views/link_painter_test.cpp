#include "views/glyph_painter.h"

#include <gtest/gtest.h>
