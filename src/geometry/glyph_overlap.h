// The overlap operations of a glyph and of an outline: they drive the overlap
// engine over one master and write its result back into every master. They
// live beside the engine because the model cannot call up into it.
//
// Each returns 0, or the engine's code (overlap_codes.h) with the outline and
// everything hanging on it left exactly as they were. A master the outline
// does not have changes nothing and gives 0, as editing on the blend does.
#pragma once

#include <cstdint>

class CONTOUR;
class GLYPH;

// Removes the overlaps of master m: the union of its contours. The flags go to
// OVERLAP::Resolve unchanged (the menu command passes 0).
int MergeContours(GLYPH& glyph, int32_t m, int flags);
// Keeps only the regions of master m that more than one contour covers.
int GetIntersection(GLYPH& glyph, int32_t m);
// Removes the overlaps of master m and turns the regions covered more than
// once into holes.
int DeleteIntersection(GLYPH& glyph, int32_t m);

// The outline becomes itself minus the other outline, both taken on master m.
// A glyph passed as an outline is treated as a glyph: what names its nodes is
// dropped and its links are kept on the nodes at their positions.
int SubtractOutline(CONTOUR& outline, const CONTOUR& other, int32_t m);
// Cuts the contour holding node a out of the rest of the outline (a missing
// node changes nothing). Like SubtractOutline for a glyph.
int SubtractContour(CONTOUR& outline, int32_t a, int32_t m);
