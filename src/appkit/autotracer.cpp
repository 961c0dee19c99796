/*
 * Connects a tracing library to the glyph model. BindInstalledAutotracer loads the library and
 * publishes it through g_Autotracer, and MakeTraceRequest turns the program options into a request
 * for its Trace. The result is a packed run of node records in pixels, which is checked as a
 * whole, scaled into a box and appended to a glyph. Since the records are read in place, a result
 * may be released only after AppendTracedContour has returned.
 */
#include "appkit/autotracer.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/module_trust.h"

// Does not own its object; the installed tracer belongs to the static in BindInstalledAutotracer.
AUTOTRACER* g_Autotracer = nullptr;

AUTOTRACER::~AUTOTRACER() = default;

void AUTOTRACER::Release(const void*) {}

namespace autotracer_detail {

// The tracer of the program's module folder: both of its functions bound.
class InstalledAutotracer final : public AUTOTRACER {
 public:
  // Both pointers are called without a test, so they must not be null; BindInstalledAutotracer
  // checks them first.
  InstalledAutotracer(TraceFunction trace, TraceReleaseFunction release)
      : trace_(trace), release_(release) {}
  int Trace(TRACEREQUEST* request) override { return trace_(request); }
  void Release(const void* result) override {
    if (result != nullptr) release_(const_cast<void*>(result));
  }

 private:
  TraceFunction trace_;
  TraceReleaseFunction release_;
};

}  // namespace autotracer_detail

int BindInstalledAutotracer() {
  // Libraries are never unloaded, so neither is the binding.
  static std::unique_ptr<AUTOTRACER> installed;
  // A repeated call makes the installed tracer current again without loading. A failed load is not
  // remembered, so the next call tries once more.
  if (installed != nullptr) {
    g_Autotracer = installed.get();
    return 1;
  }
  static constexpr std::array<const char*, 2> kExports = {"Trace", "TraceRelease"};
  ui::TRUSTED_MODULE module;
  // The exports are matched by position: 0 is Trace, 1 is TraceRelease, and the casts below rely
  // on that order. The size is tested before either is indexed, and on failure g_Autotracer keeps
  // its value.
  if (ui::LoadTrustedModule(kTracerModuleKind, kTracerModuleName, kExports,
                            ui::ModuleSymbols::kLocal, &module) != ui::kModuleOk ||
      module.exports.size() != kExports.size() || module.exports[0] == nullptr ||
      module.exports[1] == nullptr)
    return 0;
  installed = std::make_unique<autotracer_detail::InstalledAutotracer>(
      reinterpret_cast<TraceFunction>(module.exports[0]),
      reinterpret_cast<TraceReleaseFunction>(module.exports[1]));
  g_Autotracer = installed.get();
  return 1;
}

// The bitmap is only pointed to, so it must outlive the trace. The curves option becomes 3 or 1,
// not 1 or 0.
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

// The first and last pixel fall on the two ends, so n pixels make n - 1 steps: 100 to 300 over 101
// pixels gives 2. Under two pixels there is no step to divide by. Subtracting as doubles avoids
// integer overflow, and a reversed box gives a negative scale.
double TraceScale(int32_t from, int32_t to, int32_t pixels) {
  if (pixels < 2) return 1;
  return (double(to) - double(from)) / (double(pixels) - 1);
}

int32_t MapTraceCoordinate(int32_t p, double scale, int32_t origin) {
  // Rounds to the nearest unit with halves going down: 3 at scale 0.5 is 1.5 and becomes 1, -3
  // becomes -2.
  const double mapped = std::ceil(double(p) * scale - 0.5) + double(origin);
  if (std::isnan(mapped)) return origin;
  constexpr double kLow = double(std::numeric_limits<int32_t>::min());
  constexpr double kHigh = double(std::numeric_limits<int32_t>::max());
  // Converting a double outside the integer's range is undefined, so the limits are applied before
  // the cast.
  if (mapped <= kLow) return std::numeric_limits<int32_t>::min();
  if (mapped >= kHigh) return std::numeric_limits<int32_t>::max();
  return int32_t(mapped);
}

namespace autotracer_detail {

// The node kinds a result may hold; each kind byte carries its own point
// count in its low four bits (one point, three for a curve).
bool TracedKindUsable(uint16_t header, bool first) {
  const uint16_t kind = header & 0xFF;
  if (first) return kind == nMOVE;
  return kind == nMOVE || kind == nLINE || kind == nCURVE || kind == nOFF;
}

uint16_t ReadTracedHeader(const uint8_t* at) {
  uint16_t header;
  std::memcpy(&header, at, sizeof header);
  return header;
}

}  // namespace autotracer_detail

// Walks the records as BuildTracedOutline will. Each kind is checked before its low bits set the
// step, 6 bytes for one point and 14 for a curve, so a bad header stops the walk at once.
bool TracedResultUsable(const TRACE_RESULT& result) {
  if (result.count <= 0 || result.count > kMaxTracedNodes || result.nodes == nullptr) return false;
  const uint8_t* at = result.nodes;
  for (int32_t i = 0; i < result.count; ++i) {
    const uint16_t header = autotracer_detail::ReadTracedHeader(at);
    if (!autotracer_detail::TracedKindUsable(header, i == 0)) return false;
    at += 2 + 4 * (header & 0x0F);
  }
  return true;
}

std::unique_ptr<CONTOUR> BuildTracedOutline(const TRACE_RESULT& result, const TRACE_BOX& box,
                                            int32_t width, int32_t height, int32_t masters) {
  if (masters < 1 || masters > kMaxMasters || !TracedResultUsable(result)) return nullptr;
  const double sx = TraceScale(box.x1, box.x2, width);
  const double sy = TraceScale(box.y1, box.y2, height);
  auto outline = std::make_unique<CONTOUR>(masters);
  // The records are packed (two bytes of header, four per point), so they
  // are read byte-wise.
  const uint8_t* at = result.nodes;
  for (int32_t i = 0; i < result.count; ++i) {
    const uint16_t header = autotracer_detail::ReadTracedHeader(at);
    // Is 1 or 3 here, as TracedResultUsable has already refused other kinds.
    const int points = header & 0x0F;
    NODE_BUFFER buffer;
    buffer.node.header = header;
    for (int k = 0; k < points; ++k) {
      int16_t pixel[2];
      std::memcpy(pixel, at + 2 + 4 * k, sizeof pixel);
      buffer.node.Point(k, 0, masters) = SPOINT::Clamped(MapTraceCoordinate(pixel[0], sx, box.x1),
                                                         MapTraceCoordinate(pixel[1], sy, box.y1));
    }
    if (outline->AppendNode(buffer.get()) == nullptr || outline->Error() != 0) return nullptr;
    at += 2 + 4 * points;
  }
  // The loop fills layer 0 alone, so this has to come after the last node.
  outline->ExpandLayer(0);
  if (outline->Error() != 0) return nullptr;
  return outline;
}

// Returns by how much the glyph's node count grew; an unusable result gives 0 and leaves the glyph
// untouched.
int32_t AppendTracedContour(GLYPH& glyph, const TRACE_RESULT& result, const TRACE_BOX& box,
                            int32_t width, int32_t height) {
  std::unique_ptr<CONTOUR> outline =
      BuildTracedOutline(result, box, width, height, glyph.Masters());
  if (outline == nullptr) return 0;
  const int32_t before = glyph.NodeCount();
  glyph.AppendNodes(*outline, 0, outline->NodeCount());
  return glyph.NodeCount() - before;
}
