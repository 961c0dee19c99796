// The component tool: places and scales one component of a composite glyph
// through a frame of handles (four corners, the centre, the origin of the
// referenced glyph), nudges it with the arrow keys, steps from component to
// component, and offers a menu (mirror, 100 %, reset, reorder, decompose,
// delete, copy metrics or anchors, properties). It edits the shift and scale
// of the view's current master only. Everything it changes in one life is
// one undo step, made at the first change; Esc or Cancel takes it back.
#pragma once

#include <cstdint>
#include <string>

#include "editors/tool.h"
#include "model/components.h"
#include "model/points.h"

class CANVAS;
class FONT;
class GLYPH;

class SEACTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22009;
  static constexpr int32_t kCursor = 220;
  static constexpr int32_t kPanelTemplate = 206;
  static constexpr int32_t kPanelCaption = 141;
  static constexpr int32_t kMenu = 271;
  static constexpr int32_t kToolKind = 4;
  static constexpr int16_t kUndoKind = 123;
  // The element kind of a component (the context menu's current element).
  static constexpr int32_t kComponentElement = 10;
  // The drag's repaint margin, pixels.
  static constexpr int32_t kRepaintMargin = 10;
  // The commands of the menu and the panel.
  static constexpr uint32_t kScale100Button = 40020;
  static constexpr uint32_t kMenuCancel = 40500;
  static constexpr uint32_t kDecompose = 40110;
  static constexpr uint32_t kDelete = 40111;
  static constexpr uint32_t kSetScale100 = 40112;
  static constexpr uint32_t kHMirror = 40113;
  static constexpr uint32_t kVMirror = 40114;
  static constexpr uint32_t kCopyAnchors = 40195;
  static constexpr uint32_t kResetShift = 40196;
  static constexpr uint32_t kEditComponent = 40197;
  static constexpr uint32_t kMakeFirst = 40198;
  static constexpr uint32_t kCopyMetrics = 40199;
  static constexpr uint32_t kProperties = 40399;
  // The handles HitTest names.
  static constexpr int kMoveHandle = 4;
  static constexpr int kOriginHandle = 5;

  // A box of font units, not normalised: a mirrored component's placed box
  // has left > right or top > bottom. Wide, so that a large scale cannot
  // wrap it.
  struct BOX {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
  };

  SEACTOOL(CEditWnd* view, TOOL* previous, int32_t componentIndex);
  ~SEACTOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void OnMasterChanged() override;
  // Pops the tool when its component is gone.
  void OnGlyphChanged() override;
  void Nudge(int32_t dx, int32_t dy, uint32_t flags) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  // May end the tool (Decompose, Delete): nothing may be touched after.
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  // Ends the tool, at once or (when its component is gone) at the
  // glyph-changed notice.
  void Apply() override;
  // Ends the tool: after a change through the main frame's undo, which
  // deletes it inside the send.
  void Cancel() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // The Component Properties dialog on the current component; a change
  // commits (nothing during a drag).
  void ShowProperties();

  // -1 when nothing is under the client point, else the handle: 0 to 3 the
  // corners (placed left-top, left-bottom, right-top, right-bottom), 4 the
  // frame (a move), 5 the origin marker. Sets the move anchor and the grab
  // offset for a move.
  int HitTest(int32_t x, int32_t y);
  // The unscaled box of the referenced glyph on the current master, then
  // PlaceBox. A record naming no glyph keeps the box it had.
  void UpdateBounds();
  // The placed box and the origin marker from the unscaled box and the
  // current master's scale and shift.
  void PlaceBox();
  // The current master's scale and shift in `record` from the placed box.
  void StoreTransform(SEACDATA* record) const;
  // One drag step of a handle to a client point.
  void DragHandle(int handle, uint32_t flags, int32_t x, int32_t y);
  // The frame by XOR: on the paint canvas, or on the view's window (null).
  void DrawFrame(CANVAS* canvas);
  // The undo point at the tool's first change.
  void BeginChange();
  // Repaints the view and tells the main frame; may end the tool.
  void Commit();
  // The record copied over the glyph's component.
  void StoreRecord();
  // Steps to component `index` (wrapping); the glyph is not changed.
  void SelectComponent(int32_t index);

  // Whether the glyph still has the component the tool edits.
  bool ComponentExists() const;
  // The referenced glyph, or null.
  GLYPH* ReferencedGlyph() const;
  // The current master as an index of the record's arrays.
  int MasterSlot() const;
  // The placed box's centre, halves truncated toward zero.
  IPOINT Centre() const;
  // The screen rectangle of the placed corners, normalised.
  IRECT ScreenBox() const;

  // The fields after TOOL's.
  int32_t componentIndex = 0;
  SEACDATA record;
  SRECT unscaled;
  BOX placed;
  SPOINT origin;
  SPOINT moveAnchor;
  int32_t master = 0;
  int dragged = -1;
  int changeStarted = 0;
  int16_t changeKind = kUndoKind;
  SPOINT grabOffset;
};

// What the Component Properties dialog is given and gives back: the
// composite glyph (left out of the dialog's glyph list), the referenced
// glyph, the current master's scales in percent and its shift, and the
// cursor's screen position, and the window the dialog is modal over.
struct COMPONENT_PROPERTIES {
  FONT* font = nullptr;
  int32_t glyphIndex = -1;
  int32_t componentGlyph = -1;
  double scaleXPercent = 100;
  double scaleYPercent = 100;
  int32_t shiftX = 0;
  int32_t shiftY = 0;
  ui::Point cursor;
  ui::Window* parent = nullptr;
};

// How the tool runs the Component Properties dialog: the runner edits the
// record and returns 1 for OK. Tests put their own in; null restores the
// program's (CPropSeac, run modally).
// Returns the runner before.
using COMPONENT_PROPERTIES_DIALOG = int (*)(COMPONENT_PROPERTIES& properties);
COMPONENT_PROPERTIES_DIALOG SetComponentPropertiesDialog(COMPONENT_PROPERTIES_DIALOG run);

// Registers the component tool's maker (tool_class::kComponent;
// TOOL_ARGS::elementIndex the component) and its panel (template 206).
void RegisterComponentTool();
