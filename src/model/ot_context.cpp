#include "model/ot_context.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/ot_data.h"

namespace {

// Work the feature text of one context subtable may spend on its nested
// lookups while it builds the inline replacements of all its rules. A lookup
// walk may copy the rest of its run at every glyph, so a run of n glyphs
// counts n * n; real subtables stay far below. It is counted over the whole
// subtable, since a hostile one repeats one costly rule through shared offsets.
constexpr int64_t kTextRunLimit = int64_t(1) << 24;

// What the VOLT text of one context subtable, with everything its nested
// lookups write inside it, may add to the stream. Each rule writes the whole
// of its nested lookup, so rules naming a lookup of many rules, or lookups
// naming each other, multiply: a cycle of a hundred rules would write each
// rule a hundred million times within the nesting depth. Real fonts stay far
// below; past it the remaining rules are left out.
constexpr size_t kVoltTextLimit = size_t(16) << 20;

// Rules and nested subtables that the VOLT text of one context subtable may
// visit. A rule may write nothing (past the nesting depth, or without a
// usable lookup) and still be walked once for every rule written above it,
// so thousands of such rules cost billions of steps while the text stays
// small. Real fonts visit far fewer.
constexpr int64_t kVoltVisitLimit = int64_t(1) << 24;

// Whether the VOLT text begun at start may write one more rule or nested
// subtable; counts the visit against the data's allowance.
bool VoltRoomLeft(const std::string& out, size_t start, OT_DATA* data) {
  if (out.size() < start || out.size() - start > kVoltTextLimit) return false;
  if (!data) return true;
  if (data->textWork.voltVisitsLeft <= 0) return false;
  --data->textWork.voltVisitsLeft;
  return true;
}

// Rules that context subtables applied as nested lookups may try while the
// feature text of one context subtable is written. Its inline replacements
// apply nested lookups, and a nested context lookup tries its rules at every
// glyph: a small table of shared offsets can hold a million rules that name
// their own lookup, and every one of them would try the million again.
constexpr int64_t kTextTryLimit = int64_t(1) << 24;

// Gives the feature text being written its tries and its replacement work
// (OT_DATA::textWork), unless an outer writer already did. Without layout
// data no nested lookup can run, so there is nothing to bound.
struct TextTries {
  OT_DATA* data;
  bool outer;
  explicit TextTries(OT_DATA* d) : data(d), outer(d && d->textWork.triesLeft < 0) {
    if (outer) {
      data->textWork.triesLeft = kTextTryLimit;
      data->textWork.runLeft = kTextRunLimit;
    }
  }
  ~TextTries() {
    if (outer) data->textWork.triesLeft = -1;
  }
  TextTries(const TextTries&) = delete;
  TextTries& operator=(const TextTries&) = delete;
};

// Counts one level of nested lookups for as long as it lives, so that a rule
// naming its own lookup, or a cycle of lookups, stops at kOtMaxNesting.
struct NestingGuard {
  OT_DATA* data;
  explicit NestingGuard(OT_DATA* d) : data(d) { ++data->nesting; }
  ~NestingGuard() { --data->nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

// The lookup at index of the data's list when it can act: held, and with a
// subtable to ask for its sequence counts. Anything else is treated as if the
// rule had no record for the position.
OT_LOOKUP* UsableLookup(const OT_DATA* data, int64_t index) {
  if (!data || index < 0 || index >= data->lookups.Count()) return nullptr;
  OT_LOOKUP* lookup = data->lookups.data()[index];
  if (!lookup || lookup->subtables.Count() == 0 || !lookup->subtables.data()[0]) return nullptr;
  return lookup;
}

// A new glyph set from the coverage table at position.
void ReadCoverageSet(BECURSOR& cursor, uint32_t position, FONT* font, EXARRAY<OT_COVERAGE*>& sets) {
  cursor.Charge(kOtListUnits);
  auto set = std::make_unique<OT_COVERAGE>();
  set->Read(cursor, position, font);
  OtAppendOwned(sets, std::move(set));
}

// The glyphs of every class of a definition, gathered in one pass: a rule
// set may name classes of a large definition at thousands of positions, and
// scanning the whole definition for each would cost far more than the budget
// charges for an empty class.
class ClassGlyphs {
 public:
  explicit ClassGlyphs(const OT_CLASSDEFINITION& classes) : classes_(classes) {
    const uint16_t* values = classes.classes.data();
    for (int32_t i = 0; i < classes.classes.Count(); ++i)
      members_[values[i]].push_back(i);
  }

  // A new glyph set holding every glyph of one class, in definition order.
  void AddSet(BECURSOR& cursor, uint16_t classValue, EXARRAY<OT_COVERAGE*>& sets) const {
    cursor.Charge(kOtListUnits);
    auto set = std::make_unique<OT_COVERAGE>();
    const auto found = members_.find(classValue);
    if (found != members_.end()) {
      cursor.Charge(int64_t(found->second.size()));
      set->glyphs.GrowBy(int32_t(found->second.size()));
      for (int32_t i : found->second)
        set->Append(classes_.glyphs.data()[i]);
    }
    OtAppendOwned(sets, std::move(set));
  }

 private:
  const OT_CLASSDEFINITION& classes_;
  std::unordered_map<uint16_t, std::vector<int32_t>> members_;
};

// count lookup records starting at position.
void ReadRecords(BECURSOR& cursor, uint32_t position, uint32_t count, OT_CONTEXT& rule) {
  cursor.Charge(count);  // each record as one glyph reference
  for (uint32_t i = 0; i < count; ++i) {
    OT_LOOKUPRECORD record;
    record.sequenceIndex = cursor.ReadWord(position + 4 * i);
    record.lookupIndex = cursor.ReadWord(position + 4 * i + 2);
    rule.records.Append(&record, 1);
  }
}

// A new rule, charged as a list: rules too may be reached through shared
// offsets.
std::unique_ptr<OT_CONTEXT> NewRule(BECURSOR& cursor) {
  cursor.Charge(kOtListUnits);
  return std::make_unique<OT_CONTEXT>();
}

// A set item of the VOLT context: one glyph by name, else the set's group.
void WriteVoltItem(std::string& out, const OT_COVERAGE& set) {
  if (set.Count() == 1) {
    out += " GLYPH \"";
    out += set.At(0).name;
    out += '"';
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " GROUP \"Group %.3d\"", set.groupNumber);
  out += buffer;
}

// The nested lookup of every input position (-1 for none) in one walk.
// Sequence indexes count the glyphs as earlier nested lookups left them, so
// they are walked back onto input positions: a record's lookup covers the
// glyphs its first subtable consumes and moves the sequence on by what it
// produces. The input position always advances, so the walk ends whatever
// the nested lookups answer; records are found through a sorted copy, so a
// rule of many positions and records costs little more than its length.
std::vector<int32_t> NestedLookupsOf(const OT_CONTEXT& rule, OT_DATA* data) {
  const int32_t m = rule.input.Count();
  std::vector<int32_t> lookups(static_cast<size_t>(m), -1);
  if (!data || data->nesting >= kOtMaxNesting || rule.records.Count() == 0) return lookups;
  // (sequence index, record index): the first record of an index sorts first.
  std::vector<std::pair<int32_t, int32_t>> bySequence;
  bySequence.reserve(size_t(rule.records.Count()));
  for (int32_t r = 0; r < rule.records.Count(); ++r) {
    bySequence.push_back({rule.records.data()[r].sequenceIndex, r});
  }
  std::sort(bySequence.begin(), bySequence.end());
  auto findRecord = [&](int64_t s) -> int32_t {
    if (s > 0xFFFF) return -1;
    const std::pair<int32_t, int32_t> key{int32_t(s), -1};
    auto it = std::lower_bound(bySequence.begin(), bySequence.end(), key);
    return it != bySequence.end() && it->first == s ? it->second : -1;
  };
  int64_t s = 0;
  for (int32_t i = 0; i < m;) {
    const int32_t r = findRecord(s);
    const int64_t index =
        r < 0 ? -1 : int64_t(rule.records.data()[r].lookupIndex) + data->lookupBase;
    OT_LOOKUP* lookup = r < 0 ? nullptr : UsableLookup(data, index);
    if (!lookup) {
      ++s;
      ++i;
      continue;
    }
    int32_t consumed = 1;
    int32_t produced = 1;
    lookup->subtables.data()[0]->GetSequenceCounts(&consumed, &produced);
    if (consumed < 1) consumed = 1;
    if (produced < 0) produced = 0;
    const int32_t end = int32_t(std::min<int64_t>(int64_t(i) + consumed, m));
    for (; i < end; ++i)
      lookups[size_t(i)] = int32_t(index);
    s += produced;
  }
  return lookups;
}

// For each position, how many later positions share its nested lookup.
std::vector<int32_t> LaterSharing(const std::vector<int32_t>& lookups) {
  std::vector<int32_t> later(lookups.size(), 0);
  std::unordered_map<int32_t, int32_t> seen;
  for (size_t k = lookups.size(); k-- > 0;) {
    if (lookups[k] >= 0) later[k] = seen[lookups[k]]++;
  }
  return later;
}

}  // namespace

OT_CONTEXT::~OT_CONTEXT() {
  OtDeleteAll(backtrack);
  OtDeleteAll(input);
  OtDeleteAll(lookahead);
}

bool OT_CONTEXT::MatchSets(const OT_COVERAGE& run, int32_t start,
                           const EXARRAY<OT_COVERAGE*>& sets) {
  const int32_t count = sets.Count();
  if (start < 0 || int64_t(start) + count > run.Count()) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (sets.data()[i]->Find(run.At(start + i)) < 0) return false;
  }
  return true;
}

bool OT_CONTEXT::Matches(const OT_COVERAGE& run, OT_DATA*, int32_t position) const {
  const int32_t b = backtrack.Count();
  const int32_t l = lookahead.Count();
  // A rule without input positions would consume nothing; it never applies,
  // and must not hide the rules after it.
  if (input.Count() == 0) return false;
  if (position < b || int64_t(position) >= int64_t(run.Count()) - l) return false;
  for (int32_t k = 0; k < b; ++k) {
    if (backtrack.data()[k]->Find(run.At(position - 1 - k)) < 0) return false;
  }
  return MatchSets(run, position, input) && MatchSets(run, position + input.Count(), lookahead);
}

int32_t OT_CONTEXT::FindRecord(int32_t sequenceIndex) const {
  for (int32_t i = 0; i < records.Count(); ++i) {
    if (records.data()[i].sequenceIndex == sequenceIndex) return i;
  }
  return -1;
}

int32_t OT_CONTEXT::LookupAt(int32_t q, OT_DATA* data) const {
  if (q < 0 || q >= input.Count()) return -1;
  return NestedLookupsOf(*this, data)[size_t(q)];
}

int32_t OT_CONTEXT::Apply(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA* data,
                          int32_t* position) const {
  const int32_t p = *position;
  const int32_t m = input.Count();
  if (p < 0 || int64_t(p) + m > in.Count()) return 0;
  const std::vector<int32_t> lookupOf = NestedLookupsOf(*this, data);
  const std::vector<int32_t> later = LaterSharing(lookupOf);

  int32_t written = 0;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t L = lookupOf[size_t(k)];
    if (L < 0) {
      out.Append(in.At(p + k));
      ++written;
      continue;
    }
    const int32_t n = 1 + later[size_t(k)];
    OT_COVERAGE run;
    for (int32_t j = 0; j < n; ++j)
      run.Append(in.At(p + k + j));
    OT_COVERAGE result;
    {
      NestingGuard guard(data);
      data->lookups.data()[L]->ApplySubstitution(run, result, data, 0);
    }
    for (int32_t j = 0; j < result.Count(); ++j)
      out.Append(result.At(j));
    written += result.Count();
    k += n - 1;
  }
  *position = p + m;
  return written;
}

