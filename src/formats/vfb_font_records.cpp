// The native file's font-wide blocks besides the font information: the
// encodings (262/268 ... 518), the Multiple Master design space with the
// per-master font values (271 ... 527), the older kerning block (272 ... 528),
// and the single font-level records (guides, mask, default glyph, generation
// parameters and the font window's state).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/codepage.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/mmspace.h"

namespace {

// Longest axis name the reader accepts. A longer one fails the whole block, while a master name
// that is too long is only cut.
constexpr uint32_t kAxisNameLimit = 255;
constexpr int kMasterNameLimit = 39;
// 16 bytes are four 32-bit counts. The reader takes one for each of kMaxAxes, so the two have to
// change together.
constexpr uint32_t kDesignMapCountsSize = 16;
constexpr uint32_t kDesignMapsSize =
    MMSPACE::kMaxAxes * MMSPACE::kMaxDesignPoints * 2 * sizeof(double);  // 640
// A 32-bit master number, then four doubles at offsets 4, 12, 20 and 28.
constexpr uint32_t kMasterRecordSize = 4 + 4 * 8;                        // 36
constexpr uint32_t kInstanceSize = 4 * 8;                                // 32
constexpr uint32_t kAxisRecordSize = sizeof(AXIS_RECORD::bytes);         // 18
// The fields after the matrix take 4 + 192 + 8 + 16 + 96 + 8 + 28 = 352 bytes, which leaves 48 for
// six matrix doubles. The reader refuses any other length.
constexpr uint32_t kMasterInfoSize = 400;
// Far beyond what the editor makes of an axis graph; a longer one is hostile.
constexpr int32_t kMaxGraphPoints = 1000;

// Window-state field tags.
constexpr uint8_t kStateEnd = 0;
// The four value tags have to stay contiguous, because WINDOWSTATE::Read accepts them by a range
// test from the first to the last.
constexpr uint8_t kStateFlags = 1;
constexpr uint8_t kStateCodepages = 2;
constexpr uint8_t kStateEncodings = 3;
constexpr uint8_t kStateSlot = 4;

// The cast keeps the bit pattern, so 0xFFFFFFFF comes back as -1.
int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(GetU32(p));
}
void PutI32(std::vector<uint8_t>& out, int32_t v) {
  PutU32(out, static_cast<uint32_t>(v));
}

// The design space the records describe; a font always has one once read.
MMSPACE& SpaceOf(FONT& font) {
  if (!font.mm_space) font.mm_space = std::make_unique<MMSPACE>();
  return *font.mm_space;
}

// Keeps the writer's loops inside the master arrays and makes it write at least one master, so a
// count of 0 is written as 1.
int ClampedMasters(int count) {
  return std::clamp(count, 1, MMSPACE::kMaxMasters);
}

// The bytes of a payload from offset on as text (an empty payload has no buffer).
std::string PayloadText(const BINSTREAM& payload, uint32_t offset, uint32_t length) {
  // length is that of the whole payload, not of the text. A name record of 2 bytes read from
  // offset 2 gives an empty string.
  if (length <= offset || !payload.Buffer()) return std::string();
  return std::string(reinterpret_cast<const char*>(payload.Buffer()) + offset, length - offset);
}

// ---- the 400-byte MASTERINFO image ----

void PutInts(std::vector<uint8_t>& out, const int32_t* values, int n) {
  for (int k = 0; k < n; ++k)
    PutI32(out, values[k]);
}

// p is a reference and moves on by 4 * n bytes, so calls can follow one another. GetI32 and
// GetDouble leave the pointer alone, which is why their callers step it by hand.
void GetInts(const uint8_t*& p, int32_t* values, int n) {
  for (int k = 0; k < n; ++k, p += 4)
    values[k] = GetI32(p);
}

