// Find and replace of node runs in an outline: a text signature that a plain
// substring search can match, a pattern taken from the selected nodes, and
// the replacement of the selected run by a pattern.
#pragma once

#include <cstdint>
#include <memory>

class CONTOUR;
class GLYPH;

// The outline as text: per node its letter ("m", "l", "c", "o"), then for each
// point (a curve's control points first, its end point last) and each master
// "dx,dy!", the move from that master's previous point divided by step with
// rounding towards the nearest step. Only node letters are lowercase letters,
// so counting them before a position gives the node index there. Null for a
// null outline or a step below 1.
std::unique_ptr<char[]> MakeOutlineSignature(const CONTOUR* outline, int32_t step);

// The first run of at least two consecutive selected nodes of the glyph, as an
// outline that starts with a move to the run's first node; the rest of the run
// is copied whole. Null when there is no such run.
std::unique_ptr<CONTOUR> SelectionToContour(const GLYPH& glyph);

// Replaces the first run of selected nodes b..e by the pattern: node b stays
// and stands for the pattern's first node, nodes b+1..e go, and the pattern's
// other nodes come after b, shifted so that its first node lies on b on every
// master, and selected. 1 when replaced; 0 when either outline is missing, the
// pattern has fewer than two nodes or another master count, or nothing of the
// outline is selected.
int ReplaceSelectedNodes(CONTOUR* outline, const CONTOUR* pattern);
