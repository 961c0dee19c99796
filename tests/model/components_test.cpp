/*
 * Checks how composite glyphs are placed and taken apart. A SEACDATA holds a glyph index with a
 * scale and shift per master, and MakeGlyph looks that index up in a glyph table and returns a new
 * glyph with its points and hint edges mapped. Decompose and DecomposeComponent append such
 * outlines to a glyph and drop the components, so the later tests follow node numbers through
 * links and hinting programs. The Font fixture owns the glyphs while its table holds raw pointers
 * to them, so a Font must outlive the calls that use its table.
 */
#include "model/components.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/glyph.h"
#include "model/tth_program.h"
#include "support/glyph_fixtures.h"
#include "support/outline_fixtures.h"
#include "support/program_fixtures.h"
#include "support/stream_bytes.h"

namespace {

using fixtures::Command;
using fixtures::Commands;
using fixtures::Program;

// The first value of a command selects its type and the rest become its parameters in order, so
// {ALIGNH, 3, 0} sets parameters[0] to 3 and parameters[1] to 0.
std::vector<uint8_t> Stored(const Program& program) {
  TTH_BASIC_INTERPRETER p;
  for (const Command& d : program) {
    std::unique_ptr<TTH_COMMAND> c = p.CreateCommand(d[0]);
    for (size_t i = 1; i < d.size(); ++i)
      c->parameters[i - 1] = d[i];
    p.commands.push_back(std::move(c));
  }
  return p.WriteProgram();
}


// A one-master glyph of line nodes at the given points.
std::unique_ptr<GLYPH> Shape(std::initializer_list<std::pair<int, int>> points) {
  auto g = std::make_unique<GLYPH>(1);
  bool first = true;
  for (auto [x, y] : points) {
    fixtures::AddNode(*g, first ? nMOVE : nLINE, {{x, y}});
    first = false;
  }
  return g;
}

// Fills all 16 master slots alike, so a test may read or write any number of masters and override
// single slots afterwards.
SEACDATA Component(int32_t index, double scale = 1.0, SPOINT shift = SPOINT()) {
  SEACDATA c;
  c.index = index;
  for (int m = 0; m < 16; ++m) {
    c.scale[m] = {scale, scale};
    c.delta[m] = shift;
  }
  return c;
}

void AddComponent(GLYPH& g, const SEACDATA& c) {
  // A glyph without components holds a null array, not an empty one, so the first component has to
  // create it.
  if (!g.components) g.components = std::make_unique<EXARRAY<SEACDATA>>();
  g.components->Append(&c, 1);
}

using fixtures::ComponentIndexes;

// The font's glyphs and the table the operations receive.
struct Font {
  // Owns the glyphs; the entry at the same position in the table is a raw pointer to the same
  // glyph, so an index into one is an index into the other.
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  GLYPHTABLE table;

