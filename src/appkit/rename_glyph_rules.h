// What the rename dialog decides, as plain functions over a font and the
// glyph-name table: reading the typed Unicode values, whether a new name and
// values may be applied, deriving one from the other through the table, and
// applying them to the font (and to its class texts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FONT;
class GLYPH;
class NAMETABLE;

namespace rename_glyph {

// A glyph holds at most this many values; the parser stops there.
inline constexpr size_t kMaxValues = 64;

// The values of a text such as "0041, 41; 0041 x": tokens split at spaces,
// commas and semicolons, each read as a hexadecimal number (an optional "0x"
// and the hexadecimal digits it starts with). Tokens that are not numbers,
// carry a sign or exceed 16 bits are ignored; a value already taken is
// skipped; at most kMaxValues values, in the order typed. The whole text is
// read however long it is.
std::vector<uint16_t> ParseUnicodeText(std::string_view text);

// The glyph's values as four upper-case hexadecimal digits each, one space
// apart.
std::string FormatUnicodes(const GLYPH& glyph);

// Whether the new name and values may be applied to glyph `index`: a glyph
// must be there and the name must not be empty; unless replaceExisting, no
// other glyph may have the name or carry one of the values.
bool NewValuesAcceptable(const FONT* font, int32_t index, const std::string& newName,
                         const std::vector<uint16_t>& values, bool replaceExisting);

// The table's name of the first value it knows; empty when it knows none
// (or there is no table).
std::string NameFromUnicodes(const NAMETABLE* table, const std::vector<uint16_t>& values);

// The value of every table entry with exactly this name, in table order, as
// "%.4X" one space apart (no trailing space); empty when there is none.
std::string UnicodesFromName(const NAMETABLE* table, const std::string& name);

struct RENAME_REQUEST {
  std::string newName;
  std::vector<uint16_t> values;
  bool replaceExisting = false;
  bool keepReplaced = true;
  bool renameInClasses = false;
};

// Gives glyph `index` the new name and values. A glyph that already had the
// name or a value is deleted when replacing without keeping, else it keeps
// going under a unique name or without that value. The code map is rebuilt,
// and with renameInClasses every whole-word use of the old name in the class
// texts becomes the new name. Returns the glyph's index afterwards (a glyph
// deleted before it moves it down), -1 when nothing was applied.
int32_t ApplyRename(FONT& font, int32_t index, const RENAME_REQUEST& request);

}  // namespace rename_glyph
