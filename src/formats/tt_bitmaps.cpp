/*
 * Moves the embedded bitmaps of a TrueType font between the EBLC, EBDT and EBSC tables and trees
 * of child objects. EBLC becomes sizes holding index subtables; ebdtTABLE::Read follows these to
 * the glyph data and builds strikes of glyph records, so EBLC has to be loaded first. Writing runs
 * the other way: ebdtTABLE::Write packs the strikes into its layout buffer and rebuilds the EBLC
 * tree with the resulting offsets, so EBLC can be written correctly only afterwards. EBSC stands
 * alone. Strikes and their glyphs stay sorted, because lookups are binary searches. Problems go
 * into the table's error, and the readers keep what they could use.
 */
#include "formats/tt_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "formats/tt_bytes.h"
#include "formats/tt_glyf.h"
#include "formats/tt_table_helpers.h"

namespace {

// Default version of a table that is reset or about to be read; Read() then replaces it with the
// version in the file.
constexpr uint32_t kBitmapVersion = 0x00020000;
// Bytes of one size record in EBLC: four 32-bit fields, two 12-byte line metrics, two glyph
// indices and four single bytes, 16 + 24 + 4 + 4 = 48. It has to match the fields that Read() and
// Write() move.
constexpr int32_t kSizeTableBytes = 48;
// Bytes of one EBSC record: two 12-byte line metrics and four single bytes.
constexpr int32_t kScaleTableBytes = 28;
// Bytes of one index array entry: first glyph, last glyph and a 32-bit offset to the subtable's
// body.
constexpr int32_t kArrayEntryBytes = 8;
constexpr int32_t kLayoutCapacity = 65536;
constexpr uint8_t kHorizontalMetricsFlag = 1;

// Gives null instead of throwing when the object itself cannot be allocated, so callers test the
// pointer. The vectors inside the objects still throw std::bad_alloc when they grow, which is why
// the callers have try blocks as well.
template <typename T>
T* NewObject() {
  return new (std::nothrow) T;
}

// Appends child to parent; false (child deleted) when the array cannot grow.
bool Adopt(TTObject* parent, TTObject* child) {
  // AddChild() reports the resulting child count, so a result equal to the count before the call
  // means that nothing was added.
  const int32_t before = parent->ChildCount();
  if (parent->AddChild(child) == before) {
    delete child;
    return false;
  }
  return true;
}

// Order of the sizes in EBLC: by vertical ppem, then by bit depth. StrikeBefore() orders strikes
// by the same two keys, so the two trees run in parallel.
bool SizeBefore(const TTbitmapSizeTable& a, const TTbitmapSizeTable& b) {
  if (a.ppemY != b.ppemY) return a.ppemY < b.ppemY;
  return a.bitDepth < b.bitDepth;
}

// Strict order, false for equal pairs. FindStrike() searches by it and InsertStrike() keeps it, so
// both must go on using the same function.
bool StrikeBefore(uint8_t size_a, uint8_t depth_a, uint8_t size_b, uint8_t depth_b) {
  if (size_a != size_b) return size_a < size_b;
  return depth_a < depth_b;
}

// Reads one index subtable of a size whose array starts at array_start. The
// entry's fields are already in subtable. False when it does not fit.
bool ReadIndexSubtable(TTByteCursor& cursor, uint64_t array_start, IndexSubTableArray* subtable) {
  // A reversed range must go before the count is computed: first 5 and last 3 would give n =
  // 0xFFFFFFFF, and n + 1 would wrap to 0 and pass the space check below.
  if (subtable->lastGlyphIndex < subtable->firstGlyphIndex) return false;
  // The offset counts from the start of the size's index array, not from the start of the table.
  // The sum is taken in 64 bits and cannot wrap.
  if (!cursor.Seek(array_start + subtable->additionalOffsetToIndexSubtable)) return false;
  if (!cursor.U16(subtable->indexFormat) || !cursor.U16(subtable->imageFormat) ||
      !cursor.U32(subtable->imageDataOffset)) {
    return false;
  }
  // Both ends belong to the range, so glyphs 10 to 12 give n = 3. Formats 1 and 3 then store four
  // offsets, the last one marking the end of glyph 12.
  const uint32_t n = uint32_t{subtable->lastGlyphIndex} - subtable->firstGlyphIndex + 1;
  switch (subtable->indexFormat) {
    case 1:
    case 3: {
      const size_t width = subtable->indexFormat == 1 ? 4 : 2;
      // Dividing the bytes left avoids an overflowing product, and testing before resize() keeps
      // the allocation in proportion to data that are really there. The reads in the loop can then
      // ignore their results.
      if (cursor.Left() / width < n + 1) return false;
      subtable->offsets.resize(n + 1);
      for (uint32_t& value : subtable->offsets) {
        if (width == 4) {
          cursor.U32(value);
        } else {
          uint16_t short_value = 0;
          cursor.U16(short_value);
          value = short_value;
        }
      }
      return true;
    }
    case 2:
      return cursor.U32(subtable->imageSize) && cursor.Bytes(subtable->bigMetrics, 8);
    case 4: {
      if (!cursor.U32(subtable->numGlyphs)) return false;
      // One pair more than numGlyphs is stored, its offset ending the last glyph. The addition is
      // done in 64 bits because a count of 0xFFFFFFFF would wrap to 0 in 32 and pass the test.
      if (cursor.Left() / 4 < uint64_t{subtable->numGlyphs} + 1) return false;
      subtable->glyph_offset_pairs.resize((size_t{subtable->numGlyphs} + 1) * 2);
      for (uint16_t& value : subtable->glyph_offset_pairs)
        cursor.U16(value);
      return true;
    }
    case 5: {
      if (!cursor.U32(subtable->imageSize) || !cursor.Bytes(subtable->bigMetrics, 8) ||
          !cursor.U32(subtable->numGlyphs)) {
        return false;
      }
      // The glyph count comes straight from the file, so it is held against the remaining bytes
      // before the list is sized by it.
      if (cursor.Left() / 2 < subtable->numGlyphs) return false;
      subtable->glyph_ids.resize(subtable->numGlyphs);
      for (uint16_t& value : subtable->glyph_ids)
        cursor.U16(value);
      return true;
    }
    default:
      // Nothing locates images of an unknown index format; the entry stays.
      return true;
  }
}

// Where one glyph's data start in EBDT, with the glyph index.
struct GlyphLocation {
  // Comes from the range for index formats 1, 2 and 3, and from the explicit glyph lists for
  // formats 4 and 5.
  uint16_t glyph_index;
  // Absolute position in EBDT, the subtable's imageDataOffset already added. It has 64 bits so
  // that the sum of two 32-bit values cannot wrap; the reader compares it with the table size.
  uint64_t start;
  bool empty;  // the index gives the glyph no bytes at all
};

// The glyphs an index subtable locates, in its order.
std::vector<GlyphLocation> LocateGlyphs(const IndexSubTableArray& subtable) {
  std::vector<GlyphLocation> located;
  const uint64_t base = subtable.imageDataOffset;
  switch (subtable.indexFormat) {
    case 1:
    case 3:
      // Writing the test as k + 1 < size() makes an empty list yield nothing. With firstGlyphIndex
      // 10 and offsets 0, 25, 25, glyph 10 starts at the base and has data, while glyph 11 is
      // marked empty. Offsets that run backwards count as empty too.
      for (size_t k = 0; k + 1 < subtable.offsets.size(); ++k) {
        const uint32_t from = subtable.offsets[k];
        const uint32_t to = subtable.offsets[k + 1];
        located.push_back(
            {static_cast<uint16_t>(subtable.firstGlyphIndex + k), base + from, to <= from});
      }
      break;
    case 2: {
      const uint32_t n = uint32_t{subtable.lastGlyphIndex} - subtable.firstGlyphIndex + 1;
      for (uint32_t k = 0; k < n; ++k) {
        // Images of one fixed size need no offsets: the glyph at k = 2 starts 2 * imageSize after
        // the base. The product is widened to 64 bits before it is added.
        located.push_back({static_cast<uint16_t>(subtable.firstGlyphIndex + k),
                           base + uint64_t{k} * subtable.imageSize, false});
      }
      break;
    }
    case 4:
      // Entries are flat pairs of glyph index and offset, so k + 1 is this glyph's offset and k +
      // 3 the next one's. The closing pair only ends the glyph before it and is not reported
      // itself.
      for (size_t k = 0; k + 3 < subtable.glyph_offset_pairs.size(); k += 2) {
        const uint16_t from = subtable.glyph_offset_pairs[k + 1];
        const uint16_t to = subtable.glyph_offset_pairs[k + 3];
        located.push_back({subtable.glyph_offset_pairs[k], base + from, to <= from});
      }
      break;
    case 5:
      for (size_t k = 0; k < subtable.glyph_ids.size(); ++k) {
        located.push_back({subtable.glyph_ids[k], base + uint64_t{k} * subtable.imageSize, false});
      }
      break;
    default:
      break;
  }
  return located;
}

// Reads the image of record at the cursor: byte-aligned rows or one
// bit-aligned run, repacked into rows padded to 16 bits. False when the image
// passes the table's end.
bool ReadImage(TTByteCursor& cursor, bool bit_aligned, TTBitglyphTable* record) {
  // Set before the early return, so a record without pixels still has a row size that fits its
  // width.
  record->row_bytes = TTBitglyphTable::RowBytesFor(record->width, record->shift);
  record->image.clear();
  // Zero height or width is a valid glyph without pixels, such as a space. It succeeds and
  // consumes no image bytes.
  if (record->height == 0 || record->width == 0) return true;
  const size_t row_bits = size_t{record->width} << record->shift;
  const size_t file_row = (row_bits + 7) / 8;
  // A 10 by 3 image at one bit per pixel takes 2 bytes per row, 6 in total, when byte-aligned.
  // Bit-aligned it is one run of 30 bits, which takes 4 bytes.
  const size_t total =
      bit_aligned ? (record->height * row_bits + 7) / 8 : record->height * file_row;
  if (cursor.Left() < total) return false;
  std::vector<uint8_t> data(total);
  cursor.Bytes(data.data(), total);
  // Zero filling matters: the bit loop only sets bits, and the padding at the end of each row has
  // to be clear where the file gives no byte for it.
  record->image.assign(size_t{record->height} * record->row_bytes, 0);
  for (size_t row = 0; row < record->height; ++row) {
    uint8_t* target = record->image.data() + row * record->row_bytes;
    if (!bit_aligned) {
      // Copying file_row bytes cannot overrun the target row, since rounding up to 8 bits never
      // gives more than rounding up to 16.
      std::memcpy(target, data.data() + row * file_row, file_row);
      continue;
    }
    const size_t first_bit = row * row_bits;
    for (size_t bit = 0; bit < row_bits; ++bit) {
      const size_t source = first_bit + bit;
      // Bits run from the highest in each byte. With 10-bit rows, the first bit of row 1 is source
      // bit 10: bit 5 of data[1], which lands in 0x80 of that row's first byte.
      if ((data[source / 8] >> (7 - source % 8)) & 1) target[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
  }
  return true;
}

// Height, width, bearing x, bearing y and advance: the whole of small
// metrics and the horizontal part of big metrics, which come first.
void TakeMetrics(const uint8_t* m, TTBitglyphTable* record) {
  // The file gives the bearing from the baseline to the image's top edge, while the record keeps
  // the bottom edge. Height 12 and bearing y 9 give bottom -3. LayOutStrike() adds the height
  // again to get the bearing back, so both places have to change together.
  record->height = m[0];
  record->width = m[1];
  record->bearing_x = static_cast<int8_t>(m[2]);
  record->bottom = static_cast<int16_t>(static_cast<int8_t>(m[3]) - m[0]);
  record->advance = m[4];
}

// Reads one glyph record located at location. False when its data do not
// fit in the table (the record is then to be dropped).
bool ReadGlyph(TTByteCursor& cursor, const IndexSubTableArray& subtable,
               const GlyphLocation& location, TTBitglyphTable* record) {
  record->glyph_index = location.glyph_index;
  // Each glyph is reached by its own absolute position, so a failed or partly read glyph does not
  // disturb the next one.
  if (!cursor.Seek(location.start)) return false;
  uint8_t metrics[8] = {};
  switch (subtable.imageFormat) {
    case 1:
    case 2:
      // Formats 1 and 2 put five bytes of small metrics before the image; they differ only in that
      // the rows of format 2 are not aligned to bytes.
      if (!cursor.Bytes(metrics, 5)) return false;
      TakeMetrics(metrics, record);
      return ReadImage(cursor, subtable.imageFormat == 2, record);
    case 6:
    case 7:
      // Big metrics are eight bytes. All are consumed so that the cursor stands at the image, but
      // the last three, for vertical layout, are not kept in the record.
      if (!cursor.Bytes(metrics, 8)) return false;
      TakeMetrics(metrics, record);
      return ReadImage(cursor, subtable.imageFormat == 7, record);
    case 5:
      // Format 5 data hold the bits alone and share the metrics of the subtable, which
      // ReadIndexSubtable() fills just for index formats 2 and 5. With another index format there
      // are no dimensions to read by, so the record stays without an image.
      if (subtable.indexFormat != 2 && subtable.indexFormat != 5) return true;
      TakeMetrics(subtable.bigMetrics, record);
      return ReadImage(cursor, true, record);
    default:
      return true;  // a format we do not draw: the record has no image
  }
}

}  // namespace

// ---- TTBitglyphTable ----

TTObject* TTBitglyphTable::Clone() const {
  return CloneOf(*this);
}

// The base part is copied first; an object of another kind then leaves the fields of this class as
// they were. If the pixels cannot be copied, the image is left empty and error tells the caller,
// since no exception gets out.
void TTBitglyphTable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* record = dynamic_cast<const TTBitglyphTable*>(&other);
  if (!record) return;
  glyph_index = record->glyph_index;
  row_bytes = record->row_bytes;
  height = record->height;
  width = record->width;
  advance = record->advance;
  bearing_x = record->bearing_x;
  bottom = record->bottom;
  shift = record->shift;
  try {
    image = record->image;
  } catch (const std::bad_alloc&) {
    image.clear();
    error = kTtErrorNoMemory;
  }
}

// Bytes of a row in memory, rounded up to whole 16-bit words. The shift turns pixels into bits: 17
// pixels at shift 0 take 4 bytes, and 5 pixels at shift 2 are 20 bits and take 4 as well.
uint16_t TTBitglyphTable::RowBytesFor(int32_t width_value, int32_t shift_value) {
  return static_cast<uint16_t>(((width_value << shift_value) + 15) / 16 * 2);
}

// Bytes of a row in the file, rounded up to whole bytes only: 5 pixels at shift 2 are 20 bits and
// take 3 bytes, against 4 in memory.
int32_t TTBitglyphTable::FileRowBytesFor(int32_t width_value, int32_t shift_value) {
  return ((width_value << shift_value) + 7) / 8;
}

// ---- TTBitmapTable ----

TTObject* TTBitmapTable::Clone() const {
  return CloneOf(*this);
}

// Copies the fields of the strike itself; the glyph records are children and are not touched by
// the lines below.
void TTBitmapTable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* strike = dynamic_cast<const TTBitmapTable*>(&other);
  if (!strike) return;
  pixel_size = strike->pixel_size;
  bit_depth = strike->bit_depth;
  ascender = strike->ascender;
  descender = strike->descender;
}

