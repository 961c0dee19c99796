// The arguments of the font window's caption macro, Caption(font, glyph,
// index): the scripting objects over the window's font and over the cell's
// glyph are made here and nowhere else, so that the call itself does not
// change when those objects do.
#pragma once

#include <cstdint>

struct _object;
class FONT;

namespace scripting {

// The index a caption macro is given: `glyphIndex` when it names a glyph of
// the font, else -1 (an empty cell, or an index from outside that names
// nothing).
int32_t CaptionGlyphIndex(const FONT* font, int32_t glyphIndex);

// The font argument: a new reference, or null with the interpreter's error
// set. The scripting font class is not part of the program yet, so None
// stands for the font.
_object* MakeCaptionFontObject(FONT* font);

// The glyph argument for glyph `glyphIndex` (as CaptionGlyphIndex gives it)
// with `fontObject` as its parent: a new reference, or null with the error
// set. None for an empty cell; until the scripting glyph class is part of
// the program, None for every glyph.
_object* MakeCaptionGlyphObject(FONT* font, int32_t glyphIndex, _object* fontObject);

}  // namespace scripting
