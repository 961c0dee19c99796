// Glyph charstrings: one glyph of the model as the encrypted bytes of its Type 1
// charstring, for one master (a one-master font or an instance of a Multiple
// Master font) or with all masters blended by the blend subroutines.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "formats/t1_charstring.h"
#include "formats/t1_writer.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// The component's glyph, or null when the index names none.
const GLYPH* ComponentGlyph(const FONT& font, const SEACDATA& component) {
  if (component.index < 0 || component.index >= font.glyphs.count) return nullptr;
  return font.glyphs.data()[component.index];
}

bool SameName(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

// A glyph that may itself be written with seac: an interpreter refuses a seac
// whose base or accent is one, so such a glyph cannot serve as either.
bool MaySeac(const GLYPH& g) {
  return g.NodeCount() == 0 && g.components && g.components->count == 2;
}

// The codes StandardEncoding names, as the interpreter knows it. Our
// standard encoding also gives the accented letters codes in its gaps; an
// interpreter finds nothing there, so seac cannot name those.
bool InterpreterStandardCode(int32_t code) {
  static constexpr int32_t kRanges[][2] = {
      {32, 126},  {161, 175}, {177, 180}, {182, 189}, {191, 191}, {193, 200}, {202, 203},
      {205, 208}, {225, 225}, {227, 227}, {232, 235}, {241, 241}, {245, 245}, {248, 251}};
  for (const auto& range : kRanges)
    if (code >= range[0] && code <= range[1]) return true;
  return false;
}

// The standard code of a glyph's name; -1 without one.
int32_t StandardCode(const ENCODING* encoding, const char* name) {
  int code = -1;
  if (!encoding || !name || !encoding->FindCode(name, &code)) return -1;
  return InterpreterStandardCode(code) ? code : -1;
}

// The left edge of a box; an empty box (no outline) puts the glyph's origin
// at the start of its charstring.
int32_t LeftEdge(const SRECT& box) {
  return box.IsEmpty() ? 0 : box.xMin;
}

// The left edge of the glyph's box in master m, components included.
int32_t LeftEdgeIn(const FONT& font, const GLYPH& g, int32_t m) {
  SRECT box;
  g.GetBoundingRect(m, &box, &font.glyphs, 0.0);
  return LeftEdge(box);
}

// The glyph made one master from the blend of its masters, its components
// decomposed first: they are glyphs of all the font's masters.
std::unique_ptr<GLYPH> DecomposedBlend(const FONT& font, const GLYPH& g, const WEIGHTVECTOR& w) {
  if (!g.components) return std::make_unique<GLYPH>(&g, -1, &w);
  GLYPH full(g);
  full.Decompose(&font.glyphs);
  return std::make_unique<GLYPH>(&full, -1, &w);
}

// The left edge of the glyph as an instance writes it: master 0 of a
// one-master glyph, else the blend.
int32_t InstanceLeftEdge(const FONT& font, const GLYPH& g, const WEIGHTVECTOR& w) {
  if (g.Masters() == 1) return LeftEdgeIn(font, g, 0);
  return LeftEdgeIn(font, *DecomposedBlend(font, g, w), 0);
}

// Width of the base glyph to compare with a composite of `masters` masters on
// master m: the base's own, or its blend when the composite is a one-master
// blend of a glyph of several masters.
int32_t BaseWidth(const GLYPH& base, int32_t masters, int32_t m, const WEIGHTVECTOR& w) {
  if (masters == 1 && base.Masters() > 1) {
    WEIGHTVECTOR limited = w;
    limited.count = std::min(limited.count, base.Masters());
    return int16_t(limited.BlendShortX(&base.Metrics()[0].width, sizeof(GLYPH::METRIC)));
  }
  return base.Width(m);
}

bool HasQuadratic(const GLYPH& g) {
  const NODE* node = g.NodeCount() ? g.GetNode(0) : nullptr;
  for (int32_t i = 0; i < g.NodeCount(); ++i, node = NextNode(node, g.Masters()))
    if (node->Kind() == nOFF) return true;
  return false;
}

// Cubic curves for a quadratic outline; the replacement table named nodes of
// the old outline and goes with it, so such a glyph calls no hint
// subroutines. Returns the list to use.
int32_t MakeCubic(GLYPH& g, int32_t list) {
  if (!HasQuadratic(g)) return list;
  g.ConvertToCubic();
  g.OutlineChanged();
  return -1;
}

void AppendHintBlock(T1ECHARSTRING& cs, const T1ESTREAM& stream, int32_t block) {
  if (block < 0 || size_t(block) >= stream.hintBlocks.size()) return;
  for (uint8_t b : stream.hintBlocks[size_t(block)])
    cs.AddByte(b);
}

// Walks the outline: the replacement calls and closing paths every form
// shares, the drawing of moves, lines and curves left to draw(node, kind).
// Replace points name node i before it and, as 1 - i, the closing of the
// contour whose last node is i - 1; the last contour's closing is 1 - count.
// A node of any other kind writes nothing, so the pen stays where it was.
template <typename Draw>
void WalkOutline(T1ECHARSTRING& cs, const GLYPH& g, int32_t list, const T1ESTREAM& stream,
                 Draw draw) {
  const int32_t count = g.NodeCount();
  int32_t lastMove = 0;
  const NODE* node = count ? g.GetNode(0) : nullptr;
  for (int32_t i = 0; i < count; ++i, node = NextNode(node, g.Masters())) {
    const int kind = node->Kind();
    if (kind == nMOVE) {
      if (i - lastMove > 1) {
        cs.ReplaceHints(g, 1 - i, list, stream);
        cs.AddByte(t1cs::kClosePath);
      }
      lastMove = i;
    }
    if (kind != nMOVE && kind != nLINE && kind != nCURVE) continue;
    cs.ReplaceHints(g, i, list, stream);
    draw(*node, kind);
  }
  if (count - lastMove - 1 > 1) {
    cs.ReplaceHints(g, 1 - count, list, stream);
    cs.AddByte(t1cs::kClosePath);
  }
  cs.AddByte(t1cs::kEndChar);
}

// Numbers, then the one-byte command that takes them.
void AddCommand(T1ECHARSTRING& cs, std::initializer_list<int32_t> numbers, uint8_t command) {
  for (int32_t v : numbers)
    cs.AddNumber(v);
  cs.AddByte(command);
}

// The base and accent codes and seac, which ends the charstring.
void AddSeac(T1ECHARSTRING& cs, int32_t baseCode, int32_t accentCode) {
  cs.AddNumber(baseCode);
  cs.AddNumber(accentCode);
  cs.AddEscape(t1cs::kSeac);
}

// The finished charstring, encrypted; empty when nothing was made.
std::vector<uint8_t> Encrypted(T1ESTREAM& stream, T1ECHARSTRING& cs) {
  std::vector<uint8_t> bytes = cs.Detach();
  if (bytes.empty()) return {};
  stream.EncryptCharstring(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

int T1ESTREAM::IsAccentedComposite(const FONT& font, const GLYPH& glyph, int allMasters,
                                   int compareWidths, int32_t* baseCode,
                                   int32_t* accentCode) const {
  if (glyphList || glyph.NodeCount() != 0 || !glyph.components || glyph.components->count != 2)
    return 0;
  const SEACDATA& baseComponent = glyph.components->data()[0];
  const SEACDATA& accentComponent = glyph.components->data()[1];
  const GLYPH* base = ComponentGlyph(font, baseComponent);
  const GLYPH* accent = ComponentGlyph(font, accentComponent);
  if (!base || !accent || MaySeac(*base) || MaySeac(*accent)) return 0;
  // seac finds its parts by name: a part named like the glyph is the glyph.
  if (SameName(base->Name(), glyph.Name()) || SameName(accent->Name(), glyph.Name())) return 0;

  const int32_t masters = allMasters ? std::clamp(glyph.Masters(), 1, kMaxMasters) : 1;
  for (int32_t m = 0; m < masters; ++m) {
    const SEACDATA::SCALE& bs = baseComponent.scale[m];
    const SEACDATA::SCALE& as = accentComponent.scale[m];
    if (baseComponent.delta[m].x != 0 || baseComponent.delta[m].y != 0) return 0;
    if (bs.x != 1.0 || bs.y != 1.0 || as.x != 1.0 || as.y != 1.0) return 0;
    if (compareWidths && glyph.Width(m) != BaseWidth(*base, glyph.Masters(), m, weights)) return 0;
  }

  const int32_t b = StandardCode(standardEncoding.get(), base->Name());
  const int32_t a = StandardCode(standardEncoding.get(), accent->Name());
  if (b < 0 || a < 0) return 0;
  if (baseCode) *baseCode = b;
  if (accentCode) *accentCode = a;
  return 1;
}

std::vector<uint8_t> T1ESTREAM::EncodeGlyph(FONT& font, const GLYPH& glyph) {
  T1ECHARSTRING cs(masterCount);
  cs.AddLenIV(lenIV);

  // Work on a copy: the font's glyph is never changed.
  std::unique_ptr<GLYPH> work = glyph.Masters() == 1
                                    ? std::make_unique<GLYPH>(glyph)
                                    : std::make_unique<GLYPH>(&glyph, -1, &weights);
  int32_t baseCode = -1;
  int32_t accentCode = -1;
  const int seac = IsAccentedComposite(font, *work, 0, 1, &baseCode, &accentCode);
  if (!seac && work->components) {
    if (glyph.Masters() == 1)
      work->Decompose(&font.glyphs);
    else
      work = DecomposedBlend(font, glyph, weights);
  }
  const GLYPHHINTS hints = HintsOf(&glyph);

  if (work->NodeCount() > 0) {
    const int32_t list = MakeCubic(*work, hints.list);
    SRECT box;
    work->GetBoundingRect(0, &box, nullptr, 0.0);
    const int32_t sb = LeftEdge(box);
    cs.AddNumber(sb);
    cs.AddNumber(work->Width(0));
    cs.AddByte(t1cs::kHsbw);
    AppendHintBlock(cs, *this, hints.block);

    const int32_t masters = work->Masters();
    SPOINT current(int16_t(sb), 0);
    WalkOutline(cs, *work, list, *this, [&](const NODE& node, int kind) {
      const SPOINT p = node.Point(0, 0, masters);
      const int32_t dx = int32_t(p.x) - current.x;
      const int32_t dy = int32_t(p.y) - current.y;
      if (kind == nCURVE) {
        const SPOINT c1 = node.Point(1, 0, masters);
        const SPOINT c2 = node.Point(2, 0, masters);
        const int32_t d1x = int32_t(c1.x) - current.x, d1y = int32_t(c1.y) - current.y;
        const int32_t d2x = int32_t(c2.x) - c1.x, d2y = int32_t(c2.y) - c1.y;
        const int32_t d3x = int32_t(p.x) - c2.x, d3y = int32_t(p.y) - c2.y;
        if (d1x == 0 && d3y == 0)
          AddCommand(cs, {d1y, d2x, d2y, d3x}, t1cs::kVHCurveTo);
        else if (d1y == 0 && d3x == 0)
          AddCommand(cs, {d1x, d2x, d2y, d3y}, t1cs::kHVCurveTo);
        else
          AddCommand(cs, {d1x, d1y, d2x, d2y, d3x, d3y}, t1cs::kRRCurveTo);
      } else if (kind == nLINE) {
        if (dx == 0)
          AddCommand(cs, {dy}, t1cs::kVLineTo);
        else if (dy == 0)
          AddCommand(cs, {dx}, t1cs::kHLineTo);
        else
          AddCommand(cs, {dx, dy}, t1cs::kRLineTo);
      } else {
        if (dx == 0)
          AddCommand(cs, {dy}, t1cs::kVMoveTo);
        else if (dy == 0)
          AddCommand(cs, {dx}, t1cs::kHMoveTo);
        else
          AddCommand(cs, {dx, dy}, t1cs::kRMoveTo);
      }
      current = p;
    });
  } else if (seac) {
    const SEACDATA& accentComponent = work->components->data()[1];
    const GLYPH& base = *font.glyphs.data()[work->components->data()[0].index];
    const GLYPH& accent = *font.glyphs.data()[accentComponent.index];
    const int32_t baseLeft = InstanceLeftEdge(font, base, weights);
    const int32_t accentLeft = InstanceLeftEdge(font, accent, weights);
    cs.AddNumber(baseLeft);
    cs.AddNumber(work->Width(0));
    cs.AddByte(t1cs::kHsbw);
    cs.AddNumber(accentLeft);
    cs.AddNumber(accentLeft - baseLeft + accentComponent.delta[0].x);
    cs.AddNumber(accentComponent.delta[0].y);
    AddSeac(cs, baseCode, accentCode);
  } else {
    cs.AddNumber(0);
    cs.AddNumber(work->Width(0));
    cs.AddByte(t1cs::kHsbw);
    cs.AddByte(t1cs::kEndChar);
  }

  return Encrypted(*this, cs);
}

std::vector<uint8_t> T1ESTREAM::EncodeGlyphMM(FONT& font, const GLYPH& glyph) {
  // Every value is read once per master of the design.
  const int32_t masters = masterCount;
  if (masters < 1 || masters > kMaxMasters || glyph.Masters() != masters) return {};
  T1ECHARSTRING cs(masters);
  cs.AddLenIV(lenIV);

  GLYPH work(glyph);
  int32_t baseCode = -1;
  int32_t accentCode = -1;
  const int seac = IsAccentedComposite(font, work, 1, 1, &baseCode, &accentCode);
  if (!seac) work.Decompose(&font.glyphs);
  const GLYPHHINTS hints = HintsOf(&glyph);

  int32_t sideBearings[kMaxMasters] = {};
  int32_t widths[kMaxMasters] = {};
  for (int32_t m = 0; m < masters; ++m)
    widths[m] = work.Width(m);

  if (work.NodeCount() > 0) {
    const int32_t list = MakeCubic(work, hints.list);
    SPOINT current[kMaxMasters];
    for (int32_t m = 0; m < masters; ++m) {
      SRECT box;
      work.GetBoundingRect(m, &box, nullptr, 0.0);
      sideBearings[m] = LeftEdge(box);
      current[m] = SPOINT(int16_t(sideBearings[m]), 0);
    }
    cs.AddBlend2(nullptr, sideBearings, nullptr, widths);
    cs.AddByte(t1cs::kHsbw);
    AppendHintBlock(cs, *this, hints.block);

    WalkOutline(cs, work, list, *this, [&](const NODE& node, int kind) {
      SPOINT points[3][kMaxMasters];
      for (int j = 0; j < (kind == nCURVE ? 3 : 1); ++j)
        for (int32_t m = 0; m < masters; ++m)
          points[j][m] = node.Point(j, m, masters);
      if (kind == nCURVE)
        cs.AddCurve(current, points[0], points[1], points[2]);
      else
        cs.AddLineOrMove(current, points[0], kind == nLINE);
      std::copy(points[0], points[0] + masters, current);
    });
  } else if (seac) {
    const SEACDATA& accentComponent = work.components->data()[1];
    const GLYPH& base = *font.glyphs.data()[work.components->data()[0].index];
    const GLYPH& accent = *font.glyphs.data()[accentComponent.index];
    int32_t accentLeft[kMaxMasters] = {};
    int32_t adx[kMaxMasters] = {};
    int32_t ady[kMaxMasters] = {};
    for (int32_t m = 0; m < masters; ++m) {
      sideBearings[m] = LeftEdgeIn(font, base, m);
      accentLeft[m] = LeftEdgeIn(font, accent, m);
      adx[m] = accentLeft[m] - sideBearings[m] + accentComponent.delta[m].x;
      ady[m] = accentComponent.delta[m].y;
    }
    cs.AddBlend2(nullptr, sideBearings, nullptr, widths);
    cs.AddByte(t1cs::kHsbw);
    cs.AddBlend1(accentLeft);
    cs.AddBlend2(nullptr, adx, nullptr, ady);
    AddSeac(cs, baseCode, accentCode);
  } else {
    cs.AddNumber(0);
    cs.AddDelta1(nullptr, widths);
    cs.AddByte(t1cs::kHsbw);
    cs.AddByte(t1cs::kEndChar);
  }

  return Encrypted(*this, cs);
}
