// The OpenType layout data of one font: the scripts, language systems,
// features and lookups read from its GPOS and GSUB tables, the glyph classes
// the lookups share, and the feature source (one description per feature tag
// with its feature code, and the source text that stands before the first
// feature block).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/exarray.h"
#include "model/ot_lookup.h"
#include "model/ot_object.h"
#include "model/strings.h"

class BINSTREAM;
class FONT;
class OT_COVERAGE;
class OT_LOOKUP;
class OT_LOOKUP_SUBTABLE;

// The reading side of the layout data: the cursor over the table being read
// (not owning its bytes) and the hook through which list readers report.
class OT_BUFFER {
 public:
  BECURSOR cursor;

  OT_BUFFER() = default;
  OT_BUFFER(const OT_BUFFER&) = delete;
  OT_BUFFER& operator=(const OT_BUFFER&) = delete;
  virtual ~OT_BUFFER();

  // The result a list reader returns for the exception that ended it: the
  // exception's code.
  virtual int32_t ReportError(const OT_EXCEPTION& exception);
};

// One glyph class of the class list, named for the feature text.
struct OT_CLASSENTRY {
  static constexpr int kNameChars = 63;

  OT_COVERAGE* coverage;      // owned by the subtable that registered it
  int32_t uses;               // written as a named class only when above 0
  char name[kNameChars + 1];  // "class%d" or, for a kerning class, "_kern%d"

  // "name: glyph glyph ...", with "'" right after the first glyph of a
  // kerning class (a name beginning with "_"); none without a glyph list.
  OWNED_STRING FormatText() const;
};

// A script (by its tag) with its language systems (owned).
class OT_SCRIPT : public OT_TAGOBJECT {
 public:
  EXARRAY<OT_LANGUAGE*> languages;         // the language systems that have a tag
  OT_LANGUAGE* defaultLanguage = nullptr;  // tag "DFLT", or none

  OT_SCRIPT() = default;
  OT_SCRIPT(const OT_SCRIPT&) = delete;
  OT_SCRIPT& operator=(const OT_SCRIPT&) = delete;
  ~OT_SCRIPT() override;
};

// A language system (by its tag, "DFLT" for a default one).
class OT_LANGUAGE : public OT_TAGOBJECT {
 public:
  EXARRAY<int32_t> features;     // indexes into OT_DATA::features, ascending
  int32_t requiredFeature = -1;  // index into OT_DATA::features, -1 for none
  int32_t script = 0;            // index of the owning script in OT_DATA::scripts

  ~OT_LANGUAGE() override;
};

// A feature (by its tag, "REQD" for one whose tag is four blanks).
class OT_FEATURE : public OT_TAGOBJECT {
 public:
  EXARRAY<int32_t> lookups;         // indexes into OT_DATA::lookups, in table order
  EXARRAY<OT_LANGUAGE*> languages;  // every language system listing it (not owned)

  ~OT_FEATURE() override;
};

// What the generated feature blocks of one writing (the whole feature text,
// or the descriptions made from one table set) may add together: a small
// hostile table may give thousands of features that all name one large
// lookup. Real fonts stay far below.
constexpr int64_t kOtFeatureTextLimit = int64_t(256) << 20;

class OT_DATA : public OT_BUFFER {
 public:
  uint16_t tableKind = 0;         // of the table being read: 1 GPOS, 2 GSUB
  EXARRAY<OT_SCRIPT*> scripts;    // owned, in the order first met
  EXARRAY<OT_FEATURE*> features;  // owned, of both tables
  // Table feature index + featureBase -> index in features; -1 for a feature
  // dropped because it uses no lookup.
  EXARRAY<int32_t> featureMap;
  int32_t featureBase = 0;
  int32_t spaceGlyph = -1;      // glyph index of "space", -1; set by the preview before it shapes
  EXARRAY<OT_LOOKUP*> lookups;  // owned, of both tables, those of the first table first
  int32_t lookupBase = 0;
  EXARRAY<OT_FEATURE_INFO*> featureInfos;  // owned, one per feature tag
  EXARRAY<OT_CLASSENTRY> classes;
  OWNED_STRING sourceText;
  int32_t lastLookupFlag = 0;  // the lookup flag the feature text writer wrote last
  // Glyphs of the font the tables were read for (-1: read without a font).
  // The tables may name glyphs beyond it, whose references bear the names
  // "_N"; the feature text leaves their rules out.
  int32_t fontGlyphs = -1;

  // How many nested lookups the walks and writers are inside now; see
  // kOtMaxNesting.
  int32_t nesting = 0;

  // The bounds of one feature or VOLT text being written, which the nested
  // lookups it applies or writes share: rule tries left (-1 while no feature
  // text is being written), whether a try was refused since the rule being
  // written began, inline-replacement work left, and where the stream stood
  // when the outermost VOLT text of a context subtable began and the rules
  // and nested subtables it may still visit (see kVoltVisitLimit); and what the
  // generated feature blocks of one writing may still add together (-1 while
  // none is being written; see kOtFeatureTextLimit).
  struct TextWork {
    int64_t triesLeft = -1;
    bool tryRefused = false;
    int64_t runLeft = 0;
    size_t voltStart = 0;
    int64_t voltVisitsLeft = 0;
    int64_t featureTextLeft = -1;
  };
  TextWork textWork;

  // Gives the generated feature blocks written while it lives one shared
  // allowance of text (textWork.featureTextLeft) and of context work (the
  // rule tries and replacement work of textWork), unless an outer writing
  // already did: the whole feature text, or every description that
  // BuildFeatureInfos makes, is one writing.
  class FeatureTextScope {
   public:
    explicit FeatureTextScope(OT_DATA& data);
    ~FeatureTextScope();
    FeatureTextScope(const FeatureTextScope&) = delete;
    FeatureTextScope& operator=(const FeatureTextScope&) = delete;