TTBitglyphTable* TTBitmapTable::Glyph(int32_t position) const {
  return dynamic_cast<TTBitglyphTable*>(Child(position));
}

// Binary search, valid only while the children ascend by glyph index. Read() and InsertGlyph()
// keep that order; a child added in another way could make existing glyphs impossible to find.
// Null means that the strike lacks the glyph.
TTBitglyphTable* TTBitmapTable::FindGlyph(uint16_t glyph_index) const {
  int32_t low = 0, high = ChildCount() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    TTBitglyphTable* record = Glyph(middle);
    if (!record) return nullptr;
    if (record->glyph_index == glyph_index) return record;
    if (record->glyph_index < glyph_index) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

// Takes ownership of a non-null record whatever the result, so the caller must not use the pointer
// afterwards. A glyph that is already there has its record overwritten in place, which keeps one
// record per glyph and leaves pointers to the old record valid.
bool TTBitmapTable::InsertGlyph(TTBitglyphTable* record) {
  if (!record) return false;
  // The first position whose glyph index is not below the record's.
  int32_t low = 0, high = ChildCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const TTBitglyphTable* at = Glyph(middle);
    if (at && at->glyph_index < record->glyph_index) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The search may end at ChildCount(), one past the last child, so this relies on Glyph() giving
  // null there. The dereference in the second test depends on the first.
  if (TTBitglyphTable* same = Glyph(low); same && same->glyph_index == record->glyph_index) {
    same->CopyFrom(*record);
    delete record;
    return same->error == kTtErrorNone;
  }
  const int32_t count = ChildCount();
  // An unchanged count means that the child was not inserted, and the record still has to be freed
  // here.
  if (InsertChild(record, low) == count) {
    delete record;
    return false;
  }
  return true;
}

// ---- IndexSubTableArray ----

TTObject* IndexSubTableArray::Clone() const {
  return CloneOf(*this);
}

// The three lists are copied as a unit: if one runs out of memory, all are cleared, so no mix of
// old and new lists is left under the copied header fields.
void IndexSubTableArray::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* subtable = dynamic_cast<const IndexSubTableArray*>(&other);
  if (!subtable) return;
  firstGlyphIndex = subtable->firstGlyphIndex;
  lastGlyphIndex = subtable->lastGlyphIndex;
  additionalOffsetToIndexSubtable = subtable->additionalOffsetToIndexSubtable;
  indexFormat = subtable->indexFormat;
  imageFormat = subtable->imageFormat;
  imageDataOffset = subtable->imageDataOffset;
  imageSize = subtable->imageSize;
  std::memcpy(bigMetrics, subtable->bigMetrics, sizeof bigMetrics);
  numGlyphs = subtable->numGlyphs;
  try {
    offsets = subtable->offsets;
    glyph_offset_pairs = subtable->glyph_offset_pairs;
    glyph_ids = subtable->glyph_ids;
  } catch (const std::bad_alloc&) {
    offsets.clear();
    glyph_offset_pairs.clear();
    glyph_ids.clear();
    error = kTtErrorNoMemory;
  }
}

