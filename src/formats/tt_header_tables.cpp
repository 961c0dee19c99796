/*
 * Reads, rebuilds, writes and resets the font's header, metrics, loca and post tables, which share
 * the glyph records of glyf. On reading, maxp creates those records, loca gives them offsets and
 * lengths, and hmtx, vmtx and post add metrics and names; hhea and vhea must be read before hmtx
 * and vmtx, which need their counts. On writing, the Update methods derive the summary fields from
 * the records. loca uses the offsets glyf recorded and sets the index format in head, so the order
 * is glyf, loca, head. WriteChecksumAdjustment comes last, over the finished file.
 */
#include "formats/tt_header_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "formats/tt_os2.h"
#include "formats/tt_table_helpers.h"
#include "model/points.h"
#include "model/ttinfo.h"

namespace {

// The field lies behind version and fontRevision, 4 bytes each.
constexpr uint32_t kAdjustmentOffset = 8;
// The sum of the fields headTABLE::Read takes: 16 bytes through the magic number, 4 for flags and
// unitsPerEm, 16 of dates, 8 of box and 10 for the last five fields.
constexpr uint32_t kHeadSize = 54;
// The short loca form keeps offset / 2 in 16 bits, so the largest offset it can hold is 0xFFFF * 2
// = 0x1FFFE; 0x20000 already needs the long form.
constexpr uint32_t kShortLocaLimit = 0x1FFFF;
// Indexes are 16 bits wide and a font's own names start at 258, which leaves room for 65278 of
// them (258 to 65535).
constexpr int32_t kLargestNameIndex = 0xFFFF;
constexpr int32_t kLongestPostName = 255;
// maxp version 0.5, a table of 6 bytes: the version and numGlyphs.
constexpr uint32_t kMaxpShortVersion = 0x00005000;

// glyf counts as loaded once it holds anything: read, defaults or built. A
// glyf of no bytes in the file has nothing to read and counts as loaded too,
// or the metrics tables of such a font would be dropped when it is written.
glyfTABLE* LoadedGlyf(const TTF_TABLE& table) {
  // Null means either that there is no glyf table or that its data are still unread; a caller that
  // must tell the two apart asks GlyfOf as well, as hheaTABLE::Write does.
  glyfTABLE* glyf = GlyfOf(table);
  if (!glyf) return nullptr;
  const bool nothing_to_read = glyf->loaded && glyf->source_length == 0;
  return glyf->state != TTObject::kNotLoaded || nothing_to_read ? glyf : nullptr;
}

// Reads count values of size bytes when the table's directory length still
// holds them, so that a short table never reads the bytes of its neighbour.
// False with error 4 otherwise.
bool ReadInTable(TTF_TABLE& table, uint32_t& left, void* destination, int32_t size, int32_t count) {
  if (count <= 0) return true;
  // The product is taken in 64 bits, since a 32-bit one could wrap and then seem to fit into what
  // is left.
  const uint64_t need = uint64_t(size) * uint64_t(count);
  if (need > left) {
    table.error = kTtErrorFormat;
    return false;
  }
  // This result counts values, while the results of WriteValues in the writers below are compared
  // with bytes.
  if (table.ReadValues(destination, size, count) != count) {
    // An error already set on the table is kept; only a short read that set none becomes error 4.
    if (table.error == kTtErrorNone) table.error = kTtErrorFormat;
    return false;
  }
  left -= static_cast<uint32_t>(need);
  return true;
}

// Tells whether a glyph's box and bearings count in the font-wide extremes. It goes by kind and
// not by the point arrays, which are empty for a glyph read by its header only.
bool IsNonEmpty(const TTGLYPH& glyph) {
  return glyph.kind == TTGLYPH::kSimple || glyph.kind == TTGLYPH::kComposite;
}

// The size a raw hinting table will have in the file: its bytes once loaded,
// else what the directory says.
uint32_t HintingTableSize(const TTF* font, int index) {
  // A font without the table gives 0, which cannot win the std::max in maxpTABLE::Update.
  const TTF_TABLE* table = font ? font->GetTable(index) : nullptr;
  if (!table) return 0;
  return table->loaded ? table->RawSize() : table->length;
}

// Fits a measure into a 16-bit field without wrapping: 65536, which the glyf measures return for
// an overflow, becomes 65535 and not 0.
uint16_t Clamp16u(int64_t v) {
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

}  // namespace

// ---- head ----

headTABLE::headTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHead)->tag, font, length_value, checksum_value, offset_value) {}

// Turns a failed allocation into null so that std::bad_alloc does not leave the method; otherwise
// the caller owns the copy. The other tables here clone the same way.
TTObject* headTABLE::Clone() const {
  try {
    return new headTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The base part is copied whatever the type of other, the head fields only when it really is a
// headTABLE; otherwise they keep their values. The other CopyFrom methods here follow this
// pattern.
void headTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* head = dynamic_cast<const headTABLE*>(&other);
  if (!head) return;
  version = head->version;
  fontRevision = head->fontRevision;
  checkSumAdjustment = head->checkSumAdjustment;
  magicNumber = head->magicNumber;
  flags = head->flags;
  unitsPerEm = head->unitsPerEm;
  std::copy_n(head->created, 2, created);
  std::copy_n(head->modified, 2, modified);
  xMin = head->xMin;
  yMin = head->yMin;
  xMax = head->xMax;
  yMax = head->yMax;
  macStyle = head->macStyle;
  lowestRecPPEM = head->lowestRecPPEM;
  fontDirectionHint = head->fontDirectionHint;
  indexToLocFormat = head->indexToLocFormat;
  glyphDataFormat = head->glyphDataFormat;
}

// The order of the reads is the file layout. They form one && chain, so the first field that does
// not fit sets error 4 and leaves the later ones unread.
void headTABLE::Read() {
  if (!BeginRead()) return;
  uint32_t left = source_length;
  auto read = [&](void* field, int32_t size) { return ReadInTable(*this, left, field, size, 1); };
  // Dates are stored high half first.
  read(&version, 4) && read(&fontRevision, 4) && read(&checkSumAdjustment, 4) &&
      read(&magicNumber, 4) && read(&flags, 2) && read(&unitsPerEm, 2) && read(&created[1], 4) &&
      read(&created[0], 4) && read(&modified[1], 4) && read(&modified[0], 4) && read(&xMin, 2) &&
      read(&yMin, 2) && read(&xMax, 2) && read(&yMax, 2) && read(&macStyle, 2) &&
      read(&lowestRecPPEM, 2) && read(&fontDirectionHint, 2) && read(&indexToLocFormat, 2) &&
      read(&glyphDataFormat, 2);
}

// Derives the box and the dates. Without a loaded glyf it returns before changing anything, so a
// head read from a file keeps its box.
void headTABLE::Update() {
  glyfTABLE* glyf = LoadedGlyf(*this);
  if (!glyf) return;
  state = kBuilt;
  MacTimeNow(modified);
  // Two zero halves mean a date never set, as Reset leaves it: the font then counts as created
  // now, while a date read from a file stays.
  if (created[0] == 0 && created[1] == 0) std::copy_n(modified, 2, created);
  // Only glyphs with outlines have a box; empty glyphs would pull the box to
  // the origin (a font drawn wholly above the baseline has yMin > 0).
  bool any = false;
  int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  for (int32_t i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph || !IsNonEmpty(*glyph)) continue;
    // The first outline seeds the box. Comparing with the zeros above instead would turn a lowest
    // x of 100 into 0.
    if (!any) {
      x_min = glyph->xMin, y_min = glyph->yMin, x_max = glyph->xMax, y_max = glyph->yMax;
      any = true;
      continue;
    }
    x_min = std::min<int32_t>(x_min, glyph->xMin);
    y_min = std::min<int32_t>(y_min, glyph->yMin);
    x_max = std::max<int32_t>(x_max, glyph->xMax);
    y_max = std::max<int32_t>(y_max, glyph->yMax);
  }
  TTF* font = FontOf(*this);
  // The margin is narrowed to a signed 16-bit value, so a negative one shrinks the box. With
  // margin 10, a range of -50 to 900 becomes -60 to 910.
  const int32_t margin = font ? static_cast<int16_t>(font->head_box_margin) : 0;
  // Clamping keeps an edge at 32767 when 32760 plus a margin of 10 would pass the field; a plain
  // cast would wrap it to a negative value.
  xMin = ClampToInt16(int64_t{x_min} - margin);
  yMin = ClampToInt16(int64_t{y_min} - margin);
  xMax = ClampToInt16(int64_t{x_max} + margin);
  yMax = ClampToInt16(int64_t{y_max} + margin);
}

