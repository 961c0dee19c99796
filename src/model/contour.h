// The outline store: every contour of a glyph (or of a mask, a clipboard piece,
// a work result) as one packed block of variable-size nodes, each point stored
// once per master of a Multiple Master design.
#pragma once

#include <cstdint>

#include "model/exarray.h"
#include "model/points.h"

class BINSTREAM;
class CONTOUR_ITERATOR;
struct GEOMCONTEXT;
struct WEIGHTVECTOR;

// Node kinds (low byte of the header); the low four bits are the point count.
constexpr uint16_t nMOVE = 0x11;   // starts a contour
constexpr uint16_t nLINE = 0x01;   // straight segment
constexpr uint16_t nCURVE = 0x23;  // cubic segment: end point, then its two control points
constexpr uint16_t nOFF = 0x41;    // off-curve point of a quadratic run
// Header flag bits.
constexpr uint16_t nSELECTED = 0x0400;
constexpr uint16_t nSHARP = 0x0000;
constexpr uint16_t nSMOOTH = 0x1000;
constexpr uint16_t nFIXED = 0x3000;
constexpr uint16_t nCONNECTION_MASK = 0x3000;

constexpr int kMaxMasters = 16;
// A header's point count is four bits wide.
constexpr int kMaxNodePoints = 15;

// A 16-bit header followed by its points: point k of master m is the SPOINT
// k * masters + m. Nodes follow each other in the node data without gaps.
struct NODE {
  uint16_t header;

  int Kind() const { return header & 0xFF; }
  int PointCount() const { return header & 0x0F; }
  bool IsSelected() const { return (header & nSELECTED) != 0; }

  SPOINT* Points() { return reinterpret_cast<SPOINT*>(reinterpret_cast<char*>(this) + 2); }
  const SPOINT* Points() const {
    return reinterpret_cast<const SPOINT*>(reinterpret_cast<const char*>(this) + 2);
  }
  SPOINT& Point(int k, int master, int masters) { return Points()[k * masters + master]; }
  const SPOINT& Point(int k, int master, int masters) const { return Points()[k * masters + master]; }
  void SetPoint(int pointIndex, SPOINT p, int master, int masters) { Point(pointIndex, master, masters) = p; }

  // Bytes a node with this header occupies for the given number of masters.
  static int32_t Size(uint16_t header, int masters) { return 2 + (header & 0x0F) * masters * 4; }
  int32_t Size(int masters) const { return Size(header, masters); }
};

// The node that follows `node` in an outline of `masters` masters.
inline NODE* NextNode(NODE* node, int masters) {
  return reinterpret_cast<NODE*>(reinterpret_cast<char*>(node) + node->Size(masters));
}
inline const NODE* NextNode(const NODE* node, int masters) {
  return reinterpret_cast<const NODE*>(reinterpret_cast<const char*>(node) + node->Size(masters));
}

// Room for the largest node: three points of sixteen masters.
struct NODE_BUFFER {
  NODE node{};
  SPOINT points[3 * kMaxMasters];

  NODE* get() { return &node; }
};

// Sets point j of the node to p on every one of m masters.
void SetNodePoint(NODE* node, int m, int j, SPOINT p);

class CONTOUR {
 public:
  // Error codes. The code is sticky: only Init clears it, and while it is set
  // the structural edits change nothing.
  static constexpr int32_t kBadIndex = 2;
  static constexpr int32_t kOutOfMemory = 3;
  static constexpr int32_t kMasterMismatch = 4;

  CONTOUR() { Init(1); }
  explicit CONTOUR(int32_t masters) { Init(masters); }
  // A one-master outline from the source: master m, or for m = -1 the blend of
  // all masters by w.
  CONTOUR(const CONTOUR& source, int32_t m, const WEIGHTVECTOR* w);
  CONTOUR(const CONTOUR&) = delete;
  CONTOUR& operator=(const CONTOUR&) = delete;
  virtual ~CONTOUR();

  virtual void AssignOutline(const CONTOUR* source);

