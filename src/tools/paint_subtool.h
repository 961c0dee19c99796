// The root of VectorPaint's sub-tools. The painting tool owns one sub-tool
// at a time and hands it the view's mouse and key events; the sub-tool draws
// its own rubber-band feedback, builds a shape in font units and merges it
// into the view's glyph: added to the glyph's filled area, cut out of it, or
// appended as separate contours.
//
// The merge itself is a plain function on a glyph (MergePaintedShape), so
// that it runs headless on fixture glyphs; the sub-tool adds the questions,
// the wait cursor, the prompt and the repaint around it.
#pragma once

#include <cstdint>
#include <functional>

#include "model/points.h"

class BASE_BRUSH;
class CANVAS;
class CEditWnd;
class CONTOUR;
class CONTOUR_ITERATOR;
class GLYPH;
class OVERLAP;
namespace gfx {
class Brush;
}
namespace ui {
struct Cursor;
}

namespace paint {

// Merge modes.
inline constexpr int kAdd = 1;
inline constexpr int kSubtract = 2;
inline constexpr int kSeparate = 3;
inline constexpr int kAutomatic = 4;

// The undo point's change kind of every painting gesture.
inline constexpr int16_t kPaintChange = 9;

// Sub-tool kinds of the painting tool.
inline constexpr int kRoundBrush = 1;
inline constexpr int kFlatBrush = 2;
inline constexpr int kPen = 3;
inline constexpr int kFlatLine = 4;
inline constexpr int kRoundLine = 5;
inline constexpr int kEllipse = 6;
inline constexpr int kRectangle = 7;
inline constexpr int kPolygon = 8;
inline constexpr int kLasso = 9;
inline constexpr int kText = 10;

// Mouse flag bits the sub-tools read.
inline constexpr uint32_t kShiftFlag = 0x4;
inline constexpr uint32_t kCtrlFlag = 0x8;

// The quarter-ellipse handle factor of the shapes and the polygon.
inline constexpr double kArcFactor = 0.55197;

// The texts of the merge's own messages: the questions before a merge (and
// before the lasso's cut) that gives every master the current master's
// outline, and the failure prompt.
inline constexpr int32_t kCutMastersQuestionText = 4097;
inline constexpr int32_t kMastersQuestionText = 4098;
inline constexpr int32_t kMergeFailedText = 4099;

// Results of MergePaintedShape.
inline constexpr int kMerged = 0;
// Any other value is the overlap engine's error code (negative).

// Sends a shape into a path visitor: MoveTo, LineTo, CurveTo, ClosePath
// between the visitor's Begin and End, which the merge calls itself.
using SHAPE_EMITTER = std::function<void(CONTOUR_ITERATOR& into)>;

// The merge of a painted shape into the glyph.
// - kSeparate: every node of the glyph unselected; the shape is written into
//   a work outline with the glyph's masters (every point in every master),
//   selected and appended. The glyph's contours stay as they were.
// - kAdd, kSubtract (and kAutomatic, read as kAdd): the glyph's outline on
//   master m and the shape go through the overlap engine (union or
//   difference); on success the result replaces the outline in every master
//   with nothing selected, the glyph's links held as hints meanwhile and put
//   back as links. On an engine error the glyph is left exactly as it was
//   and the error code is returned.
// The context may be null; it is only told of the structure change.
int MergePaintedShape(GLYPH& glyph, int32_t m, int mode, const SHAPE_EMITTER& emit);
// The same with a finished contour as the shape: its master 0 is what the
// engine receives; in kSeparate its nodes are appended as they are (their
// masters padded or cut to the glyph's) and selected.
int MergePaintedContour(GLYPH& glyph, int32_t m, int mode, const CONTOUR& shape);

// The point at the end of a drag from start to end held to a multiple of 15
// degrees, the drag's length kept (rounded); end itself when the two are
// equal.
SPOINT ConstrainPaintAngle(SPOINT start, SPOINT end);

// The overlap operation of the merges and of the lasso's cut: A minus B
// when subtract, else the two combined; 0 or the engine's error code. Tests
// put their own in place to make the engine fail; returns the one before
// (null restores the engine's own).
using OVERLAP_OPERATION = int (*)(OVERLAP& a, OVERLAP& b, bool subtract);
OVERLAP_OPERATION SetOverlapOperation(OVERLAP_OPERATION operation);
int RunOverlapOperation(OVERLAP& a, OVERLAP& b, bool subtract);

// Rounds to the nearest integer, half-way values down (ceil(v - 0.5)), as
// the shapes, the handles and the feedback round everywhere.
int32_t RoundHalfDown(double v);

// The grey fills of the feedback (the toolkit has no grey stock brushes):
// light grey (192) for a subtraction, grey (128) else; made once.
const gfx::Brush* FeedbackFill(bool lightGrey);

// Whether a merge in this mode on this glyph must ask first: modes other
// than kSeparate on a glyph of two masters or more.
bool MergeFlattensMasters(const GLYPH& glyph, int mode);

}  // namespace paint

