// The glyph view's main editing tool and default base tool. Every press of
// the left button is looked at once: what lies under the pointer, in which
// edit mode, with which modifiers. Presses on the outline are the tool's
// own (adding, inserting, cutting, dragging nodes and segments); presses on
// other elements push the tool that edits them (hints, links, guides,
// components, anchors, metrics lines, the font's lines, a marquee), whose
// result comes back as a view command. The arrow keys nudge, Tab walks a
// node's points and the page keys walk the nodes.
//
// The work is split by what it does:
//   edit_tool.cpp         life, modes, Edit bar, results of pushed tools,
//                         coordinates, the mouse-move, release and command
//                         dispatch
//   edit_tool_press.cpp   the press dispatch and the other elements
//   edit_tool_nodes.cpp   adding, inserting and cutting nodes; contour
//                         selection inside a contour; the Erase mode's brush
//   edit_tool_drag.cpp    node and segment dragging with its feedback
//   edit_tool_keys.cpp    arrow nudges, Tab and the page keys
//   edit_tool_modes.cpp   the Scale, Rotate and Slant modes
//   edit_tool_menu.cpp    the right button, the double click, the element
//                         menus and the cursor feedback
//   edit_tool_commands.cpp, edit_tool_element_commands.cpp
//                         the element menus' commands
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/tool.h"
#include "model/exarray.h"
#include "model/points.h"

class CANVAS;
class CONTOUR;
class FA_BASE;
class GLYPH;
struct GEOMCONTEXT;

// The edit modes of the Edit bar: one for the whole program, outliving every
// edit tool (a new one starts in the mode the last one left).
namespace edit_mode {
inline constexpr int kEdit = 0;
inline constexpr int kAddCorner = 1;
inline constexpr int kAddCurve = 2;
inline constexpr int kAddTangent = 3;
inline constexpr int kKnife = 4;
inline constexpr int kErase = 5;
inline constexpr int kMagicWand = 6;
inline constexpr int kScale = 7;
inline constexpr int kRotate = 8;
inline constexpr int kSlant = 9;
inline constexpr int kCount = 10;
}  // namespace edit_mode

// The current edit mode (edit_mode::); 0 at start-up.
extern int g_EditMode;

// The Edit bar's commands, indexed by edit mode; each command's tooltip is
// the string of its number.
inline constexpr uint32_t kEditModeCommands[edit_mode::kCount] = {
    40035, 40036, 40038, 40037, 40021, 40025, 40013, 40046, 40045, 40047};
// The edit mode of an Edit bar command; -1 for any other command.
int EditModeOfCommand(uint32_t id);

// The kinds of the glyph view's elements: the glyph's current element, the
// property panel's pages and the element menus share the numbering.
namespace element_kind {
inline constexpr int kNone = 0;
inline constexpr int kNode = 1;
inline constexpr int kGlyphHGuide = 2;
inline constexpr int kGlyphVGuide = 3;
inline constexpr int kHHint = 4;
inline constexpr int kVHint = 5;
inline constexpr int kOriginLine = 6;
inline constexpr int kAdvanceLine = 7;
inline constexpr int kBaseline = 8;
inline constexpr int kAdvanceHeightLine = 9;
inline constexpr int kComponent = 10;
inline constexpr int kSelection = 11;
inline constexpr int kHLink = 12;
inline constexpr int kVLink = 13;
inline constexpr int kFontHGuide = 15;
inline constexpr int kFontVGuide = 16;
inline constexpr int kPoint = 17;
inline constexpr int kSegment = 18;
inline constexpr int kAnchor = 19;
}  // namespace element_kind

// The point kinds of a node hit, of element kind 17 and of the glyph's
// current node: the node's own point, a curve's first and second control
// point, the segment ending at the node.
namespace point_kind {
inline constexpr int kOwn = 0;
inline constexpr int kFirstControl = 1;
inline constexpr int kSecondControl = 2;
inline constexpr int kSegment = 3;
}  // namespace point_kind

