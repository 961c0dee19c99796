/*
 * Loads, saves and searches text tables that pair names with 16-bit Unicode values, and lists that
 * give a name a replacement. In the name table, entries_ keeps table order, unicodeIndex_ gives
 * the first entry of a value and nameIndex_ lists the entries sorted by name. Append maintains
 * only the first two, so ReadLines sorts the name index once at the end and AddEntry inserts into
 * it. The alias table has no index and is scanned from the front.
 */
#include "model/nametable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/model_helpers.h"
#include "model/textfiles.h"

NAMETABLE* g_NameTable = nullptr;
ALIASTABLE* g_AliasTable = nullptr;

namespace {

// ReadLines refuses text that does not begin with this header and SavePath writes it, so changing
// it shuts out tables already saved.
constexpr const char* kNameTableHeader = "%%SERIVOX NAMETABLE";
constexpr const char* kAliasHeader = "%%SERIVOX ALIASES";
constexpr size_t kNameTableHeaderLineLimit = 510;
constexpr size_t kNameTableLineLimit = 2046;

bool IsBlank(char c) {
  // isspace is undefined for negative values, which a byte above 127 can have as a plain char.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads the first line and checks that it begins with header.
bool ReadHeaderLine(TextLineSource& lines, const char* header) {
  std::string line;
  return lines.ReadLine(line, kNameTableHeaderLineLimit) && StartsWith(line, header);
}

// The mapping files are read from the user's copy when there is one, and
// written only there.
std::string MappingPathToRead(const char* fileName) {
  return ProgramPathForReading(std::string("mapping/") + (fileName ? fileName : ""));
}
std::string MappingPathToWrite(const char* fileName) {
  return ProgramPathForWriting(std::string("mapping/") + (fileName ? fileName : ""));
}

// Plain byte order. The sort and the binary searches over nameIndex_ must all use it, or lookups
// miss names.
bool NameLess(const char* a, const char* b) {
  return std::strcmp(a, b) < 0;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// NAMETABLE

NAMETABLE::NAMETABLE() : unicodeIndex_(65536, kNoEntry) {
  entries_.reserve(4097);
}

void NAMETABLE::Clear() {
  // Every value the index names is the value of the entry it names, so
  // emptying those slots empties the index without a walk over all 65536.
  for (const NAMETABLEENTRY& e : entries_)
    unicodeIndex_[e.unicode] = kNoEntry;
  entries_.clear();
  nameIndex_.clear();
}

// Leaves nameIndex_ stale, so the caller has to sort or insert afterwards, and has to keep the
// count within 16-bit indexes. The slot of a value goes to its first entry; a later name for the
// same value does not displace it.
void NAMETABLE::Append(const char* name, uint16_t unicode, uint16_t flags) {
  auto index = static_cast<uint16_t>(entries_.size());
  entries_.emplace_back(name, unicode, flags);
  if (unicodeIndex_[unicode] == kNoEntry) unicodeIndex_[unicode] = index;
}

void NAMETABLE::SortNameIndex() {
  nameIndex_.resize(entries_.size());
  for (size_t i = 0; i < nameIndex_.size(); ++i)
    nameIndex_[i] = static_cast<uint16_t>(i);
  // Stable, so entries of one name stay in table order and FindName gives the first.
  std::stable_sort(nameIndex_.begin(), nameIndex_.end(), [this](uint16_t a, uint16_t b) {
    return NameLess(entries_[a].name.Get(), entries_[b].name.Get());
  });
}

int NAMETABLE::Load(const char* fileName) {
  if (!fileName) {
    Clear();
    return 0;
  }
  return LoadPath(MappingPathToRead(fileName).c_str());
}

int NAMETABLE::LoadPath(const char* path) {
  // Emptied before the file is read, so a failed load leaves an empty table, not the old one.
  Clear();
  return ReadFileLines(path, [this](TextLineSource& lines) { return ReadLines(lines); });
}

int NAMETABLE::LoadFromMemory(const char* data, size_t size) {
  Clear();
  TextLineSource lines(data, size);
  return ReadLines(lines);
}

int NAMETABLE::ReadLines(TextLineSource& lines) {
  if (!ReadHeaderLine(lines, kNameTableHeader)) return 0;
  std::string line;
  // Lines that do not parse are skipped, so a table with no usable line still loads with result 1.
  while (lines.ReadLine(line, kNameTableLineLimit) && Count() < kMaxEntries) {
    if (line.empty() || line[0] == '%') continue;
    int64_t value = 0;
    const char* p = nullptr;
    if (!ParseCInteger(line.c_str(), &value, &p)) continue;
    while (*p && IsBlank(*p))
      ++p;
    const char* name = p;
    while (*p && !IsBlank(*p))
      ++p;
    std::string token(name, p);
    if (token.empty() || value < 0 || value >= kNoEntry) continue;
    uint16_t flags = 0;
    // A leading '!' marks a name as not preferred: "0x00A0 !nbspace" stores "nbspace" with the
    // flag, and a lone '!' is skipped.
    if (token[0] == '!') {
      token.erase(0, 1);
      if (token.empty()) continue;
      flags = NAMETABLEENTRY::kNotPreferred;
    }
    Append(token.c_str(), static_cast<uint16_t>(value), flags);
  }
  SortNameIndex();
  return 1;
}

int NAMETABLE::Save(const char* fileName) const {
  if (!fileName) return 0;
  const std::string path = MappingPathToWrite(fileName);
  return path.empty() ? 0 : SavePath(path.c_str());
}

int NAMETABLE::SavePath(const char* path) const {
  if (!path) return 0;
  std::vector<uint16_t> order(entries_.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<uint16_t>(i);
  // The first entry of a value names it on load, so the entry that names it now
  // is written first; the rest follow plain names first, then by name.
  auto rank = [this](uint16_t i) {
    const NAMETABLEENTRY& e = entries_[i];
    // Keeps a value's current holder first even when it is flagged. If "nbspace" is flagged and
    // holds 0x00A0, it precedes an unflagged "nonbreakingspace", and a reload gives the value to
    // the same name.
    if (unicodeIndex_[e.unicode] == i) return 0;
    return (e.flags & NAMETABLEENTRY::kNotPreferred) ? 2 : 1;
  };
  std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
    const NAMETABLEENTRY& ea = entries_[a];
    const NAMETABLEENTRY& eb = entries_[b];
    if (ea.unicode != eb.unicode) return ea.unicode < eb.unicode;
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return NameLess(ea.name.Get(), eb.name.Get());
  });

  std::string text = kNameTableHeader;
  text += '\n';
  for (uint16_t i : order) {
    const NAMETABLEENTRY& e = entries_[i];
    if (e.name.IsNull()) continue;
    char value[16];
    std::snprintf(value, sizeof value, "0x%.4X ", unsigned(e.unicode));
    text += value;
    if (e.flags & NAMETABLEENTRY::kNotPreferred) text += '!';
    text += e.name.Get();
    text += '\n';
  }
  return WriteFileReplacing(path, text) ? 1 : 0;
}

std::vector<uint16_t>::const_iterator NAMETABLE::FirstOfName(const char* name) const {
  return std::lower_bound(
      nameIndex_.begin(), nameIndex_.end(), name,
      [this](uint16_t i, const char* wanted) { return NameLess(entries_[i].name.Get(), wanted); });
}

int NAMETABLE::FindName(const char* name) const {
  if (!name) return -1;
  auto it = FirstOfName(name);
  // The search gives the first name not less than the wanted one, which may be another name or the
  // end.
  if (it == nameIndex_.end() || std::strcmp(entries_[*it].name.Get(), name) != 0) return -1;
  return *it;
}

std::vector<uint16_t> NAMETABLE::UnicodesOfName(const char* name) const {
  std::vector<uint16_t> values;
  if (!name) return values;
  // The entries of one name lie together in the name index, in table order.
  for (auto it = FirstOfName(name);
       it != nameIndex_.end() && std::strcmp(entries_[*it].name.Get(), name) == 0; ++it)
    values.push_back(entries_[*it].unicode);
  return values;
}

int NAMETABLE::NameToUnicode(const char* name) const {
  if (!name) return -1;
  int i = FindName(name);
  if (i >= 0) return entries_[static_cast<size_t>(i)].unicode;
  // Names outside the table can still be read as "uni" and four hex digits: "uni0041" gives 4 * 16
  // + 1 = 65. Characters after the fourth digit are ignored, so "uni00410042" gives 65 as well.
  if (std::strncmp(name, "uni", 3) != 0 || std::strlen(name) < 7) return -1;
  int value = 0, digits = 0;
  for (; digits < 4; ++digits) {
    int d = HexDigitValue(name[3 + digits]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  if (digits == 0 || value == kNoEntry) return -1;
  return value;
}

int NAMETABLE::UnicodeToName(char* out, size_t outSize, int unicode) const {
  if (!out || outSize == 0) return 0;
  out[0] = 0;
  if (unicode < 0 || unicode >= kNoEntry) return 0;
  uint16_t i = unicodeIndex_[static_cast<size_t>(unicode)];
  if (i == kNoEntry) return 0;
  const NAMETABLEENTRY& e = entries_[i];
  // When the holder of the value is flagged, a name built from the value is given instead: 0x00A0
  // becomes "uni00A0", seven characters and a terminator, hence the 8 bytes.
  if (e.flags & NAMETABLEENTRY::kNotPreferred) {
    if (outSize < 8) return 0;
    std::snprintf(out, outSize, "uni%.4X", unsigned(unicode));
    return 1;
  }
  size_t length = std::strlen(e.name.Get());
  if (length >= outSize) return 0;
  std::memcpy(out, e.name.Get(), length + 1);
  return 1;
}

int NAMETABLE::AddEntry(const char* name, int unicode, uint16_t flags) {
  if (!name || !*name || unicode < 0 || unicode >= kNoEntry || Count() >= kMaxEntries) return -1;
  auto index = static_cast<uint16_t>(entries_.size());
  Append(name, static_cast<uint16_t>(unicode), flags);
  // After every entry of the same name, keeping the index sorted and stable.
  auto at = std::upper_bound(
      nameIndex_.begin(), nameIndex_.end(), name,
      [this](const char* wanted, uint16_t i) { return NameLess(wanted, entries_[i].name.Get()); });
  nameIndex_.insert(at, index);
  return index;
}

int NAMETABLE::SetUnicode(int i, int unicode) {
  if (i < 0 || i >= Count() || unicode < 0 || unicode >= kNoEntry) return 0;
  NAMETABLEENTRY& e = entries_[static_cast<size_t>(i)];
  uint16_t old = e.unicode;
  e.unicode = static_cast<uint16_t>(unicode);
  // nameIndex_ needs no update in this method, since it depends on names only.
  if (old == unicode) return 1;
  if (unicodeIndex_[old] == i) {
    // The old value now goes to its next entry in table order, as a load would give it.
    unicodeIndex_[old] = kNoEntry;
    // The entry already carries its new value, so the scan cannot find it again; if no other entry
    // has the old value, the slot stays empty.
    for (size_t k = 0; k < entries_.size(); ++k) {
      if (entries_[k].unicode == old) {
        unicodeIndex_[old] = static_cast<uint16_t>(k);
        break;
      }
    }
  }
  uint16_t& slot = unicodeIndex_[static_cast<size_t>(unicode)];
  // The lowest position holds a value, as after a load: if entry 7 holds it and entry 3 gets the
  // same value, entry 3 takes the slot over, while entry 9 would not.
  if (slot == kNoEntry || slot > i) slot = static_cast<uint16_t>(i);
  return 1;
}

// ---------------------------------------------------------------------------
// ALIASTABLE

int ALIASTABLE::Load(const char* fileName) {
  if (!fileName) {
    Clear();
    return 0;
  }
  return LoadPath(MappingPathToRead(fileName).c_str());
}

int ALIASTABLE::LoadPath(const char* path) {
  Clear();
  return ReadFileLines(path, [this](TextLineSource& lines) { return ReadLines(lines); });
}

int ALIASTABLE::LoadFromMemory(const char* data, size_t size) {
  Clear();
  TextLineSource lines(data, size);
  return ReadLines(lines);
}

int ALIASTABLE::ReadLines(TextLineSource& lines) {
  if (!ReadHeaderLine(lines, kAliasHeader)) return 0;
  std::string line;
  while (lines.ReadLine(line, kNameTableLineLimit)) {
    if (line.empty() || line[0] == '%') continue;
    const char* words[2] = {};
    size_t lengths[2] = {};
    const char* p = line.c_str();
    // Takes the first two words and ignores the rest, so "a b c" maps a to b. words[1] stays null
    // when the line has only one word, and such a line is dropped.
    for (int w = 0; w < 2; ++w) {
      p += std::strspn(p, " \t");
      if (!*p) break;
      words[w] = p;
      lengths[w] = std::strcspn(p, " \t");
      p += lengths[w];
    }
    if (!words[1]) continue;
    ALIASENTRY entry;
    // The words are not terminated within the line, so each is first cut out as a string of its
    // own.
    entry.name = OWNED_STRING(std::string(words[0], lengths[0]).c_str());
    entry.replacement = OWNED_STRING(std::string(words[1], lengths[1]).c_str());
    entries_.push_back(std::move(entry));
  }
  return 1;
}

int ALIASTABLE::Find(const char* name) const {
  if (!name) return -1;
  // Names must match exactly, case included; of several aliases for one name the first in the file
  // wins.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (std::strcmp(entries_[i].name.Get(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}
