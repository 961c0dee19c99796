/*
 * Runs glyph queries against small fonts built in memory and one installed Type 1 font, and
 * compares the rows with expected lists. A builder appends glyphs in a fixed order, which settles
 * their indexes; a test then fills a GLYPH_QUERY, hands it to RunGlyphQuery with an optional
 * filter, and gets glyph indexes back. A query's condition is a position in the list
 * QueryConditions gives for its type, so 0 means "begins with" for names but "equals to" for
 * widths. The helpers for condition lists, integer parsing, the Unicode column and design weights
 * are checked directly as well.
 */
#include "appkit/glyph_query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_reader.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "resources/resources.h"
#include "support/outline_fixtures.h"

namespace {

// "düp" in UTF-8: a name whose second byte sorts after every ASCII letter.
constexpr const char* kQueryFixtureUmlautName = "d\xC3\xBCp";

// A box from x 50 to 450 between the two heights.
std::string QueryFixtureBox(int bottom, int top) {
  // The corners run up the left side, across the top and down the right, with no line back to the
  // start: 0 and 500 give "M 50,0; L 50,500; L 450,500; L 450,0".
  const std::string b = std::to_string(bottom);
  const std::string t = std::to_string(top);
  return "M 50," + b + "; L 50," + t + "; L 450," + t + "; L 450," + b;
}

// Appends a one-master glyph at the next free index and returns the same pointer the font now
// holds, so a caller can still change the glyph afterwards, as the composite's set-up does. The
// order of calls is therefore the order of indexes.
GLYPH* AddQueryFixtureGlyph(FONT& font, const char* name, std::initializer_list<uint16_t> unicodes,
                            int16_t width, int top) {
  auto* g = new GLYPH(1);
  g->SetName(name);
  for (uint16_t u : unicodes)
    g->AddUnicode(u);
  g->SetWidth(0, width);
  // A top of 0 means no outline at all, not a flat box; "empty" and "comp" are made this way.
  if (top > 0) fixtures::BuildOutline(*g, QueryFixtureBox(0, top));
  font.glyphs.Append(&g, 1);
  return g;
}

// The picker's fixture font in the names mode (codes 65 "A", 97 "a", 225
// "aacute"). Every glyph but "empty" and the composite stands on the baseline;
// the composite is "a" moved down 100 and "A" moved up 100 (bottom -100, top
// 800) and has no outline of its own.
std::unique_ptr<FONT> MakeQueryFixtureFont() {
  auto font = std::make_unique<FONT>(0);
  font->encoding = std::make_unique<ENCODING>();
  font->encoding->SetName(65, "A");
  font->encoding->SetName(97, "a");
  font->encoding->SetName(225, "aacute");
  font->chart_mode = FONT::kNamesMode;
  // The indexes at the line ends are relied on elsewhere: the composite refers to 0 and 3, the
  // filter test refuses 1 and 3, and the column test reads 3, 5, 7 and 9. New glyphs belong at the
  // end, and they change the expected lists too.
  AddQueryFixtureGlyph(*font, "a", {0x61}, 500, 500);                                // 0
  AddQueryFixtureGlyph(*font, "aacute", {0xE1}, 500, 700);                           // 1
  AddQueryFixtureGlyph(*font, "acircumflex", {0xE2}, 500, 720);                      // 2
  AddQueryFixtureGlyph(*font, "A", {0x41}, 600, 700);                                // 3
  AddQueryFixtureGlyph(*font, "uni4100", {0x4100}, 1000, 600);                       // 4
  AddQueryFixtureGlyph(*font, "uni41FF", {0x41FF}, 1000, 600);                       // 5
  AddQueryFixtureGlyph(*font, "uni4200", {0x4200}, 1000, 600);                       // 6
  AddQueryFixtureGlyph(*font, "empty", {}, 250, 0);                                  // 7
  GLYPH* comp = AddQueryFixtureGlyph(*font, "comp", {}, 600, 0);                     // 8
  AddQueryFixtureGlyph(*font, kQueryFixtureUmlautName, {0x0300, 0x0301}, 400, 400);  // 9
  comp->components = std::make_unique<EXARRAY<SEACDATA>>();
  // "a" spans 0 to 500, so moved down 100 it spans -100 to 400; "A" spans 0 to 700 and moved up
  // 100 it spans 100 to 800. Together they give the bottom of -100 and the top of 800, each from a
  // different component.
  SEACDATA below;
  below.index = 0;
  below.delta[0] = SPOINT(0, -100);
  SEACDATA above;
  above.index = 3;
  above.delta[0] = SPOINT(0, 100);
  comp->components->Append(&below, 1);
  comp->components->Append(&above, 1);
  // Comes last, when both the glyphs and the encoding's names are in place for the map to connect.
  font->RebuildCodeMap();
  return font;
}

// Turns row indexes into names while keeping their order and repeats, so a comparison also notices
// a wrong order or a glyph listed twice. A null or nameless glyph becomes "?", which no expected
// list contains.
std::vector<std::string> QueryRowNames(const FONT& font, const std::vector<int32_t>& rows) {
  std::vector<std::string> names;
  for (int32_t index : rows) {
    const GLYPH* g = font.GetGlyph(index);
    names.push_back(g && g->Name() ? g->Name() : "?");
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(GlyphQueryTest, EveryKindOfQueryOverTheFixtureFont) {
  const std::unique_ptr<FONT> font = MakeQueryFixtureFont();
  const std::string umlaut = kQueryFixtureUmlautName;
  // The glyphs standing on the baseline; with the empty one, all but the composite.
  const Names baseline = {"a",       "aacute",  "acircumflex", "A",
                          "uni4100", "uni41FF", "uni4200",     umlaut};
  // The empty glyph has index 7, between "uni4200" and the umlaut name, and rows come in font
  // order, so it has to be inserted there and not added at the end.
  Names withoutComponents = baseline;
  withoutComponents.insert(withoutComponents.begin() + 7, "empty");
  // Text is what the Unicode, name, code and character queries compare with, number what the
  // width, box and component queries compare with; the one not used is left "" or 0.
  struct Case {
    int type;
    int condition;
    const char* text;
    int32_t number;
    Names expected;
  };
  // Rows are expected in font order, not sorted by what was compared. Prefix "41" covers 4100 to
  // 41FF, while equality with "41" means 0041. The name "dz" has "empty" after it because e
  // follows d, and the umlaut name because its second byte C3 is above z (7A); "comp" falls before
  // it. The code 4294967362 is 2^32 + 66, too large for 32 bits. "Less than" and "more than" are
  // strict: a top above 720 leaves out "acircumflex", which is exactly 720 high.
  const Case cases[] = {
      // Unicode values: a prefix of n digits covers 16^(4-n) values.
      {kQueryUnicode, 0, "41", 0, {"uni4100", "uni41FF"}},
      {kQueryUnicode, 1, "41", 0, {"A"}},
      {kQueryUnicode, 0, "0041", 0, {"A"}},
      {kQueryUnicode, 0, "4", 0, {"uni4100", "uni41FF", "uni4200"}},
      {kQueryUnicode, 1, "41ff", 0, {"uni41FF"}},
      // Both values of the glyph match: it is listed twice.
      {kQueryUnicode, 0, "030", 0, {umlaut, umlaut}},
      {kQueryUnicode, 1, "0301", 0, {umlaut}},
      {kQueryUnicode, 0, "12345", 0, {}},
      {kQueryUnicode, 0, "4G", 0, {}},
      {kQueryUnicode, 0, "-1", 0, {}},
      {kQueryUnicode, 0, "+41", 0, {}},
      {kQueryUnicode, 0, "0x41", 0, {}},
      {kQueryUnicode, 0, " 41", 0, {}},
      {kQueryUnicode, 0, "", 0, {}},
      // Names, byte by byte: capitals before small letters, UTF-8 after both.
      {kQueryName, 0, "a", 0, {"a", "aacute", "acircumflex"}},
      {kQueryName, 1, "aacute", 0, {"aacute"}},
      {kQueryName, 1, "aacut", 0, {}},
      {kQueryName, 0, "aacutes", 0, {}},
      {kQueryName, 2, "a", 0, {"A"}},
      {kQueryName, 3, "uni4", 0, {"uni4100", "uni41FF", "uni4200"}},
      {kQueryName, 3, "dz", 0, {"uni4100", "uni41FF", "uni4200", "empty", umlaut}},
      {kQueryName, 0, "", 0, {}},
      // Font-window codes.
      {kQueryCode, 0, "65", 0, {"A"}},
      {kQueryCode, 0, " 97 ", 0, {"a"}},
      {kQueryCode, 0, "-1", 0, {}},
      {kQueryCode, 0, "4294967362", 0, {}},
      {kQueryCode, 0, "6x", 0, {}},
      {kQueryCode, 0, "300", 0, {}},
      {kQueryCode, 0, "", 0, {}},
      // Characters: the first UTF-16 unit of the text.
      {kQueryCharacter, 0, "A", 0, {"A"}},
      {kQueryCharacter, 0, "Ab", 0, {"A"}},
      {kQueryCharacter, 0, "\xC3\xA1", 0, {"aacute"}},
      {kQueryCharacter, 0, "\xE4\x84\x80", 0, {"uni4100"}},
      {kQueryCharacter, 0, "", 0, {}},
      // Advance widths.
      {kQueryWidth, 0, "", 500, {"a", "aacute", "acircumflex"}},
      {kQueryWidth, 1, "", 300, {"empty"}},
      {kQueryWidth, 2, "", 600, {"uni4100", "uni41FF", "uni4200"}},
      // Boxes with components; the empty glyph reads 32767 and -32767.
      {kQueryBottom, 2, "", 0, {"empty"}},
      {kQueryBottom, 1, "", 0, {"comp"}},
      {kQueryBottom, 0, "", 0, baseline},
      {kQueryBottom, 0, "", 32767, {"empty"}},
      {kQueryTop, 1, "", 0, {"empty"}},
      {kQueryTop, 0, "", -32767, {"empty"}},
      {kQueryTop, 0, "", 800, {"comp"}},
      {kQueryTop, 2, "", 720, {"comp"}},
      // Components.
      {kQueryComponents, 0, "", 2, {"comp"}},
      {kQueryComponents, 2, "", 0, {"comp"}},
      {kQueryComponents, 1, "", 1, withoutComponents},
  };
  for (const Case& c : cases) {
    // Names the table row in a failure message, since the rows share one assertion.
    SCOPED_TRACE("type " + std::to_string(c.type) + " condition " + std::to_string(c.condition) +
                 " text \"" + c.text + "\" number " + std::to_string(c.number));
    // A new query for each row, so no text or number is carried over from the row before. The
    // weights keep their default here.
    GLYPH_QUERY query;
    query.type = c.type;
    query.condition = c.condition;
    query.text = c.text;
    query.number = c.number;
    EXPECT_EQ(QueryRowNames(*font, RunGlyphQuery(font.get(), query, nullptr)), c.expected);
  }
}

// The filter gets a glyph index and decides whether that glyph may be listed. It has to hold for
// direct lookups by code, character or value as well as for name searches: three of the cases look
// for "A" (index 3), which is refused, and so expect no rows.
TEST(GlyphQueryTest, TheFilterAndAMissingFontListNothingTheyRefuse) {
  const std::unique_ptr<FONT> font = MakeQueryFixtureFont();
  const auto notAacuteNorA = [](int32_t index) { return index != 1 && index != 3; };
  struct Case {
    int type;
    int condition;
    const char* text;
    Names expected;
  };
  const Case cases[] = {
      {kQueryName, 0, "a", {"a", "acircumflex"}},
      {kQueryCode, 0, "65", {}},
      {kQueryCharacter, 0, "A", {}},
      {kQueryUnicode, 1, "41", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GLYPH_QUERY query;
    query.type = c.type;
    query.condition = c.condition;
    query.text = c.text;
    EXPECT_EQ(QueryRowNames(*font, RunGlyphQuery(font.get(), query, notAacuteNorA)), c.expected);
    // Without a font the same query gives an empty list, whatever its type.
    EXPECT_TRUE(RunGlyphQuery(nullptr, query, nullptr).empty());
  }
  // A glyph slot left empty is skipped.
  GLYPH* none = nullptr;
  font->glyphs.Append(&none, 1);
  // Fewer than 100 components holds for all ten glyphs, the composite having two. The font now has
  // eleven slots, so ten rows mean that the null one was passed over and not counted as a glyph
  // without components.
  GLYPH_QUERY all;
  all.type = kQueryComponents;
  all.condition = 1;
  all.number = 100;
  EXPECT_EQ(RunGlyphQuery(font.get(), all, nullptr).size(), 10u);
}

// The lists hold text resource ids, which serve both as the label to load and as the meaning of
// the condition. Their order matters, because a query stores only the position.
TEST(GlyphQueryTest, ConditionListsAndTheirLabels) {
  const std::vector<int32_t> named = {kQueryBeginsWithText, kQueryEqualsToText, kQueryLessThanText,
                                      kQueryMoreThanText};
  const std::vector<int32_t> numeric = {kQueryEqualsToText, kQueryLessThanText, kQueryMoreThanText};
  EXPECT_EQ(QueryConditions(kQueryName), named);
  EXPECT_EQ(QueryConditions(kQueryCode), std::vector<int32_t>{kQueryEqualsToText});
  EXPECT_EQ(QueryConditions(kQueryCharacter), std::vector<int32_t>{kQueryEqualsToText});
  EXPECT_EQ(QueryConditions(kQueryUnicode),
            (std::vector<int32_t>{kQueryBeginsWithText, kQueryEqualsToText}));
  for (int type : {kQueryWidth, kQueryBottom, kQueryTop, kQueryComponents})
    EXPECT_EQ(QueryConditions(type), numeric) << type;
  // 8 is not one of the query types, and an unknown type has no conditions.
  EXPECT_TRUE(QueryConditions(8).empty());

  const std::pair<int32_t, const char*> labels[] = {{kQueryBeginsWithText, "begins with"},
                                                    {kQueryEqualsToText, "equals to"},
                                                    {kQueryLessThanText, "less than"},
                                                    {kQueryMoreThanText, "more than"}};
  for (const auto& [id, text] : labels) {
    ASSERT_NE(res::LoadText(id), nullptr) << id;
    EXPECT_STREQ(res::LoadText(id), text);
  }

  // The condition stays a list index: "more than" of the names is "equals to"
  // of the Unicode values and "more than" again of the widths.
  struct Switch {
    int type;
    int condition;
    int kept;
  };
  // A position past the end falls back to the last one and a negative one to the first. The
  // Unicode list has two entries, so 3 becomes 1; the width list has three, so 3 becomes 2; codes
  // and characters have a single entry, so it is always 0.
  const Switch switches[] = {
      {kQueryUnicode, 3, 1}, {kQueryWidth, 3, 2}, {kQueryComponents, 2, 2}, {kQueryName, 1, 1},
      {kQueryName, 3, 3},    {kQueryCode, 3, 0},  {kQueryCharacter, 1, 0},  {kQueryUnicode, -1, 0},
  };
  for (const Switch& s : switches)
    EXPECT_EQ(ClampQueryCondition(s.type, s.condition), s.kept) << s.type << " " << s.condition;
  // Looks up what the clamped position means: the same stored 3 ends as a different condition
  // depending on the type.
  EXPECT_EQ(QueryConditions(kQueryUnicode)[size_t(ClampQueryCondition(kQueryUnicode, 3))],
            kQueryEqualsToText);
  EXPECT_EQ(QueryConditions(kQueryWidth)[size_t(ClampQueryCondition(kQueryWidth, 3))],
            kQueryMoreThanText);
}

TEST(GlyphQueryTest, IntegersAndTheUnicodeColumn) {
  struct Case {
    const char* text;
    bool parses;
    int32_t value;
  };
  // Blanks around the number are accepted, blanks inside it are not. The table stops on both sides
  // of the 32-bit limits: 2147483647 parses and 2147483648 does not. The lowest value is written
  // as a subtraction because 2147483648 by itself does not fit an int.
  const Case cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {" -7\t", true, -7},
      {"+12", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {"1 2", false, 0},
      {"12a", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no row parses to: after a failed parse it must still be there, so a
    // caller keeps what it had.
    int32_t value = 12345;
    EXPECT_EQ(ParseQueryInteger(c.text, &value), c.parses) << '"' << c.text << '"';
    EXPECT_EQ(value, c.parses ? c.value : 12345) << '"' << c.text << '"';
  }

  const std::unique_ptr<FONT> font = MakeQueryFixtureFont();
  // The column shows four capital hex digits. Glyph 9 has both 0300 and 0301 and shows the first
  // one; a glyph without a value and a null glyph both show "...".
  EXPECT_EQ(QueryUnicodeColumn(font->GetGlyph(3)), "0041");
  EXPECT_EQ(QueryUnicodeColumn(font->GetGlyph(5)), "41FF");
  EXPECT_EQ(QueryUnicodeColumn(font->GetGlyph(9)), "0300");
  EXPECT_EQ(QueryUnicodeColumn(font->GetGlyph(7)), "...");
  EXPECT_EQ(QueryUnicodeColumn(nullptr), "...");
}

// A font of one glyph "bar" at width 400 on master 0; with two masters its
// design space has one axis from 0 to 1000 and the second master is 700 wide.
std::unique_ptr<FONT> MakeQueryWeightsFont(int masters) {
  auto font = std::make_unique<FONT>(0);
  // Only the two-master font gets a design space; its absence is what the one-master case below
  // depends on.
  if (masters == 2) {
    font->mm_space = std::make_unique<MMSPACE>();
    font->mm_space->AddAxis("Weight");
  }
  auto* g = new GLYPH(masters);
  g->SetName("bar");
  g->SetWidth(0, 400);
  if (masters == 2) g->SetWidth(1, 700);
  font->glyphs.Append(&g, 1);
  return font;
}

// GlyphQueryWeights turns a design position into master weights, and the query measures widths
// with them. Position 500 on an axis from 0 to 1000 weighs the masters half and half: 0.5 * 400 +
// 0.5 * 700 = 550.
TEST(GlyphQueryTest, WidthsAreMeasuredAtTheMainWindowsDesignPosition) {
  const std::unique_ptr<FONT> two = MakeQueryWeightsFont(2);
  const std::unique_ptr<FONT> one = MakeQueryWeightsFont(1);
  // Four coordinates, one per possible axis; just the first is used by the one-axis font.
  const double middle[4] = {500, 0, 0, 0};
  struct Case {
    const char* what;
    const FONT* font;
    const double* position;
    int32_t width;  // the width the glyph is listed at, and only at
  };
  const Case cases[] = {
      {"two masters at a mid position blend", two.get(), middle, 550},
      {"two masters without a position read master 0", two.get(), nullptr, 400},
      // A font without a design space keeps its one master's weights.
      {"one master with a position", one.get(), middle, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH_QUERY query;
    query.type = kQueryWidth;
    query.condition = 0;
    query.weights = GlyphQueryWeights(c.font, c.position);
    // Tries master 0, the blend and master 1 in turn. Exactly one may match, so a query that read
    // the wrong master would be listed at the wrong width and missed at the right one.
    for (int32_t width : {400, 550, 700}) {
      query.number = width;
      EXPECT_EQ(RunGlyphQuery(c.font, query, nullptr).size(), width == c.width ? 1u : 0u) << width;
    }
  }
  // Although a position is given, the single master keeps its full weight of 1; a blend would have
  // changed the width of 400.
  const WEIGHTVECTOR kept = GlyphQueryWeights(one.get(), middle);
  EXPECT_EQ(kept.count, 1);
  EXPECT_EQ(kept.x[0], 1.0);
}

// The URW sans read by our Type 1 reader, once for the whole program; null
// when it is not installed.
constexpr const char* kQueryUrwFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
constexpr const char* kQueryUrwMetrics = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";

// The lambda runs on the first call only and the static keeps the font until the program ends, so
// callers share one const font and must not delete it. The result is null when the file is
// missing, the stream is bad or ReadFont does not return 1.
const FONT* QueryUrwFont() {
  static const std::unique_ptr<FONT> font = [] {
    std::unique_ptr<FONT> read;
    if (!std::filesystem::exists(kQueryUrwFont)) return read;
    T1ISTREAM in(kQueryUrwFont);
    FONT* made = nullptr;
    if (in.good() && in.ReadFont(&made, {}, 0) == 1) read.reset(made);
    return read;
  }();
  return font.get();
}

TEST(GlyphQueryTest, UrwSansByWidthAndTheRowCap) {
  // A missing file skips the test, but a font that is there and cannot be read fails it at the
  // assertion below.
  if (!std::filesystem::exists(kQueryUrwFont) || !std::filesystem::exists(kQueryUrwMetrics))
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  const FONT* font = QueryUrwFont();
  ASSERT_NE(font, nullptr);

  // The metrics file's character lines of width 556.
  std::ifstream metrics(kQueryUrwMetrics);
  size_t afmCount = 0;
  // Only lines starting with "C " describe characters. The semicolons around the width keep a
  // longer number such as 5560 from matching.
  for (std::string line; std::getline(metrics, line);)
    if (line.starts_with("C ") && line.find("; WX 556 ;") != std::string::npos) ++afmCount;
  // Guards the comparison below: if the metrics lines were not recognized, two counts of 0 would
  // agree and prove nothing.
  ASSERT_GT(afmCount, 50u);

  GLYPH_QUERY query;
  query.type = kQueryWidth;
  query.condition = 0;
  query.number = 556;
  EXPECT_EQ(RunGlyphQuery(font, query, nullptr).size(), afmCount);

  // Every glyph is narrower than 2000: the first 301 in font order are listed.
  ASSERT_GT(font->GlyphCount(), kMaxQueryRows);
  query.condition = 1;
  query.number = 2000;
  // Builds the expected rows independently of the query: ascending indexes, null slots left out,
  // stopping at the cap.
  std::vector<int32_t> first;
  for (int32_t i = 0; i < font->GlyphCount() && int32_t(first.size()) < kMaxQueryRows; ++i)
    if (font->GetGlyph(i)) first.push_back(i);
  EXPECT_EQ(RunGlyphQuery(font, query, nullptr), first);
  // The cap counts the rows the filter let in.
  const std::vector<int32_t> odd =
      RunGlyphQuery(font, query, [](int32_t index) { return index % 2 == 1; });
  ASSERT_EQ(odd.size(), size_t(kMaxQueryRows));
  // The n-th odd index is 2n - 1, so with a cap of 301 the last row is glyph 601. Had the cap
  // counted glyphs before the filter, only about half as many rows would have come back.
  EXPECT_EQ(odd.back(), 2 * kMaxQueryRows - 1);
}

}  // namespace
