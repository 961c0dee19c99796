// Every operation that removes, inserts, reorders, renames or moves glyphs,
// run on the fixture font in each font-window mode, must leave every holder
// of a glyph index on the glyph it named before (or drop it with its glyph).
// The checker tells glyphs apart by serial, not by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "support/font_checker.h"
#include "support/font_fixtures.h"

namespace {

// The tracker, the fixture and its glyph names kA ... kCedilla.
using namespace fixtures;

// Stand-ins in the fixture-index lists of a case.
constexpr int32_t kNew = -100;         // the glyph the case adds
constexpr int32_t kEmpty = -101;       // an empty slot
constexpr int32_t kEveryGlyph = -102;  // every glyph may be renamed

// What a case expects, in fixture indexes.
struct Outcome {
  // Position is the index after the operation and the entry is the glyph's index in the fixture
  // before it. {0, 2, 1} would mean that glyphs 1 and 2 traded places. kNew and kEmpty may stand
  // in for an entry.
  std::vector<int32_t> order;  // the glyph table afterwards
  // The glyphs whose own name or Unicode values the operation may alter. A glyph that merely
  // changes its index, as in a swap or a move, is not listed.
  std::vector<int32_t> involved;
  MapCheck maps = MapCheck::kCurrent;
  // When this is set, the test calls VerifyUnchanged and reads none of the other fields, so they
  // may stay empty.
  bool unchanged = false;  // refused, or nothing to do: everything as before
};

// Lists 0 to 9, each glyph on its own index. The other order helpers start from this list, so a
// fixture index and a glyph's index before the operation are the same number.
std::vector<int32_t> FixtureOrder() {
  std::vector<int32_t> v(kFixtureGlyphCount);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// The survivors keep their relative order and close up. Without({kD}) gives 0, 1, 2, 4, ... 9, so
// glyph 4 is expected at index 3.
std::vector<int32_t> Without(std::initializer_list<int32_t> gone) {
  std::vector<int32_t> v;
  for (int32_t i : FixtureOrder())
    if (std::find(gone.begin(), gone.end(), i) == gone.end()) v.push_back(i);
  return v;
}

// Takes the list by value so that it can wrap another helper: Appended(Without({owner})) describes
// a removal followed by an addition at the end.
std::vector<int32_t> Appended(std::vector<int32_t> v) {
  v.push_back(kNew);
  return v;
}

// The table keeps its length and the glyph that held the slot drops out of the list, so it is
// expected to be gone. Glyphs after the slot keep their indexes.
std::vector<int32_t> ReplacedAt(int32_t slot) {
  std::vector<int32_t> v = FixtureOrder();
  v[size_t(slot)] = kNew;
  return v;
}

// For operations that leave each glyph on its index and alter at most the names, values or cells
// of the listed ones.
Outcome Kept(std::vector<int32_t> involved, MapCheck maps = MapCheck::kCurrent) {
  return {FixtureOrder(), std::move(involved), maps, false};
}

// The order stays empty because the unchanged flag keeps it from being compared. Refusals and
// successful calls with nothing to do both use this.
Outcome NothingChanges() {
  return {{}, {}, MapCheck::kUnchanged, true};
}

// What one case works on. The test builds a Scene, lets the tracker record the font, runs the
// operation through font(), and only then turns the Outcome into an Expectation, because the
// serial of an added glyph does not exist before the run.
class Scene {
 public:
  Scene(int mode, bool nameTable) : fixture(mode, nameTable), tracker(fixture.font) {}

  FONT& font() { return fixture.font; }

  // Overwrites newSerial on each call, so kNew means the glyph made last. A case that adds two
  // glyphs could not name the first one through an Outcome.
  GLYPH* NewGlyph(const char* name, std::initializer_list<uint16_t> values) {
    return tracker.NewGlyph(name, values, &newSerial);
  }

  // Translates the fixture indexes of a case into serials, which still identify a glyph once the
  // operation has shifted the indexes. Must run after the operation, or kNew would become
  // kNoSerial.
  Expectation ToExpectation(const Outcome& out) const {
    Expectation e;
    auto serial = [&](int32_t i) {
      if (i == kNew) return newSerial;
      if (i == kEmpty) return fixtures::kNoSerial;
      return FixtureSerial(i);
    };
    for (int32_t i : out.order)
      e.order.push_back(serial(i));
    for (int32_t i : out.involved) {
      // Ordinary entries add one serial each; kEveryGlyph falls through to the loop below and
      // stands for the whole fixture.
      if (i != kEveryGlyph) {
        e.involved.insert(serial(i));
        continue;
      }
      for (int32_t k = 0; k < kFixtureGlyphCount; ++k)
        e.involved.insert(FixtureSerial(k));
      // If the case added no glyph, this is still kNoSerial.
      e.involved.insert(newSerial);
    }
    e.maps = out.maps;
    return e;
  }

  // Must be declared before the tracker: members are initialized in the order of declaration, and
  // the tracker's constructor is given this fixture's font.
  FixtureFont fixture;
  FontTracker tracker;
  int32_t newSerial = fixtures::kNoSerial;
};

// One row of the big parameterized test. The run function performs the operation, checks its
// return value itself and hands back what the font should look like; comparing the font with that
// is left to the test body.
struct IdentityCase {
  std::string name;
  int mode;
  std::function<Outcome(Scene&)> run;
  // Stands last and has a default, so that Add can build a case from the three other fields.
  bool nameTable = true;
};

// Cases print as their names.
void PrintTo(const IdentityCase& c, std::ostream* os) {
  *os << c.name;
}

// Drives the loops over all four modes and supplies the ends of the test names. The names go into
// gtest test names, which may hold only letters, digits and underscores.
const struct {
  int mode;
  const char* name;
} kModes[] = {{FONT::kNamesMode, "Names"},
              {FONT::kUnicodeRangeMode, "UnicodeRange"},
              {FONT::kCodepageMode, "Codepage"},
              {FONT::kIndexMode, "Index"}};

bool IsUnicodeMode(int mode) {
  return mode == FONT::kUnicodeRangeMode || mode == FONT::kCodepageMode;
}

const char* ModeName(int mode) {
  for (const auto& m : kModes)
    if (m.mode == mode) return m.name;
  return "Other";
}

using Cases = std::vector<IdentityCase>;

// Builds names such as DeleteCodes_SingleCode_Names. Gtest insists on unique parameter names, so
// the same operation and meaning may be added only once per mode; a second variant needs a
// different meaning text.
void Add(Cases& cases, const std::string& op, const std::string& meaning, int mode,
         std::function<Outcome(Scene&)> run) {
  cases.push_back({op + "_" + meaning + "_" + ModeName(mode), mode, std::move(run)});
}

// The chosen-codes bit set over codes 0..last holding the given codes.
std::vector<uint32_t> Bits(std::initializer_list<int32_t> codes, int32_t last) {
  // Bits are counted from code 0, not from the first code of the range being deleted. Code 0x42 is
  // 66, which is word 2, bit 2. With last = 9 there is one word, and codes 0 and 9 set it to
  // 0x201. The codes must lie within 0 to last, since nothing checks them here.
  std::vector<uint32_t> bits(size_t(last / 32 + 1), 0);
  for (int32_t c : codes)
    bits[size_t(c >> 5)] |= uint32_t(1) << (c & 31);
  return bits;
}

// The chart cell of a Unicode value that no fixture glyph carries ("F").
int32_t EmptyChartCode(int mode) {
  // In the range mode codes are counted from 0x41, so the cell is 5; in the codepage mode the code
  // is the value itself, 0x46.
  return mode == FONT::kUnicodeRangeMode ? 0x46 - 0x41 : 0x46;
}

// ---- removing ----

void AddRemoveGlyphsCases(Cases& cases) {
  // Ranges are glyph indexes with both ends included: kAacute to kAcute takes out 6, 7 and 8, so
  // glyph 9 is expected at index 6. The full range leaves an empty table.
  const struct {
    const char* meaning;
    int32_t first, last;
  } ranges[] = {{"FirstGlyph", kA, kA},
                {"GlyphWithTwoValuesUsedAsComponent", kC, kC},
                {"CompositesWithOneOfTheirComponents", kAacute, kAcute},
                {"LastGlyph", kCedilla, kCedilla},
                {"EveryGlyph", kA, kCedilla}};
  for (const auto& m : kModes) {
    for (const auto& r : ranges) {
      // Captures the row by copy, because the case runs long after this function and its local
      // table are gone. The same holds for the other lambdas built from local tables.
      Add(cases, "RemoveGlyphs", r.meaning, m.mode, [r](Scene& s) {
        EXPECT_EQ(s.font().RemoveGlyphs(r.first, r.last), 1);
        std::vector<int32_t> order;
        for (int32_t i : FixtureOrder())
          if (i < r.first || i > r.last) order.push_back(i);
        return Outcome{order, {}, MapCheck::kRebuild};
      });
    }
  }
  // Valid indexes are 0 to 9. A range that is only partly valid, such as 5 to 10, has to be
  // refused as a whole and not cut down to 5 to 9.
  const struct {
    const char* meaning;
    int32_t first, last;
  } refused[] = {{"RefusesNegativeFirst", -1, 0},
                 {"RefusesReversedRange", 3, 2},
                 {"RefusesRangePastTheEnd", 5, 10},
                 {"RefusesFirstPastTheEnd", 10, 10}};
  for (const auto& r : refused)
    Add(cases, "RemoveGlyphs", r.meaning, FONT::kNamesMode, [r](Scene& s) {
      EXPECT_EQ(s.font().RemoveGlyphs(r.first, r.last), 0);
      return NothingChanges();
    });
}

void AddDeleteCodesCases(Cases& cases) {
  // Makes the run function for a plain range. The expected order is worked out right away and
  // copied into the lambda, because the array behind an initializer list does not outlive the
  // call.
  auto remove = [](int32_t first, int32_t last, std::initializer_list<int32_t> gone) {
    const std::vector<int32_t> order = Without(gone);
    return [=](Scene& s) {
      // With no bit set, each code from first to last is deleted.
      EXPECT_EQ(s.font().DeleteCodes(first, last, nullptr, 0), 1);
      return Outcome{order, {}, MapCheck::kRebuild};
    };
  };
  const int names = FONT::kNamesMode;
  Add(cases, "DeleteCodes", "SingleCode", names, remove(0x44, 0x44, {kD}));
  Add(cases, "DeleteCodes", "CodeRange", names, remove(0x41, 0x45, {kA, kB, kC, kD, kE}));
  // No glyph goes, yet the call succeeds with 1 and the case asks for the same map check as a real
  // deletion, so this is not a NothingChanges case.
  Add(cases, "DeleteCodes", "EmptyCode", names, remove(0x46, 0x46, {}));
  Add(cases, "DeleteCodes", "ChosenCodesAmongARange", names, [](Scene& s) {
    // The ornament's code is asked from the fixture. It also ends the range and so decides how
    // many words the bit set needs. A's code 0x41 lies in the range, but its bit is clear, so A
    // must stay.
    const int32_t ornament = s.fixture.CodeOfGlyph(kOrnament);
    const auto bits = Bits({0x42, 0xC1, ornament}, ornament);
    EXPECT_EQ(s.font().DeleteCodes(0x41, ornament, bits.data(), int32_t(bits.size())), 1);
    return Outcome{Without({kB, kAacute, kOrnament}), {}, MapCheck::kRebuild};
  });

  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    Add(cases, "DeleteCodes", "OneOfTwoCellsOfAGlyph", mode, [](Scene& s) {
      // C carries 0x43 and 0x63. Losing one of its two cells must not delete it, so the table
      // stays whole and C is only listed as involved. The next case takes both cells, and then C
      // goes.
      const int32_t code = s.fixture.CodeOfValue(0x63);
      EXPECT_EQ(s.font().DeleteCodes(code, code, nullptr, 0), 1);
      return Kept({kC}, MapCheck::kRebuild);
    });
    Add(cases, "DeleteCodes", "BothCellsOfAGlyph", mode, [](Scene& s) {
      // The two cells are not neighbours, so the range covers all codes and the bits pick out the
      // two that count.
      const int32_t last = s.font().last_code;
      const auto bits = Bits({s.fixture.CodeOfValue(0x43), s.fixture.CodeOfValue(0x63)}, last);
      EXPECT_EQ(s.font().DeleteCodes(0, last, bits.data(), int32_t(bits.size())), 1);
      return Outcome{Without({kC}), {}, MapCheck::kRebuild};
    });
    Add(cases, "DeleteCodes", "CellOfComponentGlyph", mode, [](Scene& s) {
      // The glyph goes with its cell, though it serves as a component. The composites that used it
      // remain in the table.
      const int32_t code = s.fixture.CodeOfValue(0xB8);
      EXPECT_EQ(s.font().DeleteCodes(code, code, nullptr, 0), 1);
      return Outcome{Without({kCedilla}), {}, MapCheck::kRebuild};
    });
    Add(cases, "DeleteCodes", "PrivateUseCell", mode, [](Scene& s) {
      // Deleting the ornament's cell deletes the ornament. RemoveUnicodeAt on the same cell
      // changes nothing, as its own case shows.
      const int32_t code = s.fixture.CodeOfGlyph(kOrnament);
      EXPECT_EQ(s.font().DeleteCodes(code, code, nullptr, 0), 1);
      return Outcome{Without({kOrnament}), {}, MapCheck::kRebuild};
    });
  }
  // From 0x41 to 0x63 the range covers both values of C, so C is removed with the others. It fits
  // the codepage mode alone, because in the range mode these numbers would mean other cells.
  Add(cases, "DeleteCodes", "CodeRangeWithBothCellsOfAGlyph", FONT::kCodepageMode,
      remove(0x41, 0x63, {kA, kB, kC, kD, kE}));

  // Here a code is simply a glyph index, so 3 to 5 are D, E and the ornament.
  Add(cases, "DeleteCodes", "CodeRange", FONT::kIndexMode, remove(3, 5, {kD, kE, kOrnament}));
  Add(cases, "DeleteCodes", "ChosenCodes", FONT::kIndexMode, [](Scene& s) {
    const auto bits = Bits({0, 9}, 9);
    EXPECT_EQ(s.font().DeleteCodes(0, 9, bits.data(), int32_t(bits.size())), 1);
    return Outcome{Without({kA, kCedilla}), {}, MapCheck::kRebuild};
  });
}

// ---- reordering, swapping, moving ----

void AddReorderCases(Cases& cases) {
  // Each row pairs the argument with the table it should produce. Fixture indexes equal old
  // indexes, so the two lists agree except where a negative entry leaves a slot empty.
  const struct {
    const char* meaning;
    std::vector<int32_t> order;  // new index -> old index
    std::vector<int32_t> expected;
  } orders[] = {
      {"Reverse", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"ByName", {0, 6, 1, 2, 7, 3, 4, 8, 9, 5}, {0, 6, 1, 2, 7, 3, 4, 8, 9, 5}},
      {"Identity", FixtureOrder(), FixtureOrder()},
      // The glyph no entry names (B) is removed with its references.
      {"NegativeEntryEmptiesSlot",
       {9, 8, 7, 6, 5, 4, 3, 2, -1, 0},
       {9, 8, 7, 6, 5, 4, 3, 2, kEmpty, 0}},
  };
  // A repeated entry would put one glyph into two slots, and entry 10 names no glyph because the
  // last index is 9. Each refusal must come before anything has been moved.
  const struct {
    const char* meaning;
    std::vector<int32_t> order;
  } refused[] = {{"RefusesRepeatedEntry", {0, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
                 {"RefusesEntryPastTheEnd", {0, 10, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const auto& m : kModes) {
    for (const auto& o : orders)
      Add(cases, "ReorderGlyphs", o.meaning, m.mode, [o](Scene& s) {
        EXPECT_EQ(s.font().ReorderGlyphs(o.order.data(), int32_t(o.order.size())), 1);
        // The identity order gets this full comparison too; it is not treated as a NothingChanges
        // case.
        return Outcome{o.expected, {}, MapCheck::kCurrent};
      });
    for (const auto& r : refused)
      Add(cases, "ReorderGlyphs", r.meaning, m.mode, [r](Scene& s) {
        EXPECT_EQ(s.font().ReorderGlyphs(r.order.data(), int32_t(r.order.size())), 0);
        return NothingChanges();
      });
  }
  Add(cases, "ReorderGlyphs", "RefusesMissingOrder", FONT::kNamesMode, [](Scene& s) {
    EXPECT_EQ(s.font().ReorderGlyphs(nullptr, kFixtureGlyphCount), 0);
    return NothingChanges();
  });
}

void AddSwapCases(Cases& cases) {
  for (const auto& m : kModes) {
    // The hardest swap for references: the component goes from index 2 to 7 while the composite
    // that points to it goes from 7 to 2. Both the pointer and its holder have to come out right.
    Add(cases, "SwapGlyphs", "CompositeWithItsComponent", m.mode, [](Scene& s) {
      EXPECT_EQ(s.font().SwapGlyphs(kC, kCcedilla), 1);
      std::vector<int32_t> order = FixtureOrder();
      std::swap(order[kC], order[kCcedilla]);
      return Outcome{order, {}, MapCheck::kCurrent};
    });
    Add(cases, "SwapGlyphs", "FirstWithLast", m.mode, [](Scene& s) {
      // The higher index is passed first, so the call must not depend on the order of its
      // arguments.
      EXPECT_EQ(s.font().SwapGlyphs(kCedilla, kA), 1);
      std::vector<int32_t> order = FixtureOrder();
      std::swap(order[kA], order[kCedilla]);
      return Outcome{order, {}, MapCheck::kCurrent};
    });
    Add(cases, "SwapGlyphs", "GlyphWithItself", m.mode, [](Scene& s) {
      // Success without effect, told apart from the refusals below by the result 1.
      EXPECT_EQ(s.font().SwapGlyphs(kE, kE), 1);
      return NothingChanges();
    });
  }
  const struct {
    const char* meaning;
    int32_t a, b;
  } refused[] = {{"RefusesNegativeIndex", -1, 3}, {"RefusesIndexPastTheEnd", 3, 10}};
  for (const auto& r : refused)
    Add(cases, "SwapGlyphs", r.meaning, FONT::kNamesMode, [r](Scene& s) {
      EXPECT_EQ(s.font().SwapGlyphs(r.a, r.b), 0);
      return NothingChanges();
    });
}

void AddMoveGlyphIndexCases(Cases& cases) {
  // The target is the index the glyph has afterwards, not a gap counted before it is taken out.
  // Moving 1 to 8 shifts glyphs 2 to 8 down by one and gives 0, 2, 3, ... 8, 1, 9. Moving back
  // from 8 to 1 shifts 1 to 7 up by one.
  const struct {
    const char* meaning;
    int32_t from, to;
    std::vector<int32_t> expected;
  } moves[] = {{"Forward", 1, 8, {0, 2, 3, 4, 5, 6, 7, 8, 1, 9}},
               {"Backward", 8, 1, {0, 8, 1, 2, 3, 4, 5, 6, 7, 9}},
               {"FirstToLast", 0, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
               {"LastToFirst", 9, 0, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const auto& m : kModes) {
    for (const auto& mv : moves)
      Add(cases, "MoveGlyphIndex", mv.meaning, m.mode, [mv](Scene& s) {
        EXPECT_EQ(s.font().MoveGlyphIndex(mv.from, mv.to, 0), 1);
        return Outcome{mv.expected, {}, MapCheck::kCurrent};
      });
    Add(cases, "MoveGlyphIndex", "OntoItself", m.mode, [](Scene& s) {
      EXPECT_EQ(s.font().MoveGlyphIndex(kE, kE, 0), 1);
      return NothingChanges();
    });
  }
  // One row has a good source with a bad target, the other a bad source with a good target, so
  // checking only one argument would not pass.
  const struct {
    const char* meaning;
    int32_t from, to;
  } refused[] = {{"RefusesTargetPastTheEnd", 3, 10}, {"RefusesNegativeSource", -1, 2}};
  for (const auto& r : refused)
    Add(cases, "MoveGlyphIndex", r.meaning, FONT::kIndexMode, [r](Scene& s) {
      EXPECT_EQ(s.font().MoveGlyphIndex(r.from, r.to, 0), 0);
      return NothingChanges();
    });
}

// ---- adding and inserting ----

struct AddVariant {
  // The two owners are kept apart because the mode decides which of them counts; AddGlyphOutcome
  // picks one. Both indexes refer to the untouched fixture.
  const char* meaning;
  const char* name;
  std::vector<uint16_t> values;
  int32_t nameOwner;   // the fixture glyph bearing the name, -1 none
  int32_t valueOwner;  // the fixture glyph carrying the value, -1 none
};

// The cases keep references to these rows, so the table has to live as long as the program, as it
// does at namespace scope.
const AddVariant kAddVariants[] = {
    {"NameOfComponentGlyph", "acute", {}, kAcute, -1},
    {"OnlyValueOfComponentGlyph", "newglyph", {0xB8}, -1, kCedilla},
    {"NameAndValueOfComponentGlyph", "cedilla", {0xB8}, kCedilla, kCedilla},
    {"NoClash", "F", {0x46}, -1, -1},
};

// What AddGlyph does with a clash: in the names mode (and for a glyph without
// values in the Unicode modes) the name decides and flag 8 replaces the
// bearer in place; in the Unicode modes the values decide and flag 8 removes
// their owner; flag 0x10 always lets the new glyph give way; the index mode
// only renames or strips the new glyph.
std::pair<Outcome, int32_t> AddGlyphOutcome(int mode, const AddVariant& v, uint16_t flags) {
  // The result without a clash: the new glyph comes last, at index 10, and no fixture glyph is
  // touched.
  const Outcome plain{Appended(FixtureOrder()), {kNew}, MapCheck::kCurrent};
  const int32_t end = kFixtureGlyphCount;
  if (mode == FONT::kIndexMode) return {plain, end};
  // The glyph named "newglyph" with value 0xB8 clashes with nothing in the names mode, because its
  // name is free, but clashes with glyph 9 in the Unicode modes. The one named "acute" has no
  // values, so its name decides in both Unicode modes as well.
  const bool byValue = IsUnicodeMode(mode) && !v.values.empty();
  const int32_t owner = byValue ? v.valueOwner : v.nameOwner;
  // With kAddAsNew the owner is deliberately not listed as involved, so any change to its name or
  // values counts as a failure.
  if (owner < 0 || (flags & FONT::kAddAsNew)) return {plain, end};
  // Both glyphs stay, and the owner is listed because it is the one that gives up its name or
  // value.
  if (!(flags & FONT::kReplace)) return {{Appended(FixtureOrder()), {owner, kNew}}, end};
  // Taking out the owner first leaves nine glyphs, so the new one lands on index 9 and not 10.
  // Replacing by name, below, keeps the table's length and returns the owner's old index instead.
  if (byValue) return {{Appended(Without({owner})), {kNew}}, end - 1};
  return {{ReplacedAt(owner), {kNew}}, owner};
}

void AddAddGlyphCases(Cases& cases) {
  // Each variant runs with each flag set in each mode: 4 x 4 x 3 = 48 cases. The flag's name goes
  // into the test name to keep them distinct.
  const struct {
    uint16_t flags;
    const char* name;
  } flagSets[] = {
      {0, "MovesClashAside"}, {FONT::kReplace, "Replacing"}, {FONT::kAddAsNew, "AsNew"}};
  for (const auto& m : kModes)
    for (const AddVariant& v : kAddVariants)
      for (const auto& f : flagSets) {
        const std::pair<Outcome, int32_t> expected = AddGlyphOutcome(m.mode, v, f.flags);
        const Outcome outcome = expected.first;
        const int32_t index = expected.second;
        // The variant is held by reference because its table is permanent. The flag row is local
        // to this function and must be copied.
        Add(cases, "AddGlyph", std::string(v.meaning) + "_" + f.name, m.mode,
            [&v, f, outcome, index](Scene& s) {
              // The values are added one by one, since NewGlyph takes an initializer list and a
              // vector cannot be turned into one.
              GLYPH* g = s.NewGlyph(v.name, {});
              for (uint16_t u : v.values)
                g->AddUnicode(u);
              const int32_t at = s.font().AddGlyph(g, f.flags);
              // Two separate checks: the number must be the predicted index, and the glyph really
              // found there must be the new one.
              EXPECT_EQ(at, index);
              EXPECT_EQ(s.tracker.SerialAt(at), s.newSerial)
                  << "the result is not the new glyph's index";
              return outcome;
            });
      }
  Add(cases, "AddGlyph", "RefusesNullGlyph", FONT::kNamesMode, [](Scene& s) {
    // AddGlyph returns an index, and 0 is a valid one, so a refusal shows as -1.
    EXPECT_EQ(s.font().AddGlyph(nullptr, 0), -1);
    return NothingChanges();
  });
}

void AddInsertGlyphAtCodeCases(Cases& cases) {
  struct Target {
    const char* meaning;
    // A function and not a number, because last_code and the cell of a glyph can be asked only
    // once the scene has built its font.
    std::function<int32_t(Scene&)> code;
    int32_t shown;  // the fixture glyph shown at the code, -1 none
    // The shown glyph keeps other values: a replacement only takes the
    // cell's value from it, and the new glyph comes last.
    bool shownElsewhere = false;
  };
  auto fixed = [](int32_t c) { return [c](Scene&) { return c; }; };
  auto beyond = [](Scene& s) { return s.font().last_code + 10; };
  auto glyphCode = [](int32_t i) { return [i](Scene& s) { return s.fixture.CodeOfGlyph(i); }; };
  auto valueCode = [](int32_t u) { return [u](Scene& s) { return s.fixture.CodeOfValue(u); }; };

  // Pairs each mode with the codes worth testing in it. The names mode uses fixed codes of the
  // encoding, while the chart modes look up the cell of a glyph or value, since the same value
  // sits at different codes in the two.
  std::vector<std::pair<int, std::vector<Target>>> targets;
  targets.push_back({FONT::kNamesMode,
                     {{"AtCodeOfComponentGlyph", fixed(0xB4), kAcute},
                      {"AtEmptyEncodedCode", fixed(0x46), -1},
                      {"BeyondLastCode", beyond, -1}}});
  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode})
    targets.push_back({mode,
                       {{"AtCellOfComponentGlyph", glyphCode(kAcute), kAcute},
                        {"AtCellOfGlyphWithTwoValues", valueCode(0x43), kC, true},
                        {"AtEmptyChartCell", fixed(EmptyChartCode(mode)), -1},
                        {"BeyondLastCode", beyond, -1}}});

  for (const auto& [mode, list] : targets)
    for (const Target& t : list)
      for (uint16_t flags : {uint16_t(0), FONT::kReplace}) {
        // Starts from the plain result, the new glyph at the end with index 10, and adjusts it if
        // a glyph is already shown at the code.
        Outcome out{Appended(FixtureOrder()), {kNew}};
        int32_t index = kFixtureGlyphCount;
        // Only a glyph with no other cell is truly replaced; the new glyph then takes over its
        // slot and its index.
        if (t.shown >= 0 && (flags & FONT::kReplace) && !t.shownElsewhere) {
          out = {ReplacedAt(t.shown), {kNew}};
          index = t.shown;
        } else if (t.shown >= 0) {
          // The shown glyph survives but loses the code, either because it is moved aside or
          // because it has another value. For value 0x43 with kReplace, C stays at index 2 with
          // 0x63 and the new glyph comes at 10.
          out.involved.push_back(t.shown);
        }
        Add(cases, "InsertGlyphAtCode",
            std::string(t.meaning) + (flags ? "_Replacing" : "_MovingAside"), mode,
            [t, flags, out, index](Scene& s) {
              const int32_t code = t.code(s);
              // No fixture glyph is expected to give way to this name or value. Only the glyph
              // shown at the code may be listed beside the new one.
              GLYPH* g = s.NewGlyph("inserted", {0x2022});
              const int32_t at = s.font().InsertGlyphAtCode(code, g, flags, -1);
              EXPECT_EQ(at, index);
              EXPECT_EQ(s.tracker.SerialAt(at), s.newSerial)
                  << "the result is not the new glyph's index";
              return out;
            });
      }

  // The index mode: the new glyph takes the code's index and the glyph there
  // moves to the end, or is replaced.
  Add(cases, "InsertGlyphAtCode", "AtCodeOfGlyph_MovingAside", FONT::kIndexMode, [](Scene& s) {
    // Code 3 is index 3. The new glyph takes it and D goes to index 10, so the glyphs between them
    // keep their indexes; a plain insertion would have shifted them all.
    GLYPH* g = s.NewGlyph("inserted", {});
    EXPECT_EQ(s.font().InsertGlyphAtCode(kD, g, 0, -1), kD);
    return Outcome{{kA, kB, kC, kNew, kE, kOrnament, kAacute, kCcedilla, kAcute, kCedilla, kD},
                   {kNew}};
  });
  Add(cases, "InsertGlyphAtCode", "AtCodeOfGlyph_Replacing", FONT::kIndexMode, [](Scene& s) {
    GLYPH* g = s.NewGlyph("inserted", {});
    EXPECT_EQ(s.font().InsertGlyphAtCode(kD, g, FONT::kReplace, -1), kD);
    return Outcome{ReplacedAt(kD), {kNew}};
  });
  Add(cases, "InsertGlyphAtCode", "BeyondLastCode", FONT::kIndexMode, [](Scene& s) {
    GLYPH* g = s.NewGlyph("inserted", {});
    // A code far past the end yields index 10 and not 20: the table grows by one and gets no empty
    // slots in between.
    EXPECT_EQ(s.font().InsertGlyphAtCode(20, g, 0, -1), kFixtureGlyphCount);
    return Outcome{Appended(FixtureOrder()), {kNew}};
  });
}

// ---- names and Unicode values ----

void AddSetGlyphNameAndUnicodesCases(Cases& cases) {
  // The last two lists differ when a glyph survives its loss. C gives up 0x63 but still has 0x43,
  // so it clashes and yet is not removed even with kReplace.
  const struct {
    const char* meaning;
    int32_t index;
    const char* name;
    std::vector<uint16_t> values;
    std::vector<int32_t> clashing;  // glyphs that lose their name or value
    std::vector<int32_t> removed;   // with flag 8
  } renames[] = {
      {"NameOfComponentGlyph", kE, "acute", {}, {kAcute}, {kAcute}},
      {"OnlyValueOfComponentGlyph", kE, "E", {0xB8}, {kCedilla}, {kCedilla}},
      {"OneOfTwoValuesOfAGlyph", kE, "E", {0x63}, {kC}, {}},
      {"NameAndValueOfTwoLowerGlyphs", kCcedilla, "A", {0x42}, {kA, kB}, {kA, kB}},
      {"SameValueTwice", kE, "E", {0x46, 0x46}, {}, {}},
  };
  for (const auto& m : kModes)
    for (const auto& r : renames)
      for (uint16_t flags : {uint16_t(0), FONT::kReplace}) {
        // The expectation is worked out once per row and flag, before any case runs. The renamed
        // glyph is involved in each.
        Outcome out;
        out.maps = MapCheck::kRebuild;
        out.involved = {r.index};
        if (flags & FONT::kReplace) {
          for (int32_t i : FixtureOrder())
            if (std::find(r.removed.begin(), r.removed.end(), i) == r.removed.end())
              out.order.push_back(i);
          // A glyph that clashes without being removed still loses something, so it must be
          // listed. Removed glyphs must not be, as they are no longer in the table.
          for (int32_t c : r.clashing)
            if (std::find(r.removed.begin(), r.removed.end(), c) == r.removed.end())
              out.involved.push_back(c);
        } else {
          out.order = FixtureOrder();
          out.involved.insert(out.involved.end(), r.clashing.begin(), r.clashing.end());
        }
        Add(cases, "SetGlyphNameAndUnicodes",
            std::string(r.meaning) + (flags ? "_Replacing" : "_Keeping"), m.mode,
            [r, flags, out](Scene& s) {
              // Keeps the pointer from before the call, because removals can shift the glyph. When
              // Ccedilla at 7 takes the name of A and the value of B with kReplace, glyphs 0 and 1
              // go and it ends up at index 5.
              GLYPH* renamed = s.font().glyphs.data()[r.index];
              EXPECT_EQ(s.font().SetGlyphNameAndUnicodes(r.index, r.name, int(r.values.size()),
                                                         r.values.data(), flags),
                        1);
              // The glyph asked for, wherever it now is, got the name.
              EXPECT_STREQ(renamed->Name(), r.name);
              return out;
            });
      }
  Add(cases, "SetGlyphNameAndUnicodes", "RefusesIndexPastTheEnd", FONT::kNamesMode, [](Scene& s) {
    // Name and value both clash with A and the flag asks for replacement, so a call that dealt
    // with clashes before checking the index would lose A.
    const uint16_t value = 0x41;
    EXPECT_EQ(s.font().SetGlyphNameAndUnicodes(kFixtureGlyphCount, "A", 1, &value, FONT::kReplace),
              0);
    return NothingChanges();
  });
}

void AddReencodeCases(Cases& cases) {
  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    // The flag decides whether old values are kept. The same three glyphs are involved and the
    // table keeps its order either way.
    for (uint16_t flags : {uint16_t(0), FONT::kKeepOld}) {
      Add(cases, "Reencode", flags ? "TwoCellsKeepingOldValues" : "TwoCells", mode,
          [flags](Scene& s) {
            // Every cell keeps its value except A's (to U+0061) and D's (to the
            // value of cedilla, which gives it up).
            uint16_t values[256];
            // Copies the present code map into the form Reencode takes, one value per code. Cells
            // without a value, and codes past the end of the map, become 0xFFFF.
            for (int32_t c = 0; c < 256; ++c) {
              const int32_t v = c < s.font().code_map.count ? s.font().code_map.data()[c] : -1;
              values[c] = v < 0 ? 0xFFFF : uint16_t(v);
            }
            // The changes must come after the loop, which would overwrite them. The codes are
            // looked up by value because they differ between the two chart modes, and they must be
            // below 256 to stay inside the array.
            values[s.fixture.CodeOfValue(0x41)] = 0x61;
            values[s.fixture.CodeOfValue(0x44)] = 0xB8;
            EXPECT_EQ(s.font().Reencode(values, 256, flags), 1);
            return Kept({kA, kD, kCedilla}, MapCheck::kRebuild);
          });
    }
    Add(cases, "Reencode", "SameValuesChangeNothing", mode, [](Scene& s) {
      uint16_t values[256];
      for (int32_t c = 0; c < 256; ++c) {
        const int32_t v = c < s.font().code_map.count ? s.font().code_map.data()[c] : -1;
        values[c] = v < 0 ? 0xFFFF : uint16_t(v);
      }
      // The result is 1 although nothing changes; in the modes without charts the result is 0.
      EXPECT_EQ(s.font().Reencode(values, 256, 0), 1);
      return NothingChanges();
    });
  }
  for (int mode : {FONT::kNamesMode, FONT::kIndexMode})
    Add(cases, "Reencode", "OutsideUnicodeChartsChangesNothing", mode, [](Scene& s) {
      uint16_t values[256];
      for (int32_t c = 0; c < 256; ++c)
        values[c] = uint16_t(0x100 + c);
      // The values differ from code to code and start at 0x100, so a call that did apply them
      // could not pass for an unchanged font.
      EXPECT_EQ(s.font().Reencode(values, 256, 0), 0);
      return NothingChanges();
    });
}

void AddRemoveUnicodeAtCases(Cases& cases) {
  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    Add(cases, "RemoveUnicodeAt", "ChartCellOfGlyphWithTwoValues", mode, [](Scene& s) {
      // The result is the index of the glyph shown in the cell, not a success flag. C keeps its
      // other value.
      EXPECT_EQ(s.font().RemoveUnicodeAt(s.fixture.CodeOfValue(0x43)), kC);
      return Kept({kC});
    });
    Add(cases, "RemoveUnicodeAt", "OnlyValueOfGlyph", mode, [](Scene& s) {
      // D loses its only value but stays in the table with its index. DeleteCodes on the cell of a
      // glyph with one value removes the glyph itself.
      EXPECT_EQ(s.font().RemoveUnicodeAt(s.fixture.CodeOfValue(0x44)), kD);
      return Kept({kD});
    });
    Add(cases, "RemoveUnicodeAt", "PrivateUseCellChangesNothing", mode, [](Scene& s) {
      // The glyph in the cell is still reported, though there is no value to take from it. A
      // result of 0 or more therefore does not prove that something changed.
      EXPECT_EQ(s.font().RemoveUnicodeAt(s.fixture.CodeOfGlyph(kOrnament)), kOrnament);
      return NothingChanges();
    });
    Add(cases, "RemoveUnicodeAt", "EmptyCell", mode, [mode](Scene& s) {
      // With no glyph in the cell there is no index to return, hence -1.
      EXPECT_EQ(s.font().RemoveUnicodeAt(EmptyChartCode(mode)), -1);
      return NothingChanges();
    });
  }
  // In the range mode the composite's value lies outside the chart, in an
  // extra cell.
  Add(cases, "RemoveUnicodeAt", "ExtraCell", FONT::kUnicodeRangeMode, [](Scene& s) {
    EXPECT_EQ(s.font().RemoveUnicodeAt(s.fixture.CodeOfValue(0xB8)), kCedilla);
    return Kept({kCedilla});
  });
  for (int mode : {FONT::kNamesMode, FONT::kIndexMode})
    Add(cases, "RemoveUnicodeAt", "OutsideUnicodeChartsChangesNothing", mode, [](Scene& s) {
      EXPECT_EQ(s.font().RemoveUnicodeAt(s.fixture.CodeOfGlyph(kA)), -1);
      return NothingChanges();
    });
}

// ---- moving between codes ----

void AddMoveCodeCases(Cases& cases) {
  const int names = FONT::kNamesMode;
  // Makes the run function for one move. Source and target are functions, since many codes are
  // known only once the font exists, while the expected outcome is fixed beforehand.
  auto move = [](std::function<int32_t(Scene&)> source, std::function<int32_t(Scene&)> target,
                 uint16_t flags, int result, Outcome out) {
    return [=](Scene& s) {
      // Both codes are resolved before the call, because the move may itself change which code a
      // glyph has.
      const int32_t from = source(s);
      const int32_t to = target(s);
      EXPECT_EQ(s.font().MoveCode(from, to, flags), result);
      return out;
    };
  };
  auto fixed = [](int32_t c) { return [c](Scene&) { return c; }; };
  auto glyphCode = [](int32_t i) { return [i](Scene& s) { return s.fixture.CodeOfGlyph(i); }; };
  auto valueCode = [](int32_t u) { return [u](Scene& s) { return s.fixture.CodeOfValue(u); }; };
  const uint16_t nameFromTarget = FONT::kNameFromTarget;
  const uint16_t replace = FONT::kReplace;

  // Codes move, glyph indexes do not: outside the index mode a move leaves the table in order, and
  // only the glyphs at the two codes can be involved.
  Add(cases, "MoveCode", "ToEmptyEncodedCodeTakingItsName", names,
      move(fixed(0x41), fixed(0x46), nameFromTarget, 1, Kept({kA})));
  Add(cases, "MoveCode", "ToEmptyEncodedCodeWritingTheEncoding", names,
      move(fixed(0x41), fixed(0x46), nameFromTarget | FONT::kWriteEncoding, 1, Kept({kA})));
  Add(cases, "MoveCode", "ExtraCellToEmptyCodeClosingTheGap", names,
      move(glyphCode(kOrnament), fixed(0x47), nameFromTarget | FONT::kCloseGap, 1,
           Kept({kOrnament})));
  Add(cases, "MoveCode", "EncodedCodeBeyondLastCodeClosingTheGap", names,
      move(
          fixed(0x42), [](Scene& s) { return s.font().last_code + 3; },
          nameFromTarget | FONT::kCloseGap, 1, Kept({kB})));
  // Without kReplace the glyph at the target stays in the table at its index and merely gives up
  // its code, so both are listed. With kReplace, in the next case, it is removed and the glyphs
  // behind it close up.
  Add(cases, "MoveCode", "OntoGlyphMovingItAside", names,
      move(fixed(0x41), fixed(0x44), nameFromTarget, 1, Kept({kA, kD})));
  Add(cases, "MoveCode", "OntoGlyphReplacingIt", names,
      move(fixed(0x41), fixed(0x44), nameFromTarget | replace, 1, {Without({kD}), {kA}}));
  Add(cases, "MoveCode", "OntoComponentGlyphReplacingIt", names,
      move(fixed(0x42), fixed(0xB4), replace, 1, {Without({kAcute}), {kB}}));
  // Moving an empty cell onto a glyph with kReplace amounts to deleting that glyph, and no
  // surviving glyph is involved. Without the flag the glyph is kept and only loses its place.
  Add(cases, "MoveCode", "EmptyCellOntoGlyphReplacingIt", names,
      move(fixed(0x46), fixed(0x44), replace, 1, {Without({kD}), {}}));
  Add(cases, "MoveCode", "EmptyCellOntoGlyphMovesItAside", names,
      move(fixed(0x46), fixed(0x44), 0, 1, Kept({kD})));
  // With no glyph at either code there is nothing to move, so the call reports 0.
  Add(cases, "MoveCode", "RefusesTwoEmptyCells", names,
      move(fixed(0x47), fixed(0x48), nameFromTarget, 0, NothingChanges()));
  Add(cases, "MoveCode", "RefusesNegativeCode", names,
      move(fixed(-1), fixed(0x41), nameFromTarget, 0, NothingChanges()));

  // The copying cases expect the same table and the same involved glyphs as the plain moves beside
  // them.
  const uint16_t copy = FONT::kKeepOld;
  for (int mode : {FONT::kUnicodeRangeMode, FONT::kCodepageMode}) {
    const auto empty = fixed(EmptyChartCode(mode));
    const auto a = valueCode(0x41);
    const auto d = valueCode(0x44);
    Add(cases, "MoveCode", "ToEmptyChartCell", mode, move(a, empty, 0, 1, Kept({kA})));
    Add(cases, "MoveCode", "CopyToEmptyChartCell", mode, move(a, empty, copy, 1, Kept({kA})));
    Add(cases, "MoveCode", "ToCodeBeyondLastCode", mode,
        move(
            a, [](Scene& s) { return s.font().last_code + 3; }, 0, 1, Kept({kA})));
    Add(cases, "MoveCode", "OntoGlyphExchanging", mode, move(a, d, 0, 1, Kept({kA, kD})));
    Add(cases, "MoveCode", "CopyOntoGlyphExchanging", mode, move(a, d, copy, 1, Kept({kA, kD})));
    Add(cases, "MoveCode", "OntoGlyphReplacingIt", mode,
        move(a, d, replace, 1, {Without({kD}), {kA}}));
    Add(cases, "MoveCode", "CopyOntoGlyphReplacingIt", mode,
        move(a, d, replace | copy, 1, {Without({kD}), {kA}}));
    // Unlike D above, C has a second value, so it survives the replacement with 0x63 and is listed
    // as involved along with A.
    Add(cases, "MoveCode", "OntoGlyphWithTwoValuesReplacing", mode,
        move(a, valueCode(0x43), replace, 1, Kept({kA, kC})));
    Add(cases, "MoveCode", "OntoComponentGlyphReplacingIt", mode,
        move(valueCode(0x42), valueCode(0xB8), replace, 1, {Without({kCedilla}), {kB}}));
    Add(cases, "MoveCode", "EmptyCellOntoGlyphReplacingIt", mode,
        move(empty, d, replace, 1, {Without({kD}), {}}));
    Add(cases, "MoveCode", "EmptyCellOntoGlyphMovesItAside", mode,
        move(empty, d, 0, 1, Kept({kD})));
    Add(cases, "MoveCode", "RefusesTwoEmptyCells", mode,
        move(empty, fixed(EmptyChartCode(mode) + 1), 0, 0, NothingChanges()));
  }
  // Codes are indexes in this mode, so the move really reorders the table and gives the same
  // result as MoveGlyphIndex from 1 to 8. No glyph's own data may change.
  Add(cases, "MoveCode", "MovesGlyphIndex", FONT::kIndexMode,
      move(fixed(1), fixed(8), 0, 1, {{0, 2, 3, 4, 5, 6, 7, 8, 1, 9}, {}}));
}

void AddGenerateNamesCases(Cases& cases) {
  for (const auto& m : kModes)
    for (bool table : {true, false}) {
      // Names decide the cells only in the names mode.
      const MapCheck maps = m.mode == FONT::kNamesMode ? MapCheck::kRebuild : MapCheck::kCurrent;
      // Built by hand because Add has no way to set nameTable.
      IdentityCase c{std::string("GenerateNames_") +
                         (table ? "FromNameTable" : "WithoutNameTable") + "_" + m.name,
                     m.mode, [maps](Scene& s) {
                       s.font().GenerateNames();
                       // All names may change, but no glyph may move, appear or go.
                       return Kept({kEveryGlyph}, maps);
                     }};
      c.nameTable = table;
      cases.push_back(c);
    }
}

// Collects the cases before any of them runs. A new group of cases takes part only once it is
// called here.
Cases AllCases() {
  Cases cases;
  AddRemoveGlyphsCases(cases);
  AddDeleteCodesCases(cases);
  AddReorderCases(cases);
  AddSwapCases(cases);
  AddMoveGlyphIndexCases(cases);
  AddAddGlyphCases(cases);
  AddInsertGlyphAtCodeCases(cases);
  AddSetGlyphNameAndUnicodesCases(cases);
  AddReencodeCases(cases);
  AddRemoveUnicodeAtCases(cases);
  AddMoveCodeCases(cases);
  AddGenerateNamesCases(cases);
  return cases;
}

class FontIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// The common frame of all cases: record the font, run the operation, compare. The expectations
// inside a run do not stop the test, so a wrong return value is reported together with whatever
// happened to the font.
TEST_P(FontIdentityTest, EveryHolderStaysOnItsGlyph) {
  const IdentityCase& c = GetParam();
  Scene scene(c.mode, c.nameTable);
  // Has to come before the run, since this record is what the checks afterwards compare with.
  ASSERT_TRUE(scene.tracker.Record());
  const Outcome out = c.run(scene);
  if (out.unchanged)
    EXPECT_TRUE(scene.tracker.VerifyUnchanged());
  else
    EXPECT_TRUE(scene.tracker.Verify(scene.ToExpectation(out)));
}

INSTANTIATE_TEST_SUITE_P(Operations, FontIdentityTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                           return info.param.name;
                         });

// ---- several operations in a row ----

// What a step of the sequence expects: serials, since the fixture indexes no
// longer hold after the first step.
Expectation Expect(const std::vector<int32_t>& order, std::set<int32_t> involved, MapCheck maps) {
  Expectation e;
  e.order = order;
  e.involved = std::move(involved);
  e.maps = maps;
  return e;
}

// Returns -1 for a serial that is not in the list. The steps below use the result as an offset or
// an index without checking it, so they may ask only for glyphs that are still there.
int32_t IndexOf(const std::vector<int32_t>& order, int32_t serial) {
  const auto at = std::find(order.begin(), order.end(), serial);
  return at == order.end() ? -1 : int32_t(at - order.begin());
}

struct Step {
  const char* what;
  // Besides operating on the font, a step applies the same change to the list of serials. That
  // list carries over to the next step, so a step that forgets it makes the later ones fail.
  std::function<Expectation(Scene&, std::vector<int32_t>&)> run;
};

// The steps rely on what the earlier ones left behind and must run in this order. The table has 10
// glyphs at first, 12 after the two additions, 11 after the replacing rename and 9 after the
// removal.
std::vector<Step> SequenceSteps(int mode) {
  std::vector<Step> steps;
  steps.push_back({"move index 1 to 8", [](Scene& s, std::vector<int32_t>& order) {
                     EXPECT_EQ(s.font().MoveGlyphIndex(1, 8, 0), 1);
                     // Turns positions 1 to 8 left by one: the glyph at 1 goes to 8 and the ones
                     // between move down. The end of a rotated range is exclusive, hence 9.
                     std::rotate(order.begin() + 1, order.begin() + 2, order.begin() + 9);
                     return Expect(order, {}, MapCheck::kCurrent);
                   }});
  steps.push_back({"swap the first and the last glyph", [](Scene& s, std::vector<int32_t>& order) {
                     EXPECT_EQ(s.font().SwapGlyphs(0, int32_t(order.size()) - 1), 1);
                     std::swap(order.front(), order.back());
                     return Expect(order, {}, MapCheck::kCurrent);
                   }});
  for (const std::pair<const char*, uint16_t>& added :
       {std::pair<const char*, uint16_t>{"F", 0x46}, {"orn2", 0x2022}})
    steps.push_back({"add a glyph", [name = added.first, value = added.second](
                                        Scene& s, std::vector<int32_t>& order) {
                       GLYPH* g = s.NewGlyph(name, {value});
                       // Name and value are new to the font, so the glyph goes to the end. The
                       // expected index is the list's size before the push below: first 10, then
                       // 11.
                       EXPECT_EQ(s.font().AddGlyph(g, 0), int32_t(order.size()));
                       order.push_back(s.newSerial);
                       return Expect(order, {s.newSerial}, MapCheck::kCurrent);
                     }});
  if (mode == FONT::kNamesMode) {
    // The ornament leaves the first extra cell; the extra cells after it
    // close up.
    steps.push_back(
        {"move an extra cell into the encoding", [](Scene& s, std::vector<int32_t>& order) {
           // The index has to be looked up, since the move and the swap have brought the ornament
           // from index 5 to 4.
           const int32_t ornament = IndexOf(order, FixtureSerial(kOrnament));
           EXPECT_EQ(s.font().MoveCode(s.fixture.CodeOfGlyph(ornament), 0x47, FONT::kCloseGap), 1);
           return Expect(order, {FixtureSerial(kOrnament)}, MapCheck::kCurrent);
         }});
  } else if (IsUnicodeMode(mode)) {
    steps.push_back(
        {"exchange the cells of two glyphs", [](Scene& s, std::vector<int32_t>& order) {
           // Looks up the cells by value, which the earlier index changes do not affect. The two
           // glyphs trade cells but keep their indexes, so the order is left alone.
           EXPECT_EQ(s.font().MoveCode(s.fixture.CodeOfValue(0x41), s.fixture.CodeOfValue(0x44), 0),
                     1);
           return Expect(order, {FixtureSerial(kA), FixtureSerial(kD)}, MapCheck::kCurrent);
         }});
  } else {
    steps.push_back({"move code 2 to 5", [](Scene& s, std::vector<int32_t>& order) {
                       EXPECT_EQ(s.font().MoveCode(2, 5, 0), 1);
                       // Mirrors the move by turning positions 2 to 5 left by one.
                       std::rotate(order.begin() + 2, order.begin() + 3, order.begin() + 6);
                       return Expect(order, {}, MapCheck::kCurrent);
                     }});
  }
  steps.push_back(
      {"rename a glyph to the name of a component glyph, replacing it",
       [](Scene& s, std::vector<int32_t>& order) {
         const int32_t e = IndexOf(order, FixtureSerial(kE));
         // Passes no values at all, so only the name can clash. The glyph that bore it is taken
         // out of the list below, and those after it move down.
         EXPECT_EQ(s.font().SetGlyphNameAndUnicodes(e, "acute", 0, nullptr, FONT::kReplace), 1);
         order.erase(order.begin() + IndexOf(order, FixtureSerial(kAcute)));
         return Expect(order, {FixtureSerial(kE)}, MapCheck::kRebuild);
       }});
  steps.push_back({"remove glyphs 2 and 3", [](Scene& s, std::vector<int32_t>& order) {
                     // Both ends are included here, while erase stops before its end, so glyphs 2
                     // and 3 correspond to the offsets 2 and 4.
                     EXPECT_EQ(s.font().RemoveGlyphs(2, 3), 1);
                     order.erase(order.begin() + 2, order.begin() + 4);
                     return Expect(order, {}, MapCheck::kRebuild);
                   }});
  steps.push_back({"delete the cell of the first glyph", [](Scene& s, std::vector<int32_t>& order) {
                     const int32_t code = s.font().FindCodeOfGlyph(0);
                     // Must be found out before the deletion, because afterwards the glyph may be
                     // gone. With more than one value in a chart mode it loses just this cell and
                     // stays; otherwise it leaves the table.
                     const bool partial = s.font().IsUnicodeChartMode() &&
                                          s.font().glyphs.data()[0]->UnicodeCount() > 1;
                     EXPECT_EQ(s.font().DeleteCodes(code, code, nullptr, 0), 1);
                     std::set<int32_t> involved;
                     if (partial)
                       involved.insert(order.front());
                     else
                       order.erase(order.begin());
                     return Expect(order, involved, MapCheck::kRebuild);
                   }});
  steps.push_back({"reverse the glyph table", [](Scene& s, std::vector<int32_t>& order) {
                     // Entry i names the old index for new index i. For 8 glyphs that is 7, 6, ...
                     // 0, a list that is its own inverse, so this step would not notice if the two
                     // directions were mixed up.
                     std::vector<int32_t> reverse(order.size());
                     for (size_t i = 0; i < order.size(); ++i)
                       reverse[i] = int32_t(order.size() - 1 - i);
                     EXPECT_EQ(s.font().ReorderGlyphs(reverse.data(), int32_t(reverse.size())), 1);
                     std::reverse(order.begin(), order.end());
                     return Expect(order, {}, MapCheck::kCurrent);
                   }});
  return steps;
}

class FontIdentitySequenceTest : public ::testing::TestWithParam<int> {};

// Runs one font through all steps, so that damage which only shows in a later operation can
// surface. The steps need each other's results, which is why the first failure ends the test.
TEST_P(FontIdentitySequenceTest, EveryHolderStaysOnItsGlyphStepAfterStep) {
  Scene scene(GetParam(), true);
  std::vector<int32_t> order = scene.tracker.Order();
  for (const Step& step : SequenceSteps(GetParam())) {
    SCOPED_TRACE(step.what);
    // Recorded anew before each step, so a step is compared with the state the previous one left
    // and not with the fixture.
    ASSERT_TRUE(scene.tracker.Record());
    const Expectation expect = step.run(scene, order);
    ASSERT_TRUE(scene.tracker.Verify(expect));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FontIdentitySequenceTest,
                         ::testing::Values(FONT::kNamesMode, FONT::kUnicodeRangeMode,
                                           FONT::kCodepageMode, FONT::kIndexMode),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(ModeName(info.param));
                         });

// ---- the checker itself ----

// Each corruption is a fault an operation could make; the checker must see it.
struct Corruption {
  const char* name;
  int mode;
  // Writes straight into the font's data, going around the operations that would keep the other
  // holders in step.
  std::function<void(FONT&)> corrupt;
  const char* reported;  // a part of the failure text
};

void PrintTo(const Corruption& c, std::ostream* os) {
  *os << c.name;
}

class FontCheckerTest : public ::testing::TestWithParam<Corruption> {};

// Turns the usual check round: the font is damaged after the record, and Verify has to fail and
// say why.
TEST_P(FontCheckerTest, NoticesCorruption) {
  const Corruption& c = GetParam();
  FixtureFont fixture(c.mode);
  FontTracker tracker(fixture.font);
  ASSERT_TRUE(tracker.Record());
  c.corrupt(fixture.font);
  Expectation same;
  // No glyph is listed as involved, so a change of name or values is not excused as intended.
  same.order = tracker.Order();
  const ::testing::AssertionResult result = tracker.Verify(same);
  ASSERT_FALSE(result);
  // The text has to match as well, or a failure for some unrelated reason would hide that the
  // checker missed this fault.
  EXPECT_NE(std::string(result.message()).find(c.reported), std::string::npos) << result.message();
}

// Each row damages one kind of holder or table. Indexes such as 12 and 40 lie past the ten glyphs
// of the fixture, while others point to a real but wrong glyph, which a mere range check would not
// notice.
const Corruption kCorruptions[] = {
    {"KerningKeyOnAnotherGlyph", FONT::kNamesMode,
     [](FONT& f) { f.glyphs.data()[kA]->kerningKeys.data()[0] = kC; }, "kerns with"},
    {"ComponentDroppedWithoutOutline", FONT::kNamesMode,
     [](FONT& f) { f.glyphs.data()[kAacute]->components->RemoveAt(0, 1, true); }, "has components"},
    {"UndoEntryOnAnotherGlyph", FONT::kNamesMode, [](FONT& f) { f.undo->entries[0].glyph = kE; },
     "holds a snapshot of glyph"},
    {"CollectionEntryPastTheEnd", FONT::kNamesMode, [](FONT& f) { f.collection.data()[0] = 40; },
     "collection entry 0"},
    {"RenamedBehindAValidNameIndex", FONT::kNamesMode,
     [](FONT& f) {
       // The index must be built before the rename. Built afterwards, it would be sorted by the
       // new name and there would be nothing to find.
       f.BuildNameIndex();
       f.glyphs.data()[kB]->SetName("zzz");
     },
     "sorts before"},
    {"CodeMapLeftOnRemovedIndex", FONT::kNamesMode, [](FONT& f) { f.code_map.data()[0x41] = 12; },
     "no glyph"},
    {"UnicodeMapLeftOnGlyphThatLostTheValue", FONT::kCodepageMode,
     [](FONT& f) { f.glyphs.data()[kD]->ClearUnicodes(); }, "does not carry"},
    {"RemapTableLeftBehind", FONT::kIndexMode, [](FONT& f) { f.BeginGlyphRemap(); }, "remap table"},
    {"SlotsExchangedWithoutRenumbering", FONT::kIndexMode,
     [](FONT& f) { std::swap(f.glyphs.data()[kC], f.glyphs.data()[kCcedilla]); },
     "holds a snapshot of glyph"},
    {"TwoGlyphsShareAName", FONT::kUnicodeRangeMode,
     [](FONT& f) { f.glyphs.data()[kB]->SetName("A"); }, "both bear 'A'"},
};

INSTANTIATE_TEST_SUITE_P(Corruptions, FontCheckerTest, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