// indexToLocFormat goes out as it stands, so locaTABLE::Write must have chosen the form by now, or
// the two tables disagree.
void headTABLE::Write() {
  if (!BeginWrite()) return;
  Update();
  // The field is written as 0 because WriteChecksumAdjustment later sums the file including it and
  // counts on it adding nothing.
  checkSumAdjustment = 0;
  if (WriteValues(&version, 4, 1) != 4 || WriteValues(&fontRevision, 4, 1) != 4 ||
      WriteValues(&checkSumAdjustment, 4, 1) != 4 || WriteValues(&magicNumber, 4, 1) != 4 ||
      WriteValues(&flags, 2, 1) != 2 || WriteValues(&unitsPerEm, 2, 1) != 2) {
    return;
  }
  // Stamped here as well, because Update returns before its own stamp when no glyf is loaded.
  MacTimeNow(modified);
  const uint32_t dates[4] = {created[1], created[0], modified[1], modified[0]};
  // The casts keep the 16 bits unchanged, so signed and unsigned fields can go out as one array in
  // file order.
  const int16_t tail[9] = {xMin,
                           yMin,
                           xMax,
                           yMax,
                           static_cast<int16_t>(macStyle),
                           static_cast<int16_t>(lowestRecPPEM),
                           fontDirectionHint,
                           indexToLocFormat,
                           glyphDataFormat};
  if (WriteValues(dates, 4, 4) != 16) return;
  WriteValues(tail, 2, 9);
}

// The zero dates mark both as unset, and the long loca form stands until locaTABLE::Write picks
// one.
void headTABLE::Reset() {
  TTStreamed::Reset();
  version = 0x00010000;
  fontRevision = 0;
  checkSumAdjustment = 0;
  magicNumber = 0x5F0F3CF5;
  flags = 0;
  unitsPerEm = 2048;
  created[0] = created[1] = 0;
  modified[0] = modified[1] = 0;
  xMin = yMin = xMax = yMax = 0;
  macStyle = 0;
  lowestRecPPEM = 9;
  fontDirectionHint = 2;
  indexToLocFormat = 1;
  glyphDataFormat = 0;
}

// Sums the file as 32-bit words and stores kChecksumMagic minus that sum, so that the finished
// file adds up to the magic. Call it when all tables and the directory are written and while the
// field in the file is still 0; a later change to the file makes the value stale.
bool headTABLE::WriteChecksumAdjustment(TTF_FILE* stream) {
  if (!stream || stream->failure < 0) {
    error = kTtErrorNoStream;
    return false;
  }
  if (length < kAdjustmentOffset + 4) {
    // No room for the field: writing it would overwrite the next table.
    error = kTtErrorFormat;
    return false;
  }
  // ReadValues and WriteValues work on the table's own streams, so the given file takes the place
  // of both for a while. The old pair is put back below whether the work succeeds or fails.
  TTF_FILE* previous_read = read_stream;
  TTF_FILE* previous_write = write_stream;
  read_stream = stream;
  write_stream = stream;
  bool ok = true;
  stream->Seek(0, kTtfSeekSet);
  // A trailing partial word is left out, as the file is padded to words.
  const int32_t words = stream->Length() / 4;
  // Unsigned addition wraps modulo 2^32, which is just what this checksum calls for.
  uint32_t sum = 0;
  uint32_t block[1024];
  // Reads at most 1024 words at a time: 2500 words come as 1024, 1024 and 452. A short read clears
  // ok, which ends the loop and skips storing the value.
  for (int32_t done = 0; ok && done < words;) {
    const int32_t n = std::min<int32_t>(words - done, 1024);
    ok = ReadValues(block, 4, n) == n;
    for (int32_t w = 0; ok && w < n; ++w)
      sum += block[w];
    done += n;
  }
  if (ok) {
    // The field counted as 0 in sum, so the new total is sum + (magic - sum) = magic, modulo 2^32.
    checkSumAdjustment = kChecksumMagic - sum;
    stream->Seek(static_cast<int32_t>(offset + kAdjustmentOffset), kTtfSeekSet);
    ok = WriteValues(&checkSumAdjustment, 4, 1) == 4;
  }
  read_stream = previous_read;
  write_stream = previous_write;
  if (!ok) error = kTtErrorFormat;
  return ok;
}

// ---- hhea ----

