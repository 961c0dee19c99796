// Kerning pairs of a glyph (it is the left-hand glyph of each pair) and the
// upkeep of every glyph-index reference the glyph holds, kerning keys and
// component indexes alike, when the font's glyph table changes.
#include "model/glyph.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/geomcontext.h"
#include "model/weightvector.h"

namespace {

constexpr int64_t kMaxIndex = std::numeric_limits<int32_t>::max();

// Gives the values array exactly one slot per key: missing slots are added as
// zeros (a keys array may run ahead of its values), slots beyond the keys are
// dropped.
void MatchValuesToKeys(GLYPH& g) {
  if (!g.kerningValues) return;
  EXARRAY<int16_t>& values = *g.kerningValues;
  const int32_t keys = g.kerningKeys.count;
  if (values.count < keys)
    values.ElementAtGrow(keys - 1);
  else if (values.count > keys)
    values.RemoveAt(keys, values.count - keys, true);
}

int16_t* ValueSlot(EXARRAY<int16_t>& values, int32_t i) {
  return values.data() + int64_t(i) * values.width;
}

bool IsZeroSlot(const int16_t* slot, int32_t width) {
  return std::all_of(slot, slot + width, [](int16_t v) { return v == 0; });
}

}  // namespace

EXARRAY<int16_t>& GLYPH::KerningValues() {
  if (!kerningValues) {
    auto values = std::make_unique<EXARRAY<int16_t>>();
    values->width = Masters();
    values->Init(true);  // fill 0, growth step from the slot size
    kerningValues = std::move(values);
  }
  return *kerningValues;
}

int32_t GLYPH::FindKerningPair(int32_t key) const {
  if (!kerningValues) return -1;
  const int32_t* keys = kerningKeys.data();
  for (int32_t i = 0; i < kerningKeys.count; ++i)
    if (keys[i] == key) return i;
  return -1;
}

int32_t GLYPH::GetKerningValue(const GEOMCONTEXT& context, int32_t key) const {
  const int32_t i = FindKerningPair(key);
  if (i < 0) return 0;
  const EXARRAY<int16_t>& values = *kerningValues;
  int32_t value = 0;
  // A key without its value slot yet reads as zeros; nothing is grown here.
  if (i < values.count) {
    const int16_t* slot = values.data() + int64_t(i) * values.width;
    if (context.master == -1) {
      if (context.weights) {
        // Weights beyond the slot have no values to blend.
        WEIGHTVECTOR limited = *context.weights;
        limited.count = std::min(limited.count, values.width);
        value = limited.BlendShortX(slot, sizeof(int16_t));
      }
    } else if (context.master >= 0 && context.master < values.width) {
      value = slot[context.master];
    }
  }
  return context.ToScreenX(value);
}

void GLYPH::RemoveKerningPairAt(int32_t i) {
  if (i < 0 || i >= kerningKeys.count) return;
  MatchValuesToKeys(*this);
  kerningKeys.RemoveAt(i, 1, true);
  if (kerningValues) kerningValues->RemoveAt(i, 1, true);
}

int16_t GLYPH::KerningValueAt(int32_t i, int32_t m) const {
  if (!kerningValues || i < 0 || i >= kerningKeys.count || i >= kerningValues->count || m < 0 ||
      m >= kerningValues->width)
    return 0;
  return kerningValues->data()[int64_t(i) * kerningValues->width + m];
}

bool GLYPH::SetKerningValueAt(int32_t i, int32_t m, int16_t value) {
  if (!kerningValues || i < 0 || i >= kerningKeys.count || m < 0 || m >= kerningValues->width)
    return false;
  MatchValuesToKeys(*this);
  ValueSlot(*kerningValues, i)[m] = value;
  return true;
}

bool GLYPH::IsZeroKerningAt(int32_t i) const {
  if (!kerningValues || i < 0 || i >= kerningValues->count) return true;
  const int16_t* slot = kerningValues->data() + int64_t(i) * kerningValues->width;
  return IsZeroSlot(slot, kerningValues->width);
}

