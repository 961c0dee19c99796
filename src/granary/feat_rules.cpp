// Rules, lookups and language systems: every rule of a feature block is
// validated here and placed into a lookup (a new one whenever script,
// language, feature, table, type, flag or label changes), named lookups and
// their references are registered, a feature is registered again under every
// further language system, and the 'aalt' feature is collected from the
// features it names and built at the end of the parse.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "granary/feat_internal.h"
#include "granary/feat_reader.h"
#include "granary/otc_builders.h"

namespace {

// Stands in the script, language and feature fields of a state that no rule has filled yet. Its
// companions there are table -1, type 0 and label 0xFFFF, and the code tests the table or the
// type, not this tag, to see whether a lookup exists.
constexpr uint32_t kNoTag = 0xFFFFFFFFu;
constexpr uint32_t kTagLatn = 0x6C61746E;
constexpr uint32_t kTagSize = 0x73697A65;
constexpr uint32_t kDflt = kOtcDefaultTag;
// The default language written in lower case. A language system named so
// would reach the table as a language of its own, and the default language
// system, the one engines fall back to, would be missing.
constexpr uint32_t kLowerDflt = 0x64666C74;

// Statements that name a language pass their tag through here before comparing or storing it, so
// that both spellings of the default language count as one. Without it the duplicate check of
// "languagesystem" and the default-language tests in PlaceRule would miss the lower-case form.
uint32_t LanguageTag(uint32_t tag) {
  return tag == kLowerDflt ? kDflt : tag;
}

// Labels are split by range. Named lookups use 0 to 8191, the index of their record, and anonymous
// ones 8192 to 32766. NamedByLabel tells the two apart by this split alone, so the first anonymous
// label must not fall below kMaxNamedLookups, and bit 15 has to stay free for the reference mark.
constexpr int32_t kFirstAnonLabel = 8192;
// Counted over one whole parse, since featRulesBegin resets the counter. The millionth reference
// still passes and the next one is fatal.
constexpr int64_t kMaxReferences = 1000000;
constexpr int32_t kLastAnonLabel = 32766;
constexpr int32_t kMaxNamedLookups = 8192;
// A block opened with "lookup" in 'aalt' or 'size', where no record is made:
// its statements count as the feature's own.
constexpr int32_t kBlockWithoutRecord = -2;

// Two separate flag words follow, and their values overlap. The kFile bits belong in file_flags
// and last for the whole parse; the kFeature bits belong in feature_flags, which each feature
// start clears.
constexpr uint16_t kFileFeatureSeen = 1;
constexpr uint16_t kFileLangSys = 2;
// The two feature bits exclude each other. Whichever comes first, a "script" or "language"
// statement or a placed rule, decides whether the feature names its own systems or goes under
// those of "languagesystem".
constexpr uint16_t kFeatureExplicit = 1;
constexpr uint16_t kFeatureAllSystems = 2;

// These are the lookup type numbers of the OpenType GSUB and GPOS tables, handed to the builders
// as they stand. kGposSize is the exception: GPOS has no lookup type 10, and the number merely
// carries the size parameters through the same placement path as a rule.
constexpr int kGsubSingle = 1;
constexpr int kGsubAlternate = 3;
constexpr int kGsubLigature = 4;
constexpr int kGsubChain = 6;
constexpr int kGposSingle = 1;
constexpr int kGposPair = 2;
constexpr int kGposSize = 10;

OTC_FEATSTATE& FeatState(OTC_CONTEXT* context) {
  return *context->features;
}

// Messages carry the position of the statement while a file is being read;
// those of the end of the parse (and of callers driving these functions
// without a file) go out without one.
void Report(OTC_CONTEXT* context, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The text is formatted here first and then passed on as an argument to "%s", so a percent sign in
// a glyph or lookup name is not read as a format. Text beyond the buffer is cut off.
void Report(OTC_CONTEXT* context, int level, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (context->features->includes.count > 0) {
    reportAtPosition(context, level, "%s", text);
  } else {
    otcMessage(context, level, "%s", text);
  }
}

// Every fatal path ends in the host's fatal slot; the last call only keeps
// the compiler's promise that these helpers never return.
[[noreturn]] void Fatal(OTC_CONTEXT* context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void Fatal(OTC_CONTEXT* context, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Report(context, kOtcFatal, "%s", text);
  otcFatal(context, "%s", text);
}

void Error(OTC_CONTEXT* context, const char* text) {
  Report(context, kOtcError, "%s", text);
}

bool InFeature(const OTC_FEATSTATE& s, uint32_t tag) {
  return s.current.feature == tag;
}
bool InAaltOrSize(const OTC_FEATSTATE& s) {
  return InFeature(s, kTagAalt) || InFeature(s, kTagSize);
}

// --- Lists --------------------------------------------------------------

void EnsureList(OTC_ARRAY* array, int32_t initial, int32_t increment) {
  // An increment of zero marks a list that was not set up yet. A list from an earlier parse keeps
  // its storage and only loses its elements, so anything the old elements own must be released
  // before this call.
  if (array->increment == 0) otcArrayInit(array, initial, increment);
  array->count = 0;
}

bool TagListHas(const OTC_ARRAY* list, uint32_t tag) {
  for (int32_t i = 0; i < list->count; ++i)
    if (otcArrayAt<uint32_t>(list, i) == tag) return true;
  return false;
}

// Appends `tag`; false when it was there already.
bool TagListAdd(OTC_ARRAY* list, uint32_t tag) {
  if (TagListHas(list, tag)) return false;
  otcArrayAppend<uint32_t>(list) = tag;
  return true;
}

// The position doubles as a rank: AaltCollect uses the place of a feature in the 'aalt' list as
// the order value of its alternates. Returns -1 for a tag that is not listed.
int32_t TagIndex(const OTC_ARRAY* list, uint32_t tag) {
  for (int32_t i = 0; i < list->count; ++i)
    if (otcArrayAt<uint32_t>(list, i) == tag) return i;
  return -1;
}

// Scans by name, since a reference gives only a name. The null test matters because featRulesBegin
// clears the names of old records.
OTC_NAMED_LOOKUP* FindNamed(OTC_FEATSTATE& s, const char* name) {
  for (int32_t i = 0; i < s.named.count; ++i) {
    OTC_NAMED_LOOKUP& record = otcArrayAt<OTC_NAMED_LOOKUP>(&s.named, i);
    if (record.name != nullptr && std::strcmp(record.name, name) == 0) return &record;
  }
  return nullptr;
}

// The named record behind a label (bit 15 ignored), or null for an
// anonymous label.
// A lookup already among the default-language lookups: registering it again
// under each language would only repeat it in the feature's lookup list.
bool InDefaultLookups(const OTC_FEATSTATE& s, const OTC_LOOKUPSTATE& lookup) {
  const auto* items = otcArrayItems<OTC_LOOKUPSTATE>(&s.dflt_lookups);
  for (int32_t i = 0; i < s.dflt_lookups.count; ++i) {
    // Labels are compared without bit 15, so a lookup and a later reference to it count as the
    // same one. The table is compared as well, while script and language are not, because the list
    // is emptied when the script or feature changes.
    if (items[i].table == lookup.table &&
        (items[i].label & ~kOtcLabelReference) == (lookup.label & ~kOtcLabelReference))
      return true;
  }
  return false;
}

OTC_NAMED_LOOKUP* NamedByLabel(OTC_FEATSTATE& s, int32_t label) {
  // Dropping bit 15 lets a reference label find the record of the lookup it points to: 0x8003 and
  // 3 both give record 3. An anonymous label such as 8192 is past the named range and gives null,
  // even if the list were long enough.
  const int32_t index = label & 0x7FFF;
  if (index >= kMaxNamedLookups || index >= s.named.count) return nullptr;
  return &otcArrayAt<OTC_NAMED_LOOKUP>(&s.named, index);
}

// --- Glyph sets ---------------------------------------------------------

bool IsClass(const GLYPHNODE* node) {
  // A class with one member has no nextClass link, so the flag is what tells it from a plain
  // glyph. Elements of a sequence are chained by next, members of one class by nextClass.
  return node->nextClass != nullptr || (node->flags & kGlyphNodeClass) != 0;
}
bool IsMarked(const GLYPHNODE* node) {
  return (node->flags & kGlyphNodeMarked) != 0;
}
bool HasMarks(const GLYPHNODE* pattern) {
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next)
    if (IsMarked(e)) return true;
  return false;
}
int Elements(const GLYPHNODE* pattern) {
  int n = 0;
  for (const GLYPHNODE* e = pattern; e != nullptr; e = e->next)
    ++n;
  return n;
}
// Counts the members of one element, not the elements of the pattern. A plain glyph gives 1, so
// callers can't use the result alone to tell a class of one from a glyph.
int Members(const GLYPHNODE* node) {
  int n = 0;
  for (const GLYPHNODE* m = node; m != nullptr; m = m->nextClass)
    ++n;
  return n;
}
// One element that is one glyph, not a class.
bool IsOneGlyph(const GLYPHNODE* pattern) {
  return pattern != nullptr && pattern->next == nullptr && !IsClass(pattern);
}

void Recycle(OTC_CONTEXT* context, GLYPHNODE* pattern) {
  if (pattern != nullptr) featRecycleNode(context, pattern);
}

// --- 'aalt' collection --------------------------------------------------

// The entry of `gid`, inserted at its sorted place when new.
OTC_AALT_ENTRY& AaltEntry(OTC_CONTEXT* context, uint16_t gid) {
  // A binary search by glyph id. When it fails, low is the first position whose id is greater,
  // which is where the new entry belongs. With ids 5, 9 and 20, looking for 12 ends at low = 2.
  OTC_FEATSTATE& s = FeatState(context);
  int32_t low = 0;
  int32_t high = s.aalt_entries.count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const uint16_t at = otcArrayAt<OTC_AALT_ENTRY>(&s.aalt_entries, middle).target->gid;
    if (at == gid) return otcArrayAt<OTC_AALT_ENTRY>(&s.aalt_entries, middle);
    if (at < gid) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  GLYPHNODE* target = newGlyphNode(context, gid);
  otcArrayAppend<OTC_AALT_ENTRY>(&s.aalt_entries);
  OTC_AALT_ENTRY* entries = otcArrayItems<OTC_AALT_ENTRY>(&s.aalt_entries);
  // The append made room at the end, so count is already one higher and the number of entries to
  // shift is count - 1 - low. The last entry is overwritten by the shift or by the new entry.
  std::memmove(entries + low + 1, entries + low,
               sizeof(OTC_AALT_ENTRY) * size_t(s.aalt_entries.count - 1 - low));
  entries[low] = OTC_AALT_ENTRY{target, nullptr};
  // The reference holds only until the next insertion, which may shift the entries. Callers
  // therefore look an entry up again for each glyph instead of keeping it.
  return entries[low];
}

void AaltAddAlternate(OTC_CONTEXT* context, OTC_AALT_ENTRY& entry, uint16_t gid, int32_t order) {
  // Walks the list by the address of the link to fill, so the first alternate and later ones are
  // appended by the same assignment. Arrival order is kept here; sorting by order value waits
  // until featAaltBuild.
  GLYPHNODE** tail = &entry.alternates;
  for (GLYPHNODE* a = entry.alternates; a != nullptr; a = a->next) {
    if (a->gid == gid) {
      // A glyph offered twice is kept once, with the lower order. If it came first from the
      // feature at position 2 and then from the one at position 0, it ends with order 0 and sorts
      // among the alternates of the earlier feature.
      if (order < a->order) a->order = order;
      return;
    }
    tail = &a->next;
  }
  GLYPHNODE* node = newGlyphNode(context, gid);
  node->order = order;
  *tail = node;
}

// One rule's (target, replacement) into the 'aalt' entries. The rule's own
// nodes are left as they are: the builder may still take them.
void AaltContribute(OTC_CONTEXT* context, const GLYPHNODE* target, const GLYPHNODE* replacement,
                    int32_t order) {
  if (target == nullptr || replacement == nullptr) return;
  // The target decides how the rule is read. Several target members are paired with the
  // replacement; one target glyph takes each replacement member as a further alternate, which is
  // how an alternate rule adds its whole class.
  const int target_members = Members(target);
  const int replacement_members = Members(replacement);
  if (target_members > 1) {
    // Paired member by member; a single replacement stands for all of them.
    const GLYPHNODE* r = replacement;
    for (const GLYPHNODE* t = target; t != nullptr; t = t->nextClass) {
      OTC_AALT_ENTRY& entry = AaltEntry(context, t->gid);
      AaltAddAlternate(context, entry, r->gid, order);
      // With a single replacement r stays where it is: [a b c] by x gives x to a, b and c. With
      // equal classes both sides advance together, and the null test keeps r on the last member
      // should the replacement be shorter.
      if (replacement_members > 1 && r->nextClass != nullptr) r = r->nextClass;
    }
    return;
  }
  for (const GLYPHNODE* r = replacement; r != nullptr; r = r->nextClass) {
    OTC_AALT_ENTRY& entry = AaltEntry(context, target->gid);
    AaltAddAlternate(context, entry, r->gid, order);
  }
}

// Collection from a rule placed in a feature that 'aalt' names.
void AaltCollect(OTC_CONTEXT* context, int type, const GLYPHNODE* target,
                 const GLYPHNODE* replacement) {
  OTC_FEATSTATE& s = FeatState(context);
  if (replacement == nullptr || target == nullptr) return;
  // The lookup happens as the rule is placed, so a feature contributes only the rules that follow
  // its mention in 'aalt'. A feature that isn't listed contributes nothing.
  const int32_t position = TagIndex(&s.aalt_features, s.current.feature);
  if (position < 0) return;
  if (type == kGsubSingle || type == kGsubAlternate) {
    AaltContribute(context, target, replacement, position);
  } else if (type == kGsubChain) {
    // In a contextual rule the glyph replaced is the marked one, not the first of the pattern. If
    // the next element is marked too, the rule is a ligature substitution, which has no one-to-one
    // alternate, and it is passed over.
    const GLYPHNODE* marked = target;
    while (marked != nullptr && !IsMarked(marked))
      marked = marked->next;
    if (marked == nullptr || (marked->next != nullptr && IsMarked(marked->next))) return;
    AaltContribute(context, marked, replacement, position);
  }
}

// --- Rule placement -----------------------------------------------------

bool SameLookupContext(const OTC_LOOKUPSTATE& a, const OTC_LOOKUPSTATE& b) {
  // The label is left out on purpose of this comparison: PlaceRule uses it to decide which label a
  // rule gets, and compares the labels separately when it decides whether to begin a lookup.
  return a.script == b.script && a.language == b.language && a.feature == b.feature &&
         a.table == b.table && a.type == b.type && a.flag == b.flag;
}

void CloseLookup(OTC_CONTEXT* context, const OTC_LOOKUPSTATE& record) {
  // Type 0 is the state before the first rule of a parse. A state whose table was set to -1 at the
  // end of a feature keeps its type but matches neither table below, so a lookup closed there
  // isn't closed a second time.
  if (record.type == 0) return;
  if (record.table == kOtcTableGSUB) {
    gsubLookupEnd(context);
  } else if (record.table == kOtcTableGPOS) {
    gposLookupEnd(context);
  }
}

bool DefiningBlock(const OTC_FEATSTATE& s) {
  // Zero is a valid label, that of the first named lookup, so the test is for negative values.
  // Both -1, outside a block, and kBlockWithoutRecord make rules take anonymous labels.
  return s.label_defining >= 0;
}

// Places a rule (or a reference, or the size parameters) of `table` and
// `type`: decides its label, keeps the default-language list, feeds 'aalt'
// and begins a new lookup when anything that tells lookups apart changed.
// The caller then hands the rule to its builder and calls FinishRule.
void PlaceRule(OTC_CONTEXT* context, int32_t table, int type, bool reference,
               const GLYPHNODE* target, const GLYPHNODE* replacement) {
  // The work is a comparison of two states: current, which statements and this function fill in,
  // and previous, the state of the last rule placed. The previous state must stay untouched until
  // FinishRule, because the lookup to be closed is read from it near the end.
  OTC_FEATSTATE& s = FeatState(context);
  OTC_LOOKUPSTATE& cur = s.current;
  const OTC_LOOKUPSTATE& prev = s.previous;
  cur.table = table;
  cur.type = type;

  // A feature with no script of its own goes under the first language system
  // and is registered by reference under the others at its end.
  if ((s.feature_flags & (kFeatureExplicit | kFeatureAllSystems)) == 0 &&
      (s.file_flags & kFileLangSys) != 0 && s.langsys.count > 0) {
    // Setting the flag makes this happen once per feature, at its first rule. It also shuts out
    // later "script" and "language" statements, which would contradict lookups already noted for
    // registration under the other systems.
    s.feature_flags |= kFeatureAllSystems;
    const OTC_LANGSYS first = otcArrayAt<OTC_LANGSYS>(&s.langsys, 0);
    cur.script = first.script;
    cur.language = first.language;
    TagListAdd(&s.scripts, cur.script);
    TagListAdd(&s.languages, cur.language);
  }

  const uint16_t label_before = cur.label;
  bool new_lookup = false;
  OTC_NAMED_LOOKUP* block = nullptr;  // the named block this rule belongs to
  if (!DefiningBlock(s)) {
    // Outside a block a rule joins the open lookup only if nothing that tells lookups apart has
    // changed. Single substitutions that follow each other share a label, and a pair positioning
    // or a new lookupflag starts another. The force flag covers ends of blocks and references,
    // where the states may look equal.
    if (!SameLookupContext(cur, prev) || s.force_new_lookup) {
      cur.label = featNewAnonLabel(context);
      new_lookup = true;
    } else {
      cur.label = prev.label;
    }
  } else {
    // ReferenceLookup also comes this way: it puts a label with bit 15 set into label_defining for
    // the time of the call. For such a label block stays null, so a reference neither undergoes
    // the checks of a block nor overwrites a record.
    cur.label = uint16_t(s.label_defining);
    if ((cur.label & kOtcLabelReference) == 0) block = NamedByLabel(s, cur.label);
    // The block's earlier rules are compared through its record, which holds
    // the last of them even when a language statement inside the block
    // referenced other lookups in between.
    if (block != nullptr && block->state.table != -1) {
      if (cur.table != block->state.table || cur.type != block->state.type) {
        Fatal(context, "Lookup type different from previous rules in this lookup block");
      }
      if (cur.flag != block->state.flag) {
        Fatal(context, "Lookup flags different from previous rules in this block");
      }
    }
    // A changed label means the first rule of the block or the first after a reference. With the
    // same label only a new script or feature counts as new for the default-language list; the
    // test further down that begins a lookup also looks at the language.
    if (cur.label != label_before) {
      new_lookup = true;
    } else {
      new_lookup = cur.script != prev.script || cur.feature != prev.feature;
    }
  }

  // The default-language lookups of this feature and script, to be
  // registered again under each language that includes them.
  if (cur.feature != prev.feature || cur.script != prev.script ||
      (cur.language == kDflt && prev.language != kDflt)) {
    // The list belongs to one feature and script, and a return to the default language starts it
    // anew. This has to come before the append below, or the lookup of the current rule would be
    // lost from its own list.
    s.dflt_lookups.count = 0;
  }
  if (cur.language == kDflt && new_lookup && !InDefaultLookups(s, cur))
    otcArrayAppend<OTC_LOOKUPSTATE>(&s.dflt_lookups) = cur;

  // A reference carries no glyphs, so alternates are gathered where a rule is written and under
  // the feature current at that moment, not where its lookup is referenced later.
  if (!reference && table == kOtcTableGSUB) AaltCollect(context, type, target, replacement);

  // Storing the state with a real table also marks the block as one that built a lookup, which
  // ReferenceLookup relies on.
  if (block != nullptr) block->state = cur;
  // The rule continues the open lookup, and the caller may add it straight away. The label has to
  // be compared too: after a forced new lookup the context is equal and only the fresh label
  // differs.
  if (SameLookupContext(cur, prev) && cur.label == prev.label) return;
  // The old lookup must end before another is set up. There is no explicit close after a rule; the
  // last lookup of a feature is closed by featFeatureEnd.
  CloseLookup(context, prev);
  int extension = 0;
  if (DefiningBlock(s)) {
    // For a reference the label still leads to the named record, because bit 15 is ignored, so it
    // is registered with the same extension setting as the lookup itself. An anonymous label finds
    // no record and keeps 0.
    if (const OTC_NAMED_LOOKUP* named = NamedByLabel(s, s.label_defining)) {
      extension = named->extension;
    }
  }
  if (table == kOtcTableGSUB) {
    gsubSetFeature(context, cur.script, cur.language, cur.feature);
    gsubLookupBegin(context, type, cur.flag, cur.label, extension);
  } else if (table == kOtcTableGPOS) {
    gposSetFeature(context, cur.script, cur.language, cur.feature);
    gposLookupBegin(context, type, cur.flag, cur.label, extension);
  }
  if (s.feature_flags & kFeatureAllSystems) {
    // Noted once for each lookup begun, not for each rule, since a rule that continues a lookup
    // has returned above. RegisterUnderFurtherSystems replays this list at the end of the feature.
    otcArrayAppend<OTC_REGISTERED_LOOKUP>(&s.registered) =
        OTC_REGISTERED_LOOKUP{table, type, cur.flag, cur.label, extension};
  }
}

void FinishRule(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  // To be called after the rule went to its builder. From here on the next rule is compared with
  // this one, and a pending request for a new lookup has been met.
  s.previous = s.current;
  s.force_new_lookup = false;
}

// Registers a lookup built before under the current feature, script and
// language: a placement with no rule under the recorded label, bit 15 set.
void ReferenceLookup(OTC_CONTEXT* context, const OTC_LOOKUPSTATE& recorded) {
  OTC_FEATSTATE& s = FeatState(context);
  // Each language statement registers the default lookups again, so a short
  // text of many references and many languages would otherwise multiply them
  // without end; real fonts stay far below this.
  if (++s.references > kMaxReferences) Fatal(context, "too many lookup references");
  if (recorded.table != kOtcTableGSUB && recorded.table != kOtcTableGPOS) {
    // An empty named block built no lookup: there is nothing to register.
    s.force_new_lookup = true;
    return;
  }
  // A language statement inside a named block references the default
  // lookups and then goes on with the block.
  const int32_t block = s.label_defining;
  // The label alone tells the builder that this is a reference. A lookup recorded under label 8195
  // is placed as 8195 + 32768 = 40963, which can't meet a label of either range.
  s.label_defining = int32_t(recorded.label | kOtcLabelReference);
  s.current.flag = recorded.flag;
  PlaceRule(context, recorded.table, recorded.type, true, nullptr, nullptr);
  s.previous = s.current;
  s.label_defining = block;
  // Rules that follow must not be added to a lookup opened as a mere reference. Forcing a new
  // label keeps them apart even when type and flag are the same.
  s.force_new_lookup = true;
}

void RegisterUnderFurtherSystems(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  // Starts at 1 because PlaceRule already built the lookups under the first system. With a single
  // language system there is nothing left to do.
  for (int32_t i = 1; i < s.langsys.count; ++i) {
    const OTC_LANGSYS system = otcArrayAt<OTC_LANGSYS>(&s.langsys, i);
    bool gsub_set = false;
    bool gpos_set = false;
    for (int32_t j = 0; j < s.registered.count; ++j) {
      const OTC_REGISTERED_LOOKUP r = otcArrayAt<OTC_REGISTERED_LOOKUP>(&s.registered, j);
      // Bit 15 is set for each entry, so the lookup is pointed to and not built again. An entry
      // that was itself a reference has the bit already and stays the same.
      const uint16_t label = r.label | kOtcLabelReference;
      if (r.table == kOtcTableGSUB) {
        // The feature is set once per table and system, and only if it has a lookup in that table.
        // A feature of substitutions alone is thus not announced to GPOS.
        if (!gsub_set) gsubSetFeature(context, system.script, system.language, s.current.feature);
        gsub_set = true;
        gsubLookupBegin(context, r.type, r.flag, label, r.extension);
        gsubLookupEnd(context);
      } else if (r.table == kOtcTableGPOS) {
        if (!gpos_set) gposSetFeature(context, system.script, system.language, s.current.feature);
        gpos_set = true;
        gposLookupBegin(context, r.type, r.flag, label, r.extension);
        gposLookupEnd(context);
      }
    }
  }
}

// The refusals "script" and "language" share; false when the statement is
// ignored.
bool ScriptOrLanguageAllowed(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  if (InAaltOrSize(s)) {
    Error(context,
          "\"script\" and \"language\" statements not allowed anymore in 'aalt' or 'size' "
          "feature; use \"languagesystem\" statement(s) at beginning of file instead to specify "
          "the language system(s) this feature should be registered under");
    return false;
  }
  if (s.feature_flags & kFeatureAllSystems) {
    const uint32_t f = s.current.feature;
    Report(context, kOtcError,
           "If you don't want feature '%c%c%c%c' registered under all the language "
           "systems you specified earlier on in the feature file by the "
           "\"languagesystem\" keyword, you must start this feature with an explicit "
           "\"script\" statement",
           char(f >> 24), char(f >> 16), char(f >> 8), char(f));
    return false;
  }
  // From here the feature names its own systems. PlaceRule then leaves script and language as the
  // statements set them, and the feature isn't repeated under the others at its end.
  s.feature_flags |= kFeatureExplicit;
  return true;
}

// --- Substitution validation --------------------------------------------

// Each returns true when the rule passes; `prefix` is "" or "sub-".
bool ValidSingle(OTC_CONTEXT* context, const GLYPHNODE* target, const GLYPHNODE* replacement,
                 const char* prefix) {
  // For a class target the replacement may be one glyph, which stands for each member, or a class
  // of equal size. A target of 3 with a replacement of 2 is refused, while a class of one passes
  // like a single glyph.
  if (IsClass(target)) {
    const int replacement_members = replacement != nullptr ? Members(replacement) : 0;
    const int target_members = Members(target);
    if (replacement != nullptr && IsClass(replacement) && replacement_members >= 2 &&
        replacement_members != target_members) {
      Report(context, kOtcError,
             "Target glyph class in %srule doesn't have the same number of elements as "
             "the replacement class; the target has %d, the replacement, %d",
             prefix, target_members, replacement_members);
      return false;
    }
    return true;
  }
  if (replacement == nullptr || replacement->next != nullptr || Members(replacement) != 1) {
    Report(context, kOtcError, "Replacement in %srule must be a single glyph", prefix);
    return false;
  }
  return true;
}

bool ValidMultiple(OTC_CONTEXT* context, const GLYPHNODE* target, const GLYPHNODE* replacement) {
  // Demands one plain target glyph and at least two plain replacement glyphs. A null replacement
  // fails as well, so "by NULL" gets the same message.
  bool valid = IsOneGlyph(target) && replacement != nullptr && Elements(replacement) >= 2;
  for (const GLYPHNODE* e = replacement; valid && e != nullptr; e = e->next)
    if (IsClass(e)) valid = false;
  if (!valid) Error(context, "Invalid multiple substitution rule");
  return valid;
}

bool ValidAlternate(OTC_CONTEXT* context, const GLYPHNODE* target, const GLYPHNODE* replacement,
                    const char* prefix) {
  if (!IsOneGlyph(target) || IsMarked(target)) {
    Report(context, kOtcError,
           "Target of alternate substitution %srule must be a single unmarked glyph", prefix);
    return false;
  }
  if (replacement == nullptr || replacement->next != nullptr || !IsClass(replacement)) {
    Report(context, kOtcError, "Replacement of alternate substitution %srule must be a glyph class",
           prefix);
    return false;
  }
  return true;
}

bool ValidLigature(OTC_CONTEXT* context, const GLYPHNODE* replacement, const char* prefix) {
  // One glyph results from the whole sequence, so a class, a sequence or a missing replacement is
  // refused. The length of the target isn't looked at here.
  if (!IsOneGlyph(replacement)) {
    Report(context, kOtcError, "Invalid ligature %srule replacement", prefix);
    return false;
  }
  return true;
}

// Checks a contextual rule and sets the backtrack, input and look-ahead
// flags of its target's elements.
bool ValidContextual(OTC_CONTEXT* context, GLYPHNODE* target, const GLYPHNODE* replacement) {
  if (replacement == nullptr) {
    // "except" and "ignore" patterns.
    if (!HasMarks(target)) {
      target->flags |= kGlyphNodeInput;
      for (GLYPHNODE* e = target->next; e != nullptr; e = e->next)
        e->flags |= kGlyphNodeLookahead;
      return true;
    }
    int runs = 0;
    bool in_run = false;
    for (const GLYPHNODE* e = target; e != nullptr; e = e->next) {
      // A run is counted at its first marked element. In x a' b' y there is one run; in a' x b'
      // there are two, which can't be put into one input sequence.
      if (IsMarked(e) && !in_run) ++runs;
      in_run = IsMarked(e);
    }
    if (runs > 1) {
      Error(context, "except clause may have at most one run of marked glyphs");
      return false;
    }
  } else {
    if (!HasMarks(target)) {
      // An unmarked rule that comes with a replacement, as the rule after "except" does, is taken
      // as input throughout. Marking each element lets the code below treat it like a rule written
      // with marks.
      for (GLYPHNODE* e = target; e != nullptr; e = e->next)
        e->flags |= kGlyphNodeMarked;
      target->flags |= kGlyphNodeMarkedPattern;
    }
    int marked = 0;
    bool gap = false;
    const GLYPHNODE* first_marked = nullptr;
    const GLYPHNODE* last_marked = nullptr;
    for (const GLYPHNODE* e = target; e != nullptr; e = e->next) {
      if (IsMarked(e)) {
        // Marked elements must follow each other directly. Seeing a marked element whose
        // predecessor isn't the last marked one means that something unmarked lies between them.
        if (marked > 0 && last_marked->next != e) gap = true;
        if (first_marked == nullptr) first_marked = e;
        last_marked = e;
        ++marked;
      }
    }
    if (gap) {
      Error(context, "Unsupported contextual GSUB target sequence");
      return false;
    }
    if (replacement->next != nullptr) {
      Error(context, "Unsupported contextual GSUB replacement sequence");
      return false;
    }
    if (marked == 1 && !IsClass(first_marked) && first_marked->next == nullptr &&
        IsClass(replacement)) {
      Error(context, "Contextual alternate rule not yet supported");
      return false;
    }
    // The number of marked elements selects the kind of substitution inside the context: one is a
    // single substitution, more are a ligature. It can't be zero, since an unmarked target was
    // marked above.
    if (marked == 1 ? !ValidSingle(context, first_marked, replacement, "sub-")
                    : !ValidLigature(context, replacement, "sub-")) {
      return false;
    }
  }
  // The role moves one way, from backtrack through input to look-ahead. For x a' b' y the flags
  // become backtrack, input, input, look-ahead; a pattern starting with a mark has no backtrack.
  uint16_t role = kGlyphNodeBacktrack;
  for (GLYPHNODE* e = target; e != nullptr; e = e->next) {
    if (IsMarked(e)) {
      role = kGlyphNodeInput;
    } else if (role == kGlyphNodeInput) {
      role = kGlyphNodeLookahead;
    }
    e->flags |= role;
  }
  return true;
}

void PlaceSubstitution(OTC_CONTEXT* context, int type, GLYPHNODE* target, GLYPHNODE* replacement) {
  OTC_FEATSTATE& s = FeatState(context);
  // Inside 'aalt' no lookup is opened for a rule. Its glyphs go into the entries with order -1,
  // ahead of those of any named feature, and as the entries hold nodes of their own the rule's
  // nodes are recycled at once.
  if (InFeature(s, kTagAalt)) {
    if (type == kGsubSingle || type == kGsubAlternate) {
      AaltContribute(context, target, replacement, -1);
    } else {
      Report(context, kOtcWarning,
             "Only single and alternate substitutions are allowed within an 'aalt' "
             "feature");
    }
    Recycle(context, target);
    Recycle(context, replacement);
    return;
  }
  // The three calls belong together in this order: PlaceRule opens the lookup the rule goes into,
  // the builder takes the rule, and FinishRule makes it the one to compare with. The nodes are the
  // builder's afterwards and aren't recycled here.
  PlaceRule(context, kOtcTableGSUB, type, false, target, replacement);
  gsubAddRule(context, target, replacement);
  FinishRule(context);
}

void DropRule(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement) {
  // For rules that were refused before any builder received them. Either argument may be null.
  Recycle(context, target);
  Recycle(context, replacement);
}

uint16_t CountUp(uint16_t count) {
  // Stays at 65535 instead of wrapping to 0, since a count of 0 would suppress the note at the end
  // of the parse.
  return count == 0xFFFF ? count : uint16_t(count + 1);
}

}  // namespace

// ---------------------------------------------------------------------------

void featRulesBegin(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  s.references = 0;
  // The state of a parse without rules. Its type 0 keeps the first rule from closing a lookup that
  // was never begun, and its table -1 differs from any real one, so that rule gets a new label.
  const OTC_LOOKUPSTATE none{kNoTag, kNoTag, kNoTag, -1, 0, 0, 0xFFFF};
  s.current = none;
  s.previous = none;
  s.include_dflt = 1;
  s.force_new_lookup = false;
  s.label_defining = -1;
  s.named_label = 0;
  s.anon_label = uint16_t(kFirstAnonLabel);
  s.file_flags = 0;
  s.feature_flags = 0;
  s.aalt_extension = 0;
  s.size_menu_name_id = 0;
  s.deprecated_single_pos = 0;
  s.deprecated_except = 0;
  // The names are allocated in featNamedLookupStart and belong to the records. They must go before
  // EnsureList below sets the count to zero, after which the records can't be reached by index.
  for (int32_t i = 0; i < s.named.count && s.named.data != nullptr; ++i) {
    OTC_NAMED_LOOKUP& record = otcArrayAt<OTC_NAMED_LOOKUP>(&s.named, i);
    otcRelease(context, record.name);
    record.name = nullptr;
  }
  EnsureList(&s.langsys, 5, 10);
  EnsureList(&s.features, 15, 15);
  EnsureList(&s.scripts, 4, 4);
  EnsureList(&s.languages, 4, 4);
  EnsureList(&s.tables, 5, 5);
  EnsureList(&s.registered, 7, 20);
  EnsureList(&s.dflt_lookups, 5, 20);
  EnsureList(&s.named, 5, 20);
  EnsureList(&s.aalt_features, 10, 20);
  // The entries' nodes belong to the pool, which the reader resets.
  EnsureList(&s.aalt_entries, 50, 200);
}

void featFeatureStart(OTC_CONTEXT* context, uint32_t tag) {
  OTC_FEATSTATE& s = FeatState(context);
  if (!TagListAdd(&s.features, tag)) reportTokenError(context, "feature already defined");
  s.feature_flags = 0;
  s.file_flags |= kFileFeatureSeen;
  s.registered.count = 0;
  s.dflt_lookups.count = 0;
  s.scripts.count = 0;
  s.languages.count = 0;
  s.current.feature = tag;
  // A feature starts out under latn and the default language. Both are entered in the lists of
  // tags seen, so a later return to latn from another script is reported as a repetition. The
  // first rule may replace the pair by the first language system.
  s.current.script = kTagLatn;
  TagListAdd(&s.scripts, kTagLatn);
  s.current.language = kDflt;
  TagListAdd(&s.languages, kDflt);
  s.include_dflt = 1;
  s.current.flag = 0;
}

void featFeatureEnd(OTC_CONTEXT* context, uint32_t tag) {
  OTC_FEATSTATE& s = FeatState(context);
  if (tag != s.current.feature) reportTokenError(context, "doesn't match starting tag of block");
  if (tag != kTagAalt) {
    // The lookup the last rule went into; a feature that placed no rule has
    // none open (the previous feature closed its own).
    if (s.previous.table != -1) CloseLookup(context, s.previous);
    if (s.feature_flags & kFeatureAllSystems) RegisterUnderFurtherSystems(context);
  }
  // Marks that nothing is open. The next feature's first rule then differs from the previous state
  // in its table and starts a lookup, and CloseLookup does nothing for this one.
  s.previous.table = -1;
}

void featScript(OTC_CONTEXT* context, uint32_t tag) {
  OTC_FEATSTATE& s = FeatState(context);
  if (!ScriptOrLanguageAllowed(context)) return;
  // Naming the script already in force, with the default language current, changes nothing, not
  // even the lookup flag. "script latn" at the start of a feature still counts as explicit,
  // though, because the check above has set that bit.
  if (tag == s.current.script && s.current.language == kDflt) return;
  if (tag != s.current.script) {
    if (!TagListAdd(&s.scripts, tag))
      reportTokenError(context, "script behavior already specified");
    s.current.script = tag;
    // Languages are tracked per script, so the same language may be given again under the next
    // one.
    s.languages.count = 0;
  }
  if (s.current.language != kDflt) {
    s.current.language = kDflt;
    TagListAdd(&s.languages, kDflt);
  }
  // A new script begins with default rules included and no lookup flag, as a new feature does;
  // settings of the script before don't carry over.
  s.include_dflt = 1;
  s.current.flag = 0;
}

void featLanguage(OTC_CONTEXT* context, uint32_t tag, bool include_dflt, bool explicit_keyword) {
  OTC_FEATSTATE& s = FeatState(context);
  if (!ScriptOrLanguageAllowed(context)) return;
  tag = LanguageTag(tag);
  bool is_new = false;
  if (tag != s.current.language) {
    // The default language is current when a script starts, so this tag can differ only after
    // another language was named. By then languages may have taken over the default lookups, and
    // further default rules would come too late.
    if (tag == kDflt) reportTokenError(context, "DFLT must precede language-specific behavior");
    if (!TagListAdd(&s.languages, tag)) {
      reportTokenError(context, "language-specific behavior already specified");
    }
    s.current.language = tag;
    is_new = true;
  }
  if (tag == kDflt) {
    if (explicit_keyword) reportTokenError(context, "attribute not applicable for DFLT language");
    return;
  }
  const int value = include_dflt ? 1 : 0;
  if (is_new) {
    // The choice is kept for the current language. Repeating the statement for it is accepted only
    // with the same choice, as the lookups were included or left out already.
    s.include_dflt = value;
  } else if (value != s.include_dflt) {
    reportTokenError(context,
                     "can't change whether a language should include DFLT rules once this has "
                     "already been indicated");
  }
  if (value == 1) {
    // A reference may append to the list it walks (never under a language
    // other than the default, but the copy keeps that beside the point).
    const int32_t count = s.dflt_lookups.count;
    for (int32_t i = 0; i < count; ++i) {
      const OTC_LOOKUPSTATE recorded = otcArrayAt<OTC_LOOKUPSTATE>(&s.dflt_lookups, i);
      ReferenceLookup(context, recorded);
    }
  }
}

void featLanguageSystem(OTC_CONTEXT* context, uint32_t script, uint32_t language) {
  OTC_FEATSTATE& s = FeatState(context);
  if (s.file_flags & kFileFeatureSeen) {
    Error(context, "languagesystem must be specified before all feature blocks");
    return;
  }
  language = LanguageTag(language);
  // Tells PlaceRule that the file names its systems. The first pair in the list matters most:
  // rules are built under it and only referenced under the others, so the order of the statements
  // is kept.
  s.file_flags |= kFileLangSys;
  for (int32_t i = 0; i < s.langsys.count; ++i) {
    const OTC_LANGSYS& pair = otcArrayAt<OTC_LANGSYS>(&s.langsys, i);
    if (pair.script == script && pair.language == language) {
      Report(context, kOtcWarning, "Duplicate specification of language system");
      return;
    }
  }
  otcArrayAppend<OTC_LANGSYS>(&s.langsys) = OTC_LANGSYS{script, language};
}

void featNamedLookupStart(OTC_CONTEXT* context, const char* name) {
  OTC_FEATSTATE& s = FeatState(context);
  if (InFeature(s, kTagAalt)) {
    Error(context, "\"lookup\" use not allowed in 'aalt' feature");
    s.label_defining = kBlockWithoutRecord;
    return;
  }
  if (InFeature(s, kTagSize)) {
    Error(context,
          "\"lookup\" use not allowed anymore in 'size' feature; use \"languagesystem\" "
          "statement(s) at beginning of file instead to specify the language system(s) this "
          "feature should be registered under");
    s.label_defining = kBlockWithoutRecord;
    return;
  }
  if (FindNamed(s, name) != nullptr) Fatal(context, "lookup name \"%s\" already defined", name);
  if (s.named_label >= kMaxNamedLookups) {
    Fatal(context, "[internal] maximum number of named lookups reached: %d", kMaxNamedLookups);
  }
  // The label equals the index of the record appended below. NamedByLabel depends on it, so the
  // counter and the list must grow together.
  s.label_defining = s.named_label++;
  const size_t length = std::strlen(name);
  // The record keeps its own copy, including the closing zero, so it doesn't depend on how long
  // the caller's string lives.
  char* copy = static_cast<char*>(otcAllocate(context, length + 1));
  std::memcpy(copy, name, length + 1);
  OTC_NAMED_LOOKUP& record = otcArrayAppend<OTC_NAMED_LOOKUP>(&s.named);
  record.name = copy;
  record.state = OTC_LOOKUPSTATE{kNoTag, kNoTag, kNoTag, -1, 0, 0, 0xFFFF};
  record.extension = 0;
}

void featNamedLookupEnd(OTC_CONTEXT* context, const char* name) {
  OTC_FEATSTATE& s = FeatState(context);
  if (s.label_defining == kBlockWithoutRecord) {
    s.label_defining = -1;
    return;
  }
  // A mismatch of names is reported, but the block is closed all the same, so that later rules
  // aren't put under its label.
  OTC_NAMED_LOOKUP* record = s.label_defining >= 0 ? NamedByLabel(s, s.label_defining) : nullptr;
  if (record == nullptr || std::strcmp(record->name, name) != 0) {
    reportTokenError(context, "doesn't match starting label of block");
  }
  // The record holds the state of the block's last rule, or no table when
  // no rule was placed: no lookup was built, and a later reference must not
  // register one.
  s.label_defining = -1;
  // Without this a rule after the block with the same type and flag would take over the label of
  // the previous rule and land in the named lookup.
  s.force_new_lookup = true;
}

void featNamedLookupReference(OTC_CONTEXT* context, const char* name) {
  OTC_FEATSTATE& s = FeatState(context);
  if (InFeature(s, kTagAalt)) {
    Error(context, "\"lookup\" use not allowed in 'aalt' feature");
    return;
  }
  if (InFeature(s, kTagSize)) {
    Error(context,
          "\"lookup\" use not allowed anymore in 'size' feature; use \"languagesystem\" "
          "statement(s) at beginning of file instead to specify the language system(s) this "
          "feature should be registered under");
    return;
  }
  const OTC_NAMED_LOOKUP* record = FindNamed(s, name);
  if (record == nullptr) {
    Report(context, kOtcError, "lookup name \"%s\" not defined", name);
    return;
  }
  const OTC_LOOKUPSTATE recorded = record->state;
  ReferenceLookup(context, recorded);
}

void featSetExtension(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  if (s.label_defining == kBlockWithoutRecord) Fatal(context, "[internal] label not found\n");
  // Within a block the setting goes to the record and is read when PlaceRule begins the lookup. It
  // has to come before the first rule of the block to take effect there.
  if (s.label_defining >= 0) {
    if (OTC_NAMED_LOOKUP* record = NamedByLabel(s, s.label_defining)) {
      record->extension = 1;
      return;
    }
    Fatal(context, "[internal] label not found\n");
  }
  if (InFeature(s, kTagAalt)) {
    s.aalt_extension = 1;
  } else {
    Error(context, "\"useExtension\" allowed in feature-scope only for 'aalt'");
  }
}

void featLookupFlag(OTC_CONTEXT* context, int flag) {
  OTC_FEATSTATE& s = FeatState(context);
  if (InAaltOrSize(s)) {
    Error(context, "\"lookupflag\" use not allowed in 'aalt' or 'size' feature");
    return;
  }
  // Only stored here. The next rule compares it with the previous state and starts a new lookup if
  // it differs; inside a named block that already has rules a different flag is fatal. A new
  // feature or script sets it back to 0.
  s.current.flag = flag & 0xFFFF;
}

void featSubtableBreak(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  if (InAaltOrSize(s)) {
    Error(context, "\"subtable\" use not allowed in 'aalt' or 'size' feature");
    return;
  }
  // The table is that of the last rule placed, so the break refers to the lookup this rule went
  // into. GPOS may still refuse it for its lookup type.
  if (s.current.table == kOtcTableGSUB) {
    Error(context, "subtable break not supported for this lookup type");
  } else if (s.current.table == kOtcTableGPOS) {
    if (gposSubtableBreak(context) != 0) {
      Error(context, "subtable break not supported for this lookup type");
    }
  } else {
    Error(context, "Statement not expected here");
  }
}

void featSubstitution(OTC_CONTEXT* context, GLYPHNODE* target, GLYPHNODE* replacement, int kind) {
  if (target == nullptr) return;
  // One mark anywhere in the target makes the rule contextual, whatever kind the caller gave. This
  // is decided first, because the shape tests below would otherwise read a' b by c as a ligature.
  const bool contextual = kind == kOtcSubContextual ||
                          (target->flags & (kGlyphNodeMarkedPattern | kGlyphNodeMarked)) != 0 ||
                          (target->next != nullptr && HasMarks(target));
  if (!contextual) {
    if (kind == kOtcSubAlternate) {
      if (ValidAlternate(context, target, replacement, "")) {
        PlaceSubstitution(context, kGsubAlternate, target, replacement);
      } else {
        DropRule(context, target, replacement);
      }
      return;
    }
    // One target element makes a single substitution if exactly one element replaces it, and
    // counts as a multiple substitution otherwise. Several target elements are left for the
    // ligature case.
    if (target->next == nullptr) {
      if (replacement == nullptr || replacement->next != nullptr) {
        // The check only chooses the message. A well-formed multiple substitution is reported as
        // unsupported, a malformed one as invalid, and both are dropped.
        if (ValidMultiple(context, target, replacement)) {
          Error(context, "Multiple substitution not yet supported");
        }
        DropRule(context, target, replacement);
        return;
      }
      if (ValidSingle(context, target, replacement, "")) {
        PlaceSubstitution(context, kGsubSingle, target, replacement);
      } else {
        DropRule(context, target, replacement);
      }
      return;
    }
    if (ValidLigature(context, replacement, "")) {
      PlaceSubstitution(context, kGsubLigature, target, replacement);
    } else {
      DropRule(context, target, replacement);
    }
    return;
  }
  // Only the patterns of "ignore" and "except" come without a replacement;
  // a marked rule "by NULL" would become one of them and do nothing at all.
  if (replacement == nullptr && kind == kOtcSubPlain) {
    Error(context, "Invalid multiple substitution rule");
    DropRule(context, target, replacement);
    return;
  }
  // Contextual rules are left alone once the compilation has failed: the
  // checks of a broken file would only add noise.
  if (context->error != 0 || !ValidContextual(context, target, replacement)) {
    DropRule(context, target, replacement);
    return;
  }
  PlaceSubstitution(context, kGsubChain, target, replacement);
}

void featExceptRule(OTC_CONTEXT* context, GLYPHNODE* const* patterns, int count, GLYPHNODE* target,
                    GLYPHNODE* replacement, int kind) {
  OTC_FEATSTATE& s = FeatState(context);
  s.deprecated_except = CountUp(s.deprecated_except);
  // The exceptions are placed before the rule, since the first pattern of a chaining lookup that
  // matches ends the search. Being contextual, they share type and lookup with a contextual rule
  // that follows directly.
  for (int i = 0; i < count; ++i)
    featSubstitution(context, patterns[i], nullptr, kOtcSubContextual);
  // The rule itself always has a replacement, unless it was "by NULL".
  if (replacement == nullptr && kind != kOtcSubAlternate) {
    Error(context, "Invalid multiple substitution rule");
    DropRule(context, target, replacement);
    return;
  }
  featSubstitution(context, target, replacement,
                   kind == kOtcSubAlternate ? kOtcSubAlternate : kOtcSubContextual);
}

void featIgnoreSubstitution(OTC_CONTEXT* context, GLYPHNODE* pattern) {
  // The missing replacement is what makes this an exception: the pattern goes into the chaining
  // lookup and matches without changing a glyph. The contextual kind keeps it from being taken for
  // "by NULL".
  featSubstitution(context, pattern, nullptr, kOtcSubContextual);
}

void featPositioning(OTC_CONTEXT* context, GLYPHNODE* target, bool enumerate, bool bracketed,
                     const int16_t* values, int count) {
  OTC_FEATSTATE& s = FeatState(context);
  if (target == nullptr) return;
  const int elements = Elements(target);
  const char* refusal = nullptr;
  // The tests are ordered, and the first that applies gives the message. Beyond this chain the
  // target has one element with four metrics or two elements with one, so the code below may read
  // values[0] to values[3] without further tests.
  if (count <= 0 || values == nullptr) {
    refusal = "\"ignore position\" syntax not yet supported";
  } else if (enumerate && elements != 2) {
    refusal = "\"enumerate\" only allowed with pair positionings";
  } else if (HasMarks(target) || (target->flags & kGlyphNodeMarkedPattern) != 0) {
    refusal = "Cannot mark positioning glyphs";
  } else if (elements > 2) {
    refusal = "Unsupported positioning rule";
  } else if (elements == 2 && count != 1) {
    refusal = "Pair positioning rule must specify only a single metric";
  } else if (elements == 1 && count != 4) {
    refusal = "Single positioning rule must specify 4 metrics";
  }
  if (refusal != nullptr) {
    Error(context, refusal);
    Recycle(context, target);
    return;
  }
  if (elements == 2) {
    GLYPHNODE* first = target;
    GLYPHNODE* second = target->next;
    // The two sides are cut apart before sorting, because each is sorted and handed over as a
    // pattern of its own. From here target no longer reaches the second element, so both have to
    // be recycled separately.
    first->next = nullptr;
    // The address is passed since sorting may put another member at the head. Later code must use
    // first and second, not the old pointers.
    if (IsClass(first)) sortClass(context, &first, true);
    if (IsClass(second)) sortClass(context, &second, true);
    if (InFeature(s, kTagAalt)) {
      Report(context, kOtcWarning,
             "Only single and alternate substitutions are allowed within an 'aalt' "
             "feature");
      Recycle(context, first);
      Recycle(context, second);
      return;
    }
    // Glyphs aren't passed for placement because only substitutions feed 'aalt'.
    PlaceRule(context, kOtcTableGPOS, kGposPair, false, nullptr, nullptr);
    gposAddPair(context, first, second, values[0], enumerate ? 1 : 0, otcCurrentFile(context),
                otcCurrentLine(context));
    FinishRule(context);
    return;
  }
  if (!bracketed) s.deprecated_single_pos = CountUp(s.deprecated_single_pos);
  GLYPHNODE* single = target;
  if (IsClass(single)) sortClass(context, &single, true);
  if (InFeature(s, kTagAalt)) {
    Report(context, kOtcWarning,
           "Only single and alternate substitutions are allowed within an 'aalt' "
           "feature");
    Recycle(context, single);
    return;
  }
  PlaceRule(context, kOtcTableGPOS, kGposSingle, false, nullptr, nullptr);
  gposAddSingle(context, single, values[0], values[1], values[2], values[3]);
  FinishRule(context);
}

void featSizeParams(OTC_CONTEXT* context, const uint16_t* values, int count) {
  OTC_FEATSTATE& s = FeatState(context);
  if (!InFeature(s, kTagSize)) {
    const uint32_t f = s.current.feature;
    Report(context, kOtcError, "Feature parameter not supported for feature '%c%c%c%c'",
           char(f >> 24), char(f >> 16), char(f >> 8), char(f));
    return;
  }
  // Placed like a rule so that the parameters get the same treatment by language system: built
  // under the first and registered by reference under the others at the end of the feature.
  PlaceRule(context, kOtcTableGPOS, kGposSize, false, nullptr, nullptr);
  gposSetSizeParams(context, values, count);
  FinishRule(context);
}

void featAaltReference(OTC_CONTEXT* context, uint32_t tag) {
  OTC_FEATSTATE& s = FeatState(context);
  if (!InFeature(s, kTagAalt)) {
    Error(context, "\"feature\" statement allowed only in 'aalt' feature");
    return;
  }
  // A mention of 'aalt' in itself is ignored without a message. For other tags the first mention
  // fixes the position, and so the rank of that feature's alternates; repeating a tag doesn't move
  // it.
  if (tag == kTagAalt) return;
  TagListAdd(&s.aalt_features, tag);
}

void featDeprecatedNotes(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  if (const unsigned n = s.deprecated_single_pos; n > 0) {
    const bool one = n == 1;
    Report(context, kOtcNote,
           "There %s %u instance%s of %sSingle Positioning statement%s in the feature file that "
           "use%s deprecated syntax: angle brackets are not used around the metrics. Though such "
           "statements are processed correctly by this parser for backward compatibility, please "
           "update them to the newer angle bracket syntax. For example, change \"pos a 80 0 -160 "
           "0;\" to \"pos a <80 0 -160 0>;\".",
           one ? "is" : "are", n, one ? "" : "s", one ? "a " : "", one ? "" : "s", one ? "s" : "");
  }
  if (const unsigned n = s.deprecated_except; n > 0) {
    const bool one = n == 1;
    Report(context, kOtcNote,
           "There %s %u instance%s of the deprecated \"except\" syntax in the feature file. Though "
           "such statements are processed correctly by this parser for backward compatibility, "
           "please update them to the newer \"ignore substitute\" syntax. For example, change "
           "\"except a @LET sub a by a.end;\" to \"ignore sub a @LET; sub a' by a.end;\". (Note "
           "that the second rule is now required to be marked to identify it as a Chain "
           "Contextual and not a Single Substitution rule.)",
           one ? "is" : "are", n, one ? "" : "s");
  }
}

void featAaltBuild(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  // Runs once the features have been read, as later ones may still add alternates. With no entries
  // no label is taken and no feature is set.
  if (s.aalt_entries.count == 0) return;
  // A file that named no system gets the one pair that features start with. It is stored in the
  // list so that the loop over further systems, starting at 1, finds nothing to do.
  if (s.langsys.count == 0) otcArrayAppend<OTC_LANGSYS>(&s.langsys) = OTC_LANGSYS{kTagLatn, kDflt};
  const OTC_LANGSYS first = otcArrayAt<OTC_LANGSYS>(&s.langsys, 0);
  gsubSetFeature(context, first.script, first.language, kTagAalt);
  const int extension = s.aalt_extension;

  auto single_alternate = [](const OTC_AALT_ENTRY& e) {
    return e.alternates != nullptr && e.alternates->next == nullptr;
  };
  auto take_label = [&]() -> uint16_t { return featNewAnonLabel(context); };

  // Entries with one alternate make a single substitution lookup, the rest
  // an alternate one; each group keeps the glyph-id order.
  int32_t single_label = -1;
  int32_t alternate_label = -1;
  for (int32_t i = 0; i < s.aalt_entries.count; ++i) {
    const OTC_AALT_ENTRY& e = otcArrayAt<OTC_AALT_ENTRY>(&s.aalt_entries, i);
    if (!single_alternate(e)) continue;
    if (single_label < 0) {
      single_label = take_label();
      gsubLookupBegin(context, kGsubSingle, 0, uint16_t(single_label), extension);
    }
    gsubAddRule(context, e.target, e.alternates);
  }
  if (single_label >= 0) gsubLookupEnd(context);

  for (int32_t i = 0; i < s.aalt_entries.count; ++i) {
    OTC_AALT_ENTRY& e = otcArrayAt<OTC_AALT_ENTRY>(&s.aalt_entries, i);
    // Entries with one alternate were handed to the builder above. For the rest the test still
    // holds here, as an entry's list is relinked only below, in its own turn.
    if (single_alternate(e) || e.alternates == nullptr) continue;
    // Stable insertion by order value: features named earlier come first,
    // the block's own alternates (-1) before all of them.
    GLYPHNODE* sorted = nullptr;
    for (GLYPHNODE* a = e.alternates; a != nullptr;) {
      GLYPHNODE* following = a->next;
      GLYPHNODE** slot = &sorted;
      // Passing over equal orders keeps the order of arrival among them. Alternates arriving with
      // orders 1, -1, 0, 1 come out as -1, 0, 1, 1, the two ones as they came.
      while (*slot != nullptr && (*slot)->order <= a->order)
        slot = &(*slot)->nextClass;
      // The chain changes its kind here: the alternates were linked by next, as the elements of a
      // sequence are, and become members of one class linked by nextClass. The successor was saved
      // above because next is cleared.
      a->nextClass = *slot;
      a->next = nullptr;
      *slot = a;
      a = following;
    }
    // The replacement of an alternate rule has to be a class, and the head node carries the flag
    // that says so.
    sorted->flags |= kGlyphNodeClass;
    e.alternates = sorted;
    if (alternate_label < 0) {
      alternate_label = take_label();
      gsubLookupBegin(context, kGsubAlternate, 0, uint16_t(alternate_label), extension);
    }
    gsubAddRule(context, e.target, e.alternates);
  }
  if (alternate_label >= 0) gsubLookupEnd(context);

  // The further systems point to the lookups built above through bit 15 and add no rules. A lookup
  // that wasn't built has a negative label and is skipped.
  for (int32_t i = 1; i < s.langsys.count; ++i) {
    const OTC_LANGSYS system = otcArrayAt<OTC_LANGSYS>(&s.langsys, i);
    gsubSetFeature(context, system.script, system.language, kTagAalt);
    if (single_label >= 0) {
      gsubLookupBegin(context, kGsubSingle, 0, uint16_t(single_label | kOtcLabelReference),
                      extension);
      gsubLookupEnd(context);
    }
    if (alternate_label >= 0) {
      gsubLookupBegin(context, kGsubAlternate, 0, uint16_t(alternate_label | kOtcLabelReference),
                      extension);
      gsubLookupEnd(context);
    }
  }
  // The nodes have been handed to the builder, so the entries are given up. A second call finds
  // the list empty and returns at once.
  s.aalt_entries.count = 0;
}

uint16_t featNewAnonLabel(OTC_CONTEXT* context) {
  OTC_FEATSTATE& s = FeatState(context);
  // The counter runs on over all features of a parse and gives out 24575 labels, 8192 to 32766.
  // Going further would leave the anonymous range and, one label later, run into the reference
  // bit.
  if (s.anon_label > kLastAnonLabel) {
    Fatal(context, "[internal] maximum number of lookups reached: %d",
          kLastAnonLabel + 1 - kFirstAnonLabel);
  }
  return s.anon_label++;
}