  int32_t Masters() const { return masters_; }
  int32_t NodeCount() const { return nodeCount_; }
  int32_t Error() const { return error_; }
  const uint8_t* Data() const { return data_; }
  int32_t UsedBytes() const { return used_; }
  int32_t CapacityBytes() const { return capacity_; }
  int32_t GrowStep() const { return growStep_; }
  bool IndexValid() const { return indexValid_; }
  bool OwnsData() const { return ownsData_; }

  // Empty outline for n masters (1..16); returns the growth step.
  int32_t Init(int32_t n);
  void Clear();
  void Copy(const CONTOUR& source);
  void Adopt(CONTOUR& donor);
  // Room for n more bytes: 1 when the block moved (node addresses are stale).
  int Reserve(int32_t n);
  int ReserveTotal(int32_t n) { return Reserve(n - used_); }
  void FreeExtra(int flag);

  NODE* GetNode(int32_t i);
  const NODE* GetNode(int32_t i) const;
  NODE* AppendNode(const NODE* buffer);
  NODE* InsertNode(const NODE* buffer, int32_t i);
  void DeleteNode(int32_t i);
  void AppendNodes(const CONTOUR& source, int32_t j, int32_t n);
  void InsertNodes(const CONTOUR& source, int32_t i, int32_t j, int32_t n);
  void DeleteNodes(int32_t i, int32_t n);

  void BuildIndex();
  void DropIndex();

  void Write(BINSTREAM& s) const;
  // Replaces the nodes by the binary form read from s: 1 when read; 0 when the
  // form is malformed or truncated, leaving an empty outline and error 2.
  int Read(BINSTREAM& s);

  void Iterate(CONTOUR_ITERATOR& visitor, int32_t m, int32_t s) const;

  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  int HasUnselected() const;
  int IsAnySelected() const;
  int32_t SelectedCount() const;

  SRECT* GetBoundingBox(SRECT* r, int32_t m) const;
  int32_t ContourStart(int32_t i) const;
  int32_t ContourEnd(int32_t i) const;
  void ReverseAll();
  void Shift(int32_t m, SPOINT offset, int32_t first, int32_t last);
  void ExpandLayer(int32_t m);
  int IsCompatible(const CONTOUR* other) const;

  // ---- selection and hit testing (contour_hittest.cpp) ----
  // Test flags of HitSegment: node points, segments, only selected ones, and
  // (kHitLastNode) the last node under the point instead of the first.
  static constexpr int kHitNodes = 0x1;
  static constexpr int kHitSegments = 0x2;
  static constexpr int kHitSelectedOnly = 0x4;
  static constexpr int kHitLastNode = 0x1000;

  // The contour holding node i: every node selected; its selection toggled or
  // cleared, the redraw box of the context emptied and grown by its nodes.
  int IsContourSelected(int32_t i) const;
  void ToggleContourSelection(GEOMCONTEXT& context, int32_t i);
  void UnselectContour(GEOMCONTEXT& context, int32_t i);
  int InDifferentContours(int32_t i, int32_t j) const;
  // Node i when it is on the curve, else the nearest such node before it; 0
  // when there is none.
  int32_t PrevOnCurveNode(int32_t i) const;
  // The last node of the off-curve run that starts at node i (i itself for an
  // on-curve node).
  int32_t OffRunEnd(int32_t i) const;
  // The quadratic piece (start, control, end) around off-curve node i on
  // master m, implied on-curve points at rounded midpoints; 0 when there is
  // none (i = 0, node i on the curve, a cubic after it).
  int GetQuadraticPiece(IPOINT out[3], int32_t i, int32_t m) const;
  // A point of segment i in font units for the context's master or blend:
  // at t on the segment ending at node i (j = 3: on the straight line from
  // the node before), or point j of node i when t is 1. *normal (when given)
  // gets the segment's unit normal there, (0, 0) where there is none.
  IPOINT GetSegment(const GEOMCONTEXT& context, int32_t i, int32_t j, double t,
                    DPOINT* normal = nullptr) const;
  // The node under a screen point within d pixels, or -1. *part gets 0 for a
  // node's point, 1 or 2 for a cubic's handle, 3 for a leg of a quadratic
  // control polygon; *t the parameter of a segment hit (1.0 for a node).
  // Node `skip` is never hit as a node.
  int32_t HitSegment(const GEOMCONTEXT& context, int16_t d, SPOINT screen, int flags,
                     int32_t* part, double* t, int32_t skip) const;
  // ---- end selection and hit testing ----

