// The TrueType export's glyphs: each glyph converted on a copy into its glyf
// record, the records finished, embedded bitmaps, and the character maps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "formats/tt_bitmaps.h"
#include "formats/tt_cmap.h"
#include "formats/tt_glyf.h"
#include "formats/tt_hinting_tables.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "formats/tt_table_helpers.h"
#include "formats/tt_writer.h"
#include "model/contour_iterator.h"
#include "model/font.h"
#include "model/glyph.h"

namespace {

// Receives a quadratic outline from CONTOUR::Iterate and hands it to a glyf
// record contour by contour. Coordinates arrive in font units (quadratic
// pieces doubled) and leave as the record's 16-bit points.
class TT_EXPORT_ITERATOR : public CONTOUR_ITERATOR {
 public:
  explicit TT_EXPORT_ITERATOR(TTGLYPH* target_record) : target(target_record) {
    // Enough for ordinary glyphs, so that appending never reallocates.
    points.reserve(1000);
  }

  void Begin() override {}
  void MoveTo(const IPOINT& p) override { LineTo(p); }
  void QuadTo(const SHORTSPLINE& piece, int last) override {
    // Only the control points are stored: the on-curve midpoints between two
    // of them are implied by the format.
    Append(piece.p1.x / 2, piece.p1.y / 2, false);
    if (last) Append(piece.p2.x / 2, piece.p2.y / 2, true);
  }
  // A cubic has no place in a quadratic outline; it only brings its end.
  void CurveTo(const CURVE& curve) override { Append(curve.p3.x, curve.p3.y, true); }
  void LineSegment(const VECTOR& segment) override { Append(segment.p1.x, segment.p1.y, true); }
  void LineTo(const IPOINT& p) override { Append(p.x, p.y, true); }
  void ClosePath() override {
    // A single point fills nothing but is kept: it is an anchor that
    // programs and layout tables may name, as the file it came from had it.
    if (!points.empty()) target->AddContour(points.data(), int32_t(points.size()));
    points.clear();
  }
  void End() override {}

  TTGLYPH* target;
  std::vector<TTPOINT> points;

 private:
  void Append(int32_t x, int32_t y, bool onCurve) {
    TTPOINT point;
    point.flags = onCurve ? kTtPointOnCurve : 0;
    point.x = int16_t(x);
    point.y = int16_t(y);
    points.push_back(point);
  }
};

int16_t ClampShort(double v) {
  return int16_t(std::clamp(v, -32768.0, 32767.0));
}

// Component offsets and 2.14 scales round halves up. Truncating after adding
// a half, toward zero, would move every negative whole value one step right:
// an offset of -20 would become -19, a mirroring scale of -1.0 -16383.
int16_t ComponentOffset(double v) {
  return ClampShort(std::floor(v + 0.5));
}

// A 2.14 matrix entry, held to what the field can store.
int16_t ToF2Dot14(double v) {
  return ClampShort(std::floor(v * 16384.0 + 0.5));
}

// Why the glyph's stored TrueType outline cannot stand for it, or null when
// it can. A record built from such data would be refused by the glyf writer,
// and one bad glyph would then fail the whole export.
const char* StoredOutlineFault(const TTGLYPHDATA& data) {
  if (data.number_of_contours <= 0) return "has no contours";
  if (size_t(data.number_of_contours) != data.end_points.size() || data.points.size() > 32767)
    return "does not match its points";
  int32_t previous = -1;
  for (uint16_t end : data.end_points) {
    if (int32_t(end) <= previous) return "does not match its points";
    previous = end;
  }
  if (size_t(previous) + 1 != data.points.size()) return "does not match its points";
  return nullptr;
}

// Appends a table of the registry index to the font (reset), or returns the
// one it has.
template <typename T>
T* TakeOrMakeTable(TTF* ttf, int index) {
  return dynamic_cast<T*>(ttf->TakeOrMakeTable(index));
}

}  // namespace

