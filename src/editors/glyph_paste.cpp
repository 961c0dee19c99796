#include "editors/glyph_paste.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "formats/clipboard_glyphs.h"
#include "hinting/tth_interpreter.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"
#include "platform/clipboard.h"

namespace glyph_paste_detail {

// A glyph's components, and its visual TrueType program (GLYPH::HasContent).
constexpr uint32_t kHasComponents = 0x20;
constexpr uint32_t kHasVisualProgram = 0x1000;

// One kerning pair with its value in every master of the glyph's table.
struct PAIR_COPY {
  int32_t key = 0;
  std::vector<int16_t> values;
};

int32_t TableWidth(const GLYPH& glyph) {
  return glyph.kerningValues ? glyph.kerningValues->width : 0;
}

PAIR_COPY PairAt(const GLYPH& glyph, int32_t i) {
  PAIR_COPY pair;
  pair.key = glyph.kerningKeys.data()[i];
  for (int32_t m = 0; m < TableWidth(glyph); ++m)
    pair.values.push_back(glyph.KerningValueAt(i, m));
  return pair;
}

// Sets pair j of the glyph to the values, master by master as far as both
// tables reach.
void SetPairValues(GLYPH& glyph, int32_t j, const std::vector<int16_t>& values) {
  for (size_t m = 0; m < values.size(); ++m)
    glyph.SetKerningValueAt(j, int32_t(m), values[m]);
}

// The glyph's pair with the key, appended (0 in every master) when missing;
// -1 when none can be made.
int32_t PairWith(GLYPH& glyph, int32_t key) {
  const int32_t j = glyph.FindKerningPair(key);
  return j >= 0 ? j : glyph.AppendKerningPair(key, 0, 0);
}

// Every glyph kerned against s gets the same pair against the target.
void CopyPairsAgainst(FONT& font, int32_t s, int32_t target) {
  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    GLYPH* glyph = font.GetGlyph(g);
    if (!glyph) continue;
    const int32_t i = glyph->FindKerningPair(s);
    if (i < 0) continue;
    const PAIR_COPY pair = PairAt(*glyph, i);
    const int32_t j = PairWith(*glyph, target);
    if (j >= 0) SetPairValues(*glyph, j, pair.values);
  }
}

// The target's pairs become a copy of the source's (the two may be one).
void CopyOwnPairs(const GLYPH& source, GLYPH& target) {
  std::vector<PAIR_COPY> pairs;
  // Keys without a table of values are no pairs.
  if (source.kerningValues)
    for (int32_t i = 0; i < source.KerningCount(); ++i)
      pairs.push_back(PairAt(source, i));
  target.ClearKerning();
  for (const PAIR_COPY& pair : pairs) {
    const int32_t j = target.AppendKerningPair(pair.key, 0, 0);
    if (j >= 0) SetPairValues(target, j, pair.values);
  }
}

}  // namespace glyph_paste_detail

namespace gpd = glyph_paste_detail;

// ---------------------------------------------------------------------------
// Clipboard blocks

bool ClipboardHasFormat(const char* name) {
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(name);
  return format != 0 && ui::ClipboardHas(format);
}

std::optional<std::vector<uint8_t>> ClipboardBlockOf(const char* name) {
  const ui::ClipboardFormat format = ui::ClipboardFormatByName(name);
  if (format == 0) return std::nullopt;
  return ui::ClipboardGet(format);
}

std::unique_ptr<GLYPH> ReadGlyphBlock(const std::vector<uint8_t>& block) {
  // The glyph reader takes data that stops between two sections as a shorter
  // form, which for a clipboard block means one cut short; so it reads a
  // copy with one byte more, which a form that ends with its end tag never
  // reaches.
  if (block.empty() || block.size() >= size_t(std::numeric_limits<int32_t>::max())) return nullptr;
  std::vector<uint8_t> padded(block);
  padded.push_back(0);
  BINSTREAM s;
  s.Attach(padded.data(), int32_t(padded.size()));
  auto glyph = std::make_unique<GLYPH>(1);
  if (glyph->Read(s) != 1 || s.ReadPastEnd() || glyph->Error() != 0) return nullptr;
  if (s.GetSize() > int64_t(block.size())) return nullptr;
  return glyph;
}

// ---------------------------------------------------------------------------
// Collections

bool GLYPH_COLLECTION_SOURCE::FromThisProgram() const {
  return instance == ProgramInstance();
}

bool GLYPH_COLLECTION_SOURCE::FromFont(const FONT& font) const {
  return FromThisProgram() && serial == font.serial;
}

