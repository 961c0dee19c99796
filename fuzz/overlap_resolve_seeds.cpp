// Writes the seed corpus of the overlap_resolve fuzz target: the binary forms
// of small outlines that overlap, touch or coincide in the ways glyphs do.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "contour_seed.h"
#include "model/contour.h"

namespace {

using Points = std::initializer_list<std::pair<int, int>>;

// Appends a node whose points are the same on every master but the last,
// which is shifted by (dx, dy) so that masters differ where asked.
void Add(CONTOUR& c, uint16_t header, Points points, int dx = 0, int dy = 0) {
  NODE_BUFFER b;
  b.node.header = header;
  int k = 0;
  for (auto [x, y] : points) {
    for (int m = 0; m < c.Masters(); ++m) {
      const bool shifted = m == c.Masters() - 1 && m > 0;
      b.node.SetPoint(k, SPOINT::Wrap(shifted ? x + dx : x, shifted ? y + dy : y), m, c.Masters());
    }
    ++k;
  }
  c.AppendNode(&b.node);
}

// A counter-clockwise square (clockwise when reversed).
void Square(CONTOUR& c, int x, int y, int side, bool reversed = false, int dx = 0, int dy = 0) {
  Add(c, nMOVE, {{x, y}}, dx, dy);
  if (reversed) {
    Add(c, nLINE, {{x, y + side}}, dx, dy);
    Add(c, nLINE, {{x + side, y + side}}, dx, dy);
    Add(c, nLINE, {{x + side, y}}, dx, dy);
  } else {
    Add(c, nLINE, {{x + side, y}}, dx, dy);
    Add(c, nLINE, {{x + side, y + side}}, dx, dy);
    Add(c, nLINE, {{x, y + side}}, dx, dy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

  CONTOUR squares(1);
  Square(squares, 0, 0, 400);
  Square(squares, 200, 200, 400);
  SaveContourSeed(squares, folder, "overlapping-squares");

  CONTOUR eight(1);
  Add(eight, nMOVE, {{0, 0}});
  Add(eight, nLINE, {{300, 300}});
  Add(eight, nLINE, {{0, 300}});
  Add(eight, nLINE, {{300, 0}});
  SaveContourSeed(eight, folder, "figure-eight");

  // A clockwise hole with a counter-clockwise island inside it.
  CONTOUR ring(1);
  Square(ring, 0, 0, 600);
  Square(ring, 150, 150, 300, true);
  Square(ring, 250, 250, 100);
  SaveContourSeed(ring, folder, "ring-with-hole");

  CONTOUR curves(1);
  Add(curves, nMOVE, {{0, 0}});
  Add(curves, nCURVE, {{500, 0}, {100, 400}, {400, 400}});
  Add(curves, nCURVE | nSMOOTH, {{250, -300}, {550, -150}, {400, -300}});
  Add(curves, nMOVE, {{0, 200}});
  Add(curves, nCURVE, {{500, 200}, {150, -250}, {350, -250}});
  Add(curves, nLINE, {{500, 300}});
  Add(curves, nCURVE, {{0, 300}, {300, 450}, {200, 100}});
  SaveContourSeed(curves, folder, "curves-crossing");

  // Runs of off-curve points with implied on-curve points between them, and a
  // run that closes the contour back to its start.
  CONTOUR quadratic(1);
  Add(quadratic, nMOVE, {{0, 0}});
  Add(quadratic, nOFF, {{200, -100}});
  Add(quadratic, nOFF, {{400, 100}});
  Add(quadratic, nLINE, {{400, 400}});
  Add(quadratic, nOFF, {{200, 500}});
  Add(quadratic, nLINE, {{0, 400}});
  Add(quadratic, nMOVE, {{200, 200}});
  Add(quadratic, nOFF, {{600, 200}});
  Add(quadratic, nOFF, {{600, 600}});
  Add(quadratic, nOFF, {{200, 600}});
  SaveContourSeed(quadratic, folder, "quadratic-runs");

  CONTOUR coincident(1);
  Square(coincident, 100, 100, 300);
  Square(coincident, 100, 100, 300);
  Square(coincident, 100, 100, 300, true);
  SaveContourSeed(coincident, folder, "coincident-contours");

  // Overlapping on the first master, apart on the second.
  CONTOUR twoMasters(2);
  Square(twoMasters, 0, 0, 400);
  Square(twoMasters, 200, 100, 400, false, 600, 0);
  Add(twoMasters, nMOVE, {{100, 500}});
  Add(twoMasters, nCURVE, {{700, 500}, {300, 800}, {500, 200}}, -50, 80);
  Add(twoMasters, nLINE, {{400, 700}});
  SaveContourSeed(twoMasters, folder, "two-masters");

  // One contour that returns to a vertex it passed before.
  CONTOUR touching(1);
  Add(touching, nMOVE, {{0, 0}});
  Add(touching, nLINE, {{200, 0}});
  Add(touching, nLINE, {{200, 200}});
  Add(touching, nLINE, {{400, 200}});
  Add(touching, nLINE, {{400, 400}});
  Add(touching, nLINE, {{200, 400}});
  Add(touching, nLINE, {{200, 200}});
  Add(touching, nLINE, {{0, 200}});
  SaveContourSeed(touching, folder, "self-touching");

  // Sides that share part of their length, and a side that folds back on
  // itself into no area.
  CONTOUR collinear(1);
  Square(collinear, 0, 0, 400);
  Square(collinear, 400, 100, 200);
  Add(collinear, nMOVE, {{100, 450}});
  Add(collinear, nLINE, {{500, 450}});
  Add(collinear, nLINE, {{300, 450}});
  SaveContourSeed(collinear, folder, "collinear-sides");

  // Crossings that fall on half units and between them.
  CONTOUR star(1);
  Add(star, nMOVE, {{0, 0}});
  Add(star, nLINE, {{101, 307}});
  Add(star, nLINE, {{203, 1}});
  Add(star, nLINE, {{-61, 190}});
  Add(star, nLINE, {{264, 189}});
  SaveContourSeed(star, folder, "pentagram");

  // At the edges of the coordinate range.
  CONTOUR extremes(1);
  Square(extremes, -32768, -32768, 65535);
  Add(extremes, nMOVE, {{32767, 32767}});
  Add(extremes, nCURVE, {{-32768, 32767}, {0, -32768}, {-32768, -32768}});
  SaveContourSeed(extremes, folder, "extremes");

  CONTOUR many(16);
  for (int i = 0; i < 4; ++i)
    Square(many, 60 * i, 45 * i, 180, i % 2 == 1, 17 * i, -23);
  SaveContourSeed(many, folder, "sixteen-masters");
  return 0;
}
