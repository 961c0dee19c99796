// The CFF table reader: INDEX structures, DICTs, the Top and Private DICT
// values, Font DICTs and FDSelect, charset and encoding, the glyph loop, and
// the fvar table.
#include "formats/cff_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "formats/cff_strings.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/points.h"
#include "model/strings.h"
#include "model/ttinfo.h"

namespace {

// ---- big-endian reads; false when the stream ends first ----

bool ReadBytes(TTF_FILE* s, void* out, int32_t n) {
  return n <= 0 || s->Read(out, n) == n;
}

bool ReadU8(TTF_FILE* s, uint32_t* v) {
  uint8_t b = 0;
  if (!ReadBytes(s, &b, 1)) return false;
  *v = b;
  return true;
}

bool ReadU16(TTF_FILE* s, uint32_t* v) {
  uint8_t b[2] = {};
  if (!ReadBytes(s, b, 2)) return false;
  *v = uint32_t(b[0]) << 8 | b[1];
  return true;
}

bool ReadU32(TTF_FILE* s, uint32_t* v) {
  uint8_t b[4] = {};
  if (!ReadBytes(s, b, 4)) return false;
  *v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  return true;
}

// Operators of the Top DICT.
enum : int32_t {
  kOpVersion = 0,
  kOpNotice = 1,
  kOpFullName = 2,
  kOpFamilyName = 3,
  kOpWeight = 4,
  kOpFontBBox = 5,
  kOpUniqueID = 13,
  kOpXUID = 14,
  kOpCharset = 15,
  kOpEncoding = 16,
  kOpCharStrings = 17,
  kOpPrivate = 18,
  kOpCopyright = 1000,
  kOpIsFixedPitch = 1001,
  kOpItalicAngle = 1002,
  kOpUnderlinePosition = 1003,
  kOpUnderlineThickness = 1004,
  kOpFontMatrix = 1007,
  kOpMultipleMaster = 1024,
  kOpBlendAxisTypes = 1026,
  kOpROS = 1030,
  kOpFDArray = 1036,
  kOpFDSelect = 1037,
};

// Operators of the Private DICT.
enum : int32_t {
  kOpBlueValues = 6,
  kOpOtherBlues = 7,
  kOpFamilyBlues = 8,
  kOpFamilyOtherBlues = 9,
  kOpStdHW = 10,
  kOpStdVW = 11,
  kOpSubrs = 19,
  kOpDefaultWidthX = 20,
  kOpNominalWidthX = 21,
  kOpBlueScale = 1009,
  kOpBlueShift = 1010,
  kOpBlueFuzz = 1011,
  kOpStemSnapH = 1012,
  kOpStemSnapV = 1013,
  kOpForceBold = 1014,
  kOpForceBoldThreshold = 1015,
  kOpPrivate16 = 1016,
};

// One of the per-master arrays the Private DICTs fill: the values of master m,
// its count in FONTINFO, its capacity and its name for the warnings.
struct ZONEARRAY {
  int32_t* (*values)(MASTERINFO&);
  int32_t FONTINFO::*count;
  int32_t capacity;
  const char* name;
  uint32_t warned_bit;
};

const ZONEARRAY kBlueValues = {[](MASTERINFO& m) { return m.blue_values; },
                               &FONTINFO::blue_values_num, CFF_READER::kMaxBlueValues, "BlueValues",
                               1};
const ZONEARRAY kOtherBlues = {[](MASTERINFO& m) { return m.other_blues; },
                               &FONTINFO::other_blues_num, CFF_READER::kMaxOtherBlues, "OtherBlues",
                               2};
const ZONEARRAY kFamilyBlues = {[](MASTERINFO& m) { return m.family_blues; },
                                &FONTINFO::family_blues_num, CFF_READER::kMaxFamilyBlues,
                                "FamilyBlues", 4};
const ZONEARRAY kFamilyOtherBlues = {[](MASTERINFO& m) { return m.family_other_blues; },
                                     &FONTINFO::family_other_blues_num,
                                     CFF_READER::kMaxFamilyOtherBlues, "FamilyOtherBlues", 8};
const ZONEARRAY kStemSnapH = {[](MASTERINFO& m) { return m.stem_snap_h; },
                              &FONTINFO::stem_snap_h_num, CFF_READER::kMaxStemSnap, "StemSnapH",
                              16};
const ZONEARRAY kStemSnapV = {[](MASTERINFO& m) { return m.stem_snap_v; },
                              &FONTINFO::stem_snap_v_num, CFF_READER::kMaxStemSnap, "StemSnapV",
                              32};
constexpr uint32_t kWarnedXUID = 64;

// A DICT operand taken as a 16-bit font value.
int16_t Cut16(int32_t v) {
  return int16_t(uint16_t(uint32_t(v)));
}

}  // namespace

CFF_READER::CFF_READER() {
  charstring.resize(32767);
  work_encoding = std::make_unique<ENCODING>();
  // Without the list's encoding the accented glyphs find no base or accent,
  // which only costs them their components.
  g_EncodingList.LoadEncoding(work_encoding.get(), 2, 0);
}

CFF_READER::~CFF_READER() = default;

// ---- CFF_INDEX ----

void CFF_INDEX::Clear() {
  *this = CFF_INDEX();
}

void CFF_INDEX::Free() {
  data.clear();
  data.shrink_to_fit();
}

int32_t CFF_INDEX::ItemSize(int32_t i) const {
  if (i < 0 || i >= count || size_t(i) + 1 >= offsets.size()) return 0;
  return offsets[size_t(i) + 1] - offsets[size_t(i)];
}

