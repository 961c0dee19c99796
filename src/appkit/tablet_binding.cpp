/*
 * Forwards the tablet calls to the object g_TabletBinding points at; while that pointer is null
 * the three queries return 0 and the unload does nothing, so callers need no check of their own.
 */
#include "appkit/tablet_binding.h"

int g_TabletProximity = 0;
uint32_t g_TabletPressure = 0;
TABLET_BINDING* g_TabletBinding = nullptr;

TABLET_BINDING::~TABLET_BINDING() = default;

uint32_t WintabInfo(uint32_t category, uint32_t index, void* output) {
  return g_TabletBinding != nullptr ? g_TabletBinding->Info(category, index, output) : 0;
}

intptr_t WintabOpen(void* window, void* context, int enable) {
  return g_TabletBinding != nullptr ? g_TabletBinding->Open(window, context, enable) : 0;
}

int WintabPacket(intptr_t context, uint32_t serial, void* packet) {
  return g_TabletBinding != nullptr ? g_TabletBinding->Packet(context, serial, packet) : 0;
}

void WintabUnload() {
  if (g_TabletBinding != nullptr) g_TabletBinding->Unload();
}
