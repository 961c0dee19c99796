// The Multiple Master metrics file (".mmm"): the binary metrics that go with a
// Multiple Master Type 1 font on Windows. It holds the font-wide values, the
// codes and the names of the glyphs written without a code, the design space,
// and per master its own widths, vertical metrics and kerning values. Reader
// and writer work on the font directly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/model_helpers.h"
#include "model/points.h"
#include "model/short_names.h"
#include "model/textfiles.h"
#include "model/weightvector.h"

namespace {

// Header fields sit at fixed positions below 376, and ParseFile refuses a variable block whose
// offset is smaller, so a block can never overlap the header.
constexpr uint32_t kMmmHeaderSize = 376;
// The writer must emit exactly this many bytes per axis before the map points: 2 + 32 + 32 + 6 + 2
// + 2 + 2 + 22 + 4 + 4 = 108. A changed field there shifts every later one.
constexpr uint32_t kAxisRecordSize = 108;
constexpr uint32_t kMapPointSize = 8;
// Fixed part of a master block. The seven offsets that begin at byte 124 fill it up to 152, and
// the value runs follow directly.
constexpr uint32_t kMasterRecordSize = 152;
constexpr uint32_t kInstanceNameSize = 32;
constexpr uint16_t kMmmVersion = 263;
constexpr uint32_t kHeaderMagic = 644;
// Codes are named through this encoding on both sides.
constexpr int32_t kMetricsEncodingId = 8;
// Larger files are refused as unreadable.
constexpr size_t kMaxFileSize = kMaxReadFileBytes;
// The 16-bit fields of the header bound what one file can describe.
constexpr size_t kMaxField16 = 0xFFFF;

// Result of WriteMMM, with nothing written, for a font whose unencoded names,
// pairs or instances exceed the format's 16-bit counts and sizes.
constexpr int kTooLarge = -3;
// ---- writing ----

class MmmByteWriter {
 public:
  // Keeps only the low eight bits. U16 and U32 are built on it, low byte first, so the file is
  // little-endian whatever the host is.
  void U8(uint32_t v) { bytes_.push_back(char(uint8_t(v))); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  // Values beyond 16 bits are held to the nearest end rather than wrapped.
  void I16(int64_t v) { U16(uint32_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)) & 0xFFFF); }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Negative values work because the high word is a floor and the fraction is added to it: -0.25
  // becomes high word -1 and low word 49152, which the reader turns back into -1 + 0.75.
  void Fixed(double x) {
    // The high word is floor(x), the low word the fraction in 1/65536 units,
    // rounded; a fraction that rounds up to a whole carries into the high word.
    if (!std::isfinite(x)) x = 0.0;
    // The limits keep the high word within a signed 16-bit value, so 40000 is stored as 32767.
    x = std::clamp(x, -32768.0, 32767.0);
    double high = std::floor(x);
    int32_t low = RoundHalfDown((x - high) * 65536.0);
    // A value such as 1.999999 gives a fraction of about 65535.93, which rounds to 65536. The low
    // word cannot hold that, so it becomes 0 and the high word 2.
    if (low >= 65536) {
      low -= 65536;
      high += 1.0;
    }
    const int32_t h = int32_t(std::clamp(high, -32768.0, 32767.0));
    U32((uint32_t(h) << 16) | uint32_t(low & 0xFFFF));
  }
  // A text field of exactly size bytes: the text cut to size bytes, zero-padded.
  void Text(const char* text, size_t size) {
    // The search for the end stops at size, so the text needs no terminator within that length; a
    // null pointer gives a field of zeros.
    size_t n = text ? strnlen(text, size) : 0;
    bytes_.append(text ? text : "", n);
    Zeros(size - n);
  }
  void Zeros(size_t n) { bytes_.append(n, '\0'); }
  // Alignment counts from the start of the file, since the buffer holds the file from its first
  // byte.
  void PadTo(size_t multiple) {
    while (bytes_.size() % multiple)
      U8(0);
  }
  size_t Size() const { return bytes_.size(); }
  // Overwrites bytes that must already exist. WriteMMM reserves the whole header first and fills
  // in counts and offsets as the blocks become known.
  void PutU16At(size_t at, uint32_t v) {
    bytes_[at] = char(uint8_t(v));
    bytes_[at + 1] = char(uint8_t(v >> 8));
  }
  void PutU32At(size_t at, uint32_t v) {
    PutU16At(at, v & 0xFFFF);
    PutU16At(at + 2, v >> 16);
  }
  // Hands out the live buffer, so text appended through the reference also moves Size() and with
  // it the offsets recorded later.
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// The order of the fields is their priority. The result points into the chosen string, so it may
// be used only while that string stays unchanged.
const char* FirstWithText(std::initializer_list<const OWNED_STRING*> fields, const char* fallback) {
  for (const OWNED_STRING* f : fields)
    if (!f->IsNull() && f->Get()[0]) return f->Get();
  return fallback;
}

// The file name without folder and extension.
std::string BaseName(const char* path) {
  std::string name = path ? path : "";
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The folder has been cut off before this search, so a dot in a folder name does no harm:
  // "fonts.v1/Demo" gives "Demo", and "a.b.mmm" gives "a.b".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Works on ASCII alone and ignores the locale; other bytes pass through unchanged.
char LowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char UpperAsciiChar(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The kerning values of pair i of glyph g, one per master (missing slots 0).
void PairValuesOf(const GLYPH& g, int32_t i, int32_t masters, int16_t* out) {
  // Zeroing first covers glyphs without values, pairs beyond the stored rows and masters beyond
  // the row width.
  std::fill(out, out + masters, int16_t(0));
  if (!g.kerningValues || i >= g.kerningValues->count) return;
  const EXARRAY<int16_t>& values = *g.kerningValues;
  // Values lie in rows of width entries, one row per pair: with width 4, pair 3 starts at entry
  // 12. The product is taken in 64 bits.
  const int16_t* slot = values.data() + int64_t(i) * values.width;
  for (int32_t m = 0; m < masters && m < values.width; ++m)
    out[m] = slot[m];
}

// In a code pair left and right are character codes; in a name pair they are positions in the list
// of named glyphs. The values are collected once here and later written master by master.
struct WrittenPair {
  uint16_t left = 0;
  uint16_t right = 0;
  int16_t values[MMSPACE::kMaxMasters] = {};
};

// The design position of an instance as the name the file stores: the axis
// coordinates and lower-case short names upper-cased, at most 31 bytes so the
// field stays terminated.
void InstanceName(MMSPACE& space, const double* position, char* out) {
  // The position goes through a weight vector because MakeInstanceName takes weights. The reader
  // expects the resulting words to alternate between coordinate and axis name.
  WEIGHTVECTOR weights;
  space.GetWeightVector(position, weights);
  char name[256] = {};
  space.MakeInstanceName(name, sizeof name, nullptr, weights, " ");
  // Clearing the full field and copying at most 31 bytes leaves at least one zero at the end.
  std::memset(out, 0, kInstanceNameSize);
  for (size_t i = 0; i < kInstanceNameSize - 1 && name[i]; ++i)
    out[i] = UpperAsciiChar(name[i]);
}

// ---- reading ----

// Bounded reads of the whole file; every read checks the bytes it needs.
class MmmByteReader {
 public:
  // Null data counts as size 0, so Has refuses any non-empty range of it.
  MmmByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  size_t Size() const { return size_; }
  // Compares by subtraction instead of adding at and bytes, so a huge offset from the file cannot
  // wrap around and pass.
  bool Has(uint64_t at, uint64_t bytes) const { return at <= size_ && bytes <= size_ - at; }
  // The single reads, Text included, index the data directly. Callers must first pass the range
  // through Has, as ParseFile does for the header, the tables and the value runs.
  uint8_t U8(size_t at) const { return data_[at]; }
  uint16_t U16(size_t at) const { return uint16_t(data_[at] | (data_[at + 1] << 8)); }
  int16_t I16(size_t at) const { return int16_t(U16(at)); }
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) | (uint32_t(U16(at + 2)) << 16); }
  double Fixed(size_t at) const {
    const uint32_t v = U32(at);
    // The high word is signed and the low word is an unsigned fraction, the mirror of
    // MmmByteWriter::Fixed: 0x00018000 reads as 1 + 0.5.
    return double(int16_t(uint16_t(v >> 16))) + double(v & 0xFFFF) / 65536.0;
  }
  // The text of a field of size bytes, up to its first zero.
  std::string Text(size_t at, size_t size) const {
    const char* p = reinterpret_cast<const char*>(data_ + at);
    return std::string(p, strnlen(p, size));
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

struct ParsedAxis {
  std::string type;
  std::string name;
  std::string short_name;
  int16_t first_design = 0;
  int16_t last_design = 0;
  int32_t point_count = 0;
  MMDESIGNPOINT points[MMSPACE::kMaxDesignPoints] = {};
};

// Widths and kerning values are kept as file positions, not copies, so they can be used only with
// the reader that ParseFile ran on. A run with no entries leaves its position at 0.
struct ParsedMaster {
  uint16_t ascender = 0;
  int16_t cap_height = 0;
  int16_t x_height = 0;
  int16_t descender_below = 0;  // stored as the negated descender
  double position[MMSPACE::kMaxAxes] = {};
  size_t widths = 0;  // file positions of the master's value runs
  size_t named_widths = 0;
  size_t code_pair_values = 0;
  size_t name_pair_values = 0;
};

// Holds the parse result apart from the font, so that a file refused halfway has touched nothing.
// The pair positions refer to the file bytes, which must stay alive until the kerning is applied.
struct ParsedFile {
  std::string menu_name;
  uint16_t ms_charset = 0;
  uint8_t family_byte = 0;
  int32_t first_code = 0;
  int32_t code_count = 0;
  std::vector<std::string> names;  // the named glyphs, in file order
  size_t code_pairs = 0;           // file position of the code pairs
  int32_t code_pair_count = 0;
  size_t name_pairs = 0;
  int32_t name_pair_count = 0;
  int32_t axis_count = 0;
  ParsedAxis axes[MMSPACE::kMaxAxes];
  int32_t master_count = 0;
  ParsedMaster masters[MMSPACE::kMaxMasters];
  std::vector<std::string> instances;
};

// Checks every offset and count against the file and the capacities and
// collects what the font takes. False for a malformed file.
bool ParseFile(const MmmByteReader& r, ParsedFile& f) {
  // This one check covers all the header reads below, the last of which ends at byte 352.
  if (!r.Has(0, kMmmHeaderSize)) return false;
  f.menu_name = r.Text(208, 32);
  f.ms_charset = r.U16(168);
  f.family_byte = r.U8(166);

  const int32_t first = r.U16(170);
  const int32_t last = r.U16(172);
  f.first_code = first;
  // The last code is inclusive, so 32 to 126 gives 95 codes. A last code below the first means an
  // empty range, which is how WriteMMM stores a font without encoded glyphs (255 and 0).
  f.code_count = std::max(0, last - first + 1);
  f.code_pair_count = r.U16(178);
  const int32_t namedCount = r.U16(182);
  const uint32_t namesSize = r.U16(184);
  f.name_pair_count = r.U16(186);
  f.axis_count = r.U16(196);
  f.master_count = r.U16(198);
  const int32_t instanceCount = r.U16(200);
  // Both counts index fixed-size arrays in ParsedFile and must be checked before the loops fill
  // them.
  if (f.axis_count > MMSPACE::kMaxAxes) return false;
  if (f.master_count < 1 || f.master_count > MMSPACE::kMaxMasters) return false;

  // Names block: namedCount zero-terminated names within namesSize bytes.
  if (namedCount > 0) {
    const uint32_t at = r.U32(320);
    if (at < kMmmHeaderSize || !r.Has(at, namesSize)) return false;
    f.names.reserve(size_t(namedCount));
    size_t p = at;
    const size_t end = size_t(at) + namesSize;
    for (int32_t i = 0; i < namedCount; ++i) {
      // More names announced than the block holds ends up here: in a block "a", zero, "b", zero
      // the second name leaves p at 4, the end, and a third is refused.
      if (p >= end) return false;
      const std::string name = r.Text(p, end - p);
      if (p + name.size() >= end) return false;  // no terminating zero inside the block
      // An empty name is kept too, because name pairs and named widths refer to names by position.
      f.names.push_back(name);
      p += name.size() + 1;
    }
  }
  if (f.code_pair_count > 0) {
    f.code_pairs = r.U32(324);
    // A code pair takes two bytes, one per code, while a name pair takes four, two per position.
    if (f.code_pairs < kMmmHeaderSize || !r.Has(f.code_pairs, uint64_t(f.code_pair_count) * 2))
      return false;
  }
  if (f.name_pair_count > 0) {
    f.name_pairs = r.U32(328);
    if (f.name_pairs < kMmmHeaderSize || !r.Has(f.name_pairs, uint64_t(f.name_pair_count) * 4))
      return false;
  }

  // Axis table and records.
  if (f.axis_count > 0) {
    const uint64_t table = r.U32(340);
    if (table < kMmmHeaderSize || !r.Has(table, uint64_t(f.axis_count) * 4)) return false;
    for (int32_t a = 0; a < f.axis_count; ++a) {
      // Record offsets count from the start of the axis table, not of the file. The sum is 64-bit,
      // so it cannot wrap before Has sees it.
      const uint64_t record = table + r.U32(size_t(table) + 4 * size_t(a));
      if (!r.Has(record, kAxisRecordSize)) return false;
      const size_t at = size_t(record);
      ParsedAxis& axis = f.axes[a];
      axis.type = r.Text(at + 2, 31);
      axis.name = r.Text(at + 34, 31);
      axis.short_name = r.Text(at + 66, 5);
      axis.first_design = r.I16(at + 72);
      axis.last_design = r.I16(at + 74);
      axis.point_count = r.U16(at + 76);
      // Guards the fixed points array that the loop below fills.
      if (axis.point_count > MMSPACE::kMaxDesignPoints) return false;
      // The offset of the map points counts from the start of this axis record.
      const uint64_t points = record + r.U32(at + 100);
      if (axis.point_count > 0 && !r.Has(points, uint64_t(axis.point_count) * kMapPointSize))
        return false;
      for (int32_t k = 0; k < axis.point_count; ++k) {
        const size_t p = size_t(points) + size_t(k) * kMapPointSize;
        // A point is a 16-bit design coordinate, two skipped bytes and a 16.16 normalized value,
        // eight bytes together.
        axis.points[k] = {double(r.I16(p)), r.Fixed(p + 4)};
      }
    }
  }

  // Master table and blocks.
  const uint64_t masterTable = r.U32(344);
  // Unlike the axis table this one is required, since at least one master must exist.
  if (masterTable < kMmmHeaderSize || !r.Has(masterTable, uint64_t(f.master_count) * 4))
    return false;
  for (int32_t m = 0; m < f.master_count; ++m) {
    // As with the axes, the offset counts from the start of the table, here the master table.
    const uint64_t record = masterTable + r.U32(size_t(masterTable) + 4 * size_t(m));
    if (!r.Has(record, kMasterRecordSize)) return false;
    const size_t at = size_t(record);
    ParsedMaster& master = f.masters[m];
    master.ascender = r.U16(at + 32);
    master.cap_height = r.I16(at + 42);
    master.x_height = r.I16(at + 44);
    master.descender_below = r.I16(at + 48);
    // A run of count values of the given size at the record's offset field.
    auto run = [&](size_t field, uint64_t count, uint64_t each, size_t* out) {
      // An empty run accepts whatever its offset field holds; the writer stores 0 there for
      // missing named widths and pair values.
      if (count == 0) return true;
      // Run offsets count from the master record itself, so a master block can be moved as a
      // whole.
      const uint64_t p = record + r.U32(at + field);
      if (!r.Has(p, count * each)) return false;
      *out = size_t(p);
      return true;
    };
    size_t position = 0;
    // The design coordinates are only checked to lie in the file; the font takes the normalized
    // ones and its axis maps.
    size_t unusedCoordinates = 0;
    if (!run(124, uint64_t(f.axis_count), 4, &position) ||
        !run(128, uint64_t(f.axis_count), 2, &unusedCoordinates) ||
        !run(132, uint64_t(f.code_count), 2, &master.widths) ||
        !run(136, uint64_t(namedCount), 2, &master.named_widths) ||
        !run(140, uint64_t(f.code_pair_count), 2, &master.code_pair_values) ||
        !run(144, uint64_t(f.name_pair_count), 2, &master.name_pair_values))
      return false;
    for (int32_t a = 0; a < f.axis_count; ++a)
      master.position[a] = r.Fixed(position + 4 * size_t(a));
  }

  if (instanceCount > 0) {
    const uint64_t at = r.U32(348);
    // The names are fixed fields of 32 bytes, so the count alone gives the size to check.
    if (at < kMmmHeaderSize || !r.Has(at, uint64_t(instanceCount) * kInstanceNameSize))
      return false;
    for (int32_t i = 0; i < instanceCount; ++i)
      f.instances.push_back(r.Text(size_t(at) + size_t(i) * kInstanceNameSize, kInstanceNameSize));
  }
  return true;
}

// The design coordinate " %d" reads from a word of an instance name; 0 when
// the word does not start with a number. Values beyond int32 saturate.
double InstanceCoordinate(const std::string& word) {
  size_t i = 0;
  bool negative = false;
  // A sign with no digit behind it still gives 0, through the check on any below.
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
  int64_t value = 0;
  bool any = false;
  // Reading stops at the first character that is not a digit, so "400WT" gives 400 and "12.5"
  // gives 12.
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    any = true;
    // Capping at each step keeps the product within 64 bits for any number of digits. The cap is
    // one above INT32_MAX so that -2147483648 survives exactly, while a positive overflow is
    // clamped to 2147483647 at the end.
    value = std::min<int64_t>(value * 10 + (word[i] - '0'), int64_t(INT32_MAX) + 1);
  }
  if (!any) return 0.0;
  value = negative ? -value : value;
  return double(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The design space the file describes, or null when its maps are unusable.
std::unique_ptr<MMSPACE> BuildSpace(const ParsedFile& f) {
  auto space = std::make_unique<MMSPACE>();
  for (int32_t a = 0; a < f.axis_count; ++a) {
    const ParsedAxis& src = f.axes[a];
    space->axes[a] = new MMAXIS(src.name.c_str());
    // The count grows along with the axes, so it matches what has been created if a bad map ends
    // the loop early.
    space->axis_count = a + 1;
    MMAXIS& axis = *space->axes[a];
    std::memset(axis.type, 0, sizeof axis.type);
    // One byte less than the field is copied at most, so the cleared last byte stays as
    // terminator.
    std::memcpy(axis.type, src.type.data(), std::min(src.type.size(), sizeof axis.type - 1));
    std::memset(axis.short_name, 0, sizeof axis.short_name);
    std::memcpy(axis.short_name, src.short_name.data(),
                std::min(src.short_name.size(), sizeof axis.short_name - 1));
    // A map needs two ends. Without points, an axis from 200 to 900 gets {200, 0} and {900, 1};
    // points from the file then overwrite these entries, and a single point replaces only the
    // first.
    const int32_t n = std::max<int32_t>(src.point_count, 2);
    space->design_map_count[a] = n;
    space->design_map[a][0] = {double(src.first_design), 0.0};
    space->design_map[a][n - 1] = {double(src.last_design), 1.0};
    for (int32_t k = 0; k < src.point_count; ++k)
      space->design_map[a][k] = src.points[k];
    if (!space->IsValidDesignMap(a)) return nullptr;
  }
  // Masters are added from an empty list, so their order and number follow the file.
  space->master_count = 0;
  for (int32_t m = 0; m < f.master_count; ++m) {
    double position[MMSPACE::kMaxAxes] = {};
    for (int32_t a = 0; a < f.axis_count; ++a)
      position[a] = f.masters[m].position[a];
    space->AddMaster(position);
  }
  return space;
}

}  // namespace

// Returns 0 on success, -2 without an encoding, kTooLarge when a 16-bit field would overflow and
// kWriteFailed when the file cannot be written. The file is built in memory and written only at
// the end, but the boxes and width statistics of the font are recomputed on the way.
int FONT::WriteMMM(const char* path, int /*flags*/) {
  if (!encoding) return -2;
  // A font without a design space uses this empty one, so the code below needs no separate path
  // for it.
  MMSPACE noSpace;
  MMSPACE& space = mm_space ? *mm_space : noSpace;
  const int32_t masterCount = FontMasters(*this);
  const int32_t axisCount = std::clamp(space.axis_count, 0, MMSPACE::kMaxAxes);

  // 1. The encoding the codes are taken from.
  ENCODING names;
  int32_t id = encoding_id;
  // These two ids are replaced by the metrics encoding, the one ReadMMMFromMemory uses to turn
  // codes back into names.
  if (id == 1 || id == 2) id = kMetricsEncodingId;
  if (id == 0)
    names.Assign(custom_encoding ? custom_encoding.get() : encoding.get());
  else
    ApplyEncoding(id, &names, nullptr);

  // 2. Encoded glyphs by code; the rest, apart from .notdef, go by name.
  std::vector<int32_t> glyphAtCode(256, -1);
  std::vector<int32_t> codeOfGlyph(size_t(glyphs.count), -1);
  std::vector<int32_t> namedPosition(size_t(glyphs.count), -1);
  std::vector<int32_t> named;
  std::string namesBlock;
  for (int32_t i = 0; i < glyphs.count; ++i) {
    const GLYPH* g = glyphs.data()[i];
    const char* name = g ? g->Name() : nullptr;
    // Skipped slots keep -1 in both glyph lookups, so pairs that point to them are dropped later.
    if (!name || std::strcmp(name, ".notdef") == 0) continue;
    int code = -1;
    names.FindCode(name, &code);
    // Codes beyond 255 have no place in the code range or the one-byte code
    // pairs; such a glyph is written by name.
    if (code > 0 && code < 256) {
      // When two glyphs claim one code the later takes it. The earlier loses its entry so that the
      // two lookups stay inverse to each other, and it does not join the named glyphs.
      if (glyphAtCode[size_t(code)] >= 0) codeOfGlyph[size_t(glyphAtCode[size_t(code)])] = -1;
      glyphAtCode[size_t(code)] = i;
      codeOfGlyph[size_t(i)] = code;
    } else {
      // The position is taken before the push, so it equals the index in named and the order in
      // namesBlock. Name pairs and named widths depend on this match.
      namedPosition[size_t(i)] = int32_t(named.size());
      named.push_back(i);
      namesBlock.append(name);
      namesBlock.push_back('\0');
    }
  }
  if (namesBlock.size() > kMaxField16) return kTooLarge;

  // 3. The code range.
  int32_t first = 255;
  for (int32_t c = 0; c < 255; ++c)
    if (glyphAtCode[size_t(c)] >= 0) {
      first = c;
      break;
    }
  int32_t last = 0;
  for (int32_t c = 255; c >= 1; --c)
    if (glyphAtCode[size_t(c)] >= 0) {
      last = c;
      break;
    }
  const int32_t codeCount = std::max(0, last - first + 1);

  // 4. The default character.
  int32_t defaultChar = 0;
  {
    const char* candidates[] = {default_glyph.Get(), "space", "bullet", "middot", "periodcentered"};
    for (const char* candidate : candidates) {
      int32_t index = -1;
      if (!candidate || !FindGlyphByName(candidate, &index, 0) || index < 0) continue;
      // A code is stored relative to the first one: with first 32, a default glyph at code 32 is
      // stored as 0.
      if (codeOfGlyph[size_t(index)] > 0)
        defaultChar = codeOfGlyph[size_t(index)] - first;
      else if (namedPosition[size_t(index)] >= 0)
        defaultChar = first;
      else
        defaultChar = 65536 - first;
      // The first candidate found in the font decides, even when it has neither a code nor a named
      // position; then 65536 - first is stored, which gives 0 in 16 bits once first is added back.
      break;
    }
  }

  // 5. Boxes and width statistics of every master.
  ComputeFontBBox(-1, 1);
  ComputeWidthStats(-1);

  // 6. and 7. The pairs.
  std::vector<WrittenPair> codePairs;
  for (int32_t c = first; c <= last; ++c) {
    const int32_t left = glyphAtCode[size_t(c)];
    if (left < 0) continue;
    // The pointer needs no null check, since only glyphs with a name were entered in glyphAtCode.
    const GLYPH& g = *glyphs.data()[left];
    for (int32_t k = 0; k < g.kerningKeys.count; ++k) {
      const int32_t right = g.kerningKeys.data()[k];
      // A code pair needs a code on both sides and a name pair a named position on both sides, so
      // a pair that mixes the two kinds goes into neither list.
      if (right < 0 || right >= glyphs.count || codeOfGlyph[size_t(right)] <= 0) continue;
      WrittenPair pair;
      pair.left = uint16_t(c);
      pair.right = uint16_t(codeOfGlyph[size_t(right)]);
      PairValuesOf(g, k, masterCount, pair.values);
      codePairs.push_back(pair);
    }
  }
  std::vector<WrittenPair> namePairs;
  for (size_t n = 0; n < named.size(); ++n) {
    const GLYPH& g = *glyphs.data()[named[n]];
    for (int32_t k = 0; k < g.kerningKeys.count; ++k) {
      const int32_t right = g.kerningKeys.data()[k];
      if (right < 0 || right >= glyphs.count || namedPosition[size_t(right)] < 0) continue;
      WrittenPair pair;
      pair.left = uint16_t(n);
      // The cast could cut a position above 65535, but the size check after the loops then refuses
      // the font before anything is written.
      pair.right = uint16_t(namedPosition[size_t(right)]);
      PairValuesOf(g, k, masterCount, pair.values);
      namePairs.push_back(pair);
    }
  }
  if (codePairs.size() > kMaxField16 || namePairs.size() > kMaxField16 ||
      named.size() > kMaxField16)
    return kTooLarge;

  // 9. The instances: the current position first, then every stored one that
  // lies elsewhere.
  std::vector<MM_INSTANCE> taken;
  {
    MM_INSTANCE current;
    space.GetDesignPosition(info.weight_vector, current.position);
    // Rounded because the file holds whole coordinates: a current position of 400.4 becomes 400
    // and then matches a stored instance at 400, which is not listed twice.
    for (double& v : current.position)
      v = RoundHalfDown(v);
    taken.push_back(current);
    for (const MM_INSTANCE& instance : instances) {
      const bool seen = std::any_of(taken.begin(), taken.end(), [&](const MM_INSTANCE& t) {
        // Only axes in use are compared. With no axes every instance equals the current position,
        // so exactly one is written.
        for (int32_t a = 0; a < axisCount; ++a)
          if (t.position[a] != instance.position[a]) return false;
        return true;
      });
      if (!seen) taken.push_back(instance);
    }
  }
  if (taken.size() > kMaxField16) return kTooLarge;

  // 10. The file.
  MmmByteWriter w;
  // The header is reserved as zeros, so a field that is never filled in reads as 0, and an offset
  // of 0 marks a missing block.
  w.Zeros(kMmmHeaderSize);
  std::string& h = w.Bytes();
  w.PutU16At(0, kMmmVersion);
  uint32_t flags = 3;
  if (info.is_fixed_pitch) flags += 8;
  if (info.panose[1] == 4 || info.panose[1] == 5) flags += 4;
  w.PutU16At(2, flags);
  {
    // The cleared buffer lets the full 72-byte field be copied whatever the length of the text.
    char copyright[73] = {};
    TruncateName(copyright, info.copyright.Get(), 72);
    std::memcpy(&h[4], copyright, 72);
    char version[32] = {};
    // Three digits at least per part, so version 1.2 becomes "001.002". The copy stops at 7 bytes,
    // which leaves byte 83 zero ahead of the name at 84.
    std::snprintf(version, sizeof version, "%0.3u.%0.3u", unsigned(info.version_major),
                  unsigned(info.version_minor));
    std::memcpy(&h[76], version, std::min<size_t>(strnlen(version, 7), 7));
    const char* name =
        FirstWithText({&info.font_name, &info.family_name, &info.pref_family_name}, "Untitled");
    std::memcpy(&h[84], name, strnlen(name, 80));
  }
  h[164] = char(((info.font_style & FONTINFO::kItalic) ? 1 : 0) +
                (info.panose[2] >= 2 && info.panose[2] <= 10 ? 4 : 0));
  h[165] = char((space.FindAxis("weight") >= 0 ? 2 : 0) + (space.FindAxis("serif") >= 0 ? 4 : 0) +
                (space.FindAxis("italic") >= 0 ? 1 : 0));
  // The value goes in the upper four bits, so 3 is stored as 0x30, and the reader gets it back by
  // shifting right by 4. Values outside 0 to 5 are stored as 0.
  h[166] = char(info.ms_id >= 0 && info.ms_id <= 5 ? info.ms_id * 0x10 : 0);
  w.PutU16At(168, info.ms_charset);
  w.PutU16At(170, uint32_t(first));
  w.PutU16At(172, uint32_t(last));
  w.PutU16At(174, uint32_t(defaultChar));
  w.PutU16At(178, uint32_t(codePairs.size()));
  w.PutU16At(182, uint32_t(named.size()));
  w.PutU16At(184, uint32_t(namesBlock.size()));
  w.PutU16At(186, uint32_t(namePairs.size()));
  w.PutU16At(188, info.upm);
  w.PutU16At(190, info.upm);
  w.PutU32At(192, kHeaderMagic);
  w.PutU16At(196, uint32_t(axisCount));
  w.PutU16At(198, uint32_t(masterCount));
  w.PutU16At(200, uint32_t(taken.size()));
  {
    const std::string base = BaseName(path);
    std::memcpy(&h[202], base.data(), std::min<size_t>(base.size(), 5));
    char menu[31] = {};
    // A font with several masters gets a menu name of at most 7 characters, a single master up to
    // 30; both leave room for a zero in the 32-byte field.
    const int length = masterCount == 1 ? 30 : 7;
    AbbreviateName(
        menu,
        FirstWithText({&info.menu_name, &info.family_name, &info.pref_family_name, &info.font_name},
                      "Untitled"),
        length);
    std::memcpy(&h[208], menu, strnlen(menu, size_t(length)));
  }

  // From here the blocks are appended in order, and each offset is taken from the current size
  // just before its block. Padding must therefore come before the offset is recorded.
  if (!named.empty()) {
    w.PutU32At(320, kMmmHeaderSize);
    h.append(namesBlock);
  }
  w.PadTo(2);
  if (!codePairs.empty()) w.PutU32At(324, uint32_t(w.Size()));
  for (const WrittenPair& p : codePairs) {
    w.U8(p.left);
    w.U8(p.right);
  }
  w.PadTo(4);
  if (!namePairs.empty()) w.PutU32At(328, uint32_t(w.Size()));
  for (const WrittenPair& p : namePairs) {
    w.U16(p.left);
    w.U16(p.right);
  }

  // Axis table and records.
  const size_t axisTable = w.Size();
  w.PutU32At(340, uint32_t(axisTable));
  int32_t pointCount[MMSPACE::kMaxAxes] = {};
  {
    // Offsets count from the table, and the first record follows its entries. Two axes with two
    // points each give 8 and 8 + 108 + 16 = 132.
    uint32_t at = uint32_t(4 * axisCount);
    for (int32_t a = 0; a < axisCount; ++a) {
      // The same clamped count must be used for the offsets here and for the points written below,
      // or the records would drift apart.
      pointCount[a] = std::clamp(space.design_map_count[a], 0, MMSPACE::kMaxDesignPoints);
      w.U32(at);
      at += kAxisRecordSize + kMapPointSize * uint32_t(pointCount[a]);
    }
  }
  for (int32_t a = 0; a < axisCount; ++a) {
    const MMAXIS* axis = space.axes[a];
    const int32_t n = pointCount[a];
    const MMDESIGNPOINT* map = space.design_map[a];
    // The record length includes the map points that follow it.
    w.U16(kAxisRecordSize + kMapPointSize * uint32_t(n));
    w.Text(axis ? axis->type : "", 31);
    w.U8(0);
    w.Text(axis ? axis->name : "", 31);
    w.U8(0);
    // A short name read from such a file keeps its spaces; they are not part
    // of the name, or every round trip would add another.
    char shortText[7] = " ";
    if (axis) {
      // Has to run before the short name is read, as it may fill it in.
      space.EnsureAxisShortName(a);
      const char* name = axis->short_name;
      size_t length = strnlen(name, sizeof axis->short_name);
      while (length > 0 && *name == ' ') {
        ++name;
        --length;
      }
      while (length > 0 && name[length - 1] == ' ')
        --length;
      // At most four letters follow the leading space. "WT" ends up as " wt ", while "WDTH"
      // becomes " wdth" without a closing space, so text and terminator fit the six bytes.
      std::memcpy(shortText + 1, name, std::min<size_t>(length, 4));
    }
    if (std::strlen(shortText) < 5) std::strcat(shortText, " ");
    for (char* c = shortText; *c; ++c)
      *c = LowerAsciiChar(*c);
    w.Text(shortText, 6);
    // Clamping comes before the cast, which would be undefined for values beyond the integer
    // range; the fraction is then cut toward zero, so 399.6 gives 399.
    w.I16(n > 0 ? int32_t(std::trunc(std::clamp(map[0].design, -32768.0, 32767.0))) : 0);
    w.I16(n > 0 ? int32_t(std::trunc(std::clamp(map[n - 1].design, -32768.0, 32767.0))) : 0);
    w.U16(uint32_t(n));
    w.Zeros(22);
    // Offset of the map points from the start of the record; they follow it directly.
    w.U32(kAxisRecordSize);
    w.U32(0);
    for (int32_t k = 0; k < n; ++k) {
      w.I16(int32_t(std::trunc(std::clamp(map[k].design, -32768.0, 32767.0))));
      w.U16(0);
      w.Fixed(map[k].normalized);
    }
  }

  // Master table and blocks.
  const uint32_t blockSize = kMasterRecordSize + 6 * uint32_t(axisCount) + 2 * uint32_t(codeCount) +
                             2 * uint32_t(named.size()) + 2 * uint32_t(codePairs.size()) +
                             2 * uint32_t(namePairs.size());
  w.PutU32At(344, uint32_t(w.Size()));
  for (int32_t m = 0; m < masterCount; ++m)
    w.U32(uint32_t(4 * masterCount) + uint32_t(m) * blockSize);
  const double unitScale = info.upm ? 1000.0 / info.upm : 1.0;
  for (int32_t m = 0; m < masterCount; ++m) {
    const MASTERINFO& mi = masters.masters[m];
    const SRECT& box = mi.font_bbox;
    // The corners are put in order, so a box with swapped ends is still written with its minimum
    // first.
    w.I16(std::min(box.xMin, box.xMax));
    w.I16(std::min(box.yMin, box.yMax));
    w.I16(std::max(box.xMin, box.xMax));
    w.I16(std::max(box.yMin, box.yMax));
    for (double v : mi.font_matrix)
      w.Fixed(v);
    w.I16(mi.ascender);
    {
      const int32_t upm = info.upm ? info.upm : 1000;
      // The amount by which the box height, counted from the baseline at most upward, exceeds the
      // em: yMax 950 and yMin -250 at 1000 units give 200. A box that fits gives 0, and the result
      // is scaled to 1000 units.
      int32_t extra = box.yMax - upm + (box.yMin <= 0 ? -box.yMin : 0);
      extra = std::max(extra, 0);
      w.I16(RoundHalfDown(extra * unitScale));
    }
    w.I16(mi.force_bold ? 800 : 400);
    w.I16(mi.avg_width);
    w.I16(mi.max_width);
    w.I16(mi.cap_height);
    w.I16(mi.x_height);
    w.I16(mi.ascender);
    // Stored with its sign reversed and reversed again on reading: -250 is written as 250.
    w.I16(-int64_t(mi.descender));
    w.I16(0);
    w.I16(mi.stem_width);
    w.I16(0);
    w.I16(mi.std_hw);
    w.I16(0);
    for (int32_t v : {-500, 250, 500, 500})
      w.I16(v);
    w.I16(-int32_t(info.underline_position));
    w.I16(info.underline_thickness);
    for (int32_t v : {50, 100, 25, 25})
      w.I16(v);
    // Centres a line of the underline's thickness in the x-height: 500 and 50 give 225.
    w.I16(RoundHalfDown((double(mi.x_height) - info.underline_thickness) * 0.5));
    w.I16(info.underline_thickness);
    // Fills the record up to byte 124, where the run offsets start.
    w.Zeros(40);
    // These offsets count from the start of the master record and must follow the order in which
    // the runs are written below.
    const uint32_t position = kMasterRecordSize;
    const uint32_t widths = position + 6 * uint32_t(axisCount);
    const uint32_t namedWidths = widths + 2 * uint32_t(codeCount);
    const uint32_t codePairValues = namedWidths + 2 * uint32_t(named.size());
    const uint32_t namePairValues = codePairValues + 2 * uint32_t(codePairs.size());
    w.U32(position);
    w.U32(position + 4 * uint32_t(axisCount));
    w.U32(widths);
    w.U32(named.empty() ? 0 : namedWidths);
    w.U32(codePairs.empty() ? 0 : codePairValues);
    w.U32(namePairs.empty() ? 0 : namePairValues);
    w.U32(0);

    for (int32_t a = 0; a < axisCount; ++a)
      w.Fixed(space.masters[m].position[a]);
    for (int32_t a = 0; a < axisCount; ++a) {
      const double design = space.NormalizedToDesign(a, space.masters[m].position[a]);
      w.I16(std::isfinite(design) ? int32_t(std::trunc(std::clamp(design, -32768.0, 32767.0))) : 0);
    }
    for (int32_t c = first; c <= last; ++c) {
      const int32_t g = glyphAtCode[size_t(c)];
      // A code inside the range without a glyph still needs an entry, because widths are found by
      // counting from the first code; it gets the average width.
      w.I16(g >= 0 ? glyphs.data()[g]->Width(m) : mi.avg_width);
    }
    for (int32_t g : named)
      w.I16(glyphs.data()[g]->Width(m));
    // The runs hold one value per pair in the order of the pair lists, so the index of a pair
    // finds its value in every master.
    for (const WrittenPair& p : codePairs)
      w.I16(p.values[m]);
    for (const WrittenPair& p : namePairs)
      w.I16(p.values[m]);
  }

  w.PutU32At(348, uint32_t(w.Size()));
  for (const MM_INSTANCE& instance : taken) {
    char name[kInstanceNameSize];
    InstanceName(space, instance.position, name);
    h.append(name, kInstanceNameSize);
  }

  return WriteFileReplacing(path ? path : "", h) ? 0 : kWriteFailed;
}

int FONT::ReadMMM(const char* path, int flags) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxFileSize, &bytes)) return -1;
  return ReadMMMFromMemory(bytes.data(), bytes.size(), flags);
}

