// The outside autotracer: a library the user names in the settings that
// traces a glyph's background bitmap into outlines through its one export
// "Trace". The program installs the binding at start-up when the library is
// there and trusted (absent until then, and on most machines for good); the
// glyph window's "Trace Background" command calls it, and the menus leave
// that command out when no tracer is bound.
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
// The result record belongs to the library (never freed by the program): an
// int32 count of node records at offset 8 and a pointer to them at 16. Each
// node record is a 16-bit node header as the program's nodes have it (the
// low 4 bits the number of points), then that many points of two int16
// each, x and y in bitmap pixels (y from the bottom row up).
#pragma once

#include <cstddef>
#include <cstdint>

#include "appkit/image_converter_plugin.h"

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

// The bound tracer.
class AUTOTRACER {
 public:
  virtual ~AUTOTRACER();
  virtual int Trace(TRACEREQUEST* request) = 0;
};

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

// Appends the result's nodes to the glyph after its own (each point mapped
// as above and written to the first master of a node with the record's
// header; the points of the other masters stay at 0, 0). A tracer's result
// starts a new contour with a move and may hold several contours. At most
// kMaxTracedNodes records are read; a record whose header is no node kind
// (a move, a line, a curve or an off-curve point), a first record that is
// not a move, or a result without nodes, adds nothing further; so does a
// glyph that refuses a node. The number of nodes appended.
constexpr int32_t kMaxTracedNodes = 1 << 20;
int32_t AppendTracedContour(GLYPH& glyph, const TRACE_RESULT& result, const TRACE_BOX& box,
                            int32_t width, int32_t height);
