// A stand-in tablet driver with the three functions the program binds.
#include <cstring>

#include "app/library_fixtures/fake_libraries.h"

namespace {

FAKE_TABLET_STATE g_state;

}  // namespace

LIBRARY_FIXTURE_EXPORT uint32_t WTInfoA(uint32_t, uint32_t, void*) {
  ++g_state.infos;
  return kFakeTabletInfo;
}

LIBRARY_FIXTURE_EXPORT intptr_t WTOpenA(void*, void*, int) {
  ++g_state.opens;
  return kFakeTabletContext;
}

// A packet of five values: cursor, buttons, x, y and pressure.
LIBRARY_FIXTURE_EXPORT int WTPacket(intptr_t context, uint32_t, void* packet) {
  ++g_state.packets;
  if (context != kFakeTabletContext || packet == nullptr) return 0;
  const uint32_t values[5] = {1, 0, 100, 200, kFakeTabletPressure};
  std::memcpy(packet, values, sizeof values);
  return 1;
}

LIBRARY_FIXTURE_EXPORT FAKE_TABLET_STATE* FakeTabletState() {
  return &g_state;
}
