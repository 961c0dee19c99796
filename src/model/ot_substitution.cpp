#include "model/ot_substitution.h"

#include <algorithm>
#include <memory>

#include "model/font.h"
#include "model/ot_data.h"

namespace {

// Appends the references of `count` glyph indexes read from `position` on.
// Each costs one unit of the budget, unless the caller paid for them before.
// The room for what the table holds (and the budget could pay) is made at
// once and the references are made in place: lists of tens of thousands of
// glyphs are common, and a hostile table makes many of them.
void ReadGlyphs(OT_COVERAGE& list, BECURSOR& cursor, uint32_t position, uint32_t count, FONT* font,
                bool paid) {
  EXARRAY<OT_GLYPHREF>& glyphs = list.glyphs;
  int64_t room =
      position < cursor.size ? std::min<int64_t>(count, (cursor.size - position) / 2) : 0;
  if (!paid) room = std::min<int64_t>(room, std::max<int64_t>(cursor.budget, 0));
  if (room > 0) glyphs.GrowBy(int32_t(room));
  for (uint32_t k = 0; k < count; ++k) {
    if (!paid) cursor.Charge(1);
    const uint16_t glyph = cursor.ReadWord(position + 2 * k);
    OtMakeRoom(glyphs, 1);
    glyphs.data()[glyphs.count].SetFromFont(font, glyph);
    ++glyphs.count;
  }
}

// Reads a glyph count at `position` and that many glyph indexes behind it
// into a new list, charged as one list plus one unit per glyph.
std::unique_ptr<OT_COVERAGE> ReadGlyphList(BECURSOR& cursor, uint32_t position, FONT* font) {
  cursor.Charge(kOtListUnits);
  auto list = std::make_unique<OT_COVERAGE>();
  const uint16_t count = cursor.ReadWord(position);
  ReadGlyphs(*list, cursor, position + 2, count, font, false);
  return list;
}

// Sequences (a ligature's components, a multiple substitution's output) are
// ordered runs of glyphs, not choices among them, and a chunk of a class is
// not the class: they are written without the layout data, so by their glyph
// names whatever class they were given.
constexpr const OT_DATA* kByNames = nullptr;

// One VOLT item: " GLYPH" and the name between double quotes.
void WriteVoltGlyph(std::string& out, const OT_GLYPHREF& glyph) {
  out += " GLYPH \"";
  glyph.Write(out);
  out += '"';
}

// One substitution: the lines "SUB" with the n glyphs from, "WITH" with the m
// glyphs to, and "END_SUB".
void WriteVoltSub(std::string& out, const OT_GLYPHREF* from, int32_t n, const OT_GLYPHREF* to,
                  int32_t m) {
  out += "SUB";
  for (int32_t k = 0; k < n; ++k)
    WriteVoltGlyph(out, from[k]);
  out += "\rWITH";
  for (int32_t k = 0; k < m; ++k)
    WriteVoltGlyph(out, to[k]);
  out += "\rEND_SUB\r";
}

// The stand-in first component of a ligature set that lies beyond the
// coverage: a cleared reference. Every glyph of a run made from a font has a
// name, and no font glyph has index 0xFFFF, so it matches nothing; the
// writers leave its ligatures out, since a rule without its first glyph would
// say something else.
bool IsStandIn(const OT_GLYPHREF& glyph) {
  return glyph.name[0] == '\0' && glyph.glyphIndex == 0xFFFF;
}

bool StartsWithStandIn(const OT_COVERAGE& components) {
  return components.Count() > 0 && IsStandIn(components.At(0));
}

}  // namespace

// ---------------------------------------------------------------------------
// Single substitution

OT_LSS_SINGLE::~OT_LSS_SINGLE() = default;

