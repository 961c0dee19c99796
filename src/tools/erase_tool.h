// The erase tool, a base tool of the glyph view: the left button brushes
// nodes away with a small square that follows the pointer, or, while Ctrl
// is held, drags a rubber-band rectangle whose nodes go when the button is
// released. One undo point covers a whole drag. The auto-scroll timer runs
// for the tool's whole life, so the brush keeps erasing where the pointer
// rests and the cursor follows Ctrl without a move.
#pragma once

#include <cstdint>

#include "editors/tool.h"
#include "model/points.h"

class CANVAS;

class ERASETOOL : public TOOL {
 public:
  static constexpr int32_t kPrompt = 22003;
  static constexpr int32_t kBrushCursor = 226;
  static constexpr int32_t kRectangleCursor = 20009;
  // The rectangle modes.
  static constexpr int32_t kRectangleOff = 0;
  static constexpr int32_t kRectangleShown = 1;
  static constexpr int32_t kRectangleArmed = 8;

  ERASETOOL(CEditWnd* view, TOOL* previous);
  ~ERASETOOL() override;

  const ui::Cursor* LoadCursor() override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
  void Draw(CANVAS* canvas) override;
  void OnSetCursor() override;
  int32_t GetPromptId() override;

  // One step of the brush at a client point of the view: the nodes within
  // the "EraseSize" preference of it go, the redraw box is invalidated and
  // WMX_GLYPHEDITED tells the main frame. Uses nothing but the view, so the
  // edit tool's Erase mode brushes with it too.
  static void EraseAt(CEditWnd* view, int32_t x, int32_t y);
  // Erases the nodes in a screen rectangle of the view (no notice).
  static void EraseInRect(CEditWnd* view, const SRECT& screen);
  // Shows or hides the rubber band as the mode asks, then the cursor.
  void SetRectangleMode(int32_t mode);
  // The rubber band, drawn by XOR: a second drawing removes it.
  void DrawEraseRectangle(CANVAS* canvas);

  // The fields, in their order.
  int32_t rectangleMode = kRectangleOff;
  IRECT eraseRect;  // font units, normalised
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  int32_t currentX = 0;
  int32_t currentY = 0;
  const ui::Cursor* rectangleCursor = nullptr;
};
