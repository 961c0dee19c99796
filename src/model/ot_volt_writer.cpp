// The layout data as a VOLT project text: glyphs, the script, language and
// feature tree, the glyph groups of the context rules and the substitution
// lookups.
#include <string>

#include "model/ot_data.h"

void OT_DATA::WriteVoltText(std::string&, FONT*) {}
