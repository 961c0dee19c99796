// Glyph programs: the visual hinting commands of one glyph as TrueType
// instructions, relying on what the font program and the pre-program leave:
// stem widths and zone positions fitted to the size in the control values,
// the zone-switch entry and the functions F0..F9.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "hinting/tth_opcodes.h"

namespace {

// Function numbers of the font program.
constexpr int32_t kF3 = 3;
constexpr int32_t kF4 = 4;

// The round state of a command's rounding kind; -1 for kinds that leave the
// state alone.
int32_t RoundStateOfKind(int32_t kind) {
  switch (kind) {
    case 0:
      return TTH_CODEBUFFER::kRoundGrid;
    case 1:
      return TTH_CODEBUFFER::kRoundDownToGrid;
    case 2:
      return TTH_CODEBUFFER::kRoundUpToGrid;
    case 3:
      return TTH_CODEBUFFER::kRoundHalfGrid;
    case 4:
      return TTH_CODEBUFFER::kRoundDoubleGrid;
    default:
      return -1;
  }
}

// The point to the grid of the kind's round state, then back to the grid
// every other command expects.
void RoundPoint(TTH_CODEBUFFER& code, int32_t point, int32_t kind) {
  const int32_t state = RoundStateOfKind(kind);
  if (state >= 0) code.SetRound(state);
  code.MoveDirectAbsolute(point);
  code.SetRound(TTH_CODEBUFFER::kRoundGrid);
}

// The delta step of a shift in eighths of a pixel: -8..-1 are 0..7 and
// 1..8 are 8..15. Larger shifts are held to the largest step rather than
// running into the size bits of the argument; a shift of 0 has no step.
int32_t DeltaSelector(int32_t shift) {
  shift = std::clamp(shift, -8, 8);
  return shift < 0 ? shift + 8 : shift + 7;
}

// One delta instruction per band of sixteen sizes the delta base reaches.
void EmitDelta(TTH_CODEBUFFER& code, int32_t axis, int32_t point, int32_t shift, int32_t first,
               int32_t last) {
  if (shift == 0) return;
  const int32_t selector = DeltaSelector(shift);
  const int64_t base = code.delta_base;
  static constexpr uint8_t kOpcodes[] = {kDELTAP1, kDELTAP2, kDELTAP3};
  for (int32_t band = 0; band < 3; ++band) {
    const int64_t bandFirst = base + 16 * band;
    const int64_t bandLast = bandFirst + 15;
    if (last < bandFirst) continue;
    const int64_t hi = std::min<int64_t>(bandLast, last);
    // No size is below one pixel: a band reaching down to 0 (a delta base
    // of 0 or less) still serves its real sizes.
    const int64_t lo = std::max<int64_t>({bandFirst, first, 1});
    if (hi < lo) continue;
    const int32_t n = int32_t(hi - lo + 1);
    code.SetAxis(axis);
    code.Byte(kNPUSHW);
    code.Byte(2 * n + 1);
    for (int64_t s = lo; s <= hi; ++s) {
      code.Word(selector + 16 * int32_t((s - base) & 15));
      code.Word(point);
    }
    code.Word(n);
    code.Byte(kOpcodes[band]);
  }
}

}  // namespace

