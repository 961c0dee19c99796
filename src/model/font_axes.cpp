// Adding and removing Multiple Master design axes: the font's masters double
// or merge in pairs, and every per-master value of the font and its glyphs
// follows. Also the glyph's mask layer operations that take an outline from
// a glyph at a design position.
#include <strings.h>

#include <algorithm>

#include "model/font.h"
#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/mmspace.h"

namespace {

// How the masters of a rebuilt glyph come from the old ones: new master i lies
// between old masters pairs[2i] and pairs[2i + 1] at `factor`. Doubling is
// the case of pairs (i mod n, i mod n), which repeats the values exactly.
struct MasterMix {
  int32_t masters = 1;  // of the new glyph
  const int32_t* pairs = nullptr;
  double factor = 0.0;

  int32_t Between(int32_t a, int32_t b) const {
    return WrapAdd(a, RoundHalfDown(factor * (double(b) - a)));
  }
  int32_t At(const int16_t* perMaster, int32_t stride, int32_t i) const {
    const int16_t a = perMaster[pairs[2 * i] * stride];
    const int16_t b = perMaster[pairs[2 * i + 1] * stride];
    return Between(a, b);
  }
  SPOINT At(const SPOINT* perMaster, int32_t i) const {
    const SPOINT a = perMaster[pairs[2 * i]];
    const SPOINT b = perMaster[pairs[2 * i + 1]];
    return SPOINT::Wrap(Between(a.x, b.x), Between(a.y, b.y));
  }
};

// Every node of `from` appended to `to` (of mix.masters masters) with the
// same header and mixed points. False when the outline ran out of memory.
bool MixOutline(const CONTOUR& from, CONTOUR& to, const MasterMix& mix) {
  const int32_t old = from.Masters();
  NODE_BUFFER buffer;
  const NODE* node = from.NodeCount() ? from.GetNode(0) : nullptr;
  for (int32_t i = 0; i < from.NodeCount(); ++i) {
    buffer.node.header = node->header;
    for (int k = 0; k < node->PointCount(); ++k)
      for (int32_t m = 0; m < mix.masters; ++m)
        buffer.node.Point(k, m, mix.masters) = mix.At(&node->Point(k, 0, old), m);
    if (!to.AppendNode(&buffer.node)) return false;
    node = NextNode(node, old);
  }
  return to.Error() == 0;
}

// The parts of a glyph that are the same in every master, carried from the
// glyph being rebuilt to its new form. The per-size bitmaps are hand-made for
// sizes, not masters: they move over whole, extra fields included.
void CarryMasterIndependentParts(GLYPH& from, GLYPH& to) {
  to.SetName(from.Name());
  to.SetNote(from.Note());
  to.CopyUnicodes(from);
  to.sketchData = from.sketchData;
  to.customData = from.customData;
  to.mark = from.mark;
  to.flags = from.flags;
  if (from.otData) {
    to.otData = std::make_unique<OTGLYPHINFO>();
    to.otData->Assign(from.otData.get());
  }
  to.kerningKeys.Assign(from.kerningKeys);
  if (from.image.width && from.image.height && from.image.bits) {
    from.image.CopyTo(to.image);
    to.imageBox = from.imageBox;
  }
  if (from.mask) {
    to.mask = std::make_unique<CONTOUR>(from.mask->Masters());
    to.mask->Copy(*from.mask);
    to.maskWeights = from.maskWeights;
    to.maskWidth = from.maskWidth;
  }
  to.bitmaps = std::move(from.bitmaps);
  from.bitmaps.RemoveAll();
}

// A new slot per kerning key: the mixed values of the old slot, zeros where
// the old table has no slot (or no value) for the key.
void MixKerning(const GLYPH& from, EXARRAY<int16_t>& to, const MasterMix& mix) {
  const EXARRAY<int16_t>& old = *from.kerningValues;
  for (int32_t p = 0; p < from.kerningKeys.count; ++p) {
    int16_t* slot = to.ElementAtGrow(p);
    if (p >= old.count) continue;
    const int16_t* values = old.data() + int64_t(p) * old.width;
    for (int32_t i = 0; i < mix.masters; ++i) {
      if (mix.pairs[2 * i] >= old.width || mix.pairs[2 * i + 1] >= old.width) continue;
      slot[i] = int16_t(mix.At(values, 1, i));
    }
  }
}

// The glyph's outline, metrics and kerning values mixed into `to`, which has
// mix.masters masters; its other per-master parts are the caller's.
bool MixPerMasterValues(const GLYPH& from, GLYPH& to, EXARRAY<int16_t>* kerning,
                        const MasterMix& mix) {
  if (!MixOutline(from, to, mix)) return false;
  for (int32_t i = 0; i < mix.masters; ++i) {
    to.metrics[size_t(i)].width = int16_t(mix.At(&from.metrics[0].width, 2, i));
    to.metrics[size_t(i)].height = int16_t(mix.At(&from.metrics[0].height, 2, i));
  }
  if (kerning) MixKerning(from, *kerning, mix);
  return true;
}

// Puts the rebuilt form of a glyph in its place through the full copy, so
// that whoever holds the glyph keeps it; the bitmaps move rather than copy,
// as the copy would reset their extra fields.
void ReplaceByRebuilt(GLYPH& glyph, GLYPH& rebuilt) {
  BITMAPSET bitmaps = std::move(rebuilt.bitmaps);
  rebuilt.bitmaps.RemoveAll();
  glyph.Assign(rebuilt);
  glyph.bitmaps = std::move(bitmaps);
}

// The design position without the coordinate of a removed axis: the later
// axes move down, the freed last coordinate becomes 0.
void DropCoordinate(double* position, int axis) {
  for (int a = axis; a + 1 < MMSPACE::kMaxAxes; ++a)
    position[a] = position[a + 1];
  position[MMSPACE::kMaxAxes - 1] = 0.0;
}

}  // namespace

