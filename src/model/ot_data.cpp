#include "model/ot_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/ot_context.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "model/ot_substitution.h"

OT_BUFFER::~OT_BUFFER() = default;

int32_t OT_BUFFER::ReportError(const OT_EXCEPTION& exception) {
  return exception.code;
}

OWNED_STRING OT_CLASSENTRY::FormatText() const {
  if (!coverage) return OWNED_STRING();
  std::string text = name;
  text += ": ";
  // A kerning class marks its key glyph, the first one, with an apostrophe.
  const bool kerning = name[0] == '_';
  for (int32_t i = 0; i < coverage->Count(); ++i) {
    if (i) text += ' ';
    text += coverage->At(i).name;
    if (i == 0 && kerning) text += '\'';
  }
  return OWNED_STRING(text.c_str());
}

OT_SCRIPT::~OT_SCRIPT() {
  OtDeleteAll(languages);
  delete defaultLanguage;
}

OT_LANGUAGE::~OT_LANGUAGE() = default;
OT_FEATURE::~OT_FEATURE() = default;

OT_DATA::~OT_DATA() {
  OtDeleteAll(scripts);
  OtDeleteAll(features);
  OtDeleteAll(lookups);
  OtDeleteAll(featureInfos);
}

OT_LOOKUP_SUBTABLE* OT_DATA::CreateSubtable(int32_t kind, int32_t lookupType) {
  if (kind == OT_LOOKUP::kGpos) {
    switch (lookupType) {
      case 1:
        return new OT_LSP_SINGLE;
      case 2:
        return new OT_LSP_PAIR;
      case 3:
        return new OT_LSP_CURSIVE;
      case 4:
        return new OT_LSP_MARKTOBASE;
      default:
        return nullptr;
    }
  }
  switch (lookupType) {
    case 1:
      return new OT_LSS_SINGLE;
    case 2:
      return new OT_LSS_MULTIPLE;
    case 3:
      return new OT_LSS_ALTERNATE;
    case 4:
      return new OT_LSS_LIGATURE;
    case 5:
      return new OT_LSS_CONTEXT;
    case 6:
      return new OT_LSS_CHAINED_CONTEXT;
    default:
      return nullptr;
  }
}

void OT_DATA::AddClass(OT_COVERAGE* coverage, bool kerning) {
  if (!coverage || coverage->Count() < 2) return;
  // A class definition naming such a glyph would not compile, nor would
  // every rule using the class: the list is written where it is used, and
  // the rule is left out there.
  if (fontGlyphs >= 0) {
    for (const OT_GLYPHREF& glyph : coverage->glyphs)
      if (LacksGlyph(glyph.name)) return;
  }
  OT_CLASSENTRY entry{};
  entry.coverage = coverage;
  // A long class is worth a name even when no other subtable shares it.
  entry.uses = coverage->Count() > 20 ? 1 : 0;
  std::snprintf(entry.name, sizeof entry.name, kerning ? "_kern%d" : "class%d", classes.Count());
  OtMakeRoom(classes, 1);
  classes.Append(&entry, 1);
}

bool OT_DATA::LacksGlyph(std::string_view name) const {
  if (fontGlyphs < 0 || name.size() < 2 || name.size() > 6 || name[0] != '_') return false;
  // As "_%d" writes it: no sign, no leading zero.
  if (name[1] == '0') return false;
  int32_t index = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + (c - '0');
  }
  return index >= fontGlyphs && index <= 0xFFFF;
}

