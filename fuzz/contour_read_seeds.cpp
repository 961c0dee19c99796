// Writes the seed corpus of the contour_read fuzz target: the binary forms of
// outlines of every node kind, flag and master count the program produces.
#include <cstdio>
#include <string>

#include "contour_seed.h"
#include "model/contour.h"

namespace {

void Add(CONTOUR& c, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < c.Masters(); ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 13 * k + 7 * m, y - 11 * k + 5 * m), m, c.Masters());
  c.AppendNode(&b.node);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  for (int masters : {1, 2, 16}) {
    CONTOUR c(masters);
    Add(c, nMOVE, 0, 0);
    Add(c, nLINE, 500, 0);
    Add(c, nCURVE | nSMOOTH, 500, 700);
    Add(c, nLINE | nFIXED, 0, 700);
    Add(c, nMOVE, 100, 100);
    Add(c, nOFF, 200, 300);
    Add(c, nOFF, 400, 300);
    Add(c, nLINE, 450, 100);
    Add(c, nOFF | nSMOOTH, 300, -50);
    SaveContourSeed(c, folder, ("mixed-" + std::to_string(masters)).c_str());
  }
  CONTOUR extremes(1);
  Add(extremes, nMOVE, -32768, 32767);
  Add(extremes, nCURVE, 32767, -32768);
  Add(extremes, nLINE, 0, 0);
  SaveContourSeed(extremes, folder, "extremes");
  CONTOUR empty(4);
  SaveContourSeed(empty, folder, "empty");
  return 0;
}
