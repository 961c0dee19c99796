// Outlines as Encapsulated PostScript in the one-letter path notation of
// drawing programs ("m", "l", "c", "f"): the reader that turns such a file or
// clipboard text into an outline, the writer of one master of an outline, and
// the import of a file into a glyph.
//
// The reader keeps every coordinate multiplied by 10 (tenths of a PostScript
// unit) in the 16-bit store; the importer scales that to the font. With the
// preference EditScaleEPS off one PostScript unit is a thousandth of the em,
// with it on the factors below make import and export inverses again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CONTOUR;
class FONT;
class GLYPH;
class ipsstream;

// The change kind of the before-glyph-change notice of an import: the frame
// records an undo step for it.
constexpr int kGlyphChangeImportEPS = 30;

// What the import tells the main frame. Either function may be empty.
struct EPS_NOTICES {
  // The glyph at the index is about to change (records an undo step).
  std::function<void(int32_t glyphIndex, int changeKind)> beforeGlyphChange;
  // The glyph at the index of the font has changed.
  std::function<void(int32_t glyphIndex, FONT* font)> glyphChanged;
};

// Reads EPS text into a new outline of the given masters (1..16); only the
// first master is filled, the others' points are 0. Null when the text does
// not start like an EPS file, when its prolog or setup end is missing, or when
// a path operator lacks operands. A file that ends early gives the paths
// completed until then (possibly none: an empty outline).
std::unique_ptr<CONTOUR> ReadEPS(ipsstream& stream, int masters);
std::unique_ptr<CONTOUR> ReadEPS(const uint8_t* data, size_t size, int masters);
// The file at the path (null when it cannot be read).
std::unique_ptr<CONTOUR> OpenEPS(const char* path, int masters);

// Import factor on the reader's stored values and export factor on font
// units, for the preference EditScaleEPS and the font's units per em.
double EPSImportFactor(int unitsPerEm);
double EPSExportFactor(int unitsPerEm);

// Appends to out one master of the outline as a small self-contained EPS file
// (quadratic runs become cubic curves). 1 when written; 0, with out as it
// was, for a missing or empty outline, a master the outline lacks or units
// per em of 0 or less.
int WriteEPS(std::string* out, const CONTOUR* outline, int master, int unitsPerEm);
// The same into a file, written beside the path and renamed over it; 0 also
// when the file cannot be written.
int WriteEPSFile(const char* path, const CONTOUR* outline, int master, int unitsPerEm);

// Adds the outline of the EPS file to a glyph (the given glyph, else the
// font's glyph at the index), scaled to the font and selected, the glyph's
// earlier nodes unselected. 1 on success (also when the file held no filled
// path, which adds nothing); 0 when there is no glyph, the file gave no
// outline, or the glyph refuses edits. The notices (null: none) bracket the
// change.
int ImportEPSIntoGlyph(FONT* font, int32_t glyphIndex, GLYPH* glyph, const char* path,
                       const EPS_NOTICES* notices = nullptr);