int32_t CFF_INDEX::Read(TTF_FILE* stream, bool loadData, int64_t limit) {
  Clear();
  uint32_t n = 0;
  if (!ReadU16(stream, &n)) return kCffEndOfData;
  if (n == 0) return 0;
  uint32_t offSize = 0;
  if (!ReadU8(stream, &offSize)) return kCffEndOfData;
  if (offSize < 1 || offSize > 4) return kCffBadIndex;
  // The offsets must lie inside the table before they are allocated.
  const int64_t offsetBytes = int64_t(n + 1) * offSize;
  if (int64_t(stream->Tell()) + offsetBytes > limit) return kCffBadIndex;
  std::vector<uint8_t> raw(static_cast<size_t>(offsetBytes));
  if (!ReadBytes(stream, raw.data(), int32_t(offsetBytes))) return kCffEndOfData;
  const int64_t start = stream->Tell();
  std::vector<int32_t> read(n + 1);
  int64_t previous = 0;
  for (uint32_t i = 0; i <= n; ++i) {
    int64_t v = 0;
    for (uint32_t k = 0; k < offSize; ++k)
      v = v << 8 | raw[size_t(i * offSize + k)];
    // Offsets count from 1; one below that, going backwards or past the end
    // of the table would point outside the data.
    v -= 1;
    if (v < previous || start + v > limit) return kCffBadIndex;
    previous = v;
    read[i] = int32_t(v);
  }
  offsets = std::move(read);
  data_position = int32_t(start);
  count = uint16_t(n);
  if (loadData) {
    const int32_t last = offsets.back();
    data.assign(size_t(last) + 1, 0);
    if (!ReadBytes(stream, data.data(), last)) {
      Clear();
      return kCffEndOfData;
    }
  }
  return count;
}

void CFF_INDEX::GetString(int32_t i, OWNED_STRING* out) const {
  if (!out) return;
  out->Reset();
  if (i < 0 || i >= count || data.empty()) return;
  const std::string text(reinterpret_cast<const char*>(data.data()) + offsets[size_t(i)],
                         size_t(ItemSize(i)));
  *out = OWNED_STRING(text.c_str());
}

// ---- strings, biases and the parser range ----

const char* CFF_READER::GetString(int32_t sid) const {
  if (sid < 0) return nullptr;
  if (sid < kCffStandardStringCount) return kCffStandardStrings[sid];
  const size_t i = size_t(sid - kCffStandardStringCount);
  return i < strings.size() ? strings[i].c_str() : nullptr;
}

