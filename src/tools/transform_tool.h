// The transform tool: the selection's box (the whole outline when nothing
// is selected) with seven handles: the corners scale about the opposite
// corner, the top middle slants, the right middle rotates about the centre,
// the centre moves, and a drag inside the box moves the selection. Each
// drag starts again from a copy taken at its press. OK keeps the result,
// Cancel undoes all the tool did. One undo point for the tool's life.
//
// Handles, font units, from the box (xmin, ymin, xmax, ymax):
//   0 (xmin, ymax)  1 (xmax, ymax)  2 (xmax, ymin)  3 (xmin, ymin)
//   4 top middle    5 right middle  6 the centre of rotation (movable)
// A drag's mode is the grabbed handle, or 7 for a press inside the box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;
class CONTOUR;

class TRANSFORMTOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22016;
  static constexpr int32_t kCursor = 237;
  static constexpr int32_t kPanelTemplate = 203;
  static constexpr int32_t kPanelCaption = 136;
  static constexpr int32_t kToolKind = 13;
  static constexpr int kHandleCount = 7;
  // The drag modes besides the handles' numbers.
  static constexpr int kIdle = -1;
  static constexpr int kMoveMode = 7;
  // The undo kind of the tool's one undo point.
  static constexpr int16_t kUndoKind = 102;
  // A handle is hit within this many pixels on each axis.
  static constexpr int32_t kHitPixels = 3;
  // A box side shorter than this (pixels) is not scaled.
  static constexpr int32_t kMinScalePixels = 4;
  // The repaint box's margin round the outline and the handles.
  static constexpr int32_t kRepaintMargin = 20;
  // The slant divisor without a font, or with units per em below 3.
  static constexpr double kDefaultSlantDivisor = 333.33;

  TRANSFORMTOOL(CEditWnd* view, TOOL* previous);
  ~TRANSFORMTOOL() override;

  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void OnMasterChanged() override;
  void Draw(CANVAS* canvas) override;
  void Apply() override;
  void Cancel() override;
  void OnUpdateToolCommand(uint32_t id, int* enable, int* check) override;
  int ShowCoordinates(int32_t* x, int32_t* y, std::string* xText, std::string* yText) override;
  int32_t GetPromptId() override;

  // Draws the handles once more (XOR: they go) and clears the
  // handles-visible flag (TOOL::busy).
  void EraseHandles();

  // Handles 0-5 from the selection's box (the outline's when nothing is
  // selected); handle 6 too with reset.
  void ComputeHandles(int reset);
  void HandlesToScreen();
  // -1 nothing, 0-6 a handle, 7 inside the box (client point).
  int HitHandle(int32_t x, int32_t y) const;
  // In the current mode's form; null draws on the view's window.
  void DrawHandles(CANVAS* canvas);
  // The snapshot transformed by the current mode into the glyph.
  void ApplyTransform(int recompute);

  // The fields after TOOL's.
  IPOINT handles[kHandleCount];
  IPOINT screenHandles[kHandleCount];
  IPOINT startHandles[kHandleCount];
  int mode = kIdle;
  int32_t master = 0;
  int changed = 0;
  DPOINT startDirection;
  DPOINT scale{1, 1};
  // Rotation: sine and cosine; slant: the x and y slant factors.
  double turn[2] = {0, 1};
  IPOINT referenceDistance;
  IPOINT grabOffset;
  IPOINT slantBase;
  IPOINT slantBaseScreen;
  IPOINT anchor;
  IPOINT anchorScreen;
  // Kept in 32 bits: a wild drag takes the handles far off the screen.
  IRECT repaintBox;
  std::unique_ptr<CONTOUR> snapshot;
  int wholeGlyph = 0;

 private:
  // The slant divisor: a third of the font's units per em, never below 1.
  double SlantDivisor() const;
};

// Registers the transform tool's maker (tool_class::kTransform) and its
// panel's template.
void RegisterTransformTool();
