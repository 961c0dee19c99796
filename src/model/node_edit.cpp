// Inserting and deleting nodes of a glyph's outline, and keeping everything
// that names nodes by index (links, the visual TrueType program, the current
// node) in step with the new numbering.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/geomcontext.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/segments.h"
#include "model/tth_program.h"
#include "model/viewtransform.h"

namespace {

// A quadratic piece is split in two only when t leaves this much of it on
// either side; closer to an end the implied on-curve point is made explicit.
constexpr double kQuadraticEndZone = 0.05;

SPOINT ToShortPoint(const IPOINT& p) {
  return SPOINT(ClampToInt16(p.x), ClampToInt16(p.y));
}

IPOINT ToIntPoint(SPOINT p) {
  return IPOINT{p.x, p.y};
}

// a + round(t x (b - a)) per coordinate.
SPOINT Interpolate(SPOINT a, SPOINT b, double t) {
  return SPOINT(ClampToInt16(int64_t(a.x) + RoundHalfDown(t * (int32_t(b.x) - a.x))),
                ClampToInt16(int64_t(a.y) + RoundHalfDown(t * (int32_t(b.y) - a.y))));
}

SPOINT PointOf(const CONTOUR& c, int32_t i, int k, int m) {
  return c.GetNode(i)->Point(k, m, c.Masters());
}

void IncludeNode(GEOMCONTEXT* context, const CONTOUR& c, int32_t i) {
  if (!context || i < 0 || i >= c.NodeCount()) return;
  context->IncludeNode(c.GetNode(i), c.Masters(), 0);
}

void IncludeRange(GEOMCONTEXT* context, const CONTOUR& c, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i)
    IncludeNode(context, c, i);
}

bool InRect(const SRECT& r, SPOINT p) {
  return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
}

// While the mask is swapped in, the outline being edited is the mask: the
// links, the program and the replacement table still belong to the glyph's
// own outline and must not follow the mask's numbering.
bool OwnsNodeRefs(const GLYPH& g) {
  return !g.maskSwapped;
}

// What every insertion and deletion does first.
void PrepareStructureChange(GLYPH& g) {
  if (g.hints && OwnsNodeRefs(g)) g.hints->ClearReplaceTable();
  g.FreeTTGlyphData();
  if (!g.IndexValid()) g.BuildIndex();
}

// Turns the curve ending at node i into a line with the same end point: the
// control points go and the header becomes a bare line node.
void CurveNodeToLine(GLYPH& g, GEOMCONTEXT* context, int32_t i) {
  g.FreeTrueTypeData();
  IncludeNode(context, g, i - 1);
  IncludeNode(context, g, i);
  const int masters = g.Masters();
  NODE_BUFFER line;
  line.node.header = nLINE;
  for (int m = 0; m < masters; ++m)
    line.node.SetPoint(0, PointOf(g, i, 0, m), m, masters);
  // Insert before deleting so that a failed allocation loses nothing.
  if (!g.InsertNode(&line.node, i)) return;
  g.CONTOUR::DeleteNode(i + 1);
}

}  // namespace

void GLYPH::ShiftNodeRefs(GEOMCONTEXT*, int32_t f, int32_t n) {
  if (f < 0 || n <= 0) return;
  if (currentNode >= f)
    currentNode = int32_t(std::min<int64_t>(int64_t(currentNode) + n, INT32_MAX));
  if (!OwnsNodeRefs(*this)) return;
  for (int direction = 1; hints && direction <= 2; ++direction) {
    EXARRAY<HLINK>* links = hints->Links(direction);
    if (!links) continue;
    for (int32_t k = 0; k < links->count; ++k)
      links->data()[k].ShiftNodes(f, n);
  }
  // The program names nodes whether or not the glyph has hints of its own.
  if (hintingProgram.empty()) return;
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(hintingProgram, 0);
  for (auto& command : program.commands)
    if (auto* c = dynamic_cast<TTH_EMPTY_COMMAND*>(command.get())) c->InsertPoints(f, n);
  hintingProgram = program.WriteProgram();
}

