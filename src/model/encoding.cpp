/*
 * Reads, edits and writes encoding files, whose lines pair glyph names with codes, and keeps a
 * list of such files by id and display name. A load first gives 256 codes placeholder names, then
 * lets the file's lines replace them, and derives the Unicode values last. SetName and Assign
 * change names only, so the values lag behind until BuildUnicodes runs. The list keeps just what
 * the header lines say; LoadEncoding goes from an id to a path, reads the header again and then
 * loads the whole file. The Windows character set table stands apart from both.
 */
#include "model/encoding.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "model/nametable.h"
#include "model/textfiles.h"

ENCODINGLIST g_EncodingList;

namespace {

// Save writes this prefix and ReadHeaderLine demands it byte for byte, final blank included, so
// changing it makes files saved earlier unreadable to the list.
constexpr const char* kEncodingHeader = "%%SERIVOX ENCODING: ";
constexpr size_t kFirstLineLimit = 511;
constexpr size_t kEncodingLineLimit = 510;
constexpr size_t kEncodingHeaderLineLimit = 253;

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';';
}

}  // namespace

char* FormatCodeName(char* out, size_t outSize, int code) {
  // snprintf cuts the text to outSize and ends it with a null. Four digits are a minimum, so 12345
  // gives "_12345".
  if (out && outSize > 0) std::snprintf(out, outSize, "_%04i", code);
  return out;
}

// ---------------------------------------------------------------------------
// ENCODING

ENCODING::ENCODING() : names_(kStandardCodes) {
  unicodes_.reserve(kStandardCodes + 1);
}

void ENCODING::Clear() {
  names_.clear();
  names_.resize(kStandardCodes);
}

void ENCODING::FillEmptySlots() {
  char text[16];
  for (size_t code = 0; code < names_.size(); ++code) {
    if (names_[code].IsNull())
      names_[code] = OWNED_STRING(FormatCodeName(text, sizeof text, static_cast<int>(code)));
  }
}

void ENCODING::BuildUnicodes() {
  unicodes_.resize(names_.size(), kNoUnicode);
  if (!g_NameTable) return;
  for (size_t code = 0; code < names_.size(); ++code) {
    int value = g_NameTable->NameToUnicode(names_[code].Get());
    unicodes_[code] = value < 0 ? kNoUnicode : static_cast<uint16_t>(value);
  }
}

int ENCODING::Load(const char* path) {
  LoadFile(path);
  return 1;
}

int ENCODING::LoadFile(const char* path) {
  Clear();
  FillEmptySlots();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    BuildUnicodes();
    return 0;
  }
  TextLineSource lines(f);
  ReadLines(lines);
  // A read that failed part way (a folder in the file's place, a device
  // error) has left the file unread.
  const bool readAll = !std::ferror(f);
  std::fclose(f);
  BuildUnicodes();
  return readAll ? 1 : 0;
}

int ENCODING::LoadFromMemory(const char* data, size_t size) {
  Clear();
  FillEmptySlots();
  TextLineSource lines(data, size);
  ReadLines(lines);
  BuildUnicodes();
  return 1;
}

void ENCODING::ReadLines(TextLineSource& lines) {
  // Every name the encoding holds, so that the duplicate check of each line
  // costs no walk over all codes. Names stay unique while loading, so
  // replacing a name removes exactly that one.
  std::unordered_set<std::string> present;
  // No name is null here, since both callers run FillEmptySlots first. The placeholders count as
  // present too: a line "_0065 70" is skipped while code 65 still holds that name.
  for (const OWNED_STRING& name : names_)
    present.insert(name.Get());

  std::string line;
  lines.ReadLine(line, kFirstLineLimit);  // the header; the list has read it
  // The code the next name will get, which never falls: after "A 65" it is 66, so a new name in "B
  // 10" lands at 66 rather than 10, and a plain "C" after it at 67.
  int64_t p = 0;
  while (lines.ReadLine(line, kEncodingLineLimit)) {
    if (line.empty() || line[0] == '%') continue;
    const char* s = line.c_str();
    while (*s && static_cast<unsigned char>(*s) < '!')
      ++s;
    if (!*s) continue;

    while (*s && IsSeparator(*s))
      ++s;
    const char* nameStart = s;
    while (*s && !IsSeparator(*s))
      ++s;
    std::string name(nameStart, s);
    while (*s && IsSeparator(*s))
      ++s;
    int64_t number = 0;
    bool hasNumber = false;
    if (*s) {
      const char* tokenEnd = s;
      while (*tokenEnd && !IsSeparator(*tokenEnd))
        ++tokenEnd;
      hasNumber = ParseCInteger(std::string(s, tokenEnd).c_str(), &number);
    }

    int64_t code = hasNumber ? number : p;
    if (code < 0 || code > kMaxCode) continue;
    // This comes before the duplicate check, so a skipped name still shifts the ones after it: "A
    // 80" with A already present puts a following name without a code at 80.
    if (hasNumber && number > p) p = number;
    if (p > kMaxCode) continue;  // the code after the last one
    if (name.empty() || present.count(name)) continue;

    auto at = static_cast<size_t>(p);
    // Codes jumped over stay null: a name at 300 grows 256 codes to 301 and leaves 256 to 299
    // empty.
    if (at >= names_.size()) names_.resize(at + 1);
    if (!names_[at].IsNull()) present.erase(names_[at].Get());
    names_[at] = OWNED_STRING(name.c_str());
    present.insert(name);
    ++p;
  }
}

