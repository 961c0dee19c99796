// The compiler's set-up, the font program F0..F9 and the pre-program.
#include "hinting/tth_compiler.h"

#include <algorithm>

#include "hinting/tth_interpreter.h"
#include "hinting/tth_opcodes.h"
#include "model/font.h"

namespace {

// Functions F1..F9 by number.
enum : int32_t { F0, F1, F2, F3, F4, F5, F6, F7, F8, F9 };

// A delta instruction reaches 16 sizes from its first; the three of them 48
// from the delta base.
constexpr int32_t kDeltaBandSizes = 16;
constexpr int32_t kDeltaSizes = 3 * kDeltaBandSizes;
constexpr int32_t kMaxDeltaShift = 8;  // 1/8 pixel steps
constexpr int32_t kMaxWordPush = 32767;

void Ops(TTH_CODEBUFFER& b, std::initializer_list<uint8_t> ops) {
  for (uint8_t op : ops)
    b.Byte(op);
}

// The width entry of a zone: its extent, always positive.
int32_t ZoneWidthEntry(int32_t width) {
  return width < 0 ? (width == INT32_MIN ? INT32_MAX : -width) : width;
}

}  // namespace

TTH_COMPILER::TTH_COMPILER() = default;
TTH_COMPILER::~TTH_COMPILER() = default;

void TTH_COMPILER::Setup(const uint8_t* fontProgram, uint32_t fontProgramLength,
                         const uint8_t* preProgram, uint32_t preProgramLength,
                         const uint8_t* controlValues, uint32_t controlValuesLength,
                         int32_t keepTables, uint16_t functionBase, uint16_t cutIn,
                         uint16_t zoneSwitchValue, uint16_t instructionLimitPpm) {
  keep_tables = keepTables;
  const bool keep = keepTables != 0;

  cvt = std::make_unique<TTH_CVTLIST>();
  uint16_t base = 0;
  if (keep) {
    // Function numbers are pushed as signed words. A stored count that
    // leaves no ten numbers below 32768 would wrap ours onto negative
    // numbers or onto the kept functions: they take the last ten numbers
    // a word names instead, and the stored count stays in 'maxp' so that
    // the kept functions remain defined.
    base = std::min<uint16_t>(functionBase, kMaxWordPush + 1 - TTH_FONTPROGRAM::kFunctions);
    if (controlValues) {
      const uint32_t count = controlValuesLength / 2;
      cvt->values.reserve(count);
      for (uint32_t i = 0; i < count; ++i)
        cvt->Append(int32_t(controlValues[2 * i]) | int32_t(controlValues[2 * i + 1]) << 8);
    }
  }
  // Right after the kept values and before every stem, so that the glyph
  // programs find it at the same entry whatever the font's stems are.
  if (zoneSwitchValue != 0) cvt->SetSwitch(zoneSwitchValue);

  font_program = std::make_unique<TTH_FONTPROGRAM>(base, cutIn);
  if (keep) font_program->SetBytes(fontProgram, fontProgramLength);
  font_program->EmitFunctions();
  max_function_defs =
      std::max<uint16_t>(uint16_t(font_program->FunctionCount()), keep ? functionBase : 0);

  pre_program = std::make_unique<TTH_PREPROGRAM>(font_program.get());
  if (keep) pre_program->SetBytes(preProgram, preProgramLength);
  pre_program->instruction_limit_ppm = instructionLimitPpm;
}

void TTH_COMPILER::SetInterpreter(TTH_INTERPRETER* i) {
  interpreter = i;
}

