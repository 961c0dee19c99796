/*
 * Exercises a hint set on small outlines: conversion between hints (a position and a width per
 * master) and links (pairs of nodes), the replacement program, copies with another number of
 * masters, hit tests and the two stream forms. The helpers append straight to the set's arrays and
 * read them back as plain vectors, so one comparison covers a whole list. Within a direction,
 * replacement records number the hints first and the links after them. The tests share no set, but
 * inside a test later checks often rely on what earlier calls left behind.
 */
#include "model/hints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/hint_values.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using Values = std::vector<SHINT>;
using Links = std::vector<HLINK>;

// A node of a test outline: its kind and its on-curve point per master
// (control points of curves sit on it too).
struct N {
  uint16_t kind;
  std::vector<SPOINT> at;  // one point per master
};

// Builds a contour whose nodes are numbered in list order. The callback ignores the point index,
// so all points of a node fall on one position per master. Every node needs at least `masters`
// positions, because the lookup is unchecked.
std::unique_ptr<CONTOUR> Outline(int masters, const std::vector<N>& nodes) {
  auto c = std::make_unique<CONTOUR>(masters);
  for (const N& n : nodes)
    fixtures::AddNode(*c, n.kind, [&](int, int m) { return n.at[size_t(m)]; });
  return c;
}

// move 0,0 | line 100,0 | line 100,300 | line 0,300
std::unique_ptr<CONTOUR> Box() {
  // Nodes 0 and 1 share y 0, nodes 2 and 3 share y 300, nodes 0 and 3 share x 0, nodes 1 and 2
  // share x 100. An edge value therefore has two candidate nodes, and the expected links below
  // depend on which of them is picked.
  return Outline(1, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 300}}},
                     {nLINE, {{0, 300}}}});
}

// Appends one slot, which is `masters` values long; the 1 passed to Append counts slots, not
// values. A wrong number of values makes the assertion leave this helper before appending, but the
// calling test runs on.
void AddHint(HINTSET& s, int direction, const Values& v) {
  ASSERT_EQ(int(v.size()), s.masters);
  s.Hints(direction).Append(v.data(), 1);
}

// The link array of a direction stays null until its first link, so it is created here on demand.
// Tests for a set without links depend on that null.
void AddLink(HINTSET& s, int direction, HLINK link) {
  auto& links = direction == 1 ? s.hlinks : s.vlinks;
  if (!links) links = std::make_unique<EXARRAY<HLINK>>();
  links->Append(&link, 1);
}

// Type and index go in unchecked, which lets a test store records that name absent hints or have
// an unknown type.
void AddRecord(HINTSET& s, int16_t type, int32_t index) {
  REPLACERECORD r;
  r.type = type;
  r.index = index;
  s.replaceTable.Append(&r, 1);
}

// Hints lie in one flat array, so hint i starts at value i * masters; with two masters, hint 3
// starts at value 6. The index is not checked against the count.
Values HintAt(const HINTSET& s, int direction, int32_t i) {
  const EXARRAY<SHINT>& hints = s.Hints(direction);
  const SHINT* slot = hints.data() + int64_t(i) * s.masters;
  return Values(slot, slot + s.masters);
}

std::vector<Values> AllHints(const HINTSET& s, int direction) {
  std::vector<Values> all;
  for (int32_t i = 0; i < s.Hints(direction).count; ++i) all.push_back(HintAt(s, direction, i));
  return all;
}

// A null array and an empty one both come back as an empty vector. Where the difference matters,
// the tests look at the pointer itself.
Links LinksOf(const HINTSET& s, int direction) {
  const EXARRAY<HLINK>* links = s.Links(direction);
  return links ? Links(links->data(), links->data() + links->count) : Links();
}

// An empty table may have a null data pointer; with a count of 0 the range is then empty and the
// result is an empty vector.
std::vector<REPLACERECORD> Records(const HINTSET& s) {
  const REPLACERECORD* first = s.replaceTable.data();
  return std::vector<REPLACERECORD>(first, first + s.replaceTable.count);
}

// Builds an expected record. The tests below also write the types as numbers: 1 is horizontal, 2
// vertical and 255 a replacement point.
REPLACERECORD R(int16_t type, int32_t index) {
  REPLACERECORD r;
  r.type = type;
  r.index = index;
  return r;
}

// Keeps the order of the two ends, so "0,3" and "3,0" differ here although FindLink treats them as
// the same link.
std::string Text(const HLINK& l) { return std::to_string(l.node1) + "," + std::to_string(l.node2); }

std::vector<uint8_t> Bytes(const BINSTREAM& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

// --- Node tests and link geometry ---

TEST(HintValuesTest, NodeMatchesAndDistance) {
  // Both nodes have the same coordinates and differ only in kind, so a different answer for the
  // second can come only from its being off the curve.
  auto c = Outline(2, {{nLINE, {{10, 20}, {30, 40}}}, {nOFF, {{10, 20}, {30, 40}}}});
  const NODE* on = c->GetNode(0);
  const NODE* off = c->GetNode(1);
  // `near` lies 5 and 1 units from the node's y values and 15 and 9 units from its x values.
  const int16_t ys[] = {20, 40}, xs[] = {10, 30}, near[] = {25, 39};
  EXPECT_EQ(NodeMatches(on, ys, 1, 2), 1);
  EXPECT_EQ(NodeMatches(on, xs, 2, 2), 1);
  EXPECT_EQ(NodeMatches(on, xs, 1, 2), 0);
  EXPECT_EQ(NodeMatches(on, near, 3, 2), 1);  // other directions always match
  EXPECT_EQ(NodeMatches(off, ys, 1, 2), 0);
  // The distances per master are |25 - 20| = 5 and |39 - 40| = 1, and the smaller is returned. A
  // node can thus count as close although it is far off on another master.
  EXPECT_EQ(NodeDistance(on, near, 1, 2), 1);  // the nearer master counts
  EXPECT_EQ(NodeDistance(on, near, 2, 2), 9);
  EXPECT_EQ(NodeDistance(off, ys, 1, 2), -1);
  // With no masters to compare, the result is 100000, more than any two 16-bit coordinates can be
  // apart (65535).
  EXPECT_EQ(NodeDistance(on, ys, 1, 0), 100000);
}

// A link becomes a hint by taking the first node's coordinate as position and the difference to
// the second as width. A negative second node is a marker for a ghost, which has one node and a
// fixed width.
TEST(HintValuesTest, LinkToHintEncodings) {
  // move 0,0 | line 100,200 | off 50,50 | line 7,-40
  auto c = Outline(1, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 200}}}, {nOFF, {{50, 50}}},
                       {nLINE, {{7, -40}}}});
  struct Case {
    const char* name;
    HLINK link;
    int direction;
    int ok;
    SHINT value;
  };
  // Node 1 lies at y 200. As a top ghost it gives (221, -21), because the position is the far end
  // and 221 - 21 leads back to the node; as a bottom ghost it gives (200, -20), with the node at
  // the position. Marker -7 on node 3 follows the top ghost rule: -40 + 21 = -19.
  const Case cases[] = {
      {"stem", {0, 1}, 1, 1, {0, 200}},
      {"stem named downwards", {1, 0}, 1, 1, {200, -200}},
      {"vertical stem", {3, 1}, 2, 1, {7, 93}},
      {"top ghost", {1, -1}, 1, 1, {221, -21}},
      {"bottom ghost", {1, -2}, 1, 1, {200, -20}},
      {"other negative marker is a top ghost", {3, -7}, 1, 1, {-19, -21}},
      {"node1 negative", {-1, 1}, 1, 0, {}},
      {"node1 past the end", {4, 1}, 1, 0, {}},
      {"node2 past the end", {0, 4}, 1, 0, {}},
  };
  for (const Case& k : cases) {
    // Starts with values that no case expects, so a call that reports success without writing its
    // result is caught.
    SHINT out(1234, 1234);
    EXPECT_EQ(k.link.ToHint(c.get(), &out, k.direction), k.ok) << k.name;
    if (k.ok) EXPECT_EQ(out, k.value) << k.name;
  }
  SHINT out;
  EXPECT_EQ(HLINK(0, 1).ToHint(nullptr, &out, 1), 0);
  // A node without points gives no coordinate.
  auto bare = Outline(1, {{nMOVE, {{0, 0}}}, {0x00, {{0, 0}}}});
  EXPECT_EQ(HLINK(0, 1).ToHint(bare.get(), &out, 1), 0);
  EXPECT_EQ(HLINK(1, -1).ToHint(bare.get(), &out, 1), 0);

  // The same coordinates as the outline above, in node order. ToHintFromPoints receives no count,
  // so its caller must make sure that the link's nodes lie inside the list.
  const SPOINT points[] = {{0, 0}, {100, 200}, {50, 50}, {7, -40}};
  SHINT p;
  EXPECT_EQ(HLINK(1, -1).ToHintFromPoints(points, &p, 1), 1);
  EXPECT_EQ(p, SHINT(221, -21));
  EXPECT_EQ(HLINK(3, -2).ToHintFromPoints(points, &p, 2), 1);
  EXPECT_EQ(p, SHINT(7, -20));
  EXPECT_EQ(HLINK(0, 3).ToHintFromPoints(points, &p, 1), 1);
  EXPECT_EQ(p, SHINT(0, -40));
  // Here only the markers -1 and -2 are accepted, unlike the outline form, which takes other
  // negative markers as top ghosts.
  EXPECT_EQ(HLINK(1, -3).ToHintFromPoints(points, &p, 1), 0);
  EXPECT_EQ(HLINK(-1, 2).ToHintFromPoints(points, &p, 1), 0);
}

