// The glyph window's EPS file commands: the import asks for a file and adds
// its outline to a glyph, the export asks where to write one master of the
// glyph's outline as an EPS file. Both remember their folders ("EPSOpen",
// "EPSSave").
#pragma once

#include <cstdint>

class FONT;
class GLYPH;
namespace ui {
class Window;
}

// Asks for an EPS file and adds its outline to the glyph (the font's glyph
// at the index when null), with its own undo step. 1 when an outline was
// added; 0 when cancelled or nothing could be read (then a message says so).
int ImportEPSFile(FONT* font, int32_t glyphIndex, GLYPH* glyph, ui::Window* parent);
// Asks for a file name and writes master m of the glyph's outline there. 1
// when written; 0 when cancelled or the file could not be written (then a
// message says so).
int ExportEPSFile(FONT* font, GLYPH* glyph, ui::Window* parent, int32_t master);
