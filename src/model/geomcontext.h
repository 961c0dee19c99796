// How one window sees a glyph: which geometry of a Multiple Master glyph
// (a master or the blend), where font coordinates lie on the screen, and which
// screen area must be redrawn after a change (a box that every operation
// touching the outline grows).
#pragma once

#include <cstdint>

#include "model/hint_values.h"
#include "model/points.h"

class CONTOUR;
class GLYPH;
class HINTSET;
class GUIDESET;
struct NODE;
struct VIEWTRANSFORM;
struct WEIGHTVECTOR;

struct GEOMCONTEXT {
  // Display bits of `flags` that the model reads; the others are the views' own.
  static constexpr uint32_t kShowNodes = 0x1;
  static constexpr uint32_t kShowControlPoints = 0x2;  // of every node, not only the current one
  static constexpr uint32_t kMetricsNotSnapped = 0x800;
  static constexpr uint32_t kShowTemplate = 0x2000;  // another outline may be snapped to
  static constexpr uint32_t kShowHints = 0x10000;
  static constexpr uint32_t kShowGuides = 0x40000;
  static constexpr uint32_t kShowGrid = 0x80000;
  static constexpr uint32_t kShowMask = 0x100000;
  static constexpr uint32_t kShowAuditMarks = 0x400000;
  static constexpr uint32_t kShowAnchors = 0x800000;  // anchors and carets
  // Snapping switches in the low byte of `snap`.
  static constexpr uint16_t kSnapHints = 1;
  static constexpr uint16_t kSnapGuides = 2;
  static constexpr uint16_t kSnapGrid = 8;

  int32_t master = 0;  // the master shown and edited; -1 the blend by weights
  const WEIGHTVECTOR* weights = nullptr;
  // The window's mapping (FitToView sets it); null: screen coordinates are font coordinates.
  VIEWTRANSFORM* view = nullptr;
  uint32_t flags = 0;
  uint16_t snap = 0;
  int16_t viewSetting = 0;  // the owning view's own
  uint16_t shownMasters = 0;  // bit m: master m is drawn beside the current one
  int32_t showBlend = 0;      // the blend is drawn beside the current master
  int16_t gridX = 0;
  int16_t gridY = 0;
  SRECT box = SRECT().MakeEmpty();  // accumulated redraw box, screen coordinates
  IRECT window;                     // the visible area, screen coordinates

  int32_t ResetBounds();
  SRECT* GetBounds() { return &box; }
  void AddPoint(SPOINT screen);
  void AddNodePoints(uint16_t header, const SPOINT* screenPoints);

  int32_t ToScreenX(int32_t x) const;
  int32_t ToScreenY(int32_t y) const;
  IPOINT* ToScreen(IPOINT* out, int32_t x, int32_t y) const;
  SPOINT* ToScreenPacked(SPOINT* out, SPOINT p) const;
  IRECT* RectToFont(IRECT* out, const IRECT& screen) const;

  // The node's points as this window sees them, in screen coordinates: the
  // master's (or blended) points, slanted by x += round(slant * y).
  void GetNodePoints(const NODE* node, SPOINT* out, int masters, double slant) const;
  void GetNodeIPoints(const NODE* node, IPOINT* out, int masters, double slant) const;
  void IncludeNode(const NODE* node, int masters, double slant);
  // Nodes i to j; j < i wraps past the end of the contour.
  void IncludeNodes(const CONTOUR& contour, int32_t i, int32_t j);

  // The hint value for this window from one value per master: the master's,
  // or the blend (x weights). Nothing is written without weights for the
  // blend, or for a master the values do not have.
  void PickValue(SHINT* out, const SHINT* perMaster, int masters) const;

  // Kind 1 horizontal (screen y), 2 vertical (screen x); other kinds write
  // nothing and return kind - 2.
  int HintToScreen(SHINT value, int32_t* edge1, int32_t* edge2, int kind) const;
  void HGuideToScreen(int32_t* y1, int32_t* y2, SHINT guide, const IRECT& fontRect) const;
  void VGuideToScreen(int32_t* x1, int32_t* x2, SHINT guide, const IRECT& fontRect) const;
  int IncludeHintEdges(int32_t position, int32_t width, int kind);
  int IncludeHint(const HINTSET* hints, int kind, int32_t index);
  int IncludeGuide(const GUIDESET* guides, int kind, int32_t index);
  // The edges of link `index` of the glyph (kind 1 horizontal, 2 vertical);
  // nothing without the glyph, its hints or that link.
  int IncludeLink(const GLYPH* glyph, int kind, int32_t index);
  // The label box of anchor `index`: from 5 left of and below its screen
  // position to 80 right of and 15 above it.
  void IncludeAnchor(const GLYPH* glyph, int32_t index);
  // The glyph's selected element: a node's point or a segment's middle with
  // a margin round it, a guide, hint or link across the window, an anchor's label.
  void IncludeCurrentElement(const GLYPH* glyph);

  int IsNearPoint(SPOINT font, SPOINT screen, int16_t d) const;
  int IsNearScreen(int32_t c, SPOINT screen, int kind, int16_t d) const;
  // 0 when the first edge lies within d of the point, else 1 when the second
  // does, else -1 (kind 1 compares screen y, others screen x).
  int HitHintEdge(SHINT value, SPOINT screen, int kind, int16_t d) const;

 private:
  // The node's points for this window in font units, slanted, before any mapping.
  void FontNodePoints(const NODE* node, IPOINT* out, int masters, double slant) const;
};
