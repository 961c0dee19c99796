// The layout data as a VOLT project text: glyphs, the script, language and
// feature tree, the glyph groups of the context rules and the substitution
// lookups.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_context.h"
#include "model/ot_data.h"
#include "model/ot_tags.h"

namespace {

// What one project text may grow to before its remaining parts are left out
// (the closing lines are always written). Every lookup is written once, but
// each rule of a context lookup writes its whole nested lookup, and a small
// hostile table can name large lookups from many rules. Real fonts stay far
// below.
constexpr size_t kVoltProjectLimit = size_t(128) << 20;

// The name that stands for a tag: the tag list's name, else the tag itself.
std::string NameOfTag(const char* tag, int32_t kind) {
  char name[129];
  if (LookupTagName(tag, kind, name, 128) == 1) {
    name[128] = 0;
    return name;
  }
  return TagToString(tag);
}

// A lookup's name is its tag, cut to four characters by the readers, which
// make it of the type's letter and the 1-based position ("s012"). From the
// 1000th lookup on the cut names repeat earlier ones (s100 is also the name
// of lookup 100), and a project must not define one name twice: a generated
// name there is written whole, letter and full position (s1000).
std::string LookupName(const OT_LOOKUP& lookup, int32_t index) {
  const int64_t position = int64_t(index) + 1;
  if (position >= 1000) {
    char cut[32];
    std::snprintf(cut, sizeof cut, "%c%.3lld", lookup.tag[0], static_cast<long long>(position));
    if (std::memcmp(cut, lookup.tag, 4) == 0) return lookup.tag[0] + std::to_string(position);
  }
  return TagToString(lookup.tag);
}

void WriteQuoted(std::string& out, const std::string& text) {
  out += '"';
  out += text;
  out += '"';
}

class VoltWriter {
 public:
  VoltWriter(OT_DATA& data, FONT* font, std::string& out)
      : data_(data), font_(font), out_(out), start_(out.size()) {}

  void Write() {
    out_ += '\r';
    WriteGlyphs();
    WriteScripts();
    WriteGroups();
    WriteLookups();
    out_ +=
        "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\r"
        "CMAP_FORMAT 3 1 4 END\r";
  }

 private:
  bool Full() const { return out_.size() - start_ > kVoltProjectLimit; }

  void WriteGlyphs() {
    if (!font_) return;
    for (int32_t j = 0; j < font_->GlyphCount(); ++j) {
      const GLYPH* glyph = font_->GetGlyph(j);
      if (!glyph) continue;
      const char* name = glyph->Name();
      out_ += "DEF_GLYPH ";
      WriteQuoted(out_, name ? name : "");
      out_ += " ID ";
      out_ += std::to_string(j);
      if (glyph->UnicodeCount() > 0) {
        out_ += " UNICODE ";
        out_ += std::to_string(unsigned(glyph->GetUnicode(0)));
      }
      out_ += " END_GLYPH\r";
    }
  }

  const OT_LOOKUP* LookupAt(int32_t index) const {
    if (index < 0 || index >= data_.lookups.Count()) return nullptr;
    return data_.lookups.data()[index];
  }

  void WriteLanguage(const OT_LANGUAGE& language, const std::string& name, const std::string& tag) {
    out_ += "DEF_LANGSYS NAME ";
    WriteQuoted(out_, name);
    out_ += " TAG ";
    WriteQuoted(out_, tag);
    out_ += '\r';
    // The required feature stays out: the project has no place for it.
    for (const int32_t f : language.features) {
      if (Full()) break;
      if (f < 0 || f >= data_.features.Count() || !data_.features.data()[f]) continue;
      const OT_FEATURE& feature = *data_.features.data()[f];
      out_ += "DEF_FEATURE NAME ";
      WriteQuoted(out_, NameOfTag(feature.tag, TAGINFO::kFeature));
      out_ += " TAG ";
      WriteQuoted(out_, TagToString(feature.tag));
      out_ += '\r';
      for (const int32_t L : feature.lookups) {
        const OT_LOOKUP* lookup = LookupAt(L);
        if (!lookup || lookup->tableKind != OT_LOOKUP::kGsub) continue;
        out_ += " LOOKUP ";
        WriteQuoted(out_, LookupName(*lookup, L));
        out_ += '\r';
      }
      out_ += "END_FEATURE\r";
    }
    out_ += "END_LANGSYS\r";
  }

