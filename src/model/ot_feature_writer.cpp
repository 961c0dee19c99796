// The feature text of the layout data: the source part (the stored source
// text, or the class definitions), the feature blocks (each description's
// text, or a block generated from its uses) and the mapping of a line of that
// text back to its description.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ot_data.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "model/ot_tags.h"

namespace {

// What one generated feature block may grow to. Fonts may share one large
// lookup among many languages, each of which writes its rules again; past
// this the block ends early with a note, since no real font comes close.
constexpr size_t kFeatureBlockLimit = size_t(64) << 20;

constexpr char kLatn[4] = {'l', 'a', 't', 'n'};
constexpr char kDflt[4] = {'D', 'F', 'L', 'T'};
constexpr char kNoTag[4] = {};

// Sets a coverage's class index aside while it is written as a plain glyph
// list, and puts it back however the writing ends.
class ClassIndexAside {
 public:
  explicit ClassIndexAside(OT_COVERAGE& coverage)
      : coverage_(coverage), saved_(coverage.classIndex) {
    coverage_.classIndex = -1;
  }
  ~ClassIndexAside() { coverage_.classIndex = saved_; }
  ClassIndexAside(const ClassIndexAside&) = delete;
  ClassIndexAside& operator=(const ClassIndexAside&) = delete;

 private:
  OT_COVERAGE& coverage_;
  int32_t saved_;
};

// The rule tries and the replacement work that the context subtables of one
// whole writing share (OT_DATA::textWork). Each context subtable would
// otherwise start its own, and a block writes a lookup again for every
// language that names it, a text every block: a small hostile table could
// ask for the costliest subtable thousands of times. Real fonts spend a tiny
// part of it.
constexpr int64_t kFeatureTextTries = int64_t(1) << 26;
constexpr int64_t kFeatureTextRun = int64_t(1) << 26;

bool SameTag(const char* a, const char* b) {
  return std::memcmp(a, b, 4) == 0;
}

// The compiler takes only some of what the subtables write: the rules it
// refuses are written as comment lines, and a subtable break alone is no
// rule. A lookup whose text holds nothing else compiles to nothing.
bool IsRuleLine(const std::string& text, size_t start, size_t end) {
  while (start < end && (text[start] == ' ' || text[start] == '\t'))
    ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
    --end;
  if (start == end || text[start] == '#') return false;
  return text.compare(start, end - start, "subtable;") != 0;
}

bool HasRuleLine(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (IsRuleLine(text, start, end)) return true;
    start = end + 1;
  }
  return false;
}

// Drops the subtable breaks, which the compiler refuses where lookups are
// not its own (aalt and size).
std::string WithoutSubtableBreaks(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    size_t first = start;
    while (first < end && (text[first] == ' ' || text[first] == '\t'))
      ++first;
    if (text.compare(first, end - first, "subtable;") != 0) kept.append(text, start, next - start);
    start = next;
  }
  return kept;
}

bool IsNameDelimiter(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '[' || c == ']' || c == ';' || c == '\'' ||
         c == ',' || c == '<' || c == '>';
}

bool NamesAbsentGlyph(const OT_DATA& data, std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsNameDelimiter(line[i]))
      ++i;
    const size_t start = i;
    while (i < line.size() && !IsNameDelimiter(line[i]))
      ++i;
    if (i > start && data.LacksGlyph(line.substr(start, i - start))) return true;
  }
  return false;
}

bool IsSubtableBreak(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line == "subtable;";
}

