// The span test shared by the conversions between quadratic runs and cubic
// curves (both directions): does a quadratic piece follow part of a cubic
// closely enough?
#pragma once

#include "model/points.h"
#include "model/segments.h"

// Does the quadratic piece (a, q, b) follow the part [t0, t1] of c? The ends
// and the piece's exact cubic handles must stay within the squared tolerance
// (an error equal to it passes).
bool QuadraticFollowsCubic(const CURVE& c, double t0, double t1, const DPOINT& a, const IPOINT& q,
                           const DPOINT& b, double tolerance);
