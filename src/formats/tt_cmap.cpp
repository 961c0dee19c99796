#include "formats/tt_cmap.h"

#include <algorithm>
#include <new>

#include "formats/tt_bytes.h"

namespace {

constexpr uint32_t kByteCodeCount = 256;
constexpr uint32_t kWordCodeCount = 65536;
constexpr uint16_t kMaxEncodingRecords = 256;
// Formats 0 to 6 carry their length in 16 bits.
constexpr uint32_t kMaxShortSubtableLength = 0xFFFF;
// The highest Unicode scalar value; a group reaching past it is not a mapping.
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// A font's alignment of tables and subtables unless it sets another.
constexpr int32_t kDefaultAlignment = 4;

// The subtable's glyph for code, 0 where it maps none.
uint16_t GlyphOf(const TTcmapSubtable& subtable, uint32_t code) {
  return subtable.GlyphOf(code);
}

bool IsLeadByte(const TTcmapSubtable& subtable, uint32_t byte) {
  return byte < subtable.lead_bytes.size() && subtable.lead_bytes[byte] != 0;
}

// ---- reading the subtable bodies ----
// Each reader starts behind format, length and language (formats 0 to 6) or
// behind the format (format 12); start is the subtable's first byte. False
// means the subtable cannot be used.

bool ReadFormat0(TTByteCursor& in, TTcmapSubtable& subtable) {
  for (uint32_t code = 0; code < kByteCodeCount; ++code) {
    uint8_t glyph = 0;
    if (!in.U8(glyph)) return false;
    subtable.SetMapping(uint16_t(code), glyph);
  }
  return true;
}

// The high-byte layout: 256 subHeaderKeys (subHeader index times 8), the
// subHeaders (firstCode, entryCount, idDelta, idRangeOffset, the last counted
// from its own field) and the glyph index array. A byte whose key is 0 is a
// one-byte code looked up in subHeader 0; any other byte leads a two-byte code
// whose low byte is looked up in its own subHeader.
bool ReadFormat2(TTByteCursor& in, const std::vector<uint8_t>& bytes, TTcmapSubtable& subtable) {
  uint16_t keys[kByteCodeCount];
  uint16_t highest = 0;
  for (uint16_t& key : keys) {
    if (!in.U16(key)) return false;
    highest = std::max<uint16_t>(highest, key / 8);
  }
  struct SubHeader {
    uint16_t first, count, delta;
    size_t array;
  };
  const uint32_t header_count = uint32_t(highest) + 1;
  if (!in.Has(uint64_t{header_count} * 8)) return false;
  std::vector<SubHeader> headers(header_count);
  for (SubHeader& header : headers) {
    uint16_t range_offset = 0;
    in.U16(header.first);
    in.U16(header.count);
    in.U16(header.delta);
    const size_t field = in.Position();
    in.U16(range_offset);
    if (uint32_t{header.first} + header.count > kByteCodeCount) return false;
    header.array = field + range_offset;
    if (header.count > 0 &&
        (header.array > bytes.size() || uint64_t{header.count} * 2 > bytes.size() - header.array)) {
      return false;
    }
  }
  auto glyph_at = [&](const SubHeader& header, uint32_t low) -> uint16_t {
    if (low < header.first || low >= uint32_t{header.first} + header.count) return 0;
    const uint16_t glyph = LoadBE16(bytes.data() + (header.array + 2 * (low - header.first)));
    return glyph == 0 ? 0 : uint16_t(glyph + header.delta);
  };
  // One-byte codes first: a lead byte 0 would share their entries, and its
  // two-byte codes then win, as a reader of the file sees them.
  for (uint32_t byte = 0; byte < kByteCodeCount; ++byte) {
    if (keys[byte] / 8 == 0) subtable.SetMapping(uint16_t(byte), glyph_at(headers[0], byte));
  }
  for (uint32_t byte = 0; byte < kByteCodeCount; ++byte) {
    const uint32_t index = keys[byte] / 8;
    if (index == 0) continue;
    subtable.lead_bytes[byte] = 1;
    for (uint32_t low = 0; low < kByteCodeCount; ++low)
      subtable.SetMapping(uint16_t(byte * 256 + low), glyph_at(headers[index], low));
  }
  return true;
}

bool ReadFormat4(TTByteCursor& in, const std::vector<uint8_t>& bytes, TTcmapSubtable& subtable) {
  uint16_t seg_count_x2 = 0;
  if (!in.U16(seg_count_x2) || !in.Skip(6)) return false;
  const size_t seg_count = seg_count_x2 / 2;
  const size_t ends = in.Position();
  const size_t starts = ends + 2 * seg_count + 2;
  const size_t deltas = starts + 2 * seg_count;
  const size_t range_offsets = deltas + 2 * seg_count;
  if (!in.Has(8 * uint64_t{seg_count} + 2)) return false;
  // Codes already mapped by an earlier segment are not visited again: this
  // bounds the work on overlapping or unsorted segments to one pass over the
  // code space, and the earlier segment wins as it does for a linear reader.
  // The codes are thus met in ascending order, as the mapping list wants.
  int32_t highest_end = -1;
  for (size_t i = 0; i < seg_count; ++i) {
    // The segment ending at 0xFFFF closes the table. Codes below 0xFFFF that
    // it covers are real mappings (other readers honour them), so they are
    // kept; 0xFFFF itself stays unmapped, the writer's closing segment owns it.
    const bool closing = LoadBE16(bytes.data() + (ends + 2 * i)) == 0xFFFF;
    const uint16_t end = closing ? 0xFFFE : LoadBE16(bytes.data() + (ends + 2 * i));
    const uint16_t start = LoadBE16(bytes.data() + (starts + 2 * i));
    const uint16_t delta = LoadBE16(bytes.data() + (deltas + 2 * i));
    const size_t field = range_offsets + 2 * i;
    const uint16_t range_offset = LoadBE16(bytes.data() + field);
    const int32_t first = std::max<int32_t>(start, highest_end + 1);
    highest_end = std::max<int32_t>(highest_end, end);
    // idRangeOffset 0xFFFF marks a segment that maps nothing.
    const int32_t last = range_offset == 0xFFFF ? first - 1 : end;
    for (int32_t code = first; code <= last; ++code) {
      if (range_offset == 0) {
        subtable.SetMapping(uint16_t(code), uint16_t(code + delta));
        continue;
      }
      const size_t target = field + range_offset + 2 * size_t(code - start);
      if (target > bytes.size() || bytes.size() - target < 2) return false;
      const uint16_t glyph = LoadBE16(bytes.data() + target);
      subtable.SetMapping(uint16_t(code), glyph == 0 ? 0 : uint16_t(glyph + delta));
    }
    if (closing) break;
  }
  return true;
}

bool ReadFormat6(TTByteCursor& in, TTcmapSubtable& subtable) {
  uint16_t first = 0, count = 0;
  if (!in.U16(first) || !in.U16(count) || !in.Has(2 * uint64_t{count})) return false;
  for (uint32_t k = 0; k < count; ++k) {
    uint16_t glyph = 0;
    in.U16(glyph);
    const uint32_t code = first + k;
    if (code < kWordCodeCount) subtable.SetMapping(uint16_t(code), glyph);
  }
  return true;
}

bool ReadFormat12(TTByteCursor& in, TTcmapSubtable& subtable) {
  uint16_t reserved = 0;
  uint32_t length = 0, language = 0, count = 0;
  if (!in.U16(reserved) || !in.U32(length) || !in.U32(language) || !in.U32(count)) return false;
  subtable.length = uint16_t(length);
  subtable.language = uint16_t(language);
  if (!in.Has(uint64_t{count} * 12)) return false;
  try {
    subtable.groups.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (TTcmapGroup& group : subtable.groups) {
    in.U32(group.start_code);
    in.U32(group.end_code);
    in.U32(group.start_glyph);
    // A reversed or out-of-range group has no meaning, and a caller walking
    // the groups must never meet billions of codes.
    if (group.end_code < group.start_code || group.end_code > kMaxCodePoint) return false;
  }
  subtable.entry_count = count;
  return true;
}

// ---- writing the subtable bodies ----

struct Segment {
  uint32_t start = 0;
  uint32_t length = 0;
  bool delta = false;
  uint32_t lead = 0;  // leading run of 2 or 3 consecutive glyphs
};

// Codes from `from` on, below `end`, whose glyphs each follow the one before.
uint32_t RunFrom(const TTcmapSubtable& subtable, uint32_t from, uint32_t end) {
  uint32_t run = 1;
  while (from + run < end && uint32_t{GlyphOf(subtable, from + run)} ==
                                 uint32_t{GlyphOf(subtable, from + run - 1)} + 1) {
    ++run;
  }
  return run;
}

// Splits the mapped codes into segments: a delta segment maps a run of
// consecutive glyphs in 8 bytes, an array segment costs 2 bytes a code more,
// so runs are cut out where they pay for the extra segment.
std::vector<Segment> SegmentFormat4(const TTcmapSubtable& subtable) {
  std::vector<Segment> segments;
  // 0xFFFF belongs to the closing segment; a reader never maps it.
  for (uint32_t code = 0; code < 0xFFFF;) {
    if (GlyphOf(subtable, code) == 0) {
      ++code;
      continue;
    }
    Segment segment;
    segment.start = code;
    while (code < 0xFFFF && GlyphOf(subtable, code) != 0)
      ++code;
    segment.length = code - segment.start;
    segments.push_back(segment);
  }

  // Leading runs. Each step builds a new list, so that a table of many
  // segments costs no quadratic moving about.
  std::vector<Segment> led;
  for (Segment segment : segments) {
    for (;;) {
      const uint32_t k = RunFrom(subtable, segment.start, segment.start + segment.length);
      if (k == segment.length) {
        segment.delta = true;
      } else if (k >= 4) {
        led.push_back({segment.start, k, true, 0});
        segment = {segment.start + k, segment.length - k, false, 0};
        continue;  // the rest is examined in turn
      } else if (k >= 2) {
        segment.lead = k;
      }
      led.push_back(segment);
      break;
    }
  }

  // Trailing runs, from the last segment to the first, kept clear of a
  // remembered leading run; collected backwards.
  std::vector<Segment> trailed;
  for (size_t i = led.size(); i-- > 0;) {
    Segment segment = led[i];
    if (segment.delta || segment.length <= 1) {
      trailed.push_back(segment);
      continue;
    }
    const uint32_t end = segment.start + segment.length;
    uint32_t j = 1;
    while (j < segment.length - segment.lead &&
           uint32_t{GlyphOf(subtable, end - j)} == uint32_t{GlyphOf(subtable, end - j - 1)} + 1) {
      ++j;
    }
    if (j == segment.length) {
      segment.delta = true;
    } else if (segment.lead + j == segment.length && segment.length >= 4) {
      trailed.push_back({segment.start + segment.lead, j, true, 0});
      segment.length = segment.lead;
      segment.delta = true;
    } else if (j >= 4) {
      trailed.push_back({end - j, j, true, 0});
      segment.length -= j;
    }
    trailed.push_back(segment);
  }
  std::reverse(trailed.begin(), trailed.end());

  // Inner runs of 8 or more.
  std::vector<Segment> result;
  for (const Segment& segment : trailed) {
    if (segment.delta) {
      result.push_back(segment);
      continue;
    }
    const uint32_t end = segment.start + segment.length;
    uint32_t piece = segment.start;
    uint32_t at = segment.start;
    while (at + 8 < end) {
      const uint32_t run = RunFrom(subtable, at, end);
      if (run < 8) {
        at += run;
        continue;
      }
      if (at > piece) result.push_back({piece, at - piece, false, 0});
      result.push_back({at, run, true, 0});
      piece = at = at + run;
    }
    if (end > piece) result.push_back({piece, end - piece, false, 0});
  }

  // Trim unmapped codes at both ends; empty segments go.
  std::vector<Segment> trimmed;
  for (Segment segment : result) {
    while (segment.length > 0 && GlyphOf(subtable, segment.start) == 0) {
      ++segment.start;
      --segment.length;
    }
    while (segment.length > 0 && GlyphOf(subtable, segment.start + segment.length - 1) == 0)
      --segment.length;
    if (segment.length > 0) trimmed.push_back(segment);
  }
  return trimmed;
}

uint16_t FloorLog2(uint32_t value) {
  uint16_t log = 0;
  while (value > 1) {
    value >>= 1;
    ++log;
  }
  return log;
}

// Appends the body behind format, length and language. False when the
// subtable's length would not fit its 16-bit field.
bool WriteFormat4Body(const TTcmapSubtable& subtable, std::vector<uint8_t>& out) {
  const std::vector<Segment> segments = SegmentFormat4(subtable);
  const uint64_t seg_count = segments.size() + 1;
  uint64_t array_entries = 0;
  for (const Segment& segment : segments) {
    if (!segment.delta) array_entries += segment.length;
  }
  if (16 + 8 * seg_count + 2 * array_entries > kMaxShortSubtableLength) return false;
  const uint16_t selector = FloorLog2(uint32_t(seg_count));
  const uint32_t search_range = 2u << selector;
  AppendBE16(out, uint32_t(2 * seg_count));
  AppendBE16(out, search_range);
  AppendBE16(out, selector);
  AppendBE16(out, uint32_t(2 * seg_count) - search_range);
  for (const Segment& segment : segments)
    AppendBE16(out, segment.start + segment.length - 1);
  AppendBE16(out, 0xFFFF);
  AppendBE16(out, 0);  // reservedPad
  for (const Segment& segment : segments)
    AppendBE16(out, segment.start);
  AppendBE16(out, 0xFFFF);
  for (const Segment& segment : segments) {
    AppendBE16(out, segment.delta ? uint32_t(GlyphOf(subtable, segment.start) - segment.start) : 0);
  }
  AppendBE16(out, 1);  // maps 0xFFFF to glyph 0
  uint32_t written = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].delta) {
      AppendBE16(out, 0);
    } else {
      AppendBE16(out, uint32_t(2 * (seg_count - i) + 2 * written));
      written += segments[i].length;
    }
  }
  AppendBE16(out, 0);
  for (const Segment& segment : segments) {
    if (segment.delta) continue;
    for (uint32_t k = 0; k < segment.length; ++k)
      AppendBE16(out, GlyphOf(subtable, segment.start + k));
  }
  return true;
}