void OT_LSS_SINGLE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  const uint16_t format = cursor.ReadWord(offset);
  input.Read(cursor, offset + cursor.ReadWord(offset + 2), font);
  if (format == 1) {
    // The delta is signed, and the sum wraps around the 16-bit glyph space.
    const uint16_t delta = cursor.ReadWord(offset + 4);
    const int32_t count = input.Count();
    substitutes.glyphs.GrowBy(count);
    for (int32_t i = 0; i < count; ++i) {
      substitutes.AppendGlyph(cursor, font, uint16_t(input.At(i).glyphIndex + delta));
    }
  } else if (format == 2) {
    const uint16_t declared = cursor.ReadWord(offset + 4);
    const int32_t count = std::min<int32_t>(declared, input.Count());
    ReadGlyphs(substitutes, cursor, offset + 6, uint32_t(count), font, false);
  } else {
    throw OT_EXCEPTION(kOtUnknownFormat);
  }
}

void OT_LSS_SINGLE::WriteFeatureText(std::string& out, OT_DATA* data) const {
  // A covered glyph without a substitute (a short format 2 table) is left
  // alone when applied, so it has no rule either.
  const int32_t count = std::min(input.Count(), substitutes.Count());
  const bool named = input.classIndex >= 0 || substitutes.classIndex >= 0;
  if (named && count == input.Count()) {
    out += "    sub ";
    input.Write(out, data, 0, -1, 1);
    out += " by ";
    substitutes.Write(out, data, 0, -1, 1);
    out += ";\n";
    return;
  }
  // Chunks of four keep the lines short.
  for (int32_t start = 0; start < count; start += 4) {
    const int32_t n = std::min(4, count - start);
    out += "    sub ";
    input.Write(out, kByNames, start, n, 1);
    out += " by ";
    substitutes.Write(out, kByNames, start, n, 1);
    out += ";\n";
  }
}

void OT_LSS_SINGLE::WriteVoltText(std::string& out, OT_DATA*, FONT*) const {
  const int32_t count = std::min(input.Count(), substitutes.Count());
  for (int32_t i = 0; i < count; ++i)
    WriteVoltSub(out, &input.At(i), 1, &substitutes.At(i), 1);
}

int32_t OT_LSS_SINGLE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*,
                                         int32_t* position) const {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32_t i = input.Find(in.At(*position));
  if (i < 0 || i >= substitutes.Count()) return 0;
  out.Append(substitutes.At(i));
  ++*position;
  return 1;
}

void OT_LSS_SINGLE::CollectInputGlyphs(OT_COVERAGE& target) const {
  target.glyphs.Append(input.glyphs.data(), input.Count());
}

void OT_LSS_SINGLE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&input, false);
  data->AddClass(&substitutes, false);
}

// ---------------------------------------------------------------------------
// Multiple substitution (and the reading that alternate substitution shares)

OT_LSS_MULTIPLE::~OT_LSS_MULTIPLE() {
  OtDeleteAll(sequences);
}

void OT_LSS_MULTIPLE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  if (cursor.ReadWord(offset) != 1) throw OT_EXCEPTION(kOtUnknownFormat);
  input.Read(cursor, offset + cursor.ReadWord(offset + 2), font);
  const uint16_t count = cursor.ReadWord(offset + 4);
  if (count > input.Count()) throw OT_EXCEPTION(kOtTooManySequences);
  sequences.GrowBy(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = offset + cursor.ReadWord(offset + 6 + 2 * i);
    OtAppendOwned(sequences, ReadGlyphList(cursor, at, font));
  }
}

void OT_LSS_MULTIPLE::WriteFeatureText(std::string& out, OT_DATA*) const {
  // Kept as comments: the rules compile only in lookups of their own type.
  const int32_t count = std::min(input.Count(), sequences.Count());
  for (int32_t i = 0; i < count; ++i) {
    const OT_COVERAGE& sequence = *sequences.data()[i];
    if (sequence.Count() == 0) continue;  // applies as no substitution
    out += "#    sub ";
    input.At(i).Write(out);
    out += " by ";
    sequence.Write(out, kByNames, 0, -1, 0);
    out += ";\n";
  }
}