int32_t CFF_READER::SubrBias(int32_t count) {
  return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

void CFF_READER::SetSource(const uint8_t* data, int32_t start, int32_t length) {
  source = data;
  source_position = start;
  source_end = start + length;
}

int32_t CFF_READER::ReadDictToken() {
  stack_count = 0;
  while (true) {
    if (source_position >= source_end) return kCffEndOfData;
    const uint8_t b = source[source_position++];
    if (b <= 27) {
      if (b == 12) {
        if (source_position >= source_end) return kCffEndOfData;
        return 1000 + source[source_position++];
      }
      return b;
    }
    if (b == 28) {
      if (source_end - source_position < 2) return kCffEndOfData;
      const int16_t v =
          int16_t(uint16_t(source[source_position] << 8 | source[source_position + 1]));
      source_position += 2;
      PushInt(v);  // beyond 48 operands the value is dropped
    } else if (b == 29) {
      if (source_end - source_position < 4) return kCffEndOfData;
      const uint32_t v = uint32_t(source[source_position]) << 24 |
                         uint32_t(source[source_position + 1]) << 16 |
                         uint32_t(source[source_position + 2]) << 8 | source[source_position + 3];
      source_position += 4;
      PushInt(int32_t(v));
    } else if (b == 30) {
      // A decimal text of nibbles; read as a double whatever the locale.
      static constexpr const char* kNibble[16] = {"0", "1", "2", "3", "4",  "5", "6", "7",
                                                  "8", "9", ".", "E", "E-", "",  "-", ""};
      std::string text;
      int nibbles = 0;
      bool ended = false;
      while (!ended) {
        if (source_position >= source_end) return kCffEndOfData;
        const uint8_t pair = source[source_position++];
        for (int half = 0; half < 2 && !ended; ++half) {
          const int nibble = half == 0 ? pair >> 4 : pair & 15;
          if (++nibbles > 64) return kCffRealTooLong;
          if (nibble == 15) {
            ended = true;
          } else {
            text += kNibble[nibble];
            if (text.size() > 128) return kCffRealTooLong;
          }
        }
      }
      // A text that does not read as a number (an exponent without digits,
      // two points) gives its readable start, as a scan would; nothing at
      // all gives 0.
      double value = 0.0;
      const char* first = text.c_str();
      if (std::from_chars(first, first + text.size(), value).ec == std::errc::result_out_of_range)
        value = text.find("E-") != std::string::npos ? 0.0 : text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
      PushReal(value);
    } else if (b == 31) {
      stack_count = 0;
      endchar = 0;
      const int32_t r = RunCharstring(nullptr);
      if (r < 0) return r;
      // The values the code left stay on the stack as operands.
      if (!endchar) return kCffEndOfData;
    } else if (b <= 246) {
      PushInt(int32_t(b) - 139);
    } else if (b <= 254) {
      if (source_position >= source_end) return kCffEndOfData;
      const int32_t next = source[source_position++];
      PushInt(b <= 250 ? (b - 247) * 256 + next + 108 : -(b - 251) * 256 - next - 108);
    }
    // 255 is reserved and ignored.
  }
}

// ---- fvar and MMFX ----

int32_t CFF_READER::ReadFvar(TTF_FILE* s, int32_t offset, FONT* f) {
  if (!f) return kCffNoFont;
  if (!s || offset < 0) return 0;
  if (!f->mm_space) f->mm_space = std::make_unique<MMSPACE>();
  MMSPACE& space = *f->mm_space;
  s->Seek(offset, kTtfSeekSet);
  uint32_t version = 0, offsetToData = 0, countSizePairs = 0, axisCount = 0, axisSize = 0,
           instanceCount = 0, instanceSize = 0;
  if (!ReadU32(s, &version) || !ReadU16(s, &offsetToData) || !ReadU16(s, &countSizePairs) ||
      !ReadU16(s, &axisCount) || !ReadU16(s, &axisSize) || !ReadU16(s, &instanceCount) ||
      !ReadU16(s, &instanceSize))
    return 0;
  const int axes = int(std::min<uint32_t>(axisCount, MMSPACE::kMaxAxes));
  // Every axis has its record, unnamed until BlendAxisTypes names it.
  for (int a = 0; a < MMSPACE::kMaxAxes; ++a) {
    if (a < axes) {
      if (!space.axes[a]) space.axes[a] = new MMAXIS(nullptr);
    } else if (space.axes[a]) {
      delete space.axes[a];
      space.axes[a] = nullptr;
      space.design_map_count[a] = 0;
    }
  }
  space.axis_count = axes;
  // Minima, maxima and coordinates are signed 16.16 values; their integer
  // part keeps the sign.
  const int64_t base = int64_t(offset) + offsetToData;
  for (int a = 0; a < axes; ++a) {
    s->Seek(int32_t(std::min<int64_t>(base + int64_t(a) * 20, INT32_MAX)), kTtfSeekSet);
    uint32_t tag = 0, minimum = 0, defaultValue = 0, maximum = 0;
    if (!ReadU32(s, &tag) || !ReadU32(s, &minimum) || !ReadU32(s, &defaultValue) ||
        !ReadU32(s, &maximum)) {
      // A cut-off table keeps the axes read whole.
      for (int b = a; b < axes; ++b) {
        delete space.axes[b];
        space.axes[b] = nullptr;
        space.design_map_count[b] = 0;
      }
      space.axis_count = a;
      break;
    }
    space.design_map_count[a] = 2;
    space.design_map[a][0] = {double(int32_t(minimum) >> 16), 0.0};
    space.design_map[a][1] = {double(int32_t(maximum) >> 16), 1.0};
  }
  f->instances.RemoveAt(0, f->instances.Count(), false);
  // Room for every instance at once: the list grows by a slot or two at a
  // time, and 65 535 single appends would copy it over and over.
  f->instances.GrowBy(int32_t(instanceCount));
  for (uint32_t i = 0; i < instanceCount; ++i) {
    const int64_t at = base + int64_t(axisCount) * 20 + int64_t(i) * instanceSize + 4;
    if (at > s->Length()) break;
    s->Seek(int32_t(at), kTtfSeekSet);
    MM_INSTANCE instance;
    bool whole = true;
    for (int a = 0; a < space.axis_count && whole; ++a) {
      uint32_t v = 0;
      whole = ReadU32(s, &v);
      instance.position[a] = double(int32_t(v) >> 16);
    }
    if (!whole) break;
    f->instances.Append(&instance, 1);
  }
  return 0;
}

int32_t CFF_READER::ReadMMFX(TTF_FILE*, int32_t, int32_t, FONT* f) {
  return f ? 0 : kCffNoFont;
}

// ---- the Top and Private DICTs ----

namespace {

// What the Top and Private DICTs leave for the later steps of ReadCFF.
struct DICTVALUES {
  int64_t charset = 0;
  int64_t encoding = 0;
  int64_t char_strings = 0;
  int64_t fd_array = 0;
  int64_t fd_select = 0;
  bool has_private = false;
  int64_t private_size = 0;
  int64_t private_offset = 0;
  // BlendAxisTypes may come before MultipleMaster, which makes the axes of
  // a font without fvar: the names wait here for them.
  std::vector<std::string> axis_types;
  bool std_hw = false;
  bool std_vw = false;
  uint32_t warned = 0;    // arrays already reported as cut
  int64_t table_end = 0;  // table-relative
};

int32_t Exactly(const CFF_READER& r, int32_t n) {
  if (r.stack_count > n) return kCffTooManyOperands;
  if (r.stack_count < n) return kCffTooFewOperands;
  return 0;
}

void StoreString(CFF_READER& r, OWNED_STRING* field) {
  const char* text = r.GetString(r.stack[0].value);
  if (text) SetString(field, text);
}

void Warn(CFF_READER& r, DICTVALUES& d, uint32_t bit, const std::string& text) {
  if (d.warned & bit) return;
  d.warned |= bit;
  r.warnings.push_back(text);
}

// Gives an axis its name and type, keeping its design map.
void NameAxis(MMAXIS& axis, const char* name) {
  const MMAXIS named(name);
  std::memcpy(axis.name, named.name, sizeof axis.name);
  std::memcpy(axis.short_name, named.short_name, sizeof axis.short_name);
  std::memcpy(axis.type, named.type, sizeof axis.type);
}

// Delta-decoded values appended to every master's array; values past the
// array's capacity are dropped with a warning (a CID-keyed font adds the
// values of every Private DICT to the same arrays).
void AppendZones(CFF_READER& r, DICTVALUES& d, const ZONEARRAY& z) {
  int32_t& count = r.font->info.*z.count;
  count = std::clamp(count, 0, z.capacity);
  const int32_t keep = std::min(r.stack_count, z.capacity - count);
  if (keep < r.stack_count)
    Warn(r, d, z.warned_bit,
         std::string(z.name) + ": values beyond the " + std::to_string(z.capacity) +
             " the font keeps were dropped");
  for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m) {
    int32_t* values = z.values(r.font->masters.masters[m]);
    int32_t previous = 0;
    for (int32_t i = 0; i < keep; ++i) {
      previous = WrapAdd(previous, r.stack[i].master[m]);
      values[count + i] = previous;
    }
  }
  count += keep;
}

MMSPACE& Space(FONT& f) {
  if (!f.mm_space) f.mm_space = std::make_unique<MMSPACE>();
  return *f.mm_space;
}

int32_t MultipleMaster(CFF_READER& r, DICTVALUES& d) {
  if (r.stack_count <= 4) return kCffMultipleMasterOperands;
  const int32_t n = r.stack[0].value;
  if (n < 1 || n > CFF_READER::kMaxMasters) return kCffTooManyMasters;
  const int axes = std::min(r.stack_count - 4, MMSPACE::kMaxAxes);
  MMSPACE& space = Space(*r.font);
  if (space.axis_count == 0) {
    // No fvar table made the axes: the DICT's own count makes them, named
    // from BlendAxisTypes when it came first, with the default map.
    space.master_count = 1;
    for (int a = 0; a < axes; ++a) {
      const bool named = size_t(a) < d.axis_types.size();
      space.AddAxis(named ? d.axis_types[size_t(a)].c_str() : nullptr);
    }
  } else if (space.axis_count != axes) {
    return kCffAxisCountDiffers;
  }
  r.masters = n;
  space.master_count = n;
  r.font->info.weight_vector.count = n;
  for (int32_t m = 0; m < n; ++m)
    for (int a = 0; a < MMSPACE::kMaxAxes; ++a)
      space.masters[m].position[a] = a < axes ? double((m >> a) & 1) : 0.0;
  double design[MMSPACE::kMaxAxes] = {};
  for (int a = 0; a < axes; ++a) {
    design[a] = r.stack[1 + a].real;
    if (space.design_map_count[a] < 2) {
      space.design_map_count[a] = 2;
      space.design_map[a][0] = {0.0, 0.0};
      space.design_map[a][1] = {1000.0, 1.0};
    }
  }
  space.GetWeightVector(design, r.font->info.weight_vector);
  return 0;
}

int32_t TopOperator(CFF_READER& r, int32_t op, DICTVALUES& d) {
  FONTINFO& info = r.font->info;
  MASTERTABLE& table = r.font->masters;
  int32_t e = 0;
  int32_t v = 0;
  double x = 0.0;
  switch (op) {
    case kOpVersion:
    case kOpNotice:
    case kOpFullName:
    case kOpFamilyName:
    case kOpWeight:
    case kOpCopyright: {
      if ((e = Exactly(r, 1)) != 0) return e;
      OWNED_STRING* field = op == kOpVersion      ? &info.version
                            : op == kOpNotice     ? &info.notice
                            : op == kOpFullName   ? &info.full_name
                            : op == kOpFamilyName ? &info.family_name
                            : op == kOpWeight     ? &info.weight
                                                  : &info.copyright;
      StoreString(r, field);
      return 0;
    }
    case kOpFontBBox:
      if ((e = Exactly(r, 4)) != 0) return e;
      // Every master slot is written, so the order of FontBBox and
      // MultipleMaster in the DICT does not matter.
      for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m) {
        SRECT& box = table.masters[m].font_bbox;
        box.xMin = Cut16(r.stack[0].master[m]);
        box.yMin = Cut16(r.stack[1].master[m]);
        box.xMax = Cut16(r.stack[2].master[m]);
        box.yMax = Cut16(r.stack[3].master[m]);
      }
      return 0;
    case kOpUniqueID:
      if ((e = r.PopInt(&v)) < 0) return e;
      info.unique_id = v;
      return 0;
    case kOpXUID: {
      const int32_t keep = std::min(r.stack_count, CFF_READER::kMaxXUID);
      if (keep < r.stack_count)
        Warn(r, d, kWarnedXUID, "XUID: values beyond the 20 the font keeps were dropped");
      for (int32_t i = 0; i < keep; ++i)
        info.xuid[i] = r.stack[i].value;
      info.xuid_num = uint16_t(keep);
      return 0;
    }
    case kOpCharset:
    case kOpEncoding:
    case kOpCharStrings:
    case kOpFDArray:
    case kOpFDSelect:
      if ((e = Exactly(r, 1)) != 0) return e;
      (op == kOpCharset       ? d.charset
       : op == kOpEncoding    ? d.encoding
       : op == kOpCharStrings ? d.char_strings
       : op == kOpFDArray     ? d.fd_array
                              : d.fd_select) = r.stack[0].value;
      return 0;
    case kOpPrivate:
      if ((e = Exactly(r, 2)) != 0) return e;
      d.has_private = true;
      d.private_size = r.stack[0].value;
      d.private_offset = r.stack[1].value;
      return 0;
    case kOpIsFixedPitch:
      if ((e = r.PopInt(&v)) < 0) return e;
      info.is_fixed_pitch = v;
      return 0;
    case kOpItalicAngle:
      if ((e = r.PopReal(&x)) < 0) return e;
      info.italic_angle = x;
      return 0;
    case kOpUnderlinePosition:
      if ((e = r.PopInt(&v)) < 0) return e;
      info.underline_position = Cut16(v);
      return 0;
    case kOpUnderlineThickness:
      if ((e = r.PopInt(&v)) < 0) return e;
      info.underline_thickness = Cut16(v);
      return 0;
    case kOpFontMatrix:
      if ((e = Exactly(r, 6)) != 0) return e;
      for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m)
        for (int i = 0; i < 6; ++i)
          table.masters[m].font_matrix[i] = r.stack[i].real;
      return 0;
    case kOpMultipleMaster:
      return MultipleMaster(r, d);
    case kOpBlendAxisTypes: {
      MMSPACE& space = Space(*r.font);
      d.axis_types.clear();
      for (int32_t k = 0; k < r.stack_count; ++k) {
        const char* name = r.GetString(r.stack[k].value);
        d.axis_types.emplace_back(name ? name : "");
        if (k >= MMSPACE::kMaxAxes) continue;
        // The axes of fvar have no names of their own, and those that a
        // MultipleMaster before this operator made are unnamed; axes not
        // made yet take their names when MultipleMaster makes them.
        if (k < space.axis_count && space.axes[k] && !space.axes[k]->name[0])
          NameAxis(*space.axes[k], name);
      }
      return 0;
    }
    case kOpROS:
      r.cid_keyed = 1;
      return 0;
    default:
      return 0;
  }
}

