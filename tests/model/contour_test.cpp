/*
 * Exercises CONTOUR outlines from the outside: node storage and editing, the optional offset
 * index, copying and blending of masters, the byte form, and the walk that feeds drawing
 * callbacks. Outlines are mostly built with AddNode and checked through Describe, which turns one
 * master into a line of text, so an expected string shows kinds, order and coordinates together.
 * Byte-form tests pass data through a BINSTREAM, either written by CONTOUR or put together by
 * hand. Walk tests receive the calls in a recorder and compare the whole sequence. A curve node
 * stores its end point as point 0 and its two control points as points 1 and 2.
 */
#include "model/contour.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/binstream.h"
#include "model/weightvector.h"
#include "support/outline_fixtures.h"

namespace {

using fixtures::AddNode;
using fixtures::Describe;
using fixtures::PathRecorder;

// move 0,0 | line 100,0 | curve 100,100 (120,20 120,80) | line 0,100 || move 300,300 | line 400,300
void TwoContours(CONTOUR& c) {
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nLINE, {{100, 0}});
  AddNode(c, nCURVE, {{100, 100}, {120, 20}, {120, 80}});
  AddNode(c, nLINE, {{0, 100}});
  AddNode(c, nMOVE, {{300, 300}});
  AddNode(c, nLINE, {{400, 300}});
}

