// Moving, scaling, rotating and slanting glyph outlines: the point mappings,
// the whole-glyph operations that carry hints, guides, components, metrics,
// anchors and kerning along, and the interactive form that maps only the
// selected nodes of the master a window shows.
//
// Coordinates are 16-bit. A mapping or shift whose result leaves that range
// is clamped to it; only MovePoint (and the mask layer's shift, which is the
// outline store's own) wrap.
#include "model/glyph.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/geomcontext.h"

namespace {

constexpr int64_t kMin16 = std::numeric_limits<int16_t>::min();
constexpr int64_t kMax16 = std::numeric_limits<int16_t>::max();

int16_t AddClamped(int16_t a, int64_t d) {
  return ClampToInt16(int64_t(a) + d);
}

// Toward zero, clamped; NaN gives 0.
int16_t TruncateClamped(double v) {
  if (!(v == v)) return 0;
  if (v >= double(kMax16)) return int16_t(kMax16);
  if (v <= double(kMin16)) return int16_t(kMin16);
  return int16_t(v);
}

// v + (along - base) * k truncated toward zero; a term that is not a number
// counts as nothing.
int16_t SlantCoordinate(int16_t v, int16_t along, int16_t base, double k) {
  double offset = (double(along) - double(base)) * k;
  if (!(offset == offset)) offset = 0.0;
  return TruncateClamped(double(v) + offset);
}

// The change a slanted guide's position takes when the glyph moves by d along
// the guide: a guide through p has p + round(t * slope / 10000) at t.
int32_t SlopeOffset(int32_t d, int16_t slope) {
  return RoundHalfDown(double(d) * slope * 0.0001);
}

// Calls visit(slot, m) for masters first..last of every slot of a value array
// (hints or guides), skipping masters the array does not hold.
template <typename Visit>
void ForSlots(EXARRAY<SHINT>& values, int first, int last, Visit visit) {
  const int end = std::min(last, int(values.width) - 1);
  for (int32_t i = 0; i < values.count; ++i) {
    SHINT* slot = values.data() + int64_t(i) * values.width;
    for (int m = first; m <= end; ++m)
      visit(slot[m]);
  }
}

// The glyph's shift on masters first..last (a valid range) by an offset that
// may need 17 bits (the shift back of a transformation).
void ShiftGlyph(GLYPH& g, int first, int last, int32_t dx, int32_t dy, int flags) {
  const int masters = g.Masters();
  NODE* node = g.NodeCount() ? g.GetNode(0) : nullptr;
  for (int32_t i = 0; i < g.NodeCount(); ++i) {
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int m = first; m <= last; ++m) {
        SPOINT& p = node->Point(k, m, masters);
        p = SPOINT(AddClamped(p.x, dx), AddClamped(p.y, dy));
      }
    }
    node = NextNode(node, masters);
  }

  const bool shared = !(flags & GLYPH::kShiftKeepShared);
  // Anchors and carets are shared by every master, so they move once.
  if (shared && g.otData) {
    for (int32_t i = 0; i < g.otData->anchors.Count(); ++i) {
      OTANCHOR& a = g.otData->anchors.data()[i];
      a.x.value = AddClamped(a.x.value, dx);
      a.y.value = AddClamped(a.y.value, dy);
    }
    for (int32_t i = 0; i < g.otData->carets.Count(); ++i) {
      OTCOORD& c = g.otData->carets.data()[i];
      c.value = AddClamped(c.value, dx);
    }
  }

  if (g.components) {
    for (int32_t i = 0; i < g.components->count; ++i) {
      SEACDATA& c = g.components->data()[i];
      for (int m = first; m <= last && m < kMaxMasters; ++m)
        c.delta[m] = SPOINT(AddClamped(c.delta[m].x, dx), AddClamped(c.delta[m].y, dy));
    }
  }

  // A slanted guide moved along its own direction slides across it: its
  // position (where it crosses the axis) changes by the slope's share.
  if (dy != 0) {
    if (g.hints)
      ForSlots(g.hints->hhints, first, last,
               [&](SHINT& h) { h.position = AddClamped(h.position, dy); });
    if (g.guides) {
      ForSlots(g.guides->hguides, first, last,
               [&](SHINT& h) { h.position = AddClamped(h.position, dy); });
      ForSlots(g.guides->vguides, first, last, [&](SHINT& h) {
        h.position = AddClamped(h.position, -int64_t(SlopeOffset(dy, h.width)));
      });
    }
  }
  if (dx != 0) {
    if (g.hints)
      ForSlots(g.hints->vhints, first, last,
               [&](SHINT& h) { h.position = AddClamped(h.position, dx); });
    if (g.guides) {
      ForSlots(g.guides->vguides, first, last,
               [&](SHINT& h) { h.position = AddClamped(h.position, dx); });
      ForSlots(g.guides->hguides, first, last, [&](SHINT& h) {
        h.position = AddClamped(h.position, -int64_t(SlopeOffset(dx, h.width)));
      });
    }
  }

  if (shared && !g.imageBox.IsEmpty()) {
    SRECT& b = g.imageBox;
    b = SRECT{AddClamped(b.xMin, dx), AddClamped(b.yMin, dy), AddClamped(b.xMax, dx),
              AddClamped(b.yMax, dy)};
  }

  if (shared && !(flags & GLYPH::kShiftKeepMask) && g.mask)
    g.mask->Shift(0, SPOINT::Wrap(dx, dy), 0, -1);
}