int ENCODING::Save(const char* path, const char* displayName, int id) const {
  if (!path) return 0;
  std::string text = kEncodingHeader;
  text += std::to_string(id);
  text += "; ";
  // A line break in the name would end the header early.
  if (displayName) text.append(displayName, std::strcspn(displayName, "\r\n"));
  text += '\n';
  // Rising order matters because ReadLines never moves backwards; written this way, each code is
  // reached exactly when the file is read.
  for (size_t code = 0; code < names_.size(); ++code) {
    if (names_[code].IsNull()) continue;
    text += names_[code].Get();
    text += ' ';
    text += std::to_string(code);
    text += '\n';
  }
  return WriteFileReplacing(path, text) ? 1 : 0;
}

// The search starts at code 0 each time and passes over only the code given. With a name at 5 and
// 9 alone, entering with 5 gives 9 and entering with 9 gives 5.
int ENCODING::FindCode(const char* name, int* code) const {
  int skip = code ? *code : -1;
  if (name) {
    for (size_t c = 0; c < names_.size(); ++c) {
      if (static_cast<int>(c) == skip || names_[c].IsNull()) continue;
      if (std::strcmp(names_[c].Get(), name) == 0) {
        if (code) *code = static_cast<int>(c);
        return 1;
      }
    }
  }
  if (code) *code = -1;
  return 0;
}

int ENCODING::FindCodeOfName(const char* name) const {
  int code = -1;
  return FindCode(name, &code);
}

const char* ENCODING::GetName(int code) const {
  if (code < 0 || code >= NameCount()) return nullptr;
  return names_[static_cast<size_t>(code)].Get();
}

// Neither duplicates nor Unicode values are looked at: two codes may end up with one name, and
// GetUnicode keeps answering from the last BuildUnicodes.
int ENCODING::SetName(int code, const char* name) {
  if (code < 0 || code > kMaxCode) return 0;
  if (code >= NameCount()) names_.resize(static_cast<size_t>(code) + 1);
  SetString(&names_[static_cast<size_t>(code)], name);
  return 1;
}

int ENCODING::Assign(const ENCODING* other) {
  if (!other) return 0;
  // Copied first, so that assigning an encoding to itself keeps its names.
  std::vector<OWNED_STRING> copied(kStandardCodes);
  for (int code = 0; code < kStandardCodes; ++code)
    copied[static_cast<size_t>(code)] = StrDupTrimmed(other->GetName(code));
  names_ = std::move(copied);
  FillEmptySlots();
  return 1;
}

uint16_t ENCODING::GetUnicode(int code) const {
  if (code < 0 || code >= UnicodeCount()) return kNoUnicode;
  return unicodes_[static_cast<size_t>(code)];
}

// ---------------------------------------------------------------------------
// ENCODINGENTRY and ENCODINGLIST

void ENCODINGENTRY::Init() {
  Free();
  id = 0;
}

void ENCODINGENTRY::Free() {
  name.Reset();
  path.Reset();
}

// The path is stored only once the header has been accepted, so a failed read leaves both strings
// null. A null filePath returns earlier and changes nothing.
int ENCODINGENTRY::ReadHeader(const char* filePath) {
  if (!filePath) return 0;
  Free();
  FILE* f = std::fopen(filePath, "rb");
  if (!f) return 0;
  TextLineSource lines(f);
  const int read = ReadHeaderLine(lines);
  std::fclose(f);
  if (!read) return 0;
  path = OWNED_STRING(filePath);
  return 1;
}

int ENCODINGENTRY::ReadHeaderFromMemory(const char* data, size_t size) {
  Free();
  TextLineSource lines(data, size);
  return ReadHeaderLine(lines);
}

int ENCODINGENTRY::ReadHeaderLine(TextLineSource& lines) {
  std::string line;
  bool read = lines.ReadLine(line, kEncodingHeaderLineLimit);
  const size_t prefixLength = std::strlen(kEncodingHeader);
  if (!read || line.compare(0, prefixLength, kEncodingHeader) != 0) return 0;
  const char* rest = line.c_str() + prefixLength;
  // The first semicolon ends the id, so the name may hold more of them: "12; A; B" gives id 12 and
  // the name "A; B".
  const char* semicolon = std::strchr(rest, ';');
  if (!semicolon) return 0;

  // The id as "%d" reads it: blanks, a sign, decimal digits. A number beyond
  // the int range is taken as no number.
  std::string idText(rest, semicolon);
  char* end = nullptr;
  // strtoll reports overflow through errno but never clears it, so an error left from before would
  // make a good id look out of range.
  errno = 0;
  long long value = std::strtoll(idText.c_str(), &end, 10);
  // Text after the digits is tolerated: "12x" gives 12, while "x" leaves id as it was, which is 0
  // in a fresh entry.
  if (end != idText.c_str() && errno == 0 && value >= INT_MIN && value <= INT_MAX)
    id = static_cast<int>(value);

  const char* display = semicolon + 1;
  while (*display && static_cast<unsigned char>(*display) <= ' ')
    ++display;
  SetString(&name, display);
  return 1;
}

