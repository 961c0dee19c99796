#include "model/hint_replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

using Program = std::vector<REPLACERECORD>;
using Points = std::vector<std::pair<int, int>>;
// One hint: its value per master.
using Hint = std::vector<SHINT>;

constexpr int16_t kH = REPLACERECORD::kHorizontal;
constexpr int16_t kV = REPLACERECORD::kVertical;
constexpr int16_t kP = REPLACERECORD::kPoint;

REPLACERECORD R(int16_t type, int32_t index) {
  REPLACERECORD r;
  r.type = type;
  r.index = index;
  return r;
}

// A program as text: "H0 V1 @4 H1", "@-3" for a point at a closing, "-" for
// an empty group.
std::string Text(const EXARRAY<REPLACERECORD>& table) {
  std::string s;
  for (int32_t i = 0; i < table.count; ++i) {
    const REPLACERECORD& r = table.data()[i];
    if (i) s += ' ';
    switch (r.type) {
      case kH:
        s += "H" + std::to_string(r.index);
        break;
      case kV:
        s += "V" + std::to_string(r.index);
        break;
      case kP:
        s += "@" + std::to_string(r.index);
        break;
      case 0:
        s += "-";
        break;
      default:
        s += "?" + std::to_string(r.type) + ":" + std::to_string(r.index);
    }
  }
  return s;
}

std::unique_ptr<GLYPH> NewGlyph(int masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  g->hints = std::make_unique<HINTSET>(masters);
  return g;
}

// A closed contour through the points, the same on every master.
void AddContour(GLYPH& g, const Points& points) {
  bool first = true;
  for (auto [x, y] : points) {
    fixtures::AddNode(g, first ? nMOVE : nLINE, {{x, y}});
    first = false;
  }
}

void AddHint(GLYPH& g, int direction, const Hint& values) {
  ASSERT_EQ(int(values.size()), g.hints->masters);
  g.hints->Hints(direction).Append(values.data(), 1);
}

void AddLink(GLYPH& g, int direction, HLINK link) {
  auto& links = direction == 1 ? g.hints->hlinks : g.hints->vlinks;
  if (!links) links = std::make_unique<EXARRAY<HLINK>>();
  links->Append(&link, 1);
}

void SetTable(GLYPH& g, const Program& program) {
  g.hints->ClearReplaceTable();
  g.hints->replaceTable.Append(program.data(), int32_t(program.size()));
}

// The lists the hinting tool gathers and lends to the builder.
struct ToolLists {
  std::vector<HINTROW> h, v;
  int32_t hn = 0, vn = 0;

  explicit ToolLists(const GLYPH& g) {
    g.hints->CountHints(&hn, &vn);
    h.resize(size_t(std::max(hn, 1)));
    v.resize(size_t(std::max(vn, 1)));
    g.hints->GatherHints(&g, h.data(), v.data(), &hn, &vn, nullptr, 0);
  }
  REPLACE_BUILDER Builder(GLYPH& g) const {
    return REPLACE_BUILDER(&g, h.data(), v.data(), hn, vn);
  }
};

// Contour A (nodes 0-3) spans y 0..80 and x 0..100, contour B (nodes 4-7)
// y 50..130 and x 200..300. H0 (0, 80) lies on A, H1 (50, 80) on B and
// overlaps H0; V0 (0, 100) lies on A's sides. With secondAsLink, H1 is a link
// from node 4 to node 7 instead of a hint (the same values).
std::unique_ptr<GLYPH> TwoContours(bool secondAsLink = false) {
  auto g = NewGlyph();
  AddContour(*g, {{0, 0}, {100, 0}, {100, 80}, {0, 80}});
  AddContour(*g, {{200, 50}, {300, 50}, {300, 130}, {200, 130}});
  AddHint(*g, 1, {SHINT(0, 80)});
  if (secondAsLink)
    AddLink(*g, 1, HLINK(4, 7));
  else
    AddHint(*g, 1, {SHINT(50, 80)});
  AddHint(*g, 2, {SHINT(0, 100)});
  return g;
}

// ---- IntervalsOverlap ----