TTGLYPH* TT_WRITER::ConvertGlyph(TTF*, GLYPH* copy, FONT* font, TTGLYPH* existing) {
  TTGLYPH* record = existing ? existing : new TTGLYPH();
  if (!copy) return record;

  const char* name = copy->Name();
  if (!name || !name[0] || (name[0] == '_' && name[1] >= '0' && name[1] <= '9'))
    record->SetStandardName(0);
  else if (std::strncmp(name, "null", 4) == 0)
    record->SetName("null");
  else
    record->SetName(name);
  record->state = TTObject::kBuilt;
  // The outline lives in memory from here on; nothing is to be loaded.
  record->outline_kept = 1;
  record->outline_loaded = 1;
  record->points.clear();
  record->end_points.clear();
  record->components.clear();
  record->instructions.clear();
  record->instruction_length = 0;
  record->numberOfContours = 0;
  record->point_count = 0;
  record->component_count = 0;

  if (copy->HasContent(0x20)) {
    record->kind = TTGLYPH::kComposite;
    const SEACDATA* parts = copy->components->data();
    for (int32_t i = 0; i < copy->components->count; ++i) {
      const SEACDATA& part = parts[i];
      int32_t index = -1;
      if (part.index >= 0 && size_t(part.index) < inverse.size())
        index = inverse[size_t(part.index)];
      const GLYPH* base = font && part.index >= 0 ? font->GetGlyph(part.index) : nullptr;
      const bool useMyMetrics = i == 0 && base && base->Width(0) == copy->Width(0) &&
                                part.scale[0].x == 1.0 && part.scale[0].y == 1.0;
      TTCOMPONENT component;
      TTGLYPH::MakeComponent(&component, uint16_t(index), ComponentOffset(part.delta[0].x * scale),
                             ComponentOffset(part.delta[0].y * scale), true, false, useMyMetrics,
                             ToF2Dot14(part.scale[0].x), ToF2Dot14(part.scale[0].y), 0, 0);
      // The glyph's own component bits (rounding to the grid by default)
      // join in; the bits that describe the record's layout stay the ones
      // derived from its values, or the record would claim fields it lacks.
      const uint32_t layout = kTtArgsAreWords | kTtHaveScale | kTtMoreComponents | kTtHaveXYScale |
                              kTtHaveTwoByTwo | kTtHaveInstructions | kTtUseMyMetrics;
      component.flags |= (copy->flags & 0xFFFF) & ~layout;
      component.flags = (component.flags & ~kTtHaveTwoByTwo) | kTtArgsAreXYValues;
      record->components.push_back(component);
    }
    record->component_count = uint16_t(record->components.size());
  } else {
    record->kind = copy->NodeCount() > 0 ? TTGLYPH::kSimple : TTGLYPH::kEmpty;
  }

  if (copy->ttData && record->kind == TTGLYPH::kSimple) {
    if (const char* fault = StoredOutlineFault(*copy->ttData)) {
      // The outline the user sees is sound: write that rather than fail the
      // export, and say so.
      warnings.push_back(std::string("Glyph \"") + (name ? name : "") +
                         "\": its stored TrueType outline " + fault +
                         "; it is written from its outline without the stored data");
      copy->ttData.reset();
      if (copy->HasCubicNodes()) copy->ConvertToQuadratic();
      record->error = kTtErrorNone;
    }
  }

  if (const TTGLYPHDATA* data = copy->ttData.get()) {
    try {
      if (record->kind == TTGLYPH::kSimple) {
        record->points.assign(data->points.size(), TTPOINT{});
        for (size_t i = 0; i < data->points.size(); ++i) {
          record->points[i].flags = uint32_t(data->points[i].flags);
          record->points[i].x = data->points[i].x;
          record->points[i].y = data->points[i].y;
        }
        record->end_points = data->end_points;
        record->point_count = int16_t(record->points.size());
        record->numberOfContours = data->number_of_contours;
      }
      record->instructions = data->instructions;
    } catch (const std::bad_alloc&) {
      record->points.clear();
      record->end_points.clear();
      record->instructions.clear();
      record->point_count = 0;
      record->numberOfContours = 0;
      record->error = kTtErrorNoMemory;
    }
    record->instruction_length = uint16_t(record->instructions.size());
    record->advance_width = data->advance_width;
    record->left_side_bearing = data->left_side_bearing;
    record->advance_height = data->advance_height;
    record->top_side_bearing = data->top_side_bearing;
    record->xMin = data->bounding_box.xMin;
    record->yMin = data->bounding_box.yMin;
    record->xMax = data->bounding_box.xMax;
    record->yMax = data->bounding_box.yMax;
    if (data->y_pels > 1)
      record->linear_threshold = data->y_pels;
    else
      record->linear_threshold = sizes.empty() ? 1 : sizes.back();
    return record;
  }

  if (scale != 1.0) {
    const double factors[2] = {scale, scale};
    const SPOINT origin;
    // The visual program names nodes, not positions: it stays with the
    // scaled outline, as do the hints it may be built from.
    copy->Scale(0, factors, &origin,
                GLYPH::kTransformHints | GLYPH::kTransformMetrics | GLYPH::kKeepTrueTypeData);
  }
  if (copy->NodeCount() > 0 && record->kind == TTGLYPH::kSimple) {
    TT_EXPORT_ITERATOR iterator(record);
    copy->Iterate(iterator, 0, 0);
  }
  record->advance_width = uint16_t(copy->Width(0));
  record->advance_height = uint16_t(copy->Height(0));
  return record;
}