// A Private DICT operator of Font DICT fd. Widths and Subrs are kept for the
// first 256 Font DICTs only: FDSelect cannot name the others.
int32_t PrivateOperator(CFF_READER& r, int32_t op, size_t fd, int64_t privateOffset,
                        DICTVALUES& d) {
  MASTERTABLE& table = r.font->masters;
  int32_t e = 0;
  switch (op) {
    case kOpBlueValues:
      AppendZones(r, d, kBlueValues);
      return 0;
    case kOpOtherBlues:
      AppendZones(r, d, kOtherBlues);
      return 0;
    case kOpFamilyBlues:
      AppendZones(r, d, kFamilyBlues);
      return 0;
    case kOpFamilyOtherBlues:
      AppendZones(r, d, kFamilyOtherBlues);
      return 0;
    case kOpStemSnapH:
      AppendZones(r, d, kStemSnapH);
      return 0;
    case kOpStemSnapV:
      AppendZones(r, d, kStemSnapV);
      return 0;
    case kOpStdHW:
    case kOpStdVW:
    case kOpBlueShift:
    case kOpBlueFuzz:
    case kOpForceBold:
      if ((e = Exactly(r, 1)) != 0) return e;
      for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m) {
        MASTERINFO& mi = table.masters[m];
        const int32_t v = r.stack[0].master[m];
        (op == kOpStdHW       ? mi.std_hw
         : op == kOpStdVW     ? mi.stem_width
         : op == kOpBlueShift ? mi.blue_shift
         : op == kOpBlueFuzz  ? mi.blue_fuzz
                              : mi.force_bold) = v;
      }
      if (op == kOpStdHW) d.std_hw = true;
      if (op == kOpStdVW) d.std_vw = true;
      return 0;
    case kOpSubrs: {
      if ((e = Exactly(r, 1)) != 0) return e;
      const int64_t at = privateOffset + r.stack[0].value;
      // Outside the table (the table's start included, where no INDEX of
      // subroutines can be) the offset names no INDEX.
      if (at <= 0 || at >= d.table_end) return kCffBadSubrs;
      if (fd < r.local_subrs_offsets.size()) r.local_subrs_offsets[fd] = int32_t(at);
      return 0;
    }
    case kOpDefaultWidthX:
    case kOpNominalWidthX: {
      if ((e = Exactly(r, 1)) != 0) return e;
      auto& widths = op == kOpDefaultWidthX ? r.default_widths : r.nominal_widths;
      if (fd >= r.local_subrs_offsets.size()) return 0;
      if (widths.empty())
        widths.assign(r.local_subrs_offsets.size(),
                      std::vector<int32_t>(size_t(CFF_READER::kMaxMasters), 0));
      for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m)
        widths[fd][size_t(m)] = r.stack[0].master[m];
      return 0;
    }
    case kOpBlueScale:
      if ((e = Exactly(r, 1)) != 0) return e;
      for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m)
        table.masters[m].blue_scale = r.stack[0].real;
      return 0;
    case kOpForceBoldThreshold:
      if ((e = Exactly(r, 1)) != 0) return e;
      table.force_bold_threshold = r.stack[0].real;
      return 0;
    case kOpPrivate16:
      return Exactly(r, 1);
    default:
      return 0;
  }
}

