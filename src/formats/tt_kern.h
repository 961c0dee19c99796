// The classic kern table: a version and a list of subtables, each a
// TTkernSubtable child in file order. Format 0 subtables (sorted glyph pairs
// with a value) carry their pairs in the model; a subtable of any other
// format keeps the bytes after its header as read and is written back whole.
//
// A table in the layout with a 32-bit version 1.0 and 32-bit subtable
// headers is kept as its bytes (long_layout, with no subtables) and written back
// whole, until a pair is set.
//
// A format 0 subtable's length and search fields are 16-bit, so one holds at
// most kMaxKernPairsPerSubtable pairs. The writer puts the pairs of a larger
// one into as many consecutive format 0 subtables with the same version and
// coverage as it needs, and counts each extra subtable in split_subtables.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tt_model.h"

// (65535 - 14) / 6: the header and the pairs of one subtable fill at most 65534
// bytes.
inline constexpr int32_t kMaxKernPairsPerSubtable = 10920;

struct TTkernPair {
  uint16_t left = 0;   // glyph index
  uint16_t right = 0;  // glyph index
  int16_t value = 0;   // font units
};

class TTkernSubtable : public TTObject {
 public:
  TTkernSubtable() = default;
  TTkernSubtable(const TTkernSubtable&) = default;
  const char* GetTypeName() const override { return "type_TTkernSubtable"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;

  // Coverage bits 8 to 15.
  int Format() const { return coverage >> 8; }
  // The pair with these glyph indexes, else null (a linear search).
  TTkernPair* FindPair(uint16_t left, uint16_t right);

  uint16_t version = 0;
  uint16_t length = 0;  // as read; recomputed when written
  // Bit 0 horizontal, 1 minimum, 2 cross-stream, 3 override, 8 to 15 the
  // format.
  uint16_t coverage = 0;
  // As read; recomputed when written.
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;
  std::vector<TTkernPair> pairs;  // format 0
  std::vector<uint8_t> body;      // any other format: the bytes after the header
};

class kernTABLE : public TTF_TABLE {
 public:
  kernTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  kernTABLE(const kernTABLE&) = default;
  const char* GetTypeName() const override { return "type_kernTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // A subtable that does not fit in the table (a header cut short, a length
  // below 6 or past the end, more pairs than bytes) is dropped with error 4,
  // and so are the ones after it; the subtables before it stay.
  void Read() override;
  // Sorts each format 0 subtable's pairs in place (left, then right glyph
  // index) and writes them, splitting a subtable of more than
  // kMaxKernPairsPerSubtable pairs. Error 4, with nothing written, for more
  // subtables than a 16-bit count holds or a body too long for its length.
  void Write() override;
  // State 1, error 0, version 0; the subtables stay.
  void Reset() override;

  // The subtable at the 0-based position, null outside the children.
  TTkernSubtable* Subtable(int32_t position) const;
  // State 3. When the subtable at the index holds the pair, its value
  // changes. Otherwise the pair is appended to the first format 0 subtable
  // (a new one at the end when there is none), whose coverage becomes 1
  // (horizontal, format 0). Error 1 when memory runs out.
  void SetPair(int32_t subtable, uint16_t left, uint16_t right, int16_t value);

  uint16_t version = 0;
  // The whole table in the layout with 32-bit headers, else empty.
  std::vector<uint8_t> long_layout;
  // Subtables the last Write added because one held too many pairs; the
  // export reports them as a warning.
  int32_t split_subtables = 0;
};
