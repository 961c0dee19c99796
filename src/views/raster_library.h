// The one FreeType library object behind every scan conversion of the views
// (fills, cell bitmaps, characters of installed fonts): InitSmoothRasterizer
// makes it at start-up, FreeSmoothRasterizer releases it, and a call outside
// that span makes it on demand. Private to the views library.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Null when FreeType cannot start.
FT_Library SharedRasterLibrary();
