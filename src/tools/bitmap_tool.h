// The background bitmap tool: places and scales the box over which the view
// stretches the glyph's tracing image. A frame with four corner handles
// shows the box; a drag inside it moves the box, a drag on a corner scales
// it about the opposite corner (Shift keeps the image's own aspect, Ctrl
// scales about the centre, a corner dragged past the opposite one mirrors
// the image). Its menu sets one font unit per pixel, makes the box
// proportional or deletes the background. The glyph changes only when a
// drag ends; one undo point covers the tool's whole life, and Cancel takes
// it back.
//
// The box is kept as the glyph keeps it: (left, top, right, bottom) in the
// SRECT's xMin, yMin, xMax, yMax, not normalised (left may exceed right).
// Handles: 0 (left, top), 1 (left, bottom), 2 (right, top), 3 (right,
// bottom), 4 a move from inside the box.
#pragma once

#include <cstdint>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;

class BITMAPTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22021;
  static constexpr int32_t kCursor = 220;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 134;
  static constexpr int32_t kMenu = 272;
  static constexpr int32_t kToolKind = 19;
  static constexpr int16_t kUndoKind = 123;
  static constexpr int kNoHandle = -1;
  static constexpr int kMoveHandle = 4;
  // The menu's commands.
  static constexpr uint32_t kMenuCancel = 40500;
  static constexpr uint32_t kSetScale100 = 40113;
  static constexpr uint32_t kDeleteImage = 40114;
  static constexpr uint32_t kScaleProportionally = 40115;

  BITMAPTOOL(CEditWnd* view, TOOL* previous);
  ~BITMAPTOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  int WantsRightButton(uint32_t flags, int32_t x, int32_t y) override;
  void OnMasterChanged() override;
  void Nudge(int32_t dx, int32_t dy, uint32_t flags) override;
  void Draw(CANVAS* canvas) override;
  void Pop() override;
  void OnToolCommand(uint32_t id, uint32_t argument) override;
  void Apply() override;
  void Cancel() override;
  void OnUpdatePopupCommand(uint32_t id, int* enable, int* check) override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  int32_t GetPromptId() override;

  // The frame of the dragged box, inverted: drawn twice it is gone. A null
  // canvas draws on the view's window.
  void DrawFrame(CANVAS* canvas);
  // The handle under a client point (see above), or kNoHandle. A hit
  // inside the box notes where it grabbed the box.
  int HitTest(int32_t x, int32_t y);
  // One step of a drag: the dragged box follows the client point.
  void DragHandle(int handle, uint32_t flags, int32_t x, int32_t y);

  // The x and y scales of the dragged box, box units per image pixel (1.0
  // on an axis where the image has no pixels).
  double ScaleX() const;
  double ScaleY() const;

  // The fields after TOOL's.
  SRECT storedBox;
  SRECT draggedBox;
  int32_t master = 0;
  int draggedHandle = kNoHandle;
  int changeStarted = 0;
  int16_t changeKind = kUndoKind;
  SPOINT grabOffset;

 private:
  // Whether there is a box to show: the glyph's empty box is no frame.
  bool HasBox() const;
  // The dragged box made proportional: the larger scale's magnitude on
  // both axes, each keeping its sign, from the left and top.
  SRECT ProportionalBox() const;
  // The undo point, once in the tool's life.
  void StartChange();
  // The box becomes the glyph's (undo point first); the view repaints and
  // the main frame hears of the change.
  void StoreBox(const SRECT& box);
};

// Registers the bitmap tool's maker (tool_class::kBitmap) and its panel's
// template.
void RegisterBitmapTool();
