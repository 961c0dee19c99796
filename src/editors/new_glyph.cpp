#include "editors/new_glyph.h"
