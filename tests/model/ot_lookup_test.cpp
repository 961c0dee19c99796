/*
 * Exercises the layout primitives from the bottom up: glyph references, the glyph lists, class
 * definitions, values and anchors built on them, and finally the walk of a lookup over a run of
 * glyphs. Binary tables are put together word by word, read through a cursor and compared as text,
 * with malformed ones checked by the code they raise and by what was kept before it. References
 * take their name index from the name table in force when the name is set, so tests that need one
 * install it before making references. The walk is observed through a small scripted subtable that
 * records the positions it is offered.
 */
#include "model/ot_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/ot_data.h"
#include "model/otglyphinfo.h"
#include "support/font_fixtures.h"
#include "support/ot_layout_fixtures.h"

namespace {

using fixtures::NameTableScope;
using ottest::Bytes;
using ottest::FontOf;
using ottest::NamesOf;
using ottest::RunOf;

// The default 0xFFFF is the index a cleared reference has. The name index is looked up inside
// SetName, so the name table must be in place before this is called.
OT_GLYPHREF Named(const char* name, int32_t glyphIndex = 0xFFFF) {
  OT_GLYPHREF ref;
  ref.SetName(name);
  ref.glyphIndex = uint16_t(glyphIndex);
  return ref;
}

// A list of references made from names alone.
void ListOf(OT_COVERAGE& list, std::initializer_list<const char*> names) {
  for (const char* name : names)
    list.Append(Named(name));
}

// The code of the exception that f throws, 0 when it throws none.
template <typename F>
int32_t ThrownCode(F&& f) {
  // Exceptions of another type pass through and fail the test, so a reader that throws something
  // unexpected is not mistaken for one that succeeded.
  try {
    f();
  } catch (const OT_EXCEPTION& e) {
    return e.code;
  }
  return 0;
}

// ---- glyph references ----

TEST(OtGlyphRef, ClearAndSetNameKeepTheirParts) {
  OT_GLYPHREF ref = Named("A", 4);
  ref.type = 3;
  // A null name is ignored, so the reference keeps its old one.
  ref.SetName(nullptr);
  EXPECT_STREQ(ref.name, "A");
  ref.Clear();
  EXPECT_STREQ(ref.name, "");
  EXPECT_EQ(ref.glyphIndex, 0xFFFF);
  EXPECT_EQ(ref.nameIndex, -1);
  // Clear leaves the glyph type alone; whoever reuses a reference has to set the type again.
  EXPECT_EQ(ref.type, 3);

  const std::string longName(80, 'x');
  ref.SetName(longName.c_str());
  // Of 80 characters 63 are kept; a longer name is cut, not refused.
  EXPECT_EQ(std::string(ref.name), longName.substr(0, 63));
}

TEST(OtGlyphRef, NameIndexComesFromTheNameTable) {
  EXPECT_EQ(Named("A").nameIndex, -1);  // no table
  NAMETABLE table;
  // The index is the position in the table, so B entered first gets 0 and A gets 1.
  table.AddEntry("B", 0x42);
  table.AddEntry("A", 0x41);
  NameTableScope scope(&table);
  EXPECT_EQ(Named("A").nameIndex, 1);
  EXPECT_EQ(Named("zz").nameIndex, -1);
}

TEST(OtGlyphRef, EqualityIsByNameIndexElseByName) {
  NAMETABLE table;
  table.AddEntry("A", 0x41);
  NameTableScope scope(&table);
  OT_GLYPHREF unlisted = Named("a");
  OT_GLYPHREF tampered = Named("A");
  // Just the text changes while the stored index stays, so equality with A can only come from
  // comparing indexes.
  std::strcpy(tampered.name, "other");  // same index, another text
  struct Case {
    const char* what;
    OT_GLYPHREF left, right;
    bool equal;
  } cases[] = {
      {"both listed, same index, glyph index differs", Named("A", 1), Named("A", 2), true},
      {"both listed compare by index", Named("A"), tampered, true},
      {"unlisted compare by text", unlisted, Named("a", 9), true},
      {"text is case-sensitive", Named("a"), Named("A"), false},
      {"listed against unlisted of the same text", Named("A"),
       [] {
         // A copy of A with its index taken away: when one side has no index the comparison falls
         // back to the text.
         OT_GLYPHREF r = Named("A");
         r.nameIndex = -1;
         return r;
       }(),
       true},
      {"different names", Named("b"), Named("c"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left.Equals(c.right), c.equal) << c.what;
    // Equality has to hold in both directions, also when only one side is listed.
    EXPECT_EQ(c.right.Equals(c.left), c.equal) << c.what;
  }
}

TEST(OtGlyphRef, SetFromFontTakesNameTypeAndIndex) {
  // Without a name table here, the references get their names from the glyphs themselves. The name
  // nulx shares just three letters with "null" and therefore counts as a real name.
  auto font = FontOf({"A", "V", "", "null.1", "nulx"});
  ottest::SetGlyphType(*font, 1, 3);
  struct Case {
    int32_t index;
    const char* name;
    uint16_t glyphIndex;
    int16_t type;
  } cases[] = {
      {0, "A", 0, 0},         {1, "V", 1, 3},
      {2, "_2", 2, 0},                             // unnamed: named on the way
      {3, "_3", 3, 0},                             // a name beginning with "null" is no name
      {4, "nulx", 4, 0},      {17, "_17", 17, 0},  // outside the font
      {-1, "_-1", 0xFFFF, 0}, {70000, "_70000", uint16_t(70000), 0},
  };
  for (const Case& c : cases) {
    OT_GLYPHREF ref;
    // A leftover type that SetFromFont must overwrite, with 0 when the glyph has no type or lies
    // outside the font.
    ref.type = 4;
    ref.SetFromFont(font.get(), c.index);
    EXPECT_STREQ(ref.name, c.name) << c.index;
    // The name keeps the whole number while the index is cut to 16 bits: 70000 becomes 4464, and
    // -1 becomes 0xFFFF.
    EXPECT_EQ(ref.glyphIndex, c.glyphIndex) << c.index;
    EXPECT_EQ(ref.type, c.type) << c.index;
  }
  // Reading named the font's glyphs.
  EXPECT_STREQ(font->GetGlyph(2)->Name(), "_2");
  EXPECT_STREQ(font->GetGlyph(3)->Name(), "_3");

  // Two glyphs of one name are one glyph to every lookup.
  auto twins = FontOf({"a", "a"});
  OT_GLYPHREF first, second;
  first.SetFromFont(twins.get(), 0);
  second.SetFromFont(twins.get(), 1);
  EXPECT_TRUE(first.Equals(second));

  OT_GLYPHREF noFont = Named("x");
  // Without a font there is nothing to take a name from: the old one is dropped, but the index is
  // still recorded.
  noFont.SetFromFont(nullptr, 5);
  EXPECT_STREQ(noFont.name, "");
  EXPECT_EQ(noFont.glyphIndex, 5);
}

TEST(OtGlyphRef, UnnamedGlyphIsNamedFromItsUnicodeValues) {
  NAMETABLE table;
  table.AddEntry("A", 0x41);
  table.AddEntry("B", 0x42);
  table.AddEntry("C", 0x43);
  NameTableScope scope(&table);
  // Glyph 1 bears A already; glyph 2 has only A's value; glyph 3 has B and C
  // while glyph 4 bears B; glyph 5 has no value.
  auto font = FontOf({"", "A", "", "", "B", ""});
  font->GetGlyph(0)->AddUnicode(0x43);
  font->GetGlyph(2)->AddUnicode(0x41);
  font->GetGlyph(3)->AddUnicode(0x42);
  font->GetGlyph(3)->AddUnicode(0x43);

  OT_GLYPHREF ref;
  // The order of these reads is part of the test. Glyph 0 takes the name C here, which is why
  // glyph 3, read later, finds both of its candidates taken: B by glyph 4 and C by glyph 0.
  ref.SetFromFont(font.get(), 0);
  EXPECT_STREQ(ref.name, "C");
  EXPECT_EQ(ref.nameIndex, 2);

  // A single value whose table name another glyph bears: a unique name, so
  // that lookups do not merge the glyph with the bearer.
  OT_GLYPHREF second;
  second.SetFromFont(font.get(), 2);
  OT_GLYPHREF bearer;
  bearer.SetFromFont(font.get(), 1);
  // The exact replacement name is left open; what counts is that it is not empty and differs from
  // the bearer's.
  EXPECT_STRNE(second.name, "");
  EXPECT_FALSE(second.Equals(bearer)) << second.name;

  // Several values: the first table name nobody bears yet (C went to glyph 0).
  OT_GLYPHREF several;
  several.SetFromFont(font.get(), 3);
  EXPECT_STRNE(several.name, "B");
  EXPECT_STRNE(several.name, "C");
  EXPECT_FALSE(several.Equals(ref));

  OT_GLYPHREF none;
  none.SetFromFont(font.get(), 5);
  EXPECT_STREQ(none.name, "_5");
}

// ---- glyph lists ----

TEST(OtCoverage, ReadsBothFormatsAppendingInTableOrder) {
  auto font = FontOf({"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"});
  Bytes t;
  t.U16(0xEEEE);  // the table need not start at its first record
  // The indexes are not ascending, and the list must keep them as they stand, since other arrays
  // of a subtable are matched to it by position.
  ottest::Coverage1(t, {5, 1, 3});
  const uint32_t second = t.Here();
  // Ranges 6-7, 4-2 (end below start: none), 0-0 with a wrong start index.
  t.Words({2, 3, 6, 7, 0, 4, 2, 9, 0, 0, 99});

  OT_COVERAGE list;
  ListOf(list, {"kept"});
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  list.Read(cursor, 2, font.get());
  list.Read(cursor, second, font.get());
  EXPECT_EQ(NamesOf(list), "kept g5 g1 g3 g6 g7 g0");
  EXPECT_EQ(list.At(1).glyphIndex, 5);
  // Three glyphs from the first table, two from 6-7 and one from 0-0 make six. The budget belongs
  // to the cursor, so it runs down across both reads, and the reversed range costs nothing.
  EXPECT_EQ(cursor.budget, kOtReadBudget - 6);  // one unit per glyph
}

// A font may hold fewer glyphs than its tables name: lists keep every glyph,
// those beyond the font under their fallback names, so that they still line
// up with the arrays of their subtables.
TEST(OtCoverage, GlyphsBeyondTheFontAreListedUnderTheirFallbackNames) {
  auto font = FontOf({"a", "b", "c"});
  Bytes t;
  t.Words({2, 2, 1, 5, 0, 2, 2, 0});  // 1-5 and the repeated 2-2
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  OT_COVERAGE list;
  list.Read(cursor, 0, font.get());
  // The repeated range adds c a second time: duplicates are kept, because dropping one would shift
  // every later position.
  EXPECT_EQ(NamesOf(list), "b c _3 _4 _5 c");
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(list.At(4).glyphIndex, 5);

  Bytes f1;
  ottest::Coverage1(f1, {9, 0});
  cursor.Init(f1.data(), f1.size());
  OT_COVERAGE single;
  single.Read(cursor, 0, font.get());
  EXPECT_EQ(NamesOf(single), "_9 a");
}

TEST(OtCoverage, HostileTablesRaiseCodes) {
  // Overlapping full ranges without a font: the first fills 65 536 glyphs, the
  // second throws before expanding.
  Bytes full;
  // Expanded in full, 2000 ranges of 65 536 glyphs would be about 131 million entries from a 12 KB
  // table.
  full.Words({2, 2000});
  for (int i = 0; i < 2000; ++i)
    full.Words({0, 0xFFFF, 0});
  Bytes twoWords;
  twoWords.Words({1, 3, 0, 1});  // count 3, two indexes
  Bytes format3;
  format3.Words({3, 1, 0});
  Bytes format0;
  format0.Words({0, 1, 0});
  struct Case {
    const char* what;
    const Bytes* table;
    int64_t budget;
    int32_t code;
    int32_t kept;
  } cases[] = {
      {"overlapping full ranges", &full, kOtReadBudget, kOtUnknownFormat, 65536},
      {"truncated glyph array", &twoWords, kOtReadBudget, kOtPastTableEnd, 2},
      {"format 3", &format3, kOtReadBudget, kOtUnknownFormat, 0},
      {"format 0", &format0, kOtReadBudget, kOtUnknownFormat, 0},
      {"budget spent", &twoWords, 1, kOtUnknownFormat, 1},
  };
  for (const Case& c : cases) {
    BECURSOR cursor;
    cursor.Init(c.table->data(), c.table->size());
    // Set after Init so that the limit of the case is in force. With a budget of 1 the first glyph
    // uses it up and the second raises the same code as an unknown format.
    cursor.budget = c.budget;
    OT_COVERAGE list;
    EXPECT_EQ(ThrownCode([&] { list.Read(cursor, 0, nullptr); }), c.code) << c.what;
    // Glyphs read before the exception stay in the list; a caller that catches it finds a partial
    // list and not an empty one.
    EXPECT_EQ(list.Count(), c.kept) << c.what;
  }
}

TEST(OtCoverage, FindGivesTheFirstEqualGlyphOnShortAndLongLists) {
  for (int length : {5, 31, 32, 200}) {
    OT_COVERAGE list;
    std::vector<std::string> names;
    // Names repeat with a period of length / 2 + 1: five entries are g0 g1 g2 g0 g1. Find must
    // therefore choose the first of several equal glyphs, as the plain scan below does.
    for (int i = 0; i < length; ++i)
      names.push_back("g" + std::to_string(i % (length / 2 + 1)));
    for (const std::string& n : names)
      list.Append(Named(n.c_str()));
    // The probes run past the end of the names, so absent glyphs are covered on each length too.
    for (int probe = 0; probe < length + 3; ++probe) {
      const std::string name = "g" + std::to_string(probe);
      int32_t expected = -1;
      for (int i = 0; i < length && expected < 0; ++i)
        if (names[size_t(i)] == name) expected = i;
      EXPECT_EQ(list.Find(Named(name.c_str())), expected) << length << " " << name;
    }
  }
}

TEST(OtCoverage, FindFollowsChangesOfALongList) {
  OT_COVERAGE list;
  for (int i = 0; i < 40; ++i)
    list.Append(Named(("g" + std::to_string(i)).c_str()));
  // These searches come before any change, so an answer remembered from the old contents would
  // show up in the checks that follow.
  EXPECT_EQ(list.Find(Named("g1")), 1);
  EXPECT_EQ(list.Find(Named("new")), -1);
  list.Append(Named("new"));
  EXPECT_EQ(list.Find(Named("new")), 40);
  // A removal and an append keep length and, without shrinking, storage.
  list.glyphs.RemoveAt(0, 1, false);
  list.Append(Named("newer"));
  // After the removal g1 is at 0 and new at 39, so newer lands at 40 and the count is 41 again, as
  // before.
  EXPECT_EQ(list.Find(Named("g1")), 0);
  EXPECT_EQ(list.Find(Named("g0")), -1);
  EXPECT_EQ(list.Find(Named("newer")), 40);

  // Assign may copy into the same storage with the same length and ends.
  OT_COVERAGE other;
  // The other list gets the same first and last glyph and the same count of 41, and differs just
  // in between. Comparing ends and length would not notice the change.
  other.Append(list.At(0));
  for (int i = 1; i < 40; ++i)
    other.Append(Named(("h" + std::to_string(i)).c_str()));
  other.Append(list.At(40));
  list.glyphs.FreeExtra(true);  // as tight as Assign leaves it: the storage stays
  const OT_GLYPHREF* storage = list.glyphs.data();
  list.Assign(other);
  // If the storage had moved, the checks below would pass for the wrong reason, so the test
  // insists on it.
  ASSERT_EQ(list.glyphs.data(), storage);
  EXPECT_EQ(list.Find(Named("h5")), 5);
  EXPECT_EQ(list.Find(Named("g6")), -1);
}

TEST(OtCoverage, FindGlyphIndexComparesTheWholeInt) {
  OT_COVERAGE list;
  list.Append(Named("a", 3));
  list.Append(Named("b"));  // glyph index 0xFFFF
  list.Append(Named("c", 3));
  EXPECT_EQ(list.FindGlyphIndex(3), 0);
  EXPECT_EQ(list.FindGlyphIndex(0xFFFF), 1);
  // Cut to 16 bits, -1 would match b at 0xFFFF and 65539 would match a at 3. The argument is
  // compared uncut, so neither is found.
  EXPECT_EQ(list.FindGlyphIndex(-1), -1);
  EXPECT_EQ(list.FindGlyphIndex(3 + 65536), -1);
}

TEST(OtCoverage, EqualsAndMatchesAt) {
  OT_COVERAGE ab, abCopy, ba, run;
  ListOf(ab, {"a", "b"});
  ListOf(ba, {"b", "a"});
  abCopy.Assign(ab);
  // The run is x a b a, so the list a b matches at 1 and b a at 2.
  ListOf(run, {"x", "a", "b", "a"});
  EXPECT_TRUE(ab.Equals(abCopy));
  EXPECT_FALSE(ab.Equals(ba));
  OT_COVERAGE a;
  ListOf(a, {"a"});
  EXPECT_FALSE(ab.Equals(a));

  // The length says how many glyphs to compare. It may be shorter than the list, as with length 1,
  // but must not exceed the list or the rest of the run; length 0 matches.
  struct Case {
    const OT_COVERAGE* list;
    int32_t start, length;
    bool matches;
  } cases[] = {
      {&ab, 1, 2, true},  {&ab, 0, 2, false},  {&ba, 2, 2, true},
      {&ab, 3, 2, false},  // run too short
      {&ab, 1, 3, false},  // list too short
      {&ab, 1, 1, true},  {&ab, -1, 1, false}, {&ab, 0, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.list->MatchesAt(run, c.start, c.length), c.matches)
        << NamesOf(*c.list) << " at " << c.start << " length " << c.length;
}

TEST(OtCoverage, AssignCopiesGlyphsAndNumbers) {
  OT_COVERAGE from, to;
  ListOf(from, {"a", "b"});
  from.classIndex = 4;
  from.groupNumber = 7;
  ListOf(to, {"z"});
  to.Assign(from);
  // Assigning a list to itself must leave it whole, which it would not if the target were emptied
  // before copying.
  to.Assign(to);
  EXPECT_EQ(NamesOf(to), "a b");
  EXPECT_EQ(to.classIndex, 4);
  EXPECT_EQ(to.groupNumber, 7);
}

TEST(OtCoverage, WriteByModeAndChunk) {
  OT_COVERAGE abc, one;
  ListOf(abc, {"a", "b", "c"});
  ListOf(one, {"a"});
  // In these cases mode 0 writes bare names, mode 1 adds brackets around more than one glyph, and
  // mode 2 brackets even a single one. A count reaching past the end is clipped, so 5 from
  // position 1 gives b and c. An empty selection writes nothing, not even brackets.
  struct Case {
    const OT_COVERAGE* list;
    int32_t start, count;
    int mode;
    const char* text;
  } cases[] = {
      {&abc, 0, -1, 0, "a b c"}, {&abc, 0, -1, 1, "[a b c]"}, {&abc, 0, -1, 2, "[a b c]"},
      {&one, 0, -1, 0, "a"},     {&one, 0, -1, 1, "a"},       {&one, 0, -1, 2, "[a]"},
      {&abc, 1, 1, 1, "b"},      {&abc, 1, 5, 1, "[b c]"},    {&abc, 0, 2, 0, "a b"},
      {&abc, 1, -1, 1, ""},  // negative count only from the start
      {&abc, 3, 1, 1, ""},       {&abc, 0, 0, 2, ""},         {&abc, -1, 2, 1, ""},
  };
  for (const Case& c : cases) {
    // The leading mark shows that Write appends to the text and does not replace it.
    std::string out = ">";
    c.list->Write(out, nullptr, c.start, c.count, c.mode);
    EXPECT_EQ(out, std::string(">") + c.text)
        << NamesOf(*c.list) << " " << c.start << " " << c.count << " " << c.mode;
  }
}

TEST(OtCoverage, NamedClassIsWrittenOnceInTheFirstChunk) {
  OT_COVERAGE list;
  ListOf(list, {"a", "b", "c"});
  OT_DATA data;
  OT_CLASSENTRY entry{&list, 1, "class3"};
  data.classes.Append(&entry, 1);
  // The index leads from the list to entry 0 of the classes in data, where the name to write is
  // found.
  list.classIndex = 0;
  std::string out;
  list.Write(out, &data, 0, 2, 1);
  // The second chunk adds nothing: the class name written for the first chunk already stands for
  // all three glyphs.
  list.Write(out, &data, 2, 2, 1);
  EXPECT_EQ(out, "@class3");
  // Without the class list the glyphs stand for the class.
  out.clear();
  list.Write(out, nullptr, 0, -1, 1);
  EXPECT_EQ(out, "[a b c]");
}

// ---- class definitions ----

TEST(OtClassDefinition, ReadsBothFormatsLeavingClassZeroOut) {
  auto font = FontOf({"g0", "g1", "g2", "g3", "g4", "g5"});
  Bytes t;
  t.Words({1, 2, 5, 1, 0, 2, 1, 3});  // glyphs 2..6: 1 0 2 1 and 3 for glyph 6 (beyond the font)
  const uint32_t second = t.Here();
  t.Words({2, 3, 0, 1, 2, 4, 5, 0, 3, 7, 1});  // 0-1 class 2, 4-5 class 0, 3-7 class 1
  const uint32_t third = t.Here();
  t.Words({1, 65534, 3, 4, 4, 4});  // glyphs 65534 to 65536: the last is no glyph
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  OT_CLASSDEFINITION def;
  def.Read(cursor, 0, font.get());
  // Reads add to what is there. Glyph 4 therefore appears twice, with class 2 from the first table
  // and class 1 from the range 3-7 of the second.
  def.Read(cursor, second, font.get());
  def.Read(cursor, third, font.get());
  std::string listed;
  // Glyphs and classes are parallel arrays: entry i of one belongs to entry i of the other.
  for (int32_t i = 0; i < def.glyphs.Count(); ++i)
    listed +=
        std::string(def.glyphs.data()[i].name) + "=" + std::to_string(def.classes.data()[i]) + " ";
  EXPECT_EQ(listed,
            "g2=1 g4=2 g5=1 _6=3 g0=2 g1=2 g3=1 g4=1 g5=1 _6=1 _7=1 _65534=4 _65535=4 ");

  OT_COVERAGE target;
  ListOf(target, {"kept"});
  // The glyphs are appended to the target, and the result counts just the new ones: three,
  // although the list then holds four.
  EXPECT_EQ(def.GlyphsOfClass(target, 2), 3);
  EXPECT_EQ(NamesOf(target), "kept g4 g0 g1");
  // Glyphs of class 0 were left out while reading, so asking for them finds nothing.
  EXPECT_EQ(def.GlyphsOfClass(target, 0), 0);
}

TEST(OtClassDefinition, HostileTablesRaiseCodes) {
  Bytes full;
  // The first range fills 65 536 entries and the class 0 range passes without cost; the third one
  // raises the code.
  full.Words({2, 3, 0, 0xFFFF, 1, 0, 0xFFFF, 0, 0, 0xFFFF, 2});  // class 0 range does not count
  Bytes format3;
  format3.Words({3, 0, 0});
  Bytes truncated;
  truncated.Words({1, 0, 4, 1});
  struct Case {
    const char* what;
    const Bytes* table;
    int32_t code;
    int32_t kept;
  } cases[] = {
      {"overlapping full ranges", &full, kOtUnknownFormat, 65536},
      {"format 3", &format3, kOtUnknownFormat, 0},
      {"truncated class array", &truncated, kOtPastTableEnd, 1},
  };
  for (const Case& c : cases) {
    BECURSOR cursor;
    cursor.Init(c.table->data(), c.table->size());
    OT_CLASSDEFINITION def;
    EXPECT_EQ(ThrownCode([&] { def.Read(cursor, 0, nullptr); }), c.code) << c.what;
    EXPECT_EQ(def.glyphs.Count(), c.kept) << c.what;
    // Both arrays must have the same length even when reading stops half-way, or the pairs would
    // no longer line up.
    EXPECT_EQ(def.classes.Count(), c.kept) << c.what;
  }
}

// ---- values and anchors ----

TEST(OtValue, SizeOfCountsTheTwelveBits) {
  // Each of the low twelve bits stands for one 16-bit field. 0x0005 has two bits and takes 4
  // bytes, 0xFFFF takes 12 * 2 = 24, and the top four bits add nothing.
  const std::pair<uint16_t, uint32_t> cases[] = {
      {0, 0}, {0x0001, 2}, {0x0005, 4}, {0x0FFF, 24}, {0xFFFF, 24}, {0xF000, 0}, {0x0800, 2}};
  for (auto [format, size] : cases)
    EXPECT_EQ(OT_VALUE::SizeOf(format), size) << format;
}

TEST(OtValue, ReadsTheFieldsOfTheFormat) {
  Bytes t;
  // The first word is filler, so that reading at offset 2 shows the seek.
  t.Words({0xAAAA, 10, 0xFFEC, 30, 40, 0x1234, 60});
  struct Case {
    uint16_t format;
    // The words are packed: each set bit takes the next word, lowest bit first. Format 0x000B has
    // bits 0, 1 and 3, so 10, -20 and 30 go to fields 0, 1 and 3, and the cursor ends at 2 + 6 =
    // 8.
    std::vector<std::pair<int, int16_t>> fields;  // the non-zero ones
    uint32_t end;
  } cases[] = {
      {0, {}, 2},
      {0x0004, {{2, 10}}, 4},
      {0x000B, {{0, 10}, {1, -20}, {3, 30}}, 8},
      {0x0810, {{4, 10}, {11, -20}}, 6},  // a device offset kept raw
      {0xF001, {{0, 10}}, 4},             // bits above 0x0800 read nothing
  };
  for (const Case& c : cases) {
    BECURSOR cursor;
    cursor.Init(t.data(), t.size());
    OT_VALUE value;
    // Leftover values in the fields the format does not name must turn to 0.
    for (int16_t& f : value.fields)
      f = 99;
    value.Read(cursor, 2, c.format);
    int16_t expected[OT_VALUE::kFields] = {};
    for (auto [field, v] : c.fields)
      expected[field] = v;
    for (int k = 0; k < OT_VALUE::kFields; ++k)
      EXPECT_EQ(value.fields[k], expected[k]) << c.format << " field " << k;
    EXPECT_EQ(cursor.offset, c.end) << c.format;
  }

  // Read where the cursor stands; a record that reads nothing may sit at the
  // table's end, one that reads must fit.
  BECURSOR cursor;
  cursor.Init(t.data(), t.size());
  cursor.offset = 12;
  OT_VALUE value;
  // OT_NO_SEEK reads from the present offset, 12, where the word 60 is the last of the 14 bytes.
  value.Read(cursor, OT_NO_SEEK, 0x0001);
  EXPECT_EQ(value.XPlacement(), 60);
  EXPECT_NO_THROW(value.Read(cursor, t.size(), 0));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(ThrownCode([&] { value.Read(cursor, t.size(), 4); }), kOtPastTableEnd);
  // Two fields need 4 bytes, but just 2 remain from offset 12.
  EXPECT_EQ(ThrownCode([&] { value.Read(cursor, 12, 3); }), kOtPastTableEnd);
}

TEST(OtValue, TextAndEmptiness) {
  // The short form, a bare number, is used when nothing but the x advance is set or all four
  // values are 0; any other value forces the four in angle brackets. The advance alone is always
  // the plain x advance, even where that hides a placement.
  struct Case {
    int16_t xPla, yPla, xAdv, yAdv, device;
    bool empty;
    const char* text;
    const char* full;
  } cases[] = {
      {0, 0, 0, 0, 0, true, "0", "<0 0 0 0>"},
      {0, 0, 0, 0, 7, true, "0", "<0 0 0 0>"},  // device fields do not count
      {0, 0, 50, 0, 0, false, "50", "<0 0 50 0>"},
      {0, 0, -50, 0, 0, false, "-50", "<0 0 -50 0>"},
      {0, 0, 0, 50, 0, false, "<0 0 0 50>", "<0 0 0 50>"},
      {-5, 0, 50, 0, 0, false, "<-5 0 50 0>", "<-5 0 50 0>"},
      {0, 7, 0, 0, 0, false, "<0 7 0 0>", "<0 7 0 0>"},
  };
  for (const Case& c : cases) {
    OT_VALUE value;
    value.fields[0] = c.xPla;
    value.fields[1] = c.yPla;
    value.fields[2] = c.xAdv;
    value.fields[3] = c.yAdv;
    value.fields[4] = c.device;
    std::string text, full, advance;
    value.Write(text);
    value.WriteFull(full);
    value.WriteAdvance(advance);
    EXPECT_EQ(value.IsEmpty(), c.empty) << c.full;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(full, c.full);
    EXPECT_EQ(advance, std::to_string(c.xAdv));
  }
}

TEST(OtValue, AssignCopiesTagAndFields) {
  OT_VALUE from, to;
  CopyTag(from.tag, "kern");
  for (int k = 0; k < OT_VALUE::kFields; ++k)
    from.fields[k] = int16_t(k + 1);
  to.Assign(from);
  // Four bytes are compared by length, without relying on a terminator after the tag.
  EXPECT_EQ(std::memcmp(to.tag, "kern", 4), 0);
  for (int k = 0; k < OT_VALUE::kFields; ++k)
    EXPECT_EQ(to.fields[k], k + 1);
  to.Clear();
  EXPECT_TRUE(to.IsEmpty());
  EXPECT_EQ(to.fields[11], 0);
}

TEST(OtAnchor, ReadsByFormat) {
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> words;
    int16_t x, y, point;
    const char* text;
  } cases[] = {
      {"format 1", {1, 120, 0xFFF6}, 120, -10, -1, "120 -10"},
      {"format 2", {2, 5, 6, 3}, 5, 6, 3, "5 6 3"},
      {"format 2 point 0", {2, 5, 6, 0}, 5, 6, 0, "5 6 0"},
      {"format 3 leaves its devices", {3, 7, 8, 10, 12}, 7, 8, -1, "7 8"},
      {"unknown format stays reset", {4, 7, 8}, 0, 0, -1, "0 0"},
  };
  for (const Case& c : cases) {
    Bytes t;
    t.U16(0);
    t.Words(c.words);
    OTANCHOR anchor;
    // Everything is filled beforehand to show that ReadAnchor resets the name, both values, the
    // points and the list, even when the format is unknown and nothing else is read.
    anchor.SetName("top");
    anchor.x.value = 99;
    anchor.x.point = 4;
    anchor.x.list = {1, 2};
    anchor.y.value = 98;
    anchor.y.point = 5;
    BECURSOR cursor;
    cursor.Init(t.data(), t.size());
    ReadAnchor(cursor, 2, anchor);
    EXPECT_STREQ(anchor.name, "") << c.what;
    EXPECT_EQ(anchor.x.value, c.x) << c.what;
    EXPECT_EQ(anchor.y.value, c.y) << c.what;
    EXPECT_EQ(anchor.x.point, c.point) << c.what;
    EXPECT_EQ(anchor.y.point, -1) << c.what;
    EXPECT_TRUE(anchor.x.list.empty()) << c.what;
    std::string text;
    WriteAnchorText(anchor, text);
    EXPECT_EQ(text, c.text) << c.what;
  }

  Bytes truncated;
  // Format 2 without its point word. The coordinates are there, but the missing word still raises
  // the error.
  truncated.Words({2, 5, 6});
  BECURSOR cursor;
  cursor.Init(truncated.data(), truncated.size());
  OTANCHOR anchor;
  EXPECT_EQ(ThrownCode([&] { ReadAnchor(cursor, 0, anchor); }), kOtPastTableEnd);
}

TEST(OtAnchor, AbsentAnchorWritesZero) {
  OTANCHOR anchor;
  anchor.x.value = 10;
  // A point of -2 marks the anchor as absent, and the x value beside it must then be ignored.
  anchor.x.point = -2;
  std::string text;
  WriteAnchorText(anchor, text);
  EXPECT_EQ(text, "0");
}

// ---- lookups and their walks ----

// Replaces one glyph named `from` (any glyph but the space when empty) by the
// glyphs `to`, recording where it was asked.
class ReplaceSubtable : public OT_LOOKUP_SUBTABLE {
 public:
  // The optional counter belongs to the caller and has to outlive the subtable, which adds to it
  // on destruction.
  ReplaceSubtable(std::string from, std::vector<std::string> to, int* deleted = nullptr)
      : from_(std::move(from)), to_(std::move(to)), deleted_(deleted) {}
  ~ReplaceSubtable() override {
    if (deleted_) ++*deleted_;
  }
  void Read(BECURSOR&, uint32_t, FONT*) override {}
  void WriteFeatureText(std::string&, OT_DATA*) const override {}
  // The contract as used here: read the glyph at *position of in, append the products to out, move
  // *position past what was consumed, and return how many glyphs were produced. A result of 0
  // means that the subtable did not apply.
  int32_t ApplySubstitution(const OT_COVERAGE& in, OT_COVERAGE& out, OT_DATA*,
                            int32_t* position) const override {
    asked.push_back(*position);
    if (asked.size() > 100) return 0;  // a walk that fails to advance stops here
    const char* name = in.At(*position).name;
    if (from_.empty() ? std::strcmp(name, "space") == 0 : from_ != name) return 0;
    for (const std::string& n : to_)
      out.Append(Named(n.c_str()));
    *position += advance;
    // With reports off, glyphs have already been appended and the position moved, yet the answer
    // is 0; the walk has to undo both.
    return reports ? int32_t(to_.size()) : 0;
  }
  void ApplyPositioning(const OT_COVERAGE& run, OT_POSITION* positions, int32_t count, OT_DATA*,
                        int32_t*) const override {
    for (int32_t i = 0; i < count && i < run.Count(); ++i)
      if (from_ == run.At(i).name) positions[i].xAdvance += 10;
  }

  // Mutable because the apply methods are const, and a test still needs to see the positions
  // asked.
  mutable std::vector<int32_t> asked;
  int32_t advance = 1;
  bool reports = true;  // false: leaves glyphs behind but says it did not apply

 private:
  std::string from_;
  std::vector<std::string> to_;
  int* deleted_;
};

ReplaceSubtable* AddSubtable(OT_LOOKUP& lookup, std::string from, std::vector<std::string> to) {
  auto* subtable = new ReplaceSubtable(std::move(from), std::move(to));
  // Append takes the address of a base pointer, and the address of a derived pointer does not
  // convert to that. The lookup deletes the object, so the pointer returned is good while the
  // lookup lives.
  OT_LOOKUP_SUBTABLE* owned = subtable;
  lookup.subtables.Append(&owned, 1);
  return subtable;
}

TEST(OtLookupWalk, LookupWithoutSubtablesCopiesTheRun) {
  auto font = FontOf({"a", "b"});
  OT_LOOKUP lookup;
  OT_COVERAGE run;
  RunOf(run, *font, {"a", "b", "a"});
  run.classIndex = 2;
  lookup.ApplySubstitution(run, run, nullptr, 0);  // in and out one list
  EXPECT_EQ(NamesOf(run), "a b a");
  // The rewritten run no longer stands for a named class, so its class index is reset even though
  // the glyphs came out the same.
  EXPECT_EQ(run.classIndex, -1);
  EXPECT_EQ(run.At(1).glyphIndex, 1);
}

TEST(OtLookupWalk, IgnoreFlagsPassGlyphsOver) {
  auto font = FontOf({"a", "lig", "m", "comp"});
  ottest::SetGlyphType(*font, 0, 1);
  ottest::SetGlyphType(*font, 1, 2);
  ottest::SetGlyphType(*font, 2, 3);
  ottest::SetGlyphType(*font, 3, 4);
  struct Case {
    int16_t flag;
    const char* result;
  } cases[] = {
      {0, "x x x x"},
      {OT_LOOKUP::kIgnoreMarks, "x x m x"},
      {OT_LOOKUP::kIgnoreBaseGlyphs, "a x x x"},
      {OT_LOOKUP::kIgnoreLigatures | OT_LOOKUP::kRightToLeft, "x lig x x"},
      {0x000E, "a lig m x"},
  };
  for (const Case& c : cases) {
    OT_LOOKUP lookup;
    lookup.lookupFlag = c.flag;
    for (const char* name : {"a", "lig", "m", "comp"})
      AddSubtable(lookup, name, {"x"});
    OT_COVERAGE in, out;
    RunOf(in, *font, {"a", "lig", "m", "comp"});
    lookup.ApplySubstitution(in, out, nullptr, 0);
    EXPECT_EQ(NamesOf(out), c.result) << c.flag;
    // With a separate output list the input stays as it was.
    EXPECT_EQ(NamesOf(in), "a lig m comp");
  }
}

TEST(OtLookupWalk, ProducedGlyphsAreNotOfferedAgain) {
  auto font = FontOf({"a", "b"});
  OT_LOOKUP lookup;
  // The product contains the very glyph that is replaced, so offering products again would never
  // end.
  ReplaceSubtable* doubler = AddSubtable(lookup, "b", {"b", "b"});
  OT_COVERAGE run;
  RunOf(run, *font, {"a", "a", "a", "b", "a"});
  lookup.ApplySubstitution(run, run, nullptr, 0);
  EXPECT_EQ(NamesOf(run), "a a a b b a");
  // Two glyphs produced at position 3: the walk resumes at 5.
  EXPECT_EQ(doubler->asked, (std::vector<int32_t>{0, 1, 2, 3, 5}));
}

TEST(OtLookupWalk, FirstApplyingSubtableEndsTheSearch) {
  auto font = FontOf({"a", "b"});
  OT_LOOKUP lookup;
  // It matches a and leaves junk behind but reports 0. Neither the junk nor its move of the
  // position may survive, so the later subtables are asked at 0 as well.
  AddSubtable(lookup, "a", {"junk"})->reports = false;
  ReplaceSubtable* first = AddSubtable(lookup, "b", {});  // applies but produces nothing
  ReplaceSubtable* second = AddSubtable(lookup, "a", {"y"});
  ReplaceSubtable* third = AddSubtable(lookup, "a", {"z"});
  OT_COVERAGE in, out;
  RunOf(in, *font, {"a", "b"});
  lookup.ApplySubstitution(in, out, nullptr, 0);
  EXPECT_EQ(NamesOf(out), "y b");
  EXPECT_EQ(first->asked, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(second->asked, (std::vector<int32_t>{0, 1}));
  // At position 0 the second subtable applied and ended the search. At position 1 none applies,
  // since producing nothing counts as not applying; so b stays and the third is asked too.
  EXPECT_EQ(third->asked, (std::vector<int32_t>{1}));
}

TEST(OtLookupWalk, SubtableThatDoesNotAdvanceStillEndsTheWalk) {
  auto font = FontOf({"a", "b"});
  OT_LOOKUP lookup;
  ReplaceSubtable* stuck = AddSubtable(lookup, "a", {"a", "c"});
  // The subtable produces two glyphs without consuming any. The walk then steps over the glyph
  // itself, so b is asked next at 2, behind the two products.
  stuck->advance = 0;
  OT_COVERAGE in, out;
  RunOf(in, *font, {"a", "b"});
  lookup.ApplySubstitution(in, out, nullptr, 0);
  EXPECT_EQ(NamesOf(out), "a c b");
  EXPECT_EQ(stuck->asked, (std::vector<int32_t>{0, 2}));
}

TEST(OtLookupWalk, JoiningForms) {
  auto font = FontOf({"a", "space", "m", "lig"});
  ottest::SetGlyphType(*font, 2, 3);
  ottest::SetGlyphType(*font, 3, 2);
  struct Case {
    std::initializer_list<const char*> run;
    int32_t boundary;
    // Going by these cases, 8 is a glyph standing alone, 1 the first, 4 a middle and 2 the last
    // glyph of a joined stretch; the boundary glyph itself has form 0.
    std::vector<int> forms;
  } cases[] = {
      {{"a"}, 1, {8}},
      {{"a", "space", "a"}, 1, {8, 0, 8}},
      {{"a", "a", "a"}, 1, {1, 4, 2}},
      {{"a", "m", "a"}, 1, {1, 4, 2}},       // marks are passed over
      {{"a", "lig", "m"}, 1, {8, 2, 2}},     // ligatures are passed over too
      {{"a", "space", "a"}, -1, {1, 4, 2}},  // no boundary
      {{"space"}, 1, {0}},
  };
  for (const Case& c : cases) {
    OT_COVERAGE run;
    RunOf(run, *font, c.run);
    std::vector<int> forms;
    for (int32_t i = 0; i < run.Count(); ++i)
      forms.push_back(run.JoiningForm(i, c.boundary));
    EXPECT_EQ(forms, c.forms) << NamesOf(run);
    // A position before or after the run gives 0 and is not an error.
    EXPECT_EQ(run.JoiningForm(-1, c.boundary), 0);
    EXPECT_EQ(run.JoiningForm(run.Count(), c.boundary), 0);
  }
  OT_COVERAGE empty;
  EXPECT_EQ(empty.JoiningForm(0, -1), 0);
}

TEST(OtLookupWalk, MaskRestrictsToJoiningForms) {
  auto font = FontOf({"a", "space", "b"});
  OT_DATA data;
  // The index of the space in this font, which separates the joined stretches.
  data.spaceGlyph = 1;
  struct Case {
    std::initializer_list<const char*> run;
    int32_t mask;
    const char* result;
  } cases[] = {
      {{"a", "space", "b"}, 8, "x space x"},
      {{"a", "b"}, 8, "a b"},
      {{"a", "b"}, 1, "x b"},
      {{"a", "b"}, 2, "a x"},
      {{"a", "b", "a"}, 4, "a x a"},
      {{"a"}, 8, "x"},
      {{"a", "b"}, 0, "x x"},
      {{"a", "b"}, 0x10000, "x x"},  // only the low 16 bits restrict
      {{"space"}, 0xFF, "space"},
  };
  for (const Case& c : cases) {
    OT_LOOKUP lookup;
    AddSubtable(lookup, "", {"x"});
    OT_COVERAGE run;
    RunOf(run, *font, c.run);
    lookup.ApplySubstitution(run, run, &data, c.mask);
    EXPECT_EQ(NamesOf(run), c.result) << c.mask;
  }
}

TEST(OtLookupWalk, PositioningAddsEverySubtable) {
  auto font = FontOf({"a", "b"});
  OT_LOOKUP lookup;
  lookup.lookupFlag = OT_LOOKUP::kIgnoreBaseGlyphs;  // plays no part
  AddSubtable(lookup, "a", {});
  AddSubtable(lookup, "a", {});
  AddSubtable(lookup, "b", {});
  ottest::SetGlyphType(*font, 0, 1);
  OT_COVERAGE run;
  RunOf(run, *font, {"a", "b", "a"});
  OT_POSITION positions[3];
  // Unlike substitution, no subtable ends the search: both for a add their 10, giving 20. The flag
  // that ignores base glyphs and the mask 8, which no glyph of this run would satisfy, have no
  // effect here.
  lookup.ApplyPositioning(run, positions, 3, nullptr, 8);
  EXPECT_EQ(positions[0].xAdvance, 20);
  EXPECT_EQ(positions[1].xAdvance, 10);
  EXPECT_EQ(positions[2].xAdvance, 20);
  EXPECT_EQ(positions[0].xPlacement, 0);
}

TEST(OtLookupWalk, LookupDeletesItsSubtablesAndBaseSlotsDoNothing) {
  int deleted = 0;
  {
    // The inner scope ends the lookup's life before the count is checked.
    OT_LOOKUP lookup;
    for (int i = 0; i < 3; ++i) {
      OT_LOOKUP_SUBTABLE* subtable = new ReplaceSubtable("a", {}, &deleted);
      lookup.subtables.Append(&subtable, 1);
    }
  }
  EXPECT_EQ(deleted, 3);

  // The defaults of the contract, as a positioning subtable keeps them.
  ReplaceSubtable subtable("a", {});
  OT_LOOKUP_SUBTABLE& base = subtable;
  OT_COVERAGE run, out;
  ListOf(run, {"a"});
  int32_t position = 0;
  // The qualified name calls the base version and bypasses the override. It must leave the
  // position and the output alone and report that it did not apply.
  EXPECT_EQ(base.OT_LOOKUP_SUBTABLE::ApplySubstitution(run, out, nullptr, &position), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(out.Count(), 0);
  int32_t consumed = 0, produced = 0;
  base.GetSequenceCounts(&consumed, &produced);
  // The defaults describe a subtable that turns one glyph into one, so a subtable that joins or
  // splits glyphs has to override them.
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(produced, 1);
  std::string text;
  base.WriteVoltText(text, nullptr, nullptr);
  EXPECT_EQ(text, "");
  base.CollectInputGlyphs(out);
  EXPECT_EQ(out.Count(), 0);
  OT_POSITION position0;
  base.OT_LOOKUP_SUBTABLE::ApplyPositioning(run, &position0, 1, nullptr, nullptr);
  EXPECT_EQ(position0.xAdvance, 0);
}

}  // namespace