TEST(IntervalsOverlapTest, Table) {
  struct Case {
    const char* name;
    int32_t a, b, c, d;
    int expected;
    int swapped;  // with the two intervals exchanged
  };
  const Case cases[] = {
      {"disjoint", 0, 10, 20, 30, 0, 0},
      {"touching", 0, 50, 50, 100, 0, 0},
      {"touching with reversed ends", 50, 0, 100, 50, 0, 0},
      {"partial overlap", 0, 80, 50, 130, 1, 1},
      {"partial overlap with reversed ends", 80, 0, 130, 50, 1, 1},
      {"equal nonzero intervals", 0, 50, 0, 50, 1, 1},
      {"equal intervals, one reversed", 0, 50, 50, 0, 1, 1},
      {"same start, different lengths", 0, 80, 0, 50, 1, 1},
      {"nested", 0, 100, 20, 30, 1, 1},
      {"equal points", 5, 5, 5, 5, 0, 0},
      {"point inside an interval", 5, 5, 0, 10, 1, 1},
      // A zero-length interval at the start of another: the rule compares the
      // starts first, so the order of the two matters.
      {"zero length at the start of another", 0, 0, 0, 10, 1, 0},
      {"ghost width", 300, 279, 270, 290, 1, 1},
      {"16-bit extremes", -32768, 32767, 32767, 65534, 0, 0},
      {"wide values", -32768, 65534, 0, 1, 1, 1},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(IntervalsOverlap(t.a, t.b, t.c, t.d), t.expected) << t.name;
    EXPECT_EQ(IntervalsOverlap(t.c, t.d, t.a, t.b), t.swapped) << t.name << " (swapped)";
  }
}

// ---- GLYPH::NeedsHintReplacement ----

TEST(NeedsHintReplacementTest, Table) {
  struct Case {
    const char* name;
    int masters;
    std::vector<Hint> hhints, vhints;
    Program table;
    int expected;
  };
  const Hint a{SHINT(0, 80)}, b{SHINT(50, 80)}, touching{SHINT(80, 40)};
  const Case cases[] = {
      {"no hints", 1, {}, {}, {}, 0},
      {"touching hints", 1, {a, touching}, {}, {}, 0},
      {"overlapping horizontal hints", 1, {a, b}, {}, {}, 1},
      {"overlapping vertical hints", 1, {}, {a, b}, {}, 1},
      {"directions are not compared", 1, {a}, {b}, {}, 0},
      {"equal hints", 1, {a, a}, {}, {}, 1},
      {"reversed hint overlapping", 1, {a, {SHINT(130, -80)}}, {}, {}, 1},
      {"overlap in the second master only",
       2,
       {{SHINT(0, 50), SHINT(0, 60)}, {SHINT(50, 50), SHINT(50, 50)}},
       {},
       {},
       1},
      {"program separates the overlap", 1, {a, b}, {}, {R(kH, 0), R(kP, 4), R(kH, 1)}, 0},
      {"program keeps both in force", 1, {a, b}, {}, {R(kH, 0), R(kH, 1)}, 1},
      {"program separates vertical hints",
       1,
       {a},
       {a, b},
       {R(kH, 0), R(kV, 0), R(kP, 4), R(kV, 1), R(kH, 0)},
       0},
      {"program with vertical overlap", 1, {}, {a, b}, {R(kV, 1), R(kV, 0)}, 1},
      {"unknown records and indexes outside the lists are skipped",
       1,
       {a, b},
       {},
       {R(kH, 0), R(kH, 2), R(kH, -1), R(kH, std::numeric_limits<int32_t>::min()), R(9, 1), R(0, 0),
        R(kV, 0), R(kP, -3), R(kH, 1)},
       0},
      {"skipped records do not hide an overlap",
       1,
       {a, b},
       {},
       {R(kH, 0), R(kH, 7), R(kV, 1), R(kH, 1)},
       1},
  };
  for (const Case& t : cases) {
    auto g = NewGlyph(t.masters);
    AddContour(*g, {{0, 0}, {100, 0}, {100, 80}, {0, 80}});
    for (const Hint& h : t.hhints)
      AddHint(*g, 1, h);
    for (const Hint& h : t.vhints)
      AddHint(*g, 2, h);
    SetTable(*g, t.table);
    EXPECT_EQ(g->NeedsHintReplacement(), t.expected) << t.name;
  }
}

TEST(NeedsHintReplacementTest, LinksCountAsHintsAndAbsentSetAnswersZero) {
  auto g = TwoContours(/*secondAsLink=*/true);
  EXPECT_EQ(g->NeedsHintReplacement(), 1);
  g->hints->hhints.RemoveAll();
  EXPECT_EQ(g->NeedsHintReplacement(), 0);
  g->hints.reset();
  EXPECT_EQ(g->NeedsHintReplacement(), 0);
  g->AutoReplace();  // nothing to build on
  EXPECT_EQ(g->hints, nullptr);
}

