// Writes the seed corpus of the glyph_collection_read fuzz target: glyph
// collections encoded as a copy puts them on the clipboard, from an empty
// selection to glyphs with every part the form carries.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/clipboard_glyphs.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// A file that can't be opened is skipped without a word and main still returns 0, so the folder
// has to exist beforehand.
void Save(const std::string& folder, const char* name, const CLIPBOARDGLYPHS& c, const FONT* font) {
  const std::vector<uint8_t> data = c.Encode(ProgramInstance(), font, 1000);
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// Appends a node whose point k on master m is offset by m from (x + 40k, y - 30k).
void AddNode(CONTOUR& c, uint16_t header, int x, int y) {
  // Each further master shifts a point by 9 across and 5 up: for a node at (20, 0), point 1 on
  // master 2 lands at (20 + 40 + 18, 0 - 30 + 10) = (78, -20).
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < c.Masters(); ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 40 * k + 9 * m, y - 30 * k + 5 * m), m, c.Masters());
  c.AppendNode(&b.node);
}

std::unique_ptr<GLYPH> PlainGlyph(const char* name, int masters) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName(name);
  AddNode(*g, nMOVE, 20, 0);
  AddNode(*g, nLINE, 300, 0);
  AddNode(*g, nCURVE | nSMOOTH, 600, 350);
  AddNode(*g, nLINE, 20, 400);
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(640 + 20 * m));
  return g;
}

std::unique_ptr<GLYPH> FullGlyph(int masters) {
  auto g = PlainGlyph("Aring.full", masters);
  g->hints = std::make_unique<HINTSET>(masters);
  // One link joins two plain indexes, the other has a ghost constant as its second end, so both
  // forms reach the encoder.
  const HLINK h(0, 1), v(1, HLINK::kBottomGhost);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->hlinks->Append(&h, 1);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  g->hints->vlinks->Append(&v, 1);

  g->mask = std::make_unique<CONTOUR>(masters);
  AddNode(*g->mask, nMOVE, -5, 7);
  AddNode(*g->mask, nLINE, 90, 300);
  // The weights add up to 1 on each axis: 0.5 each for 2 masters, 0.0625 each for 16.
  g->maskWeights.count = masters;
  for (int m = 0; m < masters; ++m)
    g->maskWeights.x[m] = g->maskWeights.y[m] = 1.0 / masters;
  g->maskWidth = 612;

  g->image.Create(20, 9);
  // Clearing comes before the single pixel is set, so exactly one pixel differs from the rest.
  g->image.Fill(0);
  g->image.SetPixel(3, 4, 1);
  g->imageBox = SRECT{-10, -20, 600, 700};

  g->flags = 0x12345678u;
  // Two code points on one glyph, the letter A with ring and the angstrom sign, make the Unicode
  // list longer than one.
  g->AddUnicode(0xC5);
  g->AddUnicode(0x212B);
  g->SetNote("ring above");

  g->otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR& a = g->otData->anchors[0];
  a.SetName("top");
  a.x.value = 250;
  a.y.value = 720;
  a.mark = 3;
  // This value is negative and too large for 16 bits, so a field cut to that width would change
  // it.
  a.data = -70000;
  g->otData->carets[0].value = 210;

  g->mark = 6;
  g->customData = {1, 2, 0, 4, 255, 6};
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  FONT font(0);

  CLIPBOARDGLYPHS empty;
  Save(folder, "empty", empty, &font);

  CLIPBOARDGLYPHS plain;
  plain.Add(PlainGlyph("a", 1).get(), 65);
  plain.Add(PlainGlyph("b", 1).get(), 66);
  Save(folder, "plain-2", plain, &font);

  // Both glyphs have two masters, because the reading target requires every decoded glyph to have
  // the master count given in the header.
  CLIPBOARDGLYPHS full;
  full.Add(FullGlyph(2).get(), 197);
  full.Add(PlainGlyph("c", 2).get(), 3);
  Save(folder, "full-2", full, &font);

  // The largest master count used here, and the one collection encoded without a source font.
  CLIPBOARDGLYPHS full16;
  full16.Add(FullGlyph(16).get(), 0);
  Save(folder, "full-16", full16, nullptr);
  return 0;
}
