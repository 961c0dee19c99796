// Rules, lookups and language systems, driven the way the grammar drives
// them: the recorded builder calls are what the placement decided.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "granary/feat_reader.h"
#include "support/catch_fatal.h"
#include "support/otc_host.h"

namespace {

using Calls = std::vector<std::string>;

// Gives the four-byte tag with the first character in the top byte. Shorter text is padded with
// spaces on the right, so "SRB" becomes 'SRB ', and the length check keeps the loop from reading
// past the end of the string. Characters after the fourth are ignored.
uint32_t Tag(const char* text) {
  // "DFLT" is not packed from its letters: it maps to the default tag, which shows up in the
  // recorded calls as four spaces, for a script as well as for a language.
  if (std::strcmp(text, "DFLT") == 0) return kOtcDefaultTag;
  uint32_t tag = 0;
  for (int i = 0; i < 4; ++i)
    tag = (tag << 8) | uint8_t(i < int(std::strlen(text)) ? text[i] : ' ');
  return tag;
}

using testsupport::Catch;

// A compile in progress, without a file: the statements are the calls.
struct Rules {
  // Supplies the glyph names and collects the messages and errors. The recorded builder calls are
  // not kept here but behind the free functions of otctest, so they are shared by all Rules
  // objects.
  otctest::Host host;
  OTC_CONTEXT* c = nullptr;

  // Opens a fixed set of glyphs and starts the rules module. The call list is shared between
  // tests, so it has to be emptied here, after the set-up, or the expected lists would also hold
  // what came before the first statement.
  Rules() {
    c = host.Open({"a", "b", "c", "d", "e", "f", "g", "h", "i", "x", "y", "z", "f_i"});
    featRulesBegin(c);
    otctest::ClearCalls();
    host.messages.clear();
    host.errors.clear();
  }

  // A name outside the opened set is reported as a test failure, but the node is still made. An
  // ASSERT is not possible here, because those macros return without a value and this function has
  // to return a node.
  GLYPHNODE* Glyph(const std::string& name) {
    const uint16_t gid = otcGlyphIndexByName(c, name.c_str());
    EXPECT_NE(gid, 0xFFFF) << name;
    return newGlyphNode(c, gid);
  }