// Turns the rules of a lookup's text that name a glyph the font lacks into
// comment lines: the compiler stops at a glyph it does not know. A subtable
// break left without a rule before or after it goes too, since the compiler
// refuses a break that ends no rules.
void LeaveOutRulesOnAbsentGlyphs(const OT_DATA& data, std::string& text) {
  if (data.fontGlyphs < 0) return;
  struct Line {
    size_t start, end;  // without the line feed
    bool rule, absent, subtableBreak;
  };
  std::vector<Line> lines;
  bool any = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    Line l{start, end, IsRuleLine(text, start, end), false, IsSubtableBreak(line)};
    l.absent = l.rule && NamesAbsentGlyph(data, line);
    any = any || l.absent;
    lines.push_back(l);
    start = end + 1;
  }
  if (!any) return;
  // Whether a rule that stays follows line k before the next break.
  std::vector<bool> ruleAfter(lines.size() + 1, false);
  for (size_t k = lines.size(); k-- > 0;) {
    const Line& l = lines[k];
    ruleAfter[k] = l.subtableBreak ? false : (l.rule && !l.absent) || ruleAfter[k + 1];
  }
  std::string kept;
  kept.reserve(text.size() + 64);
  bool ruleBefore = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    const size_t next = std::min(l.end + 1, text.size());
    if (l.subtableBreak) {
      if (!ruleBefore || !ruleAfter[k + 1]) continue;
      ruleBefore = false;
    } else if (l.rule && !l.absent) {
      ruleBefore = true;
    }
    if (l.absent) kept += '#';
    kept.append(text, l.start, next - l.start);
  }
  text = std::move(kept);
}

// " # name" of a tag the tag list knows, else nothing.
void WriteTagName(std::string& out, const char* tag, int32_t kind) {
  char name[64];
  if (LookupTagName(tag, kind, name, int32_t(sizeof name) - 1) == 1) {
    name[sizeof name - 1] = 0;
    out += " # ";
    out += name;
  }
}

// Writes the block of one description from its uses.
class BlockGenerator {
 public:
  BlockGenerator(OT_DATA& data, const OT_FEATURE_INFO& info, std::string& out)
      : data_(data), info_(info), out_(out), start_(out.size()) {
    std::memcpy(tag_, info.tag, 4);
    tagText_ = TagToString(tag_);
    // Lookup names are labels, which take letters, digits, "." and "_"
    // only: any other byte of the tag (the blank of "cv1 ") becomes "_".
    // The stem keeps all four places, so the lookup number after it cannot
    // run into the tag ("cv1 " with lookup 23 and "cv12" with lookup 3 would
    // otherwise both give cv123).
    for (const char c : std::string_view(tag_, 4)) {
      const bool label = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_';
      labelStem_ += label ? c : '_';
    }
    // The compiler registers aalt under every language system itself and
    // refuses script, language, lookupflag, lookup and subtable statements
    // there; size refuses them too.
    restricted_ = SameTag(tag_, "aalt") || SameTag(tag_, "size");
    size_t limit = kFeatureBlockLimit;
    if (data.textWork.featureTextLeft >= 0 && uint64_t(data.textWork.featureTextLeft) < limit)
      limit = size_t(data.textWork.featureTextLeft);
    limit_ = limit;
  }