// The standard stem merged into its snap list of every master: appended
// when some master lacks it (while there is room), or the whole list when
// the list is empty.
void MergeStandardStem(CFF_READER& r, DICTVALUES& d, const ZONEARRAY& z,
                       int32_t MASTERINFO::*standard) {
  int32_t& count = r.font->info.*z.count;
  count = std::clamp(count, 0, z.capacity);
  MASTERINFO* masters = r.font->masters.masters;
  const int32_t n = CFF_READER::kMaxMasters;
  if (count == 0) {
    for (int32_t m = 0; m < n; ++m)
      z.values(masters[m])[0] = masters[m].*standard;
    count = 1;
    return;
  }
  bool missing = false;
  for (int32_t m = 0; m < r.masters && !missing; ++m) {
    const int32_t* values = z.values(masters[m]);
    missing = std::find(values, values + count, masters[m].*standard) == values + count;
  }
  if (!missing) return;
  if (count >= z.capacity) {
    Warn(r, d, z.warned_bit,
         std::string(z.name) + ": values beyond the " + std::to_string(z.capacity) +
             " the font keeps were dropped");
    return;
  }
  for (int32_t m = 0; m < n; ++m)
    z.values(masters[m])[count] = masters[m].*standard;
  ++count;
}

void SortZones(CFF_READER& r, const ZONEARRAY& z) {
  const int32_t count = std::clamp(r.font->info.*z.count, 0, z.capacity);
  for (int32_t m = 0; m < CFF_READER::kMaxMasters; ++m) {
    int32_t* values = z.values(r.font->masters.masters[m]);
    std::sort(values, values + count);
  }
}

void MakeStemRecords(CFF_READER& r, const ZONEARRAY& z, EXARRAY<TTINFO_STEMRECORD>& records) {
  const int32_t count = std::clamp(r.font->info.*z.count, 0, z.capacity);
  const int32_t* values = z.values(r.font->masters.masters[0]);
  for (int32_t k = 0; k < count; ++k)
    records[k] = TTINFO_STEMRECORD(values[k], 1000);
}

}  // namespace

// ---- the table ----

