// The geometry of the star and the polygon of the T_ROSE plug-in, as plain
// functions of their parameters, so that the shapes, their previews and their
// contours compute every point the same way.
//
// Handles are 32-bit font points; every double that becomes a coordinate
// goes through PrimRound, which saturates, and every sum of coordinates is
// formed in 64 bits and held to the 32-bit range, so that no drag, however
// far, overflows.
#pragma once

#include <cstdint>
#include <vector>

#include "model/points.h"

namespace t_rose {

// Ray and side counts that the shapes compute with. The properties dialogs
// accept only these; a count outside them (a field set by other means) is
// held to the nearest end, so that no step angle is infinite and no
// sequence asks for more than 2001 points.
constexpr int32_t kMinCount = 1;
constexpr int32_t kMaxCount = 1000;
int32_t UsableCount(int32_t count);

struct StarParams {
  int32_t rays = 5;
  int32_t innerRadius = 100;
  int32_t outerRadius = 200;
  double twist = 0.0;     // turn of the inner points off their bisectors; within +-pi/n
  double rayAngle = 0.0;  // direction of the first ray tip
};

struct PolygonParams {
  int32_t sides = 5;
  int32_t radius = 200;
  double angle = 0.0;  // direction of the first vertex
};

// pi / n: half the angle between two rays.
double StarHalfStep(const StarParams& star);
// The twist held within [-s, s].
double ClampedTwist(double twist, double halfStep);

// (round(radius * cos phi + c.x), round(radius * sin phi + c.y)).
IPOINT PointOnCircle(IPOINT centre, double radius, double phi);
// h + (to - from), each coordinate held to the 32-bit range.
IPOINT MovedBy(IPOINT h, IPOINT from, IPOINT to);
// atan2(p.y - c.y, p.x - c.x).
double DirectionFrom(IPOINT c, IPOINT p);

// The star's handles at the centre: the centre, the first tip, the first
// inner point (with the twist already clamped).
void StarHandles(const StarParams& star, IPOINT centre, IPOINT out[3]);
// The tip, then per ray an inner point and the next tip: 2n + 1 points.
std::vector<IPOINT> StarOutline(const StarParams& star, IPOINT centre);

// The polygon's handles: the centre and the first vertex.
void PolygonHandles(const PolygonParams& polygon, IPOINT centre, IPOINT out[2]);
// The first vertex and then each further one: n + 1 points.
std::vector<IPOINT> PolygonOutline(const PolygonParams& polygon, IPOINT centre);

// The font-unit square of half side r about the centre, held to 32 bits.
IRECT SquareAbout(IPOINT centre, int32_t r);

}  // namespace t_rose