void OT_CONTEXT::WriteFeatureText(std::string& out, OT_DATA* data) const {
  TextTries tries(data);
  if (data) data->textWork.tryRefused = false;
  const int32_t m = input.Count();
  const std::vector<int32_t> lookupOf = NestedLookupsOf(*this, data);
  const std::vector<int32_t> later = LaterSharing(lookupOf);

  // An empty input set at a nested lookup is shown with the glyphs that
  // lookup takes. The fill goes into a set of its own: the rule's set stays
  // as read, so writing the text never changes what the rule matches.
  std::vector<std::unique_ptr<OT_COVERAGE>> filled(static_cast<size_t>(m));
  auto setAt = [&](int32_t k) -> const OT_COVERAGE& {
    return filled[size_t(k)] ? *filled[size_t(k)] : *input.data()[k];
  };
  int32_t nestedCount = 0;
  bool lastIsLigature = false;
  for (int32_t k = 0; k < m; ++k) {
    const int32_t L = lookupOf[size_t(k)];
    if (L < 0) continue;
    ++nestedCount;
    const OT_LOOKUP* lookup = data->lookups.data()[L];
    if (input.data()[k]->Count() == 0) {
      auto set = std::make_unique<OT_COVERAGE>();
      // Many rules may each fill a set from one large nested lookup: the
      // glyphs collected come out of the subtable's allowance too. Once it is
      // spent the set stays empty, and so the line becomes a comment.
      if (data->textWork.runLeft > 0) {
        for (const OT_LOOKUP_SUBTABLE* subtable : lookup->subtables) {
          if (subtable) subtable->CollectInputGlyphs(*set);
        }
        data->textWork.runLeft -= set->Count();
      }
      filled[size_t(k)] = std::move(set);
    }
    lastIsLigature = lookup->lookupType == 4;
  }
  const bool hasRecords = records.Count() > 0;
  // Several nested substitutions read as one replacement only when the last
  // is a ligature; otherwise the line cannot say what the rule does.
  bool comment = nestedCount > 1 && !lastIsLigature;
  // A rule whose records name no usable lookup would give "by" nothing to
  // replace with, and a set that holds no glyph cannot be written; such
  // lines would stop the compiler, so they become comments too.
  if (hasRecords && nestedCount == 0) comment = true;

  std::string line(hasRecords ? "    sub" : "    ignore sub");
  auto writeSet = [&](const OT_COVERAGE& set) {
    if (set.Count() == 0) comment = true;
    line += ' ';
    set.Write(line, data, 0, -1, 1);
  };
  for (int32_t k = backtrack.Count() - 1; k >= 0; --k)
    writeSet(*backtrack.data()[k]);
  for (int32_t k = 0; k < m; ++k) {
    writeSet(setAt(k));
    if (hasRecords ? lookupOf[size_t(k)] >= 0 : k == 0) line += '\'';
  }
  for (int32_t k = 0; k < lookahead.Count(); ++k)
    writeSet(*lookahead.data()[k]);

  if (hasRecords) {
    line += " by";
    // Each nested lookup is replaced inline by what it makes of the glyphs of
    // its positions, glyph k of every set taken together. A hostile rule can
    // ask for sets of thousands of glyphs times thousands of positions; once
    // the subtable's kTextRunLimit is spent the line is cut short and left as
    // a comment.
    bool cut = false;
    int32_t lists = 0;       // replacement lists written
    int64_t replaced = 0;    // glyphs in them
    int32_t markedSize = 0;  // glyphs of the first marked set
    for (int32_t e = 0; e < m && !cut; ++e) {
      const int32_t L = lookupOf[size_t(e)];
      if (L < 0) continue;
      const int32_t n = 1 + later[size_t(e)];
      OT_COVERAGE replacement;
      const OT_COVERAGE& first = setAt(e);
      for (int32_t k = 0; k < first.Count(); ++k) {
        data->textWork.runLeft -= int64_t(n) * n;
        if (data->textWork.runLeft < 0) {
          comment = cut = true;
          break;
        }
        OT_COVERAGE run;
        for (int32_t j = 0; j < n; ++j) {
          const OT_COVERAGE& set = setAt(e + j);
          if (set.Count() == 0) continue;
          run.Append(set.At(std::min(k, set.Count() - 1)));
        }
        OT_COVERAGE result;
        {
          NestingGuard guard(data);
          data->lookups.data()[L]->ApplySubstitution(run, result, data, 0);
        }
        for (int32_t j = 0; j < result.Count(); ++j)
          replacement.Append(result.At(j));
      }
      if (lists++ == 0) markedSize = first.Count();
      replaced += replacement.Count();
      line += ' ';
      replacement.Write(line, data, 0, -1, 1);
      e += n - 1;
    }
    // The compiler takes a contextual replacement only as one glyph, or, for
    // a single marked position, one glyph per glyph of its set. Anything else
    // (a sequence, nothing, a list of the wrong size) would stop the compile
    // of the whole feature file, so the line stays as a comment.
    const bool compiles =
        lists == 1 && (replaced == 1 || (nestedCount == 1 && replaced == markedSize));
    // Nested lookups cut short give no true replacement.
    if (!compiles || (data && data->textWork.tryRefused)) comment = true;
  }
  if (comment) out += '#';
  out += line;
  out += ";\n";
}