int32_t CFF_READER::ReadCFF(TTF_FILE* s, int32_t offset, FONT* f, const PROGRESSFUNCTION& progress,
                            int32_t) {
  if (!f) return kCffNoFont;
  stream = s;
  table_offset = offset;
  font = f;
  cid_keyed = 0;
  if (!s || offset < 0) return kCffEndOfData;
  const int64_t streamEnd = s->Length();
  const int64_t limit =
      table_length ? std::min<int64_t>(int64_t(offset) + table_length, streamEnd) : streamEnd;
  if (offset >= limit) return kCffEndOfData;
  // Seeks to a table-relative position; false outside the table.
  auto seekTable = [&](int64_t at) {
    if (at < 0 || offset + at > limit) return false;
    return s->Seek(int32_t(offset + at), kTtfSeekSet) == offset + at;
  };
  // True when the next n bytes lie inside the table.
  auto inTable = [&](int64_t n) { return int64_t(s->Tell()) + n <= limit; };

  // Header, Name INDEX, Top DICT INDEX, String INDEX, global subroutines.
  uint8_t header[4] = {};
  if (!seekTable(0) || !ReadBytes(s, header, 4)) return kCffEndOfData;
  if (!seekTable(header[2])) return kCffEndOfData;
  CFF_INDEX names;
  int32_t r = names.Read(s, true, limit);
  if (r < 0) return r;
  if (r == 0) return kCffEmptyNameIndex;
  OWNED_STRING text;
  names.GetString(0, &text);
  if (!text.IsNull()) SetString(&f->info.font_name, text.Get());
  CFF_INDEX top;
  r = top.Read(s, true, limit);
  if (r < 0) return r;
  if (r == 0 || top.ItemSize(0) == 0) return kCffEmptyTopDict;
  CFF_INDEX stringIndex;
  r = stringIndex.Read(s, true, limit);
  if (r < 0) return r;
  strings.clear();
  for (int32_t i = 0; i < stringIndex.count; ++i)
    strings.emplace_back(
        reinterpret_cast<const char*>(stringIndex.data.data()) + stringIndex.offsets[size_t(i)],
        size_t(stringIndex.ItemSize(i)));
  stringIndex.Clear();
  r = global_subrs.Read(s, true, limit);
  if (r < 0) return r;
  global_bias = SubrBias(global_subrs.count);

  // The Top DICT (only the first font of a set is read).
  DICTVALUES d;
  d.table_end = limit - offset;
  masters = 1;
  MMSPACE& space = Space(*f);
  SetSource(top.data.data(), top.offsets[0], top.ItemSize(0));
  int32_t token = 0;
  while ((token = ReadDictToken()) >= 0) {
    if ((r = TopOperator(*this, token, d)) < 0) return r;
  }
  if (token != kCffEndOfData) return token;
  if (space.master_count <= 1) {
    std::strcpy(space.masters[0].name, "Untitled");
  } else {
    const int n = std::clamp(space.master_count, 1, MMSPACE::kMaxMasters);
    for (int m = 0; m < n; ++m) {
      space.UpdateMasterName(m);
      space.masters[m].number = m + 1;
    }
  }

  // Font DICTs: only their Private DICTs are taken. Every Font DICT keeps its
  // own slot, so one without a Private DICT or without Subrs moves no other
  // Font DICT's values.
  int32_t fdCount = 1;
  std::vector<uint8_t> hasPrivate(1, d.has_private ? 1 : 0);
  private_sizes.assign(1, int32_t(d.private_size));
  private_offsets.assign(1, int32_t(d.private_offset));
  if (d.has_private && (d.private_size < 0 || d.private_size > INT32_MAX || d.private_offset < 0 ||
                        d.private_offset > INT32_MAX))
    return kCffBadPrivate;
  if (d.fd_array != 0) {
    if (!seekTable(d.fd_array)) return kCffBadIndex;
    CFF_INDEX fds;
    r = fds.Read(s, true, limit);
    if (r < 0) return r;
    fdCount = std::max<int32_t>(fds.count, 1);
    hasPrivate.assign(size_t(fdCount), 0);
    private_sizes.assign(size_t(fdCount), 0);
    private_offsets.assign(size_t(fdCount), 0);
    for (int32_t k = 0; k < fds.count; ++k) {
      SetSource(fds.data.data(), fds.offsets[size_t(k)], fds.ItemSize(k));
      while ((token = ReadDictToken()) >= 0) {
        if (token != kOpPrivate) continue;
        if ((r = Exactly(*this, 2)) != 0) return r;
        if (stack[0].value < 0 || stack[1].value < 0) return kCffBadPrivate;
        hasPrivate[size_t(k)] = 1;
        private_sizes[size_t(k)] = stack[0].value;
        private_offsets[size_t(k)] = stack[1].value;
      }
    }
  }
  const size_t reachable = size_t(std::min(fdCount, 256));
  local_subrs_offsets.assign(reachable, 0);
  local_subrs.clear();
  local_subrs.resize(reachable);
  local_biases.assign(reachable, 0);
  nominal_widths.clear();
  default_widths.clear();

  // Private DICTs. Font DICTs that share one take its values once; the sum
  // of the others cannot pass the table unless they overlap, which is where
  // a hostile table would make the reader parse the same bytes over and over.
  std::vector<std::pair<int64_t, int64_t>> seen;  // (offset, size) -> index k
  std::vector<size_t> seenFd;
  int64_t parsed = 0;
  for (size_t k = 0; k < size_t(fdCount); ++k) {
    if (!hasPrivate[k]) continue;
    const int64_t size = private_sizes[k];
    const int64_t at = private_offsets[k];
    if (size < 0 || at < 0 || offset + at + size > limit) return kCffBadPrivate;
    const auto found = std::find(seen.begin(), seen.end(), std::make_pair(at, size));
    if (found != seen.end()) {
      const size_t j = seenFd[size_t(found - seen.begin())];
      if (k < reachable && j < reachable) {
        local_subrs_offsets[k] = local_subrs_offsets[j];
        if (!nominal_widths.empty()) nominal_widths[k] = nominal_widths[j];
        if (!default_widths.empty()) default_widths[k] = default_widths[j];
      }
      continue;
    }
    if (seen.size() < 256) {
      seen.emplace_back(at, size);
      seenFd.push_back(k);
    }
    parsed += size;
    if (parsed > limit - offset) return kCffBadPrivate;
    std::vector<uint8_t> bytes(size_t(size) + 1, 0);
    if (!seekTable(at) || !ReadBytes(s, bytes.data(), int32_t(size))) return kCffEndOfData;
    SetSource(bytes.data(), 0, int32_t(size));
    while ((token = ReadDictToken()) >= 0) {
      if ((r = PrivateOperator(*this, token, k, at, d)) < 0) return r;
    }
    if (token != kCffEndOfData) return token;
  }

  // Local subroutines, one INDEX per Font DICT that names one.
  for (size_t k = 0; k < reachable; ++k) {
    if (local_subrs_offsets[k] == 0) continue;
    if (!seekTable(local_subrs_offsets[k])) return kCffBadSubrs;
    auto index = std::make_unique<CFF_INDEX>();
    r = index->Read(s, true, limit);
    if (r < 0) return r;
    local_biases[k] = SubrBias(index->count);
    local_subrs[k] = std::move(index);
  }

  // CharStrings, read without their data.
  if (d.char_strings == 0) return kCffNoCharStrings;
  if (!seekTable(d.char_strings)) return kCffBadIndex;
  CFF_INDEX charStrings;
  r = charStrings.Read(s, false, limit);
  if (r < 0) return r;
  const int32_t glyphCount = charStrings.count;

  // FDSelect.
  fd_select.assign(size_t(glyphCount), 0);
  if (d.fd_select != 0) {
    uint32_t format = 0;
    if (!seekTable(d.fd_select) || !inTable(1) || !ReadU8(s, &format)) return kCffBadFDSelect;
    if (format == 0) {
      if (s->Tell() + int64_t(glyphCount) > limit || !ReadBytes(s, fd_select.data(), glyphCount))
        return kCffEndOfData;
      for (uint8_t fd : fd_select)
        if (fd >= fdCount) return kCffBadFDSelect;
    } else if (format == 3) {
      uint32_t ranges = 0;
      if (!inTable(2) || !ReadU16(s, &ranges)) return kCffEndOfData;
      if (s->Tell() + int64_t(ranges) * 3 + 2 > limit) return kCffEndOfData;
      std::vector<uint8_t> raw(size_t(ranges) * 3 + 2);
      if (!ReadBytes(s, raw.data(), int32_t(raw.size()))) return kCffEndOfData;
      auto firstOf = [&](uint32_t i) { return int32_t(raw[i * 3] << 8 | raw[i * 3 + 1]); };
      for (uint32_t i = 0; i < ranges; ++i) {
        const int32_t first = firstOf(i);
        const int32_t next = firstOf(i + 1);  // the sentinel after the last
        const uint8_t fd = raw[i * 3 + 2];
        if (next < first) return kCffBadFDSelect;
        if (fd >= fdCount) return kCffBadFDSelect;
        for (int32_t g = first; g < std::min(next, glyphCount); ++g)
          fd_select[size_t(g)] = fd;
      }
    }
    // Other formats leave every glyph on Font DICT 0.
  }

  if (progress) {
    int32_t range[2] = {0, glyphCount};
    progress(progress::kRange, reinterpret_cast<intptr_t>(range));
  }

  // Charset: one SID (CID) per glyph; entries past the glyph count are not read.
  charset.assign(size_t(glyphCount), 0);
  if (d.charset >= 0 && d.charset <= 2) {
    const uint16_t* predefined = d.charset == 0   ? kCffISOAdobeCharset
                                 : d.charset == 1 ? kCffExpertCharset
                                                  : kCffExpertSubsetCharset;
    const int32_t size = d.charset == 0 ? 229 : d.charset == 1 ? 166 : 87;
    std::copy(predefined, predefined + std::min(size, glyphCount), charset.begin());
  } else {
    uint32_t format = 0;
    if (!seekTable(d.charset) || !inTable(1) || !ReadU8(s, &format)) return kCffEndOfData;
    if (format == 0) {
      for (int32_t g = 1; g < glyphCount; ++g) {
        uint32_t sid = 0;
        if (!inTable(2) || !ReadU16(s, &sid)) return kCffEndOfData;
        charset[size_t(g)] = uint16_t(sid);
      }
    } else if (format == 1 || format == 2) {
      for (int32_t g = 1; g < glyphCount;) {
        uint32_t first = 0, left = 0;
        if (!inTable(format == 1 ? 3 : 4) || !ReadU16(s, &first) ||
            !(format == 1 ? ReadU8(s, &left) : ReadU16(s, &left)))
          return kCffEndOfData;
        for (uint32_t j = 0; j <= left && g < glyphCount; ++j)
          charset[size_t(g++)] = uint16_t(first + j);
      }
    }
  }

  // Encoding.
  std::memset(encoding_codes, 0, sizeof encoding_codes);
  if (d.encoding == 0 || d.encoding == 1) {
    f->SetEncoding(1);
  } else {
    uint32_t format = 0, n = 0;
    if (!seekTable(d.encoding) || !inTable(2) || !ReadU8(s, &format) || !ReadU8(s, &n))
      return kCffEndOfData;
    if (!f->encoding) f->encoding = std::make_unique<ENCODING>();
    ENCODING& encoding = *f->encoding;
    encoding.Clear();
    // A glyph's code names the glyph; glyphs past the glyph count are
    // ignored, and so are codes past 255 that a range can reach.
    auto give = [&](int32_t g, uint32_t code) {
      if (g >= glyphCount || g > 255 || code > 255) return;
      encoding_codes[g] = uint8_t(code);
      const char* name = GetString(charset[size_t(g)]);
      if (name) encoding.SetName(int(code), name);
    };
    if ((format & 0x7F) == 0) {
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t code = 0;
        if (!inTable(1) || !ReadU8(s, &code)) return kCffEndOfData;
        give(int32_t(i) + 1, code);
      }
    } else if ((format & 0x7F) == 1) {
      int32_t g = 1;
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t first = 0, left = 0;
        if (!inTable(2) || !ReadU8(s, &first) || !ReadU8(s, &left)) return kCffEndOfData;
        for (uint32_t j = 0; j <= left; ++j)
          give(g++, first + j);
      }
    }
    if (format & 0x80) {
      uint32_t sups = 0;
      if (!inTable(1) || !ReadU8(s, &sups)) return kCffEndOfData;
      for (uint32_t i = 0; i < sups; ++i) {
        uint32_t code = 0, sid = 0;
        if (!inTable(3) || !ReadU8(s, &code) || !ReadU16(s, &sid)) return kCffEndOfData;
        const char* name = GetString(int32_t(sid));
        if (name) encoding.SetName(int(code), name);
      }
    }
    if (!f->custom_encoding) f->custom_encoding = std::make_unique<ENCODING>();
    f->custom_encoding->Assign(&encoding);
    encoding.FillEmptySlots();
    f->encoding_id = 0;
    f->encoding_not_loaded = 0;
    encoding.BuildUnicodes();
  }

  // The glyphs.
  int32_t toRead = glyphCount;
  if (toRead > kMaxGlyphs) {
    truncated = 1;
    glyphs_left_out += toRead - kMaxGlyphs;
    toRead = kMaxGlyphs;
  }
  // Names already given: a name the charset repeats, or a missing string,
  // gives the glyph a new unique name instead.
  std::unordered_set<std::string> taken;
  for (int32_t i = 0; i < f->glyphs.Count(); ++i) {
    const GLYPH* g = f->glyphs.data()[i];
    if (g && g->Name()) taken.insert(g->Name());
  }
  // Components to look up once every glyph is in: (glyph, slot, code).
  struct LATE_COMPONENT {
    int32_t glyph;
    UNRESOLVED_COMPONENT component;
  };
  std::vector<LATE_COMPONENT> late;
  for (int32_t i = 0; i < toRead; ++i) {
    const int32_t size = charStrings.ItemSize(i);
    // A charstring past the Type 2 limit is the glyph's own damage; the
    // INDEX around it is sound, so the reading goes on.
    const bool overlong = size > kMaxCharstring;
    if (!overlong) {
      if (charstring.size() < size_t(size) + 1) charstring.resize(size_t(size) + 1);
      s->Seek(charStrings.data_position + charStrings.offsets[size_t(i)], kTtfSeekSet);
      if (!ReadBytes(s, charstring.data(), size)) return kCffEndOfData;
    }
    stack_count = 0;

    auto glyph = std::make_unique<GLYPH>(masters);
    // Names of any length are kept whole.
    std::string given;
    if (cid_keyed) {
      given = "_" + std::to_string(i);
    } else if (const char* sidName = GetString(charset[size_t(i)])) {
      given = sidName;
    }
    glyph->SetName(given.c_str());
    if (!glyph->Name() || taken.count(glyph->Name())) {
      // The names the font's generator would try, from the glyph count on,
      // checked against the names given so far (the font's own name index
      // would be rebuilt for every glyph appended).
      char name[FONT::kGlyphNameSize] = {};
      int64_t number = f->GlyphCount();
      do {
        f->FormatGlyphName(int32_t(number++ & 0x7FFFFFFF), name, 0);
      } while (taken.count(name));
      glyph->SetName(name);
    }
    if (!glyph->hints) glyph->hints = std::make_unique<HINTSET>(masters);

    current_font_dict = fd_select[size_t(i)];
    r = overlong ? kCffEndOfData : ReadGlyph(glyph.get(), charstring.data(), size);
    if (r < 0) {
      // One damaged charstring costs its outline, not the font: the glyph
      // keeps its name and the width read before the damage (or the
      // default), and loses what it drew, its hints and components.
      auto bare = std::make_unique<GLYPH>(masters);
      bare->SetName(glyph->Name());
      for (int32_t m = 0; m < masters; ++m)
        bare->SetWidth(m, glyph->Width(m));
      glyph = std::move(bare);
      unresolved_components.clear();
      warnings.push_back("glyph " + std::to_string(i) + ": damaged, imported empty");
    }
    if (glyph->hints && glyph->hints->hhints.Count() == 0 && glyph->hints->vhints.Count() == 0)
      glyph->hints.reset();
    glyph->CheckConnections(nullptr);
    glyph->UpdateHintFlags();
    if (f->GlyphCount() >= kMaxGlyphs) {
      truncated = 1;
      ++glyphs_left_out;
    } else {
      taken.insert(glyph->Name() ? glyph->Name() : "");
      for (const UNRESOLVED_COMPONENT& c : unresolved_components)
        late.push_back({f->GlyphCount(), c});
      unresolved_components.clear();
      GLYPH* kept = glyph.release();
      f->glyphs.Append(&kept, 1);
    }
    if (i % 20 == 0 && progress && progress(progress::kPosition, i) != 0) break;
  }
  unresolved_components.clear();
  f->InvalidateNameIndex();

  // An accented glyph may come before its base or its accent: those are
  // looked up now that every glyph has its name.
  for (const LATE_COMPONENT& l : late) {
    GLYPH* g = f->GetGlyph(l.glyph);
    if (!g || !g->components || l.component.slot >= g->components->count) continue;
    g->components->data()[l.component.slot].index =
        f->FindGlyphForEncodingCode(l.component.code, work_encoding.get());
  }

  // The standard stems join their snap lists; the zones are sorted as
  // plain numbers; master 0's snap lists become the TrueType stems.
  if (d.std_hw) MergeStandardStem(*this, d, kStemSnapH, &MASTERINFO::std_hw);
  if (d.std_vw) MergeStandardStem(*this, d, kStemSnapV, &MASTERINFO::stem_width);
  for (const ZONEARRAY* z :
       {&kStemSnapH, &kFamilyBlues, &kFamilyOtherBlues, &kBlueValues, &kOtherBlues, &kStemSnapV})
    SortZones(*this, *z);
  MakeStemRecords(*this, kStemSnapH, f->ttinfo.hstem_data);
  MakeStemRecords(*this, kStemSnapV, f->ttinfo.vstem_data);
  return 0;
}
