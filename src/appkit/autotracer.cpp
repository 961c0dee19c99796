#include "appkit/autotracer.h"

AUTOTRACER* g_Autotracer = nullptr;

AUTOTRACER::~AUTOTRACER() = default;

TRACEREQUEST MakeTraceRequest(const PROGRAM_OPTIONS&, const SXIC_BITMAP* bitmap) {
  TRACEREQUEST request;
  request.bitmap = bitmap;
  return request;
}

double TraceScale(int32_t, int32_t, int32_t) {
  return 1;
}

int32_t MapTraceCoordinate(int32_t p, double, int32_t origin) {
  return p + origin;
}

int32_t AppendTracedContour(GLYPH&, const TRACE_RESULT&, const TRACE_BOX&, int32_t, int32_t) {
  return 0;
}
