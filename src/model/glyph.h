// One glyph of a font: an outline (it is a CONTOUR) with everything that hangs
// on it: name, note, Unicode values, advance width and height per master,
// hints and links, guides, components, anchors and carets, kerning pairs, a
// background image and per-size bitmaps, a mask layer, TrueType glyph data and
// a visual TrueType hinting program, sketch and custom data, and the editing
// state of the glyph window. A glyph owns everything it points to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/audit_findings.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"
#include "model/node_drag.h"
#include "model/otglyphinfo.h"
#include "model/points.h"
#include "model/strings.h"
#include "model/weightvector.h"

class BINSTREAM;
struct GEOMCONTEXT;

// The stored TrueType data of a glyph.
struct TTGLYPHDATA {
  // One point: the TrueType point flags in the low byte of `flags`, then x, y.
  struct POINT {
    int32_t flags = 0;
    int16_t x = 0;
    int16_t y = 0;
  };

  uint16_t advance_width = 0;
  int16_t left_side_bearing = 0;
  uint16_t advance_height = 0;
  int16_t top_side_bearing = 0;
  uint8_t y_pels = 1;
  SRECT bounding_box = SRECT().MakeEmpty();
  // Negative for a composite TrueType glyph, which has no end points.
  int16_t number_of_contours = 0;
  std::vector<uint16_t> end_points;  // the last point of each contour
  std::vector<POINT> points;
  std::vector<uint8_t> instructions;
  std::vector<uint8_t> hdmx;

  // Every field 0 except the box (kept) and y_pels (1); no arrays.
  void Init();
  void Assign(const TTGLYPHDATA& other);
  void Write(BINSTREAM& s) const;
  // 1 when read; 0 when malformed or cut short (the record is then empty).
  int Read(BINSTREAM& s);
};

// One stroke of the sketch tool as the glyph stores it.
struct SKETCHRECORD {
  int32_t first = 0;
  int32_t second = 0;
  uint16_t third = 0;
};

class GLYPH : public CONTOUR {
 public:
  // flags bits
  static constexpr uint32_t kVerticalHintsUsed = 0x80000000u;
  static constexpr uint32_t kHorizontalHintsUsed = 0x40000000u;
  static constexpr uint32_t kReplacementDone = 0x20000000u;
  static constexpr uint32_t kReplacementNeeded = 0x10000000u;
  static constexpr uint32_t kMaskSameStructure = 0x08000000u;
  static constexpr uint32_t kMaskSameStarts = 0x04000000u;
  static constexpr uint32_t kDefaultFlags = 0xC0000004u;
  // The Unicode array holds at most this many values.
  static constexpr int kMaxUnicodes = 64;
  // Names of up to this many characters live inside the record.
  static constexpr int kInlineName = 15;

  struct METRIC {
    int16_t width = 0;
    int16_t height = 0;
  };

  explicit GLYPH(int32_t masters = 1);
  // A full copy.
  GLYPH(const GLYPH& other);
  GLYPH& operator=(const GLYPH&) = delete;
  // A one-master glyph from master m of g, or from the blend of its masters by
  // w for m = -1.
  GLYPH(const GLYPH* g, int32_t m, const WEIGHTVECTOR* w);
  ~GLYPH() override;

  // Copy slots: metrics, the whole glyph, chosen parts.
  virtual void AssignMetrics(const GLYPH* g);
  virtual void Assign(const GLYPH& g);
  virtual void AssignParts(const GLYPH* g, uint32_t parts);

  // Resets the glyph's own part for n masters (keeps the outline's nodes, the
  // background image, the bitmaps and the kerning keys).
  void Init(int32_t n);
  // Frees everything attached (not the background image nor the bitmaps) and
  // becomes an empty one-master glyph.
  void Clear();

  // Name and note.
  const char* Name() const { return longName.IsNull() ? (inlineName[0] ? inlineName : nullptr) : longName.Get(); }
  void SetName(const char* name);
  const char* Note() const { return note.Get(); }
  // A note with some text (the windows show its mark only then).
  bool HasNote() const { return Note() != nullptr && Note()[0] != 0; }
  void SetNote(const char* text);

