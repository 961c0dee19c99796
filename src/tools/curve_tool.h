// The curve tool: two clicks on one contour, and the stretch of outline
// between them becomes a single cubic fitted to it. A click may fall on a
// node or inside a segment (which is split there first); Shift or Ctrl at
// a click keeps the outline's direction at that end. The tool stays for any
// number of curves; OK, Enter or a right double click keep them, Esc or
// Cancel take every one of them back (one undo point for the tool's life).
//
// The inverted point markers are shared with the set-point tool.
#pragma once

#include <cstdint>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;
class CEditWnd;

// The cells of shared bitmap 6 that mark a point: a circle for a free end
// (or a base point), a square for a fixed end (or a target point).
inline constexpr int kCircleMarkerCell = 1;
inline constexpr int kSquareMarkerCell = 2;

// Inverts cell `cell` of shared bitmap 6 (11 x 11 pixels) centred on the
// screen point of a font point, destination XNOR source: drawing the same
// marker twice restores the screen. A null canvas draws on the view's
// window (between paints); a repaint draws on its own canvas. Nothing
// without a view, a mapping or the shared bitmap.
void DrawPointMarker(CANVAS* canvas, CEditWnd* view, SPOINT fontPoint, int cell);

// The same marker on the point at parameter t of the segment that ends at
// node `node` of the view's glyph (the node itself for t = 1), in the view's
// master or blend. Nothing for a negative node or one the glyph lacks.
void DrawSegmentPointMarker(CANVAS* canvas, CEditWnd* view, int32_t node, double t, int cell);

class CURVETOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 219;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 142;
  static constexpr int32_t kToolKind = 21;
  static constexpr int32_t kFirstPrompt = 22026;
  static constexpr int32_t kSecondPrompt = 22027;
  // The undo kind of the tool's one undo point.
  static constexpr int16_t kUndoKind = 123;

  CURVETOOL(CEditWnd* view, TOOL* previous);
  ~CURVETOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  void Apply() override;
  void Cancel() override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int32_t GetPromptId() override;

  // The node under a client point and the parameter on the segment ending
  // at it (1.0 for the node itself); -1 for a miss, a control point or a
  // handle line.
  int32_t HitOutline(int32_t x, int32_t y, double* t) const;

  // The fields after TOOL's. A node of -1 is no point; a parameter of 1.0
  // is the node itself.
  int32_t firstNode = -1;
  int32_t secondNode = -1;
  double firstParameter = 1.0;
  double secondParameter = 1.0;
  int firstFixed = 0;
  int secondFixed = 0;
  int changeSaved = 0;
  int32_t changeKind = kUndoKind;

 private:
  void DrawFirstMarker(CANVAS* canvas);
  // The second click: the curve, or the first point dropped.
  void SecondPoint(int32_t x, int32_t y);
};

// Registers the curve tool's maker (tool_class::kCurve) and its panel's
// template.
void RegisterCurveTool();
