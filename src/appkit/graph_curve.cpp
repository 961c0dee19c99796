#include "appkit/graph_curve.h"

#include <utility>

namespace {

// The factory the Multiple Master dialogs install; empty until then.
GraphWindowFactory& InstalledGraphFactory() {
  static GraphWindowFactory factory;
  return factory;
}

}  // namespace

GRAPH_CURVE::GRAPH_CURVE(uint16_t curveFlags, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    : flags(curveFlags), xmin(x0), ymin(y0), xmax(x1), ymax(y1) {
  // Curves grow a few points at a time while the user inserts them.
  points.growBy = 8;
}

void SetGraphWindowFactory(GraphWindowFactory factory) {
  InstalledGraphFactory() = std::move(factory);
}

std::unique_ptr<GRAPH_WINDOW> MakeGraphWindow() {
  const GraphWindowFactory& factory = InstalledGraphFactory();
  return factory ? factory() : nullptr;
}