  // "a [b c]' d": glyphs and bracketed classes, "'" marks an element.
  GLYPHNODE* P(const std::string& text) {
    // Elements of the sequence are chained through next, members of one class through nextClass.
    // The tail points at the link to fill, so the first element needs no special case. An empty
    // text gives a null pattern.
    GLYPHNODE* head = nullptr;
    GLYPHNODE** tail = &head;
    bool marks = false;
    size_t at = 0;
    while (at < text.size()) {
      if (text[at] == ' ') {
        ++at;
        continue;
      }
      GLYPHNODE* element = nullptr;
      if (text[at] == '[') {
        // A bracketed class needs its closing bracket and at least one glyph, since the class flag
        // is set on the first member right after the loop.
        const size_t close = text.find(']', at);
        GLYPHNODE** member_tail = &element;
        size_t m = at + 1;
        while (m < close) {
          size_t end = text.find_first_of(" ]", m);
          // Extra spaces inside the brackets give an empty piece with end equal to m, which is
          // skipped instead of being looked up as a glyph name.
          if (end > m) {
            *member_tail = Glyph(text.substr(m, end - m));
            member_tail = &(*member_tail)->nextClass;
          }
          m = end + 1;
        }
        // The class flag sits on the first member alone, and it is set for a class of one as well,
        // so "[c]" stays distinguishable from "c".
        element->flags |= kGlyphNodeClass;
        at = close + 1;
      } else {
        // Stopping at a quote as well as at a space leaves the quote for the mark check below. A
        // mark must therefore touch its element: "a'" works, while "a '" would look up an empty
        // glyph name.
        const size_t end = text.find_first_of(" '", at);
        element = Glyph(text.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? text.size() : end;
      }
      if (at < text.size() && text[at] == '\'') {
        element->flags |= kGlyphNodeMarked;
        marks = true;
        ++at;
      }
      *tail = element;
      tail = &element->next;
    }
    // The pattern flag goes on the head even when another element carries the mark. For "x a' y"
    // the node of x gets the pattern flag and the node of a the element flag.
    if (marks) head->flags |= kGlyphNodeMarkedPattern;
    return head;
  }

  void Feature(const char* tag) { featFeatureStart(c, Tag(tag)); }
  void End(const char* tag) { featFeatureEnd(c, Tag(tag)); }
  // An empty replacement stands for "by NULL" and is passed as a null pointer, not as an empty
  // pattern. Whether the rule is single, ligature or contextual is not said here: it follows from
  // the shapes and marks of the two patterns.
  void Sub(const std::string& target, const std::string& replacement) {
    featSubstitution(c, P(target), replacement.empty() ? nullptr : P(replacement), kOtcSubPlain);
  }
  // Like Sub, but with the kind that the grammar's "from" gives, so a class as replacement is a
  // list of alternates and not a member-by-member mapping.
  void From(const std::string& target, const std::string& replacement) {
    featSubstitution(c, P(target), P(replacement), kOtcSubAlternate);
  }
  void Ignore(const std::string& pattern) { featIgnoreSubstitution(c, P(pattern)); }
  // Four values make a single positioning and one value a pair positioning; other combinations are
  // what the refusal table tries. The bracketed argument says whether the metrics stood in angle
  // brackets, which matters only to the count of deprecated statements and not to the recorded
  // call.
  void Pos(const std::string& target, std::vector<int16_t> values, bool bracketed = true,
           bool enumerate = false) {
    featPositioning(c, P(target), enumerate, bracketed, values.data(), int(values.size()));
  }
  void Script(const char* tag) { featScript(c, Tag(tag)); }
  // The written argument tells whether includeDFLT or excludeDFLT was spelled out. A plain
  // language statement includes the default lookups with written false. The difference matters for
  // DFLT, which accepts the plain form and is fatal when the attribute is written.
  void Language(const char* tag, bool include = true, bool written = false) {
    featLanguage(c, Tag(tag), include, written);
  }
  void LangSys(const char* script, const char* language) {
    featLanguageSystem(c, Tag(script), Tag(language));
  }

  bool Has(const std::string& text) const { return host.HasMessage(text); }
  // Refers to the live shared list, not to a copy, so later statements and ClearCalls change what
  // the reference shows.
  const Calls& Recorded() const { return otctest::Calls(); }
};

// The statements run against a fresh Rules object, and expected is the complete list of builder
// calls, so an extra call fails a case just as a missing one does.
struct PlacementCase {
  const char* name;
  std::function<void(Rules&)> statements;
  Calls expected;
};
// GoogleTest finds this overload through the argument's type and prints the case name in failure
// output. Without it the parameter would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

// Every placement case ends its feature, so each lookup it opens is closed.
const PlacementCase kPlacementCases[] = {
    {"NoLanguageSystemGoesUnderLatnAndDefault",
     [](Rules& r) {
       // The four numbers of a LookupBegin call are type, flag, label and extension. Two glyphs
       // replaced by one make a ligature, type 4. Lookups without a name are labelled from 8192
       // upwards, and the feature is set just before the lookup begins.
       r.Feature("liga");
       r.Sub("f i", "f_i");
       r.End("liga");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 8192 0",
      "gsubAddRule {f i} {f_i}", "gsubLookupEnd"}},
    {"RulesOfOneKindShareTheirLookup",
     [](Rules& r) {
       // Both rules are one glyph for one glyph with the same flag, so the second finds a matching
       // lookup open and is added to it. No new label is taken and the feature is not set again.
       r.Feature("smcp");
       r.Sub("a", "b");
       r.Sub("c", "d");
       r.End("smcp");
     },
     {"gsubSetFeature 'latn' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubAddRule {c} {d}", "gsubLookupEnd"}},
    {"TwoLanguageSystemsRegisterTheSecondByReference",
     [](Rules& r) {
       // Rules are built under the first system only. At the end of the feature the second system
       // gets each lookup as an empty begin and end whose label has the bit 0x8000 added: 8192
       // becomes 40960 and 8193 becomes 40961. GSUB and GPOS lookups draw their labels from one
       // sequence.
       r.LangSys("DFLT", "DFLT");
       r.LangSys("cyrl", "SRB");
       r.Feature("smcp");
       r.Sub("a", "b");
       r.Pos("a b", {-30});
       r.End("smcp");
     },
     {"gsubSetFeature '    ' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gposSetFeature '    ' '    ' 'smcp'", "gposLookupBegin 2 0 8193 0",
      "gposAddPair {a} {b} -30 0  0", "gposLookupEnd", "gsubSetFeature 'cyrl' 'SRB ' 'smcp'",
      "gsubLookupBegin 1 0 40960 0", "gsubLookupEnd", "gposSetFeature 'cyrl' 'SRB ' 'smcp'",
      "gposLookupBegin 2 0 40961 0", "gposLookupEnd"}},
    {"AnExplicitScriptIsNotRegisteredUnderTheSystems",
     [](Rules& r) {
       // A script statement ahead of the first rule takes the feature out of the declared systems.
       // The rule is built under grek alone, and no reference with 0x8000 follows for latn.
       r.LangSys("latn", "DFLT");
       r.LangSys("grek", "DFLT");
       r.Feature("smcp");
       r.Script("grek");
       r.Sub("a", "b");
       r.End("smcp");
     },
     {"gsubSetFeature 'grek' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd"}},
    {"TwoKindsOutsideANamedBlockMakeTwoLookups",
     [](Rules& r) {
       // A change of kind outside a named block is no error. The type 1 lookup is closed, the
       // feature is set again, and the ligature opens a type 4 lookup with the next label, 8193.
       r.Feature("liga");
       r.Sub("a", "b");
       r.Sub("f i", "f_i");
       r.End("liga");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 8193 0",
      "gsubAddRule {f i} {f_i}", "gsubLookupEnd"}},
    {"ALookupflagChangeStartsANewLookup",
     [](Rules& r) {
       // All three rules are pairs, so only the flag splits them. The flag change by itself
       // records nothing; the next rule then opens label 8193 with flag 8, and the third rule
       // shares it because neither kind nor flag differs.
       r.Feature("kern");
       r.Pos("a b", {-10});
       featLookupFlag(r.c, 8);
       r.Pos("c d", {-20});
       r.Pos("e f", {-30});
       r.End("kern");
     },
     {"gposSetFeature 'latn' '    ' 'kern'", "gposLookupBegin 2 0 8192 0",
      "gposAddPair {a} {b} -10 0  0", "gposLookupEnd", "gposSetFeature 'latn' '    ' 'kern'",
      "gposLookupBegin 2 8 8193 0", "gposAddPair {c} {d} -20 0  0", "gposAddPair {e} {f} -30 0  0",
      "gposLookupEnd"}},
    {"ALanguageIncludingDefaultReferencesItsLookups",
     [](Rules& r) {
       // Entering DEU first registers the default lookup by reference, 8192 + 32768 = 40960, ahead
       // of any rule of its own. The rule for DEU then goes into a new lookup, 8193, which the
       // default language does not get.
       r.Feature("liga");
       r.Sub("f i", "f_i");
       r.Language("DEU");
       r.Sub("a", "b");
       r.End("liga");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 8192 0",
      "gsubAddRule {f i} {f_i}", "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'",
      "gsubLookupBegin 4 0 40960 0", "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'",
      "gsubLookupBegin 1 0 8193 0", "gsubAddRule {a} {b}", "gsubLookupEnd"}},
    {"ExcludeDefaultRegistersNoneOfItsLookups",
     [](Rules& r) {
       // Same statements as the case before except for the exclusion, so the one difference in the
       // result is that the reference 40960 is absent. Labels still run on to 8193.
       r.Feature("liga");
       r.Sub("f i", "f_i");
       r.Language("DEU", false, true);
       r.Sub("a", "b");
       r.End("liga");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 8192 0",
      "gsubAddRule {f i} {f_i}", "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'",
      "gsubLookupBegin 1 0 8193 0", "gsubAddRule {a} {b}", "gsubLookupEnd"}},
    {"ANamedLookupIsBuiltOnceAndReferencedLater",
     [](Rules& r) {
       // Named lookups are numbered from 0, apart from the unnamed ones at 8192 and up. The
       // reference from dlig is therefore 0 + 32768 = 32768, and it repeats the type 4 and the
       // extension 1 of the lookup it points to. The extension stays with the block: the rule
       // after it has 0 again.
       r.Feature("liga");
       featNamedLookupStart(r.c, "LIGS");
       featSetExtension(r.c);
       r.Sub("f i", "f_i");
       featNamedLookupEnd(r.c, "LIGS");
       r.Sub("a", "b");
       r.End("liga");
       r.Feature("dlig");
       featNamedLookupReference(r.c, "LIGS");
       r.End("dlig");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 0 1", "gsubAddRule {f i} {f_i}",
      "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0",
      "gsubAddRule {a} {b}", "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'dlig'",
      "gsubLookupBegin 4 0 32768 1", "gsubLookupEnd"}},
    {"AReferenceToAnEmptyNamedBlockRegistersNothing",
     [](Rules& r) {
       // The rules before and after the block agree in kind and flag and would share a lookup if
       // they were adjacent. The empty block in between ends the first one, so the second rule
       // opens 8193, and neither the block nor the reference to it leaves a call of its own.
       r.Feature("liga");
       r.Sub("a", "b");
       featNamedLookupStart(r.c, "EMPTY");
       featNamedLookupEnd(r.c, "EMPTY");
       // Not the lookup of the rule before the block.
       featNamedLookupReference(r.c, "EMPTY");
       r.Sub("c", "d");
       r.End("liga");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8193 0",
      "gsubAddRule {c} {d}", "gsubLookupEnd"}},
    {"ALanguageInsideANamedBlockGoesOnWithTheBlock",
     [](Rules& r) {
       // DEU is entered while the block has no rule yet. The default lookup is referenced first as
       // 40960, and the rule that follows still belongs to L and so gets the named label 0, now
       // under DEU. The later reference from dlig reaches it as 32768.
       r.Feature("liga");
       r.Sub("a", "b");
       featNamedLookupStart(r.c, "L");
       r.Language("DEU");
       r.Sub("c", "d");
       featNamedLookupEnd(r.c, "L");
       r.End("liga");
       r.Feature("dlig");
       featNamedLookupReference(r.c, "L");
       r.End("dlig");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'", "gsubLookupBegin 1 0 40960 0",
      "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'", "gsubLookupBegin 1 0 0 0",
      "gsubAddRule {c} {d}", "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'dlig'",
      "gsubLookupBegin 1 0 32768 0", "gsubLookupEnd"}},
    {"AFeatureWithoutRulesClosesNoLookup",
     [](Rules& r) {
       // The second feature comes after a closed lookup and changes the script, but has no rule.
       // Ending it must neither repeat the LookupEnd of the first feature nor set a feature for
       // grek.
       r.Feature("liga");
       r.Sub("a", "b");
       r.End("liga");
       r.Feature("dlig");
       r.Script("grek");
       r.End("dlig");
     },
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd"}},
    {"ContextualRuleFlagsItsElements",
     [](Rules& r) {
       // A mark makes the substitution contextual, type 6. The ignore rule has the same type and
       // joins that lookup; it is recorded with a dash in place of a replacement.
       r.Feature("calt");
       r.Sub("x a' y", "b");
       r.Ignore("x a' a");
       r.End("calt");
     },
     {"gsubSetFeature 'latn' '    ' 'calt'", "gsubLookupBegin 6 0 8192 0",
      "gsubAddRule {x a' y} {b}", "gsubAddRule {x a' a} -", "gsubLookupEnd"}},
    {"SingleAndPairPositionings",
     [](Rules& r) {
       // Positioning classes reach the builder sorted and without repeats: [b a] becomes [a b] and
       // [c b b] becomes [b c]. The enumerate argument appears as the 1 after the pair value 30.
       // Single and pair rules differ in type, so they take two lookups.
       r.Feature("kern");
       r.Pos("a", {10, 0, 20, 0});
       r.Pos("[b a]", {1, 2, 3, 4}, false);
       r.Pos("a [c b b]", {30}, false, true);
       r.End("kern");
     },
     {"gposSetFeature 'latn' '    ' 'kern'", "gposLookupBegin 1 0 8192 0",
      "gposAddSingle {a} 10 0 20 0", "gposAddSingle {[a b]} 1 2 3 4", "gposLookupEnd",
      "gposSetFeature 'latn' '    ' 'kern'", "gposLookupBegin 2 0 8193 0",
      "gposAddPair {a} {[b c]} 30 1  0", "gposLookupEnd"}},
    {"SizeParametersGoToTheirOwnLookup",
     [](Rules& r) {
       // The parameters travel as a lookup of their own, recorded with type 10, label 8192 and the
       // four values unchanged. No positioning rule is needed to open it.
       r.Feature("size");
       const uint16_t values[] = {100, 3, 80, 140};
       featSizeParams(r.c, values, 4);
       r.End("size");
     },
     {"gposSetFeature 'latn' '    ' 'size'", "gposLookupBegin 10 0 8192 0",
      "gposSetSizeParams 100 3 80 140", "gposLookupEnd"}},
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, RecordsTheBuilderCalls) {
  Rules r;
  r.host.messages.clear();
  // Catch gives 0 when no fatal error was raised. An ASSERT stops here otherwise, since the call
  // list of a compile that broke off says nothing about placement.
  ASSERT_EQ(Catch([&] { GetParam().statements(r); }), 0) << r.host.LastError();
  EXPECT_EQ(r.Recorded(), GetParam().expected);
  EXPECT_TRUE(r.host.errors.empty()) << r.host.LastError();
}

// The case name becomes part of the test name, so it has to be unique within its table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(FeatRules, PlacementTest, testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Statements that end the compile: each case's last statement is fatal.
struct FatalCase {
  const char* name;
  std::function<void(Rules&)> statements;
  const char* message;
};
void PrintTo(const FatalCase& c, std::ostream* out) {
  *out << c.name;
}

const FatalCase kFatalCases[] = {
    {"ScriptAlreadyGiven",
     [](Rules& r) {
       // Without language systems a feature starts under latn. Leaving for cyrl and coming back
       // therefore counts as giving latn a second time, although the statement is written once.
       r.Feature("liga");
       r.Script("cyrl");
       r.Script("latn");
     },
     "script behavior already specified"},
    {"DefaultAfterALanguage",
     [](Rules& r) {
       r.Feature("liga");
       r.Language("DEU");
       r.Language("DFLT");
     },
     "DFLT must precede language-specific behavior"},
    {"LanguageAlreadyGiven",
     [](Rules& r) {
       // Repeating the current script is accepted, as the fatal statement is the last one. It does
       // not clear the languages already used under that script, so the second DEU is refused.
       r.Feature("liga");
       r.Language("DEU");
       r.Script("latn");
       r.Language("DEU");
     },
     "language-specific behavior already specified"},
    {"IncludeAfterExclude",
     [](Rules& r) {
       // Both statements spell out the attribute, first to exclude and then to include. By then
       // the default lookups have already been left out for DEU, and the choice cannot be turned
       // round.
       r.Feature("liga");
       r.Language("DEU", false, true);
       r.Language("DEU", true, true);
     },
     "can't change whether a language should include DFLT rules once this has already been "
     "indicated"},
    {"IncludeWrittenForTheDefault",
     [](Rules& r) {
       r.Feature("liga");
       r.Language("DFLT", true, true);
     },
     "attribute not applicable for DFLT language"},
    {"FeatureDefinedTwice",
     [](Rules& r) {
       r.Feature("liga");
       r.End("liga");
       r.Feature("liga");
     },
     "feature already defined"},
    {"ClosingTagDiffers",
     [](Rules& r) {
       r.Feature("liga");
       r.End("dlig");
     },
     "doesn't match starting tag of block"},
    {"TwoKindsInANamedBlock",
     [](Rules& r) {
       // A name stands for one label and so for one lookup. The change of kind that merely opens
       // another lookup outside a block has to be fatal inside it.
       r.Feature("liga");
       featNamedLookupStart(r.c, "MIXED");
       r.Sub("a", "b");
       r.Sub("f i", "f_i");
     },
     "Lookup type different from previous rules in this lookup block"},
    {"TwoKindsInANamedBlockAroundALanguage",
     [](Rules& r) {
       // A language statement inside the block does not reset its kind. The block goes on under
       // DEU, and its second rule is still compared with the first.
       r.Feature("liga");
       featNamedLookupStart(r.c, "MIXED");
       r.Sub("a", "b");
       r.Language("DEU");
       r.Sub("f i", "f_i");
     },
     "Lookup type different from previous rules in this lookup block"},
    {"TwoFlagsInANamedBlock",
     [](Rules& r) {
       // The lookupflag statement passes by itself; the conflict shows at the next rule, which
       // would need a lookup with another flag while the block allows one.
       r.Feature("liga");
       featNamedLookupStart(r.c, "FLAGS");
       r.Sub("a", "b");
       featLookupFlag(r.c, 1);
       r.Sub("c", "d");
     },
     "Lookup flags different from previous rules in this block"},
    {"NamedLookupDefinedTwice",
     [](Rules& r) {
       r.Feature("liga");
       featNamedLookupStart(r.c, "L");
       r.Sub("a", "b");
       featNamedLookupEnd(r.c, "L");
       featNamedLookupStart(r.c, "L");
     },
     "lookup name \"L\" already defined"},
    {"ClosingLabelDiffers",
     [](Rules& r) {
       r.Feature("liga");
       featNamedLookupStart(r.c, "L");
       featNamedLookupEnd(r.c, "M");
     },
     "doesn't match starting label of block"},
    {"ExtensionOfALookupInAalt",
     [](Rules& r) {
       // Setting the extension directly in 'aalt' is accepted and applies to the lookups built for
       // it. Inside a named block there, no label is found for the block and the compile ends.
       r.Feature("aalt");
       featNamedLookupStart(r.c, "L");
       featSetExtension(r.c);
     },
     "[internal] label not found"},
};

class FatalTest : public testing::TestWithParam<FatalCase> {};

// The whole statement list runs inside Catch, and the message is looked for among all messages
// reported so far. A new case should therefore carry a text that no earlier statement of its list
// can produce.
TEST_P(FatalTest, EndsTheCompile) {
  Rules r;
  EXPECT_EQ(Catch([&] { GetParam().statements(r); }), otctest::kFatalCode);
  EXPECT_TRUE(r.Has(GetParam().message)) << r.host.LastError();
}

INSTANTIATE_TEST_SUITE_P(FeatRules, FatalTest, testing::ValuesIn(kFatalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rules refused with an error: nothing reaches the builders (the feature is
// left open, so not even a lookup is begun) and parsing would go on.
struct RefusalCase {
  // The rule runs inside an open 'liga' feature that the test has already started, so a case holds
  // just the refused statement and any statement needed to reach it.
  const char* name;
  std::function<void(Rules&)> rule;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

// The order of the checks decides which message a rule gets. "a" by "b c" is well formed but
// unsupported, whereas "a" by "b [c d]" is invalid because of the class. With a mark the
// contextual checks take over: "x a'" by "[b c]" is reported as a contextual alternate, not as a
// glyph replaced by a class.
const RefusalCase kRefusalCases[] = {
    {"MultipleSubstitution", [](Rules& r) { r.Sub("a", "b c"); },
     "Multiple substitution not yet supported"},
    {"SubstitutionByNull", [](Rules& r) { r.Sub("a", ""); }, "Invalid multiple substitution rule"},
    {"MultipleWithAClass", [](Rules& r) { r.Sub("a", "b [c d]"); },
     "Invalid multiple substitution rule"},
    {"ClassCountsDiffer", [](Rules& r) { r.Sub("[a b]", "[c d e]"); },
     "Target glyph class in rule doesn't have the same number of elements as the replacement "
     "class; the target has 2, the replacement, 3"},
    {"GlyphByClass", [](Rules& r) { r.Sub("a", "[c d]"); },
     "Replacement in rule must be a single glyph"},
    {"AlternateOfAClass", [](Rules& r) { r.From("[a b]", "[c d]"); },
     "Target of alternate substitution rule must be a single unmarked glyph"},
    {"AlternateByAGlyph", [](Rules& r) { r.From("a", "c"); },
     "Replacement of alternate substitution rule must be a glyph class"},
    {"LigatureByAClass", [](Rules& r) { r.Sub("f i", "[c d]"); },
     "Invalid ligature rule replacement"},
    {"ContextualGap", [](Rules& r) { r.Sub("a' x b'", "c"); },
     "Unsupported contextual GSUB target sequence"},
    {"ContextualSequenceReplacement", [](Rules& r) { r.Sub("x a'", "b c"); },
     "Unsupported contextual GSUB replacement sequence"},
    {"ContextualAlternate", [](Rules& r) { r.Sub("x a'", "[b c]"); },
     "Contextual alternate rule not yet supported"},
    {"ContextualSingleCounts", [](Rules& r) { r.Sub("x [a b]'", "[c d e]"); },
     "Target glyph class in sub-rule doesn't have the same number of elements as the "
     "replacement class; the target has 2, the replacement, 3"},
    {"ContextualLigatureByAClass", [](Rules& r) { r.Sub("x f' i'", "[a b]"); },
     "Invalid ligature sub-rule replacement"},
    {"IgnoreWithTwoRuns", [](Rules& r) { r.Ignore("a' x b'"); },
     "except clause may have at most one run of marked glyphs"},
    {"IgnorePosition", [](Rules& r) { featPositioning(r.c, r.P("a b"), false, false, nullptr, 0); },
     "\"ignore position\" syntax not yet supported"},
    {"EnumerateSingle",
     [](Rules& r) {
       // The four metrics would be valid for a single positioning, so the enumerate argument is
       // the one thing left to refuse.
       r.Pos("a", {10, 0, 20, 0}, true, true);
     },
     "\"enumerate\" only allowed with pair positionings"},
    {"MarkedPositioning", [](Rules& r) { r.Pos("a' b", {10}); }, "Cannot mark positioning glyphs"},
    {"PairWithFourValues",
     [](Rules& r) {
       r.Pos("a b", {1, 2, 3, 4});
     },
     "Pair positioning rule must specify only a single metric"},
    {"ThreeElements", [](Rules& r) { r.Pos("a b c", {1}); }, "Unsupported positioning rule"},
    {"SingleWithOneValue", [](Rules& r) { r.Pos("a", {10}); },
     "Single positioning rule must specify 4 metrics"},
    {"ParametersOutsideSize",
     [](Rules& r) {
       // The tag in the expected message is that of the feature the test opens around each case.
       const uint16_t values[] = {100};
       featSizeParams(r.c, values, 1);
     },
     "Feature parameter not supported for feature 'liga'"},
    {"SubtableInAGsubLookup",
     [](Rules& r) {
       // A valid rule is needed to have a GSUB lookup open, and with none open the message would
       // be the one of the next case. Its calls are cleared so that the test can still demand an
       // empty list afterwards.
       r.Sub("a", "b");
       otctest::ClearCalls();
       featSubtableBreak(r.c);
     },
     "subtable break not supported for this lookup type"},
    {"SubtableBeforeAnyRule", [](Rules& r) { featSubtableBreak(r.c); },
     "Statement not expected here"},
    {"UndefinedLookup", [](Rules& r) { featNamedLookupReference(r.c, "NONE"); },
     "lookup name \"NONE\" not defined"},
    {"LanguageSystemAfterAFeature", [](Rules& r) { r.LangSys("latn", "DEU"); },
     "languagesystem must be specified before all feature blocks"},
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ReportsAndDropsTheRule) {
  Rules r;
  r.Feature("liga");
  ASSERT_EQ(Catch([&] { GetParam().rule(r); }), 0) << r.host.LastError();
  // Exactly one error is required: a refused rule must not also set off later checks and report
  // twice.
  ASSERT_EQ(r.host.errors.size(), 1u);
  EXPECT_NE(r.host.errors[0].find(GetParam().message), std::string::npos) << r.host.errors[0];
  EXPECT_EQ(r.Recorded(), Calls{});
  // The refusal leaves its trace in the context. The compile goes on parsing, and whole-file
  // compiles with such an error end with the fatal code after the last statement.
  EXPECT_NE(r.c->error, 0);
}

INSTANTIATE_TEST_SUITE_P(FeatRules, RefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeatRulesTest, ClassByOneGlyphMapsEveryMember) {
  // A one-member bracketed class counts as one glyph on the replacement side.
  for (const char* replacement : {"c", "[c]"}) {
    Rules r;
    r.Feature("smcp");
    r.Sub("[a b]", replacement);
    EXPECT_TRUE(r.host.errors.empty()) << r.host.LastError();
    // Setting the feature, beginning the lookup and one rule make three calls; the feature stays
    // open, so there is no LookupEnd. The class is passed on whole and not split into one rule for
    // each member.
    ASSERT_EQ(r.Recorded().size(), 3u);
    EXPECT_EQ(r.Recorded()[1], "gsubLookupBegin 1 0 8192 0");
    EXPECT_EQ(r.Recorded()[2], "gsubAddRule {[a b]} {" + std::string(replacement) + "}");
  }
}

TEST(FeatRulesTest, ContextualRuleRolesAndAutomaticMarks) {
  Rules r;
  r.Feature("calt");
  // The pattern is kept because the roles are written into the caller's nodes. With the mark on a,
  // the elements x and y are backtrack, a is input, and b and z are lookahead.
  GLYPHNODE* marked = r.P("x y a' b z");
  featSubstitution(r.c, marked, r.P("c"), kOtcSubPlain);
  const uint16_t roles[] = {kGlyphNodeBacktrack, kGlyphNodeBacktrack, kGlyphNodeInput,
                            kGlyphNodeLookahead, kGlyphNodeLookahead};
  int i = 0;
  // The mask picks out the three role bits, since the nodes also carry other flags, such as the
  // mark on a. Comparing all bits at once shows that an element has exactly one role.
  for (const GLYPHNODE* e = marked; e != nullptr; e = e->next, ++i)
    EXPECT_EQ(e->flags & (kGlyphNodeBacktrack | kGlyphNodeInput | kGlyphNodeLookahead), roles[i])
        << i;

  // "except" patterns mark nothing: the first element is the input.
  GLYPHNODE* unmarked = r.P("x y");
  // The patterns are passed as an array of heads with a count, here an array of one.
  featExceptRule(r.c, &unmarked, 1, r.P("a"), r.P("b"), kOtcSubContextual);
  EXPECT_EQ(unmarked->flags & kGlyphNodeInput, kGlyphNodeInput);
  EXPECT_EQ(unmarked->next->flags & kGlyphNodeLookahead, kGlyphNodeLookahead);
  // The rule under "except" is contextual and, unmarked, wholly input.
  EXPECT_EQ(r.Recorded().back(), "gsubAddRule {a'} {b}");
  EXPECT_TRUE(r.host.errors.empty()) << r.host.LastError();
}

// The pattern is recorded as an ignore rule in a type 6 lookup, which then closes, because the
// rule itself keeps type 3 and needs lookup 8193. With the contextual kind the rule would get a
// mark on its target and stay in the type 6 lookup.
TEST(FeatRulesTest, ExceptWithFromStaysAnAlternateSubstitution) {
  Rules r;
  r.Feature("salt");
  GLYPHNODE* pattern = r.P("x a");
  featExceptRule(r.c, &pattern, 1, r.P("a"), r.P("[b c]"), kOtcSubAlternate);
  EXPECT_EQ(r.Recorded(),
            (Calls{"gsubSetFeature 'latn' '    ' 'salt'", "gsubLookupBegin 6 0 8192 0",
                   "gsubAddRule {x a} -", "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'salt'",
                   "gsubLookupBegin 3 0 8193 0", "gsubAddRule {a} {[b c]}"}));
}

TEST(FeatRulesTest, ContextualRulesAfterAnErrorAreNotRecorded) {
  // Once an error is set, contextual and ignore rules are dropped without a message, so the count
  // stays at one. The plain rule at the end gets 8192, the first label, which shows that the
  // dropped rules used none up.
  Rules r;
  r.Feature("calt");
  r.Sub("a", "b c");  // an error
  ASSERT_NE(r.c->error, 0);
  r.Sub("x a'", "b");
  r.Sub("a' x b'", "c");  // would be refused, but is not even checked
  r.Ignore("x a'");
  r.Sub("a", "b");  // plain rules still go through
  EXPECT_EQ(r.host.errors.size(), 1u);
  EXPECT_EQ(r.Recorded(), (Calls{"gsubSetFeature 'latn' '    ' 'calt'",
                                 "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}"}));
}

TEST(FeatRulesTest, ScriptAfterTheFirstRuleUnderLanguageSystemsIsAnError) {
  Rules r;
  r.LangSys("latn", "DFLT");
  r.LangSys("latn", "DEU");
  r.Feature("smcp");
  // This first rule commits the feature to the declared systems. Script and language statements
  // after it are errors but not fatal, one for each statement, hence two in the list.
  r.Sub("a", "b");
  r.Script("grek");
  r.Language("TRK");
  ASSERT_EQ(r.host.errors.size(), 2u);
  EXPECT_NE(r.host.errors[0].find("If you don't want feature 'smcp' registered under all the "
                                  "language systems you specified earlier on in the feature file "
                                  "by the \"languagesystem\" keyword, you must start this feature "
                                  "with an explicit \"script\" statement"),
            std::string::npos)
      << r.host.errors[0];
  // Both statements were ignored: the next rule stays in the open lookup.
  r.Sub("c", "d");
  EXPECT_EQ(r.Recorded().back(), "gsubAddRule {c} {d}");
  // The four calls are the feature, the lookup and the two rules. A switch to grek or TRK would
  // have closed the lookup and added more.
  EXPECT_EQ(r.Recorded().size(), 4u);
}

TEST(FeatRulesTest, LanguageSystemsWarnOnARepeat) {
  Rules r;
  r.LangSys("latn", "DFLT");
  r.LangSys("latn", "DFLT");
  // Messages carry their level as a prefix: "0: " for notes, "1: " for warnings and "2: " for
  // errors. The repeat is a warning, so the list of errors stays empty.
  EXPECT_TRUE(r.Has("1: ") && r.Has("Duplicate specification of language system"));
  EXPECT_TRUE(r.host.errors.empty());
}

TEST(FeatRulesTest, StatementsRefusedInAaltAndSize) {
  const char* const kLanguage =
      "\"script\" and \"language\" statements not allowed anymore in 'aalt' or 'size' feature; use "
      "\"languagesystem\" statement(s) at beginning of file instead to specify the language "
      "system(s) this feature should be registered under";
  // The five statements are refused one after another without ending the compile, so a single run
  // collects five errors in statement order. The texts are shared by both features except the
  // last, which is worded differently for 'size'.
  for (const char* feature : {"aalt", "size"}) {
    Rules r;
    r.Feature(feature);
    r.Script("grek");
    r.Language("DEU");
    featLookupFlag(r.c, 1);
    featSubtableBreak(r.c);
    featNamedLookupReference(r.c, "L");
    const std::string aalt = feature == std::string("aalt")
                                 ? "\"lookup\" use not allowed in 'aalt' feature"
                                 : "\"lookup\" use not allowed anymore in 'size' feature";
    const std::vector<std::string> expected = {
        kLanguage, kLanguage, "\"lookupflag\" use not allowed in 'aalt' or 'size' feature",
        "\"subtable\" use not allowed in 'aalt' or 'size' feature", aalt};
    ASSERT_EQ(r.host.errors.size(), expected.size()) << feature;
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NE(r.host.errors[i].find(expected[i]), std::string::npos) << r.host.errors[i];
  }
}

TEST(FeatRulesTest, GposSubtableBreakAskedOfTheBuilder) {
  // The answer set here is what the builder returns for the break: 0 accepts it and 1 turns it
  // into an error. The call is recorded either way.
  for (int answer : {0, 1}) {
    Rules r;
    otctest::SetSubtableBreakResult(answer);
    r.Feature("kern");
    r.Pos("a b", {-10});
    featSubtableBreak(r.c);
    // The answer is shared state of the test builder and outlives the Rules object, so it is put
    // back before the checks; later tests would otherwise see their breaks refused.
    otctest::SetSubtableBreakResult(0);
    EXPECT_EQ(r.Recorded().back(), "gposSubtableBreak");
    EXPECT_EQ(r.host.errors.size(), size_t(answer)) << answer;
  }
}

// --- 'aalt' ---------------------------------------------------------------

TEST(FeatRulesTest, AaltCollectsFromTheFeaturesItNamesBefore) {
  Rules r;
  // 'aalt' has to come first so that the features it names are known when their rules are parsed.
  // Its own lookups are made later by featAaltBuild, after the other features have used labels
  // 8192 to 8195, which is why they get 8196 and 8197.
  r.Feature("aalt");
  featAaltReference(r.c, Tag("smcp"));
  featAaltReference(r.c, Tag("salt"));
  featAaltReference(r.c, Tag("smcp"));  // listed once
  r.Sub("a", "c");
  r.End("aalt");
  r.Feature("salt");
  // Alternates keep the order written in the class. The c at the end is already there from the
  // rule inside 'aalt', so it is not added twice and a ends up with c, b, e, d.
  r.From("a", "[e d c]");
  r.End("salt");
  r.Feature("smcp");
  r.Sub("a", "b");
  // The classes are taken apart into d to f and e to g. A glyph with a single alternate goes into
  // the type 1 lookup, and one with several, like a, into the type 3 lookup.
  r.Sub("[d e]", "[f g]");
  r.Sub("x h'", "z");  // contextual: h contributes z
  r.End("smcp");
  r.Feature("ss01");  // not named: contributes nothing
  r.Sub("y", "z");
  r.End("ss01");
  otctest::ClearCalls();
  featAaltBuild(r.c);
  // The block's own alternate first (-1), then by the position of the
  // feature in the list (smcp 0, salt 1), in collection order among equals.
  EXPECT_EQ(
      r.Recorded(),
      (Calls{"gsubSetFeature 'latn' '    ' 'aalt'", "gsubLookupBegin 1 0 8196 0",
             "gsubAddRule {d} {f}", "gsubAddRule {e} {g}", "gsubAddRule {h} {z}", "gsubLookupEnd",
             "gsubLookupBegin 3 0 8197 0", "gsubAddRule {a} {[c b e d]}", "gsubLookupEnd"}));
  EXPECT_TRUE(r.host.errors.empty()) << r.host.LastError();
}

TEST(FeatRulesTest, AaltAfterAFeatureCollectsNothingFromIt) {
  Rules r;
  r.LangSys("latn", "DFLT");
  r.LangSys("grek", "DFLT");
  r.Feature("smcp");
  r.Sub("a", "b");
  r.End("smcp");
  // Collection happens while rules are parsed, so those of smcp have already gone by and only c to
  // d remains. The label is 8193 because smcp took 8192. The second language system gets it as
  // 8193 + 32768 = 40961, with the extension repeated.
  r.Feature("aalt");
  featSetExtension(r.c);
  featAaltReference(r.c, Tag("smcp"));
  r.Sub("c", "d");
  r.End("aalt");
  otctest::ClearCalls();
  featAaltBuild(r.c);
  EXPECT_EQ(r.Recorded(),
            (Calls{"gsubSetFeature 'latn' '    ' 'aalt'", "gsubLookupBegin 1 0 8193 1",
                   "gsubAddRule {c} {d}", "gsubLookupEnd", "gsubSetFeature 'grek' '    ' 'aalt'",
                   "gsubLookupBegin 1 0 40961 1", "gsubLookupEnd"}));
}

TEST(FeatRulesTest, AaltTakesOnlySingleAndAlternateRules) {
  Rules r;
  r.Feature("aalt");
  // A ligature, a contextual rule, a single and a pair positioning: each is dropped with a
  // warning, so the error list stays empty and the compile is not stopped.
  r.Sub("f i", "f_i");
  r.Sub("x a'", "b");
  r.Pos("a", {1, 2, 3, 4});
  r.Pos("a b", {-5});
  r.End("aalt");
  EXPECT_EQ(r.Recorded(), Calls{});
  int warnings = 0;
  for (const std::string& m : r.host.messages)
    if (m.rfind("1: ", 0) == 0 &&
        m.find("Only single and alternate substitutions are allowed within an 'aalt' feature") !=
            std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 4);
  EXPECT_TRUE(r.host.errors.empty()) << r.host.LastError();
  otctest::ClearCalls();
  featAaltBuild(r.c);
  EXPECT_EQ(r.Recorded(), Calls{});  // no entry: no feature
}

// --- Deprecated syntax ------------------------------------------------------

TEST(FeatRulesTest, DeprecatedSyntaxNotesForOneAndSeveral) {
  const std::string one_pos =
      "There is 1 instance of a Single Positioning statement in the feature file that uses "
      "deprecated syntax: angle brackets are not used around the metrics. Though such statements "
      "are processed correctly by this parser for backward compatibility, please update them to "
      "the newer angle bracket syntax. For example, change \"pos a 80 0 -160 0;\" to \"pos a <80 "
      "0 -160 0>;\".";
  // The plural text is checked only up to where it differs from the singular; the advice that
  // follows is covered by the case of one.
  const std::string two_pos =
      "There are 2 instances of Single Positioning statements in the feature file that use "
      "deprecated syntax: angle brackets are not used around the metrics.";
  const std::string except_tail =
      " in the feature file. Though such statements are processed correctly by this parser for "
      "backward compatibility, please update them to the newer \"ignore substitute\" syntax. For "
      "example, change \"except a @LET sub a by a.end;\" to \"ignore sub a @LET; sub a' by "
      "a.end;\". (Note that the second rule is now required to be marked to identify it as a "
      "Chain Contextual and not a Single Substitution rule.)";
  for (int n : {0, 1, 2}) {
    Rules r;
    r.Feature("kern");
    for (int i = 0; i < n; ++i) {
      // Each round adds one statement of each deprecated form plus two accepted ones, so the
      // counts in the notes have to equal n.
      r.Pos("a", {1, 2, 3, 4}, false);
      r.Pos("b", {1, 2, 3, 4}, true);  // bracketed: not counted
      r.Pos("a b", {5}, false);        // pair: not counted
      GLYPHNODE* pattern = r.P("x a");
      featExceptRule(r.c, &pattern, 1, r.P("a"), r.P("b"), kOtcSubContextual);
    }
    // Messages from the statements themselves are dropped, so that the list holds nothing but the
    // notes when it is counted.
    r.host.messages.clear();
    featDeprecatedNotes(r.c);
    if (n == 0) {
      EXPECT_TRUE(r.host.messages.empty());
    } else if (n == 1) {
      EXPECT_TRUE(r.Has("0: ") && r.Has(one_pos));
      EXPECT_TRUE(r.Has("There is 1 instance of the deprecated \"except\" syntax" + except_tail));
    } else {
      EXPECT_TRUE(r.Has(two_pos));
      EXPECT_TRUE(r.Has("There are 2 instances of the deprecated \"except\" syntax" + except_tail));
    }
    // There is one note for each deprecated form, however often it occurred, and none when the
    // count is zero.
    EXPECT_EQ(r.host.messages.size(), n == 0 ? 0u : 2u);
  }
}

// --- Lifetime -----------------------------------------------------------------

TEST(FeatRulesTest, BeginForgetsTheEarlierCompile) {
  // Leaves behind one of each kind of state: a language system, a defined name, a finished
  // feature, a counted deprecated statement and an open named block.
  Rules r;
  r.LangSys("grek", "DFLT");
  r.Feature("liga");
  featNamedLookupStart(r.c, "L");
  r.Sub("a", "b");
  featNamedLookupEnd(r.c, "L");
  r.End("liga");
  r.Feature("kern");
  r.Pos("a", {1, 2, 3, 4}, false);
  // A compile abandoned in the middle of a named block.
  featNamedLookupStart(r.c, "M");

  // After the restart the feature goes under latn and not grek, "liga" and "L" can be defined
  // again, L gets label 0 as in a first compile, and no note is due for the earlier positioning.
  featRulesBegin(r.c);
  otctest::ClearCalls();
  r.host.messages.clear();
  r.Feature("liga");
  featNamedLookupStart(r.c, "L");  // no longer defined
  r.Sub("a", "b");
  featNamedLookupEnd(r.c, "L");
  r.End("liga");
  featDeprecatedNotes(r.c);
  EXPECT_EQ(r.Recorded(), (Calls{"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 0 0",
                                 "gsubAddRule {a} {b}", "gsubLookupEnd"}));
  EXPECT_TRUE(r.host.messages.empty());
  // The abandoned block and everything allocated on both sides of the restart must be given back,
  // so the number of live blocks has to return to zero.
  r.host.Free();
  EXPECT_EQ(r.host.live_blocks, 0);
}

TEST(FeatRulesTest, AnonymousLabelsRunOutWithAFatalMessage) {
  Rules r;
  r.Feature("kern");
  EXPECT_EQ(Catch([&] {
              // Labels 8192 to 32766 make 24575 lookups. The loop runs 24576 times, and the flag
              // changes each time so that every rule needs a new lookup; the last round asks for
              // one label too many.
              for (int i = 0; i <= 32766 - 8192 + 1; ++i) {
                featLookupFlag(r.c, i & 1);
                r.Pos("a b", {1});
              }
            }),
            otctest::kFatalCode);
  EXPECT_TRUE(r.Has("[internal] maximum number of lookups reached: 24575"));
  // The last successful round has an even index and so flag 0. Its begin is followed only by its
  // rule, which shows that the fatal error comes before the open lookup is closed.
  EXPECT_EQ(r.Recorded()[r.Recorded().size() - 2], "gposLookupBegin 2 0 32766 0");
}

// Feature files put together at random from statements of every kind: the
// builders must always see well-formed sequences (a feature set and a lookup
// begun only with no lookup open, rules and ends only inside the lookup of
// their table, nothing open after a parse that ran to its end, references
// only to labels built before), and every compile releases what it took.
TEST(FeatRulesTest, RandomFilesGiveTheBuildersWellFormedCalls) {
  // Valid statements are mixed with ones that are refused or fatal in some places, and @C may be
  // used before it is defined, so the files also lead through the error paths.
  const char* const statements[] = {"script grek;",
                                    "script latn;",
                                    "language DEU;",
                                    "language TRK excludeDFLT;",
                                    "language DFLT;",
                                    "language FRA includeDFLT;",
                                    "lookupflag 8;",
                                    "lookupflag 0;",
                                    "lookupflag RightToLeft, IgnoreMarks;",
                                    "subtable;",
                                    ";",
                                    "sub a by b;",
                                    "sub [a b] by [c d];",
                                    "sub a b by f_i;",
                                    "sub a by b c;",
                                    "sub a from [b c];",
                                    "sub a' b by c;",
                                    "sub x a' by [b c];",
                                    "ignore sub a' b, b a';",
                                    "except a sub b by c;",
                                    "except a sub b from [c d];",
                                    "pos a b -10;",
                                    "sub [a b] by c;",
                                    "pos a <1 2 3 4>;",
                                    "pos a 1 2 3 4;",
                                    "enum pos [a b] [c d] 5;",
                                    "parameters 1 2 3;",
                                    "feature smcp;",
                                    "feature liga;",
                                    "feature kern;",
                                    "sub a by NULL;",
                                    "pos a' b 3;",
                                    "ignore pos a b;",
                                    "sub [a b c] by [d e];",
                                    "@C = [a b];",
                                    "sub @C by c;",
                                    "sub x [a b]' c' by f_i;",
                                    "sub b' by [c d];",
                                    "pos [a a b] <1 1 1 1>;",
                                    "pos [b a a] [c c] 7;"};
  const char* const tags[] = {"aalt", "smcp", "liga", "size", "kern", "calt", "salt"};
  // The seed is fixed, and both the generator's sequence and the remainder are defined by the
  // standard, so a failing round can be repeated on any platform. The standard's distributions
  // would not promise that.
  std::mt19937 random(20261213);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto statement = [&] { return std::string(statements[pick(std::size(statements))]) + "\n"; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = pick(4); i > 0; --i)
      text += pick(2) ? "languagesystem latn DFLT;\n" : "languagesystem grek DEU;\n";
    int labels = 0;
    for (int f = 1 + pick(5); f > 0; --f) {
      const std::string tag = tags[pick(std::size(tags))];
      text += "feature " + tag + (pick(8) ? " {\n" : " useExtension {\n");
      for (int i = 1 + pick(10); i > 0; --i) {
        // Of 50 values, 0 to 3 write a named block, with 0 adding the extension, and 4 to 6 write
        // a reference. The remaining values give a plain statement.
        const int kind = pick(50);
        if (kind < 4) {
          // Names are numbered on without repeats, and a reference picks a number already used, so
          // it points backwards in the text. The block may still have been refused or empty.
          const std::string name = "L" + std::to_string(labels++);
          text += "lookup " + name + (kind == 0 ? " useExtension {\n" : " {\n");
          for (int j = 1 + pick(3); j > 0; --j)
            text += statement();
          text += "} " + name + ";\n";
        } else if (kind < 7 && labels > 0) {
          // The test for labels above zero keeps pick from dividing by zero; without a block so
          // far, the choice falls through to a plain statement.
          text += "lookup L" + std::to_string(pick(labels)) + ";\n";
        } else {
          text += statement();
        }
      }
      text += "} " + tag + ";\n";
    }

    otctest::Host host;
    host.Open({".notdef", "a", "b", "c", "d", "e", "f_i", "x"});
    // Keeps the messages of thousands of broken files out of the test output. GoogleTest allows
    // one capture at a time, so each one must be ended before the next begins.
    testing::internal::CaptureStderr();
    const int code = host.Compile(text);
    testing::internal::GetCapturedStderr();
    std::string open;  // the table of the open lookup
    std::set<std::string> built;
    for (const std::string& call : otctest::Calls()) {
      // The first four letters, gsub or gpos, name the table a call belongs to.
      const std::string table = call.substr(0, 4);
      const bool begin = call.find("LookupBegin") != std::string::npos;
      if (begin || call.find("SetFeature") != std::string::npos) {
        ASSERT_EQ(open, "") << call << "\n" << text;
        if (!begin) continue;
        open = table;
        int type = 0, flag = 0, label = 0, extension = 0;
        // The numbers start at offset 16, after the 15 letters of "gsubLookupBegin" or
        // "gposLookupBegin" and a space.
        std::sscanf(call.c_str() + 16, "%d %d %d %d", &type, &flag, &label, &extension);
        // Without the reference bit, a reference and the lookup it repeats share one key: label
        // 40960 in gsub becomes "gsub8192". The table is part of the key, so a GPOS reference
        // cannot be satisfied by a GSUB lookup.
        const std::string key = table + std::to_string(label & 0x7FFF);
        if (label & 0x8000) {
          ASSERT_TRUE(built.count(key)) << call << "\n" << text;
        } else {
          built.insert(key);
        }
      } else if (call.find("LookupEnd") != std::string::npos ||
                 call.find("Add") != std::string::npos ||
                 call.find("SizeParams") != std::string::npos) {
        ASSERT_EQ(open, table) << call << "\n" << text;
        if (call.find("LookupEnd") != std::string::npos) open.clear();
      }
    }
    // A fatal error in mid-parse may leave a lookup open, so the check applies only to compiles
    // that reached the end: those that succeeded and those that stopped afterwards because of
    // collected errors.
    if (code == 0 || host.LastError().find("aborting because of errors") != std::string::npos)
      ASSERT_EQ(open, "") << text;
    // Again on the same context, then nothing may be left allocated.
    testing::internal::CaptureStderr();
    // The second compile has to release or reuse what the first one left in the context. Its
    // result is not looked at; only the blocks still alive after Free count.
    host.Compile(text);
    testing::internal::GetCapturedStderr();
    host.Free();
    ASSERT_EQ(host.live_blocks, 0) << text;
  }
}
}  // namespace

// --- Whole feature files ------------------------------------------------------

// The same decisions reached through the grammar, with the position the
// messages carry.
struct FileCase {
  const char* name;
  const char* text;
  int code;                        // 0, or the thrown fatal code
  Calls calls;                     // every recorded call, in order
  std::vector<std::string> texts;  // messages that must be among the reported ones
};
void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.name;
}

// Refused rules and fatal statements give the same code but different call lists. After a refusal
// the parse goes on, so ScriptAfterTheFirstRuleUnderTwoSystems still closes its lookup and
// registers it as 40960 under DEU before stopping. IncludeAfterExclude breaks off at the statement
// and has no gsubLookupEnd. Messages end with file and line, and pair calls carry them too: the
// pair on the second line is recorded with "main.fea 2".
const FileCase kFileCases[] = {
    {"LatnAndDefaultWithoutLanguageSystems",
     "feature smcp {\n  sub [a b] by [c d];\n} smcp;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0",
      "gsubAddRule {[a b]} {[c d]}", "gsubLookupEnd"},
     {}},
    {"ScriptAfterTheFirstRuleUnderTwoSystems",
     "languagesystem DFLT DFLT;\nlanguagesystem latn DEU;\n"
     "feature smcp {\n  sub a by b;\n  script latn;\n} smcp;\n",
     otctest::kFatalCode,
     {"gsubSetFeature '    ' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'smcp'", "gsubLookupBegin 1 0 40960 0",
      "gsubLookupEnd"},
     {"2: ", "you must start this feature with an explicit \"script\" statement [main.fea 5]",
      "aborting because of errors"}},
    {"CyrlThenLatn",
     "feature liga {\n  script cyrl;\n  script latn;\n} liga;\n",
     otctest::kFatalCode,
     {},
     {"script behavior already specified (text was \"latn\") [main.fea 3]"}},
    {"DefaultAfterDeu",
     "feature liga {\n  language DEU;\n  language DFLT;\n} liga;\n",
     otctest::kFatalCode,
     {},
     {"DFLT must precede language-specific behavior"}},
    {"IncludeAfterExclude",
     "feature liga {\n  sub f i by f_i;\n  language DEU excludeDFLT;\n"
     "  language DEU includeDFLT;\n} liga;\n",
     otctest::kFatalCode,
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 4 0 8192 0",
      "gsubAddRule {f i} {f_i}"},
     {"can't change whether a language should include DFLT rules once this has already been "
      "indicated"}},
    {"TwoTypesInANamedBlock",
     "feature liga {\n  lookup L {\n    sub a by b;\n    sub f i by f_i;\n  } L;\n} liga;\n",
     otctest::kFatalCode,
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 0 0", "gsubAddRule {a} {b}"},
     {"Lookup type different from previous rules in this lookup block [main.fea 4]"}},
    {"FlagChangeOutsideABlock",
     "feature liga {\n  sub a by b;\n  lookupflag IgnoreMarks;\n  sub c by d;\n} liga;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 8 8193 0",
      "gsubAddRule {c} {d}", "gsubLookupEnd"},
     {}},
    {"MultipleAndNull",
     "feature liga {\n  sub a by b c;\n  sub a by NULL;\n} liga;\n",
     otctest::kFatalCode,
     {},
     {"2: ", "Multiple substitution not yet supported [main.fea 2]",
      "Invalid multiple substitution rule [main.fea 3]"}},
    {"PositioningForms",
     "feature kern {\n  pos a b 30;\n  pos a <10 0 20 0>;\n  pos b 10 0 20 0;\n} kern;\n",
     0,
     {"gposSetFeature 'latn' '    ' 'kern'", "gposLookupBegin 2 0 8192 0",
      "gposAddPair {a} {b} 30 0 main.fea 2", "gposLookupEnd", "gposSetFeature 'latn' '    ' 'kern'",
      "gposLookupBegin 1 0 8193 0", "gposAddSingle {a} 10 0 20 0", "gposAddSingle {b} 10 0 20 0",
      "gposLookupEnd"},
     {"There is 1 instance of a Single Positioning statement"}},
    {"EnumSingleRefused",
     "feature kern {\n  enum pos a <10 0 20 0>;\n} kern;\n",
     otctest::kFatalCode,
     {},
     {"\"enumerate\" only allowed with pair positionings [main.fea 2]"}},
    {"AaltBeforeSmcp",
     "feature aalt {\n  feature smcp;\n} aalt;\nfeature smcp {\n  sub a by b;\n} smcp;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' '    ' 'aalt'", "gsubLookupBegin 1 0 8193 0",
      "gsubAddRule {a} {b}", "gsubLookupEnd"},
     {}},
    {"LowerCaseDefaultLanguageInAFeature",
     "feature liga {\n  script latn;\n  language dflt;\n  sub a by b;\n  language DEU;\n} liga;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'", "gsubLookupBegin 1 0 40960 0",
      "gsubLookupEnd"},
     {}},
    {"LowerCaseDefaultLanguageAfterDeu",
     "feature liga {\n  language DEU;\n  language dflt;\n} liga;\n",
     otctest::kFatalCode,
     {},
     {"DFLT must precede language-specific behavior"}},
    {"LowerCaseDefaultLanguageSystem",
     "languagesystem latn dflt;\nlanguagesystem latn DEU;\nfeature liga {\n  sub a by b;\n} "
     "liga;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd", "gsubSetFeature 'latn' 'DEU ' 'liga'", "gsubLookupBegin 1 0 40960 0",
      "gsubLookupEnd"},
     {}},
    {"AaltAfterSmcp",
     "feature smcp {\n  sub a by b;\n} smcp;\nfeature aalt {\n  feature smcp;\n} aalt;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'smcp'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {b}",
      "gsubLookupEnd"},
     {}},
    {"PositioningInAalt",
     "feature aalt {\n  pos a b -20;\n  sub a by c;\n} aalt;\n",
     0,
     {"gsubSetFeature 'latn' '    ' 'aalt'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {a} {c}",
      "gsubLookupEnd"},
     {"1: ",
      "Only single and alternate substitutions are allowed within an 'aalt' feature [main.fea 2]"}},
    {"ContextualAfterAnError",
     "feature calt {\n  sub a by b c;\n  sub a' b by c;\n  ignore sub a' a;\n  sub b by c;\n"
     "} calt;\n",
     otctest::kFatalCode,
     {"gsubSetFeature 'latn' '    ' 'calt'", "gsubLookupBegin 1 0 8192 0", "gsubAddRule {b} {c}",
      "gsubLookupEnd"},
     {"Multiple substitution not yet supported"}},
};

