#include "model/audit_findings.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "support/outline_fixtures.h"

namespace {

// A finding that counts its destructions and position requests.
struct CountedFinding : FA_BASE {
  int* destroyed;
  int* positioned;
  CountedFinding(int* d, int* p) : destroyed(d), positioned(p) {}
  ~CountedFinding() override { ++*destroyed; }
  void ComputePosition(const GEOMCONTEXT& context, const GLYPH* glyph) override {
    ++*positioned;
    FA_BASE::ComputePosition(context, glyph);
  }
};

TEST(OwnedArrayTest, OwnsAndDestroysItsFindings) {
  int destroyed = 0;
  int positioned = 0;
  {
    OWNEDARRAY list;
    EXPECT_EQ(list.Append(new CountedFinding(&destroyed, &positioned)), 1);
    EXPECT_EQ(list.Append(new CountedFinding(&destroyed, &positioned)), 2);
    list.DeleteAll();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.At(0), nullptr);
    // The list is usable after being emptied, and frees the rest with itself.
    EXPECT_EQ(list.Append(new CountedFinding(&destroyed, &positioned)), 1);
  }
  EXPECT_EQ(destroyed, 3);
}

// Findings name nodes of one outline: a copy, an assignment, Init and Clear
// all leave the receiving glyph without any, and free what it held.
TEST(OwnedArrayTest, GlyphFindingsAreNeverCopied) {
  int destroyed = 0;
  int positioned = 0;
  auto withFindings = [&] {
    auto g = std::make_unique<GLYPH>(2);
    fixtures::BuildOutline(*g, "M 0,0; L 100,0; L 100,100");
    g->auditFindings = std::make_unique<OWNEDARRAY>();
    g->auditFindings->Append(new CountedFinding(&destroyed, &positioned));
    return g;
  };

  auto source = withFindings();
  GLYPH copy(*source);
  EXPECT_EQ(copy.auditFindings, nullptr);
  EXPECT_EQ(copy.NodeCount(), 3);

  auto target = withFindings();
  target->Assign(*source);
  EXPECT_EQ(target->auditFindings, nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(source->auditFindings->Count(), 1);

  auto cleared = withFindings();
  cleared->Clear();
  EXPECT_EQ(cleared->auditFindings, nullptr);
  EXPECT_EQ(destroyed, 2);

  auto reset = withFindings();
  reset->Init(2);
  EXPECT_EQ(reset->auditFindings, nullptr);
  EXPECT_EQ(destroyed, 3);

  source.reset();
  EXPECT_EQ(destroyed, 4);
}

TEST(FindAuditMarkTest, HiddenMarksAreNeverPositioned) {
  int destroyed = 0;
  int positioned = 0;
  GLYPH g;
  fixtures::BuildOutline(g, "M 0,0; L 100,0; L 100,100");
  OWNEDARRAY list;
  for (int32_t node : {1, 2}) {
    auto* f = new CountedFinding(&destroyed, &positioned);
    f->Set(node, 0.5);
    list.Append(f);
  }
  GEOMCONTEXT context;
  // The first finding's mark lies 7 pixels up and left of (50, 0).
  EXPECT_EQ(FindAuditMark(list, context, &g, SPOINT(57, 7)), -1);
  EXPECT_EQ(positioned, 0);

  context.flags = GEOMCONTEXT::kShowAuditMarks;
  struct Probe {
    SPOINT at;
    int32_t expected;
  };
  const Probe probes[] = {
      {SPOINT(57, 7), 0},    // on the first mark
      {SPOINT(62, 12), 0},   // 5 pixels off on both axes
      {SPOINT(63, 7), -1},   // 6 pixels off
      {SPOINT(107, 57), 1},  // the second finding, at (100, 50)
  };
  for (const Probe& p : probes)
    EXPECT_EQ(FindAuditMark(list, context, &g, p.at), p.expected) << p.at.x;
  EXPECT_GT(positioned, 0);
}

}  // namespace
