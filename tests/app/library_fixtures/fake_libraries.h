// The records the stand-in outside libraries keep of their calls, shared by
// the libraries and the tests that read them back. Each library exports a
// getter: "FakeTracerState", "FakeTypeManagerState", "FakeTabletState".
#pragma once

#include <cstdint>

// The request bytes as Trace received them, the number of calls, and the
// results handed back through TraceRelease (how many, and the last).
struct FAKE_TRACER_STATE {
  uint8_t request[48];
  int calls;
  int releases;
  const void* released;
};
using FakeTracerStateGetter = FAKE_TRACER_STATE* (*)();

struct FAKE_TYPE_MANAGER_STATE {
  int answer;  // what the check entry answers; 1 at first
  int checks;
  int finishes;
  int adds;
  int removes;
  // The last add's arguments (the remove's name too).
  char name[64];
  uint32_t flags;
  char metricsPath[256];
  char fontPath[256];
};
using FakeTypeManagerStateGetter = FAKE_TYPE_MANAGER_STATE* (*)();
// The answer of the fake's finish entry, told apart from the binding's own codes.
constexpr int kFakeTypeManagerFinishAnswer = 17;

struct FAKE_TABLET_STATE {
  int infos;
  int opens;
  int packets;
};
using FakeTabletStateGetter = FAKE_TABLET_STATE* (*)();
// What the fake tablet answers.
constexpr uint32_t kFakeTabletInfo = 42;
constexpr intptr_t kFakeTabletContext = 0x5150;
constexpr uint32_t kFakeTabletPressure = 777;

#define LIBRARY_FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))
