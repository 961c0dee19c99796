// The TrueType export's hinting: the font programs compiled from the visual
// hinting, the glyph programs, and the device metrics measured by running the
// hinting at each size (hdmx, LTSH, VDMX).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_os2.h"
#include "formats/tt_registry.h"
#include "formats/tt_writer.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// The table of a registry index, made and appended when the font has none;
// either way reset to its defaults and marked built. Null when it cannot be
// made (the font then carries the allocation error).
template <typename TABLE>
TABLE* FreshTable(TTF* ttf, int32_t index) {
  // A slot holding a table of another class is emptied first.
  if (ttf->GetTable(index) && !dynamic_cast<TABLE*>(ttf->GetTable(index))) ttf->RemoveTable(index);
  TABLE* table = dynamic_cast<TABLE*>(ttf->TakeOrMakeTable(index));
  if (!table) return nullptr;
  table->Reset();
  table->state = 3;
  return table;
}

uint16_t ClampU16(int64_t v) {
  return uint16_t(std::clamp<int64_t>(v, 0, UINT16_MAX));
}

int16_t ClampS16(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// 26.6 to whole pixels, to the nearest, halves away from zero.
int32_t WholePixels(int64_t v) {
  const int64_t magnitude = (std::llabs(v) + 32) / 64;
  return int32_t(v < 0 ? -magnitude : magnitude);
}

// The glyph's name for messages.
std::string GlyphLabel(const GLYPH* g, int32_t l) {
  const char* name = g ? g->Name() : nullptr;
  return name && *name ? std::string(name) : "glyph " + std::to_string(l);
}

constexpr int32_t kFirstVdmxSize = 8;
constexpr int32_t kLastVdmxSize = 255;

}  // namespace

void TT_WRITER::WriteFontPrograms(EXPORT& e) {
  TTF* ttf = e.ttf;
  FONT* font = e.font;
  const TTINFO& tt = font->ttinfo;
  auto* maxp = dynamic_cast<maxpTABLE*>(ttf->GetTable(kTableMaxp));
  auto* head = dynamic_cast<headTABLE*>(ttf->GetTable(kTableHead));
  const int32_t outputUnits = head ? head->unitsPerEm : int32_t(uint16_t(font->info.upm));
  const bool stored = !tt.fpgm.empty() || !tt.prep.empty() || !tt.cvt.empty();

  std::vector<uint8_t> fpgm;
  std::vector<uint8_t> prep;
  std::vector<int16_t> cvt;
  if (e.hinted && (e.visual || e.autohint)) {
    // The interpreter measures the glyph copies, which are scaled to the
    // output em; its zones and stems follow them.
    e.interpreter = std::make_unique<TTH_INTERPRETER>();
    e.interpreter->unit_scale = scale;
    e.interpreter->SetFont(font);

    // The font keeps no delta base of its own: every export uses the
    // default, which the buffers copy when the compiler makes them.
    SetTTHDeltaBase(9);
    e.compiler = std::make_unique<TTH_COMPILER>();
    const bool keepTables = e.keep && stored;
    const uint16_t zoneSetting = tt.hinting_compiler_params[1];
    const uint16_t zoneSwitch = zoneSetting ? ClampU16(outputUnits / zoneSetting) : 0;
    // The kept tables go in whole: their lengths are 32-bit, and a program
    // cut short would end mid-instruction.
    e.compiler->Setup(
        keepTables ? tt.fpgm.data() : nullptr, keepTables ? uint32_t(tt.fpgm.size()) : 0,
        keepTables ? tt.prep.data() : nullptr, keepTables ? uint32_t(tt.prep.size()) : 0,
        keepTables ? tt.cvt.data() : nullptr, keepTables ? uint32_t(tt.cvt.size()) : 0,
        keepTables ? 1 : 0, ClampU16(tt.max_function_defs), tt.hinting_compiler_params[0],
        zoneSwitch, tt.hinting_compiler_params[2]);
    e.compiler->SetInterpreter(e.interpreter.get());
    e.compiler->BuildPreProgram();
    if (e.compiler->font_program) fpgm = e.compiler->font_program->Bytes();
    if (e.compiler->pre_program) prep = e.compiler->pre_program->Bytes();
    if (e.compiler->cvt) cvt = e.compiler->cvt->values;
    if (maxp) {
      maxp->maxZones =
          e.keep ? std::max(ClampU16(tt.max_zones), e.compiler->max_zones) : e.compiler->max_zones;
      maxp->maxTwilightPoints = e.keep ? ClampU16(tt.max_twilight_points) : 0;
      maxp->maxStorage = e.keep ? std::max(ClampU16(tt.max_storage), e.compiler->max_storage)
                                : e.compiler->max_storage;
      maxp->maxFunctionDefs = e.compiler->max_function_defs;
      maxp->maxInstructionDefs = e.keep ? ClampU16(tt.max_instruction_defs) : 0;
      maxp->maxStackElements =
          e.keep ? std::max(ClampU16(tt.max_stack_elements), e.compiler->max_stack_elements)
                 : e.compiler->max_stack_elements;
      maxp->state = 3;
    }
    // Building the pre-program may have read the font's zones and stems at a
    // size; the glyph pass starts from the font's own values again.
    e.interpreter->SetFont(font);
  } else if (e.keep) {
    fpgm = tt.fpgm;
    prep = tt.prep;
    // Stored two bytes per value, least significant first; the table holds
    // them as values and writes them big-endian.
    cvt.reserve(tt.cvt.size() / 2);
    for (size_t i = 0; i + 1 < tt.cvt.size(); i += 2)
      cvt.push_back(int16_t(uint16_t(tt.cvt[i] | (tt.cvt[i + 1] << 8))));
    if (maxp) {
      maxp->maxZones = ClampU16(tt.max_zones);
      maxp->maxTwilightPoints = ClampU16(tt.max_twilight_points);
      maxp->maxStorage = ClampU16(tt.max_storage);
      maxp->maxFunctionDefs = ClampU16(tt.max_function_defs);
      maxp->maxInstructionDefs = ClampU16(tt.max_instruction_defs);
      maxp->maxStackElements = ClampU16(tt.max_stack_elements);
      maxp->state = 3;
    }
  } else {
    return;
  }

  if (!cvt.empty()) {
    if (auto* table = FreshTable<cvtTABLE>(ttf, kTableCvt)) table->values = std::move(cvt);
  }
  if (!fpgm.empty()) {
    if (auto* table = FreshTable<fpgmTABLE>(ttf, kTableFpgm))
      table->SetRawBytes(fpgm.data(), uint32_t(fpgm.size()));
  }
  if (!prep.empty()) {
    if (auto* table = FreshTable<prepTABLE>(ttf, kTablePrep))
      table->SetRawBytes(prep.data(), uint32_t(prep.size()));
  }
}

