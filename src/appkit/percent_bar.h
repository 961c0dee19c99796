// The percentage bar of the progress dialog: a static control of the
// dialog's template taken over by this class, which paints the percentage
// its owner stored as a blue part on grey inside a pressed frame.
#pragma once

#include "platform/controls_basic.h"

class CANVAS;

class CPercent : public ui::Static {
 public:
  // The percentage shown; the owner writes it and invalidates the control.
  int percent = 0;

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Paints the bar for a client rectangle of the given size on a canvas
  // (what the paint message does; tests paint off-screen with it).
  static void PaintBar(CANVAS& canvas, int32_t width, int32_t height, int percent);
  // The column where the grey part begins in a bar of that width.
  static int32_t BlueEnd(int32_t width, int percent);
};
