#include "model/components.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/binstream.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/model_helpers.h"
#include "model/tth_program.h"

namespace {

// Bytes a master of the binary form needs at least: two one-byte integers
// and the 16 bytes of the scale.
constexpr int64_t kMinBytesPerMaster = 2 + 16;

// The byte order of a stored double is fixed (least significant byte first),
// whatever the host's.
void WriteDouble(BINSTREAM& s, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int k = 0; k < 8; ++k)
    s.WriteByte(uint8_t(bits >> (8 * k)));
}

double ReadDouble(BINSTREAM& s) {
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k)
    bits |= uint64_t(s.ReadByte()) << (8 * k);
  return std::bit_cast<double>(bits);
}

// round(v × scale) + shift, kept to 16 bits as the outline stores it.
int16_t Place(int32_t v, double scale, int16_t shift) {
  return int16_t(WrapAdd(RoundHalfDown(double(v) * scale), shift));
}

// Places the hints of one direction, both edges of each. A horizontal ghost
// hint keeps its width, which marks which edge is real rather than measuring
// a stem; only that edge is placed.
void PlaceHints(EXARRAY<SHINT>& hints, const SEACDATA& c, bool horizontal) {
  const int32_t masters = std::clamp(hints.width, 1, kMaxMasters);
  for (int32_t h = 0; h < hints.count; ++h) {
    SHINT* slot = hints.data() + int64_t(h) * hints.width;
    for (int32_t m = 0; m < masters; ++m) {
      double scale = horizontal ? c.scale[m].y : c.scale[m].x;
      int16_t shift = horizontal ? c.delta[m].y : c.delta[m].x;
      SHINT& hint = slot[m];
      int32_t p = hint.position;
      int32_t w = hint.width;
      if (horizontal && w == SHINT::kBottomGhost) {
        hint.position = Place(p, scale, shift);
      } else if (horizontal && w == SHINT::kTopGhost) {
        hint.position = int16_t(Place(p + w, scale, shift) - w);
      } else {
        int16_t first = Place(p, scale, shift);
        hint.position = first;
        hint.width = int16_t(Place(p + w, scale, shift) - first);
      }
    }
  }
}

// Appends a component's built glyph to the glyph: its nodes, and its hints
// and links behind the glyph's with the glyph's old node count as offset.
// A glyph of another master count cannot be placed on this glyph's masters
// and adds nothing. Returns the number of nodes appended.
int32_t AppendBuilt(GLYPH& glyph, const GLYPH& built) {
  if (built.Masters() != glyph.Masters()) return 0;
  const int32_t before = glyph.NodeCount();
  glyph.AppendNodes(built, 0, built.NodeCount());
  if (built.hints && built.HasContent(0x2 | 0x4 | 0x100 | 0x200)) {
    if (!glyph.hints) glyph.hints = std::make_unique<HINTSET>(glyph.Masters());
    glyph.hints->AppendSet(*built.hints, before);
  }
  return glyph.NodeCount() - before;
}

// The point parameters of every command of the light program holder.
template <typename Visit>
void ForEachPoint(TTH_BASIC_INTERPRETER& program, Visit visit) {
  for (auto& command : program.commands) {
    auto* generic = dynamic_cast<TTH_EMPTY_COMMAND*>(command.get());
    if (!generic) continue;
    for (int32_t i = 0; i < generic->UsedPointParameters(); ++i)
      visit(generic->parameters[i]);
  }
}

}  // namespace

// ---- SEACDATA ----

void SEACDATA::Write(int n, BINSTREAM& s) const {
  n = ClampMasters(n);
  s.WriteInt(index);
  for (int i = 0; i < n; ++i) {
    s.WriteInt(delta[i].x);
    s.WriteInt(delta[i].y);
    WriteDouble(s, scale[i].x);
    WriteDouble(s, scale[i].y);
  }
}

int SEACDATA::Read(int n, BINSTREAM& s) {
  n = ClampMasters(n);
  SEACDATA read = *this;
  read.index = s.ReadInt();
  bool ok = !s.ReadPastEnd() && n * kMinBytesPerMaster <= s.BytesLeft();
  for (int i = 0; ok && i < n; ++i) {
    int32_t x = s.ReadInt();
    int32_t y = s.ReadInt();
    if (!FitsInt16(x) || !FitsInt16(y)) ok = false;
    read.delta[i] = SPOINT::Wrap(x, y);
    read.scale[i].x = ReadDouble(s);
    read.scale[i].y = ReadDouble(s);
  }
  if (!ok || s.ReadPastEnd()) {
    *this = SEACDATA();
    return 0;
  }
  *this = read;
  return 1;
}

