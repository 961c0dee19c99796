// The readers of the three lists of a GPOS or GSUB table (lookups, features,
// scripts with their language systems) into the layout data.
//
// The tables come from font files, so every count is hostile until proven
// otherwise. Records may be shared through offsets, so one small table can
// name the same lookup, script or language system millions of times: every
// object made and every index stored is charged to the cursor's budgets,
// objects are found by tag through maps made for the call, and duplicate
// entries are dropped once at the end of a list instead of being searched
// for on every append.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/font.h"
#include "model/ot_data.h"
#include "model/ot_lookup.h"

namespace {

uint32_t TagKey(const char* tag) {
  uint32_t key;
  std::memcpy(&key, tag, 4);
  return key;
}

// Removes the repeats of languages listed before in the list; the first of
// each stays where it was.
void DropRepeatedLanguages(EXARRAY<OT_LANGUAGE*>& list) {
  std::unordered_set<const OT_LANGUAGE*> seen;
  seen.reserve(size_t(list.Count()));
  int32_t kept = 0;
  OT_LANGUAGE** items = list.data();
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (seen.insert(items[i]).second) items[kept++] = items[i];
  }
  if (kept < list.Count()) list.RemoveAt(kept, list.Count() - kept, false);
}

// What one pass over language systems changed, so that the lists it appended
// to are put in order once at its end: a LangSys shared by many records
// would otherwise make every append search a long list.
struct LangSysPass {
  std::unordered_set<OT_LANGUAGE*> languages;
  std::unordered_set<int32_t> features;
};

// Sorts and de-duplicates the feature lists of the touched languages, and
// removes repeated languages from the touched features (keeping the first).
void FinishLangSysPass(OT_DATA& data, LangSysPass& pass) {
  for (OT_LANGUAGE* language : pass.languages) {
    std::sort(language->features.begin(), language->features.end());
    int32_t* first = language->features.begin();
    int32_t* last = std::unique(first, language->features.end());
    const int32_t kept = int32_t(last - first);
    if (kept < language->features.Count())
      language->features.RemoveAt(kept, language->features.Count() - kept, false);
  }
  for (int32_t index : pass.features) {
    if (index < 0 || index >= data.features.Count()) continue;
    OT_FEATURE* feature = data.features.data()[index];
    if (feature) DropRepeatedLanguages(feature->languages);
  }
  pass.languages.clear();
  pass.features.clear();
}

// How many features the table under the cursor has. After its feature list
// the map reaches exactly to the end of the table's features; without a
// map (data assembled by hand), the features held beyond the base count.
int32_t TableFeatureCount(const OT_DATA& data) {
  return std::max(data.features.Count(), data.featureMap.Count()) - data.featureBase;
}

// The position in `features` of the table's feature index, or -1 when the
// index lies outside the table or names a feature that was dropped (one
// without lookups). Throws kOtFeatureIndexOutside when the map is too short.
int32_t MapFeatureIndex(const OT_DATA& data, uint16_t index) {
  if (int32_t(index) >= TableFeatureCount(data)) return -1;
  const int64_t global = int64_t(data.featureBase) + index;
  if (global >= data.featureMap.Count()) throw OT_EXCEPTION(kOtFeatureIndexOutside);
  const int32_t mapped = data.featureMap.data()[global];
  if (mapped < 0 || mapped >= data.features.Count()) return -1;
  return mapped;
}

// ReadLangSys's work, its lists left in reading order for the pass to finish.
void ReadLangSysEntries(OT_DATA& data, OT_LANGUAGE* language, uint32_t offset, LangSysPass& pass) {
  BECURSOR& cursor = data.cursor;
  // Records may share one LangSys: each reading is paid for.
  cursor.Charge(1);
  cursor.ReadWord(offset);  // LookupOrder, reserved
  const uint16_t required = cursor.ReadWord();
  language->requiredFeature = -1;
  pass.languages.insert(language);
  if (required != 0xFFFF) {
    const int32_t mapped = MapFeatureIndex(data, required);
    if (mapped >= 0) {
      cursor.Charge(1);
      language->requiredFeature = mapped;
      OT_FEATURE* feature = data.features.data()[mapped];
      OtMakeRoom(feature->languages, 1);
      feature->languages.Append(&language, 1);
      pass.features.insert(mapped);
    }
  }
  const uint16_t count = cursor.ReadWord(offset + 4);
  for (uint32_t i = 0; i < count; ++i) {
    cursor.Charge(1);
    const uint16_t index = cursor.ReadWord(offset + 6 + 2 * i);
    const int32_t mapped = MapFeatureIndex(data, index);
    if (mapped < 0) continue;
    OtMakeRoom(language->features, 1);
    language->features.Append(&mapped, 1);
    OT_FEATURE* feature = data.features.data()[mapped];
    OtMakeRoom(feature->languages, 1);
    feature->languages.Append(&language, 1);
    pass.features.insert(mapped);
  }
}

}  // namespace