// When nodes are inserted or removed, links must keep naming the same nodes. Negative ghost
// markers are not node numbers and stay as they are.
TEST(HintValuesTest, LinkRenumbering) {
  struct Case {
    const char* name;
    HLINK link;
    int op;  // 0 shift (a = first, b = delta), 1 remove (a = first, b = count), 2 swap
    int32_t a, b;
    int result;
    HLINK after;
  };
  // Shifting from node 5 by 2 leaves 3 alone and turns 7 into 9. Removing nodes 4 and 5 turns 9
  // into 7. If the removed range holds an end of the link, the result is 1 and the link is not
  // renumbered, so the caller has to act on that result.
  const Case cases[] = {
      {"shift moves nodes at and after first", {3, 7}, 0, 5, 2, 0, {3, 9}},
      {"shift at first", {5, 2}, 0, 5, 10, 0, {15, 2}},
      {"shift leaves the ghost marker", {6, -1}, 0, 0, 4, 0, {10, -1}},
      {"remove a node of the link", {3, 7}, 1, 6, 2, 1, {3, 7}},
      {"remove the last node of the range", {3, 7}, 1, 2, 2, 1, {3, 7}},
      {"remove before both", {3, 7}, 1, 0, 2, 0, {1, 5}},
      {"remove between", {3, 9}, 1, 4, 2, 0, {3, 7}},
      {"remove leaves the ghost marker", {5, -2}, 1, 0, 2, 0, {3, -2}},
      {"swap", {3, 7}, 2, 0, 0, 0, {7, 3}},
      {"swap keeps a ghost", {3, -1}, 2, 0, 0, 0, {3, -1}},
  };
  for (const Case& k : cases) {
    HLINK l = k.link;
    // Only RemoveNodes reports a result; for the other two operations the expected 0 is this
    // initial value.
    int result = 0;
    if (k.op == 0) l.ShiftNodes(k.a, k.b);
    if (k.op == 1) result = l.RemoveNodes(k.a, k.b);
    if (k.op == 2) l.Swap();
    EXPECT_EQ(result, k.result) << k.name;
    EXPECT_EQ(Text(l), Text(k.after)) << k.name;
  }
}

// FromHint looks for on-curve nodes on the two edges of a hint. An exact node beats one that is
// off by up to 3 units; among equally exact nodes the pair lying closer together wins, and a
// remaining tie goes to the earlier node.
TEST(HintValuesTest, FromHint) {
  const SPOINT o(0, 0);
  struct Case {
    const char* name;
    int masters;
    std::vector<N> nodes;
    // Position and width per master. A horizontal width of -20 needs a node at the position itself
    // and gives marker -2; -21 needs one at position plus width, 321 - 21 = 300, and gives marker
    // -1. In direction 2 a width of -20 is an ordinary stem, here from 100 to 80.
    Values hint;
    int direction;
    int ok;
    // A horizontal width of 20 is tried as a stem first. If only one edge has a node, the link
    // becomes a top ghost on that node: {709, 20} has its upper edge at 729, where node 2 comes
    // first, hence {2, -1}.
    HLINK link;
  };
  // In the wrap case the second edge is 32000 + 1000 = 33000, which 16 bits would turn into
  // -32536, exactly where node 1 lies; the sum must be formed in a wider type or a false link
  // appears. In the two-master miss, 304 and 295 are 4 and 5 units from 300, so even the nearer
  // master exceeds the limit of 3.
  const Case cases[] = {
      {"bottom ghost on an exact node",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{50, 100}}}, {nLINE, {{80, 100}}}},
       {{100, -20}}, 1, 1, {1, -2}},
      {"top ghost on the node 21 below its position",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{50, 300}}}}, {{321, -21}}, 1, 1, {1, -1}},
      {"ghost on two masters",
       2, {{nMOVE, {o, o}}, {nLINE, {{5, 100}, {5, 110}}}},
       {{100, -20}, {110, -20}}, 1, 1, {1, -2}},
      {"ghost without a node fails",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{50, 90}}}}, {{100, -20}}, 1, 0, {}},
      {"a vertical width -20 is a stem, not a ghost",
       1, {{nMOVE, {{100, 0}}}, {nLINE, {{80, 0}}}}, {{100, -20}}, 2, 1, {0, 1}},
      {"stem: the second node nearest to the first",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{100, 300}}}, {nLINE, {{0, 300}}}},
       {{0, 300}}, 1, 1, {0, 3}},
      {"a first node nearer to the second replaces the first match",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{1000, 0}}}, {nLINE, {{1000, 300}}}},
       {{0, 300}}, 1, 1, {1, 2}},
      {"an exact first edge beats an earlier near node",
       1, {{nMOVE, {{0, 1}}}, {nLINE, {{1000, 0}}}, {nLINE, {{1000, 300}}}},
       {{0, 300}}, 1, 1, {1, 2}},
      {"first edge found within 3 units",
       1, {{nMOVE, {{0, 3}}}, {nLINE, {{0, 300}}}}, {{0, 300}}, 1, 1, {0, 1}},
      {"first edge missed by 4 units",
       1, {{nMOVE, {{0, 4}}}, {nLINE, {{0, 300}}}}, {{0, 300}}, 1, 0, {}},
      {"second edge within 3 units",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 303}}}}, {{0, 300}}, 1, 1, {0, 1}},
      {"second edge missed by more than 3 on every master",
       2, {{nMOVE, {o, o}}, {nLINE, {{0, 304}, {0, 295}}}}, {{0, 300}, {0, 300}}, 1, 0, {}},
      {"of two nodes at distance 2, the one nearer on all masters wins",
       2,
       {{nMOVE, {o, o}}, {nLINE, {{500, 302}, {400, 302}}}, {nLINE, {{10, 302}, {20, 302}}}},
       {{0, 300}, {0, 300}}, 1, 1, {0, 2}},
      {"of two equally good nodes the first wins",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{-50, 300}}}, {nLINE, {{50, 300}}}},
       {{0, 300}}, 1, 1, {0, 1}},
      {"an exact node beats a node at distance 1 however near",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 301}}}, {nLINE, {{2000, 300}}}},
       {{0, 300}}, 1, 1, {0, 2}},
      {"off-curve nodes never qualify",
       1, {{nMOVE, {{0, 0}}}, {nOFF, {{0, 300}}}}, {{0, 300}}, 1, 0, {}},
      {"vertical width 20 without a second edge does not convert",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}}, {{0, 20}}, 2, 0, {}},
      {"horizontal width 20 without a second edge keeps a top-ghost link",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 100}}}}, {{0, 20}}, 1, 1, {0, -1}},
      {"horizontal width 20 with a second edge is a stem",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 20}}}}, {{0, 20}}, 1, 1, {0, 1}},
      // A cap height marked "709 20": the top of the letter lies on the upper edge.
      {"horizontal width 20 with nodes only on its upper edge is a top ghost there",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{94, 0}}}, {nLINE, {{94, 729}}}, {nLINE, {{0, 729}}}},
       {{709, 20}}, 1, 1, {2, -1}},
      {"the upper edge found within 3 units",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{94, 727}}}, {nLINE, {{0, 726}}}},
       {{709, 20}}, 1, 1, {1, -1}},
      {"the upper edge on two masters",
       2, {{nMOVE, {o, o}}, {nLINE, {{5, 524}, {5, 540}}}},
       {{504, 20}, {520, 20}}, 1, 1, {1, -1}},
      {"horizontal width 20 with neither edge on a node fails",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 100}}}}, {{709, 20}}, 1, 0, {}},
      {"a bottom ghost with a node only 20 above its position fails",
       1, {{nMOVE, {{0, 0}}}, {nLINE, {{0, 80}}}}, {{100, -20}}, 1, 0, {}},
      {"vertical width 20 with nodes only on its right edge does not convert",
       1, {{nMOVE, {{120, 0}}}, {nLINE, {{120, 100}}}}, {{100, 20}}, 2, 0, {}},
      {"an edge beyond the 16-bit range does not wrap",
       1, {{nMOVE, {{0, 32000}}}, {nLINE, {{0, -32536}}}}, {{32000, 1000}}, 1, 0, {}},
      {"empty outline", 1, {}, {{0, 300}}, 1, 0, {}},
  };
  for (const Case& k : cases) {
    auto c = Outline(k.masters, k.nodes);
    // No case expects node 99, so a success that leaves the link unwritten shows up in the
    // comparison.
    HLINK out(99, 99);
    EXPECT_EQ(HLINK::FromHint(c.get(), k.hint.data(), k.direction, &out), k.ok) << k.name;
    if (k.ok) EXPECT_EQ(Text(out), Text(k.link)) << k.name;
  }
  HLINK out;
  const SHINT hint(0, 300);
  EXPECT_EQ(HLINK::FromHint(nullptr, &hint, 1, &out), 0);
}