void TT_WRITER::ExportGlyph(EXPORT& e, int32_t l) {
  auto* glyf = dynamic_cast<glyfTABLE*>(e.ttf->GetTable(kTableGlyf));
  if (!glyf) return;
  if (l == 0 && glyf->GlyphCount() != glyph_count) glyf->SetGlyphCount(glyph_count);
  TTGLYPH* record = glyf->Glyph(l);
  if (!record) return;

  auto* source = const_cast<GLYPH*>(SourceGlyph(e, l));
  if (!source) {
    // An empty slot of the font still takes its place in the order.
    record->SetStandardName(0);
    record->kind = TTGLYPH::kEmpty;
    record->outline_loaded = 1;
    return;
  }
  // The copy is made of what the glyph is, not of the mask it shows.
  const bool swapped = source->maskSwapped != 0;
  if (swapped) source->SwapMask();
  auto copy = std::make_unique<GLYPH>(*source);
  if (swapped) source->SwapMask();

  if (e.flags & kSlant) {
    const double factors[2] = {std::sin(e.font->info.slant_angle * std::numbers::pi / 180.0), 0.0};
    const SPOINT origin;
    copy->Slant(0, factors, &origin, 0);
  }

  if (copy->HasContent(0x20)) {
    bool decompose = copy->NodeCount() > 0;
    for (int32_t i = 0; !decompose && i < copy->components->count; ++i) {
      const int32_t index = copy->components->data()[i].index;
      decompose = index < 0 || size_t(index) >= inverse.size() || inverse[size_t(index)] < 0;
    }
    if (decompose) copy->Decompose(&e.font->glyphs);
  }

  if (!e.keep) copy->FreeTTGlyphData();
  const bool storedInstructions = copy->ttData && !copy->ttData->instructions.empty();
  if (!storedInstructions && copy->HasCubicNodes()) copy->ConvertToQuadratic();

  ConvertGlyph(e.ttf, copy.get(), e.font, record);

  if (e.hinted && e.keep) {
    // Only a glyph that carries kept instructions is one: the VDMX pass
    // measures the others' boxes, which nothing hinted can move.
    if (!record->instructions.empty()) status[size_t(l)] = kKeptInstructions;
  } else {
    record->instructions.clear();
    record->instruction_length = 0;
  }

  bool autohinted = false;
  if (e.hinted && e.autohint && !(e.visual && !copy->hintingProgram.empty()) &&
      record->kind == TTGLYPH::kSimple && record->instructions.empty() && copy->NodeCount() > 1) {
    if (!copy->HasContent(0x306)) {
      if (copy->hints && !copy->HasContent(0x6)) copy->hints.reset();
      copy->BuildIndex();
      FONT::BLUEZONE found[FONT::kMaxBlueZones];
      int32_t count = 0;
      e.font->GetBlueZones(found, &count, 0);
      // The copy is already in output units: so are the zones it is hinted
      // against.
      int16_t zones[60];
      for (int32_t z = 0; z < 30; ++z) {
        zones[2 * z] = 0;
        zones[2 * z + 1] = 21;
      }
      count = std::clamp(count, 0, int32_t(FONT::kMaxBlueZones));
      for (int32_t z = 0; z < count; ++z) {
        zones[2 * z] = ClampShort(double(Scaled(found[z].position)));
        zones[2 * z + 1] = ClampShort(double(Scaled(found[z].height)));
      }
      const int32_t units = R(double(e.font->info.upm) * scale);
      copy->Autohint(0, zones, count, units);
    }
    autohinted = true;
  }

  GlyphDeviceMetrics(e, l, copy.get(), record, autohinted);
  if (record->linear_threshold > 1) e.some_advance_not_linear = true;
}

