#include "appkit/tablet_binding.h"

TABLET_BINDING* g_TabletBinding = nullptr;

TABLET_BINDING::~TABLET_BINDING() = default;

uint32_t WintabInfo(uint32_t, uint32_t, void*) {
  return 0;
}
intptr_t WintabOpen(void*, void*, int) {
  return 0;
}
int WintabPacket(intptr_t, uint32_t, void*) {
  return 0;
}
void WintabUnload() {}
