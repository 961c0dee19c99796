// Writes the seed corpus of the glyph_read fuzz target: whole glyph forms
// built with the model, from a bare one-master glyph to one with every section.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/glyph.h"

namespace {

// A glyph that fails to write, or a file that can't be opened, leaves no seed and no message; the
// exit code stays 0.
void Save(const std::string& folder, const char* name, const GLYPH& g) {
  BINSTREAM s;
  s.growable = true;
  if (!g.Write(s)) return;
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(s.Buffer(), 1, size_t(s.GetSize()), f);
  std::fclose(f);
}

// Appends a node whose point k on master m is offset by m from (x + 40k, y - 30k).
void AddNode(GLYPH& g, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  // The low four bits of the header give the number of points to fill, and each point is set on
  // every master before the node is appended.
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < g.Masters(); ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 40 * k + 9 * m, y - 30 * k + 5 * m), m, g.Masters());
  g.AppendNode(&b.node);
}

// Builds one hint or guide as a run of values, one per master, which a single Append of count 1
// takes whole. Slot(2, 380, 60) gives (380, 60) for master 0 and (384, 61) for master 1.
std::vector<SHINT> Slot(int masters, int position, int width) {
  std::vector<SHINT> slot;
  for (int m = 0; m < masters; ++m)
    slot.emplace_back(int16_t(position + 4 * m), int16_t(width + m));
  return slot;
}

std::unique_ptr<GLYPH> FullGlyph(int masters) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName("Aringacute.alt");
  AddNode(*g, nMOVE, 20, 0);
  AddNode(*g, nLINE, 300, 0);
  AddNode(*g, nCURVE | nSMOOTH, 600, 350);
  AddNode(*g, nOFF, 500, 700);
  AddNode(*g, nOFF, 200, 720);
  AddNode(*g, nLINE | nFIXED, 20, 400);
  AddNode(*g, nMOVE, 120, 100);
  AddNode(*g, nCURVE, 250, 200);
  AddNode(*g, nLINE, 120, 300);
  for (int m = 0; m < masters; ++m) {
    g->SetWidth(m, int16_t(640 + 20 * m));
    g->SetHeight(m, int16_t(1000));
  }

  g->hints = std::make_unique<HINTSET>(masters);
  // The vector behind data() is a temporary that lives until the end of the statement, long enough
  // for Append to read it.
  g->hints->hhints.Append(Slot(masters, 0, -21).data(), 1);
  g->hints->hhints.Append(Slot(masters, 380, 60).data(), 1);
  g->hints->vhints.Append(Slot(masters, 20, 90).data(), 1);
  g->hints->vhints.Append(Slot(masters, 510, 88).data(), 1);
  const REPLACERECORD records[] = {{1, 0}, {2, 0}, {2, 1}, {255, 5}, {1, 1}, {2, 0}, {255, -8}};
  g->hints->replaceTable.Append(records, 7);

  g->guides = std::make_unique<GUIDESET>(masters);
  g->guides->hguides.Append(Slot(masters, 700, 0).data(), 1);
  g->guides->vguides.Append(Slot(masters, 320, 2500).data(), 1);

  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  // The second component on master 1 gets index 63, offset (120 + 1, 750 - 2) = (121, 748) and
  // scale (0.75, 1.125). The scales are exact binary fractions, so they carry no rounding.
  for (int i = 0; i < 2; ++i) {
    SEACDATA c;
    c.index = 3 + 60 * i;
    for (int m = 0; m < masters; ++m) {
      c.delta[m] = SPOINT::Wrap(120 * i + m, 750 * i - 2 * m);
      c.scale[m] = {i ? 0.75 : 1.0, 1.0 + 0.125 * m};
    }
    g->components->Append(&c, 1);
  }

  g->kerningValues = std::make_unique<EXARRAY<int16_t>>();
  // The row width is the master count, so each Append of count 1 below takes one value per master
  // from the vector.
  g->kerningValues->width = masters;
  g->kerningValues->Init(true);
  // Keys and value rows are appended in step, so key i belongs to row i. Key 37 on two masters
  // gives -18 and -33, as the division drops the half.
  for (int32_t key : {4, 37, 1200}) {
    std::vector<int16_t> values;
    for (int m = 0; m < masters; ++m)
      values.push_back(int16_t(-key / 2 - 15 * m));
    g->kerningKeys.Append(&key, 1);
    g->kerningValues->Append(values.data(), 1);
  }

  g->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA& tt = *g->ttData;
  tt.advance_width = 640;
  tt.left_side_bearing = 20;
  tt.advance_height = 1000;
  tt.top_side_bearing = 280;
  tt.y_pels = 9;
  tt.bounding_box = SRECT{20, 0, 600, 720};
  tt.number_of_contours = 2;
  // These are the indexes of each contour's last point: points 0 to 3 form the first contour and 4
  // to 6 the second, which accounts for all seven points below.
  tt.end_points = {3, 6};
  tt.points = {{1, 20, 0},    {1, 300, 0},   {0, 600, 350}, {1, 20, 400},
               {1, 120, 100}, {0, 250, 200}, {1, 120, 300}};
  tt.instructions = {0xB0, 0x05, 0x2F, 0x01, 0x2E};
  tt.hdmx = {8, 9, 9, 10, 11};

  g->hintingProgram = {0x01, 0x00, 0x07, 0x80, 0xFF, 0x10, 0x22};
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

  Save(folder, "full-2", *FullGlyph(2));
  Save(folder, "full-16", *FullGlyph(16));

  GLYPH minimal(1);
  minimal.SetName("a");
  AddNode(minimal, nMOVE, 0, 0);
  AddNode(minimal, nLINE, 100, 0);
  minimal.SetWidth(0, 500);
  Save(folder, "minimal-1", minimal);

  // A name of 300 characters needs a length above 255, more than one byte can hold. This glyph has
  // no nodes at all.
  GLYPH longName(1);
  std::string name;
  for (int i = 0; i < 300; ++i)
    name += char('a' + i % 26);
  longName.SetName(name.c_str());
  longName.SetWidth(0, 250);
  Save(folder, "long-name", longName);

  // A composite TrueType record (no end points) on a one-master glyph.
  GLYPH composite(1);
  composite.SetName("Aacute");
  composite.ttData = std::make_unique<TTGLYPHDATA>();
  // TrueType marks a composite with a negative contour count, so the points stay empty too.
  composite.ttData->number_of_contours = -1;
  composite.ttData->hdmx = {7};
  Save(folder, "composite-tt", composite);
  return 0;
}
