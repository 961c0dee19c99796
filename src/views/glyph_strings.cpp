#include "views/glyph_strings.h"
