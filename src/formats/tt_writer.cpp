// The TrueType export's driver and its font-wide tables: glyph order, names,
// header, metrics and OS/2 values, kerning and custom tables.
#include "formats/tt_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <string>

#include "formats/text_helpers.h"
#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_kern.h"
#include "formats/tt_model.h"
#include "formats/tt_name.h"
#include "formats/tt_os2.h"
#include "formats/tt_registry.h"
#include "hinting/tth_compiler.h"
#include "hinting/tth_interpreter.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/points.h"
#include "model/program_options.h"

namespace {

// Font units that do not fit the 16-bit fields are held at their limits:
// a wrapped metric would flip its sign.
int16_t Clamp16(int32_t v) {
  return int16_t(std::clamp(v, int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

// The table of a registry index, made (appended and reset) when missing;
// null when the slot holds a table of another class or memory runs out.
template <class T>
T* TakeOrMake(TTF& ttf, int index) {
  return dynamic_cast<T*>(ttf.TakeOrMakeTable(index));
}

std::string TagText(uint32_t tag) {
  char text[5] = {};
  std::memcpy(text, &tag, 4);
  return text;
}

// The first failure the sfnt model holds: a table's own, or one of its
// records' (a glyph, a name record, a kern subtable). Empty when none.
std::string DescribeModelError(const TTF& ttf) {
  for (int32_t position = 0; position < ttf.ChildCount(); ++position) {
    const auto* table = dynamic_cast<const TTF_TABLE*>(ttf.Child(position));
    if (!table) continue;
    const std::string where = "The '" + TagText(table->tag) + "' table";
    if (table->error != kTtErrorNone)
      return where + " failed: " + TTErrorMessage(table->error) + ".";
    for (int32_t k = 0; k < table->ChildCount(); ++k) {
      const TTObject* record = table->Child(k);
      if (!record || record->error == kTtErrorNone) continue;
      const std::string which =
          table->tag == MakeSfntTag("glyf") ? " (glyph " + std::to_string(k) + ")" : "";
      return where + " failed: " + TTErrorMessage(record->error) + which + ".";
    }
  }
  if (ttf.error != kTtErrorNone)
    return std::string("The font file failed: ") + TTErrorMessage(ttf.error) + ".";
  return {};
}

}  // namespace

// Any failure state of a fresh stream means it could not be opened (the
// buffered form marks that with a positive value).
TT_WRITER::TT_WRITER(TTF_FILE* stream) : stream_(stream) {
  if (!stream_ || stream_->failure != 0) error = kUnusable;
}

TT_WRITER::TT_WRITER(const char* path) {
  // A fresh file each time: a shorter font must not keep the tail of an
  // older, longer one.
  if (path) {
    owned_stream_ =
        std::make_unique<TTF_FILE_PC>(path, kTtfOpenReadWriteCreate, kTtfCreatePermission);
    stream_ = owned_stream_.get();
  }
  if (!stream_ || stream_->failure != 0) error = kUnusable;
}

TT_WRITER::~TT_WRITER() = default;

int32_t TT_WRITER::R(double x) {
  // Held inside 32 bits (an upright caret's tangent is near infinite), NaN 0.
  return RoundHalfDown(x);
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

  // The layout step compiles against the font's own glyph indexes, so a
  // font whose layout will be written is not reordered.
  e.layout = layout_builder && !(flags & kPreview) && font->ot_data && e.params.TTEExportOT &&
             font->ot_data->featureInfos.Count() > 0;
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
  // Kept data without its units per em (a damaged record) cannot say what
  // to scale to: an em of 0 would collapse every glyph.
  if (head && (!e.keep || head->unitsPerEm == 0)) head->unitsPerEm = uint16_t(font->info.upm);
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
    if (layout_builder && !(flags & kPreview)) {
      // A glyph list the caller gives may move or leave out glyphs, which
      // the compiled lookups would then name wrongly.
      bool fontOrder = true;
      for (size_t i = 0; i < order.size() && fontOrder; ++i)
        fontOrder = order[i] == int32_t(i);
      if (fontOrder && !layout_builder(font, &ttf, e.params, layout_message)) {
        error = kLayoutFailed;
        message = "Its OpenType layout tables could not be built.";
      } else if (!fontOrder && e.layout) {
        warnings.push_back(
            "OpenType layout tables were not exported: the glyph list changes the glyph order");
      }
    }
  }
  if (error == kWritten) {
    if (flags & kCustomTables) WriteCustomTables(e);
    // A failure already held by the model (memory while building, a glyph
    // that cannot be written) would be cleared by the write itself.
    message = DescribeModelError(ttf);
    if (!message.empty())
      error = kTableError;
    else if (stream_)
      ttf.WriteTo(stream_);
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
  } else if ((e.flags & kNoReorder) || e.layout) {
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

void TT_WRITER::WriteHeaderTables(EXPORT& e) {
  TTF& ttf = *e.ttf;
  const FONT& font = *e.font;
  const FONTINFO& info = font.info;
  const TTINFO& tt = font.ttinfo;
  const bool preview = (e.flags & kPreview) != 0;
  auto byRatio = [&](double v) { return Clamp16(R(v * ratio)); };

  auto* maxp = dynamic_cast<maxpTABLE*>(ttf.GetTable(kTableMaxp));
  auto* hhea = dynamic_cast<hheaTABLE*>(ttf.GetTable(kTableHhea));
  if (maxp) maxp->Update();
  if (hhea) hhea->Update();

  if (auto* post = TakeOrMake<postTABLE>(ttf, kTablePost)) {
    // 16.16 with the fraction kept: -12.5 degrees is 0xFFF38000.
    post->italicAngle = uint32_t(R(info.italic_angle * 65536.0));
    // The font holds the underline's centre; post takes its top.
    post->underlineThickness = Clamp16(Scaled(info.underline_thickness));
    post->underlinePosition =
        Clamp16(Scaled(info.underline_position) + post->underlineThickness / 2);
    post->isFixedPitch = uint32_t(info.is_fixed_pitch);
    post->state = TTObject::kBuilt;
  }

  auto* head = dynamic_cast<headTABLE*>(ttf.GetTable(kTableHead));
  if (head) {
    head->fontRevision = uint32_t(FontRevisionFixed(info.version_major, info.version_minor));
    head->flags = uint16_t(tt.head_flags & 0xFFFF);
    head->lowestRecPPEM = uint16_t(tt.head_lowest_rec_ppem);
    head->fontDirectionHint = int16_t(tt.head_font_direction_hint);
    head->created[0] = tt.head_creation[0];
    head->created[1] = tt.head_creation[1];
    head->state = TTObject::kBuilt;
  }

  auto* os2 = dynamic_cast<OS2TABLE*>(ttf.GetTable(kTableOS2));
  if (os2) {
    os2->fsType = preview ? 0 : uint32_t(tt.os2_fs_type);
    os2->ySubscriptXSize = byRatio(tt.os2_y_subscript_x_size);
    os2->ySubscriptYSize = byRatio(tt.os2_y_subscript_y_size);
    os2->ySubscriptXOffset = byRatio(tt.os2_y_subscript_x_offset);
    os2->ySubscriptYOffset = byRatio(tt.os2_y_subscript_y_offset);
    os2->ySuperscriptXSize = byRatio(tt.os2_y_superscript_x_size);
    os2->ySuperscriptYSize = byRatio(tt.os2_y_superscript_y_size);
    os2->ySuperscriptXOffset = byRatio(tt.os2_y_superscript_x_offset);
    os2->ySuperscriptYOffset = byRatio(tt.os2_y_superscript_y_offset);
    os2->yStrikeoutSize = byRatio(tt.os2_y_strikeout_size);
    os2->yStrikeoutPosition = byRatio(tt.os2_y_strikeout_position);
    os2->sFamilyClass = int16_t(tt.os2_s_family_class);
    os2->sTypoAscender = byRatio(tt.os2_s_typo_ascender);
    os2->sTypoDescender = byRatio(tt.os2_s_typo_descender);
    os2->sTypoLineGap = byRatio(tt.os2_s_typo_line_gap);
    // Left at 0, the table measures them from the glyphs when written.
    const bool ownWinMetrics = (tt.head_flags & 0x10000) != 0;
    os2->usWinAscent =
        ownWinMetrics ? uint16_t(std::clamp(R(tt.os2_us_win_ascent * ratio), 0, 0xFFFF)) : 0;
    os2->usWinDescent =
        ownWinMetrics ? uint16_t(std::clamp(R(tt.os2_us_win_descent * ratio), 0, 0xFFFF)) : 0;
    if (info.vendor[0] != 0) std::memcpy(os2->achVendID, info.vendor, 4);
    std::memcpy(os2->panose, info.panose, sizeof os2->panose);

    const bool noCodePages = (e.flags & kExplicitList) || info.ms_charset == 2;
    os2->ulCodePageRange1 = noCodePages ? 0 : tt.os2_ul_code_page_range1;
    os2->ulCodePageRange2 = noCodePages ? 0 : tt.os2_ul_code_page_range2;
    os2->version = (tt.os2_ul_code_page_range1 || tt.os2_ul_code_page_range2) ? 1 : 0;
    const char* weight = info.weight.IsNull() ? nullptr : info.weight.Get();
    os2->usWeightClass = uint16_t(WeightCodeToClass(FindWeightCode(weight)));
    // "all" and "any" name no width: the class must stay within 1 to 9.
    const int width = FindWidthCode(info.style_name.IsNull() ? nullptr : info.style_name.Get());
    os2->usWidthClass = uint16_t(width >= 1 && width <= 9 ? width : kMediumWidthCode);

    os2->fsSelection = info.font_style;
    if ((e.params.TTEExportUnicode & 0x4000) && info.ms_charset > 2 && info.ms_charset != 200)
      os2->fsSelection |= uint32_t(info.ms_charset & 0xFF) << 8;
    os2->state = TTObject::kBuilt;
  }
  if (hhea) {
    hhea->ascender = byRatio(tt.hhea_ascender);
    hhea->descender = byRatio(tt.hhea_descender);
    hhea->lineGap = byRatio(tt.hhea_line_gap);
    hhea->state = TTObject::kBuilt;
  }
  if (head) {
    head->macStyle =
        uint16_t(((info.font_style & 0x20) ? 1 : 0) | ((info.font_style & 0x01) ? 2 : 0));
    if (e.some_advance_not_linear)
      head->flags |= 0x10;
    else
      head->flags &= uint16_t(~0x10u);
    if (!e.keep) head->flags |= 0x1 | 0x8;
  }

  if (!tt.gasp.empty()) {
    if (auto* gasp = TakeOrMake<gaspTABLE>(ttf, kTableGasp)) {
      gasp->ranges.clear();
      for (const TTINFO_GASPRECORD& record : tt.gasp)
        gasp->ranges.push_back({record.pixel_size, record.flags});
      gasp->state = TTObject::kBuilt;
    }
  }

  if (font.export_pclt) {
    if (auto* pclt = TakeOrMake<pcltTABLE>(ttf, kTablePCLT)) {
      const PCLT_VALUES& v = font.pclt;
      pclt->fontNumber = v.font_number;
      pclt->pitch = v.pitch;
      pclt->xHeight = v.x_height;
      pclt->style = v.style;
      pclt->typeFamily = v.type_family;
      pclt->capHeight = v.cap_height;
      pclt->symbolSet = v.symbol_set;
      std::memcpy(pclt->typeface, v.typeface, sizeof pclt->typeface);
      std::memcpy(pclt->characterComplement, v.character_complement,
                  sizeof pclt->characterComplement);
      std::memcpy(pclt->fileName, v.file_name, sizeof pclt->fileName);
      pclt->strokeWeight = int8_t(v.stroke_weight);
      pclt->widthType = int8_t(v.width_type);
      pclt->serifStyle = v.serif_style;
      pclt->state = TTObject::kBuilt;
    }
  }

  // Device widths are only worth their bytes when some advance is not linear.
  if (sizes.empty() || !head || !(head->flags & 0x10)) {
    ttf.RemoveTable(kTableHdmx);
    ttf.RemoveTable(kTableLTSH);
  }
}

void TT_WRITER::WriteNames(EXPORT& e) {
  auto* name = dynamic_cast<nameTABLE*>(e.ttf->GetTable(kTableName));
  if (!name) return;
  const FONT& font = *e.font;
  const FONTINFO& info = font.info;
  const bool preview = (e.flags & kPreview) != 0;
  const int32_t otMode = e.params.TTEFontNames;
  const uint16_t encoding = (info.ms_charset == 2 && !preview) ? 0 : 1;
  constexpr uint16_t kEnglish = 0x409;

  const std::string family = HasText(info.family_name) ? info.family_name.Get() : "Untitled";
  const std::string style = HasText(info.style_name) ? info.style_name.Get() : "Regular";
  const std::string full =
      HasText(info.full_name) && !preview ? info.full_name.Get() : family + style;

  if (preview || otMode != 2) {
    // The font's texts are Windows 1252; both platforms get the same
    // characters, each in its own code page.
    auto set = [&](uint16_t id, const std::string& text) {
      TTNameRecord windows(3, encoding, kEnglish, id, text.c_str());
      TTNameRecord mac;
      mac.platformID = 1;
      mac.encodingID = 0;
      mac.languageID = 0;
      mac.nameID = id;
      mac.SetUnicode(windows.unicode.data(), windows.unicode.size());
      mac.ToText();
      mac.state = TTObject::kBuilt;
      name->SetRecord(mac);
      name->SetRecord(windows);
    };
    auto setIf = [&](uint16_t id, const OWNED_STRING& text) {
      if (HasText(text)) set(id, text.Get());
    };
    if (!preview) setIf(0, info.copyright);
    set(1, family);
    set(2, style);
    set(3, HasText(info.tt_u_id) ? info.tt_u_id.Get() : "SERIVOX30:TTEXPORT");
    set(4, full);
    if (HasText(info.tt_version))
      set(5, info.tt_version.Get());
    else
      setIf(5, info.version);
    if (!preview && HasText(info.font_name)) {
      set(6, info.font_name.Get());
    } else {
      // A PostScript name: no spaces, controls or bytes past ASCII.
      std::string postscript = family;
      std::erase_if(postscript, [](char c) { return static_cast<signed char>(c) <= 0x20; });
      set(6, postscript);
    }
    if (!preview) {
      setIf(7, info.trademark);
      setIf(9, info.designer);
      setIf(10, info.notice);
      setIf(11, info.vendor_url);
      setIf(12, info.designer_url);
      setIf(13, info.license);
      setIf(14, info.license_url);
      setIf(16, info.pref_family_name);
      setIf(17, info.pref_style_name);
      setIf(18, info.mac_compatible);
      setIf(19, info.sample_text);
    }
  }

  if (!preview && otMode != 1) {
    const TTINFO& tt = font.ttinfo;
    for (int32_t i = 0; i < tt.name_records.count; ++i) {
      const FONTNAMERECORD* own = tt.name_records.data()[i];
      if (!own || own->text.empty()) continue;
      TTNameRecord record;
      record.platformID = own->platform_id;
      record.encodingID = own->encoding_id;
      record.languageID = own->language_id;
      record.nameID = own->name_id;
      record.SetUnicode(reinterpret_cast<const char16_t*>(own->text.data()), own->Length());
      record.ToText();
      record.state = TTObject::kBuilt;
      name->SetRecord(record);
    }
  }
}

void TT_WRITER::WriteKern(FONT* font, TTF* ttf) {
  if (!font || !ttf || !font->HasKerning()) return;
  // Each glyph holds a partner once, so the pairs go straight into the
  // subtable: looking each one up first would be quadratic in the pairs.
  std::vector<TTkernPair> pairs;
  try {
    for (int32_t i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* g = font->glyphs.data()[i];
      if (!g || !g->kerningValues || size_t(i) >= inverse.size() || inverse[size_t(i)] < 0)
        continue;
      const int32_t count = std::min(g->kerningKeys.count, g->kerningValues->count);
      for (int32_t k = 0; k < count; ++k) {
        const int16_t value = g->kerningValues->data()[int64_t(k) * g->kerningValues->width];
        const int32_t right = g->kerningKeys.data()[k];
        // A partner that is not written has no index to name it by.
        if (value == 0 || right < 0 || size_t(right) >= inverse.size() ||
            inverse[size_t(right)] < 0)
          continue;
        pairs.push_back({uint16_t(inverse[size_t(i)]), uint16_t(inverse[size_t(right)]),
                         Clamp16(Scaled(value))});
      }
    }
  } catch (const std::bad_alloc&) {
    ttf->error = kTtErrorNoMemory;
    return;
  }
  if (pairs.empty()) return;
  auto* kern = TakeOrMake<kernTABLE>(*ttf, kTableKern);
  if (!kern) return;
  kern->SetPair(0, pairs[0].left, pairs[0].right, pairs[0].value);
  TTkernSubtable* subtable = kern->Subtable(0);
  if (!subtable || kern->error != kTtErrorNone) return;
  subtable->pairs = std::move(pairs);
}

void TT_WRITER::WriteRangesAndCaret(EXPORT& e) {
  TTF& ttf = *e.ttf;
  const FONTINFO& info = e.font->info;
  const TTINFO& tt = e.font->ttinfo;
  auto* head = dynamic_cast<headTABLE*>(ttf.GetTable(kTableHead));
  const int32_t units = head ? head->unitsPerEm : info.upm;

  if (auto* os2 = dynamic_cast<OS2TABLE*>(ttf.GetTable(kTableOS2))) {
    if (tt.unicode_ranges[0] || tt.unicode_ranges[1] || tt.unicode_ranges[2] ||
        tt.unicode_ranges[3]) {
      os2->ulUnicodeRange1 = tt.unicode_ranges[0];
      os2->ulUnicodeRange2 = tt.unicode_ranges[1];
      os2->ulUnicodeRange3 = tt.unicode_ranges[2];
      os2->ulUnicodeRange4 = tt.unicode_ranges[3];
    } else {
      os2->ComputeUnicodeRanges(g_Options ? g_Options->UnicodeRangePercent : 5);
    }
    if (!(e.flags & kExplicitList) && (info.ms_charset <= 2 || info.ms_charset == 200)) {
      os2->SetCodePageBit(info.ms_charset == 2 ? 31 : 0, true);
      // Version 0 has no code page fields: the bit would be lost.
      if (os2->version == 0) os2->version = 1;
    }
    os2->Update();
    os2->state = TTObject::kBuilt;
  }

  if (info.italic_angle != 0) {
    if (auto* hhea = dynamic_cast<hheaTABLE*>(ttf.GetTable(kTableHhea))) {
      hhea->caretSlopeRise = Clamp16(units);
      hhea->caretSlopeRun =
          Clamp16(R(std::tan(-info.italic_angle * std::numbers::pi / 180.0) * units));
      hhea->state = TTObject::kBuilt;
    }
  }

  if (tt.head_flags & 0x100000) {
    auto* vhea = TakeOrMake<vheaTABLE>(ttf, kTableVhea);
    TakeOrMake<vmtxTABLE>(ttf, kTableVmtx);
    if (vhea) {
      vhea->Reset();
      vhea->vertTypoAscender = Clamp16(units / 2);
      vhea->vertTypoDescender = Clamp16(units / 2);
      vhea->vertTypoLineGap = 0;
      vhea->caretSlopeRise = 0;
      vhea->caretSlopeRun = 1;
      vhea->caretOffset = 0;
      vhea->state = TTObject::kBuilt;
    }
  }
}

void TT_WRITER::WriteCustomTables(EXPORT& e) {
  TTF& ttf = *e.ttf;
  for (const TT_CUSTOM_TABLE& custom : e.font->truetypetables) {
    const uint32_t tag = uint32_t(custom.tag);
    const int index = FindTagIndex(tag, GetTagInfo);
    const int slot = index >= 0 ? TableSlotOfIndex(index) : -1;
    TTF_TABLE* same = nullptr;
    for (int32_t position = 0; position < ttf.ChildCount() && !same; ++position) {
      auto* table = dynamic_cast<TTF_TABLE*>(ttf.Child(position));
      if (table && table->tag == tag) same = table;
    }
    if (same && slot >= 0 && ttf.GetTable(slot) == same) {
      // The font's own bytes replace the table the export built.
      ttf.RemoveTable(slot);
    } else if (same) {
      // A second record of one tag: the later bytes win, one table stays.
      same->SetRawBytes(custom.data.data(), uint32_t(custom.data.size()));
      same->length = uint32_t(custom.data.size());
      same->state = TTObject::kBuilt;
      continue;
    }
    auto* table = new (std::nothrow) TTF_TABLE(tag, &ttf, 0, 0, 0);
    if (!table) {
      ttf.error = kTtErrorNoMemory;
      continue;
    }
    table->SetRawBytes(custom.data.data(), uint32_t(custom.data.size()));
    table->length = uint32_t(custom.data.size());
    table->loaded = 1;
    table->state = TTObject::kBuilt;
    const int32_t before = ttf.ChildCount();
    const int32_t position = ttf.AddChild(table);
    if (position == before) {
      delete table;
      continue;
    }
    // A bdat beside an EBDT the export made keeps out of EBDT's slot.
    if (slot >= 0 && ttf.tableIndex[slot] == 0)
      ttf.tableIndex[slot] = position;
    else if (IsPrivateTableTag(tag))
      ttf.privateTables.push_back(position - 1);
  }
}

void TT_WRITER::CollectTableErrors(EXPORT& e, int closeResult) {
  message = DescribeModelError(*e.ttf);
  if (message.empty() && (closeResult == -1 || (stream_ && stream_->failure != 0)))
    message =
        "The font file could not be written: the stream failed (a write came back short, "
        "or the file could not be closed).";
  if (!message.empty()) {
    error = kTableError;
    return;
  }
  // Repairs the tables made on the way, for the user to know of.
  if (auto* post = dynamic_cast<postTABLE*>(e.ttf->GetTable(kTablePost))) {
    if (post->names_dropped > 0)
      warnings.push_back(std::to_string(post->names_dropped) +
                         " glyph names past the last name index were written as \".notdef\".");
    if (post->names_cut > 0)
      warnings.push_back(std::to_string(post->names_cut) + " glyph names were cut to 255 bytes.");
  }
  if (auto* kern = dynamic_cast<kernTABLE*>(e.ttf->GetTable(kTableKern));
      kern && kern->split_subtables > 0)
    warnings.push_back("The kerning pairs were split over " +
                       std::to_string(kern->split_subtables + 1) + " kern subtables.");
}