  // Unicode values: one value, or an array of up to 64.
  uint16_t GetUnicode(int i) const;
  int SetUnicode(uint16_t value, int i);
  int AddUnicode(uint16_t value);
  int FindUnicode(uint16_t value) const;
  int RemoveUnicodeAt(int i);
  void CopyUnicodes(const GLYPH& g);
  void ClearUnicodes();
  // The glyph's values become those the glyph-name table lists for its name,
  // in table order; none without a name or a table.
  void UnicodesFromName();
  // Number of Unicode values the glyph has.
  int UnicodeCount() const;

  // Advance width and height of master m.
  int16_t Width(int m = 0) const { return metrics[size_t(ClampMaster(m))].width; }
  int16_t Height(int m = 0) const { return metrics[size_t(ClampMaster(m))].height; }
  void SetWidth(int m, int16_t w) { metrics[size_t(ClampMaster(m))].width = w; }
  void SetHeight(int m, int16_t h) { metrics[size_t(ClampMaster(m))].height = h; }
  // The metrics of every master, width and height of a master side by side.
  const METRIC* Metrics() const { return metrics.data(); }

  void OutlineChanged();
  // Empties the current node and the selected element; returns 0.
  int ResetSelection();
  void UpdateHintFlags();
  void FreeTTHProgram();
  void FreeTTGlyphData() override;
  void FreeTrueTypeData() override;

  void SetSketchData(const std::vector<SKETCHRECORD>& records);
  void GetSketchData(std::vector<SKETCHRECORD>* records) const;
  int ClearImage();

  // The binary glyph form (clipboard and undo) and the section forms that
  // other writers reuse. Read returns 0 for a wrong signature (the glyph is
  // then untouched) and for a malformed or truncated form (the glyph is then
  // empty), 1 when read.
  int Write(BINSTREAM& s) const;
  int Read(BINSTREAM& s);
  void WriteMetrics(BINSTREAM& s) const;
  int ReadMetrics(BINSTREAM& s);
  int WriteImage(BINSTREAM& s) const;
  int ReadImage(BINSTREAM& s);

  // Kerning pairs and the glyph-index references (kerning keys, components).
  int32_t FindKerningPair(int32_t key) const;
  int32_t GetKerningValue(const GEOMCONTEXT& context, int32_t key) const;
  void SetKerningPair(int32_t key, int16_t value, int32_t m, int allMasters, int removeWhenZero);
  void ResetKerning(int32_t m);
  void RemoveZeroKerning();
  void ClearKerning();
  int32_t KerningCount() const { return kerningKeys.count; }
  // Pairs by their place in the list (duplicated keys included), for editors
  // that show every pair. The value of pair i in master m; 0 outside the
  // table.
  int16_t KerningValueAt(int32_t i, int32_t m) const;
  // False, with nothing changed, outside the pairs or the table's masters.
  bool SetKerningValueAt(int32_t i, int32_t m, int16_t value);
  // True when pair i is 0 in every master (also outside the table).
  bool IsZeroKerningAt(int32_t i) const;
  // Appends a pair without looking for one of the same key: 0 in every
  // master but m. Its place, or -1 for a negative key or a master outside
  // the table (the glyph's masters while it has none).
  int32_t AppendKerningPair(int32_t key, int16_t value, int32_t m);
  void RemoveKerningPairAt(int32_t i);
  void ShiftGlyphIndexes(int32_t first, int32_t delta);
  void RemapGlyphIndexes(const int32_t* table, int32_t tableCount);
  void SwapGlyphIndexes(int32_t g1, int32_t g2);
  int RemapGlyphs(const int32_t* table, int32_t tableCount, const GLYPHTABLE* glyphs, int flags);
  int RemoveKerningRange(int32_t a, int32_t b, const GLYPHTABLE* glyphs, int flags);
  int HasContent(uint32_t mask) const;
  // Position of the reference anchor ("Zero", else "zero", else "*") of the
  // OpenType data; (0, 0) when there is none.
  SPOINT FindZeroAnchor() const { return otData ? otData->FindZeroAnchor() : SPOINT(0, 0); }

  // Components and decomposition.
  int HasComponent(int32_t g) const;
  void DecomposeComponent(int32_t i, const GLYPHTABLE* table);
  void Decompose(const GLYPHTABLE* table);

  // The mask layer.
  void SwapMask();
  void MaskToMaster(int32_t a);
  void CompareWithMask();
  // The glyph's own outline: while SwapMask has put the mask in its place, the
  // outline is kept as the mask, with the masters the glyph's other parts have.
  const CONTOUR& OwnOutline() const {
    if (maskSwapped && mask) return *mask;
    return *this;
  }