  GLYPH& Add(std::unique_ptr<GLYPH> g) {
    // The pointer must be taken before the move empties g. The glyph itself stays where it is when
    // the vector grows, so returned references remain valid.
    GLYPH* p = g.get();
    glyphs.push_back(std::move(g));
    table.Append(&p, 1);
    return *p;
  }
};

TEST(Seacdata, NewComponentRefersToNothingAndPlacesUnchanged) {
  SEACDATA c;
  EXPECT_EQ(c.index, -1);
  for (int m = 0; m < 16; ++m) {
    EXPECT_EQ(c.delta[m], SPOINT()) << m;
    EXPECT_EQ(c.scale[m].x, 1.0) << m;
    EXPECT_EQ(c.scale[m].y, 1.0) << m;
  }
}

// The scale is applied and rounded first, then the shift is added, and a result outside 16 bits
// wraps around.
TEST(Seacdata, MakeGlyphRoundsHalvesDownAndKeeps16Bits) {
  struct Case {
    std::string name;
    double scale;
    SPOINT shift;
    std::pair<int, int> point;
    std::string expected;
  };
  // Halves go towards minus infinity: 3 * 0.5 = 1.5 becomes 1, while -3 * 0.5 = -1.5 becomes -2,
  // giving 98 after the shift by 100. In the last case 60000 - 65536 = -5536.
  const Case cases[] = {
      {"positive half", 0.5, {100, 0}, {3, 3}, "move 101,1"},
      {"negative half", 0.5, {100, 0}, {-3, -3}, "move 98,-2"},
      {"shift alone", 1.0, {-7, 12}, {10, 20}, "move 3,32"},
      {"beyond 16 bits wraps", 2.0, {0, 0}, {30000, -30000}, "move -5536,5536"},
  };
  for (const Case& c : cases) {
    Font font;
    font.Add(Shape({c.point}));
    std::unique_ptr<GLYPH> made = Component(0, c.scale, c.shift).MakeGlyph(&font.table);
    ASSERT_TRUE(made) << c.name;
    EXPECT_EQ(fixtures::Describe(*made), c.expected) << c.name;
  }

  // Every point of a node moves, control points included, each master with
  // its own scale and shift.
  Font font;
  GLYPH& source = font.Add(std::make_unique<GLYPH>(2));
  fixtures::AddNode(source, nMOVE, {{0, 0}});
  // A curve node lists its end point first and then its two control points, the order in which
  // Describe prints them.
  fixtures::AddNode(source, nCURVE, {{10, 20}, {2, 4}, {6, 8}});
  SEACDATA c = Component(0, 0.5, SPOINT(1, 1));
  // Only master 1 departs from the common values. Its end point becomes 10 * 2 - 1 = 19 and 20 * 3
  // + 0 = 60.
  c.scale[1] = {2.0, 3.0};
  c.delta[1] = SPOINT(-1, 0);
  std::unique_ptr<GLYPH> made = c.MakeGlyph(&font.table);
  ASSERT_TRUE(made);
  EXPECT_EQ(fixtures::Describe(*made, 0), "move 1,1 | curve 6,11 (2,3 4,5)");
  EXPECT_EQ(fixtures::Describe(*made, 1), "move -1,0 | curve 19,60 (3,12 11,24)");
  // The source must come out unchanged, since other components may refer to the same glyph.
  EXPECT_EQ(fixtures::Describe(source, 0), "move 0,0 | curve 10,20 (2,4 6,8)");
}

// A hint is a position and a width. Both edges are mapped separately and the new width is their
// difference, so a hint's edges round just as points at the same coordinates do.
TEST(Seacdata, MakeGlyphMapsBothEdgesOfHints) {
  Font font;
  GLYPH& source = font.Add(Shape({{0, 0}}));
  source.hints = std::make_unique<HINTSET>(1);
  const SHINT h[] = {{10, 20}, {100, SHINT::kBottomGhost}, {121, SHINT::kTopGhost}, {9, -4}};
  source.hints->hhints.Append(h, 4);
  const SHINT v = {10, 20};
  source.hints->vhints.Append(&v, 1);

  SEACDATA c = Component(0, 1.0, SPOINT(7, 3));
  // Different scales per axis show which one a hint uses: horizontal hints take the y scale and y
  // shift, vertical hints the x values.
  c.scale[0] = {2.0, 0.5};
  std::unique_ptr<GLYPH> made = c.MakeGlyph(&font.table);
  ASSERT_TRUE(made && made->hints);
  const SHINT* hh = made->hints->hhints.data();
  EXPECT_EQ(hh[0], SHINT(8, 10));  // 10 → 5 + 3; 30 → 15 + 3
  // Ghosts keep their marking width; their real edge is placed.
  EXPECT_EQ(hh[1], SHINT(53, SHINT::kBottomGhost));
  // The edge of a top ghost is not at its stored position. Mapping 121 directly would give 60 + 3
  // = 63, so the width has to be added before scaling and taken off again afterwards.
  EXPECT_EQ(hh[2], SHINT(74, SHINT::kTopGhost));
  EXPECT_EQ(hh[3], SHINT(7, -2));  // 9 → 4 + 3 (4.5 down); 5 → 2 + 3 (2.5 down)
  // The edges 10 and 30 become 20 + 7 = 27 and 60 + 7 = 67, hence the width of 40.
  EXPECT_EQ(made->hints->vhints.data()[0], SHINT(27, 40));
}

TEST(Seacdata, MakeGlyphWithoutAGlyphToPlace) {
  Font font;
  font.Add(Shape({{1, 1}}));
  // The table has one entry, so 1 is the first index past its end.
  for (int32_t index : {-1, -5, 1, 1000})
    EXPECT_FALSE(Component(index).MakeGlyph(&font.table)) << index;
  EXPECT_FALSE(Component(0).MakeGlyph(nullptr));
  GLYPH* none = nullptr;
  font.table.Append(&none, 1);
  // Index 1 now lies inside the table, but its entry is null, which must also yield no glyph.
  EXPECT_FALSE(Component(1).MakeGlyph(&font.table));
}

// The index 70000 needs more than 16 bits, and the shifts sit near both ends of the 16-bit range.
TEST(Seacdata, StreamFormRoundTripsBitForBit) {
  SEACDATA c = Component(70000);
  // Two values per master, x then y. Several would slip through or fail under an ordinary
  // comparison: -0.0 equals 0.0 and a NaN differs from itself, which is why the checks below
  // compare bit patterns.
  const double values[] = {0.5,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           std::bit_cast<double>(uint64_t(0x7FF8DEADBEEF0001ull)),
                           -1234.5678};
  for (int m = 0; m < 3; ++m) {
    c.delta[m] = SPOINT(int16_t(-32768 + m), int16_t(32767 - m));
    c.scale[m] = {values[2 * m], values[2 * m + 1]};
  }
  std::vector<uint8_t> bytes = fixtures::Written([&](BINSTREAM& s) { c.Write(3, s); });

  SEACDATA read;
  // A marker in the first slot past the three masters read, to show whether Read writes beyond
  // them.
  read.scale[3] = {9.0, 9.0};
  BINSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(read.Read(3, s), 1);
  EXPECT_EQ(read.index, 70000);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(read.delta[m], c.delta[m]) << m;
    EXPECT_EQ(std::bit_cast<uint64_t>(read.scale[m].x), std::bit_cast<uint64_t>(c.scale[m].x)) << m;
    EXPECT_EQ(std::bit_cast<uint64_t>(read.scale[m].y), std::bit_cast<uint64_t>(c.scale[m].y)) << m;
  }
  EXPECT_EQ(read.scale[3].x, 9.0);  // masters beyond the form are left as they were
}

