// Reads arbitrary bytes as a stored visual hinting program and runs it on a
// small glyph of a font with zones, stems and per-size zone deltas, at several
// sizes (tiny, common, huge, and one taken from the input), plain and as a
// composite that is decomposed on loading. Every command passes through the
// index check; nothing may crash, overflow, or grow the outline or the zone
// lists. Writing what was read and reading it again must give the same bytes.
// Then the whole-program operations: normalised deltas are in their short
// form and normalising again changes nothing; the program is sorted, tested,
// run, rendered, and saved twice into a copy of the glyph with the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"

namespace {

// Names the broken property before stopping, so a find says what it broke.
void RequireAt(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "tth_program_run: property of line %d broken\n", line);
  std::abort();
}
#define Require(condition) RequireAt((condition), __LINE__)

void AddNode(GLYPH& g, uint16_t header, std::initializer_list<std::pair<int, int>> points) {
  NODE_BUFFER b;
  b.node.header = header;
  int k = 0;
  for (auto [x, y] : points) SetNodePoint(&b.node, g.Masters(), k++, SPOINT::Wrap(x, y));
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

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Fixture& f = TheFixture();

  TTH_INTERPRETER reader;
  reader.ReadProgram(data, size, 0);
  const std::vector<uint8_t> written = reader.WriteProgram();
  TTH_INTERPRETER again;
  again.ReadProgram(written, 0);
  Require(again.WriteProgram() == written);

  GLYPH* glyph = size > 0 && (data[0] & 1) ? f.composite : f.simple;
  TTH_INTERPRETER interpreter(glyph, &f.font);
  interpreter.ReadProgram(data, size, 0);
  const int32_t chosen = size > 1 ? int32_t(data[size - 1]) * 257 : 9;
  for (int32_t size_ppm : {0, 1, 12, 48, 65535, chosen}) {
    interpreter.SetPPM(size_ppm);
    const size_t points = interpreter.outline.size();
    const size_t tops = interpreter.top_zones.size(), bottoms = interpreter.bottom_zones.size();
    const size_t hstems = interpreter.hstems.size(), vstems = interpreter.vstems.size();
    interpreter.problems.clear();
    for (int32_t i = 0; i < int32_t(interpreter.commands.size()); ++i) {
      interpreter.commands[size_t(i)]->CheckStem(&interpreter);
      interpreter.ExecuteCommand(i);
    }
    interpreter.InterpolateUntouchedX();
    interpreter.InterpolateUntouchedY();
    TTH_INTERPRETER::GetOutlineBounds(interpreter.outline);
    Require(interpreter.outline.size() == points && interpreter.base_outline.size() == points);
    Require(interpreter.top_zones.size() == tops && interpreter.bottom_zones.size() == bottoms);
    Require(interpreter.hstems.size() == hstems && interpreter.vstems.size() == vstems);
    Require(interpreter.ppm >= 1);
  }

  // The program as a whole: tidied deltas, running order, the contradiction
  // test, runs, the stored form and the preview image.
  interpreter.NormalizeDeltas();
  for (const auto& command : interpreter.commands) {
    if (command->code < tth::MIDDLEDELTAH || command->code > tth::FINALDELTAV) continue;
    Require(command->parameters[1] != 0);
    Require(1 <= command->parameters[2] && command->parameters[2] <= command->parameters[3] &&
            command->parameters[3] <= TTH_INTERPRETER::kMaxDeltaPPM);
  }
  const std::vector<uint8_t> normalised = interpreter.WriteProgram();
  interpreter.NormalizeDeltas();
  Require(interpreter.WriteProgram() == normalised);
  interpreter.SortProgram();
  interpreter.TestProgram();
  for (int32_t size_ppm : {-1, 12, chosen}) {
    interpreter.RunProgram(size_ppm, size_ppm == 12 ? 1 : 0);
    Require(interpreter.outline.size() == interpreter.base_outline.size());
    if (interpreter.ppm <= 512) {
      IMAGE image;
      IRECT box;
      int16_t advance[2] = {};
      interpreter.RenderBitmap(&image, &box, advance);
    }
  }
  GLYPH copy(*glyph);
  interpreter.SaveProgram(&copy);
  const std::vector<uint8_t> stored = copy.hintingProgram;
  interpreter.SaveProgram(&copy);
  Require(copy.hintingProgram == stored);
  return 0;
}
