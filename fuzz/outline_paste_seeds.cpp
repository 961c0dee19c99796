// Writes the seed corpus of the outline_paste fuzz target: the blocks the
// glyph window's Copy and Copy glyph put on the clipboard (the outline form
// of selected nodes, EPS text with and without its NUL, whole glyph forms),
// each after the byte that chooses its format and the glyph it is pasted
// into (bits 0-1: selection, glyph, EPS, AI3; bit 2: the one-master glyph).
#include <cstdio>
#include <string>
#include <vector>

#include "formats/eps.h"
#include "model/binstream.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/glyph.h"

namespace {

enum : uint8_t { kSelection = 0, kGlyph = 1, kEPS = 2, kAI3 = 3, kOneMaster = 4 };

void Save(const std::string& folder, const char* name, uint8_t choice,
          const std::vector<uint8_t>& block) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fputc(choice, f);
  std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> Bytes(const BINSTREAM& s) {
  return {s.Buffer(), s.Buffer() + s.GetSize()};
}

std::vector<uint8_t> OutlineForm(const CONTOUR& c) {
  BINSTREAM s;
  s.growable = true;
  c.Write(s);
  return Bytes(s);
}

std::vector<uint8_t> GlyphForm(const GLYPH& g) {
  BINSTREAM s;
  s.growable = true;
  g.Write(s);
  return Bytes(s);
}

std::vector<uint8_t> EPSText(const CONTOUR& c, bool terminated) {
  std::string text;
  WriteEPS(&text, &c, 0, 1000);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (terminated) bytes.push_back(0);
  return bytes;
}

// Appends a node whose point k on master m is offset by m from (x + 40k, y - 30k).
void AddNode(CONTOUR& c, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < c.Masters(); ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 40 * k + 9 * m, y - 30 * k + 5 * m), m, c.Masters());
  c.AppendNode(&b.node);
}

// A triangle, and a contour of curves, off-curve points and flags.
void Fill(CONTOUR& c, bool curves) {
  AddNode(c, nMOVE | nSELECTED, 50, 0);
  AddNode(c, nLINE | nSELECTED, 300, 700);
  AddNode(c, nLINE | nSELECTED, 550, 0);
  if (!curves) return;
  AddNode(c, nMOVE, 100, 100);
  AddNode(c, nCURVE | nSMOOTH, 400, 300);
  AddNode(c, nOFF, 450, 500);
  AddNode(c, nLINE | nFIXED, 120, 480);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (const int masters : {1, 2}) {
    CONTOUR triangle(masters);
    Fill(triangle, false);
    CONTOUR mixed(masters);
    Fill(mixed, true);
    const uint8_t target = masters == 1 ? kOneMaster : 0;
    Save(folder, ("selection-" + std::to_string(masters)).c_str(), kSelection | target,
         OutlineForm(triangle));
    Save(folder, ("selection-curves-" + std::to_string(masters)).c_str(), kSelection | target,
         OutlineForm(mixed));

    GLYPH glyph(masters);
    Fill(glyph, true);
    glyph.SetName("pasted");
    for (int m = 0; m < masters; ++m)
      glyph.SetWidth(m, int16_t(600 + 40 * m));
    glyph.SetKerningPair(1, -40, 0, 1, 0);
    glyph.components = std::make_unique<EXARRAY<SEACDATA>>();
    for (const int32_t index : {0, 1, 4000}) {
      SEACDATA component;
      component.index = index;
      glyph.components->Append(&component, 1);
    }
    glyph.ttData = std::make_unique<TTGLYPHDATA>();
    glyph.hintingProgram = {0xB0, 1, 0x2E};
    Save(folder, ("glyph-" + std::to_string(masters)).c_str(), kGlyph, GlyphForm(glyph));
  }
  CONTOUR triangle(1);
  Fill(triangle, false);
  CONTOUR mixed(1);
  Fill(mixed, true);
  Save(folder, "eps-triangle", kEPS, EPSText(triangle, true));
  Save(folder, "ai3-curves", kAI3 | kOneMaster, EPSText(mixed, true));
  Save(folder, "eps-unterminated", kEPS | kOneMaster, EPSText(mixed, false));
  Save(folder, "ai3-triangle", kAI3, EPSText(triangle, true));
  return 0;
}