// The image has no tags or lengths inside: order and width alone say which value is which.
// GetMasterInfo has to mirror every change made here, and kMasterInfoSize has to follow.
void PutMasterInfo(std::vector<uint8_t>& out, const MASTERINFO& m) {
  for (double v : m.font_matrix)
    PutDouble(out, v);
  PutI32(out, m.force_bold);
  PutInts(out, m.blue_values, 14);
  PutInts(out, m.other_blues, 10);
  PutInts(out, m.family_blues, 14);
  PutInts(out, m.family_other_blues, 10);
  PutDouble(out, m.blue_scale);
  PutI32(out, m.blue_shift);
  PutI32(out, m.blue_fuzz);
  PutI32(out, m.std_hw);
  PutI32(out, m.stem_width);
  PutInts(out, m.stem_snap_h, 12);
  PutInts(out, m.stem_snap_v, 12);
  // The box goes out as four 16-bit values, unlike the 32-bit integers around it. Only the low 16
  // bits are kept, so -200 is stored as 65336.
  PutU16(out, static_cast<uint16_t>(m.font_bbox.xMin));
  PutU16(out, static_cast<uint16_t>(m.font_bbox.yMin));
  PutU16(out, static_cast<uint16_t>(m.font_bbox.xMax));
  PutU16(out, static_cast<uint16_t>(m.font_bbox.yMax));
  PutI32(out, m.avg_width);
  PutI32(out, m.max_width);
  PutI32(out, m.default_width);
  PutI32(out, m.ascender);
  PutI32(out, m.descender);
  PutI32(out, m.x_height);
  PutI32(out, m.cap_height);
}

// Reads the fields in the order PutMasterInfo wrote them. There is no bounds check here: the
// caller must have made sure that p has kMasterInfoSize bytes.
void GetMasterInfo(const uint8_t* p, MASTERINFO& m) {
  for (double& v : m.font_matrix) {
    v = GetDouble(p);
    p += 8;
  }
  m.force_bold = GetI32(p);
  p += 4;
  GetInts(p, m.blue_values, 14);
  GetInts(p, m.other_blues, 10);
  GetInts(p, m.family_blues, 14);
  GetInts(p, m.family_other_blues, 10);
  m.blue_scale = GetDouble(p);
  p += 8;
  // These four are separate members rather than an array, so they pass through a local one; its
  // order is the order in the file.
  int32_t fixed[4];
  GetInts(p, fixed, 4);
  m.blue_shift = fixed[0];
  m.blue_fuzz = fixed[1];
  m.std_hw = fixed[2];
  m.stem_width = fixed[3];
  GetInts(p, m.stem_snap_h, 12);
  GetInts(p, m.stem_snap_v, 12);
  // The step through int16_t restores the sign: 65336 becomes -200 again, where a wider field
  // would otherwise keep the large positive number.
  m.font_bbox.xMin = static_cast<int16_t>(GetU16(p));
  m.font_bbox.yMin = static_cast<int16_t>(GetU16(p + 2));
  m.font_bbox.xMax = static_cast<int16_t>(GetU16(p + 4));
  m.font_bbox.yMax = static_cast<int16_t>(GetU16(p + 6));
  p += 8;
  int32_t tail[7];
  GetInts(p, tail, 7);
  m.avg_width = tail[0];
  m.max_width = tail[1];
  m.default_width = tail[2];
  m.ascender = tail[3];
  m.descender = tail[4];
  m.x_height = tail[5];
  m.cap_height = tail[6];
}

