// Small helpers for tests of glyph records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/glyph.h"
#include "model/hints.h"
#include "model/otglyphinfo.h"
#include "support/outline_fixtures.h"

namespace fixtures {

// The shapes of a glyph with its mask swapped in that every reader and copier
// of glyphs must carry through.
struct SwappedMaskCase {
  const char* meaning;
  int masters;      // of the glyph
  int maskMasters;  // of its mask before the swap; 0 for none
};
inline constexpr SwappedMaskCase kSwappedMaskCases[] = {
    {"two masters, a one-master mask", 2, 1},
    {"two masters, no mask before the swap", 2, 0},
    {"one master, a one-master mask", 1, 1},
};

// Gives the glyph a mask of maskMasters masters (none for 0), unlike its
// outline, and swaps it into the outline's place.
inline void SwapInMask(GLYPH& g, int maskMasters) {
  g.mask.reset();
  if (maskMasters > 0) {
    g.mask = std::make_unique<CONTOUR>(maskMasters);
    AddNode(*g.mask, nMOVE, [](int, int m) { return SPOINT::Wrap(-40 - m, 15); });
    AddNode(*g.mask, nCURVE, [](int k, int m) { return SPOINT::Wrap(200 + 30 * k, 400 - m); });
    AddNode(*g.mask, nLINE, [](int, int m) { return SPOINT::Wrap(260, -10 * m); });
    g.maskWidth = 480;
  }
  g.SwapMask();
}

// What the user draws with the mask in the outline's place: a new contour.
inline void EditMaskInPlace(GLYPH& g) {
  AddNode(g, nMOVE, [](int, int m) { return SPOINT::Wrap(500, 500 + m); });
  AddNode(g, nLINE, [](int, int m) { return SPOINT::Wrap(540 + m, 580); });
}

// A glyph whose parts are made for its masters (outline, widths, a hint, a
// kerning pair, TrueType data and program), with a mask swapped in.
inline std::unique_ptr<GLYPH> GlyphWithSwappedMask(int masters, int maskMasters) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName("swapped");
  AddNode(*g, nMOVE, [](int, int m) { return SPOINT::Wrap(10 * m, 0); });
  AddNode(*g, nLINE, [](int, int m) { return SPOINT::Wrap(300, 20 * m); });
  AddNode(*g, nLINE, [](int, int m) { return SPOINT::Wrap(150 + m, 700); });
  std::vector<SHINT> hint;
  std::vector<int16_t> kerning;
  for (int m = 0; m < masters; ++m) {
    g->SetWidth(m, int16_t(400 + 100 * m));
    hint.emplace_back(int16_t(100 + m), int16_t(60 + m));
    kerning.push_back(int16_t(-30 - m));
  }
  g->hints = std::make_unique<HINTSET>(masters);
  g->hints->vhints.Append(hint.data(), 1);
  const int32_t key = 12;
  g->kerningKeys.Append(&key, 1);
  g->kerningValues = std::make_unique<EXARRAY<int16_t>>();
  g->kerningValues->width = masters;
  g->kerningValues->Init(true);
  g->kerningValues->Append(kerning.data(), 1);
  g->ttData = std::make_unique<TTGLYPHDATA>();
  g->ttData->advance_width = 400;
  g->hintingProgram = {1, 2, 3};
  SwapInMask(*g, maskMasters);
  return g;
}

// The glyph indexes its components refer to, in order.
inline std::vector<int32_t> ComponentIndexes(const GLYPH& g) {
  std::vector<int32_t> out;
  if (g.components)
    for (int32_t i = 0; i < g.components->count; ++i)
      out.push_back(g.components->data()[i].index);
  return out;
}

// Appends an anchor, making the OpenType data when missing.
inline void AddAnchor(GLYPH& g, const char* name, int x, int y) {
  if (!g.otData) g.otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR a;
  a.SetName(name);
  a.x.value = int16_t(x);
  a.y.value = int16_t(y);
  g.otData->anchors.Append(&a, 1);
}

// Adds a link (direction 1 horizontal, 2 vertical), making the hint set and
// the link array when missing.
inline void AddLink(GLYPH& g, int direction, HLINK link) {
  if (!g.hints) g.hints = std::make_unique<HINTSET>(g.Masters());
  auto& slot = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
  if (!slot) slot = std::make_unique<EXARRAY<HLINK>>();
  slot->Append(&link, 1);
}

// The glyph's links of one direction, in order.
inline std::vector<HLINK> LinksOf(const GLYPH& g, int direction) {
  std::vector<HLINK> out;
  if (const EXARRAY<HLINK>* links = g.hints ? g.hints->Links(direction) : nullptr)
    out.assign(links->data(), links->data() + links->count);
  return out;
}

}  // namespace fixtures