void GLYPH::OnNodeRemoved(GEOMCONTEXT* context, int32_t f, int32_t n) {
  if (f < 0 || n <= 0) return;
  // A current node behind the removed ones follows its node; one inside them
  // lands on the first node after the gap.
  if (currentNode > f) currentNode = int32_t(std::max<int64_t>(int64_t(currentNode) - n, f));
  if (!OwnsNodeRefs(*this)) return;
  FreeTTGlyphData();

  for (int direction = 1; hints && direction <= 2; ++direction) {
    std::unique_ptr<EXARRAY<HLINK>>& slot = direction == 1 ? hints->hlinks : hints->vlinks;
    if (!slot) continue;
    bool dropped = false;
    for (int32_t k = 0; k < slot->count;) {
      // RemoveNodes renumbers a surviving link in place.
      if (!slot->data()[k].RemoveNodes(f, n)) {
        ++k;
        continue;
      }
      if (context) context->IncludeLink(this, direction, k);
      if (!hints->LinkToHint(this, k, direction)) ++k;
      dropped = true;
    }
    if (dropped && slot->count == 0) slot.reset();
  }

  if (hintingProgram.empty()) return;
  TTH_BASIC_INTERPRETER program;
  program.ReadProgram(hintingProgram, 0);
  bool hitsRemoved = false;
  for (auto& command : program.commands) {
    auto* c = dynamic_cast<TTH_EMPTY_COMMAND*>(command.get());
    if (c && c->RemovePoints(f, n)) {
      hitsRemoved = true;
      break;
    }
  }
  FreeTTHProgram();
  if (!hitsRemoved) hintingProgram = program.WriteProgram();
}