  // ---- node insertion and deletion (node_edit.cpp) ----
  // Rebuilds the outline without its selected nodes. A removed move hands the
  // contour's start to the next node; a removed curve between two curves is
  // joined into the next one. Nothing outside the outline is renumbered. 1
  // when any node was removed, else 0 (and nothing changes).
  int RemoveSelectedNodes();
  // ---- end node insertion and deletion ----

  // ---- outline transformations (transform.cpp) ----
  // ---- end outline transformations ----

  // ---- node drag engine and selection moves (node_drag.cpp, selection_moves.cpp) ----
  // A node of MorphNodes and its new end point on the master being morphed.
  struct MORPHRECORD {
    int32_t node = 0;
    int16_t x = 0;
    int16_t y = 0;
  };

  // The drag of a glyph's outline (nothing on an outline that is not a glyph).
  // StartNodeDrag grabs point kind `pointKind` of node `node` (0 its point,
  // 1 or 2 a curve's control point, 3 a move node's closing segment), or the
  // point at t of the segment ending there when t is not 1, and fills the
  // glyph's drag state; NODEDRAG names the option bits. A missing node, point
  // kind or t that is not a number, or a context master the glyph lacks
  // (the blend included) leaves the glyph without a drag state.
  void StartNodeDrag(GEOMCONTEXT* context, int32_t node, int32_t pointKind, double t, int options);
  // One mouse step of the drag that StartNodeDrag set up: drops the stored
  // TrueType glyph data and moves the grabbed element to *target; *out gets
  // the position it reached. Returns out, or null with nothing changed (and
  // *out = *target) when there is no drag state, the context shows another
  // master than the drag started on or one the glyph lacks, or the grabbed
  // node is gone.
  SPOINT* DragNodeTo(SPOINT* out, GEOMCONTEXT* context, const SPOINT* target);

  // Moves the selected nodes of the context's master by the offset (clamped
  // to 16 bits), with the control points that belong to them; with flag bit
  // 0 the control points of a node that is neither smooth nor fixed stay.
  // Nothing for a context on the blend or on a master the outline lacks.
  void MoveSelection(GEOMCONTEXT* context, const SPOINT* offset, int flags);
  // Moves the records' nodes of one master to their new positions and
  // interpolates the other nodes of their contours from them; source is an
  // unchanged copy of this outline. The records are sorted by node. Returns
  // 1 when morphed; 0 with nothing changed (records untouched) for no
  // records, a master outside the outline's, a record naming a missing node,
  // or a source that is not a copy of this outline's structure.
  int MorphNodes(MORPHRECORD* records, int32_t count, int32_t master, const CONTOUR* source);
  // Nodes first..last of master m from the source's points, interpolated
  // between the two records (MorphNodes' range step); missing nodes are skipped.
  void InterpolateRange(int32_t first, int32_t last, const MORPHRECORD* r1, const MORPHRECORD* r2,
                        int32_t master, const CONTOUR* source);
  // Moves *p (its unmoved position on entry) as a moved to newA and b to
  // newB: interpolated between them, or carried by the displacement of the
  // one on its side outside them; each coordinate on its own, kept to 16 bits.
  static void InterpolatePoint(SPOINT a, SPOINT b, SPOINT newA, SPOINT newB, SPOINT* p);
  // The order of morph records: ascending node index.
  static bool CompareNodeIndex(const MORPHRECORD& a, const MORPHRECORD& b) { return a.node < b.node; }
  // Whether the segment that ends at node i counts as selected: at t = 1 the
  // node itself (both ends of its segment with bothEnds), else both ends of
  // the segment (a move node's closing segment runs from its contour's last node).
  int IsSegmentSelected(int32_t node, int bothEnds, double t) const;
  // ---- end node drag engine and selection moves ----

