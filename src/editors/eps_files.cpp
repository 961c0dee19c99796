// Stand-in: the EPS file commands.
#include "editors/eps_files.h"

int ImportEPSFile(FONT*, int32_t, GLYPH*, ui::Window*) { return 0; }
int ExportEPSFile(FONT*, GLYPH*, ui::Window*, int32_t) { return 0; }
