// The glyph templates: small 24 x 24 one-bit pictures of characters, keyed by
// Unicode value, that the font window draws as a guide in a cell whose
// character has no glyph yet. They come from the template file, loaded once at
// start-up into the process-wide store; a font window command writes a new
// file from a font, which the next start reads.
//
// The file is a plain run of 74-byte records without a header: a 16-bit
// little-endian Unicode value, then the 72 bytes of its picture. A value may
// come more than once; the last record for it wins. A picture is 24 rows of
// 3 bytes, top row first, leftmost pixel in the high bit, ink 0 (the first 3
// bytes of each row of the glyph renderer's 24 x 24 bitmap).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FONT;

struct TEMPLATE_GLYPHS {
  uint16_t index[65536];  // picture number per BMP code, 0xFFFF none
  std::vector<std::array<uint8_t, 72>> pictures;
  const uint8_t* PictureOf(uint32_t code) const;  // null when none

  // Starts empty: no code has a picture.
  TEMPLATE_GLYPHS();
};
extern TEMPLATE_GLYPHS g_TemplateGlyphs;

// Empties the store and reads the template file into it (start-up). The
// file is "data/template.dat" in the user's data folder when that exists
// (the one WriteTemplateFile writes), else the program folder's "data/" with
// the name of the preference "TemplateFileName" (section "Options", default
// "template.dat", at most 255 characters of it). False when the file cannot
// be opened; the store then stays empty. A record cut short at the end is
// dropped.
bool LoadTemplateFile();

// Writes the templates of every glyph of the font that has a Unicode value,
// in glyph order, one record per value, to "data/template.dat" in the user's
// data folder (made when missing), through a file beside it that replaces it
// only when whole. The store in memory is left as it is: the new file counts
// from the next start. 0, or a negative code below.
int WriteTemplateFile(const FONT& font);

// ---- Below: what tests and the fuzz target reach ----

constexpr size_t kTemplateRecordBytes = 74;
constexpr size_t kTemplatePictureBytes = 72;
// The picture numbers fit 16 bits with 0xFFFF meaning none, so the store
// holds at most this many pictures; a later record for a value that has one
// replaces it in place, so only a file naming more distinct values than this
// loses some.
constexpr size_t kMaxTemplatePictures = 0xFFFF;

// Result codes of WriteTemplateFile.
constexpr int kTemplateNoFolder = -1;     // the user's data folder could not be made
constexpr int kTemplateWriteFailed = -2;  // the file could not be written whole

// Empties `store` and reads the records of a whole template file held in
// memory (the loader's own reading, without the file).
void LoadTemplateBytes(const uint8_t* data, size_t size, TEMPLATE_GLYPHS* store);

// Where LoadTemplateFile reads and WriteTemplateFile writes.
std::string TemplateFileToLoad();
std::string TemplateFileToWrite();
