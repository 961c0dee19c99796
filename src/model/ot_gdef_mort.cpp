// The GDEF table built from a font's glyph classes and ligature carets, and
// the mort table of one non-contextual substitution, built from and read back
// into the pseudo-feature "MORT".
#include <vector>

#include "model/font.h"
#include "model/ot_data.h"

std::vector<uint8_t> BuildGDEF(const FONT*, int32_t) { return {}; }

std::vector<uint8_t> OT_DATA::BuildMort() { return {}; }

void OT_DATA::ReadMort(FONT*) {}