// --- Queries and edits ---

TEST(HintSetTest, FindAndFlipHints) {
  HINTSET s(2);
  AddHint(s, 1, {{100, 50}, {110, 60}});
  // These values are searched for again with direction 3, so that a search falling back to the
  // vertical list would find them and fail the case.
  AddHint(s, 2, {{5, 5}, {5, 5}});
  struct Case {
    const char* name;
    int direction;
    Values values;
    int32_t found;
  };
  // Two hints are equal if they have the same two edges on every master, whichever edge is named
  // first: (100, 50) and (150, -50) both span 100 to 150. The form may differ from master to
  // master, but one differing width, 61 for 60, rules the hint out.
  const Case cases[] = {
      {"as stored", 1, {{100, 50}, {110, 60}}, 0},
      {"edges named the other way round", 1, {{150, -50}, {170, -60}}, 0},
      {"each master in either form", 1, {{150, -50}, {110, 60}}, 0},
      {"one master differs", 1, {{100, 50}, {110, 61}}, -1},
      {"other direction", 2, {{100, 50}, {110, 60}}, -1},
      {"direction 3 finds nothing", 3, {{5, 5}, {5, 5}}, -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(s.FindHint(k.direction, k.values.data()), k.found) << k.name;

  // Flipping moves the position to the other edge and negates the width on every master: 100 + 50
  // = 150 with width -50. A second flip restores the stored values.
  EXPECT_EQ(s.FlipHint(0, 1), 1);
  EXPECT_EQ(HintAt(s, 1, 0), (Values{{150, -50}, {170, -60}}));
  EXPECT_EQ(s.FlipHint(0, 1), 1);
  EXPECT_EQ(HintAt(s, 1, 0), (Values{{100, 50}, {110, 60}}));
  // Invalid indexes fail without growing the array.
  EXPECT_EQ(s.FlipHint(1, 1), 0);
  // An index of -1 must be refused as well as one equal to the count; the counts below would show
  // a slot added by mistake.
  EXPECT_EQ(s.FlipHint(-1, 2), 0);
  EXPECT_EQ(s.hhints.count, 1);
  EXPECT_EQ(s.vhints.count, 1);
}

// The last argument of CheckLink asks for the ends to be exchanged; with 0 the call just tells
// whether the link exists.
TEST(HintSetTest, CheckLinkAndFindLink) {
  HINTSET s;
  EXPECT_EQ(s.CheckLink(0, 1, 1), 0);  // no array
  AddLink(s, 1, {2, 5});
  AddLink(s, 1, {3, -1});
  EXPECT_EQ(s.CheckLink(0, 1, 0), 1);
  EXPECT_EQ(Text(LinksOf(s, 1)[0]), "2,5");
  EXPECT_EQ(s.CheckLink(0, 1, 1), 1);
  EXPECT_EQ(Text(LinksOf(s, 1)[0]), "5,2");
  // A ghost has no second node to exchange with, so the request fails and the link keeps its
  // marker at the second place.
  EXPECT_EQ(s.CheckLink(1, 1, 1), 0);  // ghost
  EXPECT_EQ(s.CheckLink(2, 1, 1), 0);
  EXPECT_EQ(s.CheckLink(-1, 1, 1), 0);
  EXPECT_EQ(s.hlinks->count, 2);
  EXPECT_EQ(s.CheckLink(0, 2, 0), 0);

  // The link is stored as 5,2 by now. FindLink compares the ends in either order, for ghosts too,
  // but the markers -1 and -2 remain distinct.
  EXPECT_EQ(FindLink(s.hlinks.get(), {2, 5}), 0);
  EXPECT_EQ(FindLink(s.hlinks.get(), {5, 2}), 0);
  EXPECT_EQ(FindLink(s.hlinks.get(), {3, -1}), 1);
  EXPECT_EQ(FindLink(s.hlinks.get(), {-1, 3}), 1);
  EXPECT_EQ(FindLink(s.hlinks.get(), {3, -2}), -1);
  EXPECT_EQ(FindLink(nullptr, {2, 5}), -1);
}

// Converts single entries in both directions. Each conversion removes the entry from its list, so
// the indexes behind it move down by one.
TEST(HintSetTest, LinkToHintAndBack) {
  auto box = Box();
  HINTSET s;
  AddLink(s, 1, {0, 3});
  AddLink(s, 1, {7, 1});  // names a node the outline does not have
  AddLink(s, 2, {0, 1});
  AddRecord(s, REPLACERECORD::kHorizontal, 0);

  EXPECT_EQ(s.LinkToHint(box.get(), 2, 1), 0);  // no such link
  // Link 0 gives the hint (0, 300). The link {7, 1} then becomes link 0, which is why the next
  // conversion uses index 0 again.
  EXPECT_EQ(s.LinkToHint(box.get(), 0, 1), 1);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{0, 300}}}));
  EXPECT_EQ(LinksOf(s, 1).size(), 1u);
  // The outside link leaves without a hint.
  EXPECT_EQ(s.LinkToHint(box.get(), 0, 1), 1);
  EXPECT_EQ(s.hhints.count, 1);
  ASSERT_NE(s.hlinks, nullptr);  // emptied, not deleted
  EXPECT_EQ(s.hlinks->count, 0);

  EXPECT_EQ(s.HintToLink(box.get(), 1, 1, 1), 0);  // no such hint
  // With 0 as the last argument the call reports that the hint can be converted but changes
  // neither the hints nor the program.
  EXPECT_EQ(s.HintToLink(box.get(), 0, 1, 0), 1);  // a test only
  EXPECT_EQ(s.hhints.count, 1);
  EXPECT_EQ(s.replaceTable.count, 1);
  // The real conversion also empties the replacement program, since its records refer to hints by
  // number and the hint has left the list. LinkToHint above left the program alone.
  EXPECT_EQ(s.HintToLink(box.get(), 0, 1, 1), 1);
  EXPECT_EQ(s.hhints.count, 0);
  // Nodes 2 and 3 both lie at y 300; node 3 is directly above node 0, so it is chosen as the
  // second end.
  EXPECT_EQ(Text(LinksOf(s, 1).at(0)), "0,3");
  EXPECT_EQ(s.replaceTable.count, 0);

  // A hint on no nodes stays.
  AddHint(s, 2, {{40, 10}});
  // No node has an x within 3 units of 40, so the hint is kept.
  EXPECT_EQ(s.HintToLink(box.get(), 0, 2, 1), 0);
  EXPECT_EQ(s.vhints.count, 1);
}