// The bits of the view's lock flags the tool reads: a locked layer is never
// hit and never changed.
namespace lock_bit {
inline constexpr uint16_t kHints = 0x01;  // and links
inline constexpr uint16_t kGuides = 0x02;
inline constexpr uint16_t kOutline = 0x10;
inline constexpr uint16_t kMetrics = 0x20;
inline constexpr uint16_t kTemplate = 0x40;  // with kGuides: the font's guides
inline constexpr uint16_t kComponents = 0x80;
inline constexpr uint16_t kAnchors = 0x100;  // and carets
inline constexpr uint16_t kZones = 0x200;
inline constexpr uint16_t kVerticalMetrics = 0x400;
}  // namespace lock_bit

// Bits of the view's visible layers and snap flags the tool reads besides
// the geometry context's own names.
namespace edit_layer {
inline constexpr uint32_t kVerticalMetrics = 0x1000;
inline constexpr uint32_t kZones = 0x200000;
// Set while a node drag lasts.
inline constexpr uint32_t kDragging = 0x2000000;
inline constexpr uint16_t kSnapOutline = 0x10;
inline constexpr uint16_t kSnapZones = 0x80;
inline constexpr uint16_t kSnapVerticalMetrics = 0x100;
}  // namespace edit_layer

// The change kinds of the tool's undo points.
namespace edit_change {
inline constexpr int16_t kOutline = 1;
inline constexpr int16_t kStructure = 3;
inline constexpr int16_t kCurveKind = 5;
inline constexpr int16_t kSegmentToCurve = 6;
inline constexpr int16_t kHints = 7;
inline constexpr int16_t kGuides = 8;
inline constexpr int16_t kErase = 9;
inline constexpr int16_t kMetrics = 20;
inline constexpr int16_t kNudge = 30;
}  // namespace edit_change

class EDITTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22002;
  static constexpr int32_t kToolCursor = 224;
  // The feedback cursors, in their index order.
  static constexpr int kCursorCount = 15;
  static constexpr int32_t kCursorIds[kCursorCount] = {
      20022, 20023, 20024, 229, 238, 20025, 20045, 20040, 20041, 20044, 226, 466, 20046, 20042, 235};
  // Indexes into cursors.
  static constexpr int kNodeCursor = 0;
  static constexpr int kSelectedCursor = 1;
  static constexpr int kComponentCursor = 2;
  static constexpr int kHLineCursor = 3;
  static constexpr int kVLineCursor = 4;
  static constexpr int kSegmentCursor = 5;
  static constexpr int kAddCursor = 6;
  static constexpr int kKnifeCursor = 7;
  static constexpr int kKnifeNodeCursor = 8;
  static constexpr int kInsertCursor = 9;
  static constexpr int kEraseCursor = 10;
  static constexpr int kContourCursor = 11;
  static constexpr int kContourShiftCursor = 12;
  static constexpr int kTransformCursor = 13;
  static constexpr int kTransformShiftCursor = 14;
  // A pointer held this many pixels from the press on both axes has not
  // started the drag yet.
  static constexpr int32_t kDeadZone = 1;
  // An open contour's end dropped this close (pixels, each axis) to the
  // contour's other end lands on it.
  static constexpr int32_t kClosePull = 2;
  // Guides and the measurement line are hit within this many pixels
  // whatever the hit distance preference says.
  static constexpr int16_t kLineHitDistance = 4;

  // The tool of a glyph view: with no previous tool it is the view's base
  // tool. Shows the frame's Edit bar for as long as it lives.
  EDITTOOL(CEditWnd* view, TOOL* previous);
  ~EDITTOOL() override;

  // ---- the slots (edit_tool.cpp unless noted) ----
  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;  // edit_tool_press.cpp
  // The drag in progress: the Erase mode's brush or a node drag.
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;  // edit_tool_keys.cpp
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;    // edit_tool_keys.cpp
  // 1 while busy: a drag keeps the view still.
  int OnMouseWheel(ui::WPARAM wParam, uint32_t delta, int32_t x, int32_t y) override;
  // To the previous tool only: the edit tool shows no tool panel.
  void Broadcast(int code) override;
  // Drag feedback: the links at their snapshot places, the cross-hair or
  // the segment marker.
  void Draw(CANVAS* canvas) override;
  // Results of the tools it pushed: 201 a cut line, 202 an erase
  // rectangle, 203 a font line's new value.
  void OnViewCommand(int32_t code, const void* data) override;
  // The Edit bar's mode commands store their mode.
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  // The Edit bar's buttons; a locked outline forces the Edit mode back
  // (not from Magic Wand).
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  // Esc: the glyph's current element goes.
  void Cancel() override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;
  // The element menus' entries (edit_tool_commands.cpp).
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  // The right button, the double click, the menus and the cursor
  // (edit_tool_menu.cpp).
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnSetCursor() override;
  void OnExitMenuLoop() override;
  void ShowContextMenuAtCursor() override;
  // ---- end of the slots ----

  // ---- the Scale, Rotate and Slant modes (edit_tool_modes.cpp) ----
  // The press in modes 7 to 9 without Ctrl or Shift: the centre is fixed.
  void StartTransform(uint32_t flags, int32_t x, int32_t y);
  void TransformMove(uint32_t flags, int32_t x, int32_t y);
  void TransformRelease();
  // The glyph restored from the saved outline, then transformed about the
  // anchor point for the offset of the current point.
  void ApplyScale();
  void ApplyRotation();
  void ApplySlant();
  // The rotation line and (with centreMark) the centre mark, inverted on
  // the view's window; only in modes 7 to 9 while busy.
  void DrawTransformFeedback(CANVAS* canvas, int centreMark);
  // Units per em / 3 as the slant divides by it; 333 for no font or a
  // quotient below 1.
  int32_t SlantDivisor() const;

  // ---- the element menus (edit_tool_menu.cpp) ----
  // Opens the menu of the menu element kind and index at the menu point.
  void OpenElementMenu();

  // ---- the element menus' commands ----
  // Nodes, selections and the mode commands (edit_tool_commands.cpp); true
  // when the id is theirs.
  bool RunNodeCommand(uint32_t id);
  bool UpdateNodeCommand(uint32_t id, int* enable, int* check);
  // Guides, hints, links, font guides, metrics and anchors
  // (edit_tool_element_commands.cpp); true when the id is theirs.
  bool RunElementCommand(uint32_t id);
  bool UpdateElementCommand(uint32_t id, int* enable, int* check);

  // ---- the press (edit_tool_press.cpp) ----
  // The elements other than the outline, in the press table's order (p the
  // press point; contour the first node of a contour found under a Ctrl or
  // Magic Wand press, or -1). Ends the press in every case.
  void PressOtherElements(uint32_t flags, int32_t x, int32_t y, int32_t contour);
  // The contour selection of Magic Wand, Ctrl presses and the transform
  // modes: the contour of node k (toggled; with Alt the contours inside).
  void SelectContourOfNode(uint32_t flags, int32_t k);
  // A press on an audit mark: true when one was hit (the press ends).
  bool PressAuditMark(int32_t x, int32_t y);

  // ---- adding, inserting and cutting (edit_tool_nodes.cpp) ----
  // The Knife mode's press; h, part and t are the node hit (h < 0: none).
  void KnifePress(uint32_t flags, int32_t x, int32_t y, int32_t h, int32_t part, double t);
  // A node inserted at t on the segment ending at node h, in a node-adding
  // mode (its kind follows the mode); it becomes current.
  void InsertNodeOnSegment(int32_t h, int32_t part, double t);
  // A press on the outline (h >= 0) or, in a node-adding mode, on empty
  // space (h < 0): the new node or the modifier presses, then the drag.
  void NodePress(uint32_t flags, int32_t x, int32_t y, int32_t h, int32_t part, double t);
  // The Erase mode's brush after the press.
  void EraseMove(uint32_t flags, int32_t x, int32_t y);
  void EraseRelease();

  // ---- dragging (edit_tool_drag.cpp) ----
  // The last step of a press on the outline: grabs part `part` of node h
  // at t. The selection drag flag is set by the caller. After a new node
  // the press's Ctrl, Shift and Alt count as released.
  void StartDrag(uint32_t flags, int32_t x, int32_t y, int32_t h, int32_t part, double t,
                 bool modifiersReleased);
  void DragMove(uint32_t flags, int32_t x, int32_t y);
  void DragRelease(uint32_t flags, int32_t x, int32_t y);
  // The cross-hair through the current point, inverted on the view's
  // window (a second call removes it); only with EditShowCross.
  void DrawCross(CANVAS* canvas);
  // The segment marker at the current point.
  void DrawDragMarker(CANVAS* canvas);

  // ---- keys (edit_tool_keys.cpp) ----
  // Moves the selection, or the current point, segment or contour, by
  // (dx, dy) font units; flags 2 while Ctrl is held.
  void NudgeSelection(int32_t dx, int32_t dy, uint32_t flags);

  // ---- helpers every part uses (edit_tool.cpp) ----
  // WMX_BEFOREGLYPHCHANGE (glyph index, kind) to the main frame.
  void Before(int16_t kind);
  // WMX_GLYPHCHANGED (glyph index, view) to the main frame.
  void Changed();
  // WMX_UPDATEPROPERTIES (page, element) to the view's parent frame; Props0
  // asks it to refresh the panel for the view.
  void Props(int page, int32_t element);
  void Props0();
  // Whether the view's lock flags hold the bit.
  bool Locked(uint16_t bit) const;
  // Alt as the keyboard holds it now.
  static bool AltHeld();
  // The view's font point of a client point.
  SPOINT FontPointOf(int32_t x, int32_t y) const;
  // The same, computed wide and held to the +-10000 units every tool keeps
  // positions in, so that a pointer far outside the view cannot wrap.
  SPOINT ClampedFontPoint(int32_t x, int32_t y) const;
  // Whether a drag keeps the echo of the outline as it was.
  static bool LeaveEchoOn();
  // Drops the glyph's audit findings, which are stale after any change of
  // the outline.
  void DropAuditFindings();
  // Ends a drag without finishing it: the timer, the mouse capture, the
  // dragging bit, the drag state and the echo go. Nothing when not busy.
  void AbandonDrag();
  // The key-series flag (while set, nudges make no new undo point).
  int32_t& keySeries() { return subclassValue2; }
  // The kind of the element whose menu is open or about to open.
  int32_t& menuElementKind() { return subclassValue3; }
  // The dragged node (-1 outside a drag); also the menu element's index.
  int32_t& draggedNode() { return currentElementIndex; }

  // ---- the fields, in their order ----
  SPOINT currentPoint;   // font units
  SPOINT anchorPoint;    // font units
  SPOINT pressPoint;     // client pixels
  int32_t firstMovePending = 0;
  int32_t selectionDrag = 0;
  int32_t menuPointX = 0;
  int32_t menuPointY = 0;
  int32_t closingDrag = 0;
  SPOINT otherEnd;  // font units
  int32_t changed = 0;
  const ui::Cursor* cursors[kCursorCount] = {};
  // The outline as it was at creation, every master: what the transform
  // modes restore from.
  std::unique_ptr<CONTOUR> savedOutline;
  // The points of every node at the first move of a drag (the view's
  // master), as GLYPH::CollectNodePoints lays them out: the links are
  // snapped to and drawn from them while the nodes move.
  EXARRAY<SPOINT> nodeSnapshot;
  // Whether this key series made its undo point yet: only a nudge makes
  // one, so Tab or a page key that starts a series leaves it to the first
  // arrow.
  int32_t seriesUndoMade = 0;
};

// Toggles the selection of every contour of the glyph, other than node n's,
// whose first point lies inside node n's contour (master 0, font units,
// curves flattened, even-odd rule).
void SelectContoursInside(GLYPH* glyph, int32_t n);

// How a press on an audit mark asks the user what to do with the finding:
// 1 fix it, 3 fix all, anything else cancel. By default the font audit
// popup beside the mark; tests put in their own. Returns the one before.
using EDIT_AUDIT_ASK = int (*)(CEditWnd* view, FA_BASE* finding, GLYPH* glyph,
                               const GEOMCONTEXT& context);
EDIT_AUDIT_ASK SetEditAuditAsk(EDIT_AUDIT_ASK ask);

// Fills the table of tool makers with the edit tool, the erase tool, the
// transform tool and the tools the edit tool pushes (guides, metric lines,
// the meter); the program calls it at start-up.
void RegisterEditingTools();
