#include "model/ot_positioning.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"

namespace {

// Position base + k in the table being read. The sum is taken in 64 bits so
// that a hostile count or offset cannot wrap around into the table (or onto
// the cursor's "no seek" position); anything at or past the end throws as the
// cursor would.
uint32_t At(const BECURSOR& cursor, uint64_t base, uint64_t k) {
  const uint64_t position = base + k;
  if (position >= cursor.size) throw OT_EXCEPTION(kOtPastTableEnd);
  return uint32_t(position);
}

uint16_t WordAt(BECURSOR& cursor, uint64_t base, uint64_t k) {
  return cursor.ReadWord(At(cursor, base, k));
}

// A value of a format that occupies no bytes is not read at all: a table's
// last record may end exactly at the table's end, where a seek would throw.
void ReadValue(BECURSOR& cursor, uint64_t position, uint16_t format, OT_VALUE& value) {
  if (OT_VALUE::SizeOf(format) == 0) {
    value.Clear();
    return;
  }
  value.Read(cursor, At(cursor, position, 0), format);
}

void AddValue(const OT_VALUE& value, OT_POSITION& position) {
  position.xPlacement += value.XPlacement();
  position.yPlacement += value.YPlacement();
  position.xAdvance += value.XAdvance();
  position.yAdvance += value.YAdvance();
}

// The subtables mark an anchor that the table does not give with contour
// point -2; it is written as "0" and never copied into a glyph.
OTANCHOR AbsentAnchor() {
  OTANCHOR anchor;
  anchor.x.point = -2;
  return anchor;
}

bool IsAbsent(const OTANCHOR& anchor) {
  return anchor.x.point == -2;
}

// Reads the anchor at offset from base (0 gives an absent anchor) and names
// it by the pattern and number.
OTANCHOR ReadNamedAnchor(BECURSOR& cursor, uint64_t base, uint16_t offset, const char* pattern,
                         uint32_t number) {
  OTANCHOR anchor = AbsentAnchor();
  if (offset == 0) return anchor;
  ReadAnchor(cursor, At(cursor, base, offset), anchor);
  char name[32];
  std::snprintf(name, sizeof name, pattern, unsigned(number));
  anchor.SetName(name);
  return anchor;
}

// The font's glyph behind entry i of a list read from the table; null when
// there is no font, no such entry or the font lacks the glyph.
GLYPH* GlyphOf(FONT* font, const OT_COVERAGE& list, int64_t i) {
  if (!font || i < 0 || i >= list.Count()) return nullptr;
  return font->GetGlyph(list.At(int32_t(i)).glyphIndex);
}

void CopyToGlyph(BECURSOR& cursor, GLYPH* glyph, const OTANCHOR& anchor) {
  cursor.Charge(kOtAnchorUnits);
  if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
  glyph->otData->anchors.Append(&anchor, 1);
}

// The glyphs of every class below a class count, as positions into a class
// definition in list order, gathered in one pass. Asking the definition class
// by class for every class pair would scan it once per pair, which a hostile
// table of many classes turns into billions of steps.
class ClassLists {
 public:
  // With `only`, a sorted list of glyph indexes, glyphs outside it are left
  // out of every class.
  ClassLists(const OT_CLASSDEFINITION& definition, uint32_t classCount,
             const std::vector<uint16_t>* only = nullptr) {
    const int32_t n = std::min(definition.glyphs.Count(), definition.classes.Count());
    const auto kept = [&](int32_t k) {
      const uint16_t value = definition.classes.data()[k];
      if (value >= classCount) return false;
      return !only ||
             std::binary_search(only->begin(), only->end(), definition.glyphs.data()[k].glyphIndex);
    };
    start_.assign(size_t(classCount) + 1, 0);
    for (int32_t k = 0; k < n; ++k)
      if (kept(k)) ++start_[size_t(definition.classes.data()[k]) + 1];
    for (size_t c = 1; c < start_.size(); ++c)
      start_[c] += start_[c - 1];
    order_.resize(size_t(start_.back()));
    std::vector<int32_t> next(start_.begin(), start_.end() - 1);
    for (int32_t k = 0; k < n; ++k)
      if (kept(k)) order_[size_t(next[definition.classes.data()[k]]++)] = k;
  }

  int32_t Count(uint32_t c) const { return start_[c + 1] - start_[c]; }

  void CopyTo(const OT_CLASSDEFINITION& definition, uint32_t c, OT_COVERAGE& target) const {
    target.glyphs.GrowBy(Count(c));  // one allocation for the whole class
    for (int32_t k = start_[c]; k < start_[c + 1]; ++k)
      target.Append(definition.glyphs.data()[order_[size_t(k)]]);
  }

