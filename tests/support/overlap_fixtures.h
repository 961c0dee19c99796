// Helpers for driving the overlap engine in tests: outlines given as text go
// in, result glyphs come back as one node list per contour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/overlap.h"
#include "model/simple_iterator.h"
#include "support/outline_fixtures.h"

namespace fixtures {

// Collects an outline written in BuildOutline's notation into an engine, the
// way the callers do: by walking the outline through it.
inline void Collect(OVERLAP& engine, const std::string& text) {
  CONTOUR outline;
  BuildOutline(outline, text);
  outline.Iterate(engine, 0, 0);
}

// A hatch of 100 bars each way, 5 units wide and 10 apart, over 1000 x 1000
// units: 800 pieces and 40000 crossings, which would cut 80000 more, too
// many for the engine's work bounds at that size (kOutlineTooComplex).
inline void AddHatch(CONTOUR& outline) {
  auto bar = [&](int x0, int y0, int x1, int y1) {
    AddNode(outline, nMOVE, {{x0, y0}});
    AddNode(outline, nLINE, {{x1, y0}});
    AddNode(outline, nLINE, {{x1, y1}});
    AddNode(outline, nLINE, {{x0, y1}});
  };
  for (int i = 0; i < 100; ++i) {
    bar(-5, 10 * i, 1005, 10 * i + 5);
    bar(10 * i + 3, -5, 10 * i + 8, 1005);
  }
}

// "move 0,0 | line 1,0 | move 5,5 | line 6,5" -> one string per contour.
inline std::vector<std::string> SplitContours(const std::string& description) {
  std::vector<std::string> contours;
  if (description.empty()) return contours;
  size_t from = 0;
  for (;;) {
    const size_t at = description.find(" | move ", from);
    contours.push_back(
        description.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return contours;
    from = at + 3;
  }
}

// A result glyph as the callers see it: written back into an outline.
inline std::vector<std::string> ResultContours(const OLGLYPH& result) {
  CONTOUR outline;
  SIMPLE_ITERATOR sink(&outline);
  result.Output(sink);
  return SplitContours(Describe(outline));
}

// A contour of line nodes turned to start at its leftmost, then lowest, node,
// keeping its direction: for contours whose start node the engine may choose.
inline std::string FromLowestNode(const std::string& contour) {
  std::vector<std::pair<int, int>> points;
  std::stringstream in(contour);
  std::string node;
  while (std::getline(in, node, '|')) {
    std::stringstream fields(node);
    std::string kind;
    char comma;
    std::pair<int, int> p;
    fields >> kind >> p.first >> comma >> p.second;
    if (kind != "move" && kind != "line") return contour;  // only straight contours turn
    points.push_back(p);
  }
  if (points.empty()) return contour;
  std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
  std::string out;
  for (size_t i = 0; i < points.size(); ++i)
    out += (i ? " | line " : "move ") + std::to_string(points[i].first) + ',' +
           std::to_string(points[i].second);
  return out;
}

// The calls a path recorder received, joined by "; ".
inline std::string JoinCalls(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& call : calls)
    out += (out.empty() ? "" : "; ") + call;
  return out;
}

// Checks both result glyphs of an engine against node lists. With `loose`,
// for loops whose start and order the engine chooses among equals, straight
// contours are compared from their lowest node and the lists in any order.
inline void ExpectResults(const OVERLAP& engine, std::vector<std::string> expectedUnion,
                          std::vector<std::string> expectedIntersection, bool loose,
                          const std::string& name) {
  std::vector<std::string> unionResult = ResultContours(engine.unionResult);
  std::vector<std::string> intersectionResult = ResultContours(engine.intersectionResult);
  if (loose) {
    for (auto* list : {&unionResult, &intersectionResult, &expectedUnion, &expectedIntersection}) {
      for (std::string& contour : *list)
        contour = FromLowestNode(contour);
      std::sort(list->begin(), list->end());
    }
  }
  EXPECT_EQ(unionResult, expectedUnion) << name;
  EXPECT_EQ(intersectionResult, expectedIntersection) << name;
}

}  // namespace fixtures
