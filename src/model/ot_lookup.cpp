#include "model/ot_lookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/ot_positioning.h"
#include "model/otglyphinfo.h"

namespace {

// One coverage or class definition never lists more glyphs than a font can
// hold; a table asking for more is hostile (a valid one lists a glyph once).
constexpr int64_t kMaxListedGlyphs = 65536;

// Glyph indexes are 16-bit. Lists are read over all of them, not only over
// the glyphs the font holds: a font may hold fewer glyphs than its tables
// name (the model keeps a limited number), and a list cut short would no
// longer line up with the counts and arrays of its subtable. A glyph beyond
// the font is named "_N" by its reference.
constexpr int64_t kGlyphIndexes = 65536;

// Lists shorter than this are searched linearly; the index only pays off on
// long lists searched many times.
constexpr int32_t kIndexedFindLength = 32;

void AppendNumber(std::string& out, long value) {
  out += std::to_string(value);
}

// Words left after the cursor, for sizing a list before its entries are read.
int64_t WordsLeft(const BECURSOR& cursor) {
  return cursor.offset < cursor.size ? (cursor.size - cursor.offset) / 2 : 0;
}

}  // namespace

// ---- glyph references ----

void OT_GLYPHREF::Clear() {
  nameIndex = -1;
  glyphIndex = 0xFFFF;
  std::memset(name, 0, sizeof(name));
}

void OT_GLYPHREF::SetName(const char* text) {
  if (!text) return;
  std::memset(name, 0, sizeof(name));
  std::strncpy(name, text, kNameChars);
  // The index is looked up from the kept name, so equal names always give
  // equal indexes and comparing by index never disagrees with comparing names.
  nameIndex = g_NameTable ? g_NameTable->FindName(name) : -1;
}

void OT_GLYPHREF::SetFromFont(FONT* font, int32_t index) {
  Clear();
  glyphIndex = uint16_t(index);
  if (!font) return;
  GLYPH* glyph = font->GetGlyph(index);
  type = glyph && glyph->otData ? glyph->otData->type : 0;
  // Most glyphs have a name of their own: the fallback is made only when used.
  const auto setFallback = [this, index] {
    char fallback[24];
    std::snprintf(fallback, sizeof(fallback), "_%d", int(index));
    SetName(fallback);
  };
  if (!glyph) {
    setFallback();
    return;
  }
  const char* own = glyph->Name();
  if (own && *own && std::strncmp(own, "null", 4) != 0) {
    SetName(own);
    return;
  }
  // A glyph without a usable name gets one now: lookups identify glyphs by
  // name, so two unnamed glyphs must not compare equal.
  font->NameGlyphFromUnicodes(glyph, index);
  const char* given = glyph->Name();
  if (given && *given)
    SetName(given);
  else
    setFallback();
}

bool OT_GLYPHREF::Equals(const OT_GLYPHREF& other) const {
  if (nameIndex >= 0 && other.nameIndex >= 0) return nameIndex == other.nameIndex;
  return std::strcmp(name, other.name) == 0;
}

void OT_GLYPHREF::Write(std::string& out) const {
  out += name;
}

// ---- glyph lists ----

struct OT_COVERAGE::NameIndex {
  const OT_GLYPHREF* storage = nullptr;
  int32_t count = -1;
  // The end names when built: a removal followed by an append keeps storage
  // and length but rarely both ends.
  std::string head, tail;
  std::unordered_map<std::string, int32_t> first;  // name -> first position

  bool Describes(const OT_GLYPHREF* list, int32_t n) const {
    return storage == list && count == n && head == list[0].name && tail == list[n - 1].name;
  }
};

OT_COVERAGE::OT_COVERAGE() = default;
OT_COVERAGE::~OT_COVERAGE() = default;

void OT_COVERAGE::AppendGlyph(BECURSOR& cursor, FONT* font, uint32_t glyphIndex) {
  cursor.Charge(1);
  OT_GLYPHREF ref;
  ref.SetFromFont(font, int32_t(glyphIndex));
  Append(ref);
}

void OT_COVERAGE::Assign(const OT_COVERAGE& other) {
  if (this == &other) return;
  glyphs.Assign(other.glyphs);
  // The copy may land in the same storage with the same length and ends.
  index_.reset();
  classIndex = other.classIndex;
  groupNumber = other.groupNumber;
}