 private:
  std::vector<int32_t> start_;  // classCount + 1 bounds into order_
  std::vector<int32_t> order_;
};

// Whether a sorted list of glyph indexes holds the glyph.
bool HoldsGlyph(const EXARRAY<uint16_t>& sorted, int32_t glyph) {
  return glyph >= 0 && glyph <= 0xFFFF &&
         std::binary_search(sorted.begin(), sorted.end(), uint16_t(glyph));
}

int32_t FirstGlyphIndex(const OT_COVERAGE& list) {
  return list.Count() > 0 ? int32_t(list.At(0).glyphIndex) : -1;
}

// Glyph pairs (one glyph on each side) first, then by the first glyph of each
// side; rules of equal keys keep their table order.
void SortRules(EXARRAY<OT_PAIRRULE*>& rules) {
  std::stable_sort(rules.begin(), rules.end(), [](const OT_PAIRRULE* x, const OT_PAIRRULE* y) {
    const bool xPair = x->first.Count() == 1 && x->second.Count() == 1;
    const bool yPair = y->first.Count() == 1 && y->second.Count() == 1;
    if (xPair != yPair) return xPair;
    const int32_t x1 = FirstGlyphIndex(x->first), y1 = FirstGlyphIndex(y->first);
    if (x1 != y1) return x1 < y1;
    return FirstGlyphIndex(x->second) < FirstGlyphIndex(y->second);
  });
}

// Refuses, before a rule is made, a glyph-pair subtable whose pair sets ask
// more of the budget than it holds. Any number of covered glyphs may share
// one pair set, so a table of a few kilobytes can name billions of records,
// and making rules until the budget runs out takes seconds. Each distinct
// set is looked at once here, so the check costs what the subtable's own
// bytes hold (every record looked at is charged); what the sharing
// multiplies is only added up. Damage is left to the reading proper, which
// reports it where it meets it.
void RefuseCostlyPairSets(BECURSOR& cursor, uint64_t a, int32_t sets, uint16_t format1,
                          uint16_t format2) {
  const uint64_t size1 = OT_VALUE::SizeOf(format1);
  const uint64_t recordSize = 2 + size1 + OT_VALUE::SizeOf(format2);
  // What the reading charges: a rule and its second glyph, or a record
  // that makes none.
  constexpr int64_t kRuleUnits = 2 * kOtListUnits + 2;
  constexpr int64_t kEmptyRecordUnits = 1;
  std::unordered_map<uint64_t, int64_t> costOf;  // set position -> units it asks
  OT_VALUE value1;
  OT_VALUE value2;
  int64_t total = 0;
  for (int32_t i = 0; i < sets; ++i) {
    const uint64_t offsetAt = a + 10 + 2 * uint64_t(i);
    if (offsetAt + 2 > cursor.size) return;
    const uint64_t set = a + WordAt(cursor, offsetAt, 0);
    const auto [entry, fresh] = costOf.try_emplace(set, 0);
    if (fresh) {
      if (set + 2 > cursor.size) return;
      const uint32_t records = WordAt(cursor, set, 0);
      int64_t cost = 0;
      for (uint32_t r = 0; r < records; ++r) {
        const uint64_t record = set + 2 + r * recordSize;
        if (record + recordSize > cursor.size) break;
        cursor.Charge(1);
        ReadValue(cursor, record + 2, format1, value1);
        ReadValue(cursor, record + 2 + size1, format2, value2);
        cost += value1.IsEmpty() && value2.IsEmpty() ? kEmptyRecordUnits : kRuleUnits;
      }
      entry->second = cost;
    }
    total += entry->second;
    if (total > cursor.budget || total > cursor.tableBudget) throw OT_EXCEPTION(kOtUnknownFormat);
  }
}

void ReadGlyphPairs(OT_LSP_PAIR& pair, BECURSOR& cursor, uint64_t a, FONT* font,
                    const OT_COVERAGE& covered) {
  const uint16_t format1 = uint16_t(pair.valueFormat1);
  const uint16_t format2 = uint16_t(pair.valueFormat2);
  const uint64_t size1 = OT_VALUE::SizeOf(format1);
  const uint64_t recordSize = 2 + size1 + OT_VALUE::SizeOf(format2);
  const int32_t sets = std::min<int32_t>(WordAt(cursor, a, 8), covered.Count());
  RefuseCostlyPairSets(cursor, a, sets, format1, format2);
  OT_VALUE value1;
  OT_VALUE value2;
  for (int32_t i = 0; i < sets; ++i) {
    const uint64_t set = a + WordAt(cursor, a, 10 + 2 * uint64_t(i));
    const uint32_t records = WordAt(cursor, set, 0);
    for (uint32_t r = 0; r < records; ++r) {
      const uint64_t record = set + 2 + r * recordSize;
      const uint16_t second = WordAt(cursor, record, 0);
      ReadValue(cursor, record + 2, format1, value1);
      ReadValue(cursor, record + 2 + size1, format2, value2);
      if (value1.IsEmpty() && value2.IsEmpty()) {
        // Every pair set may be one shared set of empty records: count the
        // records read too, or the loops could run billions of times.
        cursor.Charge(1);
        const uint32_t key = uint32_t(covered.At(i).glyphIndex) << 16 | second;
        OtMakeRoom(pair.emptyPairs, 1);
        pair.emptyPairs.Append(&key, 1);
        continue;
      }
      cursor.Charge(2 * kOtListUnits + 1);
      auto rule = std::make_unique<OT_PAIRRULE>();
      rule->first.Append(covered.At(i));
      rule->second.AppendGlyph(cursor, font, second);
      rule->value1.Assign(value1);
      rule->value2.Assign(value2);
      OtMakeRoom(pair.rules, 1);
      OtAppendOwned(pair.rules, std::move(rule));
    }
  }
}

// The glyphs a class-pair subtable holds its pairs by: every pair whose first
// glyph is covered and has a class row, unless the second glyph's class lies
// past the class 2 count. A glyph that a definition lists twice takes its
// first class.
void HeldByClasses(OT_LSP_PAIR& pair, const OT_CLASSDEFINITION& definition1,
                   const OT_CLASSDEFINITION& definition2, uint32_t count1, uint32_t count2,
                   const std::vector<uint16_t>& coveredIndexes) {
  if (count1 == 0 || count2 == 0) return;
  std::unordered_map<uint16_t, uint16_t> class1;
  const int32_t n1 = std::min(definition1.glyphs.Count(), definition1.classes.Count());
  for (int32_t k = 0; k < n1; ++k)
    class1.try_emplace(definition1.glyphs.data()[k].glyphIndex, definition1.classes.data()[k]);
  std::vector<uint16_t> held;
  for (const uint16_t g : coveredIndexes) {
    const auto found = class1.find(g);
    if (found == class1.end() || found->second < count1) held.push_back(g);
  }
  if (!held.empty()) pair.heldFirsts.Append(held.data(), int32_t(held.size()));
  std::unordered_map<uint16_t, uint16_t> class2;
  const int32_t n2 = std::min(definition2.glyphs.Count(), definition2.classes.Count());
  for (int32_t k = 0; k < n2; ++k)
    class2.try_emplace(definition2.glyphs.data()[k].glyphIndex, definition2.classes.data()[k]);
  std::vector<uint16_t> stranded;
  for (const auto& [glyph, value] : class2)
    if (value >= count2) stranded.push_back(glyph);
  std::sort(stranded.begin(), stranded.end());
  if (!stranded.empty()) pair.strandedSeconds.Append(stranded.data(), int32_t(stranded.size()));
}

void ReadClassPairs(OT_LSP_PAIR& pair, BECURSOR& cursor, uint64_t a, FONT* font,
                    const OT_COVERAGE& covered) {
  const uint16_t format1 = uint16_t(pair.valueFormat1);
  const uint16_t format2 = uint16_t(pair.valueFormat2);
  const uint16_t offset1 = WordAt(cursor, a, 8);
  const uint16_t offset2 = WordAt(cursor, a, 10);
  const uint32_t count1 = WordAt(cursor, a, 12);
  const uint32_t count2 = WordAt(cursor, a, 14);
  OT_CLASSDEFINITION definition1;
  OT_CLASSDEFINITION definition2;
  definition1.Read(cursor, At(cursor, a, offset1), font);
  definition2.Read(cursor, At(cursor, a, offset2), font);

  // A class definition may name glyphs the coverage leaves out: they begin
  // no pair of this subtable.
  std::vector<uint16_t> coveredIndexes;
  coveredIndexes.reserve(size_t(covered.Count()));
  for (const OT_GLYPHREF& g : covered.glyphs)
    coveredIndexes.push_back(g.glyphIndex);
  std::sort(coveredIndexes.begin(), coveredIndexes.end());
  coveredIndexes.erase(std::unique(coveredIndexes.begin(), coveredIndexes.end()),
                       coveredIndexes.end());
  HeldByClasses(pair, definition1, definition2, count1, count2, coveredIndexes);

  const uint64_t size1 = OT_VALUE::SizeOf(format1);
  const uint64_t pairSize = size1 + OT_VALUE::SizeOf(format2);
  // Value records of no bytes can make no rule; without this the loop below
  // would walk up to 65 535 x 65 535 empty pairs.
  if (pairSize == 0) return;

  const ClassLists lists1(definition1, count1, &coveredIndexes);
  const ClassLists lists2(definition2, count2);
  // Class 0 of the first side is what the coverage holds beyond the classes
  // of definition 1, not the whole coverage: the whole coverage would also
  // kern the glyphs of every other class by class 0's values.
  OT_COVERAGE unclassed;
  bool unclassedBuilt = false;

  OT_VALUE value1;
  OT_VALUE value2;
  for (uint32_t c1 = 0; c1 < count1; ++c1) {
    for (uint32_t c2 = 0; c2 < count2; ++c2) {
      const uint64_t at = a + 16 + (uint64_t(c1) * count2 + c2) * pairSize;
      ReadValue(cursor, at, format1, value1);
      ReadValue(cursor, at + size1, format2, value2);
      if (c2 == 0 || (value1.IsEmpty() && value2.IsEmpty())) continue;
      const int32_t seconds = lists2.Count(c2);
      if (seconds == 0) continue;
      if (c1 == 0 && !unclassedBuilt) {
        std::unordered_set<std::string_view> classed;
        for (const OT_GLYPHREF& g : definition1.glyphs)
          classed.insert(g.name);
        unclassed.glyphs.GrowBy(covered.Count());
        for (const OT_GLYPHREF& g : covered.glyphs)
          if (!classed.count(g.name)) unclassed.Append(g);
        unclassedBuilt = true;
      }
      const int32_t firsts = c1 == 0 ? unclassed.Count() : lists1.Count(c1);
      if (firsts == 0) continue;
      cursor.Charge(2 * kOtListUnits + int64_t(firsts) + seconds);
      auto rule = std::make_unique<OT_PAIRRULE>();
      if (c1 == 0) {
        rule->first.glyphs.Append(unclassed.glyphs.data(), unclassed.Count());
      } else {
        lists1.CopyTo(definition1, c1, rule->first);
      }
      lists2.CopyTo(definition2, c2, rule->second);
      rule->value1.Assign(value1);
      rule->value2.Assign(value2);
      OtMakeRoom(pair.rules, 1);
      OtAppendOwned(pair.rules, std::move(rule));
    }
  }
}

// Comment lines of attachments repeat a class's whole mark set on the line of
// every base glyph, so a hostile table of a few hundred kilobytes could ask
// for gigabytes of them. No font comes near this much text per subtable.
constexpr size_t kMaxAttachmentText = size_t(32) << 20;

}  // namespace