int ENCODINGLIST::Scan() {
  entries_.clear();
  const std::vector<std::string> files = ListProgramFilesWithSuffix("encoding/", ".enc");
  for (const std::string& file : files)
    AddFile(file.c_str());

  // Insertion sort: stable, and sound although a null name compares equal to
  // every name (which no strict ordering allows), so such an entry stays where
  // the file order put it and no entry passes it.
  auto less = [](const ENCODINGENTRY& a, const ENCODINGENTRY& b) {
    return !a.name.IsNull() && !b.name.IsNull() && std::strcmp(a.name.Get(), b.name.Get()) < 0;
  };
  for (size_t i = 1; i < entries_.size(); ++i) {
    for (size_t j = i; j > 0 && less(entries_[j], entries_[j - 1]); --j)
      std::swap(entries_[j], entries_[j - 1]);
  }
  // The answer is about files found, not entries made: when every header fails to read, the result
  // is 1 and the list is empty.
  return files.empty() ? 0 : 1;
}

int ENCODINGLIST::AddFile(const char* path) {
  ENCODINGENTRY entry;
  if (!entry.ReadHeader(path)) return 0;
  entries_.push_back(std::move(entry));
  return 1;
}

int ENCODINGLIST::ListFile(const char* path) {
  ENCODINGENTRY entry;
  if (!entry.ReadHeader(path)) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const char* listed = entries_[i].path.Get();
    std::error_code error;
    // Given an error code, equivalent answers false instead of throwing, for instance when the
    // listed file has gone, and the search goes on.
    if (listed && std::filesystem::equivalent(listed, path, error)) {
      entries_[i] = std::move(entry);
      return static_cast<int>(i);
    }
  }
  entries_.push_back(std::move(entry));
  return static_cast<int>(entries_.size()) - 1;
}

int ENCODINGLIST::LoadEncoding(ENCODING* encoding, int id, int fallback) const {
  if (!encoding) return 0;
  // Only the first entry with the id counts: if its file fails, the loop ends without trying a
  // later entry of the same id.
  for (const ENCODINGENTRY& entry : entries_) {
    if (entry.id != id) continue;
    // The file may have changed since the scan: it must still be this
    // encoding's file. Read aside, so that a file that has gone or been
    // damaged leaves the encoding as it was unless the fallback is asked for.
    ENCODINGENTRY current;
    ENCODING loaded;
    if (current.ReadHeader(entry.path.Get()) && current.id == id &&
        loaded.LoadFile(entry.path.Get())) {
      *encoding = std::move(loaded);
      return 1;
    }
    break;
  }
  if (fallback) {
    encoding->Clear();
    encoding->FillEmptySlots();
    encoding->BuildUnicodes();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Windows character sets

namespace {

struct WindowsCharset {
  uint16_t id;
  const char* name;
};

// A row is a position, not an id: row 3 holds id 77.
constexpr WindowsCharset kWindowsCharsets[] = {
    {0, "Western (Latin 1) CP1252 / ANSI"},
    {1, "Unknown"},
    {2, "Symbol"},
    {77, "Macintosh MacRoman"},
    {128, "Japanese ShiftJIS"},
    {129, "Korean EUC-KR or Unified Hangul Code *"},
    {130, "Korean Hangeul (Johab) *"},
    {134, "Simplified Chinese GB2312 (EUC-CN / GBK) *"},
    {136, "Chinese BIG5 *"},
    {161, "Greek CP1253"},
    {162, "Turkish (Latin 5) CP1254"},
    {163, "Vietnamese CP1258 *"},
    {177, "Hebrew CP1255"},
    {178, "Arabic CP1256"},
    {186, "Baltic CP1257"},
    {200, "Bitstream font set"},
    {204, "Cyrillic CP1251"},
    {222, "Thai"},
    {238, "Central (Eastern) European, (Latin 2) CP1250"},
    {255, "OEM/DOS"},
};
constexpr int kWindowsCharsetCount = sizeof kWindowsCharsets / sizeof kWindowsCharsets[0];

}  // namespace

int GetWindowsCharsetCount() {
  return kWindowsCharsetCount;
}

int GetWindowsCharsetId(int row) {
  return row >= 0 && row < kWindowsCharsetCount ? kWindowsCharsets[row].id : -1;
}

const char* GetWindowsCharsetName(int row) {
  return row >= 0 && row < kWindowsCharsetCount ? kWindowsCharsets[row].name : nullptr;
}