int32_t GLYPH::AppendKerningPair(int32_t key, int16_t value, int32_t m) {
  if (key < 0 || m < 0 || m >= (kerningValues ? kerningValues->width : Masters())) return -1;
  // Keys held without a values array were never pairs; a new array must
  // not pair them with the first slots.
  if (!kerningValues) kerningKeys.RemoveAll();
  EXARRAY<int16_t>& values = KerningValues();
  MatchValuesToKeys(*this);
  const int32_t index = kerningKeys.count;
  int16_t* slot = values.ElementAtGrow(index);
  std::fill(slot, slot + values.width, int16_t(0));
  slot[m] = value;
  kerningKeys.Append(&key, 1);
  return index;
}

void GLYPH::SetKerningPair(int32_t key, int16_t value, int32_t m, int allMasters,
                           int removeWhenZero) {
  // Keys are glyph indexes; the master must exist in the glyph and in its slots.
  if (key < 0 || m < 0 || m >= Masters()) return;
  if (kerningValues && m >= kerningValues->width) return;
  const int32_t i = FindKerningPair(key);
  if (i < 0) {
    if (value == 0) return;
    const int32_t added = AppendKerningPair(key, value, m);
    if (allMasters && added >= 0) {
      int16_t* slot = ValueSlot(*kerningValues, added);
      std::fill(slot, slot + kerningValues->width, value);
    }
    return;
  }
  MatchValuesToKeys(*this);
  EXARRAY<int16_t>& values = *kerningValues;
  int16_t* slot = ValueSlot(values, i);
  if (value == 0 && removeWhenZero) {
    bool othersZero = true;
    for (int32_t k = 0; k < values.width; ++k)
      if (k != m && slot[k] != 0) othersZero = false;
    if (allMasters || othersZero) {
      RemoveKerningPairAt(i);
      return;
    }
  }
  slot[m] = value;
}

void GLYPH::ResetKerning(int32_t m) {
  if (m < 0 || m >= Masters()) return;
  if (Masters() == 1) {
    ClearKerning();
    return;
  }
  if (!kerningValues || m >= kerningValues->width) return;
  MatchValuesToKeys(*this);
  EXARRAY<int16_t>& values = *kerningValues;
  for (int32_t i = 0; i < values.count; ++i)
    ValueSlot(values, i)[m] = 0;
}

void GLYPH::RemoveZeroKerning() {
  if (!kerningValues) return;
  MatchValuesToKeys(*this);
  EXARRAY<int16_t>& values = *kerningValues;
  const int32_t n = kerningKeys.count;
  const size_t slotBytes = size_t(values.slotBytes);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (IsZeroSlot(ValueSlot(values, i), values.width)) continue;
    if (kept != i) {
      kerningKeys.data()[kept] = kerningKeys.data()[i];
      std::memcpy(ValueSlot(values, kept), ValueSlot(values, i), slotBytes);
    }
    ++kept;
  }
  kerningKeys.RemoveAt(kept, n - kept, true);
  values.RemoveAt(kept, n - kept, true);
}

void GLYPH::ClearKerning() {
  kerningKeys.RemoveAll();
  kerningValues.reset();
}

// The one scheme behind every renumbering. Each reference r (kerning key or
// component index) is either deleted (deleted(r)) or becomes renumber(r).
// Flags: 1 keeps the old kerning keys (and old component indexes unless
// decomposing), 2 decomposes components whose glyph is deleted instead of
// dropping them. A component index below 0 means "no glyph" and is never
// touched. Returns 1 when a pair or a component was dropped.
template <typename Deleted, typename Renumber>
int GLYPH::DropReferences(Deleted deleted, Renumber renumber, const GLYPHTABLE* glyphs, int flags) {
  int dropped = 0;
  MatchValuesToKeys(*this);
  EXARRAY<int16_t>* values = kerningValues.get();
  const int32_t n = kerningKeys.count;
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t key = kerningKeys.data()[i];
    if (deleted(key)) {
      dropped = 1;
      continue;
    }
    kerningKeys.data()[kept] = (flags & 1) ? key : renumber(key);
    if (values && kept != i)
      std::memcpy(ValueSlot(*values, kept), ValueSlot(*values, i), size_t(values->slotBytes));
    ++kept;
  }
  kerningKeys.RemoveAt(kept, n - kept, true);
  if (values) values->RemoveAt(kept, n - kept, true);

  if (!components) return dropped;
  if (flags & 2) {
    int32_t i = 0;
    while (components && i < components->count) {
      int32_t& index = components->data()[i].index;
      if (index < 0 || !deleted(index)) {
        if (index >= 0) index = renumber(index);
        ++i;
        continue;
      }
      const int32_t before = components->count;
      DecomposeComponent(i, glyphs);
      // Without a glyph table nothing is decomposed; the reference must go all
      // the same, since its glyph no longer exists.
      if (components && components->count == before) {
        components->RemoveAt(i, 1, true);
        dropped = 1;
      }
    }
  } else {
    const int32_t count = components->count;
    SEACDATA* items = components->data();
    int32_t keptComponents = 0;
    for (int32_t i = 0; i < count; ++i) {
      SEACDATA item = items[i];
      if (item.index >= 0) {
        if (deleted(item.index)) {
          dropped = 1;
          continue;
        }
        if (!(flags & 1)) item.index = renumber(item.index);
      }
      items[keptComponents++] = item;
    }
    components->RemoveAt(keptComponents, count - keptComponents, true);
  }
  if (components && components->count == 0) components.reset();
  return dropped;
}

