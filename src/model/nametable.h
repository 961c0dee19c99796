// The program's table of standard glyph names with their Unicode values, and
// the table of name aliases that glyph generation reads. Both are loaded from
// the "mapping/" folder under the program folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/strings.h"

class TextLineSource;

struct NAMETABLEENTRY {
  // Flag bit 0: the name is found by name but never offered as the name of its
  // Unicode value (written with a leading "!" in the file).
  static constexpr uint16_t kNotPreferred = 1;

  OWNED_STRING name;
  uint16_t unicode = 0xFFFF;
  uint16_t flags = 0;

  NAMETABLEENTRY() = default;
  NAMETABLEENTRY(const char* glyphName, uint16_t value, uint16_t entryFlags = 0)
      : name(glyphName), unicode(value), flags(entryFlags) {}
};

class NAMETABLE {
 public:
  static constexpr uint16_t kNoEntry = 0xFFFF;
  // Entry indexes are 16-bit and 0xFFFF means none, so a table holds at most
  // 65535 entries; further file lines are ignored.
  static constexpr int kMaxEntries = 65535;

  NAMETABLE();

  // Replaces the contents by the file "mapping/<fileName>" of the program
  // folder (the user's copy of it when there is one). 1 when the file's first
  // line is the name-table header, else 0 with the table empty. Lines with a
  // value outside 0..0xFFFE are skipped (0xFFFF could not be told from "no
  // value").
  int Load(const char* fileName);
  // The same for a file given by its full path.
  int LoadPath(const char* path);
  // The same for the bytes of a whole file held in memory.
  int LoadFromMemory(const char* data, size_t size);

  // Writes the table as the user's copy of "mapping/<fileName>" of the
  // program folder, never into the program folder itself (beside the target,
  // then renamed over it). 1 on success, 0 when it could not be
  // written (the old file is then left as it was). Entries are ordered by
  // Unicode value; within one value the entry that currently names the value
  // comes first, then names without the "!" flag, then by name, so a reload
  // gives every value the name it has now.
  int Save(const char* fileName) const;
  int SavePath(const char* path) const;

  // Index of the first entry (in table order) with this name, -1 when the name
  // is null or not in the table. Case-sensitive, byte-wise.
  int FindName(const char* name) const;
  // The Unicode values of every entry with this name (a name may be listed
  // with several), in table order; none for a null name.
  std::vector<uint16_t> UnicodesOfName(const char* name) const;
  // The value listed for the name; else, for a name "uni" plus at least four
  // more characters that start with hexadecimal digits, the value of those
  // digits (at most four): uni0041 and uni0041.alt both give 0x41. -1 when
  // there is none (a value of 0xFFFF also gives -1).
  int NameToUnicode(const char* name) const;
  // Writes the name of the Unicode value into out (outSize bytes including the
  // terminator): "uni" plus four hexadecimal digits when the value's entry has
  // the "!" flag, else the entry's name. 0 with nothing written (an empty
  // string when outSize > 0) when the value is -1 or 0xFFFF, has no entry, or
  // its name does not fit; 1 otherwise.
  int UnicodeToName(char* out, size_t outSize, int unicode) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry i in table order; i must lie in 0..Count() - 1.
  const NAMETABLEENTRY& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }

  // Appends an entry and updates both indexes (the value's first entry keeps
  // naming it). The new entry's index, or -1 when the name is null or empty,
  // the value lies outside 0..0xFFFE or the table is full.
  int AddEntry(const char* name, int unicode, uint16_t flags = 0);
  // Gives entry i a new Unicode value and updates the Unicode index. 0 when i
  // or the value (0..0xFFFE) is out of range.
  int SetUnicode(int i, int unicode);
  // Removes every entry; every value is then without a name.
  void Clear();

 private:
  // The file's lines after Clear: 1 when the header matched.
  int ReadLines(TextLineSource& lines);
  void Append(const char* name, uint16_t unicode, uint16_t flags);
  void SortNameIndex();
  // Where the entries of this name begin in the name index (or where they
  // would be); name must not be null.
  std::vector<uint16_t>::const_iterator FirstOfName(const char* name) const;

  std::vector<NAMETABLEENTRY> entries_;
  std::vector<uint16_t> unicodeIndex_;  // 65536 entry indexes, kNoEntry for none
  std::vector<uint16_t> nameIndex_;     // entry indexes sorted by name, then index
};

struct ALIASENTRY {
  OWNED_STRING name;         // the glyph name
  OWNED_STRING replacement;  // the text glyph generation uses instead
};

class ALIASTABLE {
 public:
  // Replaces the contents by the file "mapping/<fileName>" of the program
  // folder (the user's copy of it when there is one). 1 when its first line is
  // the alias header, else 0 with the table empty. Each further line gives a
  // name and its replacement as its first two words (blanks and tabs separate
  // them); shorter lines add nothing.
  int Load(const char* fileName);
  int LoadPath(const char* path);
  int LoadFromMemory(const char* data, size_t size);

  // Index of the first entry whose glyph name equals name (case-sensitive),
  // -1 when there is none or name is null.
  int Find(const char* name) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  const ALIASENTRY& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  void Clear() { entries_.clear(); }

 private:
  int ReadLines(TextLineSource& lines);

  std::vector<ALIASENTRY> entries_;
};

// Created and loaded by the main frame at start-up; null until then. Tests
// make their own tables and may point these at them for the duration of a test.
extern NAMETABLE* g_NameTable;
extern ALIASTABLE* g_AliasTable;