int32_t GLYPH::InsertNodeAt(GEOMCONTEXT* context, int32_t i, double t, int mode) {
  if (i < 0 || i >= NodeCount() || Error()) return -1;
  const int kind = GetNode(i)->Kind();
  // Only a move can start the outline; no segment ends at anything else there.
  if (i == 0 && kind != nMOVE) return -1;
  PrepareStructureChange(*this);
  // Room for the largest insertion before any reference is renumbered, so
  // that running out of memory leaves the glyph consistent.
  Reserve(2 * NODE::Size(nCURVE, Masters()));
  if (Error()) return -1;

  const int masters = Masters();
  NODE_BUFFER buffer;
  // The buffer's node goes in at `at`, the references having made room.
  auto insert = [&](int32_t at) {
    ShiftNodeRefs(context, at, 1);
    InsertNode(&buffer.node, at);
  };

  if (mode == 3) {
    for (int32_t k : {i - 2, i - 1, i + 1, i + 2})
      IncludeNode(context, *this, k);
    // A leg ending at a move is the contour's closing leg.
    const bool closing = kind == nMOVE;
    const int32_t from = closing ? ContourEnd(i) : i - 1;
    const int32_t at = closing ? from + 1 : i;
    buffer.node.header = nOFF;
    for (int m = 0; m < masters; ++m)
      buffer.node.SetPoint(0, Interpolate(PointOf(*this, from, 0, m), PointOf(*this, i, 0, m), t),
                           m, masters);
    insert(at);
    IncludeNode(context, *this, at - 1);
    IncludeNode(context, *this, at + 1);
    return at;
  }

  int32_t result = -1;
  int32_t redrawFirst = 0, redrawLast = -1;
  switch (kind) {
    case nLINE: {
      buffer.node.header = nLINE;
      for (int m = 0; m < masters; ++m)
        buffer.node.SetPoint(
            0, Interpolate(PointOf(*this, i - 1, 0, m), PointOf(*this, i, 0, m), t), m, masters);
      insert(i);
      result = i;
      break;
    }
    case nCURVE: {
      SPOINT right[kMaxMasters][2];
      buffer.node.header = nCURVE | nSMOOTH;
      for (int m = 0; m < masters; ++m) {
        const CURVE curve(ToIntPoint(PointOf(*this, i - 1, 0, m)),
                          ToIntPoint(PointOf(*this, i, 1, m)), ToIntPoint(PointOf(*this, i, 2, m)),
                          ToIntPoint(PointOf(*this, i, 0, m)));
        const CURVE left = curve.SplitLeft(t);
        const CURVE rest = curve.SplitRight(t);
        buffer.node.SetPoint(0, ToShortPoint(left.p3), m, masters);
        buffer.node.SetPoint(1, ToShortPoint(left.p1), m, masters);
        buffer.node.SetPoint(2, ToShortPoint(left.p2), m, masters);
        right[m][0] = ToShortPoint(rest.p1);
        right[m][1] = ToShortPoint(rest.p2);
      }
      insert(i);
      NODE* old = GetNode(i + 1);
      for (int m = 0; m < masters; ++m) {
        old->SetPoint(1, right[m][0], m, masters);
        old->SetPoint(2, right[m][1], m, masters);
      }
      result = i;
      break;
    }
    case nMOVE: {
      if (i == NodeCount() - 1) break;
      const int32_t e = ContourEnd(i);
      if (t > 0.5) {
        if (context && (context->flags & 0x20)) IncludeNode(context, *this, i - 1);
        // The click point becomes the contour's start; the old start is now
        // reached by a line.
        buffer.node.header = nMOVE;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, Interpolate(PointOf(*this, e, 0, m), PointOf(*this, i, 0, m), t),
                               m, masters);
        insert(i);
        GetNode(i + 1)->header = nLINE;
        result = i;
        redrawFirst = e + 1;
        redrawLast = e + 1;
      } else {
        buffer.node.header = nLINE;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, Interpolate(PointOf(*this, e, 0, m), PointOf(*this, i, 0, m), t),
                               m, masters);
        insert(e + 1);
        result = e + 1;
        redrawFirst = i;
        redrawLast = i;
      }
      break;
    }
    case nOFF: {
      IPOINT piece[kMaxMasters][3];
      result = i;
      bool havePiece = true;
      for (int m = 0; m < masters && havePiece; ++m)
        havePiece = GetQuadraticPiece(piece[m], i, m) != 0;
      if (!havePiece) break;
      if (t >= kQuadraticEndZone && 1 - t >= kQuadraticEndZone) {
        SPOINT split[kMaxMasters][3];
        for (int m = 0; m < masters; ++m) {
          const SHORTSPLINE quadratic(piece[m][0], piece[m][1], piece[m][2]);
          const SHORTSPLINE left = quadratic.SplitLeft(t);
          split[m][0] = ToShortPoint(left.p1);
          split[m][1] = ToShortPoint(left.p2);
          split[m][2] = ToShortPoint(quadratic.SplitRight(t).p1);
        }
        ShiftNodeRefs(context, i, 2);
        buffer.node.header = nLINE;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, split[m][1], m, masters);
        if (!InsertNode(&buffer.node, i)) break;
        buffer.node.header = nOFF;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, split[m][0], m, masters);
        if (!InsertNode(&buffer.node, i)) break;
        NODE* old = GetNode(i + 2);
        for (int m = 0; m < masters; ++m)
          old->SetPoint(0, split[m][2], m, masters);
        result = i + 1;
        redrawFirst = i - 1;
        redrawLast = i + 3;
      } else if (t < kQuadraticEndZone) {
        if (GetNode(i - 1)->Kind() != nOFF) break;
        buffer.node.header = nLINE;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, ToShortPoint(piece[m][0]), m, masters);
        insert(i);
      } else if (1 - t < kQuadraticEndZone) {
        if (i == NodeCount() - 1 || GetNode(i + 1)->Kind() != nOFF) break;
        buffer.node.header = nLINE;
        for (int m = 0; m < masters; ++m)
          buffer.node.SetPoint(0, ToShortPoint(piece[m][2]), m, masters);
        insert(i + 1);
        result = i + 1;
      }
      break;
    }
    default:
      break;
  }

  if (result >= 0) {
    IncludeRange(context, *this, result - 1, result + 1);
    IncludeRange(context, *this, redrawFirst, redrawLast);
  }
  UpdateHintFlags();
  return result;
}