// ---- Single adjustment

OT_LSP_SINGLE::~OT_LSP_SINGLE() = default;

void OT_LSP_SINGLE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  const uint64_t a = offset;
  const uint16_t format = WordAt(cursor, a, 0);
  coverage.Read(cursor, At(cursor, a, WordAt(cursor, a, 2)), font);
  valueFormat = int16_t(WordAt(cursor, a, 4));
  const uint16_t vf = uint16_t(valueFormat);
  OT_VALUE value;
  if (format == 1) {
    ReadValue(cursor, a + 6, vf, value);
    values.Append(&value, 1);
  } else if (format == 2) {
    const int32_t n = std::min<int32_t>(WordAt(cursor, a, 6), coverage.Count());
    const uint64_t size = OT_VALUE::SizeOf(vf);
    for (int32_t k = 0; k < n; ++k) {
      ReadValue(cursor, a + 8 + uint64_t(k) * size, vf, value);
      values.Append(&value, 1);
    }
  }
}

void OT_LSP_SINGLE::WriteFeatureText(std::string& out, OT_DATA* data) const {
  // Values are always written in their bracketed form: the compiler takes a
  // single adjustment only with all four numbers.
  if (values.Count() == 1) {
    const OT_VALUE& value = values.data()[0];
    // A named class is one rule; the list writer names it only when the
    // class list holds it.
    const bool named =
        coverage.classIndex >= 0 && data && coverage.classIndex < data->classes.Count();
    const int32_t chunks = named ? 1 : (coverage.Count() + 3) / 4;
    for (int32_t c = 0; c < chunks; ++c) {
      out += "    pos ";
      if (named)
        coverage.Write(out, data, 0, -1, 1);
      else
        coverage.Write(out, data, c * 4, 4, 1);
      out += ' ';
      value.WriteFull(out);
      out += ";\n";
    }
    return;
  }
  const int32_t n = std::min(coverage.Count(), values.Count());
  for (int32_t k = 0; k < n; ++k) {
    out += "    pos ";
    coverage.At(k).Write(out);
    out += ' ';
    values.data()[k].WriteFull(out);
    out += ";\n";
  }
}

