#include "views/system_glyphs.h"

#include <gtest/gtest.h>
