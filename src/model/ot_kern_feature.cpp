// The pair rules of the feature "kern" turned into kerning pairs of glyphs.
#include "model/font.h"
#include "model/ot_data.h"

int32_t ConvertKernFeature(const OT_DATA&, FONT*) { return 0; }