// Bytes of the subtable body in the file, its 8-byte header included and padded to a multiple of
// 4. Four glyphs in format 3 take 8 + 5 * 2 = 18 bytes, padded to 20; three take 16 and need no
// padding. Write() places the bodies by these numbers and Read() charges them to its budget, so
// they must agree with what Write() emits.
uint32_t IndexSubTableArray::SubtableSize() const {
  const uint32_t n =
      lastGlyphIndex >= firstGlyphIndex ? uint32_t{lastGlyphIndex} - firstGlyphIndex + 1 : 0;
  switch (indexFormat) {
    case 1:
      return 12 + 4 * n;
    case 2:
      return 20;
    case 3:
      return 10 + 2 * n + (n % 2 == 0 ? 2 : 0);
    case 4:
      return 16 + 4 * numGlyphs;
    case 5:
      return 24 + 2 * numGlyphs + (numGlyphs % 2 == 1 ? 2 : 0);
    default:
      return 8;
  }
}

// ---- TTbitmapSizeTable ----

TTObject* TTbitmapSizeTable::Clone() const {
  return CloneOf(*this);
}

void TTbitmapSizeTable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* size = dynamic_cast<const TTbitmapSizeTable*>(&other);
  if (!size) return;
  indexSubTableArrayOffset = size->indexSubTableArrayOffset;
  indexTablesSize = size->indexTablesSize;
  numberOfIndexSubTables = size->numberOfIndexSubTables;
  colorRef = size->colorRef;
  std::memcpy(hori, size->hori, sizeof hori);
  std::memcpy(vert, size->vert, sizeof vert);
  startGlyphIndex = size->startGlyphIndex;
  endGlyphIndex = size->endGlyphIndex;
  ppemX = size->ppemX;
  ppemY = size->ppemY;
  bitDepth = size->bitDepth;
  flags = size->flags;
}

