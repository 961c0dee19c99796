#include "appkit/glyph_query.h"
