/*
 * Turns a glyph's nodes, hints, guides, links and anchors into screen positions for one window,
 * grows the redraw box round them and tests whether a screen point is near them. Geometry that
 * varies by master is first picked by the master field, or blended by the weights when it is -1,
 * and then mapped through the view; without a view the coordinates pass unchanged. ResetBounds
 * starts a new box, the Include methods add to it, and GetBounds hands it out.
 */
#include "model/geomcontext.h"

#include <algorithm>
#include <cstring>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/viewtransform.h"
#include "model/weightvector.h"

namespace {


// The slot of hint or guide values at index i for reading only: an index
// below 0, or one past the array, reads the array's fill value on every
// master and never grows the array.
const SHINT* SlotOrFill(const EXARRAY<SHINT>& values, int32_t i, int masters, SHINT* scratch) {
  // Slot i is a row of one value per master starting at i * width: with a width of 4, slot 3
  // begins at entry 12. The result may point into the array or at scratch, so it is good only
  // while both live.
  if (i >= 0 && i < values.count) return values.data() + int64_t(i) * values.width;
  for (int m = 0; m < masters; ++m) scratch[m] = values.fill;
  return scratch;
}

}  // namespace

int32_t GEOMCONTEXT::ResetBounds() {
  box.MakeEmpty();
  return -32767;
}

void GEOMCONTEXT::AddPoint(SPOINT screen) { box.IncludePoint(screen); }

// The low four bits of the header give the point count. The first point is added whatever the
// count, so the caller must supply at least one.
void GEOMCONTEXT::AddNodePoints(uint16_t header, const SPOINT* screenPoints) {
  AddPoint(screenPoints[0]);
  const int count = header & 0x0F;
  if (count > 1)
    for (int k = 0; k < count; ++k) AddPoint(screenPoints[k]);
}

int32_t GEOMCONTEXT::ToScreenX(int32_t x) const { return view ? view->ToScreenX(x) : x; }

int32_t GEOMCONTEXT::ToScreenY(int32_t y) const { return view ? view->ToScreenY(y) : y; }

IPOINT* GEOMCONTEXT::ToScreen(IPOINT* out, int32_t x, int32_t y) const {
  if (view) return view->ToScreen(out, x, y);
  *out = IPOINT{x, y};
  return out;
}

SPOINT* GEOMCONTEXT::ToScreenPacked(SPOINT* out, SPOINT p) const {
  if (view) return view->ToScreenPacked(out, p);
  *out = p;
  return out;
}

IRECT* GEOMCONTEXT::RectToFont(IRECT* out, const IRECT& screen) const {
  if (!view) {
    *out = screen;
    return out;
  }
  IPOINT a, b;
  view->ToFont(&a, screen.xmin, screen.ymin);
  view->ToFont(&b, screen.xmax, screen.ymax);
  *out = RectFromPoints(a, b);
  return out;
}

// Clears the output first, so a blend without weights or a master the outline lacks leaves points
// at (0, 0) instead of unset values. The output must have room for every point of the node.
void GEOMCONTEXT::FontNodePoints(const NODE* node, IPOINT* out, int masters, double slant) const {
  const int count = node->PointCount();
  for (int k = 0; k < count; ++k) out[k] = IPOINT{0, 0};
  SPOINT p[kMaxNodePoints];
  if (master == -1) {
    if (!weights) return;
    // Weights beyond the outline's masters have no points to blend.
    WEIGHTVECTOR limited = *weights;
    limited.count = std::min(limited.count, int32_t(masters));
    for (int k = 0; k < count; ++k) p[k] = limited.BlendPoint(&node->Point(k, 0, masters));
  } else if (master >= 0 && master < masters) {
    for (int k = 0; k < count; ++k) p[k] = node->Point(k, master, masters);
  } else {
    return;
  }
  for (int k = 0; k < count; ++k) {
    out[k] = ShortPointToPoint(p[k]);
    // The shift uses the unslanted y, and y itself stays: slant 0.2 moves (100, 50) to (110, 50).
    if (slant != 0) out[k].x = WrapAdd(out[k].x, RoundHalfDown(slant * p[k].y));
  }
}

