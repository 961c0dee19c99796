// The OS/2 (Windows metrics) and PCLT tables.
//
// OS2TABLE holds the fields of table versions 0 and 1 by name. A table read
// with version 2 or later keeps the bytes after ulCodePageRange2 as they were
// read (sxHeight and the fields after it) and writes them back after the
// 86-byte part, so the table it writes still has the size its version asks
// for. When written, the table completes the values that derive from the rest
// of the font (Update): the average width, the first and last character codes
// and, unless set, the Windows ascent and descent.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/tt_model.h"

class OS2TABLE : public TTF_TABLE {
 public:
  OS2TABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  OS2TABLE(const OS2TABLE&) = default;
  const char* GetTypeName() const override { return "type_OS2TABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // The code-page words only from version 1 on (0 for version 0); from
  // version 2 on the rest of the table as tail bytes. A short read leaves
  // error 4 with the fields read so far.
  void Read() override;
  // Nothing in state 0. Update, then 78 bytes for version 0, 86 for version
  // 1, and 86 plus the tail bytes for a later version. A later version
  // without the tail bytes it needs is written as version 1.
  void Write() override;
  // Defaults from head's unitsPerEm (2048 without a head table).
  void Reset() override;

  // Bits 0..127, others ignored. State 3.
  void SetUnicodeRangeBit(int32_t bit, bool on);
  // Bits 0..63, others ignored. State 3.
  void SetCodePageBit(int32_t bit, bool on);
  // Sets the Unicode-range bits from the cmap: cleared for a symbol font
  // (a (3,0) subtable); else with a (3,1) subtable each range's bit is set
  // when at least threshold percent (clamped to 1..100) of its codes map to
  // a glyph. Then Update.
  void ComputeUnicodeRanges(int32_t threshold);
  // With a loaded cmap and glyf table: xAvgCharWidth, usWinAscent and
  // usWinDescent (only when both are 0), usFirstCharIndex and
  // usLastCharIndex (0xFFFF when the (3,10) subtable maps a code above the
  // BMP); state 3. Nothing otherwise. The average width of a table written
  // as version 3 or later is the mean of the advances that are not zero,
  // rounded; before, the weighted mean of a to z and the space (each once,
  // with a (3,1) and no (3,0) subtable), rounded, else the mean of every
  // advance, cut.
  void Update();

  // The version the table is written with.
  uint16_t WrittenVersion() const;

  uint16_t version = 0;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 400;
  uint16_t usWidthClass = 5;
  uint32_t fsType = 0;  // the low 16 bits are the table's
  int16_t ySubscriptXSize = 0;
  int16_t ySubscriptYSize = 0;
  int16_t ySubscriptXOffset = 0;
  int16_t ySubscriptYOffset = 0;
  int16_t ySuperscriptXSize = 0;
  int16_t ySuperscriptYSize = 0;
  int16_t ySuperscriptXOffset = 0;
  int16_t ySuperscriptYOffset = 0;
  int16_t yStrikeoutSize = 0;
  int16_t yStrikeoutPosition = 0;
  int16_t sFamilyClass = 0;
  uint8_t panose[10] = {};
  uint32_t ulUnicodeRange1 = 0;
  uint32_t ulUnicodeRange2 = 0;
  uint32_t ulUnicodeRange3 = 0;
  uint32_t ulUnicodeRange4 = 0;
  uint8_t achVendID[4] = {'S', 'W', 'A', 'P'};
  uint32_t fsSelection = 0;  // the low 16 bits are the table's
  uint16_t usFirstCharIndex = 0;
  uint16_t usLastCharIndex = 0;
  int16_t sTypoAscender = 0;
  int16_t sTypoDescender = 0;
  int16_t sTypoLineGap = 0;
  uint16_t usWinAscent = 0;
  uint16_t usWinDescent = 0;
  uint32_t ulCodePageRange1 = 0;
  uint32_t ulCodePageRange2 = 0;
  // Version 2 and later: the bytes after ulCodePageRange2, as read.
  std::vector<uint8_t> tail;
};

class pcltTABLE : public TTF_TABLE {
 public:
  pcltTABLE(TTF* font, uint32_t length, uint32_t checksum, uint32_t offset);
  pcltTABLE(const pcltTABLE&) = default;
  const char* GetTypeName() const override { return "type_pcltTABLE"; }
  TTObject* Clone() const override;
  void CopyFrom(const TTObject& other) override;
  // 54 bytes; a short read leaves error 4.
  void Read() override;
  void Write() override;
  // Defaults from head's unitsPerEm and hhea's ascender.
  void Reset() override;

  uint32_t version = 0;
  uint32_t fontNumber = 0;
  uint16_t pitch = 0;
  uint16_t xHeight = 0;
  uint16_t style = 0;
  uint16_t typeFamily = 0;
  uint16_t capHeight = 0;
  uint16_t symbolSet = 0;
  uint8_t typeface[16] = {};
  uint8_t characterComplement[8] = {};
  uint8_t fileName[6] = {};
  int8_t strokeWeight = 0;
  int8_t widthType = 0;
  uint8_t serifStyle = 0;
  uint8_t reserved = 0;
};