void TransformDroppingTrueType(GLYPH& g, int master, GLYPH::POINTMAPPING f, const double* params,
                               const SPOINT* centre, int flags) {
  if (!params || !centre || master < 0 || master >= g.Masters()) return;
  // The stored TrueType outline and its program no longer fit the new outline.
  if (!(flags & GLYPH::kKeepTrueTypeData)) g.FreeTrueTypeData();
  g.Transform(master, f, params, centre, flags);
}

}  // namespace

SPOINT GLYPH::ScalePoint(SPOINT p, double sx, double sy, SPOINT centre) {
  return SPOINT(AddClamped(centre.x, RoundHalfDown((double(p.x) - centre.x) * sx)),
                AddClamped(centre.y, RoundHalfDown((double(p.y) - centre.y) * sy)));
}

SPOINT GLYPH::RotatePoint(SPOINT p, double sine, double cosine, SPOINT centre) {
  const auto dx = double(int16_t(p.x - centre.x));
  const auto dy = double(int16_t(p.y - centre.y));
  return SPOINT(AddClamped(centre.x, RoundHalfDown(dx * cosine - dy * sine)),
                AddClamped(centre.y, RoundHalfDown(dx * sine + dy * cosine)));
}

SPOINT GLYPH::SlantPoint(SPOINT p, double kx, double ky, SPOINT centre) {
  return SPOINT(SlantCoordinate(p.x, p.y, centre.y, kx), SlantCoordinate(p.y, p.x, centre.x, ky));
}

SPOINT GLYPH::MovePoint(SPOINT p, double, double, SPOINT offset) {
  return SPOINT::Wrap(p.x + offset.x, p.y + offset.y);
}

void GLYPH::Shift(int master, const SPOINT* offset, int flags) {
  if (!offset || master >= Masters()) return;
  const int first = master < 0 ? 0 : master;
  const int last = master < 0 ? Masters() - 1 : master;
  ShiftGlyph(*this, first, last, offset->x, offset->y, flags);
}

void GLYPH::Transform(int master, POINTMAPPING f, const double* params, const SPOINT* centre,
                      int flags) {
  if (!f || !params || !centre || master < 0 || master >= Masters()) return;
  const int m = master;
  const int masters = Masters();
  const SPOINT c = *centre;
  auto map = [&](SPOINT p) { return f(p, params[0], params[1], c); };

  NODE* node = NodeCount() ? GetNode(0) : nullptr;
  for (int32_t i = 0; i < NodeCount(); ++i) {
    for (int k = 0; k < node->PointCount(); ++k)
      node->Point(k, m, masters) = map(node->Point(k, m, masters));
    node = NextNode(node, masters);
  }

  if (HasContent(0x20)) {
    for (int32_t i = 0; i < components->count; ++i) {
      SPOINT& delta = components->data()[i].delta[m];
      delta = map(delta);
    }
  }

  // A hint is mapped through its two edges, so a mirrored or scaled hint
  // keeps both edges where the outline's stems went.
  if ((flags & kTransformHints) && hints) {
    ForSlots(hints->hhints, m, m, [&](SHINT& h) {
      const SPOINT a = map(SPOINT(c.x, h.position));
      const SPOINT b = map(SPOINT(c.x, ClampToInt16(int64_t(h.position) + h.width)));
      h = SHINT(a.y, ClampToInt16(int64_t(b.y) - a.y));
    });
    ForSlots(hints->vhints, m, m, [&](SHINT& h) {
      const SPOINT a = map(SPOINT(h.position, c.y));
      const SPOINT b = map(SPOINT(ClampToInt16(int64_t(h.position) + h.width), c.y));
      h = SHINT(a.x, ClampToInt16(int64_t(b.x) - a.x));
    });
  }

  if ((flags & kTransformGuides) && guides) {
    ForSlots(guides->hguides, m, m, [&](SHINT& h) { h.position = map(SPOINT(c.x, h.position)).y; });
    ForSlots(guides->vguides, m, m, [&](SHINT& h) { h.position = map(SPOINT(h.position, c.y)).x; });
  }

  if (!(flags & kTransformMetrics)) return;

  // The image of the origin is moved back to the origin, so the metrics are
  // measured from it and the centre only matters through rounding.
  const SPOINT origin = map(SPOINT(0, 0));
  const SPOINT thousand = map(SPOINT(1000, 1000));
  const double k = (double(thousand.x) - origin.x) * 0.001;
  const SPOINT advance = map(SPOINT(Width(m), Height(m)));
  const int16_t width = ClampToInt16(int64_t(advance.x) - origin.x);
  const int16_t height = ClampToInt16(int64_t(advance.y) - origin.y);

  const bool shared = !(flags & kTransformKeepShared);
  if (shared && otData) {
    for (int32_t i = 0; i < otData->anchors.Count(); ++i) {
      OTANCHOR& a = otData->anchors.data()[i];
      const SPOINT p = map(SPOINT(a.x.value, a.y.value));
      a.x.value = p.x;
      a.y.value = p.y;
    }
    for (int32_t i = 0; i < otData->carets.Count(); ++i) {
      OTCOORD& caret = otData->carets.data()[i];
      caret.value = map(SPOINT(caret.value, 0)).x;
    }
  }

  ShiftGlyph(*this, m, m, -int32_t(origin.x), -int32_t(origin.y), shared ? 0 : kShiftKeepShared);
  SetWidth(m, width);
  SetHeight(m, height);

  if (kerningValues && m < kerningValues->width) {
    EXARRAY<int16_t>& values = *kerningValues;
    for (int32_t i = 0; i < values.count; ++i) {
      int16_t& v = values.data()[int64_t(i) * values.width + m];
      v = ClampToInt16(RoundHalfDown(v * k));
    }
  }
}