void OT_COVERAGE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  const uint16_t format = cursor.ReadWord(offset);
  if (format == 1) {
    const uint16_t count = cursor.ReadWord();
    OtMakeRoom(glyphs, std::min<int64_t>(count, WordsLeft(cursor)));
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t glyph = cursor.ReadWord();
      AppendGlyph(cursor, font, glyph);
    }
    return;
  }
  if (format != 2) throw OT_EXCEPTION(kOtUnknownFormat);
  const uint16_t ranges = cursor.ReadWord();
  int64_t total = 0;
  for (uint32_t r = 0; r < ranges; ++r) {
    const int64_t start = cursor.ReadWord();
    const int64_t end = cursor.ReadWord();
    cursor.ReadWord();  // the start coverage index: the order of the glyphs says the same
    if (end < start) continue;
    // Checked before anything is appended, so overlapping full ranges fail
    // without first expanding into millions of references.
    total += end - start + 1;
    if (total > kMaxListedGlyphs) throw OT_EXCEPTION(kOtUnknownFormat);
    OtMakeRoom(glyphs, end - start + 1);
    for (int64_t g = start; g <= end; ++g)
      AppendGlyph(cursor, font, uint32_t(g));
  }
}

int32_t OT_COVERAGE::Find(const OT_GLYPHREF& ref) const {
  const int32_t n = Count();
  const OT_GLYPHREF* list = glyphs.data();
  if (n < kIndexedFindLength) {
    for (int32_t i = 0; i < n; ++i)
      if (list[i].Equals(ref)) return i;
    return -1;
  }
  // The feature text writer and the class merge search lists for every glyph
  // of other lists; on long hostile tables a linear scan would go quadratic.
  // A name index always derives from the name, so equality is a name match.
  if (!index_ || !index_->Describes(list, n)) {
    auto index = std::make_unique<NameIndex>();
    index->storage = list;
    index->count = n;
    index->head = list[0].name;
    index->tail = list[n - 1].name;
    index->first.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
      index->first.emplace(list[i].name, i);
    index_ = std::move(index);
  }
  const auto found = index_->first.find(ref.name);
  if (found == index_->first.end()) return -1;
  if (list[found->second].Equals(ref)) return found->second;
  // The list was changed in place since the index was built: scan.
  index_.reset();
  for (int32_t i = 0; i < n; ++i)
    if (list[i].Equals(ref)) return i;
  return -1;
}

int32_t OT_COVERAGE::FindGlyphIndex(int32_t glyphIndex) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (int32_t(At(i).glyphIndex) == glyphIndex) return i;
  return -1;
}

bool OT_COVERAGE::Equals(const OT_COVERAGE& other) const {
  if (Count() != other.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!At(i).Equals(other.At(i))) return false;
  return true;
}

bool OT_COVERAGE::MatchesAt(const OT_COVERAGE& run, int32_t start, int32_t length) const {
  if (length > Count()) return false;
  if (length <= 0) return true;
  if (start < 0 || int64_t(start) + length > run.Count()) return false;
  for (int32_t i = 0; i < length; ++i)
    if (!At(i).Equals(run.At(start + i))) return false;
  return true;
}

void OT_COVERAGE::Write(std::string& out, const OT_DATA* data, int32_t start, int32_t count,
                        int mode) const {
  // A named class is written whole, by name, in the first chunk. Without the
  // class list to name it, the glyphs are written instead.
  if (classIndex >= 0 && data && classIndex < data->classes.Count()) {
    if (start == 0) {
      out += '@';
      out += data->classes.data()[classIndex].name;
    }
    return;
  }
  const int64_t end = count < 0 ? Count() : std::min<int64_t>(Count(), int64_t(start) + count);
  if ((count < 0 && start > 0) || start < 0 || start >= end) return;
  if (end - start == 1 && mode != 2) {
    At(start).Write(out);
    return;
  }
  if (mode != 0) out += '[';
  for (int64_t i = start; i < end; ++i) {
    if (i > start) out += ' ';
    At(int32_t(i)).Write(out);
  }
  if (mode != 0) out += ']';
}

int OT_COVERAGE::JoiningForm(int32_t position, int32_t boundary) const {
  const int32_t n = Count();
  if (n == 0 || position < 0 || position >= n) return 0;
  if (int32_t(At(position).glyphIndex) == boundary) return 0;
  if (n == 1) return 8;
  // A neighbour that joins is a glyph without a layout class or a base glyph;
  // marks, ligatures and components between are passed over, and the word
  // boundary stops the search.
  auto joins = [&](int32_t from, int32_t step) {
    for (int32_t j = from; j >= 0 && j < n; j += step) {
      const OT_GLYPHREF& g = At(j);
      if (int32_t(g.glyphIndex) == boundary) return false;
      if (g.type == 0 || g.type == 1) return true;
    }
    return false;
  };
  const bool before = joins(position - 1, -1);
  const bool after = joins(position + 1, 1);
  if (!before && !after) return 8;
  if (!before) return 1;
  if (!after) return 2;
  return 4;
}