hheaTABLE::hheaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHhea)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* hheaTABLE::Clone() const {
  try {
    return new hheaTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void hheaTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* hhea = dynamic_cast<const hheaTABLE*>(&other);
  if (!hhea) return;
  version = hhea->version;
  ascender = hhea->ascender;
  descender = hhea->descender;
  lineGap = hhea->lineGap;
  advanceWidthMax = hhea->advanceWidthMax;
  minLeftSideBearing = hhea->minLeftSideBearing;
  minRightSideBearing = hhea->minRightSideBearing;
  xMaxExtent = hhea->xMaxExtent;
  caretSlopeRise = hhea->caretSlopeRise;
  caretSlopeRun = hhea->caretSlopeRun;
  caretOffset = hhea->caretOffset;
  std::copy_n(hhea->reserved, 4, reserved);
  metricDataFormat = hhea->metricDataFormat;
  numberOfHMetrics = hhea->numberOfHMetrics;
}

// The fifteen 16-bit fields behind version are read in one go and handed out by position, so the
// indexes below must follow the file order.
void hheaTABLE::Read() {
  if (!BeginRead()) return;
  uint32_t left = source_length;
  int16_t values[15];  // ascender .. metricDataFormat
  if (!ReadInTable(*this, left, &version, 4, 1) || !ReadInTable(*this, left, values, 2, 15)) {
    return;
  }
  ascender = values[0];
  descender = values[1];
  lineGap = values[2];
  advanceWidthMax = static_cast<uint16_t>(values[3]);
  minLeftSideBearing = values[4];
  minRightSideBearing = values[5];
  xMaxExtent = values[6];
  caretSlopeRise = values[7];
  caretSlopeRun = values[8];
  caretOffset = values[9];
  std::copy_n(values + 10, 4, reserved);
  metricDataFormat = values[14];
  // Read by itself, so a table that lacks only this count still sets the fields above and gets
  // error 4.
  ReadInTable(*this, left, &numberOfHMetrics, 2, 1);
}

// Takes the extremes from the glyph records and sets the number of long metrics to the glyph
// count, so hmtx stores an advance for each glyph and shares none. Without a glyf table the count
// is 0 and the derived fields would all become 0, which is why Write calls it only when there is
// one.
void hheaTABLE::Update() {
  state = kBuilt;
  glyfTABLE* glyf = GlyfOf(*this);
  const int32_t count = glyf ? glyf->GlyphCount() : 0;
  // The widest advance counts whatever the glyph (a wide space is still
  // wide); the bearings and extents only where there is an outline.
  int32_t widest = 0;
  bool any = false;
  int32_t min_left = 0, min_right = 0, max_extent = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph) continue;
    widest = std::max<int32_t>(widest, glyph->advance_width);
    if (!IsNonEmpty(*glyph)) continue;
    const int32_t extent = int32_t{glyph->xMax} - glyph->xMin;
    // With advance 1000, left bearing 50 and a box from 50 to 650, the extent is 600, the right
    // bearing 1000 - 50 - 600 = 350 and the reach 50 + 600 = 650.
    const int32_t right = int32_t{glyph->advance_width} - glyph->left_side_bearing - extent;
    const int32_t reach = int32_t{glyph->left_side_bearing} + extent;
    // The first outline seeds all three values; starting from 0 would hide a smallest bearing that
    // is positive.
    if (!any) {
      min_left = glyph->left_side_bearing, min_right = right, max_extent = reach;
      any = true;
      continue;
    }
    min_left = std::min<int32_t>(min_left, glyph->left_side_bearing);
    min_right = std::min(min_right, right);
    max_extent = std::max(max_extent, reach);
  }
  // The maximum of 16-bit advances needs no clamping, but the sums and differences below can leave
  // the signed 16-bit range.
  advanceWidthMax = static_cast<uint16_t>(widest);
  minLeftSideBearing = ClampToInt16(min_left);
  minRightSideBearing = ClampToInt16(min_right);
  xMaxExtent = ClampToInt16(max_extent);
  numberOfHMetrics = Clamp16u(count);
}

void hheaTABLE::Write() {
  // Without glyph records (outlines in another table) the values stay as
  // read; with records that are not loaded there is nothing to write.
  glyfTABLE* glyf = GlyfOf(*this);
  // BeginWrite stands last in the test so that it is not called when nothing will be written.
  if ((glyf && !LoadedGlyf(*this)) || !BeginWrite()) return;
  if (glyf) Update();
  const int16_t values[16] = {ascender,
                              descender,
                              lineGap,
                              static_cast<int16_t>(advanceWidthMax),
                              minLeftSideBearing,
                              minRightSideBearing,
                              xMaxExtent,
                              caretSlopeRise,
                              caretSlopeRun,
                              caretOffset,
                              reserved[0],
                              reserved[1],
                              reserved[2],
                              reserved[3],
                              metricDataFormat,
                              static_cast<int16_t>(numberOfHMetrics)};
  if (WriteValues(&version, 4, 1) != 4) return;
  WriteValues(values, 2, 16);
}

void hheaTABLE::Reset() {
  TTStreamed::Reset();
  const double upm = UnitsPerEmOf(*this);
  version = 0x00010000;
  // Cut toward zero, as the defaults of a new font always were.
  ascender = ClampToInt16(static_cast<int64_t>(upm * 0.75));
  // At 2048 units per em the ascender is 1536, the descender -348 (from -348.16) and the line gap
  // 61 (from 61.44).
  descender = ClampToInt16(static_cast<int64_t>(upm * -0.17));
  lineGap = ClampToInt16(static_cast<int64_t>(upm * 0.03));
  advanceWidthMax = 0;
  minLeftSideBearing = minRightSideBearing = xMaxExtent = 0;
  caretSlopeRise = 1;
  caretSlopeRun = caretOffset = 0;
  std::fill_n(reserved, 4, int16_t{0});
  metricDataFormat = 0;
  numberOfHMetrics = 0;
}

// ---- vhea ----

vheaTABLE::vheaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableVhea)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* vheaTABLE::Clone() const {
  try {
    return new vheaTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void vheaTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* vhea = dynamic_cast<const vheaTABLE*>(&other);
  if (!vhea) return;
  version = vhea->version;
  vertTypoAscender = vhea->vertTypoAscender;
  vertTypoDescender = vhea->vertTypoDescender;
  vertTypoLineGap = vhea->vertTypoLineGap;
  advanceHeightMax = vhea->advanceHeightMax;
  minTopSideBearing = vhea->minTopSideBearing;
  minBottomSideBearing = vhea->minBottomSideBearing;
  yMaxExtent = vhea->yMaxExtent;
  caretSlopeRise = vhea->caretSlopeRise;
  caretSlopeRun = vhea->caretSlopeRun;
  caretOffset = vhea->caretOffset;
  std::copy_n(vhea->reserved, 4, reserved);
  metricDataFormat = vhea->metricDataFormat;
  numOfLongVerMetrics = vhea->numOfLongVerMetrics;
}

// The layout matches hhea field for field, so the same positions apply as in hheaTABLE::Read.
void vheaTABLE::Read() {
  if (!BeginRead()) return;
  uint32_t left = source_length;
  int16_t values[15];  // vertTypoAscender .. metricDataFormat
  if (!ReadInTable(*this, left, &version, 4, 1) || !ReadInTable(*this, left, values, 2, 15)) {
    return;
  }
  vertTypoAscender = values[0];
  vertTypoDescender = values[1];
  vertTypoLineGap = values[2];
  advanceHeightMax = static_cast<uint16_t>(values[3]);
  minTopSideBearing = values[4];
  minBottomSideBearing = values[5];
  yMaxExtent = values[6];
  caretSlopeRise = values[7];
  caretSlopeRun = values[8];
  caretOffset = values[9];
  std::copy_n(values + 10, 4, reserved);
  metricDataFormat = values[14];
  ReadInTable(*this, left, &numOfLongVerMetrics, 2, 1);
}

// Works as hheaTABLE::Update does, except that a run of equal heights at the end is folded into
// one long metric. numOfLongVerMetrics thus depends on the current heights, and vmtxTABLE::Write
// calls this method before it relies on the count.
void vheaTABLE::Update() {
  state = kBuilt;
  version = 0x00010000;
  glyfTABLE* glyf = GlyfOf(*this);
  const int32_t count = glyf ? glyf->GlyphCount() : 0;
  // As horizontally: the tallest advance over every glyph, the bearings and
  // extents over the glyphs with outlines.
  int32_t tallest = 0;
  bool any = false;
  int32_t min_top = 0, min_bottom = 0, max_extent = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph) continue;
    tallest = std::max<int32_t>(tallest, glyph->advance_height);
    if (!IsNonEmpty(*glyph)) continue;
    const int32_t extent = int32_t{glyph->yMax} - glyph->yMin;
    // With advance height 1000, top bearing 120 and a box 700 high, the bottom bearing is 1000 -
    // 120 - 700 = 180 and the reach 120 + 700 = 820.
    const int32_t bottom = int32_t{glyph->advance_height} - glyph->top_side_bearing - extent;
    const int32_t reach = int32_t{glyph->top_side_bearing} + extent;
    if (!any) {
      min_top = glyph->top_side_bearing, min_bottom = bottom, max_extent = reach;
      any = true;
      continue;
    }
    min_top = std::min<int32_t>(min_top, glyph->top_side_bearing);
    min_bottom = std::min(min_bottom, bottom);
    max_extent = std::max(max_extent, reach);
  }
  advanceHeightMax = static_cast<uint16_t>(tallest);
  minTopSideBearing = ClampToInt16(min_top);
  minBottomSideBearing = ClampToInt16(min_bottom);
  yMaxExtent = ClampToInt16(max_extent);
  // Trailing glyphs of the last glyph's height share its long metric.
  int32_t n = count;
  if (count > 0) {
    // A missing record counts as height 0, the value WriteMetrics writes for it.
    const uint16_t last = glyf->Glyph(count - 1) ? glyf->Glyph(count - 1)->advance_height : 0;
    // Heights 1000, 900, 1000, 1000 start with n = 4: glyph 2 equals the last, so n becomes 3,
    // then glyph 1 with 900 ends the loop. Stopping at 1 leaves at least one long metric for the
    // other glyphs to repeat.
    while (n > 1) {
      const TTGLYPH* before = glyf->Glyph(n - 2);
      if ((before ? before->advance_height : 0) != last) break;
      --n;
    }
  }
  numOfLongVerMetrics = Clamp16u(n);
}

