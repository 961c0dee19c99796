// The whole-font reader of the native file: the record loop that hands each
// block and record to its reader, the repairs a font gets after reading, and
// the quick look-up of a file's PostScript name.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/points.h"
#include "model/ttinfo.h"
#include "model/weightvector.h"

namespace {

// The glyph list holds this many slots before it first grows while reading,
// and then grows by the step.
constexpr int32_t kReservedSlots = 4097;
constexpr int32_t kSlotGrowth = 256;

// ReadFontName keeps at most this many bytes of the name, terminator included.
constexpr size_t kNameBuffer = 1024;

// Subroutine slots of the older form.
constexpr size_t kOldSubroutines = 1000;

void ReserveGlyphSlots(GLYPHTABLE& glyphs) {
  if (glyphs.count < kReservedSlots && glyphs.capacity < kReservedSlots) {
    // A step of one makes the reservation exactly the slots asked for.
    glyphs.growBy = 1;
    glyphs.GrowBy(kReservedSlots - glyphs.count);
  }
  glyphs.growBy = kSlotGrowth;
}

// Empty slots after the last glyph carry nothing; the list is trimmed to
// whole growth steps.
void DropTrailingEmptySlots(GLYPHTABLE& glyphs) {
  int32_t used = glyphs.count;
  while (used > 0 && glyphs.data()[used - 1] == nullptr)
    --used;
  glyphs.RemoveAt(used, glyphs.count - used, false);
  glyphs.FreeExtra(true);
}

void RemoveDanglingComponents(const FONT& font, GLYPH& glyph) {
  if (!glyph.HasContent(0x20)) return;
  EXARRAY<SEACDATA>& components = *glyph.components;
  // One pass that keeps the order of the components that stay.
  int32_t kept = 0;
  for (int32_t i = 0; i < components.count; ++i) {
    const SEACDATA& c = components.data()[i];
    if (!font.GetGlyph(c.index)) continue;
    if (kept != i) components.data()[kept] = c;
    ++kept;
  }
  components.RemoveAt(kept, components.count - kept, false);
  if (components.count == 0) glyph.components.reset();
}

// Where a curve follows an off-curve point directly, the quadratic run has no
// on-curve end; a line node at the midpoint of the off-curve point and the
// curve's first control point gives it one. The outline is rebuilt in one pass
// so that a glyph of many such places costs no more than one copy.
void InsertMissingOnCurveNodes(GLYPH& glyph) {
  const int32_t count = glyph.NodeCount();
  const int masters = glyph.Masters();
  if (count < 2 || glyph.Error()) return;

  std::vector<int32_t> inserted;  // indexes, before insertion, of the curves that get a line
  const NODE* node = glyph.GetNode(0);
  int previousKind = node->Kind();
  for (int32_t i = 1; i < count; ++i) {
    node = NextNode(node, masters);
    if (node->Kind() == nCURVE && previousKind == nOFF) inserted.push_back(i);
    previousKind = node->Kind();
  }
  if (inserted.empty()) return;

  CONTOUR rebuilt(masters);
  const int32_t lineBytes = NODE::Size(nLINE, masters);
  const int64_t total = int64_t(glyph.UsedBytes()) + int64_t(inserted.size()) * lineBytes;
  if (total > INT32_MAX) return;
  rebuilt.ReserveTotal(int32_t(total));

  const NODE* previous = nullptr;
  node = glyph.GetNode(0);
  size_t next = 0;
  for (int32_t i = 0; i < count && !rebuilt.Error(); ++i) {
    if (next < inserted.size() && inserted[next] == i) {
      NODE_BUFFER line;
      line.node.header = nLINE;
      for (int m = 0; m < masters; ++m) {
        const SPOINT a = previous->Point(0, m, masters);
        const SPOINT b = node->Point(1, m, masters);
        // Integer division truncates toward zero, as the midpoint rule wants.
        line.node.SetPoint(0, SPOINT::Wrap((int32_t(a.x) + b.x) / 2, (int32_t(a.y) + b.y) / 2), m,
                           masters);
      }
      rebuilt.AppendNode(&line.node);
      ++next;
    }
    rebuilt.AppendNode(node);
    previous = node;
    if (i + 1 < count) node = NextNode(node, masters);
  }
  if (rebuilt.Error() || rebuilt.NodeCount() != count + int32_t(inserted.size())) return;

  glyph.Adopt(rebuilt);
  // From the last place back, each renumbering sees the indexes of the
  // outline before the insertions in front of it, which is the same result
  // as inserting front to back.
  for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
    glyph.ShiftNodeRefs(nullptr, *it, 1);
}

// Widening keeps master m of the glyph for m below its count and gives every
// master beyond it master 0's value.
int32_t SourceMaster(int32_t m, int32_t had) {
  return m < had ? m : 0;
}

bool WidenOutline(CONTOUR& outline, int32_t masters) {
  const int32_t had = outline.Masters();
  CONTOUR wide(masters);
  const NODE* node = outline.NodeCount() > 0 ? outline.GetNode(0) : nullptr;
  for (int32_t i = 0; i < outline.NodeCount() && !wide.Error(); ++i) {
    NODE_BUFFER b;
    b.node.header = node->header;
    for (int k = 0; k < node->PointCount(); ++k)
      for (int32_t m = 0; m < masters; ++m)
        b.node.SetPoint(k, node->Point(k, SourceMaster(m, had), had), m, masters);
    wide.AppendNode(&b.node);
    if (i + 1 < outline.NodeCount()) node = NextNode(node, had);
  }
  if (wide.Error() || wide.NodeCount() != outline.NodeCount()) return false;
  outline.Adopt(wide);
  return true;
}

// Every value array of the glyph that is laid out per master takes the new
// count, so that nothing walking the font's masters reads past a glyph's data.
bool WidenGlyph(GLYPH& glyph, int32_t masters) {
  const int32_t had = glyph.Masters();
  std::vector<int32_t> pairs;
  for (int32_t m = 0; m < masters; ++m)
    pairs.insert(pairs.end(), 2, SourceMaster(m, had));

  if (!WidenOutline(glyph, masters)) return false;
  for (int32_t m = had; m < masters; ++m)
    glyph.metrics[size_t(m)] = glyph.metrics[0];
  if (glyph.hints) {
    std::unique_ptr<HINTSET> wide = glyph.hints->Remaster(masters, pairs.data(), 0.0);
    if (!wide) return false;
    glyph.hints = std::move(wide);
  }
  if (glyph.guides) {
    std::unique_ptr<GUIDESET> wide = glyph.guides->Remaster(masters, pairs.data(), 0.0);
    if (!wide) return false;
    glyph.guides = std::move(wide);
  }
  if (glyph.components) {
    for (int32_t i = 0; i < glyph.components->count; ++i)
      glyph.components->data()[i].Remaster(masters, pairs.data(), 0.0);
  }
  if (glyph.kerningValues) {
    const EXARRAY<int16_t>& old = *glyph.kerningValues;
    auto wide = std::make_unique<EXARRAY<int16_t>>();
    wide->width = masters;
    wide->Init(true);
    if (old.count > 0) wide->ElementAtGrow(old.count - 1);
    for (int32_t i = 0; i < old.count; ++i) {
      const int16_t* from = old.data() + int64_t(i) * old.width;
      int16_t* to = wide->data() + int64_t(i) * masters;
      for (int32_t m = 0; m < masters; ++m)
        to[m] = from[SourceMaster(m, old.width)];
    }
    glyph.kerningValues = std::move(wide);
  }
  return true;
}

// Stems that stand for the PostScript stem snaps take their widths from
// master 0 and are named after them when unnamed.
void MatchStemsToSnaps(EXARRAY<TTINFO_STEMRECORD>& stems, const int32_t* snaps, int32_t snapCount,
                       int32_t unitsPerEm, char axis) {
  // The file's count is 16 bits wide; master 0 holds 12 snaps.
  const int32_t n = std::min(stems.count, std::clamp(snapCount, 0, 12));
  for (int32_t i = 0; i < n; ++i) {
    TTINFO_STEMRECORD& stem = stems.data()[i];
    stem.SetWidthKeepPPM(snaps[i], unitsPerEm);
    if (stem.name[0] == 0)
      std::snprintf(stem.name, sizeof stem.name, "%c: %d", axis, int(stem.width));
  }
}

void RepairFont(FONT& font, bool carriedHhea, const std::string& path) {
  DropTrailingEmptySlots(font.glyphs);
  font.file_name = OWNED_STRING(path.c_str());

  if (!carriedHhea) {
    // The Windows descent counts downward from the baseline, the hhea
    // descender upward, so it changes sign on the way.
    font.ttinfo.hhea_ascender = ClampToInt16(font.ttinfo.os2_us_win_ascent);
    font.ttinfo.hhea_descender = ClampToInt16(-int32_t(font.ttinfo.os2_us_win_descent));
  }

  for (int32_t i = 0; i < font.glyphs.count; ++i) {
    GLYPH* glyph = font.glyphs.data()[i];
    if (!glyph) continue;
    RemoveDanglingComponents(font, *glyph);
    InsertMissingOnCurveNodes(*glyph);
  }

  if (font.mm_space) {
    double position[MMSPACE::kMaxAxes] = {};
    font.mm_space->GetDesignPosition(font.info.weight_vector, position);
    font.mm_space->GetWeightVector(position, font.info.weight_vector);
  }

  const MASTERINFO& master = font.masters.masters[0];
  const int32_t upm = font.info.upm;
  MatchStemsToSnaps(font.ttinfo.vstem_data, master.stem_snap_v, font.info.stem_snap_v_num, upm,
                    'X');
  MatchStemsToSnaps(font.ttinfo.hstem_data, master.stem_snap_h, font.info.stem_snap_h_num, upm,
                    'Y');
}

}  // namespace