// Narrows the slanted points to short coordinates before the view maps them; GetNodeIPoints keeps
// full integers throughout.
void GEOMCONTEXT::GetNodePoints(const NODE* node, SPOINT* out, int masters, double slant) const {
  IPOINT font[kMaxNodePoints];
  FontNodePoints(node, font, masters, slant);
  const int count = node->PointCount();
  for (int k = 0; k < count; ++k) out[k] = SPOINT::Wrap(font[k].x, font[k].y);
  if (view) view->ToScreenArray(out, count);
}

void GEOMCONTEXT::GetNodeIPoints(const NODE* node, IPOINT* out, int masters, double slant) const {
  IPOINT font[kMaxNodePoints];
  FontNodePoints(node, font, masters, slant);
  for (int k = 0; k < node->PointCount(); ++k) ToScreen(&out[k], font[k].x, font[k].y);
}

void GEOMCONTEXT::IncludeNode(const NODE* node, int masters, double slant) {
  SPOINT points[kMaxNodePoints];
  GetNodePoints(node, points, masters, slant);
  AddNodePoints(node->header, points);
  // When the blend is drawn beside the master, the box must cover both shapes or the blend would
  // leave stale pixels. Weights that sit at a master skip this second pass.
  if (showBlend && weights && master >= 0 && !weights->IsAtMaster()) {
    const int32_t saved = master;
    // GetNodePoints reads the member, so it is switched to the blend for this pass. It must be
    // restored before returning, or later calls would go on using the blend.
    master = -1;
    GetNodePoints(node, points, masters, slant);
    AddNodePoints(node->header, points);
    master = saved;
  }
}

void GEOMCONTEXT::IncludeNodes(const CONTOUR& contour, int32_t i, int32_t j) {
  if (contour.NodeCount() == 0) return;
  // In a contour of nodes 4 to 9, the range 8 to 5 first adds 4 to 5 through the nested call, then
  // goes on with 8 to 9. Both ends must belong to the same contour.
  if (j < i) {
    // A range across the contour's start comes in two pieces.
    IncludeNodes(contour, contour.ContourStart(j), j);
    j = contour.ContourEnd(i);
  }
  i = std::max(i, 0);
  j = std::min(j, contour.NodeCount() - 1);
  const NODE* node = i <= j ? contour.GetNode(i) : nullptr;
  for (int32_t k = i; k <= j; ++k) {
    IncludeNode(node, contour.Masters(), 0);
    // Nodes lie back to back and differ in size with their points and masters, so the step is
    // counted in bytes.
    node = reinterpret_cast<const NODE*>(reinterpret_cast<const uint8_t*>(node) + node->Size(contour.Masters()));
  }
}

void GEOMCONTEXT::PickValue(SHINT* out, const SHINT* perMaster, int masters) const {
  if (master == -1) {
    if (!weights) return;
    // One value is read per weight, so weights beyond the given masters would read past perMaster.
    WEIGHTVECTOR limited = *weights;
    limited.count = std::min(limited.count, int32_t(masters));
    out->position = int16_t(limited.BlendShortX(&perMaster->position, sizeof(SHINT)));
    out->width = int16_t(limited.BlendShortX(&perMaster->width, sizeof(SHINT)));
  } else if (master >= 0 && master < masters) {
    *out = perMaster[master];
  }
}

// The far edge is mapped from position + width instead of scaling the width, so it lands where any
// point at that coordinate lands.
int GEOMCONTEXT::HintToScreen(SHINT value, int32_t* edge1, int32_t* edge2, int kind) const {
  if (kind == 1) {
    *edge1 = ToScreenY(value.position);
    *edge2 = ToScreenY(value.position + value.width);
  } else if (kind == 2) {
    *edge1 = ToScreenX(value.position);
    *edge2 = ToScreenX(value.position + value.width);
  } else {
    return kind - 2;
  }
  return 0;
}

