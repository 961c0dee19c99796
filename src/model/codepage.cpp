/*
 * Reads code page mappings and named Unicode ranges from line-based text into two global lists,
 * and answers lookups on them. Loading a page empties it, checks the header line, then sorts each
 * mapping by its high byte into the main table or a lead-byte table. LoadCodepages rebuilds the
 * whole page list, orders it for display and only then records the Symbol and Mac positions, so an
 * index holds only until the next load or free. Range loading likewise clears its list before it
 * reads. The built-in tables are constant data and need no loading.
 */
#include "model/codepage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include "model/model_helpers.h"
#include "model/textfiles.h"

// Generated from the published mappings of the 28 pages (builtin_codepages.cpp).
extern const uint16_t g_BuiltinCodepageTables[28][258];

std::vector<std::unique_ptr<CODEPAGE>> g_CodepageList;
EXARRAY<UNICODERANGE> g_UnicodeRanges;

namespace {

constexpr size_t kCodePageLineLimit = 253;
constexpr const char kCodepageHeader[] = "%%SERIVOX CODEPAGE: ";
constexpr const char kRangesHeader[] = "%%SERIVOX UNICODE RANGES";
constexpr int kBuiltinCount = 28;

// Positions in the current order of g_CodepageList, -1 for none; whatever reorders or clears the
// list must set them again.
int g_SymbolCodepageIndex = -1;
int g_MacCodepageIndex = -1;

// Copies text into a name field, cut to the field's size less the terminator.
template <size_t N>
void CopyName(char (&field)[N], const char* text, size_t length) {
  length = std::min(length, N - 1);
  memcpy(field, text, length);
  field[length] = '\0';
}

// The code page lists show the Windows pages first with 1252 at their head,
// then the other "MS" pages, then the rest by name.
auto SortKey(const std::string& lowerName) {
  // False sorts before true, so each test is negated to put its matches first: "ms windows 1252"
  // gives (false, false, false), "ms windows 1250" (false, true, false) and "macos roman" (true,
  // true, true). The tuple refers to lowerName rather than copying it, so the string must outlive
  // the key.
  bool windows = lowerName.starts_with("ms windows");
  bool latin1 = windows && lowerName.find("1252") != std::string::npos;
  bool ms = lowerName.starts_with("ms");
  return std::tuple<bool, bool, bool, const std::string&>(!windows, !latin1, !ms, lowerName);
}

int FindPageNamed(const char* name) {
  std::string wanted = AsciiLower(name);
  int found = -1;
  // The search runs to the end, so among pages of the same name the last one wins.
  for (size_t i = 0; i < g_CodepageList.size(); ++i)
    if (AsciiLower(g_CodepageList[i]->name) == wanted) found = int(i);
  return found;
}

// A field of a ranges line read as "%i" would, 0 when it does not begin with a number.
int64_t NumberOrZero(const std::string& text) {
  int64_t value = 0;
  return ParseCInteger(text.c_str(), &value) ? value : 0;
}

}  // namespace

CODEPAGE::CODEPAGE() {
  mainTable.fill(kUnmappedCode);
}

int CODEPAGE::Load(const char* path) {
  Empty();
  return ReadFileLines(path, [this](TextLineSource& lines) { return ReadLines(lines); });
}

int CODEPAGE::LoadFromMemory(const char* data, size_t size) {
  Empty();
  TextLineSource lines(data, size);
  return ReadLines(lines);
}

// A page whose file turns out to be unusable is left as empty as a new one.
void CODEPAGE::Empty() {
  name[0] = '\0';
  leadTables.clear();
  mainTable.fill(kUnmappedCode);
}

int CODEPAGE::ReadLines(TextLineSource& lines) {
  std::string line;
  if (!lines.ReadLine(line, kCodePageLineLimit) || !StartsWith(line, kCodepageHeader)) return 0;
  size_t semicolon = line.find(';', strlen(kCodepageHeader));
  if (semicolon == std::string::npos) return 0;
  // The code page number before the ';' is not needed here.
  size_t start = semicolon + 1;
  // Without the unsigned cast, name bytes above 127 could count as negative and be skipped as
  // blanks.
  while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32)
    ++start;
  CopyName(name, line.data() + start, line.size() - start);

  while (lines.ReadLine(line, kCodePageLineLimit)) {
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    int64_t code = 0, unicode = 0;
    const char* rest = nullptr;
    // The second number is parsed from where the first one stopped; a line without both is
    // skipped.
    if (!ParseCInteger(line.c_str(), &code, &rest) || !ParseCInteger(rest, &unicode)) continue;
    if (code < 0 || code > 0xFFFF || unicode < 0 || unicode > 0xFFFF) continue;
    if (code <= 0xFF) {
      // Entry 0 is the header, so code 65 goes to entry 66. A later line for the same code
      // replaces the earlier value.
      mainTable[size_t(code) + 1] = uint16_t(unicode);
      continue;
    }
    // A code above 255 has a lead byte from 1 to 255, so a page never holds
    // more than 255 lead-byte tables.
    int lead = int(code >> 8);
    // Code 0x8140 has lead byte 0x81 and trail byte 0x40, so its value goes to entry 0x41 of the
    // table whose header is 0x81.
    int index = FindLeadTable(lead);
    if (index < 0) {
      auto table = std::make_unique<CodeTable>();
      table->fill(kUnmappedCode);
      (*table)[0] = uint16_t(lead);
      leadTables.push_back(std::move(table));
      index = int(leadTables.size()) - 1;
    }
    (*leadTables[size_t(index)])[size_t(code & 0xFF) + 1] = uint16_t(unicode);
  }
  return 1;
}