class FileTest : public testing::TestWithParam<FileCase> {};

// The calls must match completely and in order, while the texts only have to occur somewhere among
// the messages; other messages do not fail a case.
TEST_P(FileTest, CompilesToTheseCalls) {
  const FileCase& c = GetParam();
  otctest::Host host;
  host.Open({".notdef", "a", "b", "c", "d", "f", "i", "f_i"});
  testing::internal::CaptureStderr();
  const int code = host.Compile(c.text);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, c.code) << host.LastError();
  EXPECT_EQ(otctest::Calls(), c.calls);
  for (const std::string& text : c.texts)
    EXPECT_TRUE(host.HasMessage(text)) << text << "\nlast: " << host.LastError();
}

INSTANTIATE_TEST_SUITE_P(FeatRules, FileTest, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeatRulesTest, ACompileAfterAnAbandonedOneStartsClean) {
  otctest::Host host;
  host.Open({".notdef", "a", "b", "f", "i", "f_i"});
  const std::string mixed =
      "languagesystem latn DFLT;\nfeature liga {\n  lookup L {\n    sub a by b;\n"
      "    sub f i by f_i;\n  } L;\n} liga;\n";
  // The second kind in block L is fatal, so the compile stops with the block, its lookup and the
  // feature all open.
  ASSERT_EQ(host.Compile(mixed), otctest::kFatalCode);
  const std::string clean =
      "feature liga {\n  lookup L {\n    sub a by b;\n  } L;\n  pos a 1 2 3 4;\n} liga;\n";
  ASSERT_EQ(host.Compile(clean), 0) << host.LastError();
  // L gets label 0 again and the unnamed positioning lookup starts at 8192, so both numberings
  // begin anew. The list holds only the second compile's calls.
  EXPECT_EQ(otctest::Calls(),
            (Calls{"gsubSetFeature 'latn' '    ' 'liga'", "gsubLookupBegin 1 0 0 0",
                   "gsubAddRule {a} {b}", "gsubLookupEnd", "gposSetFeature 'latn' '    ' 'liga'",
                   "gposLookupBegin 1 0 8192 0", "gposAddSingle {a} 1 2 3 4", "gposLookupEnd"}));
  // Once counted, the next compile's note counts from nothing again.
  EXPECT_TRUE(host.HasMessage("There is 1 instance of a Single Positioning statement"));
  host.Free();
  EXPECT_EQ(host.live_blocks, 0);
}