// Returns 0, or -1 for unusable data, a malformed file or another number of masters. All refusals
// come before the first change to the font; flags then select which groups of data are applied.
int FONT::ReadMMMFromMemory(const uint8_t* data, size_t size, int flags) {
  if (!data || size == 0 || size > kMaxFileSize) return -1;
  const MmmByteReader r(data, size);
  ParsedFile f;
  // A malformed file changes nothing in the font.
  if (!ParseFile(r, f)) return -1;

  std::unique_ptr<MMSPACE> newSpace;
  const bool replaceSpace = (flags & kMmmDesignSpace) && f.axis_count > 0;
  if (replaceSpace && f.master_count == FontMasters(*this)) {
    // Built apart from the font, so that an invalid axis map can still refuse the file with
    // nothing changed.
    newSpace = BuildSpace(f);
    if (!newSpace) return -1;
  }

  // A file of another master count is refused before anything is taken
  // from it: the caller reports the refusal as a file that changed nothing.
  if (f.master_count != FontMasters(*this)) return -1;
  if (flags & kMmmNames) {
    SetString(&info.menu_name, f.menu_name.c_str());
    info.ms_charset = f.ms_charset;
    const int family = f.family_byte >> 4;
    // A stored family outside 1 to 5 becomes 0.
    info.ms_id = family >= 1 && family <= 5 ? family : 0;
  }

  // Glyphs of the codes (through the metrics encoding) and of the names.
  ENCODING codes;
  ApplyEncoding(kMetricsEncodingId, &codes, nullptr);
  // Names are resolved to glyph indices once, and -1 marks an entry with no glyph in the font.
  // Those entries are skipped later, but they keep their place so that widths and pairs still line
  // up.
  std::vector<int32_t> glyphOfCode(size_t(f.code_count), -1);
  for (int32_t i = 0; i < f.code_count; ++i) {
    const char* name = codes.GetName(f.first_code + i);
    int32_t index = -1;
    if (name && FindGlyphByName(name, &index, 1) && GetGlyph(index)) glyphOfCode[size_t(i)] = index;
  }
  std::vector<int32_t> glyphOfName(f.names.size(), -1);
  for (size_t i = 0; i < f.names.size(); ++i) {
    int32_t index = -1;
    if (!f.names[i].empty() && FindGlyphByName(f.names[i].c_str(), &index, 1) && GetGlyph(index))
      glyphOfName[i] = index;
  }
  auto glyphAtCode = [&](int32_t code) {
    // A pair may name a code outside the file's range; that gives -1 and the pair is dropped.
    const int32_t i = code - f.first_code;
    return i >= 0 && i < f.code_count ? glyphOfCode[size_t(i)] : -1;
  };

  // The old design space is replaced only after the last possible refusal.
  if (newSpace) mm_space = std::move(newSpace);

  for (int32_t m = 0; m < f.master_count; ++m) {
    const ParsedMaster& pm = f.masters[m];
    if (flags & kMmmNames) {
      MASTERINFO& mi = masters.masters[m];
      mi.ascender = pm.ascender;
      mi.cap_height = pm.cap_height;
      mi.x_height = pm.x_height;
      mi.descender = -int32_t(pm.descender_below);
    }
    if (flags & kMmmWidths) {
      // Codes without a glyph hold -1, which this relies on GetGlyph to answer with null.
      for (int32_t i = 0; i < f.code_count; ++i)
        if (GLYPH* g = GetGlyph(glyphOfCode[size_t(i)]))
          g->SetWidth(m, r.I16(pm.widths + 2 * size_t(i)));
      for (size_t i = 0; i < f.names.size(); ++i)
        if (GLYPH* g = GetGlyph(glyphOfName[i])) g->SetWidth(m, r.I16(pm.named_widths + 2 * i));
    }
  }

  if (flags & kMmmKerning) {
    // Existing kerning is dropped even when the file has no pairs, so the result mirrors the file.
    ClearKerning();
    // A pair repeated in the file updates the pair already made.
    auto addPair = [&](int32_t left, int32_t right, size_t i, bool codePair) {
      GLYPH* g = GetGlyph(left);
      // Both sides must exist in the font; otherwise the pair is left out.
      if (!g || !GetGlyph(right)) return;
      for (int32_t m = 0; m < f.master_count; ++m) {
        // Pair i has its 16-bit value at 2 * i in each master's own run, so one pair takes a read
        // per master.
        const size_t at =
            (codePair ? f.masters[m].code_pair_values : f.masters[m].name_pair_values) + 2 * i;
        g->SetKerningPair(right, r.I16(at), m, 0, 0);
      }
    };
    for (int32_t i = 0; i < f.code_pair_count; ++i) {
      const size_t at = f.code_pairs + 2 * size_t(i);
      addPair(glyphAtCode(r.U8(at)), glyphAtCode(r.U8(at + 1)), size_t(i), true);
    }
    for (int32_t i = 0; i < f.name_pair_count; ++i) {
      const size_t at = f.name_pairs + 4 * size_t(i);
      const uint16_t left = r.U16(at);
      const uint16_t right = r.U16(at + 2);
      // A position beyond the names ends the reading of name pairs; those already added stay.
      if (left >= f.names.size() || right >= f.names.size()) break;
      addPair(glyphOfName[left], glyphOfName[right], size_t(i), false);
    }
  }

  // The stored instances belong to the design space and are replaced with it.
  if (flags & kMmmDesignSpace) {
    // Depends on the flag alone, so the old instances go even when the file has no axes and the
    // font keeps its space.
    instances.RemoveAll();
    for (const std::string& name : f.instances) {
      MM_INSTANCE instance;
      size_t p = 0;
      // Even words are coordinates and odd words axis names, which are skipped: "400 WT 600 WD"
      // gives 400 and 600. Seven words cover four axes, as nothing after the fourth coordinate is
      // needed.
      for (int word = 0; word < 7 && p < name.size(); ++word) {
        while (p < name.size() && name[p] == ' ')
          ++p;
        // When no further space is found the search returns the largest size value, and the
        // minimum turns that into the end of the name.
        const size_t end = std::min(name.find(' ', p), name.size());
        if (word % 2 == 0)
          instance.position[word / 2] = InstanceCoordinate(name.substr(p, end - p));
        p = end;
      }
      instances.Append(&instance, 1);
    }
  }
  return 0;
}
