// Result codes of the overlap engine. The engine's deep routines throw them as
// plain integers; OVERLAP::Resolve, OVERLAP::Combine and OVERLAP::Subtract
// catch every one and return it, leaving their result glyphs as they were.
// The numbering continues that of the block arena (model/mempool.h: 10001 out
// of memory, 10002 item too large) and of the curve fitter (10004).
#pragma once

#include "model/mempool.h"

constexpr int kEventQueueEmpty = 10003;    // an event queue was found empty: internal inconsistency
constexpr int kTooManyEntries = 10005;     // a work list or queue reached its largest size
constexpr int kCoordinateOutOfRange = 10006;  // a point lies 1048576 font units or more from the origin
// The outline needs more crossings and pieces than the engine allows for its
// size (see OVERLAP::BuildEdges); the work is abandoned rather than run on
// without bound.
constexpr int kOutlineTooComplex = 10007;
// The pieces at one vertex do not pair into arriving and departing ones, so
// the loops through it cannot be traced without losing part of the outline.
constexpr int kUnbalancedVertex = 10008;

// The message of an engine code (also of 10001 and 10002), or null for a code
// that is not the engine's.
const char* OverlapCodeMessage(int code);