  // The hint replacement program.
  int NeedsHintReplacement();
  void AutoReplace();
  // 1 when the hint (one value per master) overlaps any of the n stored hints
  // in some master of this glyph.
  int HintOverlapsAny(const SHINT* hint, const HINTROW* stored, int32_t n) const;

  // ---- selection and hit testing (glyph_hittest.cpp) ----
  // Snap flags of SnapPoint.
  static constexpr uint32_t kSnapHints = 0x1;  // hint edges and links
  static constexpr uint32_t kSnapGuides = 0x2;
  static constexpr uint32_t kSnapMask = 0x4;
  static constexpr uint32_t kSnapGrid = 0x8;
  static constexpr uint32_t kSnapOutline = 0x10;  // the glyph's own outline
  static constexpr uint32_t kSnapMetrics = 0x20;
  static constexpr uint32_t kSnapTemplate = 0x40;  // another outline given
  static constexpr uint32_t kSnapAnchors = 0x200;
  // Points per node in CollectNodePoints (unused ones are zero).
  static constexpr int32_t kNodePointSlot = 3;

  // Makes node min(i, last node) current with point j (0 its point, 1 and 2
  // its handles, 3 the segment ending at it); 0 when it is already, unless
  // forced. The old and the new node and their neighbours grow the redraw box.
  int SetCurrentNode(GEOMCONTEXT& context, int32_t i, int32_t j, int force);
  // Selects element `index` of a kind (1, 17 and 18 are node kinds, which
  // keep the part); the redraw box becomes the old and the new element.
  int SelectElement(GEOMCONTEXT& context, int kind, int32_t index, int part, const IRECT& window);
  int IsNodeSelection() const;
  // The screen box of the selected nodes (a cubic's handles when its start is
  // selected too); it is also left in the context's redraw box.
  SRECT* GetSelectionRect(GEOMCONTEXT& context, SRECT* box) const;
  // Font-unit box of master m with x slanted (x + round(y x slant)), counting
  // what lies between ymin and ymax; components included when the font's
  // glyphs are given. Empty for a master the glyph does not have.
  SRECT* GetBoundsInBand(int32_t m, SRECT* box, const GLYPHTABLE* glyphs, double slant,
                         int32_t ymin, int32_t ymax) const;
  SRECT* GetBoundingRect(int32_t m, SRECT* box, const GLYPHTABLE* glyphs, double slant) const;
  SRECT* GetSlantedBoundsInContext(const GEOMCONTEXT& context, SRECT* box, const GLYPHTABLE* glyphs,
                                   double slant) const;
  // The screen box of the outline and of every component placed on it (the
  // context's redraw box). The two options are the views' own and pass through.
  SRECT* GetBoundsWithComponents(GEOMCONTEXT& context, SRECT* box, const GLYPHTABLE* glyphs,
                                 int optionA, int optionB) const;
  // Inverts the selection of the nodes inside the screen rectangle (bounds
  // included), after unselecting all unless toggling; 1 when any was inside.
  int SelectNodesInRect(GEOMCONTEXT& context, const SRECT& screen, int toggle);

