// The tools that drag one line of a glyph for the length of one press: a
// guide (of the glyph or of the whole font), a pair of new guides from the
// ruler corner, and, derived from the same base, the hint and link tools.
// Each is pushed in the middle of a drag (by the edit tool, the rulers, the
// ruler corner or the new-link command), follows the mouse while the button
// is held, writes the result on release and pops itself. A release outside
// the window (with AutoRemoveHints) or a right press deletes the item.
//
// While a tool lives, the item it drags is marked in the view's painter
// (editedGuideSet / editedGuide, editedHintSet / editedHint), so the layer
// leaves it out and the tool alone draws it, by XOR.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"
#include "model/hint_values.h"
#include "model/points.h"

class CANVAS;
class GUIDESET;

// The base of the family; it moves y positions (axis 1). The drag protocol
// lives here: the subclasses say what the item is through the eight
// operations after ConstrainAngle.
class HGUIDETOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 229;
  static constexpr int kHorizontal = 1;
  static constexpr int kVertical = 2;

  // Made in the middle of a drag: busy, the mouse captured and the
  // auto-scroll timer running. The frame keeps showing the tool below.
  HGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index);
  ~HGUIDETOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(CANVAS* canvas) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  // Undo, redo or another glyph is about to replace the glyph the item
  // lives in (or the user applies): the item keeps what the drag gave it so
  // far and the tool ends at once, so that nothing of it points into the
  // glyph's old sets. Nodes are not tracked: that would make an undo point
  // in the middle of an undo. Gone on return.
  void Apply() override;

  // ---- the family's operations, in their order ----
  // XOR drawing of the item on the canvas, or on the view when null
  // (drawing twice erases).
  virtual void DrawFeedback(CANVAS* canvas);
  // Invalidates the screen area of the item and its labels.
  virtual void InvalidateFeedback();
  // The y (x for the vertical axis) of the first node point of the master
  // on the same pixel row (column) as the coordinate; else the coordinate.
  virtual int32_t SnapToNodes(int32_t coordinate);
  // Writes the drag point into the item.
  virtual void ApplyDrag();
  // Sets the drag point from the item.
  virtual void LoadDragPoint();
  // Deletes the item from its container.
  virtual void RemoveItem();
  // Marks the item current, loads the drag point and draws.
  virtual void BeginDrag();
  // Clears the current mark, post-processes and notifies.
  virtual void FinishDrag();
  // ---- end of the family's operations ----

  int32_t axis = kHorizontal;
  SPOINT dragPoint;
  // The item's index in its array; -1 for a link still to be made.
  int32_t index = -1;
  // The view's master when the tool was made. The blend (-1) has no slot of
  // its own: a tool made on it changes nothing and ends at the release.
  int32_t master = -1;
  SHINT startValue;
  SHINT secondValue;

 protected:
  // Whether the stored master names a slot that can be written.
  bool EditsMaster() const { return master >= 0; }
  // The drag point's axis coordinate.
  int32_t DragCoordinate() const { return axis == kHorizontal ? dragPoint.y : dragPoint.x; }
  // Whether the drag point's axis coordinate lies outside the client area.
  bool DraggedOut() const;
  // Busy cleared, auto-scroll stopped, capture released, popped: the tool
  // is gone on return.
  void EndAndPop();
  // The deletion of a release outside or a right press (gone on return).
  void RemoveAndPop();
  // After a change the tool made: the font is marked modified (a guide,
  // hint or link made from a ruler has no undo point that would mark it,
  // and a font guide lives outside every glyph's history) and the glyph's
  // windows are told.
  void SendGlyphChanged();
};

class VGUIDETOOL : public HGUIDETOOL {
 public:
  static constexpr int32_t kCursor = 238;
  VGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index);

  const ui::Cursor* LoadCursor() override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t SnapToNodes(int32_t coordinate) override;
};

// Moves a guide parallel when grabbed inside the window, or turns it about
// the far window edge when grabbed within kEndZone pixels of an edge.
class HGUIDELINETOOL : public HGUIDETOOL {
 public:
  static constexpr int32_t kEndZone = 15;
  static constexpr int32_t kMovePrompt = 22006;
  static constexpr int32_t kSlantPrompt = 22007;
  // The end cursors: the left end grabbed, the right end grabbed.
  static constexpr int32_t kLeftEndCursor = 20011;
  static constexpr int32_t kRightEndCursor = 20010;
  // A 3-degree step for Shift.
  static constexpr double kSlantStep = 0.05235987755982;
  static constexpr int kMove = 0;
  static constexpr int kFirstEnd = 1;
  static constexpr int kSecondEnd = 2;

  HGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GUIDESET* guides,
                 int allMasters);
  // Takes the guide's mark out of the painter: a tool deleted mid-drag
  // (another main tool, the window closing) must not leave it hidden.
  ~HGUIDELINETOOL() override;

  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  void OnSetCursor() override;

  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateFeedback() override;
  void ApplyDrag() override;
  void LoadDragPoint() override;
  void RemoveItem() override;
  void BeginDrag() override;
  void FinishDrag() override;

  int32_t global = 0;
  GUIDESET* guideSet = nullptr;
  int32_t allMasters = 0;
  int32_t grabOffset = 0;
  int32_t mode = kMove;
  int32_t grabbedEnd = 0;
  int32_t pivot = 0;
  int32_t pivotValue = 0;
  const ui::Cursor* endCursors[2] = {nullptr, nullptr};

 protected:
  // For the vertical tool: the base only; its constructor sets the axis
  // and then calls Start itself, so that Start reaches its own operations.
  struct DeferStart {};
  HGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, DeferStart);
  // The constructor's part after the base and the axis are set.
  void Start(GUIDESET* guides, int allMasters, int32_t firstEndCursor, int32_t secondEndCursor);
  // The guide's value the tool works on: the master's slot while it can be
  // written, else secondValue (a blend shows, nothing is stored).
  SHINT& Value();
  bool HasGuide() const;
  // The axis's guide array (horizontal or vertical).
  EXARRAY<SHINT>* Guides() const;
  // Ruler 1 (2 for vertical guides) repainted through the tool below.
  void RepaintRuler();
  // Node tracking after the drag (TrackingMode).
  void TrackNodes(uint32_t keys);
  // 1 (2) into the painter's mark of the axis, or -1.
  void MarkCurrent(bool on);
};

class VGUIDELINETOOL : public HGUIDELINETOOL {
 public:
  static constexpr int32_t kCursor = 238;
  static constexpr int32_t kTopEndCursor = 20016;
  static constexpr int32_t kBottomEndCursor = 20013;

  VGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GUIDESET* guides,
                 int allMasters);

  const ui::Cursor* LoadCursor() override;
  int32_t SnapToNodes(int32_t coordinate) override;

  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateFeedback() override;
};

// Places a new horizontal and a new vertical guide at once, from the ruler
// corner. Not of the family's base, but with the same eight operations.
class TWOGUIDETOOL : public TOOL {
 public:
  static constexpr int32_t kCursor = 231;
  static constexpr int32_t kPrompt = 22008;

  // guides: the glyph's guide set, or null for a new one.
  TWOGUIDETOOL(CEditWnd* view, TOOL* previous, GUIDESET* guides);
  ~TWOGUIDETOOL() override;

  const ui::Cursor* LoadCursor() override;
  // As the single guide tools: the guides stay where the drag put them and
  // the tool ends (gone on return).
  void Apply() override;
  // The marked guides are left out of the paint: a repaint mid-drag puts
  // back the feedback the next move takes away.
  void Draw(CANVAS* canvas) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  virtual void DrawFeedback(CANVAS* canvas);
  virtual void InvalidateFeedback();
  virtual SPOINT SnapToNodes(SPOINT point);
  virtual void ApplyDrag();
  virtual void LoadDragPoint();
  virtual void RemoveItem();
  virtual void BeginDrag();
  virtual void FinishDrag();

  SPOINT dragPoint;
  int32_t hIndex = -1;
  int32_t vIndex = -1;
  int32_t master = -1;
  GUIDESET* guideSet = nullptr;

 private:
  bool HasGuides() const;
  void Mark(bool on);
};

// Installs the makers of tool_class::kHGuideLine and kVGuideLine
// (TOOL_ARGS elementIndex the guide, elementSet its GUIDESET, option1 all
// masters) and kTwoGuide (elementSet the glyph's GUIDESET or null).
void RegisterGuideTools();
