// The font header and glyph metrics tables: head, hhea, maxp, hmtx, loca,
// post, vhea and vmtx. The per-glyph metrics, offsets and names live in the
// glyph records of the glyf table; these tables read them into the records
// and write them from there, and compute the values that derive from the
// glyphs (boxes, maxima, counts) when they are written.
//
// The font loads head, maxp, loca, glyf, ... hhea, hmtx, ... post, ... vhea,
// vmtx in that order, which the readers rely on: maxp creates the glyph
// records, loca gives their offsets, hmtx, vmtx and post fill them. The font
// writes head and maxp a second time after glyf and loca, so the values they
// take from those reach the file.
//
// A font without a glyf table (outlines in another table) has no glyph
// records: hmtx, vmtx and loca then keep their bytes as read, post keeps the
// bytes after its header, hhea and vhea write their values as they stand and
// maxp keeps the glyph count it read (and its 6-byte form).
//
// Every reader stays inside the table's directory length: a table too short
// for what its counts promise stops with error 4, keeping what was read.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tt_glyf.h"
#include "formats/tt_model.h"

class headTABLE : public TTF_TABLE {
 public:
  headTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  headTABLE(const headTABLE&) = default;
  const char* GetTypeName() const override { return "type_headTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  void Read() override;
  void Write() override;
  void Reset() override;

  // When glyf is loaded: state 3, modified = now (created too when 0), and
  // the box over every non-empty glyph widened by the font's head-box margin
  // (0, 0, 0, 0 plus the margin without one).
  void Update();
  // After the whole file is written to stream: 0xB1B0AFBA minus the sum of
  // its 32-bit words, written at this table's offset + 8. False (error 4) on
  // a short read or write.
  bool WriteChecksumAdjustment(TTF_FILE* stream);

  uint32_t version = 0x00010000;
  uint32_t fontRevision = 0;
  uint32_t checkSumAdjustment = 0;
  uint32_t magicNumber = 0x5F0F3CF5;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 2048;
  uint32_t created[2] = {0, 0};   // low half, high half
  uint32_t modified[2] = {0, 0};  // low half, high half
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 9;
  int16_t fontDirectionHint = 2;
  int16_t indexToLocFormat = 1;
  int16_t glyphDataFormat = 0;
};

class hheaTABLE : public TTF_TABLE {
 public:
  hheaTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  hheaTABLE(const hheaTABLE&) = default;
  const char* GetTypeName() const override { return "type_hheaTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  void Read() override;
  void Write() override;
  void Reset() override;
  // advanceWidthMax over every glyph; the side-bearing minima and
  // xMaxExtent over non-empty glyphs; numberOfHMetrics = glyph count.
  void Update();

  uint32_t version = 0x00010000;
  int16_t ascender = 0;
  int16_t descender = 0;
  int16_t lineGap = 0;
  uint16_t advanceWidthMax = 0;
  int16_t minLeftSideBearing = 0;
  int16_t minRightSideBearing = 0;
  int16_t xMaxExtent = 0;
  int16_t caretSlopeRise = 1;
  int16_t caretSlopeRun = 0;
  int16_t caretOffset = 0;
  int16_t reserved[4] = {0, 0, 0, 0};
  int16_t metricDataFormat = 0;
  uint16_t numberOfHMetrics = 0;
};

class vheaTABLE : public TTF_TABLE {
 public:
  vheaTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  vheaTABLE(const vheaTABLE&) = default;
  const char* GetTypeName() const override { return "type_vheaTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  void Read() override;
  void Write() override;
  void Reset() override;
  // As hhea's: advanceHeightMax over every glyph, the bearing minima and
  // yMaxExtent over non-empty glyphs; numOfLongVerMetrics folds the trailing
  // run of the last glyph's height (0 without glyphs).
  void Update();

  uint32_t version = 0x00010000;
  int16_t vertTypoAscender = 0;
  int16_t vertTypoDescender = 0;
  int16_t vertTypoLineGap = 0;
  uint16_t advanceHeightMax = 0;
  int16_t minTopSideBearing = 0;
  int16_t minBottomSideBearing = 0;
  int16_t yMaxExtent = 0;
  int16_t caretSlopeRise = 0;
  int16_t caretSlopeRun = 0;
  int16_t caretOffset = 0;
  int16_t reserved[4] = {0, 0, 0, 0};
  int16_t metricDataFormat = 0;
  uint16_t numOfLongVerMetrics = 0;
};

class maxpTABLE : public TTF_TABLE {
 public:
  maxpTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  maxpTABLE(const maxpTABLE&) = default;
  const char* GetTypeName() const override { return "type_maxpTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Reads the fields, then gives glyf (unless already read) numGlyphs new
  // glyph records.
  void Read() override;
  // Always the 32-byte form of version 1.0, numGlyphs from the glyph count.
  void Write() override;
  void Reset() override;
  // When glyf is loaded: the point, contour, instruction and component
  // maxima over the glyphs. maxZones stays as read or set (1 when 0); the
  // twilight, storage, function, instruction-definition and stack values
  // are never computed. Error 3 when a composite's totals pass 65535.
  void Update();

  uint32_t version = 0x00010000;
  uint16_t numGlyphs = 0;
  uint16_t maxPoints = 0;
  uint16_t maxContours = 0;
  uint16_t maxCompositePoints = 0;
  uint16_t maxCompositeContours = 0;
  uint16_t maxZones = 0;
  uint16_t maxTwilightPoints = 0;
  uint16_t maxStorage = 0;
  uint16_t maxFunctionDefs = 0;
  uint16_t maxInstructionDefs = 0;
  uint16_t maxStackElements = 0;
  uint16_t maxSizeOfInstructions = 0;
  uint16_t maxComponentElements = 0;
  uint16_t maxComponentDepth = 0;
};

// Horizontal metrics: advance widths and left side bearings of the glyph
// records.
class hmtxTABLE : public TTF_TABLE {
 public:
  hmtxTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  hmtxTABLE(const hmtxTABLE&) = default;
  const char* GetTypeName() const override { return "type_hmtxTABLE"; }
  TTObject* Clone() const override;
  void Read() override;
  void Write() override;
  void Reset() override;
};

// Vertical metrics: advance heights and top side bearings.
class vmtxTABLE : public TTF_TABLE {
 public:
  vmtxTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  vmtxTABLE(const vmtxTABLE&) = default;
  const char* GetTypeName() const override { return "type_vmtxTABLE"; }
  TTObject* Clone() const override;
  void Read() override;
  void Write() override;
  void Reset() override;
};

// Glyph offsets into glyf: read into the glyph records, written from the
// offsets and lengths the glyf writer recorded (short form up to 0x1FFFF and
// for even offsets). A read stops with error 4 at an entry past the end of
// the table or at glyph data past glyf; from there the glyphs are empty.
class locaTABLE : public TTF_TABLE {
 public:
  locaTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  locaTABLE(const locaTABLE&) = default;
  const char* GetTypeName() const override { return "type_locaTABLE"; }
  TTObject* Clone() const override;
  void Read() override;
  void Write() override;
  void Reset() override;
};

class postTABLE : public TTF_TABLE {
 public:
  postTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  postTABLE(const postTABLE&) = default;
  const char* GetTypeName() const override { return "type_postTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Reads the header and, by version, the glyph names into the glyph records.
  void Read() override;
  // Version 2.0 unless the font is nameless (then 3.0, no names).
  void Write() override;
  void Reset() override;
  // Turns name texts that equal a standard name into standard indexes, lays
  // out the custom names as length-prefixed strings and returns their size in
  // bytes; sets nameless when no glyph has a name other than ".null". An
  // unnamed glyph takes index 0 (.notdef); a glyph named "null" keeps its
  // name like any other.
  int32_t PrepareNames();
  // Without glyph records (outlines in another table): the header fields,
  // then the bytes that followed them when read, kept in raw (3.0 when there
  // were none, unless 1.0).
  void WriteKeptNames();

  uint32_t version = 0x00010000;
  uint32_t italicAngle = 0;  // 16.16
  int16_t underlinePosition = 0;
  int16_t underlineThickness = 0;
  uint32_t isFixedPitch = 0;
  uint32_t minMemType42 = 0;
  uint32_t maxMemType42 = 0;
  uint32_t minMemType1 = 0;
  uint32_t maxMemType1 = 0;
  // Set by PrepareNames.
  bool nameless = true;
  // Warnings of the last PrepareNames, for the export to report: custom names
  // past the last 16-bit index (written as index 0, ".notdef") and names
  // longer than 255 bytes (written cut to 255).
  int32_t names_dropped = 0;
  int32_t names_cut = 0;
  std::vector<uint16_t> name_indexes;  // one per glyph
  std::vector<uint8_t> string_data;
};
