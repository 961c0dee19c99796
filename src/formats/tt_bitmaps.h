// The embedded-bitmap tables: EBDT (glyph images), EBLC (where each strike's
// images lie in EBDT) and EBSC (which strike stands in for a missing size).
// bdat and bloc entries are read into the EBDT and EBLC objects.
//
// In memory the images live in ebdtTABLE as strikes, one per pixel size and
// bit depth, each holding one record per glyph, with every image row padded
// to 16 bits. The font loads EBLC before EBDT, and EBDT reads its images
// through EBLC's locations. When the font is written EBDT comes before EBLC:
// EBDT lays its strikes out afresh (image format 1 only) and rebuilds EBLC's
// index from scratch (index formats 3 and 1 only), which EBLC then writes.
// EBSC is read and written as it stands.
//
// Reading meets hostile input: every count and offset is checked against the
// table's bytes before anything is allocated. A size, index subtable or glyph
// image that does not fit is dropped and the table gets error 4; what fits
// is kept. Index data may point many sizes, entries or glyphs at the same
// bytes, which a sound table never does: what is read from them is bounded
// in proportion to the tables' lengths, and reading stops there (error 4).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/tt_model.h"

// One glyph's image in a strike.
class TTBitglyphTable : public TTObject {
 public:
  TTBitglyphTable() = default;
  TTBitglyphTable(const TTBitglyphTable&) = default;
  const char* GetTypeName() const override { return "type_TTBitglyphTable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Bytes of one in-memory row: the row's bits padded to a multiple of 16.
  static uint16_t RowBytesFor(int32_t width, int32_t shift);
  // Bytes of one byte-aligned file row.
  static int32_t FileRowBytesFor(int32_t width, int32_t shift);
  // True when there is an image to write: height, width and image non-zero.
  bool HasImage() const { return height != 0 && width != 0 && !image.empty(); }

  uint16_t glyph_index = 0;
  uint16_t row_bytes = 0;
  uint16_t height = 0;
  uint16_t width = 0;
  uint16_t advance = 0;
  int16_t bearing_x = 0;
  int16_t bottom = 0;  // bearing y - height
  // height rows of row_bytes each, most significant bit first.
  std::vector<uint8_t> image;
  uint8_t shift = 0;  // log2 of the bits per pixel
};

// A strike: the glyph images of one pixel size and bit depth, sorted by
// glyph index.
class TTBitmapTable : public TTObject {
 public:
  TTBitmapTable() = default;
  TTBitmapTable(const TTBitmapTable&) = default;
  const char* GetTypeName() const override { return "type_TTBitmapTable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Binary search over the sorted records; null when absent.
  TTBitglyphTable* FindGlyph(uint16_t glyph_index) const;
  TTBitglyphTable* Glyph(int32_t position) const;
  // Inserts record (owned from now on) in glyph-index order. When the strike
  // already holds the glyph, that record takes over record's values and
  // image and record is deleted. False with error 1 when memory runs out
  // (record deleted).
  bool InsertGlyph(TTBitglyphTable* record);

  uint8_t pixel_size = 0;
  uint8_t bit_depth = 1;
  int16_t ascender = 0;
  int16_t descender = 0;
};

// One index subtable of a size, with its array entry.
class IndexSubTableArray : public TTObject {
 public:
  IndexSubTableArray() = default;
  IndexSubTableArray(const IndexSubTableArray&) = default;
  const char* GetTypeName() const override { return "type_IndexSubTableArray"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // The subtable's bytes in the file, header included, padding included.
  uint32_t SubtableSize() const;

  uint16_t firstGlyphIndex = 0;
  uint16_t lastGlyphIndex = 0;
  uint32_t additionalOffsetToIndexSubtable = 0;
  uint16_t indexFormat = 0;
  uint16_t imageFormat = 0;
  uint32_t imageDataOffset = 0;
  // Formats 1 and 3: last - first + 2 offsets from imageDataOffset.
  std::vector<uint32_t> offsets;
  // Formats 2 and 5.
  uint32_t imageSize = 0;
  uint8_t bigMetrics[8] = {};
  // Format 4: numGlyphs + 1 (glyph index, offset) pairs; format 5: numGlyphs
  // glyph indices.
  uint32_t numGlyphs = 0;
  std::vector<uint16_t> glyph_offset_pairs;  // glyph, offset, glyph, offset ...
  std::vector<uint16_t> glyph_ids;
};

// One size of EBLC: where the images of one ppem and bit depth lie.
class TTbitmapSizeTable : public TTObject {
 public:
  TTbitmapSizeTable() = default;
  TTbitmapSizeTable(const TTbitmapSizeTable&) = default;
  const char* GetTypeName() const override { return "type_TTbitmapSizeTable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  IndexSubTableArray* Subtable(int32_t position) const;

  uint32_t indexSubTableArrayOffset = 0;
  uint32_t indexTablesSize = 0;
  uint32_t numberOfIndexSubTables = 0;
  uint32_t colorRef = 0;
  uint8_t hori[12] = {};  // line metrics: ascender, descender, then ten more
  uint8_t vert[12] = {};
  uint16_t startGlyphIndex = 0;
  uint16_t endGlyphIndex = 0;
  uint8_t ppemX = 0;
  uint8_t ppemY = 0;
  uint8_t bitDepth = 1;
  uint8_t flags = 0;
};

class eblcTABLE : public TTF_TABLE {
 public:
  eblcTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  eblcTABLE(const eblcTABLE&) = default;
  const char* GetTypeName() const override { return "type_eblcTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // The sizes and their index subtables, sorted by ppemY and then bit depth.
  void Read() override;
  // Lays out the sizes, the subtable arrays and the subtables after them,
  // recomputing every offset and size field.
  void Write() override;
  void Reset() override;

  TTbitmapSizeTable* Size(int32_t position) const;

  uint32_t version = 0x00020000;
};

class ebdtTABLE : public TTF_TABLE {
 public:
  ebdtTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  // The strikes are copied; the layout stream is not.
  ebdtTABLE(const ebdtTABLE& other);
  const char* GetTypeName() const override { return "type_ebdtTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Replaces the strikes by those of the font's EBLC (loaded first when it
  // was not); nothing without EBLC. An index entry without bytes (formats 1,
  // 3 and 4) gives no record; a glyph located twice in one size keeps its
  // first image (error 4), so that the strike can be written again.
  void Read() override;
  // Rebuilds EBLC from the strikes and writes the image data: nothing at all
  // when no strike holds a record. Error 3 when a record's glyph index is not
  // below the glyf table's glyph count, or when a record cannot be stored (a
  // width or height over 255, an image shorter than its rows). Bearings
  // past a signed byte and advances past 255 are written as the nearest
  // value small metrics hold.
  void Write() override;
  void Reset() override;

  // Binary search over the sorted strikes; null when absent.
  TTBitmapTable* FindStrike(uint8_t pixel_size, uint8_t bit_depth) const;
  TTBitmapTable* Strike(int32_t position) const;
  // Adds record (owned from now on) to the strike of pixel_size and
  // bit_depth, made when missing. False with error 1 when memory runs out.
  bool AddGlyphBitmap(TTBitglyphTable* record, uint8_t pixel_size, uint8_t bit_depth);

  // The shift of a bit depth: 0, 1, 2, 3 for 1, 2, 4, 8 bits, else 0.
  static uint8_t ShiftOfBitDepth(uint8_t bit_depth);

  uint32_t version = 0x00020000;
  // Receives the image data while the font is written.
  std::unique_ptr<TTF_FILE_RAM> layout;

 private:
  // The number of glyphs of the font's glyf table, 0 without one.
  int32_t GlyphCount() const;
  // Inserts strike (owned) in size and depth order; false when it could not.
  bool InsertStrike(TTBitmapTable* strike);
  // Lays out one strike into the layout stream and adds its size to eblc.
  bool LayOutStrike(const TTBitmapTable& strike, int32_t glyph_count, eblcTABLE* eblc);
};

// A size of EBSC: the ppem that stands in for another.
class TTbitmapScaleTable : public TTObject {
 public:
  TTbitmapScaleTable() = default;
  TTbitmapScaleTable(const TTbitmapScaleTable&) = default;
  const char* GetTypeName() const override { return "type_TTbitmapScaleTable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  uint8_t hori[12] = {};
  uint8_t vert[12] = {};
  uint8_t ppemX = 0;
  uint8_t ppemY = 0;
  uint8_t substitutePpemX = 0;
  uint8_t substitutePpemY = 0;
};

class ebscTABLE : public TTF_TABLE {
 public:
  ebscTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  ebscTABLE(const ebscTABLE&) = default;
  const char* GetTypeName() const override { return "type_ebscTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  void Read() override;
  void Write() override;
  void Reset() override;

  TTbitmapScaleTable* Scale(int32_t position) const;

  uint32_t version = 0x00020000;
};
