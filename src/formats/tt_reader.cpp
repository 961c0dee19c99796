#include "formats/tt_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>

#include "formats/tt_bitmaps.h"
#include "formats/tt_cmap.h"
#include "formats/tt_header_tables.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_kern.h"
#include "formats/tt_model.h"
#include "formats/tt_name.h"
#include "formats/tt_os2.h"
#include "formats/tt_table_helpers.h"
#include "model/codepage.h"
#include "model/curve_fitter.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/image.h"
#include "model/nametable.h"
#include "model/panose.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/simple_iterator.h"
#include "model/strings.h"
#include "model/ttinfo.h"

namespace {

// English first: United States, United Kingdom, Australia, Canada, New Zealand.
constexpr uint16_t kNameLanguages[] = {1033, 2057, 3081, 4105, 5129};

// Font-info bits the import adds to the head flags for the export.
constexpr uint32_t kKeepWindowsMetrics = 0x10000;
constexpr uint32_t kHasVerticalMetrics = 0x100000;
constexpr uint32_t kInstructionsAlterWidths = 0x10;

// Bytes of outline a node takes on average, for reserving room at once.
constexpr int32_t kBytesPerPoint = 14;

// How many codes of a format-12 subtable are visited at most: sound groups
// never overlap, so the BMP holds them all; overlapping groups in a hostile
// table must not multiply the work.
constexpr int64_t kMaxGroupCodes = 0x10000;

template <typename T>
T* TableOf(const TTF* font, int index) {
  return font ? dynamic_cast<T*>(font->GetTable(index)) : nullptr;
}

// Characters a glyph name cannot hold: they would break feature syntax,
// class lists or file names, and become "_".
bool IsNameBreaker(unsigned char c) {
  static constexpr char kBreakers[] = "-= \\/()[],:;`\"'%$!<>|";
  return c != 0 && std::strchr(kBreakers, c) != nullptr;
}

std::string SanitisedName(const char* text) {
  std::string name(text, strnlen(text, TT_READER::kMaxNameLength));
  for (char& c : name)
    if (IsNameBreaker(static_cast<unsigned char>(c))) c = '_';
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), '_');
  return name;
}

// A glyph still to be named has no name; "null" is a name like any other.
bool IsUnnamed(const char* name) {
  return !name || !name[0];
}

// Every code of a subtable with a glyph other than 0, in ascending order for
// the flat formats; visit(code, glyph).
template <typename Visit>
void ForEachMapping(const TTcmapSubtable& subtable, Visit visit) {
  if (subtable.format == 12) {
    int64_t visited = 0;
    for (const TTcmapGroup& group : subtable.groups) {
      for (int64_t c = group.start_code; c <= int64_t{group.end_code}; ++c) {
        if (++visited > kMaxGroupCodes) return;
        const int64_t glyph = int64_t{group.start_glyph} + (c - group.start_code);
        if (glyph > 0xFFFF) break;
        if (glyph != 0) visit(uint32_t(c), uint32_t(glyph));
      }
    }
    return;
  }
  subtable.ForEachMapped(visit);
}

// The positions of code page 0 (Windows ANSI) by Unicode value, the first
// position of a value that several share: a sorted list of at most 256
// entries, where a table of every value would cost each import 65 536.
class AnsiPositions {
 public:
  AnsiPositions() {
    if (const uint16_t* values = CodeTableValues(GetBuiltinCodepageTable(kWindowsAnsiPage))) {
      for (int32_t b = 0; b < 256; ++b)
        if (values[b] != kUnmappedCode) entries_.push_back({values[b], b});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.value < b.value; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.value == b.value; }),
                   entries_.end());
  }
  // The position of value, -1 when the page does not hold it.
  int64_t Of(uint32_t value) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), value,
                         [](const Entry& e, uint32_t wanted) { return e.value < wanted; });
    return found != entries_.end() && found->value == value ? found->position : -1;
  }

 private:
  struct Entry {
    uint32_t value;
    int32_t position;
  };
  std::vector<Entry> entries_;
};

// A code in the private-use block F000..F0FF, where symbol fonts place their
// characters, stands for its low byte; so does the Unicode value of such a
// glyph on the font side. Both sides of a bitmap match meet there.
uint32_t SymbolLowByte(uint32_t code) {
  return code >= 0xF000 && code <= 0xF0FF ? code & 0xFF : code;
}

// A font glyph's bitmap of one strike: rows bottom first, as the font's
// images keep them. False when the image cannot be had or the record's bytes
// do not hold its rows.
bool MakeBitmap(const TTBitglyphTable& record, uint8_t ppm, GLYPHBITMAP* bitmap) {
  const size_t rowBytes = record.row_bytes;
  if (size_t(record.height) * rowBytes > record.image.size()) return false;
  auto image = std::make_unique<IMAGE>();
  try {
    image->Create(record.width, record.height);
  } catch (int) {
    return false;
  }
  if (!image->bits) return false;
  const size_t copy = std::min(rowBytes, size_t(image->rowBytes));
  for (int32_t r = 0; r < record.height; ++r) {
    uint8_t* target = image->bits + size_t(record.height - 1 - r) * size_t(image->rowBytes);
    std::memcpy(target, record.image.data() + size_t(r) * rowBytes, copy);
  }
  bitmap->ppm = ppm;
  bitmap->x = record.bearing_x;
  bitmap->y = record.bottom;
  bitmap->aux1 = int16_t(record.advance);
  bitmap->aux2 = 0;
  bitmap->image = std::move(image);
  return true;
}

void AppendBitmap(GLYPH* glyph, GLYPHBITMAP&& bitmap, bool replace) {
  if (replace) glyph->bitmaps.RemoveAll();
  *glyph->bitmaps.ElementAtGrow(glyph->bitmaps.Count()) = std::move(bitmap);
}

