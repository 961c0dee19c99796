// Code pages: the ones read from the program's "codepage" folder, the tables
// built into the program, and the named Unicode ranges of the range views.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/exarray.h"

class TextLineSource;

// A code table maps the bytes of a code page to Unicode: the header at [0], then
// the Unicode value of byte b at [b + 1]. kUnmappedCode marks a byte without one.
using CodeTable = std::array<uint16_t, 257>;
constexpr uint16_t kUnmappedCode = 0xFFFF;

struct CODEPAGE {
  char name[80] = {};   // at most 79 characters
  CodeTable mainTable;  // single bytes; header kUnmappedCode
  // One table per lead byte of a double-byte page, in the order first met; its
  // header is the lead byte and entry b + 1 holds the code lead * 256 + b. The
  // tables sit behind pointers so that a table handed out stays where it is
  // while later ones are added.
  std::vector<std::unique_ptr<CodeTable>> leadTables;

  // An empty page: no name, nothing mapped, no lead-byte tables.
  CODEPAGE();

  // Reads a ".cpg" file. 1 when its first line is a code page header, else 0
  // (the page is then left empty). Malformed mapping lines are skipped.
  int Load(const char* path);
  // Load for the bytes of a whole file held in memory.
  int LoadFromMemory(const char* data, size_t size);
  // Index of the lead-byte table for lead, -1 when there is none.
  int FindLeadTable(int lead) const;
  // The table of lead when lead is above 0 and the page has one, else the main table.
  const uint16_t* GetTable(int lead) const;

 private:
  void Empty();
  // The file's lines after Empty: 1 when the header was valid.
  int ReadLines(TextLineSource& lines);
};

// The loaded code pages, in the order of the code page lists: Windows pages
// first (1252 leading), then other "MS" pages, then the rest by name.
extern std::vector<std::unique_ptr<CODEPAGE>> g_CodepageList;

// Replaces g_CodepageList by the pages of the program folder's "codepage/*.cpg"
// files (and the user's copies, which take the place of files of their name).
// 0 when the folder holds no such file (the list is then empty), else 1.
int LoadCodepages();
// Deletes every loaded page; the stored indexes become -1.
void FreeCodepages();
int GetCodepageCount();
// Name and GetTable of page index; null for an index outside the list.
const char* GetCodepageName(int index);
const uint16_t* GetCodepageTable(int index, int lead);
// Index of the page named "MS Windows Symbol" / "MacOS Roman" (any case), -1 when
// none was loaded.
int GetSymbolCodepageIndex();
int GetMacCodepageIndex();

// The Unicode values of bytes 0 to 255 of a code table, that is the table past
// its header; null for null. A font's code-page chart takes these 256 values
// (FONT::BuildUnicodeCodeMap), never the table itself.
inline const uint16_t* CodeTableValues(const uint16_t* table) {
  return table ? table + 1 : nullptr;
}

// The code tables built into the program, 0 to 27 (0 = Windows 1252, 9 = Mac
// Roman, 27 = Symbol). Each is a CodeTable whose header is the page's bit in the
// 'OS/2' code-page ranges (kUnmappedCode for none), followed by a 0. Null for an
// index outside 0..27.
const uint16_t* GetBuiltinCodepageTable(int index);

// A named span of Unicode. The code points are kept in 32 bits so that the -1 of
// an empty range stays apart from U+FFFF.
struct UNICODERANGE {
  char name[80];  // at most 79 characters
  int32_t first;
  int32_t last;

  // An empty range: no name, both ends -1.
  UNICODERANGE() : name{}, first(-1), last(-1) {}
  // The given range; the name is cut to 79 characters, null gives no name.
  UNICODERANGE(int32_t firstCode, int32_t lastCode, const char* rangeName);
};

// The ranges of the last LoadUnicodeRanges, in file order.
extern EXARRAY<UNICODERANGE> g_UnicodeRanges;

// Replaces g_UnicodeRanges by the ranges of the file at path. 1 when its first
// line is the ranges header, else 0 (the list is then empty).
int LoadUnicodeRanges(const char* path);
// LoadUnicodeRanges for the bytes of a whole file held in memory.
int LoadUnicodeRangesFromMemory(const char* data, size_t size);