// The conditions are those of hheaTABLE::Write: without a glyf table the values go out as read,
// and with one that is not loaded nothing is written.
void vheaTABLE::Write() {
  glyfTABLE* glyf = GlyfOf(*this);
  if ((glyf && !LoadedGlyf(*this)) || !BeginWrite()) return;
  if (glyf) Update();
  const int16_t values[16] = {vertTypoAscender,  vertTypoDescender,
                              vertTypoLineGap,   static_cast<int16_t>(advanceHeightMax),
                              minTopSideBearing, minBottomSideBearing,
                              yMaxExtent,        caretSlopeRise,
                              caretSlopeRun,     caretOffset,
                              reserved[0],       reserved[1],
                              reserved[2],       reserved[3],
                              metricDataFormat,  static_cast<int16_t>(numOfLongVerMetrics)};
  if (WriteValues(&version, 4, 1) != 4) return;
  WriteValues(values, 2, 16);
}

// Unlike hhea, the typographic ascender, descender and gap get no default from the em; they stay 0
// until set from outside, as Update does not touch them.
void vheaTABLE::Reset() {
  TTStreamed::Reset();
  version = 0x00010000;
  vertTypoAscender = vertTypoDescender = vertTypoLineGap = 0;
  advanceHeightMax = 0;
  minTopSideBearing = minBottomSideBearing = yMaxExtent = 0;
  caretSlopeRise = caretSlopeRun = caretOffset = 0;
  std::fill_n(reserved, 4, int16_t{0});
  metricDataFormat = 0;
  numOfLongVerMetrics = 0;
}

// ---- maxp ----

maxpTABLE::maxpTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableMaxp)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* maxpTABLE::Clone() const {
  try {
    return new maxpTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void maxpTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* maxp = dynamic_cast<const maxpTABLE*>(&other);
  if (!maxp) return;
  version = maxp->version;
  numGlyphs = maxp->numGlyphs;
  maxPoints = maxp->maxPoints;
  maxContours = maxp->maxContours;
  maxCompositePoints = maxp->maxCompositePoints;
  maxCompositeContours = maxp->maxCompositeContours;
  maxZones = maxp->maxZones;
  maxTwilightPoints = maxp->maxTwilightPoints;
  maxStorage = maxp->maxStorage;
  maxFunctionDefs = maxp->maxFunctionDefs;
  maxInstructionDefs = maxp->maxInstructionDefs;
  maxStackElements = maxp->maxStackElements;
  maxSizeOfInstructions = maxp->maxSizeOfInstructions;
  maxComponentElements = maxp->maxComponentElements;
  maxComponentDepth = maxp->maxComponentDepth;
}

// The glyph records are replaced only after the table's own fields were read without error, so a
// damaged maxp leaves the existing ones alone.
void maxpTABLE::Read() {
  if (!BeginRead()) return;
  uint32_t left = source_length;
  if (!ReadInTable(*this, left, &version, 4, 1) || !ReadInTable(*this, left, &numGlyphs, 2, 1)) {
    return;
  }
  // The 6-byte form (outlines elsewhere) stops after numGlyphs; the maxima
  // are read when the table holds them.
  uint16_t* maxima[13] = {&maxPoints,
                          &maxContours,
                          &maxCompositePoints,
                          &maxCompositeContours,
                          &maxZones,
                          &maxTwilightPoints,
                          &maxStorage,
                          &maxFunctionDefs,
                          &maxInstructionDefs,
                          &maxStackElements,
                          &maxSizeOfInstructions,
                          &maxComponentElements,
                          &maxComponentDepth};
  // The maxima take 26 bytes. A 1.0 table with only 20 left gets error 4, while one that ends
  // exactly after numGlyphs passes with no maxima read.
  if (left >= 2 * 13) {
    uint16_t values[13];
    if (!ReadInTable(*this, left, values, 2, 13)) return;
    for (int i = 0; i < 13; ++i)
      *maxima[i] = values[i];
  } else if (left != 0 && version >= 0x00010000) {
    error = kTtErrorFormat;  // a 1.0 table cut short
    return;
  }

  // The later tables fill one glyph record per glyph.
  glyfTABLE* glyf = GlyfOf(*this);
  // A glyf that was already read keeps its records; rebuilding them would throw away outlines,
  // metrics and names.
  if (!glyf || glyf->state == kRead) return;
  glyf->Clear();
  for (int32_t i = 0; i < numGlyphs; ++i) {
    auto* glyph = new (std::nothrow) TTGLYPH;
    const int32_t before = glyf->ChildCount();
    // An unchanged child count means that glyf did not take the glyph, which then still belongs to
    // this method and has to be deleted here.
    if (!glyph || glyf->AddChild(glyph) == before) {
      delete glyph;
      error = kTtErrorNoMemory;
      return;
    }
  }
}

// Recomputes the maxima that follow from the glyphs. Those for twilight points, storage, function
// and instruction definitions and the stack are not derived here and keep their values. Without a
// loaded glyf the whole table stays as it is.
void maxpTABLE::Update() {
  glyfTABLE* glyf = LoadedGlyf(*this);
  if (!glyf) return;
  state = kBuilt;
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxComponentElements = maxComponentDepth = 0;
  // The zone count belongs to the hinting data: kept unless never set.
  if (maxZones == 0) maxZones = 1;
  const TTF* font = FontOf(*this);
  // The size starts from the larger of fpgm and prep, and glyphs can only raise it: with 300 and
  // 120 bytes there and a glyph with 500 bytes of instructions the result is 500.
  int64_t instructions =
      std::max(HintingTableSize(font, kTableFpgm), HintingTableSize(font, kTablePrep));
  int64_t points = 0, contours = 0, composite_points = 0, composite_contours = 0;
  int64_t components = 0, depth = 0;
  bool overflow = false;
  for (int32_t i = 0; i < glyf->GlyphCount(); ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph) continue;
    // A simple glyph is measured by its stored counts, so its outline need not be in memory; a
    // composite goes through the glyf walks, which follow its components.
    if (glyph->kind == TTGLYPH::kSimple) {
      contours = std::max<int64_t>(contours, glyph->numberOfContours);
      points = std::max<int64_t>(points, glyph->point_count);
      instructions = std::max<int64_t>(instructions, glyph->instruction_length);
    } else if (glyph->kind == TTGLYPH::kComposite) {
      const int64_t glyph_depth = glyf->ComponentDepth(i);
      const int64_t glyph_points = glyf->CompositePoints(i);
      const int64_t glyph_contours = glyf->CompositeContours(i);
      const int64_t glyph_instructions = glyf->CompositeInstructions(i);
      // The measures give 65536 for a total that a 16-bit field cannot hold.
      if (glyph_points > 0xFFFF || glyph_contours > 0xFFFF || glyph_instructions > 0xFFFF) {
        overflow = true;
      }
      depth = std::max(depth, glyph_depth);
      composite_points = std::max(composite_points, glyph_points);
      composite_contours = std::max(composite_contours, glyph_contours);
      instructions = std::max(instructions, glyph_instructions);
      // Counts the components named directly by this glyph; nesting shows up only in the depth and
      // in the point, contour and instruction totals.
      components = std::max<int64_t>(components, glyph->component_count);
    }
  }
  maxPoints = Clamp16u(points);
  maxContours = Clamp16u(contours);
  maxCompositePoints = Clamp16u(composite_points);
  maxCompositeContours = Clamp16u(composite_contours);
  maxSizeOfInstructions = Clamp16u(instructions);
  maxComponentElements = Clamp16u(components);
  maxComponentDepth = Clamp16u(depth);
  // A wrapped total would tell a rasteriser to reserve too little.
  if (overflow) error = kTtErrorBadGlyph;
}