// The first subtable of the list of (platform, encoding) pairs.
const TTcmapSubtable* FirstSubtable(const cmapTABLE* cmap,
                                    std::initializer_list<std::pair<int, int>> pairs, int* platform,
                                    int* encoding) {
  if (!cmap) return nullptr;
  for (const auto& [p, e] : pairs) {
    if (const TTcmapSubtable* found = cmap->FindSubtable(p, e)) {
      *platform = p;
      *encoding = e;
      return found;
    }
  }
  for (int e = 1; e <= 32; ++e) {
    if (const TTcmapSubtable* found = cmap->FindSubtable(kPlatformMacintosh, e)) {
      *platform = kPlatformMacintosh;
      *encoding = e;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// ---- construction ----

TT_READER::TT_READER(const char* file) {
  if (file) {
    const size_t n = strnlen(file, kPathCapacity - 1);
    std::memcpy(path, file, n);
    path[n] = 0;
  }
  auto handle = std::make_unique<TTF_FILE_PC>(file ? file : "", kTtfOpenRead);
  if (handle->failure < 0) {
    state = kUnusable;
  } else {
    const int32_t length = handle->Length();
    if (length < kMemoryLimit) {
      auto memory = std::make_unique<TTF_FILE_RAM>(std::max(length, 1));
      if (memory->failure >= 0 && handle->Read(memory->Buffer(), length) == length) {
        memory->SetLength(length);
        memory->Seek(0, kTtfSeekSet);
        handle->Close();
        stream = memory.release();
      }
    }
    if (!stream) {
      // A larger file is read through a buffer: the table readers take a few
      // bytes at a time, and one system call each made the import crawl.
      handle.reset();
      auto buffered = std::make_unique<TTF_FILE_BUFFERED>(file, kTtfOpenRead);
      if (buffered->failure != 0) {
        state = kUnusable;
        return;
      }
      stream = buffered.release();
    }
    owns_stream = 1;
  }
}

TT_READER::TT_READER(TTF_FILE* source) : stream(source) {
  if (!stream || stream->failure < 0)
    state = kUnusable;
  else
    stream->Seek(0, kTtfSeekSet);
}

TT_READER::~TT_READER() {
  if (owns_stream) delete stream;
}

int16_t TT_READER::Scaled(double v) const {
  return static_cast<int16_t>(RoundHalfDown(v * scale));
}

// ---- the import ----

namespace {

// Names glyphs as the import goes, keeping every name in the font unique:
// the font finds glyphs, classes and layout rules by name, so a second glyph
// of one name would be unreachable.
class GLYPHNAMER {
 public:
  GLYPHNAMER(FONT& font, std::vector<std::string>& warnings) : font_(font), warnings_(warnings) {
    for (int32_t i = 0; i < font.GlyphCount(); ++i)
      if (const GLYPH* g = font.GetGlyph(i); g && !IsUnnamed(g->Name())) used_.insert(g->Name());
  }

  // Gives glyph (of index, for the message) the name, or a unique one when
  // another glyph has it.
  void Name(GLYPH* glyph, int32_t index, const std::string& name) {
    if (!used_.count(name)) {
      glyph->SetName(name.c_str());
      used_.insert(name);
      font_.InvalidateNameIndex();
      return;
    }
    // The font's own search sees only glyphs already in it; the glyph being
    // named may not be, and names taken here may not be either.
    char unique[FONT::kGlyphNameSize];
    int32_t number = index;
    font_.InvalidateNameIndex();
    do {
      number = font_.MakeUniqueGlyphName(number, unique, 0);
    } while (used_.count(unique));
    glyph->SetName(unique);
    used_.insert(unique);
    font_.InvalidateNameIndex();
    warnings_.push_back("glyph " + std::to_string(index) + ": the name \"" + name +
                        "\" is taken by another glyph; named \"" + unique + "\"");
  }

 private:
  FONT& font_;
  std::vector<std::string>& warnings_;
  std::unordered_set<std::string> used_;
};

}  // namespace

int32_t TT_READER::ImportFont(FONT** font, const PROGRESSFUNCTION& progress, int32_t flags) {
  if (state != kReady || !font) return kFailed;
  const bool created = *font == nullptr;
  if (created) *font = new FONT(1);
  FONT& f = **font;
  auto fail = [&](int32_t result) {
    if (created) {
      delete *font;
      *font = nullptr;
    }
    return result;
  };

  if (!font_model) {
    font_model = std::make_unique<TTF>(4);
    if (flags & kRefuseLarge) {
      font_model->OpenQuick(stream);
      const auto* maxp = TableOf<maxpTABLE>(font_model.get(), kTableMaxp);
      const auto* glyf = TableOf<glyfTABLE>(font_model.get(), kTableGlyf);
      const int32_t count =
          glyf && glyf->GlyphCount() > 0 ? glyf->GlyphCount() : (maxp ? maxp->numGlyphs : 0);
      if (count > kQuickGlyphLimit) return fail(kTooLarge);
    }
  }
  font_model->ReadFrom(stream);
  TTF* model = font_model.get();

  // The model is made with default tables, head among them: only a
  // directory read from the file says that the file has a head.
  auto* head = TableOf<headTABLE>(model, kTableHead);
  if (model->state != TTObject::kRead || !head) return fail(kFailed);

  // Head and units.
  FONTINFO& info = f.info;
  TTINFO& tt = f.ttinfo;
  tt.Clear();
  tt.Reset();
  int32_t upm = (flags & kScaleTo1000) ? 1000 : head->unitsPerEm;
  if (upm == 0) {
    // A font without units per em has no scale; its outlines cannot be placed.
    warnings.push_back("the font gives no units per em; 1000 taken, outlines left out");
    upm = 1000;
  }
  info.upm = uint16_t(upm);
  target_units_per_em_ = upm;
  tt.head_units_per_em = head->unitsPerEm;
  tt.head_mac_style = head->macStyle;
  tt.head_creation[0] = head->created[0];
  tt.head_creation[1] = head->created[1];
  scale = head->unitsPerEm ? double(upm) / head->unitsPerEm : 1.0;

  // Name records the program does not build from the font's own names.
  const auto* name = TableOf<nameTABLE>(model, kTableName);
  const int32_t namesMode = g_Options ? g_Options->TTIFontNames : 0;
  if (name && namesMode != 1) {
    for (int32_t i = 0; i < name->ChildCount(); ++i) {
      const TTNameRecord* record = name->Record(i);
      if (!record) continue;
      const size_t length =
          record->platformID == kPlatformWindows ? record->unicode.size() : record->text.size();
      if (length == 0) continue;
      if (namesMode == 0 && record->nameID <= 17 &&
          ((record->platformID == kPlatformWindows && record->encodingID <= 1 &&
            record->languageID == 1033) ||
           (record->platformID == kPlatformMacintosh && record->encodingID == 0 &&
            record->languageID == 0))) {
        continue;
      }
      if (tt.name_records.count >= TTINFO::kMaxNameRecords) break;
      auto* kept = new FONTNAMERECORD();
      kept->name_id = record->nameID;
      kept->platform_id = record->platformID;
      kept->encoding_id = record->encodingID;
      kept->language_id = record->languageID;
      const size_t units = std::min<size_t>(record->unicode.size(), FONTNAMERECORD::kMaxLength);
      kept->text.assign(record->unicode.begin(), record->unicode.begin() + ptrdiff_t(units));
      tt.name_records.Append(&kept, 1);
    }
  }

  // The platform and language of the font's own names.
  int32_t language = -1;
  uint16_t platform = kPlatformWindows;
  bool haveFamily = false;
  if (name) {
    for (uint16_t p : {kPlatformWindows, kPlatformMacintosh}) {
      for (uint16_t l : kNameLanguages) {
        if (name->GetString(l, 1, p)[0]) {
          platform = p;
          language = l;
          haveFamily = true;
          break;
        }
      }
      if (haveFamily) break;
    }
    for (uint16_t p : {kPlatformWindows, kPlatformMacintosh}) {
      if (haveFamily) break;
      if (name->GetString(-1, 1, p)[0]) {
        platform = p;
        language = -1;
        haveFamily = true;
      }
    }
  }

  if (const auto* post = TableOf<postTABLE>(model, kTablePost)) {
    // post gives the underline's top; the font holds its centre.
    info.underline_thickness = Scaled(post->underlineThickness);
    info.underline_position = int16_t(std::clamp(
        int32_t{Scaled(post->underlinePosition)} - info.underline_thickness / 2, -32768, 32767));
    info.italic_angle = int32_t(post->italicAngle) / 65536.0;
  }

  if (haveFamily) {
    auto text = [&](uint16_t id) { return name->GetString(language, id, platform); };
    SetString(&info.family_name, text(1));
    SetString(&info.style_name, text(2));
    SetString(&info.copyright, text(0));
    ParseCopyrightNotice(&info);
    SetString(&info.tt_u_id, text(3));
    SetString(&info.full_name, text(4));
    SetString(&info.tt_version, text(5));
    SetString(&info.font_name, text(6));
    SetString(&info.trademark, text(7));
    SetString(&info.designer, text(9));
    SetString(&info.notice, text(10));
    SetString(&info.vendor_url, text(11));
    SetString(&info.designer_url, text(12));
    SetString(&info.license, text(13));
    SetString(&info.license_url, text(14));
    SetString(&info.pref_family_name, text(16));
    SetString(&info.pref_style_name, text(17));
    SetString(&info.mac_compatible, text(18));
    SetString(&info.sample_text, text(19));
    if (info.font_name.IsNull() || !info.font_name.Get()[0]) {
      std::string built = info.family_name.IsNull() ? "" : info.family_name.Get();
      if (!info.style_name.IsNull() && info.style_name.Get()[0])
        built += std::string("-") + info.style_name.Get();
      std::erase_if(built, [](char c) { return static_cast<unsigned char>(c) <= 32; });
      SetString(&info.font_name, built.c_str());
    }
  } else {
    SetString(&info.family_name, "UntitledTrueType");
    SetString(&info.font_name, "UntitledTrueType");
  }
  SetString(&info.menu_name, info.family_name.IsNull() ? "" : info.family_name.Get());

  const auto* os2 = TableOf<OS2TABLE>(model, kTableOS2);
  if (os2) std::memcpy(info.vendor, os2->achVendID, sizeof info.vendor);

  if (flags & kKeepHints) CopyHintingData(&f);

  if (flags & kStoreTables) {
    for (int32_t position : model->privateTables) {
      const auto* table = dynamic_cast<const TTF_TABLE*>(model->Child(position));
      if (!table) continue;
      TT_CUSTOM_TABLE custom;
      custom.tag = int32_t(table->tag);
      if (table->raw.size() == table->length) {
        custom.data = table->raw;
      } else {
        // The directory reader has checked the table lies inside the file.
        custom.data.resize(table->length);
        if (stream->Seek(int32_t(table->offset), kTtfSeekSet) != int32_t(table->offset) ||
            stream->Read(custom.data.data(), int32_t(table->length)) != int32_t(table->length))
          continue;
      }
      f.truetypetables.push_back(std::move(custom));
    }
  }

  // Year and version. A zero creation date says nothing about the year, so
  // the copyright's year stays.
  if (const int64_t t = MacTimeToTime(head->created); t != 0) {
    const std::time_t seconds = static_cast<std::time_t>(t);
    std::tm broken{};
    if (gmtime_r(&seconds, &broken) && broken.tm_year + 1900 > 0 && broken.tm_year + 1900 <= 0xFFFF)
      info.year = uint16_t(broken.tm_year + 1900);
  }
  info.version_major = uint16_t(head->fontRevision >> 16);
  {
    int32_t q = RoundHalfDown((head->fontRevision & 0xFFFF) * 0.015259021896696423);
    for (int i = 0; i < 3 && q != 0 && q % 10 == 0; ++i)
      q /= 10;
    info.version_minor = uint16_t(q);
  }

  if (const auto* pclt = TableOf<pcltTABLE>(model, kTablePCLT)) {
    PCLT_VALUES& v = f.pclt;
    v.font_number = pclt->fontNumber;
    v.pitch = pclt->pitch;
    v.x_height = pclt->xHeight;
    v.style = pclt->style;
    v.type_family = pclt->typeFamily;
    v.cap_height = pclt->capHeight;
    v.symbol_set = pclt->symbolSet;
    std::memcpy(v.typeface, pclt->typeface, sizeof v.typeface);
    std::memcpy(v.character_complement, pclt->characterComplement, sizeof v.character_complement);
    std::memcpy(v.file_name, pclt->fileName, sizeof v.file_name);
    v.stroke_weight = uint8_t(pclt->strokeWeight);
    v.width_type = uint8_t(pclt->widthType);
    v.serif_style = pclt->serifStyle;
    f.export_pclt = 1;
  } else {
    f.export_pclt = 0;
  }

  if (const auto* hhea = TableOf<hheaTABLE>(model, kTableHhea)) {
    tt.hhea_ascender = hhea->ascender;
    tt.hhea_descender = hhea->descender;
    tt.hhea_line_gap = hhea->lineGap;
  }
  MASTERINFO& master = f.masters.masters[0];
  if (os2) {
    tt.os2_us_weight_class = os2->usWeightClass;
    tt.os2_us_width_class = os2->usWidthClass;
    tt.os2_fs_type = int32_t(os2->fsType & 0xFFFF);
    tt.os2_y_subscript_x_size = os2->ySubscriptXSize;
    tt.os2_y_subscript_y_size = os2->ySubscriptYSize;
    tt.os2_y_subscript_x_offset = os2->ySubscriptXOffset;
    tt.os2_y_subscript_y_offset = os2->ySubscriptYOffset;
    tt.os2_y_superscript_x_size = os2->ySuperscriptXSize;
    tt.os2_y_superscript_y_size = os2->ySuperscriptYSize;
    tt.os2_y_superscript_x_offset = os2->ySuperscriptXOffset;
    tt.os2_y_superscript_y_offset = os2->ySuperscriptYOffset;
    tt.os2_y_strikeout_size = os2->yStrikeoutSize;
    tt.os2_y_strikeout_position = os2->yStrikeoutPosition;
    tt.os2_s_family_class = os2->sFamilyClass;
    tt.os2_s_typo_ascender = os2->sTypoAscender;
    tt.os2_s_typo_descender = os2->sTypoDescender;
    tt.os2_s_typo_line_gap = os2->sTypoLineGap;
    tt.os2_fs_selection = uint16_t(os2->fsSelection);
    tt.os2_us_win_ascent = os2->usWinAscent;
    tt.os2_us_win_descent = os2->usWinDescent;
    tt.os2_ul_code_page_range1 = os2->ulCodePageRange1;
    tt.os2_ul_code_page_range2 = os2->ulCodePageRange2;
    tt.unicode_ranges[0] = os2->ulUnicodeRange1;
    tt.unicode_ranges[1] = os2->ulUnicodeRange2;
    tt.unicode_ranges[2] = os2->ulUnicodeRange3;
    tt.unicode_ranges[3] = os2->ulUnicodeRange4;

    info.font_style = uint16_t(os2->fsSelection);
    master.ascender = Scaled(os2->sTypoAscender);
    master.descender = Scaled(os2->sTypoDescender);
    info.weight_code = WeightClassToCode(os2->usWeightClass);
    SetString(&info.weight, GetWeightName(info.weight_code));
    SetString(&info.width, GetWidthName(os2->usWidthClass));
    std::memcpy(info.panose, os2->panose, sizeof info.panose);
    const uint8_t kind = os2->panose[0], proportion = os2->panose[3];
    if (kind == 2 || kind == 4)
      info.is_fixed_pitch = proportion == 9 ? 1 : 0;
    else if (kind == 3 || kind == 5)
      info.is_fixed_pitch = proportion == 3 ? 1 : 0;
  } else {
    if (head->macStyle & 1) {
      info.weight_code = kBoldWeightCode;
      SetString(&info.weight, GetWeightName(kBoldWeightCode));
    }
    if ((head->macStyle & 2) && info.italic_angle == 0.0) info.italic_angle = -12.0;
  }

  // Glyphs.
  auto* glyf = TableOf<glyfTABLE>(model, kTableGlyf);
  int32_t n = glyf ? glyf->GlyphCount() : 0;
  if (progress) {
    int32_t range[2] = {0, n};
    progress(progress::kRange, reinterpret_cast<intptr_t>(range));
  }
  if (n > kMaxGlyphs) {
    truncated = 1;
    glyphs_left_out += n - kMaxGlyphs;
    n = kMaxGlyphs;
  }
  GLYPHNAMER namer(f, warnings);
  // Glyphs already in the font (the CFF road's) carry their own names: only
  // the glyphs converted here may still wait for one.
  const int32_t firstConverted = f.GlyphCount();
  for (int32_t k = 0; k < n && state == kReady; ++k) {
    TTGLYPH* record = glyf->Glyph(k);
    std::unique_ptr<GLYPH> g;
    try {
      g = ConvertGlyph(&f, record, flags);
    } catch (const std::bad_alloc&) {
      g.reset();
    }
    if (g) {
      // A glyph the post table leaves unnamed, or calls .notdef though it is
      // not the first, stays unnamed here: its Unicode value or its index
      // names it below.
      const TTGLYPHNAME* postName = record ? record->name.get() : nullptr;
      const bool notdefElsewhere =
          postName && k != 0 && !postName->HasText() && postName->standard_index == 0;
      if (postName && !notdefElsewhere) namer.Name(g.get(), k, SanitisedName(postName->GetText()));
      if (g->NodeCount() > 0) {
        if (g->NodeCount() > 10) g->BuildIndex();
        if (flags & kAutohint) {
          g->Autohint(0, nullptr, 0, upm);
          g->UpdateHintFlags();
        }
        g->CheckConnections(nullptr);
        g->DropIndex();
      }
    }
    if (f.GlyphCount() >= kMaxGlyphs) {
      truncated = 1;
      ++glyphs_left_out;
    } else {
      GLYPH* raw = g.release();
      f.glyphs.Append(&raw, 1);
    }
    if (k % 5 == 0 && progress && progress(progress::kPosition, k) != 0) state = kCancelled;
  }
  f.InvalidateNameIndex();

  f.AutoDimensions(0, FONT::kXHeight | FONT::kCapHeight);

  if ((flags & kReadBitmaps)) {
    if (const auto* ebdt = TableOf<ebdtTABLE>(model, kTableEBDT)) {
      for (int32_t s = 0; s < ebdt->ChildCount(); ++s) {
        const TTBitmapTable* strike = ebdt->Strike(s);
        if (!strike || strike->bit_depth != 1) continue;
        for (int32_t j = 0; j < strike->ChildCount(); ++j) {
          const TTBitglyphTable* record = strike->Glyph(j);
          if (!record || !record->HasImage() || record->glyph_index >= f.GlyphCount()) continue;
          GLYPH* glyph = f.GetGlyph(record->glyph_index);
          GLYPHBITMAP bitmap;
          if (glyph && MakeBitmap(*record, strike->pixel_size, &bitmap))
            AppendBitmap(glyph, std::move(bitmap), false);
        }
      }
    }
  }

  // Encoding and Unicode values from the best character map.
  const auto* cmap = TableOf<cmapTABLE>(model, kTableCmap);
  int cmapPlatform = -1, cmapEncoding = -1;
  const TTcmapSubtable* subtable =
      FirstSubtable(cmap, {{3, 1}, {3, 0}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}},
                    &cmapPlatform, &cmapEncoding);
  const bool symbol = subtable && cmapPlatform == kPlatformWindows && cmapEncoding == 0;
  const bool macintosh = subtable && cmapPlatform == kPlatformMacintosh;
  if (!f.encoding) f.encoding = std::make_unique<ENCODING>();
  ENCODING& encoding = *f.encoding;
  encoding.Clear();
  encoding.FillEmptySlots();
  if (subtable) {
    f.encoding_id = 0;
    if (symbol) {
      info.ms_charset = 2;
      f.codepage_table.reset();
    }
    const AnsiPositions ansi;
    const uint16_t* macValues = CodeTableValues(GetBuiltinCodepageTable(kMacRomanPage));
    ForEachMapping(*subtable, [&](uint32_t c, uint32_t g) {
      if (g >= uint32_t(f.GlyphCount())) return;
      GLYPH* glyph = f.GetGlyph(int32_t(g));
      if (!glyph) return;
      uint32_t u = 0;
      if (!macintosh)
        u = c <= 0xFFFF ? c : 0;
      else if (c < 256 && macValues && macValues[c] != kUnmappedCode)
        u = macValues[c];
      if (u != 0) {
        glyph->AddUnicode(uint16_t(u));
        if (IsUnnamed(glyph->Name()) && g_NameTable) {
          char fromTable[FONT::kGlyphNameSize];
          if (g_NameTable->UnicodeToName(fromTable, sizeof fromTable, int(u)))
            namer.Name(glyph, int32_t(g), fromTable);
        }
      }
      int64_t position = -1;
      if (symbol)
        position = int64_t(c) - 0xF000;
      else if (macintosh)
        position = c;
      else
        position = ansi.Of(c);
      const char* glyphName = glyph->Name();
      if (position >= 0 && position <= 255 && glyphName && glyphName[0])
        encoding.SetName(int(position), glyphName);
      if ((flags & kTeachNames) && g_NameTable && glyphName && glyphName[0] && c <= 0xFFFE) {
        const int entry = g_NameTable->FindName(glyphName);
        if (entry < 0)
          g_NameTable->AddEntry(glyphName, int(c));
        else
          g_NameTable->SetUnicode(entry, int(c));
      }
    });
    encoding.BuildUnicodes();
  }

  for (int32_t i = firstConverted; i < f.GlyphCount(); ++i) {
    GLYPH* glyph = f.GetGlyph(i);
    if (!glyph || !IsUnnamed(glyph->Name())) continue;
    char formatted[FONT::kGlyphNameSize];
    namer.Name(glyph, i, f.FormatGlyphName(i, formatted, 0));
  }
  f.InvalidateNameIndex();

  ImportKerning(&f);
  if (flags & kKeepHints) CopyHdmxWidths(&f);
  if (flags & kAutohint) {
    f.AutoZones();
    f.AutoStems(0, 4, 4);
  }
  master.force_bold = (info.font_style >> 5) & 1;

  // The code page the font window shows the font in.
  const int page = symbol ? GetSymbolCodepageIndex() : macintosh ? GetMacCodepageIndex() : 0;
  if (const uint16_t* values = CodeTableValues(GetCodepageTable(page, 0))) {
    auto copy = std::make_unique<uint16_t[]>(256);
    std::copy(values, values + 256, copy.get());
    f.codepage_table = std::move(copy);
  } else if (symbol || macintosh) {
    f.codepage_table.reset();
  }
  return kImported;
}

// ---- one glyph ----

namespace {

// The import's path sink, which keeps what the file draws. The plain sink
// takes a move with nothing after it for a contour that collapsed and lets
// the next move or the end drop it: a contour of one point in the file is
// kept as such a move. It also drops every point where the path already is:
// only an on-curve point after an on-curve one draws nothing there, while a
// control point, or the on-curve point that ends a run of them, shapes the
// curve (two control points in one place make a corner).
class IMPORT_SINK : public SIMPLE_ITERATOR {
 public:
  using SIMPLE_ITERATOR::SIMPLE_ITERATOR;

  void LonePoint(const IPOINT& p) {
    MoveTo(p);
    // Written for good: neither the next contour's move nor End may take it.
    lastKind = 0;
    lastNode = nullptr;
  }

  void AddPoint(const IPOINT& p, int flag) override {
    if (!target || !(p == current) || (flag && lastKind != nOFF)) {
      SIMPLE_ITERATOR::AddPoint(p, flag);
      return;
    }
    const uint16_t kind = flag ? nLINE : nOFF;
    Write(kind, p);
    lastKind = int16_t(kind);
    pending = 0;
  }
};

}  // namespace

std::unique_ptr<GLYPH> TT_READER::ConvertGlyph(FONT* font, TTGLYPH* record, int32_t flags) {
  auto glyph = std::make_unique<GLYPH>(1);
  if (!record) return glyph;
  glyfTABLE* glyf = record->Table();
  if (!record->outline_kept) {
    // Read for its header only, a glyph shows damage to the rest of its data
    // here; it costs that glyph alone.
    const int32_t loaded = record->LoadOutline(false);
    if (IsGlyphDamage(loaded)) record->SetDamaged(loaded);
  }
  if (record->damage != kTtErrorNone) {
    warnings.push_back("glyph " + std::to_string(record->glyph_index) +
                       ": damaged, imported empty");
  }
  auto release = [&]() {
    if (!record->outline_kept) record->FreeOutline();
  };

  glyph->SetWidth(0, Scaled(record->advance_width));
  glyph->SetHeight(0, Scaled(record->advance_height));
  if (record->kind == TTGLYPH::kEmpty) {
    release();
    return glyph;
  }

  uint32_t lowFlags = 0;
  bool keptComponents = false;
  if (record->kind == TTGLYPH::kComposite) {
    // Components point at glyphs of the font; one past those the import keeps
    // would dangle.
    const int32_t imported = glyf ? std::min(glyf->GlyphCount(), kMaxGlyphs) : 0;
    bool keep = !(flags & kDecompose) && !record->components.empty() &&
                (record->components.front().flags & kTtArgsAreXYValues);
    if (!(flags & kDecompose) && !record->components.empty())
      lowFlags = record->components.front().flags & (kTtRoundXYToGrid | kTtHaveInstructions);
    for (const TTCOMPONENT& c : record->components) {
      if (!keep) break;
      if ((c.flags & kTtHaveTwoByTwo) && (c.scale01 != 0 || c.scale10 != 0)) keep = false;
      const TTGLYPH* referenced = c.glyph_index < imported ? glyf->Glyph(c.glyph_index) : nullptr;
      if (!referenced || referenced->kind == TTGLYPH::kComposite) keep = false;
    }
    if (keep) {
      keptComponents = true;
      glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
      std::vector<IPOINT> placed;
      for (const TTCOMPONENT& c : record->components) {
        TTGLYPH* referenced = glyf->Glyph(c.glyph_index);
        const bool loaded = !referenced->outline_loaded;
        if (loaded) referenced->LoadOutline(false);
        double sx = 1.0, sy = 1.0;
        if (c.flags & kTtHaveScale) sx = sy = c.scale / 16384.0;
        if (c.flags & (kTtHaveXYScale | kTtHaveTwoByTwo)) {
          sx *= c.xscale / 16384.0;
          sy *= c.yscale / 16384.0;
        }
        int32_t dx = 0, dy = 0;
        if (c.flags & kTtArgsAreXYValues) {
          dx = c.argument1;
          dy = c.argument2;
        } else if (referenced->kind == TTGLYPH::kSimple) {
          const size_t ours = uint16_t(c.argument1), theirs = uint16_t(c.argument2);
          if (ours < placed.size() && theirs < referenced->points.size()) {
            dx = placed[ours].x - referenced->points[theirs].x;
            dy = placed[ours].y - referenced->points[theirs].y;
          }
        }
        // Every outline comes in moved by its glyph's left side bearing less
        // its xMin, so that its origin lies where hmtx puts it. The component
        // sits in the file's coordinates of its composite: it moves by the
        // composite's amount, less its own glyph's amount through its scale
        // (a mirrored component would otherwise move the wrong way).
        const double compositeShift = double(record->left_side_bearing) - record->xMin;
        const double baseShift = referenced->kind == TTGLYPH::kSimple
                                     ? double(referenced->left_side_bearing) - referenced->xMin
                                     : 0.0;
        SEACDATA component;
        component.index = c.glyph_index;
        component.delta[0] = SPOINT{Scaled(dx + compositeShift - sx * baseShift), Scaled(dy)};
        component.scale[0] = {sx, sy};
        glyph->components->Append(&component, 1);
        for (const TTPOINT& p : referenced->points)
          placed.push_back({RoundHalfDown(p.x * sx) + dx, RoundHalfDown(p.y * sy) + dy});
        if (loaded && !referenced->outline_kept) referenced->FreeOutline();
      }
    } else {
      std::vector<TTPOINT> points;
      std::vector<uint16_t> ends;
      record->GetOutline(&points, &ends);
      record->components.clear();
      record->component_count = 0;
      record->kind = TTGLYPH::kSimple;
      record->outline_kept = 1;
      record->outline_loaded = 1;
      if (points.size() > size_t(kMaxPoints) || ends.size() > size_t(kMaxPoints)) {
        warnings.push_back("glyph " + std::to_string(record->glyph_index) +
                           ": its components resolve to more points than a glyph holds; "
                           "imported without outline");
        points.clear();
        ends.clear();
      }
      record->numberOfContours = int16_t(ends.size());
      record->point_count = int16_t(points.size());
      record->points = std::move(points);
      record->end_points = std::move(ends);
    }
  }

  if (flags & kKeepHints) StoreTTGlyphData(font, glyph.get(), record);
  glyph->flags = (glyph->flags & 0xFFFF0000u) | lowFlags;
  if (keptComponents) {
    release();
    return glyph;
  }

  // The work space grows to the largest glyph met and is kept for the next
  // ones; a reader asked only for the font's name or bitmaps never makes it.
  const size_t needed = std::min<size_t>(record->points.size(), kMaxPoints);
  if (points_.size() < needed) points_.resize(needed);
  int32_t count =
      record->points.size() > size_t(kMaxPoints)
          ? 0
          : record->GetScaledPoints(points_.data(), int32_t(points_.size()), target_units_per_em_);
  if (count == 0) {
    release();
    return glyph;
  }
  const int32_t contours = int32_t(std::min<size_t>(record->end_points.size(), kMaxPoints));
  if (end_points_.size() < size_t(contours)) end_points_.resize(size_t(contours));
  std::copy_n(record->end_points.begin(), contours, end_points_.begin());

  // Every contour starts on an on-curve point: rotated to its first one, or,
  // when it has none, given one midway between its last and first points.
  // The contours are rebuilt into the spare slots in one pass.
  int32_t kept = 0, inserted = 0;
  for (int32_t i = 0, first = 0; i < contours; ++i) {
    const int32_t last = end_points_[size_t(i)];
    if (last >= count || last < first) break;
    bool onCurve = false;
    for (int32_t p = first; p <= last && !onCurve; ++p)
      onCurve = points_[size_t(p)].flags & kTtPointOnCurve;
    if (!onCurve && last > first) ++inserted;
    kept = i + 1;
    first = last + 1;
  }
  if (count + inserted > kMaxPoints) {
    warnings.push_back("glyph " + std::to_string(record->glyph_index) +
                       ": its contours need more than 32767 points with their start points; "
                       "imported without outline");
    release();
    return glyph;
  }
  if (spare_points_.size() < size_t(count + inserted))
    spare_points_.resize(size_t(count + inserted));
  int32_t out = 0;
  for (int32_t i = 0, first = 0; i < kept; ++i) {
    const int32_t last = end_points_[size_t(i)];
    int32_t start = first;
    while (start <= last && !(points_[size_t(start)].flags & kTtPointOnCurve))
      ++start;
    if (start > last) {
      start = first;
      if (last > first) {
        const TTPOINT& a = points_[size_t(first)];
        const TTPOINT& b = points_[size_t(last)];
        TTPOINT middle;
        middle.flags = kTtPointOnCurve;
        middle.x = int16_t((int32_t(a.x) + b.x) / 2);
        middle.y = int16_t((int32_t(a.y) + b.y) / 2);
        spare_points_[size_t(out++)] = middle;
      }
    }
    for (int32_t p = start; p <= last; ++p)
      spare_points_[size_t(out++)] = points_[size_t(p)];
    for (int32_t p = first; p < start; ++p)
      spare_points_[size_t(out++)] = points_[size_t(p)];
    end_points_[size_t(i)] = uint16_t(out - 1);
    first = last + 1;
  }
  std::swap(points_, spare_points_);
  count = out;

  glyph->ReserveTotal(count * kBytesPerPoint);
  try {
    IMPORT_SINK sink(glyph.get());
    const bool cubic = flags & kConvertToCubic;
    std::unique_ptr<CURVE_FITTER> fitter;
    if (cubic) fitter = std::make_unique<CURVE_FITTER>(&sink);
    const bool reverse = flags & kReverseContours;
    for (int32_t i = 0, first = 0; i < kept; ++i) {
      const int32_t last = end_points_[size_t(i)];
      if (last > first) {
        auto at = [&](int32_t p) { return IPOINT{points_[size_t(p)].x, points_[size_t(p)].y}; };
        auto on = [&](int32_t p) { return int(points_[size_t(p)].flags & kTtPointOnCurve); };
        if (cubic)
          fitter->Start(at(first));
        else
          sink.MoveTo(at(first));
        for (int32_t step = 1; step <= last - first; ++step) {
          const int32_t p = reverse ? last + 1 - step : first + step;
          if (cubic)
            fitter->AddPoint(at(p), on(p));
          else
            sink.AddPoint(at(p), on(p));
        }
        if (cubic)
          fitter->Close();
        else
          sink.ClosePath();
      } else if (last == first) {
        // A contour of one point (an anchor a program or a layout table may
        // name) stays a node of its own; the fitter has nothing to fit in it.
        sink.LonePoint(IPOINT{points_[size_t(first)].x, points_[size_t(first)].y});
      }
      first = last + 1;
    }
    sink.End();
  } catch (...) {
    // The fitter throws its codes when it runs out of room; the glyph keeps
    // its metrics and data, without the half-built outline.
    auto bare = std::make_unique<GLYPH>(1);
    bare->SetWidth(0, glyph->Width(0));
    bare->SetHeight(0, glyph->Height(0));
    bare->flags = glyph->flags;
    bare->ttData = std::move(glyph->ttData);
    glyph = std::move(bare);
    warnings.push_back("glyph " + std::to_string(record->glyph_index) +
                       ": its outline could not be converted; imported without outline");
  }
  glyph->FreeExtra(1);
  release();
  return glyph;
}

void TT_READER::StoreTTGlyphData(FONT* /*font*/, GLYPH* glyph, const TTGLYPH* record) {
  if (!glyph || !record || record->kind == TTGLYPH::kEmpty) return;
  // The font keeps at most 32767 points and instruction bytes per glyph; a
  // program cut there would end mid-instruction, so none is kept.
  if (record->instructions.size() > size_t(kMaxPoints) ||
      record->points.size() > size_t(kMaxPoints)) {
    glyph->FreeTrueTypeData();
    warnings.push_back("glyph " + std::to_string(record->glyph_index) +
                       ": its TrueType program or points exceed what the font keeps; "
                       "no TrueType data kept");
    return;
  }
  auto data = std::make_unique<TTGLYPHDATA>();
  data->advance_width = record->advance_width;
  data->left_side_bearing = record->left_side_bearing;
  data->advance_height = record->advance_height;
  data->top_side_bearing = record->top_side_bearing;
  data->y_pels = record->linear_threshold;
  data->bounding_box.xMin = record->xMin;
  data->bounding_box.yMin = record->yMin;
  data->bounding_box.xMax = record->xMax;
  data->bounding_box.yMax = record->yMax;
  data->number_of_contours = record->numberOfContours;
  if (record->numberOfContours > 0) data->end_points = record->end_points;
  data->points.reserve(record->points.size());
  for (const TTPOINT& p : record->points)
    data->points.push_back({int32_t(p.flags), p.x, p.y});
  data->instructions = record->instructions;
  glyph->FreeTrueTypeData();
  glyph->ttData = std::move(data);
}

// ---- font-wide TrueType data ----

void TT_READER::CopyHintingData(FONT* font) {
  if (!font || !font_model) return;
  TTF* model = font_model.get();
  TTINFO& tt = font->ttinfo;

  if (const auto* cvt = TableOf<cvtTABLE>(model, kTableCvt); cvt && !cvt->values.empty()) {
    tt.cvt.clear();
    tt.cvt.reserve(cvt->values.size() * 2);
    for (int16_t v : cvt->values) {
      tt.cvt.push_back(uint8_t(uint16_t(v) & 0xFF));
      tt.cvt.push_back(uint8_t(uint16_t(v) >> 8));
    }
  }
  if (const auto* fpgm = TableOf<TTF_TABLE>(model, kTableFpgm); fpgm && !fpgm->raw.empty())
    tt.fpgm = fpgm->raw;
  if (const auto* prep = TableOf<TTF_TABLE>(model, kTablePrep); prep && !prep->raw.empty())
    tt.prep = prep->raw;

  if (const auto* maxp = TableOf<maxpTABLE>(model, kTableMaxp)) {
    tt.max_zones = maxp->maxZones;
    tt.max_twilight_points = maxp->maxTwilightPoints;
    tt.max_storage = maxp->maxStorage;
    tt.max_function_defs = maxp->maxFunctionDefs;
    tt.max_instruction_defs = maxp->maxInstructionDefs;
    tt.max_stack_elements = maxp->maxStackElements;
  }

  tt.gasp.clear();
  if (const auto* gasp = TableOf<gaspTABLE>(model, kTableGasp);
      gasp && gasp->ranges.size() <= size_t(kMaxGaspRanges)) {
    for (const GASPRANGE& r : gasp->ranges)
      tt.gasp.push_back({r.rangeMaxPPEM, r.rangeGaspBehavior});
  }

  tt.vdmx.clear();
  if (const auto* vdmx = TableOf<vdmxTABLE>(model, kTableVDMX)) {
    for (const VDMXRATIO& ratio : vdmx->ratios) {
      if (ratio.xRatio != 1 || ratio.yStartRatio != 1 || ratio.yEndRatio != 1) continue;
      if (ratio.group >= 0 && size_t(ratio.group) < vdmx->groups.size()) {
        for (const VDMXENTRY& e : vdmx->groups[size_t(ratio.group)].entries)
          tt.vdmx.push_back({e.yPelHeight, e.yMax, e.yMin});
      }
      break;
    }
  }

  const auto* head = TableOf<headTABLE>(model, kTableHead);
  if (head) {
    tt.head_flags |= head->flags;
    tt.head_lowest_rec_ppem = head->lowestRecPPEM;
    tt.head_font_direction_hint = head->fontDirectionHint;
    tt.head_flags |= kKeepWindowsMetrics;
    if (model->GetTable(kTableVhea)) tt.head_flags |= kHasVerticalMetrics;
  }

  const auto* hdmx = TableOf<hdmxTABLE>(model, kTableHdmx);
  if (hdmx && !hdmx->records.empty()) {
    // The font keeps an 8-bit count of sizes.
    const size_t sizes = std::min<size_t>(hdmx->records.size(), TTINFO::kMaxSizeList);
    if (sizes < hdmx->records.size()) {
      warnings.push_back("the device widths hold " + std::to_string(hdmx->records.size()) +
                         " sizes; the first " + std::to_string(sizes) + " are kept");
    }
    tt.hdmx.clear();
    for (size_t i = 0; i < sizes; ++i)
      tt.hdmx.push_back(hdmx->records[i].pixelSize);
    tt.hdmx_sizes2 = tt.hdmx;
  } else if (head) {
    tt.head_flags &= ~kInstructionsAlterWidths;
  }
}

void TT_READER::CopyHdmxWidths(FONT* font) {
  if (!font || !font_model || font->ttinfo.hdmx.empty()) return;
  const auto* hdmx = TableOf<hdmxTABLE>(font_model.get(), kTableHdmx);
  if (!hdmx || hdmx->records.empty()) return;
  const size_t sizes = std::min<size_t>(hdmx->records.size(), TTINFO::kMaxSizeList);
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* glyph = font->GetGlyph(i);
    if (!glyph || !glyph->ttData) continue;
    std::vector<uint8_t>& widths = glyph->ttData->hdmx;
    widths.assign(sizes, 0);
    for (size_t j = 0; j < sizes; ++j) {
      const std::vector<uint8_t>& record = hdmx->records[j].widths;
      if (size_t(i) < record.size()) widths[j] = record[size_t(i)];
    }
  }
}

void TT_READER::ImportKerning(FONT* font) {
  if (!font || !font_model) return;
  const auto* kern = TableOf<kernTABLE>(font_model.get(), kTableKern);
  if (!kern) return;
  const int32_t count = font->GlyphCount();
  for (int32_t s = 0; s < kern->ChildCount(); ++s) {
    const TTkernSubtable* subtable = kern->Subtable(s);
    if (!subtable) continue;
    for (const TTkernPair& pair : subtable->pairs) {
      // A pair whose right glyph the font does not hold would point nowhere.
      if (pair.left >= count || pair.right >= count) continue;
      GLYPH* left = font->GetGlyph(pair.left);
      if (left) left->SetKerningPair(pair.right, Scaled(pair.value), 0, 0, 0);
    }
  }
}

// ---- the other services ----

int32_t TT_READER::ReadFontName(char* buffer, int32_t size) {
  if (state != kReady || !buffer) return 0;
  TTF quick(4);
  stream->Seek(0, kTtfSeekSet);
  quick.OpenQuick(stream);
  const auto* name = TableOf<nameTABLE>(&quick, kTableName);
  if (quick.state != TTObject::kRead || !name) return 0;
  auto copy = [&](const char* text) {
    if (size > 0) {
      const size_t n = std::min(std::strlen(text), size_t(size) - 1);
      std::memcpy(buffer, text, n);
      std::memset(buffer + n, 0, size_t(size) - n);
    }
    return 1;
  };
  for (uint16_t platform : {kPlatformWindows, kPlatformMacintosh}) {
    for (uint16_t language : kNameLanguages)
      if (const char* text = name->GetString(language, 4, platform); text[0]) return copy(text);
  }
  // Macintosh records name their language 0 for English, which the list
  // above never meets; a font named only there still has a name, as the
  // import finds it.
  for (uint16_t platform : {kPlatformWindows, kPlatformMacintosh}) {
    if (const char* text = name->GetString(-1, 4, platform); text[0]) return copy(text);
  }
  return 0;
}

int32_t TT_READER::ImportBitmaps(FONT* font, int32_t replace) {
  if (state != kReady || !font) return 0;
  TTF bitmaps(4);
  stream->Seek(0, kTtfSeekSet);
  bitmaps.OpenBitmaps(stream);
  const auto* ebdt = TableOf<ebdtTABLE>(&bitmaps, kTableEBDT);
  const auto* cmap = TableOf<cmapTABLE>(&bitmaps, kTableCmap);
  if (bitmaps.state != TTObject::kRead || !ebdt || !cmap) return 0;

  const auto* maxp = TableOf<maxpTABLE>(&bitmaps, kTableMaxp);
  const int32_t fileGlyphs = maxp ? maxp->numGlyphs : 0;
  std::vector<int32_t> codeOfGlyph(size_t(fileGlyphs), -1);
  int platform = -1, encoding = -1;
  if (const TTcmapSubtable* subtable =
          FirstSubtable(cmap, {{3, 1}, {3, 0}, {0, 0}, {0, 1}, {1, 0}}, &platform, &encoding)) {
    ForEachMapping(*subtable, [&](uint32_t c, uint32_t g) {
      if (g >= uint32_t(fileGlyphs) || c > 0xFFFF) return;
      const int32_t code = int32_t(SymbolLowByte(c));
      codeOfGlyph[g] = std::max(codeOfGlyph[g], code);
    });
  }

  std::vector<int32_t> glyphOfCode(0x10000, 0);
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    for (int u = 0; u < g->UnicodeCount(); ++u)
      glyphOfCode[SymbolLowByte(g->GetUnicode(u))] = i;
  }

  for (int32_t s = 0; s < ebdt->ChildCount(); ++s) {
    const TTBitmapTable* strike = ebdt->Strike(s);
    if (!strike || strike->bit_depth != 1) continue;
    for (int32_t j = 0; j < strike->ChildCount(); ++j) {
      const TTBitglyphTable* record = strike->Glyph(j);
      if (!record || !record->HasImage() || record->glyph_index >= fileGlyphs) continue;
      const int32_t code = codeOfGlyph[record->glyph_index];
      if (code < 0) continue;
      const int32_t target = glyphOfCode[size_t(code)];
      GLYPH* glyph = target != 0 ? font->GetGlyph(target) : nullptr;
      GLYPHBITMAP bitmap;
      if (glyph && MakeBitmap(*record, strike->pixel_size, &bitmap))
        AppendBitmap(glyph, std::move(bitmap), replace != 0);
    }
  }
  return 1;
}
