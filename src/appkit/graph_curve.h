// What the Multiple Master interpolation dialog needs of the editable graph
// window: the curve record it fills and reads back, and the window's
// operations behind an interface. The graph window itself comes with the
// Multiple Master dialogs, which install its factory; tests install a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/exarray.h"
#include "model/points.h"
#include "platform/window.h"

// One curve of the graph: points in increasing x order between limits the
// window keeps while the user drags; the flags say which limits hold and
// how the end points move (0x200F: every limit, end points along y only).
struct GRAPH_CURVE {
  EXARRAY<IPOINT> points;
  uint16_t flags = 0;
  int32_t xmin = 0;
  int32_t ymin = 0;
  int32_t xmax = 0;
  int32_t ymax = 0;

  GRAPH_CURVE(uint16_t curveFlags, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
};

// The window's operations the dialog uses.
class GRAPH_WINDOW {
 public:
  virtual ~GRAPH_WINDOW() = default;
  // The world rectangle, then the display flags, the x and y label
  // divisors and the x and y grid bases, before creation.
  virtual void SetWorld(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) = 0;
  virtual void SetDisplay(uint16_t flags, uint16_t xDivisor, uint16_t yDivisor, int32_t xBase,
                          int32_t yBase) = 0;
  // A visible child over the rectangle (parent client coordinates) with
  // the id; false when it could not be made.
  virtual bool Create(ui::Window* parent, const ui::Rect& rect, int id) = 0;
  virtual ui::Window* Window() = 0;
  // Clears the selection (repainting when asked) and tells the parent
  // WMX_REQUEST 1003 with -1 when something was selected.
  virtual void ClearSelection(bool repaint) = 0;
  virtual void RemoveAllCurves() = 0;
  // The window takes the curve.
  virtual void AddCurve(std::unique_ptr<GRAPH_CURVE> curve) = 0;
  // The first curve, null when there is none.
  virtual GRAPH_CURVE* FirstCurve() = 0;
};

// Makes the graph window; null until the Multiple Master dialogs install
// theirs (the interpolation dialog then shows no graph).
using GraphWindowFactory = std::function<std::unique_ptr<GRAPH_WINDOW>()>;
void SetGraphWindowFactory(GraphWindowFactory factory);
std::unique_ptr<GRAPH_WINDOW> MakeGraphWindow();