TEST(HintSetTest, LinksToHintsAndHintsToLinks) {
  auto box = Box();
  HINTSET s;
  EXPECT_EQ(s.LinksToHints(box.get()), 0);
  AddHint(s, 1, {{0, 300}});  // the same stem as the first link
  // This gives (300, -300), the edges of the existing hint (0, 300) named from the top, so no
  // second hint is added.
  AddLink(s, 1, {3, 0});
  AddLink(s, 1, {3, -1});
  AddLink(s, 1, {9, 0});  // outside: dropped
  AddLink(s, 2, {1, 0});
  EXPECT_EQ(s.LinksToHints(box.get()), 1);
  // Converting all links deletes both arrays, whereas LinkToHint leaves an emptied array behind.
  EXPECT_EQ(s.hlinks, nullptr);
  EXPECT_EQ(s.vlinks, nullptr);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{0, 300}}, {{321, -21}}}));
  EXPECT_EQ(AllHints(s, 2), (std::vector<Values>{{{100, -100}}}));

  AddHint(s, 1, {{500, 40}});  // on no nodes
  AddRecord(s, REPLACERECORD::kHorizontal, 0);
  // The two numbers are the first hint to convert in each direction, and -1 leaves a direction
  // out. Hint 0 stays although it lies on nodes; (321, -21) becomes a ghost link; (500, 40) finds
  // no node and stays.
  EXPECT_EQ(s.HintsToLinks(box.get(), 1, -1), 1);  // from the second horizontal hint; no vertical
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{0, 300}}, {{500, 40}}}));
  EXPECT_EQ(Text(LinksOf(s, 1).at(0)), "2,-1");  // the first node on the ghost's edge
  EXPECT_EQ(s.vhints.count, 1);
  EXPECT_EQ(s.replaceTable.count, 0);

  AddRecord(s, REPLACERECORD::kHorizontal, 0);
  // Only (500, 40) is left from index 1 on, and there is no second vertical hint. As nothing is
  // renumbered, the program remains valid and is kept.
  EXPECT_EQ(s.HintsToLinks(box.get(), 1, 1), 0);  // nothing converts: the table stays
  EXPECT_EQ(s.replaceTable.count, 1);
  EXPECT_EQ(s.HintsToLinks(box.get(), 0, 0), 1);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{500, 40}}}));
  EXPECT_EQ(LinksOf(s, 1).size(), 2u);
  EXPECT_EQ(Text(LinksOf(s, 2).at(0)), "1,0");
}

TEST(HintSetTest, HintsToLinksAddsEachLinkOnce) {
  auto box = Box();
  HINTSET s;
  AddLink(s, 1, {3, 0});
  AddHint(s, 1, {{0, 300}});
  AddHint(s, 1, {{300, -300}});  // the same stem seen from its top edge: other nodes
  // (0, 300) converts to 0,3, which the set already has as 3,0, so the hint goes without a new
  // link. (300, -300) starts at node 2, the first at y 300, and pairs with node 1 below it, which
  // gives the new link 2,1.
  EXPECT_EQ(s.HintsToLinks(box.get(), 0, -1), 1);
  EXPECT_EQ(s.hhints.count, 0);
  ASSERT_EQ(LinksOf(s, 1).size(), 2u);
  EXPECT_EQ(Text(LinksOf(s, 1)[0]), "3,0");
  EXPECT_EQ(Text(LinksOf(s, 1)[1]), "2,1");
}

// ExpandLinks turns links into hints for a while and RestoreLinks turns them back. The saved
// counts mark where the added hints begin, so hints that were there before are not converted.
TEST(HintSetTest, ExpandAndRestoreLinks) {
  auto box = Box();
  HINTSET s;
  AddHint(s, 1, {{500, 40}});
  AddLink(s, 1, {0, 3});
  AddLink(s, 2, {0, 1});
  AddRecord(s, REPLACERECORD::kHorizontal, 1);

  // The counts before expansion are 1 horizontal and 0 vertical, so (0, 300) at index 1 and (0,
  // 100) at index 0 are the ones to restore. The program is emptied and does not come back with
  // the links.
  s.ExpandLinks(box.get());
  EXPECT_EQ(s.expandDepth, 1);
  EXPECT_EQ(s.savedHCount, 1);
  EXPECT_EQ(s.savedVCount, 0);
  EXPECT_EQ(s.hlinks, nullptr);
  EXPECT_EQ(s.replaceTable.count, 0);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{500, 40}}, {{0, 300}}}));
  EXPECT_EQ(AllHints(s, 2), (std::vector<Values>{{{0, 100}}}));

  // Nested: no links are left, so nothing happens, and the first restore converts.
  s.ExpandLinks(box.get());
  EXPECT_EQ(s.expandDepth, 1);
  s.RestoreLinks(box.get());
  EXPECT_EQ(s.expandDepth, 0);
  EXPECT_EQ(s.savedHCount, -1);
  EXPECT_EQ(s.savedVCount, -1);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{500, 40}}}));
  EXPECT_EQ(s.vhints.count, 0);
  EXPECT_EQ(Text(LinksOf(s, 1).at(0)), "0,3");
  EXPECT_EQ(Text(LinksOf(s, 2).at(0)), "0,1");
  // A restore without a pending expansion must change nothing; in particular the depth does not go
  // below 0.
  s.RestoreLinks(box.get());
  EXPECT_EQ(s.expandDepth, 0);
  EXPECT_EQ(LinksOf(s, 1).size(), 1u);

  // Without links nothing happens either way; a hint on nodes stays a hint.
  HINTSET plain;
  // This hint lies on nodes 0 and 3 and could become a link, so its survival shows that
  // RestoreLinks does nothing at depth 0.
  AddHint(plain, 1, {{0, 300}});
  plain.ExpandLinks(box.get());
  EXPECT_EQ(plain.expandDepth, 0);
  EXPECT_EQ(plain.savedHCount, -1);
  plain.RestoreLinks(box.get());
  EXPECT_EQ(plain.hhints.count, 1);
  EXPECT_EQ(plain.hlinks, nullptr);
}