void GLYPH::ShiftGlyphIndexes(int32_t first, int32_t delta) {
  // Negative references name no glyph and are left alone. A reference the
  // shift would carry below 0 or past the 32-bit range is dropped: it named a
  // glyph that is gone.
  const int32_t from = std::max(first, 0);
  auto shifted = [from, delta](int32_t r) { return r >= from ? int64_t(r) + delta : int64_t(r); };
  DropReferences(
      [&](int32_t r) {
        const int64_t v = shifted(r);
        return r >= from && (v < 0 || v > kMaxIndex);
      },
      [&](int32_t r) { return int32_t(shifted(r)); }, nullptr, 0);
}

void GLYPH::RemapGlyphIndexes(const int32_t* table, int32_t tableCount) {
  // A reference outside the table, or one the table maps below 0, cannot be
  // renumbered and is dropped like a deleted glyph (components included).
  if (!table || tableCount < 0) return;
  DropReferences([=](int32_t r) { return r < 0 || r >= tableCount || table[r] < 0; },
                 [=](int32_t r) { return table[r]; }, nullptr, 0);
}

void GLYPH::SwapGlyphIndexes(int32_t g1, int32_t g2) {
  if (g1 < 0 || g2 < 0 || g1 == g2) return;
  auto swapped = [=](int32_t r) {
    if (r == g1) return g2;
    if (r == g2) return g1;
    return r;
  };
  DropReferences([](int32_t) { return false; }, swapped, nullptr, 0);
}

int GLYPH::RemapGlyphs(const int32_t* table, int32_t tableCount, const GLYPHTABLE* glyphs,
                       int flags) {
  if (!table || tableCount < 0) return 0;
  return DropReferences([=](int32_t r) { return r < 0 || r >= tableCount || table[r] < 0; },
                        [=](int32_t r) { return table[r]; }, glyphs, flags);
}

int GLYPH::RemoveKerningRange(int32_t a, int32_t b, const GLYPHTABLE* glyphs, int flags) {
  if (a < 0 || b < a) return 0;
  const int64_t removed = int64_t(b) - a + 1;
  return DropReferences([=](int32_t r) { return r >= a && r <= b; },
                        [=](int32_t r) { return r > b ? int32_t(r - removed) : r; }, glyphs, flags);
}

int GLYPH::HasContent(uint32_t kinds) const {
  const EXARRAY<HLINK>* hl = hints ? hints->hlinks.get() : nullptr;
  const EXARRAY<HLINK>* vl = hints ? hints->vlinks.get() : nullptr;
  const struct {
    uint32_t bit;
    bool present;
  } parts[] = {
      {0x1, NodeCount() > 0},
      {0x2, hints && hints->hhints.count > 0},
      {0x4, hints && hints->vhints.count > 0},
      {0x8, guides && guides->hguides.count > 0},
      {0x10, guides && guides->vguides.count > 0},
      {0x20, components && components->count > 0},
      {0x40, image.width != 0 && image.height != 0 && image.bits != nullptr},
      {0x80, mask != nullptr},
      {0x100, hl && hl->count > 0},
      {0x200, vl && vl->count > 0},
      {0x1000, !hintingProgram.empty()},
      {0x2000, ttData != nullptr},
  };
  for (const auto& part : parts)
    if ((kinds & part.bit) && part.present) return 1;
  return 0;
}