// ---- class definitions ----

OT_CLASSDEFINITION::~OT_CLASSDEFINITION() = default;

void OT_CLASSDEFINITION::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  auto add = [&](int64_t glyph, uint16_t value) {
    cursor.Charge(1);
    OT_GLYPHREF ref;
    ref.SetFromFont(font, int32_t(glyph));
    glyphs.Append(&ref, 1);
    classes.Append(&value, 1);
  };
  const uint16_t format = cursor.ReadWord(offset);
  if (format == 1) {
    const int64_t start = cursor.ReadWord();
    const uint16_t count = cursor.ReadWord();
    const int64_t room = std::min<int64_t>(count, WordsLeft(cursor));
    OtMakeRoom(glyphs, room);
    OtMakeRoom(classes, room);
    for (uint32_t i = 0; i < count; ++i) {
      const uint16_t value = cursor.ReadWord();
      // Class 0 is every glyph not listed; past the last 16-bit glyph index
      // there is no glyph to list.
      if (value != 0 && start + i < kGlyphIndexes) add(start + i, value);
    }
    return;
  }
  if (format != 2) throw OT_EXCEPTION(kOtUnknownFormat);
  const uint16_t ranges = cursor.ReadWord();
  int64_t total = 0;
  for (uint32_t r = 0; r < ranges; ++r) {
    const int64_t start = cursor.ReadWord();
    const int64_t end = cursor.ReadWord();
    const uint16_t value = cursor.ReadWord();
    if (value == 0 || end < start) continue;
    total += end - start + 1;
    if (total > kMaxListedGlyphs) throw OT_EXCEPTION(kOtUnknownFormat);
    OtMakeRoom(glyphs, end - start + 1);
    OtMakeRoom(classes, end - start + 1);
    for (int64_t g = start; g <= end; ++g)
      add(g, value);
  }
}

int32_t OT_CLASSDEFINITION::GlyphsOfClass(OT_COVERAGE& target, uint16_t classValue) const {
  const int32_t n = std::min(glyphs.Count(), classes.Count());
  OtMakeRoom(target.glyphs, std::count(classes.data(), classes.data() + n, classValue));
  int32_t added = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (classes.data()[i] != classValue) continue;
    target.Append(glyphs.data()[i]);
    ++added;
  }
  return added;
}

// ---- values ----

OT_VALUE::~OT_VALUE() = default;

void OT_VALUE::Clear() {
  std::fill(std::begin(fields), std::end(fields), int16_t(0));
}

bool OT_VALUE::IsEmpty() const {
  return fields[kXPlacement] == 0 && fields[kYPlacement] == 0 && fields[kXAdvance] == 0 &&
         fields[kYAdvance] == 0;
}

void OT_VALUE::Assign(const OT_VALUE& other) {
  if (this == &other) return;
  std::memcpy(tag, other.tag, sizeof(tag));
  std::copy(std::begin(other.fields), std::end(other.fields), fields);
}

void OT_VALUE::Read(BECURSOR& cursor, uint32_t position, uint16_t format) {
  Clear();
  if (position != OT_NO_SEEK) {
    // A record that reads nothing may sit right at the end of the table (a
    // pair record whose two value formats are 0); only a read must fit.
    if (SizeOf(format) == 0 && position <= cursor.size)
      cursor.offset = position;
    else
      cursor.Seek(position);
  }
  for (int bit = 0; bit < kFields; ++bit)
    if (format & (1u << bit)) fields[bit] = int16_t(cursor.ReadWord());
}

uint32_t OT_VALUE::SizeOf(uint16_t format) {
  uint32_t size = 0;
  for (int bit = 0; bit < kFields; ++bit)
    if (format & (1u << bit)) size += 2;
  return size;
}

void OT_VALUE::WriteFull(std::string& out) const {
  out += '<';
  AppendNumber(out, XPlacement());
  out += ' ';
  AppendNumber(out, YPlacement());
  out += ' ';
  AppendNumber(out, XAdvance());
  out += ' ';
  AppendNumber(out, YAdvance());
  out += '>';
}

void OT_VALUE::WriteAdvance(std::string& out) const {
  AppendNumber(out, XAdvance());
}

bool OT_VALUE::OnlyAdvance() const {
  return XPlacement() == 0 && YPlacement() == 0 && YAdvance() == 0;
}

