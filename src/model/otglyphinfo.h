// The OpenType data of a glyph beyond its outline: its class for the layout
// features, its named anchors (where marks and cursive connections attach) and
// the caret positions inside a ligature.
#pragma once

#include <cstdint>
#include <vector>

#include "model/exarray.h"
#include "model/points.h"

class BINSTREAM;

// One coordinate of an anchor, or one ligature caret. The record owns its list,
// so it copies as a value and lives in RECORD_ARRAY, never in EXARRAY.
struct OTCOORD {
  int16_t value = 0;
  int16_t point = -1;         // contour point attached to the coordinate; -1 for none
  std::vector<int16_t> list;  // further values kept with the coordinate

  // Frees the list and leaves the coordinate as new.
  void Destroy();
  // Takes the other's value, point and a copy of its list.
  void Copy(const OTCOORD& other);
  // value, then point; the list is not stored.
  void Write(BINSTREAM& s) const;
  // Resets to new, then reads value and point. 0 (and a new coordinate) when
  // a value does not fit 16 bits.
  int Read(BINSTREAM& s);
};

struct OTANCHOR {
  static constexpr int kNameChars = 63;  // characters of a name that count

  OTCOORD x;
  OTCOORD y;
  char name[kNameChars + 1] = {};  // zero-terminated
  int16_t mark = 1;                // kept for the font file only
  int32_t data = 0;                // kept for the font file only

  // Copies at most 63 characters of s (null gives the empty name).
  void SetName(const char* s);
};

struct OTGLYPHINFO {
  enum : int16_t { kNone = 0, kSimple = 1, kLigature = 2, kMark = 3, kComponent = 4 };

  int16_t type = kNone;
  // New slots from the growing subscript are new records (mark 1, data 0,
  // point -1), the same as the stream reader and SetCaretCount build.
  RECORD_ARRAY<OTANCHOR> anchors;  // in the order they were added
  RECORD_ARRAY<OTCOORD> carets;    // ligature carets; value is the x coordinate
  EXARRAY<int16_t> extraList;      // stored and copied with the glyph, never interpreted

  void ResetType() { type = kNone; }
  // Empties the three lists; their storage stays allocated.
  void Clear();
  // Clears, then (with other) takes a deep copy of the other's data.
  void Assign(const OTGLYPHINFO* other);

  // Index of the first anchor whose name equals name over 63 characters, -1
  // when none. With stripDigits an anchor's trailing decimal digits are
  // ignored ("top2" matches "top"), except that a name of digits only is
  // compared whole and an empty name never matches.
  int32_t FindAnchor(const char* name, bool stripDigits) const;
  // Position of the reference anchor: the first of "Zero", "zero", "*"
  // present; (0, 0) when none.
  SPOINT FindZeroAnchor() const;

  // Sizes the carets for a ligature of n components ending at w: n - 1
  // carets, new ones spaced evenly from the last caret (or 0) towards w.
  void SetCaretCount(int32_t n, int32_t w);

  // type, the anchors (name, x, y), the carets, the extra list. The marks and
  // data of the anchors travel separately through WriteAnchorMarks.
  void Write(BINSTREAM& s) const;
  // 1 when read; 0 for a malformed or truncated form, leaving the data empty.
  int Read(BINSTREAM& s);
  // The anchor count, then each anchor's mark and data.
  void WriteAnchorMarks(BINSTREAM& s) const;
  // Sets mark and data of the anchors present; pairs beyond them are dropped.
  // 0 for a malformed or truncated form, leaving every anchor as it was.
  int ReadAnchorMarks(BINSTREAM& s);
};