void OT_LSS_MULTIPLE::WriteVoltText(std::string& out, OT_DATA*, FONT*) const {
  const int32_t count = std::min(input.Count(), sequences.Count());
  for (int32_t i = 0; i < count; ++i) {
    const OT_COVERAGE& sequence = *sequences.data()[i];
    if (sequence.Count() == 0) continue;
    WriteVoltSub(out, &input.At(i), 1, sequence.glyphs.data(), sequence.Count());
  }
}

int32_t OT_LSS_MULTIPLE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*,
                                           int32_t* position) const {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32_t i = input.Find(in.At(*position));
  if (i < 0 || i >= sequences.Count()) return 0;
  // An empty sequence would delete the glyph; it is left alone instead, as
  // a glyph without a sequence is.
  const OT_COVERAGE& sequence = *sequences.data()[i];
  if (sequence.Count() == 0) return 0;
  out.glyphs.Append(sequence.glyphs.data(), sequence.Count());
  ++*position;
  return sequence.Count();
}

void OT_LSS_MULTIPLE::CollectInputGlyphs(OT_COVERAGE& target) const {
  target.glyphs.Append(input.glyphs.data(), input.Count());
}

void OT_LSS_MULTIPLE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  // Without a sequence, or with an empty one, the glyph stays as it is.
  *produced = 1;
  if (sequences.Count() > 0 && sequences.data()[0]->Count() > 0) {
    *produced = sequences.data()[0]->Count();
  }
}

void OT_LSS_MULTIPLE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&input, false);
  for (OT_COVERAGE* sequence : sequences)
    data->AddClass(sequence, false);
}

// ---------------------------------------------------------------------------
// Alternate substitution

OT_LSS_ALTERNATE::~OT_LSS_ALTERNATE() = default;

void OT_LSS_ALTERNATE::WriteFeatureText(std::string& out, OT_DATA* data) const {
  const int32_t count = std::min(input.Count(), sequences.Count());
  for (int32_t i = 0; i < count; ++i) {
    const OT_COVERAGE& alternates = *sequences.data()[i];
    if (alternates.Count() == 0) continue;  // nothing to choose from
    out += "    sub ";
    input.At(i).Write(out);
    // Always a choice: "by" would make a single substitution of a lone
    // alternate, which the compiler refuses in a lookup of alternates.
    out += " from ";
    alternates.Write(out, data, 0, -1, 2);
    out += ";\n";
  }
}

void OT_LSS_ALTERNATE::WriteVoltText(std::string& out, OT_DATA*, FONT*) const {
  const int32_t count = std::min(input.Count(), sequences.Count());
  for (int32_t i = 0; i < count; ++i) {
    for (const OT_GLYPHREF& alternate : sequences.data()[i]->glyphs) {
      WriteVoltSub(out, &input.At(i), 1, &alternate, 1);
    }
  }
}

int32_t OT_LSS_ALTERNATE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*,
                                            int32_t* position) const {
  if (*position < 0 || *position >= in.Count()) return 0;
  const int32_t i = input.Find(in.At(*position));
  if (i < 0 || i >= sequences.Count()) return 0;
  const OT_COVERAGE& alternates = *sequences.data()[i];
  if (alternates.Count() == 0) return 0;
  out.Append(alternates.At(0));
  ++*position;
  return 1;
}

void OT_LSS_ALTERNATE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  // One glyph in, one glyph (the chosen alternate) out, however many there
  // are to choose from: the context rules count positions with it.
  *consumed = 1;
  *produced = 1;
}

// ---------------------------------------------------------------------------
// Ligature substitution

OT_LSS_LIGATURE::~OT_LSS_LIGATURE() {
  OtDeleteAll(components);
}

