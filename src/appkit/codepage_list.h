// The code pages the TrueType page and the export options dialog list, and
// the word "TTEExportUnicode" that their choices are packed into.
//
// The list holds every loaded code page that has a name and whose table
// index fits the 12 bits the word keeps it in; it grows with the code-page
// folder, which may hold any number of files. "CodepagesCount" remembers how
// many were listed when the user last confirmed a choice, so that a folder
// that changed since then is noticed and the choice is not carried over to
// another page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
}

// The bits of "TTEExportUnicode".
namespace export_unicode {
constexpr uint16_t kUseUnicode = 0x0001;  // Unicode indexes are the base of the encoding
constexpr uint16_t kReencode = 0x0002;    // the first 256 glyphs follow a code page
constexpr int kTableIndexShift = 2;       // that code page's table index, 12 bits
constexpr uint16_t kTableIndexMask = 0x0FFF;
constexpr uint16_t kCharSet = 0x4000;       // the character set goes into fsSelection
constexpr uint16_t kFirst256Only = 0x8000;  // only the first 256 glyphs of the code page
}  // namespace export_unicode

// The highest code-page table index the word can hold.
constexpr int kMaxListedCodepageIndex = export_unicode::kTableIndexMask;

struct CODEPAGE_LIST {
  std::vector<int> tableIndexes;   // the code-page table index of each entry
  std::vector<std::string> texts;  // what each entry shows
  int count() const { return int(tableIndexes.size()); }
};

// A code page's name as a list shows it: each tab at position j (from 0)
// becomes 6 - (j mod 6) blanks, except that a tab at position 0 is dropped.
// Positions count in the name, not in the text made so far.
std::string ExpandCodepageTabs(std::string_view name);

// The loaded code pages (GetCodepageCount, GetCodepageName) in table order:
// those without a name and those whose index does not fit 12 bits are left
// out.
CODEPAGE_LIST ListCodepages();

// Adds the list's texts to a combo box, in order.
void AddCodepageEntries(ui::Window* combo, const CODEPAGE_LIST& list);

// The position in the list of the code page with this table index, -1 when
// the number listed differs from `storedCount` (the folder changed since the
// choice was made) or no entry carries the index.
int FindListedCodepage(const CODEPAGE_LIST& list, int storedCount, int tableIndex);

// The table index kept in the word (bits 2 to 13).
inline int ExportUnicodeTableIndex(uint16_t word) {
  return (word >> export_unicode::kTableIndexShift) & export_unicode::kTableIndexMask;
}

// The word from the choices: with `useUnicode` false only the character-set
// bit can be set; otherwise bit 0, `reencode` in bit 1, a table index of 0 or
// more (masked to 12 bits; negative: none) in bits 2 to 13 and
// `first256Only` in bit 15. `charSet` sets bit 14 either way.
uint16_t PackExportUnicode(bool useUnicode, bool reencode, int tableIndex, bool first256Only,
                           bool charSet);
