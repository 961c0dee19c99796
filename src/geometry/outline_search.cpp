/*
 * Turns outlines into searchable text, lifts a selected run of nodes out of a glyph, and puts such
 * a run in place of another. The three functions share no state: SelectionToContour yields an
 * outline whose first node only anchors it, and ReplaceSelectedNodes accepts an outline of that
 * shape as its pattern. Both MakeOutlineSignature and ReplaceSelectedNodes work on every master,
 * so masters may differ in their coordinates.
 */
#include "geometry/outline_search.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/contour.h"
#include "model/glyph.h"

namespace {

// Quantised move with integer division that truncates towards zero, as the
// find dialog quantises both texts alike.
int32_t Quantise(int32_t delta, int32_t step) {
  // The sum is 64-bit so that adding half a step cannot overflow. With step 10, 14 gives 1 and 15
  // gives 2, while -14 gives 0 and -15 gives -1.
  return int32_t((int64_t(delta) + step / 2) / step);
}

}  // namespace

std::unique_ptr<char[]> MakeOutlineSignature(const CONTOUR* outline, int32_t step) {
  if (!outline || step < 1) return nullptr;
  const int masters = outline->Masters();
  // Starting from zero makes the first node's move its absolute position; every later one is
  // relative, across contour starts too.
  SPOINT previous[kMaxMasters] = {};
  std::string text;
  char number[32];
  for (int32_t i = 0; i < outline->NodeCount(); ++i) {
    const NODE* node = outline->GetNode(i);
    switch (node->Kind()) {
      case nMOVE:
        text += 'm';
        break;
      case nLINE:
        text += 'l';
        break;
      case nCURVE:
        text += 'c';
        break;
      case nOFF:
        text += 'o';
        break;
      default:
        break;
    }
    // A curve's end point is drawn after its control points.
    static constexpr int kCurveOrder[3] = {1, 2, 0};
    const int points = node->PointCount();
    for (int j = 0; j < points; ++j) {
      // Point 0 of a curve is its end, so the order 1, 2, 0 leaves the end in previous for the
      // next node to measure from.
      const int k = node->Kind() == nCURVE && points == 3 ? kCurveOrder[j] : j;
      for (int m = 0; m < masters; ++m) {
        const SPOINT p = node->Point(k, m, masters);
        std::snprintf(number, sizeof number, "%d,%d!", Quantise(int32_t(p.x) - previous[m].x, step),
                      Quantise(int32_t(p.y) - previous[m].y, step));
        text += number;
        // Keeps the exact point, not the quantised one, so rounding errors do not add up along the
        // outline.
        previous[m] = p;
      }
    }
  }
  auto result = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(result.get(), text.c_str(), text.size() + 1);
  return result;
}

std::unique_ptr<CONTOUR> SelectionToContour(const GLYPH& glyph) {
  if (glyph.NodeCount() == 0 || !glyph.IsAnySelected()) return nullptr;
  const int masters = glyph.Masters();
  auto run = std::make_unique<CONTOUR>(masters);
  NODE_BUFFER start;
  int32_t length = 0;  // nodes of the current run, the held-back start included
  for (int32_t i = 0; i < glyph.NodeCount(); ++i) {
    const NODE* node = glyph.GetNode(i);
    if (!node->IsSelected()) {
      if (length >= 2) return run;
      length = 0;
      continue;
    }
    if (length == 0) {
      // Held back until a second node proves the run long enough.
      start.node.header = nMOVE;
      for (int m = 0; m < masters; ++m)
        start.node.SetPoint(0, node->PointCount() ? node->Point(0, m, masters) : SPOINT{}, m,
                            masters);
    } else {
      // A lone selected node is never appended, so run is still empty when the next run begins.
      if (length == 1) run->AppendNode(start.get());
      run->AppendNodes(glyph, i, 1);
    }
    ++length;
  }
  if (length >= 2 && run->Error() == 0) return run;
  return nullptr;
}

int ReplaceSelectedNodes(CONTOUR* outline, const CONTOUR* pattern) {
  if (!outline || !pattern || pattern->NodeCount() <= 1 || outline->NodeCount() == 0) return 0;
  if (outline->Error()) return 0;
  // The pattern's points are laid out for its own master count: another count
  // would read them misplaced.
  if (pattern->Masters() != outline->Masters()) return 0;
  const int masters = outline->Masters();
  int32_t b = -1, e = -1;
  for (int32_t i = 0; i < outline->NodeCount(); ++i) {
    if (outline->GetNode(i)->IsSelected()) {
      if (b < 0) b = i;
      e = i;
    } else if (b >= 0) {
      // Later selected runs stay untouched.
      break;
    }
  }
  if (b < 0) return 0;
  const NODE* base = outline->GetNode(b);
  const NODE* first = pattern->GetNode(0);
  if (base->PointCount() == 0 || first->PointCount() == 0) return 0;
  SPOINT shift[kMaxMasters];
  for (int m = 0; m < masters; ++m) {
    // Taken before the edits below, while base still points at node b.
    const SPOINT to = base->Point(0, m, masters);
    const SPOINT from = first->Point(0, m, masters);
    shift[m] = SPOINT::Wrap(to.x - from.x, to.y - from.y);
  }
  if (e > b) outline->DeleteNodes(b + 1, e - b);
  const int32_t inserted = pattern->NodeCount() - 1;
  // Skips the pattern's node 0, which b stands for. With b = 3, e = 5 and a four-node pattern,
  // nodes 4 and 5 go and three new ones become 4 to 6.
  outline->InsertNodes(*pattern, b + 1, 1, inserted);
  if (outline->Error()) return 0;
  for (int32_t i = b + 1; i <= b + inserted; ++i) {
    NODE* node = outline->GetNode(i);
    node->header |= nSELECTED;
    for (int k = 0; k < node->PointCount(); ++k)
      for (int m = 0; m < masters; ++m) {
        SPOINT& p = node->Point(k, m, masters);
        p = SPOINT::Wrap(p.x + shift[m].x, p.y + shift[m].y);
      }
  }
  return 1;
}
