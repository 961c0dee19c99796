// The TrueType export's driver and its font-wide tables: glyph order, names,
// header, metrics and OS/2 values, kerning and custom tables.
#include "formats/tt_writer.h"

#include <algorithm>
#include <cmath>

#include "formats/tt_header_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"

TT_WRITER::TT_WRITER(TTF_FILE* stream) : stream_(stream) {
  if (!stream_ || stream_->failure < 0) error = kUnusable;
}

TT_WRITER::TT_WRITER(const char* path) {
  // A fresh file each time: a shorter font must not keep the tail of an
  // older, longer one.
  if (path) {
    owned_stream_ =
        std::make_unique<TTF_FILE_PC>(path, kTtfOpenReadWriteCreate, kTtfCreatePermission);
    stream_ = owned_stream_.get();
  }
  if (!stream_ || stream_->failure < 0) error = kUnusable;
}

TT_WRITER::~TT_WRITER() = default;

int32_t TT_WRITER::R(double x) {
  return int32_t(std::ceil(x - 0.5));
}

int32_t TT_WRITER::WriteFont(FONT* font, const PROGRESSFUNCTION& progress, uint32_t flags,
                             const uint16_t* codeTable, const int32_t* glyphList) {
  // A font past the glyph limit is refused before anything is built, and
  // said so: the caller must not take the untouched target for a success.
  if (!font) return error = kUnusable;
  if (font->GlyphCount() >= kMaxGlyphs && !(flags & kPreview)) return error = kTooManyGlyphs;

  EXPORT e;
  e.font = font;
  e.flags = flags;
  e.code_table = codeTable;
  TTF ttf;
  ttf.SetDefaults();
  e.ttf = &ttf;
  if (font->export_params && (font->export_flags & 1))
    e.params = *font->export_params;
  else
    e.params.FromOptions(*g_Options);
  const TTINFO& tt = font->ttinfo;
  if (auto* head = dynamic_cast<headTABLE*>(ttf.GetTable(kTableHead)))
    head->unitsPerEm = tt.head_units_per_em;
  if (TTF_TABLE* hhea = ttf.GetTable(kTableHhea)) hhea->Reset();
  e.reserved = (tt.head_flags & 0x40000) ? 4 : 1;

  // The preview's glyph 0: an empty ".notdef" half an em wide.
  glyph_count = glyphList ? glyphList[0] : font->GlyphCount();
  if (glyph_count < 0) glyph_count = 0;
  if (flags & kPreview) {
    e.generated = std::make_unique<GLYPH>(1);
    e.generated->SetName(".notdef");
    e.generated->SetWidth(0, int16_t(R(double(font->info.upm) * 0.5)));
  }

  // Code tables: Windows 1252 for the Windows side; the cmap (1,0) parameter
  // chooses the Macintosh one, all but the font window's mode taking it from
  // a code table.
  e.windows_table = CodeTableValues(GetBuiltinCodepageTable(0));
  const uint16_t* macRoman = CodeTableValues(GetBuiltinCodepageTable(9));
  if (e.params.TTECmap10 == 1) {
    e.mac_table = macRoman;
  } else {
    e.flags |= kMacFromCodeTable;
    const uint16_t* loaded = e.params.TTECmap10 >= 2
                                 ? CodeTableValues(GetCodepageTable(e.params.TTECmap10 - 2, 0))
                                 : nullptr;
    e.mac_table = loaded ? loaded : macRoman;
  }

  // Unicode to Macintosh code.
  e.unicode_to_mac.assign(65536, -1);
  if (!(e.flags & kMacFromCodeTable) && font->codepage_table &&
      font->chart_mode == FONT::kCodepageMode) {
    for (int32_t c = 0; c < 256; ++c) {
      const uint16_t u = font->codepage_table[size_t(c)];
      if (u >= 1 && u != kUnmappedCode) e.unicode_to_mac[u] = c;
    }
  } else if (e.mac_table) {
    // An unmapped code must not make U+FFFF look encoded.
    for (int32_t c = 0; c < 256; ++c)
      if (e.mac_table[c] != kUnmappedCode) e.unicode_to_mac[e.mac_table[c]] = c;
  }

  BuildGlyphOrder(e, glyphList);
  if (progress) {
    int32_t range[2] = {0, glyph_count};
    progress(progress::kRange, reinterpret_cast<intptr_t>(range));
  }

  // Hinting switches, narrowed to what some glyph actually carries.
  e.hinted = (flags & (kPreview | kHinted)) != 0;
  e.keep = e.hinted && (flags & kKeep);
  e.visual = e.hinted && (flags & (kPreview | kVisual));
  e.autohint = e.hinted && (flags & kAutohint);
  bool anyVisual = false, anyStored = false, anyToAutohint = false;
  const int32_t scanned = std::min(glyph_count, kMaxGlyphs);
  for (int32_t l = 0; l < scanned; ++l) {
    const GLYPH* g = SourceGlyph(e, l);
    if (!g) continue;
    const bool hasVisual = !g->hintingProgram.empty();
    const bool hasStored = g->ttData && !g->ttData->instructions.empty();
    anyVisual |= hasVisual;
    anyStored |= hasStored;
    if (g->NodeCount() > 1 && !(e.visual && hasVisual) && !(e.keep && hasStored))
      anyToAutohint = true;
  }
  e.visual = e.visual && anyVisual;
  e.keep = e.keep && anyStored;
  e.autohint = e.autohint && anyToAutohint;

  auto* head = dynamic_cast<headTABLE*>(ttf.GetTable(kTableHead));
  if (head && !e.keep) head->unitsPerEm = uint16_t(font->info.upm);
  const double outputUnits = head ? head->unitsPerEm : double(font->info.upm);
  scale = font->info.upm ? outputUnits / double(font->info.upm) : 1.0;
  ratio = tt.head_units_per_em ? outputUnits / double(tt.head_units_per_em) : 1.0;

  WriteFontPrograms(e);
  SetupDeviceMetrics(e);
  status.assign(size_t(glyph_count), kNoInstructions);
  for (int32_t l = 0; l < glyph_count && error == kWritten; ++l) {
    if (progress && l % 5 == 0 && progress(progress::kPosition, l)) {
      error = kCancelled;
      break;
    }
    ExportGlyph(e, l);
  }
  if (error == kWritten) {
    FinishGlyphs(e);
    FinishDeviceMetrics(e);
  }
  if (error == kWritten) {
    WriteHeaderTables(e);
    WriteNames(e);
    if (!(flags & kPreview)) WriteKern(font, &ttf);
    WriteCmap(e);
    WriteRangesAndCaret(e);
    if (tt.head_flags & 0x20000) WriteVDMX(e);
    if (flags & kCustomTables) WriteCustomTables(e);
    if (stream_) ttf.WriteTo(stream_);
  }
  const int closeResult = stream_ ? stream_->Close() : 0;
  if (error == kWritten) CollectTableErrors(e, closeResult);
  return error;
}