  void Write() {
    const EXARRAY<OT_LANGSYS_LOOKUP>& uses = info_.uses;
    if (uses.Count() == 0) return;
    CountNamings();
    out_ += "feature ";
    out_ += tagText_;
    out_ += " {";
    WriteTagName(out_, tag_, TAGINFO::kFeature);
    out_ += '\n';

    char script[4] = {'.', '.', '.', '.'};
    char language[4] = {'.', '.', '.', '.'};
    int32_t scriptCount = 0;
    int32_t defaultCount = 0;
    int32_t scriptStart = 0;
    const OT_LANGSYS_LOOKUP* pairs = uses.data();
    const int32_t n = uses.Count();
    for (int32_t i = 0; i < n && !stopped_; ++i) {
      const char* scriptTag = ScriptTagOf(pairs[i]);
      const char* languageTag = LanguageTagOf(pairs[i]);
      if (!SameTag(scriptTag, script)) {
        FlushPending();
        if (stopped_) break;
        // The compiler starts every script with no flag; the lookups of the
        // script before are written first, with theirs.
        data_.lastLookupFlag = 0;
        std::memcpy(script, scriptTag, 4);
        if (!restricted_ && !(scriptCount == 0 && SameTag(scriptTag, kLatn))) {
          out_ += " script ";
          out_ += TagToString(scriptTag);
          out_ += ';';
          statement_ = true;
        }
        WriteTagName(out_, scriptTag, TAGINFO::kScript);
        out_ += '\n';
        ++scriptCount;
        std::memcpy(language, "....", 4);
        defaultCount = 0;
        scriptStart = i;
      }
      if (SameTag(languageTag, kDflt)) ++defaultCount;
      if (!SameTag(languageTag, language)) {
        FlushPending();
        if (stopped_) break;
        std::memcpy(language, languageTag, 4);
        if (!SameTag(languageTag, kDflt)) {
          const bool inherits = Inherits(i, defaultCount, scriptStart);
          if (!restricted_) {
            out_ += " language ";
            out_ += TagToString(languageTag);
            if (!inherits) out_ += " excludeDFLT";
            out_ += ';';
            statement_ = true;
            // The compiler registers the default lookups again here, and the
            // flag of the last one it built becomes the current flag.
            if (inherits) FollowDefaultFlags(scriptStart, defaultCount);
          }
          if (IsRequiredHere(pairs[i].language)) out_ += " # required";
          WriteTagName(out_, languageTag, TAGINFO::kLanguage);
          out_ += '\n';
          if (inherits) {
            i += defaultCount - 1;
            continue;
          }
        }
      }
      pending_.push_back(pairs[i].lookup);
    }
    FlushPending();
    if (!statement_) out_ += ";\n";
    out_ += "} ";
    out_ += tagText_;
    out_ += ";\n";
  }

 private:
  const char* ScriptTagOf(const OT_LANGSYS_LOOKUP& use) const {
    const OT_LANGUAGE* language = use.language;
    if (!language || language->script < 0 || language->script >= data_.scripts.Count())
      return kNoTag;
    const OT_SCRIPT* script = data_.scripts.data()[language->script];
    return script ? script->tag : kNoTag;
  }
  static const char* LanguageTagOf(const OT_LANGSYS_LOOKUP& use) {
    return use.language ? use.language->tag : kNoTag;
  }

  // The language starting at pair i takes the script's default lookups when
  // its first pairs name the same lookups, in order, as the default pairs at
  // the start of the script.
  bool Inherits(int32_t i, int32_t count, int32_t scriptStart) const {
    if (count <= 0) return false;
    const OT_LANGSYS_LOOKUP* pairs = info_.uses.data();
    const int32_t n = info_.uses.Count();
    if (int64_t(i) + count > n) return false;
    const char* scriptTag = ScriptTagOf(pairs[i]);
    const char* languageTag = LanguageTagOf(pairs[i]);
    for (int32_t k = 0; k < count; ++k) {
      const OT_LANGSYS_LOOKUP& own = pairs[i + k];
      if (!SameTag(ScriptTagOf(own), scriptTag) || !SameTag(LanguageTagOf(own), languageTag))
        return false;
      if (own.lookup != pairs[scriptStart + k].lookup) return false;
    }
    return true;
  }

  // The flag of the last default lookup that was built (a lookup that is not
  // compiled builds nothing): the compiler's flag after a language that takes
  // the default lookups.
  void FollowDefaultFlags(int32_t scriptStart, int32_t count) {
    const OT_LANGSYS_LOOKUP* pairs = info_.uses.data();
    for (int32_t k = count - 1; k >= 0; --k) {
      const int32_t L = pairs[scriptStart + k].lookup;
      const auto known = compiles_.find(L);
      if (known == compiles_.end() || !known->second) continue;
      data_.lastLookupFlag = data_.lookups.data()[L]->lookupFlag;
      return;
    }
  }

