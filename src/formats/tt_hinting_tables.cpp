/*
 * Moves the hinting and device-metric tables between the font file and memory, one class per
 * table. A reader drops the old contents, calls BeginRead and takes the fields in file order,
 * comparing the counts it finds with TableBytesLeft before it sizes a vector. The hdmx and LTSH
 * classes also need the font's glyf table: with it they work by glyph count, without it they pass
 * their bytes through raw, so glyf has to be in place before they are read. Failed allocations
 * while reading end up in the table's error member, which callers check afterwards.
 */
#include "formats/tt_hinting_tables.h"

#include <algorithm>
#include <new>

#include "formats/tt_bytes.h"
#include "formats/tt_glyf.h"
#include "formats/tt_table_helpers.h"

namespace {

// The table's bytes from the read position to its end (0 when the position
// is outside the table or there is no stream).
int64_t TableBytesLeft(TTF_TABLE& table) {
  TTF_FILE* stream = table.FindReadStream();
  if (!stream) return 0;
  // The sum is taken in 64 bits because offset and length are both 32-bit values from the file and
  // could wrap if added as such.
  const int64_t end = int64_t{table.source_offset} + table.source_length;
  return std::max<int64_t>(end - stream->Tell(), 0);
}

// The table's bytes as they are: the instruction programs, and the glyph
// tables in a font without glyph records, whose glyph count is unknown.
// Nothing is kept when they cannot all be read.
void ReadProgram(TTF_TABLE& table) {
  // Cleared before BeginRead, so a table that cannot be read does not keep the bytes of an earlier
  // read.
  table.raw.clear();
  if (!table.BeginRead()) return;
  ReadWholeTableBytes(table, table.raw);
}

// Copies the class's own members, or leaves error 1 when memory runs out.
template <typename Table, typename Copy>
void CopyOwn(Table& self, const TTObject& other, Copy copy) {
  // A source of another class copies nothing here; the caller's own members then stay as it left
  // them, which is why the vectors are cleared before this call.
  const auto* source = dynamic_cast<const Table*>(&other);
  if (!source) return;
  try {
    copy(*source);
  } catch (const std::bad_alloc&) {
    self.error = kTtErrorNoMemory;
  }
}

}  // namespace

// ---- cvt ----

cvtTABLE::cvtTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value, uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableCvt)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* cvtTABLE::Clone() const {
  return CloneOf(*this);
}

void cvtTABLE::CopyFrom(const TTObject& other) {
  // Without this test a self-copy would clear the values and then copy the emptied vector.
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  values.clear();
  CopyOwn(*this, other, [this](const cvtTABLE& source) { values = source.values; });
}

void cvtTABLE::Read() {
  values.clear();
  if (!BeginRead()) return;
  const uint32_t count = source_length / 2;
  if (count == 0) return;
  try {
    values.assign(count, 0);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // The element count is passed as int32_t, and the limit also keeps the byte size, twice the
  // count, within that range. The read is all or nothing: a result of 0 drops every value.
  if (count > INT32_MAX / 2 || ReadValues(values.data(), 2, static_cast<int32_t>(count)) == 0) {
    values.clear();
    error = kTtErrorFormat;
  }
}

void cvtTABLE::Write() {
  // BeginWrite runs even for an empty table; only the values are skipped then.
  if (!BeginWrite() || values.empty()) return;
  if (values.size() > INT32_MAX / 2) {
    error = kTtErrorFormat;
    return;
  }
  WriteValues(values.data(), 2, static_cast<int32_t>(values.size()));
}

void cvtTABLE::Reset() {
  TTStreamed::Reset();
  values.clear();
}

// ---- fpgm, prep ----

fpgmTABLE::fpgmTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableFpgm)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* fpgmTABLE::Clone() const {
  return CloneOf(*this);
}

// The program is not interpreted, only held in raw. The class has no Write of its own, so the
// inherited one puts the bytes out.
void fpgmTABLE::Read() {
  ReadProgram(*this);
}

void fpgmTABLE::Reset() {
  TTStreamed::Reset();
  raw.clear();
}

prepTABLE::prepTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTablePrep)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* prepTABLE::Clone() const {
  return CloneOf(*this);
}

void prepTABLE::Read() {
  ReadProgram(*this);
}

void prepTABLE::Reset() {
  TTStreamed::Reset();
  raw.clear();
}

// ---- gasp ----

gaspTABLE::gaspTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableGasp)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* gaspTABLE::Clone() const {
  return CloneOf(*this);
}

void gaspTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  ranges.clear();
  CopyOwn(*this, other, [this](const gaspTABLE& source) {
    version = source.version;
    ranges = source.ranges;
  });
}