// Pins the layout for one master: index, shift x, shift y, then scale x and scale y. The shown
// integers take one byte each, the doubles eight.
TEST(Seacdata, StreamFormStoresDoublesLeastSignificantByteFirst) {
  SEACDATA c = Component(2, 1.0, SPOINT(3, -4));
  c.scale[0].y = -2.0;
  EXPECT_EQ(fixtures::Written([&](BINSTREAM& s) { c.Write(1, s); }),
            (std::vector<uint8_t>{0x8D, 0x8E, 0x87,                 // 2, 3, -4
                                  0, 0, 0, 0, 0, 0, 0xF0, 0x3F,     // 1.0
                                  0, 0, 0, 0, 0, 0, 0x00, 0xC0}));  // -2.0
}

TEST(Seacdata, MalformedStreamFormsAreRefused) {
  // A complete form for two masters; each proper prefix of it becomes a case below.
  std::vector<uint8_t> good =
      fixtures::Written([&](BINSTREAM& s) { Component(4, 0.5, SPOINT(1, 2)).Write(2, s); });
  std::vector<uint8_t> wide = fixtures::Written([&](BINSTREAM& s) {
    s.WriteInt(4);
    s.WriteInt(40000);  // a shift that does not fit 16 bits
    s.WriteInt(0);
    // Sixteen bytes stand for the two doubles of one master, so the form is long enough and only
    // its shift can cause the refusal.
    for (int k = 0; k < 16; ++k)
      s.WriteByte(0);
  });
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {{"empty", {}}, {"shift beyond 16 bits", wide}};
  for (size_t n = 1; n < good.size(); ++n)
    cases.push_back({"cut at " + std::to_string(n),
                     std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n))});
  for (const Case& c : cases) {
    // Starts from values that differ from the defaults, so the checks prove that a failed read
    // resets the component instead of leaving old or half-read data.
    SEACDATA read = Component(9, 3.0, SPOINT(5, 5));
    BINSTREAM s;
    s.Attach(c.bytes.data(), int32_t(c.bytes.size()));
    // The master count is not part of the form, so the reader has to ask for the count it was
    // written with.
    EXPECT_EQ(read.Read(c.name == "shift beyond 16 bits" ? 1 : 2, s), 0) << c.name;
    EXPECT_EQ(read.index, -1) << c.name;
    EXPECT_EQ(read.delta[0], SPOINT()) << c.name;
    EXPECT_EQ(read.scale[1].x, 1.0) << c.name;
  }
}

