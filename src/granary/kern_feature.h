// The font's kerning as the text of a "kern" feature, for the feature file
// of a generated font whose layout defines none.
#pragma once

#include <string>

#include "granary/ot_compiler_host.h"

class FONT;

// Appends the kern feature of the font's kerning (master 0, or the pairs
// blended at the font's weight vector for several masters) to `out`; nothing
// for a null font or one without kerning. A pair whose glyph name the
// feature-file scanner cannot read is left out with a warning through
// `message` (when given).
void WriteKernFeature(FONT* font, std::string& out, OTC_MESSAGE_FUNCTION message = nullptr,
                      void* user = nullptr);
