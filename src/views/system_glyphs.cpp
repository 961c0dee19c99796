#include "views/system_glyphs.h"
