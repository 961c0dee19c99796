// The rules of the font window's three commands that tie a font to the
// program's character-set files, as plain functions: the id and names a new
// encoding file is proposed with and the folder it goes to, the Unicode values
// a CMap gives glyphs named after CIDs, and the entries a font adds to the
// table of glyph names.
#pragma once

#include <string>

class ENCODINGLIST;
class FONT;
class NAMETABLE;
struct CIDCMAP;

namespace encoding_files {

// 1 + the largest id of the list (1 for an empty list).
int NextEncodingId(const ENCODINGLIST& list);
// "user<id>": the file name a new encoding file is proposed with.
std::string ProposedFileName(int id);
// "<font name> #<id>": the encoding name it is proposed with.
std::string ProposedEncodingName(const char* fontName, int id);
// The folder the save dialog starts in, with its trailing '/': the program's
// "encoding/" folder when it can be written, else the user's copy of it
// (made when missing), which the encoding list reads as well.
std::string EncodingSaveFolder();

// The number of a glyph name "CID_<n>", n read as a formatted scan of an
// integer reads it (decimal, "0x" hexadecimal, "0" octal, optional sign,
// anything after the digits ignored). False when the name does not read so.
bool ReadCIDName(const char* name, long* cid);

// Gives the font's glyphs the Unicode values of a CMap: every value of the
// font goes; a glyph named after a CID gets the highest code of the CMap that
// maps to that CID (code 0 never). The number of glyphs given a value.
int AssignUnicodesFromCMap(FONT& font, const CIDCMAP& cmap);

// Adds the names of the font's glyphs to the table, each with the glyph's
// first Unicode value; a glyph without a value adds nothing. A name already
// in the table takes the glyph's value only with `replace`. The number of
// entries added or changed.
int ExpandNameTable(const FONT& font, NAMETABLE& table, bool replace);

}  // namespace encoding_files