void SEACDATA::DoubleMasters(int n) {
  if (n < 1 || 2 * n > kMaxMasters) return;
  for (int i = 0; i < n; ++i) {
    delta[n + i] = delta[i];
    scale[n + i] = scale[i];
  }
}

void SEACDATA::Remaster(int k, const int32_t* pairs, double t) {
  if (!pairs || k < 1 || k > kMaxMasters) return;
  for (int i = 0; i < 2 * k; ++i)
    if (pairs[i] < 0 || pairs[i] >= kMaxMasters) return;
  // Every new master mixes the old values, even where an earlier new master
  // has already taken the place of one of them.
  const SEACDATA old = *this;
  for (int i = 0; i < k; ++i) {
    const int a = pairs[2 * i];
    const int b = pairs[2 * i + 1];
    scale[i].x = old.scale[a].x + (old.scale[b].x - old.scale[a].x) * t;
    scale[i].y = old.scale[a].y + (old.scale[b].y - old.scale[a].y) * t;
    int32_t dx = RoundHalfDown(t * (double(old.delta[b].x) - old.delta[a].x));
    int32_t dy = RoundHalfDown(t * (double(old.delta[b].y) - old.delta[a].y));
    delta[i] = SPOINT::Wrap(WrapAdd(old.delta[a].x, dx), WrapAdd(old.delta[a].y, dy));
  }
}

std::unique_ptr<GLYPH> SEACDATA::MakeGlyph(const GLYPHTABLE* table) const {
  if (!table || index < 0 || index >= table->count) return nullptr;
  const GLYPH* source = table->data()[index];
  if (!source) return nullptr;
  auto glyph = std::make_unique<GLYPH>(*source);

  const int32_t masters = glyph->Masters();
  for (int32_t i = 0; i < glyph->NodeCount(); ++i) {
    NODE* node = glyph->GetNode(i);
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int32_t m = 0; m < masters; ++m) {
        SPOINT& p = node->Point(k, m, masters);
        p = SPOINT(Place(p.x, scale[m].x, delta[m].x), Place(p.y, scale[m].y, delta[m].y));
      }
    }
  }

  if (glyph->hints) {
    PlaceHints(glyph->hints->hhints, *this, true);
    PlaceHints(glyph->hints->vhints, *this, false);
  }
  return glyph;
}

// ---- GLYPH ----

int GLYPH::HasComponent(int32_t g) const {
  if (!components) return 0;
  for (int32_t i = 0; i < components->count; ++i)
    if (components->data()[i].index == g) return 1;
  return 0;
}

void GLYPH::DecomposeComponent(int32_t i, const GLYPHTABLE* table) {
  if (!components || !table || i < 0 || i >= components->count) return;
  FreeTrueTypeData();
  if (std::unique_ptr<GLYPH> built = components->data()[i].MakeGlyph(table))
    AppendBuilt(*this, *built);
  components->RemoveAt(i, 1, true);
  if (components->count == 0) components.reset();
}

void GLYPH::Decompose(const GLYPHTABLE* table) {
  if (!components || !table) return;
  FreeTTGlyphData();

  // The programs of unscaled components carry over when the composite is made
  // of them alone, on one master: their points keep their meaning once moved
  // past the nodes gathered before them.
  const bool merge = NodeCount() == 0 && Masters() == 1;
  TTH_BASIC_INTERPRETER context;
  for (int32_t c = 0; c < components->count; ++c) {
    const SEACDATA& component = components->data()[c];
    std::unique_ptr<GLYPH> built = component.MakeGlyph(table);
    if (!built) continue;
    // Every component's nodes count towards the offset of the ones after it,
    // merged or not: the offset is where its nodes land in the outline.
    const int32_t offset = NodeCount();
    const int32_t appended = AppendBuilt(*this, *built);
    const bool unscaled = component.scale[0].x == 1.0 && component.scale[0].y == 1.0;
    if (!merge || !unscaled || appended != built->NodeCount()) continue;

    context.ReadProgram(table->data()[component.index]->hintingProgram, offset);
    // The two points after a component's last node are its phantom points;
    // mark them until the decomposed glyph's own are known.
    const int32_t phantom = WrapAdd(offset, appended);
    ForEachPoint(context, [phantom](int32_t& p) {
      if (p == phantom)
        p = -1;
      else if (p == WrapAdd(phantom, 1))
        p = -2;
    });
  }
  components.reset();

  const int32_t phantom = NodeCount();
  ForEachPoint(context, [phantom](int32_t& p) {
    if (p == -1)
      p = phantom;
    else if (p == -2)
      p = WrapAdd(phantom, 1);
  });
  context.ReadProgram(hintingProgram, 0);
  FreeTTHProgram();
  // While the mask is swapped in the program is not released and stays as it was.
  if (hintingProgram.empty()) hintingProgram = context.WriteProgram();
  context.ResetProgram();
}