IndexSubTableArray* TTbitmapSizeTable::Subtable(int32_t position) const {
  return dynamic_cast<IndexSubTableArray*>(Child(position));
}

// ---- eblcTABLE ----

eblcTABLE::eblcTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableEBLC)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* eblcTABLE::Clone() const {
  return CloneOf(*this);
}

void eblcTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  if (const auto* table = dynamic_cast<const eblcTABLE*>(&other)) version = table->version;
}

void eblcTABLE::Reset() {
  TTStreamed::Reset();
  version = kBitmapVersion;
}

TTbitmapSizeTable* eblcTABLE::Size(int32_t position) const {
  return dynamic_cast<TTbitmapSizeTable*>(Child(position));
}

// Loads the sizes with their index subtables, dropping entries that do not fit and noting this in
// error. Sizes are first gathered in a plain list, because they have to be sorted before they
// become children. Glyph images are not touched here; ebdtTABLE::Read() follows the offsets.
void eblcTABLE::Read() {
  if (!BeginRead()) return;
  Clear();
  version = kBitmapVersion;
  std::vector<uint8_t> bytes;
  if (!ReadWholeTableBytes(*this, bytes)) return;
  TTByteCursor cursor(bytes);
  uint32_t num_sizes = 0;
  if (!cursor.U32(version) || !cursor.U32(num_sizes)) {
    error = kTtErrorFormat;
    return;
  }
  // A count larger than the table can hold is a lie: keep the sizes that fit.
  if (num_sizes > cursor.Left() / kSizeTableBytes) {
    error = kTtErrorFormat;
    num_sizes = static_cast<uint32_t>(cursor.Left() / kSizeTableBytes);
  }
  // Sizes and subtables may point at the same bytes; in a sound table they
  // do not. Counting what they use keeps a small table from asking for
  // far more entries and offsets than it holds.
  uint64_t entries_left = bytes.size() / kArrayEntryBytes;
  // Twice the table plus 64 KB leaves room for some sharing of subtables. A table of 1000 bytes
  // may have 125 array entries in total and 67536 bytes of subtable bodies.
  uint64_t body_bytes_left = 2 * uint64_t{bytes.size()} + 65536;
  std::vector<TTbitmapSizeTable*> sizes;
  auto free_sizes = [&sizes]() {
    for (TTbitmapSizeTable* size : sizes)
      delete size;
  };
  for (uint32_t i = 0; i < num_sizes; ++i) {
    // Reading the previous size's subtables moved the cursor elsewhere, so the position is
    // computed again: 8 bytes of version and count, then 48 per size.
    cursor.Seek(8 + uint64_t{i} * kSizeTableBytes);
    auto* size = NewObject<TTbitmapSizeTable>();
    if (!size) {
      error = kTtErrorNoMemory;
      break;
    }
    // Until the list holds the pointer nothing else owns the size, so a failed push_back() has to
    // delete it here.
    try {
      sizes.push_back(size);
    } catch (const std::bad_alloc&) {
      delete size;
      error = kTtErrorNoMemory;
      break;
    }
    size->state = kRead;
    cursor.U32(size->indexSubTableArrayOffset);
    cursor.U32(size->indexTablesSize);
    cursor.U32(size->numberOfIndexSubTables);
    cursor.U32(size->colorRef);
    cursor.Bytes(size->hori, 12);
    cursor.Bytes(size->vert, 12);
    cursor.U16(size->startGlyphIndex);
    cursor.U16(size->endGlyphIndex);
    cursor.U8(size->ppemX);
    cursor.U8(size->ppemY);
    cursor.U8(size->bitDepth);
    cursor.U8(size->flags);

    const uint64_t array_start = size->indexSubTableArrayOffset;
    // The first test protects the second, whose unsigned subtraction would wrap if the array began
    // past the end of the table.
    if (array_start > bytes.size() ||
        size->numberOfIndexSubTables > (bytes.size() - array_start) / kArrayEntryBytes ||
        size->numberOfIndexSubTables > entries_left) {
      // The array cannot be where the size says, or it repeats entries that
      // other sizes have used up: the size is dropped.
      error = kTtErrorFormat;
      sizes.pop_back();
      delete size;
      continue;
    }
    entries_left -= size->numberOfIndexSubTables;
    for (uint32_t j = 0; j < size->numberOfIndexSubTables; ++j) {
      auto* subtable = NewObject<IndexSubTableArray>();
      if (!subtable) {
        error = kTtErrorNoMemory;
        break;
      }
      subtable->state = kRead;
      // The subtable bodies lie away from the array, so the cursor has to return to entry j each
      // time.
      cursor.Seek(array_start + uint64_t{j} * kArrayEntryBytes);
      cursor.U16(subtable->firstGlyphIndex);
      cursor.U16(subtable->lastGlyphIndex);
      cursor.U32(subtable->additionalOffsetToIndexSubtable);
      bool fits = false;
      try {
        fits = ReadIndexSubtable(cursor, array_start, subtable);
      } catch (const std::bad_alloc&) {
        error = kTtErrorNoMemory;
      }
      // The body was read inside the table, but several entries may point at the same one.
      // Charging each entry for its full size bounds the memory that such sharing can claim; what
      // does not fit the budget is dropped like a malformed entry.
      if (fits && subtable->SubtableSize() > body_bytes_left) fits = false;
      if (!fits) {
        // An out-of-memory code set just above is kept rather than replaced by the format error.
        if (error == kTtErrorNone) error = kTtErrorFormat;
        delete subtable;
        continue;
      }
      body_bytes_left -= subtable->SubtableSize();
      if (!Adopt(size, subtable)) error = kTtErrorNoMemory;
    }
    // Brought in line with the subtables that were kept, which may be fewer than the file
    // announced.
    size->numberOfIndexSubTables = static_cast<uint32_t>(size->ChildCount());
  }
  // The sort is stable, so sizes with equal ppem and depth stay in file order.
  std::stable_sort(
      sizes.begin(), sizes.end(),
      [](const TTbitmapSizeTable* a, const TTbitmapSizeTable* b) { return SizeBefore(*a, *b); });
  for (size_t i = 0; i < sizes.size(); ++i) {
    TTbitmapSizeTable* size = sizes[i];
    // Adopt() takes over the size or deletes it, so the list must let go of the pointer first or
    // it would be deleted twice.
    sizes[i] = nullptr;
    if (!Adopt(this, size)) error = kTtErrorNoMemory;
  }
  free_sizes();
}

