// The primitive tool: one shape of a shape plug-in (PRIM_BASE), chosen in the
// primitives panel, shown over the glyph with its handles. The user drags
// handles (the snapped font point goes to the shape, with the mouse flags),
// may open the shape's properties dialog, and then either builds the shape
// into the glyph as new contours, the same points in every master and the
// only selected nodes (Enter, a right double click, OK, or an undo, redo or
// glyph switch while the tool lives), or leaves without a change (Esc,
// Cancel).
//
// The tool keeps no geometry: the shape holds its handles in font units and
// maps them through the view mapping the tool hands it before every draw.
// The shape belongs to the program's shape list and outlives the tool; the
// tool only makes and frees its drawing resources.
#pragma once

#include <cstdint>

#include "editors/tool.h"
#include "model/points.h"
#include "platform/graphics.h"

class CANVAS;
class CONTOUR;
class PRIM_BASE;

class PRIMITIVETOOL : public TOOL {
 public:
  static constexpr int32_t kToolKind = 18;
  static constexpr int32_t kPanelTemplate = 538;
  static constexpr int32_t kPanelCaption = 144;
  static constexpr uint32_t kProperties = 40030;
  static constexpr int16_t kUndoKind = 3;
  // Snap distance of a dragged handle, in pixels.
  static constexpr int16_t kSnapDistance = 3;
  // The shape's screen area is widened by this many pixels each way before
  // it is repainted (handle marks reach past the handles).
  static constexpr int32_t kAreaMargin = 5;

  // anchor: the font point the shape is placed at (null: the origin).
  PRIMITIVETOOL(CEditWnd* view, TOOL* previous, PRIM_BASE* shape, const IPOINT* anchor);
  ~PRIMITIVETOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  // 40030 opens the shape's properties dialog.
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  // Builds the shape into the glyph (one undo point) and ends the tool. A
  // shape whose outline holds a node this program does not know is refused
  // with a beep: nothing changes and the tool stays.
  void Apply() override;
  void Cancel() override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;

  // The shape's screen rectangle as it widens the empty rectangle (still
  // empty when the shape reports nothing).
  gfx::Rect ShapeArea();
  // Repaints the join of two shape areas, widened by kAreaMargin.
  void InvalidateAreas(const gfx::Rect& before, const gfx::Rect& after);

  // The fields after TOOL's.
  PRIM_BASE* shape = nullptr;
  int32_t draggedHandle = -1;
};

// The shape's one-master outline spread over `masters` masters into `out`
// (emptied first): every point goes to every master, headers travel
// unchanged. False, with `out` left empty, when a node is not a move, a line
// or a quadratic off-curve point of one point, or a cubic of three, or when
// the outline is not one master or `masters` lies outside 1..16.
bool SpreadShapeOutline(const CONTOUR& shapeOutline, int32_t masters, CONTOUR* out);

// Registers the primitive tool's maker (tool_class::kPrimitive; TOOL_ARGS
// value the index of the shape in g_Primitives, start the anchor) and its
// panel.
void RegisterPrimitiveTool();