int CODEPAGE::FindLeadTable(int lead) const {
  for (size_t i = 0; i < leadTables.size(); ++i)
    if ((*leadTables[i])[0] == lead) return int(i);
  return -1;
}

const uint16_t* CODEPAGE::GetTable(int lead) const {
  if (lead > 0) {
    int index = FindLeadTable(lead);
    if (index >= 0) return leadTables[size_t(index)]->data();
  }
  return mainTable.data();
}

int LoadCodepages() {
  FreeCodepages();
  const std::vector<std::string> files = ListProgramFilesWithSuffix("codepage/", ".cpg");
  if (files.empty()) return 0;

  for (const std::string& file : files) {
    auto page = std::make_unique<CODEPAGE>();
    // A file without a valid header is dropped here, and the result is still 1 even if no page
    // remains.
    if (page->Load(file.c_str())) g_CodepageList.push_back(std::move(page));
  }

  // The sort moves indexes, not pages, and the lower-case names are made once up front, which also
  // keeps alive the strings that the sort keys refer to.
  std::vector<std::string> lowerNames;
  std::vector<size_t> order;
  for (size_t i = 0; i < g_CodepageList.size(); ++i) {
    lowerNames.push_back(AsciiLower(g_CodepageList[i]->name));
    order.push_back(i);
  }
  // Being stable, the sort leaves pages with equal names in the order their files were listed.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return SortKey(lowerNames[a]) < SortKey(lowerNames[b]);
  });
  std::vector<std::unique_ptr<CODEPAGE>> sorted;
  for (size_t i : order)
    sorted.push_back(std::move(g_CodepageList[i]));
  g_CodepageList = std::move(sorted);

  // The lookups must follow the reordering, as they store final list positions.
  g_SymbolCodepageIndex = FindPageNamed("MS Windows Symbol");
  g_MacCodepageIndex = FindPageNamed("MacOS Roman");
  return 1;
}

void FreeCodepages() {
  g_CodepageList.clear();
  g_SymbolCodepageIndex = -1;
  g_MacCodepageIndex = -1;
}

int GetCodepageCount() {
  return int(g_CodepageList.size());
}

const char* GetCodepageName(int index) {
  if (index < 0 || index >= GetCodepageCount()) return nullptr;
  return g_CodepageList[size_t(index)]->name;
}

const uint16_t* GetCodepageTable(int index, int lead) {
  if (index < 0 || index >= GetCodepageCount()) return nullptr;
  return g_CodepageList[size_t(index)]->GetTable(lead);
}

int GetSymbolCodepageIndex() {
  return g_SymbolCodepageIndex;
}
int GetMacCodepageIndex() {
  return g_MacCodepageIndex;
}

const uint16_t* GetBuiltinCodepageTable(int index) {
  if (index < 0 || index >= kBuiltinCount) return nullptr;
  return g_BuiltinCodepageTables[index];
}

UNICODERANGE::UNICODERANGE(int32_t firstCode, int32_t lastCode, const char* rangeName)
    : name{}, first(firstCode), last(lastCode) {
  if (rangeName) CopyName(name, rangeName, strlen(rangeName));
}

namespace {

int ReadRangeLines(TextLineSource& lines) {
  std::string line;
  if (!lines.ReadLine(line, kCodePageLineLimit) || !StartsWith(line, kRangesHeader)) return 0;

  while (lines.ReadLine(line, kCodePageLineLimit)) {
    if (!line.empty() && line[0] == '%') continue;
    // Every comma ends a field, so an empty field reads as 0 rather than
    // shifting the fields after it.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      size_t comma = line.find(',', start);
      // Without a further comma the length is huge and substr cuts it to the rest of the line.
      // After a trailing comma, start equals the line's length, which substr accepts and returns
      // as an empty field.
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // Blank lines get this far as a single empty field and are dropped here.
    if (fields.size() < 2) continue;
    int64_t first = NumberOrZero(fields[0]);
    int64_t last = NumberOrZero(fields[1]);
    // A missing first number counts as 0, so ",255,Name" gives the range 0 to 255, while
    // "300,,Name" is dropped because its end, 0, lies before its start.
    if (first < 0 || first > 0xFFFF || last < first || last > 0xFFFF) continue;
    UNICODERANGE range(int32_t(first), int32_t(last), fields.size() > 2 ? fields[2].c_str() : "");
    g_UnicodeRanges.Append(&range, 1);
  }
  return 1;
}

}  // namespace

int LoadUnicodeRanges(const char* path) {
  g_UnicodeRanges.RemoveAll();
  return ReadFileLines(path, ReadRangeLines);
}

int LoadUnicodeRangesFromMemory(const char* data, size_t size) {
  g_UnicodeRanges.RemoveAll();
  TextLineSource lines(data, size);
  return ReadRangeLines(lines);
}
