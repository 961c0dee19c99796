#include "appkit/glyph_query.h"

#include <gtest/gtest.h>