// The guide is evaluated at both sides of the font rectangle, so a sloping one gets two different
// heights: y1 at xmin, y2 at xmax. VGuideToScreen does the same with the axes exchanged.
void GEOMCONTEXT::HGuideToScreen(int32_t* y1, int32_t* y2, SHINT guide, const IRECT& fontRect) const {
  *y1 = ToScreenY(guide.GuideOffsetAt(fontRect.xmin));
  *y2 = ToScreenY(guide.GuideOffsetAt(fontRect.xmax));
}

void GEOMCONTEXT::VGuideToScreen(int32_t* x1, int32_t* x2, SHINT guide, const IRECT& fontRect) const {
  *x1 = ToScreenX(guide.GuideOffsetAt(fontRect.ymin));
  *x2 = ToScreenX(guide.GuideOffsetAt(fontRect.ymax));
}

// Adds two opposite corners of a band that spans the whole window, since a hint is drawn from side
// to side. A negative width gives the same band.
int GEOMCONTEXT::IncludeHintEdges(int32_t position, int32_t width, int kind) {
  if (kind == 1) {
    AddPoint(SPOINT::Wrap(window.xmin, ToScreenY(position)));
    AddPoint(SPOINT::Wrap(window.xmax, ToScreenY(position + width)));
  } else if (kind == 2) {
    AddPoint(SPOINT::Wrap(ToScreenX(position), window.ymin));
    AddPoint(SPOINT::Wrap(ToScreenX(position + width), window.ymax));
  } else {
    return kind - 2;
  }
  return 0;
}

int GEOMCONTEXT::IncludeHint(const HINTSET* hints, int kind, int32_t index) {
  if (kind != 1 && kind != 2) return kind - 2;
  if (!hints) return 0;
  const EXARRAY<SHINT>& values = kind == 1 ? hints->hhints : hints->vhints;
  SHINT scratch[kMaxMasters];
  SHINT value;
  PickValue(&value, SlotOrFill(values, index, hints->masters, scratch), hints->masters);
  return IncludeHintEdges(value.position, value.width, kind);
}

int GEOMCONTEXT::IncludeGuide(const GUIDESET* guides, int kind, int32_t index) {
  // Missing guides return 0 even for a bad kind, whereas IncludeHint checks the kind first.
  if (!guides) return 0;
  if (kind != 1 && kind != 2) return kind - 2;
  IRECT font;
  // Guide offsets are computed in font units, so the window is converted back before the ends are
  // evaluated.
  RectToFont(&font, window);
  const EXARRAY<SHINT>& values = kind == 1 ? guides->hguides : guides->vguides;
  SHINT scratch[kMaxMasters];
  SHINT value;
  PickValue(&value, SlotOrFill(values, index, guides->masters, scratch), guides->masters);
  int32_t a, b;
  if (kind == 1) {
    HGuideToScreen(&a, &b, value, font);
    AddPoint(SPOINT::Wrap(window.xmin, a));
    AddPoint(SPOINT::Wrap(window.xmax, b));
  } else {
    VGuideToScreen(&a, &b, value, font);
    AddPoint(SPOINT::Wrap(a, window.ymin));
    AddPoint(SPOINT::Wrap(b, window.ymax));
  }
  return 0;
}

int GEOMCONTEXT::IncludeLink(const GLYPH* glyph, int kind, int32_t index) {
  if (kind != 1 && kind != 2) return kind - 2;
  if (!glyph || !glyph->hints) return 0;
  const EXARRAY<HLINK>* links = kind == 1 ? glyph->hints->hlinks.get() : glyph->hints->vlinks.get();
  // Unlike a hint or guide, an index outside the list adds nothing; no fill value stands in for
  // it.
  if (!links || index < 0 || index >= links->count) return 0;
  SHINT perMaster[kMaxMasters];
  // The link is resolved into one position and width per master, then picked and added like a
  // hint.
  if (!links->data()[index].ToHint(glyph, perMaster, kind)) return 0;
  SHINT value;
  PickValue(&value, perMaster, glyph->Masters());
  return IncludeHintEdges(value.position, value.width, kind);
}