  // How often the language systems of the block name each lookup, walked as
  // Write walks them: a language that takes the script's default lookups
  // does not name them again.
  void CountNamings() {
    const OT_LANGSYS_LOOKUP* pairs = info_.uses.data();
    const int32_t n = info_.uses.Count();
    char script[4] = {'.', '.', '.', '.'};
    char language[4] = {'.', '.', '.', '.'};
    int32_t defaultCount = 0;
    int32_t scriptStart = 0;
    for (int32_t i = 0; i < n; ++i) {
      const char* scriptTag = ScriptTagOf(pairs[i]);
      const char* languageTag = LanguageTagOf(pairs[i]);
      if (!SameTag(scriptTag, script)) {
        std::memcpy(script, scriptTag, 4);
        std::memcpy(language, "....", 4);
        defaultCount = 0;
        scriptStart = i;
      }
      if (SameTag(languageTag, kDflt)) ++defaultCount;
      if (!SameTag(languageTag, language)) {
        std::memcpy(language, languageTag, 4);
        if (!SameTag(languageTag, kDflt) && Inherits(i, defaultCount, scriptStart)) {
          i += defaultCount - 1;
          continue;
        }
      }
      ++namings_[pairs[i].lookup];
    }
  }

  bool IsRequiredHere(const OT_LANGUAGE* language) const {
    if (!language) return false;
    const int32_t required = language->requiredFeature;
    if (required < 0 || required >= data_.features.Count()) return false;
    const OT_FEATURE* feature = data_.features.data()[required];
    return feature && SameTag(feature->tag, tag_);
  }

  // The allowance left to this block.
  size_t Room() const {
    const size_t used = out_.size() - start_;
    return used < limit_ ? limit_ - used : 0;
  }

  void StopHere() {
    stopped_ = true;
    out_ += "# the rest of this feature is left out: its text grew too long\n";
  }

  void WriteFlag(int32_t flag) {
    if (flag == data_.lastLookupFlag) return;
    data_.lastLookupFlag = flag;
    out_ += "lookupflag";
    bool any = false;
    static constexpr struct {
      int32_t bit;
      const char* name;
    } kNames[] = {{OT_LOOKUP::kIgnoreBaseGlyphs, " IgnoreBaseGlyphs"},
                  {OT_LOOKUP::kIgnoreLigatures, " IgnoreLigatures"},
                  {OT_LOOKUP::kIgnoreMarks, " IgnoreMarks"},
                  {OT_LOOKUP::kRightToLeft, " RightToLeft"}};
    for (const auto& name : kNames) {
      if ((flag & name.bit) == 0) continue;
      if (any) out_ += ',';
      out_ += name.name;
      any = true;
    }
    if (!any) out_ += " 0";
    out_ += ";\n";
  }

  // aalt gathers single and alternate substitutions only; the compiler
  // warns of anything else there and leaves it out.
  static bool TakenInAalt(const OT_LOOKUP& lookup) {
    return lookup.tableKind == OT_LOOKUP::kGsub &&
           (lookup.lookupType == 1 || lookup.lookupType == 3);
  }

  // The rules of lookup L into scratch_; false when they did not fit in the
  // room left.
  bool WriteRules(const OT_LOOKUP& lookup) {
    scratch_.clear();
    const size_t room = Room();
    if (lookup.tableKind == OT_LOOKUP::kGpos && lookup.lookupType == 2) {
      // Pair subtables written one after another would pool their pairs.
      WritePairLookupText(lookup.subtables, scratch_, &data_, room);
      if (scratch_.size() > room) return false;
    } else {
      for (const OT_LOOKUP_SUBTABLE* subtable : lookup.subtables) {
        if (!subtable) continue;
        subtable->WriteFeatureText(scratch_, &data_);
        if (scratch_.size() > room) return false;
      }
    }
    LeaveOutRulesOnAbsentGlyphs(data_, scratch_);
    if (restricted_) scratch_ = WithoutSubtableBreaks(scratch_);
    return true;
  }