// The stream is made growable so that Write can extend it as needed. The bytes are copied into the
// returned vector while the stream is still alive.
std::vector<uint8_t> FormOf(const CONTOUR& c) {
  BINSTREAM s;
  s.growable = true;
  c.Write(s);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

TEST(ContourTest, NodeSizes) {
  // A node takes 2 header bytes plus 4 bytes per point and master: a curve of 16 masters needs 2 +
  // 3 * 16 * 4 = 194, a line of one master 2 + 4 = 6.
  EXPECT_EQ(NODE::Size(nCURVE, 16), 194);
  EXPECT_EQ(NODE::Size(nLINE, 1), 6);
  CONTOUR c(16);
  EXPECT_EQ(c.GrowStep(), 16 * 32 + 8);
  AddNode(c, nMOVE, {{1, 2}});
  AddNode(c, nCURVE, {{1, 2}, {3, 4}, {5, 6}});
  EXPECT_EQ(c.UsedBytes(), 66 + 194);
  // Point takes the point number, the master and the master count, which it needs because the
  // stride depends on it. The last point of the last master is the furthest one in the node, so a
  // wrong stride shows up here.
  EXPECT_EQ(c.GetNode(1)->Point(2, 15, 16), SPOINT(5, 6));
}

TEST(ContourTest, GetNodeBounds) {
  CONTOUR c;
  EXPECT_EQ(c.GetNode(0), nullptr);
  EXPECT_EQ(c.GetNode(-1), nullptr);
  c.ReserveTotal(4096);  // room but no nodes
  EXPECT_EQ(c.GetNode(0), nullptr);
  TwoContours(c);
  // An index of -1 gives the first node when there is one and null when the outline is empty. It
  // does not count back from the end.
  EXPECT_EQ(c.GetNode(-1), c.GetNode(0));
  EXPECT_EQ(c.GetNode(-1), reinterpret_cast<const NODE*>(c.Data()));
  EXPECT_EQ(c.GetNode(c.NodeCount()), nullptr);
  EXPECT_EQ(c.GetNode(5)->Point(0, 0, 1), SPOINT(400, 300));
}

TEST(ContourTest, IndexStaysInStepWithEveryEdit) {
  // Two outlines take the same random edits, one with its offset index on:
  // every node address must agree with a plain walk.
  std::mt19937 random(7);
  CONTOUR indexed(2), walked(2);
  // An empty outline has nothing to index, and adding the first node does not start an index
  // either. BuildIndex has to be called again once a node exists.
  indexed.BuildIndex();
  EXPECT_FALSE(indexed.IndexValid());  // nothing to index yet
  AddNode(indexed, nMOVE, {{0, 0}});
  AddNode(walked, nMOVE, {{0, 0}});
  EXPECT_FALSE(indexed.IndexValid());
  indexed.BuildIndex();
  ASSERT_TRUE(indexed.IndexValid());
  CONTOUR source(2);
  TwoContours(source);
  for (int step = 0; step < 400; ++step) {
    int n = indexed.NodeCount();
    // The position may equal the node count, which is a legal place to insert. The deletions take
    // it modulo n, which is never zero because an emptied outline is refilled at the end of the
    // step.
    int i = int(random() % uint32_t(n + 1));
    NODE_BUFFER b;
    b.node.header = random() % 2 ? nCURVE : nLINE;
    SetNodePoint(&b.node, 2, 0, SPOINT::Wrap(step, -step));
    SetNodePoint(&b.node, 2, 1, SPOINT::Wrap(step, 1));
    SetNodePoint(&b.node, 2, 2, SPOINT::Wrap(step, 2));
    switch (random() % 6) {
      case 0: indexed.InsertNode(&b.node, i), walked.InsertNode(&b.node, i); break;
      case 1: indexed.AppendNode(&b.node), walked.AppendNode(&b.node); break;
      case 2: indexed.DeleteNode(i % n), walked.DeleteNode(i % n); break;
      case 3: indexed.InsertNodes(source, i, 1, 3), walked.InsertNodes(source, i, 1, 3); break;
      case 4: indexed.AppendNodes(source, 2, 4), walked.AppendNodes(source, 2, 4); break;
      // The run of three may reach past the end. The error check below requires that this is
      // accepted and not treated as a bad index.
      case 5: indexed.DeleteNodes(i % n, 3), walked.DeleteNodes(i % n, 3); break;
    }
    ASSERT_EQ(indexed.Error(), 0);
    ASSERT_EQ(Describe(indexed, 1), Describe(walked, 1)) << "step " << step;
    // The outlines have separate buffers, so offsets from the start of the data are compared, not
    // addresses.
    for (int k = 0; k < indexed.NodeCount(); ++k)
      ASSERT_EQ(reinterpret_cast<const uint8_t*>(indexed.GetNode(k)) - indexed.Data(),
                reinterpret_cast<const uint8_t*>(walked.GetNode(k)) - walked.Data())
          << "step " << step << " node " << k;
    // A node goes in before the index is rebuilt, since BuildIndex on an empty outline leaves no
    // valid index.
    if (indexed.NodeCount() == 0) {
      AddNode(indexed, nMOVE, {{0, 0}});
      AddNode(walked, nMOVE, {{0, 0}});
      indexed.BuildIndex();
    }
  }
}

TEST(ContourTest, IndexAddressesLargeOutlines) {
  // 700 curve nodes of 16 masters: far beyond what 16-bit index entries reach.
  CONTOUR c(16);
  AddNode(c, nMOVE, {{0, 0}});
  for (int i = 1; i < 700; ++i)
    AddNode(c, nCURVE, [i](int k, int m) { return SPOINT::Wrap(i, k * 100 + m); });
  ASSERT_GT(c.UsedBytes(), 131072);
  c.BuildIndex();
  // Nodes start at 66 + (i - 1) * 194, so node 676 starts at 131016 and runs across 131072, while
  // node 699 starts at 135478. The x value identifies the node and y = 2 * 100 + 15 the point and
  // master.
  for (int i : {1, 500, 675, 676, 699}) {
    const NODE* n = c.GetNode(i);
    EXPECT_EQ(n->Kind(), nCURVE);
    EXPECT_EQ(n->Point(0, 0, 16).x, i);
    EXPECT_EQ(n->Point(2, 15, 16).y, 215);
  }
}

TEST(ContourTest, InsertAndAppendRuns) {
  CONTOUR c;
  AddNode(c, nMOVE, {{0, 0}});
  NODE_BUFFER b;
  b.node.header = nLINE;
  SetNodePoint(&b.node, 1, 0, SPOINT(5, 5));
  c.InsertNode(&b.node, 1);  // at the node count: appended
  EXPECT_EQ(Describe(c), "move 0,0 | line 5,5");

  CONTOUR source;
  TwoContours(source);
  CONTOUR empty;
  // The arguments are the first source node and the count, so this takes nodes 1 to 3.
  empty.AppendNodes(source, 1, 3);
  EXPECT_EQ(Describe(empty), "line 100,0 | curve 100,100 (120,20 120,80) | line 0,100");
  CONTOUR tail;
  tail.AppendNodes(source, 4, 10);  // more than there is: only what exists
  EXPECT_EQ(tail.NodeCount(), 2);
  EXPECT_EQ(tail.Error(), 0);
  CONTOUR last;
  last.AppendNodes(source, 5, 3);
  EXPECT_EQ(Describe(last), "line 400,300");
  EXPECT_EQ(last.Error(), 0);

  // The arguments are the target position, the first source node and the count: source nodes 4 and
  // 5 go in before node 1.
  c.InsertNodes(source, 1, 4, 2);
  EXPECT_EQ(Describe(c), "move 0,0 | move 300,300 | line 400,300 | line 5,5");
  // Nodes 2 and 3 are meant as they stood before the insertion. Making room at the front moves
  // them, so they must not be read from their old places afterwards.
  c.InsertNodes(c, 0, 2, 2);  // from itself
  EXPECT_EQ(Describe(c), "line 400,300 | line 5,5 | move 0,0 | move 300,300 | line 400,300 | line 5,5");
  c.DeleteNodes(1, 3);
  EXPECT_EQ(Describe(c), "line 400,300 | line 400,300 | line 5,5");
  // Neither -1 nor the node count names a node to delete, so both calls leave the three nodes
  // alone.
  c.DeleteNode(-1);
  c.DeleteNode(3);
  EXPECT_EQ(c.NodeCount(), 3);
}

TEST(ContourTest, ErrorsAreSticky) {
  CONTOUR one(1), two(2);
  AddNode(two, nMOVE, {{0, 0}});
  AddNode(two, nLINE, {{1, 1}});
  // Node size depends on the master count, so nodes cannot be taken over from an outline with a
  // different one.
  one.AppendNodes(two, 0, 2);
  EXPECT_EQ(one.Error(), CONTOUR::kMasterMismatch);
  EXPECT_EQ(AddNode(one, nMOVE, {{0, 0}}), nullptr);
  // Clear keeps the error, and only Init makes this outline usable again.
  one.Clear();
  EXPECT_EQ(one.Error(), CONTOUR::kMasterMismatch);
  one.Init(2);
  EXPECT_EQ(one.Error(), 0);
  // A start beyond the two existing nodes is an error, unlike a count that merely runs past the
  // end, which is cut short.
  one.AppendNodes(two, 5, 2);
  EXPECT_EQ(one.Error(), CONTOUR::kBadIndex);

  CONTOUR c;
  TwoContours(c);
  c.DeleteNodes(9, 2);
  EXPECT_EQ(c.Error(), CONTOUR::kBadIndex);
  c.DeleteNodes(0, 2);
  EXPECT_EQ(c.NodeCount(), 6);  // nothing removed while the error is set
}

TEST(ContourTest, CopyAdoptAndBlend) {
  CONTOUR a(2);
  // Master 0 gets the move at 0,0 and curve points k,1; master 1 gets 100,0 and 100 + k,11. The
  // blends below are worked out from these.
  AddNode(a, nMOVE, [](int, int m) { return SPOINT::Wrap(m * 100, 0); });
  AddNode(a, nCURVE, [](int k, int m) { return SPOINT::Wrap(m * 100 + k, 10 * m + 1); });
  a.GetNode(1)->header |= nSMOOTH;

  CONTOUR copy(1);
  copy.BuildIndex();
  // The copy takes over the master count of its source, here going from 1 to 2.
  copy.Copy(a);
  EXPECT_EQ(copy.Masters(), 2);
  EXPECT_EQ(Describe(copy, 1), Describe(a, 1));
  copy.AssignOutline(nullptr);
  EXPECT_EQ(copy.NodeCount(), 2);

  // A master number from 0 up picks that master alone and yields an outline of one master, with
  // connection flags such as nSMOOTH kept.
  CONTOUR master1(a, 1, nullptr);
  EXPECT_EQ(master1.Masters(), 1);
  EXPECT_EQ(Describe(master1), "move 100,0 | curve 100,11 (101,11 102,11)");
  EXPECT_EQ(master1.GetNode(1)->header & nCONNECTION_MASK, nSMOOTH);
  // Master -1 blends with the weights, x and y having their own: the curve's end point becomes (0
  // + 100) / 2 = 50 and (1 + 11) / 2 = 6.
  WEIGHTVECTOR half(2);
  half.x[0] = half.x[1] = half.y[0] = half.y[1] = 0.5;
  EXPECT_EQ(Describe(CONTOUR(a, -1, &half)), "move 50,0 | curve 50,6 (51,6 52,6)");
  // Without weights, or with a master that does not exist, the node kinds are kept and the points
  // become zero.
  EXPECT_EQ(Describe(CONTOUR(a, -1, nullptr)), "move 0,0 | curve 0,0 (0,0 0,0)");
  EXPECT_EQ(Describe(CONTOUR(a, 7, nullptr)), "move 0,0 | curve 0,0 (0,0 0,0)");

  CONTOUR taker;
  taker.BuildIndex();
  AddNode(taker, nMOVE, {{1, 1}});
  taker.BuildIndex();
  // The taker already has a node and an index of its own. Adopt replaces the node, brings the
  // master count along and must leave the index valid for the nodes taken over, while the giver
  // ends up empty and without data.
  taker.Adopt(copy);
  EXPECT_TRUE(taker.IndexValid());
  EXPECT_EQ(taker.Masters(), 2);
  EXPECT_EQ(taker.NodeCount(), 2);
  EXPECT_FALSE(copy.OwnsData());
  EXPECT_EQ(copy.NodeCount(), 0);
  copy.Adopt(taker);  // lent and taken back
  EXPECT_EQ(copy.NodeCount(), 2);
  EXPECT_TRUE(copy.OwnsData());
}

TEST(ContourTest, WriteReadRoundTrip) {
  for (int masters : {1, 16}) {
    CONTOUR c(masters);
    // Coordinates wrap to 16 bits, which puts neighbours at opposite ends of the range. With base
    // 32767 and one master, curve point 0 has x = 32767 and point 1 has 32774 wrapped to -32762,
    // which is 65529 away.
    auto at = [](int base) {
      return [base](int k, int m) { return SPOINT::Wrap(base + 7 * k - 3 * m, -base + m * k); };
    };
    AddNode(c, nMOVE, at(0));
    AddNode(c, nCURVE, at(32767));
    AddNode(c, nOFF, at(-32768));
    AddNode(c, nLINE, at(500));
    AddNode(c, nMOVE, at(-1000));
    AddNode(c, nLINE, at(2000));
    c.GetNode(1)->header |= nSMOOTH | nSELECTED;
    c.GetNode(3)->header |= nFIXED;
    c.GetNode(5)->header |= 0x2000;  // the lone bit a toggle can leave

    std::vector<uint8_t> form = FormOf(c);
    BINSTREAM s;
    s.Attach(form.data(), int32_t(form.size()));
    // Starting from 3 masters shows that Read takes the count from the form.
    CONTOUR back(3);
    EXPECT_EQ(back.Read(s), 1);
    EXPECT_EQ(s.GetSize(), int64_t(form.size()));
    EXPECT_EQ(back.Error(), 0);
    EXPECT_EQ(back.Masters(), masters);
    ASSERT_EQ(back.UsedBytes(), c.UsedBytes());
    // Selection is not part of the form, so it is cleared in the original before the headers are
    // compared.
    c.UnselectAll();
    for (int i = 0; i < c.NodeCount(); ++i) {
      EXPECT_EQ(back.GetNode(i)->header, c.GetNode(i)->header) << i;
      for (int m = 0; m < masters; ++m) EXPECT_EQ(Describe(back, m), Describe(c, m));
    }
  }
}

TEST(ContourTest, WriteUsesDeltasCarriedAcrossContours) {
  CONTOUR c;
  AddNode(c, nMOVE, {{10, 20}});
  AddNode(c, nMOVE, {{11, 20}});
  // Small numbers are stored as value + 139. The form opens with 1 master, 12 node bytes and 2
  // nodes, then gives each node as a kind byte and its differences. The second move is written as
  // 1,0 from 10,20 although it begins a new contour.
  EXPECT_EQ(FormOf(c), (std::vector<uint8_t>{140, 139 + 12, 139 + 2, 0, 149, 159, 0, 140, 139}));
}

// The three leading numbers are coded like those Write produces, while the rest goes in as raw
// bytes, so that a case can hold values Write would not emit. The byte count is the size of the
// nodes in memory, not of the stream.
std::vector<uint8_t> Form(int masters, int bytes, int count, std::vector<int> rest) {
  BINSTREAM s;
  s.growable = true;
  s.WriteInt(masters);
  s.WriteInt(bytes);
  s.WriteInt(count);
  for (int v : rest) s.WriteByte(uint8_t(v));
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

TEST(ContourTest, ReadRefusesMalformedForms) {
  // Per node: a kind byte, then coded x and y differences (139 is 0).
  struct Case {
    const char* name;
    std::vector<uint8_t> form;
  };
  // Each case aims at one check. For example, 70 is the right size for a one-point node of 17
  // masters (2 + 17 * 4), so only the master count can be refused there. In the truncated points,
  // 247 opens a two-byte number whose second byte is missing.
  const Case cases[] = {
      {"no masters", Form(0, 6, 1, {0, 139, 139})},
      {"seventeen masters", Form(17, 70, 1, {0})},
      {"negative count", Form(1, 6, -1, {0, 139, 139})},
      {"odd byte count", Form(1, 7, 1, {0, 139, 139})},
      {"byte count too small", Form(1, 4, 1, {0, 139, 139})},
      {"byte count too large", Form(1, 12, 1, {0, 139, 139})},
      {"count without bytes", Form(1, 0, 1, {0, 139, 139})},
      {"more nodes than bytes", Form(1, 6, 4, {0, 139, 139, 1, 139, 139})},
      {"kind code 6", Form(1, 6, 1, {6, 139, 139})},
      {"kind code 15", Form(1, 6, 1, {15, 139, 139})},
      {"truncated points", Form(1, 12, 2, {0, 247, 0, 139, 1, 247})},
      {"truncated five-byte number", Form(1, 6, 1, {0, 255, 0, 0})},
      {"huge declared size", Form(16, 2000000000, 1, {0, 139, 139})},
      {"empty stream", {}},
  };
  for (const Case& c : cases) {
    CONTOUR outline;
    // The outline starts out filled and indexed, so the checks below prove that a failed read
    // leaves none of the old nodes, bytes or index behind.
    TwoContours(outline);
    outline.BuildIndex();
    BINSTREAM s;
    s.Attach(c.form.data(), int32_t(c.form.size()));
    EXPECT_EQ(outline.Read(s), 0) << c.name;
    EXPECT_EQ(outline.Error(), CONTOUR::kBadIndex) << c.name;
    EXPECT_EQ(outline.NodeCount(), 0) << c.name;
    EXPECT_EQ(outline.UsedBytes(), 0) << c.name;
    EXPECT_EQ(outline.Masters(), 1) << c.name;
    EXPECT_FALSE(outline.IndexValid()) << c.name;
    EXPECT_EQ(AddNode(outline, nMOVE, {{0, 0}}), nullptr) << c.name;  // a failed read refuses edits
  }
}

// The low four bits of a kind byte give the kind and the high four the connection flags: 0x30 is a
// fixed move, 0x11 a smooth line. The declared size is the sum of the node sizes, 40 bytes.
TEST(ContourTest, ReadMapsEveryKindCode) {
  // Codes 2 (a node without points) and 5 (a one-point node of no known kind)
  // are kept, so that their nodes' sizes stay right.
  std::vector<uint8_t> form =
      Form(1, 6 + 14 + 6 + 2 + 6 + 6, 6,
           {0x30, 141, 143, 3, 139, 139, 140, 140, 141, 141, 4, 139, 139, 2, 5, 139, 139, 0x11, 139, 139});
  BINSTREAM s;
  s.Attach(form.data(), int32_t(form.size()));
  CONTOUR c;
  ASSERT_EQ(c.Read(s), 1);
  std::vector<int> headers;
  for (int i = 0; i < c.NodeCount(); ++i) headers.push_back(c.GetNode(i)->header);
  EXPECT_EQ(headers, (std::vector<int>{nMOVE | nFIXED, nCURVE, nOFF, 0x00, 0x51, nLINE | nSMOOTH}));
  // Differences run from point to point within a node too. The move is at 2,4, the curve's end
  // point adds 0,0, and its control points add 1,1 and 2,2, giving 3,5 and 5,7.
  EXPECT_EQ(c.GetNode(1)->Point(1, 0, 1), SPOINT(3, 5));
  EXPECT_EQ(c.GetNode(1)->Point(2, 0, 1), SPOINT(5, 7));
  EXPECT_EQ(c.GetNode(4)->Point(0, 0, 1), SPOINT(5, 7));
  EXPECT_EQ(FormOf(c), form);  // and written back the same way
}

TEST(ContourTest, ContourBoundsAndStructure) {
  CONTOUR c;
  TwoContours(c);
  // A contour runs from its move node to the node before the next move, or to the last node of the
  // outline.
  EXPECT_EQ(c.ContourStart(2), 0);
  EXPECT_EQ(c.ContourStart(5), 4);
  EXPECT_EQ(c.ContourEnd(1), 3);
  EXPECT_EQ(c.ContourEnd(4), 5);
  EXPECT_EQ(c.ContourEnd(5), 5);
  SRECT box;
  EXPECT_EQ(*c.GetBoundingBox(&box, 0), (SRECT{0, 0, 400, 300}));
  // An outline without nodes still returns the rectangle passed in, set to empty.
  EXPECT_TRUE(CONTOUR().GetBoundingBox(&box, 0)->IsEmpty());

  c.GetNode(1)->header |= nSELECTED;
  EXPECT_EQ(c.SelectedCount(), 1);
  EXPECT_EQ(c.IsAnySelected(), 1);
  c.InvertSelection();
  EXPECT_EQ(c.SelectedCount(), 5);
  c.SelectAll();
  EXPECT_EQ(c.HasUnselected(), 0);
  c.UnselectAll();
  EXPECT_EQ(c.IsAnySelected(), 0);

  CONTOUR other;
  for (uint16_t kind : {nMOVE, nLINE, nLINE, nLINE, nMOVE, nLINE}) AddNode(other, kind, {{0, 0}});
  EXPECT_EQ(c.IsCompatible(&other), 1);  // a line may stand against a curve
  // Moves must stand at the same positions in both outlines, and an off-curve point cannot stand
  // against a line.
  other.GetNode(3)->header = nMOVE;
  EXPECT_EQ(c.IsCompatible(&other), 0);
  other.GetNode(3)->header = nOFF;
  EXPECT_EQ(c.IsCompatible(&other), 0);
  EXPECT_EQ(c.IsCompatible(nullptr), 0);
  EXPECT_EQ(CONTOUR().IsCompatible(&other), 0);
}

TEST(ContourTest, ShiftAndExpandLayer) {
  CONTOUR c(2);
  AddNode(c, nMOVE, [](int, int m) { return SPOINT::Wrap(m, m); });
  AddNode(c, nLINE, [](int, int m) { return SPOINT::Wrap(32767, 10 * m); });
  AddNode(c, nLINE, [](int, int m) { return SPOINT::Wrap(5, 5 + m); });
  // The arguments are the master, the offset, and the first and last node, where -1 means all
  // masters or the end. Sums wrap, so 32767 + 1 becomes -32768.
  c.Shift(-1, SPOINT(1, -1), 1, -1);  // every master, node 1 to the end
  EXPECT_EQ(Describe(c, 0), "move 0,0 | line -32768,-1 | line 6,4");
  EXPECT_EQ(Describe(c, 1), "move 1,1 | line -32768,9 | line 6,5");
  c.Shift(1, SPOINT(10, 10), 0, 0);
  EXPECT_EQ(Describe(c, 0), "move 0,0 | line -32768,-1 | line 6,4");
  EXPECT_EQ(Describe(c, 1), "move 11,11 | line -32768,9 | line 6,5");
  c.Shift(0, SPOINT(10, 10), 2, 1);  // last before first: nothing
  EXPECT_EQ(Describe(c, 0), "move 0,0 | line -32768,-1 | line 6,4");
  c.ExpandLayer(1);
  EXPECT_EQ(Describe(c, 0), Describe(c, 1));
}

// Reversing keeps the order of the contours and turns each one around. A segment keeps its kind,
// so the curve from 10,0 to 20,20 becomes one from 20,20 to 10,0 with its control points swapped.
// A contour that ends in an off-curve point closes onto its start, so it keeps that start.
TEST(ContourTest, ReverseAll) {
  struct Case {
    const char* name;
    void (*build)(CONTOUR&);
    const char* reversed;
  };
  const Case cases[] = {
      {"lines and a curve",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nLINE, {{10, 0}});
         AddNode(c, nCURVE, {{20, 20}, {11, 1}, {12, 2}});
       },
       "move 20,20 | curve 10,0 (12,2 11,1) | line 0,0"},
      {"quadratic runs",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{1, 1}});
         AddNode(c, nOFF, {{2, 2}});
         AddNode(c, nLINE, {{3, 3}});
         AddNode(c, nOFF, {{4, 4}});
       },
       "move 0,0 | off 4,4 | line 3,3 | off 2,2 | off 1,1"},
      {"two contours",
       TwoContours,
       "move 400,300 | line 300,300 | move 0,100 | line 100,100 | curve 100,0 (120,80 120,20) | line 0,0"},
  };
  for (const Case& c : cases) {
    CONTOUR outline(2);
    c.build(outline);
    // Reversal can move nodes of different sizes, which shifts the offsets the index holds.
    outline.BuildIndex();
    outline.ReverseAll();
    EXPECT_EQ(Describe(outline, 1), c.reversed) << c.name;
    EXPECT_TRUE(outline.IndexValid()) << c.name;
  }
}