char OT_DATA::LookupLetter(int32_t kind, int32_t lookupType) {
  static constexpr char kGposLetters[] = "spcblmtx";  // types 1 to 8
  static constexpr char kGsubLetters[] = "smaltx";    // types 1 to 6
  // Every kind but GPOS reads as GSUB, as in the subtable factory.
  if (kind == OT_LOOKUP::kGpos) {
    if (lookupType >= 1 && lookupType <= 8) return kGposLetters[lookupType - 1];
  } else if (lookupType >= 1 && lookupType <= 6) {
    return kGsubLetters[lookupType - 1];
  }
  // Extension and reverse chaining lookups, and types no valid table holds.
  return 'U';
}

void OT_DATA::ReadTable(const uint8_t* bytes, uint32_t length, int32_t kind, FONT* font) {
  cursor.Init(bytes, length);
  tableKind = uint16_t(kind);
  uint16_t scriptList = 0;
  uint16_t featureList = 0;
  uint16_t lookupList = 0;
  try {
    cursor.Seek(4);
    scriptList = cursor.ReadWord();
    featureList = cursor.ReadWord();
    lookupList = cursor.ReadWord();
  } catch (const OT_EXCEPTION&) {
    // Too short for its header: nothing to read.
    cursor.Init(nullptr, 0);
    return;
  }
  featureBase = features.Count();
  lookupBase = lookups.Count();
  if (font) fontGlyphs = font->GlyphCount();
  // A damaged list keeps what was read; the lists after it still run.
  ReadLookupList(lookupList, font);
  ReadFeatureList(featureList);
  ReadScriptList(scriptList);
  // The bytes belong to the caller and are needed only during the call.
  cursor.Init(nullptr, 0);
}

int32_t OT_DATA::ReadLookupList(uint32_t offset, FONT* font) {
  int32_t result = 0;
  try {
    const uint16_t count = cursor.ReadWord(offset);
    for (uint32_t i = 0; i < count; ++i) {
      cursor.Charge(kOtListUnits);
      const uint32_t at = offset + cursor.ReadWord(offset + 2 + 2 * i);
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->tableKind = int16_t(tableKind);
      // A lookup that fails takes the classes its earlier subtables
      // registered with it: they point into its coverages.
      const int32_t classesBefore = classes.Count();
      try {
        lookup->lookupType = int16_t(cursor.ReadWord(at));
        lookup->lookupFlag = int16_t(cursor.ReadWord());
        const uint16_t subtableCount = cursor.ReadWord();
        for (uint32_t s = 0; s < subtableCount; ++s) {
          // A type the model does not cover keeps no subtables, so its
          // offsets are not even read.
          std::unique_ptr<OT_LOOKUP_SUBTABLE> subtable(
              CreateSubtable(tableKind, lookup->lookupType));
          if (!subtable) break;
          cursor.Charge(kOtListUnits);
          const uint32_t subtableAt = at + cursor.ReadWord(at + 6 + 2 * s);
          subtable->Read(cursor, subtableAt, font);
          OtMakeRoom(lookup->subtables, 1);
          OT_LOOKUP_SUBTABLE* held = OtAppendOwned(lookup->subtables, std::move(subtable));
          held->RegisterClasses(this);
        }
      } catch (const OT_EXCEPTION& e) {
        if (classes.Count() > classesBefore)
          classes.RemoveAt(classesBefore, classes.Count() - classesBefore, false);
        // Once the table's budget is spent every further lookup would fail
        // alike: that ends the list.
        if (cursor.tableBudget < 0) throw;
        // A damaged subtable costs its own lookup only: the lookup stays in
        // its place without subtables, so that the features still name the
        // lookups they were given, and the list reads on.
        OtDeleteAll(lookup->subtables);
        const int32_t code = ReportError(e);
        if (result == 0) result = code;
      } catch (...) {
        if (classes.Count() > classesBefore)
          classes.RemoveAt(classesBefore, classes.Count() - classesBefore, false);
        throw;
      }
      // Counted from 1 with three digits at least, and cut to the four bytes
      // of a tag: from the 1000th lookup on the cut repeats earlier names,
      // which the writers that print names make unique themselves.
      char name[16];
      std::snprintf(name, sizeof name, "%c%.3d", LookupLetter(tableKind, lookup->lookupType),
                    int(lookups.Count() + 1));
      CopyTag(lookup->tag, name);
      OtMakeRoom(lookups, 1);
      OtAppendOwned(lookups, std::move(lookup));
    }
  } catch (const OT_EXCEPTION& e) {
    const int32_t code = ReportError(e);
    return result != 0 ? result : code;
  }
  return result;
}

