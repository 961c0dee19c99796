#include "appkit/autotracer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/program_options.h"

AUTOTRACER* g_Autotracer = nullptr;

AUTOTRACER::~AUTOTRACER() = default;

TRACEREQUEST MakeTraceRequest(const PROGRAM_OPTIONS& options, const SXIC_BITMAP* bitmap) {
  TRACEREQUEST request;
  request.tolerance = options.TracerTolerance;
  request.curveFit = float(options.TracerCurveFit);
  request.straightenAngle = options.TracerStraightenAngle;
  request.curves = options.TracerCurves ? 3 : 1;
  request.extremePoints = options.TracerExtremePoints;
  request.scale = 1.0f;
  request.reserved = 0;
  request.padding = 0;
  request.result = nullptr;
  request.bitmap = bitmap;
  return request;
}

double TraceScale(int32_t from, int32_t to, int32_t pixels) {
  if (pixels < 2) return 1;
  return (double(to) - double(from)) / (double(pixels) - 1);
}

int32_t MapTraceCoordinate(int32_t p, double scale, int32_t origin) {
  const double mapped = std::ceil(double(p) * scale - 0.5) + double(origin);
  if (std::isnan(mapped)) return origin;
  constexpr double kLow = double(std::numeric_limits<int32_t>::min());
  constexpr double kHigh = double(std::numeric_limits<int32_t>::max());
  if (mapped <= kLow) return std::numeric_limits<int32_t>::min();
  if (mapped >= kHigh) return std::numeric_limits<int32_t>::max();
  return int32_t(mapped);
}

namespace {

// Whether a traced record's header names a node kind the outline knows; the
// first record must start the contour.
bool TracedHeaderUsable(uint16_t header, bool first) {
  const uint16_t kind = header & 0xFF;
  if (first) return kind == nMOVE;
  return kind == nMOVE || kind == nLINE || kind == nCURVE || kind == nOFF;
}

}  // namespace

int32_t AppendTracedContour(GLYPH& glyph, const TRACE_RESULT& result, const TRACE_BOX& box,
                            int32_t width, int32_t height) {
  if (result.count <= 0 || result.nodes == nullptr) return 0;
  const double sx = TraceScale(box.x1, box.x2, width);
  const double sy = TraceScale(box.y1, box.y2, height);
  const int32_t count = result.count < kMaxTracedNodes ? result.count : kMaxTracedNodes;
  const int masters = glyph.Masters();
  // The records are packed (two bytes of header, four per point), so they
  // are read byte-wise.
  const uint8_t* at = result.nodes;
  int32_t appended = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint16_t header;
    std::memcpy(&header, at, sizeof header);
    if (!TracedHeaderUsable(header, appended == 0)) break;
    const int points = header & 0x0F;
    NODE_BUFFER buffer;
    buffer.node.header = header;
    for (int k = 0; k < points; ++k) {
      int16_t pixel[2];
      std::memcpy(pixel, at + 2 + 4 * k, sizeof pixel);
      buffer.node.Point(k, 0, masters) = SPOINT::Clamped(MapTraceCoordinate(pixel[0], sx, box.x1),
                                                         MapTraceCoordinate(pixel[1], sy, box.y1));
    }
    if (glyph.AppendNode(buffer.get()) == nullptr) break;
    ++appended;
    at += 2 + 4 * points;
  }
  return appended;
}
