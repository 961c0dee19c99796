// Whole glyphs on their way between font windows, and between two running
// copies of the program, through the clipboard form "SX Glyph Collection".
//
// The form is a header of five ints (glyph count, master count, the writing
// program's instance value, the source font's serial, units per em) and then
// one record per glyph: its source cell, the binary glyph form and the parts
// that form leaves out (links, mask, Unicode values, mark, custom data, note,
// OpenType information, background image, flags). Ints use BINSTREAM's
// number coding, so the header has no fixed size.
//
// The data may come from any process: every count and length is checked
// against the bytes left, and a record that does not read ends the decoding
// with the glyphs before it kept.
#pragma once

#include <cstdint>
#include <vector>

#include "model/components.h"
#include "model/exarray.h"

class FONT;
class GLYPH;

// This run's instance value for the header: made once per run from the
// process id and a random token, so two running copies of the program (even
// one started again with the same process id) tell their data apart. Never 0.
int32_t ProgramInstance();

class CLIPBOARDGLYPHS {
 public:
  // The smallest first size of the stream Encode writes into; it grows past
  // its first size when it must.
  static constexpr int32_t kMinBufferSize = 65535;

  CLIPBOARDGLYPHS() = default;
  CLIPBOARDGLYPHS(const CLIPBOARDGLYPHS&) = delete;
  CLIPBOARDGLYPHS& operator=(const CLIPBOARDGLYPHS&) = delete;
  ~CLIPBOARDGLYPHS();

  EXARRAY<GLYPH*> glyphs;
  // Parallel to glyphs: the font-window cell each glyph was copied from.
  EXARRAY<int32_t> indexes;
  // While set, the glyphs are the container's and go with it. A paste that
  // takes them over into a font clears it.
  int32_t ownsGlyphs = 1;

  // Appends a full copy of the glyph and its source cell; the new count (the
  // count unchanged for a null glyph).
  int32_t Add(const GLYPH* glyph, int32_t index);
  // The Copy command's form of Add: a glyph with components is copied with
  // its components replaced by their outlines from the table, so that it
  // arrives in another font as a plain outline.
  int32_t AddDecomposed(const GLYPH* glyph, int32_t index, const GLYPHTABLE* table);
  // Destroys the glyphs (when owned) and empties both lists.
  void DeleteGlyphs();

  // The encoded form: the instance value, the source font's serial (0 without
  // a font) and its units per em go into the header. Empty when the form
  // would pass 2 GiB.
  std::vector<uint8_t> Encode(int32_t instance, const FONT* font, int32_t unitsPerEm) const;

  // The header of size bytes of data. 1 when all five values were there and
  // make sense (a count of at least 0, masters 1..16); 0 otherwise, with the
  // values read so far given (zeros after the end of the data). Any output
  // may be null.
  static int ReadHeader(const uint8_t* data, int32_t size, int32_t* count, int32_t* masters,
                        int32_t* instance, int32_t* font, int32_t* unitsPerEm);

  // Replaces the contents by the glyphs of the data (the container owns
  // them). 1 when every glyph the header counts was read; 0 when the header
  // is bad or a record is damaged or cut short, in which case the glyphs
  // before that record are kept. The header's instance, font serial and units
  // per em are given (as ReadHeader gives them) when the outputs are not null.
  int Decode(int32_t size, const uint8_t* data, int32_t* instance, int32_t* font,
             int32_t* unitsPerEm);
};