// One record per named code: u16 code, then the name's bytes.
int WriteEncodingNames(TAGSTREAMO& out, uint16_t tag, const ENCODING& encoding) {
  std::vector<uint8_t> record;
  const int count = std::min(encoding.NameCount(), ENCODING::kMaxCode + 1);
  for (int code = 0; code < count; ++code) {
    const char* name = encoding.GetName(code);
    // Codes without a name get no record. ReadEncoding clears the encoding first, so such a code
    // comes back unnamed.
    if (!name || !*name) continue;
    record.clear();
    PutU16(record, static_cast<uint16_t>(code));
    // The name has no terminator; its length is the record's length less 2. The name "A" at code
    // 65 makes a record of 3 bytes.
    record.insert(record.end(), name, name + std::strlen(name));
    if (!out.WriteRecord(tag, record.data(), static_cast<uint32_t>(record.size()))) return 0;
  }
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// WINDOWSTATE

void WINDOWSTATE::Fill(const FONT& font, int32_t encodingSlot) {
  flags = 0;
  if (font.IsUnicodeChartMode()) flags |= kShowsUnicode;
  // Tested apart from the flag above, yet ReadFontRecord restores the code page mode only when
  // both flags are set.
  if (font.chart_mode == FONT::kCodepageMode) flags |= kShowsCodepages;
  // The slot is an index into lists that depend on what is loaded, so these two counts go with it
  // and Check compares them before the slot is used.
  codepages = GetCodepageCount();
  encodings = g_EncodingList.Count();
  slot = encodingSlot;
}

// Each value follows its own tag byte, and the closing zero tag ends the loop in Read.
void WINDOWSTATE::Write(BINSTREAM& s) const {
  s.WriteByte(kStateFlags);
  s.WriteInt(flags);
  s.WriteByte(kStateCodepages);
  s.WriteInt(codepages);
  s.WriteByte(kStateEncodings);
  s.WriteInt(encodings);
  s.WriteByte(kStateSlot);
  s.WriteInt(slot);
  s.WriteByte(kStateEnd);
}

void WINDOWSTATE::Read(BINSTREAM& s) {
  // Fields missing from the record keep these defaults. A slot of -1 leaves the font's chart mode
  // as it is when the record is applied.
  flags = 0;
  codepages = 0;
  encodings = 0;
  slot = -1;
  // The past-end mark may already be set on entry. It could not show a new overrun then, so the
  // test in the loop counts only when the mark was clear here.
  const bool wasPastEnd = s.ReadPastEnd();
  while (s.BytesLeft() > 0) {
    const uint8_t field = s.ReadByte();
    // Catches the end tag 0 as well as tags above 4. The size of an unknown field cannot be told,
    // so nothing after it can be read.
    if (field < kStateFlags || field > kStateSlot) break;
    const int32_t value = s.ReadInt();
    // A value cut off by the end of the payload is not a value.
    if (!wasPastEnd && s.ReadPastEnd()) break;
    switch (field) {
      case kStateFlags:
        flags = value;
        break;
      case kStateCodepages:
        codepages = value;
        break;
      case kStateEncodings:
        encodings = value;
        break;
      // Only kStateSlot is left here, since the range test above has turned away every other tag.
      default:
        slot = value;
        break;
    }
  }
}

// Compares the counts, not what the lists hold. A stamp made with 12 encodings loaded is turned
// down when 13 are loaded now.
bool WINDOWSTATE::Check() const {
  return codepages == GetCodepageCount() && encodings == g_EncodingList.Count();
}

// ---------------------------------------------------------------------------
// Reading

int OPENSTREAM::ReadEncoding(FONT& font) {
  // The block lists every named code, so the vectors start empty: a font made
  // with its default encoding must not keep default names at codes the file
  // leaves empty.
  if (!font.encoding) font.encoding = std::make_unique<ENCODING>();
  font.encoding->Clear();
  // Set at the first name of the second encoding, so that the clearing happens once and later
  // names do not wipe earlier ones.
  bool secondCleared = false;
  for (;;) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(&tag, &length)) return 0;
    if (tag == vfb::kEncodingEnd) break;
    if (tag == vfb::kEndOfFile) return 0;  // the file ended inside the block
    if (tag == vfb::kEncodingName || tag == vfb::kSecondEncodingName) {
      // The code takes the first two bytes, so a shorter record cannot be a name. A record of
      // exactly 2 bytes carries an empty name.
      if (length < 2 || !ReadPayload(length)) return 0;
      const uint8_t* bytes = payload.Buffer();
      const int code = GetU16(bytes);
      const std::string name = PayloadText(payload, 2, length);
      if (tag == vfb::kEncodingName && older_form) {
        // The older form kept names of codes above 255 apart from the encoding.
        if (code > 255) {
          // Code 256 goes to entry 0 and code 640 to entry 384, the last one. A name for code 641
          // or above is dropped without failing the read.
          if (code - 256 < kExtraNames) SetString(&extra_names[size_t(code - 256)], name.c_str());
          continue;
        }
      }
      std::unique_ptr<ENCODING>& target =
          tag == vfb::kEncodingName ? font.encoding : font.custom_encoding;
      if (!target) target = std::make_unique<ENCODING>();
      // Cleared here rather than at the start of the block, so that a block without second names
      // leaves an existing custom encoding untouched.
      if (tag == vfb::kSecondEncodingName && !secondCleared) {
        target->Clear();
        secondCleared = true;
      }
      target->SetName(code, name.c_str());
    } else if (tag == vfb::kEncodingId) {
      uint16_t id = 0;
      if (!ReadU16(length, &id)) return 0;
      font.encoding_id = id;
    } else if (!Skip(length)) {
      return 0;
    }
  }
  font.encoding->BuildUnicodes();
  // The vector now holds the file's names, whatever the font was built with.
  font.encoding_not_loaded = 0;
  return good() ? 1 : 0;
}

