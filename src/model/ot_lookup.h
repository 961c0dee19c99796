// What every lookup of the layout model shares: the glyph reference that all
// glyph lists hold, the glyph list (coverage, sequence, class side and glyph
// run alike), the class definition, the value record, anchors, the lookup with
// its two application walks, and the contract of every subtable class.
//
// Inside the layout model a glyph is identified by its name, not its index.
// Text is written by appending to a std::string.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "model/exarray.h"
#include "model/ot_object.h"

class FONT;
class OT_DATA;
struct OTANCHOR;

// Makes room for extra more slots, at least doubling the storage. The lists
// of the layout model grow an entry at a time to hundreds of thousands of
// entries, and the arrays' own small steps would copy them over and over.
template <typename T>
void OtMakeRoom(EXARRAY<T>& list, int64_t extra) {
  if (extra <= 0 || list.Count() + extra <= list.capacity) return;
  list.GrowBy(int32_t(std::max<int64_t>(extra, list.Count())));
}

// Hands a new object to the list that owns it: the list takes it only once
// it holds it, so a failing append leaks nothing.
template <typename T>
T* OtAppendOwned(EXARRAY<T*>& list, std::unique_ptr<T> item) {
  T* raw = item.get();
  list.Append(&raw, 1);
  return item.release();
}

// Deletes every object of a list that owns them and empties the list.
template <typename T>
void OtDeleteAll(EXARRAY<T*>& list) {
  for (T* item : list)
    delete item;
  list.RemoveAll();
}

// A glyph reference, held by value in every glyph list.
struct OT_GLYPHREF {
  static constexpr int kNameChars = 63;  // characters of a name that are kept

  int32_t nameIndex = -1;        // in the global glyph-name table; -1 when not in it
  uint16_t glyphIndex = 0xFFFF;  // in the font; takes no part in equality
  char name[kNameChars + 1] = {};
  int16_t type =
      0;  // layout class of the glyph: 0 none, else 1 base, 2 ligature, 3 mark, 4 component

  // Name index -1, glyph index 0xFFFF, empty name; the type stays.
  void Clear();
  // Copies the name (cut to 63 characters) and looks its index up in
  // g_NameTable (-1 when absent or without a table); null changes nothing.
  void SetName(const char* text);
  // Fills the reference from the font's glyph at index, naming an unnamed
  // glyph of the font on the way (so reading can change the font).
  void SetFromFont(FONT* font, int32_t index);
  // Equal when both name indexes are non-negative and equal, else when the
  // names are equal (exact, case-sensitive).
  bool Equals(const OT_GLYPHREF& other) const;
  // The name.
  void Write(std::string& out) const;
};

// An ordered glyph list: a coverage table, a glyph sequence (a multiple
// substitution's sequence, a ligature's components, a side of a kerning pair,
// a context position) or the glyph run that lookups are applied to.
class OT_COVERAGE : public OT_OBJECT {
 public:
  EXARRAY<OT_GLYPHREF> glyphs;
  int32_t classIndex = -1;   // position in the layout data's class list when named as a class
  int32_t groupNumber = -1;  // number of the VOLT group that lists it, -1 for none

  OT_COVERAGE();
  OT_COVERAGE(const OT_COVERAGE&) = delete;
  OT_COVERAGE& operator=(const OT_COVERAGE&) = delete;
  ~OT_COVERAGE() override;

  int32_t Count() const { return glyphs.Count(); }
  const OT_GLYPHREF& At(int32_t i) const { return glyphs.data()[i]; }
  void Append(const OT_GLYPHREF& ref) {
    OtMakeRoom(glyphs, 1);
    glyphs.Append(&ref, 1);
  }
  // Appends the reference SetFromFont makes of glyph index, charging one unit
  // of the cursor's budget first.
  void AppendGlyph(BECURSOR& cursor, FONT* font, uint32_t glyphIndex);
  // Takes a copy of the other's glyphs, class index and group number.
  void Assign(const OT_COVERAGE& other);

  // Reads a coverage table (format 1 or 2) at offset and appends its glyphs
  // in table order. Another format throws kOtUnknownFormat, as does a table
  // that would hold more than 65 536 glyphs. Glyphs the font lacks are
  // listed too, named "_N" by their index.
  void Read(BECURSOR& cursor, uint32_t offset, FONT* font);