void OT_CONTEXT::WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const {
  // Only the first record reaches this text; without one, or when its lookup
  // cannot act, the rule has no substitution to show and writes nothing.
  if (records.Count() == 0 || !data || data->nesting >= kOtMaxNesting) return;
  const OT_LOOKUPRECORD& record = records.data()[0];
  OT_LOOKUP* lookup = UsableLookup(data, int64_t(record.lookupIndex) + data->lookupBase);
  if (!lookup) return;
  const int32_t s = record.sequenceIndex;
  const int32_t b = backtrack.Count();
  const int32_t m = input.Count();
  const int32_t l = lookahead.Count();

  out += "IN_CONTEXT\r";
  if (s + b > 0) {
    out += " LEFT";
    for (int32_t k = b - 1; k >= 0; --k)
      WriteVoltItem(out, *backtrack.data()[k]);
    for (int32_t k = 0; k < s && k < m; ++k)
      WriteVoltItem(out, *input.data()[k]);
    out += '\r';
  }
  if (m + l - s - 1 > 0) {
    out += " RIGHT";
    for (int32_t k = s + 1; k < m; ++k)
      WriteVoltItem(out, *input.data()[k]);
    for (int32_t k = 0; k < l; ++k)
      WriteVoltItem(out, *lookahead.data()[k]);
    out += '\r';
  }
  out += "END_CONTEXT\r";
  out += "AS_SUBSTITUTION\r";
  {
    NestingGuard guard(data);
    // A nested lookup may hold many subtables, each written whole.
    for (const OT_LOOKUP_SUBTABLE* subtable : lookup->subtables) {
      if (!VoltRoomLeft(out, data->textWork.voltStart, data)) break;
      if (subtable) subtable->WriteVoltText(out, data, font);
    }
  }
  out += "END_SUBSTITUTION\r";
}