int OPENSTREAM::ReadMultipleMaster(FONT& font) {
  MMSPACE& space = SpaceOf(font);
  // No record of this block carries the master count, so it has to be in the space before the
  // block is read. It bounds both master indexes below.
  if (space.master_count < 1 || space.master_count > MMSPACE::kMaxMasters) return 0;
  const int masters = space.master_count;
  // Names and numeric records share this index, and only the numeric record moves it on, so a
  // master's name has to come before its numbers. The 400-byte images are counted apart because
  // they form a run of their own.
  int masterRecord = 0;  // the master the next 1504/1505 describe
  int masterInfo = 0;    // the master the next 1536 fills

  for (;;) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(&tag, &length)) return 0;
    if (tag == vfb::kMultipleMasterEnd) break;
    if (tag == vfb::kEndOfFile) return 0;

    switch (tag) {
      case vfb::kAxisCount: {
        uint16_t count = 0;
        if (!ReadU16(length, &count) || count > MMSPACE::kMaxAxes) return 0;
        // The space owns its axes through plain pointers. Each is set to null after the delete, so
        // a failure among the names below leaves no dangling pointer.
        for (MMAXIS*& axis : space.axes) {
          delete axis;
          axis = nullptr;
        }
        space.axis_count = 0;
        for (int a = 0; a < count; ++a) {
          // Exactly count name records have to follow at once: with a count of 2, any other record
          // in either place fails the block. tag and length are reused, which is harmless as the
          // switch has already chosen its case.
          if (!ReadRecordHeader(&tag, &length)) return 0;
          if (tag != vfb::kAxisName || length > kAxisNameLimit || !ReadPayload(length)) return 0;
          const std::string name = PayloadText(payload, 0, length);
          space.axes[a] = new MMAXIS(name.c_str());
          // Raised one at a time, so that after a failure the count covers only the axes that
          // exist.
          space.axis_count = a + 1;
        }
        break;
      }
      case vfb::kAxisGraphs: {
        if (!ReadPayload(length)) return 0;
        const bool wasPastEnd = payload.ReadPastEnd();
        for (int a = 0; a < space.axis_count; ++a) {
          if (!space.axes[a]) continue;
          const int32_t count = payload.ReadInt();
          // Each number takes at least one byte.
          if (count < 0 || count > kMaxGraphPoints || int64_t(count) * 2 > payload.BytesLeft())
            return 0;
          // The points go into a local list first; the axis keeps its old graph until every new
          // point has been read and checked.
          std::vector<IPOINT> graph(static_cast<size_t>(count));
          for (int32_t k = 0; k < count; ++k) {
            graph[size_t(k)].x = payload.ReadInt();
            graph[size_t(k)].y = payload.ReadInt();
            // x must rise strictly from point to point, so 100 followed by 100 is refused just as
            // 100 followed by 90 is.
            if (k > 0 && graph[size_t(k)].x <= graph[size_t(k - 1)].x) return 0;
          }
          if (!wasPastEnd && payload.ReadPastEnd()) return 0;
          space.axes[a]->graph.RemoveAll();
          space.axes[a]->graph.Append(graph.data(), count);
        }
        break;
      }
      case vfb::kDesignMapCounts: {
        if (length != kDesignMapCountsSize || !ReadPayload(length)) return 0;
        // All the counts are checked in a local array before any is stored, so a bad one leaves
        // the space's counts unchanged.
        int32_t counts[MMSPACE::kMaxAxes];
        for (int a = 0; a < MMSPACE::kMaxAxes; ++a) {
          counts[a] = GetI32(payload.Buffer() + 4 * a);
          if (counts[a] < 0 || counts[a] > MMSPACE::kMaxDesignPoints) return 0;
        }
        // Counts and points arrive in separate records, so whether a map can be evaluated is
        // tested only after the loop, when both are in.
        for (int a = 0; a < MMSPACE::kMaxAxes; ++a)
          space.design_map_count[a] = counts[a];
        break;
      }
      case vfb::kDesignMaps: {
        if (length != kDesignMapsSize || !ReadPayload(length)) return 0;
        const uint8_t* p = payload.Buffer();
        // The table has a fixed size and fills every point of every axis, used or not;
        // design_map_count says how many of them matter.
        for (auto& map : space.design_map) {
          for (MMDESIGNPOINT& point : map) {
            point.design = GetDouble(p);
            point.normalized = GetDouble(p + 8);
            p += 16;
          }
        }
        break;
      }
      case vfb::kMasterName: {
        if (masterRecord >= masters || !ReadPayload(length)) return 0;
        const uint32_t kept = std::min<uint32_t>(length, kMasterNameLimit);
        char* name = space.masters[masterRecord].name;
        // Clears the whole field first, so that a short name leaves no tail of a longer one behind
        // it.
        std::memset(name, 0, sizeof space.masters[masterRecord].name);
        // An empty payload has no buffer to copy from, so the cleared field stands as the empty
        // name.
        if (kept > 0) std::memcpy(name, payload.Buffer(), kept);
        break;
      }
      case vfb::kMasterRecord: {
        if (masterRecord >= masters || length != kMasterRecordSize || !ReadPayload(length))
          return 0;
        const uint8_t* p = payload.Buffer();
        // Moves on to the next master; a further name or numeric record beyond the last one is
        // refused by the index tests.
        MMMASTER& master = space.masters[masterRecord++];
        master.number = GetI32(p);
        for (int a = 0; a < MMSPACE::kMaxAxes; ++a)
          master.position[a] = GetDouble(p + 4 + 8 * a);
        break;
      }
      case vfb::kInstances: {
        // A length of 0 passes and leaves the list empty, which is what the writer stores for a
        // font without instances.
        if (length % kInstanceSize != 0 || !ReadPayload(length)) return 0;
        font.instances.RemoveAll();
        for (uint32_t at = 0; at < length; at += kInstanceSize) {
          MM_INSTANCE instance;
          for (int a = 0; a < 4; ++a)
            instance.position[a] = GetDouble(payload.Buffer() + at + 8 * a);
          font.instances.Append(&instance, 1);
        }
        break;
      }
      case vfb::kAxisRecords: {
        if (length % kAxisRecordSize != 0 || !ReadPayload(length)) return 0;
        font.axis_records.RemoveAll();
        for (uint32_t at = 0; at < length; at += kAxisRecordSize) {
          AXIS_RECORD record;
          std::memcpy(record.bytes, payload.Buffer() + at, kAxisRecordSize);
          font.axis_records.Append(&record, 1);
        }
        break;
      }
      case vfb::kMasterInfo: {
        // The image does not say whose it is: the first fills master 0, the next master 1, and one
        // more than there are masters fails the block.
        if (masterInfo >= masters || length != kMasterInfoSize || !ReadPayload(length)) return 0;
        GetMasterInfo(payload.Buffer(), font.masters.masters[masterInfo++]);
        break;
      }
      default:
        if (!Skip(length)) return 0;
        break;
    }
  }
  // The maps drive every blend; a space whose maps cannot be evaluated is refused.
  for (int a = 0; a < space.axis_count; ++a)
    if (!space.IsValidDesignMap(a)) return 0;
  return good() ? 1 : 0;
}