  void FlushPending() {
    if (pending_.empty()) return;
    const bool several = pending_.size() > 1;
    for (const int32_t L : pending_) {
      // A lookup named by more than one language system is written once, as
      // a named block, and referenced afterwards: written out again for each
      // system its copies would all be compiled.
      const bool wrap = !restricted_ && (several || namings_[L] > 1);
      if (stopped_) break;
      if (Room() == 0) {
        StopHere();
        break;
      }
      const std::string name = labelStem_ + std::to_string(L);
      if (named_.count(L)) {
        out_ += "lookup ";
        out_ += name;
        out_ += ";\n";
        statement_ = true;
        // The reference makes the lookup's own flag the current one.
        data_.lastLookupFlag = data_.lookups.data()[L]->lookupFlag;
        continue;
      }
      // aalt gathers the rules of its lookups, whichever language names them:
      // once is enough.
      if (restricted_ && !writtenOnce_.insert(L).second) continue;
      const OT_LOOKUP* lookup =
          L >= 0 && L < data_.lookups.Count() ? data_.lookups.data()[L] : nullptr;
      bool compiles = false;
      if (lookup && (!restricted_ || TakenInAalt(*lookup))) {
        auto known = compiles_.find(L);
        if (known == compiles_.end() || known->second) {
          if (!WriteRules(*lookup)) {
            StopHere();
            break;
          }
          compiles = known != compiles_.end() || HasRuleLine(scratch_);
          compiles_[L] = compiles;
        }
      }
      if (!compiles) {
        // No empty lookup block and no reference to a lookup that was never
        // built: the compiler stops at either.
        out_ += "# lookup ";
        out_ += name;
        out_ += " is not compiled\n";
        continue;
      }
      if (wrap) {
        out_ += "lookup ";
        out_ += name;
        out_ += " {\n";
        named_.insert(L);
      }
      if (!restricted_) WriteFlag(lookup->lookupFlag);
      out_ += scratch_;
      if (wrap) {
        out_ += "} ";
        out_ += name;
        out_ += ";\n";
      }
      statement_ = true;
    }
    pending_.clear();
  }

  OT_DATA& data_;
  const OT_FEATURE_INFO& info_;
  std::string& out_;
  size_t start_;
  size_t limit_;
  char tag_[4];
  std::string tagText_;
  std::string labelStem_;
  bool restricted_ = false;
  bool statement_ = false;
  bool stopped_ = false;
  std::vector<int32_t> pending_;
  std::unordered_set<int32_t> named_;        // written as named blocks
  std::unordered_set<int32_t> writtenOnce_;  // aalt: rules written
  std::unordered_map<int32_t, bool> compiles_;
  std::unordered_map<int32_t, int32_t> namings_;  // lookup -> language systems naming it
  std::string scratch_;
};

}  // namespace

OT_DATA::FeatureTextScope::FeatureTextScope(OT_DATA& data)
    : data_(data), outer_(data.textWork.featureTextLeft < 0) {
  if (!outer_) return;
  data_.textWork.featureTextLeft = kOtFeatureTextLimit;
  // Context subtables written inside a rule's replacement already share
  // their outer subtable's work; only a writing from the top sets it.
  sharesWork_ = data_.textWork.triesLeft < 0;
  if (sharesWork_) {
    data_.textWork.triesLeft = kFeatureTextTries;
    data_.textWork.runLeft = kFeatureTextRun;
  }
}

OT_DATA::FeatureTextScope::~FeatureTextScope() {
  if (!outer_) return;
  data_.textWork.featureTextLeft = -1;
  if (sharesWork_) data_.textWork.triesLeft = -1;
}

void OT_DATA::WriteClassDefinitions(std::string& out) {
  if (!sourceText.IsNull()) {
    out += sourceText.Get();
    return;
  }
  for (const OT_CLASSENTRY& entry : classes) {
    if (entry.uses <= 0 || !entry.coverage) continue;
    out += '@';
    out += entry.name;
    out += " = ";
    {
      // The definition lists the glyphs, not the class's own name.
      ClassIndexAside aside(*entry.coverage);
      entry.coverage->Write(out, this, 0, -1, 2);
    }
    out += ";\n";
  }
}