  // ---- connection flags, bounds, flattening and view fitting (connections.cpp) ----
  // Recomputes every node's connection flags (0x1000 smooth, 0x3000 smooth on
  // an exactly horizontal or vertical tangent) from the tangents meeting at
  // it on the context's master (master 0 without a context); clears header
  // bits 0x1000..0x8000 first. Nothing, and 0, for the blend or a master the
  // outline lacks; 1 otherwise.
  int CheckConnections(const GEOMCONTEXT* context);
  // Toggles node i's fixed bit (0x2000, with fixedBit) or smooth bit where a
  // curve or a quadratic run meets the node; the redraw box becomes the node.
  // Always 1 (nothing changes for a missing node or the blend).
  int ToggleSmooth(GEOMCONTEXT* context, int32_t node, int fixedBit);
  // Turns the control points at smooth node i onto one line through its point
  // on the context's master. 0 when the node is not smooth or has no control
  // point beside it (1 for a curve node ending its contour), else 1.
  int SmoothNode(GEOMCONTEXT* context, int32_t node);
  // ---- end connection flags, bounds, flattening and view fitting ----

  // ---- segment conversions (segment_conversions.cpp) ----
  // Edits of the segment that ends at node i. Each grows the context's redraw
  // box and refuses (0, no change) a context on the blend or on a master the
  // outline lacks. On a glyph they also drop what they make stale and keep its
  // node references in step (the hooks below).
  // Node i (not a move) becomes a line node (header exactly nLINE) with its
  // end points on every master; 1 when done. Also runs without a context.
  int NodeToLine(GEOMCONTEXT* context, int32_t i);
  // The straight segment ending at node i (for a move node, its contour's
  // closing segment) becomes a cubic with handles at 0.3333 and 0.6666 of the
  // way, on every master; for a move node the curve is added after the
  // contour's last node. 0 for a curve, a segment from or to an off-curve
  // point, or a segment of zero length on every master. Also runs without a
  // context.
  int LineToCurve(GEOMCONTEXT* context, int32_t i);
  // The handles of curve node i on the context's master are moved to 0.55197
  // of the way to the meeting point of its end tangents; 1 when they moved, 0
  // when the curve came out unchanged.
  int BalanceCurve(GEOMCONTEXT* context, int32_t i);
  // The run of off-curve nodes holding node i, on the context's master, is
  // replaced by the lines and cubics a curve fitter makes of it (the same
  // geometry on every master); 1 when done, 0 when node i is missing or not
  // off-curve.
  int OffRunToCurve(GEOMCONTEXT* context, int32_t i);
  // ---- end segment conversions ----

  // ---- curve-kind conversion (curve_kinds.cpp) ----
  // The cubic that ends at node a becomes a quadratic run approximating it on
  // the context's master (that geometry on every master); the redraw box
  // grows by the old and the new nodes. 1 when done; 0, with nothing changed,
  // when node a - 1 is missing, node a is not a curve, or the context is
  // missing or shows the blend or a master the outline lacks. Node references
  // on node a move to the run's end point.
  int CurveToQuadratic(GEOMCONTEXT* context, int32_t a);
  // ---- end curve-kind conversion ----

  // ---- extremes, crossings and cuts (outline_scans.cpp) ----
  // 1 and the smallest and largest x at which master m's outline crosses the
  // horizontal line y (curves flattened in 10 steps); 0, results untouched,
  // when it does not cross.
  int GetCrossingRange(int32_t m, int32_t y, int32_t* minX, int32_t* maxX) const;
  // Inserts nodes at the horizontal and vertical extremes of every cubic of
  // master m (master 0 for a master the outline lacks) and recomputes the
  // connection flags. A one-master outline is rebuilt through the path sink,
  // which also drops repeated points and redundant closing lines. With
  // several masters each cubic is cut at the parameters of master m's
  // extremes, every master at the same ones, so each keeps its own geometry
  // and the masters stay compatible. 1 when the nodes changed (a glyph then
  // drops its TrueType data and keeps its links on the nodes at their
  // positions); 0 when nothing was inserted or tidied, and then the nodes and
  // everything naming them stay as they were.
  int AddExtremes(int32_t m);
  // ---- end extremes, crossings and cuts ----