int32_t OT_DATA::ReadFeatureList(uint32_t offset) {
  cursor.ResetBudget();
  // (index in features, index in lookups): the features of earlier tables
  // take part in the new order too.
  struct Use {
    int32_t feature;
    int32_t lookup;
  };
  std::vector<Use> uses;
  for (int32_t f = 0; f < features.Count(); ++f) {
    const OT_FEATURE* feature = features.data()[f];
    if (!feature) continue;
    for (int32_t lookup : feature->lookups)
      uses.push_back({f, lookup});
  }

  const int32_t tableLookups = lookups.Count() - lookupBase;
  int32_t result = 0;
  try {
    const uint16_t count = cursor.ReadWord(offset);
    for (uint32_t i = 0; i < count; ++i) {
      cursor.Charge(kOtListUnits);
      auto feature = std::make_unique<OT_FEATURE>();
      uint32_t position = offset + 2 + 6 * i;
      ReadTag(feature->tag, cursor, &position);
      if (std::memcmp(feature->tag, "    ", 4) == 0) CopyTag(feature->tag, "REQD");
      const uint32_t at = offset + cursor.ReadWord(position);
      cursor.ReadWord(at);  // FeatureParams: not kept
      const uint16_t lookupCount = cursor.ReadWord();
      for (uint32_t k = 0; k < lookupCount; ++k) {
        cursor.Charge(1);
        const uint16_t index = cursor.ReadWord(at + 4 + 2 * k);
        if (int32_t(index) >= tableLookups) continue;
        const int32_t stored = lookupBase + index;
        OtMakeRoom(feature->lookups, 1);
        feature->lookups.Append(&stored, 1);
      }
      // Only a feature read whole takes part: the one an exception ends is
      // discarded with its uses.
      const int32_t index = features.Count();
      for (int32_t stored : feature->lookups) {
        uses.push_back({index, stored});
        lookups.data()[stored]->used = 1;
      }
      OtMakeRoom(features, 1);
      OtAppendOwned(features, std::move(feature));
    }
  } catch (const OT_EXCEPTION& e) {
    result = ReportError(e);
  }

  // The features are put in the order of the smallest lookup they use, also
  // after an error: the features appended must be mapped before language
  // systems refer to them.
  std::stable_sort(uses.begin(), uses.end(),
                   [](const Use& a, const Use& b) { return a.lookup < b.lookup; });
  const int32_t held = features.Count();
  std::vector<int32_t> position(size_t(held), -1);
  EXARRAY<OT_FEATURE*> ordered;
  OtMakeRoom(ordered, held);
  for (const Use& use : uses) {
    if (position[size_t(use.feature)] >= 0) continue;
    position[size_t(use.feature)] = ordered.Count();
    ordered.Append(&features.data()[use.feature], 1);
  }
  // A feature without lookups is dropped and mapped to -1, so that language
  // systems listing it list nothing in its place.
  bool moved = false;
  for (int32_t f = 0; f < held; ++f) {
    if (position[size_t(f)] != f) moved = true;
    if (position[size_t(f)] < 0) delete features.data()[f];
  }
  features = std::move(ordered);
  // The map reaches exactly to the end of this table's features: entries
  // left beyond from an earlier, longer table would map this table's indexes
  // to that table's features.
  if (featureMap.Count() > held) featureMap.RemoveAt(held, featureMap.Count() - held, false);
  OtMakeRoom(featureMap, held - featureMap.Count());
  for (int32_t f = 0; f < held; ++f)
    featureMap[f] = position[size_t(f)];

  // Earlier tables keep their positions whenever their features use lookups,
  // as the readers make them; should one have moved, the language systems
  // already read follow it.
  if (moved) {
    auto remap = [&](OT_LANGUAGE* language) {
      if (!language) return;
      if (language->requiredFeature >= 0 && language->requiredFeature < held)
        language->requiredFeature = position[size_t(language->requiredFeature)];
      int32_t kept = 0;
      int32_t* list = language->features.data();
      for (int32_t k = 0; k < language->features.Count(); ++k) {
        const int32_t old = list[k];
        const int32_t now = old >= 0 && old < held ? position[size_t(old)] : -1;
        if (now >= 0) list[kept++] = now;
      }
      if (kept < language->features.Count())
        language->features.RemoveAt(kept, language->features.Count() - kept, false);
      std::sort(language->features.begin(), language->features.end());
    };
    for (OT_SCRIPT* script : scripts) {
      if (!script) continue;
      remap(script->defaultLanguage);
      for (OT_LANGUAGE* language : script->languages)
        remap(language);
    }
  }
  return result;
}

