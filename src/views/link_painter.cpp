#include "views/glyph_painter.h"
