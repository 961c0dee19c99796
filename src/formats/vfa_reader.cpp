// Reader of the older native font file (".vfa"): the same record framing as
// the current file, but glyphs are named by their encoding code, outlines are
// runs of 5-byte integer point records that may call shared outline
// subroutines, hints may come from two font-wide lists, and the PostScript
// hinting values of the only master come as records of their own.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "formats/text_helpers.h"
#include "formats/vfb.h"
#include "formats/vfb_tags.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"

namespace {

// Point records: x, y, flags; the flag's high nibble is the kind.
constexpr int kPointRecord = 5;
constexpr uint8_t kLineTo = 0x00;
constexpr uint8_t kMoveTo = 0x10;
constexpr uint8_t kCurvePoint = 0x40;
constexpr uint8_t kCallSubroutine = 0x50;
constexpr uint8_t kSmoothBit = 0x04;
constexpr uint8_t kFixedBit = 0x08;

// Subroutines may call subroutines, but never deeper than this.
constexpr int kMaxCallDepth = 16;
// Nodes that calls may produce over one read. Direct point records cost file
// bytes, calls do not, so without a bound a few nested calls could expand a
// tiny file into millions of nodes; real fonts stay far below this.
constexpr int64_t kMaxCallNodes = int64_t(1) << 20;
// The subroutine index is 16 bits wide.
constexpr size_t kMaxSubroutines = 65536;

// Older records use a 16-bit code per glyph, so a file with more glyphs than a
// font can hold is not one of them.
constexpr int32_t kMaxOldGlyphs = 5000;
// Every glyph-name buffer of the program holds this many bytes.
constexpr uint32_t kMaxGlyphNameBytes = FONT::kGlyphNameSize - 1;

// Component record: six floats, then a u16 code.
constexpr uint32_t kComponentRecord = 26;
// Background image: a u16 flag, then width, height, box (four int16) and two
// bytes the reader has no use for, then the rows.
constexpr uint32_t kImageHeader = 2 + 14;

// Replacement entries: (int16 kind or node, int16 index).
constexpr int16_t kReplaceHorizontal = 4096;
constexpr int16_t kReplaceVertical = 4352;

int16_t GetI16(const uint8_t* p) {
  return int16_t(GetU16(p));
}

// Reads a record's payload, after which payload.Buffer() holds its bytes.
bool ReadWhole(OPENSTREAM& s, uint32_t length) {
  return s.ReadPayload(length) &&
         (length == 0 || (s.payload.Buffer() && s.payload.Capacity() >= int64_t(length)));
}

bool IsFinite(double v) {
  return v == v && v - v == 0.0;
}

// A 32-bit entry of the shared hint lists: the int16 position in the low half
// (the first two bytes of the record), the width in the high half.
SHINT SharedHint(uint32_t entry, int16_t offset) {
  const int16_t position = int16_t(entry & 0xFFFF);
  return SHINT(int16_t(WrapAdd(position, offset)), int16_t(entry >> 16));
}

// Decimal numbers separated by anything that is not a digit; values outside
// 1..65535 are dropped.
void AddUnicodesFromText(GLYPH& glyph, const uint8_t* text, uint32_t length) {
  uint32_t value = 0;
  bool inNumber = false;
  for (uint32_t i = 0; i <= length; ++i) {
    const bool digit = i < length && text[i] >= '0' && text[i] <= '9';
    if (digit) {
      // Once beyond the range the value stays beyond it without overflowing.
      value = std::min<uint32_t>(value * 10 + uint32_t(text[i] - '0'), 65536);
      inNumber = true;
    } else if (inNumber) {
      if (value >= 1 && value <= 65535) glyph.AddUnicode(uint16_t(value));
      value = 0;
      inNumber = false;
    }
  }
}

// The node flags that flag bits 2 and 3 of a point record give.
uint16_t NodeFlags(uint8_t flags) {
  if (flags & kFixedBit) return nFIXED;
  if (flags & kSmoothBit) return nSMOOTH;
  return 0;
}

// A point record as an outline point relative to origin. Coordinates
// wrap into 16 bits as everywhere else the outline store adds offsets.
SPOINT RecordPoint(const uint8_t* record, IPOINT origin) {
  return SPOINT::Wrap(WrapAdd(origin.x, GetI16(record)), WrapAdd(origin.y, GetI16(record + 2)));
}

struct PointDecoder {
  OPENSTREAM& stream;
  CONTOUR& contour;
  std::vector<int32_t> path;  // subroutines being decoded, outermost first