void gaspTABLE::Read() {
  ranges.clear();
  if (!BeginRead()) return;
  uint16_t count = 0;
  if (!ReadValue(*this, version) || !ReadValue(*this, count)) return;
  // A range takes four bytes, two 16-bit fields. In a 14-byte table that claims 5 ranges, 10 bytes
  // follow the header, so 2 ranges are kept and the error is set once they have been read.
  const int64_t fit = TableBytesLeft(*this) / 4;
  const int32_t kept = static_cast<int32_t>(std::min<int64_t>(count, fit));
  try {
    ranges.resize(kept);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // The ranges already have their final number here, so a read that fails midway leaves the rest
  // of them at zero.
  for (GASPRANGE& range : ranges) {
    if (!ReadValue(*this, range.rangeMaxPPEM) || !ReadValue(*this, range.rangeGaspBehavior)) return;
  }
  if (kept < count) error = kTtErrorFormat;
}

void gaspTABLE::Write() {
  if (!BeginWrite()) return;
  // The count is a 16-bit field in the file; the test comes before the first write, so nothing is
  // written with a cut count.
  if (ranges.size() > 0xFFFF) {
    error = kTtErrorFormat;
    return;
  }
  const auto count = static_cast<uint16_t>(ranges.size());
  if (!WriteValue(*this, version) || !WriteValue(*this, count)) return;
  for (const GASPRANGE& range : ranges) {
    if (!WriteValue(*this, range.rangeMaxPPEM) || !WriteValue(*this, range.rangeGaspBehavior))
      return;
  }
}

void gaspTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
  ranges.clear();
}

// ---- hdmx ----

namespace {

constexpr uint16_t kHdmxMaxVersion = 256;
constexpr int16_t kHdmxMaxRecords = 2048;
// Record sizes up to this pass the plausibility test whatever the glyph count. With 10 glyphs a
// size of 64 goes on to the exact check, while 68 is above both 64 and 20 and reads as no data.
constexpr int32_t kHdmxSmallRecord = 64;

// A record per glyph plus the two size bytes, padded to four.
int64_t HdmxRecordSize(int64_t glyph_count) {
  // Adding 5 is the two size bytes plus 3 for rounding up. 10 glyphs give 15, masked to 12, with
  // no padding; 11 glyphs give 16, of which 13 bytes are used and 3 are padding.
  return (glyph_count + 5) & ~int64_t{3};
}

}  // namespace

hdmxTABLE::hdmxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHdmx)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* hdmxTABLE::Clone() const {
  return CloneOf(*this);
}

void hdmxTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  records.clear();
  CopyOwn(*this, other, [this](const hdmxTABLE& source) {
    version = source.version;
    sizeDeviceRecord = source.sizeDeviceRecord;
    records = source.records;
  });
}

void hdmxTABLE::Read() {
  records.clear();
  // Without glyph records the widths per record are unknown, so the whole table goes to raw, where
  // Write looks for it in the same case.
  if (!GlyfOf(*this)) {
    ReadProgram(*this);
    return;
  }
  raw.clear();
  if (!BeginRead()) return;
  const int32_t glyphs = GlyphCountOf(*this);
  int16_t count = 0;
  if (!ReadValue(*this, version)) return;
  // Implausible headers are taken as a table without data, not as an error.
  if (version > kHdmxMaxVersion) return;
  if (!ReadValue(*this, count)) return;
  if (count < 0 || count > kHdmxMaxRecords) return;
  if (!ReadValue(*this, sizeDeviceRecord)) return;
  if (sizeDeviceRecord > kHdmxSmallRecord && sizeDeviceRecord > 2 * int64_t{glyphs}) return;
  // Has to come before the size check below, which would otherwise report an error for an empty
  // table whose record size is 0.
  if (count == 0) return;
  // Each record must hold its two size bytes and a width per glyph, and all
  // of them must lie inside the table.
  const int64_t used = int64_t{glyphs} + 2;
  // The last record is counted without its padding: 3 records of 16 bytes for 11 glyphs need 2 *
  // 16 + 13 = 45 bytes, not 48. A negative record size fails the first test, since at least 2
  // bytes are used.
  if (sizeDeviceRecord < used ||
      int64_t{count - 1} * sizeDeviceRecord + used > TableBytesLeft(*this)) {
    error = kTtErrorFormat;
    return;
  }
  TTF_FILE* stream = FindReadStream();
  try {
    records.resize(count);
    for (HDMXRECORD& record : records)
      record.widths.assign(glyphs, 0);
  } catch (const std::bad_alloc&) {
    records.clear();
    error = kTtErrorNoMemory;
    return;
  }
  for (HDMXRECORD& record : records) {
    // Taken before the two size bytes, so that adding the record size leads to the next record
    // however much padding the file uses.
    const int32_t position = stream->Tell();
    if (!ReadValue(*this, record.pixelSize) || !ReadValue(*this, record.maxWidth)) return;
    if (glyphs > 0 && ReadValues(record.widths.data(), 1, glyphs) == 0) return;
    // The last record's padding may be missing; only a next record needs
    // the seek, and it lies inside the table.
    const int64_t next = int64_t{position} + sizeDeviceRecord;
    if (&record != &records.back()) stream->Seek(static_cast<int32_t>(next), kTtfSeekSet);
  }
}