TEST(ContourTest, IterateTraces) {
  struct Case {
    const char* name;
    void (*build)(CONTOUR&);
    int start;
    std::vector<std::string> calls;
  };
  // Quadratic calls carry doubled coordinates, so the implied point midway between two off-curve
  // points stays a whole number: 10,20 and 30,40 meet at 20,30, passed as 40,60. Lines and cubic
  // curves keep plain coordinates. The last flag is 1 only where a run ends at a line node.
  const Case cases[] = {
      {"empty outline", [](CONTOUR&) {}, 0, {"Begin", "ClosePath", "End"}},
      {"run ending at a line",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{10, 20}});
         AddNode(c, nOFF, {{30, 40}});
         AddNode(c, nLINE, {{50, 0}});
       },
       0,
       {"Begin", "MoveTo 0,0", "QuadTo 0,0 20,40 40,60 last=0", "QuadTo 40,60 60,80 100,0 last=1",
        "ClosePath", "End"}},
      {"run closing at the start",
       [](CONTOUR& c) {
         AddNode(c, nMOVE, {{3, 4}});
         AddNode(c, nOFF, {{10, 20}});
       },
       0,
       {"Begin", "MoveTo 3,4", "QuadTo 6,8 20,40 6,8 last=0", "ClosePath", "End"}},
      {"run closed by the next contour",
       [](CONTOUR& c) {
         // The trailing off-curve point has no end point of its own, so the next move first closes
         // the run with a quad back to 0,0.
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nLINE, {{10, 0}});
         AddNode(c, nOFF, {{10, 10}});
         AddNode(c, nMOVE, {{50, 50}});
         AddNode(c, nCURVE, {{60, 60}, {51, 51}, {52, 52}});
       },
       0,
       {"Begin", "MoveTo 0,0", "LineTo 10,0", "QuadTo 20,0 20,20 0,0 last=0", "ClosePath",
        "MoveTo 50,50", "CurveTo 50,50 51,51 52,52 60,60", "ClosePath", "End"}},
      {"walk from the middle",
       [](CONTOUR& c) {
         // A walk that starts at a later node gives no Begin, and also leaves out the final
         // ClosePath and End.
         TwoContours(c);
       },
       3,
       {"LineTo 0,100", "ClosePath", "MoveTo 300,300", "LineTo 400,300"}},
      {"curve straight after an off-curve point",
       [](CONTOUR& c) {
         // With no on-curve point between them, the quad ends on the off-curve point itself, and
         // the curve then starts from there at 10,10.
         AddNode(c, nMOVE, {{0, 0}});
         AddNode(c, nOFF, {{10, 10}});
         AddNode(c, nCURVE, {{40, 0}, {20, 10}, {30, 10}});
       },
       0,
       {"Begin", "MoveTo 0,0", "QuadTo 0,0 20,20 20,20 last=0", "CurveTo 10,10 20,10 30,10 40,0",
        "ClosePath", "End"}},
  };
  for (const Case& c : cases) {
    // The last master is walked both times. With three masters the points lie further apart in
    // memory, yet the calls must be the same.
    for (int masters : {1, 3}) {
      CONTOUR outline(masters);
      c.build(outline);
      PathRecorder recorder;
      outline.Iterate(recorder, masters - 1, c.start);
      EXPECT_EQ(recorder.calls, c.calls) << c.name << ", " << masters << " masters";
    }
  }
}