void maxpTABLE::Write() {
  if (!BeginWrite()) return;
  Update();
  // After an overflow in Update the fields hold clamped values, but the error stops the write, so
  // no maxp with totals that are too low goes out.
  if (error != kTtErrorNone) return;
  // With glyph records the count comes from them and not from the field read earlier, and the
  // version becomes 1.0, the form that has room for the maxima.
  if (GlyfOf(*this)) {
    const int32_t count = GlyphCountOf(*this);
    // numGlyphs has 16 bits, so a count of 65536 would be stored as 0.
    if (count > 0xFFFF) {
      error = kTtErrorFormat;
      return;
    }
    version = 0x00010000;
    numGlyphs = static_cast<uint16_t>(count);
  } else if (version == kMaxpShortVersion) {
    // Outlines in another table: the glyph count is the one read, and the
    // short form has nothing after it.
    if (WriteValues(&version, 4, 1) == 4) WriteValues(&numGlyphs, 2, 1);
    return;
  }
  // A rasteriser needs at least the glyph zone.
  if (maxZones == 0) maxZones = 1;
  // The order is the file order behind version; with its 4 bytes the table comes to 32.
  const uint16_t values[14] = {numGlyphs,
                               maxPoints,
                               maxContours,
                               maxCompositePoints,
                               maxCompositeContours,
                               maxZones,
                               maxTwilightPoints,
                               maxStorage,
                               maxFunctionDefs,
                               maxInstructionDefs,
                               maxStackElements,
                               maxSizeOfInstructions,
                               maxComponentElements,
                               maxComponentDepth};
  if (WriteValues(&version, 4, 1) != 4) return;
  WriteValues(values, 2, 14);
}

// maxZones stays 0 here, which Update and Write take as never set and turn into 1.
void maxpTABLE::Reset() {
  TTStreamed::Reset();
  version = 0x00010000;
  // numGlyphs is always written from the glyph count.
  maxPoints = maxContours = maxCompositePoints = maxCompositeContours = 0;
  maxZones = maxTwilightPoints = maxStorage = maxFunctionDefs = maxInstructionDefs = 0;
  maxStackElements = maxSizeOfInstructions = maxComponentElements = maxComponentDepth = 0;
}

// ---- hmtx and vmtx ----

namespace {

// Reads long metrics (advance, bearing) for the first long_count glyphs and
// bearings alone for the rest, which repeat the last advance.
void ReadMetrics(TTF_TABLE& table, glyfTABLE& glyf, uint16_t long_count, bool vertical) {
  // A glyph below long_count takes 4 bytes and a later one 2, so 5 glyphs with a count of 3 need 3
  // * 4 + 2 * 2 = 16 bytes. When the table runs out, error 4 is set and the glyphs from there on
  // are not touched.
  uint32_t left = table.source_length;
  // Declared outside the loop so that it still holds the last long advance when the later glyphs
  // take it over. With a long_count of 0 it stays 0 for them all.
  uint16_t advance = 0;
  for (int32_t i = 0; i < glyf.GlyphCount(); ++i) {
    if (i < long_count && !ReadInTable(table, left, &advance, 2, 1)) return;
    int16_t bearing = 0;
    if (!ReadInTable(table, left, &bearing, 2, 1)) return;
    TTGLYPH* glyph = glyf.Glyph(i);
    // A missing record is skipped only after its bytes were read, or the metrics of the following
    // glyphs would shift.
    if (!glyph) continue;
    if (vertical) {
      glyph->advance_height = advance;
      glyph->top_side_bearing = bearing;
    } else {
      glyph->advance_width = advance;
      glyph->left_side_bearing = bearing;
    }
  }
}

// Writes the form that ReadMetrics takes back. The advance of a glyph at or past long_count is not
// stored, so such a glyph must have the same advance as the last long one; vheaTABLE::Update picks
// its count by that rule.
void WriteMetrics(TTF_TABLE& table, glyfTABLE& glyf, uint16_t long_count, bool vertical) {
  std::vector<uint16_t> values;
  try {
    // Two values per glyph is the most that can be needed, so the push_back calls below do not
    // allocate and cannot throw outside this try block.
    values.reserve(size_t(glyf.GlyphCount()) * 2);
  } catch (const std::bad_alloc&) {
    table.error = kTtErrorNoMemory;
    return;
  }
  for (int32_t i = 0; i < glyf.GlyphCount(); ++i) {
    const TTGLYPH* glyph = glyf.Glyph(i);
    const uint16_t advance = glyph ? (vertical ? glyph->advance_height : glyph->advance_width) : 0;
    const int16_t bearing =
        glyph ? (vertical ? glyph->top_side_bearing : glyph->left_side_bearing) : 0;
    if (i < long_count) values.push_back(advance);
    // The cast keeps the bits: a bearing of -20 goes out as 0xFFEC.
    values.push_back(static_cast<uint16_t>(bearing));
  }
  table.WriteValues(values.data(), 2, static_cast<int32_t>(values.size()));
}

}  // namespace