std::unique_ptr<GLYPH> GLYPH::DoubleMasters() {
  if (maskSwapped) SwapMask();
  const int32_t n = Masters();
  if (2 * n > kMaxMasters) return nullptr;
  int32_t pairs[2 * kMaxMasters];
  for (int32_t i = 0; i < 2 * n; ++i)
    pairs[2 * i] = pairs[2 * i + 1] = i % n;
  const MasterMix mix{2 * n, pairs, 0.0};

  auto doubled = std::make_unique<GLYPH>(2 * n);
  EXARRAY<int16_t>* kerning = kerningValues ? &doubled->KerningValues() : nullptr;
  if (!MixPerMasterValues(*this, *doubled, kerning, mix)) return nullptr;
  if (hints) doubled->hints = hints->DoubleMasters();
  if (guides) doubled->guides = guides->DoubleMasters();
  if (components) {
    doubled->components = std::make_unique<EXARRAY<SEACDATA>>();
    doubled->components->Assign(*components);
    for (SEACDATA& c : *doubled->components)
      c.DoubleMasters(n);
  }
  CarryMasterIndependentParts(*this, *doubled);
  return doubled;
}

std::unique_ptr<GLYPH> GLYPH::Remaster(int32_t newMasters, const int32_t* pairs, double factor) {
  if (maskSwapped) SwapMask();
  const int32_t n = Masters();
  if (n == 1 || newMasters < 1 || newMasters > kMaxMasters || !pairs) return nullptr;
  for (int32_t i = 0; i < 2 * newMasters; ++i)
    if (pairs[i] < 0 || pairs[i] >= n) return nullptr;
  const MasterMix mix{newMasters, pairs, factor};

  auto remastered = std::make_unique<GLYPH>(newMasters);
  EXARRAY<int16_t>* kerning = kerningValues ? &remastered->KerningValues() : nullptr;
  if (!MixPerMasterValues(*this, *remastered, kerning, mix)) return nullptr;
  if (hints) remastered->hints = hints->Remaster(newMasters, pairs, factor);
  if (guides) remastered->guides = guides->Remaster(newMasters, pairs, factor);
  if (components) {
    remastered->components = std::make_unique<EXARRAY<SEACDATA>>();
    remastered->components->Assign(*components);
    for (SEACDATA& c : *remastered->components)
      c.Remaster(newMasters, pairs, factor);
  }
  CarryMasterIndependentParts(*this, *remastered);
  return remastered;
}

