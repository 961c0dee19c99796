#include "editors/glyph_drop.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "editors/glyph_paste.h"
#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"

namespace glyph_drop {

namespace {

// Flags of the placement operations a drop sets.
constexpr uint16_t kAlways = FONT::kNameFromTarget;

// Whether every component of the glyph refers to one of the glyphs.
bool ComponentsAmong(const GLYPH& glyph, const std::unordered_set<int32_t>& glyphs) {
  if (!glyph.components) return true;
  for (int32_t i = 0; i < glyph.components->count; ++i)
    if (glyphs.count(glyph.components->data()[i].index) == 0) return false;
  return true;
}

}  // namespace

DragAnswer AnswerDragQuery(const FONT* target, const FONT* source, bool sameFont, bool ctrl) {
  if (sameFont && target && (!ctrl || target->chart_mode == FONT::kIndexMode))
    return DragAnswer::kMove;
  if (!target || !source || !SameMasterCount(*target, *source)) return DragAnswer::kRefuse;
  return DragAnswer::kCopy;
}

bool DropCopies(bool sameFont, const DropKeys& keys, int targetMode) {
  return !sameFont || (keys.ctrl && !keys.alt && targetMode != FONT::kIndexMode);
}

bool SameMasterCount(const FONT& a, const FONT& b) {
  return FontMasters(a) == FontMasters(b);
}

int32_t LimitIndexDrop(int32_t drop, int32_t cellCount, int32_t count) {
  return std::max<int32_t>(0, std::min<int64_t>(drop, int64_t(cellCount) - count));
}

CellSpan RangeAtRisk(bool copy, int32_t drop, int32_t count, int32_t firstSelected,
                     int32_t lastSelected) {
  const int32_t end = int32_t(std::min<int64_t>(int64_t(drop) + count - 1, INT32_MAX));
  if (copy) return {drop, end};
  if (drop > firstSelected) return {std::max(drop, lastSelected + 1), end};
  return {drop, std::min(end, firstSelected - 1)};
}

bool WarnsBeforeDrop(bool copy, bool shift, int targetMode) {
  if (copy) return !shift;
  return targetMode != FONT::kIndexMode;
}

uint16_t PlacementFlags(bool copy, const DropKeys& keys, bool removeReplaced, bool namesCustom) {
  if (copy && keys.shift) return FONT::kAddAsNew;
  uint16_t flags = kAlways;
  if (keys.ctrl && keys.alt) flags |= FONT::kKeepOld;
  if (removeReplaced) flags |= FONT::kReplace;
  if (!copy && keys.alt && namesCustom) flags |= FONT::kWriteEncoding;
  return flags;
}

void AdaptDroppedGlyph(GLYPH& copy, FONT& target, FONT& source) {
  const uint16_t from = source.info.upm;
  const uint16_t to = target.info.upm;
  // TrueType data made for another em does not survive the scale. A font
  // without units per em (a damaged file) gives no scale.
  if (from != 0 && to != 0 && from != to) copy.FreeTrueTypeData();
  AdaptGlyphToFont(copy, target, false, true, from, &source);
  copy.ClearKerning();
}

std::vector<std::pair<int32_t, int32_t>> CopyDroppedGlyphs(FONT& target, FONT& source,
                                                           const std::vector<int32_t>& sourceCells,
                                                           int32_t drop, int32_t count,
                                                           uint16_t flags,
                                                           const PlacedNotice& notice) {
  const size_t n = std::min(sourceCells.size(), size_t(std::max(count, 0)));
  std::unordered_set<int32_t> dropped;
  for (size_t k = 0; k < n; ++k) {
    const int32_t g = source.GlyphIndexAtCode(sourceCells[k]);
    if (g >= 0 && source.GetGlyph(g)) dropped.insert(g);
  }

  // Every copy is made before the first is placed: within one font a
  // placement may replace a glyph that a later source cell shows.
  struct Pending {
    int32_t source = -1;
    std::unique_ptr<GLYPH> copy;
    // The components of a composite made of dropped glyphs wait outside it
    // until every glyph has its new index: the placement may replace glyphs
    // of the target, and those must not be taken for the source's.
    std::unique_ptr<EXARRAY<SEACDATA>> components;
  };
  std::vector<Pending> pending(n);
  for (size_t k = 0; k < n; ++k) {
    const int32_t g = source.GlyphIndexAtCode(sourceCells[k]);
    const GLYPH* original = g >= 0 ? source.GetGlyph(g) : nullptr;
    if (!original) continue;
    Pending& p = pending[k];
    p.source = g;
    p.copy = std::make_unique<GLYPH>(*original);
    const bool composite = p.copy->components && p.copy->components->count > 0;
    const bool along = composite && ComponentsAmong(*p.copy, dropped);
    if (composite && !along) p.copy->Decompose(&source.glyphs);
    // Fitted with its components in place, so their offsets scale with the
    // outline and the composite's program is judged as a composite's.
    AdaptDroppedGlyph(*p.copy, target, source);
    if (along) p.components = std::move(p.copy->components);
  }

  std::vector<std::pair<int32_t, int32_t>> pairs;
  std::vector<std::pair<int32_t, std::unique_ptr<EXARRAY<SEACDATA>>>> waiting;
  for (size_t k = 0; k < n; ++k) {
    const int32_t code = int32_t(std::min<int64_t>(int64_t(drop) + int64_t(k), INT32_MAX));
    Pending& p = pending[k];
    if (!p.copy) continue;
    const int32_t before = target.GlyphIndexAtCode(code);
    GLYPH* raw = p.copy.get();
    const int32_t placed = target.InsertGlyphAtCode(code, raw, flags, -1);
    // The font owns the glyph once it has an index for it.
    if (placed >= 0 && target.GetGlyph(placed) == raw) {
      p.copy.release();
      pairs.emplace_back(p.source, placed);
      if (p.components) waiting.emplace_back(placed, std::move(p.components));
    }
    if (notice) notice(before, placed);
  }

  std::unordered_map<int32_t, int32_t> newIndex;
  for (const auto& [from, to] : pairs)
    newIndex.emplace(from, to);
  for (auto& [glyph, components] : waiting) {
    GLYPH* composite = target.GetGlyph(glyph);
    if (!composite) continue;
    // A base that found no place in the target leaves its component
    // nothing to point at there: that component goes.
    for (int32_t i = components->count; i-- > 0;) {
      const auto found = newIndex.find(components->data()[i].index);
      if (found == newIndex.end())
        components->RemoveAt(i, 1, false);
      else
        components->data()[i].index = found->second;
    }
    if (components->count > 0) composite->components = std::move(components);
  }
  return pairs;
}

bool MoveDroppedGlyphs(FONT& font, const std::vector<int32_t>& selectedCells, int32_t drop,
                       int32_t count, uint16_t flags, const PlacedNotice& notice) {
  const size_t n = std::min(selectedCells.size(), size_t(std::max(count, 0)));
  if (n == 0) return false;
  bool changed = false;
  auto move = [&](int32_t from, int32_t to) {
    const int32_t before = font.GlyphIndexAtCode(to);
    const int32_t moving = font.GlyphIndexAtCode(from);
    if (font.MoveCode(from, to, flags)) changed = true;
    if (notice) notice(before, moving);
  };
  if (drop > selectedCells.front()) {
    for (size_t k = n; k-- > 0;)
      move(selectedCells[k], int32_t(int64_t(drop) + int64_t(k)));
  } else {
    for (size_t k = 0; k < n; ++k)
      move(selectedCells[k], int32_t(int64_t(drop) + int64_t(k)));
  }
  return changed;
}

}  // namespace glyph_drop