CollectionRead ReadGlyphCollection(const std::vector<uint8_t>& bytes, int32_t fontMasters,
                                   GLYPH_COLLECTION_SOURCE* source, CLIPBOARDGLYPHS* glyphs) {
  GLYPH_COLLECTION_SOURCE header;
  glyphs->DeleteGlyphs();
  const bool fits = !bytes.empty() && bytes.size() < size_t(std::numeric_limits<int32_t>::max());
  const int32_t size = fits ? int32_t(bytes.size()) : 0;
  const int headerRead =
      fits ? CLIPBOARDGLYPHS::ReadHeader(bytes.data(), size, &header.count, &header.masters,
                                         &header.instance, &header.serial, &header.unitsPerEm)
           : 0;
  if (source) *source = header;
  if (headerRead != 1) return CollectionRead::kDamaged;
  if (header.masters != fontMasters) return CollectionRead::kMastersDiffer;
  // A count past the bytes or a record cut short refuses the whole: no
  // glyph of it may be pasted.
  if (glyphs->Decode(size, bytes.data(), nullptr, nullptr, nullptr) != 1 ||
      glyphs->glyphs.count != header.count) {
    glyphs->DeleteGlyphs();
    return CollectionRead::kDamaged;
  }
  // Every glyph must fit the font's masters, not just the first.
  for (int32_t i = 0; i < glyphs->glyphs.count; ++i) {
    const GLYPH* glyph = glyphs->glyphs.data()[i];
    if (!glyph || glyph->Masters() != fontMasters) {
      glyphs->DeleteGlyphs();
      return glyph ? CollectionRead::kMastersDiffer : CollectionRead::kDamaged;
    }
  }
  return CollectionRead::kRead;
}

void CollectCellGlyphs(const FONT& font, const std::vector<int32_t>& cells,
                       CLIPBOARDGLYPHS* glyphs) {
  for (int32_t cell : cells) {
    const int32_t g = cell >= 0 ? font.GlyphIndexAtCode(cell) : -1;
    const GLYPH* glyph = g >= 0 ? font.GetGlyph(g) : nullptr;
    if (!glyph) continue;
    // The receiving font may lack the component glyphs: they go as outlines.
    if (glyph->HasContent(gpd::kHasComponents))
      glyphs->AddDecomposed(glyph, cell, &font.glyphs);
    else
      glyphs->Add(glyph, cell);
  }
}

// ---------------------------------------------------------------------------
// Fitting a pasted glyph to its font

void DropClipboardReferences(GLYPH& glyph, const FONT& font, bool keepPairs) {
  glyph.components.reset();
  if (keepPairs)
    glyph.RemoveKerningRange(font.GlyphCount(), std::numeric_limits<int32_t>::max(), nullptr, 0);
  else
    glyph.ClearKerning();
}

void ScaleGlyphToUnitsPerEm(GLYPH& glyph, int32_t from, int32_t to) {
  if (from <= 0 || to <= 0 || from == to) return;
  // Hints, metrics and guides scale with the outline (the option word of
  // every whole-glyph scaling).
  ScaleGlyphMasters(glyph, double(to) / double(from), 15);
}

void AdaptGlyphToFont(GLYPH& glyph, FONT& target, bool sameFont, bool sourceOpen,
                      int32_t sourceUnitsPerEm, FONT* sourceFont) {
  ScaleGlyphToUnitsPerEm(glyph, sourceUnitsPerEm, target.info.upm);
  if (sameFont) return;
  if (!sourceOpen) {
    // Nothing is left to map the TrueType data from.
    glyph.FreeTrueTypeData();
    return;
  }
  // The stored outline belongs to the source font's file.
  glyph.FreeTTGlyphData();
  // A copy within its own font (a Ctrl drop) has a program made for this
  // very font's zones and stems: it stays as it is.
  if (sourceFont == &target) return;
  if (!glyph.HasContent(gpd::kHasVisualProgram) || glyph.HasContent(gpd::kHasComponents) ||
      sourceFont == nullptr) {
    glyph.FreeTTHProgram();
    return;
  }
  TTH_INTERPRETER interpreter(nullptr, &target);
  interpreter.AdaptProgram(sourceFont, &glyph);
}

// ---------------------------------------------------------------------------
// Paste Special

void PasteLayers(FONT& font, int32_t target, const GLYPH& source, uint32_t mask) {
  GLYPH* glyph = font.GetGlyph(target);
  if (!glyph) return;
  glyph->AssignParts(&source, mask & ~(kPasteLeftKerning | kPasteRightKerning));
  if (!(mask & (kPasteLeftKerning | kPasteRightKerning))) return;
  // Kerning keys are glyph indexes of the font: the pairs are those of the
  // glyph the copy was made of, as the font holds it now.
  int32_t s = -1;
  if (!source.Name() || !font.FindGlyphByName(source.Name(), &s, 0) || s < 0) return;
  if (mask & kPasteLeftKerning) gpd::CopyPairsAgainst(font, s, target);
  if (mask & kPasteRightKerning)
    if (const GLYPH* named = font.GetGlyph(s)) gpd::CopyOwnPairs(*named, *glyph);
}

std::vector<int32_t> PasteSpecialTargets(const FONT& font, const std::vector<int32_t>& cells,
                                         int32_t current) {
  std::set<int32_t> ordered(cells.begin(), cells.end());
  if (current >= 0) ordered.insert(current);
  std::vector<int32_t> targets;
  std::set<int32_t> seen;
  for (int32_t cell : ordered) {
    if (cell < 0) continue;
    const int32_t g = font.GlyphIndexAtCode(cell);
    if (g < 0 || !font.GetGlyph(g) || !seen.insert(g).second) continue;
    targets.push_back(g);
  }
  return targets;
}