  // Hit tests at a screen point within d pixels; -1 when nothing is hit.
  int32_t HitCurrentNode(const GEOMCONTEXT& context, int16_t d, SPOINT screen, int32_t* part) const;
  int32_t HitComponent(const GEOMCONTEXT& context, int16_t d, SPOINT screen,
                       const GLYPHTABLE* glyphs) const;
  int32_t HitAnchor(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const;
  int32_t HitCaret(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const;
  // Bits of the metrics lines under the point: 1 x = 0, 2 x = width,
  // 4 y = 0, 8 y = height (without a height, the baseline gives 8 when b is set).
  int HitMetricsLines(const GEOMCONTEXT& context, int16_t d, SPOINT screen, int b) const;
  int32_t HitMaster(const GEOMCONTEXT& context, int16_t d, SPOINT screen) const;
  // Moves *p (font units) onto what lies within d pixels of it: grid,
  // metrics, another outline, the mask, hints and links, guides, the own
  // outline, anchors; later targets win. Links are read from nodePoints (as
  // CollectNodePoints fills it) when given. Returns 0.
  int SnapPoint(const GEOMCONTEXT& context, int16_t d, uint32_t snapFlags, SPOINT* p,
                const GUIDESET* fontGuides, const CONTOUR* outline,
                const EXARRAY<SPOINT>* nodePoints) const;

  // A one-master copy of the outline as the window shows it, nothing selected.
  void MakeViewOutline(const GEOMCONTEXT& context);
  void FreeViewOutline();
  // Refills the array with one slot of kNodePointSlot font points per node,
  // as the window shows them.
  void CollectNodePoints(const GEOMCONTEXT& context, EXARRAY<SPOINT>* points) const;
  // ---- end selection and hit testing ----

  // ---- node insertion and deletion (node_edit.cpp) ----
  // Structural edits of the editing tools. They keep what names nodes by index
  // in step (links, the visual TrueType program, the current node), drop the
  // stored TrueType data and the replacement table, and grow the context's
  // redraw box. The context may be null.
  using CONTOUR::DeleteNode;
  // Inserts a node at parameter t on the segment that ends at node i; mode 3
  // puts an off-curve node on a leg of a quadratic control polygon. Returns
  // the index of the inserted node, i when a quadratic case inserts nothing,
  // -1 when there is no node i (or no segment ends there).
  int32_t InsertNodeAt(GEOMCONTEXT* context, int32_t i, double t, int mode);
  // Renumbers the node references for n nodes inserted at f (before or after
  // the insertion).
  void ShiftNodeRefs(GEOMCONTEXT* context, int32_t f, int32_t n) override;
  // Renumbers the node references for the removal of nodes f..f+n-1; call it
  // before deleting them, as links on those nodes become hints from their
  // points. A program command on a removed node discards the whole program.
  void OnNodeRemoved(GEOMCONTEXT* context, int32_t f, int32_t n) override;
  void BeginStructureChange() override;
  void EndStructureChange() override;

  // ---- curve-kind conversion (curve_kinds.cpp) ----
  // The whole outline with every quadratic run turned into cubic curves (and
  // the connection flags recomputed), or every cubic into quadratic runs. Both
  // convert master 0 and give its result to every master; links stay on the
  // nodes at their positions. An outline that cannot be converted for memory
  // stays as it was.
  void ConvertToCubic();
  void ConvertToQuadratic();
  // ---- end curve-kind conversion ----

  // ---- extremes, crossings and cuts (outline_scans.cpp) ----
  // Cuts master m's outline where the segment (x1, y1)-(x2, y2) crosses it,
  // rebuilding it with master m's geometry in every master. With the flag set
  // and exactly two distinct cuts, the contour crossed twice is split into its
  // two sides, or the two contours crossed once are joined along the line.
  // 1 when the outline changed (nodes added at the cuts, or contours split or
  // joined), else 0.
  int CutWithLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t m, int flag);
  // ---- end extremes, crossings and cuts ----

  // ---- glyph classes and text to glyphs (font_classes.cpp) ----
  // ---- end glyph classes and text to glyphs ----

  // ---- font copy, instance, names and font-wide measures (font_copy.cpp) ----
  // ---- end font copy, instance, names and font-wide measures ----

  // ---- font measurements, kerning, masks and chart order (font_measures.cpp) ----
  // ---- end font measurements, kerning, masks and chart order ----

  // ---- Multiple Master axes and master doubling (font_axes.cpp) ----
  // The glyph rebuilt for a design space with one more axis: every per-master
  // value of masters 0..n-1 is repeated for masters n..2n-1. Null when the
  // glyph has 16 masters.
  std::unique_ptr<GLYPH> DoubleMasters();
  // The glyph rebuilt for newMasters masters of a design space with one axis
  // removed: new master i lies between old masters a = pairs[2i] and
  // b = pairs[2i + 1] at v[a] + round(factor x (v[b] - v[a])). Null for a
  // one-master glyph, and for a count outside 1..16, no pairs or a pair naming
  // a master the glyph does not have.
  std::unique_ptr<GLYPH> Remaster(int32_t newMasters, const int32_t* pairs, double factor);
  // Both swap a mask that stands in the outline's place back first. The new
  // glyph carries what does not depend on the masters (names, Unicode values,
  // note, flags, mark, anchors, carets and class, kerning keys, image, mask,
  // sketch and custom data); the per-size bitmaps move to it from this glyph.
  // The TrueType data and the visual TrueType program are not carried: they
  // describe the outline as it was.

  // Deletes the mask layer (its weights and width stay).
  void DeleteMask();
  // The mask becomes source's outline blended at weights (master 0 without
  // weights) and scaled by scale, with its advance width; no source deletes
  // the mask. The mask flags are updated either way.
  void SetMaskFromGlyph(const GLYPH* source, const WEIGHTVECTOR* weights, double scale);
  // Adds the selected nodes (all nodes when none is selected) of the
  // context's master or blend to the mask, which keeps what it had, and takes
  // the advance width seen there. Without a context, master 0.
  void MaskFromCurrent(GEOMCONTEXT* context);
  // ---- end Multiple Master axes and master doubling ----

  // ---- preparing for generation and generated glyphs (font_generation.cpp) ----
  // ---- end preparing for generation and generated glyphs ----

  // ---- Type 1 autohinting (autohint.cpp) ----
  // Appends Type 1 stem and ghost hints found on master m's outline. zones
  // holds zoneCount pairs (position, height), as FONT::GetBlueZones gives
  // them; at most 28 are taken. A glyph of more than 1000 nodes is left
  // alone. An outline that must be made cubic or turned round for the run
  // gets its nodes, links, TrueType data and visual program back afterwards,
  // and the replacement program is built on the outline it ends with.
  void Autohint(int32_t m, const int16_t* zones, int32_t zoneCount, int32_t unitsPerEm);
  // ---- end Type 1 autohinting ----

  // ---- contour structure (contour_structure.cpp) ----
  // The selected nodes as an outline of their own: each run of selected
  // nodes starts a contour. Null when no node is selected.
  std::unique_ptr<CONTOUR> CopySelectedNodes() const;
  // Appends a copy of the selected nodes shifted by the DuplicateX and
  // DuplicateY preferences and makes it the selection; 0 when nothing was
  // selected.
  int DuplicateSelection();
  // ---- end contour structure ----

  // Deletes node i keeping the outline well formed; with the flag a curve
  // node becomes a line instead. Nothing for a missing node.
  void DeleteNode(GEOMCONTEXT* context, int32_t i, int flag);
  // Deletes every node, and flattens every shown curve, that the screen
  // rectangle (edges included) catches. Nothing without a context.
  void DeleteNodesInRect(GEOMCONTEXT* context, const SRECT& screen);
  // Appends a component for glyph g centred on the point (screen, or font
  // units without a context view). 0 when added; -1 when g is not a glyph of
  // the table, is this glyph, or has components of its own.
  int AddComponentAtPoint(int32_t g, const GLYPHTABLE* glyphs, GEOMCONTEXT* context, SPOINT p);
  // ---- end node insertion and deletion ----

  // ---- outline transformations (transform.cpp) ----
  // Option bits of Transform (and Scale, Rotate, Slant): hints, metrics (advance,
  // anchors, carets, kerning values; the origin stays fixed), guides; and, for
  // Scale, Rotate and Slant only, keeping the TrueType data.
  static constexpr int kTransformHints = 0x1;
  static constexpr int kTransformMetrics = 0x2;
  static constexpr int kTransformGuides = 0x4;
  static constexpr int kKeepTrueTypeData = 0x20;
  // Option bit of Transform (and Scale, Rotate, Slant): what every master
  // shares (anchors, carets, the image box and the mask) is neither mapped
  // nor moved. A caller that transforms the masters one by one sets it after
  // the first, so the shared parts are transformed once.
  static constexpr int kTransformKeepShared = 0x40;
  // Option bit of Shift: the mask layer stays where it is.
  static constexpr int kShiftKeepMask = 0x1;
  // Option bit of Shift: what every master shares (anchors, carets, the image
  // box and the mask) stays where it is. A caller that shifts the masters one
  // by one by different amounts sets it after the first, so the shared parts
  // move once.
  static constexpr int kShiftKeepShared = 0x2;

  // A point mapping: the point, a pair of parameters, the centre. Results
  // beyond 16 bits are clamped, except MovePoint's, which wrap.
  using POINTMAPPING = SPOINT (*)(SPOINT p, double a, double b, SPOINT centre);
  // centre + round((p - centre) * (sx, sy)).
  static SPOINT ScalePoint(SPOINT p, double sx, double sy, SPOINT centre);
  // Counter-clockwise in y-up space for a positive sine; the differences to
  // the centre are taken in 16 bits.
  static SPOINT RotatePoint(SPOINT p, double sine, double cosine, SPOINT centre);
  // (x + (y - cy) * kx, y + (x - cx) * ky), each truncated toward zero.
  static SPOINT SlantPoint(SPOINT p, double kx, double ky, SPOINT centre);
  // p + offset, wrapping in 16 bits; the parameters are ignored.
  static SPOINT MovePoint(SPOINT p, double, double, SPOINT offset);

  // The outline's own shift (one master or all, a node range) stays reachable.
  using CONTOUR::Shift;
  // Moves the outline, hints, guides and components of one master (all for a
  // negative master), the anchors, carets and image box, and the mask's first
  // master (unless kShiftKeepMask). Nothing for a master the glyph lacks.
  void Shift(int master, const SPOINT* offset, int flags);
  // Maps every point of master m through f and carries the attached data along
  // by the option bits. Nothing for a master the glyph lacks or null arguments.
  void Transform(int master, POINTMAPPING f, const double* params, const SPOINT* centre, int flags);
  // Drop the TrueType data (unless kKeepTrueTypeData), then Transform. params
  // are (sx, sy), (sine, cosine) and (kx, ky).
  void Scale(int master, const double* scale, const SPOINT* centre, int flags);
  void Rotate(int master, const double* sineCosine, const SPOINT* centre, int flags);
  void Slant(int master, const double* factors, const SPOINT* centre, int flags);
  // Maps the selected nodes (every node with all) of the context's master
  // (master 0 without a context) with the control points that touch them,
  // collecting the redraw box; drops the stored TrueType glyph data first.
  // Nothing when the context shows the blend.
  void TransformPoints(GEOMCONTEXT* context, POINTMAPPING f, const double* params,
                       const SPOINT* centre, int all);
  void ScalePoints(GEOMCONTEXT* context, double sx, double sy, SPOINT centre, int all);
  void RotatePoints(GEOMCONTEXT* context, double sine, double cosine, SPOINT centre, int all);
  void SlantPoints(GEOMCONTEXT* context, double kx, double ky, SPOINT centre, int all);
  void MovePoints(GEOMCONTEXT* context, double, double, SPOINT offset, int all);
  // ---- end outline transformations ----

  // ---- node drag engine and selection moves (node_drag.cpp, selection_moves.cpp) ----
  // 1 when some node of the context's master (or blend) lies on line L1 (a
  // guide value; axis 1: horizontal, y at x; else vertical) within 1 unit
  // where L1 and L2 lie within `tolerance` of each other; with move, each
  // such node is dragged onto L2 with its control points. 0 when L2 is L1
  // (also as the same hint given from its other edge), and with move on a
  // context this glyph cannot edit (the blend, a master it lacks).
  int AlignNodesToLine(GEOMCONTEXT* context, SHINT L1, SHINT L2, int axis, int tolerance, int move);
  // Drags every node of the context's master within `tolerance` units of a
  // grid point, hint edge or guide onto it (by the context's snap switches
  // and shown layers), with its control points. Nothing on the blend.
  void SnapNodes(GEOMCONTEXT* context, int tolerance);
  // Ends a drag: the drag state goes.
  void EndNodeDrag() { dragState.reset(); }

  // The node drag in progress (CONTOUR::StartNodeDrag), or null.
  std::unique_ptr<NODEDRAG> dragState;
  // ---- end node drag engine and selection moves ----

  // ---- connection flags, bounds, flattening and view fitting (connections.cpp) ----
  // Most points Flatten reserves, and most contours it returns.
  static constexpr int32_t kFlattenReserveLimit = 100000;
  static constexpr int32_t kFlattenMaxContours = 2047;

  // Font-unit box (components included) of the context's master and of every
  // master set in its shownMasters, or of the blend when the context shows it.
  // The glyph table and the two options pass to GetBoundsWithComponents.
  // Without a context, master 0. Returns box.
  SRECT* GetBounds(const GEOMCONTEXT* context, SRECT* box, const GLYPHTABLE* glyphs, int optionA,
                   int optionB) const;
  // Sets the mapping the context's view points at so that the glyph (its box,
  // the origin, the advance on the baseline and the background image) shows
  // in the window: zoom 0 fits it into the window less a 15-pixel margin (the
  // window is shrunk in place); zoom > 0 is a percentage of the em band
  // FitDescender..FitAscender filling the window height (with limitToWindow,
  // a glyph that would not fit is fitted instead); zoom < 0 is pixels per
  // 1000 font units, centred. Nothing without a context, a view or a window.
  void FitToView(GEOMCONTEXT* context, int32_t zoom, IRECT* window, const GLYPHTABLE* glyphs,
                 int limitToWindow, int32_t unitsPerEm) const;
  // The outline as screen polygons for drawing and filling, one polygon per
  // contour of at least two points (closed by repeating its start), curves
  // outside the clip rectangle (null: none) replaced by their chords. points
  // gets every point, counts the point count of each polygon when there are
  // several (else it is left empty), *pointCount (when given) the total.
  // Returns the number of polygons when several, else the one polygon's point
  // count; -1, with both arrays empty, for nothing to draw or no memory.
  int32_t Flatten(const GEOMCONTEXT* context, std::vector<IPOINT>* points, std::vector<int32_t>* counts,
                  const IRECT* clip, int32_t* pointCount, double slant) const;
  // ---- end connection flags, bounds, flattening and view fitting ----

  // ---- segment conversions (segment_conversions.cpp) ----
  // The conversions themselves are the outline's (CONTOUR::NodeToLine, ...);
  // the glyph answers their hooks. Inserted or removed nodes drop the hint
  // replacement table (it has no renumbering) and refresh the hint flags.
  void NodesRenumbered() override;
  // ---- end segment conversions ----

  // ---- shifted copies (font_queries.cpp) ----
  // 1 when the glyph's outline is outline moved as a whole, every point within
  // one unit of the move of its first point (the rule of
  // CONTOUR::IsSameShape); offsets, when given, receive per master the
  // outline's first point minus the glyph's, as 16-bit values.
  int IsTranslatedCopy(const CONTOUR& outline, SPOINT* offsets) const;
  // ---- end shifted copies ----

  // ---- fields (read freely; the operations above keep them consistent) ----
  char inlineName[kInlineName + 1] = {};
  OWNED_STRING longName;  // names of 16 characters or more
  // Without the array: the single value (0 none). With it: the count.
  uint16_t unicode = 0;
  std::unique_ptr<std::array<uint16_t, kMaxUnicodes>> unicodes;
  OWNED_STRING note;
  std::array<METRIC, kMaxMasters> metrics{};
  std::unique_ptr<HINTSET> hints;
  std::unique_ptr<GUIDESET> guides;
  std::unique_ptr<EXARRAY<SEACDATA>> components;
  std::unique_ptr<OTGLYPHINFO> otData;
  IMAGE image;
  SRECT imageBox = SRECT().MakeEmpty();
  WEIGHTVECTOR maskWeights;
  std::unique_ptr<CONTOUR> mask;
  int32_t maskWidth = 0;
  int32_t maskSwapped = 0;
  std::unique_ptr<CONTOUR> viewOutline;
  std::vector<uint8_t> previewCache;
  int16_t previewWidth = 0;
  int16_t previewHeight = 0;
  std::unique_ptr<TTGLYPHDATA> ttData;
  std::vector<uint8_t> hintingProgram;  // the visual TrueType hinting program
  BITMAPSET bitmaps;
  uint32_t flags = kDefaultFlags;
  int32_t currentNode = -1;
  int32_t currentPoint = 0;
  int32_t selectedElement = -1;
  int16_t selectedKind = 0;
  int16_t selectedPart = 0;
  EXARRAY<int32_t> kerningKeys;
  std::unique_ptr<EXARRAY<int16_t>> kerningValues;
  uint16_t mark = 0;
  std::vector<uint8_t> customData;
  std::vector<uint8_t> sketchData;
  int32_t workA = -1;
  int32_t workB = -1;

  // ---- audit findings (audit_findings.cpp) ----
  // The findings of the last audit of this glyph's outline, made on demand.
  // They describe this outline only: Init and Clear drop them, and copies
  // and assignments leave the receiving glyph without any.
  std::unique_ptr<OWNEDARRAY> auditFindings;
  // ---- end audit findings ----

 private:
  int ClampMaster(int m) const { return m < 0 ? 0 : m >= kMaxMasters ? kMaxMasters - 1 : m; }
  // Allocates the kerning values array for this glyph's masters.
  EXARRAY<int16_t>& KerningValues();
  // AssignParts 0x002 and 0x004: this glyph's left (shifting it) and right
  // side bearings made equal to g's, master by master.
  void MatchSideBearings(const GLYPH& g, uint32_t parts);
  template <typename Deleted, typename Renumber>
  int DropReferences(Deleted deleted, Renumber renumber, const GLYPHTABLE* glyphs, int flags);
};