TEST(HintSetTest, CountAndGatherHints) {
  auto box = Box();
  HINTSET s;
  AddHint(s, 1, {{300, -21}});
  AddHint(s, 1, {{300, -20}});
  AddHint(s, 1, {{300, -40}});
  AddHint(s, 1, {{300, 40}});
  AddHint(s, 2, {{300, -21}});
  AddHint(s, 2, {{300, -40}});
  AddLink(s, 1, {3, 0});
  AddLink(s, 1, {8, 0});  // outside the outline
  HINTSET other(2);
  AddHint(other, 2, {{10, -5}, {20, -6}});
  AddLink(other, 2, {0, 1});  // not gathered, but counted

  int32_t hn = -1, vn = -1;
  // The counts are meant for sizing the buffers: horizontally 4 hints + 2 links = 6, vertically 2
  // hints + 1 hint and 1 link of the other set = 4. GatherHints may write fewer rows and then sets
  // the counts to what it wrote.
  s.CountHints(&hn, &vn, &other);
  EXPECT_EQ(hn, 6);
  EXPECT_EQ(vn, 4);

  std::vector<HINTROW> h(static_cast<size_t>(hn)), v(static_cast<size_t>(vn));
  // The last argument asks for positive widths: (300, -40) becomes (260, 40) and the link's (300,
  // -300) becomes (0, 300). Horizontal widths of -20 and -21 are left negative because they denote
  // ghosts.
  s.GatherHints(box.get(), h.data(), v.data(), &hn, &vn, &other, 1);
  ASSERT_EQ(hn, 6);
  ASSERT_EQ(vn, 3);
  // The link outside the outline still takes a row, filled with zeros. Dropping it would shift the
  // numbers of later links away from those used in the replacement records.
  const SHINT expectH[] = {{300, -21}, {300, -20}, {260, 40}, {300, 40}, {0, 300}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(h[size_t(i)][0], expectH[i]) << "horizontal " << i;
    // This set has one master, so the next place in the row must read as zero.
    EXPECT_EQ(h[size_t(i)][1], SHINT(0, 0)) << "horizontal " << i;
  }
  // Vertical records have no ghost exception; the other set's come first.
  EXPECT_EQ(v[0][0], SHINT(5, 5));
  EXPECT_EQ(v[0][1], SHINT(14, 6));
  // Vertical -21 is an ordinary width: 300 - 21 = 279, width 21.
  EXPECT_EQ(v[1][0], SHINT(279, 21));
  EXPECT_EQ(v[2][0], SHINT(260, 40));

  // Without normalisation or an outline: values as stored, no links.
  s.GatherHints(nullptr, h.data(), v.data(), &hn, &vn, nullptr, 0);
  EXPECT_EQ(hn, 4);
  EXPECT_EQ(vn, 2);
  EXPECT_EQ(h[2][0], SHINT(300, -40));
}

// --- Appending another set ---

TEST(HintSetTest, AppendSetRenumbers) {
  // One horizontal and one vertical hint stand in front of the appended ones, so the other
  // program's indexes rise by 1 in both directions, while its nodes rise by the offset 12.
  HINTSET s;
  AddHint(s, 1, {{10, 20}});
  AddHint(s, 2, {{30, 40}});
  HINTSET other;
  AddHint(other, 1, {{50, 60}});
  AddLink(other, 1, {3, 5});
  AddLink(other, 1, {4, -1});
  AddRecord(other, REPLACERECORD::kHorizontal, 0);
  AddRecord(other, REPLACERECORD::kPoint, 7);
  AddRecord(other, REPLACERECORD::kHorizontal, 2);
  AddRecord(other, REPLACERECORD::kPoint, -7);
  AddRecord(other, REPLACERECORD::kVertical, 0);
  AddRecord(other, REPLACERECORD::kPoint, 0);

  // H2 of the other set is its second link, counted after its one hint, and becomes H3. Points
  // keep their sign while the offset is added to the magnitude: 7 gives 19 and -7 gives -19. An
  // index of 0 is handled like a negative one and gives -12.
  EXPECT_EQ(s.AppendSet(other, 12), 1);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{10, 20}}, {{50, 60}}}));
  EXPECT_EQ(Text(LinksOf(s, 1).at(0)), "15,17");
  EXPECT_EQ(Text(LinksOf(s, 1).at(1)), "16,-1");
  EXPECT_EQ(s.vlinks, nullptr);
  // This set's hints in force from the start, then the other's program.
  const std::vector<REPLACERECORD> expect = {R(1, 0), R(2, 0),  R(255, 12),  R(1, 1),
                                             R(255, 19), R(1, 3), R(255, -19), R(2, 1),
                                             R(255, -12)};
  EXPECT_EQ(Records(s), expect);
}

TEST(HintSetTest, AppendSetWithoutPrograms) {
  HINTSET s;
  AddHint(s, 1, {{10, 20}});
  AddLink(s, 1, {0, 1});
  AddHint(s, 2, {{30, 40}});
  HINTSET other;
  AddHint(other, 1, {{50, 60}});
  AddLink(other, 2, {0, 2});
  AddHint(other, 2, {{70, 80}});
  EXPECT_EQ(s.AppendSet(other, 4), 1);
  // Both tables empty: each set's hints and links are named explicitly.
  const std::vector<REPLACERECORD> expect = {R(1, 0), R(1, 1), R(2, 0), R(255, 4),
                                             R(1, 2), R(2, 1), R(2, 2)};
  EXPECT_EQ(Records(s), expect);
  // Link nodes get the offset even without a program: 0 and 2 become 4 and 6.
  EXPECT_EQ(Text(LinksOf(s, 2).at(0)), "4,6");
}

TEST(HintSetTest, AppendSetEdgeCases) {
  HINTSET other;
  AddHint(other, 1, {{50, 60}});
  AddLink(other, 1, {3, 5});
  AddRecord(other, REPLACERECORD::kHorizontal, 0);
  AddRecord(other, REPLACERECORD::kPoint, -2);

  // An empty set becomes a copy, its nodes moved to the offset.
  HINTSET empty;
  // With nothing in front, no opening group and no point at node 12 are needed; the program is
  // copied with its point moved from -2 to -14.
  EXPECT_EQ(empty.AppendSet(other, 12), 1);
  EXPECT_EQ(AllHints(empty, 1), AllHints(other, 1));
  EXPECT_EQ(Text(LinksOf(empty, 1).at(0)), "15,17");
  EXPECT_EQ(Records(empty), (std::vector<REPLACERECORD>{R(1, 0), R(255, -14)}));

  // Nothing to append.
  HINTSET s;
  AddHint(s, 1, {{10, 20}});
  HINTSET none;
  none.hlinks = std::make_unique<EXARRAY<HLINK>>();  // an empty array is no link
  EXPECT_EQ(s.AppendSet(none, 3), 0);
  EXPECT_EQ(s.hhints.count, 1);
  EXPECT_EQ(s.replaceTable.count, 0);

  // Different master counts are refused.
  HINTSET two(2);
  // Slots of two values cannot go into an array of one-value slots, so the call returns 0 and
  // leaves the set as it was.
  AddHint(two, 1, {{1, 2}, {3, 4}});
  EXPECT_EQ(s.AppendSet(two, 3), 0);
  EXPECT_EQ(s.hhints.count, 1);

  // Appending a set to itself.
  EXPECT_EQ(s.AppendSet(s, 5), 1);
  EXPECT_EQ(AllHints(s, 1), (std::vector<Values>{{{10, 20}}, {{10, 20}}}));
  EXPECT_EQ(Records(s), (std::vector<REPLACERECORD>{R(1, 0), R(255, 5), R(1, 1)}));
}

// --- Replacement table ---