void hdmxTABLE::Write() {
  if (!GlyfOf(*this)) {
    TTF_TABLE::Write();
    return;
  }
  if (!BeginWrite()) return;
  const int32_t glyphs = GlyphCountOf(*this);
  const int64_t size = HdmxRecordSize(glyphs);
  // A record with more widths than glyphs also counts as complete; the surplus is not written. The
  // count below and the writing loop must use this same test, or the header would announce a
  // different number of records than follow.
  const auto complete = [glyphs](const HDMXRECORD& record) {
    return record.widths.size() >= static_cast<size_t>(glyphs);
  };
  const auto count = std::count_if(records.begin(), records.end(), complete);
  if (count > INT16_MAX || size > INT32_MAX) {
    error = kTtErrorFormat;
    return;
  }
  // Set only after the limits are checked, so a refused write leaves the former size in place.
  sizeDeviceRecord = static_cast<int32_t>(size);
  const auto count16 = static_cast<int16_t>(count);
  if (!WriteValue(*this, version) || !WriteValue(*this, count16) ||
      !WriteValue(*this, sizeDeviceRecord))
    return;
  static constexpr uint8_t kZeros[3] = {0, 0, 0};
  // Between 0 and 3, because the size is rounded up to four; kZeros is as long as the largest
  // case.
  const int32_t padding = static_cast<int32_t>(size - glyphs - 2);
  for (const HDMXRECORD& record : records) {
    if (!complete(record)) continue;
    if (!WriteValue(*this, record.pixelSize) || !WriteValue(*this, record.maxWidth)) return;
    if (glyphs > 0 && WriteValues(record.widths.data(), 1, glyphs) != glyphs) return;
    if (padding > 0 && WriteValues(kZeros, 1, padding) != padding) return;
  }
}

void hdmxTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
  sizeDeviceRecord = 0;
  records.clear();
  raw.clear();
}

// ---- LTSH ----

ltshTABLE::ltshTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableLTSH)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* ltshTABLE::Clone() const {
  return CloneOf(*this);
}

void ltshTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  // Only the version is copied here. The thresholds belong to the glyph records and do not come
  // along with this table.
  if (const auto* source = dynamic_cast<const ltshTABLE*>(&other)) version = source->version;
}