TEST(Seacdata, DoubleMastersAndRemaster) {
  SEACDATA c = Component(0);
  c.delta[0] = SPOINT(10, -10);
  c.delta[1] = SPOINT(15, 20);
  c.scale[0] = {1.0, 2.0};
  c.scale[1] = {3.0, 4.0};

  SEACDATA doubled = c;
  // Masters 0 and 1 are copied to 2 and 3.
  doubled.DoubleMasters(2);
  EXPECT_EQ(doubled.delta[2], c.delta[0]);
  EXPECT_EQ(doubled.delta[3], c.delta[1]);
  EXPECT_EQ(doubled.scale[3].y, 4.0);
  SEACDATA tooMany = c;
  tooMany.DoubleMasters(9);  // would need 18 masters
  // Had the call gone ahead, master 9 would hold master 0's shift of (10, -10). More than 16
  // masters means that nothing is copied.
  EXPECT_EQ(tooMany.delta[9], SPOINT());

  // New master 0 lies halfway from old 0 to old 1; new master 1 is old 0,
  // read before master 0 was replaced.
  const int32_t pairs[] = {0, 1, 0, 0};
  c.Remaster(2, pairs, 0.5);
  EXPECT_EQ(c.delta[0], SPOINT(12, 5));  // 10 + round(2.5) = 12; -10 + round(15) = 5
  EXPECT_EQ(c.scale[0].x, 2.0);
  EXPECT_EQ(c.scale[0].y, 3.0);
  EXPECT_EQ(c.delta[1], SPOINT(10, -10));
  EXPECT_EQ(c.scale[1].y, 2.0);

  // Old master 16 is one past the last slot, so the call has to leave the component alone.
  const int32_t bad[] = {0, 16};
  SEACDATA unchanged = Component(0, 2.0);
  unchanged.Remaster(1, bad, 0.5);
  EXPECT_EQ(unchanged.scale[0].x, 2.0);
}

TEST(Components, HasComponent) {
  GLYPH g;
  EXPECT_EQ(g.HasComponent(3), 0);
  AddComponent(g, Component(3));
  AddComponent(g, Component(8));
  EXPECT_EQ(g.HasComponent(8), 1);
  EXPECT_EQ(g.HasComponent(4), 0);
}