void OT_LSP_SINGLE::ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count,
                                     OT_DATA*, int32_t*) const {
  if (!positions || values.Count() == 0) return;
  const int32_t n = std::min(count, run.Count());
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = coverage.Find(run.At(i));
    if (k < 0) continue;
    if (values.Count() == 1)
      AddValue(values.data()[0], positions[i]);
    else if (k < values.Count())
      AddValue(values.data()[k], positions[i]);
  }
}

void OT_LSP_SINGLE::RegisterClasses(OT_DATA* data) {
  if (data) data->AddClass(&coverage, false);
}

// ---- Pair adjustment

namespace {
// Pair rules per subtable of the generated text.
constexpr int32_t kRulesPerSubtable = 101;
}  // namespace

OT_LSP_PAIR::~OT_LSP_PAIR() {
  OtDeleteAll(rules);
}

void OT_LSP_PAIR::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  const uint64_t a = offset;
  try {
    const uint16_t format = WordAt(cursor, a, 0);
    cursor.Charge(kOtListUnits);
    OT_COVERAGE covered;
    covered.Read(cursor, At(cursor, a, WordAt(cursor, a, 2)), font);
    valueFormat1 = int16_t(WordAt(cursor, a, 4));
    valueFormat2 = int16_t(WordAt(cursor, a, 6));
    this->format = int16_t(format);
    if (format == 1)
      ReadGlyphPairs(*this, cursor, a, font, covered);
    else if (format == 2)
      ReadClassPairs(*this, cursor, a, font, covered);
  } catch (...) {
    // The rules read before the failure stay, in the same order as ever.
    SortRules(rules);
    std::sort(emptyPairs.begin(), emptyPairs.end());
    throw;
  }
  SortRules(rules);
  std::sort(emptyPairs.begin(), emptyPairs.end());
}

