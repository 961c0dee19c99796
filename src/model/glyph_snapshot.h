// Whole-glyph snapshots for the undo history: the binary glyph form followed
// by the parts of a glyph that form leaves out (links, mask layer, background
// image, flags, Unicode values, bitmaps, note, sketch data, OpenType data,
// mark, custom data, and whether the mask stands in the outline's place). A
// snapshot never leaves the running program; only ReadGlyphSnapshot reads what
// WriteGlyphSnapshot wrote.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GLYPH;

// The snapshot bytes of the glyph; empty for a null glyph.
std::vector<uint8_t> WriteGlyphSnapshot(const GLYPH* glyph);

// A new glyph read from a snapshot; null when there are no bytes or the
// binary glyph form at the start cannot be read. A block cut short or
// damaged after that form gives the glyph with the parts read up to the
// damage; the parts after it are left absent.
std::unique_ptr<GLYPH> ReadGlyphSnapshot(const uint8_t* data, int32_t size);
