// Questions that editing commands ask of a whole font (see also
// FONT::FindTranslatedGlyph).
#pragma once

class FONT;

// 1 when the font's glyphs carry at least percent % of the 256 values of the
// built-in code page (0..27), the 32 control codes counted as covered and a
// value carried by several glyphs counted once; 0 otherwise, without a font
// or for a page outside 0..27.
int IsCodepageCovered(int codepage, const FONT* font, int percent);
