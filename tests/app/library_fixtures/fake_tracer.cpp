// A stand-in autotracer: Trace keeps the request's bytes and answers a small
// result of one contour (a move, a line and a curve); TraceRelease notes
// the result handed back.
#include <cstring>

#include "app/library_fixtures/fake_libraries.h"
#include "appkit/autotracer.h"

namespace {

FAKE_TRACER_STATE g_state;

// Packed node records: a header, then two int16 per point.
const int16_t kTracedNodes[] = {0x11, 0, 0, 0x01, 10, 0, 0x23, 10, 10, 12, 3, 12, 7};
const TRACE_RESULT kTraceResult = {{0, 0}, 3, 0, reinterpret_cast<const uint8_t*>(kTracedNodes)};

}  // namespace

LIBRARY_FIXTURE_EXPORT int Trace(TRACEREQUEST* request) {
  static_assert(sizeof(TRACEREQUEST) == sizeof g_state.request);
  std::memcpy(g_state.request, request, sizeof g_state.request);
  ++g_state.calls;
  request->result = &kTraceResult;
  return 0;
}

LIBRARY_FIXTURE_EXPORT void TraceRelease(void* result) {
  ++g_state.releases;
  g_state.released = result;
}

LIBRARY_FIXTURE_EXPORT FAKE_TRACER_STATE* FakeTracerState() {
  return &g_state;
}