int OPENSTREAM::MatchMasters(GLYPH& glyph, int32_t masters) {
  if (glyph.Masters() == masters) return 1;
  if (glyph.Masters() > masters) return 0;
  return WidenGlyph(glyph, masters) ? 1 : 0;
}

int OPENSTREAM::MatchMasters(FONT& font) {
  const int32_t masters = FontMasters(font);
  // The font's guides and mask are read with the master count known at the
  // time, which a later record may change; the writer stores them after the
  // count, so they are held to it as the glyphs are: widened when they have
  // fewer masters, refused when they have more.
  if (font.guides && font.guides->masters != masters) {
    if (font.guides->masters > masters) return 0;
    std::vector<int32_t> pairs;
    for (int32_t m = 0; m < masters; ++m)
      pairs.insert(pairs.end(), 2, SourceMaster(m, font.guides->masters));
    std::unique_ptr<GUIDESET> wide = font.guides->Remaster(masters, pairs.data(), 0.0);
    if (!wide) return 0;
    font.guides = std::move(wide);
  }
  if (font.mask && font.mask->Masters() != masters) {
    if (font.mask->Masters() > masters || !WidenOutline(*font.mask, masters)) return 0;
  }
  for (int32_t i = 0; i < font.glyphs.count; ++i) {
    GLYPH* glyph = font.glyphs.data()[i];
    if (glyph && !MatchMasters(*glyph, masters)) return 0;
  }
  return 1;
}

