// The OpenType layout of a font in its TrueType export: the feature text of
// its layout data compiled into GSUB and GPOS, the GDEF table, the mort table
// of the MORT pseudo-feature, and the VOLT project text kept as the font's
// TSIV table. The TrueType writer calls it through the builder its caller
// hands it.
#pragma once

#include <cstdint>
#include <vector>

#include "granary/ot_compiler_host.h"

class FONT;
class OT_DATA;
class TTF;
struct EXPORT_PARAMS;

// The export's compiler message function: the level prefix ("[NOTE] ",
// "[WARNING] ", "[ERROR] ", "[FATAL] ") and the text with a line end, sent to
// the main frame's output panel (WMX_OUTPUTTEXT, wParam 0). Returns the
// frame's answer.
int OnCompilerMessage(void* user, int level, const char* text);

// The mort table compiled from the layout's MORT feature; empty when there is
// none or its compile fails.
std::vector<uint8_t> BuildMortFromFeature(OT_DATA* data, FONT* font,
                                          OTC_MESSAGE_FUNCTION message = OnCompilerMessage);

// The TrueType writer's layout step: GSUB, GPOS, GDEF and mort as raw tables
// of `ttf`, and the TSIV record in the font's custom tables. Messages go to
// `message` (null: OnCompilerMessage). False when a step failed (a feature
// text or MORT description that does not compile, memory): the tables made
// so far may be in `ttf`, and the font must not be written as if whole.
bool ExportLayoutTables(FONT* font, TTF* ttf, const EXPORT_PARAMS& params,
                        OTC_MESSAGE_FUNCTION message);
