// The glyphs and font the hinting fuzz targets run programs on: an "o"-like
// glyph with lines and quadratic runs and a composite of it, in a font with
// alignment zones, TrueType stems and per-size zone corrections.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"

namespace hintfuzz {

inline void AddNode(GLYPH& g, uint16_t header, std::initializer_list<std::pair<int, int>> points) {
  NODE_BUFFER b;
  b.node.header = header;
  int k = 0;
  for (auto [x, y] : points)
    SetNodePoint(&b.node, g.Masters(), k++, SPOINT::Wrap(x, y));
  g.AppendNode(&b.node);
}

// An "o"-like glyph with lines and quadratic runs, and a composite of it.
struct Fixture {
  FONT font;
  GLYPH* simple = nullptr;
  GLYPH* composite = nullptr;

  Fixture() {
    font.info.upm = 1000;
    MASTERINFO& m = font.masters.masters[0];
    const int32_t blues[] = {-15, 0, 500, 515, 700, 715};
    std::copy(std::begin(blues), std::end(blues), m.blue_values);
    font.info.blue_values_num = 6;
    m.other_blues[0] = -200;
    m.other_blues[1] = -185;
    font.info.other_blues_num = 2;
    TTINFO_STEMRECORD h(80, 1000), v(90, 1000), thin(20, 1000);
    font.ttinfo.hstem_data.Append(&h, 1);
    font.ttinfo.vstem_data.Append(&v, 1);
    font.ttinfo.vstem_data.Append(&thin, 1);
    font.ttinfo.SetPPMRecord(1, 12, 8);
    font.ttinfo.SetPPMRecord(0, 48, -8);

    auto* o = new GLYPH(1);
    o->SetName("o");
    o->SetWidth(0, 560);
    AddNode(*o, nMOVE, {{50, 0}});
    AddNode(*o, nLINE, {{510, 0}});
    AddNode(*o, nOFF, {{510, 500}});
    AddNode(*o, nLINE, {{280, 515}});
    AddNode(*o, nOFF, {{50, 500}});
    AddNode(*o, nMOVE, {{140, 90}});
    AddNode(*o, nLINE, {{140, 420}});
    AddNode(*o, nLINE, {{420, 420}});
    AddNode(*o, nLINE, {{420, 90}});
    font.glyphs.Append(&o, 1);
    simple = o;

    auto* c = new GLYPH(1);
    c->SetName("oo");
    c->SetWidth(0, 1120);
    AddNode(*c, nMOVE, {{0, 700}});
    AddNode(*c, nLINE, {{100, 715}});
    AddNode(*c, nLINE, {{0, 715}});
    c->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA right;
    right.index = 0;
    right.delta[0] = SPOINT{560, 0};
    c->components->Append(&right, 1);
    font.glyphs.Append(&c, 1);
    composite = c;
  }
};

inline Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

}  // namespace hintfuzz
