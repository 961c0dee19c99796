// Small helpers for building outlines and recording outline walks in tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/contour.h"
#include "model/contour_iterator.h"

namespace fixtures {

// Appends a node whose points are the same on every master.
inline NODE* AddNode(CONTOUR& c, uint16_t header, std::initializer_list<std::pair<int, int>> points) {
  NODE_BUFFER b;
  b.node.header = header;
  int k = 0;
  for (auto [x, y] : points) SetNodePoint(&b.node, c.Masters(), k++, SPOINT::Wrap(x, y));
  return c.AppendNode(&b.node);
}

// Appends a node whose point k on master m is at(k, m).
inline NODE* AddNode(CONTOUR& c, uint16_t header, const std::function<SPOINT(int, int)>& at) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < c.Masters(); ++m) b.node.SetPoint(k, at(k, m), m, c.Masters());
  return c.AppendNode(&b.node);
}

inline const char* KindName(int kind) {
  switch (kind) {
    case nMOVE: return "move";
    case nLINE: return "line";
    case nCURVE: return "curve";
    case nOFF: return "off";
    default: return "other";
  }
}

// The outline of master m as text: "move 0,0 | curve 30,0 (10,0 20,0) | ..."
inline std::string Describe(const CONTOUR& c, int m = 0) {
  std::ostringstream out;
  for (int i = 0; i < c.NodeCount(); ++i) {
    const NODE* n = c.GetNode(i);
    if (i) out << " | ";
    out << KindName(n->Kind());
    if (n->PointCount() > 0) out << ' ' << n->Point(0, m, c.Masters()).x << ',' << n->Point(0, m, c.Masters()).y;
    if (n->PointCount() == 3)
      out << " (" << n->Point(1, m, c.Masters()).x << ',' << n->Point(1, m, c.Masters()).y << ' '
          << n->Point(2, m, c.Masters()).x << ',' << n->Point(2, m, c.Masters()).y << ')';
  }
  return out.str();
}

// Every master of an outline, one line each, after the master count.
inline std::string DescribeAll(const CONTOUR& c) {
  std::string out = std::to_string(c.Masters()) + " masters";
  for (int m = 0; m < c.Masters(); ++m)
    out += "\n" + Describe(c, m);
  return out;
}

// Builds an outline from text such as "M 0,0; Cs* 100,0 0,50 50,0; L 200,0":
// M move, L line, C curve (end point, then C1 and C2), O off-curve; after
// the letter, s marks a smooth node, f a fixed one and * a selected one. Every
// master gets the same points.
inline void BuildOutline(CONTOUR& c, const std::string& text) {
  std::stringstream nodes(text);
  std::string item;
  while (std::getline(nodes, item, ';')) {
    std::stringstream in(item);
    std::string kind;
    in >> kind;
    uint16_t header = kind[0] == 'M' ? nMOVE : kind[0] == 'C' ? nCURVE : kind[0] == 'O' ? nOFF : nLINE;
    for (char flag : kind.substr(1)) {
      if (flag == 's') header |= nSMOOTH;
      if (flag == 'f') header |= nFIXED;
      if (flag == '*') header |= nSELECTED;
    }
    NODE_BUFFER b;
    b.node.header = header;
    std::string point;
    int k = 0;
    while (in >> point) {
      const size_t comma = point.find(',');
      SetNodePoint(&b.node, c.Masters(), k++,
                   SPOINT::Wrap(std::stoi(point.substr(0, comma)), std::stoi(point.substr(comma + 1))));
    }
    ASSERT_EQ(k, header & 0x0F) << item;
    c.AppendNode(&b.node);
  }
}

// A visitor that writes every call it receives as one line of text.
class PathRecorder : public CONTOUR_ITERATOR {
 public:
  std::vector<std::string> calls;

  void Begin() override { calls.push_back("Begin"); }
  void MoveTo(const IPOINT& p) override { calls.push_back("MoveTo " + P(p)); }
  void QuadTo(const SHORTSPLINE& s, int last) override {
    calls.push_back("QuadTo " + P(s.p0) + " " + P(s.p1) + " " + P(s.p2) + " last=" + std::to_string(last));
  }
  void CurveTo(const CURVE& c) override {
    calls.push_back("CurveTo " + P(c.p0) + " " + P(c.p1) + " " + P(c.p2) + " " + P(c.p3));
  }
  void LineSegment(const VECTOR& v) override { calls.push_back("LineSegment " + P(v.p0) + " " + P(v.p1)); }
  void LineTo(const IPOINT& p) override { calls.push_back("LineTo " + P(p)); }
  void ClosePath() override { calls.push_back("ClosePath"); }
  void End() override { calls.push_back("End"); }

  static std::string P(const IPOINT& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

}  // namespace fixtures