TEST(HintSetTest, ReplacementTableSearches) {
  // Table positions after the calls below: 0 H0, 1 V0, 2 @7, 3 H1, 4 @-12, 5 V1, 6 H0. The
  // expected results refer to these positions.
  HINTSET s;
  // Group from the start, then groups at nodes 7 and 12 (the sign is the program's).
  AddRecord(s, 1, 0);
  AddRecord(s, 2, 0);
  AddRecord(s, 255, 7);
  AddRecord(s, 1, 1);
  AddRecord(s, 255, -12);
  AddRecord(s, 2, 1);
  AddRecord(s, 1, 0);

  struct Find {
    int type;
    int32_t index, start, found;
  };
  // The search runs from `start` and ends at the next point record, so it stays within one group:
  // H1 is not found from 0 because the point at position 2 stops it, but it is found from 3. A
  // point record itself can still be looked for, as {255, 7} shows.
  const Find finds[] = {{1, 0, 0, 0}, {2, 0, 0, 1}, {1, 1, 0, -1}, {1, 1, 3, 3},
                        {1, 0, 3, -1}, {1, 0, 5, 6}, {255, 7, 0, 2}, {2, 1, -4, -1}};
  for (const Find& f : finds)
    EXPECT_EQ(s.FindReplaceRecord(f.type, f.index, f.start), f.found)
        << f.type << " " << f.index << " from " << f.start;

  EXPECT_EQ(s.FindReplacePoint(7), 2);
  // The argument is a node number and is compared with the magnitude of the record, so 12 finds
  // @-12 while -12 finds nothing.
  EXPECT_EQ(s.FindReplacePoint(12), 4);
  EXPECT_EQ(s.FindReplacePoint(-12), -1);
  EXPECT_EQ(s.FindReplacePoint(0), -1);

  // The result is the position of the group's first record, just behind its point. Nodes 7 to 11
  // use position 3, and nodes from 12 on, even far beyond, use the last group at 5.
  const int32_t groups[][2] = {{0, 0}, {6, 0}, {7, 3}, {11, 3}, {12, 5}, {400, 5}};
  for (auto [node, group] : groups) EXPECT_EQ(s.ReplaceGroupAt(node), group) << "node " << node;

  s.ClearReplaceTable();
  EXPECT_EQ(s.replaceTable.count, 0);
  // Clearing also releases the storage, not just the count.
  EXPECT_EQ(s.replaceTable.data(), nullptr);
  EXPECT_EQ(s.ReplaceGroupAt(5), 0);
}

// --- Copies and master changes ---

TEST(HintSetTest, OneMasterCopies) {
  HINTSET s(2);
  AddHint(s, 1, {{100, 50}, {201, 70}});
  AddHint(s, 2, {{10, 20}, {30, 40}});
  AddLink(s, 1, {1, 2});
  AddRecord(s, 1, 0);
  WEIGHTVECTOR w(2);
  w.x[0] = 0.75, w.x[1] = 0.25;  // vertical hints blend by x
  w.y[0] = 0.5, w.y[1] = 0.5;    // horizontal ones by y

  // A master number from 0 up copies that column of each hint; -1 asks for a blend by the weights.
  // Links and program carry over because the hints keep their order.
  HINTSET one(s, 1, nullptr);
  EXPECT_EQ(one.masters, 1);
  EXPECT_EQ(AllHints(one, 1), (std::vector<Values>{{{201, 70}}}));
  EXPECT_EQ(AllHints(one, 2), (std::vector<Values>{{{30, 40}}}));
  EXPECT_EQ(Text(LinksOf(one, 1).at(0)), "1,2");
  EXPECT_EQ(one.replaceTable.count, 1);

  HINTSET blend(s, -1, &w);
  EXPECT_EQ(AllHints(blend, 1), (std::vector<Values>{{{150, 60}}}));  // 150.5 rounds down
  // Blended by x: 10 * 0.75 + 30 * 0.25 = 15 and 20 * 0.75 + 40 * 0.25 = 25.
  EXPECT_EQ(AllHints(blend, 2), (std::vector<Values>{{{15, 25}}}));
  EXPECT_EQ(blend.replaceTable.count, 1);

  // Weights for more masters than the set has: the extra ones are ignored.
  WEIGHTVECTOR wide(16);
  // The surplus weights are made huge so that using even one of them would visibly change the
  // blended values.
  for (int m = 2; m < 16; ++m) wide.y[m] = 1000.0;
  HINTSET clipped(s, -1, &wide);
  EXPECT_EQ(AllHints(clipped, 1), (std::vector<Values>{{{100, 50}}}));

  // The blend without weights: the links only, the program only without hints.
  HINTSET bare(s, -1, nullptr);
  EXPECT_EQ(bare.hhints.count + bare.vhints.count, 0);
  EXPECT_EQ(LinksOf(bare, 1).size(), 1u);
  // No hints were copied, so records that number them would point at the wrong entries. The set
  // below has links only, its numbers stay right, and its program is kept.
  EXPECT_EQ(bare.replaceTable.count, 0);
  HINTSET linksOnly(2);
  AddLink(linksOnly, 2, {0, 1});
  AddRecord(linksOnly, 2, 0);
  HINTSET bareLinks(linksOnly, -1, nullptr);
  EXPECT_EQ(LinksOf(bareLinks, 2).size(), 1u);
  EXPECT_EQ(bareLinks.replaceTable.count, 1);

  HINTSET missing(s, 2, nullptr);  // a master the set does not have
  EXPECT_EQ(missing.hhints.count, 0);
}

TEST(HintSetTest, AssignDoubleRemasterExpand) {
  HINTSET s(2);
  AddHint(s, 1, {{100, 50}, {201, 70}});
  AddHint(s, 2, {{10, 20}, {31, 40}});
  AddLink(s, 2, {1, 2});
  AddRecord(s, 2, 0);

  // Starts with another master count and a link of its own, so that anything Assign fails to
  // replace is noticed.
  HINTSET copy(5);
  AddLink(copy, 1, {4, 4});
  copy.Assign(&s);
  EXPECT_EQ(copy.masters, 2);
  EXPECT_EQ(AllHints(copy, 1), AllHints(s, 1));
  EXPECT_EQ(AllHints(copy, 2), AllHints(s, 2));
  EXPECT_EQ(copy.hlinks, nullptr);
  EXPECT_EQ(LinksOf(copy, 2).size(), 1u);
  // The links must be a separate copy, since each set owns its own array.
  EXPECT_NE(copy.vlinks.get(), s.vlinks.get());
  EXPECT_EQ(Records(copy), Records(s));
  copy.Assign(nullptr);
  EXPECT_EQ(copy.masters, 1);
  EXPECT_EQ(copy.hhints.count + copy.vhints.count, 0);
  // The slot width has to follow the master count, or later hints would be stored with the wrong
  // stride.
  EXPECT_EQ(copy.hhints.width, 1);
  EXPECT_EQ(copy.vlinks, nullptr);
  EXPECT_EQ(copy.replaceTable.count, 1);  // kept

  auto doubled = s.DoubleMasters();
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->masters, 4);
  EXPECT_EQ(HintAt(*doubled, 1, 0), (Values{{100, 50}, {201, 70}, {100, 50}, {201, 70}}));
  EXPECT_EQ(LinksOf(*doubled, 2).size(), 1u);
  EXPECT_EQ(Records(*doubled), Records(s));
  // A set holds at most 16 masters, so 32 is refused with null.
  EXPECT_EQ(HINTSET(16).DoubleMasters(), nullptr);

  // Two source masters for each new one: (0,1), (1,0) and (1,1). A new value is the first plus the
  // rounded fraction of the difference to the second.
  const int32_t pairs[] = {0, 1, 1, 0, 1, 1};
  auto re = s.Remaster(3, pairs, 0.5);
  ASSERT_NE(re, nullptr);
  EXPECT_EQ(re->masters, 3);
  // 100 + round(50.5) = 150; 201 + round(-50.5) = 150; widths 60 and 60.
  EXPECT_EQ(HintAt(*re, 1, 0), (Values{{150, 60}, {150, 60}, {201, 70}}));
  // Halves round down for either sign: 10 + round(10.5) = 20 and 31 + round(-10.5) = 20. Blending
  // halfway thus gives the same result from both sides.
  EXPECT_EQ(HintAt(*re, 2, 0), (Values{{20, 30}, {20, 30}, {31, 40}}));
  EXPECT_EQ(LinksOf(*re, 2).size(), 1u);
  const int32_t bad[] = {0, 2};
  // Master 2 does not exist in a set of two, so the pair is refused.
  EXPECT_EQ(s.Remaster(1, bad, 0.5), nullptr);
  // The count must be refused before the pairs are read, because this list holds only three.
  EXPECT_EQ(s.Remaster(17, pairs, 0.5), nullptr);
  EXPECT_EQ(s.Remaster(0, pairs, 0.5), nullptr);

  // Copies master 1 over all masters. The call below, for a layer that the set lacks, also returns
  // 2, so the result does not tell whether the layer exists.
  EXPECT_EQ(s.ExpandLayer(1), 2);
  EXPECT_EQ(HintAt(s, 1, 0), (Values{{201, 70}, {201, 70}}));
  EXPECT_EQ(HintAt(s, 2, 0), (Values{{31, 40}, {31, 40}}));
  EXPECT_EQ(s.ExpandLayer(5), 2);
}

