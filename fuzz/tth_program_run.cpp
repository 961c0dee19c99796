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
#include "hinting_fixture.h"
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

using hintfuzz::Fixture;
using hintfuzz::TheFixture;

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