  // ---- curve construction for the drawing tools (stroke_fitter.cpp) ----
  // Both replace nodes i+1..j by fitted curves and keep node i; j is held to
  // the last node of node i's contour, so another contour is never touched.
  // Both return 1; an empty or inverted range, a missing node i or a sticky
  // error leave the outline unchanged. Links on replaced nodes become hints.
  // One cubic through the points of nodes i..j, fitted on every master on its
  // own, ending at node j's point. With startTangent the curve leaves node i
  // in the direction the outline arrives at it; with endTangent it arrives at
  // node j in the direction the outline leaves it.
  int ReplaceRangeWithCurve(int32_t i, int32_t j, int startTangent, int endTangent);
  // A chain of cubics fitted to the end points of nodes i..j on master m and
  // written to every master moved by that master's offset (offsets: one per
  // master, null for none). The directions (null: free) hold the chain's first
  // and last handles. A master the outline lacks changes nothing.
  int ReplaceRangeWithFit(int32_t m, const SPOINT* offsets, int32_t i, int32_t j,
                          const SPOINT* startTangent, const SPOINT* endTangent);

 private:
  // Clamps *j to the end of node i's contour; false when nothing is to be
  // replaced.
  bool ClampFitRange(int32_t i, int32_t* j) const;
  // Replaces nodes i+1..j by every node of the replacement, keeping the
  // glyph's node references in step.
  void SpliceFitNodes(int32_t i, int32_t j, const CONTOUR& replacement);
  // Appends this outline's nodes to work with every cubic cut at the
  // parameters of master m's inner extremes, on every master.
  void SplitAtExtremesOf(int32_t m, CONTOUR* work) const;

 public:
  // ---- end curve construction for the drawing tools ----

  // ---- contour structure (contour_structure.cpp) ----
  // Contour indexes count the move nodes from 0. The operations that
  // renumber nodes bracket their change with the structure-change hooks, so
  // a glyph's links stay on their nodes.
  // The contour holding node i; -1 when there is no node i.
  int32_t GetContourIndex(int32_t i) const;
  // The move node that starts contour k; -1 when there is none.
  int32_t GetContourFirstNode(int32_t k) const;
  // Rotates the contour holding node i so that it starts at node i's point;
  // a curve ending at node i stays the contour's last segment. *countChange
  // (when given) gets the change of the node count. 0 for an off-curve node
  // or a node that already starts its contour.
  int SetStartPoint(int32_t i, int32_t* countChange = nullptr);
  // Moves the contour holding node i so that it becomes contour j (the last
  // one for j < 0). 0 when it already is, or when there is no contour j.
  int MoveContour(int32_t i, int32_t j);
  // Reverses the contour holding node i; returns the change of the node count.
  int32_t ReverseContour(int32_t i);
  // Splits the contour after node *i: node *i ends the first part and a new
  // move at its point starts the second. 0 at the contour's first or last
  // node; with test set only says whether it could.
  int SplitContourAt(int32_t* i, int test);
  // Joins the contours whose end nodes are *p and *q into one; *p then names
  // the junction node. 0 when an index is not an on-curve end of its contour
  // or both lie in one contour; with test set only says whether it could.
  int JoinContours(int32_t* p, int32_t* q, int test);
  // Deletes the contour holding node i.
  void DeleteContour(int32_t i);
  // Inserts after node a a line node at node a's point.
  void DuplicateNode(GEOMCONTEXT* context, int32_t a);
  // Turns the handle leaving node a, on the context's master, to a right
  // angle with the direction arriving at it, keeping its length and side. 1
  // when that changes the handle (moved only with apply), else 0.
  int SquareCorner(GEOMCONTEXT* context, int32_t a, int apply);
  // Makes node a a corner on the context's master: the handle arriving at
  // it is laid along the straight way from the on-curve point before, the
  // handle leaving it along the way to the on-curve point after, each
  // keeping its length, and the node loses its smooth and fixed flags. 0,
  // with nothing changed, where the outline turns there by less than a sine
  // of 0.15, where no handle meets the node, for an off-curve node or a
  // context on the blend; else 1 (the change made only with apply).
  int MakeCorner(GEOMCONTEXT* context, int32_t a, int apply);
  // The contour whose outline, as the context shows it, passes nearest to
  // the screen point; -1 when none comes near.
  int32_t NearestContour(const GEOMCONTEXT& context, SPOINT screen);
  // The contour whose outline, flattened as the context shows it, holds the
  // screen point by the even-odd rule; of nested ones the innermost (the
  // smallest area). -1 when none does.
  int32_t ContourAtPoint(const GEOMCONTEXT& context, SPOINT screen) const;
  // 1 when the other outline has the same node kinds and masters and the
  // same shape up to a shift (one unit of play).
  int IsSameShape(const CONTOUR& other) const;
  int HasQuadraticNodes() const;
  int HasCubicNodes() const;
  // 1 when the contour holding the topmost point of master m runs clockwise.
  int IsWrongDirection(int32_t m) const;
  // 1 when the contour holding node i has a negative signed area (y up) in
  // master m.
  int IsContourClockwise(int32_t i, int32_t m) const;
  // ---- end contour structure ----

