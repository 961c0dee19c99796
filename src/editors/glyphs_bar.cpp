#include "editors/glyphs_bar.h"