// The anchor has a single position, used alike for every master and for the blend.
void GEOMCONTEXT::IncludeAnchor(const GLYPH* glyph, int32_t index) {
  if (!glyph || !glyph->otData || index < 0 || index >= glyph->otData->anchors.Count()) return;
  const OTANCHOR& anchor = glyph->otData->anchors.data()[index];
  IPOINT at;
  ToScreen(&at, anchor.x.value, anchor.y.value);
  AddPoint(SPOINT::Wrap(at.x - 5, at.y - 5));
  AddPoint(SPOINT::Wrap(at.x + 80, at.y + 15));
}

// Tests a square, not a circle: with d = 3 an offset of (3, 3) is near and (4, 0) is not. The
// 64-bit differences cannot overflow.
int GEOMCONTEXT::IsNearPoint(SPOINT font, SPOINT screen, int16_t d) const {
  IPOINT p;
  ToScreen(&p, font.x, font.y);
  return std::llabs(int64_t(p.x) - screen.x) <= d && std::llabs(int64_t(p.y) - screen.y) <= d ? 1 : 0;
}

int GEOMCONTEXT::IsNearScreen(int32_t c, SPOINT screen, int kind, int16_t d) const {
  if (kind == 1) return std::llabs(int64_t(ToScreenY(c)) - screen.y) <= d ? 1 : 0;
  return std::llabs(int64_t(ToScreenX(c)) - screen.x) <= d ? 1 : 0;
}

// The first edge wins when both are in reach: edges at 100 and 104 with d = 3 and a point at 102
// give 0. Since 0 is a hit, callers must compare with -1 for a miss.
int GEOMCONTEXT::HitHintEdge(SHINT value, SPOINT screen, int kind, int16_t d) const {
  if (IsNearScreen(value.position, screen, kind, d)) return 0;
  if (IsNearScreen(value.position + value.width, screen, kind, d)) return 1;
  return -1;
}

// Covers only the geometry currently shown, without the extra blend pass of IncludeNode.
void GEOMCONTEXT::IncludeCurrentElement(const GLYPH* glyph) {
  if (!glyph) return;
  const int kind = glyph->selectedKind;
  const int32_t index = glyph->selectedElement;
  switch (kind) {
    case 1:
    case 17: {
      if (index < 0 || index >= glyph->NodeCount()) return;
      const NODE* node = glyph->GetNode(index);
      // Without points the fallback to point 0 below would read an unset entry.
      if (node->PointCount() == 0) return;
      SPOINT points[kMaxNodePoints];
      GetNodePoints(node, points, glyph->Masters(), 0);
      const int part = glyph->selectedPart;
      const SPOINT at = points[part >= 0 && part < node->PointCount() ? part : 0];
      AddPoint(SPOINT::Wrap(at.x - 8, at.y - 8));
      AddPoint(SPOINT::Wrap(at.x + 8, at.y + 8));
      break;
    }
    // Selected kinds come in horizontal and vertical pairs; the subtraction turns each into 1 or
    // 2, so 3 becomes a vertical guide, 5 a vertical hint and 13 a vertical link.
    case 2:
    case 3:
      IncludeGuide(glyph->guides.get(), kind - 1, index);
      break;
    case 4:
    case 5:
      IncludeHint(glyph->hints.get(), kind - 3, index);
      break;
    case 12:
    case 13:
      IncludeLink(glyph, kind - 11, index);
      break;
    case 18: {
      if (index < 0 || index >= glyph->NodeCount()) return;
      // The middle comes back in font units for the master or blend of this context, so it still
      // has to be mapped.
      const IPOINT middle = glyph->GetSegment(*this, index, glyph->selectedPart, 0.5);
      IPOINT at;
      ToScreen(&at, middle.x, middle.y);
      AddPoint(SPOINT::Wrap(WrapAdd(at.x, -6), WrapAdd(at.y, -6)));
      AddPoint(SPOINT::Wrap(WrapAdd(at.x, 6), WrapAdd(at.y, 6)));
      break;
    }
    case 19:
      IncludeAnchor(glyph, index);
      break;
    default:
      break;
  }
}