void OT_LSS_LIGATURE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  if (cursor.ReadWord(offset) != 1) throw OT_EXCEPTION(kOtUnknownFormat);
  OT_COVERAGE covered;
  covered.Read(cursor, offset + cursor.ReadWord(offset + 2), font);
  const uint16_t setCount = cursor.ReadWord(offset + 4);
  // Sets beyond the coverage are read all the same; their ligatures start
  // with a cleared reference that matches no glyph of a run.
  OT_GLYPHREF standIn;
  standIn.Clear();
  for (uint32_t i = 0; i < setCount; ++i) {
    const uint32_t set = offset + cursor.ReadWord(offset + 6 + 2 * i);
    const OT_GLYPHREF& first = int32_t(i) < covered.Count() ? covered.At(int32_t(i)) : standIn;
    const uint16_t ligatureCount = cursor.ReadWord(set);
    for (uint32_t k = 0; k < ligatureCount; ++k) {
      const uint32_t at = set + cursor.ReadWord(set + 2 + 2 * k);
      const uint16_t ligatureGlyph = cursor.ReadWord(at);
      const uint16_t componentCount = cursor.ReadWord(at + 2);
      // The whole ligature is paid for before anything of it is made: its
      // component list, the copy of the first glyph, the other components and
      // the ligature glyph.
      const uint32_t others = componentCount > 0 ? componentCount - 1u : 0u;
      cursor.Charge(kOtListUnits + 2 + int64_t(others));
      auto sequence = std::make_unique<OT_COVERAGE>();
      sequence->Append(first);
      ReadGlyphs(*sequence, cursor, at + 4, others, font, true);
      // The ligature and its components are appended together only once both
      // are complete, so the two lists stay parallel whatever stops the read.
      OT_GLYPHREF glyph;
      glyph.SetFromFont(font, ligatureGlyph);
      OtMakeRoom(components, 1);
      ligatures.Append(glyph);
      OtAppendOwned(components, std::move(sequence));
    }
  }
}

void OT_LSS_LIGATURE::WriteFeatureText(std::string& out, OT_DATA*) const {
  const int32_t count = std::min(ligatures.Count(), components.Count());
  for (int32_t k = 0; k < count; ++k) {
    const OT_COVERAGE& sequence = *components.data()[k];
    if (sequence.Count() == 0 || StartsWithStandIn(sequence)) continue;
    out += "    sub ";
    sequence.Write(out, kByNames, 0, -1, 0);
    out += " by ";
    ligatures.At(k).Write(out);
    out += ";\n";
  }
}

void OT_LSS_LIGATURE::WriteVoltText(std::string& out, OT_DATA*, FONT*) const {
  const int32_t count = std::min(ligatures.Count(), components.Count());
  for (int32_t k = 0; k < count; ++k) {
    const OT_COVERAGE& sequence = *components.data()[k];
    if (sequence.Count() == 0 || StartsWithStandIn(sequence)) continue;
    WriteVoltSub(out, sequence.glyphs.data(), sequence.Count(), &ligatures.At(k), 1);
  }
}

int32_t OT_LSS_LIGATURE::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*,
                                           int32_t* position) const {
  // Table order alone decides between ligatures that share a start.
  const int32_t count = std::min(ligatures.Count(), components.Count());
  for (int32_t k = 0; k < count; ++k) {
    const OT_COVERAGE& sequence = *components.data()[k];
    if (sequence.Count() == 0 || StartsWithStandIn(sequence)) continue;
    if (!sequence.MatchesAt(in, *position, sequence.Count())) continue;
    out.Append(ligatures.At(k));
    *position += sequence.Count();
    return 1;
  }
  return 0;
}

void OT_LSS_LIGATURE::CollectInputGlyphs(OT_COVERAGE& target) const {
  for (const OT_COVERAGE* sequence : components) {
    for (const OT_GLYPHREF& glyph : sequence->glyphs) {
      if (IsStandIn(glyph)) continue;
      target.Append(glyph);
    }
  }
}

void OT_LSS_LIGATURE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  *produced = 1;
  if (components.Count() > 0 && components.data()[0]->Count() > 0) {
    *consumed = components.data()[0]->Count();
  }
}

void OT_LSS_LIGATURE::RegisterClasses(OT_DATA* data) {
  data->AddClass(&ligatures, false);
  for (OT_COVERAGE* sequence : components)
    data->AddClass(sequence, false);
}