int TTH_COMPILER::CompileGlyph() {
  glyph_code.reset();
  if (!interpreter || interpreter->commands.empty()) return 0;

  auto code = std::make_unique<TTH_CODEBUFFER>();
  // The font's own pre-program runs after ours and may change what F0 set,
  // so each glyph sets it again. Not by calling F0: its INSTCTRL belongs to
  // the pre-program, and rasterisers refuse it in a glyph program at the
  // sizes where an instruction limit has grid-fitting on below the delta base.
  if (keep_tables && font_program) {
    const int32_t cutIn =
        font_program->cut_in == 0 ? TTH_FONTPROGRAM::kDefaultCutIn : font_program->cut_in;
    code->PushW(511);
    code->Byte(kSCANCTRL);
    code->PushW(cutIn);
    code->Byte(kSCVTCI);
    code->PushW2(code->delta_base, 3);
    code->Byte(kSDS);
    code->Byte(kSDB);
  }
  const int32_t switchEntry = cvt ? cvt->switch_entry : -1;
  auto function = [&](int32_t k) { return font_program ? font_program->FunctionNumber(k) : k; };

  const auto& commands = interpreter->commands;
  for (size_t index = 0; index < commands.size(); ++index) {
    // A program past the glyph's instruction length is refused anyway; no
    // need to build the rest of it.
    if (code->GetLength() > kMaxGlyphProgram) break;
    const TTH_COMMAND* command = commands[index].get();
    if (!command) continue;
    if (!interpreter->CheckCommand(*command)) {
      interpreter->problems.push_back(
          TTH_PROBLEM{TTH_INTERPRETER::kProblemBadIndex, int32_t(index), command->IsHorizontal()});
      continue;
    }
    const int32_t* p = command->parameters;
    switch (command->code) {
      case tth::ALIGNTOP:
      case tth::ALIGNBOTTOM: {
        const int32_t zone = !cvt                             ? -1
                             : command->code == tth::ALIGNTOP ? cvt->TopZoneEntry(p[1])
                                                              : cvt->BottomZoneEntry(p[1]);
        // Without an entry there is no position to push; -1 would fail as a
        // control value index in every size.
        if (zone < 0) break;
        code->SetAxis(TTH_CODEBUFFER::kAxisY);
        if (switchEntry >= 0) {
          // Below the switch size the point snaps to the zone; above it only
          // to the grid, so overshoots show.
          code->PushW(switchEntry);
          code->Byte(kRCVT);
          code->Byte(kIF);
          code->MoveDirectAbsolute(p[0]);
          code->Byte(kELSE);
          code->MoveIndirectAbsolute(zone, p[0], false);
          code->Byte(kEIF);
        } else {
          code->MoveIndirectAbsolute(zone, p[0], true);
        }
        break;
      }
      case tth::ALIGNH:
      case tth::ALIGNV:
        code->SetAxis(command->code == tth::ALIGNH ? TTH_CODEBUFFER::kAxisX
                                                   : TTH_CODEBUFFER::kAxisY);
        RoundPoint(*code, p[0], p[1]);
        break;
      case tth::SINGLELINKH:
      case tth::SINGLELINKV: {
        const bool h = command->code == tth::SINGLELINKH;
        code->SetAxis(h ? TTH_CODEBUFFER::kAxisX : TTH_CODEBUFFER::kAxisY);
        const int32_t entry = !cvt ? -1 : h ? cvt->VStemEntry(p[2]) : cvt->HStemEntry(p[2]);
        if (entry >= 0) {
          code->SetRP0(p[0]);
          code->MoveIndirectRelative(entry, p[1]);
        } else if (p[2] == -2 || p[2] >= 0) {
          // A stem the font lacks: the distance goes to whole pixels, as the
          // link runs in the preview.
          code->MoveDirectRelative(p[0], p[1], true);
        } else {
          code->MoveDirectRelative(p[0], p[1], false);
          if (p[3] != -1) RoundPoint(*code, p[1], p[3]);
        }
        break;
      }
      case tth::DOUBLELINKH:
      case tth::DOUBLELINKV: {
        const bool h = command->code == tth::DOUBLELINKH;
        code->SetAxis(h ? TTH_CODEBUFFER::kAxisX : TTH_CODEBUFFER::kAxisY);
        const int32_t entry = !cvt ? -1 : h ? cvt->VStemEntry(p[2]) : cvt->HStemEntry(p[2]);
        if (entry >= 0)
          code->PushW4(p[1], entry, p[0], function(kF4));
        else
          code->PushW3(p[1], p[0], function(kF3));
        code->Byte(kCALL);
        // The function picks the anchor while running, so either point may
        // be reference point 0 afterwards: set it whatever was tracked.
        code->reference_point0 = -1;
        code->SetRP0(p[1]);
        break;
      }
      case tth::INTERPOLATEH:
      case tth::INTERPOLATEV:
        code->SetAxis(command->code == tth::INTERPOLATEH ? TTH_CODEBUFFER::kAxisX
                                                         : TTH_CODEBUFFER::kAxisY);
        code->PushW3(p[0], p[1], p[2]);
        code->Byte(kSRP1);
        code->Byte(kSRP2);
        code->Byte(kIP);
        if (p[3] != -1) RoundPoint(*code, p[0], p[3]);
        break;
      case tth::MIDDLEDELTAH:
      case tth::MIDDLEDELTAV:
        EmitDelta(
            *code,
            command->code == tth::MIDDLEDELTAH ? TTH_CODEBUFFER::kAxisX : TTH_CODEBUFFER::kAxisY,
            p[0], p[1], p[2], p[3]);
        break;
      case tth::FINALDELTAH:
      case tth::FINALDELTAV:
        // A shift of 0 moves nothing, so it does not end the interpolation
        // early either.
        if (p[1] == 0) break;
        code->InterpolateUntouchedOnce();
        EmitDelta(
            *code,
            command->code == tth::FINALDELTAH ? TTH_CODEBUFFER::kAxisX : TTH_CODEBUFFER::kAxisY,
            p[0], p[1], p[2], p[3]);
        break;
      default:
        break;
    }
  }
  code->InterpolateUntouchedOnce();

  if (code->GetLength() > kMaxGlyphProgram) return kGlyphTooLong;
  glyph_code = std::move(code);
  return 0;
}
