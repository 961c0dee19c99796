// The outside autotracer: a library that traces a glyph's background bitmap
// into outlines through its export "Trace". None ships with the program, so
// on most machines there is none and the glyph window's "Trace Background"
// command stays disabled (and the menus leave it out). Where one is
// installed it is taken only from the program's own module folder
// (<bin>/../lib/serivox4/tracer/trace.so, under the trust rules of
// platform/module_trust.h), never from a path some setting names.
//
// The request record handed to Trace, 48 bytes, little-endian:
//
//   offset  type     value
//   0       int32    the preference TracerTolerance
//   4       float    the preference TracerCurveFit
//   8       int32    the preference TracerStraightenAngle
//   12      int32    3 when the preference TracerCurves is set, else 1
//   16      int32    the preference TracerExtremePoints
//   20      float    1.0
//   24      int32    0
//   28      int32    0 (padding: the pointers sit on 8-byte boundaries)
//   32      pointer  the result, null on the call, filled by Trace
//   40      pointer  the bitmap to trace (SXIC_BITMAP)
//
// The result record belongs to the library: an int32 count of node records
// at offset 8 and a pointer to them at 16. Each node record is a 16-bit node
// header as the program's nodes have it, then as many points as its low four
// bits say, two int16 each, x and y in bitmap pixels (y from the bottom row
// up). The program reads the records into an outline of its own at once and
// then hands the result back through AUTOTRACER::Release; an installed
// library must export "TraceRelease" (void TraceRelease(void* result)) for
// that, so that no trace leaks. The result is outside input: the count is
// taken only from 1 to kMaxTracedNodes, and only the four node kinds below
// with their own point counts, so no more than 14 bytes a record are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "appkit/image_converter_plugin.h"

class CONTOUR;
class GLYPH;
struct PROGRAM_OPTIONS;

struct TRACEREQUEST {
  int32_t tolerance = 0;
  float curveFit = 0;
  int32_t straightenAngle = 0;
  int32_t curves = 1;
  int32_t extremePoints = 0;
  float scale = 1.0f;
  int32_t reserved = 0;
  int32_t padding = 0;
  const void* result = nullptr;
  const SXIC_BITMAP* bitmap = nullptr;
};
static_assert(sizeof(TRACEREQUEST) == 48);
static_assert(offsetof(TRACEREQUEST, result) == 32);
static_assert(offsetof(TRACEREQUEST, bitmap) == 40);

// The result record's fields.
struct TRACE_RESULT {
  int32_t reserved[2];
  int32_t count;  // node records
  int32_t padding;
  const uint8_t* nodes;
};
static_assert(offsetof(TRACE_RESULT, count) == 8);
static_assert(offsetof(TRACE_RESULT, nodes) == 16);

// The library's Trace: 0 with the result filled, nonzero on failure.
using TraceFunction = int (*)(TRACEREQUEST* request);
// The library's TraceRelease: frees a result its Trace gave.
using TraceReleaseFunction = void (*)(void* result);

// The bound tracer.
class AUTOTRACER {
 public:
  virtual ~AUTOTRACER();
  virtual int Trace(TRACEREQUEST* request) = 0;
  // Gives a result back to the library once the program has read it (also
  // a result that was refused, and one left after a failed Trace). Nothing
  // here: a binding without a release function leaves the result to its
  // library.
  virtual void Release(const void* result);
};

// The installed tracer's place: the module kind and the file name.
inline constexpr const char* kTracerModuleKind = "tracer";
inline constexpr const char* kTracerModuleName = "trace.so";
// Binds the tracer of the program's module folder, when there is one that
// exports both "Trace" and "TraceRelease", and installs it as g_Autotracer:
// 1 then, else 0 (g_Autotracer as it was). The binding lives as long as
// the process.
int BindInstalledAutotracer();

// The program's tracer; null while none is bound.
extern AUTOTRACER* g_Autotracer;

// A request for the bitmap from the preferences.
TRACEREQUEST MakeTraceRequest(const PROGRAM_OPTIONS& options, const SXIC_BITMAP* bitmap);

// The scale of one bitmap pixel in font units along a side: (to - from) /
// (pixels - 1), or 1 when pixels is below 2.
double TraceScale(int32_t from, int32_t to, int32_t pixels);
// A traced coordinate in font units: ceil(p * scale - 0.5) + origin.
int32_t MapTraceCoordinate(int32_t p, double scale, int32_t origin);

// The image box of a glyph's background in font units (x1, y1, x2, y2).
struct TRACE_BOX {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

// The largest node count taken from a result: far more than any glyph
// outline holds, small enough that the records read stay within 14 MiB.
constexpr int32_t kMaxTracedNodes = 1 << 20;

// Whether a result can be taken whole: a count of 1 to kMaxTracedNodes, node
// data, a move first, and every record a move, a line or an off-curve point
// of one point or a curve of three (any flag bits beside the kind).
bool TracedResultUsable(const TRACE_RESULT& result);

// The result as an outline of `masters` masters (1 to kMaxMasters), each
// point mapped into the box as above on master 0 and master 0 copied to
// every other master; the record headers are kept. Null when the result is
// not usable or the outline could not be built.
std::unique_ptr<CONTOUR> BuildTracedOutline(const TRACE_RESULT& result, const TRACE_BOX& box,
                                            int32_t width, int32_t height, int32_t masters);

// Appends the traced outline to the glyph after its own nodes, with the
// glyph's master count: all of it, or nothing when the result is not usable.
// The number of nodes appended.
int32_t AppendTracedContour(GLYPH& glyph, const TRACE_RESULT& result, const TRACE_BOX& box,
                            int32_t width, int32_t height);