  // Index of the first glyph equal to ref (by name), -1 when absent.
  int32_t Find(const OT_GLYPHREF& ref) const;
  // Index of the first glyph whose glyph index is glyphIndex, -1 when absent.
  int32_t FindGlyphIndex(int32_t glyphIndex) const;
  // Same length and equal glyphs at every position.
  bool Equals(const OT_COVERAGE& other) const;
  // True when this list holds at least length glyphs, the run holds glyphs
  // start .. start + length - 1, and glyph i equals run glyph start + i.
  bool MatchesAt(const OT_COVERAGE& run, int32_t start, int32_t length) const;

  // Feature-file text of glyphs start .. start + count - 1 (count < 0: to the
  // end, and then only from start 0). A named class writes "@" and its name,
  // whole, in the first chunk only; without the layout data (null) its
  // glyphs are written instead. One glyph in mode 0 or 1 is its bare
  // name; otherwise the names separated by blanks, bracketed unless mode 0.
  void Write(std::string& out, const OT_DATA* data, int32_t start, int32_t count, int mode) const;

  // Joining form of glyph position in this run: 0 none (outside, empty run, or
  // the boundary glyph), 1 initial, 2 final, 4 medial, 8 isolated. boundary is
  // the glyph index of the word boundary (the space glyph), -1 for none.
  int JoiningForm(int32_t position, int32_t boundary) const;

 private:
  // A name index over the glyphs for Find on long lists, built on first use
  // and rebuilt when the list's storage or length has changed since.
  struct NameIndex;
  mutable std::unique_ptr<NameIndex> index_;
};

// A class definition: the glyphs that the table puts in a class other than 0,
// each with its class value at the same position.
class OT_CLASSDEFINITION : public OT_OBJECT {
 public:
  EXARRAY<OT_GLYPHREF> glyphs;
  EXARRAY<uint16_t> classes;

  ~OT_CLASSDEFINITION() override;

  // Reads format 1 or 2 at offset (glyphs of class 0 are not listed). Another
  // format throws kOtUnknownFormat; the limits of OT_COVERAGE::Read apply.
  void Read(BECURSOR& cursor, uint32_t offset, FONT* font);
  // Appends to target a copy of every glyph of class classValue, in list
  // order, and returns how many.
  int32_t GlyphsOfClass(OT_COVERAGE& target, uint16_t classValue) const;
};

// A value record: the twelve fields in the order of the ValueFormat bits. A
// device field keeps the raw offset word; device tables are never read. Only
// the first four fields are applied or written.
class OT_VALUE : public OT_TAGOBJECT {
 public:
  static constexpr int kFields = 12;
  enum Field { kXPlacement, kYPlacement, kXAdvance, kYAdvance };

  int16_t fields[kFields] = {};

  ~OT_VALUE() override;

  int16_t XPlacement() const { return fields[kXPlacement]; }
  int16_t YPlacement() const { return fields[kYPlacement]; }
  int16_t XAdvance() const { return fields[kXAdvance]; }
  int16_t YAdvance() const { return fields[kYAdvance]; }

  void Clear();
  // The first four fields are all zero.
  bool IsEmpty() const;
  // Copies the tag and the twelve fields.
  void Assign(const OT_VALUE& other);
  // Seeks to position (unless OT_NO_SEEK), clears, then reads one word for
  // each of the bits 0x0001 .. 0x0800 set in format, lowest first.
  void Read(BECURSOR& cursor, uint32_t position, uint16_t format);
  // Bytes a value record of this format occupies.
  static uint32_t SizeOf(uint16_t format);

  // "<XPlacement YPlacement XAdvance YAdvance>".
  void WriteFull(std::string& out) const;
  // The XAdvance alone.
  void WriteAdvance(std::string& out) const;
  // Nothing but the horizontal advance changes (or nothing at all).
  bool OnlyAdvance() const;
  // The XAdvance alone when it is the only change, else the full form.
  void Write(std::string& out) const;
};

