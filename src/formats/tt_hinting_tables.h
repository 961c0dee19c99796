// The tables of TrueType hinting and device metrics: the control values
// (cvt), the two instruction programs (fpgm, prep), grid-fitting by size
// (gasp), advance widths per pixel size (hdmx), linear-threshold sizes (LTSH)
// and vertical device metrics (VDMX).
//
// The programs are kept byte for byte in TTF_TABLE::raw (RawSize() is the
// program length, which maxp reports); the control values as host-order
// 16-bit values. hdmx and LTSH depend on the glyph count of the glyf table at
// the time they are read and written, and LTSH keeps its values in the glyph
// records (TTGLYPH::linear_threshold). In a font without a glyf table of
// glyph records their record layout cannot be known: they are then kept in
// raw and written back byte for byte.
//
// Counts and offsets read from a file are checked against the table's bytes
// before anything is allocated; a count that lies gives error 4 and keeps
// only what lies inside the table.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tt_model.h"

class cvtTABLE : public TTF_TABLE {
 public:
  cvtTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  cvtTABLE(const cvtTABLE&) = default;
  const char* GetTypeName() const override { return "type_cvtTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // length / 2 values; an odd last byte is dropped.
  void Read() override;
  void Write() override;
  // State 1, error 0, no values.
  void Reset() override;

  std::vector<int16_t> values;
};

// fpgm and prep: the instruction bytes in raw.
class fpgmTABLE : public TTF_TABLE {
 public:
  fpgmTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  fpgmTABLE(const fpgmTABLE&) = default;
  const char* GetTypeName() const override { return "type_fpgmTABLE"; }
  TTObject* Clone() const override;
  void Read() override;
  // State 1, error 0, no bytes.
  void Reset() override;
};

class prepTABLE : public TTF_TABLE {
 public:
  prepTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  prepTABLE(const prepTABLE&) = default;
  const char* GetTypeName() const override { return "type_prepTABLE"; }
  TTObject* Clone() const override;
  void Read() override;
  void Reset() override;
};

struct GASPRANGE {
  uint16_t rangeMaxPPEM = 0;
  uint16_t rangeGaspBehavior = 0;
};

class gaspTABLE : public TTF_TABLE {
 public:
  gaspTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  gaspTABLE(const gaspTABLE&) = default;
  const char* GetTypeName() const override { return "type_gaspTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // A numRanges that passes the table keeps the ranges inside it (error 4).
  void Read() override;
  // numRanges is the range count; more than 65535 ranges give error 4.
  void Write() override;
  // State 1, error 0, version 0, no ranges.
  void Reset() override;

  uint16_t version = 0;
  std::vector<GASPRANGE> ranges;
};

struct HDMXRECORD {
  uint8_t pixelSize = 0;
  uint8_t maxWidth = 0;
  std::vector<uint8_t> widths;  // one per glyph
};

class hdmxTABLE : public TTF_TABLE {
 public:
  hdmxTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  hdmxTABLE(const hdmxTABLE&) = default;
  const char* GetTypeName() const override { return "type_hdmxTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // A version above 256, a record count below 0 or above 2048, or a record
  // size above 64 and above twice the glyph count read as a table without
  // records. Records that would not fit in the table, or a record size too
  // small for the glyph count, give error 4 and no records.
  void Read() override;
  // sizeDeviceRecord = glyph count + 2 rounded up to four. A record holding
  // fewer widths than glyphs is left out of the file (its widths would be
  // taken as zero advances); more than 32767 records give error 4.
  void Write() override;
  // State 1, error 0, version 0, no records, record size 0.
  void Reset() override;

  uint16_t version = 0;
  int32_t sizeDeviceRecord = 0;  // as read, or as last written
  std::vector<HDMXRECORD> records;
};

class ltshTABLE : public TTF_TABLE {
 public:
  ltshTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  ltshTABLE(const ltshTABLE&) = default;
  const char* GetTypeName() const override { return "type_ltshTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Fills each glyph's linear_threshold: the table's value below its
  // numGlyphs, 1 past it. Values past the table's end give error 4 and 1.
  void Read() override;
  // Only with a loaded glyf table: version, the glyph count, each glyph's
  // linear_threshold.
  void Write() override;
  // State 1, error 0, version 0.
  void Reset() override;

  uint16_t version = 0;
};

struct VDMXRATIO {
  uint8_t bCharSet = 0;
  uint8_t xRatio = 0;
  uint8_t yStartRatio = 0;
  uint8_t yEndRatio = 0;
  uint16_t offset = 0;  // of the group, from the table start
  int16_t group = -1;   // index into the groups; -1 when none matches
};

struct VDMXENTRY {
  uint16_t yPelHeight = 0;
  int16_t yMax = 0;
  int16_t yMin = 0;
};

struct VDMXGROUP {
  uint8_t startsz = 0;
  uint8_t endsz = 0;
  uint16_t offset = 0;  // computed when written
  std::vector<VDMXENTRY> entries;
};

class vdmxTABLE : public TTF_TABLE {
 public:
  vdmxTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  vdmxTABLE(const vdmxTABLE&) = default;
  const char* GetTypeName() const override { return "type_vdmxTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // Groups are read in order after the offsets; a ratio takes the index of
  // the group that starts at its offset, and a ratio matching no group is
  // removed (the last ratio takes its place). Counts that pass the table
  // give error 4, keeping the ratios and the whole groups inside it.
  void Read() override;
  // A ratio whose group index is -1 or past the groups has no data and is
  // left out of the file. Error 4 (nothing sensible to write) when a count
  // or a group offset would not fit in 16 bits.
  void Write() override;
  // State 1, error 0, version 0, no ratios, no groups.
  void Reset() override;

  uint16_t version = 0;
  std::vector<VDMXRATIO> ratios;
  std::vector<VDMXGROUP> groups;
};
