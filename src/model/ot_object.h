// The root objects of the OpenType layout model, and the exception its binary
// readers throw.
#pragma once

#include <cstdint>

#include "model/exarray.h"
#include "model/strings.h"

class OT_LANGUAGE;

// Every layout object owns an optional text. Most leave it null; a feature
// description keeps its feature code there.
class OT_OBJECT {
 public:
  OWNED_STRING text;

  OT_OBJECT() = default;
  // Stores a copy of text; null leaves the object without one.
  explicit OT_OBJECT(const char* text);
  OT_OBJECT(const OT_OBJECT&) = default;
  OT_OBJECT& operator=(const OT_OBJECT&) = default;
  virtual ~OT_OBJECT();

  // Replaces the text by a copy of text (an empty one kept; none when null).
  // The copy is made before the old text goes, so the object's own text may
  // be passed.
  void SetString(const char* text);
};

// A layout object named by a four-byte OpenType tag. A tag of fewer than four
// letters is padded with zero bytes; a full one has no terminator, so tags are
// compared and copied as four bytes, never as C strings.
class OT_TAGOBJECT : public OT_OBJECT {
 public:
  char tag[4] = {};

  OT_TAGOBJECT() = default;
  // Copies the first four bytes of tag; the caller provides at least four.
  explicit OT_TAGOBJECT(const char* tag);
  OT_TAGOBJECT(const OT_TAGOBJECT&) = default;
  OT_TAGOBJECT& operator=(const OT_TAGOBJECT&) = default;
  ~OT_TAGOBJECT() override;
};

// Tag helpers. A tag is four bytes, padded with zero bytes when shorter.

// 1 when tag and string agree over at most four characters by the rules of a
// bounded C string compare (both stop at their first zero byte), else 0. So
// the empty string matches only a tag whose first byte is zero.
int CompareTag(const char* tag, const char* string);
// Zeroes the four bytes of tag, then copies at most four characters of string
// (none when null); a shorter string leaves zero bytes behind it.
void CopyTag(char* tag, const char* string);
// The four bytes of tag as a C string in one static buffer that every call
// overwrites: use the result before the next call.
const char* TagToString(const char* tag);

// Codes the layout readers throw.
constexpr int32_t kOtPastTableEnd = -100;       // a seek or read beyond a table's bytes
constexpr int32_t kOtUnknownFormat = -101;      // a subtable format the reader does not know
constexpr int32_t kOtTooManySequences = -200;   // more sequences than covered glyphs
constexpr int32_t kOtFeatureIndexOutside = -5;  // a feature index beyond the feature map

// Thrown by the binary readers of the layout model and of the sfnt directory
// under it; the list readers and the import turn the code into their result.
struct OT_EXCEPTION {
  int32_t code;
  explicit OT_EXCEPTION(int32_t code) : code(code) {}
};

// Position argument of the cursor's reads that means "where the cursor is".
constexpr uint32_t OT_NO_SEEK = 0x0FFFFFFF;

// What one subtable's reading may make, counted in glyph references (a new
// glyph list counts as kOtListUnits, an anchor as kOtAnchorUnits). Tables may
// reach one large record through many offsets, so a few hundred kilobytes
// could otherwise expand into billions of references. Real fonts stay far
// below: a subtable's offsets are 16-bit, so even a dense class-kerning
// subtable expands into less than a million. At about 72 bytes a unit, the
// budget holds a hostile subtable to some 150 MB.
constexpr int64_t kOtReadBudget = 2'000'000;
// What all the subtables of one table may make together. Lookups may name one
// costly subtable through many offsets, each read starting its own budget;
// this one is set only when the cursor is pointed at a table.
constexpr int64_t kOtTableReadBudget = 8'000'000;
constexpr int64_t kOtListUnits = 4;
constexpr int64_t kOtAnchorUnits = 2;

// Big-endian read cursor over one table held in memory (not owned). Every
// read that would leave the buffer throws OT_EXCEPTION(kOtPastTableEnd)
// instead. The readers address records by absolute positions in the table.
struct BECURSOR {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;                       // of the next read
  int64_t budget = kOtReadBudget;            // units left for the subtable being read
  int64_t tableBudget = kOtTableReadBudget;  // units left for the whole table

  // Points the cursor at a table; offset 0 and both budgets full.
  void Init(const uint8_t* data, uint32_t size);
  // A position at or past size throws (so does a seek to exactly size).
  void Seek(uint32_t position);
  // Seeks first unless position is OT_NO_SEEK, then reads and advances.
  uint16_t ReadWord(uint32_t position = OT_NO_SEEK);
  uint8_t ReadByte(uint32_t position = OT_NO_SEEK);
  void ReadBytes(void* destination, uint32_t n);

  // Every subtable's Read starts its budget afresh.
  void ResetBudget() { budget = kOtReadBudget; }
  // Takes units from both budgets; throws OT_EXCEPTION(kOtUnknownFormat) once
  // either is spent, since no valid table asks that much.
  void Charge(int64_t units);
};

// Seeks to *position, reads four bytes into tag and stores the cursor's new
// offset back into *position.
void ReadTag(char* tag, BECURSOR& cursor, uint32_t* position);

// One lookup that a feature uses in one language system.
struct OT_LANGSYS_LOOKUP {
  OT_LANGUAGE* language;  // of the layout data, not owned
  int32_t lookup;         // index into the layout data's lookups
};

// The description of one feature of a font by its tag: its feature code as
// feature-file text (the whole block) in `text`, or none, and every lookup the
// feature uses in every language system that lists it.
class OT_FEATURE_INFO : public OT_TAGOBJECT {
 public:
  EXARRAY<OT_LANGSYS_LOOKUP> uses;

  OT_FEATURE_INFO();
  // The same tag and a separate copy of the text; the uses are not copied.
  OT_FEATURE_INFO(const OT_FEATURE_INFO& other);
  // The first four bytes of tag and a copy of text (none when null).
  OT_FEATURE_INFO(const char* tag, const char* text);
  OT_FEATURE_INFO& operator=(const OT_FEATURE_INFO&) = delete;
  ~OT_FEATURE_INFO() override;
};