hmtxTABLE::hmtxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableHmtx)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* hmtxTABLE::Clone() const {
  try {
    return new hmtxTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The metrics go into the glyph records, so it needs a loaded glyf, and hhea for the number of
// long metrics. If either is missing it returns without reading and sets no error, which makes the
// order of reading matter.
void hmtxTABLE::Read() {
  if (!GlyfOf(*this)) return TTF_TABLE::Read();  // no glyph records: kept as bytes
  glyfTABLE* glyf = LoadedGlyf(*this);
  TTF* font = FontOf(*this);
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(kTableHhea)) : nullptr;
  if (!glyf || !hhea || hhea->state == kNotLoaded || !BeginRead()) return;
  ReadMetrics(*this, *glyf, hhea->numberOfHMetrics, false);
}

void hmtxTABLE::Write() {
  if (!GlyfOf(*this)) return TTF_TABLE::Write();
  glyfTABLE* glyf = LoadedGlyf(*this);
  TTF* font = FontOf(*this);
  auto* hhea = font ? dynamic_cast<hheaTABLE*>(font->GetTable(kTableHhea)) : nullptr;
  if (!glyf || !hhea || hhea->state == kNotLoaded || !BeginWrite()) return;
  // Glyphs may have been added or removed since hhea was read. The count must fit the records
  // written now, or a reader would split the table at the wrong place.
  hhea->Update();
  WriteMetrics(*this, *glyf, hhea->numberOfHMetrics, false);
}

// The metrics live in the glyph records and are not cleared here.
void hmtxTABLE::Reset() {
  TTStreamed::Reset();
}

vmtxTABLE::vmtxTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableVmtx)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* vmtxTABLE::Clone() const {
  try {
    return new vmtxTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// As hmtxTABLE::Read, with vhea's numOfLongVerMetrics deciding how many glyphs have a stored
// height of their own.
void vmtxTABLE::Read() {
  if (!GlyfOf(*this)) return TTF_TABLE::Read();  // no glyph records: kept as bytes
  glyfTABLE* glyf = LoadedGlyf(*this);
  TTF* font = FontOf(*this);
  auto* vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(kTableVhea)) : nullptr;
  if (!glyf || !vhea || vhea->state == kNotLoaded || !BeginRead()) return;
  ReadMetrics(*this, *glyf, vhea->numOfLongVerMetrics, true);
}

void vmtxTABLE::Write() {
  if (!GlyfOf(*this)) return TTF_TABLE::Write();
  glyfTABLE* glyf = LoadedGlyf(*this);
  TTF* font = FontOf(*this);
  auto* vhea = font ? dynamic_cast<vheaTABLE*>(font->GetTable(kTableVhea)) : nullptr;
  if (!glyf || !vhea || vhea->state == kNotLoaded || !BeginWrite()) return;
  // The heights may have changed since vhea was read, and with them the length of the equal run at
  // the end that the count leaves out.
  vhea->Update();
  WriteMetrics(*this, *glyf, vhea->numOfLongVerMetrics, true);
}

void vmtxTABLE::Reset() {
  TTStreamed::Reset();
}

// ---- loca ----

locaTABLE::locaTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableLoca)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* locaTABLE::Clone() const {
  try {
    return new locaTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Turns count + 1 offsets into an offset and a length per glyph: glyph i covers the bytes from
// entry i to entry i + 1. At the first entry that cannot be used the assignment ends and the
// remaining glyphs become empty. maxp must be read before, for the records, and head, for the size
// of an entry.
void locaTABLE::Read() {
  glyfTABLE* glyf = GlyfOf(*this);
  if (!glyf) return TTF_TABLE::Read();  // no glyph records: kept as bytes
  // glyf reads its glyphs against the offsets given here; an empty glyf has
  // nothing to read again.
  if (glyf && glyf->source_length > 0) glyf->loaded = 0;
  if (!BeginRead()) return;
  TTF* font = FontOf(*this);
  TTF_TABLE* head_table = font ? font->GetTable(kTableHead) : nullptr;
  // Without a head to ask, the entries are taken as long.
  bool long_form = true;
  if (auto* head = dynamic_cast<headTABLE*>(head_table)) {
    long_form = head->indexToLocFormat != 0;
  } else if (head_table && head_table->RawSize() >= kHeadSize) {
    // A head held only as bytes still tells the form: indexToLocFormat is the 2 bytes at 50, and a
    // nonzero value means long, as above.
    long_form = head_table->raw[50] != 0 || head_table->raw[51] != 0;
  }
  const int32_t count = glyf ? glyf->GlyphCount() : 0;
  uint32_t left = source_length;
  auto read_entry = [&](uint32_t* value) {
    if (long_form) return ReadInTable(*this, left, value, 4, 1);
    // The short form stores half the offset, so an entry of 0x0120 means byte 0x0240.
    uint16_t half = 0;
    if (!ReadInTable(*this, left, &half, 2, 1)) return false;
    *value = uint32_t{half} * 2;
    return true;
  };
  int32_t i = 0;
  uint32_t current = 0;
  if (count > 0 && read_entry(&current)) {
    for (; i < count; ++i) {
      TTGLYPH* glyph = glyf->Glyph(i);
      uint32_t next = 0;
      if (!read_entry(&next)) break;  // a table too short: error 4, the rest empty
      // Entries 0, 120, 120, 300 give the lengths 120, 0 and 180. An entry below the one before
      // gives 0 instead of a huge wrapped difference.
      const uint32_t size = next > current ? next - current : 0;
      // Breaking here leaves i on this glyph, so the last loop empties it with the rest; the other
      // check below steps past its glyph first.
      if (uint64_t{current} + size > glyf->source_length) {
        // Glyph data past the glyf table: nothing from here on can be trusted.
        error = kTtErrorFormat;
        break;
      }
      if (glyph) {
        glyph->offset = current;
        glyph->length = size;
      }
      // Offsets must not fall. With 0, 100, 0, glyph 0 gets 100 bytes, glyph 1 gets length 0 at
      // offset 100, and the glyphs behind it are emptied without an error.
      if (next < current || (current != 0 && next == 0)) {
        ++i;
        break;
      }
      current = next;
    }
  }
  // When not even the first entry can be read, i is still 0 and all glyphs become empty, so no
  // offsets from an earlier read survive.
  for (; i < count; ++i) {
    if (TTGLYPH* glyph = glyf->Glyph(i)) glyph->offset = glyph->length = 0;
  }
}

void locaTABLE::Write() {
  glyfTABLE* glyf = GlyfOf(*this);
  if (!glyf) return TTF_TABLE::Write();
  if (!BeginWrite()) return;
  const int32_t count = glyf ? glyf->GlyphCount() : 0;
  uint32_t end = 0;
  bool odd = false;
  // Scans backward for the last glyph with a nonzero end. As the glyphs lie in index order, that
  // is the end of the glyph data and the largest offset to be stored.
  for (int32_t i = count - 1; i >= 0; --i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (glyph && glyph->offset + glyph->length != 0) {
      end = glyph->offset + glyph->length;
      break;
    }
  }
  // Halving loses the lowest bit: an end at byte 301 would be stored as 150 and read back as 300.
  for (int32_t i = 0; i < count && !odd; ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    odd = glyph && ((glyph->offset + glyph->length) & 1) != 0;
  }
  // The short form holds halved offsets: an odd one needs the long form.
  const bool long_form = end > kShortLocaLimit || odd;
  TTF* font = FontOf(*this);
  // The form is recorded in head at once, because a reader can learn the entry size only from
  // there.
  if (auto* head = font ? dynamic_cast<headTABLE*>(font->GetTable(kTableHead)) : nullptr) {
    head->indexToLocFormat = long_form ? 1 : 0;
  }
  std::vector<uint32_t> entries;
  try {
    entries.reserve(size_t(count) + 1);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // The first entry is the start of glyph 0; each later one is the end of a glyph and the start of
  // the next. This holds only when the glyphs lie without gaps and an empty glyph has the offset
  // where the one before it ends.
  entries.push_back(0);
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    entries.push_back(glyph ? glyph->offset + glyph->length : 0);
  }
  if (long_form) {
    WriteValues(entries.data(), 4, static_cast<int32_t>(entries.size()));
    return;
  }
  std::vector<uint16_t> halves(entries.size());
  for (size_t k = 0; k < entries.size(); ++k)
    halves[k] = static_cast<uint16_t>(entries[k] / 2);
  WriteValues(halves.data(), 2, static_cast<int32_t>(halves.size()));
}

// The offsets and lengths belong to the glyph records and stay as they are.
void locaTABLE::Reset() {
  TTStreamed::Reset();
}

// ---- post ----

postTABLE::postTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTablePost)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* postTABLE::Clone() const {
  try {
    return new postTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void postTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  const auto* post = dynamic_cast<const postTABLE*>(&other);
  if (!post) return;
  version = post->version;
  italicAngle = post->italicAngle;
  underlinePosition = post->underlinePosition;
  underlineThickness = post->underlineThickness;
  isFixedPitch = post->isFixedPitch;
  minMemType42 = post->minMemType42;
  maxMemType42 = post->maxMemType42;
  minMemType1 = post->minMemType1;
  maxMemType1 = post->maxMemType1;
  nameless = post->nameless;
  names_dropped = post->names_dropped;
  names_cut = post->names_cut;
  try {
    name_indexes = post->name_indexes;
    string_data = post->string_data;
  } catch (const std::bad_alloc&) {
    // Both arrays are dropped together, since indexes without their strings would point at names
    // that are not there.
    name_indexes.clear();
    string_data.clear();
    error = kTtErrorNoMemory;
  }
}

// Reads the 32-byte header and then names the glyphs as the version says: 1.0 by glyph position,
// 2.5 by a signed step from that position, 2.0 by an index into the standard names or the strings
// behind the indexes. Other versions leave the glyph names alone.
void postTABLE::Read() {
  if (!BeginRead()) return;
  uint32_t left = source_length;
  uint32_t header[2];  // version, italicAngle
  int16_t underline[2];
  uint32_t tail[5];
  if (!ReadInTable(*this, left, header, 4, 2) || !ReadInTable(*this, left, underline, 2, 2) ||
      !ReadInTable(*this, left, tail, 4, 5)) {
    return;
  }
  version = header[0];
  italicAngle = header[1];
  underlinePosition = underline[0];
  underlineThickness = underline[1];
  isFixedPitch = tail[0];
  minMemType42 = tail[1];
  maxMemType42 = tail[2];
  minMemType1 = tail[3];
  maxMemType1 = tail[4];

  glyfTABLE* glyf = GlyfOf(*this);
  if (!glyf) {
    // No glyph records to hold the names: what follows the header is kept as
    // bytes.
    try {
      raw.assign(left, 0);
    } catch (const std::bad_alloc&) {
      raw.clear();
      error = kTtErrorNoMemory;
      return;
    }
    // After a failed read the bytes are dropped, and WriteKeptNames then writes a table that
    // consists of the header alone.
    if (!ReadInTable(*this, left, raw.data(), 1, static_cast<int32_t>(raw.size()))) raw.clear();
    return;
  }
  const int32_t count = glyf->GlyphCount();
  if (version == 0x00010000) {
    // The standard order ends after 258 names; glyphs beyond it are given none here.
    for (int32_t i = 0; i < std::min(count, kMacStandardGlyphCount); ++i) {
      if (TTGLYPH* glyph = glyf->Glyph(i)) glyph->SetStandardName(static_cast<int16_t>(i));
    }
    return;
  }
  if (version == 0x00025000) {
    uint16_t n = 0;
    if (!ReadInTable(*this, left, &n, 2, 1)) return;
    // The table may count more or fewer glyphs than maxp did, so the loop stops at the smaller
    // number.
    for (int32_t i = 0; i < std::min<int32_t>(n, count); ++i) {
      int8_t delta = 0;
      if (!ReadInTable(*this, left, &delta, 1, 1)) return;
      // Glyph 40 with a delta of -3 gets standard name 37. A result outside 0 to 257 falls back to
      // 0, .notdef.
      const int32_t index = i + delta;
      TTGLYPH* glyph = glyf->Glyph(i);
      if (!glyph) continue;
      glyph->SetStandardName(
          static_cast<int16_t>(index >= 0 && index < kMacStandardGlyphCount ? index : 0));
    }
    return;
  }
  if (version != 0x00020000) return;  // 3.0 and unknown versions hold no names

  uint16_t n = 0;
  if (!ReadInTable(*this, left, &n, 2, 1)) return;
  // This has to come before the buffers are sized, because left - 2 * n would wrap to a huge value
  // for an n that is too large.
  if (uint64_t{n} * 2 > left) {
    // More glyphs than the table has indexes for.
    error = kTtErrorFormat;
    return;
  }
  std::vector<uint16_t> indexes;
  std::vector<uint8_t> strings;
  try {
    indexes.resize(n);
    strings.resize(left - 2u * n);
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  if (!ReadInTable(*this, left, indexes.data(), 2, n)) return;
  if (!ReadInTable(*this, left, strings.data(), 1, static_cast<int32_t>(strings.size()))) return;
  // Where each length-prefixed string starts; a string cut by the end of the
  // table is not one.
  std::vector<uint32_t> starts;
  // The strings have no table of their positions, so they are found by stepping from length byte
  // to length byte. The bytes 3 a b c 2 d e give the starts 0 and 4.
  for (size_t at = 0; at < strings.size();) {
    const size_t size = strings[at];
    if (at + 1 + size > strings.size()) break;
    try {
      starts.push_back(static_cast<uint32_t>(at));
    } catch (const std::bad_alloc&) {
      error = kTtErrorNoMemory;
      return;
    }
    at += 1 + size;
  }
  for (int32_t i = 0; i < std::min<int32_t>(n, count); ++i) {
    TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph) continue;
    // 0xFFFF, which some writers use for "no name", is a string index like
    // any other: without that many strings the glyph keeps no name.
    const uint16_t index = indexes[i];
    if (index >= kMacStandardGlyphCount) {
      // Index 258 is the first string, so 259 gives k = 1, the second one.
      const size_t k = index - kMacStandardGlyphCount;
      if (k < starts.size()) {
        const uint8_t* text = strings.data() + starts[k];
        // The length byte is passed along because no zero byte ends the string in the table.
        glyph->SetNameText(reinterpret_cast<const char*>(text + 1), text[0]);
      } else {
        glyph->SetStandardName(0);  // points past the strings: no name
      }
    } else {
      glyph->SetStandardName(static_cast<int16_t>(index));
    }
  }
}

// Decides whether the font needs stored names and, if so, fills name_indexes and string_data. A
// first pass separates standard names from the font's own and adds up their size; a second hands
// out the indexes. The result is the size of the string data, and 0 can mean no names, standard
// names only or no memory, so the caller looks at nameless and error.
int32_t postTABLE::PrepareNames() {
  nameless = true;
  names_dropped = 0;
  names_cut = 0;
  name_indexes.clear();
  string_data.clear();
  glyfTABLE* glyf = GlyfOf(*this);
  const int32_t count = glyf ? glyf->GlyphCount() : 0;

  // Names that are standard names go by their index; whatever else a glyph
  // is called (a standard name beyond .notdef and .null included) makes the
  // font named, so that no name is lost to a version 3.0 table.
  int64_t size = 0;
  for (int32_t i = 0; i < count; ++i) {
    TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph || !glyph->name) continue;
    TTGLYPHNAME& name = *glyph->name;
    if (!name.HasText()) {
      if (name.standard_index > 1 && name.standard_index < kMacStandardGlyphCount) {
        nameless = false;
      }
      continue;
    }
    const char* text = name.GetText();
    const int index = FindMacStandardGlyphName(text);
    if (index >= 0) {
      // This changes the glyph's own name from a text to an index, so that the second pass, which
      // asks HasText, treats it as a standard name.
      name.SetStandard(static_cast<int16_t>(index));
      if (index != 1) nameless = false;
      continue;
    }
    nameless = false;
    // Each string takes its length byte and at most 255 characters. Names dropped later are
    // counted as well, so the sum is an upper bound.
    size += std::min<int64_t>(std::strlen(text), kLongestPostName) + 1;
  }
  if (nameless) return 0;

  try {
    // Starting from 0 gives .notdef to glyphs without a name and to those whose name is dropped
    // below.
    name_indexes.assign(size_t(count), 0);
    // Reserved in full here so that the appends in the second pass do not allocate outside the try
    // block.
    string_data.reserve(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    name_indexes.clear();
    error = kTtErrorNoMemory;
    return 0;
  }
  // Own names are numbered from 258 in glyph order, the order in which their strings are appended,
  // since a reader finds a string by counting. Names .notdef, A and foo give the indexes 0, 36 and
  // 258 and the bytes 3 f o o. Equal names are not merged; each glyph gets its own string.
  int32_t next = kMacStandardGlyphCount;
  for (int32_t i = 0; i < count; ++i) {
    const TTGLYPH* glyph = glyf->Glyph(i);
    if (!glyph || !glyph->name) continue;
    const TTGLYPHNAME& name = *glyph->name;
    if (!name.HasText()) {
      const int16_t index = name.standard_index;
      // A name that was given an empty text has index -1 and no text, and goes out as 0.
      name_indexes[i] = index >= 0 && index < kMacStandardGlyphCount ? index : 0;
      continue;
    }
    if (next > kLargestNameIndex) {
      // No 16-bit index left for this name.
      ++names_dropped;
      continue;
    }
    const char* text = name.GetText();
    size_t text_size = std::strlen(text);
    if (text_size > size_t{kLongestPostName}) {
      // A length byte holds no more.
      text_size = kLongestPostName;
      ++names_cut;
    }
    name_indexes[i] = static_cast<uint16_t>(next++);
    string_data.push_back(static_cast<uint8_t>(text_size));
    string_data.insert(string_data.end(), text, text + text_size);
  }
  return static_cast<int32_t>(string_data.size());
}

void postTABLE::Write() {
  if (!BeginWrite()) return;
  if (!GlyfOf(*this)) {
    WriteKeptNames();
    return;
  }
  PrepareNames();
  if (error != kTtErrorNone) return;
  // There is one index per glyph, or none at all for a nameless font, which therefore passes the
  // next check whatever its glyph count.
  const int32_t count = static_cast<int32_t>(name_indexes.size());
  if (count > 0xFFFF) {
    error = kTtErrorFormat;
    return;
  }
  version = nameless ? 0x00030000 : 0x00020000;
  const uint32_t header[2] = {version, italicAngle};
  const int16_t underline[2] = {underlinePosition, underlineThickness};
  const uint32_t tail[5] = {isFixedPitch, minMemType42, maxMemType42, minMemType1, maxMemType1};
  // nameless is tested last: the header is written in either case, and a 3.0 table ends with it.
  if (WriteValues(header, 4, 2) != 8 || WriteValues(underline, 2, 2) != 4 ||
      WriteValues(tail, 4, 5) != 20 || nameless) {
    return;
  }
  const uint16_t n = static_cast<uint16_t>(count);
  if (WriteValues(&n, 2, 1) != 2) return;
  if (n > 0 && WriteValues(name_indexes.data(), 2, n) != 2 * n) return;
  if (!string_data.empty()) {
    WriteValues(string_data.data(), 1, static_cast<int32_t>(string_data.size()));
  }
}

// Serves a font without glyph records: the header is written from the fields and what follows it
// from the bytes Read kept, so the names come through unchanged.
void postTABLE::WriteKeptNames() {
  // Without the bytes that follow them, only 1.0 and 3.0 are whole tables.
  const bool names = !raw.empty();
  // A 2.0 header with nothing behind it would give error 4 when read back, as its glyph count is
  // missing; 3.0 promises no names.
  if (!names && version != 0x00010000) version = 0x00030000;
  const uint32_t header[2] = {version, italicAngle};
  const int16_t underline[2] = {underlinePosition, underlineThickness};
  const uint32_t tail[5] = {isFixedPitch, minMemType42, maxMemType42, minMemType1, maxMemType1};
  if (WriteValues(header, 4, 2) != 8 || WriteValues(underline, 2, 2) != 4 ||
      WriteValues(tail, 4, 5) != 20 || !names) {
    return;
  }
  WriteValues(raw.data(), 1, static_cast<int32_t>(raw.size()));
}

// Also drops what PrepareNames built, so that no index or string of an earlier font remains.
void postTABLE::Reset() {
  TTStreamed::Reset();
  version = 0x00010000;
  italicAngle = 0;
  underlinePosition = 0;
  // A new font's underline is as thick as its strikeout.
  underlineThickness = 0;
  if (TTF* font = FontOf(*this)) {
    // Takes the value OS/2 holds at this moment, so OS/2 has to get its defaults before post does.
    // Without that table the thickness stays 0.
    if (auto* os2 = dynamic_cast<OS2TABLE*>(font->GetTable(kTableOS2)))
      underlineThickness = os2->yStrikeoutSize;
  }
  isFixedPitch = 0;
  minMemType42 = maxMemType42 = minMemType1 = maxMemType1 = 0;
  nameless = true;
  names_dropped = 0;
  names_cut = 0;
  name_indexes.clear();
  string_data.clear();
}
