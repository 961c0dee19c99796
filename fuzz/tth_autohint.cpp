// Builds visual hinting programs from arbitrary hint and link sets on
// fixture outlines and runs them. The input chooses the glyph (an "o" of
// lines and quadratic runs, three upright bars, or a composite that must be
// left alone), the options word, the glyph's vertical triple-stem flag, and
// a list of hints and links whose nodes may lie inside the outline, past it
// or be negative (ghosts), repeated at will. Every command built must name
// only points, zones and stems the glyph and font have, the caller's size
// must be kept, the same input must build the same program, and the program
// must survive the export's normalising and sorting and runs at several
// sizes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "hinting_fixture.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"

namespace {

// Names the broken property before stopping, so a find says what it broke.
void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "tth_autohint: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

using hintfuzz::AddNode;
using hintfuzz::Fixture;
using hintfuzz::TheFixture;

// Three upright bars of equal width, equally spaced: nodes 0..11.
GLYPH& Bars() {
  static GLYPH* bars = [] {
    auto* g = new GLYPH(1);
    g->SetName("bars");
    g->SetWidth(0, 600);
    for (int left : {50, 250, 450}) {
      AddNode(*g, nMOVE, {{left, 0}});
      AddNode(*g, nLINE, {{left, 500}});
      AddNode(*g, nLINE, {{left + 80, 500}});
      AddNode(*g, nLINE, {{left + 80, 0}});
    }
    return g;
  }();
  return *bars;
}

// Reads the input from the front; past its end every value is 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Short() { return int16_t(uint16_t(Byte() << 8 | Byte())); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A node index around the outline: mostly inside it, some just past it, a
// few negative (the ghosts -1 and -2 among them) and a few far away.
int32_t NodeIndex(uint8_t b, int32_t nodes) {
  const int32_t spread = nodes + 4;
  if (b < 224) return int32_t(b % spread) - 2;
  return b & 1 ? 0x7FFFFFFF - (b & 15) : -0x7FFFFFFF + (b & 15);
}

std::vector<uint8_t> Build(GLYPH& glyph, FONT& font, uint32_t options, int32_t size) {
  TTH_INTERPRETER in(&glyph, &font);
  in.SetPPM(size);
  in.BuildFromLinks(&glyph, options);
  Require(in.ppm == size);
  return in.WriteProgram();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  Fixture& f = TheFixture();
  Reader in(data, size);

  const uint8_t choice = in.Byte();
  const GLYPH& source = choice % 3 == 0 ? *f.simple : choice % 3 == 1 ? Bars() : *f.composite;
  GLYPH glyph(source);
  if (choice & 4)
    glyph.flags &= ~GLYPH::kVerticalHintsUsed;
  else
    glyph.flags |= GLYPH::kVerticalHintsUsed;
  const uint32_t options = uint32_t(uint16_t(in.Short()));
  const int32_t nodes = glyph.NodeCount();

  // The hints and links: a kind byte, then two node bytes for a link or a
  // position and a width for a hint.
  glyph.hints = std::make_unique<HINTSET>(1);
  HINTSET& set = *glyph.hints;
  for (int records = 0; in.More() && records < 64; ++records) {
    const uint8_t kind = in.Byte();
    const int direction = kind & 1 ? 2 : 1;
    if (kind & 2) {
      const SHINT hint(in.Short(), in.Short());
      set.Hints(direction).Append(&hint, 1);
    } else {
      const HLINK link(NodeIndex(in.Byte(), nodes), NodeIndex(in.Byte(), nodes));
      auto& links = direction == 1 ? set.hlinks : set.vlinks;
      if (!links) links = std::make_unique<EXARRAY<HLINK>>();
      links->Append(&link, 1);
    }
  }
  // The glyph's own hints must not change: the autohinter works on a copy.
  const int32_t hcount = set.hhints.count, vcount = set.vhints.count;
  const int32_t hlinks = set.hlinks ? set.hlinks->count : 0;
  const int32_t vlinks = set.vlinks ? set.vlinks->count : 0;

  TTH_INTERPRETER interpreter(&glyph, &f.font);
  interpreter.SetPPM(48);
  interpreter.BuildFromLinks(&glyph, options);
  Require(interpreter.ppm == 48);
  Require(set.hhints.count == hcount && set.vhints.count == vcount);
  Require((set.hlinks ? set.hlinks->count : 0) == hlinks);
  Require((set.vlinks ? set.vlinks->count : 0) == vlinks);
  if (glyph.components && glyph.components->count > 0) Require(interpreter.commands.empty());
  for (const auto& command : interpreter.commands)
    Require(interpreter.CheckCommand(*command) == 1);

  // The same glyph gets the same program from a fresh interpreter.
  const std::vector<uint8_t> built = interpreter.WriteProgram();
  Require(Build(glyph, f.font, options, 48) == built);

  // What the export does next, then a few sizes.
  interpreter.NormalizeDeltas();
  interpreter.SortProgram();
  interpreter.TestProgram();
  const size_t points = interpreter.outline.size();
  for (int32_t ppm : {8, 12, 48, 72}) {
    interpreter.RunProgram(ppm, 0);
    Require(interpreter.outline.size() == points);
    for (const TTH_PROBLEM& p : interpreter.problems)
      Require(p.id != TTH_INTERPRETER::kProblemBadIndex);
  }
  return 0;
}
