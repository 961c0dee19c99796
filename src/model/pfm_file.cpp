// Windows printer font metrics (PFM) files: a packed little-endian header,
// its extension, the extended text metrics, three names, a width table and a
// pair kerning table. The writer builds the whole file in memory; the reader
// checks every structure against the file's bytes before it changes the
// record, so a damaged file leaves the record as it was.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/encoding.h"
#include "model/font_metrics.h"
#include "model/fontinfo.h"
#include "model/panose.h"
#include "model/points.h"
#include "model/short_names.h"
#include "model/textfiles.h"

namespace {

// Results besides 0 and -2 (no character / inverted range).
constexpr int kCannotReadOrWrite = 1;
constexpr int kMalformed = -3;
constexpr int kNoCharacters = -2;

// A file larger than this is not a metrics file; it is refused unread.

constexpr uint16_t kVersion = 0x0100;
constexpr uint16_t kTypeOld = 0x80;  // widths right after the header
constexpr uint16_t kTypeNew = 0x81;  // extension right after the header
constexpr uint32_t kHeaderSize = 117;
constexpr uint32_t kExtensionSize = 30;
constexpr uint32_t kExtMetricsSize = 52;
constexpr uint32_t kExtMetricsOffset = kHeaderSize + kExtensionSize;     // 147
constexpr uint32_t kDeviceOffset = kExtMetricsOffset + kExtMetricsSize;  // 199
constexpr char kDeviceName[] = "PostScript";
constexpr uint32_t kFaceOffset = kDeviceOffset + sizeof kDeviceName;  // 210
constexpr size_t kCopyrightSize = 60;
constexpr int kFaceNameLength = 30;
// The reader keeps at most this many characters of a name.
constexpr size_t kLongestName = 255;
// Both pair counts of the file hold this many: the extended metrics' count is
// a signed 16-bit value.
constexpr size_t kMostPairs = 32767;
constexpr int kPreviewEncodingId = 2;

// Header fields, by offset.
enum : uint32_t {
  kAtCopyright = 6,
  kAtType = 66,
  kAtAscent = 74,
  kAtItalic = 80,
  kAtWeight = 83,
  kAtCharSet = 85,
  kAtPitchAndFamily = 90,
  kAtFirstChar = 95,
  kAtLastChar = 96,
  kAtDefaultChar = 97,
  kAtFace = 105,
};
// Extension fields, from the extension's start.
enum : uint32_t {
  kExtAtMetrics = 2,
  kExtAtWidths = 6,
  kExtAtPairs = 14,
  kExtAtDriverInfo = 22,
};
// Extended text metrics fields (16-bit values), by index.
enum : uint32_t {
  kEtmCapHeight = 7,
  kEtmXHeight = 8,
  kEtmUnderlineOffset = 16,
  kEtmUnderlineWidth = 17,
  kEtmKernPairs = 24,
};

// ---- writing ----

class ByteWriter {
 public:
  void U8(uint32_t v) { bytes_.push_back(char(v & 0xFF)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // The text and its terminating zero.
  void Text(const std::string& s) {
    bytes_ += s;
    U8(0);
  }
  // The text zero-padded (or cut) to exactly size bytes.
  void Field(const char* s, size_t size) {
    const size_t n = std::min(std::strlen(s), size);
    bytes_.append(s, n);
    bytes_.append(size - n, '\0');
  }
  size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

const char* FirstSetOrUntitled(std::initializer_list<const OWNED_STRING*> fields) {
  for (const OWNED_STRING* f : fields)
    if (!f->IsNull()) return f->Get();
  return "Untitled";
}

// The weight class the header carries: an unknown weight name counts as
// regular, or as bold for a bold style.
int WeightClassOf(const FONTINFO& info) {
  int code = FindWeightCode(info.weight.Get());
  if (info.font_style & FONTINFO::kBold) {
    if (code <= 9 || code == kAllWeightsCode) code = kBoldWeightCode;
  } else if (code < 4 || code > 9) {
    code = kNormalWeightCode;
  }
  return WeightCodeToClass(code);
}

struct PfmPair {
  uint8_t first;
  uint8_t second;
  int16_t value;
};

// ---- reading ----

// Reads of fixed places of the file's bytes; every read fails past the end.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  uint32_t U8(uint64_t at) const { return data_[at]; }
  uint32_t U16(uint64_t at) const { return data_[at] | uint32_t(data_[at + 1]) << 8; }
  uint32_t U32(uint64_t at) const { return U16(at) | U16(at + 2) << 16; }
  int16_t S16(uint64_t at) const { return int16_t(U16(at)); }
  // The zero-terminated text at offset, at most limit bytes of it; a text the
  // file ends inside runs to the end.
  std::string Text(uint64_t at, size_t limit) const {
    std::string s;
    for (uint64_t i = at; i < size_ && data_[i] != 0 && s.size() < limit; ++i)
      s += char(data_[i]);
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Everything the reader takes from a file, gathered and checked before any of
// it enters the record.
struct PfmContents {
  uint32_t type = 0;
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t default_char = 0;
  uint32_t char_set = 0;
  uint32_t pitch_and_family = 0;
  bool italic = false;
  uint32_t weight = 0;
  uint32_t ascent = 0;
  std::string copyright;
  std::string face;
  std::string driver_info;
  std::vector<uint16_t> widths;
  bool has_ext_metrics = false;
  int16_t etm[kExtMetricsSize / 2] = {};
  std::vector<PfmPair> pairs;
};

int ParsePfm(const ByteReader& in, PfmContents* out) {
  PfmContents& p = *out;
  if (!in.Has(0, kHeaderSize)) return kMalformed;
  p.first = in.U8(kAtFirstChar);
  p.last = in.U8(kAtLastChar);
  if (p.last < p.first) return kNoCharacters;
  p.type = in.U16(kAtType);
  p.default_char = in.U8(kAtDefaultChar);
  p.char_set = in.U8(kAtCharSet);
  p.pitch_and_family = in.U8(kAtPitchAndFamily);
  p.italic = in.U8(kAtItalic) != 0;
  p.weight = in.U16(kAtWeight);
  p.ascent = in.U16(kAtAscent);
  p.copyright = in.Text(kAtCopyright, kCopyrightSize);

  const uint32_t n = p.last - p.first + 1;
  p.widths.assign(n, 0);
  uint64_t widthsAt = 0;
  uint64_t extensionAt = 0;
  bool tables = true;
  if (p.type == kTypeOld) {
    widthsAt = kHeaderSize;
    extensionAt = kHeaderSize + 2 * uint64_t(n) + 2;
  } else if (p.type == kTypeNew) {
    extensionAt = kHeaderSize;
  } else {
    tables = false;
  }
  uint64_t extMetricsAt = 0;
  uint64_t pairsAt = 0;
  uint64_t driverInfoAt = 0;
  if (tables) {
    if (!in.Has(extensionAt, kExtensionSize)) return kMalformed;
    extMetricsAt = in.U32(extensionAt + kExtAtMetrics);
    pairsAt = in.U32(extensionAt + kExtAtPairs);
    driverInfoAt = in.U32(extensionAt + kExtAtDriverInfo);
    if (p.type == kTypeNew) widthsAt = in.U32(extensionAt + kExtAtWidths);
    if (!in.Has(widthsAt, 2 * uint64_t(n))) return kMalformed;
    for (uint32_t i = 0; i < n; ++i)
      p.widths[i] = uint16_t(in.U16(widthsAt + 2 * uint64_t(i)));
  }

  const uint64_t faceAt = in.U32(kAtFace);
  // An offset of 0 stands for a missing name.
  for (const uint64_t at : {faceAt, driverInfoAt})
    if (at != 0 && !in.Has(at, 1)) return kMalformed;
  if (faceAt != 0) p.face = in.Text(faceAt, kLongestName);
  if (driverInfoAt != 0) p.driver_info = in.Text(driverInfoAt, kLongestName);

  if (extMetricsAt != 0) {
    if (!in.Has(extMetricsAt, kExtMetricsSize)) return kMalformed;
    p.has_ext_metrics = true;
    for (uint32_t k = 0; k < kExtMetricsSize / 2; ++k)
      p.etm[k] = in.S16(extMetricsAt + 2 * uint64_t(k));
  }

  if (pairsAt != 0) {
    uint64_t count = 0;
    if (p.type == kTypeNew) {
      if (!in.Has(pairsAt, 2)) return kMalformed;
      count = in.U16(pairsAt);
      pairsAt += 2;
    } else if (p.etm[kEtmKernPairs] > 0) {
      // The old form keeps no count of its own; its extended metrics count
      // four per pair.
      count = uint64_t(p.etm[kEtmKernPairs] / 4);
    }
    if (!in.Has(pairsAt, 4 * count)) return kMalformed;
    p.pairs.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t at = pairsAt + 4 * i;
      p.pairs.push_back({uint8_t(in.U8(at)), uint8_t(in.U8(at + 1)), in.S16(at + 2)});
    }
  }
  return 0;
}

}  // namespace

// ---- FONTMETRICS ----

int FONTMETRICS::WritePFM(const char* path, int flags) const {
  if (!path) return kCannotReadOrWrite;

  // The encoding that gives the characters their codes.
  const bool fontSpecific = encoding_id == 0 || info.ms_charset != 0;
  uint32_t charSet = info.ms_charset & 0xFF;
  ENCODING loaded;
  const ENCODING* enc = &encoding;
  if (flags & kPfmPreview) {
    g_EncodingList.LoadEncoding(&loaded, kPreviewEncodingId, 1);
    enc = &loaded;
    charSet = 0;
  } else if (!fontSpecific) {
    int id = encoding_id;
    const int scheme = flags & 3;
    if (scheme == 1 || (scheme == 2 && (id == 1 || id == 2))) id = 1;
    if (!g_EncodingList.LoadEncoding(&loaded, id, 0)) g_EncodingList.LoadEncoding(&loaded, 1, 1);
    enc = &loaded;
  }

  // Codes: each code takes the first record of its name; then a later record
  // of a name already taken takes the first code of that name.
  const int32_t count = glyphs.Count();
  std::unordered_map<std::string, int32_t> firstRecord;
  for (int32_t i = 0; i < count; ++i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    if (g && !g->name.IsNull()) firstRecord.emplace(g->name.Get(), i);
  }
  std::unordered_map<std::string, int32_t> firstCode;
  int32_t placed[ENCODING::kStandardCodes];
  std::vector<int32_t> codeOf(size_t(count), -1);
  std::vector<bool> marked(size_t(count), false);
  for (int32_t code = 0; code < ENCODING::kStandardCodes; ++code) {
    placed[code] = -1;
    const char* name = enc->GetName(code);
    if (!name) continue;
    firstCode.emplace(name, code);
    const auto it = firstRecord.find(name);
    if (it == firstRecord.end()) continue;
    placed[code] = it->second;
    marked[size_t(it->second)] = true;
    codeOf[size_t(it->second)] = code;
  }
  for (int32_t i = 0; i < count; ++i) {
    const METRICSGLYPH* g = glyphs.data()[i];
    if (marked[size_t(i)] || !g || g->name.IsNull() || std::strcmp(g->name.Get(), ".notdef") == 0)
      continue;
    const auto it = firstCode.find(g->name.Get());
    if (it == firstCode.end()) continue;
    placed[it->second] = i;
    codeOf[size_t(i)] = it->second;
    marked[size_t(i)] = true;
  }

  int32_t first = 255;
  for (int32_t code = 0; code < 255; ++code)
    if (placed[code] >= 0) {
      first = code;
      break;
    }
  int32_t last = 0;
  for (int32_t code = 255; code > 0; --code)
    if (placed[code] >= 0) {
      last = code;
      break;
    }
  // Nothing is written, so an existing file stays as it was.
  if (last < first) return kNoCharacters;

  uint32_t defaultChar = 0;
  for (const char* name : {default_glyph.Get(), "space", "bullet", "middot", "periodcentered"}) {
    int32_t i = -1;
    if (!FindChar(name, &i)) continue;
    defaultChar = uint32_t(codeOf[size_t(i)] >= 0 ? codeOf[size_t(i)] - first : first);
    break;
  }

  char face[kFaceNameLength + 1];
  AbbreviateName(face,
                 FirstSetOrUntitled(
                     {&info.menu_name, &info.family_name, &info.pref_family_name, &info.font_name}),
                 kFaceNameLength);
  const std::string driverInfo =
      FirstSetOrUntitled({&info.font_name, &info.family_name, &info.pref_family_name});
  char copyright[kCopyrightSize + 1];
  TruncateName(copyright, info.copyright.Get(), int(kCopyrightSize));

  std::vector<PfmPair> pairs;
  for (int32_t code = first; code <= last; ++code) {
    if (placed[code] < 0) continue;
    for (const METRICPAIR& pair : glyphs.data()[placed[code]]->pairs) {
      if (pair.key < 0 || pair.key >= count || codeOf[size_t(pair.key)] < 0) continue;
      pairs.push_back({uint8_t(code), uint8_t(codeOf[size_t(pair.key)]), ClampToInt16(pair.value)});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const PfmPair& a, const PfmPair& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  // Pairs beyond what the counts hold would be lost to readers anyway; the
  // file stays self-consistent without them.
  if (pairs.size() > kMostPairs) pairs.resize(kMostPairs);

  const uint32_t n = uint32_t(last - first + 1);
  const uint32_t faceLength = uint32_t(std::strlen(face));
  const uint32_t driverInfoAt = kFaceOffset + faceLength + 1;
  const uint32_t widthsAt = driverInfoAt + uint32_t(driverInfo.size()) + 1;
  const uint32_t pairsAt = widthsAt + 2 * n;
  const uint32_t fileSize = pairsAt + 2 + 4 * uint32_t(pairs.size());

  const SRECT& box = master.font_bbox;
  const int32_t leading =
      std::max(0, int32_t(box.yMax) + (box.yMin <= 0 ? -int32_t(box.yMin) : 0) - 1000);
  const uint32_t family = (info.ms_id >= 0 && info.ms_id <= 5 ? uint32_t(info.ms_id) << 4 : 0) +
                          (info.is_fixed_pitch == 0 ? 1 : 0);

  ByteWriter out;
  out.U16(kVersion);
  out.U32(fileSize);
  out.Field(copyright, kCopyrightSize);
  out.U16(kTypeNew);
  out.U16(10);   // points
  out.U16(300);  // vertical resolution
  out.U16(300);  // horizontal resolution
  out.U16(uint32_t(box.yMax));
  out.U16(uint32_t(leading));
  out.U16(0);  // external leading
  out.U8(info.font_style & FONTINFO::kItalic);
  out.U8(0);  // underline
  out.U8(0);  // strike-out
  out.U16(uint32_t(WeightClassOf(info)));
  out.U8(charSet);
  out.U16(0);  // pixel width
  out.U16(uint32_t(int32_t(box.yMax) - int32_t(box.yMin)));
  out.U8(family);
  out.U16(uint32_t(master.avg_width));
  out.U16(uint32_t(master.max_width));
  out.U8(uint32_t(first));
  out.U8(uint32_t(last));
  out.U8(defaultChar);
  out.U8(0);   // break character
  out.U16(0);  // width bytes
  out.U32(kDeviceOffset);
  out.U32(kFaceOffset);
  out.U32(0);  // bits pointer
  out.U32(0);  // bits offset

  out.U16(kExtensionSize);
  out.U32(kExtMetricsOffset);
  out.U32(widthsAt);
  out.U32(0);  // origin table
  out.U32(pairsAt);
  out.U32(0);  // track kerning table
  out.U32(driverInfoAt);
  out.U32(0);  // reserved

  const int32_t etm[kExtMetricsSize / 2] = {
      int32_t(kExtMetricsSize),
      240,   // point size
      0,     // orientation
      1000,  // master height
      3,     // minimum scale
      1000,  // maximum scale
      1000,  // master units
      master.cap_height,
      master.x_height,
      master.cap_height,  // lower-case ascent
      0,                  // lower-case descent
      ClampToInt16(RoundHalfDown(info.italic_angle * -10.0)),
      700,   // superscript
      -100,  // subscript
      100,   // superscript size
      100,   // subscript size
      -int32_t(info.underline_position),
      info.underline_thickness,
      50,   // double upper underline offset
      100,  // double lower underline offset
      25,   // double upper underline width
      25,   // double lower underline width
      (master.x_height - info.underline_thickness) / 2,
      info.underline_thickness,
      int32_t(pairs.size()),
      0,  // kern tracks
  };
  for (const int32_t v : etm)
    out.U16(uint32_t(v));

  out.Text(kDeviceName);
  out.Text(face);
  out.Text(driverInfo);
  for (uint32_t code = uint32_t(first); code <= uint32_t(last); ++code) {
    const int32_t i = placed[code];
    out.U16(uint32_t(i >= 0 ? int32_t(glyphs.data()[i]->width) : master.avg_width));
  }
  out.U16(uint32_t(pairs.size()));
  for (const PfmPair& pair : pairs) {
    out.U8(pair.first);
    out.U8(pair.second);
    out.U16(uint32_t(uint16_t(pair.value)));
  }

  return WriteFileReplacing(path, out.Bytes()) ? 0 : kCannotReadOrWrite;
}

int FONTMETRICS::ReadPFM(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxReadFileBytes, &bytes)) return kCannotReadOrWrite;
  return ReadPFMFromMemory(bytes.data(), bytes.size());
}

int FONTMETRICS::ReadPFMFromMemory(const uint8_t* data, size_t size) {
  PfmContents p;
  const int result = ParsePfm(ByteReader(data, size), &p);
  if (result != 0) return result;

  info.ms_charset = uint16_t(p.char_set);
  const uint32_t family = p.pitch_and_family & 0xF0;
  info.ms_id = family >= 0x10 && family <= 0x50 ? int32_t(family >> 4) : 0;
  if ((p.pitch_and_family & 1) == 0) info.is_fixed_pitch = 1;

  // Records already present keep their places; the characters follow them.
  const int32_t base = glyphs.Count();
  const int32_t n = int32_t(p.widths.size());
  for (int32_t i = 0; i < n; ++i) {
    auto* g = new METRICSGLYPH;
    g->width = int16_t(p.widths[size_t(i)]);
    SetString(&g->name, encoding.GetName(int(p.first) + i));
    glyphs.Append(&g, 1);
  }
  if (int32_t(p.default_char) < n) {
    const METRICSGLYPH* g = glyphs.data()[base + int32_t(p.default_char)];
    if (!g->name.IsNull()) SetString(&default_glyph, g->name.Get());
  }

  for (OWNED_STRING* field : {&info.menu_name, &info.family_name, &info.pref_family_name})
    SetString(field, p.face.c_str());
  for (OWNED_STRING* field : {&info.font_name, &info.full_name, &info.mac_compatible})
    SetString(field, p.driver_info.c_str());

  info.upm = 1000;
  SetString(&info.copyright, p.copyright.c_str());
  ParseCopyrightNotice(&info);

  info.weight_code = WeightClassToCode(int(p.weight));
  const char* weightName = GetWeightName(info.weight_code);
  SetString(&info.weight, weightName);
  std::string style = p.italic ? "Italic" : "";
  if (info.weight_code != kNormalWeightCode) style += weightName;
  SetString(&info.style_name, style.c_str());
  SetString(&info.pref_style_name, style.c_str());
  info.italic_angle = p.italic ? -12.0 : 0.0;
  info.font_style =
      uint16_t((p.italic ? FONTINFO::kItalic : 0) | (info.weight_code > 9 ? FONTINFO::kBold : 0));
  if (info.font_style == 0) info.font_style = FONTINFO::kRegular;

  if (p.ascent != 0) master.ascender = int32_t(p.ascent);

  if (p.has_ext_metrics) {
    if (p.etm[kEtmUnderlineOffset] != 0) {
      info.underline_position = int16_t(-int32_t(p.etm[kEtmUnderlineOffset]));
      info.underline_thickness = p.etm[kEtmUnderlineWidth];
    }
    if (p.etm[kEtmCapHeight] != 0) master.cap_height = p.etm[kEtmCapHeight];
    if (p.etm[kEtmXHeight] != 0) master.x_height = p.etm[kEtmXHeight];
  }

  for (const PfmPair& pair : p.pairs) {
    if (pair.first < p.first || pair.first > p.last || pair.second < p.first ||
        pair.second > p.last)
      continue;
    glyphs.data()[base + int32_t(pair.first - p.first)]->SetKernPair(
        base + int32_t(pair.second - p.first), pair.value);
  }
  return 0;
}