// Builds the whole table in memory, then writes it in one piece. The first pass emits the size
// records, whose offsets are known in advance from SubtableSize(); the second emits the arrays and
// bodies in the same order. The offsets and counts computed are also stored in the objects,
// replacing whatever was read.
void eblcTABLE::Write() {
  if (!BeginWrite()) return;
  std::vector<uint8_t> out;
  try {
    const int32_t num_sizes = ChildCount();
    // Position of the next index array, beginning behind the size records: with two sizes the
    // first array starts at 8 + 2 * 48 = 104.
    uint64_t running = 8 + uint64_t(kSizeTableBytes) * num_sizes;
    AppendBE32(out, version);
    AppendBE32(out, static_cast<uint32_t>(num_sizes));
    for (int32_t i = 0; i < num_sizes; ++i) {
      TTbitmapSizeTable* size = Size(i);
      if (!size) {
        error = kTtErrorFormat;
        return;
      }
      uint64_t tables_size = 0;
      for (int32_t j = 0; j < size->ChildCount(); ++j) {
        if (const IndexSubTableArray* subtable = size->Subtable(j))
          tables_size += kArrayEntryBytes + subtable->SubtableSize();
      }
      // Checked before the narrowing casts below, since offsets in the file have 32 bits.
      if (running + tables_size > UINT32_MAX) {
        error = kTtErrorFormat;
        return;
      }
      size->indexSubTableArrayOffset = static_cast<uint32_t>(running);
      size->indexTablesSize = static_cast<uint32_t>(tables_size);
      size->numberOfIndexSubTables = static_cast<uint32_t>(size->ChildCount());
      running += tables_size;
      AppendBE32(out, size->indexSubTableArrayOffset);
      AppendBE32(out, size->indexTablesSize);
      AppendBE32(out, size->numberOfIndexSubTables);
      AppendBE32(out, size->colorRef);
      out.insert(out.end(), size->hori, size->hori + 12);
      out.insert(out.end(), size->vert, size->vert + 12);
      AppendBE16(out, size->startGlyphIndex);
      AppendBE16(out, size->endGlyphIndex);
      AppendBE8(out, size->ppemX);
      AppendBE8(out, size->ppemY);
      AppendBE8(out, size->bitDepth);
      AppendBE8(out, size->flags);
    }
    for (int32_t i = 0; i < num_sizes; ++i) {
      TTbitmapSizeTable* size = Size(i);
      const int32_t count = size->ChildCount();
      // Bodies follow the complete array of their size, so the first one lies behind count
      // entries: at 24 for three subtables. Each further offset grows by the body size of the
      // subtable before it.
      uint32_t additional = kArrayEntryBytes * static_cast<uint32_t>(count);
      for (int32_t j = 0; j < count; ++j) {
        IndexSubTableArray* subtable = size->Subtable(j);
        if (!subtable) {
          error = kTtErrorFormat;
          return;
        }
        subtable->additionalOffsetToIndexSubtable = additional;
        AppendBE16(out, subtable->firstGlyphIndex);
        AppendBE16(out, subtable->lastGlyphIndex);
        AppendBE32(out, additional);
        additional += subtable->SubtableSize();
      }
      // A second loop over the same subtables, because the array entries must lie together ahead
      // of the bodies. The loop above has already established that none of these pointers is null.
      for (int32_t j = 0; j < count; ++j) {
        const IndexSubTableArray& subtable = *size->Subtable(j);
        const size_t start = out.size();
        AppendBE16(out, subtable.indexFormat);
        AppendBE16(out, subtable.imageFormat);
        AppendBE32(out, subtable.imageDataOffset);
        const uint32_t n = subtable.lastGlyphIndex >= subtable.firstGlyphIndex
                               ? uint32_t{subtable.lastGlyphIndex} - subtable.firstGlyphIndex + 1
                               : 0;
        // A list shorter than the glyph range asks for is filled up with zeros, so that the body
        // still has the length SubtableSize() promised to the offsets already written.
        auto offset_at = [&subtable](uint32_t k) {
          return k < subtable.offsets.size() ? subtable.offsets[k] : 0;
        };
        switch (subtable.indexFormat) {
          case 1:
            for (uint32_t k = 0; k <= n; ++k)
              AppendBE32(out, offset_at(k));
            break;
          case 3:
            for (uint32_t k = 0; k <= n; ++k)
              AppendBE16(out, offset_at(k));
            break;
          case 2:
            AppendBE32(out, subtable.imageSize);
            out.insert(out.end(), subtable.bigMetrics, subtable.bigMetrics + 8);
            break;
          case 4:
            AppendBE32(out, subtable.numGlyphs);
            for (size_t k = 0; k < (size_t{subtable.numGlyphs} + 1) * 2; ++k) {
              AppendBE16(
                  out, k < subtable.glyph_offset_pairs.size() ? subtable.glyph_offset_pairs[k] : 0);
            }
            break;
          case 5:
            AppendBE32(out, subtable.imageSize);
            out.insert(out.end(), subtable.bigMetrics, subtable.bigMetrics + 8);
            AppendBE32(out, subtable.numGlyphs);
            for (size_t k = 0; k < subtable.numGlyphs; ++k)
              AppendBE16(out, k < subtable.glyph_ids.size() ? subtable.glyph_ids[k] : 0);
            break;
          default:
            break;
        }
        // Keeps every subtable on a 4-byte boundary, as its size says.
        out.resize(start + subtable.SubtableSize(), 0);
      }
    }
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  // WriteValues() is given its count as an int32_t, so a larger table is refused before the cast.
  if (out.size() > INT32_MAX) {
    error = kTtErrorFormat;
    return;
  }
  WriteValues(out.data(), 1, static_cast<int32_t>(out.size()));
}

// ---- ebdtTABLE ----

ebdtTABLE::ebdtTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableEBDT)->tag, font, length_value, checksum_value, offset_value) {}

// The layout buffer is not copied: it is scratch space for Write(), which makes one when it finds
// none.
ebdtTABLE::ebdtTABLE(const ebdtTABLE& other) : TTF_TABLE(other), version(other.version) {}

TTObject* ebdtTABLE::Clone() const {
  return CloneOf(*this);
}

void ebdtTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  if (const auto* table = dynamic_cast<const ebdtTABLE*>(&other)) version = table->version;
}

void ebdtTABLE::Reset() {
  TTStreamed::Reset();
  version = kBitmapVersion;
}