void GLYPH::DeleteMask() {
  // While swapped in, the mask member holds the glyph's own outline.
  if (maskSwapped) SwapMask();
  mask.reset();
}

void GLYPH::SetMaskFromGlyph(const GLYPH* source, const WEIGHTVECTOR* weights, double scale) {
  if (!source) {
    DeleteMask();
    CompareWithMask();
    return;
  }
  if (maskSwapped) SwapMask();
  const CONTOUR& outline = source->OwnOutline();
  if (weights)
    maskWeights.CopyFrom(weights);
  else
    maskWeights.SetMaster(0);
  maskWeights.count = outline.Masters();

  CONTOUR blend(outline, -1, &maskWeights);
  const int32_t advance =
      weights ? maskWeights.BlendShortX(&source->metrics[0].width, 4) : source->Width(0);
  if (!mask) mask = std::make_unique<CONTOUR>(1);
  mask->Adopt(blend);
  maskWidth = RoundHalfDown(advance * scale);
  const int32_t masters = mask->Masters();
  for (int32_t i = 0; i < mask->NodeCount(); ++i) {
    NODE* node = mask->GetNode(i);
    for (int k = 0; k < node->PointCount(); ++k) {
      SPOINT& p = node->Point(k, 0, masters);
      p = SPOINT(ClampToInt16(RoundHalfDown(p.x * scale)),
                 ClampToInt16(RoundHalfDown(p.y * scale)));
    }
  }
  CompareWithMask();
}

void GLYPH::MaskFromCurrent(GEOMCONTEXT* context) {
  if (maskSwapped) SwapMask();
  const int32_t m = context ? context->master : 0;
  // A view's context carries its blend weights even while it shows a
  // master: they count only when the blend is what the context shows, or the
  // points would come from the blend and the width from the master.
  if (m < 0 && context && context->weights)
    maskWeights.CopyFrom(context->weights);
  else
    maskWeights.SetMaster(std::max(m, 0));
  maskWeights.count = Masters();

  std::unique_ptr<CONTOUR> selected = CopySelectedNodes();
  CONTOUR piece(selected ? *selected : static_cast<const CONTOUR&>(*this), -1, &maskWeights);
  if (!mask) mask = std::make_unique<CONTOUR>(1);
  if (mask->Masters() == 1) {
    if (piece.NodeCount()) mask->AppendNodes(piece, 0, piece.NodeCount());
  } else {
    // A mask of several masters (as files may hold) takes the piece on each.
    const int32_t fromMasterZero[2 * kMaxMasters] = {};
    MixOutline(piece, *mask, MasterMix{mask->Masters(), fromMasterZero, 0.0});
  }
  maskWidth = m < 0 && context && context->weights
                  ? context->weights->BlendShortX(&metrics[0].width, 4)
                  : Width(std::max(m, 0));
  CompareWithMask();
}

int FONT::AddAxis(const char* name) {
  if (!mm_space) return 0;
  const int32_t n = std::max(mm_space->master_count, 1);
  // The design space refuses a fifth axis: the glyphs must not double then.
  if (n > 15 || mm_space->axis_count < 0 || mm_space->axis_count >= MMSPACE::kMaxAxes) return 0;

  mask.reset();
  double position[MMSPACE::kMaxAxes] = {};
  mm_space->GetDesignPosition(info.weight_vector, position);
  position[mm_space->axis_count] = 0.0;
  mm_space->AddAxis(name);
  mm_space->GetWeightVector(position, info.weight_vector);

  if (name && strcasecmp(name, "width") == 0) SetString(&info.width, GetWidthName(0));
  if (name && strcasecmp(name, "weight") == 0) {
    info.weight_code = kAllWeightsCode;
    SetString(&info.weight, GetWeightName(kAllWeightsCode));
  }
  if (guides) {
    if (auto doubled = guides->DoubleMasters()) guides = std::move(doubled);
  }
  for (int32_t i = 0; i < n; ++i)
    masters.masters[n + i] = masters.masters[i];

  modified = 0;
  for (GLYPH* glyph : glyphs) {
    if (!glyph) continue;
    if (std::unique_ptr<GLYPH> doubled = glyph->DoubleMasters()) ReplaceByRebuilt(*glyph, *doubled);
  }
  modified = 1;
  return 1;
}