// Checks the node references the walk hands over with each call.
class NodeRecorder : public CONTOUR_ITERATOR {
 public:
  // Keeps a reference, so the outline must outlive the recorder. It must also stay unedited during
  // the walk, because nodes are recognised by address.
  explicit NodeRecorder(const CONTOUR& c) : outline(c) {}
  const CONTOUR& outline;
  std::vector<std::pair<int, int>> seen;

  // Turns a node address into its index, or -1 for a pointer that is not a node of this outline.
  int IndexOf(const NODE* n) const {
    for (int i = 0; i < outline.NodeCount(); ++i)
      if (outline.GetNode(i) == n) return i;
    return -1;
  }
  // Records the pair of nodes the base class holds at the moment of the call, previous first.
  void Note() { seen.push_back({IndexOf(prevNode), IndexOf(curNode)}); }
  void Begin() override {}
  void MoveTo(const IPOINT&) override {}
  void QuadTo(const SHORTSPLINE&, int) override { Note(); }
  void CurveTo(const CURVE&) override { Note(); }
  void LineSegment(const VECTOR&) override {}
  void LineTo(const IPOINT&) override { Note(); }
  void ClosePath() override { Note(); }
  void End() override {}
};

TEST(ContourTest, IterateHandsOverNodeReferences) {
  CONTOUR c;
  AddNode(c, nMOVE, {{0, 0}});
  AddNode(c, nLINE, {{10, 0}});
  AddNode(c, nOFF, {{10, 10}});
  AddNode(c, nMOVE, {{50, 50}});
  AddNode(c, nLINE, {{60, 60}});
  NodeRecorder r(c);
  c.Iterate(r, 0, 0);
  // line, closing quad, close, line, close
  EXPECT_EQ(r.seen, (std::vector<std::pair<int, int>>{{0, 1}, {2, 0}, {2, 0}, {3, 4}, {4, 3}}));
}

}  // namespace