// Reads the anchor table at offset into anchor: the name emptied, both
// coordinates reset (value 0, contour point -1), then x, y (and the anchor
// point of format 2) by the format; an unknown format leaves the reset anchor.
void ReadAnchor(BECURSOR& cursor, uint32_t offset, OTANCHOR& anchor);
// "0" for an absent anchor (contour point -2); else "x y", with " point" when
// it has a contour point.
void WriteAnchorText(const OTANCHOR& anchor, std::string& out);

// One glyph's position in the positioning pass.
struct OT_POSITION {
  int32_t glyph = 0;
  int32_t xPlacement = 0;
  int32_t yPlacement = 0;
  int32_t xAdvance = 0;
  int32_t yAdvance = 0;
};

class OT_LOOKUP_SUBTABLE;

// A lookup of GSUB or GPOS with its subtables (owned, in table order).
class OT_LOOKUP : public OT_TAGOBJECT {
 public:
  static constexpr int16_t kGpos = 1;
  static constexpr int16_t kGsub = 2;
  // Lookup flag bits that application honours.
  static constexpr int16_t kRightToLeft = 0x0001;
  static constexpr int16_t kIgnoreBaseGlyphs = 0x0002;
  static constexpr int16_t kIgnoreLigatures = 0x0004;
  static constexpr int16_t kIgnoreMarks = 0x0008;

  int16_t tableKind = 0;   // kGpos or kGsub
  int16_t lookupType = 0;  // the LookupType word as read
  int16_t lookupFlag = 0;  // the LookupFlag word as read
  int32_t used = 0;        // a feature refers to the lookup
  EXARRAY<OT_LOOKUP_SUBTABLE*> subtables;

  OT_LOOKUP() = default;
  OT_LOOKUP(const OT_LOOKUP&) = delete;
  OT_LOOKUP& operator=(const OT_LOOKUP&) = delete;
  // Deletes every subtable.
  ~OT_LOOKUP() override;

  // The substitution walk over in; out receives the result (in and out may
  // be one list) with its class index -1. Only forms sharing a bit with the
  // low 16 bits of mask are substituted (0: every form).
  virtual void ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                                 int32_t mask) const;
  // Every subtable adds its adjustments to the count position records, in
  // order, except that a pair of glyphs is adjusted only by the first pair
  // subtable that holds it.
  virtual void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                                OT_DATA* data, int32_t mask) const;
};

// The contract every GSUB and GPOS subtable class fulfils. A subtable is made
// by OT_DATA::CreateSubtable, then Read once, then RegisterClasses once; the
// writers and the walks may then run any number of times.
class OT_LOOKUP_SUBTABLE : public OT_OBJECT {
 public:
  int16_t reserved = 0;

  OT_LOOKUP_SUBTABLE() = default;
  OT_LOOKUP_SUBTABLE(const OT_LOOKUP_SUBTABLE&) = delete;
  OT_LOOKUP_SUBTABLE& operator=(const OT_LOOKUP_SUBTABLE&) = delete;
  ~OT_LOOKUP_SUBTABLE() override;

  // Reads the subtable at offset (from the start of the table). Throws
  // OT_EXCEPTION; what was read before stays. Starts the cursor's budget.
  virtual void Read(BECURSOR& cursor, uint32_t offset, FONT* font) = 0;
  virtual void Reserved() {}
  // Appends the subtable's rules as feature-file text, one line each.
  virtual void WriteFeatureText(std::string& out, OT_DATA* data) const = 0;
  // Appends the subtable's rules as VOLT text (lines end in a carriage return
  // alone); nothing by default.
  virtual void WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const;
  // Applies the subtable at *position of in, appending to out: the number of
  // glyphs written, 0 (and *position untouched) when it does not apply there.
  virtual int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                                    int32_t* position) const;
  // Adds adjustments to the position records (a null array: nothing).
  virtual void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                                OT_DATA* data, int32_t* scratch) const;
  // Appends copies of the glyphs the subtable takes as input.
  virtual void CollectInputGlyphs(OT_COVERAGE& target) const;
  // Glyphs consumed and produced by one application (1 and 1 by default).
  virtual void GetSequenceCounts(int32_t* consumed, int32_t* produced) const;
  // Hands the subtable's glyph lists to OT_DATA::AddClass.
  virtual void RegisterClasses(OT_DATA* data);
};