void TT_WRITER::SetupDeviceMetrics(EXPORT& e) {
  TTF* ttf = e.ttf;
  const TTINFO& tt = e.font->ttinfo;
  // The stored list goes with the stored widths; the edited one serves when
  // those are not kept or there is no stored list.
  const std::vector<uint8_t>* list = &tt.hdmx;
  if (!e.keep || (tt.hdmx.empty() && !tt.hdmx_sizes2.empty())) list = &tt.hdmx_sizes2;
  sizes.assign(list->begin(),
               list->begin() + long(std::min<size_t>(list->size(), TTINFO::kMaxSizeList)));

  const int32_t count = std::max(glyph_count, 0);
  if (auto* hdmx = FreshTable<hdmxTABLE>(ttf, kTableHdmx)) {
    // One record per size; a size listed twice has one record, since a
    // reader would take the first anyway.
    for (uint8_t s : sizes) {
      const bool listed = std::any_of(hdmx->records.begin(), hdmx->records.end(),
                                      [&](const HDMXRECORD& r) { return r.pixelSize == s; });
      if (listed) continue;
      HDMXRECORD record;
      record.pixelSize = s;
      record.widths.assign(size_t(count), 0);
      hdmx->records.push_back(std::move(record));
    }
  }
  FreshTable<ltshTABLE>(ttf, kTableLTSH);
  if (auto* glyf = dynamic_cast<glyfTABLE*>(ttf->GetTable(kTableGlyf))) glyf->SetGlyphCount(count);
}

