// The glyph-text form of glyphs dropped on a text (the metrics window's line,
// the OpenType preview's sample text): what a drag source reports is asked
// once, then turned into characters, "\hhhh" escapes and "/name" references
// by plain functions, so that the rules hold without any window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
namespace ui {
class Window;
}  // namespace ui

namespace glyph_drop_text {

// What the source of a drop of `kind` reports, asked before anything is
// named: for font-window cells (drag kind 2) the dragged codes in code order,
// for a glyph list (kind 3) the glyph indexes of its `count` items (-1 for
// one it cannot name). False, with items empty, when the source goes away
// while it is asked, and for any other kind.
bool AskDropSource(ui::Window* source, int kind, int64_t count, std::vector<int32_t>* items);

// The text with dropped font-window cells appended. In the Unicode-range and
// code-page modes each cell's Unicode value is written "\HHHH" (a cell
// without one adds nothing); otherwise a code of 32 to 255 is written as its
// character ("//" for the slash), after a blank when the text ends in an
// open glyph name, and any other code as "/" and the glyph's name. Codes
// without a glyph are passed over.
std::string AppendDroppedCells(std::string text, const FONT& font,
                               const std::vector<int32_t>& codes);

// The text with "/" and the name of each glyph appended (indexes the font
// has no glyph at are passed over).
std::string AppendDroppedGlyphs(std::string text, const FONT& font,
                                const std::vector<int32_t>& indexes);

}  // namespace glyph_drop_text