void OT_LSP_PAIR::WriteFeatureText(std::string& out, OT_DATA* data) const {
  // Rules the compiler takes since the last break. Only they count, and the
  // break is written before the next such rule: a break before the first
  // rule of a lookup, with comment lines only ahead of it, is refused.
  int32_t counter = 0;
  int32_t lastFirst = -1;  // first glyph of the last class pair's first side
  for (const OT_PAIRRULE* rule : rules) {
    const int mode = rule->first.Count() > 1 || rule->second.Count() > 1 ? 2 : 0;
    const bool movesSecond = MovesSecond(*rule);
    const bool number = WritesAsRule(*rule);
    // A class-pair subtable holds every pair of the glyphs it covers, so a
    // break between two rules of one first class would leave the second to
    // a subtable that the first one's pairs never reach.
    const int32_t first = mode == 2 ? FirstGlyphIndex(rule->first) : -1;
    if (number && counter >= kRulesPerSubtable && (mode != 2 || first != lastFirst)) {
      out += "subtable;\n";
      counter = 0;
    }
    if (number) {
      ++counter;
      lastFirst = first;
    }
    if (!number) out += '#';
    out += "    pos ";
    rule->first.Write(out, data, 0, -1, mode);
    if (movesSecond) {
      out += ' ';
      rule->value1.WriteFull(out);
    }
    out += ' ';
    rule->second.Write(out, data, 0, -1, mode);
    out += ' ';
    if (movesSecond)
      rule->value2.WriteFull(out);
    else if (number)
      rule->value1.WriteAdvance(out);
    else
      rule->value1.Write(out);
    out += ";\n";
  }
}

void OT_LSP_PAIR::ApplyPositioning(const OT_COVERAGE&, OT_POSITION* positions, int32_t count,
                                   OT_DATA*, int32_t*) const {
  if (!positions) return;
  for (int32_t i = 0; i + 1 < count; ++i) {
    const int32_t k = FindPair(positions[i].glyph, positions[i + 1].glyph);
    if (k < 0) continue;
    const OT_PAIRRULE* rule = rules.data()[k];
    if (valueFormat1 != 0) AddValue(rule->value1, positions[i]);
    if (valueFormat2 != 0) AddValue(rule->value2, positions[i + 1]);
  }
}

void OT_LSP_PAIR::RegisterClasses(OT_DATA* data) {
  if (!data) return;
  for (OT_PAIRRULE* rule : rules) {
    if (rule->first.Count() > 1) data->AddClass(&rule->first, true);
    if (rule->second.Count() > 1) data->AddClass(&rule->second, true);
  }
}

int32_t OT_LSP_PAIR::FindPair(int32_t first, int32_t second) const {
  for (int32_t k = 0; k < rules.Count(); ++k) {
    const OT_PAIRRULE* rule = rules.data()[k];
    if (rule->first.FindGlyphIndex(first) >= 0 && rule->second.FindGlyphIndex(second) >= 0)
      return k;
  }
  return -1;
}

int32_t OT_LSP_PAIR::MatchPair(int32_t first, int32_t second) const {
  if (format == 2) {
    if (!HoldsGlyph(heldFirsts, first) || HoldsGlyph(strandedSeconds, second)) return kNotHeld;
    const int32_t k = FindPair(first, second);
    return k >= 0 ? k : kHeldZero;
  }
  const int32_t k = FindPair(first, second);
  if (k >= 0) return k;
  if (first < 0 || first > 0xFFFF || second < 0 || second > 0xFFFF) return kNotHeld;
  const uint32_t key = uint32_t(first) << 16 | uint32_t(second);
  return std::binary_search(emptyPairs.begin(), emptyPairs.end(), key) ? kHeldZero : kNotHeld;
}

bool OT_LSP_PAIR::MovesSecond(const OT_PAIRRULE& rule) const {
  return valueFormat2 != 0 && !rule.value2.IsEmpty();
}

