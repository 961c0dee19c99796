// VectorPaint's polygon: a contour built node by node in a private
// one-master outline, merged into the glyph, spliced into the contour it
// started on, or stroked with the brush width in trace mode.
//
// The rules that choose the pending curve's control points and fit a
// freehand curve are plain functions below, so that they run headless.
#pragma once

#include <cstdint>
#include <memory>

#include "model/contour.h"
#include "model/points.h"
#include "tools/paint_contour_subtools.h"
#include "tools/paint_splice.h"

class PAINTTOOL;
namespace gfx {
class Pen;
}

namespace paint {

// The control points of the pending curve: first and second.
struct CONTROLS {
  SPOINT c1;
  SPOINT c2;
};

// The smooth curve of the '9' and Tab keys: the curve from the polygon's
// last node to `end` leaves it in the direction the outline arrives there
// (after a curve with a handle: that handle mirrored, projected on the way
// to the end when the handle is 4 units or longer; after a line of 4 units
// or more: along the line, projected likewise; else at the end). The second
// control point lies on the end.
CONTROLS SmoothCurveControls(const CONTOUR& polygon, SPOINT end);

// The control points chosen while the pending curve follows the mouse to
// `end`, given its first control point `c1`: a horizontal or vertical start
// gives a quarter of an ellipse, another start direction an arc through the
// turn, a short one thirds of the way. Alt (`alt`) also sets the first
// control point; without it c1 is kept.
CONTROLS AutomaticControls(const CONTOUR& polygon, SPOINT c1, SPOINT end, bool alt);

// The count at which the freehand points are halved before a fit.
inline constexpr int32_t kFreehandThinAt = 201;
// Halves a freehand point list of kFreehandThinAt points or more: point j
// becomes point 2j; an odd count keeps its last point last. Fewer points
// stay as they are.
void ThinFreehandPoints(EXARRAY<SPOINT>* points);

// The direction the polygon leaves its last node: from the second control
// point to the end of a curve, along a line; (0, 0) for a lone node.
IPOINT PolygonOutgoingTangent(const CONTOUR& polygon);

// One cubic fitted to the points by arc length, starting at the first and
// ending at the last, its first handle held to the start tangent unless
// that is (0, 0). out: first and second control points, end point.
void FitFreehandCurve(const SPOINT* points, int32_t count, IPOINT startTangent, SPOINT out[3]);

}  // namespace paint

class POLYGONSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  // The keys the polygon answers.
  static constexpr uint32_t kBackspaceKey = 8;
  static constexpr uint32_t kTabKey = 9;
  static constexpr uint32_t kSmoothKey = '9';
  static constexpr uint32_t kFlatCurveKey = '0';
  static constexpr uint32_t kLineKey = '8';
  static constexpr uint32_t kFreehandKey = '7';
  static constexpr uint32_t kFitKey = '6';
  // The cursors: over the outline, and elsewhere.
  static constexpr int32_t kOutlineCursor = 20026;
  static constexpr int32_t kNormalCursor = 146;
  // Room reserved for the polygon's nodes.
  static constexpr int32_t kReservedNodes = 5000;
  // The closing snap and the other "near" tests, in pixels each way.
  static constexpr int32_t kNearPixels = 3;

  explicit POLYGONSUBTOOL(CEditWnd* view);
  ~POLYGONSUBTOOL() override;

  void LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void OnSetCursor() override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void FinishStroke(uint32_t flags) override;

  SPOINT lastNodePoint{0, 0};
  SPOINT lastMousePoint{0, 0};
  // The segment being placed: header nLINE, nMOVE or nCURVE; point 0 its
  // end, 1 and 2 a curve's control points (one master).
  NODE_BUFFER pending;
  std::unique_ptr<CONTOUR> polygon;  // one master
  int32_t dragging = 0;
  int32_t handleMoved = 0;
  int32_t freehand = 0;
  paint::SPLICE_ENDS splice;  // where the polygon starts and ends on the outline
  const ui::Cursor* outlineCursor = nullptr;
  const ui::Cursor* normalCursor = nullptr;
  int32_t markedNode = -1;
  int32_t trace = 0;       // 1: "Brush trace", 0: "Normal (contour) polygon"
  int32_t brushShape = 2;  // 1 flat, 2 round
  int32_t alt = 0;         // the Alt key at the last mouse move

 private:
  // What the XOR feedback last put on the screen, so that drawing it again
  // takes exactly that away whatever changed since.
  struct SHOWN {
    bool band = false;
    bool curve = false;
    SPOINT from, c1, c2, to;  // screen
    int guide = 0;            // 0 none, 1 focus bands at `bandAt`, 2 handle line
    SPOINT bandAt, handleFrom, handleTo;
  };

  // The pending node's parts.
  int PendingKind() const { return pending.node.Kind(); }
  SPOINT& PendingPoint(int k) { return pending.node.Points()[k]; }
  // The polygon's last node and the end point of node i.
  NODE* LastNode();
  SPOINT EndOf(int32_t i) const;
  SPOINT LastEnd() const;

  // The pending node continued from the last node to p.
  void PendingFrom(SPOINT p);
  void AppendPending();
  // Adds the rubber band's area to the tracked box and invalidates it.
  void FeedbackRefresh();
  // Adds the segment into the dragged (last) node, its handles included,
  // to the tracked box.
  void AddDraggedSegment();
  // The gesture's start and end around the mouse capture.
  void BeginGesture();
  void EndGesture();
  // The painting tool that owns this sub-tool (null in tests without one).
  PAINTTOOL* Owner() const;

  // The pending curve's controls from the mouse (freehand or automatic).
  void RefitFreehand();
  void SmoothCurve(int variant);

  // The trace of trace mode and the splice of a polygon started on the
  // outline.
  void TraceAndMerge(uint32_t flags);
  // 1 when spliced; 0 when the start node is gone.
  int SpliceIntoOutline();

  // Screen helpers.
  SPOINT Screen(SPOINT font) const;
  bool Near(SPOINT a, SPOINT b) const;
  bool OverOutline(int32_t x, int32_t y) const;

  // Feedback.
  SHOWN CurrentFeedback() const;
  void DrawShown(CANVAS* canvas, const SHOWN& shown) const;
  void ShowFeedback();
  void EraseFeedback();
  void DrawDraggedBand(CANVAS* canvas);
  void DrawNodes(CANVAS* canvas) const;
  void DrawMarker(CANVAS* canvas, SPOINT screen, int32_t cell) const;
  void DrawCrossMarker(CANVAS* canvas, SPOINT screen) const;
  const gfx::Pen* OutlinePen() const;

  SHOWN shown_;
};