void TTH_COMPILER::BuildPreProgram() {
  if (!pre_program || !font_program || !cvt) return;  // Setup has not run
  TTH_PREPROGRAM& pp = *pre_program;
  const TTH_FONTPROGRAM& fp = *font_program;
  const bool keep = keep_tables != 0;

  // The generated part runs first, so that the font's own pre-program can
  // still override what it sets.
  if (keep) pp.SetAside();

  static const std::vector<int32_t> kNone;
  static const std::vector<TTH_ZONE> kNoZones;
  const std::vector<int32_t>& hstems = interpreter ? interpreter->base_hstems : kNone;
  const std::vector<int32_t>& vstems = interpreter ? interpreter->base_vstems : kNone;
  const int32_t h = int32_t(hstems.size());
  const int32_t v = int32_t(vstems.size());
  cvt->hstem_entries.reserve(hstems.size());
  cvt->vstem_entries.reserve(vstems.size());
  for (int32_t i = 0; i < h; ++i)
    cvt->AddHStem(i, hstems[size_t(i)]);
  for (int32_t i = 0; i < v; ++i)
    cvt->AddVStem(i, vstems[size_t(i)]);
  pp.first_stem = cvt->first_stem;
  pp.stem_count = cvt->stem_count;

  pp.PushW(fp.FunctionNumber(F0));
  pp.Byte(kCALL);

  // Every stem width rounded to whole pixels; horizontal stems are measured
  // along y.
  if (h > 0) {
    pp.SetAxis(TTH_CODEBUFFER::kAxisY);
    pp.PushW3(pp.first_stem, h, fp.FunctionNumber(F2));
    pp.Byte(kCALL);
  }
  if (v > 0) {
    pp.SetAxis(TTH_CODEBUFFER::kAxisX);
    pp.PushW3(pp.first_stem + h, v, fp.FunctionNumber(F2));
    pp.Byte(kCALL);
  }

  // The designer's pixel widths by size: vertical stems first, then
  // horizontal ones. A record needs the two smallest thresholds to say
  // anything; one past the interpreter's stems has no entry to set.
  const FONT* font = interpreter ? interpreter->font : nullptr;
  if (font) {
    const TTINFO& tt = font->ttinfo;
    pp.stem_records.reserve(size_t(tt.vstem_data.Count()) + size_t(tt.hstem_data.Count()));
    auto collect = [&](const EXARRAY<TTINFO_STEMRECORD>& table, bool vertical) {
      for (int32_t i = 0; i < table.Count(); ++i) {
        const TTINFO_STEMRECORD& r = table.data()[i];
        const int32_t entry = vertical ? cvt->VStemEntry(i) : cvt->HStemEntry(i);
        if (entry < 0 || r.ppm[0] == 0 || r.ppm[1] == 0) continue;
        pp.stem_records.push_back({entry, r.ppm[0], r.ppm[1], r.ppm[2], r.ppm[3], r.ppm[4]});
      }
    };
    collect(tt.vstem_data, true);
    collect(tt.hstem_data, false);
  }
  for (const TTH_PREPROGRAM::STEM_RECORD& r : pp.stem_records) {
    pp.PushW7(r.entry, r.ppm6, r.ppm5, r.ppm4, r.ppm3, r.ppm2, fp.FunctionNumber(F8));
    pp.Byte(kCALL);
  }

  // Zones: bottom ones first, then top ones; that is also how a zone
  // correction numbers them.
  const std::vector<TTH_ZONE>& bottoms = interpreter ? interpreter->base_bottom_zones : kNoZones;
  const std::vector<TTH_ZONE>& tops = interpreter ? interpreter->base_top_zones : kNoZones;
  pp.zone_records.reserve(bottoms.size() + tops.size());
  auto addZone = [&](const TTH_ZONE& z, int32_t entry) {
    TTH_PREPROGRAM::ZONE_RECORD r;
    r.position = z.position;
    r.width = ZoneWidthEntry(z.width);
    r.entry = entry;
    pp.zone_records.push_back(std::move(r));
  };
  for (size_t i = 0; i < bottoms.size(); ++i)
    addZone(bottoms[i],
            cvt->AddBottomZone(int32_t(i), bottoms[i].position, ZoneWidthEntry(bottoms[i].width)));
  for (size_t i = 0; i < tops.size(); ++i)
    addZone(tops[i], cvt->AddTopZone(int32_t(i), tops[i].position, ZoneWidthEntry(tops[i].width)));
  pp.first_zone = cvt->first_zone;
  pp.zone_count = cvt->zone_count;

  // Zone positions to the grid, their widths down to it. The switch entry
  // rounded down is 0 below the size from which zones stop aligning.
  if (pp.zone_count > 0) {
    pp.SetAxis(TTH_CODEBUFFER::kAxisY);
    pp.PushW3(pp.first_zone, pp.zone_count, fp.FunctionNumber(F7));
    pp.Byte(kCALL);
    if (cvt->switch_entry >= 0) {
      pp.PushW(cvt->switch_entry);
      Ops(pp, {kDUP, kRCVT, kRDTG, kROUND01, kRTG, kWCVTP});
    }
  }

  // Per-size zone corrections. A delta step exists only for shifts of 1..8
  // eighths either way, and the three delta instructions reach only the 48
  // sizes from the delta base: a shift of 0 moves nothing and is dropped,
  // a larger one is held to the largest step, and a size outside the reach
  // is dropped rather than wrapped onto another size.
  if (font) {
    const int32_t zones = int32_t(pp.zone_records.size());
    const EXARRAY<PPMRECORD>& records = font->ttinfo.ppm_records;
    for (int32_t i = 0; i < records.Count(); ++i) {
      const PPMRECORD& r = records.data()[i];
      if (r.first_key < 0 || r.first_key >= zones) continue;
      pp.zone_records[size_t(r.first_key)].deltas.push_back({r.second_key, r.value});
    }
  }
  const int32_t base = pp.delta_base;
  for (const TTH_PREPROGRAM::ZONE_RECORD& z : pp.zone_records) {
    for (const TTH_PREPROGRAM::ZONE_DELTA& d : z.deltas) {
      const int64_t step = int64_t(d.ppm) - base;
      if (d.shift == 0 || step < 0 || step >= kDeltaSizes) continue;
      const int32_t shift = std::clamp(d.shift, -kMaxDeltaShift, kMaxDeltaShift);
      const int32_t selector = shift < 0 ? shift + kMaxDeltaShift : shift + kMaxDeltaShift - 1;
      pp.PushW3(selector + 16 * int32_t(step % kDeltaBandSizes), z.entry, 1);
      pp.Byte(step < kDeltaBandSizes ? kDELTAC1 : step < 2 * kDeltaBandSizes ? kDELTAC2 : kDELTAC3);
    }
  }

  // Above the limit grid-fitting is off; at or below it it is on, which
  // also lifts F0's switch-off below the delta base. A word push is signed:
  // a limit past its range would come out negative and switch grid-fitting
  // off at every size, so it is held to the largest size a word can name.
  if (pp.instruction_limit_ppm != 0) {
    pp.Byte(kMPPEM);
    pp.PushW(std::min<int32_t>(pp.instruction_limit_ppm, kMaxWordPush));
    Ops(pp, {kGT, kIF});
    pp.PushB(1);
    pp.Byte(kELSE);
    pp.PushB(0);
    pp.Byte(kEIF);
    pp.PushB(1);
    pp.Byte(kINSTCTRL);
  }

  if (keep) pp.AppendSetAside();
}