bool OT_LSP_PAIR::WritesAsRule(const OT_PAIRRULE& rule) const {
  // The compiler takes a pair adjustment only as one number, the first
  // glyph's advance. A rule that moves the second glyph is written as it
  // applies, a value record after each side, but as a comment line: the
  // compiler has no form for it, and as a number it would move the first
  // glyph instead. Any other rule the number cannot hold (a placement, a
  // vertical advance) is kept as a comment line too, as the attachments are.
  return !MovesSecond(rule) && (valueFormat1 == 0 || rule.value1.OnlyAdvance());
}

void ApplyPairSubtables(const EXARRAY<OT_LOOKUP_SUBTABLE*>& subtables, OT_POSITION* positions,
                        int32_t count) {
  if (!positions) return;
  for (int32_t i = 0; i + 1 < count; ++i) {
    for (const OT_LOOKUP_SUBTABLE* subtable : subtables) {
      const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(subtable);
      if (!pair) continue;
      const int32_t k = pair->MatchPair(positions[i].glyph, positions[i + 1].glyph);
      if (k == OT_LSP_PAIR::kNotHeld) continue;
      if (k >= 0) {
        const OT_PAIRRULE* rule = pair->rules.data()[k];
        if (pair->valueFormat1 != 0) AddValue(rule->value1, positions[i]);
        if (pair->valueFormat2 != 0) AddValue(rule->value2, positions[i + 1]);
      }
      break;
    }
  }
}

namespace {

// What finding the rules of value 0 of one lookup's text may cost, in rules
// and glyphs looked at. Real fonts hold few pairs without a rule and need a
// tiny part of it; past it the text keeps no more of them.
constexpr int64_t kZeroRuleWork = int64_t(1) << 26;

// The rules the compiler takes of the later subtables, by each glyph of
// their first sides.
using LaterRules = std::unordered_map<uint16_t, std::vector<const OT_PAIRRULE*>>;

// Whether the text holds a line the compiler takes as a rule: not blank, not
// a comment and not a subtable break.
bool HasCompilerRuleLine(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t first = text.find_first_not_of(" \t", start);
    if (first < end && text[first] != '#' && text.compare(first, 9, "subtable;") != 0) return true;
    start = end + 1;
  }
  return false;
}

// The glyph of index glyph in the list; the list must hold it.
const OT_GLYPHREF& GlyphOfIndex(const OT_COVERAGE& list, uint16_t glyph) {
  return list.At(std::max(0, list.FindGlyphIndex(glyph)));
}

// A later rule the compiler takes for the pair, null when none.
const OT_PAIRRULE* LaterRuleOf(const LaterRules& later, uint16_t first, uint16_t second,
                               int64_t& work) {
  const auto found = later.find(first);
  if (found == later.end()) return nullptr;
  for (const OT_PAIRRULE* rule : found->second) {
    work -= 1 + rule->second.Count();
    if (work < 0) return nullptr;
    if (rule->second.FindGlyphIndex(second) >= 0) return rule;
  }
  return nullptr;
}

// Rules of value 0 for what the subtable holds without a rule the compiler
// takes, where a later subtable's rule would otherwise adjust it.
std::string ZeroRules(const OT_LSP_PAIR& pair, const LaterRules& later, OT_DATA* data,
                      int64_t& work) {
  std::string out;
  if (pair.format != 2) {
    // Glyph pairs: each pair the subtable holds on its own.
    const auto zeroRule = [&](uint16_t first, uint16_t second) {
      const OT_PAIRRULE* rule = LaterRuleOf(later, first, second, work);
      if (!rule) return;
      out += "    pos ";
      GlyphOfIndex(rule->first, first).Write(out);
      out += ' ';
      GlyphOfIndex(rule->second, second).Write(out);
      out += " 0;\n";
    };
    for (const uint32_t key : pair.emptyPairs)
      zeroRule(uint16_t(key >> 16), uint16_t(key));
    for (const OT_PAIRRULE* rule : pair.rules)
      if (!pair.WritesAsRule(*rule) && rule->first.Count() == 1 && rule->second.Count() == 1)
        zeroRule(rule->first.At(0).glyphIndex, rule->second.At(0).glyphIndex);
    return out;
  }
  // Class pairs: the compiled subtable covers only the first glyphs of the
  // class pairs the compiler takes. The other glyphs the subtable holds are
  // added as one more first class, with a value of 0; its second side is the
  // last class pair's, which keeps it in the same compiled subtable, or else
  // a second glyph of a pair it holds.
  std::unordered_set<uint16_t> covered;
  const OT_PAIRRULE* lastClassPair = nullptr;
  for (const OT_PAIRRULE* rule : pair.rules) {
    if (!pair.WritesAsRule(*rule) || (rule->first.Count() <= 1 && rule->second.Count() <= 1))
      continue;
    lastClassPair = rule;
    work -= rule->first.Count();
    for (const OT_GLYPHREF& g : rule->first.glyphs)
      covered.insert(g.glyphIndex);
  }
  OT_COVERAGE firsts;
  const OT_PAIRRULE* laterRule = nullptr;
  for (const uint16_t g : pair.heldFirsts) {
    if (--work < 0) break;
    if (covered.count(g)) continue;
    const auto found = later.find(g);
    if (found == later.end() || found->second.empty()) continue;
    if (!laterRule) laterRule = found->second.front();
    firsts.Append(GlyphOfIndex(found->second.front()->first, g));
  }
  if (!laterRule) return out;
  out += "    pos ";
  firsts.Write(out, nullptr, 0, -1, 2);
  out += ' ';
  if (lastClassPair) {
    lastClassPair->second.Write(out, data, 0, -1, 2);
  } else {
    laterRule->second.Write(out, nullptr, 0, 1, 2);
  }
  out += " 0;\n";
  return out;
}

}  // namespace

