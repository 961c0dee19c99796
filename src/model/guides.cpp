/*
 * Keeps guides in two flat arrays, one slot per guide with a value for each master, so guide g's
 * value for master k sits at g * masters + k. The master conversions build a separate set and fill
 * it slot by slot through the helpers at the top, which trust their callers for index ranges. Hit
 * testing reduces each slot to the one value the context shows and tests the guide's line at the
 * screen point. Writing and reading go through the horizontal array first, then the vertical one,
 * and must keep that shared order.
 */
#include "model/guides.h"

#include <algorithm>
#include <limits>

#include "model/binstream.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/model_helpers.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"

// The blends below step over a slot's values four bytes apart.
static_assert(sizeof(SHINT) == 4);

namespace {

// The caller guarantees 0 <= i < m. The index is computed in 64 bits so that a large guide count
// cannot overflow the product.
void CopyMaster(const EXARRAY<SHINT>& from, int32_t m, int32_t i, EXARRAY<SHINT>& to) {
  SizeTo(to, from.count);
  for (int32_t g = 0; g < from.count; ++g)
    to.data()[g] = from.data()[int64_t(g) * m + i];
}

// With m = 2, a slot {a, b} becomes {a, b, a, b}; the target must already have width 2 * m.
void DoubleSlots(const EXARRAY<SHINT>& from, int32_t m, EXARRAY<SHINT>& to) {
  SizeTo(to, from.count);
  for (int32_t i = 0; i < from.count; ++i) {
    const SHINT* old = from.data() + int64_t(i) * m;
    SHINT* slot = to.data() + int64_t(i) * 2 * m;
    for (int32_t k = 0; k < m; ++k)
      slot[k] = slot[m + k] = old[k];
  }
}

// The difference is taken in 32 bits because two 16-bit values can lie up to 65535 apart. For a =
// 100, b = 300 and f = 0.25 the result is 150; an f outside 0..1 extrapolates.
int16_t Between(int16_t a, int16_t b, double f) {
  // Low 16 bits, like every other 16-bit value the model computes.
  return int16_t(WrapAdd(a, RoundHalfDown(f * (int32_t(b) - int32_t(a)))));
}

void RemasterSlots(const EXARRAY<SHINT>& from, int32_t m, const int32_t* pairs, int32_t n, double f,
                   EXARRAY<SHINT>& to) {
  SizeTo(to, from.count);
  for (int32_t i = 0; i < from.count; ++i) {
    const SHINT* old = from.data() + int64_t(i) * m;
    SHINT* slot = to.data() + int64_t(i) * n;
    for (int32_t k = 0; k < n; ++k) {
      // With pairs {0, 1, 1, 1} and f = 0.5, new master 0 lies midway between old masters 0 and 1,
      // and new master 1 equals old master 1.
      const SHINT& a = old[pairs[2 * k]];
      const SHINT& b = old[pairs[2 * k + 1]];
      slot[k] = SHINT(Between(a.position, b.position, f), Between(a.width, b.width, f));
    }
  }
}

}  // namespace

int32_t SHINT::GuideOffsetAt(int32_t t) const {
  // A guide at position 100 with width 500 has risen by 2000 * 0.0001 * 500 = 100 at t = 2000,
  // giving 200.
  if (width == 0) return position;
  return RoundHalfDown(position + t * 0.0001 * width);
}

GUIDESET::GUIDESET(int32_t m) : masters(std::clamp(m, 1, kMaxMasters)) {
  ResetArrays();
}

GUIDESET::GUIDESET(const GUIDESET& other, int32_t i, const WEIGHTVECTOR* weights) : masters(1) {
  ResetArrays();
  const int32_t m = other.masters;
  // An i of -1 fails this test and goes on to the blend; other values outside the range leave the
  // new set empty.
  if (i >= 0 && i < m) {
    CopyMaster(other.hguides, m, i, hguides);
    CopyMaster(other.vguides, m, i, vguides);
    return;
  }
  if (i != -1 || !weights) return;
  // Weights past the other set's masters would blend values beyond its slots.
  WEIGHTVECTOR limited = *weights;
  limited.count = std::min(limited.count, m);
  SizeTo(hguides, other.hguides.count);
  for (int32_t g = 0; g < other.hguides.count; ++g) {
    const SHINT* slot = other.hguides.data() + int64_t(g) * m;
    // Position and width are blended separately, each starting at its own field in master 0 and
    // stepping one whole SHINT per master.
    hguides.data()[g] = SHINT(int16_t(limited.BlendShortY(&slot->position, sizeof(SHINT))),
                              int16_t(limited.BlendShortY(&slot->width, sizeof(SHINT))));
  }
  SizeTo(vguides, other.vguides.count);
  for (int32_t g = 0; g < other.vguides.count; ++g) {
    const SHINT* slot = other.vguides.data() + int64_t(g) * m;
    vguides.data()[g] = SHINT(int16_t(limited.BlendShortX(&slot->position, sizeof(SHINT))),
                              int16_t(limited.BlendShortX(&slot->width, sizeof(SHINT))));
  }
}

