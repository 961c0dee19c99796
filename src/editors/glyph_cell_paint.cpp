// Placeholder: filled by the font chart's painting work.
#include "editors/glyph_cell_paint.h"