void ltshTABLE::Read() {
  if (!GlyfOf(*this)) {
    ReadProgram(*this);
    return;
  }
  raw.clear();
  if (!BeginRead()) return;
  uint16_t count = 0;
  if (!ReadValue(*this, version) || !ReadValue(*this, count)) return;
  glyfTABLE* glyf = GlyfOf(*this);
  const int32_t glyphs = glyf ? glyf->GlyphCount() : 0;
  // A table may list fewer or more glyphs than the font has. With 100 glyphs, a count of 90 and 80
  // bytes after the header, wanted is 90 and present is 80: glyphs 0 to 79 take the file's values,
  // 80 to 99 take 1, and the error is set at the end.
  const int32_t wanted = std::min<int32_t>(glyphs, count);
  // Never more than the table holds, whatever numGlyphs claims.
  const auto present = static_cast<int32_t>(std::min<int64_t>(wanted, TableBytesLeft(*this)));
  std::vector<uint8_t> sizes;
  try {
    sizes.assign(present, 1);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // A failed read may have filled part of the buffer, so all of it goes back to 1.
  if (present > 0 && ReadValues(sizes.data(), 1, present) == 0) sizes.assign(present, 1);
  // Runs over every glyph, not just those present, so that no threshold from before this read
  // survives.
  for (int32_t index = 0; index < glyphs; ++index) {
    if (TTGLYPH* glyph = glyf->Glyph(index)) {
      glyph->linear_threshold = index < present ? sizes[index] : 1;
    }
  }
  if (present < wanted) error = kTtErrorFormat;
}

void ltshTABLE::Write() {
  glyfTABLE* glyf = GlyfOf(*this);
  if (!glyf) {
    TTF_TABLE::Write();
    return;
  }
  // An empty glyf table is never read and stays in state 0; its records
  // (made by maxp) are still the font's glyphs.
  if (!BeginWrite() || (glyf->state == kNotLoaded && !glyf->loaded)) return;
  const int32_t glyphs = glyf->GlyphCount();
  if (glyphs > 0xFFFF) {
    error = kTtErrorFormat;
    return;
  }
  const auto count = static_cast<uint16_t>(glyphs);
  if (!WriteValue(*this, version) || !WriteValue(*this, count)) return;
  std::vector<uint8_t> sizes;
  try {
    // 1 is the value that stands for an index where Glyph returns no record, the same default that
    // Read uses.
    sizes.assign(glyphs, 1);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  for (int32_t index = 0; index < glyphs; ++index) {
    if (const TTGLYPH* glyph = glyf->Glyph(index)) sizes[index] = glyph->linear_threshold;
  }
  if (glyphs > 0) WriteValues(sizes.data(), 1, glyphs);
}

// The thresholds in the glyph records are left as they are.
void ltshTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
  raw.clear();
}

// ---- VDMX ----

namespace {

// Version, group count and ratio count, two bytes each.
constexpr int64_t kVdmxHeaderSize = 6;
constexpr int64_t kVdmxRatioSize = 4 + 2;  // the record and its offset
// The 16-bit entry count, then startsz and endsz in one byte each.
constexpr int64_t kVdmxGroupHeaderSize = 4;
constexpr int64_t kVdmxEntrySize = 6;

// The members are public, so groups can change after a ratio got its index; Write therefore tests
// each index against the current group count.
bool HasGroup(const VDMXRATIO& ratio, size_t group_count) {
  return ratio.group >= 0 && static_cast<size_t>(ratio.group) < group_count;
}

}  // namespace

vdmxTABLE::vdmxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableVDMX)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* vdmxTABLE::Clone() const {
  return CloneOf(*this);
}

void vdmxTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  ratios.clear();
  groups.clear();
  CopyOwn(*this, other, [this](const vdmxTABLE& source) {
    version = source.version;
    ratios = source.ratios;
    groups = source.groups;
  });
}