void GLYPH::Scale(int master, const double* scale, const SPOINT* centre, int flags) {
  TransformDroppingTrueType(*this, master, ScalePoint, scale, centre, flags);
}

void GLYPH::Rotate(int master, const double* sineCosine, const SPOINT* centre, int flags) {
  TransformDroppingTrueType(*this, master, RotatePoint, sineCosine, centre, flags);
}

void GLYPH::Slant(int master, const double* factors, const SPOINT* centre, int flags) {
  TransformDroppingTrueType(*this, master, SlantPoint, factors, centre, flags);
}

void GLYPH::TransformPoints(GEOMCONTEXT* context, POINTMAPPING f, const double* params,
                            const SPOINT* centre, int all) {
  if (context && context->master < 0) return;  // the blend is not edited
  const int m = context ? context->master : 0;
  if (!f || !params || !centre || m >= Masters()) return;
  if (context) context->ResetBounds();

  const int masters = Masters();
  const SPOINT c = *centre;
  bool dataDropped = false;
  auto include = [&](const NODE* n) {
    if (context) context->IncludeNode(n, masters, 0.0);
  };
  auto map = [&](NODE* n, int k) {
    // The stored TrueType outline no longer matches once a point moves; the
    // visual program refers to nodes, not positions, and stays.
    if (!dataDropped) {
      FreeTTGlyphData();
      dataDropped = true;
    }
    SPOINT& p = n->Point(k, m, masters);
    p = f(p, params[0], params[1], c);
  };

  const int32_t count = NodeCount();
  NODE* node = count ? GetNode(0) : nullptr;
  for (int32_t i = 0; i < count; ++i) {
    NODE* next = i + 1 < count ? NextNode(node, masters) : nullptr;
    if (all || node->IsSelected()) {
      include(node);
      if (node->Kind() == nCURVE) {
        // The control point leaving the previous node belongs to that node.
        map(node, 0);
        map(node, 2);
      } else if (node->PointCount() > 0) {
        map(node, 0);
      }
      include(node);
      if (next && next->Kind() == nCURVE) {
        include(next);
        map(next, 1);
        include(next);
      }
    }
    node = next;
  }
}

void GLYPH::ScalePoints(GEOMCONTEXT* context, double sx, double sy, SPOINT centre, int all) {
  const double params[2] = {sx, sy};
  TransformPoints(context, ScalePoint, params, &centre, all);
}

void GLYPH::RotatePoints(GEOMCONTEXT* context, double sine, double cosine, SPOINT centre, int all) {
  const double params[2] = {sine, cosine};
  TransformPoints(context, RotatePoint, params, &centre, all);
}

void GLYPH::SlantPoints(GEOMCONTEXT* context, double kx, double ky, SPOINT centre, int all) {
  const double params[2] = {kx, ky};
  TransformPoints(context, SlantPoint, params, &centre, all);
}

void GLYPH::MovePoints(GEOMCONTEXT* context, double a, double b, SPOINT offset, int all) {
  const double params[2] = {a, b};
  TransformPoints(context, MovePoint, params, &offset, all);
}