int32_t OT_DATA::ReadScriptList(uint32_t offset) {
  cursor.ResetBudget();
  // Scripts by tag, and the languages of each script by tag: records may
  // repeat tags, and counts reach 65 535 at each level.
  std::unordered_map<uint32_t, int32_t> scriptByTag;
  for (int32_t s = 0; s < scripts.Count(); ++s) {
    if (scripts.data()[s]) scriptByTag.emplace(TagKey(scripts.data()[s]->tag), s);
  }
  std::unordered_map<const OT_SCRIPT*, std::unordered_map<uint32_t, OT_LANGUAGE*>> languagesOf;
  LangSysPass pass;

  int32_t result = 0;
  try {
    const uint16_t count = cursor.ReadWord(offset);
    for (uint32_t i = 0; i < count; ++i) {
      char tag[4];
      uint32_t position = offset + 2 + 6 * i;
      ReadTag(tag, cursor, &position);
      const uint32_t at = offset + cursor.ReadWord(position);

      int32_t scriptIndex;
      const auto found = scriptByTag.find(TagKey(tag));
      if (found != scriptByTag.end()) {
        scriptIndex = found->second;
      } else {
        cursor.Charge(kOtListUnits);
        auto made = std::make_unique<OT_SCRIPT>();
        std::memcpy(made->tag, tag, 4);
        scriptIndex = scripts.Count();
        OtMakeRoom(scripts, 1);
        OtAppendOwned(scripts, std::move(made));
        scriptByTag.emplace(TagKey(tag), scriptIndex);
      }
      OT_SCRIPT* script = scripts.data()[scriptIndex];

      const uint16_t defaultLangSys = cursor.ReadWord(at);
      if (defaultLangSys != 0) {
        if (!script->defaultLanguage) {
          cursor.Charge(kOtListUnits);
          script->defaultLanguage = new OT_LANGUAGE;
          CopyTag(script->defaultLanguage->tag, "DFLT");
          script->defaultLanguage->script = scriptIndex;
        }
        ReadLangSysEntries(*this, script->defaultLanguage, at + defaultLangSys, pass);
      }

      auto byTag = languagesOf.find(script);
      if (byTag == languagesOf.end()) {
        byTag = languagesOf.emplace(script, std::unordered_map<uint32_t, OT_LANGUAGE*>()).first;
        for (OT_LANGUAGE* language : script->languages) {
          if (language) byTag->second.emplace(TagKey(language->tag), language);
        }
      }
      const uint16_t languageCount = cursor.ReadWord(at + 2);
      for (uint32_t g = 0; g < languageCount; ++g) {
        // Each record is paid for: a script table shared by many records
        // is walked again for each.
        cursor.Charge(1);
        uint32_t record = at + 4 + 6 * g;
        char languageTag[4];
        ReadTag(languageTag, cursor, &record);
        const uint32_t langSys = at + cursor.ReadWord(record);
        OT_LANGUAGE*& language = byTag->second[TagKey(languageTag)];
        if (!language) {
          cursor.Charge(kOtListUnits);
          auto made = std::make_unique<OT_LANGUAGE>();
          std::memcpy(made->tag, languageTag, 4);
          made->script = scriptIndex;
          OtMakeRoom(script->languages, 1);
          language = OtAppendOwned(script->languages, std::move(made));
        }
        ReadLangSysEntries(*this, language, langSys, pass);
      }
    }
  } catch (const OT_EXCEPTION& e) {
    result = ReportError(e);
  }
  FinishLangSysPass(*this, pass);
  return result;
}

void OT_DATA::ReadLangSys(OT_LANGUAGE* language, uint32_t offset) {
  LangSysPass pass;
  try {
    ReadLangSysEntries(*this, language, offset, pass);
  } catch (...) {
    FinishLangSysPass(*this, pass);
    throw;
  }
  FinishLangSysPass(*this, pass);
}