namespace {

// A part that does not end its last line (a closing comment typed on it, say)
// would run into the next part, and a comment would swallow its first line:
// such a part is ended with a line feed.
void EndPartLine(std::string& out, size_t partStart) {
  if (out.size() > partStart && out.back() != '\n' && out.back() != '\r') out += '\n';
}

}  // namespace

int32_t OT_DATA::WriteFeatureText(std::string& out, const char* tag) {
  FeatureTextScope scope(*this);
  size_t partStart = out.size();
  WriteClassDefinitions(out);
  EndPartLine(out, partStart);
  for (int32_t i = 0; i < featureInfos.Count(); ++i) {
    const OT_FEATURE_INFO* info = featureInfos.data()[i];
    if (!info || CompareTag(info->tag, tag ? tag : "")) continue;
    partStart = out.size();
    WriteFeatureBlock(out, i);
    EndPartLine(out, partStart);
  }
  return featureInfos.Count();
}

void OT_DATA::WriteFeatureBlock(std::string& out, int32_t index) {
  if (index < 0 || index >= featureInfos.Count()) return;
  const OT_FEATURE_INFO* info = featureInfos.data()[index];
  if (!info) return;
  if (!info->text.IsNull()) {
    out += info->text.Get();
    return;
  }
  FeatureTextScope scope(*this);
  const size_t before = out.size();
  BlockGenerator(*this, *info, out).Write();
  textWork.featureTextLeft -= int64_t(out.size() - before);
  if (textWork.featureTextLeft < 0) textWork.featureTextLeft = 0;
}

int OT_DATA::FindSourceLine(int32_t line, int32_t* feature, int32_t* lineInFeature) {
  if (feature) *feature = -1;
  if (lineInFeature) *lineInFeature = 0;
  if (line < 1) return 0;
  // The parts are counted as WriteFeatureText joins them (a part whose last
  // line has no end gets one), and as the compiler counts: a CR, an LF and a CR LF pair
  // are one line end each, also when the pair is split between two parts.
  // The line within a part is counted in that part's own text, as an editor
  // showing the part alone counts it.
  FeatureTextScope scope(*this);
  int64_t current = 1;     // the compiler's line at the scan position
  bool afterCR = false;    // the character before was a CR
  bool lineStarts = true;  // the next character is the first of line `current`
  int32_t lastPart = -1;
  int32_t lastLocal = 1;
  std::string text;
  for (int32_t part = -1; part < featureInfos.Count(); ++part) {
    text.clear();
    if (part < 0) {
      WriteClassDefinitions(text);
    } else {
      const OT_FEATURE_INFO* info = featureInfos.data()[part];
      // Only what WriteFeatureText writes for the compiler counts.
      if (!info || CompareTag(info->tag, "")) continue;
      WriteFeatureBlock(text, part);
    }
    if (text.empty()) continue;
    int32_t local = 1;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (afterCR && c == '\n') {
        // The second half of a CR LF: no line of its own, but a part that
        // starts with it starts with a line end when shown alone.
        afterCR = false;
        if (i == 0) ++local;
        continue;
      }
      afterCR = false;
      if (lineStarts) {
        lineStarts = false;
        if (current == line) {
          if (feature) *feature = part;
          if (lineInFeature) *lineInFeature = local;
          return 1;
        }
      }
      if (c == '\r' || c == '\n') {
        ++current;
        ++local;
        lineStarts = true;
        afterCR = c == '\r';
      }
    }
    lastPart = part;
    lastLocal = local;
    if (text.back() != '\n' && text.back() != '\r') {
      // The line end WriteFeatureText adds.
      ++current;
      lineStarts = true;
    }
  }
  // The empty line after the text's last line end.
  if (lineStarts && current == line) {
    if (feature) *feature = lastPart;
    if (lineInFeature) *lineInFeature = lastLocal;
    return 1;
  }
  return 0;
}