  bool Append(uint16_t header, const SPOINT* points) {
    if (!path.empty() && ++stream.call_nodes > kMaxCallNodes) return false;
    NODE_BUFFER buffer;
    buffer.node.header = header;
    const int masters = contour.Masters();
    // The store grows by a fixed step on its own; doubling keeps long runs linear.
    const int32_t size = NODE::Size(header, masters);
    if (int64_t(contour.UsedBytes()) + size > contour.CapacityBytes())
      contour.Reserve(std::max(size, contour.UsedBytes()));
    for (int k = 0; k < buffer.node.PointCount(); ++k)
      SetNodePoint(&buffer.node, masters, k, points[k]);
    return contour.AppendNode(&buffer.node) != nullptr && contour.Error() == 0;
  }

  bool Decode(const uint8_t* records, int32_t count, IPOINT origin) {
    if (count < 0 || (count > 0 && !records)) return false;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record = records + int64_t(i) * kPointRecord;
      const uint8_t flags = record[4];
      switch (flags & 0xF0) {
        case kLineTo:
        case kMoveTo: {
          const SPOINT p = RecordPoint(record, origin);
          const uint16_t kind = (flags & 0xF0) == kMoveTo ? nMOVE : nLINE;
          if (!Append(uint16_t(kind | NodeFlags(flags)), &p)) return false;
          stream.last_point = ShortPointToPoint(p);
          break;
        }
        case kCurvePoint: {
          // Points 1, 2 and 3 of the curve, in this order and nothing between.
          if (count - i < 3) return false;
          const uint8_t* second = record + kPointRecord;
          const uint8_t* third = second + kPointRecord;
          if ((flags & 0xF3) != (kCurvePoint | 1) || (second[4] & 0xF3) != (kCurvePoint | 2) ||
              (third[4] & 0xF3) != (kCurvePoint | 3))
            return false;
          // The node's point is the end point, then the two control points;
          // the end point's record carries the node's flags.
          const SPOINT points[3] = {RecordPoint(third, origin), RecordPoint(record, origin),
                                    RecordPoint(second, origin)};
          if (!Append(uint16_t(nCURVE | NodeFlags(third[4])), points)) return false;
          stream.last_point = ShortPointToPoint(points[0]);
          i += 2;
          break;
        }
        case kCallSubroutine: {
          const int32_t index = GetI16(record);
          if (index < 0 || size_t(index) >= stream.subroutines.size()) return false;
          const std::vector<uint8_t>& sub = stream.subroutines[size_t(index)];
          if (sub.empty() || path.size() >= size_t(kMaxCallDepth)) return false;
          if (std::find(path.begin(), path.end(), index) != path.end()) return false;
          path.push_back(index);
          const bool ok = Decode(sub.data(), int32_t(sub.size() / kPointRecord), stream.last_point);
          path.pop_back();
          if (!ok) return false;
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }
};

// Appends the values of a record of int16 guide positions.
void AppendGuides(EXARRAY<SHINT>& guides, const uint8_t* data, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const SHINT guide(GetI16(data + 2 * i), 0);
    guides.Append(&guide, 1);
  }
}

// The replacement table the 1290 entries gave is kept only when it is a
// well-formed program for the glyph read: hint records naming existing hints,
// replace points naming a node after the first, no point at either end and
// never two in a row. Anything else is dropped, and the table is rebuilt from
// the hints when the glyph is edited.
void CheckReplaceTable(GLYPH& glyph) {
  if (!glyph.hints) return;
  HINTSET& hints = *glyph.hints;
  EXARRAY<REPLACERECORD>& table = hints.replaceTable;
  bool ok = true;
  bool lastWasPoint = true;  // a program cannot start with a point
  for (int32_t i = 0; i < table.count && ok; ++i) {
    const REPLACERECORD& r = table.data()[i];
    if (r.type == REPLACERECORD::kPoint) {
      const int64_t node = r.index < 0 ? -int64_t(r.index) : r.index;
      ok = !lastWasPoint && node > 0 && node < glyph.NodeCount();
      lastWasPoint = true;
    } else {
      const int32_t limit =
          r.type == REPLACERECORD::kHorizontal ? hints.hhints.count : hints.vhints.count;
      ok = r.index >= 0 && r.index < limit;
      lastWasPoint = false;
    }
  }
  if (!ok || (table.count > 0 && lastWasPoint)) hints.ClearReplaceTable();
}

}  // namespace

int OPENSTREAM::DecodePoints(CONTOUR& contour, const uint8_t* records, int32_t count,
                             IPOINT origin) {
  PointDecoder decoder{*this, contour, {}};
  return decoder.Decode(records, count, origin) ? 1 : 0;
}

int OPENSTREAM::ReadSubroutines() {
  int32_t current = -1;
  uint16_t tag = 0;
  uint32_t length = 0;
  while (good() && ReadRecordHeader(&tag, &length)) {
    switch (tag) {
      case vfb::kSubroutineEnd:
        return Skip(length);
      case vfb::kEndOfFile:
      case vfb::kEndOfFont:
        return 0;  // the file ended inside the list
      case vfb::kSubroutineIndex: {
        uint16_t index = 0;
        if (!ReadU16(length, &index)) return 0;
        current = index;
        break;
      }
      case vfb::kOldPoints: {
        if (current < 0 || length % kPointRecord != 0 || !ReadWhole(*this, length)) return 0;
        // current is a u16, so the table never grows beyond kMaxSubroutines.
        if (size_t(current) >= subroutines.size())
          subroutines.resize(std::min(size_t(current) + 1, kMaxSubroutines));
        std::vector<uint8_t>& sub = subroutines[size_t(current)];
        sub.assign(payload.Buffer(), payload.Buffer() + length);
        current = -1;
        break;
      }
      default:
        if (!Skip(length)) return 0;
    }
  }
  return 0;
}

int OPENSTREAM::ReadOldFontInfo(FONT& font) {
  MASTERINFO& master = font.masters.masters[0];
  uint16_t tag = 0;
  uint32_t length = 0;
  // Reads n int16 values into a per-master array of `capacity` entries.
  auto readShorts = [&](int32_t* values, int32_t capacity, int32_t* count) {
    if (length % 2 != 0 || length / 2 > uint32_t(capacity) || !ReadWhole(*this, length))
      return false;
    const uint8_t* data = payload.Buffer();
    *count = int32_t(length / 2);
    for (int32_t i = 0; i < *count; ++i)
      values[i] = GetI16(data + 2 * i);
    return true;
  };
  // Reads floats truncated to integers.
  auto readFloats = [&](int32_t* values, int32_t capacity, int32_t* count) {
    if (length % 4 != 0 || length / 4 > uint32_t(capacity) || !ReadWhole(*this, length))
      return false;
    const uint8_t* data = payload.Buffer();
    *count = int32_t(length / 4);
    for (int32_t i = 0; i < *count; ++i)
      values[i] = TruncateToInt32(GetFloat(data + 4 * i));
    return true;
  };
  auto readShort = [&](int32_t* value) {
    uint16_t v = 0;
    if (!ReadU16(length, &v)) return false;
    *value = int16_t(v);
    return true;
  };
  // The TrueType stems follow the stem snap values of the only master.
  auto syncStems = [&](EXARRAY<TTINFO_STEMRECORD>& stems, const int32_t* widths, int32_t count,
                       const char* pattern) {
    for (int32_t i = 0; i < count; ++i) {
      TTINFO_STEMRECORD& stem = stems[i];
      stem.SetWidthKeepPPM(widths[i], font.info.upm);
      if (stem.name[0] == 0) std::snprintf(stem.name, sizeof stem.name, pattern, int(stem.width));
    }
  };

  while (good() && ReadRecordHeader(&tag, &length)) {
    bool ok = true;
    int32_t count = 0;
    switch (tag) {
      case vfb::kOldInfoEnd:
        return Skip(length);
      case vfb::kEndOfFile:
      case vfb::kEndOfFont:
        return 0;
      case vfb::kBlueValues:
        ok = readShorts(master.blue_values, 14, &font.info.blue_values_num);
        break;
      case vfb::kOtherBlues:
        ok = readShorts(master.other_blues, 10, &font.info.other_blues_num);
        break;
      case vfb::kFamilyBlues:
        ok = readShorts(master.family_blues, 14, &font.info.family_blues_num);
        break;
      case vfb::kFamilyOtherBlues:
        ok = readShorts(master.family_other_blues, 10, &font.info.family_other_blues_num);
        break;
      case vfb::kBlueScale:
        ok = length == 4 && ReadWhole(*this, length);
        if (ok) master.blue_scale = double(GetFloat(payload.Buffer()));
        break;
      case vfb::kBlueShift:
        ok = readShort(&master.blue_shift);
        break;
      case vfb::kBlueFuzz:
        ok = readShort(&master.blue_fuzz);
        break;
      case vfb::kForceBold:
        ok = readShort(&master.force_bold);
        break;
      case vfb::kStdHW:
        ok = length == 4 && readFloats(&master.std_hw, 1, &count);
        break;
      case vfb::kStdVW:
        ok = length == 4 && readFloats(&master.stem_width, 1, &count);
        break;
      case vfb::kStemSnapH:
        ok = readFloats(master.stem_snap_h, 12, &font.info.stem_snap_h_num);
        if (ok)
          syncStems(font.ttinfo.hstem_data, master.stem_snap_h, font.info.stem_snap_h_num, "Y: %d");
        break;
      case vfb::kStemSnapV:
        ok = readFloats(master.stem_snap_v, 12, &font.info.stem_snap_v_num);
        if (ok)
          syncStems(font.ttinfo.vstem_data, master.stem_snap_v, font.info.stem_snap_v_num, "X: %d");
        break;
      default:
        ok = Skip(length) != 0;
    }
    if (!ok) return 0;
  }
  return 0;
}

int OPENSTREAM::ReadOldGlyph(GLYPH** out) {
  if (!out) return 0;
  *out = nullptr;
  auto glyph = std::make_unique<GLYPH>(1);
  int32_t code = -1;
  int16_t hOffset = 0;
  int16_t vOffset = 0;
  int16_t widthOffset = 0;
  auto ensureHints = [&]() -> HINTSET& {
    if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(1);
    return *glyph->hints;
  };
  auto ensureGuides = [&]() -> GUIDESET& {
    if (!glyph->guides) glyph->guides = std::make_unique<GUIDESET>(1);
    return *glyph->guides;
  };
  auto readShort = [&](uint32_t length, int16_t* value) {
    uint16_t v = 0;
    if (!ReadU16(length, &v)) return false;
    *value = int16_t(v);
    return true;
  };
  // The payload of a record whose length must be a multiple of `unit`.
  auto readUnits = [&](uint32_t length, uint32_t unit) {
    return length % unit == 0 && ReadWhole(*this, length);
  };
  auto decode = [&](CONTOUR& contour, uint32_t length) {
    if (!readUnits(length, kPointRecord)) return false;
    last_point = IPOINT{0, 0};
    return DecodePoints(contour, payload.Buffer(), int32_t(length / kPointRecord), IPOINT{0, 0}) !=
           0;
  };

  uint16_t tag = 0;
  uint32_t length = 0;
  bool ended = false;
  while (!ended && good() && ReadRecordHeader(&tag, &length)) {
    bool ok = true;
    switch (tag) {
      case vfb::kGlyphEnd:
        ok = Skip(length) != 0;
        ended = true;
        break;
      case vfb::kEndOfFile:
      case vfb::kEndOfFont:
        return 0;  // the file ended inside the glyph
      case vfb::kOldGlyphCode: {
        uint16_t value = 0;
        ok = ReadU16(length, &value) && value < kOldCodes;
        code = value;
        break;
      }
      case vfb::kOldPoints:
        ok = decode(*glyph, length);
        break;
      case vfb::kOldMaskPoints:
        if (!glyph->mask) glyph->mask = std::make_unique<CONTOUR>(1);
        ok = decode(*glyph->mask, length);
        break;
      case vfb::kOldHGuides:
      case vfb::kOldVGuides:
        ok = readUnits(length, 2);
        if (ok) {
          GUIDESET& guides = ensureGuides();
          AppendGuides(tag == vfb::kOldHGuides ? guides.hguides : guides.vguides, payload.Buffer(),
                       length / 2);
        }
        break;
      case vfb::kOldHHints:
      case vfb::kOldVHints:
        ok = readUnits(length, 4);
        if (ok) {
          EXARRAY<SHINT>& hints = ensureHints().Hints(tag == vfb::kOldHHints ? 1 : 2);
          const uint8_t* data = payload.Buffer();
          for (uint32_t i = 0; i < length / 4; ++i) {
            const SHINT hint(GetI16(data + 4 * i), GetI16(data + 4 * i + 2));
            hints.Append(&hint, 1);
          }
        }
        break;
      case vfb::kSharedHHints:
      case vfb::kSharedVHints: {
        ok = readUnits(length, 2);
        if (!ok) break;
        const bool horizontal = tag == vfb::kSharedHHints;
        const std::vector<uint32_t>& list = horizontal ? hint_list_h : hint_list_v;
        EXARRAY<SHINT>& hints = ensureHints().Hints(horizontal ? 1 : 2);
        const uint8_t* data = payload.Buffer();
        for (uint32_t i = 0; i < length / 2 && ok; ++i) {
          const uint16_t index = GetU16(data + 2 * i);  // 1-based
          ok = index >= 1 && index <= list.size();
          if (ok) {
            const SHINT hint = SharedHint(list[index - 1u], horizontal ? hOffset : vOffset);
            hints.Append(&hint, 1);
          }
        }
        break;
      }
      case vfb::kVHintOffset:
        ok = readShort(length, &vOffset);
        break;
      case vfb::kHHintOffset:
        ok = readShort(length, &hOffset);
        break;
      case vfb::kWidthOffset:
        ok = readShort(length, &widthOffset);
        break;
      case vfb::kOldWidth: {
        int16_t width = 0;
        ok = readShort(length, &width);
        if (ok) glyph->SetWidth(0, ClampToInt16(int32_t(width) + widthOffset));
        break;
      }
      case vfb::kOldImage: {
        if (!ReadWhole(*this, length)) return 0;
        const uint8_t* data = payload.Buffer();
        // Only flag 0 carries an image; anything malformed is passed over.
        if (length < kImageHeader || GetU16(data) != 0) break;
        const int32_t w = GetI16(data + 2);
        const int32_t h = GetI16(data + 4);
        if (w <= 0 || h <= 0) break;
        const int64_t rowBytes = (int64_t(w) + 15) / 16 * 2;
        if (rowBytes * h > int64_t(length - kImageHeader)) break;
        try {
          uint8_t* bits = glyph->image.Create(w, h);
          std::memcpy(bits, data + kImageHeader, size_t(glyph->image.dataSize));
        } catch (int) {
          glyph->image.Free();
          break;
        }
        glyph->imageBox =
            SRECT{GetI16(data + 6), GetI16(data + 8), GetI16(data + 10), GetI16(data + 12)};
        break;
      }
      case vfb::kOldComponents:
        ok = readUnits(length, kComponentRecord);
        if (ok) {
          if (!glyph->components) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
          const uint8_t* data = payload.Buffer();
          for (uint32_t i = 0; i < length / kComponentRecord; ++i) {
            const uint8_t* r = data + i * kComponentRecord;
            SEACDATA component;
            const double sx = GetFloat(r);
            const double sy = GetFloat(r + 8);
            component.scale[0].x = IsFinite(sx) ? sx : 1.0;
            component.scale[0].y = IsFinite(sy) ? sy : 1.0;
            component.delta[0] = SPOINT(ClampToInt16(TruncateToInt32(GetFloat(r + 16))),
                                        ClampToInt16(TruncateToInt32(GetFloat(r + 20))));
            // The code becomes a glyph index once every glyph is read.
            component.index = GetU16(r + 24);
            glyph->components->Append(&component, 1);
          }
        }
        break;
      case vfb::kGlyphName: {
        ok = length <= kMaxGlyphNameBytes && ReadWhole(*this, length);
        if (!ok) break;
        char name[kMaxGlyphNameBytes + 1] = {};
        if (length > 0) std::memcpy(name, payload.Buffer(), length);
        glyph->SetName(name);
        break;
      }
      case vfb::kUnicodes:
        ok = ReadWhole(*this, length);
        if (ok) AddUnicodesFromText(*glyph, payload.Buffer(), length);
        break;
      case vfb::kOldReplacement:
        ok = readUnits(length, 4);
        if (ok) {
          EXARRAY<REPLACERECORD>& table = ensureHints().replaceTable;
          const uint8_t* data = payload.Buffer();
          for (uint32_t i = 0; i < length / 4; ++i) {
            const int16_t first = GetI16(data + 4 * i);
            const int16_t second = GetI16(data + 4 * i + 2);
            REPLACERECORD record;
            if (first == kReplaceHorizontal || first == kReplaceVertical) {
              record.type = first == kReplaceHorizontal ? REPLACERECORD::kHorizontal
                                                        : REPLACERECORD::kVertical;
              record.index = second;
            } else {
              record.type = REPLACERECORD::kPoint;
              record.index = first;
            }
            table.Append(&record, 1);
          }
        }
        break;
      default:
        ok = Skip(length) != 0;
    }
    if (!ok) return 0;
  }
  if (!ended) return 0;

  CheckReplaceTable(*glyph);
  if (code >= 0) code_to_glyph[size_t(code)] = int32_t(glyph_codes.size());
  glyph_codes.push_back(code);
  *out = glyph.release();
  return 1;
}

int OPENSTREAM::ReadOldFont(FONT** font) {
  if (!font) return 0;
  older_form = 1;
  if (!*font) *font = new FONT(1);
  FONT& f = **font;

  uint32_t length = 0;
  if (!good() || !ReadOldHeader()) return 0;
  if (!SeekToTag(vfb::kOpen, &length) || length != 0) return 0;
  if (!SeekToTag(vfb::kOpenFont, &length) || length != 0) return 0;

  // Glyphs the caller's font held already come before the ones read here.
  const int32_t base = f.GlyphCount();
  code_to_glyph.fill(-1);
  glyph_codes.clear();
  call_nodes = 0;
  auto glyphOfCode = [&](int32_t code) -> int32_t {
    if (code < 0 || code >= kOldCodes || code_to_glyph[size_t(code)] < 0) return -1;
    const int64_t index = int64_t(base) + code_to_glyph[size_t(code)];
    return index < f.GlyphCount() ? int32_t(index) : -1;
  };

  uint16_t tag = 0;
  bool ended = false;
  while (!ended && good() && ReadRecordHeader(&tag, &length)) {
    bool ok = true;
    switch (tag) {
      case vfb::kEndOfFile:
      case vfb::kEndOfFont:
        ended = true;
        ok = Skip(length) != 0;
        break;
      case vfb::kFontInfoBlock:
        ok = Skip(length) && ReadFontInfo(f);
        // The older file kept these two the other way round.
        if (ok) std::swap(f.info.notice, f.info.copyright);
        break;
      case vfb::kOldInfoBlock:
        ok = Skip(length) && ReadOldFontInfo(f);
        break;
      case vfb::kOldGlyphBlock:
        ok = Skip(length) != 0;
        while (ok) {
          uint16_t inner = 0;
          uint32_t innerLength = 0;
          if (!good() || !ReadRecordHeader(&inner, &innerLength)) return 0;
          if (inner == vfb::kOldGlyphBlockEnd) {
            ok = Skip(innerLength) != 0;
            break;
          }
          if (inner == vfb::kEndOfFile || inner == vfb::kEndOfFont) return 0;
          if (inner != vfb::kOldGlyphStart) {
            ok = Skip(innerLength) != 0;
            continue;
          }
          if (glyph_codes.size() >= size_t(kMaxOldGlyphs)) return 0;
          GLYPH* glyph = nullptr;
          if (!Skip(innerLength) || !ReadOldGlyph(&glyph)) return 0;
          glyph->UpdateHintFlags();
          f.glyphs.Append(&glyph, 1);
        }
        break;
      case vfb::kHintListBlock:
        ok = Skip(length) != 0;
        while (ok) {
          uint16_t inner = 0;
          uint32_t innerLength = 0;
          if (!good() || !ReadRecordHeader(&inner, &innerLength)) return 0;
          if (inner == vfb::kHintListBlockEnd) {
            ok = Skip(innerLength) != 0;
            break;
          }
          if (inner == vfb::kEndOfFile || inner == vfb::kEndOfFont) return 0;
          if (inner != vfb::kSharedHList && inner != vfb::kSharedVList) {
            ok = Skip(innerLength) != 0;
            continue;
          }
          if (innerLength % 4 != 0 || !ReadWhole(*this, innerLength)) return 0;
          std::vector<uint32_t>& list = inner == vfb::kSharedHList ? hint_list_h : hint_list_v;
          for (uint32_t i = 0; i < innerLength / 4; ++i)
            list.push_back(GetU32(payload.Buffer() + 4 * i));
        }
        break;
      case vfb::kSubroutineBlock:
        ok = Skip(length) != 0;
        while (ok) {
          uint16_t inner = 0;
          uint32_t innerLength = 0;
          if (!good() || !ReadRecordHeader(&inner, &innerLength)) return 0;
          if (inner == vfb::kSubroutineBlockEnd) {
            ok = Skip(innerLength) != 0;
            break;
          }
          if (inner == vfb::kEndOfFile || inner == vfb::kEndOfFont) return 0;
          ok = Skip(innerLength) && (inner != vfb::kSubroutineStart || ReadSubroutines());
        }
        break;
      case vfb::kEncodingBlock:
        ok = Skip(length) && ReadEncoding(f);
        break;
      case vfb::kOldKerningPair: {
        ok = length == 6 && ReadWhole(*this, length);
        if (!ok) break;
        const uint8_t* data = payload.Buffer();
        const int32_t left = glyphOfCode(GetU16(data));
        const int32_t right = glyphOfCode(GetU16(data + 2));
        const int16_t value = GetI16(data + 4);
        GLYPH* glyph = left >= 0 ? f.glyphs.data()[left] : nullptr;
        if (glyph && right >= 0)
          glyph->SetKerningPair(right, ClampToInt16(-int32_t(value)), 0, 1, 0);
        break;
      }
      default:
        ok = Skip(length) != 0;
    }
    if (!ok) return 0;
  }

  // Trailing empty slots go, and the list keeps at most one growth step spare.
  while (f.glyphs.count > 0 && !f.glyphs.data()[f.glyphs.count - 1])
    --f.glyphs.count;
  f.glyphs.FreeExtra(true);
  f.file_name = OWNED_STRING(file_name.c_str());

  const MASTERINFO& master = f.masters.masters[0];
  f.ttinfo.os2_s_typo_ascender = master.ascender;
  f.ttinfo.os2_s_typo_descender = master.descender;
  f.ttinfo.os2_s_typo_line_gap =
      RoundHalfDown((double(master.ascender) - double(master.descender)) * 0.075);
  // The older form stores only the weight name; its code follows from it.
  f.info.weight_code = FindWeightCode(f.info.weight.Get());
  f.info.UpdateFontStyle();

  const int32_t read = int32_t(glyph_codes.size());
  for (int32_t i = 0; i < read && base + i < f.GlyphCount(); ++i) {
    GLYPH* glyph = f.glyphs.data()[base + i];
    if (!glyph) continue;
    const int32_t code = glyph_codes[size_t(i)];
    if (f.encoding && code >= 0) {
      const char* name = code >= ENCODING::kStandardCodes
                             ? extra_names[size_t(code - ENCODING::kStandardCodes)].Get()
                             : f.encoding->GetName(code);
      if (name) glyph->SetName(name);
    }
    if (glyph->components) {
      // Components name their glyph by code; those whose code has no glyph go.
      EXARRAY<SEACDATA>& components = *glyph->components;
      int32_t kept = 0;
      for (int32_t k = 0; k < components.count; ++k) {
        SEACDATA component = components.data()[k];
        component.index = glyphOfCode(component.index);
        if (component.index >= 0) components.data()[kept++] = component;
      }
      if (kept == 0)
        glyph->components.reset();
      else if (kept < components.count)
        components.RemoveAt(kept, components.count - kept, true);
    }
  }

  f.ttinfo.head_units_per_em = 1000;
  // Older glyphs have one master; a font information block that gave the
  // font more widens them.
  if (!MatchMasters(f)) return 0;
  return good() ? 1 : 0;
}
