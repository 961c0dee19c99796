// The glyph window's Sketch mode: the user draws and edits the glyph's sketch
// (strokes of corner, tangent and curve points with a spline through them)
// and turns it into outline nodes on demand. The tool is busy for its whole
// life, keeps the sketch in a window-free SKETCH and stores it back into the
// glyph after every change, with an undo point of kind kUndoKind before it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/tool.h"
#include "tools/sketch.h"
#include "tools/sketch_edit.h"

class CANVAS;
class CEditWnd;
class CKIVToolBar;
namespace ui {
struct Cursor;
class Window;
}  // namespace ui

namespace sketch {
// The modes.
enum Mode : int32_t {
  kEdit = 1,
  kAddCorner = 2,
  kAddTangent = 3,
  kAddCurve = 4,
  kKnife = 5,
  kErase = 6,
  kMagicWand = 7,
  kScale = 8,
  kRotate = 9,
  kSlant = 10,
};
// Process-wide values shared by every sketch tool; they outlive the tool.
extern int32_t g_Mode;
extern bool g_ShowMarks;
extern bool g_ShowOutline;

}  // namespace sketch

class ICTOOL : public TOOL {
 public:
  static constexpr int16_t kUndoKind = 30;
  static constexpr int32_t kMenuId = 406;
  // The "Sketch" bar: its window id and its toolbar resource.
  static constexpr int32_t kBarId = 35032;
  static constexpr int32_t kBarResource = 406;
  // View flags set while the tool is active.
  static constexpr uint32_t kContextFlags = 0x200 | 0x800;
  // The tool's commands.
  static constexpr uint32_t kCmdEdit = 40035, kCmdAddCorner = 40036, kCmdAddTangent = 40037,
                            kCmdAddCurve = 40038, kCmdKnife = 40021, kCmdErase = 40025,
                            kCmdMagicWand = 40013, kCmdScale = 40046, kCmdRotate = 40045,
                            kCmdSlant = 40047, kCmdShowMarks = 40034, kCmdShowOutline = 40039,
                            kCmdNewSketch = 40040, kCmdImport = 40041, kCmdAddToOutline = 40043,
                            kCmdReplaceOutline = 40044;
  // The frame's commands the tool answers.
  static constexpr uint32_t kCmdDelete = 32812, kCmdClear = 32871, kCmdDuplicate = 32872,
                            kCmdSelectAll = 32873, kCmdInvertSelection = 32875,
                            kCmdDeselect = 32895, kCmdCopy = 57634, kCmdPaste = 57637;

  ICTOOL(CEditWnd* view, TOOL* previous);
  ~ICTOOL() override;

  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  // The default sketch cursor.
  const ui::Cursor* LoadCursor() override;
  // The cursor for the mode, the keys held and what lies under the mouse.
  void OnSetCursor() override;
  // The rectangles of the rubber band (select) and of the erase marquee.
  void OnViewCommand(int32_t code, const void* data) override;
  void BeforeGlyphReplace(int32_t glyphIndex) override;
  void AfterGlyphReplace() override;
  void OnMasterChanged() override {}
  void OnBlendChanged() override {}
  void OnGlyphChanged() override;
  void Nudge(int32_t, int32_t, uint32_t) override {}
  // Tells the frame (WMX_SETTOOLPANELVISIBLE) and forwards to the previous
  // tool.
  void Broadcast(int code) override;
  void Draw(CANVAS* canvas) override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override {}
  void Cancel() override {}
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int OnFrameCommand(ui::WPARAM wParam, uint32_t code, ui::LPARAM lParam) override;
  int OnUpdateFrameCommand(uint32_t id, int* enable, int* check) override;
  void OnExitMenuLoop() override {}

  // Clears the view flags Reload set and the busy flag, redraws the view and
  // asks the main frame to refresh its panels.
  virtual void Deactivate();
  // The glyph's sketch, or its outline imported when it has none.
  void Reload();
  // Links and solves the spline when positions changed, takes the undo point
  // unless the gesture did, writes the sketch into the glyph and redraws.
  void Store(bool positionsChanged, bool undoTaken = false);
  // The tool's popup menu (resource kMenuId) at a client point, through the
  // frame's WMX_CONTEXTMENU.
  void ShowSketchMenu(int32_t x, int32_t y);
  // The crosshair through the grabbed point while it is dragged, and the
  // transform drag's line and anchor mark: on the canvas, or (null) on the
  // view's window; drawing either twice removes it.
  void DrawDragCross(CANVAS* canvas);
  void DrawTransformLine(CANVAS* canvas);
  void Copy();
  // False (and the sketch as it was) when the clipboard holds no valid
  // sketch data.
  bool Paste();

  // The "Sketch" bar (sketch_bar.cpp): made on the view's frame and placed
  // where the "General" profile values say; its place is stored again when
  // the tool ends.
  void CreateSketchBar();
  void ShowSketchBar(bool show);
  void SaveSketchBarPlace();
  void DestroySketchBar();
  CKIVToolBar* sketchBar() const { return bar_.get(); }

  SKETCH sketch;
  // Bar position (screen when floating, frame client when docked).
  int32_t barPos[2] = {0, 0};
  bool dragging = false;
  int32_t grabbed = -1;
  // The drag under way: snapshot, anchor and grab offset (sketch units).
  SKETCHDRAG drag;
  // A transform drag's anchor and current point, font units.
  IPOINT anchor;
  IPOINT current;
  // The erase drag has taken its undo point.
  bool eraseUndoTaken = false;
  // An arrow-key move has already taken its undo point.
  bool keyRepeat = false;

 private:
  bool AnySelected() const;
  // The view's mapping scaled to sketch units; false without one.
  bool Mapping(VIEWTRANSFORM* out) const;
  // Ends a drag without its release: the mouse released, auto-scrolling
  // stopped; FinishDrag also stores what the drag did.
  void EndDrag();
  void FinishDrag();
  bool HasPoints() const { return !sketch.points.empty(); }
  void UndoPoint();
  void Redraw();
  // Only the box (client pixels, edges included); all of the view when it
  // is empty.
  void RedrawBox(const IRECT& box);
  void ToOutline(bool replace);
  // The press of the point-editing modes (Edit, the Add modes, Knife).
  void PressEditing(uint32_t flags, int32_t x, int32_t y, const VIEWTRANSFORM& mapping);
  void PressTransform(int32_t x, int32_t y);
  void MoveTransform(uint32_t flags, int32_t x, int32_t y);
  void ReleaseJoin(int32_t x, int32_t y, const VIEWTRANSFORM& mapping);
  void StartPointDrag(int32_t point);
  void ErasePoints(int32_t x, int32_t y);
  // Selects the stroke nearest to (x, y); add keeps the selection.
  void MagicWand(bool add, int32_t x, int32_t y, const VIEWTRANSFORM& mapping);
  // The client point as a font point snapped as the view snaps; *moved
  // tells whether snapping changed it.
  IPOINT SnappedFontPoint(int32_t x, int32_t y, bool* moved);
  // The ten cursors: default, point, segment, insert, knife, knife on a
  // point, knife on a segment, transform, erase, magic wand.
  const ui::Cursor* cursors_[10] = {};
  bool deactivated_ = false;
  // The frame that holds the view, and the bar made on it.
  ui::Window* frame_ = nullptr;
  std::unique_ptr<CKIVToolBar> bar_;
  // The dock bar the bar docks on; read once a run.
  static int32_t s_barDock;
};

void RegisterSketchTool();
