/*
 * Builds the list of code pages that a combo box shows and packs the user's choices into one
 * 16-bit word. Because ListCodepages leaves entries out, a position in the list can differ from
 * the table index. The word keeps the table index, and FindListedCodepage turns it back into a
 * position.
 */
#include "appkit/codepage_list.h"

#include "model/codepage.h"
#include "platform/controls_lists.h"
#include "platform/window.h"

namespace {
// Tabs line the names' parts up in columns of this many characters.
constexpr size_t kCodepageTabColumns = 6;
}  // namespace

std::string ExpandCodepageTabs(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (size_t j = 0; j < name.size(); ++j) {
    if (name[j] != '\t') {
      text += name[j];
      continue;
    }
    if (j == 0) continue;
    // For "A\tB\tC" the tab at 1 gives 5 blanks and the tab at 3 gives 3, since j ignores blanks
    // already added.
    text.append(kCodepageTabColumns - j % kCodepageTabColumns, ' ');
  }
  return text;
}

CODEPAGE_LIST ListCodepages() {
  CODEPAGE_LIST list;
  const int count = GetCodepageCount();
  for (int index = 0; index < count && index <= kMaxListedCodepageIndex; ++index) {
    const char* name = GetCodepageName(index);
    if (name == nullptr || name[0] == '\0') continue;
    list.tableIndexes.push_back(index);
    list.texts.push_back(ExpandCodepageTabs(name));
  }
  return list;
}

void AddCodepageEntries(ui::Window* combo, const CODEPAGE_LIST& list) {
  if (combo == nullptr) return;
  for (const std::string& text : list.texts)
    combo->Send(ui::cb::kAddString, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
}

int FindListedCodepage(const CODEPAGE_LIST& list, int storedCount, int tableIndex) {
  if (list.count() != storedCount) return -1;
  for (int k = 0; k < list.count(); ++k)
    if (list.tableIndexes[size_t(k)] == tableIndex) return k;
  return -1;
}

uint16_t PackExportUnicode(bool useUnicode, bool reencode, int tableIndex, bool first256Only,
                           bool charSet) {
  namespace eu = export_unicode;
  uint16_t word = 0;
  if (useUnicode) {
    word |= eu::kUseUnicode;
    if (reencode) word |= eu::kReencode;
    // Index 5 is stored as 20, so with bit 0 set the word is 21. A negative index leaves the field
    // 0, which reads back just like index 0.
    if (tableIndex >= 0)
      word |= uint16_t((unsigned(tableIndex) & eu::kTableIndexMask) << eu::kTableIndexShift);
    if (first256Only) word |= eu::kFirst256Only;
  }
  if (charSet) word |= eu::kCharSet;
  return word;
}