bool WriteFormat2Body(const TTcmapSubtable& subtable, std::vector<uint8_t>& out) {
  // subHeader 0 holds the one-byte codes, then one subHeader per lead byte,
  // each covering the range of its mapped low bytes.
  struct Range {
    uint32_t base;  // code of low byte 0
    uint32_t first = 0;
    uint32_t count = 0;
  };
  std::vector<Range> ranges;
  auto range_of = [&](uint32_t base, bool one_byte) {
    Range range{base};
    uint32_t low_end = 0;
    bool any = false;
    for (uint32_t low = 0; low < kByteCodeCount; ++low) {
      if (one_byte && IsLeadByte(subtable, low)) continue;
      if (GlyphOf(subtable, base + low) == 0) continue;
      if (!any) range.first = low;
      any = true;
      low_end = low + 1;
    }
    if (any) range.count = low_end - range.first;
    return range;
  };
  ranges.push_back(range_of(0, true));
  uint16_t keys[kByteCodeCount] = {};
  for (uint32_t byte = 0; byte < kByteCodeCount; ++byte) {
    if (!IsLeadByte(subtable, byte)) continue;
    keys[byte] = uint16_t(ranges.size() * 8);
    ranges.push_back(range_of(byte * 256, false));
  }
  uint64_t entries = 0;
  for (const Range& range : ranges)
    entries += range.count;
  const uint64_t headers_at = 6 + 2 * kByteCodeCount;
  const uint64_t array_at = headers_at + 8 * ranges.size();
  if (array_at + 2 * entries > kMaxShortSubtableLength) return false;
  for (uint16_t key : keys)
    AppendBE16(out, key);
  uint64_t before = 0;
  for (size_t s = 0; s < ranges.size(); ++s) {
    AppendBE16(out, ranges[s].first);
    AppendBE16(out, ranges[s].count);
    AppendBE16(out, 0);  // idDelta: the array holds the glyphs themselves
    const uint64_t field = headers_at + 8 * s + 6;
    AppendBE16(out, uint32_t(array_at + 2 * before - field));
    before += ranges[s].count;
  }
  for (size_t s = 0; s < ranges.size(); ++s) {
    for (uint32_t k = 0; k < ranges[s].count; ++k) {
      const uint32_t low = ranges[s].first + k;
      // A lead byte inside the one-byte range is no one-byte code.
      const bool hidden = s == 0 && IsLeadByte(subtable, low);
      AppendBE16(out, hidden ? 0 : GlyphOf(subtable, ranges[s].base + low));
    }
  }
  return true;
}