void TT_WRITER::FinishGlyphs(EXPORT& e) {
  auto* glyf = dynamic_cast<glyfTABLE*>(e.ttf->GetTable(kTableGlyf));
  if (!glyf) return;
  auto* hdmx = dynamic_cast<hdmxTABLE*>(e.ttf->GetTable(kTableHdmx));
  const bool bitmaps = (e.flags & kBitmaps) && !(e.flags & kPreview);
  const int32_t count = std::min(glyph_count, glyf->GlyphCount());

  for (int32_t l = 0; l < count; ++l) {
    TTGLYPH* record = glyf->Glyph(l);
    if (!record) continue;
    record->ComputeBBox();
    record->left_side_bearing = record->xMin;
    record->top_side_bearing =
        record->advance_height ? int16_t(record->advance_height - record->yMax) : int16_t(0);

    const bool generated = (e.flags & kPreview) && l == 0;
    const GLYPH* source = generated ? nullptr : SourceGlyph(e, l);
    if (!source) continue;

    if ((e.flags & kCopyHdmx) && hdmx && record->kind == TTGLYPH::kComposite &&
        source->HasContent(0x20)) {
      const int32_t base = source->components->data()[0].index;
      const GLYPH* baseGlyph = base >= 0 ? e.font->GetGlyph(base) : nullptr;
      const int32_t written =
          base >= 0 && size_t(base) < inverse.size() ? inverse[size_t(base)] : -1;
      if (baseGlyph && written >= 0 && baseGlyph->Width(0) == source->Width(0)) {
        for (HDMXRECORD& device : hdmx->records) {
          if (size_t(l) < device.widths.size() && size_t(written) < device.widths.size())
            device.widths[size_t(l)] = device.widths[size_t(written)];
        }
      }
    }

    if (bitmaps && source->bitmaps.Count() > 0) {
      TakeOrMakeTable<eblcTABLE>(e.ttf, kTableEBLC);
      auto* ebdt = TakeOrMakeTable<ebdtTABLE>(e.ttf, kTableEBDT);
      if (!ebdt) continue;
      for (int32_t b = 0; b < source->bitmaps.Count(); ++b) {
        const GLYPHBITMAP& bitmap = source->bitmaps.data()[b];
        const IMAGE* image = bitmap.image.get();
        // A strike is one byte of pixels per em.
        if (!image || !image->bits || bitmap.ppm <= 0 || bitmap.ppm > 255) continue;
        // The table's metrics hold a byte a side: such an image would fail
        // the whole export, so it stays behind, and the user is told.
        if (image->width > 255 || image->height > 255) {
          const char* name = source->Name();
          warnings.push_back(std::string("Glyph \"") + (name ? name : "") + "\": its bitmap at " +
                             std::to_string(bitmap.ppm) + " pixels per em is " +
                             std::to_string(image->width) + " by " + std::to_string(image->height) +
                             " pixels, more than an embedded bitmap holds; it is left out");
          continue;
        }
        auto glyph = std::make_unique<TTBitglyphTable>();
        glyph->glyph_index = uint16_t(l);
        glyph->row_bytes = uint16_t(image->rowBytes);
        glyph->height = uint16_t(image->height);
        glyph->width = uint16_t(image->width);
        glyph->bearing_x = bitmap.x;
        glyph->bottom = bitmap.y;
        glyph->advance = uint16_t(bitmap.aux1);
        // The font keeps its rows bottom first; the table top first.
        const size_t rowBytes = size_t(image->rowBytes);
        glyph->image.resize(rowBytes * size_t(image->height));
        for (int32_t r = 0; r < image->height; ++r)
          std::memcpy(glyph->image.data() + size_t(r) * rowBytes,
                      image->bits + size_t(image->height - 1 - r) * rowBytes, rowBytes);
        ebdt->AddGlyphBitmap(glyph.release(), uint8_t(bitmap.ppm), 1);
      }
    }
  }
}