// Base-2 logarithm of the bits per pixel, so that width << shift is the number of bits in a row.
// Depth 1 gives 0, as does a depth that is not listed, whose rows are then treated as one bit per
// pixel.
uint8_t ebdtTABLE::ShiftOfBitDepth(uint8_t bit_depth) {
  switch (bit_depth) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

TTBitmapTable* ebdtTABLE::Strike(int32_t position) const {
  return dynamic_cast<TTBitmapTable*>(Child(position));
}

// Binary search by the order of StrikeBefore(), so it depends on strikes being added through
// InsertStrike(). Should two strikes share size and depth, either may be returned.
TTBitmapTable* ebdtTABLE::FindStrike(uint8_t pixel_size, uint8_t bit_depth) const {
  int32_t low = 0, high = ChildCount() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    TTBitmapTable* strike = Strike(middle);
    if (!strike) return nullptr;
    if (strike->pixel_size == pixel_size && strike->bit_depth == bit_depth) return strike;
    if (StrikeBefore(strike->pixel_size, strike->bit_depth, pixel_size, bit_depth)) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

// Walks back from the end past the strikes that sort after the new one, so strikes read in order
// are placed at once. An equal strike stays ahead of the new one. Takes ownership of strike, which
// must not be null, and deletes it on failure.
bool ebdtTABLE::InsertStrike(TTBitmapTable* strike) {
  int32_t position = ChildCount();
  while (position > 0) {
    TTBitmapTable* before = Strike(position - 1);
    if (before && !StrikeBefore(strike->pixel_size, strike->bit_depth, before->pixel_size,
                                before->bit_depth)) {
      break;
    }
    --position;
  }
  const int32_t count = ChildCount();
  if (InsertChild(strike, position) == count) {
    delete strike;
    return false;
  }
  return true;
}

// Finds or makes the strike for this size and depth and puts the record into it. A non-null record
// belongs to the table from here on, also when the call fails. The record's own shift and
// row_bytes are taken as they stand, so they have to suit bit_depth already.
bool ebdtTABLE::AddGlyphBitmap(TTBitglyphTable* record, uint8_t pixel_size, uint8_t bit_depth) {
  if (!record) return false;
  TTBitmapTable* strike = FindStrike(pixel_size, bit_depth);
  if (!strike) {
    strike = NewObject<TTBitmapTable>();
    if (strike) {
      strike->pixel_size = pixel_size;
      strike->bit_depth = bit_depth;
      strike->state = kBuilt;
    }
    // InsertStrike() has already deleted the strike when it fails, so only the record is left to
    // free.
    if (!strike || !InsertStrike(strike)) {
      delete record;
      error = kTtErrorNoMemory;
      return false;
    }
  }
  // Marks the table as changed in memory rather than being as it was read from the file.
  state = kBuilt;
  if (!strike->InsertGlyph(record)) {
    error = kTtErrorNoMemory;
    return false;
  }
  return true;
}

// Without a font or a glyf table the count is 0, and LayOutStrike() then rejects every glyph as
// out of range.
int32_t ebdtTABLE::GlyphCount() const {
  const auto* font = dynamic_cast<const TTF*>(parent);
  if (!font) return 0;
  const auto* glyf = dynamic_cast<const glyfTABLE*>(font->GetTable(kTableGlyf));
  return glyf ? glyf->GlyphCount() : 0;
}

// Builds one strike for each EBLC size by following its index subtables into the EBDT bytes. Bad
// glyphs are dropped singly with error set, so a damaged table can still give the rest of its
// bitmaps.
void ebdtTABLE::Read() {
  auto* font = dynamic_cast<TTF*>(parent);
  auto* eblc = font ? dynamic_cast<eblcTABLE*>(font->GetTable(kTableEBLC)) : nullptr;
  // The locations come from EBLC; the font loads it first, but a caller
  // loading EBDT alone gets it loaded here.
  if (eblc && eblc->state == kNotLoaded) font->LoadTable(kTableEBLC);
  if (!BeginRead()) return;
  Clear();
  version = kBitmapVersion;
  // Without EBLC nothing tells where images start or how large they are, so the table stays
  // without strikes.
  if (!eblc) return;
  std::vector<uint8_t> bytes;
  if (!ReadWholeTableBytes(*this, bytes)) return;
  TTByteCursor cursor(bytes);
  if (!cursor.U32(version)) {
    error = kTtErrorFormat;
    return;
  }
  // A sound table gives every glyph bytes of its own: at least one byte of
  // image data or an index entry of two bytes or more, and its image grows
  // at most sixteenfold in memory (one-pixel rows padded to 16 bits). Index
  // data that send many glyphs to the same bytes stop at these bounds.
  const uint64_t index_length = eblc->state == kRead ? eblc->source_length : 0;
  // With 1000 bytes of EBDT and 400 of EBLC this allows 1000 + 200 + 65536 = 66736 locations and
  // 16000 + 1048576 = 1064576 bytes of images. An EBLC that was not read from a file adds nothing
  // for its length.
  uint64_t locations_left = bytes.size() + index_length / 2 + 65536;
  uint64_t image_bytes_left = 16 * uint64_t{bytes.size()} + (1u << 20);
  bool exhausted = false;
  for (int32_t i = 0; i < eblc->ChildCount() && !exhausted; ++i) {
    const TTbitmapSizeTable* size = eblc->Size(i);
    if (!size) continue;
    auto* strike = NewObject<TTBitmapTable>();
    if (!strike) {
      error = kTtErrorNoMemory;
      return;
    }
    strike->state = kRead;
    // A strike is known by its vertical ppem alone; ppemX is not kept, and LayOutStrike() writes
    // pixel_size for both.
    strike->pixel_size = size->ppemY;
    strike->bit_depth = size->bitDepth;
    strike->ascender = static_cast<int8_t>(size->hori[0]);
    strike->descender = static_cast<int8_t>(size->hori[1]);
    const uint8_t shift = ShiftOfBitDepth(size->bitDepth);
    // Records wait here, owned by the vector, because subtables need not come in glyph order while
    // the strike has to be filled in that order.
    std::vector<std::unique_ptr<TTBitglyphTable>> records;
    for (int32_t j = 0; j < size->ChildCount() && !exhausted; ++j) {
      const IndexSubTableArray* subtable = size->Subtable(j);
      if (!subtable) continue;
      std::vector<GlyphLocation> located;
      try {
        located = LocateGlyphs(*subtable);
      } catch (const std::bad_alloc&) {
        error = kTtErrorNoMemory;
        continue;
      }
      for (const GlyphLocation& location : located) {
        if (locations_left == 0) {
          exhausted = true;
          break;
        }
        // Counted before the empty test, so long runs of empty entries use up the allowance too.
        --locations_left;
        // An index entry without bytes marks a glyph the strike lacks.
        if (location.empty) continue;
        if (location.start >= bytes.size()) {
          error = kTtErrorFormat;  // no image can start there
          continue;
        }
        auto record = std::unique_ptr<TTBitglyphTable>(NewObject<TTBitglyphTable>());
        if (!record) {
          error = kTtErrorNoMemory;
          break;
        }
        record->state = kRead;
        record->shift = shift;
        bool fits = false;
        try {
          fits = ReadGlyph(cursor, *subtable, location, record.get());
          // The image that would pass the bound is not kept. The break ends this loop, and the
          // exhausted flag ends the two loops around it; the records gathered so far still go into
          // the strike.
          if (fits && record->image.size() > image_bytes_left) {
            exhausted = true;
            break;
          }
          image_bytes_left -= record->image.size();
          if (fits) records.push_back(std::move(record));
        } catch (const std::bad_alloc&) {
          error = kTtErrorNoMemory;
          break;
        }
        // An image outside the table drops its record.
        if (!fits && error == kTtErrorNone) error = kTtErrorFormat;
      }
    }
    if (exhausted) error = kTtErrorFormat;
    // A glyph listed twice keeps its first image: a strike holds one record
    // per glyph, or it could not be written again.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a->glyph_index < b->glyph_index; });
    // Lower than any glyph index, so the first record cannot look like a duplicate, not even glyph
    // 0.
    int32_t previous = -1;
    for (auto& record : records) {
      // The skipped record is still owned by the vector and is freed with it. The stable sort put
      // the one read first in front.
      if (record->glyph_index == previous) {
        error = kTtErrorFormat;
        continue;
      }
      previous = record->glyph_index;
      if (!Adopt(strike, record.release())) error = kTtErrorNoMemory;
    }
    if (!InsertStrike(strike)) error = kTtErrorNoMemory;
  }
}

// Appends the images of one strike to layout and describes them in eblc as a new size with its
// index subtables. The strike must not be empty. Every image is written in format 1: small metrics
// followed by byte-aligned rows.
bool ebdtTABLE::LayOutStrike(const TTBitmapTable& strike, int32_t glyph_count, eblcTABLE* eblc) {
  const int32_t count = strike.ChildCount();
  // Every record must be writable before anything of the strike is laid out.
  int32_t previous = -1;
  for (int32_t i = 0; i < count; ++i) {
    const TTBitglyphTable* record = strike.Glyph(i);
    // Indices must ascend strictly, since the runs formed below and the binary searches depend on
    // it; a repeated glyph fails here as well.
    if (!record || record->glyph_index >= glyph_count || record->glyph_index <= previous) {
      error = kTtErrorBadGlyph;
      return false;
    }
    previous = record->glyph_index;
    if (!record->HasImage()) continue;
    const size_t file_row = TTBitglyphTable::FileRowBytesFor(record->width, record->shift);
    // Small metrics hold height and width in a byte each, and every row must
    // be in the image.
    if (record->height > 255 || record->width > 255 || record->row_bytes < file_row ||
        record->image.size() < size_t{record->height} * record->row_bytes) {
      error = kTtErrorBadGlyph;
      return false;
    }
  }

  auto* size = NewObject<TTbitmapSizeTable>();
  // The size becomes a child of eblc at once, so the error returns further down need not free it.
  if (!size || !Adopt(eblc, size)) {
    error = kTtErrorNoMemory;
    return false;
  }
  size->state = kBuilt;
  size->hori[0] = static_cast<uint8_t>(strike.ascender);
  size->hori[1] = static_cast<uint8_t>(strike.descender);
  size->startGlyphIndex = strike.Glyph(0)->glyph_index;
  size->endGlyphIndex = strike.Glyph(count - 1)->glyph_index;
  size->ppemX = size->ppemY = strike.pixel_size;
  size->bitDepth = strike.bit_depth;
  size->flags = kHorizontalMetricsFlag;

  auto put = [this](const void* bytes, int32_t n) {
    if (n == 0 || layout->Write(bytes, n) == n) return true;
    error = kTtErrorNoMemory;
    return false;
  };
  std::vector<uint8_t> row;
  for (int32_t i = 0; i < count;) {
    // A run of consecutive glyph indices becomes one index subtable.
    int32_t end = i + 1;
    // Glyphs 3, 4, 5 and 9 give two subtables, 3 to 5 and 9 to 9. Splitting at gaps means that no
    // offsets are spent on glyphs the strike lacks.
    while (end < count && strike.Glyph(end)->glyph_index == strike.Glyph(end - 1)->glyph_index + 1)
      ++end;
    auto* subtable = NewObject<IndexSubTableArray>();
    if (!subtable || !Adopt(size, subtable)) {
      error = kTtErrorNoMemory;
      return false;
    }
    subtable->state = kBuilt;
    subtable->firstGlyphIndex = strike.Glyph(i)->glyph_index;
    subtable->lastGlyphIndex = strike.Glyph(end - 1)->glyph_index;
    subtable->imageFormat = 1;
    const int32_t run_start = layout->Tell();
    // The EBDT version precedes the data in the table.
    subtable->imageDataOffset = static_cast<uint32_t>(run_start) + 4;
    try {
      subtable->offsets.reserve(static_cast<size_t>(end - i) + 1);
      for (int32_t k = i; k < end; ++k) {
        const TTBitglyphTable& record = *strike.Glyph(k);
        // Offsets count from the start of the run, so the first is 0; imageDataOffset carries the
        // rest.
        subtable->offsets.push_back(static_cast<uint32_t>(layout->Tell() - run_start));
        const bool has_image = record.HasImage();
        // Turns the bottom edge back into the bearing of the top edge, undoing TakeMetrics():
        // bottom -3 and height 12 give 9.
        const int32_t bearing_y = record.bottom + record.height;
        // A record without an image still gets its five bytes, with zero size and its advance. Two
        // equal offsets would mark the glyph as missing, and reading the table again would lose
        // the record.
        const uint8_t metrics[5] = {
            static_cast<uint8_t>(has_image ? record.height : 0),
            static_cast<uint8_t>(has_image ? record.width : 0),
            static_cast<uint8_t>(has_image ? std::clamp<int32_t>(record.bearing_x, -128, 127) : 0),
            static_cast<uint8_t>(has_image ? std::clamp<int32_t>(bearing_y, -128, 127) : 0),
            static_cast<uint8_t>(std::min<int32_t>(record.advance, 255)),
        };
        if (!put(metrics, 5)) return false;
        if (!has_image) continue;
        const int32_t file_row = TTBitglyphTable::FileRowBytesFor(record.width, record.shift);
        for (int32_t r = 0; r < record.height; ++r) {
          // Just the bytes that hold pixels are written; the padding to 16 bits stays in memory. A
          // row 5 pixels wide at one bit each writes 1 of its 2 bytes.
          if (!put(record.image.data() + size_t(r) * record.row_bytes, file_row)) return false;
        }
      }
      const uint32_t total = static_cast<uint32_t>(layout->Tell() - run_start);
      // The closing offset ends the last glyph. It is also the largest, so it alone decides the
      // format: up to 65535 all offsets fit the 16-bit format 3, from 65536 on the 32-bit format 1
      // is needed.
      subtable->offsets.push_back(total);
      subtable->indexFormat = total < 65536 ? 3 : 1;
    } catch (const std::bad_alloc&) {
      error = kTtErrorNoMemory;
      return false;
    }
    i = end;
  }
  size->numberOfIndexSubTables = static_cast<uint32_t>(size->ChildCount());
  return true;
}

// Lays out all strikes before a byte of the table is written, so a strike that cannot be stored
// leaves no partial EBDT behind. The EBLC tree is rebuilt on the way and must be written after
// this call to carry the new offsets.
void ebdtTABLE::Write() {
  if (!BeginWrite()) return;
  if (!layout || layout->failure < 0) {
    layout.reset(new (std::nothrow) TTF_FILE_RAM(kLayoutCapacity));
    if (!layout || layout->failure < 0) {
      layout.reset();
      error = kTtErrorNoMemory;
      return;
    }
  }
  // The buffer is kept between calls; emptying it stops images of an earlier write from shifting
  // the new offsets.
  layout->SetLength(0);
  layout->Seek(0, kTtfSeekSet);
  auto* font = dynamic_cast<TTF*>(parent);
  auto* eblc = font ? dynamic_cast<eblcTABLE*>(font->GetTable(kTableEBLC)) : nullptr;
  if (eblc) {
    // The old index describes the old positions, so it is discarded whole. Only what the strikes
    // hold comes back; size fields without a counterpart there, such as the vertical line metrics,
    // are not carried over.
    eblc->Clear();
    eblc->state = kBuilt;
    const int32_t glyph_count = GlyphCount();
    for (int32_t i = 0; i < ChildCount(); ++i) {
      const TTBitmapTable* strike = Strike(i);
      // LayOutStrike() takes the first and last glyph of the strike without testing them, so an
      // empty strike has to be passed over here.
      if (!strike || strike->ChildCount() == 0) continue;
      if (!LayOutStrike(*strike, glyph_count, eblc)) return;
    }
  }
  // With no images, or no EBLC to locate them, not even the version is written and the table has
  // no content.
  if (layout->Length() == 0) return;
  // These four bytes are the 4 that LayOutStrike() adds to each imageDataOffset.
  if (WriteValues(&version, 4, 1) != 4) return;
  WriteValues(layout->Buffer(), 1, layout->Length());
}

// ---- TTbitmapScaleTable ----

TTObject* TTbitmapScaleTable::Clone() const {
  return CloneOf(*this);
}

// Copies plain fields only, so unlike the copies of glyph records and index subtables it has no
// allocation of its own to guard.
void TTbitmapScaleTable::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTObject::CopyFrom(other);
  const auto* scale = dynamic_cast<const TTbitmapScaleTable*>(&other);
  if (!scale) return;
  std::memcpy(hori, scale->hori, sizeof hori);
  std::memcpy(vert, scale->vert, sizeof vert);
  ppemX = scale->ppemX;
  ppemY = scale->ppemY;
  substitutePpemX = scale->substitutePpemX;
  substitutePpemY = scale->substitutePpemY;
}

// ---- ebscTABLE ----

ebscTABLE::ebscTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableEBSC)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* ebscTABLE::Clone() const {
  return CloneOf(*this);
}