const GLYPH* TT_WRITER::SourceGlyph(const EXPORT& e, int32_t l) const {
  if ((e.flags & kPreview) && l == 0) return e.generated.get();
  if (l < 0 || size_t(l) >= order.size()) return nullptr;
  const int32_t i = order[size_t(l)];
  if (i < 0 || i >= e.font->GlyphCount()) return nullptr;
  return e.font->glyphs.data()[i];
}

void TT_WRITER::WriteKern(FONT*, TTF*) {}
void TT_WRITER::WriteNames(EXPORT&) {}
void TT_WRITER::WriteHeaderTables(EXPORT&) {}
void TT_WRITER::WriteCustomTables(EXPORT&) {}
void TT_WRITER::WriteRangesAndCaret(EXPORT&) {}
void TT_WRITER::CollectTableErrors(EXPORT&, int) {}

void TT_WRITER::BuildGlyphOrder(EXPORT& e, const int32_t* glyphList) {
  FONT* font = e.font;
  const int32_t fontCount = font->GlyphCount();
  const int32_t reserved = e.reserved;
  inverse.assign(size_t(std::max(fontCount, reserved)), -1);
  order.clear();

  if (glyphList || (e.flags & kPreview)) {
    // The caller chose the glyphs (the preview's few, or an explicit list).
    order.resize(size_t(glyph_count));
    for (int32_t i = 0; i < glyph_count; ++i)
      order[size_t(i)] = glyphList ? glyphList[i + 1] : i;
  } else if (e.flags & kNoReorder) {
    // Layout lookups refer to glyph indexes: the font's order stands.
    order.resize(size_t(glyph_count));
    for (int32_t i = 0; i < glyph_count; ++i)
      order[size_t(i)] = i;
  } else {
    // The reserved glyphs keep their indexes; the encoded glyphs follow in
    // code order so that the cmap's runs stay short, then the rest.
    std::vector<uint8_t> placed(inverse.size(), 0);
    auto place = [&](int32_t g) {
      if (g < 0 || size_t(g) >= placed.size() || placed[size_t(g)]) return;
      placed[size_t(g)] = 1;
      order.push_back(g);
    };
    for (int32_t i = 0; i < reserved; ++i)
      place(i);
    if ((e.flags & kUnicode) && (e.flags & kMacFromCodeTable)) {
      // A symbol font keeps its U+F0xx values unless the option maps symbol
      // fonts to the 1252 code page.
      const bool reduceSymbol =
          font->info.ms_charset == 2 && g_Options && g_Options->TTSymbolTo1252;
      for (int32_t g = reserved; g < fontCount; ++g) {
        const GLYPH* glyph = font->glyphs.data()[g];
        if (!glyph) continue;
        const int n = glyph->UnicodeCount();
        for (int k = 0; k < n; ++k) {
          int32_t u = glyph->GetUnicode(k);
          if (reduceSymbol && u >= 0xF000) u -= 0xF000;
          if (e.unicode_to_mac[size_t(u)] >= 0) {
            place(g);
            break;
          }
        }
      }
    } else if (font->code_map_built) {
      const int32_t last = std::min(font->last_code, int32_t(255));
      for (int32_t c = 0; c <= last; ++c) {
        const int32_t g = font->GlyphIndexAtCode(c);
        if (g > 1 && g < fontCount && font->glyphs.data()[g]) place(g);
      }
    }
    // An empty slot holds no glyph and gets no output index.
    for (int32_t g = 0; g < fontCount; ++g)
      if (font->glyphs.data()[g]) place(g);
    glyph_count = int32_t(order.size());
  }

  for (int32_t i = 0; i < glyph_count; ++i) {
    const int32_t g = order[size_t(i)];
    if (g >= 0 && size_t(g) < inverse.size()) inverse[size_t(g)] = i;
  }
}
