#include "views/glyph_strings.h"

#include <gtest/gtest.h>