OT_LSS_CHAINED_CONTEXT::~OT_LSS_CHAINED_CONTEXT() {
  OtDeleteAll(rules);
}

void OT_LSS_CHAINED_CONTEXT::Read(BECURSOR& cursor, uint32_t a, FONT* font) {
  cursor.ResetBudget();
  if (cursor.ReadWord(a) != 3) return;
  auto rule = NewRule(cursor);
  uint32_t position = a + 2;
  for (EXARRAY<OT_COVERAGE*>* sets : {&rule->backtrack, &rule->input, &rule->lookahead}) {
    const uint32_t count = cursor.ReadWord(position);
    position += 2;
    for (uint32_t i = 0; i < count; ++i, position += 2) {
      ReadCoverageSet(cursor, a + cursor.ReadWord(position), font, *sets);
    }
  }
  const uint32_t recordCount = cursor.ReadWord(position);
  ReadRecords(cursor, position + 2, recordCount, *rule);
  OtAppendOwned(rules, std::move(rule));
}

void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::string& out, OT_DATA* data) const {
  TextTries tries(data);
  for (const OT_CONTEXT* rule : rules)
    rule->WriteFeatureText(out, data);
}

void OT_LSS_CHAINED_CONTEXT::WriteVoltText(std::string& out, OT_DATA* data, FONT* font) const {
  // Past the nesting depth every rule writes nothing; walking them anyway
  // would cost the whole list for each rule written above.
  if (data && data->nesting >= kOtMaxNesting) return;
  // Nested subtables measure against where the outermost one began, and
  // share its visits.
  size_t ownStart = out.size();
  size_t& start = data ? data->textWork.voltStart : ownStart;
  if (data && data->nesting == 0) {
    start = out.size();
    data->textWork.voltVisitsLeft = kVoltVisitLimit;
  }
  for (const OT_CONTEXT* rule : rules) {
    if (!VoltRoomLeft(out, start, data)) break;
    rule->WriteVoltText(out, data, font);
  }
}