 protected:
  // What the segment conversions ask of an outline that has things hanging on
  // it; GLYPH overrides them. A plain outline has no TrueType data and no node
  // references, so here they do nothing.
  // Points moved: stored TrueType glyph data are stale.
  virtual void FreeTTGlyphData() {}
  // Node kinds changed: stored TrueType glyph data and hinting program are stale.
  virtual void FreeTrueTypeData() {}
  // n nodes are (or were) inserted at f.
  virtual void ShiftNodeRefs(GEOMCONTEXT* /*context*/, int32_t /*f*/, int32_t /*n*/) {}
  // Nodes f..f+n-1 are about to be removed.
  virtual void OnNodeRemoved(GEOMCONTEXT* /*context*/, int32_t /*f*/, int32_t /*n*/) {}
  // Nodes were inserted or removed: what names nodes by index without being
  // renumbered is stale.
  virtual void NodesRenumbered() {}
  // Around an operation that rebuilds or renumbers the node structure (a new
  // start point, reversed or moved contours, conversions, cuts): a glyph drops
  // what names the old nodes (OutlineChanged) and holds its links as hints
  // tied to positions before, and turns them back into links on the nodes at
  // those positions after. Calls pair up and may nest.
  virtual void BeginStructureChange() {}
  virtual void EndStructureChange() {}

 private:
  // The shape plug-ins' interface checks the offsets its copy reads.
  friend struct PRIM_CONTOUR_LAYOUT;
  NODE* NodeAt(int32_t offset) const { return reinterpret_cast<NODE*>(data_ + offset); }
  int32_t OffsetOf(int32_t i) const;  // byte offset of node i, which must exist
  void ReleaseData();
  // Copies source nodes first..end-1 (which exist) to byte offset `at` of this
  // outline's data, making room; returns false when memory failed.
  bool CopyBlockIn(const CONTOUR& source, int32_t first, int32_t end, int32_t at);
  void WalkAll(void (*visit)(NODE*, void*), void* context) const;

  int32_t masters_ = 1;
  int32_t nodeCount_ = 0;
  int32_t error_ = 0;
  uint8_t* data_ = nullptr;
  bool indexValid_ = false;
  bool ownsData_ = true;
  int32_t capacity_ = 0;
  int32_t used_ = 0;
  int32_t growStep_ = 40;
  // Entry i is the byte offset of node i divided by 2. Entries are 32-bit so
  // that outlines of any size keep exact random access.
  EXARRAY<int32_t> index_;
};