void GUIDESET::ResetArrays() {
  hguides.width = masters;
  hguides.Init(true);
  vguides.width = masters;
  vguides.Init(true);
}

void GUIDESET::Assign(const GUIDESET* other) {
  if (!other) {
    hguides.RemoveAll();
    vguides.RemoveAll();
    return;
  }
  if (other == this) return;
  // Must be set before the width comparison, since ResetArrays takes the new width from it.
  masters = other->masters;
  // A slot copy between arrays of different widths would scramble the masters.
  if (hguides.width != masters || vguides.width != masters) ResetArrays();
  hguides.Assign(other->hguides);
  hguides.fill = other->hguides.fill;
  vguides.Assign(other->vguides);
  vguides.fill = other->vguides.fill;
}

std::unique_ptr<GUIDESET> GUIDESET::DoubleMasters() const {
  if (2 * masters > kMaxMasters) return nullptr;
  auto result = std::make_unique<GUIDESET>(2 * masters);
  DoubleSlots(hguides, masters, result->hguides);
  DoubleSlots(vguides, masters, result->vguides);
  return result;
}

std::unique_ptr<GUIDESET> GUIDESET::Remaster(int32_t n, const int32_t* pairs, double f) const {
  if (n < 1 || n > kMaxMasters || !pairs) return nullptr;
  // All 2 * n entries are checked before anything is built, because RemasterSlots indexes the old
  // slots with them unchecked.
  for (int32_t k = 0; k < 2 * n; ++k)
    if (pairs[k] < 0 || pairs[k] >= masters) return nullptr;
  auto result = std::make_unique<GUIDESET>(n);
  RemasterSlots(hguides, masters, pairs, n, f, result->hguides);
  RemasterSlots(vguides, masters, pairs, n, f, result->vguides);
  return result;
}

int32_t GUIDESET::HitGuide(const GEOMCONTEXT& context, int16_t tolerance, SPOINT screen,
                           int direction, int32_t* coordinate) const {
  if (!(context.flags & GEOMCONTEXT::kShowGuides)) return -1;
  // Without a value for the context there is no line on the screen to hit.
  const bool hasValue = context.master == -1 ? context.weights != nullptr
                                             : context.master >= 0 && context.master < masters;
  if (!hasValue) return -1;
  SPOINT font = screen;
  if (context.view) context.view->ToFontPacked(&font, screen);
  const bool horizontal = direction == 1;
  const EXARRAY<SHINT>& guides = horizontal ? hguides : vguides;
  // A slanted horizontal guide's y depends on x, and a vertical one's x on y, so the point's other
  // coordinate is the one passed on.
  const int32_t along = horizontal ? font.x : font.y;
  for (int32_t i = 0; i < guides.count; ++i) {
    SHINT value;
    context.PickValue(&value, guides.data() + int64_t(i) * masters, masters);
    const int32_t at = value.GuideOffsetAt(along);
    if (context.IsNearScreen(at, screen, horizontal ? 1 : 2, tolerance)) {
      // The lowest index within tolerance wins, even if a later guide is nearer; on a miss
      // *coordinate stays untouched.
      if (coordinate) *coordinate = at;
      return i;
    }
  }
  return -1;
}

void GUIDESET::Write(BINSTREAM& s) const {
  WriteValueSlots(s, hguides, masters);
  WriteValueSlots(s, vguides, masters);
}

int GUIDESET::Read(BINSTREAM& s) {
  // Sampled before reading, so that an overrun the stream already had is not by itself counted as
  // a failure of this set.
  const bool wasPastEnd = s.ReadPastEnd();
  ResetArrays();
  if (masters < 1 || masters > kMaxMasters || !ReadValueSlots(s, hguides, masters) ||
      !ReadValueSlots(s, vguides, masters) || (!wasPastEnd && s.ReadPastEnd())) {
    // Also drops horizontal guides that were read successfully before the vertical ones failed.
    ResetArrays();
    return 0;
  }
  return 1;
}