// --- Hit tests ---

TEST(HintSetTest, HitTests) {
  auto box = Box();
  HINTSET s;
  AddHint(s, 1, {{100, 50}});
  AddHint(s, 2, {{20, 60}});
  AddLink(s, 1, {3, -1});  // top ghost at y 300: values (321, -21)
  AddLink(s, 1, {0, -2});  // bottom ghost at y 0
  AddLink(s, 2, {7, 0});   // outside the outline
  AddLink(s, 2, {0, 1});
  GEOMCONTEXT context;
  context.flags = GEOMCONTEXT::kShowHints;

  struct Case {
    const char* name;
    int kind;  // 0 hint, 1 link, 2 link from points
    int direction;
    SPOINT screen;
    // Expected hit: the hint or link number, which of its two ends was met, and the coordinate of
    // that end rather than of the cursor.
    int32_t index, edge, coordinate;
  };
  // The tolerance is 3 units, so y 102 meets the edge at 100 and 148 the one at 150, while 125
  // misses both. HitLink exchanges the ends of a top ghost so that its node at 300 is edge 0;
  // HitLinkPoints keeps the order of (321, -21), where 300 is edge 1.
  const Case cases[] = {
      {"first edge", 0, 1, {0, 102}, 0, 0, 100},
      {"second edge", 0, 1, {0, 148}, 0, 1, 150},
      {"between the edges", 0, 1, {0, 125}, -1, 0, 0},
      {"vertical hint by x", 0, 2, {79, 0}, 0, 1, 80},
      {"top ghost: node end is edge 0", 1, 1, {0, 300}, 0, 0, 300},
      {"top ghost: other end is edge 1", 1, 1, {0, 320}, 0, 1, 321},
      {"bottom ghost", 1, 1, {0, 1}, 1, 0, 0},
      {"link past an outside link", 1, 2, {100, 0}, 1, 1, 100},
      {"top ghost from points, not exchanged", 2, 1, {0, 300}, 0, 1, 300},
      {"link from points", 2, 2, {0, 0}, 1, 0, 0},
  };
  const SPOINT points[] = {{0, 0}, {100, 0}, {100, 300}, {0, 300}};
  for (const Case& k : cases) {
    int32_t edge = -5, coordinate = -5;
    int32_t index;
    if (k.kind == 0)
      index = s.HitHint(context, 3, k.screen, k.direction, &edge, &coordinate);
    else if (k.kind == 1)
      index = s.HitLink(context, box.get(), 3, k.screen, k.direction, &edge, &coordinate);
    else
      index = s.HitLinkPoints(context, points, 4, 3, k.screen, k.direction, &edge, &coordinate);
    EXPECT_EQ(index, k.index) << k.name;
    if (index < 0) continue;
    EXPECT_EQ(edge, k.edge) << k.name;
    EXPECT_EQ(coordinate, k.coordinate) << k.name;
  }

  int32_t edge = -5;
  // A point list too short for a link passes it over.
  EXPECT_EQ(s.HitLinkPoints(context, points, 3, 3, SPOINT(0, 0), 1, &edge), 1);
  edge = -5;
  context.master = 1;  // a master the set does not have
  EXPECT_EQ(s.HitHint(context, 3, SPOINT(0, 100), 1, &edge), -1);
  context.master = -1;  // the blend without weights
  EXPECT_EQ(s.HitHint(context, 3, SPOINT(0, 100), 1, &edge), -1);
  // Back to a valid master, so the following misses are due to the cleared flag alone.
  context.master = 0;
  context.flags = 0;
  EXPECT_EQ(s.HitHint(context, 3, SPOINT(0, 100), 1, &edge), -1);
  EXPECT_EQ(s.HitLink(context, box.get(), 3, SPOINT(0, 300), 1, &edge), -1);
  EXPECT_EQ(s.HitLinkPoints(context, points, 4, 3, SPOINT(0, 300), 1, &edge), -1);
  // None of the misses since the reset has written to the output.
  EXPECT_EQ(edge, -5);
  // The flag is set again, so this last miss comes from the null link array.
  context.flags = GEOMCONTEXT::kShowHints;
  HINTSET noLinks;
  EXPECT_EQ(noLinks.HitLink(context, box.get(), 3, SPOINT(0, 0), 1, &edge), -1);
}

// --- Stream forms ---

// A set with every kind of content, its values different on every master.
void Fill(HINTSET& s) {
  Values h, v;
  for (int m = 0; m < s.masters; ++m) {
    // Starts at -32768, the lowest 16-bit value, for master 0; the width in the next line starts
    // at the highest, 32767. An encoding that loses the limits fails the round trip.
    h.push_back(SHINT(int16_t(m * 1000 - 32768), -21));
    v.push_back(SHINT(int16_t(m * 7), int16_t(32767 - m)));
  }
  AddHint(s, 1, h);
  AddHint(s, 1, v);
  AddHint(s, 2, v);
  AddLink(s, 1, {3, -1});
  // Node numbers are wider than 16 bits, so 100000 has to survive.
  AddLink(s, 1, {100000, 2});
  AddLink(s, 2, {-7, 5});
  AddRecord(s, 1, 0);
  AddRecord(s, 255, -2000000);
  AddRecord(s, 2, 1);
  // A record of an unknown type is kept by the stream form, not filtered out.
  AddRecord(s, 0, 9);
}

TEST(HintSetTest, StreamRoundTrips) {
  for (int masters : {1, 16}) {
    HINTSET s(masters);
    Fill(s);
    BINSTREAM out;
    out.growable = true;
    // The two forms follow each other in one stream and have to be read back in the same order.
    // The master count is not written, so the reading set must be created with the right one.
    s.Write(out);
    s.WriteLinks(out);
    std::vector<uint8_t> bytes = Bytes(out);

    HINTSET back(masters);
    // Old content that Read has to replace rather than extend.
    AddHint(back, 1, Values(size_t(masters), SHINT(1, 1)));
    AddRecord(back, 1, 4);
    BINSTREAM in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(back.Read(in), 1) << masters;
    EXPECT_EQ(back.hlinks, nullptr) << "links are not part of the hint form";
    ASSERT_EQ(back.ReadLinks(in), 1) << masters;
    // Nothing left over shows that each reader takes exactly the bytes its writer produced.
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(AllHints(back, 1), AllHints(s, 1)) << masters;
    EXPECT_EQ(AllHints(back, 2), AllHints(s, 2)) << masters;
    EXPECT_EQ(Records(back), Records(s)) << masters;
    EXPECT_EQ(LinksOf(back, 1).size(), 2u);
    EXPECT_EQ(Text(LinksOf(back, 1)[1]), "100000,2");
    EXPECT_EQ(Text(LinksOf(back, 2).at(0)), "-7,5");
  }
}