int OPENSTREAM::ReadKerning(FONT& font) {
  const int masters = FontMasters(font);
  // Two 32-bit glyph indexes, then a 16-bit value per master: 12 bytes for a font with two
  // masters.
  const uint32_t pairSize = 8 + 2 * uint32_t(masters);
  for (;;) {
    uint16_t tag = 0;
    uint32_t length = 0;
    if (!ReadRecordHeader(&tag, &length)) return 0;
    if (tag == vfb::kKerningEnd) break;
    if (tag == vfb::kEndOfFile) return 0;
    if (tag != vfb::kKerningPair) {
      if (!Skip(length)) return 0;
      continue;
    }
    // Earlier versions wrote exactly the pair; anything after it is skipped.
    if (length < pairSize || !ReadPayload(length)) return 0;
    const uint8_t* p = payload.Buffer();
    const uint32_t left = GetU32(p);
    const uint32_t right = GetU32(p + 4);
    // The indexes are unsigned, so one written as a negative number becomes huge and fails the
    // test below along with those past the last glyph. Such a pair is dropped and reading goes on.
    const uint32_t glyphCount = uint32_t(std::max(font.GlyphCount(), 0));
    if (left >= glyphCount || right >= glyphCount) continue;
    GLYPH* glyph = font.GetGlyph(int32_t(left));
    if (!glyph) continue;
    // Matched now rather than after the file, so that the pair keeps the
    // values of the masters the glyph lacked.
    if (!MatchMasters(*glyph, masters)) return 0;
    // Master m has its value at byte 8 + 2 * m, so master 1 is at byte 10.
    for (int m = 0; m < masters; ++m) {
      const auto value = static_cast<int16_t>(GetU16(p + 8 + 2 * m));
      glyph->SetKerningPair(int32_t(right), value, m, 0, 0);
    }
  }
  return good() ? 1 : 0;
}