// ---- GLYPH::AutoReplace ----

TEST(AutoReplaceTest, OverlappingHintsOnTwoContoursGiveTwoGroups) {
  for (bool secondAsLink : {false, true}) {
    SCOPED_TRACE(secondAsLink ? "second hint is a link" : "two hints");
    auto g = TwoContours(secondAsLink);
    SetTable(*g, {R(kH, 0), R(kH, 1)});  // a stale program that keeps both in force
    ASSERT_EQ(g->NeedsHintReplacement(), 1);
    g->AutoReplace();
    // Group 1 holds H0 and the compatible V0; H1 takes over where it is first
    // met, node 4, with V0 kept in force because it fits.
    EXPECT_EQ(Text(g->hints->replaceTable), "H0 V0 @4 H1 V0");
    EXPECT_EQ(g->NeedsHintReplacement(), 0);
  }
}

TEST(AutoReplaceTest, HintsThatDoNotOverlapLeaveNoProgram) {
  struct Case {
    const char* name;
    Program before;
  };
  const Case cases[] = {
      {"empty table stays empty", {}},
      {"previous program is dropped", {R(kH, 0), R(kP, 4), R(kH, 1)}},
  };
  for (const Case& t : cases) {
    auto g = NewGlyph();
    AddContour(*g, {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    AddContour(*g, {{200, 50}, {300, 50}, {300, 100}, {200, 100}});
    AddHint(*g, 1, {SHINT(0, 50)});
    AddHint(*g, 1, {SHINT(50, 50)});  // touches the first at 50
    SetTable(*g, t.before);
    g->AutoReplace();
    EXPECT_EQ(g->hints->replaceTable.count, 0) << t.name;
    EXPECT_EQ(g->NeedsHintReplacement(), 0) << t.name;
  }
}

TEST(AutoReplaceTest, ReplacementAtContourClosingNamesTheContoursLastNode) {
  // Node 0 lies on H1 (50, 80) only, nodes 1-3 on H0 (0, 80) only: H0 takes
  // over at node 1, and the closing segment back to node 0 needs H1 again.
  auto g = NewGlyph();
  AddContour(*g, {{0, 50}, {100, 0}, {100, 80}, {0, 80}});
  AddContour(*g, {{1000, 500}, {1100, 500}, {1100, 600}});  // on no hint
  AddHint(*g, 1, {SHINT(0, 80)});
  AddHint(*g, 1, {SHINT(50, 80)});
  g->AutoReplace();
  EXPECT_EQ(Text(g->hints->replaceTable), "H1 @1 H0 @-3 H1");
  EXPECT_EQ(g->NeedsHintReplacement(), 0);
}

TEST(AutoReplaceTest, ASwapNeverTakesAHintFromANodeTheGroupHasServed) {
  // Hints overlap where a node lies on two of them; a group then keeps one and
  // may swap it for the other, but never takes a hint away from a node (or
  // closing segment) it has already served. The outlines are given in y; each
  // case runs again turned by 90 degrees with vertical hints.
  struct Case {
    const char* name;
    std::vector<Points> contours;
    std::vector<SHINT> hints;
    const char* expected;  // with "H" for the hints' direction
  };
  const Case cases[] = {
      // Node 0 lies on H0 and H1, which overlap; node 1 needs H1, so H1 is
      // chosen at node 0; node 2 needs H0 and starts a new group. When the
      // contour closes at node 0, H1 must not take H0's place: the group serves
      // nodes 2 and 3, which lie on H0 only. (Judging by the nodes before node
      // 0 and after it gives "H1 @2 H1", with H0 in force nowhere.)
      {"at a closing at the end of the outline, the contour's later nodes",
       {{{0, 0}, {100, 50}, {100, 80}, {0, 80}}},
       {SHINT(0, 80), SHINT(0, 50)},
       "H1 @2 H0"},
      {"at a closing before the next contour, the contour's later nodes",
       {{{0, 0}, {100, 50}, {100, 80}, {0, 80}}, {{1000, 500}, {1100, 500}, {1100, 600}}},
       {SHINT(0, 80), SHINT(0, 50)},
       "H1 @2 H0"},
      // Node 0 at 50 lies on H1 only, nodes 1-3 on H0, so the first contour's
      // closing starts a group with H1. Node 4 lies on H1, H2 and H3, which
      // overlaps H1; node 5 lies on H3 only. At node 4, H1 must stay for the
      // closing segment, which ends on node 0, and node 5 gets a group of its
      // own. (Starting the group's range after the closing gives
      // "... @-3 H3 H2 H0", with no hint on node 0's edge there.)
      {"the first node of the contour whose closing started the group",
       {{{0, 50}, {100, 0}, {100, 80}, {0, 80}}, {{1000, 130}, {1100, 100}, {1100, 200}}},
       {SHINT(0, 80), SHINT(50, 80), SHINT(130, 70), SHINT(100, 30)},
       "H1 H2 @1 H0 H2 H3 @-3 H1 H2 @5 H3 H2 H0"},
      // A group with H2 takes over inside the first contour, at node 2, and
      // takes on H0 at the contour's closing, which ends on node 0 (at 100).
      // Node 3 lies on H0 and on H3, which overlaps H0; node 4 on H3 only. H0
      // must stay at node 3, so H3 gets a group of its own at node 4.
      // (Looking only at the group's range gives "H0 H1 @2 H2 H3".)
      {"the first node of a contour whose closing the group took on",
       {{{0, 100}, {100, 0}, {100, 10}}, {{1000, 130}, {1100, 120}}},
       {SHINT(100, 30), SHINT(0, 20), SHINT(10, 30), SHINT(120, 10)},
       "H0 H1 @2 H2 H0 @4 H3 H1"},
      // Node 0 at 80 lies on H1 only, node 1 on H0 and H1, which overlap, node
      // 2 on H0 only. At node 1, H1 must stay for node 0, and H0 takes over at
      // node 2. (Leaving node 0 out of the first group's range gives
      // "H0 @-2 H1": no hint on node 0's edge until the closing.)
      {"the outline's start point",
       {{{0, 80}, {100, 0}, {100, 20}}},
       {SHINT(0, 20), SHINT(0, 80)},
       "H1 @2 H0 @-2 H1"},
  };
  for (const Case& t : cases) {
    for (int direction : {1, 2}) {
      SCOPED_TRACE(std::string(t.name) + (direction == 1 ? "" : ", turned"));
      auto g = NewGlyph();
      for (Points contour : t.contours) {
        if (direction == 2)
          for (auto& [x, y] : contour)
            std::swap(x, y);
        AddContour(*g, contour);
      }
      for (const SHINT& h : t.hints)
        AddHint(*g, direction, {h});
      g->AutoReplace();
      std::string expected = t.expected;
      if (direction == 2) std::replace(expected.begin(), expected.end(), 'H', 'V');
      EXPECT_EQ(Text(g->hints->replaceTable), expected);
      EXPECT_EQ(g->NeedsHintReplacement(), 0);
    }
  }
}

// ---- Editing steps of the hinting tool ----

TEST(ReplacePointEditTest, RemovingTheOnlyPointLeavesOneGroup) {
  auto g = TwoContours();
  g->AutoReplace();
  ASSERT_EQ(Text(g->hints->replaceTable), "H0 V0 @4 H1 V0");
  ToolLists lists(*g);
  REPLACE_BUILDER builder = lists.Builder(*g);
  EXPECT_EQ(builder.RemoveReplacePoint(2), 0);
  // H1 conflicts with H0 from node 0 on and cannot take its place.
  EXPECT_EQ(Text(g->hints->replaceTable), "H0 V0");
}

TEST(ReplacePointEditTest, RemovingAMiddlePointMergesItsTwoGroups) {
  auto g = TwoContours();
  SetTable(*g, {R(kH, 0), R(kP, 2), R(kV, 0), R(kP, 4), R(kH, 1), R(kV, 0)});
  ToolLists lists(*g);
  REPLACE_BUILDER builder = lists.Builder(*g);
  // Position 1 separates nodes 0-1 from nodes 2-3; the point at 4 stays.
  EXPECT_EQ(builder.RemoveReplacePoint(1), 0);
  EXPECT_EQ(Text(g->hints->replaceTable), "H0 V0 @4 H1 V0");
  EXPECT_EQ(builder.RemoveReplacePoint(2), 0);
  EXPECT_EQ(Text(g->hints->replaceTable), "H0 V0");
}

TEST(ReplacePointEditTest, AddingAPoint) {
  struct Case {
    const char* name;
    Program before;
    int32_t node;
    int32_t result;
    const char* after;
  };
  const Program built{R(kH, 0), R(kV, 0), R(kP, 4), R(kH, 1), R(kV, 0)};
  const Case cases[] = {
      // The group before the new point keeps its hints; the new group covers
      // nodes 2-3 up to the old point.
      {"inside the first range", built, 2, 3, "H0 V0 @2 H0 V0 @4 H1 V0"},
      {"inside the last range", built, 6, 6, "H0 V0 @4 H1 V0 @6 H1"},
      {"on an empty table the opening group comes first", {}, 4, 3, "H0 V0 @4 H1"},
      {"inside the range of a closing point",
       {R(kH, 0), R(kP, -3), R(kH, 1)},
       2,
       2,
       "H0 @2 H0 V0 @-3 H1"},
  };
  for (const Case& t : cases) {
    auto g = TwoContours();
    SetTable(*g, t.before);
    ToolLists lists(*g);
    REPLACE_BUILDER builder = lists.Builder(*g);
    EXPECT_EQ(builder.AddReplacePoint(t.node), t.result) << t.name;
    EXPECT_EQ(Text(g->hints->replaceTable), t.after) << t.name;
  }
}

TEST(ReplacePointEditTest, RefusedStepsLeaveTheTable) {
  const Program built{R(kH, 0), R(kV, 0), R(kP, 4), R(kH, 1), R(kV, 0)};
  struct Case {
    const char* name;
    Program before;
    bool add;  // else remove
    int32_t argument;
    int32_t result;
  };
  const Case cases[] = {
      {"add at a node that has a point", built, true, 4, REPLACE_BUILDER::kRefused},
      {"add at a node that has a closing point",
       {R(kH, 0), R(kP, -3), R(kH, 1)},
       true,
       3,
       REPLACE_BUILDER::kRefused},
      {"add at node 0 with a program", built, true, 0, REPLACE_BUILDER::kRefused},
      {"add at node 0 without a program", {}, true, 0, REPLACE_BUILDER::kRefused},
      {"add at the node count", built, true, 8, REPLACE_BUILDER::kRefused},
      {"add far beyond the outline",
       {},
       true,
       std::numeric_limits<int32_t>::max(),
       REPLACE_BUILDER::kRefused},
      {"add at a negative node", built, true, -4, 0},
      {"remove beyond the table", built, false, 5, REPLACE_BUILDER::kRefused},
      {"remove a hint record", built, false, 1, REPLACE_BUILDER::kRefused},
      {"remove at a negative position", built, false, -1, 0},
  };
  for (const Case& t : cases) {
    auto g = TwoContours();
    SetTable(*g, t.before);
    const std::string before = Text(g->hints->replaceTable);
    ToolLists lists(*g);
    REPLACE_BUILDER builder = lists.Builder(*g);
    EXPECT_EQ(t.add ? builder.AddReplacePoint(t.argument) : builder.RemoveReplacePoint(t.argument),
              t.result)
        << t.name;
    EXPECT_EQ(Text(g->hints->replaceTable), before) << t.name;
  }
}

TEST(ReplacePointEditTest, HostileTablesAndAbsentSets) {
  auto g = TwoContours();
  // Points beyond the outline and out of order, an index that has no
  // magnitude, hint records naming nothing.
  SetTable(*g, {R(kH, 99), R(kP, std::numeric_limits<int32_t>::min()), R(kH, -2), R(kP, 50),
                R(kV, 7), R(kP, 3)});
  ToolLists lists(*g);
  {
    REPLACE_BUILDER builder = lists.Builder(*g);
    EXPECT_GE(builder.RemoveReplacePoint(1), 0);
    EXPECT_GE(builder.AddReplacePoint(6), 0);
  }
  // A builder lent no lists builds groups without hints.
  {
    SetTable(*g, {R(kH, 0), R(kP, 4), R(kH, 1)});
    REPLACE_BUILDER builder(g.get(), nullptr, nullptr, 5, 5);
    EXPECT_EQ(builder.AddReplacePoint(2), 2);
    EXPECT_EQ(Text(g->hints->replaceTable), "H0 @2 - @4 H1");
  }
  g->hints.reset();
  REPLACE_BUILDER builder = lists.Builder(*g);
  EXPECT_EQ(builder.AddReplacePoint(2), 0);
  EXPECT_EQ(builder.RemoveReplacePoint(0), 0);
  builder.Build();
  EXPECT_EQ(g->hints, nullptr);
}

}  // namespace