int32_t OT_LSS_CHAINED_CONTEXT::ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out,
                                                  OT_DATA* data, int32_t* position) const {
  for (const OT_CONTEXT* rule : rules) {
    if (data && data->textWork.triesLeft >= 0) {
      if (data->textWork.triesLeft == 0) {
        data->textWork.tryRefused = true;
        return 0;
      }
      --data->textWork.triesLeft;
    }
    if (!rule->Matches(in, data, *position)) continue;
    const int32_t start = *position;
    const int32_t written = rule->Apply(in, out, data, position);
    // Nested lookups that leave nothing count as the rule not applying; the
    // walk then copies the glyph, from where it stood.
    if (written <= 0) *position = start;
    return written;
  }
  return 0;
}

void OT_LSS_CHAINED_CONTEXT::RegisterClasses(OT_DATA* data) {
  for (OT_CONTEXT* rule : rules) {
    for (OT_COVERAGE* set : rule->backtrack)
      data->AddClass(set, false);
    for (OT_COVERAGE* set : rule->input)
      data->AddClass(set, false);
    for (OT_COVERAGE* set : rule->lookahead)
      data->AddClass(set, false);
  }
}

OT_LSS_CONTEXT::~OT_LSS_CONTEXT() = default;

void OT_LSS_CONTEXT::Read(BECURSOR& cursor, uint32_t a, FONT* font) {
  cursor.ResetBudget();
  const uint16_t format = cursor.ReadWord(a);
  if (format == 3) {
    auto rule = NewRule(cursor);
    const uint32_t inputCount = cursor.ReadWord(a + 2);
    const uint32_t recordCount = cursor.ReadWord(a + 4);
    for (uint32_t i = 0; i < inputCount; ++i) {
      ReadCoverageSet(cursor, a + cursor.ReadWord(a + 6 + 2 * i), font, rule->input);
    }
    ReadRecords(cursor, a + 6 + 2 * inputCount, recordCount, *rule);
    OtAppendOwned(rules, std::move(rule));
    return;
  }
  if (format == 2) {
    // The subtable's coverage only speeds up a search; the classes say it all.
    OT_CLASSDEFINITION classes;
    classes.Read(cursor, a + cursor.ReadWord(a + 4), font);
    const ClassGlyphs classGlyphs(classes);
    const uint32_t setCount = cursor.ReadWord(a + 6);
    for (uint32_t i = 0; i < setCount; ++i) {
      const uint16_t setOffset = cursor.ReadWord(a + 8 + 2 * i);
      if (setOffset == 0) continue;
      const uint32_t set = a + setOffset;
      const uint32_t ruleCount = cursor.ReadWord(set);
      for (uint32_t j = 0; j < ruleCount; ++j) {
        const uint32_t at = set + cursor.ReadWord(set + 2 + 2 * j);
        const uint32_t glyphCount = cursor.ReadWord(at);
        const uint32_t recordCount = cursor.ReadWord(at + 2);
        auto rule = NewRule(cursor);
        // A rule of no glyphs gets no input set and so never matches.
        if (glyphCount > 0) classGlyphs.AddSet(cursor, uint16_t(i), rule->input);
        for (uint32_t k = 1; k < glyphCount; ++k) {
          classGlyphs.AddSet(cursor, cursor.ReadWord(at + 4 + 2 * (k - 1)), rule->input);
        }
        const uint32_t values = glyphCount > 0 ? glyphCount - 1 : 0;
        ReadRecords(cursor, at + 4 + 2 * values, recordCount, *rule);
        OtAppendOwned(rules, std::move(rule));
      }
    }
    return;
  }
  if (format == 1) {
    cursor.Charge(kOtListUnits);
    OT_COVERAGE coverage;
    coverage.Read(cursor, a + cursor.ReadWord(a + 2), font);
    const uint32_t setCount = cursor.ReadWord(a + 4);
    for (uint32_t i = 0; i < setCount; ++i) {
      const uint16_t setOffset = cursor.ReadWord(a + 6 + 2 * i);
      // Set i belongs to covered glyph i; a set past the coverage has no
      // first glyph to match, so it adds no rule.
      if (setOffset == 0 || int64_t(i) >= coverage.Count()) continue;
      const uint32_t set = a + setOffset;
      const uint32_t ruleCount = cursor.ReadWord(set);
      for (uint32_t j = 0; j < ruleCount; ++j) {
        const uint32_t at = set + cursor.ReadWord(set + 2 + 2 * j);
        const uint32_t glyphCount = cursor.ReadWord(at);
        const uint32_t recordCount = cursor.ReadWord(at + 2);
        auto rule = NewRule(cursor);
        if (glyphCount > 0) {
          cursor.Charge(kOtListUnits + 1);
          auto first = std::make_unique<OT_COVERAGE>();
          first->Append(coverage.At(int32_t(i)));
          OtAppendOwned(rule->input, std::move(first));
        }
        for (uint32_t k = 1; k < glyphCount; ++k) {
          cursor.Charge(kOtListUnits);
          auto next = std::make_unique<OT_COVERAGE>();
          next->AppendGlyph(cursor, font, cursor.ReadWord(at + 4 + 2 * (k - 1)));
          OtAppendOwned(rule->input, std::move(next));
        }
        const uint32_t values = glyphCount > 0 ? glyphCount - 1 : 0;
        ReadRecords(cursor, at + 4 + 2 * values, recordCount, *rule);
        OtAppendOwned(rules, std::move(rule));
      }
    }
  }
}