int OPENSTREAM::ReadFontRecord(FONT& font, uint16_t tag, uint32_t length) {
  switch (tag) {
    case vfb::kFontGuides: {
      if (!ReadPayload(length)) return 0;
      // Made with the font's master count as it is at this moment, so the count has to be settled
      // before this record arrives. The mask below depends on it in the same way.
      if (!font.guides) font.guides = std::make_unique<GUIDESET>(FontMasters(font));
      return font.guides->Read(payload);
    }
    case vfb::kFontMask: {
      if (!ReadPayload(length)) return 0;
      if (!font.mask) font.mask = std::make_unique<CONTOUR>(FontMasters(font));
      return font.mask->Read(payload);
    }
    case vfb::kDefaultGlyph:
      return ReadString(&font.default_glyph, length);
    case vfb::kExportParams: {
      if (!ReadPayload(length)) return 0;
      // A new object each time, so values from an earlier record are not mixed with these.
      font.export_params = std::make_unique<EXPORT_PARAMS>();
      // A block that ends without its end tag keeps what it held.
      font.export_params->Read(payload);
      return 1;
    }
    case vfb::kExportFlags: {
      uint16_t flags = 0;
      if (!ReadU16(length, &flags)) return 0;
      font.export_flags = flags;
      return 1;
    }
    case vfb::kWindowState: {
      if (!ReadPayload(length)) return 0;
      WINDOWSTATE state;
      state.Read(payload);
      // A stamp made with other code pages or encodings loaded names other slots.
      if (!state.Check()) return 1;
      // Stored even when it is -1. The chart mode below changes only for a real slot.
      restored_slot = state.slot;
      if (state.slot >= 0) {
        // Code page mode sets both flags, so the pair has to be tested before the Unicode flag
        // alone, or it would be taken for the range mode.
        if (state.ShowsUnicode() && state.ShowsCodepages())
          font.chart_mode = FONT::kCodepageMode;
        else if (state.ShowsUnicode())
          font.chart_mode = FONT::kUnicodeRangeMode;
        else
          font.chart_mode = FONT::kNamesMode;
      }
      return 1;
    }
    default:
      return Skip(length);
  }
}

// ---------------------------------------------------------------------------
// Writing

int SAVESTREAM::WriteEncoding(const FONT& font, bool second) {
  // The opening tag tells the two fonts' blocks apart; both close with the same end tag.
  if (!WriteRecord(second ? vfb::kSecondEncodingBlock : vfb::kEncodingBlock, nullptr, 0)) return 0;
  // The custom encoding's names go only into the main font's block, under their own tag.
  if (!second && font.custom_encoding &&
      !WriteEncodingNames(*this, vfb::kSecondEncodingName, *font.custom_encoding))
    return 0;
  if (font.encoding && !WriteEncodingNames(*this, vfb::kEncodingName, *font.encoding)) return 0;
  if (!WriteU16Record(vfb::kEncodingId, font.encoding_id)) return 0;
  return WriteRecord(vfb::kEncodingEnd, nullptr, 0);
}