namespace {

int32_t GlyphCount(const OT_CLASSENTRY& entry) {
  return entry.coverage ? entry.coverage->Count() : 0;
}

// Whether an entry may stand for identical classes registered after it:
// kerning classes of two glyphs or more (the pair rules read better with a
// named class on either side) and any class of more than five glyphs.
bool CanTakeOthers(const OT_CLASSENTRY& entry) {
  const int32_t count = GlyphCount(entry);
  return (entry.name[0] == '_' && count > 1) || count > 5;
}

// Hash of a class's glyph names in order. Identical classes have equal names
// at every position: a name index is looked up from its name, so equal
// indexes come with equal names.
uint64_t HashOfNames(const OT_COVERAGE& coverage) {
  uint64_t hash = 14695981039346656037ull;
  for (int32_t i = 0; i < coverage.Count(); ++i) {
    for (const char* c = coverage.At(i).name; *c; ++c) {
      hash ^= uint8_t(*c);
      hash *= 1099511628211ull;
    }
    // A separator, so that "ab c" and "a bc" differ.
    hash ^= 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

void OT_DATA::MergeClasses() {
  OT_CLASSENTRY* entries = classes.data();
  const int32_t count = classes.Count();
  // Stable, so that one class list always merges the same way.
  std::stable_sort(entries, entries + count, [](const OT_CLASSENTRY& a, const OT_CLASSENTRY& b) {
    return GlyphCount(a) < GlyphCount(b);
  });

  // Only classes of one glyph count can be identical, and the list is sorted
  // by count: the candidates of an entry are the kept entries of its count
  // with the same hash of names, in list order.
  std::unordered_map<uint64_t, std::vector<int32_t>> candidates;
  int32_t kept = 0;
  int32_t groupCount = -1;
  for (int32_t i = 0; i < count; ++i) {
    OT_CLASSENTRY entry = entries[i];
    const int32_t glyphs = GlyphCount(entry);
    if (glyphs != groupCount) {
      candidates.clear();
      groupCount = glyphs;
    }
    const uint64_t hash = entry.coverage ? HashOfNames(*entry.coverage) : 0;
    int32_t into = -1;
    if (entry.coverage && kept > 0) {
      auto found = candidates.find(hash);
      if (found != candidates.end()) {
        for (int32_t j : found->second) {
          if (entries[j].coverage->Equals(*entry.coverage)) {
            into = j;
            break;
          }
        }
      }
    }
    if (into >= 0) {
      entry.coverage->classIndex = into;
      ++entries[into].uses;
      continue;
    }
    entries[kept] = entry;
    if (entry.coverage && CanTakeOthers(entry)) candidates[hash].push_back(kept);
    ++kept;
  }
  if (kept < count) classes.RemoveAt(kept, count - kept, false);

  for (int32_t i = 0; i < classes.Count(); ++i) {
    OT_CLASSENTRY& entry = classes.data()[i];
    if (entry.uses > 0 && entry.coverage && entry.coverage->classIndex < 0)
      entry.coverage->classIndex = i;
  }
}

namespace {

// The order of script and language tags in a description's uses: the tag
// given first, then the others by the little-endian number of their bytes.
uint64_t TagRank(const char* tag, const char* first) {
  if (std::memcmp(tag, first, 4) == 0) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(tag);
  const uint32_t number =
      uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return uint64_t(number) + 1;
}

}  // namespace

void OT_DATA::BuildFeatureInfos(bool generateText) {
  OtDeleteAll(featureInfos);
  MergeClasses();

  // The description of each tag, by the tag's four bytes: tables may hold
  // many features, and a scan per feature would go quadratic.
  std::unordered_map<uint32_t, OT_FEATURE_INFO*> byTag;
  // The uses are language systems times lookups of every feature, which a
  // hostile table can make quadratic in its size; real fonts stay far below
  // the bound. Past it no use is recorded: the features met later keep their
  // descriptions, without (or with only some of) their uses.
  constexpr int64_t kMaxFeatureUses = 1'000'000;
  int64_t usesLeft = kMaxFeatureUses;
  for (const OT_FEATURE* feature : features) {
    if (!feature) continue;
    uint32_t key;
    std::memcpy(&key, feature->tag, 4);
    OT_FEATURE_INFO*& info = byTag[key];
    if (!info) {
      auto made = std::make_unique<OT_FEATURE_INFO>();
      std::memcpy(made->tag, feature->tag, 4);
      info = OtAppendOwned(featureInfos, std::move(made));
    }
    for (OT_LANGUAGE* language : feature->languages) {
      for (int32_t lookup : feature->lookups) {
        if (usesLeft <= 0) break;
        --usesLeft;
        const OT_LANGSYS_LOOKUP use{language, lookup};
        OtMakeRoom(info->uses, 1);
        info->uses.Append(&use, 1);
      }
    }
  }

  // A language without a script the data holds (none is read that way) sorts
  // as the zero tag rather than reading outside the script list.
  static constexpr char kNoTag[4] = {};
  auto scriptTag = [this](const OT_LANGUAGE* language) -> const char* {
    if (!language || language->script < 0 || language->script >= scripts.Count()) return kNoTag;
    const OT_SCRIPT* script = scripts.data()[language->script];
    return script ? script->tag : kNoTag;
  };
  for (OT_FEATURE_INFO* info : featureInfos) {
    std::stable_sort(info->uses.begin(), info->uses.end(),
                     [&](const OT_LANGSYS_LOOKUP& a, const OT_LANGSYS_LOOKUP& b) {
                       const uint64_t sa = TagRank(scriptTag(a.language), "latn");
                       const uint64_t sb = TagRank(scriptTag(b.language), "latn");
                       if (sa != sb) return sa < sb;
                       const uint64_t la = TagRank(a.language ? a.language->tag : kNoTag, "DFLT");
                       const uint64_t lb = TagRank(b.language ? b.language->tag : kNoTag, "DFLT");
                       if (la != lb) return la < lb;
                       return a.lookup < b.lookup;
                     });
  }

  if (!generateText) return;
  // The generated blocks share one allowance of text and of work.
  FeatureTextScope scope(*this);
  for (int32_t i = 0; i < featureInfos.Count(); ++i) {
    std::string block;
    block.reserve(4096);
    WriteFeatureBlock(block, i);
    featureInfos.data()[i]->SetString(block.empty() ? nullptr : block.c_str());
  }
  std::string source;
  WriteClassDefinitions(source);
  sourceText = source.empty() ? OWNED_STRING() : OWNED_STRING(source.c_str());
}

void OT_DATA::TakeTables(OT_DATA* other, bool withSource) {
  if (!other || other == this) return;
  OtDeleteAll(scripts);
  OtDeleteAll(features);
  OtDeleteAll(lookups);
  scripts = std::move(other->scripts);
  features = std::move(other->features);
  lookups = std::move(other->lookups);
  featureBase = other->featureBase;
  lookupBase = other->lookupBase;
  fontGlyphs = other->fontGlyphs;
  // The class entries point at coverages of the lookups, and the coverages'
  // class indexes at positions in the list: both travel with the lookups.
  classes = std::move(other->classes);

  if (withSource) {
    OtDeleteAll(featureInfos);
    featureInfos = std::move(other->featureInfos);
    sourceText = std::move(other->sourceText);
    other->sourceText.Reset();
  } else {
    // The descriptions on both sides stay, but their uses name language
    // systems of the tables that just went away or changed hands.
    for (OT_FEATURE_INFO* info : featureInfos)
      info->uses.RemoveAll();
    for (OT_FEATURE_INFO* info : other->featureInfos)
      info->uses.RemoveAll();
  }
}

int OT_DATA::CopySource(const OT_DATA* other) {
  if (!other) return 0;
  if (other == this) return 1;
  OtDeleteAll(scripts);
  OtDeleteAll(features);
  OtDeleteAll(lookups);
  // The class entries point into the lookups just deleted.
  classes.RemoveAll();
  OtDeleteAll(featureInfos);
  sourceText.Reset();
  for (const OT_FEATURE_INFO* info : other->featureInfos) {
    OtAppendOwned(featureInfos, std::make_unique<OT_FEATURE_INFO>(*info));
  }
  const char* source = other->sourceText.Get();
  if (source && *source) sourceText = OWNED_STRING(source);
  return 1;
}

int32_t OT_DATA::FindFeature(const char* tag) const {
  for (int32_t i = 0; i < features.Count(); ++i) {
    const OT_FEATURE* feature = features.data()[i];
    if (feature && CompareTag(feature->tag, tag)) return i;
  }
  return -1;
}

int32_t OT_DATA::FindFeatureInfo(const char* tag) const {
  for (int32_t i = 0; i < featureInfos.Count(); ++i) {
    const OT_FEATURE_INFO* info = featureInfos.data()[i];
    if (info && CompareTag(info->tag, tag)) return i;
  }
  return -1;
}
