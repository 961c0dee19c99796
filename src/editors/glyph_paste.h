// Whole glyphs between the clipboard and a font, as rules that need no
// window: the clipboard blocks read within their exact length, a glyph
// collection read and checked before anything is inserted, a pasted glyph
// fitted to the font it lands in, the layers Paste Special copies, and the
// glyphs it copies them onto.
//
// Clipboard bytes may come from any program: every reader here is bounds
// checked, and a collection that does not read whole is refused as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CLIPBOARDGLYPHS;
class FONT;
class GLYPH;

// The forms whole glyphs travel in: the font window's selection, and the
// one glyph the glyph window copies.
inline constexpr const char* kGlyphCollectionFormat = "SX Glyph Collection";
inline constexpr const char* kSingleGlyphFormat = "SX Glyph";

// Whether the named format is on the clipboard (false when it cannot be
// registered).
bool ClipboardHasFormat(const char* name);
// The bytes under a named format; nothing when it is not there.
std::optional<std::vector<uint8_t>> ClipboardBlockOf(const char* name);
// The one-master glyph of a "SX Glyph" block; null when the block is no
// glyph, does not read cleanly, or is cut short.
std::unique_ptr<GLYPH> ReadGlyphBlock(const std::vector<uint8_t>& block);

// What a collection's header says of where its glyphs come from.
struct GLYPH_COLLECTION_SOURCE {
  int32_t count = 0;
  int32_t masters = 0;
  // The writing program's per-run token and the source font's serial.
  int32_t instance = 0;
  int32_t serial = 0;
  int32_t unitsPerEm = 0;

  // Written by this very run of the program.
  bool FromThisProgram() const;
  // Copied from this font in this run (a serial is never given twice).
  bool FromFont(const FONT& font) const;
};

enum class CollectionRead {
  kRead,
  // The header or some record does not read, or the count runs past the
  // bytes: nothing may be pasted.
  kDamaged,
  // The glyphs have another number of masters than the font.
  kMastersDiffer,
};

// The header checked, its master count against fontMasters, then every
// glyph decoded into `glyphs` (which owns them). The source is filled from
// whatever header could be read. On anything but kRead `glyphs` is empty.
CollectionRead ReadGlyphCollection(const std::vector<uint8_t>& bytes, int32_t fontMasters,
                                   GLYPH_COLLECTION_SOURCE* source, CLIPBOARDGLYPHS* glyphs);

// The glyphs of the cells, in the order given, for the clipboard: a glyph
// with components goes as a copy whose components are outlines, every other
// one as a plain copy, each with its cell. Empty cells are skipped.
void CollectCellGlyphs(const FONT& font, const std::vector<int32_t>& cells,
                       CLIPBOARDGLYPHS* glyphs);

// What a clipboard glyph holds of glyph indexes of its source: every
// component (the copies this program writes carry outlines in their place,
// so components in the data name glyphs of some other table), and its
// kerning pairs: all of them, or with keepPairs those that name no glyph of
// the font.
void DropClipboardReferences(GLYPH& glyph, const FONT& font, bool keepPairs);

// Every master scaled by to / from about the origin, hints, metrics and
// guides along (the TrueType data goes). Nothing when the two are equal or
// either is not positive.
void ScaleGlyphToUnitsPerEm(GLYPH& glyph, int32_t from, int32_t to);

// Fits a glyph read from the clipboard to the target font: scaled from the
// source's units per em; copied within the font it keeps its TrueType data;
// from another font still open in this program its stored TrueType outline
// goes and its visual program is re-targeted to the target's zones and
// stems from sourceFont (freed when it has none, has components, or the
// source font is not at hand); a copy that sourceFont names as the target
// itself keeps its program and loses only the stored outline; from a font
// closed since, or from another program, every TrueType part goes.
void AdaptGlyphToFont(GLYPH& glyph, FONT& target, bool sameFont, bool sourceOpen,
                      int32_t sourceUnitsPerEm, FONT* sourceFont);

// The Paste Special layer bits handled here rather than by AssignParts.
inline constexpr uint32_t kPasteLeftKerning = 0x10;
inline constexpr uint32_t kPasteRightKerning = 0x20;

// Gives the font's glyph `target` the layers of `source` (a clipboard copy of
// a glyph of this font) that the mask names. The kerning bits look up the
// glyph of the source's name in the font: with the left bit, every glyph
// kerned against it gets the same pair against the target (its values
// copied over the pair it has, or a new pair appended); with the right bit
// the target's own pairs become a copy of that glyph's. Nothing of kerning
// when no glyph bears the name.
void PasteLayers(FONT& font, int32_t target, const GLYPH& source, uint32_t mask);

// The glyphs Paste Special copies onto: those shown in the cells and the
// current cell, by ascending cell, each glyph once. Empty cells give none.
std::vector<int32_t> PasteSpecialTargets(const FONT& font, const std::vector<int32_t>& cells,
                                         int32_t current);