  void WriteScripts() {
    for (const OT_SCRIPT* script : data_.scripts) {
      if (Full()) return;
      if (!script) continue;
      out_ += "DEF_SCRIPT NAME ";
      WriteQuoted(out_, NameOfTag(script->tag, TAGINFO::kScript));
      out_ += " TAG ";
      WriteQuoted(out_, TagToString(script->tag));
      out_ += "\r\r";
      if (script->defaultLanguage) WriteLanguage(*script->defaultLanguage, "Default", "dflt");
      for (const OT_LANGUAGE* language : script->languages) {
        if (Full()) break;
        if (!language) continue;
        WriteLanguage(*language, NameOfTag(language->tag, TAGINFO::kLanguage),
                      TagToString(language->tag));
      }
      out_ += "END_SCRIPT\r";
    }
  }

  // Numbers the sets of every context rule that hold two glyphs or more, in
  // the order met, and writes them as groups; the rules name them by number.
  void WriteGroups() {
    std::vector<const OT_COVERAGE*> groups;
    auto number = [&groups](OT_COVERAGE* set) {
      if (!set) return;
      if (set->Count() < 2) {
        set->groupNumber = -1;
        return;
      }
      set->groupNumber = int32_t(groups.size());
      groups.push_back(set);
    };
    for (const OT_LOOKUP* lookup : data_.lookups) {
      if (!lookup || lookup->tableKind != OT_LOOKUP::kGsub) continue;
      for (OT_LOOKUP_SUBTABLE* subtable : lookup->subtables) {
        // Any context subtable, also one a nested lookup of another kind
        // holds: its rules print group numbers wherever they are written.
        auto* context = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(subtable);
        if (!context) continue;
        for (OT_CONTEXT* rule : context->rules) {
          if (!rule) continue;
          for (OT_COVERAGE* set : rule->backtrack)
            number(set);
          for (OT_COVERAGE* set : rule->input)
            number(set);
          for (OT_COVERAGE* set : rule->lookahead)
            number(set);
        }
      }
    }
    char name[32];
    for (size_t i = 0; i < groups.size(); ++i) {
      if (Full()) return;
      std::snprintf(name, sizeof name, "Group %.3d", int(i));
      out_ += "DEF_GROUP ";
      WriteQuoted(out_, name);
      out_ += "\r ENUM";
      for (const OT_GLYPHREF& glyph : groups[i]->glyphs) {
        out_ += " GLYPH ";
        WriteQuoted(out_, glyph.name);
      }
      out_ += " END_ENUM\rEND_GROUP\r";
    }
  }

  void WriteLookups() {
    for (int32_t L = 0; L < data_.lookups.Count(); ++L) {
      if (Full()) return;
      const OT_LOOKUP* lookup = data_.lookups.data()[L];
      if (!lookup || lookup->tableKind != OT_LOOKUP::kGsub || !lookup->used) continue;
      out_ += "DEF_LOOKUP ";
      WriteQuoted(out_, LookupName(*lookup, L));
      out_ += " PROCESS_BASE PROCESS_MARKS ALL DIRECTION ";
      out_ += (lookup->lookupFlag & OT_LOOKUP::kRightToLeft) ? "RTL" : "LTR";
      out_ += '\r';
      switch (lookup->lookupType) {
        case 1:
        case 2:
        case 3:
        case 4:
          out_ += "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\r";
          WriteSubtables(*lookup);
          out_ += "END_SUBSTITUTION\r";
          break;
        case 5:
        case 6:
          WriteSubtables(*lookup);
          break;
        default:
          break;
      }
    }
  }

  void WriteSubtables(const OT_LOOKUP& lookup) {
    // Each context subtable may write up to its own bound, and a lookup may
    // hold thousands of them.
    for (const OT_LOOKUP_SUBTABLE* subtable : lookup.subtables) {
      if (Full()) return;
      if (subtable) subtable->WriteVoltText(out_, &data_, font_);
    }
  }

  OT_DATA& data_;
  FONT* font_;
  std::string& out_;
  size_t start_;
};

}  // namespace

void OT_DATA::WriteVoltText(std::string& out, FONT* font) {
  VoltWriter(*this, font, out).Write();
}
