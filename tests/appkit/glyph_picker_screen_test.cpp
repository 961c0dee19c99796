#include "appkit/glyph_picker_dialog.h"

#include <gtest/gtest.h>