// A feature starts with no default-language lookups of its own: a language
// statement before its first rule must not register the previous feature's.
TEST(FeatRulesFiles, LanguageBeforeTheFirstRuleRegistersNothingOfTheFeatureBefore) {
  otctest::Host host;
  host.Open({"a", "b", "f", "i", "f_i"});
  ASSERT_EQ(host.Compile("feature liga { sub f i by f_i; } liga;\n"
                         "feature smcp { language DEU; sub a by b; } smcp;\n"),
            0)
      << host.LastError();
  for (const std::string& call : otctest::Calls())
    EXPECT_EQ(call.find("gsubLookupBegin 4 0 40960"), std::string::npos) << call;
}

// A lookup referenced again and again under the default language is
// registered once under each further language.
TEST(FeatRulesFiles, RepeatedReferencesRegisterOnceUnderALanguage) {
  otctest::Host host;
  host.Open({"a", "b", "c", "d"});
  ASSERT_EQ(host.Compile("feature f {\n lookup L { sub a by b; } L;\n lookup M { sub c by d; } M;\n"
                         " lookup L; lookup M; lookup L; lookup M;\n language DEU;\n} f;\n"),
            0)
      << host.LastError();
  const auto& calls = otctest::Calls();
  size_t deu = 0;
  // DEU is the last language of the file, so the calls from the first one naming it to the end are
  // its registrations.
  while (deu < calls.size() && calls[deu].find("'DEU '") == std::string::npos)
    ++deu;
  ASSERT_LT(deu, calls.size());
  int begins = 0;
  // A match at position 0 adds one, so this counts the lookups begun. L and M make two, although
  // each is mentioned three times before the language statement.
  for (size_t k = deu; k < calls.size(); ++k)
    begins += calls[k].rfind("gsubLookupBegin", 0) == 0;
  EXPECT_EQ(begins, 2);
}

