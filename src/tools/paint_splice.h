// Where a pen stroke or a polygon meets the glyph's outline: the stroke
// started on a segment (or a node) and may end on the same contour, and the
// segments are split there so that the stroke meets the outline exactly.
// The pen and the polygon share these rules.
#pragma once

#include <cstdint>

#include "model/points.h"

class GLYPH;
struct GEOMCONTEXT;

namespace paint {

// A hit on the outline: the node that ends the segment hit and the
// parameter on it (1.0 for the node's own point); node -1 for no hit.
struct SPLICE_ENDS {
  int32_t startNode = -1;
  double startT = 1.0;
  int32_t endNode = -1;
  double endT = 1.0;
};

// The outline under a screen point within the editing hit distance
// (nodes and segments): true with the node and parameter; a hit on a
// control point does not count.
bool HitOutline(const GLYPH& glyph, const GEOMCONTEXT& context, SPOINT screen, int32_t* node,
                double* t);

// The end of a splice at the release point: the hit, dropped (-1) when it
// lies on another contour than the start.
void FindSpliceEnd(const GLYPH& glyph, const GEOMCONTEXT& context, SPOINT screen, SPLICE_ENDS* s);

// The index rules after a node was inserted at the start hit (the start
// node becomes `inserted`, the end node and its parameter follow it) and
// after one was inserted at the end hit.
void AdjustAfterStartInsert(SPLICE_ENDS* s, int32_t inserted);
void AdjustAfterEndInsert(SPLICE_ENDS* s, int32_t inserted);

// Inserts nodes at both hits whose parameter is not 1.0 (GLYPH::InsertNodeAt)
// and adjusts the indexes; afterwards both ends name nodes. Nothing without
// a start node.
void SplitAtSpliceEnds(GLYPH& glyph, GEOMCONTEXT* context, SPLICE_ENDS* s);

}  // namespace paint