TEST(HintSetTest, EmptyFormsAndZeroLinkCounts) {
  HINTSET empty;
  BINSTREAM out;
  out.growable = true;
  empty.Write(out);
  empty.WriteLinks(out);
  // Five counts of zero, one byte each: horizontal hints, vertical hints and records from Write,
  // then the two link counts from WriteLinks.
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{139, 139, 139, 139, 139}));

  // A zero count deletes the direction's links; a nonzero one replaces them.
  HINTSET s;
  AddLink(s, 1, {1, 2});
  AddLink(s, 2, {3, 4});
  AddLink(s, 2, {5, 6});
  BINSTREAM form;
  form.growable = true;
  form.WriteInt(0);
  form.WriteInt(1);
  form.WriteInt(8);
  form.WriteInt(9);
  std::vector<uint8_t> bytes = Bytes(form);
  BINSTREAM in;
  in.Attach(bytes.data(), int32_t(bytes.size()));
  EXPECT_EQ(s.ReadLinks(in), 1);
  EXPECT_EQ(s.hlinks, nullptr);
  ASSERT_NE(s.vlinks, nullptr);
  EXPECT_EQ(LinksOf(s, 2).size(), 1u);
  EXPECT_EQ(Text(LinksOf(s, 2)[0]), "8,9");
}

std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  BINSTREAM s;
  s.growable = true;
  for (int32_t v : values) s.WriteInt(v);
  return Bytes(s);
}

TEST(HintSetTest, ReadRefusesMalformedForms) {
  struct Case {
    const char* name;
    int masters;
    std::vector<uint8_t> form;
    bool links;
  };
  // One record: its type byte, then a five-byte index cut after its first byte.
  std::vector<uint8_t> withByte = Ints({0, 0, 1});
  withByte.insert(withByte.end(), {1, 255, 0});
  // Counts come from the stream and must be checked against the bytes left before memory is
  // reserved; 0x7FFFFFFF hints of 16 masters would overflow a 32-bit product. One hint of two
  // masters needs four numbers, so three are too few. The position 40000 is refused rather than
  // cut to 16 bits.
  const Case cases[] = {
      {"negative hint count", 1, Ints({-1, 0, 0}), false},
      {"huge hint count", 16, Ints({0x7FFFFFFF, 1, 2}), false},
      {"hint count beyond the bytes", 2, Ints({1, 10, 20, 30}), false},
      {"position beyond 16 bits", 1, Ints({1, 40000, 2, 0, 0}), false},
      {"negative record count", 1, Ints({0, 0, -3}), false},
      {"huge record count", 1, Ints({0, 0, 0x40000000, 1, 1}), false},
      {"record cut short", 1, withByte, false},
      {"missing vertical count", 1, Ints({0}), false},
      {"empty stream", 1, {}, false},
      {"negative link count", 1, Ints({-1, 0}), true},
      {"huge link count", 1, Ints({0x7FFFFFFF, 1, 2, 0}), true},
      {"link cut short", 1, Ints({1, 5}), true},
      {"missing vertical link count", 1, Ints({1, 5, 6}), true},
      {"empty link stream", 1, {}, true},
  };
  for (const Case& k : cases) {
    HINTSET s(k.masters);
    // The set is filled first, so empty lists afterwards show that a failed read discards old
    // content as well as what it had read so far.
    Fill(s);
    BINSTREAM in;
    in.Attach(k.form.data(), int32_t(k.form.size()));
    if (k.links) {
      EXPECT_EQ(s.ReadLinks(in), 0) << k.name;
      EXPECT_EQ(s.hlinks, nullptr) << k.name;
      // Both directions go even if the horizontal links were read in full, as with {1, 5, 6},
      // where only the vertical count is absent.
      EXPECT_EQ(s.vlinks, nullptr) << k.name;
      EXPECT_EQ(s.hhints.count, 2) << k.name;  // the hints are not this form's
    } else {
      EXPECT_EQ(s.Read(in), 0) << k.name;
      EXPECT_EQ(s.hhints.count, 0) << k.name;
      EXPECT_EQ(s.vhints.count, 0) << k.name;
      EXPECT_EQ(s.replaceTable.count, 0) << k.name;
      // The slot width is still right after the failure, so the set can take hints again.
      EXPECT_EQ(s.hhints.width, k.masters) << k.name;
    }
  }
}

TEST(HintSetTest, ReadRefusesASetOfImpossibleMasters) {
  // The form of one hint with 17 values and no records; a set holds 1 to 16
  // masters, so no reader may take it, nor any form for a set of none.
  std::vector<int32_t> values = {1};
  for (int m = 0; m < 17; ++m) values.insert(values.end(), {m, 30});
  // No vertical hints and no records follow, so the form is well formed apart from its number of
  // masters.
  values.insert(values.end(), {0, 0});
  BINSTREAM form;
  form.growable = true;
  for (int32_t v : values) form.WriteInt(v);
  const std::vector<uint8_t> seventeen = Bytes(form);
  // One hint with no values, then two zero counts. For a set of 0 masters this would parse
  // completely, so the master count itself has to be refused.
  const std::vector<uint8_t> oneEmpty = Ints({1, 0, 0});
  struct Case {
    const char* name;
    int32_t masters;
    const std::vector<uint8_t>& form;
  };
  for (const Case& c : {Case{"seventeen masters", 17, seventeen}, Case{"no masters", 0, oneEmpty},
                        Case{"negative masters", -2, oneEmpty}}) {
    HINTSET s(2);
    // Set directly on an existing set, so the arrays still have the width for two masters while
    // the count says otherwise.
    s.masters = c.masters;
    BINSTREAM in;
    in.Attach(c.form.data(), int32_t(c.form.size()));
    EXPECT_EQ(s.Read(in), 0) << c.name;
    EXPECT_EQ(s.hhints.count + s.vhints.count + s.replaceTable.count, 0) << c.name;
  }
}

TEST(HintValuesTest, ValueSlotsReadOnlyIntoTheirOwnWidth) {
  // Five hints of four masters would run past slots of one value each.
  std::vector<int32_t> values = {5};
  for (int k = 0; k < 5 * 4; ++k) values.insert(values.end(), {k, 10});
  BINSTREAM form;
  form.growable = true;
  for (int32_t v : values) form.WriteInt(v);
  const std::vector<uint8_t> bytes = Bytes(form);
  // Only slots as wide as the four masters are accepted. Width 8 would have room for the values
  // but is refused too, because hints would no longer start at multiples of four.
  for (int32_t width : {1, 4, 8}) {
    EXARRAY<SHINT> slots;
    slots.width = width;
    slots.Init(true);
    BINSTREAM in;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(ReadValueSlots(in, slots, 4), width == 4) << width;
    // Index 19 is the last of 5 * 4 values, so the whole form has been stored.
    if (width == 4) EXPECT_EQ(slots.data()[19], SHINT(19, 10));
  }
}

// Cuts both forms after each possible number of bytes, zero included. No part is optional at the
// end, so even a form short of one byte has to be refused without leaving partial content.
TEST(HintSetTest, EveryTruncationFails) {
  for (int masters : {1, 16}) {
    HINTSET s(masters);
    Fill(s);
    BINSTREAM hintForm, linkForm;
    hintForm.growable = linkForm.growable = true;
    s.Write(hintForm);
    s.WriteLinks(linkForm);
    for (bool links : {false, true}) {
      std::vector<uint8_t> bytes = Bytes(links ? linkForm : hintForm);
      for (size_t cut = 0; cut < bytes.size(); ++cut) {
        HINTSET back(masters);
        BINSTREAM in;
        in.Attach(bytes.data(), int32_t(cut));
        if (links) {
          EXPECT_EQ(back.ReadLinks(in), 0) << masters << " links cut at " << cut;
          EXPECT_EQ(back.hlinks, nullptr);
        } else {
          EXPECT_EQ(back.Read(in), 0) << masters << " hints cut at " << cut;
          EXPECT_EQ(back.hhints.count + back.vhints.count + back.replaceTable.count, 0);
        }
      }
    }
  }
}

}  // namespace
