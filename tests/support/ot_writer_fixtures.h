// Layout data built by hand for the tests of the feature and VOLT text
// writers: lookups whose subtables write a given text, and scripts, language
// systems and features named by their tags.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_tags.h"

namespace ottest {

// A subtable whose rules are the texts it holds.
class TextSubtable : public OT_LOOKUP_SUBTABLE {
 public:
  std::string rules;  // feature text, written `repeat` times
  std::string volt;   // VOLT text
  int32_t repeat = 1;

  void Read(BECURSOR&, uint32_t, FONT*) override {}
  void WriteFeatureText(std::string& out, OT_DATA*) const override {
    for (int32_t i = 0; i < repeat; ++i)
      out += rules;
  }
  void WriteVoltText(std::string& out, OT_DATA*, FONT*) const override { out += volt; }
};

// The rule line lookup k of a WriterLayout writes by default; the glyphs
// g0..g9 and h0..h9 are those of WriterGlyphNames().
inline std::string RuleOf(int32_t k) {
  return "    sub g" + std::to_string(k) + " by h" + std::to_string(k) + ";\n";
}

inline std::vector<std::string> WriterGlyphNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back("g" + std::to_string(i));
    names.push_back("h" + std::to_string(i));
  }
  return names;
}

struct WriterLayout {
  OT_DATA data;

  // Appends a lookup of one TextSubtable writing rules (no subtable at all
  // when withSubtable is false); returns its index.
  int32_t AddLookup(const std::string& rules, int16_t flag = 0, int16_t kind = OT_LOOKUP::kGsub,
                    int16_t type = 1, bool withSubtable = true) {
    auto lookup = std::make_unique<OT_LOOKUP>();
    const int32_t index = data.lookups.Count();
    char tag[8];
    std::snprintf(tag, sizeof tag, "s%.3d", int(index + 1));
    CopyTag(lookup->tag, tag);
    lookup->tableKind = kind;
    lookup->lookupType = type;
    lookup->lookupFlag = flag;
    if (withSubtable) {
      auto subtable = std::make_unique<TextSubtable>();
      subtable->rules = rules;
      OtAppendOwned(lookup->subtables, std::unique_ptr<OT_LOOKUP_SUBTABLE>(std::move(subtable)));
    }
    OtAppendOwned(data.lookups, std::move(lookup));
    return index;
  }
  // n lookups writing RuleOf(k), flags 0.
  void AddLookups(int32_t n) {
    for (int32_t k = 0; k < n; ++k)
      AddLookup(RuleOf(data.lookups.Count()));
  }

  // The script of the tag, made when missing.
  int32_t Script(const char* tag) {
    char t[4];
    CopyTag(t, tag);
    for (int32_t s = 0; s < data.scripts.Count(); ++s)
      if (std::memcmp(data.scripts.data()[s]->tag, t, 4) == 0) return s;
    auto script = std::make_unique<OT_SCRIPT>();
    std::memcpy(script->tag, t, 4);
    OtAppendOwned(data.scripts, std::move(script));
    return data.scripts.Count() - 1;
  }
  // The language system of script and language tag ("DFLT" the default
  // one), made when missing.
  OT_LANGUAGE* Language(const char* scriptTag, const char* languageTag) {
    const int32_t s = Script(scriptTag);
    OT_SCRIPT* script = data.scripts.data()[s];
    char t[4];
    CopyTag(t, languageTag);
    const bool isDefault = std::memcmp(t, "DFLT", 4) == 0;
    if (isDefault && script->defaultLanguage) return script->defaultLanguage;
    if (!isDefault) {
      for (OT_LANGUAGE* language : script->languages)
        if (std::memcmp(language->tag, t, 4) == 0) return language;
    }
    auto language = std::make_unique<OT_LANGUAGE>();
    std::memcpy(language->tag, t, 4);
    language->script = s;
    if (isDefault) {
      script->defaultLanguage = language.release();
      return script->defaultLanguage;
    }
    return OtAppendOwned(script->languages, std::move(language));
  }
  // A feature of the tag using lookups in the language systems, given as
  // (script, language) pairs; returns its index.
  int32_t Feature(const char* tag, const std::vector<int32_t>& lookups,
                  const std::vector<std::pair<const char*, const char*>>& systems) {
    auto feature = std::make_unique<OT_FEATURE>();
    CopyTag(feature->tag, tag);
    for (int32_t L : lookups) {
      feature->lookups.Append(&L, 1);
      if (L >= 0 && L < data.lookups.Count()) data.lookups.data()[L]->used = 1;
    }
    const int32_t index = data.features.Count();
    for (const auto& system : systems) {
      OT_LANGUAGE* language = Language(system.first, system.second);
      feature->languages.Append(&language, 1);
      language->features.Append(&index, 1);
    }
    OtAppendOwned(data.features, std::move(feature));
    return index;
  }

  // The generated block of the feature tag (descriptions rebuilt first).
  std::string Block(const char* tag) {
    data.BuildFeatureInfos(false);
    std::string out;
    data.WriteFeatureBlock(out, data.FindFeatureInfo(tag));
    return out;
  }
};

// Fills the tag list for as long as it lives; the list is process-wide.
struct TagListScope {
  TagListScope(std::initializer_list<std::tuple<int32_t, const char*, const char*>> rows) {
    ClearTagList();
    for (const auto& [kind, tag, name] : rows) {
      TAGINFO info{};
      CopyTag(info.tag, tag);
      info.kind = uint16_t(kind);
      std::snprintf(info.name, sizeof info.name, "%s", name);
      TagList().Append(&info, 1);
    }
  }
  ~TagListScope() { ClearTagList(); }
  TagListScope(const TagListScope&) = delete;
  TagListScope& operator=(const TagListScope&) = delete;
};

}  // namespace ottest
