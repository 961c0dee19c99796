// What the program does with an autotracer's answer: bitmap pixels mapped
// into the glyph's image box, and the node records appended as new contours
// equal in every master, all of them or, for an answer that is not entirely
// nodes of the known kinds, none.
#include "appkit/autotracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "model/contour.h"
#include "model/glyph.h"

namespace {

TEST(AutotracerMapping, ScalesAndRoundsLikeTheTracerExpects) {
  struct Scale {
    int32_t from, to, pixels;
    double want;
  };
  const Scale scales[] = {
      {0, 1000, 1, 1},    {0, 1000, 0, 1},     {0, 1000, -5, 1}, {0, 1000, 2, 1000},
      {0, 1000, 11, 100}, {100, -100, 5, -50}, {0, 10, 21, 0.5},
  };
  for (const Scale& s : scales)
    EXPECT_EQ(TraceScale(s.from, s.to, s.pixels), s.want)
        << s.from << ".." << s.to << " over " << s.pixels;

  // ceil(p * scale - 0.5) + origin: halves go down, also below zero.
  struct Map {
    int32_t p;
    double scale;
    int32_t origin;
    int32_t want;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const Map maps[] = {
      {3, 0.5, 0, 1},         {2, 0.5, 0, 1},
      {1, 0.5, 0, 0},         {1, 2.5, 0, 2},
      {1, 0.75, 0, 1},        {-3, 1.5, 0, -5},
      {-1, 0.5, 0, -1},       {-1, 0.25, 0, 0},
      {5, -0.25, 7, 6},       {10, 1, -100, -90},
      {4, 25, -50, 50},       {32767, 1e6, 0, kMax},
      {-32768, 1e6, 0, kMin}, {1, std::nan(""), 12, 12},
  };
  for (const Map& m : maps)
    EXPECT_EQ(MapTraceCoordinate(m.p, m.scale, m.origin), m.want)
        << m.p << " * " << m.scale << " + " << m.origin;
}

// Packed node records as a tracer answers them: each a header, then x, y
// per point.
std::vector<uint8_t> TracedRecords(std::initializer_list<std::vector<int>> nodes) {
  std::vector<uint8_t> bytes;
  for (const std::vector<int>& node : nodes)
    for (int value : node) {
      const int16_t v = int16_t(value);
      uint8_t two[2];
      std::memcpy(two, &v, 2);
      bytes.insert(bytes.end(), two, two + 2);
    }
  return bytes;
}

TRACE_RESULT TraceResultOf(const std::vector<uint8_t>& records, int32_t count) {
  TRACE_RESULT result{};
  result.count = count;
  result.nodes = records.data();
  return result;
}

// Two contours after the glyph's own, on a glyph of two masters: every
// point mapped into the box, the second master a copy of the first.
TEST(AutotracerContour, AppendsTheTracedContoursAfterTheGlyphsOwn) {
  GLYPH glyph(2);
  NODE_BUFFER own;
  own.node.header = nMOVE;
  SetNodePoint(own.get(), 2, 0, SPOINT(7, 7));
  ASSERT_NE(glyph.AppendNode(own.get()), nullptr);

  const std::vector<uint8_t> records = TracedRecords({
      {nMOVE, 0, 0},
      {nLINE | nSELECTED, 4, 0},
      {nCURVE, 4, 10, 2, 9, 3, 1},
      {nMOVE, 1, 1},
      {nLINE, 2, 5},
  });
  // Box -50..50 by 0..100 over 5 by 11 pixels: 25 units a column, 10 a row.
  EXPECT_EQ(
      AppendTracedContour(glyph, TraceResultOf(records, 5), TRACE_BOX{-50, 0, 50, 100}, 5, 11), 5);
  ASSERT_EQ(glyph.NodeCount(), 6);
  EXPECT_EQ(glyph.GetNode(0)->Point(0, 0, 2).x, 7);

  struct Want {
    uint16_t header;
    std::vector<std::pair<int, int>> points;
  };
  const Want wants[] = {
      {nMOVE, {{-50, 0}}},
      {nLINE | nSELECTED, {{50, 0}}},
      {nCURVE, {{50, 100}, {0, 90}, {25, 10}}},
      {nMOVE, {{-25, 10}}},
      {nLINE, {{0, 50}}},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const NODE* node = glyph.GetNode(i + 1);
    EXPECT_EQ(node->header, wants[i].header);
    ASSERT_EQ(size_t(node->PointCount()), wants[i].points.size());
    for (int k = 0; k < node->PointCount(); ++k) {
      EXPECT_EQ(node->Point(k, 0, 2).x, wants[i].points[size_t(k)].first) << k;
      EXPECT_EQ(node->Point(k, 0, 2).y, wants[i].points[size_t(k)].second) << k;
      EXPECT_EQ(node->Point(k, 1, 2).x, wants[i].points[size_t(k)].first) << k;
      EXPECT_EQ(node->Point(k, 1, 2).y, wants[i].points[size_t(k)].second) << k;
    }
  }
}

// A result is taken whole or not at all: a count outside 1 to the limit,
// no node data, a first record that is no move, or any record that is not a
// move, line or off-curve point of one point or a curve of three leaves the
// glyph as it was. (The records past a bad one are never read.)
TEST(AutotracerContour, TakesAResultWholeOrNotAtAll) {
  const std::vector<uint8_t> good = TracedRecords({{nMOVE, 0, 0}, {nLINE, 1, 1}});
  struct Case {
    const char* what;
    std::vector<uint8_t> records;
    int32_t count;
    int32_t want;
  };
  const Case cases[] = {
      {"no count", good, 0, 0},
      {"negative count", good, -3, 0},
      {"count past the limit", good, kMaxTracedNodes + 1, 0},
      {"no records", {}, 2, 0},
      {"starts with a line", TracedRecords({{nLINE, 1, 1}, {nMOVE, 0, 0}}), 2, 0},
      {"no points", TracedRecords({{nMOVE, 0, 0}, {nLINE, 1, 1}, {0x00}, {nLINE, 2, 2}}), 4, 0},
      {"unknown kind", TracedRecords({{nMOVE, 0, 0}, {0x02, 1, 1, 2, 2}, {nLINE, 2, 2}}), 3, 0},
      {"line of two points", TracedRecords({{nMOVE, 0, 0}, {0x02, 1, 1, 2, 2}}), 2, 0},
      {"curve of one point", TracedRecords({{nMOVE, 0, 0}, {0x21, 1, 1}}), 2, 0},
      {"fifteen points", TracedRecords({{nMOVE, 0, 0}, {0x0F}}), 2, 0},
      {"flags beside the kind", TracedRecords({{nMOVE | nSMOOTH, 0, 0}, {nOFF | nSELECTED, 1, 1}}),
       2, 2},
      {"count below the records", good, 1, 1},
      {"every record", good, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPH glyph(3);
    TRACE_RESULT result = TraceResultOf(c.records, c.count);
    if (c.records.empty()) result.nodes = nullptr;
    EXPECT_EQ(TracedResultUsable(result), c.want > 0);
    EXPECT_EQ(AppendTracedContour(glyph, result, TRACE_BOX{0, 0, 10, 10}, 11, 11), c.want);
    EXPECT_EQ(glyph.NodeCount(), c.want);
  }
}

}  // namespace
