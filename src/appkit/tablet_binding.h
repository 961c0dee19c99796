// The tablet driver binding: three functions of a tablet library that the
// user names in the settings ("WTInfoA", "WTOpenA", "WTPacket"), bound by
// name on first use and passed through. Pen pressure from the desktop's own
// tablets reaches the windows through the platform's tablet messages
// instead; this binding serves a driver library of that interface where one
// is installed. Without a library every call answers 0. The program
// installs the binding at start-up; before that every call answers 0.
#pragma once

#include <cstdint>

// The driver's functions, by their export names: "WTInfoA" (category,
// index, output buffer or null: the driver's answer, 0 when it has none),
// "WTOpenA" (window, context record, enable flag: a context handle, 0 on
// failure) and "WTPacket" (context, packet serial, packet buffer: nonzero
// when the packet was found).
using TabletInfoEntry = uint32_t (*)(uint32_t category, uint32_t index, void* output);
using TabletOpenEntry = intptr_t (*)(void* window, void* context, int enable);
using TabletPacketEntry = int (*)(intptr_t context, uint32_t serial, void* packet);

class TABLET_BINDING {
 public:
  virtual ~TABLET_BINDING();
  virtual uint32_t Info(uint32_t category, uint32_t index, void* output) = 0;
  virtual intptr_t Open(void* window, void* context, int enable) = 0;
  virtual int Packet(intptr_t context, uint32_t serial, void* packet) = 0;
  virtual void Unload() = 0;
};

extern TABLET_BINDING* g_TabletBinding;

// The pen as the main frame last heard of it: inside the tablet's context
// (the low word of the last proximity notice), and the normal pressure of
// the last packet (0 to the platform's kTabletPressureMax). The main frame
// writes them; the painting brushes read the pressure.
extern int g_TabletProximity;
extern uint32_t g_TabletPressure;

// The library's result; 0 when the function cannot be bound.
uint32_t WintabInfo(uint32_t category, uint32_t index, void* output);
intptr_t WintabOpen(void* window, void* context, int enable);
int WintabPacket(intptr_t context, uint32_t serial, void* packet);
// Releases the library and unbinds every function; a later call binds again.
void WintabUnload();