void TT_WRITER::GlyphDeviceMetrics(EXPORT& e, int32_t l, GLYPH* copy, TTGLYPH* record,
                                   bool autohinted) {
  if (!copy || !record || l < 0) return;
  TTF* ttf = e.ttf;
  const TTINFO& tt = e.font->ttinfo;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(ttf->GetTable(kTableHdmx));
  auto* head = dynamic_cast<headTABLE*>(ttf->GetTable(kTableHead));
  const int64_t units = head && head->unitsPerEm ? head->unitsPerEm : 1000;

  // Stored widths belong to the stored list; measured for another list they
  // would land on the wrong sizes.
  TTGLYPHDATA* data = copy->ttData.get();
  if (data && !data->instructions.empty() && data->hdmx.size() != tt.hdmx.size())
    data->hdmx.clear();

  const int64_t advance = record->advance_width;
  auto linearWidth = [&](int32_t s) {
    const int64_t v = (advance * s * 64 + units / 2) / units;
    return int32_t((v + 32) / 64);
  };
  // A width is one byte: a size at which some glyph is wider than 255
  // pixels would wrap, so it leaves hdmx (once, with a warning).
  auto setWidth = [&](int32_t s, int32_t width) {
    if (!hdmx) return;
    for (auto r = hdmx->records.begin(); r != hdmx->records.end(); ++r) {
      if (r->pixelSize != s) continue;
      if (width > 255) {
        warnings.push_back("hdmx: at " + std::to_string(s) + " pixels per em " +
                           GlyphLabel(copy, l) + " is " + std::to_string(width) +
                           " pixels wide, more than a byte holds; that size is left out");
        hdmx->records.erase(r);
      } else if (size_t(l) < r->widths.size()) {
        r->widths[size_t(l)] = uint8_t(std::max(width, 0));
      }
      return;
    }
  };

  const bool storedWidths = e.keep && data && !data->hdmx.empty();
  for (size_t i = sizes.size(); i-- > 0;) {
    const int32_t s = sizes[i];
    setWidth(s, storedWidths && i < data->hdmx.size() ? data->hdmx[i] : linearWidth(s));
  }

  const bool compile = e.hinted && e.interpreter && e.compiler &&
                       (autohinted || (e.visual && !copy->hintingProgram.empty())) &&
                       record->kind != TTGLYPH::kEmpty && record->instructions.empty();
  if (!compile) return;

  TTH_INTERPRETER& in = *e.interpreter;
  in.Init(copy, e.font);
  in.SetPPM(TTH_INTERPRETER::kDefaultPPM);
  if (autohinted) {
    // The program comes from the copy's hints and links, at the size bound
    // above. A copy the autohinter leaves alone (no hints left after the
    // conversion) keeps the empty program and goes unhinted.
    in.ResetProgram();
    in.BuildFromLinks(copy, uint32_t(e.params.TTHHintingOptions));
    in.NormalizeDeltas();
    in.SortProgram();
  } else {
    in.LoadProgram(copy);
  }

  // Only a program that positions the advance points can make the hinted
  // advance differ from the linear one; the others are not run, so the two
  // roundings of the same scaled advance cannot disagree at a half pixel.
  const bool movesAdvance = !in.commands.empty() && in.MovesExtraPoints();
  record->linear_threshold = 1;
  for (size_t i = sizes.size(); i-- > 0;) {
    const int32_t s = sizes[i];
    const int32_t linear = linearWidth(s);
    int32_t width = linear;
    if (movesAdvance) {
      in.RunProgram(s, 0);
      const size_t n = in.outline.size();
      if (n >= 2) width = WholePixels(int64_t(in.outline[n - 1].x) - in.outline[n - 2].x);
    }
    setWidth(s, width);
    // LTSH holds a byte: a glyph not linear even at 255 pixels says 255.
    if (width != linear && record->linear_threshold == 1)
      record->linear_threshold = uint8_t(std::min(s + 1, 255));
  }
  if (record->linear_threshold > 1) e.some_advance_not_linear = true;

  in.problems.clear();
  e.compiler->SetInterpreter(&in);
  const int result = e.compiler->CompileGlyph();
  if (result == TTH_COMPILER::kGlyphTooLong) {
    warnings.push_back(GlyphLabel(copy, l) + ": " + TTH_COMPILER::kGlyphTooLongText);
  } else {
    const TTH_CODEBUFFER* code = e.compiler->glyph_code.get();
    const bool hasCode = code && code->GetLength() > 0;
    if (hasCode) {
      record->instructions = code->Bytes();
      record->instruction_length = uint16_t(code->GetLength());
      record->state = 3;
    }
    if (size_t(l) < status.size())
      status[size_t(l)] = hasCode && in.HasVerticalCommands() ? kCompiledChangesOutline : kCompiled;
  }
  // Commands the compiler refused (indexes the glyph lacks) compile to
  // nothing; the hinting tool shows them, the export goes on without them.
  in.problems.clear();
  in.ResetProgram();
  // The copy goes when the glyph is done; nothing may reach it afterwards.
  in.glyph = nullptr;
}