bool WriteFormat6Body(const TTcmapSubtable& subtable, std::vector<uint8_t>& out) {
  uint32_t first = 0xFFFF, last = 0;
  bool any = false;
  for (uint32_t code = 0; code < kWordCodeCount; ++code) {
    if (GlyphOf(subtable, code) == 0) continue;
    if (!any) first = code;
    any = true;
    last = code;
  }
  const uint32_t count = any ? last - first + 1 : 0;
  if (10 + 2 * uint64_t{count} > kMaxShortSubtableLength) return false;
  AppendBE16(out, first);
  AppendBE16(out, count);
  for (uint32_t k = 0; k < count; ++k)
    AppendBE16(out, GlyphOf(subtable, first + k));
  return true;
}

// Appends the whole subtable and keeps its offset and length. False for a
// format this table cannot write or a length its field cannot hold.
bool WriteSubtable(TTcmapSubtable& subtable, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  AppendBE16(out, subtable.format);
  if (subtable.format == 12) {
    const uint64_t length = 16 + 12 * uint64_t{subtable.groups.size()};
    if (length > 0xFFFFFFFFu) return false;
    AppendBE16(out, 0);
    AppendBE32(out, uint32_t(length));
    AppendBE32(out, subtable.language);
    AppendBE32(out, uint32_t(subtable.groups.size()));
    for (const TTcmapGroup& group : subtable.groups) {
      AppendBE32(out, group.start_code);
      AppendBE32(out, group.end_code);
      AppendBE32(out, group.start_glyph);
    }
    subtable.entry_count = uint32_t(subtable.groups.size());
  } else {
    AppendBE16(out, 0);  // length, filled in below
    AppendBE16(out, subtable.language);
    bool fits = true;
    switch (subtable.format) {
      case 0:
        // A glyph index beyond one byte cannot be stored; its low byte would
        // name an unrelated glyph, so the code is left unmapped instead.
        for (uint32_t code = 0; code < kByteCodeCount; ++code) {
          const uint16_t glyph = GlyphOf(subtable, code);
          out.push_back(glyph <= 0xFF ? uint8_t(glyph) : 0);
        }
        break;
      case 2:
        fits = WriteFormat2Body(subtable, out);
        break;
      case 4:
        fits = WriteFormat4Body(subtable, out);
        break;
      case 6:
        fits = WriteFormat6Body(subtable, out);
        break;
      default:
        return false;
    }
    if (!fits) return false;
    StoreBE16(out, start + 2, uint32_t(out.size() - start));
  }
  subtable.length = uint16_t(out.size() - start);
  return true;
}