void WritePairLookupText(const EXARRAY<OT_LOOKUP_SUBTABLE*>& subtables, std::string& out,
                         OT_DATA* data, size_t limit) {
  const int32_t n = subtables.Count();
  // Found from the last subtable back, since each needs the rules after it.
  std::vector<std::string> zeros(static_cast<size_t>(n));
  LaterRules later;
  int64_t work = kZeroRuleWork;
  for (int32_t s = n - 1; s >= 0 && work > 0; --s) {
    const auto* pair = dynamic_cast<const OT_LSP_PAIR*>(subtables.data()[s]);
    if (!pair) continue;
    if (!later.empty()) zeros[size_t(s)] = ZeroRules(*pair, later, data, work);
    for (const OT_PAIRRULE* rule : pair->rules) {
      if (!pair->WritesAsRule(*rule)) continue;
      work -= rule->first.Count();
      if (work < 0) break;
      for (const OT_GLYPHREF& g : rule->first.glyphs)
        later[g.glyphIndex].push_back(rule);
    }
  }
  // A subtable break keeps each subtable's pairs from the compiled subtables
  // of the others. The compiler takes a break only after a rule.
  bool ruleWritten = false;
  for (int32_t s = 0; s < n && out.size() <= limit; ++s) {
    const OT_LOOKUP_SUBTABLE* subtable = subtables.data()[s];
    if (!subtable) continue;
    std::string part;
    subtable->WriteFeatureText(part, data);
    part += zeros[size_t(s)];
    const bool rules = HasCompilerRuleLine(part);
    if (rules && ruleWritten) out += "subtable;\n";
    ruleWritten = ruleWritten || rules;
    out += part;
  }
}

// ---- Cursive attachment

OT_LSP_CURSIVE::~OT_LSP_CURSIVE() = default;

void OT_LSP_CURSIVE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  const uint64_t a = offset;
  WordAt(cursor, a, 0);  // the format: every value is read alike
  coverage.Read(cursor, At(cursor, a, WordAt(cursor, a, 2)), font);
  const int32_t n = std::min<int32_t>(WordAt(cursor, a, 4), coverage.Count());
  for (int32_t i = 0; i < n; ++i) {
    GLYPH* glyph = GlyphOf(font, coverage, i);
    if (!glyph) continue;
    OT_ENTRYEXIT record;
    record.coverageIndex = i;
    record.entry = ReadNamedAnchor(cursor, a, WordAt(cursor, a, 6 + 4 * uint64_t(i)), "cursive%u",
                                   uint32_t(i));
    record.exit = ReadNamedAnchor(cursor, a, WordAt(cursor, a, 8 + 4 * uint64_t(i)), "_cursive%u",
                                  uint32_t(i));
    if (!IsAbsent(record.entry)) CopyToGlyph(cursor, glyph, record.entry);
    if (!IsAbsent(record.exit)) CopyToGlyph(cursor, glyph, record.exit);
    cursor.Charge(2 * kOtAnchorUnits);
    records.Append(&record, 1);
  }
}

void OT_LSP_CURSIVE::WriteFeatureText(std::string& out, OT_DATA*) const {
  for (const OT_ENTRYEXIT& record : records) {
    if (record.coverageIndex < 0 || record.coverageIndex >= coverage.Count()) continue;
    out += "#    pos cursive ";
    coverage.At(record.coverageIndex).Write(out);
    out += ' ';
    WriteAnchorText(record.entry, out);
    out += ", ";
    WriteAnchorText(record.exit, out);
    out += ";\n";
  }
}

void OT_LSP_CURSIVE::RegisterClasses(OT_DATA* data) {
  if (data) data->AddClass(&coverage, false);
}

// ---- Mark-to-base attachment

OT_LSP_MARKTOBASE::~OT_LSP_MARKTOBASE() = default;

