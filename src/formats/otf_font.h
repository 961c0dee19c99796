// A light directory of an sfnt file for the OpenType import: one entry per
// table with its tag, offset, length and checksum, and head read into fields.
// The tables themselves are read later, each by the reader that needs it,
// straight from the input stream at the recorded offset.
//
// The entries also carry a writing side for an sfnt writer: a table copied
// out unchanged, a table written from memory with its checksum, head written
// from its fields.
//
// Every failure is thrown as OT_EXCEPTION with one of the codes below.
#pragma once

#include <cstdint>

#include "formats/tt_streams.h"
#include "model/exarray.h"
#include "model/ot_data.h"
#include "model/ot_object.h"

// Codes the directory and its entries throw.
constexpr int32_t kOtfBadDirectory = -2;  // directory malformed or reaching past the file
constexpr int32_t kOtfNoInput = -3;       // no input stream to read from
constexpr int32_t kOtfNoOwner = -4;       // a table entry without its font
constexpr int32_t kOtfNotInFile = -6;     // copying a table whose bytes are not in the input
constexpr int32_t kOtfNoOutput = -7;      // no output stream, or it refused the bytes

// Entry states.
constexpr int32_t kOtfTableNew = 0;
constexpr int32_t kOtfTableParsed = 3;  // read into fields (head)
constexpr int32_t kOtfTableInFile = 4;  // read from the directory; the bytes lie in the input

class OTF_FONT;

class OTF_TABLE : public OT_TAGOBJECT {
 public:
  uint32_t offset = 0;    // of the table in the input file
  uint32_t length = 0;    // of the table, without padding
  uint32_t checksum = 0;  // as read from the directory; the writing side recomputes it
  int32_t state = kOtfTableNew;
  OTF_FONT* owner = nullptr;

  OTF_TABLE() = default;
  OTF_TABLE(const OTF_TABLE&) = delete;
  OTF_TABLE& operator=(const OTF_TABLE&) = delete;
  ~OTF_TABLE() override;

  // Reads the table's fields from stream, or from the owner's input when null.
  // An entry that keeps no fields reads nothing. Returns 0.
  virtual int32_t Read(TTF_FILE* stream);
  // Writes the table to output, or to the owner's output when null. An entry
  // that keeps no fields copies its bytes out unchanged (CopyRaw). Returns 0.
  virtual int32_t Write(TTF_FILE* output);
  // Sets length to the bytes of memory and checksum to their sum, pads memory
  // with zero bytes to whole words, and writes the length bytes to output, or
  // to the owner's output when null. Returns 0.
  virtual int32_t WriteData(TTF_FILE_RAM* memory, TTF_FILE* output);
  // Bytes of the fields the entry keeps; 0 when it keeps none.
  virtual int32_t Size();

  // Copies the table's length bytes from the owner's input at its offset to
  // output (the owner's output when null). Needs the owner, the bytes in the
  // input (state kOtfTableInFile) and both streams. Returns 0.
  int32_t CopyRaw(TTF_FILE* output);

  // The sum, modulo 2^32, of the big-endian words of the first `length`
  // bytes, the last word padded with zero bytes.
  static uint32_t Checksum(const uint8_t* bytes, uint32_t length);

 protected:
  TTF_FILE* OutputOrOwners(TTF_FILE* output) const;
};

// The head table read into its fields, in file order.
class TABLE_HEAD : public OTF_TABLE {
 public:
  static constexpr int32_t kSize = 54;
  // Where checkSumAdjustment lies within the table.
  static constexpr int32_t kAdjustmentOffset = 8;

  uint32_t version = 0;
  uint32_t fontRevision = 0;
  uint32_t checkSumAdjustment = 0;
  uint32_t magicNumber = 0;
  uint16_t flags = 0;
  uint16_t unitsPerEm = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  int16_t xMin = 0;
  int16_t yMin = 0;
  int16_t xMax = 0;
  int16_t yMax = 0;
  uint16_t macStyle = 0;
  uint16_t lowestRecPPEM = 0;
  int16_t fontDirectionHint = 0;
  int16_t indexToLocFormat = 0;
  int16_t glyphDataFormat = 0;

  // Reads the fields at the table's offset; the state becomes kOtfTableParsed.
  // A table shorter than the fields, or bytes the stream does not hold, throw
  // kOtfBadDirectory.
  int32_t Read(TTF_FILE* stream) override;
  // Writes the fields with checkSumAdjustment 0, sets length and checksum, and
  // records in the owner where checkSumAdjustment landed in the output.
  int32_t Write(TTF_FILE* output) override;
  int32_t Size() override { return kSize; }
};

class OTF_FONT : public OT_OBJECT {
 public:
  TTF_FILE* input = nullptr;   // not owned
  TTF_FILE* output = nullptr;  // not owned; the writing side only
  // Position in output of head's checkSumAdjustment, recorded when head is written.
  int32_t head_adjustment_position = 0;
  // In directory order; the font owns the entries.
  EXARRAY<OTF_TABLE*> tables;
  OT_DATA* layout = nullptr;  // not owned; set by the caller of the import
  int32_t truncated = 0;      // set when the import kept only part of the glyphs
  // How many glyphs of the file it left out.
  int32_t glyphs_left_out = 0;

  // The most tables a directory may list.
  static constexpr int32_t kMaxTables = 256;

  OTF_FONT();
  OTF_FONT(const OTF_FONT&) = delete;
  OTF_FONT& operator=(const OTF_FONT&) = delete;
  ~OTF_FONT() override;

  // Reads the table directory of input (entries held before are dropped) and
  // head, when there is one. Returns the number of tables; a font without head
  // is not refused, only reported on standard output.
  int32_t ReadDirectory();

  // A new entry owned by this font with the four bytes of tag: a TABLE_HEAD
  // for "head", else an OTF_TABLE. Null when memory runs out.
  virtual OTF_TABLE* CreateTable(const char* tag);

  // The first entry whose tag equals the four bytes at tag (so "CFF " needs its
  // blank), null or -1 when none.
  OTF_TABLE* FindTable(const char* tag) const;
  int32_t FindTableIndex(const char* tag) const;

 private:
  void DeleteTables();
};