class SUBTOOL {
 public:
  explicit SUBTOOL(CEditWnd* view);
  SUBTOOL(const SUBTOOL&) = delete;
  SUBTOOL& operator=(const SUBTOOL&) = delete;

  // ---- the slots, in their order ----
  virtual ~SUBTOOL();
  // Loads the sub-tool's cursor(s); nothing here.
  virtual void LoadCursor();
  virtual void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  virtual void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  virtual void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  virtual void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  virtual void OnRButtonUp(uint32_t flags, int32_t x, int32_t y);
  virtual void OnRButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  virtual void Draw(CANVAS* canvas);
  // Sets the sub-tool's cursor.
  virtual void OnSetCursor();
  // The coordinates the frame shows while the sub-tool is busy: the flags
  // of TOOL::ShowCoordinates (0: the tool's own).
  virtual int ShowCoordinates(int32_t* x, int32_t* y);
  // A client point in font units, snapped as the editing tools snap unless
  // the flags hold Ctrl.
  virtual SPOINT ToFontPoint(uint32_t flags, int32_t x, int32_t y);
  // Asks the source (a brush) to send its outline into the visitor.
  virtual void EmitShape(BASE_BRUSH* source, CONTOUR_ITERATOR& into);
  // Merges what EmitShape sends by the merge mode; 1 when the glyph changed.
  virtual int MergeShape(uint32_t flags, BASE_BRUSH* source);
  // Merges a finished contour by the merge mode; 1 when the glyph changed.
  virtual int MergeContour(uint32_t flags, const CONTOUR* contour);
  virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
  // paint::ConstrainPaintAngle.
  virtual SPOINT ConstrainAngle(SPOINT start, SPOINT end);
  // ---- end of the slots ----

  CEditWnd* view = nullptr;
  const ui::Cursor* cursor = nullptr;
  int busy = 0;
  int mode = paint::kAdd;

 protected:
  // The merge shared by MergeShape, MergeContour and the sub-tools' own
  // shapes: asks before flattening a Multiple Master glyph (no: nothing
  // changes), shows the wait cursor, runs the merge on the view's master,
  // reports an engine failure in the status bar, and repaints the view.
  // 1 when the glyph changed.
  int RunMerge(const std::function<int(GLYPH& glyph, int32_t master)>& merge,
               int32_t questionText = paint::kMastersQuestionText);
  // The change messages of a gesture: the undo point before it, and after
  // it WMX_GLYPHCHANGED and, when the preferences ask for it,
  // WMX_PAINTCHANGED to the view's frame, which then puts the transform
  // tool over the painting tool. A merge of the gesture that was declined
  // or failed sends no WMX_PAINTCHANGED: there is nothing new to transform.
  void BeforeGlyphChange();
  void AfterGlyphChange();
  // The view's current master (0 without a view).
  int32_t Master() const;

 private:
  // A merge since the last BeforeGlyphChange was declined or failed.
  bool mergeRefused_ = false;
};

// Makes the sub-tool of a kind for the view (null for an unknown kind).
SUBTOOL* MakePaintSubTool(int kind, CEditWnd* view);

// The question asked before a merge that flattens a Multiple Master glyph,
// in the text given (with %d for the master count): true goes on. Tests
// put their own in place; returns the one before.
using PAINT_MASTERS_QUESTION = bool (*)(CEditWnd* view, int masters, int32_t text);
PAINT_MASTERS_QUESTION SetPaintMastersQuestion(PAINT_MASTERS_QUESTION question);
