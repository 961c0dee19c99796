// Writes the seed corpus of the font_chart_paste fuzz target: a control byte
// (command, own header, masters, mode, layers) before a glyph collection as
// Copy writes it, or before one glyph as the glyph window copies it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/clipboard_glyphs.h"
#include "model/binstream.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// Builds a few small glyphs in memory, encodes them as a collection or as one bare glyph, and
// saves each result behind a control byte that the fuzz target takes apart bit by bit. The control
// value and the bytes have to fit each other: collections go with the first three commands, a bare
// glyph with kSingle. The command fills the two low bits, and the other choices are OR-ed in above
// it.
constexpr uint8_t kPaste = 0, kAppend = 1, kSpecial = 2, kSingle = 3;
// One bit each; the layer choice takes the three bits above them. For example kSpecial | kOwn |
// kRightKerning is 2 + 4 + 64 = 70, and the target uses 70 >> 5 = 2 as its index into kMasks.
constexpr uint8_t kOwn = 4, kTwoMasters = 8, kIndex = 16;
// Layer choices: right kerning, left kerning, everything.
constexpr uint8_t kRightKerning = 2 << 5, kLeftKerning = 1 << 5, kAllLayers = 4 << 5;

// A file that cannot be opened is skipped silently and main still returns 0, so the folder must
// exist beforehand.
void Save(const std::string& folder, const char* name, uint8_t control,
          const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fputc(control, f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Each further master shifts the outline 15 units right and widens the glyph by one: master 1
// starts at x = 35 and is 421 wide.
std::unique_ptr<GLYPH> Glyph(const char* name, int masters, bool extras) {
  auto g = std::make_unique<GLYPH>(masters);
  g->SetName(name);
  const int corners[4][2] = {{20, 0}, {20, 650}, {380, 650}, {380, 0}};
  for (int k = 0; k < 4; ++k) {
    NODE_BUFFER b;
    b.node.header = k == 0 ? nMOVE : nLINE;
    for (int m = 0; m < masters; ++m)
      b.node.SetPoint(0, SPOINT::Wrap(corners[k][0] + 15 * m, corners[k][1]), m, masters);
    g->AppendNode(&b.node);
  }
  for (int m = 0; m < masters; ++m)
    g->SetWidth(m, int16_t(420 + m));
  if (extras) {
    // Pairs against glyphs 1 and 40 (the font has five), TrueType data and a
    // component of glyph 1.
    g->AppendKerningPair(1, -30, 0);
    // Key 40 lies past the font's glyphs, while the target requires every key it finds after the
    // command to be below the glyph count.
    g->AppendKerningPair(40, 12, 0);
    g->ttData = std::make_unique<TTGLYPHDATA>();
    g->ttData->instructions = {0xB0, 0x01};
    g->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA component;
    component.index = 1;
    g->components->Append(&component, 1);
  }
  return g;
}

// Codes follow the position, not the name, so "x" as the second glyph gets 66. With kOwn the
// target replaces the header's token and serial by those of its own run.
std::vector<uint8_t> Collection(const std::vector<std::unique_ptr<GLYPH>>& glyphs, int32_t upm) {
  CLIPBOARDGLYPHS list;
  for (size_t i = 0; i < glyphs.size(); ++i)
    list.Add(glyphs[i].get(), int32_t(65 + i));
  FONT font(0);
  return list.Encode(ProgramInstance(), &font, upm);
}

// The bare glyph has no collection header to rewrite, so the target ignores kOwn for this command.
std::vector<uint8_t> Single(const GLYPH& glyph) {
  BINSTREAM s;
  s.growable = true;
  glyph.Write(s);
  return {s.Buffer(), s.Buffer() + s.GetSize()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<std::unique_ptr<GLYPH>> plain;
  plain.push_back(Glyph("A", 1, false));
  plain.push_back(Glyph("x", 1, false));
  std::vector<std::unique_ptr<GLYPH>> rich;
  rich.push_back(Glyph("A", 1, true));
  rich.push_back(Glyph("B", 1, true));
  std::vector<std::unique_ptr<GLYPH>> two;
  two.push_back(Glyph("A", 2, true));

  const std::vector<uint8_t> plainBytes = Collection(plain, 1000);
  Save(folder, "paste-plain", kPaste, plainBytes);
  Save(folder, "paste-rich-2048", kPaste, Collection(rich, 2048));
  Save(folder, "paste-index-two-masters", kPaste | kIndex | kTwoMasters, Collection(two, 1000));
  Save(folder, "append-own-rich", kAppend | kOwn, Collection(rich, 1000));
  Save(folder, "append-other-rich", kAppend, Collection(rich, 1000));
  Save(folder, "special-right-kerning", kSpecial | kOwn | kRightKerning, Collection(rich, 1000));
  Save(folder, "special-left-kerning", kSpecial | kOwn | kLeftKerning, Collection(rich, 1000));
  Save(folder, "special-all-index", kSpecial | kOwn | kIndex | kAllLayers, plainBytes);
  Save(folder, "paste-truncated", kPaste,
       std::vector<uint8_t>(plainBytes.begin(), plainBytes.begin() + plainBytes.size() / 2));
  Save(folder, "single", kSingle, Single(*rich[0]));
  Save(folder, "single-index", kSingle | kIndex, Single(*plain[1]));
  Save(folder, "single-two-masters", kSingle | kTwoMasters, Single(*two[0]));
  return 0;
}