void TT_WRITER::FinishDeviceMetrics(EXPORT& e) {
  TTF* ttf = e.ttf;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(ttf->GetTable(kTableHdmx));
  if (hdmx) {
    for (HDMXRECORD& r : hdmx->records)
      r.maxWidth = r.widths.empty() ? 0 : *std::max_element(r.widths.begin(), r.widths.end());
  }
  // Every size too wide for a byte: nothing is left to say. (Whether device
  // widths are written at all is the header step's choice, by head flags.)
  if (hdmx && hdmx->records.empty() && !sizes.empty()) ttf->RemoveTable(kTableHdmx);
}

void TT_WRITER::WriteVDMX(EXPORT& e) {
  TTF* ttf = e.ttf;
  FONT* font = e.font;
  const TTINFO& tt = font->ttinfo;
  auto* head = dynamic_cast<headTABLE*>(ttf->GetTable(kTableHead));
  auto* os2 = dynamic_cast<OS2TABLE*>(ttf->GetTable(kTableOS2));
  auto* glyf = dynamic_cast<glyfTABLE*>(ttf->GetTable(kTableGlyf));
  const int64_t units = head && head->unitsPerEm ? head->unitsPerEm : 1000;
  if (os2 && os2->usWinAscent == 0 && os2->usWinDescent == 0) os2->Update();
  const int64_t ascent = os2 ? os2->usWinAscent : 0;
  const int64_t descent = os2 ? os2->usWinDescent : 0;

  // Candidates: the glyphs of Windows-1252 codes 32..255 by the Windows cmap.
  std::vector<int32_t> candidates;
  if (auto* cmap = dynamic_cast<cmapTABLE*>(ttf->GetTable(kTableCmap))) {
    const bool symbol = font->info.ms_charset == 2;
    TTcmapSubtable* win = cmap->FindSubtable(3, symbol ? 0 : 1);
    if (!win) win = cmap->FindSubtable(3, symbol ? 1 : 0);
    for (int32_t i = 0; win && i < 224; ++i) {
      uint32_t u = symbol ? 0xF000u + 32 + uint32_t(i)
                          : (e.windows_table ? e.windows_table[32 + i] : uint32_t(32 + i));
      if (u > 0xFFFF || u == 0xFFFF) continue;
      const uint16_t g = *win->GetGlyph(uint16_t(u));
      if (g != 0) candidates.push_back(g);
    }
  }

  const bool storedMissing = tt.vdmx.empty();
  std::vector<VDMXENTRY> records;
  for (int32_t y = kFirstVdmxSize; y <= kLastVdmxSize; ++y) {
    VDMXENTRY r;
    r.yPelHeight = uint16_t(y);
    r.yMax = ClampS16((ascent * y + units - 1) / units);
    r.yMin = ClampS16(-((descent * y + units - 1) / units));
    records.push_back(r);
  }
  auto recordOf = [&](int32_t y) -> VDMXENTRY* {
    return y >= kFirstVdmxSize && y <= kLastVdmxSize ? &records[size_t(y - kFirstVdmxSize)]
                                                     : nullptr;
  };

  bool changed = (e.flags & kPreview) != 0;

  // Zone corrections reach beyond the font's extremes at their size.
  std::unique_ptr<TTH_INTERPRETER> own;
  TTH_INTERPRETER* in = e.interpreter.get();
  if (!in) {
    own = std::make_unique<TTH_INTERPRETER>();
    own->unit_scale = scale;
    own->SetFont(font);
    in = own.get();
  }
  const int32_t bottoms = int32_t(in->base_bottom_zones.size());
  const int32_t tops = int32_t(in->base_top_zones.size());
  for (int32_t k = 0; k < tt.ppm_records.Count(); ++k) {
    const PPMRECORD& z = tt.ppm_records.data()[k];
    VDMXENTRY* r = recordOf(z.second_key);
    if (!r || z.first_key < 0 || z.first_key >= bottoms + tops) continue;
    const bool bottom = z.first_key < bottoms;
    const int64_t p = int16_t(bottom ? in->base_bottom_zones[size_t(z.first_key)].position
                                     : in->base_top_zones[size_t(z.first_key - bottoms)].position);
    if (bottom ? p < -descent : p > ascent) continue;
    int64_t q = (std::llabs(p) * 64 * z.second_key + units / 2) / units;
    q = (q + 32) / 64;
    if (p < 0) q = -q;
    const int32_t t = WholePixels(q * 64 + int64_t(z.value) * 8);
    if (bottom && t < r->yMin) {
      r->yMin = ClampS16(t);
      changed = true;
    } else if (!bottom && t > r->yMax) {
      r->yMax = ClampS16(t);
      changed = true;
    }
  }

  if (R(tt.os2_us_win_ascent * ratio) != ascent || R(tt.os2_us_win_descent * ratio) != descent)
    changed = true;

  if (!storedMissing && e.keep) {
    for (const TTINFO_VDMXRECORD& s : tt.vdmx) {
      if (VDMXENTRY* r = recordOf(s.pixel_height)) {
        r->yMax = std::max(r->yMax, s.y_max);
        r->yMin = std::min(r->yMin, s.y_min);
      }
    }
  }

  // Glyphs reaching the font's extremes, with their components.
  for (int32_t g : candidates) {
    if (g < 0 || g >= glyph_count) continue;
    struct PART {
      int32_t glyph;
      int64_t offset;
    };
    std::vector<PART> parts{{g, 0}};
    const GLYPH* source = SourceGlyph(e, g);
    if (source && source->components) {
      for (int32_t c = 0; c < source->components->Count(); ++c) {
        const SEACDATA& component = source->components->data()[c];
        if (component.index < 0 || size_t(component.index) >= inverse.size()) continue;
        const int32_t out = inverse[size_t(component.index)];
        if (out >= 0) parts.push_back({out, Scaled(component.delta[0].y)});
      }
    }
    for (size_t k = 0; k < parts.size(); ++k) {
      const PART& part = parts[k];
      const TTGLYPH* record = glyf ? glyf->Glyph(part.glyph) : nullptr;
      if (!record || size_t(part.glyph) >= status.size()) continue;
      const uint8_t state = status[size_t(part.glyph)];
      if (state == kNoInstructions || state == kCompiled) {
        if (record->yMax + part.offset >= ascent || record->yMin + part.offset <= -descent)
          changed = true;
        continue;
      }
      if (state != kCompiledChangesOutline) continue;
      if (!(ascent - record->yMax - part.offset < units / 8 ||
            part.offset + record->yMin + descent < units / 8))
        continue;
      const GLYPH* partSource = SourceGlyph(e, part.glyph);
      if (!partSource || partSource->hintingProgram.empty()) continue;
      // The program runs on the glyph as exported: scaled to the output em.
      GLYPH measured(*partSource);
      if (scale != 1.0) {
        const double factors[2] = {scale, scale};
        const SPOINT centre{};
        measured.Scale(
            0, factors, &centre,
            GLYPH::kTransformHints | GLYPH::kTransformMetrics | GLYPH::kKeepTrueTypeData);
      }
      in->Init(&measured, font);
      in->LoadProgram(&measured);
      for (int32_t y = kFirstVdmxSize; y <= kLastVdmxSize; ++y) {
        in->RunProgram(y, 0);
        const IRECT box = TTH_INTERPRETER::GetOutlineBounds(in->outline);
        if (box.xmin > box.xmax || box.ymin > box.ymax) break;
        const int64_t shift = part.offset * y * 64 / units;
        const int32_t top = WholePixels(int64_t(box.ymax) + shift);
        const int32_t bottom = WholePixels(int64_t(box.ymin) + shift);
        VDMXENTRY* r = recordOf(y);
        if (top > r->yMax) {
          r->yMax = ClampS16(top);
          changed = true;
        }
        if (bottom < r->yMin) {
          r->yMin = ClampS16(bottom);
          changed = true;
        }
      }
      in->problems.clear();
      in->ResetProgram();
    }
  }
  if (e.interpreter) e.interpreter->Init(nullptr, font);

  if (storedMissing || changed) {
    std::fputs("Writing a new VDMX\n", stdout);
  } else {
    std::fputs("Writing an existing VDMX\n", stdout);
    records.clear();
    for (const TTINFO_VDMXRECORD& s : tt.vdmx)
      records.push_back(VDMXENTRY{s.pixel_height, s.y_max, s.y_min});
  }
  std::fflush(stdout);

  auto* vdmx = FreshTable<vdmxTABLE>(ttf, kTableVDMX);
  if (!vdmx || records.empty()) return;
  VDMXGROUP group;
  uint16_t lowest = UINT16_MAX, highest = 0;
  for (const VDMXENTRY& r : records) {
    lowest = std::min(lowest, r.yPelHeight);
    highest = std::max(highest, r.yPelHeight);
  }
  group.startsz = uint8_t(std::min<uint16_t>(lowest, 255));
  group.endsz = uint8_t(std::min<uint16_t>(highest, 255));
  group.entries = std::move(records);
  vdmx->groups.push_back(std::move(group));
  VDMXRATIO ratioRecord;
  ratioRecord.bCharSet = 1;
  ratioRecord.xRatio = 1;
  ratioRecord.yStartRatio = 1;
  ratioRecord.yEndRatio = 1;
  ratioRecord.group = 0;
  vdmx->ratios.push_back(ratioRecord);
}