   private:
    OT_DATA& data_;
    bool outer_;
    bool sharesWork_ = false;
  };

  OT_DATA() = default;
  // Deletes every script, feature, lookup and feature description.
  ~OT_DATA() override;

  // Makes the subtable object for a lookup type of GPOS (tableKind 1: types 1
  // to 4) or GSUB (any other kind: types 1 to 6); null for every other type.
  static OT_LOOKUP_SUBTABLE* CreateSubtable(int32_t tableKind, int32_t lookupType);

  // Registers a glyph list of two glyphs or more as a class for the feature
  // text ("_kern%d" with kerning, else "class%d"); a list naming a glyph the
  // font lacks is never named (its rules are left out).
  void AddClass(OT_COVERAGE* coverage, bool kerning);
  // The name is one a reference gives a glyph beyond the font the tables
  // were read for: "_N" with N at or above fontGlyphs.
  bool LacksGlyph(std::string_view name) const;
  // Sorts the class list by glyph count, merges identical classes and gives
  // the classes written by name their class index.
  void MergeClasses();
  // Rebuilds featureInfos from the binary half; with generateText also their
  // feature code and the stored source text.
  void BuildFeatureInfos(bool generateText);
  // Moves the binary half of other (scripts, features, lookups and the class
  // list) into this object, and with withSource the source half too. Without
  // it, the descriptions on both sides lose their uses, which name language
  // systems of tables that went away or changed hands.
  void TakeTables(OT_DATA* other, bool withSource);
  // Makes this object an independent copy of other's source half, without a
  // binary half. 0 for a null other (nothing changed), else 1; other == this
  // keeps the data.
  int CopySource(const OT_DATA* other);
  // The same operation under the name the font copy calls.
  int Assign(const OT_DATA* other) { return CopySource(other); }

  // Index of the first feature (description) whose tag matches by CompareTag, -1.
  int32_t FindFeature(const char* tag) const;
  int32_t FindFeatureInfo(const char* tag) const;

  // ---- the table readers (ot_readers.cpp) ----
  // The letter a lookup's name starts with, by table kind and lookup type
  // ('U' for a type the kind does not define as a subtable of the model).
  static char LookupLetter(int32_t tableKind, int32_t lookupType);
  // Reads one whole GPOS (kind 1) or GSUB (kind 2) table held in memory: the
  // cursor over bytes, the three list offsets, featureBase and lookupBase set
  // to what is held, then the lookup, feature and script lists. Errors end
  // the list being read and keep what was read before. The bytes are needed
  // only during the call.
  void ReadTable(const uint8_t* bytes, uint32_t length, int32_t kind, FONT* font);
  // The list readers over the table under the cursor, at absolute offsets.
  // 0, or the code of the exception that ended them (through ReportError).
  int32_t ReadLookupList(uint32_t offset, FONT* font);
  int32_t ReadFeatureList(uint32_t offset);
  int32_t ReadScriptList(uint32_t offset);
  // Throws OT_EXCEPTION.
  void ReadLangSys(OT_LANGUAGE* language, uint32_t offset);

  // ---- the feature text (ot_feature_writer.cpp) ----
  // The source part, then the block of every description whose tag does not
  // match tag by CompareTag. Returns the number of descriptions.
  int32_t WriteFeatureText(std::string& out, const char* tag);
  // The source part: sourceText verbatim when set, else every class whose
  // uses is above 0 as "@name = glyphs;".
  void WriteClassDefinitions(std::string& out);
  // The feature block of description index: its text verbatim, or, without
  // a text, the block generated from its uses.
  void WriteFeatureBlock(std::string& out, int32_t index);
  // Maps line (counted from 1) of the feature text to the description that
  // holds it (-1 for the source part) and the line within that part. 1 when
  // found, else 0.
  int FindSourceLine(int32_t line, int32_t* feature, int32_t* lineInFeature);

  // ---- the VOLT project text (ot_volt_writer.cpp) ----
  // Lines end in a carriage return alone.
  void WriteVoltText(std::string& out, FONT* font);

  // ---- the feature source (ot_source.cpp) ----
  // Reads length bytes of feature text from stream and appends the source
  // text and one description per feature block; for fresh layout data.
  void SplitSource(BINSTREAM& stream, int32_t length);
  // Renames word, where it stands as a whole word, in the source text and in
  // the text of every description.
  void RenameInSource(const char* word, const char* replacement);

  // ---- the mort table (ot_gdef_mort.cpp) ----
  // The mort table of the feature "MORT"; empty when there is none or it
  // makes no substitution.
  std::vector<uint8_t> BuildMort();
  // Reads the mort table under the cursor into the pseudo-feature "MORT";
  // nothing for a table of another form. Throws OT_EXCEPTION for a table
  // cut short.
  void ReadMort(FONT* font);
};

// What BuildGDEF is asked for.
constexpr int32_t kGdefGlyphClasses = 1;
constexpr int32_t kGdefLigatureCarets = 4;

// A GDEF table (version 1.0) of the font's glyph classes and ligature carets
// (parts: kGdefGlyphClasses, kGdefLigatureCarets); empty when nothing is to
// be written.
std::vector<uint8_t> BuildGDEF(const FONT* font, int32_t parts);

// Turns the pair rules of the first lookup of the feature "kern" into kerning
// pairs of the font's glyphs, scaled from the font's source units per em to
// its units per em. Returns the number of pairs set or removed.
int32_t ConvertKernFeature(const OT_DATA& data, FONT* font);