// An index the table lacks still uses up the component: it is removed without adding nodes. A
// missing table differs, as the tests below show, and keeps the components.
TEST(Components, DecomposingAComponentBeyondTheTableLeavesNothing) {
  Font font;
  font.Add(Shape({{0, 0}, {10, 0}}));
  GLYPH g;
  AddComponent(g, Component(5));
  g.Decompose(&font.table);
  EXPECT_EQ(g.NodeCount(), 0);
  EXPECT_FALSE(g.components);

  GLYPH one;
  AddComponent(one, Component(1));
  one.DecomposeComponent(0, &font.table);
  EXPECT_EQ(one.NodeCount(), 0);
  EXPECT_FALSE(one.components);
}

TEST(Components, DecomposeComponentReplacesOneComponent) {
  Font font;
  font.Add(Shape({{0, 0}}));
  GLYPH& middle = font.Add(Shape({{1, 1}, {2, 2}}));
  middle.hints = std::make_unique<HINTSET>(1);
  const SHINT h = {10, 20};
  middle.hints->hhints.Append(&h, 1);
  middle.hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link = {0, 1};
  middle.hints->vlinks->Append(&link, 1);
  font.Add(Shape({{3, 3}}));

  GLYPH g;
  fixtures::AddNode(g, nMOVE, {{50, 50}});
  // The program and the TrueType data are there only to show when they are dropped: they must
  // survive refused calls and go once the outline changes.
  g.hintingProgram = Stored({{tth::ALIGNH, 0, 0}});
  g.ttData = std::make_unique<TTGLYPHDATA>();
  AddComponent(g, Component(0));
  AddComponent(g, Component(1, 1.0, SPOINT(100, 0)));
  AddComponent(g, Component(2));

  // One below the first component and one past the last.
  for (int32_t i : {-1, 3}) {
    g.DecomposeComponent(i, &font.table);
    EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(g.hintingProgram.empty());
  }
  g.DecomposeComponent(1, nullptr);
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{0, 1, 2}));

  g.DecomposeComponent(1, &font.table);
  EXPECT_EQ(ComponentIndexes(g), (std::vector<int32_t>{0, 2}));
  // The placed nodes go after the glyph's own, so node 0 of the component becomes node 1.
  EXPECT_EQ(fixtures::Describe(g), "move 50,50 | move 101,1 | line 102,2");
  EXPECT_TRUE(g.hintingProgram.empty());
  EXPECT_FALSE(g.ttData);
  ASSERT_TRUE(g.hints);
  EXPECT_EQ(g.hints->hhints.count, 1);
  ASSERT_TRUE(g.hints->vlinks);
  EXPECT_EQ(g.hints->vlinks->data()[0], HLINK(1, 2));  // follows its nodes past the glyph's own

  // Two components are left, so position 1 now means glyph 2. Nodes are added in the order of
  // decomposing, which puts 3,3 before 0,0, and removing the last component frees the array.
  g.DecomposeComponent(1, &font.table);
  g.DecomposeComponent(0, &font.table);
  EXPECT_FALSE(g.components);
  EXPECT_EQ(fixtures::Describe(g), "move 50,50 | move 101,1 | line 102,2 | move 3,3 | move 0,0");
}

// Two component glyphs with programs whose non-point parameters hold the
// values that mark and renumber phantom points, so that touching them shows.
struct MergeFont : Font {
  // Phantom points are numbered directly after a glyph's nodes. In DOUBLELINKH 0, 4, 3 the 4 is
  // such a point, but the final 3 is a plain value that must stay 3 after renumbering.
  MergeFont() {
    // Three nodes; its phantom points are 3 and 4.
    GLYPH& a = Add(Shape({{0, 0}, {10, 0}, {10, 10}}));
    a.hintingProgram = Stored({{tth::ALIGNH, 3, 0},
                               {tth::DOUBLELINKH, 0, 4, 3},
                               {tth::INTERPOLATEH, 0, 1, 2, -1},
                               {tth::MIDDLEDELTAH, 1, 3, 4, 4}});
    // Two nodes; its phantom points are 2 and 3.
    GLYPH& b = Add(Shape({{0, 0}, {0, 10}}));
    b.hintingProgram = Stored({{tth::ALIGNV, 1, 2}, {tth::INTERPOLATEV, 0, 2, 3, 5}});
  }
};