// Many default lookups under many languages would multiply without end; past
// a bound far above real fonts the compile stops.
TEST(FeatRulesFiles, ReferencesAreBounded) {
  std::string text = "feature f {\n";
  // The flag changes before each rule, so none can share a lookup: 1100 rounds give 2200 default
  // lookups. With 500 languages that would be 1,100,000 references.
  for (int k = 0; k < 1100; ++k)
    text += "lookupflag 8; sub a by b; lookupflag 0; sub a by b;\n";
  for (int k = 0; k < 500; ++k) {
    // Counts in base 26 over three letters, so k = 0 gives LAAA, 27 gives LABB and 499 gives LATF.
    // The tags must differ, because a repeated language would be fatal for another reason.
    const char tag[] = {'L', char('A' + k / 26 / 26 % 26), char('A' + k / 26 % 26),
                        char('A' + k % 26), 0};
    text += std::string("language ") + tag + ";\n";
  }
  text += "} f;\n";
  otctest::Host host;
  host.Open({"a", "b"});
  EXPECT_EQ(host.Compile(text), otctest::kFatalCode);
  // The code alone would also fit other fatal errors, so the message is checked to make sure the
  // bound on references was what stopped the compile.
  EXPECT_NE(host.LastError().find("too many lookup references"), std::string::npos)
      << host.LastError();
}
