// Placeholder until tools/gen-data writes this file.
#include "granary/otf_exporter.h"

const char* const g_Win1252GlyphNames[256] = {};