int SAVESTREAM::WriteMultipleMaster(const FONT& font) {
  // Stands in for a font without a design space, so that the full block is still written. It has
  // to outlive the reference below.
  const MMSPACE fallback;
  const MMSPACE& space = font.mm_space ? *font.mm_space : fallback;
  const int axes = std::clamp(space.axis_count, 0, MMSPACE::kMaxAxes);
  const int masters = ClampedMasters(space.master_count);

  if (!WriteRecord(vfb::kMultipleMasterBlock, nullptr, 0)) return 0;
  // The reader expects exactly this many name records next, so the loop below writes one even for
  // a missing axis, with an empty name.
  if (!WriteU16Record(vfb::kAxisCount, axes)) return 0;
  for (int a = 0; a < axes; ++a) {
    const MMAXIS* axis = space.axes[a];
    const char* name = axis ? axis->name : "";
    const size_t n = strnlen(name, sizeof(MMAXIS::name));
    if (!WriteRecord(vfb::kAxisName, name, uint32_t(n))) return 0;
  }

  // payload is one buffer shared by the record writers, so it is rewound before each record is
  // built in it.
  payload.Rewind();
  for (int a = 0; a < axes; ++a) {
    const MMAXIS* axis = space.axes[a];
    // A missing axis still writes a count of 0, because the graphs carry no axis number and are
    // matched by position.
    const int32_t count = axis ? axis->graph.count : 0;
    payload.WriteInt(count);
    for (int32_t k = 0; k < count; ++k) {
      payload.WriteInt(axis->graph.data()[k].x);
      payload.WriteInt(axis->graph.data()[k].y);
    }
  }
  if (!WritePayloadRecord(vfb::kAxisGraphs)) return 0;

  std::vector<uint8_t> raw;
  for (int count : space.design_map_count)
    PutI32(raw, count);
  if (!WriteRecord(vfb::kDesignMapCounts, raw.data(), uint32_t(raw.size()))) return 0;

  raw.clear();
  // Unused points are written too, since the reader accepts only the full 640 bytes.
  for (const auto& map : space.design_map) {
    for (const MMDESIGNPOINT& point : map) {
      PutDouble(raw, point.design);
      PutDouble(raw, point.normalized);
    }
  }
  if (!WriteRecord(vfb::kDesignMaps, raw.data(), uint32_t(raw.size()))) return 0;

  for (int i = 0; i < masters; ++i) {
    const MMMASTER& master = space.masters[i];
    const size_t n = strnlen(master.name, kMasterNameLimit);
    if (!WriteRecord(vfb::kMasterName, master.name, uint32_t(n))) return 0;
    raw.clear();
    PutI32(raw, master.number);
    for (double position : master.position)
      PutDouble(raw, position);
    if (!WriteRecord(vfb::kMasterRecord, raw.data(), uint32_t(raw.size()))) return 0;
  }

  raw.clear();
  // With no instances the record is still written, empty, so that reading it clears the list.
  for (int32_t i = 0; i < font.instances.count; ++i)
    for (double position : font.instances.data()[i].position)
      PutDouble(raw, position);
  if (!WriteRecord(vfb::kInstances, raw.data(), uint32_t(raw.size()))) return 0;

  // Unlike the instances, an empty list writes no record at all.
  if (font.axis_records.count > 0) {
    raw.clear();
    for (int32_t i = 0; i < font.axis_records.count; ++i) {
      const AXIS_RECORD& record = font.axis_records.data()[i];
      raw.insert(raw.end(), record.bytes, record.bytes + kAxisRecordSize);
    }
    if (!WriteRecord(vfb::kAxisRecords, raw.data(), uint32_t(raw.size()))) return 0;
  }

  for (int i = 0; i < masters; ++i) {
    raw.clear();
    PutMasterInfo(raw, font.masters.masters[i]);
    if (!WriteRecord(vfb::kMasterInfo, raw.data(), uint32_t(raw.size()))) return 0;
  }
  return WriteRecord(vfb::kMultipleMasterEnd, nullptr, 0);
}

int SAVESTREAM::WriteFontRecords(const FONT& font) {
  if (font.guides) {
    payload.Rewind();
    font.guides->Write(payload);
    if (!WritePayloadRecord(vfb::kFontGuides)) return 0;
  }
  if (font.mask) {
    payload.Rewind();
    font.mask->Write(payload);
    if (!WritePayloadRecord(vfb::kFontMask)) return 0;
  }
  if (!font.default_glyph.IsNull() && !WriteString(vfb::kDefaultGlyph, font.default_glyph.Get()))
    return 0;
  return good() ? 1 : 0;
}

int SAVESTREAM::WriteExportParams(const FONT& font) {
  // Without parameters neither record is written, and export_flags stays out of the file with
  // them.
  if (!font.export_params) return good() ? 1 : 0;
  payload.Rewind();
  if (!font.export_params->Write(payload)) {
    // Only the payload was being filled, so the failure is marked on the stream by hand.
    error = 1;
    return 0;
  }
  if (!WritePayloadRecord(vfb::kExportParams)) return 0;
  return WriteU16Record(vfb::kExportFlags, font.export_flags);
}

int SAVESTREAM::WriteWindowState(const FONT& font) {
  WINDOWSTATE state;
  // The slot comes from the stream, not from the font: encoding_slot has to be set before this
  // call, or -1 is stamped.
  state.Fill(font, encoding_slot);
  payload.Rewind();
  state.Write(payload);
  return WritePayloadRecord(vfb::kWindowState);
}
