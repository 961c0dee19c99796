// Line, cubic and quadratic segments of 32-bit integer points: what the path
// visitors hand to their sinks. Quadratic pieces coming from an outline walk
// carry doubled coordinates, so that implied midpoints stay exact integers.
#pragma once

#include "model/points.h"

struct VECTOR {
  IPOINT p0;
  IPOINT p1;
};

struct CURVE {
  IPOINT p0;  // on the curve
  IPOINT p1;  // control point leaving p0
  IPOINT p2;  // control point arriving at p3
  IPOINT p3;  // on the curve

  CURVE() = default;
  CURVE(const IPOINT& a, const IPOINT& b, const IPOINT& c, const IPOINT& d)
      : p0(a), p1(b), p2(c), p3(d) {}
  CURVE(const IPOINT& a, const IPOINT* rest) : p0(a), p1(rest[0]), p2(rest[1]), p3(rest[2]) {}

  // With c = p1 - p0, b = p2 - 2 p1 + p0 and a = p3 - 3 p2 + 3 p1 - p0: the
  // values b x a, a x c and c x b (u x v = u.x v.y - u.y v.x). The inflections
  // lie at the roots of out[0] t^2 - out[1] t + out[2]; all three are 0 exactly
  // when the four points lie on one line.
  void InflectionCoefficients(double out[3]) const;
};

struct SHORTSPLINE {
  IPOINT p0;  // start
  IPOINT p1;  // control point
  IPOINT p2;  // end
};