int FONT::RemoveAxis(int axis, double factor) {
  if (!mm_space || axis < 0 || axis >= mm_space->axis_count || axis >= MMSPACE::kMaxAxes) return 0;
  const int32_t oldMasters = std::clamp(mm_space->master_count, 1, MMSPACE::kMaxMasters);
  // Masters at neither end of the axis would be kept by the design space but
  // have no pair, and the glyphs would lose step with it.
  for (int32_t i = 0; i < oldMasters; ++i) {
    const double p = mm_space->masters[i].position[axis];
    if (p != 0.0 && p != 1.0) return 0;
  }
  int32_t pairs[MMSPACE::kMaxMasters][2];
  const int32_t c = mm_space->PairMastersAlongAxis(axis, pairs);
  if (c < 1) return 0;
  modified = 0;

  const char* axisName = mm_space->axes[axis] ? mm_space->axes[axis]->name : "";
  if (strcasecmp(axisName, "width") == 0) SetString(&info.width, GetWidthName(kMediumWidthCode));
  if (strcasecmp(axisName, "weight") == 0) {
    info.weight_code = kNormalWeightCode;
    SetString(&info.weight, GetWeightName(kNormalWeightCode));
  }
  if (guides) {
    if (auto remastered = guides->Remaster(c, &pairs[0][0], factor)) guides = std::move(remastered);
  }
  for (GLYPH* glyph : glyphs) {
    if (!glyph) continue;
    if (std::unique_ptr<GLYPH> remastered = glyph->Remaster(c, &pairs[0][0], factor))
      ReplaceByRebuilt(*glyph, *remastered);
  }

  // Each kept master's zones, stems and metrics are those of the point its
  // glyphs now show, like the glyphs themselves.
  MASTERINFO merged[MASTERTABLE::kMasters];
  for (int32_t i = 0; i < c; ++i) {
    const int32_t a = pairs[i][0];
    const int32_t b = pairs[i][1];
    if (a == b) {
      merged[i] = masters.masters[a];
      continue;
    }
    WEIGHTVECTOR w(MASTERTABLE::kMasters);
    w.SetMaster(a);
    w.x[a] = w.y[a] = 1.0 - factor;
    w.x[b] = w.y[b] = factor;
    masters.Blend(&merged[i], w);
  }
  std::copy(merged, merged + c, masters.masters);

  // Positions are in design units, which the other axes keep: the removed
  // axis' coordinate goes and the rest stay as they were.
  double position[MMSPACE::kMaxAxes] = {};
  mm_space->GetDesignPosition(info.weight_vector, position);
  DropCoordinate(position, axis);
  for (MM_INSTANCE& instance : instances)
    DropCoordinate(instance.position, axis);
  mm_space->RemoveAxisAt(axis);
  mm_space->DropAxisMasters(axis);
  mm_space->GetWeightVector(position, info.weight_vector);

  // Records of the removed axis go; those of later axes follow their axis down.
  int32_t kept = 0;
  for (int32_t i = 0; i < axis_records.Count(); ++i) {
    AXIS_RECORD record = axis_records.data()[i];
    if (record.bytes[0] == axis) continue;
    if (record.bytes[0] > axis) --record.bytes[0];
    axis_records.data()[kept++] = record;
  }
  if (kept < axis_records.Count()) axis_records.RemoveAt(kept, axis_records.Count() - kept, true);

  modified = 1;
  return 1;
}