bool IsWritableFormat(uint16_t format) {
  return format == 0 || format == 2 || format == 4 || format == 6 || format == 12;
}

}  // namespace

// ---- TTcmapTable ----

TTObject* TTcmapTable::Clone() const {
  try {
    return new TTcmapTable(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTcmapTable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  if (const auto* record = dynamic_cast<const TTcmapTable*>(&other)) row = record->row;
}

// ---- TTcmapSubtable ----

TTObject* TTcmapSubtable::Clone() const {
  try {
    return new TTcmapSubtable(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTcmapSubtable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* subtable = dynamic_cast<const TTcmapSubtable*>(&other);
  if (!subtable) return;
  format = subtable->format;
  length = subtable->length;
  language = subtable->language;
  offset = subtable->offset;
  entry_count = subtable->entry_count;
  filled_ = subtable->filled_;
  try {
    groups = subtable->groups;
    glyphs_ = subtable->glyphs_;
    mappings_ = subtable->mappings_;
    lead_bytes = subtable->lead_bytes;
  } catch (const std::bad_alloc&) {
    groups.clear();
    glyphs_.clear();
    mappings_.clear();
    lead_bytes.clear();
    entry_count = 0;
    error = kTtErrorNoMemory;
  }
}

void TTcmapSubtable::SetFormat(uint16_t format_value) {
  format = format_value;
  std::vector<uint16_t>().swap(glyphs_);
  std::vector<TTcmapMapping>().swap(mappings_);
  std::vector<uint32_t>().swap(lead_bytes);
  groups.clear();
  entry_count = 0;
  filled_ = false;
  try {
    if (format == 0) {
      glyphs_.assign(kByteCodeCount, 0);
      filled_ = true;
    } else if (format == 2) {
      glyphs_.assign(kWordCodeCount, 0);
      lead_bytes.assign(kByteCodeCount, 0);
      filled_ = true;
    }
  } catch (const std::bad_alloc&) {
    glyphs_.clear();
    lead_bytes.clear();
    error = kTtErrorNoMemory;
  }
  if (format == 4 || format == 6) {
    entry_count = kWordCodeCount;
  } else if (format != 12) {
    entry_count = uint32_t(glyphs_.size());
  }
}

bool TTcmapSubtable::Fill() {
  if (filled_) return true;
  try {
    glyphs_.assign(entry_count, 0);
  } catch (const std::bad_alloc&) {
    glyphs_.clear();
    error = kTtErrorNoMemory;
    return false;
  }
  for (const TTcmapMapping& m : mappings_)
    if (m.code < glyphs_.size()) glyphs_[m.code] = m.glyph;
  std::vector<TTcmapMapping>().swap(mappings_);
  filled_ = true;
  return true;
}

uint16_t* TTcmapSubtable::GetGlyph(uint16_t code) {
  if (format == 12 || code >= entry_count || !Fill() || code >= glyphs_.size()) {
    scratch_ = 0;
    return &scratch_;
  }
  return &glyphs_[code];
}

uint16_t TTcmapSubtable::ListedGlyphOf(uint32_t code) const {
  const auto found =
      std::lower_bound(mappings_.begin(), mappings_.end(), code,
                       [](const TTcmapMapping& m, uint32_t wanted) { return m.code < wanted; });
  return found != mappings_.end() && found->code == code ? found->glyph : 0;
}

void TTcmapSubtable::SetMapping(uint16_t code, uint16_t glyph) {
  if (format == 12 || code >= entry_count) return;
  if (!filled_ && (mappings_.empty() || code > mappings_.back().code)) {
    if (glyph == 0) return;
    try {
      mappings_.push_back({code, glyph});
      return;
    } catch (const std::bad_alloc&) {
      // The array needs no more memory per mapping; it takes this one.
    }
  }
  if (Fill() && code < glyphs_.size()) glyphs_[code] = glyph;
}

const std::vector<uint16_t>& TTcmapSubtable::Glyphs() {
  Fill();
  return glyphs_;
}

// ---- cmapTABLE ----

cmapTABLE::cmapTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableCmap)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* cmapTABLE::Clone() const {
  try {
    return new cmapTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void cmapTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  if (const auto* table = dynamic_cast<const cmapTABLE*>(&other)) version = table->version;
}

void cmapTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
}

TTcmapSubtable* cmapTABLE::FindSubtable(int platform, int encoding) const {
  const int row = FindPlatformEncoding(platform, encoding);
  if (row < 0) return nullptr;
  for (int32_t i = 0; i < ChildCount(); ++i) {
    auto* subtable = dynamic_cast<TTcmapSubtable*>(Child(i));
    if (!subtable) continue;
    for (int32_t r = 0; r < subtable->ChildCount(); ++r) {
      const auto* record = dynamic_cast<const TTcmapTable*>(subtable->Child(r));
      if (record && record->row == row) return subtable;
    }
  }
  return nullptr;
}

TTcmapSubtable* cmapTABLE::GetOrCreateSubtable(int platform, int encoding) {
  if (TTcmapSubtable* found = FindSubtable(platform, encoding)) return found;
  const PLATFORM_ENCODING* pair = GetPlatformEncoding(FindPlatformEncoding(platform, encoding));
  if (!pair) return nullptr;
  return GetOrCreateSubtable(platform, encoding, pair->format);
}

TTcmapSubtable* cmapTABLE::GetOrCreateSubtable(int platform, int encoding, int format_value) {
  if (TTcmapSubtable* found = FindSubtable(platform, encoding))
    return found->format == format_value ? found : nullptr;
  const int row = FindPlatformEncoding(platform, encoding);
  if (row < 0 || format_value < 0 || format_value > 0xFFFF) return nullptr;
  auto* subtable = new (std::nothrow) TTcmapSubtable;
  auto* record = new (std::nothrow) TTcmapTable(row);
  if (!subtable || !record) {
    delete subtable;
    delete record;
    error = kTtErrorNoMemory;
    return nullptr;
  }
  subtable->SetFormat(uint16_t(format_value));
  if (subtable->error != kTtErrorNone || subtable->AddChild(record) == 0) {
    delete subtable;
    delete record;
    error = kTtErrorNoMemory;
    return nullptr;
  }
  const int32_t before = ChildCount();
  if (AddChild(subtable) == before) {
    delete subtable;
    return nullptr;
  }
  subtable->state = kBuilt;
  state = kBuilt;
  return subtable;
}

void cmapTABLE::Read() {
  if (!BeginRead()) return;
  // A read gives exactly the file's subtables.
  Clear();
  // The directory reader has checked the length against the stream.
  std::vector<uint8_t> bytes;
  if (!ReadWholeTableBytes(*this, bytes)) return;
  TTByteCursor in(bytes, 0);
  uint16_t count = 0;
  if (!in.U16(version) || !in.U16(count)) {
    error = kTtErrorFormat;
    return;
  }
  if (count == 0 || count > kMaxEncodingRecords) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t platform = 0, encoding = 0;
    uint32_t subtable_offset = 0;
    if (!in.U16(platform) || !in.U16(encoding) || !in.U32(subtable_offset)) {
      error = kTtErrorFormat;
      break;
    }
    TTcmapSubtable* subtable = GetOrCreateSubtable(platform, encoding);
    if (!subtable) {
      if (error == kTtErrorNoMemory) break;
      continue;  // a pair this table does not keep
    }
    subtable->offset = subtable_offset;
    if (!ReadSubtable(*subtable, bytes)) {
      // Drop it whole: a half-read map would be written back as if it were
      // the font's.
      for (int32_t position = 0; position < ChildCount(); ++position) {
        if (Child(position) == subtable) {
          DeleteChildAt(position);
          break;
        }
      }
    }
  }
  state = kRead;
}

bool cmapTABLE::ReadSubtable(TTcmapSubtable& subtable, const std::vector<uint8_t>& bytes) {
  TTByteCursor in(bytes, subtable.offset);
  uint16_t format_value = 0;
  if (subtable.offset > bytes.size() || !in.U16(format_value)) {
    error = kTtErrorFormat;
    return false;
  }
  if (format_value < 8) {
    uint16_t length_value = 0, language_value = 0;
    if (!in.U16(length_value) || !in.U16(language_value)) {
      error = kTtErrorFormat;
      return false;
    }
    subtable.length = length_value;
    subtable.language = language_value;
  }
  if (!IsWritableFormat(format_value)) {
    // Not malformed, only a layout this table cannot hold or write back.
    return false;
  }
  subtable.SetFormat(format_value);
  if (subtable.error == kTtErrorNoMemory) {
    error = kTtErrorNoMemory;
    return false;
  }
  bool ok = false;
  switch (format_value) {
    case 0:
      ok = ReadFormat0(in, subtable);
      break;
    case 2:
      ok = ReadFormat2(in, bytes, subtable);
      break;
    case 4:
      ok = ReadFormat4(in, bytes, subtable);
      break;
    case 6:
      ok = ReadFormat6(in, subtable);
      break;
    case 12:
      ok = ReadFormat12(in, subtable);
      break;
  }
  if (!ok) {
    error = kTtErrorFormat;
    return false;
  }
  subtable.state = kRead;
  return true;
}

void cmapTABLE::Write() {
  if (!BeginWrite()) return;
  struct Record {
    int32_t row;
    TTcmapSubtable* subtable;
  };
  std::vector<Record> records;
  std::vector<uint8_t> out;
  try {
    for (int32_t i = 0; i < ChildCount(); ++i) {
      auto* subtable = dynamic_cast<TTcmapSubtable*>(Child(i));
      if (!subtable) continue;
      for (int32_t r = 0; r < subtable->ChildCount(); ++r) {
        const auto* record = dynamic_cast<const TTcmapTable*>(subtable->Child(r));
        if (record && GetPlatformEncoding(record->row)) records.push_back({record->row, subtable});
      }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.row < b.row; });
    // A pair twice would leave readers to pick one; the first keeps it, as
    // FindSubtable does.
    records.erase(std::unique(records.begin(), records.end(),
                              [](const Record& a, const Record& b) { return a.row == b.row; }),
                  records.end());
    if (records.size() > kMaxEncodingRecords) {
      error = kTtErrorFormat;
      return;
    }
    AppendBE16(out, version);
    AppendBE16(out, uint32_t(records.size()));
    for (const Record& record : records) {
      const PLATFORM_ENCODING* pair = GetPlatformEncoding(record.row);
      AppendBE16(out, pair->platform_id);
      AppendBE16(out, pair->encoding_id);
      AppendBE32(out, 0);  // the subtable's offset, once it is known
    }
    auto* font = dynamic_cast<TTF*>(parent);
    // A table outside a font aligns as a new font would.
    const int32_t font_alignment = font ? font->alignment : kDefaultAlignment;
    const size_t alignment = font_alignment > 1 ? size_t(font_alignment) : 1;
    // Subtables in the order of their records, so that the table read back
    // (one subtable per record, in record order) writes the same bytes again.
    // A subtable without a record could not be reached and is left out.
    std::vector<TTcmapSubtable*> order;
    for (const Record& record : records) {
      if (std::find(order.begin(), order.end(), record.subtable) == order.end())
        order.push_back(record.subtable);
    }
    for (TTcmapSubtable* subtable : order) {
      // The writers walk the whole code space: they want the array.
      if (IsWritableFormat(subtable->format) && subtable->format != 12 && !subtable->Fill()) {
        error = kTtErrorNoMemory;
        return;
      }
      const size_t start = out.size();
      if (start > 0xFFFFFFFFu || !WriteSubtable(*subtable, out)) {
        error = kTtErrorFormat;
        return;
      }
      subtable->offset = uint32_t(start);
      // The padding keeps the next subtable aligned and is no part of this one.
      while (out.size() % alignment != 0)
        out.push_back(0);
    }
    for (size_t r = 0; r < records.size(); ++r)
      StoreBE32(out, 4 + 8 * r + 4, records[r].subtable->offset);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  if (out.size() > INT32_MAX) {
    error = kTtErrorFormat;
    return;
  }
  WriteValues(out.data(), 1, int32_t(out.size()));
}