void GLYPH::DeleteNode(GEOMCONTEXT* context, int32_t i, int flag) {
  if (i < 0 || i >= NodeCount() || Error()) return;
  PrepareStructureChange(*this);
  const int masters = Masters();
  const int32_t last = NodeCount() - 1;
  IncludeRange(context, *this, i - 1, i + 1);
  if (i == ContourEnd(i)) IncludeNode(context, *this, ContourStart(i));

  const NODE* node = GetNode(i);
  const int kind = node->Kind();
  const int next = i < last ? GetNode(i + 1)->Kind() : nMOVE;
  const int previous = i > 0 ? GetNode(i - 1)->Kind() : 0;

  auto remove = [&](int32_t k) {
    OnNodeRemoved(context, k, 1);
    CONTOUR::DeleteNode(k);
  };
  // Node i ends where node i + 1 ended, and node i + 1 goes.
  auto absorbNext = [&]() {
    NODE* a = GetNode(i);
    const NODE* b = GetNode(i + 1);
    for (int m = 0; m < masters; ++m)
      a->SetPoint(0, b->Point(0, m, masters), m, masters);
    a->header &= 0x0BFF;
    remove(i + 1);
  };

  switch (kind) {
    case nLINE:
      // A line between an off-curve point and a curve holds the quadratic
      // run's end; without it the curve would start off the curve.
      if (previous == nOFF && next == nCURVE) break;
      remove(i);
      break;
    case nOFF:
      remove(i);
      break;
    case nMOVE:
      if (i == last) {
        remove(i);
        currentNode = -1;
        break;
      }
      if (next == nLINE || next == nOFF) {
        remove(i);
        GetNode(i)->header = nMOVE;
      } else if (next == nMOVE) {
        remove(i);
      } else if (next == nCURVE) {
        absorbNext();
      }
      break;
    case nCURVE:
      if (flag) {
        CurveNodeToLine(*this, context, i);
        return;
      }
      if (next == nLINE) {
        absorbNext();
      } else if (next == nMOVE) {
        remove(i);
        if (i > 0) GetNode(i - 1)->header &= 0x0FFF;
      } else if (next == nCURVE && i > 0) {
        OnNodeRemoved(context, i, 1);
        const bool keepStart = (GetNode(i - 1)->header & nCONNECTION_MASK) != 0;
        const bool keepEnd = (GetNode(i + 1)->header & nCONNECTION_MASK) != 0;
        for (int m = 0; m < masters; ++m) {
          const IPOINT joint = ToIntPoint(PointOf(*this, i, 0, m));
          CURVE first(ToIntPoint(PointOf(*this, i - 1, 0, m)), ToIntPoint(PointOf(*this, i, 1, m)),
                      ToIntPoint(PointOf(*this, i, 2, m)), joint);
          const CURVE second(joint, ToIntPoint(PointOf(*this, i + 1, 1, m)),
                             ToIntPoint(PointOf(*this, i + 1, 2, m)),
                             ToIntPoint(PointOf(*this, i + 1, 0, m)));
          first.MergeWith(second, keepStart, keepEnd);
          NODE* b = GetNode(i + 1);
          b->SetPoint(0, ToShortPoint(first.p3), m, masters);
          b->SetPoint(1, ToShortPoint(first.p1), m, masters);
          b->SetPoint(2, ToShortPoint(first.p2), m, masters);
        }
        CONTOUR::DeleteNode(i);
      }
      break;
    default:
      break;
  }
  UpdateHintFlags();
}

void GLYPH::BeginStructureChange() {
  OutlineChanged();
  if (hints && OwnsNodeRefs(*this)) hints->ExpandLinks(this);
}

void GLYPH::EndStructureChange() {
  if (hints && OwnsNodeRefs(*this)) hints->RestoreLinks(this);
}

void GLYPH::DeleteNodesInRect(GEOMCONTEXT* context, const SRECT& screen) {
  if (!context) return;
  context->ResetBounds();
  // Links are held as hints meanwhile, so that no deletion drops one.
  HINTSET* linkHolder = hints && OwnsNodeRefs(*this) ? hints.get() : nullptr;
  if (linkHolder) linkHolder->ExpandLinks(this);
  const bool allControls = (context->flags & 0x2) != 0;
  auto followsCurrent = [&](int32_t i) {
    return currentNode >= 0 && int64_t(i) == int64_t(currentNode) + 1;
  };
  for (int32_t i = 0; i < NodeCount();) {
    const NODE* node = GetNode(i);
    SPOINT points[15];
    context->GetNodePoints(node, points, Masters(), 0);
    const int32_t before = NodeCount();
    bool done = false;
    if (node->Kind() == nCURVE) {
      if ((allControls || followsCurrent(i) || (i == currentNode && currentPoint == 3)) &&
          InRect(screen, points[1])) {
        DeleteNode(context, i, 1);
        done = true;
      } else if ((allControls || i == currentNode) && InRect(screen, points[2])) {
        DeleteNode(context, i, 2);
        done = true;
      }
    }
    if (!done && node->PointCount() > 0 && InRect(screen, points[0])) DeleteNode(context, i, 0);
    if (NodeCount() >= before) ++i;
  }
  if (linkHolder) linkHolder->RestoreLinks(this);
}