void vdmxTABLE::Read() {
  ratios.clear();
  groups.clear();
  if (!BeginRead()) return;
  TTF_FILE* stream = FindReadStream();
  // Group offsets in the file count from the table's first byte, so the position is noted before
  // anything is read.
  const int32_t start = stream->Tell();
  uint16_t group_count = 0, ratio_count = 0;
  if (!ReadValue(*this, version) || !ReadValue(*this, group_count) ||
      !ReadValue(*this, ratio_count))
    return;
  if (ratio_count * kVdmxRatioSize > TableBytesLeft(*this)) {
    // Without the offsets no ratio can be matched to its group.
    error = kTtErrorFormat;
    return;
  }
  try {
    ratios.resize(ratio_count);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  for (VDMXRATIO& ratio : ratios) {
    if (!ReadValue(*this, ratio.bCharSet) || !ReadValue(*this, ratio.xRatio) ||
        !ReadValue(*this, ratio.yStartRatio) || !ReadValue(*this, ratio.yEndRatio)) {
      return;
    }
  }
  // The offsets form their own array after all the ratio records, hence a second pass.
  for (VDMXRATIO& ratio : ratios) {
    if (!ReadValue(*this, ratio.offset)) return;
  }

  // Errors in this loop break instead of returning, so that the removal of unmatched ratios below
  // still runs. The index limit comes from VDMXRATIO::group, a signed 16-bit field.
  for (int32_t index = 0; index < group_count; ++index) {
    if (TableBytesLeft(*this) < kVdmxGroupHeaderSize || index > INT16_MAX) {
      error = kTtErrorFormat;
      break;
    }
    // Where this group's header starts, which is what a ratio's offset has to equal; an offset
    // into the middle of a group matches nothing.
    const int32_t position = stream->Tell() - start;
    uint16_t entry_count = 0;
    VDMXGROUP group;
    if (!ReadValue(*this, entry_count) || !ReadValue(*this, group.startsz) ||
        !ReadValue(*this, group.endsz))
      break;
    if (entry_count * kVdmxEntrySize > TableBytesLeft(*this)) {
      error = kTtErrorFormat;
      break;
    }
    try {
      group.entries.resize(entry_count);
    } catch (const std::bad_alloc&) {
      error = kTtErrorNoMemory;
      break;
    }
    // A group whose entries cannot all be read is not added, so groups holds whole ones only.
    bool whole = true;
    for (VDMXENTRY& entry : group.entries) {
      whole = ReadValue(*this, entry.yPelHeight) && ReadValue(*this, entry.yMax) &&
              ReadValue(*this, entry.yMin);
      if (!whole) break;
    }
    if (!whole) break;
    group.offset = static_cast<uint16_t>(position);
    try {
      groups.push_back(std::move(group));
    } catch (const std::bad_alloc&) {
      error = kTtErrorNoMemory;
      break;
    }
    for (VDMXRATIO& ratio : ratios) {
      // Compares the full position, not the 16-bit group.offset, so a group beyond 65535 matches
      // no ratio. Several ratios may share one group.
      if (ratio.offset == position) ratio.group = static_cast<int16_t>(index);
    }
  }

  // A ratio that leads to no group carries nothing usable.
  for (size_t i = 0; i < ratios.size();) {
    if (ratios[i].group >= 0) {
      ++i;
      continue;
    }
    // The index does not advance, because the ratio moved here from the end still has to be
    // tested. Removal changes the order: of ratios 0, 1, 2 with 0 unmatched, 2 and 1 remain, in
    // that order.
    ratios[i] = ratios.back();
    ratios.pop_back();
  }
}

void vdmxTABLE::Write() {
  if (!BeginWrite()) return;
  const size_t kept = static_cast<size_t>(
      std::count_if(ratios.begin(), ratios.end(),
                    [this](const VDMXRATIO& ratio) { return HasGroup(ratio, groups.size()); }));
  if (kept > 0xFFFF || groups.size() > 0xFFFF) {
    error = kTtErrorFormat;
    return;
  }
  // Lay the groups out first: an offset past 16 bits cannot be written.
  int64_t next = kVdmxHeaderSize + kVdmxRatioSize * static_cast<int64_t>(kept);
  // This pass only checks, so a table that does not fit keeps its old offsets. Only a group's
  // start must fit in 16 bits; the last group may extend past 65535.
  for (const VDMXGROUP& group : groups) {
    if (next > 0xFFFF || group.entries.size() > 0xFFFF) {
      error = kTtErrorFormat;
      return;
    }
    next += kVdmxGroupHeaderSize + kVdmxEntrySize * static_cast<int64_t>(group.entries.size());
  }
  // Starts over with the same sums, now storing them. With 2 ratios the first group is at 6 + 12 =
  // 18; if it has 3 entries, the next is at 18 + 4 + 18 = 40.
  next = kVdmxHeaderSize + kVdmxRatioSize * static_cast<int64_t>(kept);
  for (VDMXGROUP& group : groups) {
    group.offset = static_cast<uint16_t>(next);
    next += kVdmxGroupHeaderSize + kVdmxEntrySize * static_cast<int64_t>(group.entries.size());
  }
  for (VDMXRATIO& ratio : ratios) {
    if (HasGroup(ratio, groups.size())) ratio.offset = groups[ratio.group].offset;
  }

  const auto group_count = static_cast<uint16_t>(groups.size());
  const auto ratio_count = static_cast<uint16_t>(kept);
  if (!WriteValue(*this, version) || !WriteValue(*this, group_count) ||
      !WriteValue(*this, ratio_count))
    return;
  for (const VDMXRATIO& ratio : ratios) {
    if (!HasGroup(ratio, groups.size())) continue;
    const uint8_t bytes[4] = {ratio.bCharSet, ratio.xRatio, ratio.yStartRatio, ratio.yEndRatio};
    if (WriteValues(bytes, 1, 4) != 4) return;
  }
  // Must skip the same ratios as the loop above, since the offsets are matched to the records by
  // position.
  for (const VDMXRATIO& ratio : ratios) {
    if (HasGroup(ratio, groups.size()) && !WriteValue(*this, ratio.offset)) return;
  }
  // Groups that no ratio leads to are written too; the group count and the offsets computed above
  // include them.
  for (const VDMXGROUP& group : groups) {
    const auto entry_count = static_cast<uint16_t>(group.entries.size());
    if (!WriteValue(*this, entry_count) || !WriteValue(*this, group.startsz) ||
        !WriteValue(*this, group.endsz))
      return;
    for (const VDMXENTRY& entry : group.entries) {
      if (!WriteValue(*this, entry.yPelHeight) || !WriteValue(*this, entry.yMax) ||
          !WriteValue(*this, entry.yMin)) {
        return;
      }
    }
  }
}

void vdmxTABLE::Reset() {
  TTStreamed::Reset();
  version = 0;
  ratios.clear();
  groups.clear();
}