OPENSTREAM::OPENSTREAM(const char* path, int mode)
    : TAGSTREAMI(path, mode), subroutines(kOldSubroutines) {
  code_to_glyph.fill(-1);
}

OPENSTREAM::OPENSTREAM(const uint8_t* data, size_t size, int mode)
    : TAGSTREAMI(data, size, mode), subroutines(kOldSubroutines) {
  code_to_glyph.fill(-1);
}

OPENSTREAM::~OPENSTREAM() = default;

int OPENSTREAM::ReadFont(FONT** fontSlot, FONT** second, uint32_t flags) {
  if (!fontSlot) return 0;
  if (!*fontSlot) *fontSlot = new FONT(1);
  FONT& font = **fontSlot;
  // A caller that does not want a second font still gets the file read.
  std::unique_ptr<FONT> unwanted;
  FONT* secondFont = second ? *second : nullptr;
  auto secondTarget = [&]() -> FONT& {
    if (!secondFont) {
      secondFont = new FONT(1);
      if (second)
        *second = secondFont;
      else
        unwanted.reset(secondFont);
    }
    return *secondFont;
  };

  if (!good() || !ReadHeader()) return 0;
  uint32_t length = 0;
  if (!SeekToTag(vfb::kOpen, &length) || length != 0) return 0;
  if (!SeekToTag(vfb::kOpenFont, &length) || length != 0) return 0;

  ReserveGlyphSlots(font.glyphs);

  GLYPH* current = nullptr;
  bool ended = false;
  while (!ended && good()) {
    uint16_t tag = 0;
    if (!ReadRecordHeader(&tag, &length)) break;
    // Block openers are markers; a payload they should not have is passed over.
    auto opener = [&] { return length == 0 || Skip(length); };
    int ok = 1;
    switch (tag) {
      case vfb::kFontInfoBlock:
        ok = opener() && ReadFontInfo(font);
        break;
      case vfb::kEncodingBlock:
        ok = opener() && ReadEncoding(font);
        break;
      case vfb::kSecondEncodingBlock:
        ok = opener() && ReadEncoding(secondTarget());
        break;
      case vfb::kMultipleMasterBlock:
        if (flags & kRefuseMultipleMaster) return 0;
        ok = opener() && ReadMultipleMaster(font);
        break;
      case vfb::kKerningBlock:
        ok = opener() && ReadKerning(font);
        break;
      case vfb::kDefaultGlyph:
      case vfb::kFontGuides:
      case vfb::kFontMask:
      case vfb::kWindowState:
      case vfb::kExportParams:
      case vfb::kExportFlags:
        ok = ReadFontRecord(font, tag, length);
        break;
      case vfb::kGroupOpen:
      case vfb::kSecondGroupOpen: {
        if (!opener()) return 0;
        GLYPH* glyph = nullptr;
        if (!ReadGlyphGroup(&glyph) || !glyph) {
          delete glyph;
          return 0;
        }
        // Either group's glyph takes the records that follow it.
        if (tag == vfb::kGroupOpen)
          font.glyphs.Append(&glyph, 1);
        else
          secondTarget().glyphs.Append(&glyph, 1);
        current = glyph;
        break;
      }
      case vfb::kEndOfFile:
      case vfb::kEndOfFont:
        ended = true;
        ok = length == 0 || Skip(length);
        break;
      default:
        if (tag == vfb::kUnicodes ||
            (tag >= vfb::kFirstGlyphRecord && tag <= vfb::kLastGlyphRecord))
          ok = ReadGlyphRecord(font, tag, length, &current);
        else
          ok = length == 0 || Skip(length);
        break;
    }
    if (!ok) return 0;
  }

  // The second font's master count is not in the file, so only the main
  // font's glyphs can be held to theirs.
  if (!MatchMasters(font)) return 0;
  RepairFont(font, carried_hhea, file_name);
  return good() ? 1 : 0;
}

int OPENSTREAM::ReadFontName(char* out, size_t size) {
  if (out && size > 0) out[0] = 0;
  if (!out || size == 0 || !good() || !ReadHeader()) return 0;

  char name[kNameBuffer] = {};
  for (;;) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(&tag, &length)) break;
    if (tag == vfb::kEndOfFile || tag == vfb::kEndOfFont || tag == vfb::kFontInfoEnd) break;
    if (tag == vfb::kFontName) {
      // Longer names are cut to the buffer; the rest of the record is passed over.
      const uint32_t kept = std::min<uint32_t>(length, kNameBuffer - 1);
      if (!Read(name, kept)) {
        name[0] = 0;
        break;
      }
      name[kept] = 0;
      if (kept < length && !Skip(length - kept)) break;
    } else if (length > 0 && !Skip(length)) {
      break;
    }
  }
  if (name[0] == 0) return 0;
  const size_t n = std::min(std::strlen(name), size - 1);
  std::memcpy(out, name, n);
  out[n] = 0;
  return 1;
}
