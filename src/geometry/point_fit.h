// Fitting a run of digitised points (a brush track, a traced outline between
// corners) with a chain of cubic Bezier segments: chord-length parameters, a
// least-squares solve for the handle lengths along fixed end tangents, Newton
// refinement of the parameters and recursive splitting at the worst point.
#pragma once

#include <cstdint>

#include "model/contour_iterator.h"
#include "model/points.h"

// Sends one CurveTo per fitted segment to the sink, from points[0] to
// points[n - 1]; consecutive segments share their end points exactly. Every
// point in between stays within the squared distance `tolerance` of the chain.
// The caller starts and ends the contour. Runs of any length are fitted; n
// below 2 sends nothing, and no non-finite value ever reaches a segment.
void FitPointRun(const DPOINT* points, int32_t n, double tolerance, CONTOUR_ITERATOR* sink);