TEST(Components, DecomposeMergesProgramsOfUnscaledComponents) {
  MergeFont font;
  GLYPH g;
  g.hintingProgram = Stored({{tth::ALIGNTOP, 1, 0}});
  AddComponent(g, Component(0));
  AddComponent(g, Component(1, 1.0, SPOINT(50, 0)));
  g.Decompose(&font.table);

  EXPECT_FALSE(g.components);
  EXPECT_EQ(g.NodeCount(), 5);
  // The phantom points of the decomposed glyph are 5 and 6.
  EXPECT_EQ(Commands(g), (Program{
                              {tth::ALIGNH, 5, 0},
                              {tth::DOUBLELINKH, 0, 6, 3},
                              {tth::INTERPOLATEH, 0, 1, 2, -1},
                              {tth::MIDDLEDELTAH, 1, 3, 4, 4},
                              {tth::ALIGNV, 4, 2},
                              {tth::INTERPOLATEV, 3, 5, 6, 5},
                              {tth::ALIGNTOP, 1, 0},
                          }));
}

TEST(Components, DecomposeCountsTheNodesOfEveryComponent) {
  struct Case {
    std::string name;
    std::vector<SEACDATA> components;
    int32_t nodes;
    Program expected;
  };
  // A scaled component gives nodes but no program, and those nodes still count. Placed first, its
  // three nodes move node 1 of the other to 4; placed last, they only move the phantom points to 5
  // and 6.
  const Case cases[] = {
      {"scaled component first",
       {Component(0, 0.5), Component(1)},
       5,
       {{tth::ALIGNV, 4, 2}, {tth::INTERPOLATEV, 3, 5, 6, 5}}},
      {"scaled component last",
       {Component(1), Component(0, 2.0)},
       5,
       {{tth::ALIGNV, 1, 2}, {tth::INTERPOLATEV, 0, 5, 6, 5}}},
      {"out-of-range components are skipped, programs too",
       {Component(7), Component(-1), Component(1)},
       2,
       {{tth::ALIGNV, 1, 2}, {tth::INTERPOLATEV, 0, 2, 3, 5}}},
  };
  for (const Case& c : cases) {
    MergeFont font;
    GLYPH g;
    for (const SEACDATA& component : c.components)
      AddComponent(g, component);
    g.Decompose(&font.table);
    EXPECT_EQ(g.NodeCount(), c.nodes) << c.name;
    EXPECT_EQ(Commands(g), c.expected) << c.name;
  }
}

TEST(Components, DecomposeKeepsOnlyTheGlyphsOwnProgramWhenItHasNodes) {
  MergeFont font;
  GLYPH g;
  // A single node of its own is enough to keep the component programs out.
  fixtures::AddNode(g, nMOVE, {{0, 0}});
  g.hintingProgram = Stored({{tth::ALIGNTOP, 0, 1}});
  g.ttData = std::make_unique<TTGLYPHDATA>();
  AddComponent(g, Component(0));
  g.Decompose(&font.table);
  EXPECT_EQ(g.NodeCount(), 4);
  EXPECT_FALSE(g.ttData);
  EXPECT_EQ(Commands(g), (Program{{tth::ALIGNTOP, 0, 1}}));

  GLYPH untouched;
  untouched.hintingProgram = Stored({{tth::ALIGNTOP, 0, 1}});
  AddComponent(untouched, Component(0));
  // Without a table nothing can be looked up, so the component must stay.
  untouched.Decompose(nullptr);
  EXPECT_EQ(ComponentIndexes(untouched), std::vector<int32_t>{0});
}

}  // namespace
