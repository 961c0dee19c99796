// Encoding vectors (glyph names by code, with the Unicode value of each code),
// the list of encoding files of the program's "encoding/" folder, and the
// fixed table of Windows character sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/strings.h"

class TextLineSource;

// Writes "_" and code in at least four digits ("_0065") into out, which must
// hold outSize bytes; 16 bytes hold any int. Returns out.
char* FormatCodeName(char* out, size_t outSize, int code);

class ENCODING {
 public:
  static constexpr int kStandardCodes = 256;
  static constexpr int kMaxCode = 65535;  // files can add codes up to this one
  static constexpr uint16_t kNoUnicode = 0xFFFF;

  // 256 empty codes, no Unicode values.
  ENCODING();

  // Frees every name; 256 empty codes. The Unicode values are left as they are.
  void Clear();
  // Names every empty code "_" plus its number in four digits.
  void FillEmptySlots();
  // Sizes the Unicode values to the codes (new ones 0xFFFF); then, when there is
  // a global name table, sets every code's value from its name (0xFFFF for an
  // empty code or an unknown name). Without a name table the earlier values stay.
  void BuildUnicodes();

  // Reads an encoding file. Always 1 (scripting relies on that); use LoadFile
  // to learn whether the file could be read.
  int Load(const char* path);
  // Clear and FillEmptySlots, then the file's lines (its first line, the
  // header, is ignored), then BuildUnicodes. 1 when the file was opened and
  // read, 0 when it could not be opened (the encoding then holds only the
  // "_%04i" names) or reading it failed part way (the names read so far stay).
  //
  // Each line names one code: the name, then optionally the code in C notation
  // (separated by blanks, tabs, "," or ";"). A line without a code takes the
  // code after the previous name; a code never moves backwards, and a name
  // already present anywhere in the encoding is skipped.
  int LoadFile(const char* path);
  // LoadFile for the bytes of a whole file held in memory; always 1.
  int LoadFromMemory(const char* data, size_t size);
  // Writes the header line with id and displayName, then "name code" for each
  // named code, to a file beside path that then replaces it. 1 on success,
  // 0 when the file could not be written (an old file is then left intact).
  int Save(const char* path, const char* displayName, int id) const;

  // Looks for name at the codes in increasing order, skipping the code *code
  // holds on entry and empty codes. 1 and *code = that code when found, else
  // 0 and *code = -1. A null name finds nothing. Byte-wise, case-sensitive.
  int FindCode(const char* name, int* code) const;
  // 1 when any code holds name.
  int FindCodeOfName(const char* name) const;
  // Name at code, null for an empty code or a code outside 0..NameCount() - 1.
  const char* GetName(int code) const;
  // Replaces the name at code (a trimmed copy; null or empty empties the code),
  // growing the encoding when code lies beyond it. 0 when code lies outside
  // 0..kMaxCode.
  int SetName(int code, const char* name);
  // Clear, then a copy of other's names at codes 0 to 255, then FillEmptySlots.
  // The Unicode values are not touched. 0 when other is null, else 1.
  int Assign(const ENCODING* other);

  int NameCount() const { return static_cast<int>(names_.size()); }
  int UnicodeCount() const { return static_cast<int>(unicodes_.size()); }
  // Unicode value of code from the last BuildUnicodes; 0xFFFF for none or a
  // code outside the values.
  uint16_t GetUnicode(int code) const;

 private:
  // The file's lines, the header first, after Clear and FillEmptySlots.
  void ReadLines(TextLineSource& lines);

  std::vector<OWNED_STRING> names_;  // one per code; null for an empty code
  std::vector<uint16_t> unicodes_;   // one per code after BuildUnicodes
};

// One encoding file the program knows.
struct ENCODINGENTRY {
  OWNED_STRING name;  // the display name
  OWNED_STRING path;  // the file
  int id = 0;

  // Empties the entry (strings freed, id 0).
  void Init();
  // Frees both strings; the id stays.
  void Free();
  // Reads the display name and id from the header line of the file at path:
  // "%%SERIVOX ENCODING: ", the id in decimal, ";" and the name. 1 when it
  // reads, else 0 (a wrong header, or a file that cannot be opened). The
  // strings are freed first; a header whose id is not a number keeps the id.
  int ReadHeader(const char* path);
  // ReadHeader for the bytes of a whole file held in memory; the path stays
  // null.
  int ReadHeaderFromMemory(const char* data, size_t size);

 private:
  // Display name and id from the first line; the strings are freed already.
  int ReadHeaderLine(TextLineSource& lines);
};

class ENCODINGLIST {
 public:
  // Rebuilds the list from the program folder's "encoding/*.enc" files (and
  // the user's copies, which take the place of files of their name), sorted
  // by display name; files whose header does not read are left out. 1 when
  // the folder held such files, else 0 (the list is then empty).
  int Scan();
  // Appends the entry of the file at path. 1 when its header reads, else 0.
  int AddFile(const char* path);
  // Lists the file at path once: an entry already listed for that very file
  // (however its path is spelled) takes the name, path and id of its header
  // anew; else an entry is appended. The entry's index, or -1 when the
  // header does not read (the list is then unchanged).
  int ListFile(const char* path);
  // Loads the first listed encoding with id into encoding; 1 when it was
  // read. 0 when the id is not listed, or its file has gone, cannot be read
  // or no longer begins with the header of that id: with fallback set the
  // encoding is then made of "_%04i" names only (its Unicode values
  // rebuilt), else it is left as it was.
  int LoadEncoding(ENCODING* encoding, int id, int fallback) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  const ENCODINGENTRY& Entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<ENCODINGENTRY> entries_;
};

// The program's encoding list; empty until the main frame scans the folder.
extern ENCODINGLIST g_EncodingList;

// The Windows character sets offered for export: 20 rows of id and description.
int GetWindowsCharsetCount();
// Id and description of row (0..19); -1 and null for a row outside the table.
int GetWindowsCharsetId(int row);
const char* GetWindowsCharsetName(int row);