void OT_LSP_MARKTOBASE::Read(BECURSOR& cursor, uint32_t offset, FONT* font) {
  cursor.ResetBudget();
  const uint64_t a = offset;
  WordAt(cursor, a, 0);  // the format: every value is read alike
  const uint16_t markCoverage = WordAt(cursor, a, 2);
  const uint16_t baseCoverage = WordAt(cursor, a, 4);
  classCount = WordAt(cursor, a, 6);
  const uint64_t markArray = a + WordAt(cursor, a, 8);
  const uint64_t baseArray = a + WordAt(cursor, a, 10);
  marks.Read(cursor, At(cursor, a, markCoverage), font);
  bases.Read(cursor, At(cursor, a, baseCoverage), font);

  const uint32_t markCount = WordAt(cursor, markArray, 0);
  for (uint32_t d = 0; d < markCount; ++d) {
    OT_MARKRECORD record;
    const uint16_t markClass = WordAt(cursor, markArray, 2 + 4 * uint64_t(d));
    record.markClass = int16_t(markClass);
    record.anchor = ReadNamedAnchor(
        cursor, markArray, WordAt(cursor, markArray, 4 + 4 * uint64_t(d)), "_mark%u", markClass);
    cursor.Charge(kOtAnchorUnits);
    markRecords.Append(&record, 1);
    GLYPH* glyph = GlyphOf(font, marks, d);
    if (glyph && !IsAbsent(record.anchor)) CopyToGlyph(cursor, glyph, record.anchor);
  }

  // Every base record keeps classCount anchors, absent ones included, so that
  // anchor j x classCount + c stays the one of base j and class c. The offsets
  // of a glyph the font lacks are read too, though not followed: the table
  // must hold every record it counts, or a few bytes of counts could ask for
  // millions of absent anchors.
  const uint32_t baseCount = WordAt(cursor, baseArray, 0);
  const uint32_t classes = uint32_t(classCount);
  for (uint32_t i = 0; i < baseCount; ++i) {
    GLYPH* glyph = GlyphOf(font, bases, i);
    for (uint32_t h = 0; h < classes; ++h) {
      const uint16_t at = WordAt(cursor, baseArray, 2 + 2 * (uint64_t(i) * classes + h));
      OTANCHOR anchor = AbsentAnchor();
      if (glyph) anchor = ReadNamedAnchor(cursor, baseArray, at, "mark%u", h);
      cursor.Charge(kOtAnchorUnits);
      baseAnchors.Append(&anchor, 1);
      if (glyph && !IsAbsent(anchor)) CopyToGlyph(cursor, glyph, anchor);
    }
  }
}

void OT_LSP_MARKTOBASE::WriteFeatureText(std::string& out, OT_DATA* data) const {
  if (classCount <= 0) return;
  const size_t limit = out.size() + kMaxAttachmentText;
  const uint32_t classes = uint32_t(classCount);
  // The mark records of each class, in mark order, gathered once.
  std::vector<int32_t> start(size_t(classes) + 1, 0);
  std::vector<int32_t> order;
  for (const OT_MARKRECORD& record : markRecords)
    if (uint16_t(record.markClass) < classes) ++start[size_t(uint16_t(record.markClass)) + 1];
  for (size_t c = 1; c < start.size(); ++c)
    start[c] += start[c - 1];
  order.resize(size_t(start.back()));
  {
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (int32_t j = 0; j < markRecords.Count(); ++j) {
      const uint16_t c = uint16_t(markRecords.data()[j].markClass);
      if (c < classes) order[size_t(next[c]++)] = j;
    }
  }

  for (uint32_t c = 0; c < classes; ++c) {
    OT_COVERAGE set;
    for (int32_t k = start[c]; k < start[c + 1]; ++k)
      if (order[size_t(k)] < marks.Count()) set.Append(marks.At(order[size_t(k)]));
    for (int32_t k = start[c]; k < start[c + 1]; ++k) {
      const int32_t j = order[size_t(k)];
      if (j >= marks.Count()) continue;
      out += "#    mark ";
      marks.At(j).Write(out);
      out += ' ';
      WriteAnchorText(markRecords.data()[j].anchor, out);
      out += ";\n";
    }
    for (int32_t j = 0; j < bases.Count(); ++j) {
      const uint64_t anchor = uint64_t(j) * classes + c;
      if (anchor >= uint64_t(baseAnchors.Count())) break;
      if (out.size() > limit) return;
      out += "#    pos ";
      bases.At(j).Write(out);
      out += " mark ";
      set.Write(out, data, 0, -1, 1);
      out += ' ';
      WriteAnchorText(baseAnchors.data()[anchor], out);
      out += ";\n";
    }
  }
}

void OT_LSP_MARKTOBASE::RegisterClasses(OT_DATA* data) {
  if (!data) return;
  data->AddClass(&marks, false);
  data->AddClass(&bases, false);
}