int GLYPH::AddComponentAtPoint(int32_t g, const GLYPHTABLE* glyphs, GEOMCONTEXT* context,
                               SPOINT p) {
  if (!glyphs || g < 0 || g >= glyphs->count) return -1;
  const GLYPH* glyph = glyphs->data()[g];
  // A glyph built from itself would never finish decomposing.
  if (!glyph || glyph == this || (glyph->components && glyph->components->count > 0)) return -1;
  if (context && context->view) context->view->ToFontPacked(&p, p);
  SEACDATA component;
  component.index = g;
  for (int m = 0; m < Masters(); ++m) {
    SRECT box;
    glyph->GetBoundingRect(m, &box, nullptr, 0);
    component.delta[m] = SPOINT(ClampToInt16(int32_t(p.x) - (int32_t(box.xMin) + box.xMax) / 2),
                                ClampToInt16(int32_t(p.y) - (int32_t(box.yMin) + box.yMax) / 2));
  }
  if (!components) components = std::make_unique<EXARRAY<SEACDATA>>();
  components->Append(&component, 1);
  return 0;
}

int CONTOUR::RemoveSelectedNodes() {
  if (error_ || nodeCount_ == 0) return 0;
  CONTOUR kept(masters_);
  NODE_BUFFER current;
  bool removedAny = false;
  // The node as the walk sees it: a removed node may hand its successor a new
  // header (a contour start) or new control points (a joined curve).
  auto load = [&](int32_t i) {
    const NODE* node = GetNode(i);
    std::copy_n(reinterpret_cast<const uint8_t*>(node), node->Size(masters_),
                reinterpret_cast<uint8_t*>(&current.node));
  };
  load(0);
  for (int32_t i = 0; i < nodeCount_; ++i) {
    NODE_BUFFER node = current;
    const bool hasNext = i + 1 < nodeCount_;
    if (hasNext) load(i + 1);
    if (!node.node.IsSelected()) {
      kept.AppendNode(&node.node);
      continue;
    }
    removedAny = true;
    if (!hasNext) continue;
    if (node.node.Kind() == nMOVE) {
      // The contour now starts at the next node; its point 0 leads the
      // points of every master, so the shorter header reads the right ones.
      current.node.header = uint16_t(nMOVE | (current.node.header & nSELECTED));
    } else if (node.node.Kind() == nCURVE && current.node.Kind() == nCURVE &&
               kept.NodeCount() > 0) {
      const NODE* before = kept.GetNode(kept.NodeCount() - 1);
      const bool keepStart = (before->header & nCONNECTION_MASK) != 0;
      const bool keepEnd = (current.node.header & nCONNECTION_MASK) != 0;
      for (int m = 0; m < masters_; ++m) {
        const IPOINT joint = ToIntPoint(node.node.Point(0, m, masters_));
        CURVE first(ToIntPoint(before->Point(0, m, masters_)),
                    ToIntPoint(node.node.Point(1, m, masters_)),
                    ToIntPoint(node.node.Point(2, m, masters_)), joint);
        const CURVE second(joint, ToIntPoint(current.node.Point(1, m, masters_)),
                           ToIntPoint(current.node.Point(2, m, masters_)),
                           ToIntPoint(current.node.Point(0, m, masters_)));
        first.MergeWith(second, keepStart, keepEnd);
        current.node.SetPoint(1, ToShortPoint(first.p1), m, masters_);
        current.node.SetPoint(2, ToShortPoint(first.p2), m, masters_);
      }
    }
  }
  if (!removedAny || kept.Error()) return 0;
  Copy(kept);
  return error_ ? 0 : 1;
}