void TTH_FONTPROGRAM::EmitFunctions() {
  TTH_CODEBUFFER& b = *this;
  auto begin = [&](int32_t k) {
    PushW(FunctionNumber(k));
    Byte(kFDEF);
  };
  auto end = [&] { Byte(kENDF); };
  const int32_t cutIn = cut_in == 0 ? kDefaultCutIn : cut_in;

  // F0: grid-fitting off below the delta base, dropout control at every
  // size, the cut-in, and deltas in 1/8 pixel from the delta base.
  begin(F0);
  Byte(kMPPEM);
  PushW(delta_base);
  Ops(b, {kLT, kIF});
  PushB2(1, 1);
  Ops(b, {kINSTCTRL, kEIF});
  PushW(511);
  Byte(kSCANCTRL);
  PushW(cutIn);
  Byte(kSCVTCI);
  PushW2(delta_base, 3);
  Ops(b, {kSDS, kSDB});
  end();

  // F1 (n): control value n to whole pixels; leaves n + 1.
  begin(F1);
  Ops(b, {kDUP, kDUP, kRCVT, kROUND01, kWCVTP});
  PushB(1);
  Byte(kADD);
  end();

  // F2 (start, count): F1 over count entries from start.
  begin(F2);
  PushW(FunctionNumber(F1));
  Ops(b, {kLOOPCALL, kPOP});
  end();

  // F3 (p, q): a link without a stem, anchored at the point nearer the grid.
  begin(F3);
  Ops(b, {kDUP, kGC0});
  PushB(3);
  Ops(b, {kCINDEX, kGC0, kGT, kIF, kSWAP, kEIF, kDUP, kROLL, kDUP, kROLL, kMD0, kABS, kROLL, kDUP,
          kGC0, kDUP, kROUND00, kSUB, kABS});
  PushB(4);
  Ops(b, {kCINDEX, kGC0, kDUP, kROUND00, kSUB, kABS, kGT, kIF, kSWAP, kNEG, kROLL, kEIF, kMDAP1,
          kDUP});
  PushB(0);
  Ops(b, {kGTEQ, kIF, kROUND01, kDUP});
  PushB(0);
  Ops(b, {kEQ, kIF, kPOP});
  PushB(64);
  Ops(b, {kEIF, kELSE, kROUND01, kDUP});
  PushB(0);
  Ops(b, {kEQ, kIF, kPOP});
  PushB(64);
  Ops(b, {kNEG, kEIF, kEIF, kMSIRP0});
  end();

  // F4 (p, cvt, q): a link with a stem's control value.
  begin(F4);
  Ops(b, {kDUP, kGC0});
  PushB(4);
  Ops(b, {kCINDEX, kGC0, kGT, kIF, kSWAP, kROLL, kEIF, kDUP, kGC0, kDUP, kROUND10, kSUB, kABS});
  PushB(4);
  Ops(b, {kCINDEX, kGC0, kDUP, kROUND10, kSUB, kABS, kGT, kIF, kSWAP, kROLL, kEIF, kMDAP1,
          kMIRP11101});
  end();

  // F5 (n, ppmA, ppmB): control value n as 1, 2, then at least 3 pixels.
  begin(F5);
  Ops(b, {kMPPEM, kDUP});
  PushB(3);
  Ops(b, {kMINDEX, kLT, kIF, kLTEQ, kIF});
  PushB(128);
  Ops(b, {kWCVTP, kELSE});
  PushB(64);
  Ops(b, {kWCVTP, kEIF, kELSE, kPOP, kPOP, kDUP, kRCVT});
  PushB(192);
  Ops(b, {kLT, kIF});
  PushB(192);
  Ops(b, {kWCVTP, kELSE, kPOP, kEIF, kEIF});
  end();

  // F6 (n): a zone pair, the position to the grid and the width down to it;
  // leaves n + 2.
  begin(F6);
  Ops(b, {kDUP, kDUP, kRCVT, kROUND01, kWCVTP});
  PushB(1);
  Ops(b, {kADD, kDUP, kDUP, kRCVT, kRDTG, kROUND01, kRTG, kWCVTP});
  PushB(1);
  Byte(kADD);
  end();

  // F7 (start, count): F6 over count zone pairs from start.
  begin(F7);
  PushW(FunctionNumber(F6));
  Byte(kLOOPCALL);
  end();

  // F8 (n, ppm6, ppm5, ppm4, ppm3, ppm2): a stem's pixel width by size.
  begin(F8);
  Ops(b, {kMPPEM, kDUP});
  PushB(3);
  Ops(b, {kMINDEX, kGTEQ, kIF});
  PushB(128);
  Byte(kELSE);
  PushB(64);
  Ops(b, {kEIF, kROLL, kROLL});
  for (int32_t pixels = 3; pixels <= 5; ++pixels) {
    Byte(kDUP);
    PushB(3);
    Ops(b, {kMINDEX, kGTEQ, kIF, kSWAP, kPOP});
    // Widths past a byte need a word push.
    if (pixels * 64 <= 255)
      PushB(pixels * 64);
    else
      PushW(pixels * 64);
    Ops(b, {kROLL, kROLL, kELSE, kROLL, kSWAP, kEIF});
  }
  Byte(kDUP);
  PushW(3);
  Ops(b, {kMINDEX, kGTEQ, kIF});
  PushB(3);
  Ops(b, {kCINDEX, kRCVT});
  PushW(384);
  Ops(b, {kLT, kIF, kSWAP, kPOP});
  PushW(384);
  Ops(b, {kSWAP, kPOP, kELSE});
  PushB(3);
  Ops(b, {kCINDEX, kRCVT, kSWAP, kPOP, kSWAP, kPOP, kEIF, kELSE, kPOP, kEIF, kWCVTP});
  end();

  // F9 (dst, src, ppm): copies control value src into dst up to size ppm.
  begin(F9);
  Ops(b, {kMPPEM, kGTEQ, kIF, kRCVT, kWCVTP, kELSE, kPOP, kPOP, kEIF});
  end();
}