void OT_VALUE::Write(std::string& out) const {
  if (OnlyAdvance())
    WriteAdvance(out);
  else
    WriteFull(out);
}

// ---- anchors ----

void ReadAnchor(BECURSOR& cursor, uint32_t offset, OTANCHOR& anchor) {
  anchor.SetName(nullptr);
  anchor.x.Destroy();
  anchor.y.Destroy();
  const uint16_t format = cursor.ReadWord(offset);
  if (format < 1 || format > 3) return;
  anchor.x.value = int16_t(cursor.ReadWord());
  anchor.y.value = int16_t(cursor.ReadWord());
  // The x coordinate's contour point carries the anchor point; the device
  // tables of format 3 are not kept.
  if (format == 2) anchor.x.point = int16_t(cursor.ReadWord());
}

void WriteAnchorText(const OTANCHOR& anchor, std::string& out) {
  if (anchor.x.point == -2) {
    out += '0';
    return;
  }
  AppendNumber(out, anchor.x.value);
  out += ' ';
  AppendNumber(out, anchor.y.value);
  if (anchor.x.point >= 0) {
    out += ' ';
    AppendNumber(out, anchor.x.point);
  }
}

// ---- lookups ----

OT_LOOKUP::~OT_LOOKUP() {
  OtDeleteAll(subtables);
}

void OT_LOOKUP::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                                  int32_t mask) const {
  OT_COVERAGE work;
  work.glyphs.Assign(in.glyphs);
  // Holds exactly the glyphs before the position.
  OT_COVERAGE result;
  const int32_t boundary = data ? data->spaceGlyph : -1;
  int32_t position = 0;
  while (position < work.Count()) {
    const int16_t type = work.At(position).type;
    const bool passedOver = (type == 1 && (lookupFlag & kIgnoreBaseGlyphs)) ||
                            (type == 2 && (lookupFlag & kIgnoreLigatures)) ||
                            (type == 3 && (lookupFlag & kIgnoreMarks));
    bool applied = false;
    // The joining form scans the neighbours: only a mask asks for it.
    if (!passedOver &&
        ((mask & 0xFFFF) == 0 || (work.JoiningForm(position, boundary) & mask) != 0)) {
      for (const OT_LOOKUP_SUBTABLE* subtable : subtables) {
        if (!subtable) continue;
        const int32_t remembered = position;
        int32_t next = position;
        const int32_t n = subtable->ApplySubstitution(work, result, data, &next);
        if (n <= 0) {
          // A subtable that did not apply leaves no glyphs behind.
          if (result.Count() > remembered)
            result.glyphs.RemoveAt(remembered, result.Count() - remembered, false);
          continue;
        }
        // A subtable that applied has consumed at least the glyph at the
        // position; holding it to that keeps the walk finite.
        next = std::clamp(next, remembered + 1, work.Count());
        result.glyphs.Append(work.glyphs.data() + next, work.Count() - next);
        work.glyphs = std::move(result.glyphs);
        result.glyphs.RemoveAll();
        // The glyphs just produced are not offered to this lookup again.
        position = std::min(remembered + n, work.Count());
        result.glyphs.Append(work.glyphs.data(), position);
        applied = true;
        break;
      }
    }
    if (!applied) {
      result.Append(work.At(position));
      ++position;
    }
  }
  out.glyphs = std::move(result.glyphs);
  out.classIndex = -1;
}

void OT_LOOKUP::ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                                 OT_DATA* data, int32_t /*mask*/) const {
  int32_t scratch = 0;
  for (const OT_LOOKUP_SUBTABLE* subtable : subtables)
    if (subtable && !dynamic_cast<const OT_LSP_PAIR*>(subtable))
      subtable->ApplyPositioning(run, positions, count, data, &scratch);
  // Of the pair subtables, only the first that holds a pair adjusts it.
  ApplyPairSubtables(subtables, positions, count);
}

// ---- the subtable contract's defaults ----

OT_LOOKUP_SUBTABLE::~OT_LOOKUP_SUBTABLE() = default;
void OT_LOOKUP_SUBTABLE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LOOKUP_SUBTABLE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                              int32_t*) const {
  return 0;
}
void OT_LOOKUP_SUBTABLE::ApplyPositioning(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA*,
                                          int32_t*) const {}
void OT_LOOKUP_SUBTABLE::CollectInputGlyphs(OT_COVERAGE&) const {}
void OT_LOOKUP_SUBTABLE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  if (consumed) *consumed = 1;
  if (produced) *produced = 1;
}
void OT_LOOKUP_SUBTABLE::RegisterClasses(OT_DATA*) {}
