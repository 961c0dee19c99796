#include "appkit/sample_glyph_window.h"