void TT_WRITER::WriteCmap(EXPORT& e) {
  auto* cmap = dynamic_cast<cmapTABLE*>(e.ttf->GetTable(kTableCmap));
  if (!cmap) return;
  const FONT& font = *e.font;
  const bool symbol = font.info.ms_charset == 2;
  const int mode = symbol && !(e.flags & kPreview) ? 0 : 1;
  TTcmapSubtable* mac = cmap->GetOrCreateSubtable(kPlatformMacintosh, 0, 0);
  if (cmap->FindSubtable(kPlatformWindows, mode)) return;
  TTcmapSubtable* win = cmap->GetOrCreateSubtable(kPlatformWindows, mode, 4);
  if (!mac || !win) return;
  auto setWin = [&](uint32_t code, int32_t g) {
    if (code <= 0xFFFF) *win->GetGlyph(uint16_t(code)) = uint16_t(g);
  };
  auto setMac = [&](int32_t code, int32_t g) {
    if (code >= 0 && code <= 255) *mac->GetGlyph(uint16_t(code)) = uint16_t(g);
  };

  if (e.flags & kPreview) {
    for (int32_t g = 1; g < glyph_count; ++g)
      setWin(uint32_t(62 + g), g);
  }

  if (e.flags & kUnicode) {
    for (int32_t l = e.reserved; l < glyph_count; ++l) {
      const GLYPH* g = SourceGlyph(e, l);
      if (!g) continue;
      for (int i = 0; i < g->UnicodeCount(); ++i)
        setWin(g->GetUnicode(i), l);
    }
    if (e.code_table) {
      uint16_t first[256];
      for (int32_t c = 0; c < 256; ++c)
        first[c] = e.code_table[c] == 0xFFFF ? 0 : *win->GetGlyph(e.code_table[c]);
      for (int32_t c = 0; c < 256; ++c) {
        const uint16_t w = e.windows_table ? e.windows_table[c] : 0xFFFF;
        if (w == 0xFFFF) continue;
        setWin(w, first[c]);
        setMac(c, first[c]);
      }
    } else if (e.unicode_to_mac.size() == 65536) {
      for (uint32_t u = 0; u < 65536; ++u) {
        const int32_t c = e.unicode_to_mac[u];
        if (c >= 0) setMac(c, *win->GetGlyph(uint16_t(u)));
      }
    }
  } else if (font.code_map_built && font.last_code >= 0) {
    for (int32_t c = 0; c <= font.last_code; ++c) {
      const int32_t g = font.GlyphIndexAtCode(c);
      if (g < e.reserved || g >= font.GlyphCount() || !font.GetGlyph(g)) continue;
      if (size_t(g) >= inverse.size() || inverse[size_t(g)] < 0) continue;
      const int32_t k = inverse[size_t(g)];
      if (symbol) {
        setWin(0xF000u + uint32_t(c), k);
      } else if (c <= 255) {
        const uint16_t w = e.windows_table ? e.windows_table[c] : 0xFFFF;
        if (w != 0xFFFF) setWin(w, k);
        // The bullet operator is where some systems look for the middle dot.
        if (c == 0xB7) setWin(0x2219, k);
      }
      setMac(c, k);
    }
  } else {
    auto* glyf = dynamic_cast<glyfTABLE*>(e.ttf->GetTable(kTableGlyf));
    const int32_t count = std::min(glyf ? glyf->GlyphCount() : glyph_count, 0xFFE0);
    for (int32_t g = 0; g < count; ++g) {
      setWin(uint32_t(g + 0x20), g);
      setMac(g, g);
    }
  }

  if (e.reserved > 0) {
    setMac(1, 0);
    setMac(2, 0);
    setMac(127, 0);
  }
  if (e.reserved > 1) {
    setMac(0, 1);
    setMac(8, 1);
    setMac(29, 1);
  }
  if (e.reserved > 2) {
    setMac(9, 2);
    setMac(13, 2);
  }
  if (e.reserved > 3) {
    setMac(32, 3);
    setWin(symbol ? 0xF020 : 0x20, 3);
    if (!symbol && *win->GetGlyph(0xA0) == 0) setWin(0xA0, 3);
    setMac(0xCA, 3);
  }
}
