// A new glyph for an empty cell of the glyph strip or the font window: half
// an em wide and, where the preferences ask for it, with the cell's character
// behind it as a drawing guide (a template picture, or the character drawn
// in the cell list's screen font).
#pragma once

#include <cstdint>

struct FONTRECORD;
class FONT;

// Makes a glyph for the chart code `code` of `font`, inserts it there
// (insertion option 8 when `flag` is non-zero), marks the font modified and
// tells the main frame (WMX_FONTGLYPHCHANGED). The background, when
// "ChartStyle" has bit 0x2 and "ChartApplyTemplate" is on, comes from the
// template pictures with "ChartUseTemplate", else from `characterFont` at a
// height of 200 pixels. Returns the new glyph's index, -1 for a null font.
int32_t CreateGlyphWithTemplate(FONT* font, int32_t code, int flag, const FONTRECORD& characterFont);
