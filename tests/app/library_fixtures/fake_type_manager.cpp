// A stand-in type manager that counts its calls and keeps the arguments of
// the last add. LIBRARY_FIXTURE_WHOLE=0 leaves out the add-font entry.
#include <cstdio>

#include "app/library_fixtures/fake_libraries.h"

namespace {

// The leading 1 is the answer the check gives until a test writes another; all else starts at zero
// or empty.
FAKE_TYPE_MANAGER_STATE g_state = {1, 0, 0, 0, 0, {}, 0, {}, {}};

// Cuts text to size - 1 characters plus the terminator, so 64 bytes keep 63; a null is kept as
// "(null)", distinct from an empty string.
void KeepText(char* to, size_t size, const char* text) {
  std::snprintf(to, size, "%s", text ? text : "(null)");
}

}  // namespace

LIBRARY_FIXTURE_EXPORT int ATMProperlyLoaded() {
  ++g_state.checks;
  return g_state.answer;
}

LIBRARY_FIXTURE_EXPORT int ATMFinish() {
  ++g_state.finishes;
  return kFakeTypeManagerFinishAnswer;
}

#if LIBRARY_FIXTURE_WHOLE
LIBRARY_FIXTURE_EXPORT int ATMAddFontA(const char* name, uint32_t flags, const char* metricsPath,
                                       const char* fontPath) {
  ++g_state.adds;
  KeepText(g_state.name, sizeof g_state.name, name);
  g_state.flags = flags;
  KeepText(g_state.metricsPath, sizeof g_state.metricsPath, metricsPath);
  KeepText(g_state.fontPath, sizeof g_state.fontPath, fontPath);
  return 0;
}
#endif

// Overwrites the name and flags an add left, but its two paths stay.
LIBRARY_FIXTURE_EXPORT int ATMRemoveFontA(const char* name, uint32_t flags) {
  ++g_state.removes;
  KeepText(g_state.name, sizeof g_state.name, name);
  g_state.flags = flags;
  return 0;
}

// Hands out the live record, so a changed answer counts from the next check.
LIBRARY_FIXTURE_EXPORT FAKE_TYPE_MANAGER_STATE* FakeTypeManagerState() {
  return &g_state;
}