void ebscTABLE::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTF_TABLE::CopyFrom(other);
  if (const auto* table = dynamic_cast<const ebscTABLE*>(&other)) version = table->version;
}

void ebscTABLE::Reset() {
  TTStreamed::Reset();
  version = kBitmapVersion;
}

TTbitmapScaleTable* ebscTABLE::Scale(int32_t position) const {
  return dynamic_cast<TTbitmapScaleTable*>(Child(position));
}

// Records lie back to back behind the 8-byte head and point nowhere else, so one pass with the
// cursor suffices. Their order in the file is kept.
void ebscTABLE::Read() {
  if (!BeginRead()) return;
  Clear();
  version = kBitmapVersion;
  std::vector<uint8_t> bytes;
  if (!ReadWholeTableBytes(*this, bytes)) return;
  TTByteCursor cursor(bytes);
  uint32_t num_sizes = 0;
  if (!cursor.U32(version) || !cursor.U32(num_sizes)) {
    error = kTtErrorFormat;
    return;
  }
  // Holds the count to what the bytes can contain: 60 bytes left hold two records of 28, so a
  // count of 5 becomes 2 and error is set. The reads below then need no tests of their own.
  if (num_sizes > cursor.Left() / kScaleTableBytes) {
    error = kTtErrorFormat;
    num_sizes = static_cast<uint32_t>(cursor.Left() / kScaleTableBytes);
  }
  for (uint32_t i = 0; i < num_sizes; ++i) {
    auto* scale = NewObject<TTbitmapScaleTable>();
    if (!scale) {
      error = kTtErrorNoMemory;
      return;
    }
    scale->state = kRead;
    cursor.Bytes(scale->hori, 12);
    cursor.Bytes(scale->vert, 12);
    cursor.U8(scale->ppemX);
    cursor.U8(scale->ppemY);
    cursor.U8(scale->substitutePpemX);
    cursor.U8(scale->substitutePpemY);
    // Records adopted before the failure stay in the table.
    if (!Adopt(this, scale)) {
      error = kTtErrorNoMemory;
      return;
    }
  }
}

// Mirrors Read() field by field, with the count taken from the children rather than from the file
// read earlier. The bytes are gathered first, so an error in the loop leaves nothing written.
void ebscTABLE::Write() {
  if (!BeginWrite()) return;
  std::vector<uint8_t> out;
  try {
    AppendBE32(out, version);
    AppendBE32(out, static_cast<uint32_t>(ChildCount()));
    for (int32_t i = 0; i < ChildCount(); ++i) {
      const TTbitmapScaleTable* scale = Scale(i);
      if (!scale) {
        error = kTtErrorFormat;
        return;
      }
      out.insert(out.end(), scale->hori, scale->hori + 12);
      out.insert(out.end(), scale->vert, scale->vert + 12);
      AppendBE8(out, scale->ppemX);
      AppendBE8(out, scale->ppemY);
      AppendBE8(out, scale->substitutePpemX);
      AppendBE8(out, scale->substitutePpemY);
    }
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
    return;
  }
  if (out.size() > INT32_MAX) {
    error = kTtErrorFormat;
    return;
  }
  WriteValues(out.data(), 1, static_cast<int32_t>(out.size()));
}
