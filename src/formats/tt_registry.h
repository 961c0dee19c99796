// Constant tables shared by the sfnt model and the Font Info pages: the
// registry of the sfnt tables the model knows, the cmap platform/encoding
// pairs, the name-record platform/language pairs, the OS/2 Unicode ranges and
// the Windows ANSI code table. All are built at compile time and never change.
// Every row accessor takes a 0-based row number and returns the row, or null
// for a row outside its table.
#pragma once

#include <bit>
#include <cstdint>

// A tag as it is held in memory: the four tag characters in file order, so
// that the value compares equal to a tag read from a file as four raw bytes
// (memcpy of the bytes into a uint32_t), whatever the host's byte order.
constexpr uint32_t MakeSfntTag(const char (&text)[5]) {
  uint32_t b0 = uint8_t(text[0]), b1 = uint8_t(text[1]);
  uint32_t b2 = uint8_t(text[2]), b3 = uint8_t(text[3]);
  if constexpr (std::endian::native == std::endian::little) {
    return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
  } else {
    return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
  }
}

// ---- table registry ----

// One registry row. The registry index of a table is its row number; the rows
// are in ascending tag order (the four bytes compared as unsigned values, so
// upper-case tags come first).
struct SFNT_TAG_INFO {
  uint32_t tag;             // MakeSfntTag form
  const char* description;  // constant text
};

// Registry indices, one per row: the sfnt font keeps one table slot per index.
// bdat and bloc are read into the EBDT and EBLC classes and kept in their slots.
enum SfntTableIndex : int {
  kTableEBDT = 0,
  kTableEBLC = 1,
  kTableEBSC = 2,
  kTableGDEF = 3,
  kTableGPOS = 4,
  kTableGSUB = 5,
  kTableLTSH = 6,
  kTableOS2 = 7,
  kTablePCLT = 8,
  kTableVDMX = 9,
  kTableBdat = 10,
  kTableBloc = 11,
  kTableCmap = 12,
  kTableCvt = 13,
  kTableFpgm = 14,
  kTableGasp = 15,
  kTableGlyf = 16,
  kTableHdmx = 17,
  kTableHead = 18,
  kTableHhea = 19,
  kTableHmtx = 20,
  kTableKern = 21,
  kTableLoca = 22,
  kTableMaxp = 23,
  kTableMort = 24,
  kTableName = 25,
  kTablePost = 26,
  kTablePrep = 27,
  kTableVhea = 28,
  kTableVmtx = 29,
  kSfntTagCount = 30
};

// The registry row, null outside 0..29.
const SFNT_TAG_INFO* GetTagInfo(int row);

// A row accessor in the form of GetTagInfo.
using SfntTagRowAccessor = const SFNT_TAG_INFO* (*)(int row);

// Walks rows 0, 1, 2 ... through rows until it returns null and gives the first
// row number whose tag equals tag (all four bytes, case included: "cvt " only
// with its trailing blank), else -1; -1 also for a null accessor. The sfnt
// model calls it with GetTagInfo.
int FindTagIndex(uint32_t tag, SfntTagRowAccessor rows);

// ---- cmap platform and encoding identifiers ----

// One platform/encoding pair with the cmap subtable format built for it. The
// row number is what a cmap encoding record stores.
struct PLATFORM_ENCODING {
  uint16_t platform_id;
  uint16_t encoding_id;
  uint16_t format;  // cmap subtable format built for this pair
  const char* platform_name;
  const char* encoding_name;
};

constexpr int kPlatformEncodingCount = 48;

// Row of the pair table, null outside 0..47.
const PLATFORM_ENCODING* GetPlatformEncoding(int row);
// The first row whose platform and encoding identifiers both equal the given
// ones, else -1 (values outside 0..0xFFFF match no row).
int FindPlatformEncoding(int platform, int encoding);

// ---- name-record platform and language identifiers ----

struct PLATFORM_LANGUAGE {
  uint16_t platform_id;  // 1 Macintosh or 3 Microsoft
  uint16_t language_id;
  const char* platform_name;  // "Macintosh" or "Microsoft"
  const char* language_name;
};

constexpr int kPlatformLanguageCount = 81;

// Row of the language table, null outside 0..80. The name pages list, for the
// platform chosen, each row of that platform as "%d %s" (identifier, name).
const PLATFORM_LANGUAGE* GetPlatformLanguage(int row);

// ---- OS/2 Unicode ranges ----

// One range of the OS/2 ulUnicodeRange fields. A row whose first code point is
// 0xFFFF covers no code point. Two rows may share a bit (Bopomofo and Bopomofo
// Extended). The last row has bit -1 (0xFFFF as 16 bits) and ends the table for
// walks that stop at a negative bit.
struct UNICODE_RANGE {
  int16_t bit;
  uint16_t first;
  uint16_t last;
  const char* name;
};

constexpr int kUnicodeRangeCount = 80;

// Row of the range table, null outside 0..79.
const UNICODE_RANGE* GetOS2UnicodeRange(int row);

// ---- Windows ANSI code table ----

// The Windows ANSI code table is Windows code page 1252 without the euro sign
// and without Z and z with caron: codes 0x80, 0x8E and 0x9E, like the codes the
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), map to the same values.
// It is not the model's built-in 1252 page, which has the euro sign at 0x80.
constexpr int kAnsiCodeCount = 256;

// The Unicode value of ANSI code (0..255), -1 outside.
int AnsiCodeToUnicode(int code);
// The first ANSI code (0..255) whose table entry equals the code point, else
// -1 (also for a value outside 0..0xFFFF, which is never cut to 16 bits).
int UnicodeToAnsiCode(int32_t code_point);
